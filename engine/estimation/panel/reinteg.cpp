// The random-effects integrands and the two per-panel searches built on them (see reinteg.h).
// With S1 = sum_t d/deta log p_t and S2 = sum_t d2/deta2 log p_t at eta_t + a,
//   f' = f (S1 - a / sigma_u^2),  f'' = f' (S1 - a / sigma_u^2) + f (S2 - 1 / sigma_u^2).
// adaphermite2 iterates the posterior mean and standard deviation of the effect under the
// adaptive rule itself to a fixed point (relative tolerance 2^-17, scale floor 2^-18, at most
// 1000 iterations, at most two resets after non-finite moments). adaphermite brackets a zero of
// f' from the best integer point in [-15, 15], bisects the bracket eleven times and takes one
// Newton step from its middle; the scale is 1 / sqrt(-(log f)'') at the mode.
#include "engine/estimation/panel/reinteg.h"

#include <algorithm>
#include <cmath>

#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/expr/mathfn.h"
#include "engine/data/checks.h"
#include "engine/data/vartype.h"

namespace dorir {

int reintegrand(const adapdf& r, double a, int order, const double* logf, double* out, double* ll) {
    const redatadf& d = *r.data;
    const int t0 = d.pstart[static_cast<size_t>(r.p)], t1 = d.pstart[static_cast<size_t>(r.p) + 1];
    double l = 0, S1 = 0, S2 = 0;
    for (int t = t0; t < t1; t++) {
        if (int rc = pollbreak()) return rc;
        double lp, d1, d2;
        reterm(d, r.model, t, d.eta[static_cast<size_t>(t)] + a, r.sige, &lp, &d1, &d2);
        l += lp;
        S1 += d1;
        S2 += d2;
    }
    if (ll) *ll = l;
    const double logF = logf ? *logf : r.uselogf ? d.plogf[static_cast<size_t>(r.p)] : 0;
    // A probability of 0 somewhere (l not finite) makes the integrand 0.
    const double L = std::isfinite(l) && l < misval ? stexp(l - logF) : 0;
    if (L >= misval) {
        *out = misval;
        return 0;
    }
    const double s2 = r.sigu * r.sigu;
    const double F = stexp(-a * a / (2 * s2)) * L / (std::sqrt(2 * M_PI) * r.sigu);
    if (order == 0) {
        *out = F;
        return 0;
    }
    const double F1 = F * S1 - F * a / s2;
    *out = order == 1 ? F1 : -F / s2 - a * F1 / s2 + F1 * S1 + F * S2;
    return 0;
}

// ---- adaptive location and scale by fixed-point iteration -------------------------------------

static bool badnum(double x) { return !std::isfinite(x) || x >= misval; }

// The interval integrand with log scale *g; with update, *g becomes the log likelihood at a
// when that is not missing.
static int intreglogf(adapdf* r, double a, double* g, bool update, double* out) {
    double ll;
    if (int rc = reintegrand(*r, a, 0, g, out, &ll)) return rc;
    if (update && std::isfinite(ll) && ll < misval) *g = ll;
    return 0;
}

int adaphermite2(const redfdf& rec, adapdf* r) {
    double tol = 0, smin = 0;
    cnvstoz("+1.0000000000000X-011", &tol, 0);
    cnvstoz("+1.0000000000000X-012", &smin, 0);
    const bool intreg = r->model == RE_INTREG;
    double mu = 0, s = 1, mu0 = -1, s0 = 0;
    int iter = 0, resets = 0;
    double g = r->uselogf ? r->data->plogf[static_cast<size_t>(r->p)] : 0;
    while ((std::fabs((mu - mu0) / mu) > tol || std::fabs((s - s0) / s) > tol) && iter < 1000) {
        if (s < smin) s = smin;
        mu0 = mu;
        s0 = s;
        double S0 = 0, S1 = 0, S2 = 0;
        for (int k = 0; k < rec.nquad; k++) {
            if (int rc = pollbreak()) return rc;
            const double a = rec.node[static_cast<size_t>(k)];
            const double x = mu0 + M_SQRT2 * s0 * a;
            double f;
            if (int rc = intreg ? intreglogf(r, x, &g, false, &f) : reintegrand(*r, x, 0, nullptr, &f)) return rc;
            const double t = M_SQRT2 * s0 * rec.wt[static_cast<size_t>(k)] * std::exp(a * a) * f;
            S0 += t;
            S1 += x * t;
            S2 += x * x * t;
        }
        mu = S1 / S0;
        s = stsqrt(S2 / S0 - mu * mu);
        int flag = 0;
        if (resets == 1 && !std::isfinite(mu)) {
            r->uselogf = 0;
            mu = 0;
            mu0 = -1;
            s = smin;
            s0 = -1;
            flag = 1;
            if (intreg) {
                // The best integer point of the log likelihood as the new centre.
                g = 0;
                double best = -misval, xbest = 0;
                for (int i = 0; i <= 30; i++) {
                    const int x = i <= 15 ? i : 15 - i;
                    if (i == 16) g = 0;
                    double f;
                    if (int rc = intreglogf(r, x, &g, true, &f)) return rc;
                    if (g > best && g != 0) {
                        best = g;
                        xbest = x;
                    }
                }
                g = best > -misval ? best : 0;
                mu = xbest;
                mu0 = xbest - 1;
                s0 = -1;
            }
        }
        if (badnum(mu)) {
            mu = 0;
            mu0 = -1;
            flag = 1;
        }
        if (badnum(s)) {
            s = smin;
            s0 = -1;
        }
        resets += flag;
        if (intreg) {
            double f;
            if (int rc = intreglogf(r, mu, &g, true, &f)) return rc;
        }
        if (resets > 2) break;
        iter++;
    }
    if (s < smin / 2) {
        s = 1;
        mu = 0;
    }
    if (s == smin && mu == 0) s = 1;
    r->shat = s;
    r->hh = mu;
    return stopflag;
}

// ---- the mode finder -------------------------------------------------------------------------------

namespace {
// The mode finder's outcome: 0 found, 1 fall back to location 0 and scale 1.
struct modestate {
    adapdf* r;
    int rc = 0;  // a Break met by an evaluation
    double f(double a, int order) {
        double v = 0;
        if (!rc) rc = reintegrand(*r, a, order, nullptr, &v);
        return v;
    }
};
}  // namespace

// The sign of x as x / |x|: +-1, or NaN for 0 and NaN.
static double sgn(double x) { return x / std::fabs(x); }

// From x0 with step s, the other end of a bracket of a sign change of f'; false when none.
static bool walkout(modestate& m, double x0, double s, double* end) {
    for (;;) {
        double left = x0 - s, right = x0 + s;
        double fl = m.f(left, 1), fr = m.f(right, 1);
        const double f0 = m.f(x0, 1);
        if (m.rc) return false;
        if (f0 == 0) return false;
        const double other = -sgn(f0);
        if (sgn(fl) == other) {
            *end = left;
            return true;
        }
        if (sgn(fr) == other) {
            *end = right;
            return true;
        }
        for (int i = 0; i < 11 && (fl != 0 || fr != 0); i++) {
            right += s;
            fr = m.f(right, 1);
            left -= s;
            fl = m.f(left, 1);
            if (m.rc) return false;
            if (sgn(fl) == other) {
                *end = left;
                return true;
            }
            if (sgn(fr) == other) {
                *end = right;
                return true;
            }
        }
        if (!(s > 1e-7)) return false;
        s *= 0.1;
    }
}

static void fallback(adapdf* r) {
    r->hh = 0;
    r->shat = 1;
}

int adaphermite(adapdf* r) {
    modestate m{r};
    // The start: the best integer point of [-15, 15] (f(0) first; ties keep the earlier point).
    double best = m.f(0.0, 0), x0 = 0;
    for (int i = -15; i <= 15; i++) {
        const double v = m.f(i, 0);
        if (v > best && v < misval) {
            best = v;
            x0 = i;
        }
    }
    if (m.rc) return m.rc;
    double end = 0;
    const bool found = walkout(m, x0, 1.0, &end);
    if (m.rc) return m.rc;
    if (!found || end == x0) {
        fallback(r);
        return 0;
    }
    double lo = std::min(x0, end), hi = std::max(x0, end);
    const double flo = m.f(lo, 1), fhi = m.f(hi, 1);
    if (m.rc) return m.rc;
    if (flo == 0 || fhi == 0) {
        fallback(r);
        return 0;
    }
    const double s0 = sgn(flo);
    for (int i = 0; i < 11; i++) {
        const double mid = (lo + hi) / 2;
        const double fm = m.f(mid, 1);
        if (m.rc) return m.rc;
        if (fm == 0) break;
        if (sgn(fm) == s0)
            lo = mid;
        else
            hi = mid;
    }
    const double mid = (lo + hi) / 2;
    const double f1m = m.f(mid, 1), f2m = m.f(mid, 2);
    const double x = mid - f1m / f2m;
    if (m.rc) return m.rc;
    if (x < lo || !std::isfinite(x) || x > hi) {
        fallback(r);
        return 0;
    }
    const double f1x = m.f(x, 1);
    if (m.rc) return m.rc;
    if (std::fabs(f1x) > std::fabs(f1m)) {
        fallback(r);
        return 0;
    }
    const double F = m.f(x, 0), G = m.f(x, 1), H = m.f(x, 2);
    if (m.rc) return m.rc;
    r->fhat = F;
    if (H > 0) {
        fallback(r);
        return 0;
    }
    const double s = stsqrt(-1 / (H / F - (G / F) * (G / F)));
    if (!std::isfinite(s) || s >= misval) {
        fallback(r);
        return 0;
    }
    r->hh = x;
    r->shat = std::max(s, 1e-6);
    return 0;
}

}  // namespace dorir
