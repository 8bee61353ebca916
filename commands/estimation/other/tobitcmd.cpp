// _tobit and _cnreg: the linear model y* = xb + sigma e, e standard normal, whose outcome is
// censored, fitted by maximum likelihood over b and sigma. _tobit censors at the limits ll()
// and ul(); _cnreg reads each observation's censoring from a variable (-1 left, 0 none, +1
// right, at the observed value). A constant-only fit gives the likelihood of the null model;
// its start comes from a short search over the constant and sigma, since the likelihood is not
// concave in (b, sigma) far from the optimum and the optimizer inverts with the ridge-retrying
// sweep. Without a variable list the last fit is shown again. The likelihood and the fit are
// engine/estimation/other/tobit.cpp. Syntax:
//   _tobit depvar [regressors] [if] [in] [weight], ll[(#)] ul[(#)] [options]
//   _cnreg depvar [regressors] [if] [in] [weight], censored(varname) [options]
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/coeftab.h"
#include "engine/estimation/framework/estbegin.h"
#include "engine/estimation/framework/qdvredux.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/other/mlfit.h"
#include "engine/estimation/other/tobit.h"
#include "engine/expr/mathfn.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

// Convergence was not achieved in some by-group of the current command.
static u8 tobnoconv = 0;

static const resetter reset_here({tobnoconv});

// ---- output -------------------------------------------------------------------------------------

// One line of the censoring summary; nothing when the count is 0.
static void present(const s_tob* t, const char* name, int which, bool* first) {
    const double n = which == 0 ? t->nleft : which == 1 ? t->nunc : t->nright;
    if (n == 0) return;
    keep<u8> lev(c_outlev, LEV_TEXT);
    if (*first)
        spout21("  Obs. summary:  ");
    else
        dupblnk(17);
    *first = false;
    c_outlev = LEV_RESULT;
    spout21(sreforms("%9.0g", n).c_str());
    c_outlev = LEV_TEXT;
    spout21(which == 0 ? "  left-" : which == 1 ? "     un" : " right-");
    spout21("censored observation");
    spout21(n != 1 ? "s" : " ");
    if (!t->censvar && which != 1) {
        spout21(" at ");
        c_outlev = LEV_RESULT;
        std::string nm = std::string(name).substr(0, 8);
        spout21((nm + (which == 0 ? "<=" : ">=") + strtrim(sreforms("%9.0g", which == 0 ? t->ll : t->ul))).c_str());
    }
    newline();
}

static int tobout(int coef) {
    const s_qdv* qp = static_cast<const s_qdv*>(dmfind("probit", DM_ESTRESULT, nullptr));
    int k = 0;
    const s_tob* tp = static_cast<const s_tob*>(dmfind("tobit", DM_ESTRESULT, &k));
    if (!qp || !tp) return error(RC_NOESTIMATES);
    if (k > matsize) return error(RC_MATSIZE);
    const s_qdv q = *qp;
    const s_tob t = *tp;
    set_old_usresult();
    if (coef && s_outlev <= SHOW_NOTES) {
        oo_ml1(&q, lastest == 8 ? "Tobit estimates" : "Censored normal regression");
        oo_ml2(&q);
        if (stopflag) return stopflag;
        oo_init();
        oo_depvar(q.depvar);
        oo_chdr("Coef.");
        oo_stub(nullptr);
        if (int rc = oo_ccoef(0, 1, 0)) return rc;
        oo_close();
        newline();
        bool first = true;
        for (int which = 0; which < 3; which++) present(&t, q.depvar, which, &first);
    }
    if (q.conv == 3 || q.conv == 4) return RC_NOCONVERGE;
    return stopflag;
}

// ---- the command ------------------------------------------------------------------------------------

int tobit(int istobit) {
    cmdline line;
    bool fit;
    if (int rc = estbegin({.wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .wgtallowt = AWEIGHT | FWEIGHT | IWEIGHT}, &line, &fit)) return rc;
    if (!byvar || byvar == 1) tobnoconv = 0;
    const int coef = findopt("coef", 3, 1);
    if (int rc = findlevel(1)) return rc;
    s_qdv q{};
    s_tob t{};
    t.ll = t.ul = misval;
    if (fit) {
        q.model = istobit ? 8 : 9;
        wgtdflt(AWEIGHT);
        q.cons = static_cast<u8>(findopt("constant", 3, 1));
        if (lnvar == 1 && !q.cons) return error(RC_TOOFEWVARS);
        q.keepcoll = 0;
        q.log = 0;
        if (int rc = mlopts(&q, 4, 3, 4, 2, 2, 3)) return rc;
        if (istobit) {
            double v;
            if (findoptv("ll", 2, &v, 1, 0) == 1) {
                t.ll = v;
                t.llgiven = 1;
            } else if (workopt("ll", 2, 0)) {
                t.llgiven = 1;
            }
            if (findoptv("ul", 2, &v, 1, 0) == 1) {
                t.ul = v;
                t.ulgiven = 1;
            } else if (workopt("ul", 2, 0)) {
                t.ulgiven = 1;
            }
            if (!t.llgiven && !t.ulgiven) return error(RC_SYNTAX);
        } else {
            int v[2] = {0, 0};
            int n = findvlist("censored", 3, v, 1);
            if (n < 0) return -n;
            if (n == 0) return error(RC_SYNTAX);
            t.censvar = v[0];
        }
    }
    if (int rc = chkopt()) return rc;
    if (fit) {
        esttxn post;  // a failure before the fit clears the previous results puts them back
        if (int rc = tobset(&q, &t)) return ret2000(rc);
        post.commit();
    }
    if (lastest != (istobit ? 8 : 9)) return error(RC_NOESTIMATES);
    int rc = tobout(coef);
    if (rc == RC_NOCONVERGE)
        tobnoconv = 1;
    else if (rc)
        return rc;
    return tobnoconv && (!byvar || lastby) ? 430 : 0;
}

}  // namespace dorir
