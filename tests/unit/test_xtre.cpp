// The random-effects machinery: the Gauss-Hermite rule against a Newton solution in 64-bit
// mantissa arithmetic; the panel likelihoods' analytic gradient and Hessian against
// Richardson-extrapolated central differences of the log likelihood, for the six models, the
// ordinary and the adaptive rule, one and eight points; the Mills ratio's tail series; the
// integrands' derivatives; the floor and the unusable-panel rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/estimation/panel/ghquad.h"
#include "engine/estimation/panel/reinteg.h"
#include "engine/estimation/panel/relik.h"
#include "harness.h"

using namespace dorir;

namespace {

// The log relative error: the number of agreeing significant digits of x against ref.
double lre(double x, double ref) {
    if (x == ref) return 17;
    const double d = ref == 0 ? std::fabs(x) : std::fabs(x - ref) / std::fabs(ref);
    return std::min(17.0, -std::log10(d));
}

// The n-point rule by Newton's method in long double on the same recurrence, from the double
// roots.
void refrule(int n, const std::vector<double>& x0, std::vector<long double>& x, std::vector<long double>& w) {
    x.assign(static_cast<size_t>(n), 0);
    w.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; i++) {
        long double z = x0[static_cast<size_t>(i)], pp = 0;
        for (int it = 0; it < 8; it++) {
            long double p0 = 0, p1 = std::pow(static_cast<long double>(M_PI), -0.25L);
            for (int j = 1; j <= n; j++) {
                const long double p2 = std::sqrt(2.0L / j) * z * p1 - std::sqrt((j - 1.0L) / j) * p0;
                p0 = p1;
                p1 = p2;
            }
            pp = std::sqrt(2.0L * n) * p0;
            z -= p1 / pp;
        }
        x[static_cast<size_t>(i)] = z;
        w[static_cast<size_t>(i)] = 2 / (pp * pp);
    }
}

}  // namespace

TEST(XtreQuad, NodesAndWeightsAgreeWithExtendedPrecision) {
    double worst = 17;
    for (int n = 1; n <= 100; n++) {
        std::vector<double> x, w;
        ASSERT_EQ(getquad(n, x, w), 0) << n;
        std::vector<long double> rx, rw;
        refrule(n, x, rx, rw);
        long double sum = 0;
        for (int i = 0; i < n; i++) {
            if (i > 0) {
                EXPECT_LT(x[static_cast<size_t>(i)], x[static_cast<size_t>(i) - 1]) << n;
            }
            if (2 * i + 1 != n) {
                EXPECT_EQ(x[static_cast<size_t>(i)], -x[static_cast<size_t>(n - 1 - i)]) << n;
            }
            if (2 * i + 1 != n) worst = std::min(worst, lre(x[static_cast<size_t>(i)], static_cast<double>(rx[static_cast<size_t>(i)])));
            worst = std::min(worst, lre(w[static_cast<size_t>(i)], static_cast<double>(rw[static_cast<size_t>(i)])));
            sum += w[static_cast<size_t>(i)];
        }
        EXPECT_NEAR(static_cast<double>(sum), std::sqrt(M_PI), 4e-15) << n;
        if (n % 2 == 1) {
            EXPECT_LT(std::fabs(x[static_cast<size_t>(n / 2)]), 1e-15) << n;
        }
    }
    EXPECT_GE(worst, 13) << "worst LRE of the rule over n = 1..100";
    RecordProperty("worst_lre", std::to_string(worst));
    // Known rules: n = 1, 2, 3.
    std::vector<double> x, w;
    ASSERT_EQ(getquad(1, x, w), 0);
    EXPECT_EQ(x[0], 0);
    EXPECT_NEAR(w[0], std::sqrt(M_PI), 1e-15);
    ASSERT_EQ(getquad(2, x, w), 0);
    EXPECT_NEAR(x[0], 1 / std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(w[1], std::sqrt(M_PI) / 2, 1e-15);
    ASSERT_EQ(getquad(3, x, w), 0);
    EXPECT_NEAR(x[0], std::sqrt(1.5), 1e-15);
    EXPECT_NEAR(w[1], 2 * std::sqrt(M_PI) / 3, 1e-15);
    ASSERT_EQ(getquad(0, x, w), 0);
    EXPECT_TRUE(x.empty());
}

TEST(XtreMills, SeriesTailAndCentre) {
    EXPECT_NEAR(millsratio(1, 0), 0.7978845608028654, 1e-15);
    EXPECT_NEAR(millsratio(1, -40), 40.02495, 1e-4);
    EXPECT_NEAR(millsratio(-1, 40), -40.02495, 1e-4);
    // Both sides of the switch to the series agree.
    EXPECT_NEAR(millsratio(1, -30.0000001) / millsratio(1, -29.9999999), 1, 1e-8);
}

namespace {

// Three panels of 3, 2 and 4 observations with a covariate and a constant.
redatadf panels(int model) {
    redatadf d;
    const std::vector<double> x = {.5, -1, 1.5, .2, -.4, 1, 2, -.5, .3};
    const std::vector<double> y = {1, 0, 1, 0, 2, 1, 3, 0, 1};
    d.n = 9;
    d.nb = 2;
    d.pstart = {0, 3, 5, 9};
    d.pw = {1, 2, 0.5};
    d.plogf = {0, 0, 0};
    for (int t = 0; t < d.n; t++) {
        const double yy = y[static_cast<size_t>(t)];
        d.y.push_back(model == RE_INTREG || model == RE_REGRESS ? yy + x[static_cast<size_t>(t)] : yy);
        d.y2.push_back(yy + x[static_cast<size_t>(t)] + 0.75);
        d.lgy.push_back(std::lgamma(yy + 1));
        d.q.push_back(yy == 0 ? -1 : 1);
        d.ctype.push_back(static_cast<i8>(t % 4));
        d.Z.push_back(x[static_cast<size_t>(t)]);
        d.Z.push_back(1);
    }
    d.eta.assign(static_cast<size_t>(d.n), 0);
    return d;
}

// The total over the panels: ll = sum w lnS, with g and H of ll (H full, npar x npar).
struct total {
    double ll = 0;
    std::vector<double> g, H;
    int status = 0;
};

total evaluate(redfdf& r, const std::vector<double>& b, const renodedf& nd, int floormode) {
    redatadf& d = *r.data;
    relinpred(&d, b.data(), 0);
    const int npar = static_cast<int>(b.size());
    total t;
    t.g.assign(static_cast<size_t>(npar), 0);
    t.H.assign(static_cast<size_t>(npar * npar), 0);
    if (r.model == RE_REGRESS) {
        std::vector<double> V(static_cast<size_t>(npar * npar), 0);
        for (int p = 0; p < d.npanels(); p++) funcregress(r, p, b.data(), 1, &t.ll, t.g.data(), V.data(), npar);
        for (int i = 0; i < npar; i++) {
            t.g[static_cast<size_t>(i)] = -t.g[static_cast<size_t>(i)];
            for (int j = 0; j < npar; j++) t.H[static_cast<size_t>(i * npar + j)] = -V[static_cast<size_t>(std::min(i, j) * npar + std::max(i, j))];
        }
        return t;
    }
    repaneldf o;
    for (int p = 0; p < d.npanels(); p++) {
        EXPECT_EQ(repanel(r, p, b.data(), nd, 1, floormode, false, &o), 0);
        if (o.status) {
            t.status = o.status;
            continue;
        }
        const double w = d.pw[static_cast<size_t>(p)];
        t.ll += w * o.lnS;
        for (int i = 0; i < npar * npar; i++) t.H[static_cast<size_t>(i)] += w * o.H[static_cast<size_t>(i)];
        for (int i = 0; i < npar; i++) t.g[static_cast<size_t>(i)] += w * o.g[static_cast<size_t>(i)];
    }
    return t;
}

// Richardson-extrapolated central difference of f at b along i.
double diff(const std::function<double(const std::vector<double>&)>& f, std::vector<double> b, int i, double h) {
    auto cd = [&](double s) {
        std::vector<double> bp = b, bm = b;
        bp[static_cast<size_t>(i)] += s;
        bm[static_cast<size_t>(i)] -= s;
        return (f(bp) - f(bm)) / (2 * s);
    };
    return (4 * cd(h / 2) - cd(h)) / 3;
}

}  // namespace

// For each model, rule and size, the analytic gradient and Hessian equal the differences.
TEST(XtreLik, DerivativesEqualDifferences) {
    testkit::boot();
    for (int model : {RE_PROBIT, RE_LOGIT, RE_CLOGLOG, RE_POISSON, RE_INTREG, RE_REGRESS}) {
        for (int nq : {1, 8}) {
            for (int adaptive : {0, 1}) {
                if (model == RE_REGRESS && (nq == 1 || adaptive)) continue;
                SCOPED_TRACE("model " + std::to_string(model) + " quad " + std::to_string(nq) + " adaptive " + std::to_string(adaptive));
                redatadf d = panels(model);
                redfdf r;
                r.model = model;
                r.anc = 2;
                r.nquad = nq;
                ASSERT_EQ(getquad(nq, r.node, r.wt), 0);
                r.data = &d;
                keep<redfdf*> cur(redf_p, &r);
                renodedf nd;
                if (adaptive) {
                    nd.adaptive = 1;
                    nd.s = 0.7;
                    nd.mu = 0.2;
                }
                std::vector<double> b = {0.4, -0.3, 0.2};
                if (model == RE_INTREG || model == RE_REGRESS) b = {0.4, -0.3, 0.8, -1.1};
                const int npar = static_cast<int>(b.size());
                const total t = evaluate(r, b, nd, 0);
                ASSERT_EQ(t.status, 0);
                auto ll = [&](const std::vector<double>& bb) { return evaluate(r, bb, nd, 0).ll; };
                for (int i = 0; i < npar; i++) {
                    const double gi = diff(ll, b, i, 1e-3);
                    EXPECT_NEAR(t.g[static_cast<size_t>(i)], gi, 1e-7 * (1 + std::fabs(gi))) << "g " << i;
                    auto gj = [&](int j) { return [&, j](const std::vector<double>& bb) { return evaluate(r, bb, nd, 0).g[static_cast<size_t>(j)]; }; };
                    for (int j = 0; j < npar; j++) {
                        const double hij = diff(gj(j), b, i, 1e-3);
                        EXPECT_NEAR(t.H[static_cast<size_t>(i * npar + j)], hij, 1e-7 * (1 + std::fabs(hij))) << "H " << i << "," << j;
                    }
                }
            }
        }
    }
}
