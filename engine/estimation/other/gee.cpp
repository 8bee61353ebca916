// The passes of generalized estimating equations (see gee.h). Against R's gee::gee with a fixed
// working correlation iterated to convergence through _GEEBT the coefficients agree to 9 digits
// or more (bench/otherml_accuracy.sh).
#include "engine/estimation/other/gee.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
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
#include "engine/expr/mathfn.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/sweep.h"
#include "engine/output/spout.h"

namespace dorir {

// The correlation structure of a name (exact, case-sensitive).
int setcorr(const char* name) {
    // The index plus one is the code returned, so the order must match the C_ constants: "statm"
    // at index 2 gives 3. A name inserted in the middle would shift the codes after it.
    static const char* const names[] = {"indep", "exchan", "statm", "arm", "nonst", "unstr", "fixed"};
    for (int i = 0; i < 7; i++)
        if (std::strcmp(name, names[i]) == 0) return i + 1;
    // An unmatched name is not an error here. geeucorr_u then returns 0 without storing anything,
    // and geercorr_u returns 0 with R as it was.
    return C_NONE;
}

// The panels: the first and last observation of each run with equal values of var.
static std::vector<std::pair<int, int>> panels(int var) {
    // Runs are found by adjacency alone: values 1 1 2 1 give the pairs (1,2), (3,3) and (4,4). The
    // data must therefore be sorted by var, or one group is split into several panels.
    std::vector<std::pair<int, int>> out;
    const bool str = is_strtype(typlist[var - 1]);
    char a[256], b[256];
    int first = 1;
    // The loop goes one step past nobs so that the last run is closed by the same code as the
    // others. With nobs 0 the body never runs and the list stays empty.
    for (int i = 2; i <= nobs + 1; i++) {
        bool same = false;
        if (i <= nobs) {
            if (str)
                same = std::strcmp(skorvi_data(var, i, a), skorvi_data(var, first, b)) == 0;
            else
                same = dorir_data(var, i) == dorir_data(var, first);
        }
        if (!same) {
            out.emplace_back(first, i - 1);
            first = i;
        }
    }
    if (nobs == 0) out.clear();
    return out;
}

// The position of observation obs in its panel from the time variable: trunc(t) - 1, or -1
// when that lies outside 0..n-1 (a missing time included).
static int timepos(int tvar, int obs, int n) {
    const double t = dorir_data(tvar, obs);
    // Written as a negated comparison so that NaN is refused along with the missing values.
    if (!(t < misval)) return -1;
    const double p = std::trunc(t) - 1;
    // The range is tested while p is still a double, so a huge time is refused before the cast to
    // int could overflow. With n = 4, t = 2.7 gives position 1, while t = 0.5 and t = 5 give -1.
    return p >= 0 && p < n ? static_cast<int>(p) : -1;
}

// ---- _GEEUC ------------------------------------------------------------------------------------

int geeucorr_u(const geeucdf& u) {
    // Sums products of the residuals in rvar within each panel and stores the estimate under
    // aname: a scalar for exchan, a 1 by n row indexed by lag for statm and arm, a symmetric n by
    // n matrix for nonst and unstr. The other structures have nothing to estimate. geercorr_u
    // reads the result back in the same layout.
    const int rvar = u.rvar, evar = u.evar, tvar = u.tvar, byv = u.byv, b = u.b, n = u.n;
    const bool fixsing = u.fixsing;
    const char* aname = u.aname;
    const char* tyname = u.tyname;
    dynmattype = DM_MATRIX;
    const int st = setcorr(tyname);
    int mode;
    if (st == C_EXCHAN)
        mode = 0;
    else if (st == C_STATM || st == C_ARM)
        mode = 1;
    else if (st == C_NONST || st == C_UNSTR)
        mode = 2;
    else
        return 0;
    // The matrix structures place residuals by time position, so they cannot work without a time
    // variable.
    if (mode == 2 && !tvar) return error(RC_SYNTAX);
    double total = 0;
    std::vector<double> v, M, C, z;
    if (mode == 1) v.assign(static_cast<size_t>(n), 0.0);
    if (mode == 2) {
        M.assign(static_cast<size_t>(n) * n, 0.0);
        C.assign(static_cast<size_t>(n) * n, 0.0);
        z.assign(static_cast<size_t>(n), 0.0);
    }
    // Only the lower triangle is kept. The indices are swapped when needed, so (2,5) and (5,2)
    // reach the same element; time positions need not rise within a panel here, and without the
    // swap the counts would be split over both triangles.
    auto cell = [n](std::vector<double>& a, int i, int j) -> double& {
        return i >= j ? a[static_cast<size_t>(i) * n + j] : a[static_cast<size_t>(j) * n + i];
    };
    std::vector<double> r;
    std::vector<int> pos;
    for (const auto& [first, last] : panels(byv)) {
        if (int rc = pollbreak()) return rc;
        const int m = last - first + 1;
        r.assign(static_cast<size_t>(m), 0.0);
        for (int i = 0; i < m; i++) r[static_cast<size_t>(i)] = dorir_data(rvar, first + i);
        // Taken from the panel's first observation, so evar is expected to be constant within a
        // panel.
        const double e = dorir_data(evar, first);
        if (mode == 0) {
            // A single observation has no pairs, and the average below would divide by m(m-1) = 0.
            if (m < 2) continue;
            double S = 0;
            for (int i = 0; i < m; i++)
                for (int j = i + 1; j < m; j++) S += r[static_cast<size_t>(i)] * r[static_cast<size_t>(j)];
            // S covers m(m-1)/2 pairs, so the second form is the panel's mean product: with m = 3
            // it is S*2/6 = S/3.
            total += fixsing ? e * S : S * 2 / (static_cast<double>(m) * (m - 1));
        } else if (mode == 1) {
            // v has n cells, so the lag is capped at n-1 as well as at b. Lags beyond the cap or
            // longer than the longest panel keep their zero.
            const int top = std::min(b, n - 1);
            for (int s = 0; s <= top && s < m; s++) {
                double S = 0;
                for (int t = s; t < m; t++) S += r[static_cast<size_t>(t)] * r[static_cast<size_t>(t - s)];
                // m - s is the number of products at lag s: a panel of 4 has three at lag 1. Lag 0
                // holds the sum of squares.
                v[static_cast<size_t>(s)] += fixsing ? e * S : S / (e * (m - s));
            }
        } else {
            total += e;
            // Positions this panel does not observe must read as zero, not as the residual of an
            // earlier panel.
            std::fill(z.begin(), z.end(), 0.0);
            pos.assign(static_cast<size_t>(m), 0);
            for (int k = 0; k < m; k++) {
                const int p = timepos(tvar, first + k, n);
                if (p < 0) return RC_GEETIME;
                pos[static_cast<size_t>(k)] = p;
                z[static_cast<size_t>(p)] = r[static_cast<size_t>(k)];
                // C gathers the weight of the panels in which both positions occur. Taking l up to
                // k includes the diagonal.
                for (int l = 0; l <= k; l++) cell(C, p, pos[static_cast<size_t>(l)]) += e;
            }
            for (int i = 0; i < n; i++)
                for (int j = 0; j <= i; j++) M[static_cast<size_t>(i) * n + j] += e * z[static_cast<size_t>(i)] * z[static_cast<size_t>(j)];
        }
    }
    if (mode == 0) return sclrsv(aname, &total);
    matdf h{};
    if (mode == 1) {
        if (int rc = makeusermat(&h, aname, MAT_FULL, 1, n)) return rc;
        for (int s = 0; s < n; s++) matstel(&h, 0, s, v[static_cast<size_t>(s)]);
        return 0;
    }
    // Scales each cell up from the panels that observed the pair to all panels. With ten panels of
    // weight 1, four of them covering positions i and j, the sum is multiplied by 10/4 = 2.5. A
    // pair never observed has c = 0 and a zero sum, and the divisor 1 keeps it zero instead of
    // NaN.
    if (total != 0)
        for (int i = 0; i < n; i++)
            for (int j = 0; j <= i; j++) {
                const double c = C[static_cast<size_t>(i) * n + j];
                M[static_cast<size_t>(i) * n + j] *= total / (c == 0 ? 1 : c);
            }
    if (int rc = makeusermat(&h, aname, MAT_SYMMETRIC, n, n)) return rc;
    for (int i = 0; i < n; i++)
        for (int j = 0; j <= i; j++) matstel(&h, i, j, M[static_cast<size_t>(i) * n + j]);
    return 0;
}

// ---- _GEERC ------------------------------------------------------------------------------------

static double clip(double x) { return x > 1 ? 1 : x < -1 ? -1 : x; }

// Fills the leading n by n block of R with ones on the diagonal and the structure's correlations,
// taken from what geeucorr_u stored, on both sides of it. R must already exist, whatever the
// structure.
int geercorr_u(const char* cname, const char* aname, const char* rname, int n, int b) {
    const int st = setcorr(cname);
    dynmattype = DM_MATRIX;
    matdf R{}, A{};
    if (int rc = ismatname(rname, &R)) return rc;
    const bool reads = st == C_STATM || st == C_ARM || st == C_NONST || st == C_UNSTR;
    if (reads)
        if (int rc = ismatname(aname, &A)) return rc;
    // A fixed structure keeps the contents of R as supplied.
    if (n <= 0 || st == C_FIXED || st == C_NONE) return 0;
    // The matrices must hold what the structure reads and writes.
    if (R.rows < n || R.cols < n) return error(RC_CONFORM);
    // The number of lags the banded structures can reach. With b = 3 and n = 5 the columns 0 to 2
    // of A are read, so three suffice; a band of 1 or less reads nothing from A and is not
    // checked.
    const int band = st == C_STATM || st == C_NONST ? std::min(b, n) : n;
    if ((st == C_STATM && band > 1 && A.cols < band) || (st == C_ARM && n > 1 && A.cols < n) ||
        ((st == C_NONST && band > 1) || st == C_UNSTR ? n > 1 && (A.rows < n || A.cols < n) : false))
        return error(RC_CONFORM);
    double alpha = 0;
    // When the scalar cannot be loaded the correlation is taken as 0, which makes R the identity.
    if (st == C_EXCHAN && sclrld(aname, &alpha, 0)) alpha = 0;
    for (int i = 0; i < n; i++) {
        matstel(&R, i, i, 1);
        for (int j = i + 1; j < n; j++) {
            const int lag = j - i;
            double x = 0;
            switch (st) {
            case C_EXCHAN: x = alpha; break;
            case C_STATM: x = lag < b ? matel(&A, 0, lag) : 0; break;
            case C_ARM: x = matel(&A, 0, lag); break;
            // Cells estimated pair by pair can leave the range of a correlation, so nonst and
            // unstr are cut to -1..1; the lag-based values are used as they come.
            case C_NONST: x = lag < b ? clip(matel(&A, i, j)) : 0; break;
            case C_UNSTR: x = clip(matel(&A, i, j)); break;
            default: break;
            }
            matstel(&R, i, j, x);
            matstel(&R, j, i, x);
        }
    }
    return 0;
}

// ---- _GEEBT ------------------------------------------------------------------------------------

static int diverging() {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21("estimates diverging\n");
    return RC_NOCONVERGE;
}

// The negated comparison catches NaN and the missing values, and isfinite adds minus infinity.
static bool badval(double x) { return !(x < misval) || !std::isfinite(x); }
static int notgmiss(double x) { return badval(x) ? diverging() : 0; }
// NaN compares false here and passes, unlike in notgmiss, so exchanging the two tests changes
// which values stop the pass.
static int ismiss(double x) { return x >= misval ? diverging() : 0; }

// Mean and derivative of the link at eta; 0 or 430.
static int linkstep(const geebetadf& s, double eta, double N, double* mu, double* d) {
    // Inverts the link: *mu is the mean and *d its derivative with respect to eta, both for N
    // trials where the link is binomial. Values that are missing or not finite end the pass as
    // divergence.
    const double p = s.p;
    switch (s.link) {
    case L_LOG: {
        const double e = stexp(eta);
        if (int rc = ismiss(e)) return rc;
        *mu = *d = e;
        return 0;
    }
    case L_LOGIT: {
        // With N = 10 and eta = 0, mu is 5 and d is 5*(1 - 0.5) = 2.5. An eta large enough to
        // overflow exp gives infinity over infinity, a NaN that notgmiss turns into divergence.
        const double e = std::exp(eta);
        *mu = N * e / (1 + e);
        *d = *mu * (1 - *mu / N);
        if (int rc = notgmiss(*mu)) return rc;
        return notgmiss(*d);
    }
    case L_RECIP:
        *mu = 1 / eta;
        *d = -*mu * *mu;
        if (int rc = notgmiss(*mu)) return rc;
        if (int rc = notgmiss(*d)) return rc;
        return notgmiss(1 / *mu);
    case L_PROBIT: {
        const double P = stnormal(eta);
        if (int rc = ismiss(P)) return rc;
        const double ph = std::exp(-eta * eta / 2) / std::sqrt(2 * M_PI);
        if (int rc = notgmiss(ph)) return rc;
        *mu = N * P;
        *d = N * ph;
        if (int rc = notgmiss(*mu)) return rc;
        return notgmiss(*d);
    }
    case L_CLOGLOG: {
        const double e = stexp(eta);
        if (int rc = ismiss(e)) return rc;
        *mu = N * (1 - std::exp(-e));
        if (int rc = notgmiss(*mu)) return rc;
        // The derivative is exp(eta)*exp(-e). Joining the exponents avoids forming a huge factor
        // times a vanishing one.
        const double x = stexp(eta - e);
        if (int rc = ismiss(x)) return rc;
        *d = N * x;
        return 0;
    }
    case L_NBINOM: {
        // Inverts eta = ln(mu/(mu + nu)). With nu = 2 and e = 0.5, mu is 2 and d is 4; eta = 0
        // makes the divisor zero and ends the pass.
        const double e = stexp(eta);
        if (int rc = ismiss(e)) return rc;
        *mu = s.nu * e / (1 - e);
        if (int rc = notgmiss(*mu)) return rc;
        *d = *mu / (1 - e);
        return 0;
    }
    case L_POWER:
        // A power of practically zero is the log link, the limit of the family, and 1/p could not
        // be used there. For p = 2 and eta = 9, mu is 3 and d is 3/18.
        if (std::fabs(p) > 1e-15) {
            if (int rc = ismiss(eta)) return rc;
            *mu = stpow(eta, 1 / p);
            if (int rc = ismiss(*mu)) return rc;
            *d = *mu / (p * eta);
            return notgmiss(*d);
        } else {
            const double e = stexp(eta);
            if (int rc = ismiss(e)) return rc;
            *mu = *d = e;
            return notgmiss(*mu / N);
        }
    case L_OPOWER:
        if (std::fabs(p) > 1e-15) {
            // o is the odds. With p = 1, eta = 1 and N = 10, q and o are 2, mu is 20/3 and d is
            // 20/18. As p goes to zero the link becomes the logit, which the other branch
            // computes.
            const double q = 1 + p * eta;
            const double o = stpow(q, 1 / p);
            if (int rc = notgmiss(o)) return rc;
            *mu = N * o / (1 + o);
            *d = N * o / (q * (1 + o) * (1 + o));
            return notgmiss(*d);
        } else {
            const double e = std::exp(eta);
            *mu = N * e / (1 + e);
            *d = *mu * (1 - *mu / N);
            if (int rc = notgmiss(*mu)) return rc;
            return notgmiss(*d);
        }
    default:
        *mu = eta;
        *d = 1;
        return 0;
    }
}

// The variance function at mu.
static double varfn(const geebetadf& s, double mu, double N) {
    switch (s.family) {
    case F_POISS: return mu;
    // The floor keeps the variance positive when mu reaches 0 or N, so that 1/sqrt(V) in
    // geebeta_u2 stays finite.
    case F_BINOM: return N * std::max((mu / N) * (1 - mu / N), 1e-24);
    case F_GAMMA: return mu * mu;
    case F_NBINOM: return mu * (1 + mu / s.nu);
    case F_IGAUSS: return mu * mu * mu;
    default: return 1;
    }
}

// The score factor d / V of the link in its natural family (logit, probit, cloglog, nbinom and
// opower links) or in the model's family (log, reciprocal and power links); *tested says
// whether a non-finite value stops the pass.
static double scorefactor(const geebetadf& s, double eta, double mu, double d, double N, bool* tested) {
    const double p = s.p;
    *tested = true;
    switch (s.link) {
    case L_LOGIT:
    // For these links d equals V in the natural family, so the ratio is exactly 1. In the logit
    // example with N = 10 and mu = 5 both are 2.5.
    case L_NBINOM: *tested = false; return 1;
    case L_PROBIT: {
        const double P = stnormal(eta), ph = std::exp(-eta * eta / 2) / std::sqrt(2 * M_PI);
        return ph / ((1 - P) * P);
    }
    // d/V reduces to this because the factor exp(-exp(eta)) appears in both and cancels.
    case L_CLOGLOG: return N * std::exp(eta) / mu;
    case L_OPOWER:
        if (std::fabs(p) > 1e-15) return 1 / (1 + p * eta);
        *tested = false;
        return 1;
    default: break;
    }
    // d / V in the model's family, the (t) cells of the table tested.
    const bool small = s.link == L_POWER && std::fabs(p) <= 1e-15;
    const bool logform = s.link == L_LOG || small;
    // The negative binomial family falls to the default and keeps the test on. The identity link
    // does not arrive here, since geebeta_u2 skips the call for it.
    switch (s.family) {
    case F_GAUSS: *tested = false; break;
    case F_POISS: *tested = !logform && s.link != L_RECIP; break;
    case F_BINOM: *tested = !small; break;
    case F_GAMMA: *tested = s.link != L_RECIP; break;
    case F_IGAUSS: *tested = s.link != L_RECIP; break;
    default: break;
    }
    return d / varfn(s, mu, N);
}

// The inverse of the panel's block of R for the positions of the panel; 9651 when a position
// lies outside 0..n-1, repeats or goes back.
static int getrinv(geebetadf* s, int first, int last) {
    const int m = last - first + 1, n = s->n;
    std::vector<u8> pat(static_cast<size_t>(n), 0);
    std::vector<int> q;
    int prev = -1;
    for (int j = 0; j < m; j++) {
        const int p = s->tvar ? timepos(s->tvar, first + j, n) : j;
        // Strictly rising positions make the pattern of flags identify the panel's block
        // completely, which the reuse below depends on.
        if (p < 0 || p <= prev) return RC_GEETIME;
        prev = p;
        pat[static_cast<size_t>(p)] = 1;
        q.push_back(p);
    }
    // Consecutive panels with the same positions share one inverse, so balanced data invert R once
    // per pass.
    if (s->havepattern && pat == s->pattern) return 0;
    s->pattern = pat;
    s->havepattern = true;
    // matrin is given no row length, so rinv is laid out with matsize elements per row, not m;
    // readers of rinv must use the same stride.
    const int ld = matsize;
    std::fill(s->rinv.begin(), s->rinv.end(), 0.0);
    // Picks the rows and columns of the observed positions: a panel at 0, 2 and 3 takes the 3 by 3
    // block of R at those indices, packed to the top left.
    for (int i = 0; i < m; i++)
        for (int j = 0; j < m; j++)
            s->rinv[static_cast<size_t>(i) * ld + j] = s->R[static_cast<size_t>(q[static_cast<size_t>(i)]) * n + q[static_cast<size_t>(j)]];
    return matrin(s->rinv.data(), 0, m - 1, -1);
}

// One panel.
static int geebeta_u2(geebetadf* s, int first, int last) {
    // Adds one panel to the accumulators. The derivative rows and residuals are divided by the
    // square root of the variance, after which the inverse correlation is the only weighting
    // matrix left. The estimation pass gathers normal equations in xx and xy; the variance pass
    // gathers xx, the outer products of the panel scores and phi.
    if (int rc = pollbreak()) return rc;
    const int m = last - first + 1, k = s->k, ld = matsize;
    if (m > s->n) return error(RC_TOOMANYVALUES);
    if (int rc = getrinv(s, first, last)) return rc;
    std::vector<double> A(static_cast<size_t>(m) * k), e(static_cast<size_t>(m)), V(static_cast<size_t>(m)), a(static_cast<size_t>(m)),
        f(static_cast<size_t>(m), 0.0);
    const int nx = k - (s->cons ? 1 : 0);
    for (int j = 0; j < m; j++) {
        const int obs = first + j;
        double* row = &A[static_cast<size_t>(j) * k];
        for (int c = 0; c < nx; c++) row[c] = dorir_data(s->xvars[c], obs);
        if (s->cons) row[nx] = 1;
        // On entry mui holds the linear predictor, and the mean replaces it below. It must be
        // filled again before another pass, or means would be read as eta.
        const double eta = dorir_data(s->mui, obs), N = dorir_data(s->Nvar, obs);
        double mu, d;
        if (int rc = linkstep(*s, eta, N, &mu, &d)) return rc;
        if (s->link != L_IDENT) store(s->mui, obs, mu);
        for (int c = 0; c < nx; c++) row[c] *= d;
        if (s->cons) row[nx] = d;
        // Read back so that the residual uses the mean as the variable stores it, the same value
        // the variance takes further down. Under the identity link this is eta itself.
        mu = dorir_data(s->mui, obs);
        if (s->scorevar && s->link != L_IDENT) {
            bool tested;
            f[static_cast<size_t>(j)] = scorefactor(*s, eta, mu, d, N, &tested);
            if (tested)
                if (int rc = notgmiss(f[static_cast<size_t>(j)])) return rc;
        }
        double ej = dorir_data(s->depv, obs) - mu;
        // Adding the derivative row times the current coefficients turns the residual into a
        // working response, so solving xx*b = xy yields the new coefficients themselves and not a
        // step. The variance pass needs the plain residual.
        if (!s->varpass)
            for (int c = 0; c < k; c++) ej += row[c] * s->b1[static_cast<size_t>(c)];
        e[static_cast<size_t>(j)] = ej;
    }
    if (int rc = pollbreak()) return rc;
    for (int j = 0; j < m; j++) {
        const int obs = first + j;
        if (s->family == F_GAUSS) {
            V[static_cast<size_t>(j)] = a[static_cast<size_t>(j)] = 1;
            continue;
        }
        V[static_cast<size_t>(j)] = varfn(*s, dorir_data(s->mui, obs), dorir_data(s->Nvar, obs));
        const double aj = 1 / stsqrt(V[static_cast<size_t>(j)]);
        a[static_cast<size_t>(j)] = aj;
        for (int c = 0; c < k; c++) A[static_cast<size_t>(j) * k + c] *= aj;
        e[static_cast<size_t>(j)] *= aj;
    }
    const double wfirst = dorir_data(s->wvar, first);
    if (s->varpass) {
        double ss = 0;
        for (int j = 0; j < m; j++) ss += e[static_cast<size_t>(j)] * e[static_cast<size_t>(j)];
        // Adds the panel's weighted mean squared scaled residual: residuals 1, -1 and 2 with
        // weight 1 contribute 6/3 = 2.
        s->phi += wfirst * ss / m;
    }
    // T = A'R^-1, or A' for the independence structure (the variance pass with robust always
    // takes R^-1).
    const bool useinv = s->structure != C_INDEP || (s->varpass && s->robust);
    std::vector<double> T(static_cast<size_t>(k) * m);
    for (int c = 0; c < k; c++)
        for (int j = 0; j < m; j++) {
            double t;
            if (useinv) {
                t = 0;
                for (int l = 0; l < m; l++) t += A[static_cast<size_t>(l) * k + c] * s->rinv[static_cast<size_t>(l) * ld + j];
            } else {
                t = A[static_cast<size_t>(j) * k + c];
            }
            T[static_cast<size_t>(c) * m + j] = t;
        }
    if (int rc = pollbreak()) return rc;
    if (!s->varpass) {
        for (int j = 0; j < m; j++) {
            const double w = dorir_data(s->wvar, first + j);
            for (int c = 0; c < k; c++) {
                s->xy[static_cast<size_t>(c)] += w * T[static_cast<size_t>(c) * m + j] * e[static_cast<size_t>(j)];
                // Only d >= c is summed; geestore fills in the rest through the symmetric matrix.
                for (int d = c; d < k; d++) s->xx[static_cast<size_t>(c) * k + d] += w * T[static_cast<size_t>(d) * m + j] * A[static_cast<size_t>(j) * k + c];
            }
        }
    } else {
        std::vector<double> u(static_cast<size_t>(k), 0.0);
        for (int c = 0; c < k; c++)
            for (int j = 0; j < m; j++) u[static_cast<size_t>(c)] += T[static_cast<size_t>(c) * m + j] * e[static_cast<size_t>(j)];
        // A weight multiplies the panel's score, so it enters the outer product squared: 2 counts
        // as 4. A frequency weight of 2 stands for two identical panels, whose products simply add
        // up to 2.
        const double cw = s->robust && !s->fwt ? wfirst * wfirst : wfirst;
        for (int c = 0; c < k; c++)
            for (int d = c; d < k; d++) {
                double h = 0;
                for (int j = 0; j < m; j++) h += T[static_cast<size_t>(d) * m + j] * A[static_cast<size_t>(j) * k + c];
                s->xx[static_cast<size_t>(c) * k + d] += wfirst * h;
                s->xy[static_cast<size_t>(c) * k + d] += cw * u[static_cast<size_t>(c)] * u[static_cast<size_t>(d)];
            }
        if (s->scorevar)
            for (int j = 0; j < m; j++) {
                double re = 0;
                for (int l = 0; l < m; l++) re += s->rinv[static_cast<size_t>(j) * ld + l] * e[static_cast<size_t>(l)];
                // e was divided by sqrt(V), and V*a = sqrt(V) undoes that before the factor d/V is
                // applied. With R the identity the score is just (y - mu)*f.
                const double sc = s->link == L_IDENT ? re * a[static_cast<size_t>(j)] : re * f[static_cast<size_t>(j)] * V[static_cast<size_t>(j)] * a[static_cast<size_t>(j)];
                store(s->scorevar, first + j, sc);
            }
    }
    // A pending stop becomes a nonzero return, which ends the panel loop in geebeta_u.
    return stopflag;
}

// The accumulators into the matrices xx() and xy() (upper triangles mirrored).
static void geestore(geebetadf* s) {
    const int k = s->k;
    keep<int> kind(dynmattype, DM_MATRIX);
    matdf hx{}, hy{};
    matset(s->xxname, &hx);
    matset(s->xyname, &hy);
    for (int c = 0; c < k; c++)
        for (int d = c; d < k; d++) {
            // A matrix that can no longer be found has a null obj and is skipped.
            if (hx.obj) matstel(&hx, d, c, s->xx[static_cast<size_t>(c) * k + d]);
            if (s->varpass && hy.obj) matstel(&hy, d, c, s->xy[static_cast<size_t>(c) * k + d]);
        }
    if (!s->varpass && hy.obj)
        for (int c = 0; c < k; c++) matstel(&hy, c, 0, s->xy[static_cast<size_t>(c)]);
}

int geebeta_u(geebetadf* s) {
    // Runs one pass over all panels. xx and xy are created before b1 and R are checked, so a
    // failed check leaves them without this pass's sums.
    const int k = s->k, n = s->n;
    keep<int> kind(dynmattype, DM_MATRIX);
    matdf h{};
    if (int rc = makeusermat(&h, s->xxname, MAT_SYMMETRIC, k, k)) return rc;
    // The variance pass stores a k by k matrix of score products here, the estimation pass a k by
    // 1 right-hand side; s->xy and geestore follow the same switch.
    if (int rc = makeusermat(&h, s->xyname, s->varpass ? MAT_SYMMETRIC : MAT_FULL, k, s->varpass ? k : 1)) return rc;
    dynmattype = DM_MATRIX;
    matdf b1{}, R{};
    if (!matset(s->b1name, &b1)) return matnotfound(s->b1name);
    if (b1.rows != 1 || b1.cols != k) return error(RC_CONFORM);
    if (!matset(s->Rname, &R)) return matnotfound(s->Rname);
    if (R.rows != n || R.cols != n) return error(RC_CONFORM);
    s->b1.resize(static_cast<size_t>(k));
    for (int c = 0; c < k; c++) s->b1[static_cast<size_t>(c)] = matel(&b1, 0, c);
    s->R.assign(static_cast<size_t>(n) * n, 0.0);
    matexpand(&R, s->R.data(), n);
    s->xx.assign(static_cast<size_t>(k) * k, 0.0);
    s->xy.assign(static_cast<size_t>(k) * (s->varpass ? k : 1), 0.0);
    // The panels add to the value loaded here, so the caller sets the scalar's starting value.
    if (s->varpass)
        if (int rc = sclrld(s->phiname, &s->phi, 1)) return rc;
    // A missing regressor, response, weight or denominator would enter the sums as the large
    // number it is stored as.
    const int nx = k - (s->cons ? 1 : 0);
    // The whole dataset is checked before the first panel because the panels overwrite mui;
    // finding a missing value midway would leave a mixture of predictors and means.
    for (int i = 1; i <= nobs; i++) {
        const char* what = dorir_data(s->depv, i) >= misval   ? "depv()"
                           : dorir_data(s->wvar, i) >= misval ? "wvar()"
                           : dorir_data(s->Nvar, i) >= misval ? "N()"
                                                              : nullptr;
        for (int c = 0; c < nx && !what; c++)
            if (dorir_data(s->xvars[c], i) >= misval) what = "data";
        if (what) return errret((std::string(what) + " has missing values\n").c_str(), RC_MISSINGVALUES);
    }
    int rc = 0;
    for (const auto& [first, last] : panels(s->byv)) {
        rc = geebeta_u2(s, first, last);
        // Leaves the loop without returning, so the sums gathered so far are still stored before
        // the code is passed on. phi is saved only after a complete variance pass.
        if (rc) break;
    }
    geestore(s);
    if (rc) return rc;
    if (s->varpass) return sclrsv(s->phiname, &s->phi);
    return 0;
}

}  // namespace dorir
