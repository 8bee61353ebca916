// _ologit and _oprobit: an ordered outcome of J categories (its distinct values, ascending),
// P(y = category j) = F(cut_{j+1} - xb) - F(cut_j - xb) with F logistic or standard normal,
// cut_0 = -inf and cut_J = +inf, fitted by maximum likelihood over the regressor coefficients
// and the J - 1 cut points. The cut points start at the quantiles of the observed shares, so
// that the start reproduces the outcome's distribution and gives the null likelihood. Robust
// and clustered variances are the multi-equation sandwich over the index and the cut points.
// Without a variable list the last fit is shown again. The likelihood and the fit are
// engine/estimation/other/ordpl.cpp. Syntax:
//   _ologit depvar [regressors] [if] [in] [weight] [, options]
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
#include "engine/base/version.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/estimation/framework/coeftab.h"
#include "engine/estimation/framework/estbegin.h"
#include "engine/estimation/framework/qdvredux.h"
#include "engine/estimation/framework/robust.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/other/mlfit.h"
#include "engine/estimation/other/ordpl.h"
#include "engine/expr/mathfn.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

// Convergence was not achieved in some by-group of the current command.
static u8 ordnoconv = 0;

static const resetter reset_here({ordnoconv});

// ---- output ----------------------------------------------------------------------------------------------

static void dotab(const s_qdv& q, const s_ord& o) {
    const int v = findvarnoab(q.depvar, 0);
    void* set = v > 0 && lbllist[v - 1][0] ? vlfind(lbllist[v - 1]) : nullptr;
    keep<u8> lev(c_outlev, LEV_TEXT);
    newline();
    spout21(tw_fit(q.depvar, 12, 1).c_str());
    spoutkdm(" {c |}");
    dupblnk(6);
    spout21("Probability");
    dupblnk(12);
    spout21("Observed\n");
    spoutkdm("{hline 13}{c +}{hline 37}\n");
    const int J = o.ncat;
    for (int i = 0; i < J; i++) {
        char text[64];
        c_outlev = LEV_RESULT;
        if (const char* lab = set ? vlfindzval(set, o.val[i]) : nullptr)
            spout21(tw_fit(lab, 12, 1).c_str());
        else
            spout21(sreforms("%12.0g", o.val[i]).c_str());
        c_outlev = LEV_TEXT;
        spoutkdm(" {c |}");
        std::string label;
        if (J == 1) {
            label = std::string(13, ' ') + "1";
        } else {
            label = "Pr(";
            if (i == 0) {
                label += "      ";
            } else {
                std::snprintf(text, sizeof text, "_cut%d<", i);
                label += text;
            }
            label += "xb+u";
            if (i < J - 1) {
                std::snprintf(text, sizeof text, "<_cut%d", i + 1);
                label += text;
            }
            label += ")";
        }
        if (label.size() < 27) label.resize(27, ' ');
        spout21(("   " + label).c_str());
        c_outlev = LEV_RESULT;
        spout21(sreforms("%7.4f", o.prop[i]).c_str());
        newline();
    }
}

static int ordplout(int coef, int table, int orflag) {
    const s_qdv* qp = static_cast<const s_qdv*>(dmfind("probit", DM_ESTRESULT, nullptr));
    const s_ord* op = static_cast<const s_ord*>(dmfind("oprobit", DM_ESTRESULT, nullptr));
    if (!qp || !op) return error(RC_NOESTIMATES);
    const s_qdv q = *qp;
    const s_ord o = *op;
    set_old_usresult();
    if (coef && s_outlev <= SHOW_NOTES) {
        oo_ml1(&q, lastest == 13 ? "Ordered probit estimates" : "Ordered logit estimates");
        oo_ml2(&q);
        if (stopflag) return stopflag;
        mentioncluster();
        oo_init();
        oo_depvar(q.depvar);
        oo_chdr(orflag ? "Odds Ratio" : "Coef.");
        oo_stub(nullptr);
        if (int rc = oo_ccoef(orflag, o.ncat - 1, 0)) return rc;
        oo_close();
        if (q.ncds > 0) {
            keep<u8> lev(c_outlev, LEV_TEXT);
            spout21("Note: ");
            c_outlev = LEV_RESULT;
            spoutf("%d ", q.ncds);
            c_outlev = LEV_TEXT;
            spout21(q.ncds == 1 ? "observation" : "observations");
            spout21(" completely determined.  Standard errors questionable.\n");
        }
        if (table) dotab(q, o);
    }
    if (q.conv == 3 || q.conv == 4) return RC_NOCONVERGE;
    return stopflag;
}

// ---- the command ---------------------------------------------------------------------------------------------

int ordpl(int islogit) {
    cmdline line;
    bool fit;
    if (int rc = estbegin({.wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .wgtallowt = ANYWEIGHT}, &line, &fit)) return rc;
    if (!byvar || byvar == 1) ordnoconv = 0;
    const int coef = findopt("coef", 3, 1);
    const int table = findopt("table", 1, 0);
    const int orflag = islogit ? findopt("or", 2, 0) : 0;
    if (int rc = findlevel(1)) return rc;
    s_qdv q{};
    s_ord o{};
    robustoptdf rob;
    char scorenames[500] = "";
    if (fit) {
        if (int rc = robustopts(&rob, 2, 1, 0, nullptr)) return rc;
        findargasis("score", 2, scorenames, sizeof scorenames);
        q.log = 1;
        if (int rc = mlopts(&q, 4, 3, 4, 2, 2, 3)) return rc;
        q.model = islogit ? 14 : 13;
        q.keepcoll = 0;
        reset_ll_str(q.crittype, rob.isrobust, q.critgiven);
    }
    if (int rc = chkopt()) return rc;
    if (fit) {
        wgtdflt(vernum < 600 ? AWEIGHT : FWEIGHT);
        esttxn post;  // a failure before the fit clears the previous results puts them back
        if (int rc = ordplset(&q, &o, rob.isrobust, rob.clustvar, scorenames)) return ret2000(rc);
        post.commit();
    }
    if (lastest != (islogit ? 14 : 13)) return error(RC_NOESTIMATES);
    int rc = ordplout(coef, table, orflag);
    if (rc == RC_NOCONVERGE)
        ordnoconv = 1;
    else if (rc)
        return rc;
    return ordnoconv && (!byvar || lastby) ? 430 : 0;
}

}  // namespace dorir
