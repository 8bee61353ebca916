// The integrity checks after every command (engine/kernel/integrity.h).
#include "engine/kernel/integrity.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/loopstate.h"
#include "engine/base/plainpaths.h"
#include "engine/base/reset.h"
#include "engine/data/integrity.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/kdm.h"
#include "engine/output/kdmcheck.h"
#include "vuro/compiler/vmframes.h"

namespace dorir {

// Runs the engine's structure checks in builds that define DORIR_CHECKS; elsewhere integrity_start
// and integrity_after_command return at once. integrity_check asks one checker after another and
// stops at the first non-empty answer, which integrity_after_command prints before it aborts. The
// count of live groupchecks holds those checks back.
bool integrity_checked() {
#ifdef DORIR_CHECKS
    return true;
#else
    return false;
#endif
}

void integrity_start() {
    if (!integrity_checked()) return;
    movechecks = !std::getenv("DORIR_NOMOVECHECKS");
    const char* spec = std::getenv("DORIR_PLAIN");
    if (!spec) return;
    std::string bad;
    if (!plainbits(spec, &plainpaths, &bad)) {
        // A misspelt name stops the program, with the valid names listed, rather than leaving a
        // fast path on unnoticed.
        std::fprintf(stderr, "DORIR_PLAIN: no fast path is named \"%s\" (", bad.c_str());
        for (const char* const* n = plainnames(); *n; n++) std::fprintf(stderr, "%s%s", n == plainnames() ? "" : ", ", *n);
        std::fprintf(stderr, " or all)\n");
        std::exit(2);
    }
}

std::string integrity_check() {
    for (auto check : {dm_check, dataset_check, mstripe_check, vm_check})
        if (std::string what = check(); !what.empty()) return what;
    if (std::string what = kdm_check(kdm_reswin); !what.empty()) return what;
    // The current stream needs a check of its own only when it is not the results stream just
    // checked.
    if (kdm_cur != kdm_reswin) return kdm_check(kdm_cur);
    return {};
}

// Being a count and not a flag, it keeps the checks waiting until the last of several nested
// groupchecks is gone.
static int grouped = 0;  // groupchecks alive

static const resetter reset_here({grouped});

groupchecks::groupchecks() { grouped++; }
groupchecks::~groupchecks() { grouped--; }

void integrity_after_command(const char* word) {
    if (!integrity_checked() || grouped) return;
    std::string what = integrity_check();
    if (what.empty()) return;
    std::fprintf(stderr, "integrity check failed after the command \"%s\": %s\n", word, what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace dorir
