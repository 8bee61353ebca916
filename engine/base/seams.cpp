// The check of the hook lists at start-up, and the base floor's list (engine/base/seams.h).
#include "engine/base/seams.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/cvalue.h"
#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/base/rc.h"
#include "engine/base/textout.h"

namespace dorir {

const char* seam_missing(std::span<const seamdf> list, bool console) {
    const u8 program = console ? SEAM_CONSOLE : SEAM_WX;
    for (const seamdf& s : list)
        if ((s.need & program) && !s.filled()) return s.name;
    return nullptr;
}

int seams_require(std::span<const seamdf> list, bool console) {
    const char* name = seam_missing(list, console);
    if (!name) return 0;
    // The newline belongs to the text because both branches below write it as it stands.
    std::string text = std::string("required hook ") + name + " is not filled\n";
#ifndef NDEBUG
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
#else
    return errret(("internal error: " + text).c_str(), RC_INTERNAL);
#endif
}

std::span<const seamdf> seams_base() {
    // Static, since the returned span only points at the rows; whether a hook is filled is still
    // tested afresh at each check.
    static const seamdf list[] = {DORIR_BASE_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

}  // namespace dorir
