// The random-effects panel likelihoods (see relik.h). For the quadrature models panel i has
// likelihood  integral prod_t p_t(eta_t + u) phi(u / sigma_u) / sigma_u du, approximated with
// the Gauss-Hermite rule (a_k, w_k) for exp(-x^2) as  sum_k T_k  with
//   ordinary:  T_k = w_k L(x_k) / sqrt(pi),        x_k = sqrt(2) sigma_u a_k
//   adaptive:  T_k = s w_k exp(a_k^2) exp(-x_k^2 / (2 sigma_u^2)) L(x_k) / (sqrt(pi) sigma_u),
//              x_k = mu + sqrt(2) s a_k (s and mu held fixed)
// where L(x) = exp(sum_t log p_t(eta_t + x) - logF). With pi_k = T_k / S and the derivatives
// of log T_k, the exact derivatives of ln S are
//   d ln S = sum_k pi_k d log T_k,
//   d2 ln S = sum_k pi_k (d log T_k d' log T_k + d2 log T_k) - d ln S d' ln S.
// The coefficient block of the second term is formed from per-observation sums over the nodes
// (sum_k pi_k d2_tk), so a panel costs O(n T k + n k^2 + T k^2). The variance parameter is
// theta = ln sigma_u^2 (binary and count models) or sigma_u and sigma_e themselves, used in
// absolute value with the derivatives carrying their signs (interval regression).
#include "engine/estimation/panel/relik.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/dataset.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/dist/dist.h"
#include "engine/estimation/panel/ghquad.h"
#include "engine/expr/mathfn.h"
#include "engine/matrix/matstore.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"

namespace dorir {

// Computes panel likelihoods for random-effects models, by a quadrature sum over nodes or, for
// linear regression, in closed form. Data flow one way: rerule supplies nodes and weights,
// reloaddata copies the sample into flat arrays and cuts it into panels, and relinpred fills eta
// from the coefficients. After that repanel, funcregress and regridll work one panel at a time
// from those arrays. They read eta as it stands, so relinpred has to run again whenever the
// coefficients change. The pointer below is shared state: repanel counts floored panels through
// it, so it must be set before a floormode call.
redfdf* redf_p = nullptr;

static const resetter reset_here({redf_p});

static const double SQRTPI = std::sqrt(M_PI);
static const double LN2PI = std::log(2 * M_PI);
// Just above the smallest normal double (about 2.2e-308), so a sum raised to this floor still has
// a finite logarithm, about -706.9, and dividing by anything larger does not overflow on its own.
constexpr double REFLOOR = 1e-307;

// The derivative of ln Phi(d z) in z for d = 1 or -1, that is d phi(z) / Phi(d z). Far in the tail
// density and probability both underflow and the quotient would be 0/0, so below -30 an asymptotic
// series replaces it. For d = 1, z = -40: g = 0.000625, the denominator is about 0.999376 and the
// result about 40.025. A NaN takes the direct branch and comes out as NaN.
double millsratio(int d, double z) {
    const double dz = d * z;
    if (dz >= -30 || std::isnan(dz)) return d * std::exp(-0.5 * z * z) / std::sqrt(2 * M_PI) / stnormal(dz);
    const double g = 1 / (z * z);
    return d * std::fabs(z) / (1 - g * (1 - 3 * g * (1 - 5 * g * (1 - 7 * g * (1 - 9 * g)))));
}

// ln(1 / (1 + exp(-x))) without overflow.
static inline double loginvlogit(double x) { return x > 0 ? -std::log1p(std::exp(-x)) : x - std::log1p(std::exp(x)); }
// 1 / (1 + exp(-x)).
static inline double invlogit(double x) {
    // Each branch keeps the argument of exp at or below 0, so nothing overflows. At x = -720 the
    // second form still gives about 2e-313, where 1 / (1 + exp(720)) would collapse to 0.
    if (x >= 0) return 1 / (1 + std::exp(-x));
    const double e = std::exp(x);
    return e / (1 + e);
}

// One observation's log probability and its first two derivatives in the linear predictor z. The
// binary models see the outcome through the sign q and ignore y and lgy; the Poisson branch does
// the reverse. A model code other than the three named cases ends in the Poisson branch.
void relogp(int model, int q, double y, double lgy, double z, double* lp, double* d1, double* d2) {
    switch (model) {
    case RE_PROBIT: {
        *lp = stlnnormal(q * z);
        // The ratio already carries the sign q, which is why the second derivative uses z and not
        // q z: with l = q m, l (l + z) equals m (m + q z).
        const double l = millsratio(q, z);
        *d1 = l;
        *d2 = -l * (l + z);
        break;
    }
    // At z = 0 and q = 1 this gives ln 0.5, 0.5 and -0.25. The second derivative does not depend
    // on the outcome, so q is absent from it.
    case RE_LOGIT:
        *lp = loginvlogit(q * z);
        *d1 = q * invlogit(-q * z);
        *d2 = -invlogit(z) * invlogit(-z);
        break;
    case RE_CLOGLOG: {
        // A positive outcome has probability 1 - exp(-e) and a zero outcome exp(-e). For the zero
        // outcome the log probability is -e, and since e is its own derivative in z all three
        // results coincide.
        const double e = std::exp(z);
        if (q < 0) {
            *lp = *d1 = *d2 = -e;
        } else if (e == 0) {
            // e^z underflows: the probability is 0 in double precision.
            *lp = -HUGE_VAL;
            *d1 = 1;
            *d2 = 0;
        } else if (!std::isfinite(e)) {
            *lp = *d1 = *d2 = 0;
        } else {
            // expm1 keeps the probability exact for tiny e: with e = 1e-20, 1 - exp(-e) would
            // round to 0, while -expm1(-e) gives 1e-20. The branch for infinite e comes first
            // because e * g would be infinity times 0 here.
            const double g = std::exp(-e), p = -std::expm1(-e);
            *lp = std::log(p);
            const double l = e * g / p;
            *d1 = l;
            *d2 = -l * (l + e - 1);
        }
        break;
    }
    default: {  // Poisson
        const double e = std::exp(z);
        *lp = y * z - e - lgy;
        *d1 = y - e;
        *d2 = -e;
        break;
    }
    }
}

namespace {
// One interval-regression observation's log probability and its derivatives in eta (d1, d2),
// in sigma_e (ds, dss) and across (dns).
struct ivterm {
    double lp, d1, d2, ds, dss, dns;
};
}  // namespace

static inline double phiof(double r) { return std::exp(-0.5 * r * r) / std::sqrt(2 * M_PI); }

// The code c selects the form: 1 an exact value y1, 2 left-censored at y2, 3 right-censored at y1,
// anything else the interval from y1 to y2. The residual is divided by se, so se must be positive.
// Without deriv the derivative fields stay at the zeros set by the initializer.
static ivterm intregterm(int c, double y1, double y2, double z, double se, bool deriv) {
    ivterm o{};
    const double se2 = se * se;
    if (c == 1) {
        // The normal log density. With y1 = 3, z = 1 and se = 2, r is 1, so d1 = 0.5, d2 = -0.25,
        // ds = 0 and dss = dns = -0.5.
        const double r = (y1 - z) / se;
        o.lp = -0.5 * (r * r + LN2PI + 2 * std::log(se));
        if (!deriv) return o;
        o.d1 = r / se;
        o.d2 = -1 / se2;
        o.ds = (r * r - 1) / se;
        o.dss = (1 - 3 * r * r) / se2;
        o.dns = -2 * r / se2;
    } else if (c == 2 || c == 3) {
        // Censored at y2 (left, u = r2) or at y1 (right, u = -r1): ln Phi(u).
        const double sg = c == 2 ? 1 : -1;
        // The factor sg turns both kinds of censoring into the same lower-tail probability. It
        // survives in d1 and dns, which differentiate once in z, and cancels in d2, ds and dss.
        const double u = sg * ((c == 2 ? y2 : y1) - z) / se;
        o.lp = stlnnormal(u);
        if (!deriv) return o;
        const double l = millsratio(1, u), m = l * (l + u);
        o.d1 = -sg * l / se;
        o.d2 = -m / se2;
        o.ds = -u * l / se;
        o.dss = (2 * u * l - u * u * m) / se2;
        o.dns = sg * (l - u * m) / se2;
    } else {
        const double r1 = (y1 - z) / se, r2 = (y2 - z) / se;
        const double P = stnormal(r2) - stnormal(r1);
        o.lp = P > 0 ? std::log(P) : -HUGE_VAL;
        // With a probability at or below the floor, or NaN, the derivatives stay 0 because the
        // divisions by P below would blow up. The log probability may still be finite in that
        // case.
        if (!deriv || !(P > REFLOOR)) return o;
        const double f1 = phiof(r1), f2 = phiof(r2);
        o.d1 = (f1 - f2) / se / P;
        // The first part is the second derivative of P divided by P; subtracting the squared first
        // derivative turns it into the second derivative of ln P. dss and dns follow the same
        // pattern with their own products.
        o.d2 = (r1 * f1 - r2 * f2) / se2 / P - o.d1 * o.d1;
        o.ds = (r1 * f1 - r2 * f2) / se / P;
        o.dss = (-r1 * (2 - r1 * r1) * f1 + r2 * (2 - r2 * r2) * f2) / se2 / P - o.ds * o.ds;
        o.dns = (r1 * r1 * f1 - r2 * r2 * f2 - f1 + f2) / se2 / P - o.d1 * o.ds;
    }
    return o;
}

// ---- the data --------------------------------------------------------------------------------------

// Observations i and j carry the same value of variable v (equal missing values included).
static bool sameval(int v, int i, int j) {
    // Variable numbers count from 1 while typlist counts from 0. Strings get a buffer each so that
    // reading the second cannot overwrite the first before the comparison.
    if (is_strtype(typlist[v - 1])) {
        char a[245], b[245];
        return std::strcmp(skorvi_data(v, i, a), skorvi_data(v, j, b)) == 0;
    }
    return dorir_data(v, i) == dorir_data(v, j);
}

// Reduces a stored code to 0, 1, 2 or 3 by truncation: 2.7 becomes 2, while 0.5, 4, a missing
// value and NaN become 0, which intregterm treats as an interval.
static i8 ctypeof(double c) {
    if (!(c < misval)) return 0;
    const double t = std::trunc(c);
    return t == 1 ? 1 : t == 2 ? 2 : t == 3 ? 3 : 0;
}

int reloaddata(redatadf* d, int model, int covfirst, int cons, int ivar, int wvar, int logfvar, int cvar) {
    // An empty range gives n = 0, and pstart then holds the single entry 0. Rows of the arrays
    // count from 0, with row t standing for observation first + t. A Break during the loop returns
    // before the closing pstart entry is added, so the data must not be used after a nonzero
    // return.
    const int first = nobs1, n = nobs2 >= nobs1 ? nobs2 - nobs1 + 1 : 0;
    const int ncov = std::max(0, lnvar - covfirst + 1);
    d->first = first;
    d->n = n;
    d->nb = ncov + (cons ? 1 : 0);
    const size_t N = static_cast<size_t>(n), nb = static_cast<size_t>(d->nb);
    d->y.assign(N, 0.0);
    d->y2.assign(model == RE_INTREG ? N : 0, 0.0);
    d->lgy.assign(model == RE_POISSON ? N : 0, 0.0);
    d->q.assign(N, 1);
    d->ctype.assign(model == RE_INTREG ? N : 0, 0);
    d->Z.assign(N * nb, 0.0);
    d->eta.assign(N, 0.0);
    d->pstart.clear();
    d->pw.clear();
    d->plogf.clear();
    const int depvar = lnvar > 0 ? varlist_vr[0] : 0;
    for (int t = 0; t < n; t++) {
        const int obs = first + t;
        if (int rc = pollbreak()) return rc;
        const size_t ti = static_cast<size_t>(t);
        const double y = depvar ? dorir_data(depvar, obs) : 0;
        d->y[ti] = y;
        // Only an exact 0 counts as a failure; any other value, such as 3, becomes a success.
        d->q[ti] = y == 0 ? -1 : 1;
        // ln y!, for example ln 6 = 1.792 for y = 3. It does not depend on the parameters, so it
        // is computed once here and reused at every node.
        if (model == RE_POISSON) d->lgy[ti] = std::lgamma(y + 1);
        if (model == RE_INTREG) {
            d->y2[ti] = lnvar > 1 ? dorir_data(varlist_vr[1], obs) : misval;
            d->ctype[ti] = ctypeof(cvar > 0 ? dorir_data(cvar, obs) : misval);
        }
        double* z = d->Z.data() + ti * nb;
        // covfirst is a position in the variable list counted from 1, so covfirst = 3 starts at
        // varlist_vr[2]. The constant goes into the last column, and its coefficient is therefore
        // b[nb - 1].
        for (int j = 0; j < ncov; j++) z[j] = dorir_data(varlist_vr[covfirst - 1 + j], obs);
        if (cons) z[nb - 1] = 1;
        // A panel starts wherever the identifier differs from the row above, so the rows of a
        // panel must be adjacent; a value that reappears later opens a new panel. Identifiers 7,
        // 7, 9 give pstart = 0, 2, 3 with the closing entry. The panel's weight and log scale come
        // from its first row, and the test on t keeps the comparison inside the range.
        if (t == 0 || !sameval(ivar, obs, obs - 1)) {
            d->pstart.push_back(t);
            d->pw.push_back(wvar > 0 ? dorir_data(wvar, obs) : 1.0);
            d->plogf.push_back(logfvar > 0 ? dorir_data(logfvar, obs) : 0.0);
        }
    }
    // The closing entry lets every panel p, the last one included, find its end at pstart[p + 1].
    d->pstart.push_back(n);
    return 0;
}

void relinpred(redatadf* d, const double* b, int offsetvar) {
    const size_t nb = static_cast<size_t>(d->nb);
    for (int t = 0; t < d->n; t++) {
        const double* z = d->Z.data() + static_cast<size_t>(t) * nb;
        double e = offsetvar > 0 ? dorir_data(offsetvar, d->first + t) : 0;
        bool miss = e >= misval;
        for (size_t j = 0; j < nb; j++) {
            // Missingness is tracked in a flag because the arithmetic would hide it: a zero
            // coefficient times a missing value is an ordinary 0.
            miss = miss || z[j] >= misval;
            e += b[j] * z[j];
        }
        // A missing covariate or offset leaves the linear predictor missing.
        d->eta[static_cast<size_t>(t)] = miss ? misval : e;
    }
}

// ---- one panel by quadrature -------------------------------------------------------------------

int repanel(const redfdf& r, int p, const double* b, const renodedf& nd, int request, int floormode, bool thetaonly, repaneldf* o) {
    // Takes the coefficients' effect from eta and reads just the variance elements of b, from
    // position nb on. A return of 0 is not enough for success: the caller must also look at
    // o->status, which is 1 when a node's scaled likelihood overflows and 2 when the panel sum is
    // too small. In both cases S, lnS and the derivatives are not set for this panel.
    const redatadf& d = *r.data;
    const int t0 = d.pstart[static_cast<size_t>(p)], T = d.pstart[static_cast<size_t>(p) + 1] - t0;
    const int nq = r.nquad, nb = r.anc;
    const bool intreg = r.model == RE_INTREG;
    const int npar = nb + (intreg ? 2 : 1);
    const bool deriv = request != 0;
    const bool terms = deriv || thetaonly;
    // The variance parameters: sigma_u, and for interval regression sigma_e, with sign factors.
    double sigu, sgu = 1, sige = 1, sge = 1;
    if (intreg) {
        sigu = std::fabs(b[nb]);
        // The sign is the derivative of the absolute value and enters every first derivative in
        // that parameter; at exactly 0 it is taken as +1.
        sgu = b[nb] >= 0 ? 1 : -1;
        sige = std::fabs(b[nb + 1]);
        sge = b[nb + 1] >= 0 ? 1 : -1;
    } else {
        // Here b[nb] is the log variance, so 0 gives a standard deviation of 1 and 2 gives e. The
        // value is positive without any restriction on the parameter.
        sigu = std::exp(b[nb] / 2);
    }
    const double logF = floormode ? 0 : d.plogf[static_cast<size_t>(p)];
    const size_t NT = static_cast<size_t>(nq) * static_cast<size_t>(T);
    o->lk.assign(static_cast<size_t>(nq), 0.0);
    o->tk.assign(static_cast<size_t>(nq), 0.0);
    if (deriv) {
        // The per-node arrays are just resized because pass 1 overwrites every element. The sums
        // further down are added to, so they must be zeroed for each panel, as o is reused.
        o->d1.resize(NT);
        o->d2.resize(NT);
        if (intreg) {
            o->ds.resize(NT);
            o->dss.resize(NT);
            o->dns.resize(NT);
        }
        o->g.assign(static_cast<size_t>(npar), 0.0);
        o->H.assign(static_cast<size_t>(npar) * static_cast<size_t>(npar), 0.0);
        o->rowG.assign(static_cast<size_t>(T), 0.0);
        o->rowK.assign(static_cast<size_t>(T), 0.0);
        if (intreg) o->rowN.assign(static_cast<size_t>(T), 0.0);
        o->a.assign(static_cast<size_t>(npar), 0.0);
    } else if (thetaonly) {
        o->g.assign(static_cast<size_t>(npar), 0.0);
        o->H.assign(static_cast<size_t>(npar) * static_cast<size_t>(npar), 0.0);
    }
    o->status = 0;
    // Pass 1: the log likelihood of the panel at each node, and the observation derivatives.
    double S = 0;
    for (int k = 0; k < nq; k++) {
        if (int rc = pollbreak()) return rc;
        const double a = r.node[static_cast<size_t>(k)];
        const double x = nd.adaptive ? nd.mu + M_SQRT2 * nd.s * a : M_SQRT2 * sigu * a;
        double lk = 0;
        for (int t = 0; t < T; t++) {
            // The derivative arrays run node by node: with T = 3, node 2 and row 1 land at 7. Pass
            // 2 relies on the same layout.
            const size_t ti = static_cast<size_t>(t0 + t), kt = static_cast<size_t>(k) * static_cast<size_t>(T) + static_cast<size_t>(t);
            const double z = d.eta[ti] + x;
            if (intreg) {
                const ivterm v = intregterm(d.ctype[ti], d.y[ti], d.y2[ti], z, sige, deriv);
                lk += v.lp;
                if (deriv) {
                    o->d1[kt] = v.d1;
                    o->d2[kt] = v.d2;
                    o->ds[kt] = v.ds;
                    o->dss[kt] = v.dss;
                    o->dns[kt] = v.dns;
                }
            } else {
                double lp, d1, d2;
                relogp(r.model, d.q[ti], d.y[ti], r.model == RE_POISSON ? d.lgy[ti] : 0, z, &lp, &d1, &d2);
                lk += lp;
                if (deriv) {
                    o->d1[kt] = d1;
                    o->d2[kt] = d2;
                }
            }
        }
        // The node term.
        double L;
        if (floormode) {
            L = std::isnan(lk) ? lk : std::exp(lk);
            // For Poisson each node is floored by itself, and the negated test catches NaN too.
            // For the other models a NaN likelihood carries through to S.
            if (r.model == RE_POISSON && !(L > REFLOOR)) L = REFLOOR;
        } else {
            // A node where some observation has probability 0, or where the sum is missing,
            // contributes nothing instead of spoiling the panel.
            if (!(std::isfinite(lk) && lk < misval)) {
                L = 0;
            } else {
                // Dividing by exp(logF) keeps long panels in range: lk = -2000 would underflow to
                // 0, but with logF = -1998 the node gets exp(-2) = 0.135. The resulting lnS is
                // relative to logF, which is not added back here.
                L = stexp(lk - logF);
                if (L >= misval) {
                    o->status = 1;
                    return 0;
                }
            }
        }
        o->lk[static_cast<size_t>(k)] = lk;
        double tk = r.wt[static_cast<size_t>(k)] * L;
        if (nd.adaptive)
            tk = nd.s * r.wt[static_cast<size_t>(k)] * std::exp(a * a) * std::exp(-x * x / (2 * sigu * sigu)) * L / (SQRTPI * sigu);
        o->tk[static_cast<size_t>(k)] = tk;
        S += tk;
    }
    if (floormode) {
        if (S <= REFLOOR) {
            redf_p->ncd++;
            S = REFLOOR;
        }
    } else if (S <= REFLOOR) {
        o->status = 2;
        return 0;
    }
    o->S = S;
    // The adaptive node terms already contain 1 / sqrt(pi), while the ordinary ones leave it out
    // until this point.
    o->lnS = nd.adaptive ? std::log(S) : std::log(S / SQRTPI);
    if (!terms) return 0;
    // Pass 2: the derivatives of ln S.
    double* g = o->g.data();
    double* H = o->H.data();
    const size_t np = static_cast<size_t>(npar);
    const int v0 = nb, v1 = nb + 1;
    // This branch applies the adaptive formulas for a log variance, where x does not move with the
    // parameter. Just the g and H elements of that parameter are filled; the rest stay 0. At a
    // node with x * x = 3 sigu * sigu, at is 1 and the bracket in ht is 1 - 1.5 = -0.5.
    if (!deriv) {
        // The adaptive probit evaluator's theta elements with the value alone.
        double gt = 0, ht = 0;
        for (int k = 0; k < nq; k++) {
            const double pk = o->tk[static_cast<size_t>(k)] / S;
            if (pk == 0) continue;
            const double a = r.node[static_cast<size_t>(k)];
            const double x = nd.mu + M_SQRT2 * nd.s * a;
            const double at = (x * x / (sigu * sigu) - 1) / 2;
            gt += pk * at;
            ht += pk * (at * at - x * x / (2 * sigu * sigu));
        }
        g[v0] = gt;
        H[static_cast<size_t>(v0) * np + static_cast<size_t>(v0)] = ht - gt * gt;
        return 0;
    }
    double* av = o->a.data();
    const size_t nbz = static_cast<size_t>(d.nb);
    for (int k = 0; k < nq; k++) {
        if (int rc = pollbreak()) return rc;
        const double pk = o->tk[static_cast<size_t>(k)] / S;
        // Nodes without weight are skipped rather than multiplied out, since their derivatives may
        // be infinite and 0 times infinity is NaN.
        if (pk == 0 || !std::isfinite(pk)) continue;
        const double a = r.node[static_cast<size_t>(k)];
        const double x = nd.adaptive ? nd.mu + M_SQRT2 * nd.s * a : M_SQRT2 * sigu * a;
        // dx: the node's derivative in the first variance parameter (ordinary rule only).
        const double dx = nd.adaptive ? 0 : intreg ? M_SQRT2 * a * sgu : x / 2;
        std::fill(av, av + np, 0.0);
        double D1 = 0, D2 = 0, DS = 0, DSS = 0, DNS = 0;
        for (int t = 0; t < T; t++) {
            const size_t kt = static_cast<size_t>(k) * static_cast<size_t>(T) + static_cast<size_t>(t);
            const double* z = d.Z.data() + static_cast<size_t>(t0 + t) * nbz;
            const double d1 = o->d1[kt], d2 = o->d2[kt];
            for (int i = 0; i < nb; i++) av[i] += d1 * z[i];
            D1 += d1;
            D2 += d2;
            // Summing over nodes first lets the product of covariates be formed once per
            // observation. rowK collects the cross terms with the first variance parameter and
            // rowN those with sigma_e.
            o->rowG[static_cast<size_t>(t)] += pk * d2;
            o->rowK[static_cast<size_t>(t)] += pk * d2 * dx;
            if (intreg) {
                DS += o->ds[kt];
                DSS += o->dss[kt];
                DNS += o->dns[kt];
                o->rowN[static_cast<size_t>(t)] += pk * o->dns[kt];
            }
        }
        // The variance parameters' first and second derivatives of log T_k.
        double h00, h01 = 0, h11 = 0;
        // With fixed nodes sigma_u appears only in the normal density factor, so the data
        // derivatives D1 and D2 play no part and the cross term with sigma_e is 0.
        if (nd.adaptive) {
            if (intreg) {
                av[v0] = (x * x / (sigu * sigu * sigu) - 1 / sigu) * sgu;
                h00 = -3 * x * x / (sigu * sigu * sigu * sigu) + 1 / (sigu * sigu);
            } else {
                av[v0] = (x * x / (sigu * sigu) - 1) / 2;
                h00 = -x * x / (2 * sigu * sigu);
            }
        } else {
            av[v0] = D1 * dx;
            // Under the ordinary rule the node moves with the parameter. For a log variance x is
            // proportional to exp(theta / 2), so its second derivative is x / 4 and brings in D1;
            // for interval regression x is linear in sigma_u and that part vanishes.
            h00 = D2 * dx * dx + (intreg ? 0 : D1 * x / 4);
            if (intreg) h01 = DNS * dx * sge;
        }
        if (intreg) {
            av[v1] = DS * sge;
            h11 = DSS;
        }
        for (int i = 0; i < npar; i++) {
            g[i] += pk * av[i];
            double* row = H + static_cast<size_t>(i) * np;
            const double pa = pk * av[i];
            // Just the upper triangle is accumulated, here and in the additions that follow.
            for (int j = i; j < npar; j++) row[j] += pa * av[j];
        }
        H[static_cast<size_t>(v0) * np + static_cast<size_t>(v0)] += pk * h00;
        if (intreg) {
            H[static_cast<size_t>(v0) * np + static_cast<size_t>(v1)] += pk * h01;
            H[static_cast<size_t>(v1) * np + static_cast<size_t>(v1)] += pk * h11;
        }
    }
    // The per-observation sums enter the coefficient rows.
    for (int t = 0; t < T; t++) {
        const double* z = d.Z.data() + static_cast<size_t>(t0 + t) * nbz;
        const double G = o->rowG[static_cast<size_t>(t)], K = o->rowK[static_cast<size_t>(t)];
        const double Nn = intreg ? o->rowN[static_cast<size_t>(t)] * sge : 0;
        for (int i = 0; i < nb; i++) {
            double* row = H + static_cast<size_t>(i) * np;
            const double gz = G * z[i];
            for (int j = i; j < nb; j++) row[j] += gz * z[j];
            row[v0] += K * z[i];
            if (intreg) row[v1] += Nn * z[i];
        }
    }
    for (int i = 0; i < npar; i++) {
        double* row = H + static_cast<size_t>(i) * np;
        for (int j = i; j < npar; j++) {
            // The product of gradients can be subtracted only now, when g is complete over all
            // nodes. The mirroring must use the corrected element, so it comes second.
            row[j] -= g[i] * g[j];
            H[static_cast<size_t>(j) * np + static_cast<size_t>(i)] = row[j];
        }
    }
    return 0;
}

// ---- linear regression in closed form ------------------------------------------------------------

void funcregress(const redfdf& r, int p, const double* b, int deriv, double* ll, double* g, double* V, int ld) {
    // Adds to *ll, g and V, so the caller must initialize them. The signs differ: *ll receives the
    // weighted log likelihood, while g and V receive derivatives of its negative. V has row length
    // ld and gets its upper triangle only.
    const redatadf& d = *r.data;
    const int t0 = d.pstart[static_cast<size_t>(p)], T = d.pstart[static_cast<size_t>(p) + 1] - t0;
    const int nb = r.anc;
    const double w = d.pw[static_cast<size_t>(p)];
    const double u = b[nb], e = b[nb + 1];
    // D is the panel's variance eigenvalue along the constant direction. For T = 1, su = 1, se = 4
    // and a residual of 2, the quadratic part is 4/4 - 4/(4 * 5) = 0.8, which is 4/D as expected.
    // e must not be 0.
    const double su = u * u, se = e * e, D = T * su + se;
    double A = 0, B = 0;
    for (int t = 0; t < T; t++) {
        const size_t ti = static_cast<size_t>(t0 + t);
        const double rr = d.y[ti] - d.eta[ti];
        A += rr * rr;
        B += rr;
    }
    // Q = A/se - su B^2/(se D) + ln D + (T - 1) ln se + T ln 2pi; ln L = -Q/2.
    const double Q = A / se - su * B * B / (se * D) + std::log(D) + (T - 1) * std::log(se) + T * LN2PI;
    *ll += -w * Q / 2;
    if (!deriv) return;
    const int npar = nb + 2;
    const size_t nbz = static_cast<size_t>(d.nb);
    std::vector<double> RZ(static_cast<size_t>(nb), 0.0), Zs(static_cast<size_t>(nb), 0.0);
    for (int t = 0; t < T; t++) {
        const size_t ti = static_cast<size_t>(t0 + t);
        const double rr = d.y[ti] - d.eta[ti];
        const double* z = d.Z.data() + ti * nbz;
        for (int i = 0; i < nb; i++) {
            RZ[static_cast<size_t>(i)] += rr * z[i];
            Zs[static_cast<size_t>(i)] += z[i];
        }
    }
    // Derivatives of Q in su and se.
    const double Qsu = -B * B / (D * D) + T / D;
    const double Qse = -A / (se * se) + su * B * B / (se * se * D) + su * B * B / (se * D * D) + 1 / D + (T - 1) / se;
    // The cast makes T * T a double product; as int it would overflow from T = 46341 on.
    const double Qsusu = 2 * B * B * T / (D * D * D) - static_cast<double>(T) * T / (D * D);
    const double Qsuse = 2 * B * B / (D * D * D) - T / (D * D);
    const double Qsese = 2 * A / (se * se * se) - 2 * su * B * B / (se * se * se * D) - 2 * su * B * B / (se * se * D * D) -
                         2 * su * B * B / (se * D * D * D) - 1 / (D * D) - (T - 1) / (se * se);
    // Gradient and Hessian of Q over (beta, u, e); su = u^2 and se = e^2 carry the signs.
    std::vector<double> gQ(static_cast<size_t>(npar)), HQ(static_cast<size_t>(npar) * static_cast<size_t>(npar));
    const size_t np = static_cast<size_t>(npar);
    for (int i = 0; i < nb; i++) {
        const double zi = Zs[static_cast<size_t>(i)], rzi = RZ[static_cast<size_t>(i)];
        gQ[static_cast<size_t>(i)] = -2 * rzi / se + 2 * su * B * zi / (se * D);
        HQ[static_cast<size_t>(i) * np + static_cast<size_t>(nb)] = 2 * u * (2 * B * zi / (D * D));
        HQ[static_cast<size_t>(i) * np + static_cast<size_t>(nb) + 1] = 2 * e * (2 * rzi / (se * se) + 2 * su * B * zi * (-1 / (se * se * D) - 1 / (se * D * D)));
    }
    // The coefficient block: 2 ZZ/se - 2 su Z Z'/(se D).
    for (int t = 0; t < T; t++) {
        const double* z = d.Z.data() + static_cast<size_t>(t0 + t) * nbz;
        for (int i = 0; i < nb; i++)
            for (int j = i; j < nb; j++) HQ[static_cast<size_t>(i) * np + static_cast<size_t>(j)] += 2 * z[i] * z[j] / se;
    }
    for (int i = 0; i < nb; i++)
        for (int j = i; j < nb; j++)
            HQ[static_cast<size_t>(i) * np + static_cast<size_t>(j)] -= 2 * su * Zs[static_cast<size_t>(i)] * Zs[static_cast<size_t>(j)] / (se * D);
    // Chain rule from the variances to u and e: the first derivative gains 2u, and the second
    // gains both 2 Qsu, from differentiating that factor, and 4 u * u Qsusu.
    gQ[static_cast<size_t>(nb)] = 2 * u * Qsu;
    gQ[static_cast<size_t>(nb) + 1] = 2 * e * Qse;
    HQ[static_cast<size_t>(nb) * np + static_cast<size_t>(nb)] = 2 * Qsu + 4 * su * Qsusu;
    HQ[static_cast<size_t>(nb) * np + static_cast<size_t>(nb) + 1] = 4 * u * e * Qsuse;
    HQ[(static_cast<size_t>(nb) + 1) * np + static_cast<size_t>(nb) + 1] = 2 * Qse + 4 * se * Qsese;
    for (int i = 0; i < npar; i++) {
        g[i] += w * gQ[static_cast<size_t>(i)] / 2;
        double* row = V + static_cast<size_t>(i) * static_cast<size_t>(ld);
        for (int j = i; j < npar; j++) row[j] += w * HQ[static_cast<size_t>(i) * np + static_cast<size_t>(j)] / 2;
    }
}

// ---- the grid search ------------------------------------------------------------------------------

int regridll(const redfdf& r, double rho, double* ll) {
    const redatadf& d = *r.data;
    // Maps rho to a node scale through sigma_u squared = rho / (1 - rho), so rho must lie in [0,
    // 1). At rho = 0.5 sigma_u is 1 and the scale sqrt(2); at 0 all nodes coincide and the result
    // is the likelihood without a panel effect.
    const double o = std::sqrt(2 * rho / (1 - rho));
    double total = 0;
    for (int p = 0; p < d.npanels(); p++) {
        const int t0 = d.pstart[static_cast<size_t>(p)], t1 = d.pstart[static_cast<size_t>(p) + 1];
        const double c = d.plogf[static_cast<size_t>(p)], w = d.pw[static_cast<size_t>(p)];
        double A = 0;
        for (int k = 0; k < r.nquad; k++) {
            if (int rc = pollbreak()) return rc;
            const double x = o * r.node[static_cast<size_t>(k)];
            double L = 0;
            for (int t = t0; t < t1; t++) {
                const size_t ti = static_cast<size_t>(t);
                double lp, d1, d2;
                relogp(r.model, d.q[ti], d.y[ti], r.model == RE_POISSON ? d.lgy[ti] : 0, d.eta[ti] + x, &lp, &d1, &d2);
                L += lp;
            }
            if (std::isfinite(L)) A += r.wt[static_cast<size_t>(k)] * std::exp(L - c);
        }
        if (!(A > REFLOOR)) {
            *ll = misval;
            keep<u8> lev(c_outlev, LEV_ERROR);
            spout21("cannot compute lnsig2u initial value ");
            newline();
            return RC_NOCONVERGE;
        }
        // Adds back the log scale c that was taken out inside the exponential, then applies the
        // panel weight.
        total += (std::log(A / SQRTPI) + c) * w;
    }
    *ll = total;
    return stopflag;
}

// One line of the grid search.
static void rhomsg(const char* crit, bool tau, double rho, double ll) {
    keep<u8> lev(c_outlev, LEV_TEXT);
    spout21(tau ? "tau = " : "rho = ");
    c_outlev = LEV_RESULT;
    spout21(sreforms("%4.1f", rho).c_str());
    c_outlev = LEV_TEXT;
    dupblnk(5);
    spout21(crit);
    spout21(" = ");
    c_outlev = LEV_RESULT;
    spout21(sreforms("%10.0g", ll).c_str());
    newline();
    spoutflush();
}

// Walks up in steps of 0.1 until the likelihood stops rising and returns the point before the last
// one tried. If 0.4 is no better than 0.3, the result is 0.3; if 0.1 is already no better than 0,
// it is still 0.1. When the rise continues through 0.8 the loop ends there and gives 0.7. The
// bound 0.75 lies between grid points, so rounding in the repeated addition cannot change the
// number of steps.
int regetrho(const redfdf& r, int log, const char* crit, double* rho) {
    const bool tau = r.model != RE_PROBIT;
    double ll;
    if (int rc = regridll(r, 0, &ll)) return rc;
    if (log) rhomsg(crit, tau, 0, ll);
    double at = 0, prev;
    do {
        prev = ll;
        at += 0.1;
        if (int rc = regridll(r, at, &ll)) return rc;
        if (log) rhomsg(crit, tau, at, ll);
    } while (!(prev >= ll) && at < 0.75);
    *rho = std::max(at - 0.1, 0.1);
    return 0;
}

}  // namespace dorir

namespace dorir {

// Hands the code back so that a caller can print and return in one statement.
int remsg(int rc, const std::string& text) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21(text.c_str());
    newline();
    return rc;
}

// Loads a row vector into b, which must have room for all its columns, since the size is reported
// only afterwards. *K is set on success alone, and b may already have been written when the row
// check fails.
int reloadb(const char* name, double* b, int* K) {
    matdf h{};
    if (int rc = ismatname(name, &h)) return rc;
    if (matloadasvec(name, b)) return remsg(198, std::string("could not load vector ") + name + " ");
    if (!h.data) return remsg(198, std::string("could not load matrix ") + name);
    if (h.rows != 1) return remsg(198, "rowsof(beta) not 1 ");
    *K = h.cols;
    return 0;
}

}  // namespace dorir

namespace dorir {

// Evaluates loaded row t at a given z instead of at its stored eta, so the caller adds the panel
// effect itself. sige matters for interval regression only.
void reterm(const redatadf& d, int model, int t, double z, double sige, double* lp, double* d1, double* d2) {
    const size_t ti = static_cast<size_t>(t);
    if (model == RE_INTREG) {
        const ivterm v = intregterm(d.ctype[ti], d.y[ti], d.y2[ti], z, sige, true);
        *lp = v.lp;
        *d1 = v.d1;
        *d2 = v.d2;
        return;
    }
    relogp(model, d.q[ti], d.y[ti], model == RE_POISSON ? d.lgy[ti] : 0, z, lp, d1, d2);
}

// The rule of _GetRho and _XTLLCalc: rows 1..n of avar() and wvar() when both are given (which
// must have that many observations), else computed.
int rerule(redfdf* r, int n, int avar, int wvar) {
    r->nquad = std::max(n, 0);
    if (avar > 0 && wvar > 0) {
        if (n > nobs) return remsg(459, "number of quadrature points must be less than or equal to number of obs");
        r->node.assign(static_cast<size_t>(std::max(n, 0)), 0.0);
        r->wt.assign(static_cast<size_t>(std::max(n, 0)), 0.0);
        for (int k = 0; k < n; k++) {
            // Observation numbers count from 1 and start at the top of the data, whatever
            // estimation range is in force.
            r->node[static_cast<size_t>(k)] = dorir_data(avar, k + 1);
            r->wt[static_cast<size_t>(k)] = dorir_data(wvar, k + 1);
        }
        return 0;
    }
    return getquad(n, r->node, r->wt);
}

}  // namespace dorir

namespace dorir {

// Returns the variable's number when findvlist yields exactly 1, otherwise the caller's value
// none. The list has room for one entry more than the limit passed.
int reonevar(const char* name, int minabbrev, int none) {
    std::vector<int> v(static_cast<size_t>(nvar) + 2, 0);
    return findvlist(name, minabbrev, v.data(), nvar + 1) == 1 ? v[0] : none;
}

}  // namespace dorir
