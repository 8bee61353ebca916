// Shared pieces of the random-variate generators: the uniform source as the generators consume
// it, the tolerance of the set-up caches, the loop that fills a strided run of draws and polls
// for Break every 500 draws, and the scaling of a standard draw. Internal to engine/dist.
#pragma once
#include <cmath>

#include "engine/dist/distcore.h"
#include "engine/expr/rng.h"

namespace dorir {

// The tolerance of both generator families (randc_eps, randd_eps): 1024 x 2^-52 = 2^-42.
constexpr double RV_TOL = 0x1p-42;
// Attempts of a rejection loop before a draw gives up with "." (a bound that a sound uniform
// stream never reaches: every method here accepts at least a third of its attempts).
constexpr int RV_ATTEMPTS = 1000000;

// The next uniform. The source can return exactly 0 (k/2^32 with k = 0); the generators take
// logarithms and powers of their uniforms, so a 0 is read as 2^-33, half the source's step,
// which keeps every draw finite and inside its support.
inline double ru() {
    double u = urnuni();
    return u > 0 ? u : 0x1p-33;
}

// Whether a parameter differs from its cached value enough to recompute a set-up.
inline bool changed(double x, double cached) { return std::fabs(x - cached) > RV_TOL * std::fabs(cached); }
// Whether x equals v within the family tolerance.
inline bool near(double x, double v) { return std::fabs(x - v) < RV_TOL; }

// Fills out[0], out[stride], ... with count values of draw(); every 500th draw takes one poll
// step and a Break ends the call (the elements not yet written keep their contents).
template <class Draw>
void rvfill(i64 count, double* out, i64 stride, Draw draw) {
    for (i64 i = 0; i < count; i++) {
        out[i * stride] = draw();
        if ((i + 1) % 500 == 0 && dpoll()) return;
    }
}

// Sets count elements to ".".
inline void rvmissing(i64 count, double* out, i64 stride) {
    for (i64 i = 0; i < count; i++) out[i * stride] = DMISS;
}

// x times the scale b (when b is not 1 within the tolerance); what overflows is ".".
inline double rvscale(double x, double b) {
    if (x >= DMISS) return DMISS;
    if (std::fabs(b - 1) > RV_TOL) x *= b;
    return dres(x);
}

// One draw of an array generator: count 1 at stride 1.
template <class... P>
double onedraw(void (*gen)(i64, double*, i64, P...), P... par) {
    double x;
    gen(1, &x, 1, par...);
    return x;
}

// The Stirling remainder ln k! - ((k + 1/2) ln k - k + ln sqrt(2 pi)) for k >= 8, else ".".
double randd_stirling(double k);
// One Poisson draw by multiplying uniforms until the product is at most e = exp(-m).
double rpoisson_expo_(double e);
// Standard normal pairs by the polar method; returns the number of attempts.
int rnormal_rpolar(double pair[2]);

}  // namespace dorir
