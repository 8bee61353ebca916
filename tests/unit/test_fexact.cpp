#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "datakit.h"
#include "engine/data/results.h"
#include "engine/estimation/tables/febound.h"
#include "engine/estimation/tables/festore.h"
#include "engine/estimation/tables/tabstats.h"

using namespace dorir;

namespace {

tbcounts table(const std::vector<std::vector<i64>>& cells) {
    tbcounts t;
    t.v.assign(static_cast<size_t>(TB_MAXROWS + 1) * TB_STRIDE, 0);
    t.r = static_cast<int>(cells.size());
    t.c = static_cast<int>(cells[0].size());
    for (int i = 0; i < t.r; i++)
        for (int j = 0; j < t.c; j++) {
            t.at(i, j) = cells[static_cast<size_t>(i)][static_cast<size_t>(j)];
            t.at(i, t.c) += t.at(i, j);
            t.at(t.r, j) += t.at(i, j);
            t.at(t.r, t.c) += t.at(i, j);
        }
    return t;
}

double oracle(tbcounts t) {
    double p, lo, up;
    int side;
    EXPECT_EQ(fet_u(&t, &p, &lo, &up, &side), 0);
    return p;
}

double network(tbcounts t, int* rc) {
    usresult[8] = -1;
    *rc = fexact(&t, 1, 1);
    return usresult[8];
}

TEST(Fexact, Explore) {
    testkit::boot();
    std::mt19937 g(7);
    int n = 0;
    for (int k = 0; k < 400; k++) {
        const int r = 2 + static_cast<int>(g() % 4), c = 2 + static_cast<int>(g() % 5);
        if (r == 2 && c == 2) continue;
        const int N = r * c + static_cast<int>(g() % 16);
        std::vector<std::vector<i64>> cells(static_cast<size_t>(r), std::vector<i64>(static_cast<size_t>(c), 0));
        std::vector<double> pr(static_cast<size_t>(r)), pc(static_cast<size_t>(c));
        for (auto& x : pr) x = 0.2 + (g() % 100) / 100.0;
        for (auto& x : pc) x = 0.2 + (g() % 100) / 100.0;
        std::discrete_distribution<int> dr(pr.begin(), pr.end()), dc(pc.begin(), pc.end());
        for (int i = 0; i < N; i++) cells[static_cast<size_t>(dr(g))][static_cast<size_t>(dc(g))]++;
        tbcounts t = table(cells);
        bool zero = false;
        for (int i = 0; i < r; i++) zero |= t.at(i, c) == 0;
        for (int j = 0; j < c; j++) zero |= t.at(r, j) == 0;
        if (zero) continue;
        const double want = oracle(t);
        int rc;
        const double got = network(t, &rc);
        ASSERT_EQ(rc, 0);
        n++;
        EXPECT_NEAR(got, want, 1e-13 * want) << k << " " << r << "x" << c;
    }
    std::printf("%d tables\n", n);
}

}  // namespace
