// dir [filespec] [, wide] (also ls): lists files through the system's ls program. The program is
// started without a shell: the file pattern is one argument (its wildcards expanded here with
// glob), so no character in it can start another command.
#include <glob.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/files/paths.h"
#include "engine/kernel/handlers.h"
#include "engine/output/nishell.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// The length of the file pattern typed (a quoted one without its quotes).
static size_t speclength() {
    const char* p = wheretok();
    while (*p == ' ') p++;
    if (*p == '"') {
        const char* e = std::strchr(p + 1, '"');
        return e ? static_cast<size_t>(e - p - 1) : std::strlen(p + 1);
    }
    size_t n = std::strcspn(p, ",");
    while (n && p[n - 1] == ' ') n--;
    return n;
}

int stdircmd() {
    // A file pattern longer than a file name is refused rather than cut.
    if (speclength() > 498) return errret("file specification too long\n", 198);
    pushtok("using");
    cmdline line;
    if (int rc = parse({.vable = 3, .oable = 3, .ifable = 3, .opable = 0, .uable = 2}, &line)) return rc;
    const int wide = findopt("wide", 1, 0);
    if (int rc = chkopt()) return rc;
    std::string spec = std::strcmp(filesp, " ") == 0 ? "" : filesp;
    if (!spec.empty() && spec[0] != '/' && filepf[0]) {
        std::string pf = filepf;
        if (pf.back() != '/') pf += '/';
        spec = pf + spec;
    } else if (spec.empty()) {
        spec = filepf;
    }
    if (spec.size() > 498) return errret("file specification too long\n", 198);
    std::vector<std::string> argv = {"ls", "-F", wide ? "-C" : "-l"};
    if (!spec.empty()) {
        glob_t g;
        if (glob(prochome(spec).c_str(), GLOB_NOCHECK, nullptr, &g) == 0) {
            for (size_t i = 0; i < g.gl_pathc; i++) argv.emplace_back(g.gl_pathv[i]);
            globfree(&g);
        } else {
            argv.push_back(spec);
        }
    }
    return nishellv(argv);
}

}  // namespace dorir
