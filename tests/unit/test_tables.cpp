// Summaries and tables: compensated summation against the exponent-ordered two-sum, the NIST
// StRD NumAcc sets through summarize, the percentile definitions and their clamping, word
// wrapping, Fisher's exact test against an independent enumeration, the association measures
// against their quadrant-sum definitions, and _ktau.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/tables/pctile.h"
#include "engine/estimation/tables/stringpiece.h"
#include "engine/estimation/tables/tabmach.h"
#include "engine/estimation/tables/tabstats.h"
#include "engine/expr/mathfn.h"
#include "engine/parse/macro.h"

using namespace dorir;

namespace {

// r(name), or NaN when there is no such scalar.
double rv(const char* name) {
    if (retval_find(name) != RFOUND_SCALAR) return std::nan("");
    return retval_get_as_double();
}

// A dataset of one double variable x holding values.
void xdata(const std::vector<double>& values) {
    datakit::cleardata();
    datakit::mkvar("x", values);
}

// Log relative error: the number of correct significant digits (99 when exact).
double lre(double got, double want) {
    if (got == want) return 99;
    return -std::log10(std::fabs(got - want) / std::fabs(want));
}

// The error of t = s + x by the two-sum that subtracts from the operand of larger biased
// exponent (0 and subnormals smallest).
double fast2sumerr(double s, double x) {
    const double t = s + x;
    u64 bs, bx;
    std::memcpy(&bs, &s, 8);
    std::memcpy(&bx, &x, 8);
    return ((bs >> 52) & 0x7FF) >= ((bx >> 52) & 0x7FF) ? (s - t) + x : (x - t) + s;
}

TEST(Accumerr, SameErrorAsTheExponentOrderedTwoSum) {
    const double sub = 4.9406564584124654e-324;
    const std::vector<std::pair<double, double>> cases = {
        {0, 0},        {1, 1e-17},      {1e-17, 1},     {1e16, 1},        {-1e16, 1},   {1, -1e16},
        {0.1, 0.2},    {3, -3},         {1e308, 1e292}, {sub, 1},         {1, sub},     {sub, -sub},
        {2.5, -1e-300}, {-0.0, 1e-310}, {1e-310, 3e-310}, {123456789.123, -0.000123}, {0.5, 0.5},
    };
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<std::pair<double, double>> all = cases;
    for (int k = 0; k < 2000; k++) all.push_back({u(rng) * std::pow(10.0, k % 40 - 20), u(rng) * std::pow(10.0, (k * 7) % 40 - 20)});
    for (auto [s, x] : all) {
        const double t = s + x;
        double e = 0;
        accumerr(&e, &t, &s, x);
        const double want = fast2sumerr(s, x);
        EXPECT_EQ(std::memcmp(&e, &want, 8) == 0 || (e == 0 && want == 0), true) << s << " + " << x;
    }
}

TEST(Accumerr, HugeAndSmallTermsSumExactly) {
    // 1e16, 1, -1e16 repeated: a plain double sum loses every 1.
    std::vector<double> v;
    for (int k = 0; k < 300; k++) v.insert(v.end(), {1e16, 1, -1e16});
    double plain = 0;
    for (double x : v) plain += x;
    ASSERT_NE(plain, 300);
    xdata(v);
    testkit::run("summarize x");
    EXPECT_EQ(rv("sum"), 300);
    EXPECT_EQ(rv("mean"), 300.0 / 900);
    testkit::run("summarize x, detail");
    EXPECT_EQ(rv("sum"), 300);
    testkit::run("summarize x, meanonly");
    EXPECT_EQ(rv("sum"), 300);
}

// The NumAcc sets from the fixture: name, certified mean and sd, the sd of the stored doubles
// when it differs, the values.
struct numacc {
    std::string name;
    double mean, sd, stored;
    std::vector<double> values;
};

std::vector<numacc> loadnumacc() {
    std::ifstream in(std::string(TEST_FIXTURES) + "/numacc.txt");
    std::vector<numacc> sets;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream is(line);
        std::string word;
        is >> word;
        if (word == "set") {
            numacc s;
            is >> s.name >> s.mean >> s.sd;
            s.stored = s.sd;
            sets.push_back(s);
        } else if (word == "stored") {
            is >> sets.back().stored;
        } else {
            sets.back().values.push_back(std::stod(word));
        }
    }
    return sets;
}

TEST(NumAcc, SummarizeMeanAndSdToFullPrecision) {
    const std::vector<numacc> sets = loadnumacc();
    ASSERT_EQ(sets.size(), 4u);
    for (const numacc& s : sets) {
        for (const char* cmd : {"summarize x", "summarize x, detail"}) {
            xdata(s.values);
            testkit::run(cmd);
            EXPECT_EQ(rv("N"), static_cast<double>(s.values.size())) << s.name;
            EXPECT_GE(lre(rv("mean"), s.mean), 14) << s.name << " " << cmd;
            // Against the exact standard deviation of the data as stored; NumAcc1 and NumAcc2
            // also against the certified value (NumAcc3 and NumAcc4 are stored with an error
            // in the tenth and ninth digit, which no computation on doubles can undo).
            EXPECT_GE(lre(rv("sd"), s.stored), 14) << s.name << " " << cmd;
            if (s.stored == s.sd) {
                EXPECT_GE(lre(rv("sd"), s.sd), 14) << s.name << " " << cmd;
            }
        }
    }
}

TEST(Percentiles, Definitions) {
    struct pcase {
        std::vector<double> x, w;
        int altdef;
        double p, want;
        const char* why;
    };
    const std::vector<double> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<pcase> cases = {
        {ten, {}, 0, 50, 5.5, "n p / 100 whole: the two neighbours averaged"},
        {ten, {}, 1, 50, 5.5, "altdef interpolates at 5.5"},
        {ten, {}, 0, 25, 3, "2.5 is not whole: cell 3"},
        {ten, {}, 1, 25, 2.75, "altdef: .25 x(2) + .75 x(3)"},
        {{1, 2, 3, 4}, {}, 1, 10, 1, "altdef below the first cell: x(1)"},
        {{1, 2, 3, 4}, {}, 1, 90, 4, "altdef beyond the last cell: x(n)"},
        {{1, 2, 3}, {1, 1, 2}, 0, 50, 2.5, "the target reached exactly at a cell boundary"},
        {{1, 2, 3}, {1, 2, 1}, 0, 50, 2, "the target inside a cell's weight"},
        {{7}, {}, 0, 99, 7, "one value"},
    };
    for (const pcase& c : cases) {
        double p = c.p;
        double W = 0;
        for (double w : c.w) W += w;
        ASSERT_EQ(setpctile(c.x.data(), c.w.empty() ? nullptr : c.w.data(), static_cast<int>(c.x.size()), c.altdef, 1,
                            &p, 100, W),
                  0);
        EXPECT_EQ(p, c.want) << c.why;
    }
}

TEST(Percentiles, PositionsOutsideTheListAreClamped) {
    // Buffers of exactly n values: a read outside them is caught by the address sanitizer.
    std::vector<double> x = {3, 5, 9};
    double p = 1e-16;  // names cell 0 within the whole-number tolerance
    ASSERT_EQ(setpctile(x.data(), nullptr, 3, 0, 1, &p, 100, 0), 0);
    EXPECT_EQ(p, 3);
    std::vector<double> w = {1, 1, 1};
    double q[2] = {50, 99.999999};
    // A total weight above the walked one: the last target lies past the last cell.
    ASSERT_EQ(setpctile(x.data(), w.data(), 3, 0, 2, q, 100, 3.5), 0);
    EXPECT_EQ(q[1], 9);
}

TEST(Percentiles, ListChecks) {
    const double bad0[] = {0}, bad100[] = {100}, order[] = {50, 25}, ties[] = {25, 25};
    testkit::boot();
    testkit::printed();
    EXPECT_EQ(pctcheck(1, bad0), 198);
    EXPECT_EQ(pctcheck(1, bad100), 198);
    EXPECT_EQ(pctcheck(2, order), 198);
    EXPECT_EQ(pctcheck(2, ties), 0);
    const datakit::Lines out = testkit::printed();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], "percentiles must be between 0 and 100");
    EXPECT_EQ(out[2], "percentiles() must be in ascending order");
}

TEST(Stringpiece, PiecesAtWordBoundaries) {
    struct scase {
        std::string text;
        int width, brk;
        std::vector<std::string> pieces;
    };
    const std::vector<scase> cases = {
        {"alpha beta gamma", 10, 1, {"alpha beta", "gamma"}},
        {"abcdefghijklmno", 5, 1, {"abcde", "fghij", "klmno"}},
        {"abcdefghijklmno", 5, 0, {"abcdefghijklmno"}},
        {"abcde fgh", 5, 1, {"abcde", "fgh"}},
        {"  lead  and   runs ", 4, 1, {"lead", "and", "runs"}},
    };
    for (const scase& c : cases) {
        std::vector<std::string> got;
        for (int k = 1; !stringpiece(k, c.width, c.text, c.brk).empty(); k++) got.push_back(stringpiece(k, c.width, c.text, c.brk));
        EXPECT_EQ(got, c.pieces) << c.text;
        EXPECT_EQ(stringpiece(0, c.width, c.text, c.brk), "");
        EXPECT_EQ(stringpiece(static_cast<int>(c.pieces.size()) + 1, c.width, c.text, c.brk), "");
    }
    EXPECT_EQ(nooflines("", 10), 1);
    EXPECT_EQ(nooflines("abcdefghijklmno", 5), 3);
}

// A count table in display order from rows of cells, margins filled.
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

// Fisher's p-value by an independent enumeration: every table with the margins, filled cell by
// cell, probabilities from the factorials.
double fisherref(const tbcounts& obs) {
    const int r = obs.r, c = obs.c;
    auto lf = [](i64 n) { return std::lgamma(static_cast<double>(n) + 1); };
    double base = -lf(obs.at(r, c));
    for (int i = 0; i < r; i++) base += lf(obs.at(i, c));
    for (int j = 0; j < c; j++) base += lf(obs.at(r, j));
    auto logp = [&](const std::vector<i64>& cells) {
        double s = base;
        for (i64 n : cells) s -= lf(n);
        return s;
    };
    std::vector<i64> cur(static_cast<size_t>(r * c)), all;
    for (int i = 0; i < r; i++)
        for (int j = 0; j < c; j++) cur[static_cast<size_t>(i * c + j)] = obs.at(i, j);
    const double lobs = logp(cur);
    double p = 0;
    std::vector<i64> rowleft(static_cast<size_t>(r)), colleft(static_cast<size_t>(c));
    for (int i = 0; i < r; i++) rowleft[static_cast<size_t>(i)] = obs.at(i, c);
    for (int j = 0; j < c; j++) colleft[static_cast<size_t>(j)] = obs.at(r, j);
    std::function<void(int)> fill = [&](int k) {
        if (k == r * c) {
            const double l = logp(cur);
            if (l <= lobs + 1e-7 * std::fabs(lobs)) p += std::exp(l);
            return;
        }
        const int i = k / c, j = k % c;
        const bool lastcol = j == c - 1, lastrow = i == r - 1;
        i64 lo = 0, hi = std::min(rowleft[static_cast<size_t>(i)], colleft[static_cast<size_t>(j)]);
        if (lastcol) lo = hi = rowleft[static_cast<size_t>(i)];
        if (lastrow) lo = hi = colleft[static_cast<size_t>(j)];
        if (lastcol && lastrow && rowleft[static_cast<size_t>(i)] != colleft[static_cast<size_t>(j)]) return;
        if (hi > std::min(rowleft[static_cast<size_t>(i)], colleft[static_cast<size_t>(j)])) return;
        for (i64 n = lo; n <= hi; n++) {
            cur[static_cast<size_t>(k)] = n;
            rowleft[static_cast<size_t>(i)] -= n;
            colleft[static_cast<size_t>(j)] -= n;
            fill(k + 1);
            rowleft[static_cast<size_t>(i)] += n;
            colleft[static_cast<size_t>(j)] += n;
        }
    };
    fill(0);
    return p;
}

TEST(FisherExact, EnumerationAgreesWithAnIndependentOne) {
    const std::vector<std::vector<std::vector<i64>>> tables = {
        {{1, 9}, {11, 3}},
        {{3, 1}, {1, 3}},
        {{0, 5}, {5, 0}},
        {{4, 4}, {4, 4}},
        {{2, 3, 1}, {0, 4, 5}},
        {{3, 1, 0}, {1, 2, 2}, {0, 1, 4}},
        {{2, 0, 1, 1}, {0, 3, 0, 2}, {1, 1, 2, 0}},
        {{5, 0}, {0, 0}, {0, 3}},
    };
    testkit::boot();
    for (const auto& cells : tables) {
        tbcounts t = table(cells);
        const double want = fisherref(t);
        killus();
        testkit::printed();
        double p = 0;
        if (t.r == 2 && t.c == 2) {
            ASSERT_EQ(fet(&t), 0);
            p = rv("p_exact");
        } else {
            // The enumeration on any table; the network where no margin is 0.
            tbcounts u = t;
            double lower, upper;
            int side;
            ASSERT_EQ(fet_u(&u, &p, &lower, &upper, &side), 0);
            bool zero = false;
            for (int i = 0; i < t.r; i++) zero |= t.at(i, t.c) == 0;
            for (int j = 0; j < t.c; j++) zero |= t.at(t.r, j) == 0;
            if (!zero) {
                ASSERT_EQ(fexact(&t, 1, 1), 0);
                EXPECT_NEAR(rv("p_exact"), want, 1e-12 * want + 1e-15) << cells.size() << "x" << cells[0].size();
            }
        }
        EXPECT_NEAR(p, want, 1e-12 * want + 1e-15) << cells.size() << "x" << cells[0].size();
    }
}

TEST(FisherExact, TwoByTwoSidesAndLines) {
    testkit::boot();
    struct fcase {
        std::vector<std::vector<i64>> cells;
        double p, p1;
    };
    const std::vector<fcase> cases = {
        {{{1, 9}, {11, 3}}, 0.0027594561852200836, 0.0013797280926100418},
        // Cell (0, 0) at its expectation: the smaller tail.
        {{{2, 2}, {2, 2}}, 1, 0.75714285714285712},
    };
    for (const fcase& c : cases) {
        tbcounts t = table(c.cells);
        killus();
        testkit::printed();
        ASSERT_EQ(fet(&t), 0);
        EXPECT_NEAR(rv("p_exact"), c.p, 1e-14);
        EXPECT_NEAR(rv("p1_exact"), c.p1, 1e-14);
        EXPECT_EQ(usresult[8], rv("p_exact"));
        EXPECT_EQ(usresult[14], rv("p1_exact"));
    }
    tbcounts t = table({{1, 9}, {11, 3}});
    testkit::printed();
    fet(&t);
    const datakit::Lines out = testkit::printed();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "           Fisher's exact =                 0.003");
    EXPECT_EQ(out[1], "   1-sided Fisher's exact =                 0.001");
}

TEST(FisherExact, MoreThanEightyColumnsIs149) {
    testkit::boot();
    tbcounts t;
    t.v.assign(static_cast<size_t>(TB_MAXROWS + 1) * TB_STRIDE, 0);
    t.r = 81;
    t.c = 2;
    testkit::printed();
    EXPECT_EQ(fexact(&t, 1, 0), 149);
    const datakit::Lines out = testkit::printed();
    EXPECT_EQ(datakit::joined(out), "exceeded the maximum dimension, 80, for Fisher's exact test");
}

// Concordant and discordant counts of cell (i, j) by the quadrant sums of their definition.
void quadrants(const tbcounts& t, int i, int j, double* C, double* D) {
    *C = *D = 0;
    for (int a = 0; a < t.r; a++)
        for (int b = 0; b < t.c; b++) {
            const double n = static_cast<double>(t.at(a, b));
            if ((a > i && b > j) || (a < i && b < j)) *C += n;
            if ((a > i && b < j) || (a < i && b > j)) *D += n;
        }
}

TEST(Association, GammaAndTaubAgreeWithTheirDefinitions) {
    testkit::boot();
    std::mt19937 rng(11);
    for (int k = 0; k < 20; k++) {
        const int r = 2 + static_cast<int>(rng() % 4), c = 2 + static_cast<int>(rng() % 5);
        std::vector<std::vector<i64>> cells(static_cast<size_t>(r), std::vector<i64>(static_cast<size_t>(c)));
        for (auto& row : cells)
            for (i64& n : row) n = 1 + static_cast<i64>(rng() % 9);
        const tbcounts t = table(cells);
        double P = 0, Q = 0;
        for (int i = 0; i < r; i++)
            for (int j = 0; j < c; j++) {
                double C, D;
                quadrants(t, i, j, &C, &D);
                P += static_cast<double>(t.at(i, j)) * C;
                Q += static_cast<double>(t.at(i, j)) * D;
            }
        double ase = 0;
        for (int i = 0; i < r; i++)
            for (int j = 0; j < c; j++) {
                double C, D;
                quadrants(t, i, j, &C, &D);
                ase += static_cast<double>(t.at(i, j)) * (Q * C - P * D) * (Q * C - P * D);
            }
        ase = 4 * std::sqrt(ase) / ((P + Q) * (P + Q));
        const double N = static_cast<double>(t.at(r, c));
        double sr = 0, sc = 0;
        for (int i = 0; i < r; i++) sr += static_cast<double>(t.at(i, c) * t.at(i, c));
        for (int j = 0; j < c; j++) sc += static_cast<double>(t.at(r, j) * t.at(r, j));
        const double taub = (P - Q) / std::sqrt((N * N - sr) * (N * N - sc));
        killus();
        testkit::printed();
        tab2stats(t, tbstatopts{0, 0, 0, 1, 1});
        EXPECT_NEAR(rv("gamma"), (P - Q) / (P + Q), 1e-13);
        EXPECT_NEAR(rv("ase_gam"), ase, 1e-12);
        EXPECT_NEAR(rv("taub"), taub, 1e-13);
    }
}

TEST(Association, KnownTables) {
    testkit::boot();
    killus();
    testkit::printed();
    tab2stats(table({{10, 20}, {30, 40}}), tbstatopts{1, 1, 1, 1, 1});
    EXPECT_NEAR(rv("chi2"), 0.79365079365079361, 1e-14);
    EXPECT_EQ(rv("p"), usresult[5]);
    EXPECT_NEAR(rv("CramersV"), -0.08908708063747480, 1e-15);
    EXPECT_NEAR(rv("gamma"), -0.2, 1e-15);
    const datakit::Lines out = testkit::printed();
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], "          Pearson chi2(1) =   0.7937   Pr = 0.373");
    EXPECT_EQ(out[3], "                    gamma =  -0.2000  ASE = 0.219");
    // Perfect positive association.
    killus();
    tab2stats(table({{5, 0, 0}, {0, 4, 0}, {0, 0, 6}}), tbstatopts{0, 0, 0, 1, 1});
    EXPECT_NEAR(rv("gamma"), 1, 1e-15);
    EXPECT_NEAR(rv("taub"), 1, 1e-15);
    // A zero cell: the likelihood ratio leaves it out, Pearson keeps it.
    tbcounts z = table({{0, 5}, {5, 5}});
    killus();
    tab2stats(z, tbstatopts{1, 1, 0, 0, 0});
    EXPECT_NEAR(rv("chi2_lr"),
                2 * (5 * std::log(5 / (5.0 * 10 / 15)) + 5 * std::log(5 / (10.0 * 5 / 15)) + 5 * std::log(5 / (10.0 * 10 / 15))),
                1e-12);
    EXPECT_NEAR(rv("chi2"), 3.75, 1e-12);
}

TEST(Association, WhatCannotBeComputedStaysMissing) {
    // An empty row left in the table: no expected count, so no statistic and no p-value (not
    // a p-value of 0).
    testkit::boot();
    killus();
    testkit::printed();
    tab2stats(table({{0, 0}, {1, 2}}), tbstatopts{1, 1, 0, 1, 0});
    EXPECT_GE(rv("chi2"), misval);
    EXPECT_GE(rv("p"), misval);
    EXPECT_GE(rv("p_lr"), misval);
    EXPECT_GE(rv("gamma"), misval);
    const datakit::Lines out = testkit::printed();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], "          Pearson chi2(1) =        .");
}

TEST(Association, EmptyRowsAndColumnsRemoved) {
    testkit::boot();
    tbcounts t = table({{3, 0, 2}, {0, 0, 0}, {1, 0, 4}});
    rmzeros(&t);
    ASSERT_EQ(t.r, 2);
    ASSERT_EQ(t.c, 2);
    EXPECT_EQ(t.at(0, 0), 3);
    EXPECT_EQ(t.at(1, 1), 4);
    EXPECT_EQ(t.at(0, 2), 5);
    EXPECT_EQ(t.at(2, 1), 6);
    EXPECT_EQ(t.at(2, 2), 10);
}

TEST(Ktau, ScoresAndTieSums) {
    struct kcase {
        std::vector<double> x, y, tx, ty;
        double score, xt2, xt, xt3;
    };
    const std::vector<kcase> cases = {
        {{1, 2, 3}, {1, 2, 3}, {1, 1, 1}, {1, 1, 1}, 3, 0, 0, 0},
        {{1, 2, 3}, {3, 2, 1}, {1, 1, 1}, {1, 1, 1}, -3, 0, 0, 0},
        {{1, 1, 2}, {1, 2, 3}, {2, 2, 1}, {1, 1, 1}, 2, 2, 18, 0},
        // Values 2^-50 apart are tied within ten machine epsilons.
        {{1, 1 + std::ldexp(1.0, -50), 2}, {1, 2, 3}, {2, 2, 1}, {1, 1, 1}, 2, 2, 18, 0},
    };
    for (const kcase& c : cases) {
        // Each call replaces the results of the one before.
        datakit::cleardata();
        datakit::mkvar("x", c.x);
        datakit::mkvar("y", c.y);
        datakit::mkvar("tx", c.tx);
        datakit::mkvar("ty", c.ty);
        EXPECT_EQ(datakit::joined(testkit::run("_ktau x y tx ty")), "");
        EXPECT_EQ(rv("score"), c.score);
        EXPECT_EQ(rv("xt2"), c.xt2);
        EXPECT_EQ(rv("xt"), c.xt);
        EXPECT_EQ(rv("xt3"), c.xt3);
        EXPECT_EQ(rv("yt2"), 0);
    }
}

}  // namespace

namespace {

// The lines of a command, without the echo of the command itself.
datakit::Lines out(const std::string& line) { return testkit::run(line); }

}  // namespace

// Without an if condition or weights the tables count in one pass of typed reads (byte and int
// values, and pairs of bytes, by their stored integers): the tables, results, matrices and made
// variables must be those of the observation-by-observation pass, which "if 1" forces, for
// every numeric storage type, with missing values, extended missing values, -0 and ties.
TEST(Tabulate, OnePassCountsAgreeWithTheGeneralPass) {
    datakit::cleardata();
    EXPECT_EQ(datakit::joined(out("quietly set obs 3000")), "");
    const char* types[] = {"byte", "int", "long", "float", "double"};
    for (const char* t : types) {
        const std::string v = std::string("v") + t;
        EXPECT_EQ(datakit::joined(out("quietly generate " + std::string(t) + " " + v +
                                      " = cond(mod(_n, 17) == 0, ., cond(mod(_n, 23) == 0, .b, mod(_n * 7, 11) - 5))")),
                  "");
    }
    EXPECT_EQ(datakit::joined(out("quietly replace vdouble = -0 in 5")), "");
    EXPECT_EQ(datakit::joined(out("quietly generate int w = mod(_n * 13, 300) * 100 - 15000")), "");
    EXPECT_EQ(datakit::joined(out("quietly generate byte vb2 = cond(mod(_n, 31) == 0, .c, mod(_n * 5, 7))")), "");
    const std::vector<std::string> commands = {
        "tabulate vbyte", "tabulate vint, missing", "tabulate vlong", "tabulate vfloat, missing sort",
        "tabulate vdouble", "tabulate w", "tabulate vbyte vint", "tabulate vint vdouble, missing",
        "tabulate vlong vfloat, chi2 row", "tabulate w vbyte", "tabulate vbyte vb2", "tabulate vb2 vbyte, missing",
        "tabulate vb2, missing"};
    for (const std::string& c : commands) {
        const size_t comma = c.find(',');
        const std::string general = comma == std::string::npos ? c + " if 1" : c.substr(0, comma) + " if 1" + c.substr(comma);
        const datakit::Lines fast = out(c + (comma == std::string::npos ? "," : "") + " matcell(A)");
        const datakit::Lines a = out("matrix list A");
        const datakit::Lines slow = out(general + (comma == std::string::npos ? "," : "") + " matcell(A)");
        EXPECT_GT(fast.size(), 12u) << c;
        EXPECT_EQ(fast, slow) << c;
        EXPECT_EQ(out("matrix list A"), a) << c;
    }
    // the variables made from the one-way table
    EXPECT_EQ(datakit::joined(out("quietly tabulate vint, generate(f) cgen(_fc)")), "");
    EXPECT_EQ(datakit::joined(out("quietly tabulate vint if 1, generate(g) cgen(_gc)")), "");
    for (int k = 1; k <= 11; k++) {
        const std::string f = "f" + std::to_string(k), g = "g" + std::to_string(k);
        EXPECT_EQ(datakit::joined(out("assert " + f + " == " + g)), "") << k;
        EXPECT_EQ(out("display \"`: variable label " + f + "'\""), out("display \"`: variable label " + g + "'\""));
    }
    EXPECT_EQ(datakit::joined(out("assert _fc == _gc")), "");
}

// Long, float and double cells are counted by their bytes, and the values learnt afterwards: the
// one-way tables must be those of the general pass when one value is held in cells of different
// bytes (0 and -0, floats and doubles that read as "." by NaNs of several payloads), when the
// values come in a scattered order (the table's order of first meeting them), in a dataset whose
// rows are not in the map's order, and when more distinct cells than a table may hold are met
// (the general pass then counts them and refuses the same way).
TEST(Tabulate, CountsByCellBytesAgreeWithTheGeneralPass) {
    datakit::cleardata();
    EXPECT_EQ(datakit::joined(out("quietly set obs 13000")), "");
    EXPECT_EQ(datakit::joined(out("set seed 5")), "");
    EXPECT_EQ(datakit::joined(out("quietly generate long l = cond(mod(_n, 97) == 0, .d, floor(runiform() * 900) - 450)")), "");
    EXPECT_EQ(datakit::joined(out("quietly generate float f = cond(mod(_n, 89) == 0, ., floor(runiform() * 40) / 8)")), "");
    EXPECT_EQ(datakit::joined(out("quietly generate double d = cond(mod(_n, 83) == 0, .z, floor(runiform() * 60) / 4 - 7)")), "");
    EXPECT_EQ(datakit::joined(out("quietly generate double many = _n * 3.5")), "");
    EXPECT_EQ(datakit::joined(out("quietly generate long u = _n")), "");
    const int f = sysfindvar("f"), d = sysfindvar("d");
    // 0 and -0, and NaNs, written as cells hold them
    const float fzero = -0.0f, fnan1 = std::nanf("1"), fnan2 = std::nanf("7");
    const double dzero = -0.0, dnan1 = std::nan("3"), dnan2 = std::nan("9");
    for (int j = 10; j <= 5000; j += 250) {
        std::memcpy(dtaptr(f, j), j % 500 == 10 ? &fzero : j % 3 ? &fnan1 : &fnan2, 4);
        std::memcpy(dtaptr(d, j), j % 500 == 10 ? &dzero : j % 3 ? &dnan1 : &dnan2, 8);
    }
    EXPECT_EQ(datakit::joined(out("quietly replace f = 0 in 4000")), "");
    EXPECT_EQ(datakit::joined(out("quietly replace d = 0 in 4001")), "");
    const auto agree = [](const std::string& c) {
        const size_t comma = c.find(',');
        const std::string opts = comma == std::string::npos ? "" : c.substr(comma + 1);
        const std::string var = c.substr(0, comma);
        const datakit::Lines fast = out(var + ", matcell(A) matrow(B)" + opts);
        const datakit::Lines a = out("matrix list A"), b = out("matrix list B");
        const datakit::Lines slow = out(var + " if 1, matcell(A) matrow(B)" + opts);
        EXPECT_EQ(fast, slow) << c;
        EXPECT_EQ(out("matrix list A"), a) << c;
        EXPECT_EQ(out("matrix list B"), b) << c;
        return fast;
    };
    // Whole numbers within 2,048 of the first one met are counted at their place, the others by
    // their bytes: the places at both ends and just past them (g), halves among them (gh), a
    // first whole number after missing values (gm), and a table that grows past its limit by a
    // number counted at its place (e: 10,500 numbers far off, then the near ones).
    EXPECT_EQ(datakit::joined(out("quietly generate long g = cond(_n == 1, 0, cond(mod(_n, 101) == 0, .a, mod(_n * 7, 4100) - 2050))")), "");
    EXPECT_EQ(datakit::joined(out("quietly generate double gh = g + cond(mod(_n, 13) == 0, 0.5, 0)")), "");
    EXPECT_EQ(datakit::joined(out("quietly generate float gm = cond(_n <= 3, ., g)")), "");
    EXPECT_EQ(datakit::joined(out("quietly generate long e = cond(_n == 1, 0, cond(_n <= 10500, 5000 + _n, _n - 10500))")), "");
    EXPECT_EQ(datakit::joined(out("quietly generate double de = e")), "");
    for (int pass = 0; pass < 2; pass++) {
        for (const char* c : {"tabulate l", "tabulate l, missing", "tabulate f, missing", "tabulate f, sort",
                              "tabulate d, missing", "tabulate d, sort missing", "tabulate g", "tabulate g, missing",
                              "tabulate gh, missing", "tabulate gm, missing sort", "tabulate e in 1/12000",
                              "tabulate de in 1/12000"})
            EXPECT_GT(agree(c).size(), 20u) << c;
        EXPECT_EQ(agree("tabulate many").back(), "r(134);");
        EXPECT_EQ(agree("tabulate e").back(), "r(134);");
        EXPECT_EQ(agree("tabulate de").back(), "r(134);");
        // The rows out of the map's order: a sort by a scattered key moves every observation.
        EXPECT_EQ(datakit::joined(out("quietly generate double r = runiform()")), "");
        EXPECT_EQ(datakit::joined(out("sort r")), "");
        EXPECT_EQ(datakit::joined(out("drop r")), "");
    }
    // as many distinct values as a table holds, and one more
    EXPECT_EQ(agree("tabulate u in 1/12000").back(), "      Total |     12,000      100.00");
    EXPECT_EQ(agree("tabulate u in 2/12002").back(), "r(134);");
}

// A whole count's digits in groups of three, and a whole value's digits by "%9.0g", are made
// without the display format: they must be the format's own text (less a count's leading
// blanks) wherever they are made, and the format must serve every other number, every other
// format and the comma as the decimal point.
TEST(Tabulate, WholeNumbersAreWrittenAsTheFormatWritesThem) {
    const auto byformat = [](int width, double x) {
        std::string s = sreforms(width == 11 ? "%13.0gc" : "%12.0gc", x);
        return s.substr(std::min(s.find_first_not_of(' '), s.size()));
    };
    std::vector<double> whole = {0, -0.0, 1, 9, 10, 99, 100, 999, 1000, 1001, 9999, 10000, 99999, 100000, 999999,
                                 1000000, 1234567, 9999999, 10000000, 12345678, 99999999, 100000000, 123456789, 999999999};
    std::mt19937_64 rng(3);
    for (int i = 0; i < 3000; i++) whole.push_back(static_cast<double>(rng() % (u64{1} << (1 + i % 30))));
    for (double x : whole)
        for (int width : {10, 11}) {
            const std::string fast = tbwholecommas(width, x);
            EXPECT_EQ(fast.empty(), x >= (width == 11 ? 1e9 : 1e8)) << width << " " << x;
            if (!fast.empty()) {
                EXPECT_EQ(fast, byformat(width, x)) << width << " " << x;
            }
        }
    for (double x : {1e9, 1234567890.0, 0.5, 2.25, -1.0, 1e15, misval, std::nan("")})
        EXPECT_EQ(tbwholecommas(11, x), "") << x;
    for (double x : whole)
        for (double v : {x, -x}) {
            const std::string fast = tbwholeg("%9.0g", v);
            EXPECT_EQ(fast.empty(), x >= 1e7) << v;
            if (!fast.empty()) {
                EXPECT_EQ(fast, sreforms("%9.0g", v)) << v;
            }
        }
    for (double x : {1e7, -1e7, 0.5, -2.25, 1e15, misval, std::nan(""), 1e-300})
        EXPECT_EQ(tbwholeg("%9.0g", x), "") << x;
    for (const char* fmt : {"%9.2f", "%8.0g", "%9.0gc", "%9.1g", "%10.0g", "%9.0f"})
        EXPECT_EQ(tbwholeg(fmt, 12), "") << fmt;
    const u8 dpc = dorir_dpc;
    dorir_dpc = 1;
    EXPECT_EQ(tbwholecommas(11, 1234), "");
    dorir_dpc = dpc;
    // tabulate writes them so: counts from one to over a million in one table, and values of
    // every sign and size (the longest through the format); the rows, the rule and the total
    struct tablecase {
        std::vector<std::string> make;
        const char* command;
        std::vector<std::string> tail;
    };
    const std::string rule = "------------+-----------------------------------";
    const std::vector<tablecase> tables = {
        {{"set obs 1001001", "generate byte k = cond(_n == 1, 1, cond(_n <= 1001, 2, 3))"},
         "tabulate k",
         {"          1 |          1        0.00        0.00", "          2 |      1,000        0.10        0.10",
          "          3 |  1,000,000       99.90      100.00", rule, "      Total |  1,001,001      100.00"}},
        {{"set obs 5", "generate double v = cond(_n == 1, -9999999, cond(_n == 2, 12345678, cond(_n == 3, -0.0, 0)))"},
         "tabulate v",
         {"   -9999999 |          1       20.00       20.00", "          0 |          3       60.00       80.00",
          "   1.23e+07 |          1       20.00      100.00", rule, "      Total |          5      100.00"}},
    };
    for (const tablecase& c : tables) {
        datakit::cleardata();
        for (const std::string& line : c.make) EXPECT_EQ(datakit::joined(out("quietly " + line)), "") << line;
        const datakit::Lines t = out(c.command);
        ASSERT_GE(t.size(), c.tail.size()) << c.command;
        EXPECT_EQ(datakit::Lines(t.end() - static_cast<long>(c.tail.size()), t.end()), c.tail) << c.command;
    }
}
