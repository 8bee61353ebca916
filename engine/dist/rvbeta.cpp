// Beta variates: one or two uniforms for beta(1, 1), (2, 1) and (1, 2); inversion when one
// shape is 1; M. D. Johnk's method (Metrika 8 (1964) 5-15) when both shapes are below 1 with a
// sum at most 1; the switching algorithm of A. C. Atkinson and J. Whittaker, "A switching
// algorithm for the generation of beta random variables with at least one parameter less than
// 1", JRSS A 139 (1976) 462-467, otherwise when a shape is below 1; a normal-envelope rejection
// for equal shapes above 1; and B. W. Schmeiser and A. J. G. Babu, "Beta variate generation via
// exponential majorizing functions", Operations Research 28 (1980) 917-926 (B4PE) for unequal
// shapes above 1.
#include <cmath>

#include "engine/base/reset.h"
#include "engine/dist/rvcore.h"
#include "engine/dist/rvgen.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

const double LNTINY = std::log(DTINY);  // ln(2^-1022)

// Inversion: U^(1/e), or 1 - U^(1/e) with the complement flag.
struct invdf {
    double e = 0;       // exponent of the set-up
    double ie, ue;      // 1/e and the uniform below which U^(1/e) underflows
} inv;

void rbeta_inv(i64 count, double* out, i64 stride, bool comp, double e) {
    if (changed(e, inv.e)) {
        inv.e = e;
        inv.ie = 1 / e;
        inv.ue = std::exp(e * LNTINY);
    }
    rvfill(count, out, stride, [&] {
        double u = ru();
        double x = u < inv.ue ? DTINY : std::pow(u, inv.ie);
        return comp ? 1 - x : x;
    });
}

// Johnk's method.
struct johnkdf {
    double a = 0, b = 0;        // shapes of the set-up
    double ia, ib, ua, ub;      // 1/a, 1/b and their underflow limits
} jk;

void rbeta_johnk(i64 count, double* out, i64 stride, double a, double b) {
    if (changed(a, jk.a) || changed(b, jk.b)) {
        jk.a = a, jk.b = b;
        jk.ia = 1 / a, jk.ib = 1 / b;
        jk.ua = std::exp(a * LNTINY);
        jk.ub = a == b ? jk.ua : std::exp(b * LNTINY);
    }
    rvfill(count, out, stride, [&] {
        for (int k = 0; k < RV_ATTEMPTS; k++) {
            double u1 = ru(), u2 = ru();
            double x = u1 < jk.ua ? DTINY : std::pow(u1, jk.ia);
            double y = u2 < jk.ub ? DTINY : std::pow(u2, jk.ib);
            if (x + y <= 1) return x / (x + y);
        }
        return DMISS;
    });
}

// Atkinson and Whittaker's switching algorithm (a below 1).
struct awdf {
    double a = 0, b = 0;           // shapes of the set-up
    double t, t1, p, p1;           // split point, 1 - t, probability of the left piece, 1 - p
    double ia, ib, a1, b1;         // 1/a, 1/b, 1 - a, 1 - b
    bool both;                     // both shapes below 1
} aw;

// The split point improved by Newton steps (at most 20; t0 when an iterate leaves [0, 1]).
double rbeta_AWroot(double a, double b, double t0) {
    double t = t0;
    for (int i = 0; i < 20; i++) {
        double F = std::pow(1 - t, b - 1), G = (a - 1) * (1 - t) - b * t;
        double delta = (F * G + b * t) / (b - (a - 1 + b) * F - G * (b - 1) * F / (1 - t));
        double tn = t - delta;
        if (!(tn >= 0 && tn <= 1)) return t0;
        bool done = std::fabs(delta) <= 1e-6 * t;
        t = tn;
        if (done) break;
    }
    return t;
}

void rbeta_AW(i64 count, double* out, i64 stride, bool comp, double a, double b) {
    if (changed(a, aw.a) || changed(b, aw.b)) {
        aw.a = a, aw.b = b;
        aw.both = b < 1;
        if (aw.both) {
            double t = 0.5;
            if (count > 5) {
                double ra = std::sqrt(a * (1 - a)), rb = std::sqrt(b * (1 - b));
                t = ra / (ra + rb);
                if (1 - t < 1e-5) t = 0.5;
            }
            aw.t = t;
            aw.p = b * t / (b * t + a * (1 - t));
        } else {
            double t = (1 - a) / (b + 1 - a);
            if (count > 10) t = rbeta_AWroot(a, b, t);
            aw.t = t;
            aw.p = b * t / (b * t + a * std::pow(1 - t, b));
        }
        aw.t1 = 1 - aw.t, aw.p1 = 1 - aw.p;
        aw.ia = 1 / a, aw.ib = 1 / b, aw.a1 = 1 - a, aw.b1 = 1 - b;
    }
    rvfill(count, out, stride, [&] {
        for (int k = 0; k < RV_ATTEMPTS; k++) {
            double u1 = ru(), w = std::log(ru()), x, l;
            if (u1 <= aw.p) {
                x = aw.t * std::pow(u1 / aw.p, aw.ia);
                if (!std::isfinite(x)) continue;
                l = aw.both ? aw.b1 * std::log((1 - x) / aw.t1) : aw.b1 * std::log1p(-x);
            } else {
                double y = std::pow((1 - u1) / aw.p1, aw.ib);
                if (!std::isfinite(y)) continue;
                x = 1 - aw.t1 * y;
                l = aw.a1 * std::log(x / aw.t);
            }
            if (-w >= l) return comp ? 1 - x : x;
        }
        return DMISS;
    });
}

// Equal shapes above 1: a normal envelope around 1/2.
struct symdf {
    double a = 0;               // shape of the set-up
    double a1, a2, s8, c;       // a - 1, 2a - 1, sqrt(8a - 4), the constant of the test
} sy;

void rbeta_symmetric(i64 count, double* out, i64 stride, double a) {
    if (changed(a, sy.a)) {
        sy.a = a;
        sy.a1 = a - 1;
        sy.a2 = 2 * a - 1;
        sy.s8 = std::sqrt(8 * a - 4);
        sy.c = sy.a1 * std::log(sy.a2 / (2 * sy.a1)) - 0.5;
    }
    double pair[2];
    int left = 0;  // normals of the current pair not yet used
    auto next = [&] {
        if (left == 0) {
            rnormal_rpolar(pair);
            left = 2;
        }
        return pair[2 - left--];
    };
    rvfill(count, out, stride, [&] {
        for (int k = 0; k < RV_ATTEMPTS; k++) {
            double z = next(), e = z * z;
            if (e >= sy.a2) continue;
            double g = e / 2 - std::log(ru());
            if (g - e * sy.a1 / (sy.a2 - e) + sy.c >= 0 || g + sy.a1 * std::log1p(-e / sy.a2) + sy.c >= 0)
                return 0.5 + z / sy.s8;
        }
        return DMISS;
    });
}

// Schmeiser and Babu's B4PE on f(x) = exp(a1 ln(x/a1) + b1 ln((1 - x)/b1) + s ln s).
struct b4df {
    double a = 0, b = 0;               // shapes of the set-up
    double a1, b1, s;                  // a - 1, b - 1, a + b - 2
    double x1, x2, x3, x4, x5;         // region ends (x3 the mode)
    double f1, f2, f4, f5;             // relative density at them
    double ll, lr;                     // tail rates
    double p[11];                      // cumulative areas p[1]..p[10]
} b4;

// The set-up caches start empty again when the engine is reset.
const resetter reset_here({inv, jk, aw, sy, b4});

double b4lf(double x) { return b4.a1 * std::log(x / b4.a1) + b4.b1 * std::log((1 - x) / b4.b1) + b4.s * std::log(b4.s); }

void setupb4(double a, double b) {
    if (!changed(a, b4.a) && !changed(b, b4.b)) return;
    b4df& g = b4;
    g.a = a, g.b = b;
    g.a1 = a - 1, g.b1 = b - 1, g.s = a + b - 2;
    double d = g.s > 1 ? std::sqrt(g.a1 * g.b1 / (g.s - 1)) / g.s : 0;
    g.x3 = g.a1 / g.s;
    double left = 0, right = 0;
    g.x1 = g.x2 = g.f1 = g.f2 = 0;
    if (a > 2) {
        g.x2 = g.x3 - d;
        g.x1 = g.x2 - g.x2 * (1 - g.x2) / (g.a1 - g.s * g.x2);
        g.ll = g.a1 / g.x1 - g.b1 / (1 - g.x1);
        g.f1 = std::exp(b4lf(g.x1));
        g.f2 = std::exp(b4lf(g.x2));
        left = g.f1 / g.ll;
    }
    g.x4 = g.x5 = 1;
    g.f4 = g.f5 = 0;
    if (b > 2) {
        g.x4 = g.x3 + d;
        if (1 - g.x4 < RV_TOL) {
            g.x5 = 1;
        } else {
            g.f4 = std::exp(b4lf(g.x4));
            g.x5 = g.x4 - g.x4 * (1 - g.x4) / (g.a1 - g.s * g.x4);
            if (1 - g.x5 >= RV_TOL) {
                g.lr = g.b1 / (1 - g.x5) - g.a1 / g.x5;
                g.f5 = std::exp(b4lf(g.x5));
                right = g.f5 / g.lr;
            }
        }
    }
    double* p = g.p;
    p[1] = g.f2 * (g.x3 - g.x2);
    p[2] = p[1] + g.f4 * (g.x4 - g.x3);
    p[3] = p[2] + g.f1 * (g.x2 - g.x1);
    p[4] = p[3] + g.f5 * (g.x5 - g.x4);
    p[5] = p[4] + (g.f2 == 0 ? g.x3 : (1 - g.f2) * (g.x3 - g.x2));
    p[6] = p[5] + (g.f4 == 0 ? 1 - g.x3 : (1 - g.f4) * (g.x4 - g.x3));
    p[7] = p[6] + (g.f2 - g.f1) * (g.x2 - g.x1) / 2;
    p[8] = p[7] + (g.f4 - g.f5) * (g.x5 - g.x4) / 2;
    p[9] = p[8] + left;
    p[10] = p[9] + right;
}

double rbeta_B4PE() {
    const b4df& g = b4;
    const double* p = g.p;
    for (int k = 0; k < RV_ATTEMPTS; k++) {
        double u = ru() * p[10], x, h;
        if (u <= p[4]) {
            if (u <= p[1]) return g.x2 + u / g.f2;
            if (u <= p[2]) return g.x3 + (u - p[1]) / g.f4;
            if (u <= p[3]) return g.x1 + (u - p[2]) / g.f1;
            return g.x4 + (u - p[3]) / g.f5;
        }
        double u2 = ru();
        if (u <= p[5]) {
            x = g.x2 + u2 * (g.x3 - g.x2);
            if (u2 >= (u - p[4]) / (p[5] - p[4])) return x;
            h = (u - p[4]) / (g.x3 - g.x2) + g.f2;
        } else if (u <= p[6]) {
            x = g.x3 + u2 * (g.x4 - g.x3);
            if (u2 <= (p[6] - u) / (p[6] - p[5])) return x;
            h = (u - p[5]) / (g.x4 - g.x3) + g.f4;
        } else if (u <= p[8]) {
            double u3 = ru(), v = u2 > u3 ? u2 : u3;
            if (u <= p[7]) {
                h = 2 * v * (u - p[6]) / (g.x2 - g.x1) + g.f1;
                x = g.x1 + v * (g.x2 - g.x1);
                if (h <= v * g.f2) return x;
            } else {
                h = 2 * v * (u - p[7]) / (g.x5 - g.x4) + g.f5;
                x = g.x5 - v * (g.x5 - g.x4);
                if (h <= v * g.f4) return x;
            }
        } else if (u <= p[9]) {
            double r = (p[9] - u) / (g.f1 / g.ll);
            x = g.x1 + std::log(r) / g.ll;
            if (x <= 0) continue;
            if (u2 <= (std::log(r) + 1) / r) return x;
            h = u2 * g.f1 * r;
        } else {
            double r = (p[10] - u) / (g.f5 / g.lr);
            x = g.x5 - std::log(r) / g.lr;
            if (x >= 1) continue;
            if (u2 <= (std::log(r) + 1) / r) return x;
            h = u2 * g.f5 * r;
        }
        if (std::log(h) > -2 * g.s * (x - g.x3) * (x - g.x3)) continue;
        if (std::log(h) <= b4lf(x)) return x;
    }
    return DMISS;
}

}  // namespace

void rbeta_(i64 count, double* out, i64 stride, double a, double b) {
    if (!(a >= 0.05 && a <= 1e5) || !(b >= 0.15 && b <= 1e5)) return rvmissing(count, out, stride);
    bool a1 = near(a, 1), b1 = near(b, 1);
    if (a1 && b1) return rvfill(count, out, stride, [] { return ru(); });
    if (a1 && std::fabs(b - 2) < 2 * RV_TOL)
        return rvfill(count, out, stride, [] {
            double u1 = ru(), u2 = ru();
            return u1 < u2 ? u1 : u2;
        });
    if (a1) return rbeta_inv(count, out, stride, true, b);
    if (b1 && std::fabs(a - 2) < 2 * RV_TOL)
        return rvfill(count, out, stride, [] {
            double u1 = ru(), u2 = ru();
            return u1 > u2 ? u1 : u2;
        });
    if (b1) return rbeta_inv(count, out, stride, false, a);
    if (a < 1 && b < 1) {
        if (a + b <= 1) return rbeta_johnk(count, out, stride, a, b);
        return rbeta_AW(count, out, stride, false, a, b);
    }
    if (std::fabs(a - b) < RV_TOL * std::fabs(a) && a >= 1) return rbeta_symmetric(count, out, stride, a);
    if (a < 1) return rbeta_AW(count, out, stride, false, a, b);
    if (b < 1) return rbeta_AW(count, out, stride, true, b, a);
    setupb4(a, b);
    rvfill(count, out, stride, [] { return rbeta_B4PE(); });
}

double rbeta(double a, double b) {
    return onedraw(rbeta_, a, b);
}

}  // namespace dorir
