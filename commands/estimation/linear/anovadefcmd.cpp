// anovadef: which term and levels each design column of the last anova or manova fit stands
// for. Without options r(tid#) names column #; showorder prints the list; alt gives r(tn#),
// the variables, and r(tl#), their levels ("c" for a continuous variable).
//   anovadef [, alt showorder]
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/estimation/linear/manova.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

// The listing of one model; isanova selects the anova state and its names.
static int listing(bool isanova) {
    retval_clear();
    killus();
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    const int alt = findopt("alt", 3, 0);
    const int showorder = alt ? 0 : findopt("showorder", 7, 0);
    if (int rc = chkopt()) return rc;
    std::vector<std::string> vn;
    if (isanova) {
        anova_struct a;
        if (!dmfind0("anova", DM_ESTRESULT)) return error(RC_NOESTIMATES);
        if (!malloc_and_load_anova_struct(&a)) return error(RC_NOMEM);
        int n = 0;
        if (!dmfind("regress", DM_ESTRESULT, &n)) n = 0;
        loadvn(&vn);
        return alt ? mdoalt(a, n, vn) : mdoit(a, n, 1, showorder, false, vn);
    }
    manova_struct m;
    if (!dmfind0("manova", DM_ESTRESULT)) return error(RC_NOESTIMATES);
    if (!malloc_and_load_manova_struct(&m)) return error(RC_NOMEM);
    loadnames("mvn", &vn);
    return alt ? mdoalt(m.mdl, m.k(), vn) : mdoit(m.mdl, m.k(), m.ny(), showorder, true, vn);
}

int anovadef() {
    const int cls = leclass();
    if (cls == 2) return listing(true);
    if (cls == 9) return listing(false);
    return error(RC_NOESTIMATES);
}

}  // namespace dorir
