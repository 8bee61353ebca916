// The report of a broken truth behind ALWAYS and NEVER (engine/base/always.h).
#include "engine/base/always.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/rc.h"

namespace dorir {

// The file as the tree names it: the path below the source tree's root (which the build names).
// A compiler launcher that rewrites the sources' paths relative to the build folder (ccache with
// a base directory) gives them as ../../engine/...: the leading steps up are left out.
static const char* treepath(const char* file) {
#ifdef DORIR_SOURCE_ROOT
    const size_t n = std::strlen(DORIR_SOURCE_ROOT);
    if (std::strncmp(file, DORIR_SOURCE_ROOT, n) == 0) return file + n;
#endif
    while (std::strncmp(file, "../", 3) == 0) file += 3;
    return file;
}

bool invariant_broken(const char* condition, const char* file, int line) {
    std::string text = "internal error: ";
    text += treepath(file);
    text += ":" + std::to_string(line) + ": " + condition + "\n";
#ifndef NDEBUG
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
#else
    errret(text.c_str(), RC_INTERNAL);
    return false;
#endif
}

}  // namespace dorir
