// The hypergeometric distribution (k successes in a sample of n drawn without replacement from
// N holding K successes) and the expected reciprocal counts E(1/k | k > 0) of hypergeometric and
// binomial k. The point probability is an exact product of ratios for N <= 10000 and otherwise
// three binomial probabilities in the saddle-point form (saddle.cpp); the distribution function reduces the problem to its smaller
// sample and sums only the shorter tail beside the point, by ratios of neighbours, scaled by
// 1e300 and with compensated summation (the other tail only when cancellation threatens).
#include <cmath>
#include <initializer_list>

#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/dist/saddle.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

constexpr double E1 = 1 - 0x1p-8;  // a tail above it is summed again from the other side

// The floored arguments, or false when they leave the support (nmax: largest N).
bool hgargs(double& N, double& K, double& n, double& k, double nmax) {
    if (dbad(N, K, n, k)) return false;
    N = std::floor(N), K = std::floor(K), n = std::floor(n), k = std::floor(k);
    double lo = n - N + K > 0 ? n - N + K : 0, hi = K < n ? K : n;
    return N <= nmax && K >= 1 && N - K >= 1 && n > 0 && n < N && k >= lo && k <= hi;
}

// C(K, k) C(N - K, n - k) / C(N, n) as a product of ratios; "." when it overflows.
double hypergeometricpx(double N, double K, double n, double k) {
    double p = 1;
    for (double i = 0; i < k; i++) {
        p *= (n - i) * (K - i) / ((k - i) * (N - i));
        if (p == 0) return 0;
        if (!std::isfinite(p)) return DMISS;
    }
    for (double j = k; j < n; j++) {
        p *= (N - K + k - j) / (N - j);
        if (p == 0) return 0;
        if (!std::isfinite(p)) return DMISS;
    }
    return p;
}

// The running value of a compensated sum.
struct csumdf {
    double s = 0, e = 0;  // running sum and accumulated rounding error
    void add(double x) {
        double old = s;
        s = old + x;
        accumerr(&e, &s, &old, x);
    }
    double value() const { return s + e; }
};

// P(X = j) / P(X = m) summed over j below m (down) or above m (up) for X of (N, l, h), starting
// from scale = P(m) x 1e300; "." when a term or the sum overflows.
double tailsum(double N, double l, double h, double m, double scale, bool down) {
    csumdf sum;
    double t = scale;
    if (down) {
        for (double j = m; j >= 1; j--) {
            t *= j * (N - l - h + j) / ((l - j + 1) * (h - j + 1));
            if (t == 0) break;
            sum.add(t);
            if (!std::isfinite(t) || !std::isfinite(sum.s)) return DMISS;
        }
    } else {
        for (double j = m; j <= h - 1; j++) {
            t *= (l - j) * (h - j) / ((j + 1) * (N - l - h + j + 1));
            if (t == 0) break;
            sum.add(t);
            if (!std::isfinite(t) || !std::isfinite(sum.s)) return DMISS;
        }
    }
    return sum.value() / 1e300;
}

// The sum of the log-gammas of the terms in plus minus those in minus ("." if one is missing).
double lgsum(std::initializer_list<double> plus, std::initializer_list<double> minus) {
    double s = 0;
    for (double v : plus) {
        double g = stlgma(v);
        if (g >= DMISS) return DMISS;
        s += g;
    }
    for (double v : minus) {
        double g = stlgma(v);
        if (g >= DMISS) return DMISS;
        s -= g;
    }
    return s;
}

double expof(double l) { return l >= DMISS ? DMISS : stexp(l); }

// The checks shared by the expected reciprocal counts.
bool e1args(double N, double K, double n) {
    if (dbad(N, K, n) || N < K || N < n || N < 1 || K < 1 || n < 1) return false;
    return N == std::floor(N + 0.5) && K == std::floor(K + 0.5) && n == std::floor(n + 0.5);
}

}  // namespace

double hypergeometricp(double N, double K, double n, double k) {
    if (!hgargs(N, K, n, k, TWO53 - 1)) return DMISS;
    if (N <= 10000) {
        double p = hypergeometricpx(N, K, n, k);
        if (p != 0 && p < DMISS) return p;
    }
    // C(K, k) C(N - K, n - k) / C(N, n) as three binomial probabilities at p = n/N in the
    // saddle-point form, which keeps the digits that a sum of large log-gammas loses.
    if (lgsum({N + 1}, {}) >= DMISS) return DMISS;
    double p = n / N, q = (N - n) / N;
    return dres(dbinom_raw(k, K, p, q) * dbinom_raw(n - k, N - K, p, q) / dbinom_raw(n, N, p, q));
}

double hypergeometric(double N, double K, double n, double k) {
    if (!hgargs(N, K, n, k, 100000)) return DMISS;
    // The smaller of K and n plays the sample h and the other the successes l.
    double h, l;
    if ((K < N - K ? K : N - K) < (n < N - n ? n : N - n))
        h = K, l = n;
    else
        h = n, l = K;
    double m = k;
    bool wantupper = false;
    if (h > N - h) {
        h = N - h;
        m = l - k;
        wantupper = true;
    }
    double pm = hypergeometricp(N, l, h, m);
    if (pm >= DMISS) return DMISS;
    if (pm == 0) return k > std::floor((n + 1) * (K + 1) / (N + 2)) ? 1 : 0;
    bool down = m <= h - m;
    double tail = tailsum(N, l, h, m, pm * 1e300, down);
    if (tail >= DMISS) return DMISS;
    double r;
    if (down != wantupper) {
        r = pm + tail;
    } else if (tail > E1) {
        double other = tailsum(N, l, h, m, pm * 1e300, !down);
        if (other >= DMISS) return DMISS;
        r = pm + other;
    } else {
        r = 1 - tail;
    }
    if (r > 1) r = 1;
    return r < DTINY ? 0 : r;
}

double E1overkHyp(double N, double K, double n) {
    if (!e1args(N, K, n)) return DMISS;
    if (N == 1 || K == 1 || n == 1) return 1;
    if (N == n) return 1 / K;
    double lo = K + n - N > 1 ? K + n - N : 1, hi = K < n ? K : n, sum = 0;
    for (double i = lo; i <= hi; i++) {
        double p = expof(lgsum({N - n + 1, K + 1, N - K + 1, n + 1},
                               {i + 1, K - i + 1, n - i + 1, N - K - n + i + 1, N + 1}));
        if (p >= DMISS || dpoll()) return DMISS;
        sum += p / i;
    }
    if (K + n - N < 1) {
        double p0 = expof(lgsum({N - K + 1, N - n + 1}, {N - K - n + 1, N + 1}));
        if (p0 >= DMISS) return DMISS;
        return dres(sum / (1 - p0));
    }
    return sum;
}

double E1overkBin(double N, double K, double n) {
    if (!e1args(N, K, n)) return DMISS;
    if (N == 1 || n == 1) return 1;
    if (N == K) return 1 / n;
    double p = K / N, q = (N - K) / N, lp = std::log(p), lq = std::log(q), sum = 0;
    for (double i = 1; i <= n - 1; i++) {
        double l = lgsum({n + 1}, {i + 1, n - i + 1});
        double t = l >= DMISS ? DMISS : stexp(l + i * lp + (n - i) * lq);
        if (t >= DMISS || dpoll()) return DMISS;
        sum += t / i;
    }
    double pn = stexp(n * lp), qn = stexp(n * lq);
    if (pn >= DMISS || qn >= DMISS) return DMISS;
    return dres((pn / n + sum) / (1 - qn));
}

}  // namespace dorir
