// Gamma variates (and so chi-squared ones): the exponential for shape 1; D. J. Best's RGS,
// "A note on gamma variate generators with shape parameter less than unity", Computing 30
// (1983) 185-188, for shapes below 1; and the piecewise exponential-and-linear envelopes of
// B. W. Schmeiser and R. Lal, "Squeeze methods for generating gamma variates", JASA 75 (1980)
// 679-682: G4PE for shapes above 2 and G2PE, its form with one region [0, mode] left of the
// mode, for shapes from 1 to 2. The density is taken relative to its value at the mode
// x3 = a - 1: f(x) = exp(x3 ln(x/x3) + x3 - x).
#include <cmath>

#include "engine/base/reset.h"
#include "engine/dist/rvcore.h"
#include "engine/dist/rvgen.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

double lf(double x, double x3) { return x3 * std::log(x / x3) + x3 - x; }
double fx(double x, double x3) { return std::exp(lf(x, x3)); }

// Best's RGS.
struct rgsdf {
    double a = 0;        // shape of the set-up
    double z, b, ia, a1; // the split point, b' = 1 + e^-z a/z, 1/a, 1 - a
};
rgsdf rgs;

double rgamma_RGS() {
    for (int k = 0; k < RV_ATTEMPTS; k++) {
        double u1 = ru(), u2 = ru();
        double p = rgs.b * u1;
        if (p <= 1) {
            double x = rgs.z * std::pow(p, rgs.ia);
            if (u2 <= (2 - x) / (2 + x) || u2 <= std::exp(-x)) return x;
        } else {
            double x = -std::log(rgs.z * (rgs.b - p) / rgs.a);
            if (u2 * (rgs.a + rgs.a1 * x / rgs.z) < 1 || u2 <= std::pow(x / rgs.z, rgs.a - 1)) return x;
        }
    }
    return DMISS;
}

// The envelope of G4PE (and, with its left part replaced by one region, of G2PE).
struct g4pedf {
    double a = 0;                 // shape of the set-up
    double x1, x2, x3, x4, x5;    // region ends (x3 the mode)
    double f1, f2, f4, f5;        // density at them, relative to the mode
    double ll, lr;                // rates of the left and right exponential tails
    double p[11];                 // cumulative region areas p[1]..p[10]
};
g4pedf g4, g2;

// The set-up caches start empty again when the engine is reset.
const resetter reset_here({rgs, g4, g2});

// The common right-hand points of both envelopes.
void rightside(g4pedf& g, double a) {
    g.a = a;
    g.x3 = a - 1;
    double d = std::sqrt(a - 1);
    g.x4 = g.x3 + d;
    g.x5 = g.x4 * (1 + 1 / d);
    g.f4 = fx(g.x4, g.x3);
    g.f5 = fx(g.x5, g.x3);
    g.lr = 1 - g.x3 / g.x5;
    if (a > 2) {
        g.x2 = g.x3 - d;
        g.x1 = g.x2 * (1 - 1 / d);
        g.f1 = fx(g.x1, g.x3);
        g.f2 = fx(g.x2, g.x3);
        g.ll = g.x3 / g.x1 - 1;
    }
}

void setup4(double a) {
    if (!changed(a, g4.a)) return;
    g4pedf& g = g4;
    rightside(g, a);
    double* p = g.p;
    p[1] = (g.x2 - g.x1) * g.f1;
    p[2] = p[1] + (g.x3 - g.x2) * g.f2;
    p[3] = p[2] + (g.x4 - g.x3) * g.f4;
    p[4] = p[3] + (g.x5 - g.x4) * g.f5;
    p[5] = p[4] + (1 - g.f2) * (g.x3 - g.x2);
    p[6] = p[5] + (1 - g.f4) * (g.x4 - g.x3);
    p[7] = p[6] + (g.f2 - g.f1) * (g.x2 - g.x1) / 2;
    p[8] = p[7] + (g.f4 - g.f5) * (g.x5 - g.x4) / 2;
    p[9] = p[8] + g.f1 / g.ll;
    p[10] = p[9] + g.f5 / g.lr;
}

void setup2(double a) {
    if (!changed(a, g2.a)) return;
    g4pedf& g = g2;
    rightside(g, a);
    double* p = g.p;
    p[1] = (g.x4 - g.x3) * g.f4;
    p[2] = p[1] + (g.x5 - g.x4) * g.f5;
    p[3] = p[2] + g.x3;
    p[4] = p[3] + (1 - g.f4) * (g.x4 - g.x3);
    p[5] = p[4] + (g.f4 - g.f5) * (g.x5 - g.x4) / 2;
    p[6] = p[5] + g.f5 / g.lr;
}

// The regions right of the mode shared by both envelopes (G4PE regions 6, 8 and 10): the
// area below (1 - f4) over [x3, x4], the triangle over [x4, x5] and the right tail. lo is the
// cumulative area before each. Returns true with *x accepted, or false with *h set for the
// final test (or *x <= 0 for a rejection).
bool rightregion(const g4pedf& g, int region, double u, double lo, double hi, double* x, double* h) {
    if (region == 6) {
        double u2 = ru();
        *x = g.x3 + u2 * (g.x4 - g.x3);
        if (u2 <= (hi - u) / (hi - lo)) return true;
        *h = (u - lo) / (g.x4 - g.x3) + g.f4;
        return false;
    }
    if (region == 8) {
        double u2 = ru(), u3 = ru(), v = u2 > u3 ? u2 : u3;
        *x = g.x5 - v * (g.x5 - g.x4);
        *h = 2 * v * (u - lo) / (g.x5 - g.x4) + g.f5;
        return v * g.f4 >= *h;
    }
    double r = (hi - u) / (hi - lo);
    *x = g.x5 - std::log(r) / g.lr;
    double u2 = ru();
    if ((g.x5 - *x) * g.lr + 1 > r * u2) return true;
    *h = u2 * g.f5 * r;
    return false;
}

double rgamma_G4PE() {
    const g4pedf& g = g4;
    const double* p = g.p;
    for (int k = 0; k < RV_ATTEMPTS; k++) {
        double u = ru() * p[10], x, h;
        if (u <= p[4]) {
            if (u <= p[1]) return g.x1 + u / g.f1;
            if (u <= p[2]) return g.x2 + (u - p[1]) / g.f2;
            if (u <= p[3]) return g.x3 + (u - p[2]) / g.f4;
            return g.x4 + (u - p[3]) / g.f5;
        }
        if (u <= p[5]) {
            double u2 = ru();
            x = g.x2 + u2 * (g.x3 - g.x2);
            if (u2 >= (u - p[4]) / (p[5] - p[4])) return x;
            h = (u - p[4]) / (g.x3 - g.x2) + g.f2;
        } else if (u <= p[6]) {
            if (rightregion(g, 6, u, p[5], p[6], &x, &h)) return x;
        } else if (u <= p[7]) {
            double u2 = ru(), u3 = ru(), v = u2 > u3 ? u2 : u3;
            x = g.x1 + v * (g.x2 - g.x1);
            h = 2 * v * (u - p[6]) / (g.x2 - g.x1) + g.f1;
            if (v * g.f2 >= h) return x;
        } else if (u <= p[8]) {
            if (rightregion(g, 8, u, p[7], p[8], &x, &h)) return x;
        } else if (u <= p[9]) {
            double r = (p[9] - u) / (p[9] - p[8]);
            x = g.x1 + std::log(r) / g.ll;
            if (x <= 0) continue;
            double u2 = ru();
            if ((x - g.x1) * g.ll + 1 > r * u2) return x;
            h = u2 * g.f1 * r;
        } else {
            if (rightregion(g, 10, u, p[9], p[10], &x, &h)) return x;
        }
        if (std::log(h) <= lf(x, g.x3)) return x;
    }
    return DMISS;
}

double rgamma_G2PE() {
    const g4pedf& g = g2;
    const double* p = g.p;
    for (int k = 0; k < RV_ATTEMPTS; k++) {
        double u = ru() * p[6], x, h;
        if (u <= p[1]) return g.x3 + u / g.f4;
        if (u <= p[2]) return g.x4 + (u - p[1]) / g.f5;
        if (u <= p[3]) {
            double u2 = ru();
            x = g.x3 * u2;
            h = (u - p[2]) / g.x3;
            if (u2 >= h) return x;
        } else if (u <= p[4]) {
            if (rightregion(g, 6, u, p[3], p[4], &x, &h)) return x;
        } else if (u <= p[5]) {
            if (rightregion(g, 8, u, p[4], p[5], &x, &h)) return x;
        } else {
            if (rightregion(g, 10, u, p[5], p[6], &x, &h)) return x;
        }
        if (std::log(h) <= lf(x, g.x3)) return x;
    }
    return DMISS;
}

}  // namespace

void rgamma_(i64 count, double* out, i64 stride, double a, double b) {
    if (!(a >= 1e-4 && a <= 1e8) || !(b >= DTINY && b < DMISS)) return rvmissing(count, out, stride);
    if (near(a, 1)) {
        rvfill(count, out, stride, [&] { return rvscale(-std::log(ru()), b); });
    } else if (a < 1) {
        if (changed(a, rgs.a)) {
            rgs.a = a;
            rgs.z = 0.07 + 0.75 * std::sqrt(1 - a);
            rgs.b = 1 + std::exp(-rgs.z) * a / rgs.z;
            rgs.ia = 1 / a;
            rgs.a1 = 1 - a;
        }
        rvfill(count, out, stride, [&] { return rvscale(rgamma_RGS(), b); });
    } else if (a > 2) {
        setup4(a);
        rvfill(count, out, stride, [&] { return rvscale(rgamma_G4PE(), b); });
    } else {
        setup2(a);
        rvfill(count, out, stride, [&] { return rvscale(rgamma_G2PE(), b); });
    }
}

double rgamma(double a, double b) {
    return onedraw(rgamma_, a, b);
}

double rchi2(double df) {
    if (dbad(df)) return DMISS;
    return onedraw(rgamma_, df / 2, 2.0);
}

}  // namespace dorir
