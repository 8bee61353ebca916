// The standard bivariate normal distribution function P(X <= h, Y <= k) with correlation r, from
// Nicholson's V function computed by Owen's series: D. B. Owen, "Tables for computing bivariate
// normal probabilities", Annals of Mathematical Statistics 27 (1956) 1075-1090. The result is a
// sum of terms of order 1, so it is accurate to about 1e-15 absolutely; results below 1e-15 are
// returned as 0.
#include <cmath>

#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

constexpr double TWOPI = 2 * M_PI;

// V(h, lambda h) for 0 <= lambda <= 1 by Owen's series in lambda^2.
double vhlam(double h, double lambda) {
    double s = h * h / 2, E = std::exp(-s);
    double l2 = lambda * lambda, lp = lambda;  // lambda^(2j + 1)
    double inner = 1, si = 1;                  // sum_{i <= j} s^i / i! and its last term
    double eightS = 8 * s;
    double jmin = eightS < 2147483647.0 ? std::floor(eightS) : 100;
    if (jmin > 100) jmin = 100;
    double sum = 0;
    for (int j = 0;; j++) {
        if (j >= 30000) return DMISS;
        if (j > 0) {
            si *= s / j;
            inner += si;
            lp *= l2;
        }
        double bracket = E == 0 ? 1 : 1 - E * inner;
        double term = (j % 2 ? -lp : lp) / (2 * j + 1) * bracket;
        sum += term;
        if (j > jmin && std::fabs(term) < 1e-15 * std::fabs(sum)) break;
    }
    return sum / TWOPI;
}

// Nicholson's V(h, k).
double vhk(double h, double k) {
    if (h == 0 || k == 0) return 0;
    bool neg = (h < 0) != (k < 0);
    h = std::fabs(h), k = std::fabs(k);
    double v;
    if (k <= h) {
        v = vhlam(h, k / h);
    } else {
        double w = vhlam(k, h / k);
        v = w >= DMISS ? DMISS : (stnormal(h) - 0.5) * (stnormal(k) - 0.5) - w;
    }
    if (v >= DMISS) return (h < 1e-6 || k < 1e-6) ? 0 : DMISS;
    return neg ? -v : v;
}

}  // namespace

double binorm(double h, double k, double r) {
    if (dbad(h, k, r)) return DMISS;
    double f = stsqrt(1 - r * r);
    if (f >= DMISS || std::fabs(r) > 1) return DMISS;
    if (h < -8 || k < -8) return 0;
    double P;
    if (h > 8 || k > 8 || r == 1) {
        P = stnormal(h < k ? h : k);
    } else if (r == -1) {
        if (h + k <= 0) return 0;
        P = stnormal(h) + stnormal(k) - 1;
        return P < 1e-15 ? 0 : P;
    } else {
        double A = vhk(h, (k - r * h) / f), B = vhk(k, (h - r * k) / f);
        if (A >= DMISS || B >= DMISS) return DMISS;
        P = (stnormal(h) + stnormal(k)) / 2 + A + B - std::acos(r) / TWOPI;
    }
    return P < 1e-15 ? 0 : P;
}

}  // namespace dorir
