// The random-variate generators: parameter domains, the uniforms each simple case consumes, a
// seed reproducing every draw, a uniform of exactly 0, Break, and goodness of fit of large
// samples against the exact distributions in every algorithm regime (chi-squared tests on
// equiprobable bins for the continuous families and on the support values for the discrete
// ones, the probabilities from the distribution functions). The seed is fixed, so the tests
// are deterministic; a wrong algorithm gives p-values far below the 1e-4 they require.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/dist/dist.h"
#include "engine/dist/rvgen.h"
#include "engine/expr/mathfn.h"
#include "engine/expr/rng.h"
#include "exprkit.h"

using namespace dorir;

namespace {

// Keeps the uniform stream's state and restores it.
struct stream_guard {
    urnstatedf saved = urnstate;
    ~stream_guard() { urnstate = saved; }
};

// Makes output number i (0 = the next one) of the uniform stream exactly 0 by choosing the
// congruential part of the state: the outputs are x_i + y_i + z_i + (w_i << 16), and x_i is
// affine in x_0 with the odd multiplier 69069^i.
void zero_at(int i) {
    urnstatedf s = urnstate;
    for (int k = 0; k <= i; k++) {
        s.y ^= s.y << 13;
        s.y ^= s.y >> 17;
        s.y ^= s.y << 5;
        s.z = 65184u * (s.z & 65535u) + (s.z >> 16);
        s.w = 63663u * (s.w & 65535u) + (s.w >> 16);
    }
    u32 target = 0u - (s.y + s.z + (s.w << 16));  // the x_(i+1) that makes the output 0
    u32 mul = 1, add = 0;                          // x_(i+1) = mul x_0 + add
    for (int k = 0; k <= i; k++) {
        add = 69069u * add + 1234567u;
        mul = 69069u * mul;
    }
    u32 inv = 1;  // inverse of the odd mul modulo 2^32 by Newton's iteration
    for (int k = 0; k < 6; k++) inv *= 2 - mul * inv;
    urnstate.x = inv * (target - add);
}

// One draw of each generator family, by name, for the tables below.
struct gendf {
    const char* name;                     // what it draws
    std::function<double()> draw;         // one draw
    double lo, hi;                        // the support
};

std::vector<gendf> generators() {
    const double inf = HUGE_VAL;
    return {
        {"rnormal", [] { return rnormal(0, 1); }, -inf, inf},
        {"rt(1)", [] { return rt(1); }, -inf, inf},
        {"rt(4)", [] { return rt(4); }, -inf, inf},
        {"rgamma(1,2)", [] { return rgamma(1, 2); }, 0, inf},
        {"rgamma(.3,1)", [] { return rgamma(0.3, 1); }, 0, inf},
        {"rgamma(1.5,1)", [] { return rgamma(1.5, 1); }, 0, inf},
        {"rgamma(6,1)", [] { return rgamma(6, 1); }, 0, inf},
        {"rbeta(1,1)", [] { return rbeta(1, 1); }, 0, 1},
        {"rbeta(1,3)", [] { return rbeta(1, 3); }, 0, 1},
        {"rbeta(.05,1)", [] { return rbeta(0.05, 1); }, 0, 1},
        {"rbeta(.3,.4)", [] { return rbeta(0.3, 0.4); }, 0, 1},
        {"rbeta(.7,.6)", [] { return rbeta(0.7, 0.6); }, 0, 1},
        {"rbeta(.5,3)", [] { return rbeta(0.5, 3); }, 0, 1},
        {"rbeta(4,4)", [] { return rbeta(4, 4); }, 0, 1},
        {"rbeta(2.5,6)", [] { return rbeta(2.5, 6); }, 0, 1},
        {"rpoisson(3)", [] { return rpoisson(3); }, 0, inf},
        {"rpoisson(50)", [] { return rpoisson(50); }, 0, inf},
        {"rpoisson(500)", [] { return rpoisson(500); }, 0, inf},
        {"rbinomial(20,.3)", [] { return rbinomial(20, 0.3); }, 0, 20},
        {"rbinomial(200,.4)", [] { return rbinomial(200, 0.4); }, 0, 200},
        {"rbinomial(2000,.4)", [] { return rbinomial(2000, 0.4); }, 0, 2000},
        {"rnbinomial(1,.3)", [] { return rnbinomial(1, 0.3); }, 0, inf},
        {"rnbinomial(3.5,.5)", [] { return rnbinomial(3.5, 0.5); }, 0, inf},
        {"rnbinomial(3.5,.01)", [] { return rnbinomial(3.5, 0.01); }, 0, inf},
        {"rhypergeometric(10,3,4)", [] { return rhypergeometric(10, 3, 4); }, 0, 3},
        {"rhypergeometric(1000,600,700)", [] { return rhypergeometric(1000, 600, 700); }, 300, 600},
    };
}

// ---- goodness of fit ----------------------------------------------------------------------------

// The p-value of the chi-squared statistic of counts against expected counts.
double chisq_p(const std::vector<double>& count, const std::vector<double>& expected) {
    double x2 = 0;
    for (size_t i = 0; i < count.size(); i++) x2 += (count[i] - expected[i]) * (count[i] - expected[i]) / expected[i];
    return chi2tail2(x2, static_cast<double>(count.size() - 1));
}

// Continuous: bins between the quantiles j/B of the distribution (quantile(p)).
double fit_continuous(const std::vector<double>& x, const std::function<double(double)>& quantile, int B = 50) {
    std::vector<double> edge;
    for (int j = 1; j < B; j++) edge.push_back(quantile(static_cast<double>(j) / B));
    std::vector<double> count(B, 0), expected(B, static_cast<double>(x.size()) / B);
    for (double v : x) count[std::upper_bound(edge.begin(), edge.end(), v) - edge.begin()] += 1;
    return chisq_p(count, expected);
}

// Discrete: one bin per support value from lo to hi, the tails beyond pooled into the end bins;
// cdf(k) = P(X <= k).
double fit_discrete(const std::vector<double>& x, const std::function<double(double)>& cdf, double lo, double hi) {
    int B = static_cast<int>(hi - lo) + 1;
    std::vector<double> count(B, 0), expected(B);
    double n = static_cast<double>(x.size());
    for (int j = 0; j < B; j++) {
        double k = lo + j;
        double up = j == B - 1 ? 1 : cdf(k), down = j == 0 ? 0 : cdf(k - 1);
        expected[j] = n * (up - down);
    }
    for (double v : x) {
        int j = static_cast<int>(std::clamp(v, lo, hi) - lo);
        count[j] += 1;
    }
    return chisq_p(count, expected);
}

// The support values whose expected counts reach 5 at the sample size n: the narrowest [lo, hi]
// with both end tails of mass at least 5/n.
std::pair<double, double> support(const std::function<double(double)>& cdf, double from, double n) {
    double lo = from;
    while (cdf(lo) < 5 / n) lo += 1;
    double hi = lo;
    while (1 - cdf(hi) >= 5 / n) hi += 1;
    return {lo, hi};
}

std::vector<double> sample(i64 n, const std::function<void(i64, double*)>& fill) {
    std::vector<double> x(static_cast<size_t>(n));
    fill(n, x.data());
    return x;
}

constexpr i64 N = 200000;
constexpr double PMIN = 1e-4;

}  // namespace

TEST(DistRng, DomainsGiveMissing) {
    exprkit::clear_data();
    const char* missing[] = {
        "rnormal(0,0)", "rnormal(.,1)", "rnormal(0,.)", "rt(.5)", "rt(9007199254740992)", "rchi2(1e-4)",
        "rgamma(.5,0)", "rgamma(9e-5,1)", "rgamma(1.1e8,1)", "rbeta(.04,1)", "rbeta(1,.14)", "rbeta(1e6,1)",
        "rpoisson(0)", "rpoisson(5e-7)", "rpoisson(2e11)", "rbinomial(10,0)", "rbinomial(10,1)", "rbinomial(.9,.5)",
        "rbinomial(2e11,.5)", "rbinomial(10,5e-9)", "rnbinomial(.05,.5)", "rnbinomial(2,.99995)", "rhypergeometric(10,10,5)",
        "rhypergeometric(10,3,10)", "rhypergeometric(2000000,5,5)", "rhypergeometric(10,0,5)", "rpoisson(.)",
    };
    for (const char* t : missing) EXPECT_EQ(exprkit::eval(t).num, misval) << t;
    const char* valid[] = {"rbeta(.14,1)", "rpoisson(1e-6)", "rnormal()", "rnormal(5)", "rchi2(2)", "rt(1)",
                           "rbinomial(1e11,.5)", "rhypergeometric(1000000,5,5)", "rnbinomial(1e5,.5)"};
    for (const char* t : valid) EXPECT_LT(exprkit::eval(t).num, misval) << t;
}

TEST(DistRng, SimpleCasesConsumeTheirUniforms) {
    exprkit::clear_data();
    seturnseed_i4(12345);
    stream_guard g;
    auto next = [](int k) {
        std::vector<double> u;
        for (int i = 0; i < k; i++) u.push_back(urnuni());
        return u;
    };
    urnstatedf s = urnstate;
    std::vector<double> u = next(2);
    urnstate = s;
    EXPECT_EQ(rbeta(1, 1), u[0]);
    urnstate = s;
    EXPECT_EQ(rbeta(2, 1), std::max(u[0], u[1]));
    urnstate = s;
    EXPECT_EQ(rbeta(1, 2), std::min(u[0], u[1]));
    urnstate = s;
    EXPECT_EQ(rgamma(1, 1), -std::log(u[0]));
    EXPECT_EQ(urnuni(), u[1]);  // exactly one uniform
    urnstate = s;
    EXPECT_EQ(rchi2(2), -2 * std::log(u[0]));
    urnstate = s;
    double a = rbinomial(10.7, 0.5);
    urnstate = s;
    EXPECT_EQ(a, rbinomial(10, 0.5));
    // rnormal() is rnormal(0, 1) and rnormal(m) is rnormal(m, 1).
    urnstate = s;
    double z = exprkit::eval("rnormal()").num;
    urnstate = s;
    EXPECT_EQ(exprkit::eval("rnormal(5)").num, z + 5);
}

TEST(DistRng, SeedReproducesEveryGenerator) {
    exprkit::clear_data();
    stream_guard g;
    for (const gendf& gen : generators()) {
        seturnseed_i4(12345);
        std::vector<double> first;
        for (int i = 0; i < 40; i++) first.push_back(gen.draw());
        seturnseed_i4(12345);
        for (int i = 0; i < 40; i++) EXPECT_EQ(gen.draw(), first[i]) << gen.name << " " << i;
    }
    // The array form at a stride writes the draws the one-draw calls give, in order.
    seturnseed_i4(99);
    double out[30];
    std::fill(out, out + 30, -1.0);
    rgamma_(10, out, 3, 6, 2);
    seturnseed_i4(99);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(out[3 * i], rgamma(6, 2)) << i;
        EXPECT_EQ(out[3 * i + 1], -1.0);
    }
}

TEST(DistRng, ZeroUniformStaysInsideTheSupport) {
    exprkit::clear_data();
    stream_guard g;
    for (const gendf& gen : generators()) {
        for (int i = 0; i < 6; i++) {
            seturnseed_i4(777);
            zero_at(i);
            if (i == 0) {
                urnstatedf s = urnstate;
                ASSERT_EQ(urnuni(), 0.0);
                urnstate = s;
            }
            double x = gen.draw();
            EXPECT_TRUE(std::isfinite(x) && x >= gen.lo && x <= gen.hi) << gen.name << " zero at " << i << ": " << x;
        }
    }
}

TEST(DistRng, BreakStopsALongRun) {
    exprkit::clear_data();
    struct stop_guard {
        ~stop_guard() { stopflag = 0; }
    } sg;
    std::vector<double> out(2000, -1);
    stopflag = 1;
    rnormal_(2000, out.data(), 1, 0, 1);
    EXPECT_LT(out[499], misval);
    EXPECT_EQ(out[500], -1);  // stopped after the 500th draw
    std::fill(out.begin(), out.end(), -1);
    rnbinomial_(2000, out.data(), 1, 3.5, 0.01);  // the gamma-Poisson mixture stops in its first pass
    EXPECT_EQ(out[500], -1);
    stopflag = 0;
    rnormal_(2000, out.data(), 1, 0, 1);
    EXPECT_LT(out[1999], misval);
}

TEST(DistRngFit, ContinuousRegimes) {
    exprkit::clear_data();
    stream_guard g;
    seturnseed_i4(2024);
    struct regimedf {
        const char* name;
        std::function<void(i64, double*)> fill;
        std::function<double(double)> quantile;
    };
    auto gam = [](double a, double b) {
        return regimedf{"", [a, b](i64 n, double* o) { rgamma_(n, o, 1, a, b); },
                        [a, b](double p) { return b * invgammap2(a, p); }};
    };
    auto bet = [](double a, double b) {
        return regimedf{"", [a, b](i64 n, double* o) { rbeta_(n, o, 1, a, b); },
                        [a, b](double p) { return invibeta2(a, b, p); }};
    };
    auto tt = [](double df) {
        return regimedf{"", [df](i64 n, double* o) { rt_(n, o, 1, df); },
                        [df](double p) { return invttail2(1 - p, df); }};
    };
    std::vector<std::pair<const char*, regimedf>> regimes = {
        {"normal", {"", [](i64 n, double* o) { rnormal_(n, o, 1, 0, 1); }, [](double p) { return inormal(p); }}},
        {"normal(3,2)", {"", [](i64 n, double* o) { rnormal_(n, o, 1, 3, 2); }, [](double p) { return 3 + 2 * inormal(p); }}},
        {"t(1)", tt(1)}, {"t(2.5)", tt(2.5)}, {"t(30)", tt(30)},
        {"gamma exponential", gam(1, 3)}, {"gamma RGS .3", gam(0.3, 1)}, {"gamma RGS .9", gam(0.9, 2)},
        {"gamma G2PE 1.5", gam(1.5, 1)}, {"gamma G2PE 2", gam(2, 1)}, {"gamma G4PE 2+", gam(2.0000001, 1)},
        {"gamma G4PE 5", gam(5, 0.5)}, {"gamma G4PE 1e4", gam(1e4, 1)},
        {"beta 1 1", bet(1, 1)}, {"beta 2 1", bet(2, 1)}, {"beta 1 2", bet(1, 2)}, {"beta inv 1 3.5", bet(1, 3.5)},
        {"beta inv .5 1", bet(0.5, 1)}, {"beta inv 2.5 1", bet(2.5, 1)}, {"beta Johnk", bet(0.3, 0.4)},
        {"beta AW both", bet(0.7, 0.6)}, {"beta AW b>1", bet(0.5, 3)}, {"beta AW swapped", bet(3, 0.5)},
        {"beta symmetric", bet(4, 4)}, {"beta B4PE", bet(2.5, 6)}, {"beta B4PE a<=2", bet(1.5, 3)},
        {"beta B4PE b<=2", bet(3, 1.5)}, {"beta B4PE skew", bet(1.5, 50)}, {"beta B4PE skew2", bet(50, 1.2)},
    };
    for (auto& [name, r] : regimes) {
        std::vector<double> x = sample(N, r.fill);
        EXPECT_GT(fit_continuous(x, r.quantile), PMIN) << name;
    }
    // The normal's tail beyond 3.875 and its wedges: a million draws land there as often as
    // the normal distribution says.
    std::vector<double> z = sample(1000000, [](i64 n, double* o) { rnormal_(n, o, 1, 0, 1); });
    double tail = 0;
    for (double v : z) tail += std::fabs(v) > 3.875;
    double expect = 1e6 * 2 * stnormal(-3.875);
    EXPECT_NEAR(tail, expect, 4 * std::sqrt(expect));
    EXPECT_GT(fit_continuous(z, [](double p) { return inormal(p); }, 400), PMIN);
    // Beta by the switching algorithm set up by a one-draw call (split point 1/2) fits too.
    std::vector<double> w(N);
    for (double& v : w) v = rbeta(0.6, 0.8);
    EXPECT_GT(fit_continuous(w, [](double p) { return invibeta2(0.6, 0.8, p); }), PMIN);
}

TEST(DistRngFit, DiscreteRegimes) {
    exprkit::clear_data();
    stream_guard g;
    seturnseed_i4(4711);
    struct regimedf {
        const char* name;
        std::function<void(i64, double*)> fill;
        std::function<double(double)> cdf;
        double from;  // lowest support value
    };
    auto pois = [](double m) {
        return regimedf{"", [m](i64 n, double* o) { rpoisson_(n, o, 1, m); }, [m](double k) { return poisson(m, k); }, 0};
    };
    auto bin = [](double n, double p) {
        return regimedf{"", [n, p](i64 c, double* o) { rbinomial_(c, o, 1, n, p); },
                        [n, p](double k) { return biprobcumm2(n, k, p); }, 0};
    };
    auto nb = [](double n, double p) {
        return regimedf{"", [n, p](i64 c, double* o) { rnbinomial_(c, o, 1, n, p); },
                        [n, p](double k) { return nbinomial(n, k, p); }, 0};
    };
    auto hg = [](double N_, double K, double n) {
        return regimedf{"", [N_, K, n](i64 c, double* o) { rhypergeometric_(c, o, 1, N_, K, n); },
                        [N_, K, n](double k) { return hypergeometric(N_, K, n, k); },
                        std::max(0.0, n - N_ + K)};
    };
    std::vector<std::pair<const char*, regimedf>> regimes = {
        {"poisson modal .5", pois(0.5)}, {"poisson modal 8", pois(8)}, {"poisson modal 15", pois(15)},
        {"poisson inversion 15.5", pois(15.5)}, {"poisson inversion 60", pois(60)}, {"poisson inversion 125", pois(125)},
        {"poisson PTPE 125.5", pois(125.5)}, {"poisson PTPE 5000", pois(5000)}, {"poisson PTPE 1e7", pois(1e7)},
        {"binomial inversion", bin(20, 0.3)}, {"binomial inversion 100 .15", bin(100, 0.15)},
        {"binomial modal flipped", bin(1000, 0.9)}, {"binomial modal", bin(200, 0.4)},
        {"binomial BTPE", bin(10000, 0.3)}, {"binomial BTPE flipped", bin(5000, 0.8)},
        {"binomial BTPE huge n", bin(3e9, 2e-8)},
        {"nbinomial geometric", nb(1, 0.3)}, {"nbinomial inversion", nb(3.5, 0.5)},
        {"nbinomial mixture mean", nb(3.5, 0.01)}, {"nbinomial mixture p^n", nb(100, 0.3)},
        {"hypergeometric inversion", hg(10, 3, 4)}, {"hypergeometric inversion codes", hg(50, 45, 40)},
        {"hypergeometric H2PE", hg(100, 60, 70)}, {"hypergeometric H2PE squeeze", hg(100000, 40000, 30000)},
        {"hypergeometric H2PE code 1", hg(5000, 3000, 1000)},
    };
    for (auto& [name, r] : regimes) {
        std::vector<double> x = sample(N, r.fill);
        auto [lo, hi] = support(r.cdf, r.from, static_cast<double>(N));
        EXPECT_GT(fit_discrete(x, r.cdf, lo, hi), PMIN) << name << " [" << lo << ", " << hi << "]";
        for (double v : x) ASSERT_EQ(v, std::floor(v)) << name;
    }
}
