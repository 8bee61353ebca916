// Hypergeometric variates after the reduction of V. Kachitvichyanukul and B. W. Schmeiser,
// "Computer generation of hypergeometric random variates", J. Statist. Comput. Simul. 22 (1985)
// 127-145, to the smaller class N1 and the smaller side m of the sample: inversion (HIN) from
// the lower end of the support when the mode lies at most 10 above it, otherwise their
// rejection method H2PE with its squeezes (constants 0.0034 and 0.0078).
#include <cmath>

#include "engine/dist/dist.h"
#include "engine/base/reset.h"
#include "engine/dist/rvcore.h"
#include "engine/dist/rvgen.h"

namespace dorir {

namespace {

// The reduced draw X turned back into the count of successes in the sample.
double untransform(int t, double X, double N, double N1, double m) {
    switch (t) {
    case 0: return X;
    case 1: return m - X;
    case 2: return N1 - X;
    default: return X + N - m - N1;
    }
}

// p(x)/p(M) of the reduced problem as a product of successive ratios; ".".
double rhypergeometric_F(double N1, double N2, double m, double x, double M) {
    double f = 1;
    if (x > M)
        for (double i = M + 1; i <= x; i++) f *= (N1 - i + 1) * (m - i + 1) / ((N2 - m + i) * i);
    else
        for (double i = M - 1; i >= x; i--) f *= (i + 1) * (N2 - m + i + 1) / ((N1 - i) * (m - i));
    return std::isfinite(f) ? f : DMISS;
}

double lg(double x) { return stlgma(x); }

struct hindf {
    double N1 = -1, N2 = -1, m = -1;  // parameters of the set-up
    double x0, px0, top;              // lower end of the support, its probability, upper end
} hin;

void rhypergeometric_HIN(double N1, double N2, double m, int t, i64 count, double* out, i64 stride) {
    double N = N1 + N2;
    if (N1 != hin.N1 || N2 != hin.N2 || m != hin.m) {
        hin.N1 = N1, hin.N2 = N2, hin.m = m;
        hin.x0 = m - N2 > 0 ? m - N2 : 0;
        double l = m < N2 ? lg(N2 + 1) + lg(N - m + 1) - lg(N + 1) - lg(N2 - m + 1)
                          : lg(N1 + 1) + lg(m + 1) - lg(m - N2 + 1) - lg(N + 1);
        hin.px0 = dres(std::exp(l));
        hin.top = N1 < m ? N1 : m;
    }
    if (hin.px0 >= DMISS) return rvmissing(count, out, stride);
    rvfill(count, out, stride, [&] {
        double u = ru(), x = hin.x0, P = hin.px0;
        while (u > P && x < hin.top) {
            u -= P;
            P *= (N1 - x) * (m - x) / ((x + 1) * (N2 - m + x + 1));
            x += 1;
        }
        return untransform(t, x, N, N1, m);
    });
}

struct h2pedf {
    double N1 = -1, N2 = -1, m = -1;    // parameters of the set-up
    double M, A, d, xl, xr, kl, kr, ll, lr, p1, p2, p3;
} h2;

// The set-up caches start empty again when the engine is reset.
const resetter reset_here({hin, h2});

void h2pesetup(double N1, double N2, double m) {
    if (N1 == h2.N1 && N2 == h2.N2 && m == h2.m) return;
    h2.N1 = N1, h2.N2 = N2, h2.m = m;
    double N = N1 + N2;
    double M = std::floor((m + 1) * (N1 + 1) / (N + 2));
    h2.M = M;
    h2.A = lg(M + 1) + lg(N1 - M + 1) + lg(m - M + 1) + lg(N2 - m + M + 1);
    h2.d = std::floor(1.5 * std::sqrt((N - m) * m * N1 * N2 / ((N - 1) * N * N))) + 0.5;
    h2.xl = M - h2.d + 0.5;
    h2.xr = M + h2.d + 0.5;
    double xl = h2.xl, xr = h2.xr;
    h2.kl = dres(std::exp(h2.A - lg(xl + 1) - lg(N1 - xl + 1) - lg(m - xl + 1) - lg(N2 - m + xl + 1)));
    h2.kr = dres(std::exp(h2.A - lg(xr) - lg(N1 - xr + 2) - lg(m - xr + 2) - lg(N2 - m + xr)));
    h2.ll = -std::log(xl * (N2 - m + xl) / ((N1 - xl + 1) * (m - xl + 1)));
    h2.lr = -std::log((N1 - xr + 1) * (m - xr + 1) / (xr * (N2 - m + xr)));
    h2.p1 = 2 * h2.d;
    h2.p2 = h2.p1 + h2.kl / h2.ll;
    h2.p3 = h2.p2 + h2.kr / h2.lr;
}

double rhypergeometric_H2PE_() {
    double N1 = h2.N1, N2 = h2.N2, m = h2.m, M = h2.M;
    double lo = m - N2 > 0 ? m - N2 : 0, hi = N1 < m ? N1 : m;
    for (int k = 0; k < RV_ATTEMPTS; k++) {
        double u = ru() * h2.p3, v = ru(), y;
        if (u <= h2.p1) {
            y = std::floor(u + h2.xl);
        } else if (u <= h2.p2) {
            y = std::floor(h2.xl + std::log(v) / h2.ll);
            if (y < lo) continue;
            v = v * (u - h2.p1) * h2.ll;
        } else {
            y = std::floor(h2.xr - std::log(v) / h2.lr);
            if (y > hi) continue;
            v = v * (u - h2.p2) * h2.lr;
        }
        if (M < 100 || y <= 50) {
            double f = rhypergeometric_F(N1, N2, m, y, M);
            if (f >= DMISS) continue;
            if (v <= f) return y;
            continue;
        }
        // Squeeze by upper and lower bounds of ln(p(y)/p(M)).
        double y1 = y + 1, ym = y - M, yn = N1 - y + 1, yk = m - y + 1, nk = N2 - m + y1;
        double r = -ym / y1, s = ym / yn, t = ym / yk, e = -ym / nk;
        double g = yn * yk / (y1 * nk) - 1, dg = g < 0 ? 1 + g : 1;
        double gu = g * (1 + g * (-0.5 + g / 3)), gl = gu - 0.25 * (g * g * g * g) / dg;
        double xm = M + 0.5, xn = N1 - M + 0.5, xk = m - M + 0.5, nm = N2 - m + xm;
        auto cube = [](double z) { return z * (1 + z * (-0.5 + z / 3)); };
        double ub = y * gu - M * gl + 0.0034 + xm * cube(r) + xn * cube(s) + xk * cube(t) + nm * cube(e);
        double lv = std::log(v);
        if (lv > ub) continue;
        auto quart = [](double w, double z) {
            double q = w * z * z * z * z;
            return z < 0 ? q / (1 + z) : q;
        };
        double dsum = quart(xm, r) + quart(xn, s) + quart(xk, t) + quart(nm, e);
        if (lv < ub - 0.25 * dsum + (y + M) * (gl - gu) - 0.0078) return y;
        if (lv <= h2.A - lg(y + 1) - lg(N1 - y + 1) - lg(m - y + 1) - lg(N2 - m + y + 1)) return y;
    }
    return DMISS;
}

}  // namespace

void rhypergeometric_(i64 count, double* out, i64 stride, double N, double K, double n) {
    N = std::floor(N), K = std::floor(K), n = std::floor(n);
    if (!(N <= 1e6) || !(K >= 1 && K <= N - 1) || !(n >= 1 && n <= N - 1)) return rvmissing(count, out, stride);
    double N1 = K < N - K ? K : N - K, N2 = K < N - K ? N - K : K;
    bool small = n <= N / 2;
    double m = small ? n : N - n;
    int t = (small ? 0 : 2) + (K <= N - K ? 0 : 1);
    double M = std::floor((m + 1) * (N1 + 1) / (N + 2));
    double lo = m - N2 > 0 ? m - N2 : 0;
    if (M - lo <= 10) return rhypergeometric_HIN(N1, N2, m, t, count, out, stride);
    h2pesetup(N1, N2, m);
    if (h2.kl >= DMISS || h2.kr >= DMISS) return rvmissing(count, out, stride);
    rvfill(count, out, stride, [&] {
        double y = rhypergeometric_H2PE_();
        return y >= DMISS ? DMISS : untransform(t, y, N, N1, m);
    });
}

double rhypergeometric(double N, double K, double n) {
    return onedraw(rhypergeometric_, N, K, n);
}

}  // namespace dorir
