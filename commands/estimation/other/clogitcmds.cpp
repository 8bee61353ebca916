// _clogit, conditional (fixed-effects) logistic regression by maximum likelihood, and
// _clogit_lf, one evaluation of its log likelihood (with gradient, second-derivative terms and
// scores) at a coefficient vector the caller gives, for likelihood programs that drive their
// own maximisation. The likelihood engine is clogit.cpp. Syntax:
//   _clogit depvar [covariates] [if] [in] [weight], group(varname) [options]
//   _clogit_lf depvar [covariates] [if] [in] [weight], group(varname) [lnf(name) beta(name)
//       grad(name) h(name) score(newvar) offset(varname) sorted]
// Without a variable list _clogit shows the last fit again. The word clogit is a program of
// the system directory that hands its line here.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/coeftab.h"
#include "engine/estimation/framework/doopt.h"
#include "engine/estimation/framework/estbegin.h"
#include "engine/estimation/framework/qdvredux.h"
#include "engine/estimation/framework/robust.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/other/clogit.h"
#include "engine/estimation/other/mlfit.h"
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
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

// The one variable of name(varname), 0 when absent.
static int optvar(const char* name, int minabbrev) {
    // Variable numbers start at 1 here, so 0 can stand for "not given". findvlist is asked for one
    // variable at most.
    int v[2] = {0, 0};
    return findvlist(name, minabbrev, v, 1) > 0 ? v[0] : 0;
}

// The group variable: group(), else strata(); 0 when neither.
static int findgroup() {
    int v = optvar("group", 2);
    if (!v) v = optvar("strata", 2);
    return v;
}

// The callback doopt maximises with. It reaches the data through q->estrec, so poolsetwrk must
// point that at its prepared clogdf before doopt runs; the last argument of the callback is
// ignored.
static int poollf(s_qdv* q, double* b, double* f, double* g, double* H, int) {
    return clogeval(static_cast<clogdf*>(q->estrec), b, f, g, H, 1);
}

static void insufficient() {
    keep<u8> lev(c_outlev, LEV_TEXT);
    spout21("insufficient observations\n");
}

// ---- _clogit ----------------------------------------------------------------------------------

// Starting values: with an offset 0 (and ll_0 the likelihood there); otherwise the rules
// pass's least-squares values when they beat b = 0.
static int initbeta(clogdf* c, s_qdv* q, double* b, double* g, double* H) {
    // The result lands in b and q->ll_0. In this path clogeval returns minus the log likelihood in
    // f, hence the sign changes below.
    const int k = q->k;
    for (int j = 0; j < k; j++) b[j] = 0;
    double f;
    if (c->offset) {
        if (int rc = clogeval(c, b, &f, g, H, 0)) return rc;
        // A missing likelihood must stay missing, so the sign is changed only when f is below
        // misval.
        q->ll_0 = f < misval ? -f : misval;
        return 0;
    }
    int count = 0;
    const mstripedf* names = find_mstripe("colnames", DM_ECOLNAMES, &count);
    matdf bh{};
    {
        // matset looks names up in the kind held by dynmattype. The inner block limits the switch
        // to estimation results to this one lookup, after which the former kind is back.
        keep<int> kind(dynmattype, DM_ESTRESULT);
        matset("_b", &bh);
    }
    if (!names || !bh.obj || bh.rows * bh.cols > matsize) return RC_NOESTNAMES;
    int j = 0;
    // Both lists run in the same order, so one pass matches them: j moves on only at a match, and
    // names the model lacks, such as the constant, are skipped. With columns x1 x2 x3 _cons and
    // covariates x1 x3, i = 0 fills b[0], i = 2 fills b[1], and the loop stops at j = 2. The j + 1
    // steps over the dependent variable at position 0. A covariate with no match leaves itself and
    // those after it at 0.
    for (int i = 0; i < count && j < k; i++) {
        char nm[40];
        get_siname(&names[i], nm);
        if (std::strcmp(nm, var_name(varlist_vr[j + 1])) == 0) {
            // The stored _b may be a row or a column vector.
            b[j] = bh.rows == 1 ? matel(&bh, 0, i) : matel(&bh, i, 0);
            j++;
        }
    }
    if (int rc = clogeval(c, b, &f, g, H, 0)) return rc;
    // f is minus the log likelihood and ll0 the log likelihood at b = 0. With ll0 = -50, f = 45
    // keeps the least-squares values, while f = 55 sets b back to zero. Written as a negated test,
    // it also falls back to zero on a tie or a NaN.
    if (!(f < -c->ll0))
        for (int l = 0; l < k; l++) b[l] = 0;
    q->ll_0 = c->ll0;
    return 0;
}

// Runs the fit on work arrays owned by the caller. The order matters: index the observations,
// check the groups, cache, find starting values, maximise, then post. The clogdf lives on this
// stack frame, so q->estrec is valid only until the return; poolset clears it on the paths that
// leave early.
static int poolsetwrk(int groupvar, s_qdv* q, int warn, mlworkdf* w) {
    double* b = w->b.data();
    double* g = w->g.data();
    double* H = w->H.data();
    clogdf c;
    c.groupvar = groupvar;
    c.weightvar = weclause ? fastaccess2 : 0;
    c.offset = q->offset;
    c.warn = static_cast<u8>(warn);
    double wsum = 0;
    // A conditional likelihood needs at least two observations. The negative code goes back
    // through poolset to pool, which passes it to ret2000.
    if (clogindex(&c, fastaccess1, 0, &wsum) < 2) {
        insufficient();
        return -2;
    }
    if (int rc = checkgroups(&c, fastaccess0, &wsum)) return rc;
    // N, k and the offset are taken from c only after checkgroups has run, so they describe the
    // sample and model that will be fitted.
    q->N = static_cast<i32>(c.obs.size());
    q->k = c.k;
    q->cons = 0;
    q->offset = c.offset;
    clogcache(&c);
    q->estrec = &c;
    // Must come before this fit posts its own results, because initbeta reads _b and its column
    // names from the ones the rules pass left.
    if (int rc = initbeta(&c, q, b, g, H)) return rc;
    // Held in a local across doopt and written back below, so the value posted is the one from
    // initbeta whatever doopt leaves in the field.
    const double ll_0 = q->ll_0;
    ab_est(0);
    if (int rc = doopt(1, q, poollf, b, g, H)) return rc;
    q->estrec = nullptr;
    // Under frequency weights each row stands for several observations: three rows weighted 2, 2
    // and 3 give N = 7, not 3. Importance weights keep the row count.
    if (weclause && wgttype == FWEIGHT) q->N = static_cast<i32>(stround(wsum, 1));
    q->ll_0 = ll_0;
    const int k = q->k;
    {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        mstripedf* names = make_mstripe("colnames", DM_ECOLNAMES, k);
        if (!names) return estfailed();
        // Starts at position 1 because position 0 of the variable list is the dependent variable.
        sysvarlist_to_mstripe(names, "", 1, lnvar, 0);
    }
    // The record is stored under the key "probit", which cox reads as well. The key does not tell
    // the commands apart; lastest does, which is why poolout tests it first.
    if (mlstorebv(b, H, k) || mlsavestate("probit", USB_QDV, q, sizeof *q, k)) return estfailed();
    if (int rc = ml_post(0, q->N, k, -1, q->offset, q->ll_0, q->ll, misval)) return rc;
    int rc = estval_set_local("group", var_name(groupvar));
    if (!rc) rc = estval_set_local("properties", "b V");
    if (!rc) rc = estval_set_local("predict", "clogit_p");
    if (!rc) rc = estval_set_local("crittype", q->crittype);
    if (!rc) rc = postcmds("clogit", q->depvar);
    if (rc) return rc;
    // Set only once everything is posted, since this is the mark that lets poolout show the fit
    // again.
    lastest = 6;
    lastest_op = 0;
    return stopflag;
}

static int poolset(int groupvar, s_qdv* q, int warn) {
    mlworkdf w;
    int rc = mlalloc(&w);
    if (!rc) rc = poolsetwrk(groupvar, q, warn, &w);
    // The clogdf this pointed to is gone once poolsetwrk returns, and q is copied and read later
    // on.
    q->estrec = nullptr;
    return rc;
}

static int poolout(int display, int orflag) {
    if (lastest != 6) return error(RC_NOESTIMATES);
    const s_qdv* qp = static_cast<const s_qdv*>(dmfind("probit", DM_ESTRESULT, nullptr));
    if (!qp) return error(RC_NOESTIMATES);
    // A copy by value, so the output below does not depend on a pointer into the stored results.
    const s_qdv q = *qp;
    set_old_usresult();
    if (!display) return stopflag;
    oo_ml1(&q, "Conditional (fixed-effects) logistic regression");
    oo_ml2(&q);
    if (stopflag) return stopflag;
    oo_init();
    oo_depvar(q.depvar);
    oo_chdr(orflag ? "Odds Ratio" : "Coef.");
    oo_stub(nullptr);
    int rc = oo_ccoef(orflag, 0, 0);
    oo_close();
    return rc ? rc : stopflag;
}

// Serves both a new fit and a replay. The display options are looked up in either case, those of a
// fit only when there is one, and chkopt follows the last lookup.
int pool() {
    cmdline line;
    bool fit;
    if (int rc = estbegin({.wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL, .wgtallowt = FWEIGHT | IWEIGHT}, &line, &fit)) return rc;
    const int warn = findopt("warn", 4, 1);
    const int orflag = findopt("or", 2, 0);
    if (int rc = findlevel(1)) return rc;
    s_qdv q{};
    int groupvar = 0;
    if (fit) {
        groupvar = findgroup();
        if (!groupvar) return required("group");
        q.model = 6;
        q.cons = 0;
        q.log = 1;
        if (int rc = mlopts(&q, 4, 3, 4, 2, 2, 3)) return rc;
    }
    const int display = findopt("display", 7, 1);
    if (int rc = chkopt()) return rc;
    if (fit) {
        wgtdflt(FWEIGHT);
        if (int rc = rcpfixvarlist()) return rc;
        esttxn post;  // a failure before the fit clears the previous results puts them back
        // current_cmdline() is read afresh here and for qdvredux instead of using line, because
        // rcpfixvarlist and setfa run in between and may change the variables in force.
        if (int rc = setfa(current_cmdline(), 1, 3, q.offset, groupvar, 0)) return ret2000(rc);
        q.keepcoll = 0;
        // The rules pass runs with a constant; poolsetwrk sets cons back to 0, as the conditional
        // likelihood has none.
        q.cons = 1;
        if (cmdline cur = current_cmdline(); int rc = qdvredux(&cur, 1, &q, 1)) return ret2000(rc);
        if (int rc = poolset(groupvar, &q, warn)) return ret2000(rc);
        post.commit();
    }
    return poolout(display, orflag);
}

// ---- _clogit_lf -----------------------------------------------------------------------------------

namespace {
// The options and state of one evaluation.
struct clogoptdf {
    int groupvar = 0;
    int offsetvar = 0;
    int deriv = 0;        // 0 value, 1 gradient (and scores), 2 also the second-derivative terms
    name_t beta = "";   // beta()
    name_t lnf = "";    // lnf()
    name_t grad = "";   // grad()
    name_t hname = "";  // h()
    int scorevar = 0;     // score() variable, 0 none
    int sorted = 0;       // the data are in group and outcome order already
};
}  // namespace

static int clogsetwrk(clogoptdf* o, mlworkdf* w) {
    const int k = lnvar - 1;
    double* b = w->b.data();
    double* g = w->g.data();
    double* H = w->H.data();
    // Without covariates beta() was never looked up, so there is no matrix to read.
    if (k > 0) {
        keep<int> kind(dynmattype, DM_MATRIX);
        matdf bh{};
        matset(o->beta, &bh);
        for (int j = 0; j < k; j++) b[j] = matel(&bh, 0, j);
    }
    clogdf c;
    c.evaluator = 1;
    c.groupvar = o->groupvar;
    c.weightvar = weclause ? fastaccess2 : 0;
    c.offset = o->offsetvar;
    c.scorevar = o->scorevar;
    double wsum = 0;
    if (clogindex(&c, fastaccess1, o->sorted, &wsum) < 2) {
        insufficient();
        return RC_NOOBS_NOTE;
    }
    if (int rc = checkgroups(&c, 0, &wsum)) return rc;
    // With neither covariates nor an offset the log likelihood is the one at zero, which is
    // already known, and the evaluation is skipped.
    double lnL = c.ll0;
    if (k > 0 || c.offset) {
        clogcache(&c);
        if (int rc = clogeval(&c, b, &lnL, g, H, o->deriv)) return rc;
        keep<int> kind(dynmattype, DM_MATRIX);
        if (o->deriv >= 1 && o->grad[0] && k > 0) {
            matdf h{};
            if (int rc = makeusermat(&h, o->grad, MAT_FULL, 1, k)) return rc;
            // Set again so that the store by name finds the new matrix whatever kind makeusermat
            // left behind; the keep above still restores the caller's kind.
            dynmattype = DM_MATRIX;
            if (!vecstor(o->grad, g, 0, k - 1)) return RC_STOREMEM;
        }
        if (o->deriv == 2 && k > 0) {
            matdf h{};
            if (int rc = makeusermat(&h, o->hname, MAT_SYMMETRIC, k, k)) return rc;
            dynmattype = DM_MATRIX;
            if (!symatstor(o->hname, H, 0, k - 1)) return RC_STOREMEM;
        }
    }
    // Written last, after the matrices. clogit_lf has set this scalar to missing beforehand, so a
    // failure on the way leaves missing, not an old value.
    if (o->lnf[0]) return sclrsv(o->lnf, &lnL);
    return stopflag;
}

int clogit_lf() {
    addwrkvar(0, 0);
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL, .wgtallowt = FWEIGHT | IWEIGHT}, &line)) return rc;
    if (int rc = numvarlist()) return rc;
    clogoptdf o;
    o.groupvar = findgroup();
    if (!o.groupvar) return required("group");
    o.offsetvar = optvar("offset", 3);
    findargname("lnf", 3, o.lnf);
    o.sorted = findopt("sorted", 4, 0);
    const int k = lnvar - 1;
    // The coefficient, gradient and second-derivative arrays hold matsize columns.
    if (k > matsize) return error(RC_MATSIZE);
    // beta(), grad(), score() and h() are looked up only when there are covariates; otherwise
    // deriv stays 0. The level only rises: grad() or score() asks for 1, h() for 2.
    if (k > 0) {
        findargname("beta", 4, o.beta);
        if (!o.beta[0]) return invalid("beta()");
        findargname("grad", 4, o.grad);
        if (o.grad[0]) o.deriv = 1;
        const int sv = findscore(2, "score");
        // A negative result is an error code with its sign changed, 0 means no score(), and a
        // positive one is the variable.
        if (sv < 0) return -sv;
        if (sv) {
            o.scorevar = sv;
            if (o.deriv < 1) o.deriv = 1;
        }
        findargname("h", 1, o.hname);
        if (o.hname[0]) o.deriv = 2;
    }
    // Taken after findscore, so the count includes a new score variable as the last one. If it is
    // number 10, a failure sets the count to 9 and drops it, while success sets it to 10, which
    // keeps it and drops the work variables behind it.
    const int nv = nvar;
    auto fail = [&](int rc) {
        if (o.scorevar) {
            // The score variable goes with the work variables.
            i_nvar = nv - 1;
        }
        return rc;
    };
    if (int rc = chkopt()) return fail(rc);
    keep<int> kind(dynmattype, DM_MATRIX);
    if (o.lnf[0]) {
        if (int rc = chkname(o.lnf, 1)) return fail(rc);
        double m = misval;
        if (int rc = sclrsv(o.lnf, &m)) return fail(rc);
    }
    if (k > 0) {
        matdf bh{};
        if (int rc = ismatname(o.beta, &bh)) return fail(rc);
        // clogsetwrk reads elements 0 to k - 1 of the first row, so the column count must match
        // exactly.
        if (bh.cols != k) {
            keep<u8> lev(c_outlev, LEV_ERROR);
            spout21("dimension of beta incorrect\n");
            return fail(503);
        }
    }
    if (o.deriv >= 1 && o.grad[0])
        if (int rc = chkname(o.grad, 1)) return fail(rc);
    if (o.deriv == 2)
        if (int rc = chkname(o.hname, 1)) return fail(rc);
    wgtdflt(FWEIGHT);
    if (int rc = rcpfixvarlist()) return fail(rc);
    if (int rc = setfa(current_cmdline(), 0, 3, o.offsetvar, o.groupvar, 0)) return fail(ret2000(rc));
    bool fitted = false;
    // From here on the returns need not call fail themselves: the guard runs it on leaving unless
    // fitted is set.
    onexit failed([&] {
        if (!fitted) fail(0);
    });
    mlworkdf w;
    int rc = mlalloc(&w);
    if (!rc) rc = clogsetwrk(&o, &w);
    if (rc) return rc;
    fitted = true;
    i_nvar = nv;
    return 0;
}

}  // namespace dorir
