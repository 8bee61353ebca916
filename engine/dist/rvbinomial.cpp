// Binomial variates, drawn on the side of the smaller of p and 1 - p and flipped back: inversion
// for n min(p, 1-p) up to 15, a modal search down and up from the mode up to 125, and above that
// (or for n beyond 2147483620) BTPE of V. Kachitvichyanukul and B. W. Schmeiser, "Binomial
// random variate generation", CACM 31 (1988) 216-222, with the Stirling remainder of
// rvpoisson.cpp in its final test.
#include <cmath>

#include "engine/data/vartype.h"
#include "engine/base/reset.h"
#include "engine/dist/rvcore.h"
#include "engine/dist/rvgen.h"

namespace dorir {

namespace {

// The binomial probability of the mode M by Stirling's formula with its remainders; ".".
double rbinomial_pm(double M, double n, double r) {
    if (r == 0 || r == 1) return 0;
    double q = 1 - r;
    if (M == 0) return std::exp(n * std::log1p(-r));
    if (M == n) return std::pow(r, n);
    double g = n - M + 1, h = (n + 1) / g;
    double d1 = randd_stirling(n + 1), d2 = randd_stirling(M + 1), d3 = randd_stirling(g);
    if (d1 >= DMISS || d2 >= DMISS || d3 >= DMISS) return DMISS;
    constexpr double e_rt2pi = 1.0844375514192277;  // e / sqrt(2 pi)
    return dres(std::sqrt(h / (M + 1)) * e_rt2pi *
                std::exp(n * std::log(h * q) + M * std::log(r * g / (q * (M + 1))) + d1 - d2 - d3));
}

// The smaller of p and 1 - p and whether the draws are flipped.
struct sidedf {
    bool flip;      // p above 1/2: draw n - X
    double r, q;    // min(p, 1 - p) and its complement
};
sidedf side(double p) { return {p > 0.5, p > 0.5 ? 1 - p : p, p > 0.5 ? p : 1 - p}; }

struct bininvdf {
    double n = -1, p = 0;  // parameters of the set-up (n exact)
    sidedf s;
    double qn, odds;       // q^n and r/q
} bi;

void rbinomial_inv(int n, i64 count, double* out, i64 stride, double p) {
    if (n != bi.n || changed(p, bi.p)) {
        bi.n = n, bi.p = p;
        bi.s = side(p);
        bi.qn = std::exp(n * std::log1p(-bi.s.r));  // q^n, keeping the digits of a small r
        bi.odds = bi.s.r / bi.s.q;
    }
    rvfill(count, out, stride, [n] {
        double P = bi.qn, u = ru(), x = 0;
        for (; x < n; x++) {
            u -= P;
            if (u <= 0) break;
            P *= (n - x) / (x + 1) * bi.odds;
        }
        return bi.s.flip ? n - x : x;
    });
}

struct mdudf {
    double n = -1, p = 0;  // parameters of the set-up
    sidedf s;
    double M, pM;          // the mode and its probability
} md;

void rbinomial_MDU(int n, i64 count, double* out, i64 stride, double p) {
    if (n != md.n || changed(p, md.p)) {
        md.n = n, md.p = p;
        md.s = side(p);
        md.M = std::floor((n + 1) * md.s.r);
        md.pM = rbinomial_pm(md.M, n, md.s.r);
    }
    if (md.pM >= DMISS) return rvmissing(count, out, stride);
    rvfill(count, out, stride, [n] {
        double r = md.s.r, q = md.s.q, u = ru() - md.pM;
        if (u <= 0) return md.s.flip ? n - md.M : md.M;
        double xd = md.M, xu = md.M, pd = md.pM, pu = md.pM;
        while (xd > 0 || xu < n) {
            if (xd > 0) {
                pd *= xd * q / ((n - xd + 1) * r);
                xd -= 1;
                u -= pd;
                if (u <= 0) return md.s.flip ? n - xd : xd;
            }
            if (xu < n) {
                pu *= (n - xu) * r / ((xu + 1) * q);
                xu += 1;
                u -= pu;
                if (u <= 0) return md.s.flip ? n - xu : xu;
            }
        }
        return DMISS;  // rounding left u above the whole mass
    });
}

struct btpedf {
    double n = -1, p = 0;                 // parameters of the set-up
    sidedf s;
    double M, npq, p1, p2, p3, p4, xm, xl, xr, c, ll, lr;
    bool tail = false;                    // dM and dnM computed
    double dM, dnM;                       // delta(M + 1) and delta(n - M + 1)
} bt;

// The set-up caches start empty again when the engine is reset.
const resetter reset_here({bi, md, bt});

void btpesetup(double n, double p) {
    if (n == bt.n && !changed(p, bt.p)) return;
    bt.n = n, bt.p = p;
    bt.s = side(p);
    double r = bt.s.r, q = bt.s.q, fm = n * r + r;
    bt.M = std::floor(fm);
    bt.npq = n * r * q;
    bt.p1 = std::floor(2.195 * std::sqrt(bt.npq) - 4.6 * q) + 0.5;
    bt.xm = bt.M + 0.5;
    bt.xl = bt.xm - bt.p1;
    bt.xr = bt.xm + bt.p1;
    bt.c = 0.134 + 20.5 / (15.3 + bt.M);
    double al = (fm - bt.xl) / (fm - bt.xl * r);
    bt.ll = al * (1 + al / 2);
    double ar = (bt.xr - fm) / (bt.xr * q);
    bt.lr = ar * (1 + ar / 2);
    bt.p2 = bt.p1 * (1 + 2 * bt.c);
    bt.p3 = bt.p2 + bt.c / bt.ll;
    bt.p4 = bt.p3 + bt.c / bt.lr;
    bt.tail = false;
}

double rbinomial_BTPE_() {
    double n = bt.n, r = bt.s.r, q = bt.s.q, M = bt.M;
    auto flip = [&](double y) { return bt.s.flip ? n - y : y; };
    for (int k = 0; k < RV_ATTEMPTS; k++) {
        double u = ru() * bt.p4, v = ru(), y;
        if (u <= bt.p1) return flip(std::floor(bt.xm - bt.p1 * v + u));
        if (u <= bt.p2) {
            double x = bt.xl + (u - bt.p1) / bt.c;
            v = v * bt.c + 1 - std::fabs(M - x + 0.5) / bt.p1;
            if (v > 1) continue;
            y = std::floor(x);
        } else if (u <= bt.p3) {
            y = std::floor(bt.xl + std::log(v) / bt.ll);
            if (y < 0) continue;
            v = v * (u - bt.p2) * bt.ll;
        } else {
            y = std::floor(bt.xr - std::log(v) / bt.lr);
            if (y > n) continue;
            v = v * (u - bt.p3) * bt.lr;
        }
        double kk = std::fabs(y - M);
        if (kk <= 20 || kk >= bt.npq / 2 - 1) {
            // p(y)/p(M) as a product of successive ratios.
            double s = r / q, a = s * (n + 1), F = 1;
            if (M < y)
                for (double i = M + 1; i <= y; i++) F *= a / i - s;
            else if (M > y)
                for (double i = y + 1; i <= M; i++) F /= a / i - s;
            if (v <= F) return flip(y);
            continue;
        }
        double rho = (kk / bt.npq) * ((kk * (kk / 3 + 0.625) + 1.0 / 6) / bt.npq + 0.5);
        double t = -kk * kk / (2 * bt.npq), lv = std::log(v);
        if (lv < t - rho) return flip(y);
        if (lv > t + rho) continue;
        if (!bt.tail) {
            bt.dM = randd_stirling(M + 1);
            bt.dnM = randd_stirling(n - M + 1);
            bt.tail = true;
        }
        double dy = randd_stirling(y + 1), dny = randd_stirling(n - y + 1);
        if (bt.dM >= DMISS || bt.dnM >= DMISS || dy >= DMISS || dny >= DMISS) continue;
        double bound = bt.xm * std::log((M + 1) / (y + 1)) + (n - M + 0.5) * std::log((n - M + 1) / (n - y + 1)) +
                       (y - M) * std::log((n - y + 1) * r / ((y + 1) * q)) + bt.dM + bt.dnM - dy - dny;
        if (lv <= bound) return flip(y);
    }
    return DMISS;
}

}  // namespace

void rbinomial_(i64 count, double* out, i64 stride, double n, double p) {
    n = std::floor(n);
    if (!(n >= 1 && n <= 1e11) || !(p >= 1e-8 && p <= 1 - 1e-8)) return rvmissing(count, out, stride);
    double t = n * (p < 1 - p ? p : 1 - p);
    if (n <= max_stlong) {
        int in = static_cast<int>(n);
        if (t <= 15) return rbinomial_inv(in, count, out, stride, p);
        if (t <= 125) return rbinomial_MDU(in, count, out, stride, p);
    }
    btpesetup(n, p);
    rvfill(count, out, stride, [] { return rbinomial_BTPE_(); });
}

double rbinomial(double n, double p) {
    return onedraw(rbinomial_, n, p);
}

}  // namespace dorir
