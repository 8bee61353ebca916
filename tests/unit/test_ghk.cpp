// The GHK simulator on plain arrays: the Hammersley sum against the midpoint rule written out,
// a known bivariate probability, the derivatives against central differences of P computed
// with the same draws, and the ordering outcomes (early results, dropped dimensions).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/data/vartype.h"
#include "engine/expr/mathfn.h"
#include "vuro/builtins-numeric/bighalton.h"
#include "vuro/builtins-numeric/bighk.h"

using namespace dorir;

namespace {

ghkresult run(const std::vector<double>& x, const std::vector<double>& V, ghksettings s) {
    ghkresult r;
    EXPECT_EQ(ghk_run(x, V, s, nullptr, 0, &r), 0);
    return r;
}

ghksettings settings(int level, int n, int ordering) {
    ghksettings s;
    s.level = level;
    s.n = n;
    s.ordering = ordering;
    return s;
}

// V = L L' for a lower-triangular L given row by row.
std::vector<double> outer(const std::vector<double>& L, int d) {
    std::vector<double> V(static_cast<size_t>(d) * d, 0.0);
    for (int i = 0; i < d; i++)
        for (int j = 0; j < d; j++)
            for (int k = 0; k < d; k++) V[i * d + j] += L[i * d + k] * L[j * d + k];
    return V;
}

TEST(Ghk, BivariateHammersleyIsTheMidpointRule) {
    for (double rho : {0.3, -0.7, 0.5}) {
        const int n = 37;
        const double x0 = 0.4, x1 = -0.2;
        ghkresult r = run({x0, x1}, {1, rho, rho, 1}, settings(0, n, 0));
        const double s = std::sqrt(1 - rho * rho);
        const double phi0 = stnormal(x0);
        double sum = 0;
        for (int j = 0; j < n; j++) {
            const double z = inormal((2.0 * j + 1) / (2.0 * n) * phi0);
            sum += phi0 * stnormal((x1 - rho * z) / s);
        }
        EXPECT_NEAR(r.p, sum / n, 1e-15) << rho;
        EXPECT_EQ(r.count, n);
        EXPECT_EQ(r.D, 2);
    }
    // Pr(W <= 0) for correlation .5 is 1/3.
    EXPECT_NEAR(run({0, 0}, {1, .5, .5, 1}, settings(0, 200, 1)).p, 1.0 / 3, 1e-5);
    // The example of the built-in: 1/4 + asin(.3)/(2 pi).
    EXPECT_NEAR(run({0, 0}, {1, .3, .3, 1}, settings(1, 100, 0)).p, 0.25 + std::asin(0.3) / (2 * M_PI), 1e-4);
}

// dP/dx and dP/dL against central differences of P with the same (Hammersley) draws; under
// ordering 0 the positions are the caller's dimensions and the factor of L L' is L again.
TEST(Ghk, DerivativesMatchCentralDifferences) {
    const std::vector<double> Lfull = {1.2, 0,   0,    0,   0,   0.3, 0.9, 0,    0,   0,   -0.4, 0.2, 1.1,
                                       0,   0,   0.25, 0.5, -0.3, 0.8, 0,   0.1, -0.2, 0.35, 0.4, 0.7};
    const std::vector<double> xfull = {0.5, -0.1, 0.8, 0.2, 1.0};
    const double h = 1e-5;
    for (int d = 2; d <= 5; d++) {
        std::vector<double> L(static_cast<size_t>(d) * d), x(xfull.begin(), xfull.begin() + d);
        for (int i = 0; i < d; i++)
            for (int j = 0; j < d; j++) L[i * d + j] = Lfull[i * 5 + j];
        const ghksettings s = settings(1, 40, 0);
        const ghkresult r = run(x, outer(L, d), s);
        for (int c = 0; c < d; c++) {
            std::vector<double> up = x, dn = x;
            up[c] += h;
            dn[c] -= h;
            const double cd = (run(up, outer(L, d), s).p - run(dn, outer(L, d), s).p) / (2 * h);
            EXPECT_NEAR(r.dx[c], cd, 1e-8) << "d " << d << " x" << c;
        }
        int e = 0;
        for (int b = 0; b < d; b++)
            for (int a = b; a < d; a++, e++) {
                std::vector<double> up = L, dn = L;
                up[a * d + b] += h;
                dn[a * d + b] -= h;
                const double cd = (run(x, outer(up, d), s).p - run(x, outer(dn, d), s).p) / (2 * h);
                EXPECT_NEAR(r.dL[e], cd, 1e-8) << "d " << d << " L" << a << b;
            }
    }
}

TEST(Ghk, OrderingOutcomes) {
    struct tcase {
        const char* what;
        std::vector<double> x, V;
        int ordering;
        double p, count;
        int D;
    };
    const double Phalf = stnormal(0.5);
    const tcase cases[] = {
        {"a bound far below", {-60, 0}, {1, 0, 0, 1}, 1, 0, 0, 0},
        {"every dimension degenerate", {1, 2}, {0, 0, 0, 0}, 2, 1, 0, 0},
        {"one left after dropping", {0.5, 1}, {1, 0, 0, 0}, 2, Phalf, 0, 1},
        {"a missing bound dropped", {0.5, misval}, {1, 0.2, 0.2, 1}, 2, Phalf, 0, 1},
        {"zero variance, no dropping", {0.5, 1}, {1, 0, 0, 0}, 1, misval, 0, 0},
        {"not positive definite, no ordering", {0.5, 1}, {1, 2, 2, 1}, 0, misval, 0, 0},
    };
    for (const tcase& c : cases) {
        ghkresult r = run(c.x, c.V, settings(1, 10, c.ordering));
        EXPECT_EQ(r.p, c.p) << c.what;
        EXPECT_EQ(r.count, c.count) << c.what;
        EXPECT_EQ(r.D, c.D) << c.what;
        if (c.p >= misval) {
            EXPECT_EQ(r.dx[0], misval) << c.what;
        }
    }
    // The degenerate second dimension goes last in the order.
    ghkresult r = run({1, 0.5, 2}, {1, 0, 0, 0, 0, 0, 0, 0, 1}, settings(1, 10, 2));
    EXPECT_EQ(r.order, (std::vector<double>{1, 3, 2}));
    EXPECT_EQ(r.D, 2);
}

// A repeated dimension depends on its twin: the dropping factorisation removes it, and P is the
// probability of the remaining pair.
TEST(Ghk, RepeatedDimensionIsDropped) {
    const std::vector<double> V = {1, .5, 1, .5, 1, .5, 1, .5, 1};
    ghkresult r = run({0.3, 0.1, 0.3}, V, settings(0, 50, 2));
    EXPECT_EQ(r.D, 2);
    ghkresult pair = run({0.1, 0.3}, {1, .5, .5, 1}, settings(0, 50, 1));
    EXPECT_NEAR(r.p, pair.p, 1e-15);
    EXPECT_EQ(r.L[2 * 3 + 2], 0);
}

TEST(Ghk, AntitheticAndStoredDraws) {
    ghksettings s = settings(2, 8, 0);
    s.antithetic = true;
    ghkresult r = run({0.2, 0.4, -0.1}, {1, .2, .1, .2, 1, .3, .1, .3, 1}, s);
    EXPECT_EQ(r.count, 16);
    ASSERT_EQ(r.draws.size(), 32u);
    // Hammersley coordinate 0 takes (2j + 1)/(2n); the second pass mirrors the first; the
    // Halton coordinate in base 2 starts at 1/2.
    for (int j = 0; j < 8; j++) {
        EXPECT_NEAR(r.draws[(2 * j) * 2], (2.0 * j + 1) / 16, 1e-15) << j;
        EXPECT_NEAR(r.draws[(2 * j + 1) * 2], 1 - r.draws[(2 * j) * 2], 1e-15) << j;
    }
    EXPECT_EQ(r.draws[1], 0.5);
    EXPECT_EQ(r.draws[3], 0.5);
}

TEST(Ghalton, SuccessorRule) {
    double y = 0;
    const double base2[] = {.5, .25, .75, .125, .625, .375, .875, .0625};
    for (double want : base2) EXPECT_EQ(y = ghalton_next(y, 2), want);
    y = 0;
    const double base3[] = {1.0 / 3, 2.0 / 3, 1.0 / 9, 4.0 / 9, 7.0 / 9, 2.0 / 9};
    for (double want : base3) EXPECT_NEAR(y = ghalton_next(y, 3), want, 1e-15);
}

}  // namespace
