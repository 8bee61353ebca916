// _probit and _logit: a binary outcome (0 against any other non-missing value) fitted by
// maximum likelihood, P(y = 1) = Phi(xb) or exp(xb)/(1 + exp(xb)). The perfect-prediction and
// collinearity rules reduce the model first (qdvredux), the Newton-Raphson optimizer (doopt)
// maximises the likelihood from the constant's closed-form start, and the inverse of the
// observed information is the variance, or the middle of the sandwich with robust, cluster()
// or pweights. Without a variable list the last fit is shown again. Syntax:
//   _logit depvar [regressors] [if] [in] [weight] [, options]
// The words logit and probit are programs of the system directory that hand their line here.
// The likelihoods and the fit are engine/estimation/other/probit.cpp.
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
#include "engine/base/version.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/coeftab.h"
#include "engine/estimation/framework/estbegin.h"
#include "engine/estimation/framework/qdvredux.h"
#include "engine/estimation/framework/robust.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/other/mlfit.h"
#include "engine/estimation/other/probit.h"
#include "engine/expr/mathfn.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {
// The display flags, read for a fit and for a replay alike.
struct proboutdf {
    int coef = 1;
    int tabulate = 0;
    int orflag = 0;
    int alttitle = 0;
    int grouped = 0;
};
}  // namespace

// ---- output -------------------------------------------------------------------------------------------

static void bar() {
    // The guard ends with the function, so the numbers printed next return to the caller's output
    // level.
    keep<u8> lev(c_outlev, LEV_TEXT);
    spoutkdm("{c |}");
}

static void drawline(int n) {
    keep<u8> lev(c_outlev, LEV_TEXT);
    spoutkdmf("{hline 13}{c +}{hline %d}", n);
}

static void divider() {
    // 24 is the width of the two count columns in long3: 1 + 10 + 2 + 10 + 1.
    drawline(24);
    keep<u8> lev(c_outlev, LEV_TEXT);
    spoutkdm("{c +}{hline 11}\n");
}

static void long3(const char* label, long a, long b2) {
    {
        keep<u8> lev(c_outlev, LEV_TEXT);
        // Right-aligns the label in 12 columns; with the blank after it that makes the 13 of the
        // rule. "Failure" gets 5 blanks. The padding uses display width, not bytes.
        dupblnk(12 - tw_width(label, std::strlen(label)));
        spout21(label);
        spout21(" ");
    }
    bar();
    spoutf(" %10ld  %10ld ", a, b2);
    bar();
    spoutf(" %10ld\n", a + b2);
}

// Ten columns, the same as the counts in long3, so that weighted sums line up beneath them.
static std::string stripper(double x) { return sreforms("%10.0g", x); }

static void dbl3(int flag, double a, double b2) {
    {
        keep<u8> lev(c_outlev, LEV_TEXT);
        spout21("   (wgt) ");
    }
    bar();
    spout21((" " + stripper(a) + "  " + stripper(b2) + " ").c_str());
    bar();
    spout21((" " + stripper(a + b2)).c_str());
    newline();
    // The flag adds an empty row with its bars, used to set the Failure rows apart from the
    // Success rows.
    if (flag) {
        keep<u8> lev(c_outlev, LEV_TEXT);
        dupblnk(9);
        spoutkdm("{c |}");
        dupblnk(24);
        spoutkdm("{c |}\n");
    }
}

static void tabhead() {
    keep<u8> lev(c_outlev, LEV_TEXT);
    newline();
    spout21("    Comparison of Outcomes and Probabilities\n");
    newline();
    spout21("     Outcome ");
    spoutkdm("{c |}");
    spout21("    Pr < .5    Pr >= .5 ");
    spoutkdm("{c |}");
    spout21("      Total\n");
    divider();
}

static void outcometable(s_qdv q) {
    // Frequency weights stand for repeated observations, so their weighted counts replace the
    // plain ones: two observations of weight 3 in a cell show as 6. Other weights keep the plain
    // counts and get a second row of weighted sums. q is a copy, so the stored record does not
    // change.
    const bool nonfreq = q.weighted && q.nonfreq;
    if (q.weighted && !q.nonfreq) {
        for (int c = 0; c < 4; c++) q.ncell[c] = static_cast<i32>(q.wcell[c]);
        q.ncdf = static_cast<i32>(q.wcdf);
    }
    tabhead();
    // Cells 0 and 1 are the failures with Pr below .5 and from .5 up; cells 2 and 3 are the
    // successes in the same order.
    long3("Failure", q.ncell[0], q.ncell[1]);
    if (nonfreq) dbl3(1, q.wcell[0], q.wcell[1]);
    long3("Success", q.ncell[2], q.ncell[3]);
    if (nonfreq) dbl3(0, q.wcell[2], q.wcell[3]);
    divider();
    // The cast makes the column sums run in long instead of i32.
    long3("Total", static_cast<long>(q.ncell[0]) + q.ncell[2], static_cast<long>(q.ncell[1]) + q.ncell[3]);
    if (nonfreq) dbl3(0, q.wcell[0] + q.wcell[2], q.wcell[1] + q.wcell[3]);
    newline();
}

static int probout(const proboutdf& o) {
    // The record name is not enough to tell the model, because _mlogit also saves its common
    // record as probit. lastest must therefore say 3 (probit) or 4 (logit) first.
    if (lastest != 3 && lastest != 4) return error(RC_NOESTIMATES);
    const s_qdv* qp = static_cast<const s_qdv*>(dmfind("probit", DM_ESTRESULT, nullptr));
    if (!qp) return error(RC_NOESTIMATES);
    const s_qdv q = *qp;
    // On a replay matsize is the current setting, which need not be the one the fit ran under.
    if (q.k > matsize) return error(RC_MATSIZE);
    set_old_usresult();
    if (s_outlev >= SHOW_ERRORS) return stopflag;
    if (o.coef) {
        std::string title = lastest == 3 && !o.alttitle ? "Probit regression" : "Logistic regression";
        if (o.grouped) title += " for grouped data";
        oo_ml1(&q, title.c_str());
        oo_ml2(&q);
        if (stopflag) return stopflag;
        mentioncluster();
        oo_init();
        oo_rchdr(-1, o.orflag ? "Odds Ratio" : "Coef.", q.depvar, q.depop[0] ? q.depop : nullptr, 0, 0);
        oo_stub(nullptr);
        if (int rc = oo_ccoef(o.orflag, 0, 0)) return rc;
        oo_close();
        // The note appears when either count is positive and then names both, as in "1 failure and
        // 0 successes".
        if (q.ncdf + q.ncds > 0) {
            keep<u8> lev(c_outlev, LEV_TEXT);
            char buf[200];
            std::snprintf(buf, sizeof buf, "Note: %ld failure%s and %ld success%s completely determined.\n", static_cast<long>(q.ncdf),
                          q.ncdf == 1 ? "" : "s", static_cast<long>(q.ncds), q.ncds == 1 ? "" : "es");
            spout21(buf);
        }
    }
    // Independent of coef, so the classification table can be shown without the coefficients.
    if (o.tabulate) outcometable(q);
    return stopflag;
}

// ---- the command --------------------------------------------------------------------------------------

int probit(int islogit) {
    cmdline line;
    bool fit;
    // From version 9.1 on, analytic weights are no longer among the accepted types.
    if (int rc = estbegin({.wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL, .wgtallowt = vernum < 910 ? int{ANYWEIGHT} : FWEIGHT | PWEIGHT | IWEIGHT}, &line, &fit))
        return rc;
    proboutdf o;
    o.tabulate = findopt("tabulate", 2, 0);
    o.coef = findopt("coef", 3, 1);
    // These two are read for _logit alone; in _probit their flags keep the default 0.
    if (islogit) {
        o.orflag = findopt("or", 2, 0);
        o.alttitle = findopt("alttitle", 8, 0);
    }
    o.grouped = findopt("grouped", 7, 0);
    if (int rc = findlevel(1)) return rc;
    s_qdv q{};
    robustdf rob;
    if (fit) {
        if (int rc = robustopts(&rob, 2, 1, 2, nullptr)) return rc;
        q.cons = static_cast<u8>(findopt("constant", 3, 1));
        // lnvar of 1 means the outcome alone; without a constant there would be no parameter to
        // estimate.
        if (lnvar == 1 && !q.cons) return error(RC_TOOFEWVARS);
        q.log = 1;
        if (int rc = mlopts(&q, 4, 3, 4, 2, 2, 3)) return rc;
        // asis adds 18 to the model number, giving 22 for logit and 21 for probit, while lastest
        // is compared with plain 4 and 3.
        q.model = (islogit ? 4 : 3) + (findopt("asis", 4, 0) ? 18 : 0);
        q.keepcoll = 0;
    }
    if (int rc = chkopt()) return rc;
    // Must come before the next line, which reads wgttype: a weight given without a type has to be
    // settled before it can be classed as frequency or not.
    wgtdflt(vernum < 500 ? AWEIGHT : FWEIGHT);
    q.nonfreq = static_cast<u8>(weclause && wgttype != FWEIGHT);
    if (!fit) {
        // Each command replays its own kind of fit, so _logit after _probit is an error, not a
        // probit table.
        if (lastest != (islogit ? 4 : 3)) return error(RC_NOESTIMATES);
        if (int rc = pr_rules()) return rc;
        return probout(o);
    }
    if (int rc = rcpfixvarlist()) return rc;
    // Checked before the transaction opens, so the refusal leaves the previous results alone.
    if (rob.isrobust && weclause && wgttype == IWEIGHT) {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21("iweights not allowed with robust\n");
        return RC_NOTALLOWED;
    }
    esttxn post;  // a failure before the fit clears the previous results puts them back
    if (int rc = setfa(current_cmdline(), 1, 3, q.offset, rob.clustvar, 0)) return ret2000(rc);
    if (int rc = setrobust(&rob, 1)) return rc;
    // Works on a copy of the command line and may drop regressors and observations, so it has to
    // run before probset fits what is left.
    if (cmdline cur = current_cmdline(); int rc = qdvredux(&cur, 1, &q, 1)) return ret2000(rc);
    reset_ll_str(q.crittype, rob.isrobust, q.critgiven);
    if (int rc = probset(&q, &rob)) return rc;
    // Scores are posted only if the user asked for them, and after probset, which fits the model
    // they belong to.
    if (rob.userscore) {
        i_nvar = rob.scorevar;
        if (int rc = ml_post_score(rob.scorevar, 1)) return rc;
    }
    if (int rc = erulesmat()) return error(rc);
    // The rules matrix above is the last step that can still bring back the previous results; an
    // error in probout leaves the new fit in place.
    post.commit();
    return probout(o);
}

}  // namespace dorir
