// The noncentral chi-squared distribution with whole degrees of freedom d <= 200 and
// noncentrality L <= 1000: the Poisson mixture of central distribution functions summed as
// P = sum_k T_k W_k, with T_k = e^-m m^(d/2+k) / Gamma(d/2+k+1) (m = x/2) and W_k the cumulative
// Poisson(L/2) weights, stopped at a term below 1e-10 (so 9-10 digits absolute); the current
// inverses in x and in L by the quantile search of distcore.cpp and the first-generation ones
// by plain bisection. Local change: the terms T_k are formed from their logarithms while e^-m is
// not a normal double (x above 1400), instead of returning 1 as soon as e^-m underflows; the
// distribution function is 1 only where x lies 40 standard deviations above the mean.
#include <cmath>

#include "engine/data/vartype.h"
#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

constexpr double LMAX = 1000;     // largest noncentrality
constexpr int TERM_LIMIT = 10000;

double nchix(const double* par, double t) { return nchi(par[0], par[1], t); }
double nchil(const double* par, double t) { return nchi(par[0], t, par[1]); }

// The rounded degrees of freedom, or 0 when n is not a whole number from 1 to 200.
double wholedf(double n) {
    double d = std::floor(n + 0.5);
    if (d < 1 || std::fabs(d - n) / d >= 1e-5 || d > 2147483647.0 || d > 200) return 0;
    return d;
}

}  // namespace

double nchi(double n, double L, double x) {
    if (dbad(n, x) || dbad(L) || L < 0) return DMISS;
    double d = wholedf(n);
    if (d == 0 || L > LMAX) return DMISS;
    if (x <= 0) return 0;
    if (L == 0) return chi2cumm2(x, d);
    double m = x / 2;
    if (x > d + L + 40 * std::sqrt(2 * (d + 2 * L))) return 1;
    // T_0 = m^(d/2) e^-m / Gamma(d/2 + 1) by exact products while e^-m is normal, else from logs.
    bool logs = m > 700;
    double T = 0, lnT = 0, h = d / 2;
    if (!logs) {
        T = std::exp(-m);
        if (std::fmod(d, 2) == 0) {
            for (double j = 1; j <= h; j++) T *= m / j;
        } else {
            T /= std::sqrt(M_PI * m);
            for (double j = 1; j <= (d + 1) / 2; j++) T *= m / (j - 0.5);
        }
    } else {
        lnT = h * std::log(m) - m - stlgma(h + 1);
        T = std::exp(lnT);
    }
    double c = L / 2, w = std::exp(-c), W = w, P = T * W;
    double kmin = std::floor(x > L ? x : L);
    for (int k = 1;; k++) {
        if (k > TERM_LIMIT) return DMISS;
        if (logs && T < 1e-280) {
            lnT += std::log(m) - std::log(h + k);
            T = std::exp(lnT);
        } else {
            T *= m / (h + k);
            logs = false;
        }
        w *= c / k;
        W += w;
        double term = T * W;
        P += term;
        if (k > kmin && term < 1e-10) break;
    }
    return P > 1 ? 1 : P;
}

double npnchi2(double n, double x, double p) {
    if (dbad(n, x, p) || p <= 0 || p >= 1 || x <= 0) return DMISS;
    double d = std::floor(n + 0.5);
    double g = nchi(n, LMAX, x), C = chi2cumm2(x, d);
    if (g >= DMISS || C >= DMISS || p < g || p > C) return DMISS;
    double tol = qtol(p > 0.5 ? 1 - p : p);
    if (std::fabs(C - p) <= tol) return 0;
    double par[] = {d, x};
    return qsearch({nchil, par, false}, p, {0, LMAX, false, 0, false, tol, 60, 100});
}

double invnchi2(double n, double L, double p) {
    if (dbad(n, L, p) || p < 0 || p >= 1) return DMISS;
    double g = nchi(n, L, 720);
    if (g >= DMISS) return DMISS;
    if (p == 0) return 0;
    if (L == 0) return invchi2cumm2(std::floor(n + 0.5), p);
    double par[] = {n, L};
    // [0, 720] or [720, 1440], widened by doubling while the quantile lies above it.
    qsearchdf s{0, 720, false, 0, false, qtol(p), 60, 200};
    if (g < p) s = {720, 1440, true, 0, false, qtol(p), 60, 200};
    return qsearch({nchix, par, true}, p, s);
}

double npnchi(double n, double x, double p) {
    if (dbad(n, x, p) || p <= 0 || p >= 1 || x <= 0) return DMISS;
    double g = nchi(n, LMAX, x);
    if (g >= DMISS) return DMISS;
    double d = std::floor(n + 0.5);
    double q = chi2tail(x, d);
    if (q >= DMISS) return DMISS;
    double C = 1 - q;
    if (std::fabs(C - p) <= 1e-6) return 0;
    if (p < g || p > C) return DMISS;
    double lo = 0, hi = LMAX;
    for (;;) {
        double mid = (lo + hi) / 2;
        if (mid == lo || mid == hi) return DMISS;  // the bracket can no longer be halved
        double v = nchi(d, mid, x);
        if (v >= DMISS || dpoll()) return DMISS;
        v -= p;
        if (std::fabs(v) <= 1e-6) return mid;
        (v < 0 ? hi : lo) = mid;
    }
}

double invnchi(double n, double L, double p) {
    if (dbad(p) || p < 0 || p >= 1) return DMISS;
    double g = nchi(n, L, 720);
    if (g >= DMISS) return DMISS;
    if (p == 0) return 0;
    double h = g - p, mid = 720;
    double lo = h < 0 ? 720 : 0, hi = h < 0 ? 1440 : 720;
    while (std::fabs(h) > 1e-5) {
        double next = (lo + hi) / 2;
        if (next == mid) return DMISS;  // the bracket can no longer be halved
        mid = next;
        double v = nchi(n, L, mid);
        if (v >= DMISS || dpoll()) return DMISS;
        h = v - p;
        (h < 0 ? lo : hi) = mid;
    }
    return mid;
}

}  // namespace dorir
