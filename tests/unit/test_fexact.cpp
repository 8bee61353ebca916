// Fisher's exact test of tables larger than 2 × 2 by the network algorithm: the node store
// (keys, merging of path lengths, block pools and their cap), the path bounds against the
// extremes found by listing every table, the network against complete enumeration (fet_u) and
// against exact rational p-values (tests/unit/data/fisherref.txt, written by fisherref.py), and
// the failure paths: size, key overflow, zero margins, Break and refused memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/data/results.h"
#include "engine/dist/dist.h"
#include "engine/estimation/tables/febound.h"
#include "engine/estimation/tables/festore.h"
#include "engine/estimation/tables/tabstats.h"
#include "failalloc.h"

using namespace dorir;

namespace {

using cells_t = std::vector<std::vector<i64>>;

tbcounts table(const cells_t& cells) {
    tbcounts t;
    t.v.assign(static_cast<size_t>(TB_MAXROWS + 1) * TB_STRIDE, 0);
    t.r = static_cast<int>(cells.size());
    t.c = static_cast<int>(cells[0].size());
    for (int i = 0; i < t.r; i++)
        for (int j = 0; j < t.c; j++) {
            const i64 n = cells[static_cast<size_t>(i)][static_cast<size_t>(j)];
            t.at(i, j) = n;
            t.at(i, t.c) += n;
            t.at(t.r, j) += n;
            t.at(t.r, t.c) += n;
        }
    return t;
}

tbcounts transposed(const tbcounts& t) {
    tbcounts u = t;
    u.r = t.c;
    u.c = t.r;
    for (int i = 0; i <= t.r; i++)
        for (int j = 0; j <= t.c; j++) u.at(j, i) = t.at(i, j);
    return u;
}

// Complete enumeration of the tables with the margins of t.
double enumerated(tbcounts t) {
    double p, lo, up;
    int side;
    EXPECT_EQ(fet_u(&t, &p, &lo, &up, &side), 0);
    return p;
}

// The network's p-value (NaN when it failed), without the stage log.
double network(tbcounts t, int kmem = 1) {
    usresult[8] = std::nan("");
    retval_clear();
    if (int rc = fexact(&t, kmem, 1)) {
        ADD_FAILURE() << "fexact returned " << rc;
        return std::nan("");
    }
    return usresult[8];
}

// r(name), or NaN when there is no such scalar.
double rv_scalar(const char* name) {
    if (retval_find(name) != RFOUND_SCALAR) return std::nan("");
    return retval_get_as_double();
}

double lnfac(int n) { return stlgma(n + 1.0); }

// A context for the bounds (ln k! from the log-gamma function).
fectx boundctx() {
    fectx x;
    x.bign = -max_stdouble / 1000;
    return x;
}

// The largest and the smallest Σ_j ln c_j! − Σ_ij ln n_ij! over every table with these margins.
void extremes(const std::vector<int>& rows, const std::vector<int>& cols, double* mx, double* mn) {
    const int r = static_cast<int>(rows.size()), k = static_cast<int>(cols.size());
    double S = 0;
    for (int c : cols) S += lnfac(c);
    *mx = -max_stdouble;
    *mn = max_stdouble;
    std::vector<int> rl = rows, cl = cols;
    std::function<void(int, double)> fill = [&](int cell, double acc) {
        if (cell == r * k) {
            *mx = std::max(*mx, S + acc);
            *mn = std::min(*mn, S + acc);
            return;
        }
        const int i = cell / k, j = cell % k;
        auto put = [&](int x) {
            rl[static_cast<size_t>(i)] -= x;
            cl[static_cast<size_t>(j)] -= x;
            fill(cell + 1, acc - lnfac(x));
            rl[static_cast<size_t>(i)] += x;
            cl[static_cast<size_t>(j)] += x;
        };
        const int a = rl[static_cast<size_t>(i)], b = cl[static_cast<size_t>(j)];
        if (j == k - 1) {
            if (a <= b) put(a);  // the row's last cell takes what the row has left
        } else if (i == r - 1) {
            if (b <= a) put(b);  // the column's last cell likewise
        } else {
            for (int x = 0; x <= std::min(a, b); x++) put(x);
        }
    };
    fill(0, 0);
}

TEST(FexactStore, KeysEncodeDigitsAndRefuseOverflow) {
    testkit::boot();
    struct kcase {
        std::vector<int> v;
        int radix;
        u64 key;  // FE_EMPTY: the key cannot be held
    };
    const std::vector<int> ten100 = {1, 1, 1, 1, 1, 1, 1, 1, 1, 100};
    const std::vector<kcase> cases = {
        {{0, 5}, 6, 30},
        {{5, 0}, 6, 5},
        {{1, 2, 3}, 10, 321},
        {{0, 0, 0}, 4, 0},
        // 100·101^9 alone passes 2^64 − 1.
        {ten100, 101, FE_EMPTY},
        // The largest key of 64 bits: 16 digits of radix 16 all 15 is 2^64 − 1, the empty mark.
        {std::vector<int>(16, 15), 16, FE_EMPTY},
        {std::vector<int>(16, 14), 16, 0xEEEEEEEEEEEEEEEEull},
        {{1, 1}, 0, FE_EMPTY},
        {{7, 1}, 6, FE_EMPTY},  // not a digit of the radix
    };
    for (const kcase& c : cases) {
        const int n = static_cast<int>(c.v.size());
        u64 key = 0;
        testkit::printed();
        const int rc = feKey(n, c.v.data(), c.radix, &key);
        const datakit::Lines out = testkit::printed();
        if (c.key == FE_EMPTY) {
            EXPECT_EQ(rc, 1400) << c.radix;
            EXPECT_EQ(datakit::joined(out), "integer overflow due to large row margin frequencies");
            continue;
        }
        ASSERT_EQ(rc, 0) << c.radix;
        EXPECT_EQ(key, c.key);
        EXPECT_TRUE(out.empty());
        std::vector<int> back(static_cast<size_t>(n), -1);
        feDekey(key, n, back.data(), c.radix);
        EXPECT_EQ(back, c.v) << c.key;
    }
}

// Every record of a node's past-path tree: (value, count), in order of value.
void inorder(const festpdf* p, std::vector<std::pair<double, double>>* out) {
    if (!p) return;
    inorder(p->sub[FE_SMALLER], out);
    out->emplace_back(p->value, p->count);
    inorder(p->sub[FE_GREATER], out);
}

std::vector<std::pair<double, double>> records(fectx& x, u64 key) {
    fenodedf* node;
    EXPECT_EQ(feLookup(&x, key, &node), 0);
    std::vector<std::pair<double, double>> out;
    if (node->key == key) inorder(node->root, &out);
    return out;
}

TEST(FexactStore, PathLengthsMergeWithinTheirTolerance) {
    testkit::boot();
    fectx x;
    ASSERT_EQ(feAlloc(&x, 10), 0);
    x.eps = 100 * eps_stdouble;
    const double tol = 2.220446049250313e-14;
    ASSERT_EQ(x.eps, tol);
    // The first node of an empty generation sets both ends of the used bucket range.
    ASSERT_EQ(feAdd(&x, 20020, 3, 10.0), 0);
    const int d = x.daughter();
    EXPECT_EQ(x.lobkt[d], 20020 % FE_BUCKETS);
    EXPECT_EQ(x.hibkt[d], 20020 % FE_BUCKETS);
    struct mcase {
        u64 key;
        double value;
        double count;
    };
    const std::vector<mcase> adds = {
        {20020, 10.0 * (1 + 0.5 * tol), 4},  // one value with 10: counts summed
        {20020, 10.0 * (1 - 0.9 * tol), 1},  // likewise, from below
        {20020, 10.0 * (1 + 3 * tol), 2},    // a value of its own
        {20020, 9.0, 5},
        {7, 0.0, 1},                         // a stored 0 merges by absolute difference
        {7, 0.9 * tol, 6},
        {7, 3 * tol, 1},
        {7, -3 * tol, 1},
    };
    for (const mcase& a : adds) ASSERT_EQ(feAdd(&x, a.key, a.count, a.value), 0);
    const auto big = records(x, 20020);
    ASSERT_EQ(big.size(), 3u);
    EXPECT_EQ(big[0], std::make_pair(9.0, 5.0));
    EXPECT_EQ(big[1], std::make_pair(10.0, 8.0));
    EXPECT_EQ(big[2].second, 2.0);
    const auto zero = records(x, 7);
    ASSERT_EQ(zero.size(), 3u);
    EXPECT_EQ(zero[1], std::make_pair(0.0, 7.0));
    // More paths than 2^64 of one length are counted on, not refused.
    ASSERT_EQ(feAdd(&x, 99, 0x1p64 - 2048, 1.0), 0);
    testkit::printed();
    EXPECT_EQ(feAdd(&x, 99, 0x1p64, 1.0), 0);
    EXPECT_EQ(datakit::joined(testkit::printed()), "");
    EXPECT_EQ(records(x, 99), (std::vector<std::pair<double, double>>{{1.0, 0x1p65 - 2048}}));
    // The next generation starts empty; the nodes above become the mother.
    const int daughter = x.daughter();
    ASSERT_EQ(feNewgen(&x), 0);
    EXPECT_EQ(x.mother, daughter);
    EXPECT_EQ(x.lobkt[x.daughter()], FE_BUCKETS);
    EXPECT_EQ(x.hibkt[x.daughter()], 0);
    EXPECT_TRUE(records(x, 20020).empty());
    feFree(&x);
}

TEST(FexactStore, PoolsHoldTenBlocksPerUnitOfExact) {
    testkit::boot();
    for (int kmem : {1, 2}) {
        fectx x;
        x.kmem = kmem;
        ASSERT_EQ(feAlloc(&x, 10), 0);
        // feAlloc took the first block of each pool.
        for (int b = 1; b < 10 * kmem; b++) ASSERT_EQ(feNewblk(&x, &x.memnode[0]), 0) << b;
        EXPECT_EQ(x.memnode[0].curblk, 10 * kmem - 1);
        testkit::printed();
        EXPECT_EQ(feNewblk(&x, &x.memnode[0]), 910);
        const std::string want = "exceeded memory limits using exact(" + std::to_string(kmem) +
                                 "); try again with larger #; see help tabulate for details";
        std::string got;
        for (const std::string& l : testkit::printed()) got += " " + l;
        // One paragraph, whatever the line breaks: words separated by single blanks.
        std::istringstream words(got);
        got.clear();
        for (std::string w; words >> w;) got += (got.empty() ? "" : " ") + w;
        EXPECT_EQ(got, want);
        // Emptying keeps the first block; the pool can grow again.
        festpdf* first = x.memstp[0].blocks[0].get();
        for (int b = 1; b < 5; b++) ASSERT_EQ(feNewblk(&x, &x.memstp[0]), 0);
        feFreemem(&x.memstp[0], 1);
        EXPECT_EQ(x.memstp[0].cur, first);
        EXPECT_EQ(x.memstp[0].curblk, 0);
        EXPECT_EQ(x.memstp[0].blocks.size(), static_cast<size_t>(FE_BLOCKSTEP));
        // Records come out cleared, block after block.
        x.mother = 1;
        for (int i = 0; i < FE_PERSTP + 2; i++) {
            festpdf* rec;
            ASSERT_EQ(feNstp(&x, &rec), 0);
            ASSERT_TRUE(rec->value == 0 && rec->count == 0 && !rec->sub[0] && !rec->sub[1]);
        }
        EXPECT_EQ(x.memstp[0].curblk, 1);
        feFree(&x);
        EXPECT_TRUE(x.memnode[0].blocks.empty() && x.pathtab.empty());
    }
}

TEST(FexactBounds, VectorUtilities) {
    int pos = -1;
    const int v[] = {3, 9, 1, 9, 1, 4};
    struct ecase {
        int n, stride, max, maxpos, min, minpos;
    };
    const std::vector<ecase> cases = {
        {6, 1, 9, 1, 1, 2},  // the first of equal extremes
        {3, 2, 3, 0, 1, 2},  // 3, 1, 1 at stride 2: positions are index × stride
        {1, 1, 3, 0, 3, 0},
        {0, 1, -2147483647, 0, 2147483647, 0},
    };
    for (const ecase& c : cases) {
        EXPECT_EQ(feImax(c.n, v, c.stride, &pos), c.max) << c.n;
        EXPECT_EQ(pos, c.maxpos) << c.n;
        EXPECT_EQ(feImin(c.n, v, c.stride, &pos), c.min) << c.n;
        EXPECT_EQ(pos, c.minpos) << c.n;
    }
    EXPECT_EQ(feIsum(3, v, 2), 5);
    int out[6] = {};
    f1Icopy(6, 1, v, 1, out, 1);
    EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{3, 1, 9, 1, 4}));
    // Sorting, short (insertion) and long (quicksort), with runs of equal values.
    std::mt19937 g(11);
    for (int n : {0, 1, 2, 7, 24, 25, 80}) {
        std::vector<int> a(static_cast<size_t>(n));
        for (int& e : a) e = static_cast<int>(g() % 6);
        std::vector<int> want = a;
        std::sort(want.begin(), want.end());
        feSort(n, a.data());
        EXPECT_EQ(a, want) << n;
    }
}

TEST(FexactBounds, SearchesFindTheExtremesAndClosedFormsBoundThem) {
    testkit::boot();
    const fectx x = boundctx();
    std::mt19937 g(3);
    int searched = 0, closed = 0, gaveup = 0;
    for (int it = 0; it < 600; it++) {
        const int r = 2 + static_cast<int>(g() % 4), k = 2 + static_cast<int>(g() % 4);
        std::vector<int> cols(static_cast<size_t>(k)), rows(static_cast<size_t>(r), 0);
        int N = 0;
        const int most = r * k >= 16 ? 4 : 6;  // keeps the listing short
        for (int& c : cols) N += c = 1 + static_cast<int>(g() % most);
        if (it % 5 == 0) std::fill(cols.begin(), cols.end(), cols[0]), N = k * cols[0];
        for (int n = 0; n < N; n++) rows[g() % static_cast<size_t>(r)]++;
        std::sort(cols.begin(), cols.end());
        std::sort(rows.begin(), rows.end());
        double S = 0;
        for (int c : cols) S += lnfac(c);
        double mx, mn;
        extremes(rows, cols, &mx, &mn);
        const double lp = feLP(x, r, rows.data(), k, cols.data(), S);
        const double sp = feSP(x, r, rows.data(), k, cols.data(), S);
        const double tol = 1e-12 * std::max(1.0, std::fabs(mx));
        // A longest path below the true one, or a shortest above it, would drop or count
        // completions wrongly.
        EXPECT_GE(lp, mx - tol) << it;
        if (sp != x.bign) {
            EXPECT_LE(sp, mn + tol) << it;
        }
        if (cols[0] == cols[static_cast<size_t>(k) - 1]) {
            closed++;
            double obj[2];
            int status[2];
            EXPECT_EQ(lp, feLPbnd(x, r, rows.data(), k, cols.data())) << it;
            EXPECT_EQ(sp, feSPbnd(x, r, rows.data(), k, cols.data(), obj, status)) << it;
        } else {
            // On these small problems both searches mostly finish with the extremes themselves;
            // a longest-path search that gives up answers with the closed form.
            searched++;
            if (lp == feLPbnd(x, r, rows.data(), k, cols.data())) {
                gaveup++;
            } else {
                EXPECT_NEAR(lp, mx, tol) << it;
            }
            if (r * k <= 25) {
                EXPECT_NEAR(sp, mn, tol) << it;
            }
        }
    }
    EXPECT_GT(searched, 100);
    EXPECT_GT(searched - gaveup, 300);
    EXPECT_GT(closed, 50);
}

TEST(FexactBounds, ClosedFormEdges) {
    testkit::boot();
    const fectx x = boundctx();
    double obj[2];
    int status[2];
    // Rows that fill whole columns: (4, 4) on two columns of 4 leave nothing to search.
    const int r44[] = {4, 4}, c44[] = {4, 4};
    EXPECT_EQ(feSPbnd(x, 2, r44, 2, c44, obj, status), 0.0);
    EXPECT_EQ(feSP(x, 2, r44, 2, c44, 2 * lnfac(4)), 0.0);
    // One row of 8 over columns 4 and 4 is one table: both bounds are its length,
    // ln 4! + ln 4! − ln 4! − ln 4! = 0.
    const int r08[] = {0, 8};
    EXPECT_NEAR(feLP(x, 2, r08, 2, c44, 2 * lnfac(4)), 0.0, 1e-13);
    // The closed form of the longest path on equal columns: each row spread evenly.
    const int r37[] = {3, 7}, c55[] = {5, 5};
    const double even = 2 * lnfac(5) - (lnfac(1) + lnfac(2) + lnfac(3) + lnfac(4));
    EXPECT_NEAR(feLPbnd(x, 2, r37, 2, c55), even, 1e-13);
    // A longest-path search that gives up (more than 500 scored tables without a balanced
    // one) answers with the closed form.
    const int rows[] = {5, 8, 8, 13, 15}, cols[] = {1, 3, 5, 5, 6, 8, 10, 11};
    double S = 0;
    for (int c : cols) S += lnfac(c);
    EXPECT_EQ(feLP(x, 5, rows, 8, cols, S), feLPbnd(x, 5, rows, 8, cols));
}

TEST(FexactNetwork, AgreesWithCompleteEnumeration) {
    testkit::boot();
    std::vector<cells_t> tables = {
        {{3, 1, 0}, {1, 4, 2}, {0, 2, 5}},
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},  // p = 1
        {{2, 3, 1}, {0, 4, 5}},
        {{2, 0, 1, 1}, {0, 3, 0, 2}, {1, 1, 2, 0}},
        {{5, 0, 0}, {0, 5, 0}, {0, 0, 5}},  // the least probable table: p is its probability
        {{2, 2, 2}, {2, 2, 2}},             // ties everywhere
        {{7, 1}, {1, 7}, {4, 4}},
    };
    // And random tables small enough to list.
    std::mt19937 g(7);
    while (tables.size() < 40) {
        const int r = 2 + static_cast<int>(g() % 3), c = 2 + static_cast<int>(g() % 3);
        if (r == 2 && c == 2) continue;
        cells_t cells(static_cast<size_t>(r), std::vector<i64>(static_cast<size_t>(c), 0));
        const int N = r + c + static_cast<int>(g() % (r * c == 16 ? 6 : 10));
        for (int n = 0; n < N; n++) {
            // Uneven margins: the first rows and columns take more.
            const size_t i = std::min(g() % static_cast<unsigned>(r), g() % static_cast<unsigned>(r));
            const size_t j = std::min(g() % static_cast<unsigned>(c), g() % static_cast<unsigned>(c));
            cells[i][j]++;
        }
        tbcounts t = table(cells);
        bool zero = false;
        for (int i = 0; i < r; i++) zero |= t.at(i, c) == 0;
        for (int j = 0; j < c; j++) zero |= t.at(r, j) == 0;
        if (!zero) tables.push_back(cells);
    }
    for (const cells_t& cells : tables) {
        const tbcounts t = table(cells);
        const double want = enumerated(t);
        const double got = network(t);
        const std::string what = std::to_string(t.r) + "x" + std::to_string(t.c) + " N=" + std::to_string(t.at(t.r, t.c));
        EXPECT_NEAR(got, want, 1e-13 * want) << what;
        EXPECT_NEAR(network(transposed(t)), got, 1e-13 * got) << what;
        EXPECT_EQ(rv_scalar("p_exact"), usresult[8]);
    }
}

TEST(FexactNetwork, ReachesTwelveDigitsOnTheReferenceTables) {
    testkit::boot();
    std::ifstream in(FISHER_REF);
    ASSERT_TRUE(in) << FISHER_REF;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::replace(line.begin(), line.end(), '|', ' ');
        std::istringstream s(line);
        int r, c;
        s >> r >> c;
        cells_t cells(static_cast<size_t>(r), std::vector<i64>(static_cast<size_t>(c)));
        for (auto& row : cells)
            for (i64& e : row) s >> e;
        double want;
        s >> want;
        ASSERT_TRUE(s) << line;
        const double got = network(table(cells));
        const double lre = got == want ? 17 : -std::log10(std::fabs(got - want) / want);
        EXPECT_GE(lre, 12) << line << ": " << got;
        n++;
    }
    EXPECT_GE(n, 10);
}

TEST(FexactNetwork, StageLogAndLargeShapes) {
    testkit::boot();
    tbcounts t = table({{3, 1, 0}, {1, 4, 2}, {0, 2, 5}});
    testkit::printed();
    ASSERT_EQ(fexact(&t, 1, 0), 0);
    const datakit::Lines out = testkit::printed();
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], "");
    EXPECT_EQ(out[1], "Enumerating sample-space combinations:");
    EXPECT_EQ(out[2], "stage 3:  enumerations = 1");
    EXPECT_EQ(out[3].substr(0, 25), "stage 2:  enumerations = ");
    EXPECT_EQ(out[4], "stage 1:  enumerations = 0");
    // Ten columns widen the label by one; a table of 80 rows runs (transposed to 80 columns).
    cells_t wide(2, std::vector<i64>(10, 1));
    wide[0][0] = 3;
    t = table(wide);
    testkit::printed();
    ASSERT_EQ(fexact(&t, 1, 0), 0);
    EXPECT_EQ(testkit::printed()[2], "stage 10: enumerations = 1");
    cells_t tall(80, std::vector<i64>{1, 1});
    tall[0] = {3, 0};
    tall[1] = {0, 2};
    const tbcounts u = table(tall);
    const double p = network(u);
    EXPECT_TRUE(p > 0 && p <= 1 + 1e-12) << p;
}

// Arms a Break after a number of pumps of the window system.
int pumps_left = 0;
void pump_then_break() {
    if (--pumps_left == 0) stopflag = 1;
}

TEST(FexactNetwork, FailuresStoreNothing) {
    testkit::boot();
    const tbcounts busy = table({{4, 1, 0, 2, 1}, {1, 3, 2, 0, 2}, {0, 2, 4, 1, 1}, {2, 0, 1, 3, 2}});
    cells_t ten(10, std::vector<i64>(10, 0));
    for (int i = 0; i < 10; i++) ten[static_cast<size_t>(i)][static_cast<size_t>(i)] = 1;
    ten[9][9] = 100;  // radix 101 on ten rows: the root key overflows
    cells_t zerorow = {{1, 2, 0}, {0, 0, 0}, {3, 1, 1}};
    struct fcase {
        const char* what;
        tbcounts t;
        std::function<void()> arm;  // sets up the failure
        int rc;
        std::string printed;
    };
    tbcounts eightyone;
    eightyone.v.assign(static_cast<size_t>(TB_MAXROWS + 1) * TB_STRIDE, 0);
    eightyone.r = 2;
    eightyone.c = 81;
    const std::vector<fcase> cases = {
        {"81 columns", eightyone, [] {}, 149, "exceeded the maximum dimension, 80, for Fisher's exact test"},
        {"key overflow", table(ten), [] {}, 1400, "integer overflow due to large row margin frequencies"},
        {"zero margin", table(zerorow), [] {}, 2001, ""},
        {"Break in the network", busy, [] {
             dorir_console = 0;
             poll_rate = 1;
             poll_time = 0;
             frontend.pump_events = pump_then_break;
             pumps_left = 40;
         },
         1, ""},
        {"refused memory", busy, [] { testkit::fail_allocation(3); }, 909, "op. sys. refuses to provide memory"},
    };
    for (const fcase& c : cases) {
        keep<u8> console(dorir_console);
        keep<int> rate(poll_rate), time(poll_time);
        keep<frontenddf> front(frontend);
        retval_clear();
        usresult[8] = 0.5;
        tbcounts t = c.t;
        testkit::printed();
        c.arm();
        const int rc = fexact(&t, 1, 1);
        testkit::allocation_failed();
        stopflag = 0;
        EXPECT_EQ(rc, c.rc) << c.what;
        EXPECT_EQ(datakit::joined(testkit::printed()), c.printed) << c.what;
        EXPECT_EQ(usresult[8], 0.5) << c.what;
        EXPECT_TRUE(std::isnan(rv_scalar("p_exact"))) << c.what;
    }
}

}  // namespace
