// The likelihood, the start of the constant-only model and the fit of _tobit and _cnreg (see
// tobit.h).
#include "engine/estimation/other/tobit.h"

#include <cmath>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/doopt.h"
#include "engine/estimation/framework/qdvredux.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/other/mlfit.h"
#include "engine/expr/mathfn.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {
// What the evaluator needs beside the record during a fit (s_qdv::estrec).
struct tobfitdf {
    s_tob* t;
    // A scratch row: qdvrow fills it for the current observation and docalc reads it for the
    // derivatives.
    double* x;
    bool cnreg;
};
}  // namespace

static const double LN2PI = std::log(2 * M_PI);

// The censoring category of an observation: 0 left, 1 none, 2 right; *limit the censoring
// point that applies.
static int tobcat(const s_tob* t, int obs, double y, double* limit) {
    *limit = y;
    // With a censoring variable only its sign counts, and *limit stays at y because the observed
    // value is the censoring point.
    if (t->censvar) {
        double c = dorir_data(t->censvar, obs);
        return c < 0 ? 0 : c > 0 ? 2 : 1;
    }
    // An outcome equal to the limit is censored: with ll = 0, y = 0 gives category 0. The lower
    // limit is tested first and so wins when both apply.
    if (t->llgiven && y <= t->ll) {
        *limit = t->ll;
        return 0;
    }
    if (t->ulgiven && y >= t->ul) {
        *limit = t->ul;
        return 2;
    }
    return 1;
}

// One observation's contribution to f = -log L and, with derivs, to g and the upper triangle
// of H. Under aweights an observation's standard deviation is sigma / sqrt(w) and its terms
// enter with weight 1.
static void docalc(const s_qdv* q, const tobfitdf& fit, int obs, const double* b, double w, double* f, double* g, double* H, bool derivs) {
    const double* x = fit.x;
    // sigma is the last element of b; the p elements before it are the coefficients, the constant
    // included.
    const int p = q->k - 1;
    const double sigma = b[p];
    const double xb = qdvrow(q, b, obs, fit.x);
    const double y = dorir_data(varlist_vr[0], obs);
    double limit;
    const int c = tobcat(fit.t, obs, y, &limit);
    double sg = sigma, v = w, r = 1;
    if (weclause && wgttype == AWEIGHT) {
        // r is also the derivative of sg with respect to sigma, so it multiplies each sigma term
        // of g and H below. With w = 4, r is 0.5, sg is sigma / 2 and the terms enter with weight
        // 1.
        r = 1 / std::sqrt(w);
        sg = sigma * r;
        v = 1;
    }
    double z, d1, d2;
    // In each branch d1 and d2 are the first and second derivatives of the log-likelihood term
    // with respect to z; the code after the branches turns them into derivatives in b and sigma.
    if (c == 1) {
        z = (y - xb) / sg;
        *f -= v * (-0.5 * (LN2PI + z * z) - std::log(sg));
        d1 = -z;
        d2 = -1;
    } else {
        z = (limit - xb) / sg;
        // The probability of being censored is within about 1e-9 of 1 here, so its logarithm and
        // derivatives are treated as zero and the observation adds nothing.
        if (c == 0 && z > 6) return;
        if (c == 2 && z < -6) return;
        // Right censoring uses the upper tail as Phi(-z), which keeps its precision where 1 -
        // Phi(z) would cancel.
        if ((c == 0 && z >= -10) || (c == 2 && z <= 10)) {
            const double P = stnormal(c == 0 ? z : -z);
            *f -= v * std::log(P);
            d1 = (c == 0 ? 1 : -1) * normald(z) / P;
        } else {
            // Far in the tail phi(z)/Phi(-|z|) by its asymptotic series.
            const double z2 = z * z;
            // The density divided by K is the tail probability, so its logarithm is formed without
            // computing a probability that could underflow. At z = -12, K is about 12.08, slightly
            // more than |z|.
            const double K = std::fabs(z) / (1 + ((((105 / z2 - 15) / z2 + 3) / z2 - 1) / z2));
            *f -= v * (-0.5 * (LN2PI + z2) - std::log(K));
            d1 = z < 0 ? K : -K;
        }
        // This one formula covers both sides, because d1 already carries the sign of the side.
        d2 = -d1 * (z + d1);
    }
    if (!derivs) return;
    // H is stored by rows of matsize elements, whatever the number of parameters in use, and only
    // its upper triangle is accumulated.
    const int ld = matsize;
    const double s2 = sg * sg;
    for (int j = 0; j < p; j++) {
        // f is -log L and z falls by x / sg per unit of b, so the two minus signs cancel.
        g[j] += v * d1 * x[j] / sg;
        double* row = H + static_cast<size_t>(j) * ld;
        const double hx = v * d2 * x[j] / s2;
        for (int l = j; l < p; l++) row[l] -= hx * x[l];
        row[p] -= v * r * (z * d2 + d1) / s2 * x[j];
    }
    // t is the derivative of the log-likelihood term with respect to sg. An uncensored observation
    // also has -log(sg) in its density, hence the extra -1 / sg: with z = 2 and sg = 1, t is 4 - 1
    // = 3, so a larger sigma would fit it better.
    double t = -d1 * z / sg;
    if (c == 1) t -= 1 / sg;
    g[p] -= v * t * r;
    H[static_cast<size_t>(p) * ld + p] -= v * r * r * (((d1 + z * d2) * z) / sg - t) / sg;
}

static int tobeval(s_qdv* q, const double* b, double* f, double* g, double* H, bool derivs) {
    const tobfitdf& fit = *static_cast<tobfitdf*>(q->estrec);
    qdvinit(q, f, g, H, derivs ? 1 : 0);
    // The likelihood exists only for a positive sigma. The test is written so that a NaN fails it
    // too, and a missing criterion is reported as a value, not as an error code.
    if (!(b[q->k - 1] > 0)) {
        *f = misval;
        return 0;
    }
    for (int i = nobs1; i <= nobs2; i++) {
        if (!idata(fastaccess1, i)) continue;
        if (int rc = pollbreak()) return rc;
        const double w = weclause ? dorir_data(fastaccess2, i) : 1.0;
        docalc(q, fit, i, b, w, f, g, H, derivs);
    }
    return qdvclos(q, H, derivs);
}

static int toblf(s_qdv* q, double* b, double* f, double* g, double* H, int) { return tobeval(q, b, f, g, H, true); }

// ---- the start of the constant-only model -------------------------------------------------------

// The criterion at b, or missing; 0 or the Break code.
static int crit(s_qdv* q, double* b, double* f, mlworkdf* w) {
    if (int rc = tobeval(q, b, f, w->g.data(), w->H.data(), false)) return rc;
    // An infinite or NaN criterion becomes missing, which is not below any best value so far, so
    // the searches reject such a trial point.
    if (!(*f < misval) || !std::isfinite(*f)) *f = misval;
    return 0;
}

// The constant: from c0 one step of |c0|/2 up, and while that helps steps of 2d, 4d, ...;
// otherwise the same downwards.
static int tobrescale0(s_qdv* q, double* b, double* f, mlworkdf* w) {
    // From c0 = 4 the upward trials are 6, 10 and 18, and the downward ones 2, -2 and -10, each
    // direction stopping at its first failure. A c0 of 0 gives steps of 0 and stays where it is.
    const double c0 = b[0], d = std::fabs(c0 / 2);
    double best = c0, fbest = *f;
    for (int dir : {1, -1}) {
        double step = d, at = c0;
        for (;;) {
            b[0] = at + dir * step;
            double ft;
            if (int rc = crit(q, b, &ft, w)) return rc;
            if (!(ft < fbest)) break;
            best = at = b[0];
            fbest = ft;
            step *= 2;
        }
        // Down is tried only if up brought nothing.
        if (best != c0) break;
    }
    // b[0] holds the last, rejected trial at this point, so the best one has to be put back.
    b[0] = best;
    *f = fbest;
    return 0;
}

// sigma: doubled while that helps, else halved while that helps.
static int tobrescale1(s_qdv* q, double* b, double* f, mlworkdf* w) {
    const double s0 = b[1];
    double best = s0, fbest = *f;
    // Multiplying keeps sigma positive: from 3 the trials are 6, 12, ... or else 1.5, 0.75, ...
    for (double factor : {2.0, 0.5}) {
        double at = s0;
        for (;;) {
            b[1] = at * factor;
            double ft;
            if (int rc = crit(q, b, &ft, w)) return rc;
            if (!(ft < fbest)) break;
            best = at = b[1];
            fbest = ft;
        }
        if (best != s0) break;
    }
    b[1] = best;
    *f = fbest;
    return 0;
}

static int tobrescale(s_qdv* q, double* b, mlworkdf* w) {
    double f;
    if (int rc = crit(q, b, &f, w)) return rc;
    // The constant is searched again after sigma because the best constant under censoring depends
    // on sigma. Each search receives the criterion at the current b in f and leaves the improved
    // one there for the next.
    if (int rc = tobrescale0(q, b, &f, w)) return rc;
    if (int rc = tobrescale1(q, b, &f, w)) return rc;
    if (int rc = tobrescale0(q, b, &f, w)) return rc;
    return stopflag;
}

// ---- the fit --------------------------------------------------------------------------------------

static int doestwrk(s_qdv* q, s_tob* t, mlworkdf* w) {
    double* b = w->b.data();
    double* g = w->g.data();
    double* H = w->H.data();
    tobfitdf fit{t, w->x.data(), t->censvar != 0};
    q->estrec = &fit;
    t->nleft = t->nunc = t->nright = 0;
    double sy = 0, syy = 0;
    long count = 0;
    const bool aw = weclause && wgttype == AWEIGHT;
    for (int i = nobs1; i <= nobs2; i++) {
        if (!idata(fastaccess1, i)) continue;
        if (int rc = pollbreak()) return rc;
        const double wt = weclause ? dorir_data(fastaccess2, i) : 1.0;
        const double y = dorir_data(varlist_vr[0], i);
        double limit;
        const int c = tobcat(t, i, y, &limit);
        // Under aweights the counts are numbers of observations; under other weights they are sums
        // of weights.
        const double add = aw ? 1 : wt;
        (c == 0 ? t->nleft : c == 1 ? t->nunc : t->nright) += add;
        count++;
        if (c == 1) {
            sy += wt * y;
            syy += wt * y * y;
        }
    }
    const int nreg = lnvar - 1;
    // There must be more observations, counted without weights, than coefficients: three
    // regressors and a constant need at least five.
    if (q->cons + nreg >= count) {
        errsay(RC_INSUFFOBS);
        return RC_NOOBS_NOTE;
    }
    q->nanc = 1;
    if (q->cons) {
        double ybar = sy / t->nunc;
        double s = std::sqrt(syy / t->nunc - ybar * ybar);
        // A single uncensored observation has variance 0, and rounding can make the difference
        // negative and its root NaN; sigma then starts at 1.
        if (!(s > 0) || !std::isfinite(s)) s = 1;
        b[0] = ybar;
        b[1] = s;
        {
            // Within this block the model is the constant and sigma alone. The guards put the
            // number of variables, k and the log setting back on every way out, including the
            // error returns.
            keep<int> nv(lnvar, 1);
            keep<i32> kk(q->k, 2);
            if (int rc = tobrescale(q, b, w)) return rc;
            keep<u8> lg(q->log, 0);
            if (int rc = doopt(0, q, toblf, b, g, H)) return rc;
        }
        if (q->conv == 3 || q->conv == 4) return 9477;
        // Has to be saved now, because the fit of the full model puts its own value in q->ll.
        q->ll_0 = q->ll;
        q->k = nreg + 2;
        // Copied first because the places overlap: with one regressor the constant moves to b[1],
        // where sigma was.
        const double c0 = b[0], s0 = b[1];
        b[q->k - 1] = s0;
        b[q->k - 2] = c0;
    } else {
        // Without a constant no null model is fitted, so its likelihood is posted as missing.
        q->ll_0 = misval;
        q->k = nreg + 1;
        b[q->k - 1] = syy / t->nunc;
    }
    const int k = q->k;
    // With a constant, zero slopes make the full fit start at the optimum of the constant-only
    // model.
    for (int j = 0; j < nreg; j++) b[j] = 0;
    if (int rc = doopt(0, q, toblf, b, g, H)) return rc;
    // The means of the regressors from the reduction, missing for sigma.
    {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        matdf mns{};
        // The gradient is no longer needed after the fit, so g serves as the row of means.
        for (int j = 0; j < k; j++) g[j] = misval;
        if (matset("mns", &mns))
            for (int j = 0; j < k - 1 && j < mns.cols; j++) g[j] = matel(&mns, 0, j);
    }
    ab_est(0);
    if (int rc = mlstorebv(b, H, k)) return rc;
    if (int rc = mlstorerow("mns", g, k)) return rc;
    mstripedf* names = make_mstripe("colnames", DM_ECOLNAMES, k);
    if (!names) return RC_STOREMEM;
    sysvarlist_to_mstripe(names, "", 1, lnvar, q->cons);
    put_simple_mstripe(names, k - 1, "", "", "_se");
    // fit is local to this function, so its address must not go into the saved copy of the record.
    q->estrec = nullptr;
    if (int rc = mlsavestate("probit", USB_QDV, q, sizeof *q, k)) return rc;
    if (int rc = mlsavestate("tobit", USB_TOB, t, sizeof *t, k)) return rc;
    // The model's degrees of freedom are the regressors kept, with a constant or without.
    const double df_m = nreg;
    return ml_post(0, q->N, df_m, q->N - df_m, q->offset, q->ll_0, q->ll, misval);
}

static int doest(s_qdv* q, s_tob* t) {
    mlworkdf w;
    int rc = mlalloc(&w);
    if (!rc) rc = doestwrk(q, t, &w);
    // Needed again here because the early returns of doestwrk leave estrec pointing at its local
    // data, which no longer exists.
    q->estrec = nullptr;
    if (rc == RC_STOREMEM) errsay(RC_STOREMEM);
    return rc;
}

// Limits given without a value become the smallest or largest outcome of the sample; some
// observation must be uncensored.
static int fillin(s_tob* t) {
    double lo = misval, hi = -misval;
    for (int i = nobs1; i <= nobs2; i++) {
        if (!idata(fastaccess1, i)) continue;
        if (int rc = pollbreak()) return rc;
        const double y = dorir_data(varlist_vr[0], i);
        if (y < lo) lo = y;
        if (y > hi) hi = y;
    }
    if (!t->censvar) {
        // A limit without a value arrives as missing. With outcomes 0, 0, 3 and 7, a bare lower
        // limit becomes 0, and both zeros count as left-censored.
        if (t->llgiven && t->ll >= misval) t->ll = lo;
        if (t->ulgiven && t->ul >= misval) t->ul = hi;
    }
    // Counted only after the limits are filled in, since tobcat compares with them.
    long unc = 0;
    for (int i = nobs1; i <= nobs2; i++) {
        if (!idata(fastaccess1, i)) continue;
        double limit;
        if (tobcat(t, i, dorir_data(varlist_vr[0], i), &limit) == 1) unc++;
    }
    if (unc == 0) {
        keep<u8> lev(c_outlev, LEV_TEXT);
        spout21("no uncensored observations\n");
        return RC_NOOBS_NOTE;
    }
    return stopflag;
}

int tobset(s_qdv* q, s_tob* t) {
    // The order matters: fillin reads the sample that setfa marks, and the limits have to be final
    // before the likelihood is evaluated.
    if (int rc = setfa(current_cmdline(), 1, 3, t->censvar, 0, q->offset)) return rc;
    if (int rc = fillin(t)) return rc;
    if (cmdline cur = current_cmdline(); int rc = qdvredux(&cur, 1, q, 1)) return rc < 0 ? 2000 : rc;
    q->stopzero = 0;
    if (int rc = doest(q, t)) return rc;
    // Reached only after a successful fit, so a failure leaves the previous values in place.
    lastest = q->model;
    lastest_op = 0;
    int rc = 0;
    if (t->censvar) {
        rc = estval_set_local("censored", var_name(t->censvar));
    } else {
        // These are the limits actually used, including those fillin took from the data.
        if (t->llgiven) rc = estval_set_scalar("llopt", t->ll);
        if (!rc && t->ulgiven) rc = estval_set_scalar("ulopt", t->ul);
    }
    // Each step runs only if those before it succeeded, so the first failure is the code returned.
    if (!rc) rc = estval_set_local("properties", "b V");
    if (!rc) rc = estval_set_local("predict", "tobit_p");
    if (!rc) rc = estval_set_local("crittype", q->crittype);
    if (!rc) rc = postcmds(t->censvar ? "cnreg" : "tobit", q->depvar);
    return rc;
}

}  // namespace dorir
