// _probit and _logit: a binary outcome (0 against any other non-missing value) fitted by
// maximum likelihood, P(y = 1) = Phi(xb) or exp(xb)/(1 + exp(xb)). The perfect-prediction and
// collinearity rules reduce the model first (qdvredux), the Newton-Raphson optimizer (doopt)
// maximises the likelihood from the constant's closed-form start, and the inverse of the
// observed information is the variance, or the middle of the sandwich with robust, cluster()
// or pweights. Without a variable list the last fit is shown again. Syntax:
//   _logit depvar [regressors] [if] [in] [weight] [, options]
// The words logit and probit are programs of the system directory that hand their line here.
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
#include "engine/estimation/framework/doopt.h"
#include "engine/estimation/framework/estbegin.h"
#include "engine/estimation/framework/qdvredux.h"
#include "engine/estimation/framework/robust.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/other/mlfit.h"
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

// Cut-offs of the linear prediction beyond which an observation on the predicted side counts
// as completely determined (for the note; the observation stays in the likelihood).
constexpr double LOGIT_CUT = 18;
constexpr double PROBIT_CUT = 6;

// ---- the likelihoods --------------------------------------------------------------------------

// One observation's terms: f -= w l; g -= w d x; H += w h x x' over the upper triangle.
static inline void addobs(int k, const double* x, double w, double l, double d, double h, double* f, double* g, double* H) {
    *f -= w * l;
    const double wd = w * d, wh = w * h;
    const int ld = matsize;
    for (int j = 0; j < k; j++) {
        g[j] -= wd * x[j];
        const double hx = wh * x[j];
        double* row = H + static_cast<size_t>(j) * ld;
        for (int l2 = j; l2 < k; l2++) row[l2] += hx * x[l2];
    }
}

// When every observation of the pass is completely determined the data are predicted
// perfectly (the likelihood is 1 to within the cut-off's tails): the criterion is then taken
// as exactly 0, the optimizer's zero-criterion stop, instead of following the coefficients
// out to where the terms underflow.
static void alldetermined(const s_qdv* q, double* f) {
    const long used = static_cast<long>(q->ncell[0]) + q->ncell[1] + q->ncell[2] + q->ncell[3];
    if (used > 0 && static_cast<long>(q->ncdf) + q->ncds == used) *f = 0;
}

// The logit terms of one observation at any eta, from e = exp(-|eta|) <= 1: ln p and ln(1 - p)
// as -(max(-eta, 0) + ln(1 + e)) and -(max(eta, 0) + ln(1 + e)), p and 1 - p as 1/(1 + e) and
// e/(1 + e) on the side of eta's sign; none overflows, and neither tail loses its digits.
struct logitterms {
    double l, d, h;  // ln of the outcome's probability, its derivative in eta, minus its second
};
static logitterms logitobs(int y, double eta) {
    const double a = std::fabs(eta), e = std::exp(-a), lp = std::log1p(e);
    const double big = 1 / (1 + e), small = e / (1 + e);
    const double p = eta >= 0 ? big : small, q = eta >= 0 ? small : big;
    if (y) return {-((eta < 0 ? a : 0) + lp), q, p * q};
    return {-((eta > 0 ? a : 0) + lp), -p, p * q};
}

static int loglf(s_qdv* q, double* b, double* f, double* g, double* H, int) {
    double* x = static_cast<mlworkdf*>(q->estrec)->x.data();
    qdvinit(q, f, g, H, 1);
    const int k = q->k;
    for (int i = nobs1; i <= nobs2; i++) {
        if (int rc = pollbreak()) return rc;
        int y;
        double eta, w;
        if (!qdvidx(q, b, i, &y, x, &eta, LOGIT_CUT, &w)) continue;
        const logitterms t = logitobs(y, eta);
        addobs(k, x, w, t.l, t.d, t.h, f, g, H);
    }
    alldetermined(q, f);
    return qdvclos(q, H, 1);
}

// With s = +-1 the side of the outcome and z = s eta: ln Phi(z), d = s phi(z)/Phi(z) and the
// information d (d + eta) = m (m + z), m the inverse Mills ratio, all accurate far into the
// tails (ln Phi through the Mills ratio's continued fraction where Phi underflows).
static int problf(s_qdv* q, double* b, double* f, double* g, double* H, int) {
    double* x = static_cast<mlworkdf*>(q->estrec)->x.data();
    qdvinit(q, f, g, H, 1);
    const int k = q->k;
    for (int i = nobs1; i <= nobs2; i++) {
        if (int rc = pollbreak()) return rc;
        int y;
        double eta, w;
        if (!qdvidx(q, b, i, &y, x, &eta, PROBIT_CUT, &w)) continue;
        const double s = y ? 1 : -1, z = s * eta;
        double mz = 0;
        const double m = normhazard(z, &mz);
        addobs(k, x, w, stlnnormal(z), s * m, m * mz, f, g, H);
    }
    alldetermined(q, f);
    return qdvclos(q, H, 1);
}

// ---- scores ---------------------------------------------------------------------------------------

// The score of each sample observation (weighted) into scorevar: d log L / d(xb), unclamped.
static int plscore(int scorevar, s_qdv* q, const double* b) {
    double* x = static_cast<mlworkdf*>(q->estrec)->x.data();
    const bool islogit = q->model == 4;
    for (int i = nobs1; i <= nobs2; i++) {
        if (int rc = pollbreak()) return rc;
        const int m = idata(fastaccess1, i);
        if (!m) continue;
        const double eta = qdvrow(q, b, i, x);
        const double w = weclause ? dorir_data(fastaccess2, i) : 1.0;
        double s;
        if (islogit)
            s = w * logitobs(m == 2, eta).d;
        else
            s = m == 2 ? w * normhazard(eta, nullptr) : -w * normhazard(-eta, nullptr);
        store(scorevar, i, s);
    }
    return stopflag;
}

// ---- the fit ----------------------------------------------------------------------------------------

static int probsetwrk(s_qdv* q, robustdf* rob, mlworkdf* w) {
    double* b = w->b.data();
    double* g = w->g.data();
    double* H = w->H.data();
    const int k = q->k;
    const bool islogit = q->model == 4;
    for (int j = 0; j < k; j++) b[j] = 0;
    const double m = mloffsetmean(q->offset, q->N);
    if (q->cons) {
        const double pbar = q->npos / (q->npos + q->nneg);
        b[k - 1] = (islogit ? std::log(pbar / (1 - pbar)) : inormal(pbar)) - m;
    }
    q->estrec = w;
    if (int rc = doopt(1, q, islogit ? loglf : problf, b, g, H)) return rc;
    if (rob->scorevar)
        if (int rc = plscore(rob->scorevar, q, b)) return rc;
    if (rob->isrobust || rob->scorevar) {
        const cmdline line = current_cmdline();
        resetrobust(line, rob);
        rob->nsamp = q->N;
        rob->cons = q->cons;
        rob->k = k - q->cons;
        if (rob->isrobust)
            if (int rc = robust(line, rob, H, matsize, w->x.data())) return rc;
        if (int rc = resscore(line, rob)) return rc;
    }
    if (q->weighted && !q->nonfreq) {
        q->ncdf = static_cast<i32>(q->wcdf);
        q->ncds = static_cast<i32>(q->wcds);
    }
    double ll_0 = misval;
    if (q->cons && m == 0) {
        const double pbar = q->npos / (q->npos + q->nneg);
        ll_0 = q->npos * std::log(pbar) + q->nneg * std::log(1 - pbar);
        // A model of the constant alone is its own null model: one figure serves both, so
        // that rounding cannot leave a likelihood-ratio statistic below 0.
        if (k == 1) ll_0 = q->ll;
    }
    if (int rc = mlstorebv(b, H, k)) return error(rc);
    const bool wald = rob->isrobust || m != 0;
    double W = misval;
    int df = k - q->cons;
    if (wald && df > 0) {
        std::vector<double> bc(b, b + k), Vc(static_cast<size_t>(k) * k);
        for (int i = 0; i < k; i++)
            for (int j = 0; j < k; j++) Vc[static_cast<size_t>(i) * k + j] = H[static_cast<size_t>(i) * matsize + j];
        int rank = 0;
        if (int rc = tzerocons(&rank, &W, -1, k, q->cons, bc.data(), Vc.data(), k)) return rc;
        df = rank;
    } else if (wald) {
        W = 0;
    }
    if (int rc = ml_post(wald, q->N, df, -1, q->offset, ll_0, q->ll, W)) return rc;
    q->ll_0 = ll_0;
    q->estrec = nullptr;
    if (int rc = mlsavestate("probit", USB_QDV, q, sizeof *q, k)) return error(rc);
    lastest = q->model;
    lastest_op = static_cast<u8>(mlopsinuse());
    int rc = estval_set_local("estat_cmd", islogit ? "logit_estat" : "probit_estat");
    if (!rc) rc = estval_set_local("properties", "b V");
    if (!rc) rc = estval_set_local("predict", islogit ? "logit_p" : "probit_p");
    if (!rc) rc = estval_set_local("crittype", q->crittype);
    if (!rc) rc = estval_set_scalar("N_cdf", q->ncdf);
    if (!rc) rc = estval_set_scalar("N_cds", q->ncds);
    if (!rc) rc = postcmds(islogit ? "logit" : "probit", mldepname(q->depvar, lastest_op ? q->depop : "").c_str());
    return rc;
}

// The fit after the reduction; every failure puts the previous results back (probit's
// transaction), so that the reduction's least-squares starting values are never taken for
// estimates.
static int probset(s_qdv* q, robustdf* rob) {
    mlworkdf w;
    int rc = mlalloc(&w);
    if (!rc) rc = probsetwrk(q, rob, &w);
    q->estrec = nullptr;
    return rc;
}

// ---- output -------------------------------------------------------------------------------------------

static void bar() {
    keep<u8> lev(c_outlev, LEV_TEXT);
    spoutkdm("{c |}");
}

static void drawline(int n) {
    keep<u8> lev(c_outlev, LEV_TEXT);
    spoutkdmf("{hline 13}{c +}{hline %d}", n);
}

static void divider() {
    drawline(24);
    keep<u8> lev(c_outlev, LEV_TEXT);
    spoutkdm("{c +}{hline 11}\n");
}

static void long3(const char* label, long a, long b2) {
    {
        keep<u8> lev(c_outlev, LEV_TEXT);
        dupblnk(12 - static_cast<int>(std::strlen(label)));
        spout21(label);
        spout21(" ");
    }
    bar();
    spoutf(" %10ld  %10ld ", a, b2);
    bar();
    spoutf(" %10ld\n", a + b2);
}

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
    const bool nonfreq = q.weighted && q.nonfreq;
    if (q.weighted && !q.nonfreq) {
        for (int c = 0; c < 4; c++) q.ncell[c] = static_cast<i32>(q.wcell[c]);
        q.ncdf = static_cast<i32>(q.wcdf);
    }
    tabhead();
    long3("Failure", q.ncell[0], q.ncell[1]);
    if (nonfreq) dbl3(1, q.wcell[0], q.wcell[1]);
    long3("Success", q.ncell[2], q.ncell[3]);
    if (nonfreq) dbl3(0, q.wcell[2], q.wcell[3]);
    divider();
    long3("Total", static_cast<long>(q.ncell[0]) + q.ncell[2], static_cast<long>(q.ncell[1]) + q.ncell[3]);
    if (nonfreq) dbl3(0, q.wcell[0] + q.wcell[2], q.wcell[1] + q.wcell[3]);
    newline();
}

static int probout(const proboutdf& o) {
    if (lastest != 3 && lastest != 4) return error(RC_NOESTIMATES);
    const s_qdv* qp = static_cast<const s_qdv*>(dmfind("probit", DM_ESTRESULT, nullptr));
    if (!qp) return error(RC_NOESTIMATES);
    const s_qdv q = *qp;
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
        if (q.ncdf + q.ncds > 0) {
            keep<u8> lev(c_outlev, LEV_TEXT);
            char buf[200];
            std::snprintf(buf, sizeof buf, "Note: %ld failure%s and %ld success%s completely determined.\n", static_cast<long>(q.ncdf),
                          q.ncdf == 1 ? "" : "s", static_cast<long>(q.ncds), q.ncds == 1 ? "" : "es");
            spout21(buf);
        }
    }
    if (o.tabulate) outcometable(q);
    return stopflag;
}

// ---- the command --------------------------------------------------------------------------------------

int probit(int islogit) {
    cmdline line;
    bool fit;
    if (int rc = estbegin({.wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL, .wgtallowt = vernum < 910 ? int{ANYWEIGHT} : FWEIGHT | PWEIGHT | IWEIGHT}, &line, &fit))
        return rc;
    proboutdf o;
    o.tabulate = findopt("tabulate", 2, 0);
    o.coef = findopt("coef", 3, 1);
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
        if (lnvar == 1 && !q.cons) return error(RC_TOOFEWVARS);
        q.log = 1;
        if (int rc = mlopts(&q, 4, 3, 4, 2, 2, 3)) return rc;
        q.model = (islogit ? 4 : 3) + (findopt("asis", 4, 0) ? 18 : 0);
        q.keepcoll = 0;
    }
    if (int rc = chkopt()) return rc;
    wgtdflt(vernum < 500 ? AWEIGHT : FWEIGHT);
    q.nonfreq = static_cast<u8>(weclause && wgttype != FWEIGHT);
    if (!fit) {
        if (lastest != (islogit ? 4 : 3)) return error(RC_NOESTIMATES);
        if (int rc = pr_rules()) return rc;
        return probout(o);
    }
    if (int rc = rcpfixvarlist()) return rc;
    if (rob.isrobust && weclause && wgttype == IWEIGHT) {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21("iweights not allowed with robust\n");
        return RC_NOTALLOWED;
    }
    esttxn post;  // a failure from here on leaves the previous results as they were
    if (int rc = setfa(current_cmdline(), 1, 3, q.offset, rob.clustvar, 0)) return ret2000(rc);
    if (int rc = setrobust(&rob, 1)) return rc;
    if (cmdline cur = current_cmdline(); int rc = qdvredux(&cur, 1, &q, 1)) return ret2000(rc);
    reset_ll_str(q.crittype, rob.isrobust, q.critgiven);
    if (int rc = probset(&q, &rob)) return rc;
    if (rob.userscore) {
        i_nvar = rob.scorevar;
        if (int rc = ml_post_score(rob.scorevar, 1)) return rc;
    }
    if (int rc = erulesmat()) return error(rc);
    post.commit();
    return probout(o);
}

}  // namespace dorir
