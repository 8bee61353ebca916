// The likelihoods, scores and fit of _probit and _logit (see probit.h).
#include "engine/estimation/other/probit.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/doopt.h"
#include "engine/estimation/framework/qdvredux.h"
#include "engine/estimation/framework/robust.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/other/mlfit.h"
#include "engine/expr/mathfn.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/usbstate.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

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

// The fit after the reduction; every failure leaves e() empty (probit's transaction: the
// reduction abandoned the previous results), so that the reduction's least-squares starting
// values are never taken for estimates.
int probset(s_qdv* q, robustdf* rob) {
    mlworkdf w;
    int rc = mlalloc(&w);
    if (!rc) rc = probsetwrk(q, rob, &w);
    q->estrec = nullptr;
    return rc;
}

}  // namespace dorir

