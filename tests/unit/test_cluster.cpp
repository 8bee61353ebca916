// The agglomeration of the general linkage keeps the nearest earlier cluster of every row instead
// of scanning the whole triangle at every merge. Over random triangles full of ties, and for all
// seven methods, it must make the same merges in the same order at the same heights (bit for
// bit) as the plain scan: smallest distance, ties to the smallest larger id, then the smaller id.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "harness.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/estimation/cluster/cluster.h"
#include "engine/matrix/matstore.h"

using namespace dorir;

namespace {

size_t tri(int i, int j) {
    if (i < j) std::swap(i, j);
    return static_cast<size_t>(i - 1) * static_cast<size_t>(i - 2) / 2 + static_cast<size_t>(j);
}

// g and h of every merge, and the heights in merge order, by a full scan of the active pairs.
void plainscan(std::vector<double> D, int N, int method, std::vector<int>* merges, std::vector<double>* heights) {
    std::vector<double> size(static_cast<size_t>(N) + 1, 1.0);
    for (int s = 1; s < N; s++) {
        double best = misval;
        int g = 0, h = 0;
        for (int i = 2; i <= N; i++)
            for (int j = 1; j < i && size[i] > 0; j++)
                if (size[j] > 0 && D[tri(i, j)] < best) {
                    best = D[tri(i, j)];
                    g = j;
                    h = i;
                }
        if (!h) return;
        merges->insert(merges->end(), {g, h});
        heights->push_back(best);
        const double ng = size[g], nh = size[h], ngh = ng + nh, dgh = best;
        for (int k = 1; k <= N; k++) {
            if (k == g || k == h || size[k] == 0) continue;
            double& dgk = D[tri(g, k)];
            const double dhk = D[tri(h, k)], nk = size[k];
            switch (method) {
            case LK_AVERAGE: dgk = (ng / ngh) * dgk + (nh / ngh) * dhk; break;
            case LK_COMPLETE: dgk = std::max(dgk, dhk); break;
            case LK_SINGLE: dgk = std::min(dgk, dhk); break;
            case LK_MEDIAN: dgk = dgk / 2 + dhk / 2 - dgh / 4; break;
            case LK_WAVERAGE: dgk = dgk / 2 + dhk / 2; break;
            case LK_CENTROID: dgk = (ng / ngh) * dgk + (nh / ngh) * dhk - (ng / ngh) * (nh / ngh) * dgh; break;
            default: dgk = ((ng + nk) * dgk + (nh + nk) * dhk - nk * dgh) / (ngh + nk); break;
            }
        }
        size[g] = ngh;
        size[h] = 0;
    }
}

}  // namespace

TEST(Cluster, NearestRowsMergeAsThePlainScan) {
    testkit::boot();
    std::mt19937 gen(20261217);
    for (int method = LK_AVERAGE; method <= LK_WARDS; method++)
        for (int rep = 0; rep < 40; rep++) {
            const int N = 2 + static_cast<int>(gen() % 40);
            // Small integers, so that ties are everywhere; real values for every tenth case.
            std::vector<double> D(static_cast<size_t>(N) * (N - 1) / 2 + 1);
            for (double& d : D) d = rep % 10 ? static_cast<double>(gen() % 6) : std::ldexp(static_cast<double>(gen()), -20);
            std::vector<int> want, got, ord;
            std::vector<double> wanth, hgt, pht;
            plainscan(D, N, method, &want, &wanth);
            ASSERT_EQ(cls_agglomerate(D.data(), N, method, &ord, &hgt, &pht, &got), 0);
            ASSERT_EQ(got, want) << "method " << method << ", N " << N;
            // Each join's height stands between the leaves where the joined block begins.
            std::vector<double> a(hgt.begin() + 1, hgt.begin() + N), b = wanth;
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            EXPECT_EQ(a, b);
            // With a reversal the merge numbers say which join each height belongs to.
            for (int k = 1; k < N; k++)
                if (pht[k] < misval) {
                    EXPECT_EQ(hgt[k], wanth[static_cast<size_t>(pht[k]) - 1]);
                }
            std::vector<int> leaves(ord.begin() + 1, ord.end());
            EXPECT_EQ(leaves.front(), 1);
            std::sort(leaves.begin(), leaves.end());
            for (int k = 0; k < N; k++) EXPECT_EQ(leaves[static_cast<size_t>(k)], k + 1);
        }
}

TEST(Cluster, AgglomerationRefusals) {
    testkit::boot();
    std::vector<int> ord;
    std::vector<double> hgt, pht;
    // Three clusters, one pair at a distance, the others missing: one merge, then 459.
    std::vector<double> D = {0, 1, misval, misval};
    EXPECT_EQ(cls_agglomerate(D.data(), 3, LK_AVERAGE, &ord, &hgt, &pht), 459);
    std::vector<double> E = {0, 1, 2, 3};
    EXPECT_EQ(cls_agglomerate(E.data(), 3, 8, &ord, &hgt, &pht), 9400);
}

namespace {
// Arms a Break after a number of pumps of the window system.
int pumps_left = 0;
void pump_then_break() {
    if (--pumps_left == 0) stopflag = 1;
}
}  // namespace

// Break in the middle of each worker: code 1, no new variable, no distance matrix left in the
// object store, and the earlier matrix of a requested name unchanged.
TEST(Cluster, BreakLeavesNothingBehind) {
    testkit::boot();
    testkit::run("drop _all");
    testkit::run("set obs 80");
    testkit::run("generate double x = mod(_n * 7, 13)");
    testkit::run("generate double y = mod(_n * 5, 11)");
    testkit::run("generate byte b = mod(_n, 3) == 0");
    testkit::run("generate byte seed = _n > 76");
    testkit::run("matrix T = (1, 2 \\ 2, 1)");
    const int vars = nvar;
    const char* lines[] = {
        "_cluster x y, L2 average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)",
        "_cluster x y b, Gower wards idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)",
        "_cluster x y, L1 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)",
        "_cluster x y if !seed, L2 kmeans(4) means generate(g)",
        "_cluster x y if !seed, L1 kmeans(4) medians generate(g)",
        "_cluster x y, correlation computemeasures compare(3) generate(s)",
        "matrix dissimilarity T = x y",
        "matrix dissimilarity T = x y b, variables Gower",
    };
    for (const char* line : lines) {
        keep<u8> console(dorir_console);
        keep<int> rate(poll_rate), rarely(poll_rate_rarely), time(poll_time);
        keep<frontenddf> front(frontend);
        dorir_console = 0;
        poll_rate = poll_rate_rarely = 1;
        poll_time = 0;
        frontend.pump_events = pump_then_break;
        pumps_left = 25;
        const int rc = testkit::rcof(testkit::run(line));
        stopflag = 0;
        EXPECT_EQ(rc, 1) << line;
        EXPECT_EQ(pumps_left, 0) << line;
        EXPECT_EQ(nvar, vars) << line;
        EXPECT_EQ(dmfind0("ClusterMatrix", DM_CLUSTERMAT), nullptr) << line;
        keep<int> kind(dynmattype, DM_MATRIX);
        matdf h;
        ASSERT_NE(matset("T", &h), nullptr) << line;
        EXPECT_EQ(h.rows, 2) << line;
        EXPECT_EQ(matel(&h, 1, 0), 2) << line;
    }
}
