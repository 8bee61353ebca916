// The saddle-point forms of binomial and Poisson probabilities (C. Loader, "Fast and accurate
// computation of binomial probabilities", 2000): each probability is exp of the Stirling
// remainders and the deviance terms, so its relative error is that of a few small numbers,
// about 1e-15, whatever the size of n.
#include "engine/dist/saddle.h"

#include <cmath>

#include "engine/dist/dist.h"
#include "engine/dist/rvcore.h"

namespace dorir {

namespace {
constexpr double LN_SQRT_2PI = 0.918938533204672741780329736406;
constexpr double LN_2PI = 1.837877066409345483560659472811;
}  // namespace

// The remainder at n = 1/2, 1, 3/2, ..., 15 (index 2n - 1), from 40-digit values.
constexpr double HALVES[30] = {
    0.15342640972002735, 0.081061466795327258, 0.054814121051917654, 0.041340695955409294, 0.033162873519936287,
    0.027677925684998339, 0.023746163656297496, 0.020790672103765093, 0.018488450532673185, 0.016644691189821192,
    0.015134973221917379, 0.013876128823070748, 0.012810465242920227, 0.01189670994589177, 0.011104559758206917,
    0.010411265261972096, 0.0097994161261588033, 0.0092554621827127329, 0.0087687001341393855,
    0.0083305634333628713, 0.0079341145643140205, 0.0075736754879518408, 0.0072445543013203832,
    0.0069428401072095299, 0.0066652470327076824, 0.0064089941880042071, 0.0061717122630394576,
    0.0059513701127588477, 0.0057462165130101157, 0.0055547335519628014};

double stirlerr(double n) {
    double twice = 2 * n;
    if (n <= 15 && twice == std::floor(twice) && twice >= 1) return HALVES[static_cast<int>(twice) - 1];
    if (n >= 8) return randd_stirling(n);
    int s;
    return lgam(n + 1, &s) - (n + 0.5) * std::log(n) + n - LN_SQRT_2PI;
}

double bd0(double x, double np) {
    if (std::fabs(x - np) < 0.1 * (x + np)) {
        // x ln(x/np) + np - x = (x - np) v + 2 x (v^3/3 + v^5/5 + ...), v = (x - np)/(x + np).
        double v = (x - np) / (x + np), s = (x - np) * v, ej = 2 * x * v;
        v *= v;
        for (int j = 1; j < 1000; j++) {
            ej *= v;
            double s1 = s + ej / (2 * j + 1);
            if (s1 == s) return s1;
            s = s1;
        }
        return s;
    }
    // x / np overflows (or underflows) when one of them is below the normal range, as for a
    // density at a point such as 1e-320: the logarithms are then taken apart, so that the
    // deviance stays finite instead of making the probability 0.
    double r = x / np;
    if (!(r > 0 && std::isfinite(r))) return x * (std::log(x) - std::log(np)) + np - x;
    return x * std::log(r) + np - x;
}

double dbinom_raw(double x, double n, double p, double q) {
    if (p == 0) return x == 0 ? 1 : 0;
    if (q == 0) return x == n ? 1 : 0;
    if (x == 0) return n == 0 ? 1 : std::exp(p < 0.1 ? -bd0(n, n * q) - n * p : n * std::log(q));
    if (x == n) return std::exp(q < 0.1 ? -bd0(n, n * p) - n * q : n * std::log(p));
    if (x < 0 || x > n) return 0;
    double lc = stirlerr(n) - stirlerr(x) - stirlerr(n - x) - bd0(x, n * p) - bd0(n - x, n * q);
    double lf = LN_2PI + std::log(x) + std::log1p(-x / n);
    return std::exp(lc - 0.5 * lf);
}

double dpois_raw(double x, double lambda) {
    if (lambda == 0) return x == 0 ? 1 : 0;
    if (x == 0) return std::exp(-lambda);
    if (x < 0) return 0;
    return std::exp(-stirlerr(x) - bd0(x, lambda)) / std::sqrt(2 * M_PI * x);
}

}  // namespace dorir
