// The machinery of the old graph commands: integer scaling and the strips the layout request
// cuts, the grid of panels and its outer edges, the nice scale of the axis values, quartiles and
// adjacent values over an index sort, and the option parsers of symbols, connect styles and pens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/data/sort.h"
#include "engine/data/vartype.h"
#include "engine/oldgraph/spbox.h"
#include "engine/oldgraph/spopt.h"
#include "engine/oldgraph/spseries.h"
#include "harness.h"

using namespace dorir;

namespace {

gphboxdf fullbox() {
    gphboxdf b;
    boxset(&b, nullptr, SP_ROWS, SP_COLS);
    return b;
}

}  // namespace

TEST(OldGraphLayout, IntegerRounding) {
    testkit::boot();
    struct Case {
        int a, b, c, want;
    } cases[] = {{1, 1, 2, 1}, {-1, 1, 2, 0}, {3, 1, 2, 2}, {23063, 100, 2500, 923}, {32000, 100, 7200, 444},
                 {5, 0, 7, 0},  {7, 3, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(spaxboc(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
    EXPECT_EQ(lencoor(-1, 10, 21), 10);
    EXPECT_EQ(lencoor(1, 10, 21), 21);
    EXPECT_EQ(lencoor(0, 11, 21), 15);
}

TEST(OldGraphLayout, StripsOfTheLayoutRequest) {
    testkit::boot();
    const gphboxdf box = fullbox();
    EXPECT_EQ(box.th, 923);
    EXPECT_EQ(box.tw, 444);
    // Only the first bottom title: a strip of 923 rows, a gap of 185, the plot box inset by 640.
    spoptdf r;
    spopinit(&r);
    r.present[S_BOTTOM][0] = 1;
    spcrbox(box, &r);
    EXPECT_EQ(r.slot[S_BOTTOM][0].top, SP_ROWS - 923);
    EXPECT_EQ(r.slot[S_BOTTOM][0].bottom, SP_ROWS);
    EXPECT_EQ(r.area.bottom, SP_ROWS - 923 - 185);
    EXPECT_EQ(r.plot.top, 640);
    EXPECT_EQ(r.plot.left, 640);
    EXPECT_EQ(r.plot.right, SP_COLS - 640);
    EXPECT_EQ(r.plot.bottom, SP_ROWS - 923 - 185 - 640);
    // The labels of the left axis: 8 characters at 70 percent, then one character's gap.
    spopinit(&r);
    r.present[S_LEFT][2] = 1;
    spcrbox(box, &r);
    EXPECT_EQ(r.slot[S_LEFT][2].right - r.slot[S_LEFT][2].left, 3284);
    EXPECT_EQ(r.area.left, 3284 + 311);
    EXPECT_EQ(r.slot[S_LEFT][2].vert, 0);
    // Titles of the sides are vertical on the left and right only; strips span the final area.
    spopinit(&r);
    r.present[S_LEFT][0] = r.present[S_TOP][0] = r.present[S_RIGHT][4] = 1;
    spcrbox(box, &r);
    EXPECT_EQ(r.slot[S_LEFT][0].vert, 1);
    EXPECT_EQ(r.slot[S_TOP][0].vert, 0);
    EXPECT_EQ(r.slot[S_TOP][0].left, r.area.left);
    EXPECT_EQ(r.slot[S_LEFT][0].top, r.area.top);
    EXPECT_EQ(r.slot[S_RIGHT][4].right - r.slot[S_RIGHT][4].left, spaxboc(923, 45, 100));
}

TEST(OldGraphLayout, GridOfPanels) {
    testkit::boot();
    struct Case {
        int n, total, k, dim, row, col;
    } cases[] = {
        {1, 0, 1, 1, 1, 1}, {3, 0, 3, 2, 2, 1}, {4, 0, 2, 2, 1, 2}, {5, 1, 5, 3, 3, 3},
        {5, 1, 4, 3, 2, 2}, {10, 1, 10, 4, 4, 4}, {10, 1, 9, 4, 3, 3}, {2, 1, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        gridcelldf g{c.n, c.total, 0, 0, 0};
        setarr(c.k, &g);
        EXPECT_EQ(g.dim, c.dim) << c.n << " " << c.total << " " << c.k;
        EXPECT_EQ(g.row, c.row) << c.n << " " << c.total << " " << c.k;
        EXPECT_EQ(g.col, c.col) << c.n << " " << c.total << " " << c.k;
    }
    // Panel 2 of 4: outer at the top and right, inner at the left and bottom; text at 3/4.
    const gphboxdf box = fullbox();
    gphboxdf p;
    u8 e[4];
    boxsub(2, 4, 0, box, &p, e);
    EXPECT_EQ(e[S_TOP], 1);
    EXPECT_EQ(e[S_RIGHT], 1);
    EXPECT_EQ(e[S_LEFT], 0);
    EXPECT_EQ(e[S_BOTTOM], 0);
    EXPECT_EQ(p.left, SP_COLS / 2);
    EXPECT_EQ(p.th, spaxboc(923, 3, 4));
    // Three panels: the third has no panel to its right, so its right edge is outer.
    boxsub(3, 3, 0, box, &p, e);
    EXPECT_EQ(e[S_RIGHT], 1);
    EXPECT_EQ(e[S_TOP], 0);
    // Nine panels: text at 2/3.
    boxsub(5, 9, 0, box, &p, e);
    EXPECT_EQ(p.th, spaxboc(923, 2, 3));
    EXPECT_EQ(e[0] + e[1] + e[2] + e[3], 0);
}

TEST(OldGraphScale, NiceAxisValues) {
    testkit::boot();
    struct Case {
        double lo, hi;
        int n;
        double start, step;
    } cases[] = {
        {0, 10, 3, 0, 5}, {3, 97, 3, 0, 50}, {-2.5, 7.3, 4, -5, 5}, {-6, -1, 4, -6, 2}, {1, 10, 3, 0, 5},
    };
    for (const Case& c : cases) {
        double start, end, step;
        const int n = natscale1(5, &start, &end, &step, c.lo, c.hi);
        EXPECT_EQ(n, c.n) << c.lo << " " << c.hi;
        EXPECT_DOUBLE_EQ(start, c.start) << c.lo << " " << c.hi;
        EXPECT_DOUBLE_EQ(step, c.step) << c.lo << " " << c.hi;
        EXPECT_LE(start, c.lo);
        EXPECT_GE(start + (n - 1) * step, c.hi);
    }
    // An empty or unbounded range gives one value and no step, never a loop or a NaN.
    double start, end, step;
    EXPECT_EQ(natscale1(5, &start, &end, &step, 4, 4), 1);
    EXPECT_EQ(step, 0);
    // Near the largest numbers every candidate whose step overflows is passed over.
    const int big = natscale1(5, &start, &end, &step, -8.9e307, 8.9e307);
    EXPECT_GE(big, 1);
    EXPECT_TRUE(std::isfinite(start) && std::isfinite(end) && std::isfinite(step));
    for (int i = 0; i < big; i++) EXPECT_TRUE(std::isfinite(start + i * step));
    EXPECT_EQ(adjto0(1e-17, 1), 0);
    EXPECT_EQ(adjto0(1e-17, 1e-16), 1e-17);
    EXPECT_EQ(adjto0(0.5, 1), 0.5);
    // The axis values of a bare label option: 0, 5, 10 over 0..10; on a log axis the first value
    // that is not above 0 becomes the axis minimum.
    double lo = 0, hi = 10;
    axisoptdf a{};
    a.min = &lo;
    a.max = &hi;
    a.lblbare = 1;
    EXPECT_EQ(setnatl(&a, 0), 1);
    ASSERT_EQ(a.nlbl, 3);
    EXPECT_EQ(a.lbl[0], 0);
    EXPECT_EQ(a.lbl[2], 10);
    lo = 0.5;
    EXPECT_EQ(setnatl(&a, 1), 1);
    EXPECT_EQ(a.lbl[0], 0.5);
    axisoptdf none{};
    none.min = &lo;
    none.max = &hi;
    EXPECT_EQ(setnatl(&none, 0), 0);
}

TEST(OldGraphScale, QuartilesAndAdjacentValues) {
    testkit::run("drop _all");
    struct Case {
        const char* values;
        double q1, med, q3, lo, hi;
    } cases[] = {
        {"1 2 3 4", 1.5, 2.5, 3.5, 1, 4},
        {"1 2 3", 1, 2, 3, 1, 3},
        {"4 3 2 1 . 5", 2, 3, 4, 1, 5},
        {"1 2 3 4 5 6 7 8 9 10 100", 3, 6, 9, 1, 10},
    };
    for (const Case& c : cases) {
        testkit::run("drop _all");
        std::string vals = c.values;
        int n = 0;
        for (char ch : vals) n += ch == ' ';
        testkit::run("set obs " + std::to_string(n + 1));
        testkit::run("generate v = .");
        testkit::run("generate long idx = 0");
        int i = 1;
        size_t p = 0;
        while (p < vals.size()) {
            size_t q = vals.find(' ', p);
            if (q == std::string::npos) q = vals.size();
            testkit::run("replace v = " + vals.substr(p, q - p) + " in " + std::to_string(i++));
            p = q + 1;
        }
        nobs1 = 1;
        nobs2 = nobs;
        const cmdline unweighted;
        seriesdf s{};
        s.first = 1;
        s.last = nobs;
        s.sortidx = 2;  // idx
        s.line = &unweighted;
        quartdf q{};
        ASSERT_EQ(spquartiles(&s, 1, &q), 0) << c.values;
        EXPECT_DOUBLE_EQ(q.q[1], c.q1) << c.values;
        EXPECT_DOUBLE_EQ(q.q[2], c.med) << c.values;
        EXPECT_DOUBLE_EQ(q.q[3], c.q3) << c.values;
        EXPECT_DOUBLE_EQ(q.q[0], c.lo) << c.values;
        EXPECT_DOUBLE_EQ(q.q[4], c.hi) << c.values;
    }
    // Fewer than two usable values: no quartiles.
    testkit::run("drop _all");
    testkit::run("set obs 3");
    testkit::run("generate v = cond(_n == 1, 7, .)");
    testkit::run("generate long idx = 0");
    nobs1 = 1;
    nobs2 = nobs;
    const cmdline unweighted;
    seriesdf s{};
    s.first = 1;
    s.last = 3;
    s.sortidx = 2;
    s.line = &unweighted;
    quartdf q{};
    EXPECT_EQ(spquartiles(&s, 1, &q), 1);
    testkit::run("drop _all");
}

TEST(OldGraphOptions, SymbolsConnectStylesAndPens) {
    testkit::run("drop _all");
    testkit::run("set obs 2");
    testkit::run("generate lab = _n");
    struct Con {
        const char* text;
        int n, nseries, rc;
        int codes[4];
        const char* pat0;
    } cons[] = {
        {"l||m", 4, 4, 0, {1, 5, 0, 2}, "l"},
        {"l||m", 3, 4, 198, {}, ""},
        {"||", 1, 1, 198, {}, ""},
        {"II", 2, 2, 0, {6, 0}, "l"},
        {"l[--]", 1, 1, 0, {1}, "--"},
        {"l(_.)", 1, 1, 0, {1}, "_."},
        {"l[--------]", 1, 1, 198, {}, ""},
        {"l[x]", 1, 1, 198, {}, ""},
        {"l[--", 1, 1, 198, {}, ""},
        {"q", 1, 1, 198, {}, ""},
        {"|I", 2, 2, 198, {}, ""},
        {". J L s", 4, 4, 0, {0, 4, 7, 3}, "l"},
    };
    for (const Con& c : cons) {
        spcondf con[4];
        for (spcondf& e : con) e = {0, "l"};
        int needsort = 0;
        EXPECT_EQ(scpcon_s(c.text, c.n, c.nseries, con, &needsort), c.rc) << c.text;
        if (c.rc) continue;
        for (int i = 0; i < c.n; i++) EXPECT_EQ(con[i].code, c.codes[i]) << c.text << " entry " << i;
        EXPECT_STREQ(con[0].pat, c.pat0) << c.text;
    }
    struct Sym {
        const char* text;
        int n, rc;
        int codes[3];
        u8 isvar[3];
    } syms[] = {
        {"O[_n]", 2, 0, {1, 0}, {0, 1}},
        {"S T i", 3, 0, {2, 3, 255}, {0, 0, 0}},
        {"[lab]", 1, 0, {1}, {1}},
        {"[_n", 1, 198, {}, {}},
        {"OO", 1, 198, {}, {}},
        {"Q", 1, 198, {}, {}},
        {"[nosuch]", 1, 111, {}, {}},
    };
    for (const Sym& c : syms) {
        spsymdf s[3] = {};
        EXPECT_EQ(scpsym_s(c.text, c.n, 1, s), c.rc) << c.text;
        if (c.rc) continue;
        for (int i = 0; i < c.n; i++) {
            EXPECT_EQ(s[i].code, c.codes[i]) << c.text << " entry " << i;
            EXPECT_EQ(s[i].isvar, c.isvar[i]) << c.text << " entry " << i;
        }
    }
    testkit::run("drop _all");
}
