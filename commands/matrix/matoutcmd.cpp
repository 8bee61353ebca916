// The coefficient table of results a program posted itself (ereturn post): matrix mlout and
// ereturn display [, eform(text) first plus neq(#) level(#)]. The coefficient vector "_b",
// the variance "VCE" and the posting record "gamma" are read; the table is drawn by the
// estimators' coefficient-table family, one block per equation.
#include <algorithm>
#include <cstring>
#include <string>

#include "commands/matrix/matrixsubs.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/estimation/framework/coeftab.h"
#include "engine/estimation/framework/robust.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matcmd.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

// Checks the options and the class of the last estimation, refreshes the saved results from the
// posting record, and then draws the coefficient table. The table calls must run in order:
// oo_init, the dependent variable, the column header, then a stub and a coefficient range for each
// block, and a closing line. Blocks are runs of neighbouring coefficients with the same equation
// name, passed as half-open ranges.
int matout() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    char eform[16];
    findargn("eform", 2, eform, 12, 100);
    const int first = findopt("first", 1, 0) == 1;
    const int plus = findopt("plus", 2, 0) == 1;
    int neq = findopta("neq", 3, 0);
    // Without a positive neq() the limit is set so high that in practice the coefficient count
    // ends the loop.
    if (neq <= 0) neq = 9999;
    if (int rc = findlevel(1)) return rc;
    if (int rc = chkopt()) return rc;
    const int cls = leclass();
    if (cls != 6 && cls != 7) return error(RC_NOESTIMATES);

    int k = 0;
    const s_uml* g = static_cast<const s_uml*>(dmfind("gamma", DM_ESTRESULT, &k));
    if (!g) return error(RC_NOESTIMATES);
    // Working on a copy means nothing below depends on g staying valid through killus and the
    // table calls.
    const s_uml rec = *g;
    killus();
    if (rec.nobs > 0) usresult[1] = rec.nobs;
    if (k > 0) usresult[3] = k;
    usresult[5] = estval_get_double("df_r");
    // The results above are set even when no coefficients were posted; in that case no table
    // follows.
    if (!rec.bposted) return 0;

    const bool ef = eform[0] != 0;
    const int hasV = rec.vposted;
    mentioncluster();
    oo_init();
    // One byte longer than the field and zeroed, so a name that fills depname completely is still
    // terminated.
    char dep[sizeof rec.depname + 1] = {};
    std::memcpy(dep, rec.depname, sizeof rec.depname);
    oo_depvar(dep);
    if (hasV)
        oo_chdr(ef ? eform : "Coef.");
    else
        oo_chdr_noV(ef ? eform : "Coef.");

    int n = 0;
    const mstripedf* names = find_mstripe("colnames", DM_ECOLNAMES, &n);
    if (!rec.haseq || !names) {
        oo_stub(nullptr);
        if (oo_ccoef2(ef, 0, 0, 0, k, 0, hasV)) return stopflag;
    } else if (first) {
        oo_stub(nullptr);
        int j = 1;
        while (j < k && eqnamsam(names, 0, j, n)) j++;
        // j starts at 1, so min keeps the range empty when k is 0.
        if (oo_ccoef2(ef, 0, 0, 0, std::min(j, k), 0, hasV)) return stopflag;
    } else {
        int s = 0;
        for (int e = 0; s < k && e < neq; e++) {
            char eq[40];
            get_eqname_mstripe(names, s, eq);
            oo_stub(eq);
            int j = s + 1;
            while (j < k && eqnamsam(names, s, j, n)) j++;
            // For equations a, a, a, b, b the calls cover 0 to 3 and then 3 to 5, the end not
            // included.
            if (oo_ccoef2(ef, 0, 0, s, j, e, hasV)) return stopflag;
            s = j;
        }
    }
    if (plus)
        oo_closeplus();
    else
        oo_close();
    return stopflag;
}

}  // namespace dorir
