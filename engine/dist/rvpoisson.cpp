// Poisson variates: for means up to 15 an exact search outward from the mode started from a
// table of two-point probabilities (the modal method of A. W. Kemp and C. D. Kemp, "Poisson
// random variate generation", Applied Statistics 40 (1991) 143-158); up to 125 inversion by a
// search from the mode; above 125 the exponential-majorising rejection method PTPE of
// V. Kachitvichyanukul and B. W. Schmeiser, "Poisson random variate generation" (Purdue
// research memorandum 81-4, 1981), with its squeezes; and the multiplication method for the tiny
// means of the negative binomial mixture. Also the Stirling-series remainder that the rejection
// methods share.
#include <cmath>
#include <initializer_list>

#include "engine/dist/dist.h"
#include "engine/base/reset.h"
#include "engine/dist/rvcore.h"
#include "engine/dist/rvgen.h"
#include "engine/expr/mathfn.h"

namespace dorir {

double randd_stirling(double k) {
    // |B_2j| / (2j (2j - 1)), j = 1..9.
    constexpr double S[] = {1.0 / 12, 1.0 / 360, 1.0 / 1260, 1.0 / 1680, 1.0 / 1188, 691.0 / 360360,
                            1.0 / 156, 3617.0 / 122400, 43867.0 / 244188};
    if (!(k >= 8) || dbad(k)) return DMISS;
    int top = k <= 10 ? 8 : k < 15 ? 7 : k < 22 ? 6 : k < 35 ? 5 : k < 80 ? 4 : k < 300 ? 3 : 2;
    double k2 = k * k, g = S[top] / k2;
    for (int j = top - 1; j >= 1; j--) g = (S[j] - g) / k2;
    double d = (S[0] - g) / k;
    return std::isfinite(d) ? d : DMISS;
}

double rpoisson_expo_(double e) {
    double prod = 1;
    int n = 0;
    do {
        prod *= ru();
        n++;
    } while (prod > e);
    return n - 1;
}

namespace {

// A[M] = p(M) + p(M + 1) of the Poisson distribution with mean M + 1: 2 (M+1)^(M+1) e^-(M+1) / (M+1)!.
constexpr double KA[30] = {
    0.73575888234288464, 0.54134113294645077, 0.44808361531077549, 0.39073362962632918, 0.35093473953570141,
    0.32124628209596005, 0.29800555934867577, 0.27917306390119385, 0.26351128001904536, 0.2502200714422666,
    0.23875612045605098, 0.22873583101889306, 0.21987962849682174, 0.21197829586103107, 0.20487173332906838,
    0.19843506324431164, 0.19256925559689067, 0.18719463297740281, 0.18224626493682458, 0.17767063478417044,
    0.17342318320673507, 0.1694664685505248, 0.16576876878293728, 0.1623030050545034, 0.15904590293613089,
    0.15597733170357596, 0.15307977866104325, 0.15033792705374735, 0.14773831427866985, 0.14526905294318299};

// The modal method's weights for one mean, kept for the next call with the same mean (they
// depend on nothing else, so the draws are those of forming them afresh).
struct kplowdf {
    double m = -1;         // mean of the weights
    int M;                 // floor(m)
    double q[64];          // weights proportional to p(0..2M+1)
    double pair;           // q(M) + q(M + 1)
    int nv;                // values visited by stage 1
    int val[64];           // the values in the order of stage 1: M-1, M+2, M-2, M+3, ...
    double cum[64];        // the running sum after each
    u8 guide[65];          // for u in [b/64, (b+1)/64): no entry before guide[b] reaches u
    double H;              // p(x) / q(x)
    double cum2[64];       // stage 2: s/(H - 1) plus the weights in the order M, M+1, M-1, M+2, ...
    int val2[64];          // its values
} kp;

void kplowsetup(double m) {
    kp.m = m;
    kp.M = static_cast<int>(std::floor(m));
    int iM = kp.M;
    double* q = kp.q;
    q[iM] = KA[iM] * (iM + 1) / (iM + 1 + m);
    q[iM + 1] = KA[iM] - q[iM];
    for (int x = iM; x > 0; x--) q[x - 1] = q[x] * x / m;
    for (int x = iM + 1; x < 2 * iM + 1; x++) q[x + 1] = q[x] * m / (x + 1);
    kp.pair = q[iM] + q[iM + 1];
    double s = kp.pair;
    kp.nv = 0;
    for (int i = 1; i <= iM; i++) {
        for (int x : {iM - i, iM + 1 + i}) {
            s += q[x];
            kp.val[kp.nv] = x;
            kp.cum[kp.nv++] = s;
        }
    }
    for (int b = 0, k = 0; b <= 64; b++) {
        while (k < kp.nv && kp.cum[k] < b / 64.0) k++;
        kp.guide[b] = static_cast<u8>(k);
    }
    kp.H = std::exp(-m) / q[0];
    double s1 = s / (kp.H - 1);
    int k = 0;
    for (int i = 0; i <= iM; i++) {
        for (int x : {iM - i, iM + 1 + i}) {
            s1 += q[x];
            kp.val2[k] = x;
            kp.cum2[k++] = s1;
        }
    }
}

// One draw of the modal method for a mean up to 15.
double rpoisson_KPLOW_(double m) {
    if (m != kp.m) {
        if (std::floor(m) + 1 > 30) return DMISS;
        kplowsetup(m);
    }
    const int iM = kp.M, last = 2 * iM + 1;
    for (int attempt = 0; attempt < 10; attempt++) {
        double u = ru();
        if (u <= kp.pair) return u < kp.q[iM] ? iM : iM + 1;
        // Stage 1: the first value of the visiting order whose running sum reaches u (the
        // entries before the guide's start cannot).
        for (int k = kp.guide[static_cast<int>(u * 64)]; k < kp.nv; k++)
            if (u <= kp.cum[k]) return kp.val[k];
        double s = kp.nv ? kp.cum[kp.nv - 1] : kp.pair, H = kp.H;
        if (u <= H * s) {
            // Stage 2: the weights fall short of the probabilities by the factor H.
            double u1 = u / (H - 1);
            for (int k = 0; k < 2 * (iM + 1); k++)
                if (u1 <= kp.cum2[k]) return kp.val2[k];
        }
        // Stage 3: the upper tail in true probabilities.
        double P = H * kp.q[last], sum = H * s;
        for (int x = last + 1; x <= 500; x++) {
            P *= m / x;
            sum += P;
            if (u <= sum) return x;
        }
    }
    return DMISS;
}

// Inversion from the mode r0 = floor(m + 1/2).
struct invdf {
    double m = 0;        // mean of the set-up
    double r0, pr0, hh;  // the start, p(r0), an upper bound of F(r0)
    double F;            // the distribution function at r0, -1 until needed
} pin;

double rpoisson_inv_() {
    double m = pin.m, r0 = pin.r0;
    for (int k = 0; k < 10; k++) {
        double u = ru();
        bool up;
        if (u <= 0.5) {
            up = false;
        } else if (u >= pin.hh) {
            up = true;
        } else {
            if (pin.F < 0) pin.F = gammaptail2(r0 + 1, m);
            up = u > pin.F;
        }
        if (!up) {
            double P = pin.pr0, s = P, x = r0;
            while (u >= s) {
                P *= x / m;
                x -= 1;
                if (x < 0) return 0;
                s += P;
            }
            return x;
        }
        double v = 1 - u, P = pin.pr0, s = 0, x = r0;
        for (;;) {
            P *= m / (x + 1);
            x += 1;
            if (P == 0 || x > 65535) break;
            s += P;
            if (v < s) return x;
        }
    }
    return DMISS;
}

// PTPE.
struct ptpedf {
    double m = 0;                            // mean of the set-up
    double M, p1, p2, p3, p4, c, xm, xl, xr, ll, lr;
    bool tail = false;                       // dM and lMm computed
    double dM, lMm;                          // delta(M) and ln(M/m)
} pt;

// The set-up caches start empty again when the engine is reset.
const resetter reset_here({kp, pin, pt});

void ptpesetup(double m) {
    if (!changed(m, pt.m)) return;
    pt.m = m;
    pt.M = std::floor(m);
    pt.p1 = std::floor(2.195 * std::sqrt(pt.M) - 2.2) + 0.5;
    pt.c = 0.133 + 8.56 / (6.83 + m);
    pt.xm = pt.M + 0.5;
    pt.xl = pt.xm - pt.p1;
    pt.xr = pt.xm + pt.p1;
    double al = (m - pt.xl) / m;
    pt.ll = al * (1 + al / 2);
    double ar = (pt.xr - m) / pt.xr;
    pt.lr = ar * (1 + ar / 2);
    pt.p2 = pt.p1 * (1 + 2 * pt.c);
    pt.p3 = pt.p2 + (0.109 + 8.25 / (10.86 + m)) / pt.ll;
    pt.p4 = pt.p3 + pt.c / pt.lr;
    pt.tail = false;
}

double rpoisson_PTPE_() {
    double m = pt.m, M = pt.M;
    for (int k = 0; k < RV_ATTEMPTS; k++) {
        double u = ru() * pt.p4, v = ru(), y;
        if (u <= pt.p1) return std::floor(pt.xm - pt.p1 * v + u);
        if (u <= pt.p2) {
            double x = pt.xl + (u - pt.p1) / pt.c;
            v = v * pt.c + 1 - std::fabs(pt.xm - x) / pt.p1;
            if (v > 1) continue;
            y = std::floor(x);
        } else if (u <= pt.p3) {
            y = std::floor(pt.xl + std::log(v) / pt.ll);
            if (y < 0) continue;
            v = v * (u - pt.p2) * pt.ll;
        } else {
            y = std::floor(pt.xr - std::log(v) / pt.lr);
            v = v * (u - pt.p3) * pt.lr;
        }
        if (M < 100 || y <= 50) {
            // p(y)/p(M) as a product of successive ratios.
            double f = 1;
            if (y > M)
                for (double i = M + 1; i <= y; i++) f *= m / i;
            else
                for (double i = y + 1; i <= M; i++) f *= i / m;
            if (v <= f) return y;
            continue;
        }
        double t = (m - y) / y;
        double b = y - m + (y + 0.5) * t * ((t / 3 - 0.5) * t + 1) + 0.00084;
        double lv = std::log(v);
        if (lv > b) continue;
        double w = (y + 0.5) * t * t * t * t / 4;
        if (t < 0) w /= 1 + t;
        if (lv < b - w - 0.004) return y;
        if (!pt.tail) {
            pt.dM = randd_stirling(M);
            pt.lMm = std::log(M / m);
            pt.tail = true;
        }
        double dy = randd_stirling(y);
        if (pt.dM >= DMISS || dy >= DMISS) return DMISS;
        if (lv <= pt.dM - dy + (y - M) + pt.xm * pt.lMm + (y + 0.5) * std::log(m / y)) return y;
    }
    return DMISS;
}

}  // namespace

void rpoisson_(i64 count, double* out, i64 stride, double m) {
    if (!(m >= 1e-6 && m <= 1e11)) return rvmissing(count, out, stride);
    if (m <= 15) return rvfill(count, out, stride, [&] { return rpoisson_KPLOW_(m); });
    if (m <= 125) {
        if (changed(m, pin.m)) {
            pin.m = m;
            pin.r0 = std::floor(m + 0.5);
            pin.hh = 0.5 + 7.0 / 6.0 * std::sqrt(1 / (2 * M_PI * pin.r0));
            pin.pr0 = std::exp(pin.r0 * std::log(m) - m - stlgma(pin.r0 + 1));
            pin.F = -1;
        }
        return rvfill(count, out, stride, [] { return rpoisson_inv_(); });
    }
    ptpesetup(m);
    rvfill(count, out, stride, [] { return rpoisson_PTPE_(); });
}

double rpoisson(double m) {
    // One draw of a small mean goes straight to the modal method (a single draw never polls).
    if (m >= 1e-6 && m <= 15) return rpoisson_KPLOW_(m);
    return onedraw(rpoisson_, m);
}

}  // namespace dorir
