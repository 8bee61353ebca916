// The conditional logit engine against the definition: for groups of several sizes and numbers
// of positive outcomes (the closed form of one positive, the recursion of several, a group
// whose indexes span hundreds so that most exponentials underflow), the criterion, gradient
// and second derivatives of one evaluation are compared with sums over every subset of the
// group, computed here directly; log C(n, j) against the log-gamma function.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/limits.h"
#include "engine/estimation/other/clogit.h"

using namespace dorir;

namespace {

struct groupdf {
    int n, m;         // size, positive outcomes (the last m positions)
    double w;         // weight
    double spread;    // scale of the covariates
};

// The criterion -lnL, its gradient and Hessian over every m-subset of each group.
void brute(const clogdf& c, const std::vector<groupdf>& gs, const std::vector<double>& b, double* f, std::vector<double>* g,
           std::vector<double>* H) {
    const int k = c.k;
    *f = 0;
    g->assign(static_cast<size_t>(k), 0.0);
    H->assign(static_cast<size_t>(k) * k, 0.0);
    int a = 0;
    for (const groupdf& gr : gs) {
        const int n = gr.n;
        std::vector<long double> z(static_cast<size_t>(n));
        for (int p = 0; p < n; p++) {
            long double s = 0;
            for (int j = 0; j < k; j++) s += static_cast<long double>(c.X[static_cast<size_t>(a + p) * k + j]) * b[static_cast<size_t>(j)];
            z[static_cast<size_t>(p)] = s;
        }
        long double zmax = -1e300L;
        for (long double v : z) zmax = std::max(zmax, v);
        long double S = 0, numer = 0;
        std::vector<long double> mean(static_cast<size_t>(k), 0), second(static_cast<size_t>(k) * k, 0), obs(static_cast<size_t>(k), 0);
        for (int p = n - gr.m; p < n; p++) {
            numer += z[static_cast<size_t>(p)];
            for (int j = 0; j < k; j++) obs[static_cast<size_t>(j)] += c.X[static_cast<size_t>(a + p) * k + j];
        }
        for (unsigned mask = 0; mask < (1u << n); mask++) {
            if (__builtin_popcount(mask) != gr.m) continue;
            long double sz = 0;
            std::vector<long double> sx(static_cast<size_t>(k), 0);
            for (int p = 0; p < n; p++)
                if (mask >> p & 1u) {
                    sz += z[static_cast<size_t>(p)] - zmax;
                    for (int j = 0; j < k; j++) sx[static_cast<size_t>(j)] += c.X[static_cast<size_t>(a + p) * k + j];
                }
            const long double e = std::exp(sz);
            S += e;
            for (int j = 0; j < k; j++) {
                mean[static_cast<size_t>(j)] += e * sx[static_cast<size_t>(j)];
                for (int l = 0; l < k; l++) second[static_cast<size_t>(j) * k + l] += e * sx[static_cast<size_t>(j)] * sx[static_cast<size_t>(l)];
            }
        }
        *f += static_cast<double>(gr.w * (std::log(S) + gr.m * zmax - numer));
        for (int j = 0; j < k; j++) {
            const long double mj = mean[static_cast<size_t>(j)] / S;
            (*g)[static_cast<size_t>(j)] += static_cast<double>(gr.w * (mj - obs[static_cast<size_t>(j)]));
            for (int l = 0; l < k; l++) {
                const long double ml = mean[static_cast<size_t>(l)] / S;
                (*H)[static_cast<size_t>(j) * k + l] += static_cast<double>(gr.w * (second[static_cast<size_t>(j) * k + l] / S - mj * ml));
            }
        }
        a += n;
    }
}

// Fills the engine's record with deterministic covariates for the groups.
clogdf make(const std::vector<groupdf>& gs, int k) {
    clogdf c;
    c.k = k;
    int a = 0;
    for (const groupdf& gr : gs) {
        for (int p = 0; p < gr.n; p++) {
            c.obs.push_back(a + p + 1);
            c.pos.push_back(p >= gr.n - gr.m);
            for (int j = 0; j < k; j++) c.X.push_back(gr.spread * (std::fmod((a + p + 1) * std::sqrt(2.0 + 3 * j), 1.0) - 0.5));
        }
        a += gr.n;
        c.gend.push_back(a);
        c.gw.push_back(gr.w);
    }
    return c;
}

}  // namespace

TEST(Clogit, EvaluationAgreesWithTheSumOverSubsets) {
    const std::vector<groupdf> gs = {{2, 1, 1, 1},   {5, 1, 2, 1},  {5, 2, 1, 1},   {6, 5, 1, 1},
                                     {9, 4, 3, 1.5}, {10, 3, 1, 1}, {8, 3, 1, 400}, {7, 6, 2, 2}};
    const int k = 3;
    clogdf c = make(gs, k);
    const std::vector<double> b = {0.7, -1.2, 0.4};
    std::vector<double> g(static_cast<size_t>(matsize)), H(static_cast<size_t>(matsize) * matsize);
    double f;
    ASSERT_EQ(clogeval(&c, b.data(), &f, g.data(), H.data(), 1), 0);
    double fb;
    std::vector<double> gb, Hb;
    brute(c, gs, b, &fb, &gb, &Hb);
    EXPECT_NEAR(f, fb, 1e-12 * std::fabs(fb));
    for (int j = 0; j < k; j++) {
        EXPECT_NEAR(g[static_cast<size_t>(j)], gb[static_cast<size_t>(j)], 1e-11 * (1 + std::fabs(gb[static_cast<size_t>(j)]))) << j;
        for (int l = 0; l < k; l++)
            EXPECT_NEAR(H[static_cast<size_t>(j) * matsize + l], Hb[static_cast<size_t>(j) * k + l],
                        1e-11 * (1 + std::fabs(Hb[static_cast<size_t>(j) * k + l])))
                << j << "," << l;
    }
    // The evaluator flavour gives lnL and its gradient with the signs turned.
    c.evaluator = 1;
    double fe;
    std::vector<double> ge(static_cast<size_t>(matsize)), He(static_cast<size_t>(matsize) * matsize);
    ASSERT_EQ(clogeval(&c, b.data(), &fe, ge.data(), He.data(), 2), 0);
    EXPECT_DOUBLE_EQ(fe, -f);
    for (int j = 0; j < k; j++) {
        EXPECT_DOUBLE_EQ(ge[static_cast<size_t>(j)], -g[static_cast<size_t>(j)]);
        EXPECT_DOUBLE_EQ(He[static_cast<size_t>(j) * matsize + j], H[static_cast<size_t>(j) * matsize + j]);
    }
}

TEST(Clogit, LogCombinationsWithoutFactorials) {
    for (int n : {2, 5, 10, 50, 400, 5000})
        for (int j : {0, 1, 2, n / 3, n / 2, n - 1, n}) {
            const double want = std::lgamma(n + 1.0) - std::lgamma(j + 1.0) - std::lgamma(n - j + 1.0);
            EXPECT_NEAR(logcomb(n, j), want, 1e-12 * (1 + std::fabs(want))) << n << " " << j;
        }
}
