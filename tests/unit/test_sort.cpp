// The sort engine: the already-in-order test, the seeded shuffle and quicksort, stable sorts,
// missing values and strings, the sort by an index variable, the index sorts over cells of a
// long variable, and the sorted-by list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/memory.h"
#include "engine/base/plainpaths.h"
#include "engine/data/sort.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"

using namespace dorir;
using namespace datakit;

namespace {

std::vector<double> column(int v) {
    std::vector<double> out;
    for (int j = 1; j <= nobs; j++) out.push_back(dorir_data(v, j));
    return out;
}

// Sorts the whole dataset by the variables given.
int sortby(const std::vector<int>& vars, int stable = 0) { return syssort(vars, 1, nobs, stable); }

// The reference of the sorts on packed keys: observations 1..n shuffled and quicksorted by the
// keys with the exchanges made on the observation map itself.
int sortonmap(std::span<const int> keys, int n) {
    srndobs(1, n);
    for (int m = n; m > 0; m--) {
        int b = rndobs();
        int a = rndobs();
        exch(a, b);
    }
    return sortwrk(keys, 1, n);
}

std::vector<int> sortlist() {
    std::vector<int> out;
    for (int i = 0; srtlist[i]; i++) out.push_back(srtlist[i]);
    return out;
}

TEST(Sort, OrderedDataStayAndDrawNoRandomNumbers) {
    cleardata();
    int x = mkvar("x", {1, 1, 2, 3});
    int id = mkvar("id", {1, 2, 3, 4});
    setsortseed(1001);
    ASSERT_EQ(sortby({x}), 0);
    EXPECT_EQ(column(id), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(sortseed(), 1001);
    EXPECT_EQ(sortlist(), std::vector<int>{x});
}

TEST(Sort, DescendingDataAreReversedExactly) {
    cleardata();
    int x = mkvar("x", {3, 2, 2, 1});
    int id = mkvar("id", {1, 2, 3, 4});
    setsortseed(1001);
    ASSERT_EQ(sortby({x}), 0);
    EXPECT_EQ(column(x), (std::vector<double>{1, 2, 2, 3}));
    EXPECT_EQ(column(id), (std::vector<double>{4, 3, 2, 1}));
    EXPECT_EQ(sortseed(), 1001);
}

TEST(Sort, TiesDependOnlyOnTheSeedAndStableKeepsThem) {
    std::vector<double> first;
    for (int round = 0; round < 2; round++) {
        cleardata();
        int x = mkvar("x", {2, 1, 2, 1, 2, 1, 2, 1});
        int id = mkvar("id", {1, 2, 3, 4, 5, 6, 7, 8});
        setsortseed(1001);
        ASSERT_EQ(sortby({x}), 0);
        EXPECT_EQ(column(x), (std::vector<double>{1, 1, 1, 1, 2, 2, 2, 2}));
        if (round == 0)
            first = column(id);
        else
            EXPECT_EQ(column(id), first);
    }
    cleardata();
    int x = mkvar("x", {2, 1, 2, 1, 2, 1, 2, 1});
    int id = mkvar("id", {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(sortby({x}, 1), 0);
    EXPECT_EQ(column(id), (std::vector<double>{2, 4, 6, 8, 1, 3, 5, 7}));
    EXPECT_EQ(nvar, 2);  // the work variable is gone
    EXPECT_EQ(sortlist(), std::vector<int>{x});
}

TEST(Sort, MissingValuesLastAndStringsByBytes) {
    cleardata();
    int x = mkvar("x", {3, misval, extmisval(1), 1});
    ASSERT_EQ(sortby({x}), 0);
    EXPECT_EQ(column(x), (std::vector<double>{1, 3, misval, extmisval(1)}));

    cleardata();
    int s = mkvar("s", 1);
    setobs(4);
    const char* values[] = {"b", "a", "", "B"};
    for (int j = 1; j <= 4; j++) safe_sstore(s, j, values[j - 1]);
    ASSERT_EQ(sortby({s}), 0);
    std::vector<std::string> got;
    char buf[8];
    for (int j = 1; j <= 4; j++) got.emplace_back(skorvi_data(s, j, buf));
    EXPECT_EQ(got, (std::vector<std::string>{"", "B", "a", "b"}));
}

TEST(Sort, LargeShuffledDataAreOrdered) {
    cleardata();
    std::vector<double> vals;
    for (int i = 0; i < 2000; i++) vals.push_back((i * 7919) % 101);
    int x = mkvar("x", vals);
    int y = mkvar("y", std::vector<double>(2000, 0));
    for (int j = 1; j <= 2000; j++) store(y, j, j % 3);
    ASSERT_EQ(sortby({y, x}), 0);
    for (int j = 1; j < nobs; j++) {
        double a = dorir_data(y, j), b = dorir_data(y, j + 1);
        ASSERT_TRUE(a < b || (a == b && dorir_data(x, j) <= dorir_data(x, j + 1))) << j;
    }
    EXPECT_EQ(sortlist(), (std::vector<int>{y, x}));
}

// A dataset of n observations with many ties in every storage type, an identifier id and a
// permutation key r that scrambles the rows first; the values are drawn from a fixed sequence.
struct tiedata {
    int id, r, b, i, l, f, d, s3, s12, nan, ud, rare, sd, lw, li, lp, lr, lt;
};
tiedata mktied(int n) {
    cleardata();
    tiedata t{};
    t.id = mkvar("id", ST_LONG);
    t.r = mkvar("r", ST_LONG);
    t.b = mkvar("b", ST_BYTE);
    t.i = mkvar("i", ST_INT);
    t.l = mkvar("l", ST_LONG);
    t.f = mkvar("f", ST_FLOAT);
    t.d = mkvar("d", ST_DOUBLE);
    t.s3 = mkvar("s3", 3);
    t.s12 = mkvar("s12", 12);
    t.nan = mkvar("nan", ST_DOUBLE);
    t.ud = mkvar("ud", ST_DOUBLE);     // all different
    t.rare = mkvar("rare", ST_DOUBLE); // all different but one pair
    t.sd = mkvar("sd", 8);             // all different
    t.lw = mkvar("lw", ST_LONG);       // all different, over a range wider than 64 a value
    t.li = mkvar("li", ST_LONG);       // all different, over a range of fewer than 64 a value
    t.lp = mkvar("lp", ST_LONG);       // all different, 0 .. 100018 (an odd number of radix passes)
    t.lr = mkvar("lr", ST_LONG);       // all different but one pair, over a narrow range
    t.lt = mkvar("lt", ST_LONG);       // a few ties, over a range wider than 64 a value
    setobs(n);
    u32 z = 12345;
    auto draw = [&z](u32 k) {
        z = z * 1103515245u + 12345u;
        return (z >> 16) % k;
    };
    const char* words[] = {"", "a", "B", "ab", "abc", "wordword1", "wordword12", "wordword2"};
    for (int j = 1; j <= n; j++) {
        store(t.id, j, j);
        store(t.r, j, (static_cast<long>(j) * 7919) % 100003);
        store(t.b, j, draw(9) == 0 ? extmisval(1 + static_cast<int>(draw(3))) : static_cast<double>(draw(4)) - 1);
        store(t.i, j, draw(10) == 0 ? misval : static_cast<double>(draw(7)) * 1000 - 3000);
        store(t.l, j, static_cast<double>(draw(50)) * 40000 - 1000000);
        store(t.f, j, static_cast<double>(draw(6)) / 3);
        const double dv[] = {-0.0, 0.0, -1.5, 2.25, 1e300, -1e-300, misval, extmisval(26)};
        store(t.d, j, dv[draw(8)]);
        safe_sstore(t.s3, j, words[draw(5)]);
        safe_sstore(t.s12, j, words[draw(8)]);
        store(t.nan, j, draw(50) == 0 ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(draw(3)));
        const long scrambled = (static_cast<long>(j) * 104729) % 100019;  // another order than r's
        store(t.ud, j, scrambled * 0.37 - 1000);
        store(t.rare, j, (j == 17 ? (2000L * 104729) % 100019 : scrambled) * 0.37);
        safe_sstore(t.sd, j, ("k" + std::to_string(1000000 + scrambled)).c_str());
        store(t.lw, j, scrambled * 4099 - 200000000);
        store(t.li, j, scrambled - 50000);
        store(t.lp, j, scrambled);
        store(t.lr, j, j == 17 ? (2000L * 104729) % 100019 : scrambled);
        store(t.lt, j, (j % 97 == 0 ? (static_cast<long>(j / 3) * 104729) % 100019 : scrambled) * 4099 - 200000000);
    }
    // a string cell keeps bytes after its end: they must not count
    char junk[12] = {'a', 0, 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z'};
    sstore(t.s12, 1, junk);
    return t;
}

std::vector<double> ids(int id) { return column(id); }

// The sort of the observations runs on keys copied out of the rows and puts the rows in the
// map's order afterwards; the order it gives (ties included), the seed it leaves and the values
// must be those of the shuffle and quicksort done on the observation map itself.
TEST(Sort, PackedKeysGiveTheOrderOfTheSortOnTheMap) {
    const int n = 3000;
    const std::vector<std::vector<const char*>> cases = {
        {"b"}, {"i"}, {"l"}, {"f"}, {"d"}, {"s3"}, {"s12"}, {"nan"},
        {"l", "d"}, {"s3", "b"}, {"i", "f", "l"}, {"s12", "d"}, {"b", "s3", "i"}, {"d", "s12", "f", "b"},
        // keys all different (the stored integers of li and lp put in order directly), and one pair
        // of ties (lr: too few repeats for records of one word)
        {"ud"}, {"sd"}, {"lw"}, {"rare"}, {"li"}, {"lp"}, {"lr"}, {"lw", "l"},
        // a few ties over a wide range (records of one word)
        {"lt"},
    };
    // with the processor's wide instructions where it has them, and without
    for (const bool plain : {false, true}) {
        sortplainmarks(plain);
        for (const auto& keys : cases) {
            std::string label = plain ? "(plain marks) " : "";
            for (const char* k : keys) label += std::string(k) + " ";
            std::vector<double> want, got;
            int wantseed = 0;
            for (int round = 0; round < 2; round++) {
                tiedata t = mktied(n);
                setsortseed(1001);
                ASSERT_EQ(sortby({t.r}), 0);
                std::vector<int> list;
                for (const char* k : keys) list.push_back(sysfindvar(k));
                const int seed0 = sortseed();
                if (round == 0) {
                    // the reference: the shuffle and the quicksort exchange map entries
                    ASSERT_EQ(sortonmap(list, n), 0);
                    want = ids(t.id);
                    wantseed = sortseed();
                } else {
                    ASSERT_EQ(syssort(list, 1, n, 0), 0);
                    got = ids(t.id);
                    EXPECT_NE(sortseed(), seed0) << label;
                    EXPECT_EQ(sortseed(), wantseed) << label;
                    for (int j = 0; j < n; j++) ASSERT_EQ(maprow(j), j) << label << "row of " << j + 1;
                    // every value travelled with its observation
                    for (int j = 1; j <= n; j++) {
                        const int o = static_cast<int>(dorir_data(t.id, j));
                        ASSERT_EQ(dorir_data(t.r, j), (static_cast<long>(o) * 7919) % 100003) << label << j;
                    }
                }
            }
            EXPECT_EQ(got, want) << label;
        }
    }
    sortplainmarks(false);
}

// Ranges whose keys are all different are put in order at once, the others partitioned on:
// over data large enough for many such ranges, with ties rare (one value in 500 repeated, so
// some ranges hold a tie and some do not), keys of several words whose first word repeats, and
// ties everywhere (the tries stop) before keys with none, the order and the seed are those of
// the shuffle and quicksort done on the observation map.
TEST(Sort, RangesOfDifferentKeysTakeTheOrderOfTheQuicksort) {
    const int n = 20000;
    struct {
        const char* label;
        std::vector<const char*> keys;
    } cases[] = {
        {"rare ties", {"sparse"}}, {"rare ties in strings", {"ssparse"}}, {"first word repeats", {"few", "sparse"}},
        {"ties everywhere", {"few"}}, {"three words", {"few", "many", "sparse"}},
    };
    for (const auto& c : cases) {
        std::vector<double> want, got;
        int wantseed = 0;
        for (int round = 0; round < 2; round++) {
            cleardata();
            const int id = mkvar("id", ST_LONG), r = mkvar("r", ST_LONG), sparse = mkvar("sparse", ST_DOUBLE);
            const int ssparse = mkvar("ssparse", 9), few = mkvar("few", ST_INT), many = mkvar("many", ST_LONG);
            setobs(n);
            for (int j = 1; j <= n; j++) {
                const long scrambled = (static_cast<long>(j) * 104729) % 100019;
                const long v = j % 500 == 0 ? scrambled - 1 : scrambled;  // every 500th: a tie or a new value
                store(id, j, j);
                store(r, j, (static_cast<long>(j) * 7919) % 100003);
                store(sparse, j, static_cast<double>(v) / 7);
                safe_sstore(ssparse, j, ("s" + std::to_string(1000000 + v)).c_str());
                store(few, j, scrambled % 37);
                store(many, j, scrambled % 4001);
            }
            setsortseed(1001);
            ASSERT_EQ(sortby({r}), 0);
            std::vector<int> list;
            for (const char* k : c.keys) list.push_back(sysfindvar(k));
            if (round == 0) {
                ASSERT_EQ(sortonmap(list, n), 0);
                want = column(id);
                wantseed = sortseed();
            } else {
                ASSERT_EQ(syssort(list, 1, n, 0), 0);
                got = column(id);
                EXPECT_EQ(sortseed(), wantseed) << c.label;
            }
        }
        EXPECT_EQ(got, want) << c.label;
    }
}

// Large sorts copy rows of fixed widths by code made for the width: with a key of stored
// integers that repeat often (records of one word) and a double with ties (records beside
// ranges put in order at once), the order and the seed are those of the shuffle and quicksort
// done on the observation map, and every value of a row travels with it (rows of 23 bytes).
// The key of integers also goes without the wide instructions (short ranges ranked and the
// partition's stops marked key by key).
TEST(Sort, LargeSortsTakeTheOrderOfTheQuicksortOnTheMap) {
    const int n = 300000;  // deep recursion, many ranges put in order at once
    const struct {
        const char* label;
        bool plain;
    } cases[] = {{"k", false}, {"d", false}, {"k", true}};
    auto keyof = [](long j) { return ((j * 104729) % 300007) / 3; };  // each value about three times
    auto textof = [](long j) { return std::to_string(j % 7); };
    for (const auto& [label, plain] : cases) {
        sortplainmarks(plain);
        std::vector<double> want, got;
        int wantseed = 0;
        for (int round = 0; round < 2; round++) {
            cleardata();
            const int id = mkvar("id", ST_LONG), r = mkvar("r", ST_LONG), k = mkvar("k", ST_LONG);
            const int d = mkvar("d", ST_DOUBLE), s = mkvar("s", 3);
            setobs(n);
            for (int j = 1; j <= n; j++) {
                store(id, j, j);
                store(r, j, (static_cast<long>(j) * 7919) % 300017);
                store(k, j, keyof(j));
                store(d, j, static_cast<double>(keyof(j)) / 7);
                safe_sstore(s, j, textof(j).c_str());
            }
            setsortseed(1001);
            ASSERT_EQ(sortby({r}), 0);
            const std::vector<int> list{sysfindvar(label)};
            if (round == 0) {
                ASSERT_EQ(sortonmap(list, n), 0);
                want = column(id);
                wantseed = sortseed();
            } else {
                ASSERT_EQ(syssort(list, 1, n, 0), 0);
                got = column(id);
                EXPECT_EQ(sortseed(), wantseed) << label;
                char buf[8];
                for (int j = 1; j <= n; j++) {
                    ASSERT_EQ(maprow(j - 1), j - 1) << label;
                    const long o = static_cast<long>(dorir_data(id, j));
                    ASSERT_EQ(dorir_data(r, j), (o * 7919) % 300017) << label << " " << j;
                    ASSERT_EQ(dorir_data(k, j), keyof(o)) << label << " " << j;
                    ASSERT_EQ(dorir_data(d, j), static_cast<double>(keyof(o)) / 7) << label << " " << j;
                    ASSERT_EQ(std::string(skorvi_data(s, j, buf)), textof(o)) << label << " " << j;
                }
            }
        }
        EXPECT_EQ(got, want) << label << (plain ? " (plain marks)" : "");
    }
    sortplainmarks(false);
}

int pumps_left = 0;
void pump_then_break() {
    if (--pumps_left == 0) pressbreak();
}

// Break during a sort leaves the observations in the order they had (and the sort order they
// were known to have), wherever it comes: in the test for an order, in the shuffle and quicksort
// of packed keys, of records of one word, of keys put in order at once (the radix sort) or a
// range at a time; the sort is whole or not made. Run to its end, the same sort orders them.
TEST(Sort, BreakLeavesTheOrderAsItWas) {
    const int n = 3000;
    const std::vector<std::vector<const char*>> cases = {{"d"}, {"s12"}, {"b"}, {"lt"}, {"lw"}, {"ud"}, {"i", "f", "l"}};
    // With the packed keys, and with the plain sort on the map itself (the fast paths off).
    for (unsigned plain : {0u, unsigned{PLAIN_RADIX}})
    for (const auto& names : cases) {
        const keep<unsigned> paths(plainpaths, plain);
        std::string label = plain ? "plain: " : "";
        for (const char* nm : names) label += std::string(nm) + " ";
        int broken = 0;  // the runs that a Break stopped
        for (int pumps : {3, 5, 20, 60, 150, 250, 290, 600, 1200, 2000, 2400}) {
            tiedata t = mktied(n);
            ASSERT_EQ(sortby({t.r}), 0);
            std::vector<int> keys;
            for (const char* nm : names) keys.push_back(sysfindvar(nm));
            const std::vector<double> before = column(t.id);
            keep<u8> console(dorir_console, u8{0});
            keep<int> rate(poll_rate, 1), rarely(poll_rate_rarely, 1), time(poll_time, 0);
            keep<frontenddf> front(frontend);
            frontend.pump_events = pump_then_break;
            pumps_left = pumps;
            const int rc = sortby(keys);
            const bool broke = pumps_left <= 0;
            stopflag = altstopflag = 0;
            front.restore();
            if (!broke) {
                EXPECT_EQ(rc, 0) << label << pumps;
                continue;
            }
            broken++;
            EXPECT_EQ(rc, 1) << label << pumps;
            EXPECT_TRUE(column(t.id) == before) << label << pumps;
            EXPECT_EQ(sortlist(), std::vector<int>{t.r}) << label << pumps;
        }
        EXPECT_GE(broken, 1) << label;
    }
}

// After dropped observations the rows in use are not the lowest ones: the rows are still put
// in the map's order, and nothing else in the data changes.
TEST(Sort, RowsFollowTheMapAfterDroppedObservations) {
    tiedata t = mktied(500);
    EXPECT_EQ(joined(testkit::run("quietly drop if mod(id, 3) == 0")), "");
    EXPECT_EQ(joined(testkit::run("sort l r")), "");
    ASSERT_EQ(nobs, 334);
    for (int j = 0; j < nobs; j++) ASSERT_EQ(maprow(j), j);
    for (int j = 1; j <= nobs; j++) {
        const int o = static_cast<int>(dorir_data(t.id, j));
        EXPECT_NE(o % 3, 0);
        EXPECT_EQ(dorir_data(t.r, j), (static_cast<long>(o) * 7919) % 100003);
        if (j > 1) {
            const double a = dorir_data(t.l, j - 1), b = dorir_data(t.l, j);
            EXPECT_TRUE(a < b || (a == b && dorir_data(t.r, j - 1) < dorir_data(t.r, j))) << j;
        }
    }
}

// Rows put in the map's order in one pass and in two (each row to its block of rows first,
// several chains of moves at a time, then in order within the block; the map's inverse found
// in two passes over stretches of rows, the last one partly filled, or written in place), with
// rows of a width copied as words (19 bytes, the last word overlapping; 40 bytes, five whole
// words) and of a width copied byte by byte (348 bytes),
// over several blocks and a last one partly filled: every value travels with its observation
// and the map ends as the identity.
TEST(Sort, RowsFollowTheMapInOneAndTwoPasses) {
    struct {
        const char* label;
        int n;
        std::vector<int> strwidths;  // beside a long identifier and a long key
    } cases[] = {{"19-byte rows", 150000, {11}}, {"40-byte rows", 200000, {32}}, {"348-byte rows", 20000, {244, 96}}};
    // observation p + 1 comes to be the one in row perm(n)[p]
    struct {
        const char* label;
        std::vector<int> (*perm)(int n);
    } perms[] = {
        {"scrambled with stretches left alone",
         [](int n) {
             std::vector<int> perm(static_cast<size_t>(n));
             for (int p = 0; p < n; p++) perm[static_cast<size_t>(p)] = p;
             for (int p = n - 1; p > 0; p--)
                 if (p % 97 != 0) std::swap(perm[static_cast<size_t>(p)], perm[static_cast<size_t>((static_cast<long>(p) * 104729) % p)]);
             return perm;
         }},
        {"one cycle through every row",
         [](int n) {
             std::vector<int> perm(static_cast<size_t>(n));
             for (int p = 0; p < n; p++) perm[static_cast<size_t>(p)] = (p + 1) % n;
             return perm;
         }},
        {"reversed",
         [](int n) {
             std::vector<int> perm(static_cast<size_t>(n));
             for (int p = 0; p < n; p++) perm[static_cast<size_t>(p)] = n - 1 - p;
             return perm;
         }},
    };
    for (const auto& c : cases) {
        for (const auto& pm : perms) {
            // two passes with the map's inverse found in two passes of its own or written in
            // place, and one pass
            u64 width = 8;
            for (int sw : c.strwidths) width += static_cast<u64>(sw);
            const u64 bytes = static_cast<u64>(c.n) * width;
            for (const u64 twopass : {u64{0}, bytes / 2, ~u64{0}}) {
                const char* how = twopass == 0 ? ", two passes" : twopass == ~u64{0} ? ", one pass" : ", two passes, the inverse in place";
                const std::string label = std::string(c.label) + ", " + pm.label + how;
                cleardata();
                const int id = mkvar("id", ST_LONG), k = mkvar("k", ST_LONG);
                std::vector<int> strs;
                for (size_t i = 0; i < c.strwidths.size(); i++) strs.push_back(mkvar(("s" + std::to_string(i)).c_str(), c.strwidths[i]));
                setobs(c.n);
                auto text = [](long o, size_t i) { return std::to_string(o * 31 + static_cast<long>(i)) + std::string(i * 50, 'x'); };
                for (int j = 1; j <= c.n; j++) {
                    store(id, j, j);
                    store(k, j, (static_cast<long>(j) * 7919) % 100003);
                    for (size_t i = 0; i < strs.size(); i++) safe_sstore(strs[i], j, text(j, i).c_str());
                }
                const std::vector<int> perm = pm.perm(c.n);
                for (int p = 0; p < c.n; p++) setmaprow(p, perm[static_cast<size_t>(p)]);
                orderrows(twopass);
                char buf[256];
                for (int j = 1; j <= c.n; j++) {
                    ASSERT_EQ(maprow(j - 1), j - 1) << label;
                    const long o = perm[static_cast<size_t>(j - 1)] + 1;
                    ASSERT_EQ(dorir_data(id, j), o) << label << " " << j;
                    ASSERT_EQ(dorir_data(k, j), (o * 7919) % 100003) << label << " " << j;
                    for (size_t i = 0; i < strs.size(); i++) ASSERT_EQ(std::string(skorvi_data(strs[i], j, buf)), text(o, i).substr(0, static_cast<size_t>(c.strwidths[i]))) << label << " " << j;
                }
            }
        }
    }
}

// The index sorts of keys that are all different (the stored integers of li put in order
// directly): the cells name the observations in ascending order of the keys, and the seed
// moves on by the draws of the shuffle, made or not.
TEST(Sort, IndexSortsOfDifferentKeys) {
    tiedata t = mktied(2000);
    const int idx = mkvar("idx", ST_LONG);
    for (int key : {t.li, t.ud, t.lw, t.sd}) {
        for (int k = 1; k <= nobs; k++) istore(idx, k, k);
        setsortseed(4242);
        srndobs(1, nobs);
        for (int m = 2 * ((nobs - 1) / 2); m > 0; m--) rndobs();
        const int want = sortseed();
        setsortseed(4242);
        int vars[] = {key, 0};
        ASSERT_EQ(sortvar1(vars, idx, 1, nobs, 0), 0);
        EXPECT_EQ(sortseed(), want);
        char a[16], b[16];
        for (int k = 2; k <= nobs; k++) {
            const int i = idata(idx, k - 1), j = idata(idx, k);
            if (is_strtype(typlist[key - 1]))
                ASSERT_LT(std::string(skorvi_data(key, i, a)), std::string(skorvi_data(key, j, b))) << k;
            else
                ASSERT_LT(dorir_data(key, i), dorir_data(key, j)) << k;
        }
    }
}

namespace {

// The sort of cells first..last as the sort engine is prescribed, written plainly: the already-
// in-order test (all equal or ascending stays, descending is reversed), else shuffles exchanges
// of two cells drawn as b then a, and the quicksort with the pivot at hi that sets runs equal to
// the pivot aside. cmp compares the keys of two cells (-1, 0, 1); swap exchanges them.
template <typename Cmp, typename Swap>
void plainsortwrk(int lo, int hi, Cmp cmp, Swap swap) {
    while (lo < hi) {
        int i = lo - 1, j = hi, k = 0;
        for (;;) {
            do k = cmp(++i, hi);
            while (k < 0);
            do j--;
            while (j > i && cmp(j, hi) > 0);
            if (j <= i) break;
            swap(i, j);
        }
        if (k != 0 || i == hi) {
            swap(i, hi);
            plainsortwrk(lo, i - 1, cmp, swap);
            lo = i + 1;
        } else {
            int m = i + 1;
            while (m < hi && cmp(m, hi) == 0) m++;
            swap(m, hi);
            plainsortwrk(m + 1, hi, cmp, swap);
            int p = i - 1;
            while (p > lo && cmp(p, i) == 0) p--;
            hi = p;
        }
    }
}

template <typename Cmp, typename Swap>
void plainsort(int first, int last, int shuffles, Cmp cmp, Swap swap) {
    int f = 0, i = first;
    for (; i < last && (f = cmp(i, i + 1)) == 0; i++) {
    }
    if (f == 0) return;
    bool monotone = true;
    for (i++; i < last && monotone; i++) {
        const int c = cmp(i, i + 1);
        monotone = c == 0 || c == f;
    }
    if (monotone && f < 0) return;
    if (monotone) {
        for (int a = first, b = last; a < b; a++, b--) swap(a, b);
        return;
    }
    srndobs(first, last);
    for (int m = 0; m < shuffles; m++) {
        const int b = rndobs();
        const int a = rndobs();
        swap(a, b);
    }
    plainsortwrk(first, last, cmp, swap);
}

}  // namespace

// The index sorts order cells of a long variable on records of the keys copied out (records of
// one word for a stored-integer key alone, keys all different put in order at once, ranges of
// different keys settled): the cells and the seed they leave must be those of the prescribed
// sort written plainly over the cells, ties included, for keys of every storage type and of
// several variables, one and several, over all and part of the cells.
TEST(Sort, IndexSortsTakeTheOrderOfThePlainSort) {
    const int n = 2500;
    const std::vector<std::vector<const char*>> cases = {
        {"b"}, {"i"}, {"l"}, {"lt"}, {"lr"}, {"li"}, {"lw"}, {"f"}, {"d"}, {"s3"}, {"s12"}, {"ud"}, {"rare"},
        {"l", "d"}, {"s3", "b"}, {"lt", "i"},
    };
    for (const bool plain : {false, true}) {
        sortplainmarks(plain);
        for (const auto& keys : cases) {
            for (const auto& [first, last] : {std::pair{1, n}, std::pair{301, 2099}}) {
                std::string label = (plain ? "(plain marks) " : "") + std::to_string(first) + "-" + std::to_string(last) + ":";
                for (const char* k : keys) label += std::string(" ") + k;
                mktied(n);
                const int idx = mkvar("idx", ST_LONG);
                std::vector<int> vars;
                for (const char* k : keys) vars.push_back(sysfindvar(k));
                std::vector<int> cells(static_cast<size_t>(n) + 1);
                for (int k = 1; k <= n; k++) istore(idx, k, cells[static_cast<size_t>(k)] = (k * 7919) % n + 1);
                // the reference, on a copy of the cells
                setsortseed(777);
                const auto cmp = [&](int a, int b) {
                    for (int v : vars)
                        if (int c = [&] {
                                const int i = cells[static_cast<size_t>(a)], j = cells[static_cast<size_t>(b)];
                                if (is_strtype(typlist[v - 1])) {
                                    const int d = std::strncmp(dtaptr(v, i), dtaptr(v, j), typlist[v - 1]);
                                    return d < 0 ? -1 : d > 0 ? 1 : 0;
                                }
                                const double x = dorir_data(v, i), y = dorir_data(v, j);
                                return x < y ? -1 : x > y ? 1 : 0;
                            }())
                            return c;
                    return 0;
                };
                const auto swap = [&](int a, int b) { std::swap(cells[static_cast<size_t>(a)], cells[static_cast<size_t>(b)]); };
                plainsort(first, last, vars.size() == 1 ? (last - first + 1) / 2 : (last - first) / 2, cmp, swap);
                const int wantseed = sortseed();
                setsortseed(777);
                if (vars.size() == 1) {
                    ASSERT_EQ(sortvar0(vars[0], idx, first, last), 0) << label;
                } else {
                    vars.push_back(0);
                    ASSERT_EQ(sortvar1(vars.data(), idx, first, last, 0), 0) << label;
                }
                EXPECT_EQ(sortseed(), wantseed) << label;
                for (int k = 1; k <= n; k++) ASSERT_EQ(idata(idx, k), cells[static_cast<size_t>(k)]) << label << " cell " << k;
            }
        }
    }
    sortplainmarks(false);
}

TEST(Sort, PartOfTheDataForgetsTheOrderOnlyWhenSomethingMoves) {
    cleardata();
    int x = mkvar("x", {3, 2, 1, 0});
    ASSERT_EQ(sortby({x}), 0);
    ASSERT_EQ(syssort(std::vector<int>{x}, 1, 2, 0), 0);
    EXPECT_TRUE(sortlist().empty());

    cleardata();
    int e = mkvar("e", {1, 1, 2});
    ASSERT_EQ(sortby({e}), 0);
    ASSERT_EQ(syssort(std::vector<int>{e}, 1, 2, 0), 0);
    EXPECT_EQ(sortlist(), std::vector<int>{e});
}

TEST(Sort, ByIndexVariable) {
    cleardata();
    int s = mkvar("s", {2, 1, 2, 1});
    int id = mkvar("id", {1, 2, 3, 4});
    int ix = mkvar("ix", ST_LONG);
    for (int j = 1; j <= 4; j++) istore(ix, j, 5 - j);
    const std::vector<int> keys{s};
    ASSERT_EQ(sysidxsort(keys, "ix", 1), 0);
    EXPECT_EQ(column(id), (std::vector<double>{4, 2, 3, 1}));
    EXPECT_EQ(sortlist(), std::vector<int>{s});
    EXPECT_EQ(sysidxsort(keys, "nosuch", 1), 111);
    EXPECT_EQ(testkit::printed(), Lines{"variable nosuch not found"});
}

// The sorts take their keys and range as arguments: the parsed command line in force (its
// list and its range) is the same after a plain, a stable and an index sort and after a
// dropped variable, so that a caller between its parse and its use of the line may sort.
TEST(Sort, LeavesTheParsedCommandLineAlone) {
    cleardata();
    int a = mkvar("a", {3, 1, 2});
    int b = mkvar("b", {1, 2, 1});
    int ix = mkvar("ix", ST_LONG);
    for (int j = 1; j <= 3; j++) istore(ix, j, 4 - j);
    lnvar = 0;
    vlappend(b);
    nobs1 = 2;
    nobs2 = 3;
    const std::vector<int> keys{a};
    ASSERT_EQ(syssort(keys, 1, nobs, 0), 0);
    EXPECT_EQ(column(a), (std::vector<double>{1, 2, 3}));
    ASSERT_EQ(syssort(std::vector<int>{b}, 1, nobs, 1), 0);
    EXPECT_EQ(column(a), (std::vector<double>{2, 3, 1}));
    EXPECT_EQ(nvar, 3);  // the stable sort's work variable is gone
    ASSERT_EQ(sysidxsort(keys, "ix", 1), 0);
    EXPECT_EQ(column(a), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(sortlist(), std::vector<int>{a});
    mkvar("w", {0, 0, 0});
    dropvar(nvar);
    EXPECT_EQ(nvar, 3);
    EXPECT_EQ(lnvar, 1);
    EXPECT_EQ(varlist_vr[0], b);
    EXPECT_EQ(nobs1, 2);
    EXPECT_EQ(nobs2, 3);
}

TEST(Sort, IndexSortsOrderCellsNotObservations) {
    cleardata();
    int x = mkvar("x", {5, misval, 1, 3, 2});
    int g = mkvar("g", {1, 1, 0, 0, 0});
    int idx = mkvar("idx", ST_LONG);
    exppgm_clear(ifpgm);
    ASSERT_EQ(sortvar(x, idx, 1, 5, x), 0);
    EXPECT_EQ(sortvarm, 4);
    std::vector<int> cells;
    for (int k = 1; k <= 5; k++) cells.push_back(idata(idx, k));
    EXPECT_EQ(cells, (std::vector<int>{3, 5, 4, 1, 2}));
    EXPECT_EQ(column(x)[0], 5);  // the data did not move

    for (int k = 1; k <= 5; k++) istore(idx, k, k);
    int vars[] = {g, x, 0};
    ASSERT_EQ(sortvar1(vars, idx, 1, 5, 0), 0);
    cells.clear();
    for (int k = 1; k <= 5; k++) cells.push_back(idata(idx, k));
    EXPECT_EQ(cells, (std::vector<int>{3, 5, 4, 1, 2}));
}

TEST(Sort, SortCommandOptions) {
    cleardata();
    mkvar("x", {2, 1});
    mkvar("ix", ST_LONG);
    EXPECT_EQ(joined(testkit::run("sort x, stable index(ix)")), "invalid syntax|r(198);");
    EXPECT_EQ(joined(testkit::run("sort x in 1/2, index(ix)")), "invalid syntax|r(198);");
    EXPECT_EQ(joined(testkit::run("sort x, bogus")), "option bogus not allowed|r(198);");
    EXPECT_EQ(joined(testkit::run("sort x if x > 1")), "if not allowed|r(101);");
    EXPECT_EQ(joined(testkit::run("sort x")), "");
    EXPECT_EQ(column(1), (std::vector<double>{1, 2}));
}

}  // namespace
