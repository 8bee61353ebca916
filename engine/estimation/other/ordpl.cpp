// The likelihood, scores, variance and fit of _ologit and _oprobit (see ordpl.h).
#include "engine/estimation/other/ordpl.h"

#include <cmath>
#include <cstdio>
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
#include "engine/estimation/framework/robust.h"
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
struct ordfitdf {
    const s_ord* o;
    // Borrowed from the fit's mlworkdf: each qdvrow call overwrites it, so its values hold for one
    // observation.
    double* x;
    int m;  // regressors
};
}  // namespace

// Saturates without a NaN: at z = -800 the exponential overflows to infinity and the result is 0,
// at z = 800 it is 1.
static inline double logistic(double z) { return 1 / (1 + std::exp(-z)); }

// The category of outcome y: its position among the first J - 1 values, else J - 1.
static int ordcat(const s_ord* o, double y) {
    // The last value is not compared, so a y that matches none of the first J - 1 lands in
    // category J - 1. Equality can be exact because doestwrk copied the values from the same
    // outcome variable.
    for (int j = 0; j < o->ncat - 1; j++)
        if (o->val[j] == y) return j;
    return o->ncat - 1;
}

// ---- the likelihood -------------------------------------------------------------------------------

// One observation: f -= w log P; with derivs its terms in g and the upper triangle of H.
static void docalc(s_qdv* q, const ordfitdf& fit, int obs, const double* b, double* f, double* g, double* H, bool derivs) {
    const int m = fit.m, J = fit.o->ncat, ld = matsize;
    const double* x = fit.x;
    // qdvrow also fills fit.x, so it has to run before the loops below read x.
    const double xb = qdvrow(q, b, obs, fit.x);
    const double y = dorir_data(varlist_vr[0], obs);
    const double w = weclause ? dorir_data(fastaccess2, obs) : 1.0;
    const int j = ordcat(fit.o, y);
    const bool islogit = q->model == 14;
    double P, lambda, h;
    auto entry = [&](int a, int c) -> double& { return H[static_cast<size_t>(a) * ld + c]; };
    // An end category touches a single cut point, number c counted from 1 and stored at b[m + c -
    // 1]. With m = 2 and J = 4 the last category has c = 3 and reads b[4].
    if (j == 0 || j == J - 1) {
        const int c = j == 0 ? 1 : J - 1;
        const double z = xb - b[m + c - 1];
        if (j == 0) {
            // Here P = F(-z). In every branch lambda is d log P / d xb and h is minus the second
            // derivative: a logit at z = 0 gives P = 0.5, lambda = -0.5 and h = 0.25.
            if (islogit) {
                const double e = std::exp(z);
                P = 1 / (1 + e);
                lambda = -e / (1 + e);
                h = P * e / (1 + e);
            } else {
                P = stnormal(-z);
                lambda = -normald(z) / P;
                h = lambda * (lambda + z);
            }
        } else if (islogit) {
            const double e = std::exp(-z);
            P = 1 / (1 + e);
            lambda = e * P;
            h = lambda * P;
        } else {
            P = stnormal(z);
            lambda = normald(z) / P;
            h = lambda * (lambda + z);
        }
        // Written as a negation so that a NaN is caught along with 0. The return comes before the
        // logarithm and before g and H are touched.
        if (!(P > 0)) {
            *f = misval;
            return;
        }
        if (P > 0.999999) q->ncds++;
        // Once an observation has made f missing, later ones leave it missing; the sum cannot turn
        // finite again within the pass.
        if (*f < misval) *f -= w * std::log(P);
        if (!derivs) return;
        const int pc = m + c - 1;
        // Raising the cut lowers z, so the cut's gradient has the opposite sign to the regressors'
        // below, and the cross terms of H are subtracted.
        g[pc] += w * lambda;
        entry(pc, pc) += w * h;
        for (int i = 0; i < m; i++) entry(i, pc) -= w * h * x[i];
    } else {
        // z1 > z2 because ordeval turns back cut points that do not increase. l1 and l2 below are
        // the derivatives of log P in z1 and z2, and h1 and h2 are minus the second derivatives.
        const double z1 = xb - b[m + j - 1], z2 = xb - b[m + j];
        double l1, l2, h1, h2;
        if (islogit) {
            const double F1 = logistic(z1), F2 = logistic(z2);
            P = F1 - F2;
            l1 = (1 - F1) * F1 / P;
            l2 = (F2 - 1) * F2 / P;
            h1 = (2 * F1 - 1) * l1 + l1 * l1;
            h2 = (2 * F2 - 1) * l2 + l2 * l2;
        } else {
            // The difference of the smaller tails keeps its digits.
            P = z2 > 0 ? stnormal(-z2) - stnormal(-z1) : stnormal(z1) - stnormal(z2);
            l1 = normald(z1) / P;
            l2 = -normald(z2) / P;
            h1 = l1 * (l1 + z1);
            h2 = l2 * (l2 + z2);
        }
        if (!(P > 0)) {
            *f = misval;
            return;
        }
        if (P > 0.999999) q->ncds++;
        if (*f < misval) *f -= w * std::log(P);
        if (!derivs) return;
        const int p1 = m + j - 1, p2 = m + j;
        g[p1] += w * l1;
        g[p2] += w * l2;
        entry(p1, p1) += w * h1;
        entry(p2, p2) += w * h2;
        // l1 * l2 is minus the mixed derivative of log P in z1 and z2. Since p1 < p2, and both
        // follow the regressors, every entry written here is in the upper triangle.
        entry(p1, p2) += w * l1 * l2;
        for (int i = 0; i < m; i++) {
            entry(i, p1) -= w * (h1 + l1 * l2) * x[i];
            entry(i, p2) -= w * (h2 + l1 * l2) * x[i];
        }
        // Moving xb shifts z1 and z2 together, so the two derivatives add and the mixed term
        // counts twice. In a logit with z1 = 1 and z2 = -1, l1 = 0.4255 and l2 = -0.4255, giving
        // lambda = 0 and h = 0.3932.
        lambda = l1 + l2;
        h = h1 + h2 + 2 * l1 * l2;
    }
    const double wl = w * lambda, wh = w * h;
    for (int i = 0; i < m; i++) {
        g[i] -= wl * x[i];
        double* row = H + static_cast<size_t>(i) * ld;
        const double hx = wh * x[i];
        for (int l = i; l < m; l++) row[l] += hx * x[l];
    }
}

static int ordeval(s_qdv* q, double* b, double* f, double* g, double* H, bool derivs) {
    const ordfitdf& fit = *static_cast<ordfitdf*>(q->estrec);
    qdvinit(q, f, g, H, derivs ? 1 : 0);
    // Cut points must increase strictly, or a middle category would have P <= 0. A violation is
    // reported as a missing f with return code 0, not as an error.
    for (int c = 1; c < fit.o->ncat - 1; c++)
        if (b[fit.m + c] <= b[fit.m + c - 1]) {
            *f = misval;
            return 0;
        }
    // Restarted on each pass, so the count posted as N_cd belongs to one evaluation and is not a
    // sum over the iterations.
    q->ncds = 0;
    for (int i = nobs1; i <= nobs2; i++) {
        if (!idata(fastaccess1, i)) continue;
        if (int rc = pollbreak()) return rc;
        docalc(q, fit, i, b, f, g, H, derivs);
    }
    return qdvclos(q, H, derivs);
}

static int ordpllf(s_qdv* q, double* b, double* f, double* g, double* H, int) { return ordeval(q, b, f, g, H, true); }

// ---- scores ----------------------------------------------------------------------------------------

// The unweighted scores of one observation: d log P / d xb into the first variable and
// d log P / d cut_c into variable c.
static void calcscores_u(int first, s_qdv* q, const ordfitdf& fit, int obs, const double* b) {
    const int m = fit.m, J = fit.o->ncat;
    const bool islogit = q->model == 14;
    // An observation depends on at most two cut points, so all the cut scores start at 0 and the
    // branches overwrite those that apply.
    for (int c = 1; c < J; c++) store(first + c, obs, 0);
    const double xb = qdvrow(q, b, obs, fit.x);
    const int j = ordcat(fit.o, dorir_data(varlist_vr[0], obs));
    double sx;
    if (j == 0) {
        const double z = xb - b[m];
        double s;
        if (islogit) {
            const double e = stexp(z);
            // e / (1 + e) tends to 1, which is used when stexp gives a missing value.
            s = e >= misval ? 1 : e / (1 + e);
        } else {
            // Far in the tail the ratio phi(z) / Phi(-z) approaches z, so past 35 z replaces a
            // quotient of two vanishing numbers: z = 40 gives 40, where the ratio is about 40.02.
            s = z <= 35 ? normald(z) / stnormal(-z) : z;
        }
        store(first + 1, obs, s);
        sx = -s;
    } else if (j == J - 1) {
        const double z = xb - b[m + J - 2];
        double s;
        if (islogit) {
            const double e = stexp(-z);
            s = e >= misval ? -1 : -e / (1 + e);
        } else {
            // The mirror image of the first category: below -35 the score is z itself, which is
            // negative, and sx becomes positive.
            s = z >= -35 ? -normald(z) / stnormal(z) : z;
        }
        store(first + J - 1, obs, s);
        sx = -s;
    } else {
        const double kj = b[m + j - 1], kj1 = b[m + j];
        const double z1 = xb - kj, z2 = xb - kj1;
        double s1, s2;
        if (!islogit) {
            const double P = z2 > 0 ? stnormal(-z2) - stnormal(-z1) : stnormal(z1) - stnormal(z2);
            if (P > 0) {
                s1 = -normald(z1) / P;
                s2 = normald(z2) / P;
                sx = (normald(z1) - normald(z2)) / P;
            } else if (z2 > 0) {
                // P has underflowed with both limits in the upper tail. The nearer limit z2
                // dominates, so its cut takes the whole tail score and the other takes 0; the
                // branch below does the same with z1 in the lower tail.
                s1 = 0;
                sx = -z2;
                s2 = z2;
            } else {
                s1 = z1;
                sx = -z1;
                s2 = 0;
            }
        } else {
            // With G = exp(z2), Hh = exp(z1) and D = G / Hh, the scores reduce to forms that avoid
            // subtracting two nearly equal probabilities; sx is 1 - F(z1) - F(z2).
            const double G = stexp(z2), Hh = stexp(z1), I = stexp(z1 + z2), D = stexp(kj - kj1);
            if (G >= misval || Hh >= misval || I >= misval) {
                // The limits for large xb, where L tends to 1 / D. They still satisfy sx = -(s1 +
                // s2): D = 0.5 gives -1, 2 and -1.
                s1 = D / (D - 1);
                s2 = 1 / (1 - D);
                sx = -1;
            } else {
                const double L = (Hh + 1) / (G + 1);
                s1 = 1 / (L * (D - 1));
                s2 = D * L / (1 - D);
                sx = (1 - I) / ((Hh + 1) * (G + 1));
            }
            // D reaches 1 when the two cut points agree to rounding. The divisor D - 1 is then 0,
            // so both cut scores are stored as missing.
            if (D >= 1) s1 = s2 = misval;
        }
        store(first + j, obs, s1);
        store(first + j + 1, obs, s2);
    }
    // Without regressors there is no index equation for this score to serve, so it is stored as 0.
    store(first, obs, m > 0 ? sx : 0);
}

static int calcscores(int first, s_qdv* q, const ordfitdf& fit, const double* b) {
    for (int i = nobs1; i <= nobs2; i++) {
        if (!idata(fastaccess1, i)) continue;
        if (int rc = pollbreak()) return rc;
        calcscores_u(first, q, fit, i, b);
    }
    return stopflag;
}

// ---- variance and tests -------------------------------------------------------------------------------

// The Wald test that the regressor coefficients are 0 (the cut points left out), reposted.
static int waldchi2(s_qdv* q, int m, const double* b, const double* V) {
    const int k = q->k;
    if (m <= 0) return 0;
    // V has row stride matsize, while tzero is given k as the stride, so the matrix is packed into
    // a k x k copy.
    std::vector<double> bc(b, b + k), Vc(static_cast<size_t>(k) * k);
    for (int i = 0; i < k; i++)
        for (int j = 0; j < k; j++) Vc[static_cast<size_t>(i) * k + j] = V[static_cast<size_t>(i) * matsize + j];
    std::vector<int> list;
    // Zero-based positions of the parameters to leave out, ended by -1: with m = 2 and k = 4 the
    // list is 2, 3, -1.
    for (int c = m; c < k; c++) list.push_back(c);
    list.push_back(-1);
    int rank = 0;
    double W = misval;
    if (int rc = tzero(&rank, &W, -1, k, list.data(), bc.data(), Vc.data(), k)) return rc;
    return ml_repost_chi2(1, rank, W);
}

static int makerob(s_qdv* q, int m, int firstvar, int clustvar, double* b, double* V) {
    robustmeqdf r;
    r.touse = fastaccess1;
    // calcscores stores unweighted scores, so the weight has to enter here.
    r.wvar = weclause ? fastaccess2 : 0;
    r.clustvar = clustvar;
    r.nsamp = q->N;
    // The equations must follow the parameter order of b and V: the regressors first, without a
    // constant, then one constant-only equation per cut point.
    if (m > 0) {
        robusteqdf e;
        e.scorevar = firstvar;
        for (int i = 1; i <= m; i++) e.xvars.push_back(varlist_vr[i]);
        r.eqs.push_back(e);
    }
    for (int c = 1; c < q->k - m + 1; c++) {
        robusteqdf e;
        e.scorevar = firstvar + c;
        e.cons = 1;
        r.eqs.push_back(e);
    }
    // V enters as the model-based variance and is replaced in place, so b and V are stored again
    // and the test recomputed from the new matrix.
    if (int rc = callrobust(current_cmdline(), &r, V, matsize)) return rc;
    if (mlstorebv(b, V, q->k)) return RC_ESTSTORE;
    return waldchi2(q, m, b, V);
}

// ---- the fit -------------------------------------------------------------------------------------------

static int doestwrk(s_qdv* q, s_ord* o, int robust, int clustvar, const char* scorenames, mlworkdf* w) {
    double* b = w->b.data();
    double* g = w->g.data();
    double* H = w->H.data();
    // varlist_vr[0] is the outcome, so the regressors are entries 1 to m.
    const int m = lnvar - 1;
    double freq[ORD_MAXCAT] = {}, total = 0;
    int J = 0;
    for (int i = nobs1; i <= nobs2; i++) {
        if (!idata(fastaccess1, i)) continue;
        if (int rc = pollbreak()) return rc;
        const double wt = weclause ? dorir_data(fastaccess2, i) : 1.0;
        const double y = dorir_data(varlist_vr[0], i);
        int at = 0;
        while (at < J && o->val[at] < y) at++;
        // Insertion into a sorted list: with values 1 and 3 held, y = 2 stops at position 1, moves
        // 3 and its frequency up one place and takes the gap.
        if (at == J || o->val[at] != y) {
            if (J == ORD_MAXCAT) {
                keep<u8> lev(c_outlev, LEV_ERROR);
                spout21("too many ");
                spout21("categories\n");
                return RC_TOOMANYCATS;
            }
            for (int c = J; c > at; c--) {
                o->val[c] = o->val[c - 1];
                freq[c] = freq[c - 1];
            }
            o->val[at] = y;
            freq[at] = 0;
            J++;
            // Checked as categories appear, since each adds a cut point and k will be J + lnvar -
            // 2.
            if (matsize < J + lnvar) return error(RC_MATSIZE);
        }
        freq[at] += wt;
        total += wt;
    }
    // With one category every coefficient gives likelihood 1: there is nothing to fit.
    if (J < 2) return error(RC_TOOFEWCATS);
    for (int c = 0; c < J; c++) o->prop[c] = freq[c] / total;
    o->ncat = J;
    q->nanc = J - 1;
    q->k = m + J - 1;
    const int k = q->k;
    int firstvar = 0;
    if (int rc = setscorevars(&firstvar, robust, J, scorenames, 1)) return rc;
    for (int j = 0; j < m; j++) b[j] = 0;
    const bool islogit = q->model == 14;
    double cumfreq = 0;
    for (int c = 1; c < J; c++) {
        cumfreq += freq[c - 1];
        const double cum = cumfreq / total;
        // At xb = 0 the cut is the point where F equals the cumulative share. Shares 0.2, 0.3 and
        // 0.5 give logit cuts log(0.25) = -1.386 and 0. A cumulative share of 1 has no finite
        // logit, hence the 99.
        b[m + c - 1] = islogit ? (cum >= 1 ? 99 : std::log(cum / (1 - cum))) : inormal(cum);
    }
    ordfitdf fit{o, w->x.data(), m};
    q->estrec = &fit;
    double f0;
    if (int rc = ordeval(q, b, &f0, g, H, false)) return rc;
    q->ll_0 = f0 < misval ? -f0 : misval;
    if (int rc = doopt(0, q, ordpllf, b, g, H)) return rc;
    // Cut points alone are their own null model: one figure serves both, so that rounding
    // cannot leave a likelihood-ratio statistic below 0.
    if (m == 0) q->ll_0 = q->ll;
    {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        matdf mns{};
        // g is free after the fit and is reused for the means: missing throughout, then the first
        // m from "mns" where it exists, so the cut points keep missing values. They are read
        // before ab_est and stored again after it.
        for (int j = 0; j < k; j++) g[j] = misval;
        if (matset("mns", &mns))
            for (int j = 0; j < m && j < mns.cols; j++) g[j] = matel(&mns, 0, j);
    }
    ab_est(0);
    if (mlstorebv(b, H, k) || mlstorerow("mns", g, k)) return error(RC_STOREMEM);
    mstripedf* names = make_mstripe("colnames", DM_ECOLNAMES, k);
    if (!names) return error(RC_STOREMEM);
    sysvarlist_to_mstripe(names, "", 1, lnvar, 0);
    for (int c = 1; c < J; c++) {
        char nm[16];
        std::snprintf(nm, sizeof nm, "_cut%d", c);
        put_simple_mstripe(names, m + c - 1, "", "", nm);
    }
    if (firstvar)
        if (int rc = calcscores(firstvar, q, fit, b)) return rc;
    // fit is local to this function and q is saved byte for byte just below, so the pointer is
    // cleared first.
    q->estrec = nullptr;
    if (mlsavestate("probit", USB_QDV, q, sizeof *q, k) || mlsavestate("oprobit", USB_ORD, o, sizeof *o, k)) return error(RC_STOREMEM);
    if (int rc = ml_post(0, q->N, m, -1, q->offset, q->ll_0, q->ll, misval)) return rc;
    // Has to follow ml_post, because both branches repost the chi-squared it posted. An offset
    // without robust gets the Wald test from the model-based H.
    if (robust) {
        if (int rc = makerob(q, m, firstvar, clustvar, b, H)) return rc;
    } else if (q->offset) {
        if (int rc = waldchi2(q, m, b, H)) return rc;
    }
    if (int rc = estval_set_scalar("k_cat", J)) return rc;
    keep<int> kind(dynmattype, DM_EMATRIX);
    if (!matstorx("cat", MAT_FULL, o->val, J, 0, 0, 0, J - 1) || make_std_mstripe("cat", DM_EMATRIX)) return error(RC_STOREMEM);
    if (scorenames && scorenames[0]) return ml_post_score(firstvar, J);
    return 0;
}

int ordplset(s_qdv* q, s_ord* o, int robust, int clustvar, const char* scorenames) {
    if (int rc = setfa(current_cmdline(), 1, 3, q->offset, 0, 0)) return rc;
    // The reduction runs with a constant so that regressors collinear with one are handled there.
    // The fit has none: adding the same amount to xb and to every cut point leaves each
    // probability unchanged.
    q->cons = 1;
    if (cmdline cur = current_cmdline(); int rc = qdvredux(&cur, 1, q, 1)) return rc < 0 ? 2000 : rc;
    q->cons = 0;
    mlworkdf w;
    int rc = mlalloc(&w);
    if (!rc) rc = doestwrk(q, o, robust, clustvar, scorenames, &w);
    // An early return from doestwrk can leave this pointing at its dead local, so it is cleared on
    // failure as well.
    q->estrec = nullptr;
    if (rc) return rc;
    if (scorenames && scorenames[0]) makescorevarsreal(o->ncat, scorenames);
    lastest = q->model;
    lastest_op = 0;
    // Each step below runs only if the one before returned 0, and the first failing code is what
    // the caller gets.
    rc = estval_set_local("properties", "b V");
    if (!rc) rc = estval_set_local("predict", q->model == 14 ? "ologit_p" : "oprobi_p");
    if (!rc) rc = estval_set_local("crittype", q->crittype);
    if (!rc) rc = postcmds(q->model == 14 ? "ologit" : "oprobit", q->depvar);
    if (!rc) rc = estval_set_scalar("N_cd", q->ncds);
    return rc;
}

}  // namespace dorir
