// generate and replace: reports, storage types and promotion, string widening, the range and
// if condition, observation order, block evaluation against evaluation one observation at a
// time, and the variable moves and type changes they rely on.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/data/varchange.h"
#include "engine/expr/cellio.h"
#include "engine/data/vlabel.h"
#include "engine/expr/evalvec.h"
#include "engine/expr/genrep.h"
#include "engine/expr/rng.h"
#include "engine/output/spout.h"
#include "exprkit.h"

using namespace exprkit;
using dorir::misval;
using testkit::run;
using Lines = std::vector<std::string>;

namespace {

int var(const char* name) { return dorir::sysfindvar(name); }
int type(const char* name) { return dorir::typlist[var(name) - 1]; }

std::vector<double> values(const char* name) {
    std::vector<double> v;
    for (int j = 1; j <= dorir::nobs; j++) v.push_back(dorir::dorir_data(var(name), j));
    return v;
}

std::vector<std::string> strings(const char* name) {
    std::vector<std::string> v;
    char b[300];
    for (int j = 1; j <= dorir::nobs; j++) v.push_back(dorir::skorvi_data(var(name), j, b));
    return v;
}

void fresh(int n) {
    clear_data();
    set_obs(n);
    dorir::srtlist[0] = 0;
}

}  // namespace

TEST(Generate, ValuesAndReports) {
    fresh(3);
    numvar("x", {1, 2, 3});
    EXPECT_EQ(run("generate y = x[_n-1]"), Lines{"(1 missing value generated)"});
    EXPECT_EQ(values("y"), (std::vector<double>{misval, 1, 2}));
    EXPECT_EQ(type("y"), dorir::ST_FLOAT);
    EXPECT_EQ(run("generate double z = x/2 if x > 1"), Lines{"(1 missing value generated)"});
    EXPECT_EQ(values("z"), (std::vector<double>{misval, 1, 1.5}));
    EXPECT_EQ(run("generate w = 1 in 2"), Lines{"(2 missing values generated)"});
    EXPECT_EQ(values("w"), (std::vector<double>{misval, 1, misval}));
    EXPECT_EQ(run("generate v = 1 in 2/l"), Lines{"(1 missing value generated)"});
    EXPECT_EQ(run("generate u = 7"), Lines{});
    // Out of the byte range: stored as missing, not counted as generated.
    EXPECT_EQ(run("generate byte b = 1000"), Lines{});
    EXPECT_EQ(values("b"), (std::vector<double>{misval, misval, misval}));
    EXPECT_EQ(run("quietly generate q = ."), Lines{});
    EXPECT_EQ(dorir::i_nvar, dorir::nvar);
}

TEST(Generate, RunningSumsStartAtZeroInEveryCommand) {
    // The first observation fails the if condition, so the expression never sees the start of
    // the range: its sums still start from zero, not from the previous command's totals.
    fresh(3);
    EXPECT_EQ(run("generate a = sum(1)"), Lines{});
    EXPECT_EQ(run("generate b = sum(1) if _n > 1"), Lines{"(1 missing value generated)"});
    EXPECT_EQ(values("b"), (std::vector<double>{misval, 1, 2}));
    EXPECT_EQ(run("replace a = sum(10) if _n > 1"), Lines{"(2 real changes made)"});
    EXPECT_EQ(values("a"), (std::vector<double>{1, 10, 20}));
}

TEST(Generate, Errors) {
    fresh(2);
    numvar("x", {1, 2});
    EXPECT_EQ(run("generate = 1"), (Lines{"too few variables specified", "r(102);"}));
    EXPECT_EQ(run("generate a c = 1"), (Lines{"too many variables specified", "r(103);"}));
    EXPECT_EQ(run("generate x = 1"), (Lines{"x already defined", "r(110);"}));
    EXPECT_EQ(run("generate a"), (Lines{"=exp required", "r(100);"}));
    EXPECT_EQ(run("generate str2 a = 1"), (Lines{"type mismatch", "r(109);"}));
    EXPECT_EQ(run("generate a = 1 in 0"), (Lines{"'0' invalid obs no", "r(198);"}));
    EXPECT_EQ(run("generate a = 1 in 2/1"), (Lines{"Obs. nos. out of range", "r(198);"}));
    EXPECT_EQ(run("generate a = 1, opt"), (Lines{"options not allowed", "r(101);"}));
    // A failed generate leaves no variable behind.
    EXPECT_EQ(dorir::nvar, 1);
    EXPECT_EQ(run("generate a = nosuch"), (Lines{"nosuch not found", "r(111);"}));
    EXPECT_EQ(dorir::nvar, 1);
}

TEST(Generate, Strings) {
    fresh(2);
    EXPECT_EQ(run("generate str s = \"abc\""), Lines{});
    EXPECT_EQ(type("s"), 3);
    EXPECT_EQ(run("generate t = \"ab\""), Lines{});  // a string without a type: automatic
    EXPECT_EQ(type("t"), 2);
    EXPECT_EQ(run("generate str a = cond(_n==1, \"x\", \"longer\")"), Lines{});
    EXPECT_EQ(type("a"), 6);
    EXPECT_EQ(strings("a"), (std::vector<std::string>{"x", "longer"}));
    std::string long245(245, 'z');
    EXPECT_EQ(run("generate str b = \"" + long245 + "\""), Lines{});
    EXPECT_EQ(type("b"), 244);
    EXPECT_EQ(strings("b")[0].size(), 244u);
    EXPECT_EQ(run("generate str5 e = \"\" in 1"), Lines{"(2 missing values generated)"});
    EXPECT_EQ(run("generate str f = 1"), (Lines{"type mismatch", "r(109);"}));
    EXPECT_EQ(atversion(700, [] { return run("generate g = \"a\""); }), (Lines{"type mismatch", "r(109);"}));
}

TEST(Replace, ReportsAndPromotion) {
    fresh(2);
    numvar("b", {1, 2}, dorir::ST_BYTE);
    EXPECT_EQ(run("replace b = 1000 in 1"), (Lines{"b was byte now int", "(1 real change made)"}));
    EXPECT_EQ(type("b"), dorir::ST_INT);
    EXPECT_EQ(values("b"), (std::vector<double>{1000, 2}));
    EXPECT_EQ(run("replace b = b"), Lines{"(0 real changes made)"});
    numvar("i", {1, 2}, dorir::ST_INT);
    EXPECT_EQ(run("replace i = 2.5 in 1"), (Lines{"i was int now float", "(1 real change made)"}));
    EXPECT_EQ(values("i"), (std::vector<double>{2.5, 2}));
    numvar("l", {1, 2}, dorir::ST_LONG);
    EXPECT_EQ(run("replace l = 2.5 in 1"), (Lines{"l was long now double", "(1 real change made)"}));
    numvar("k", {1, 2}, dorir::ST_INT);
    EXPECT_EQ(run("replace k = 2.5 in 1, nopromote"),
              (Lines{"(1 real change made)", "(1 value truncated because of storage type)"}));
    EXPECT_EQ(values("k"), (std::vector<double>{2, 2}));
    numvar("c", {1, 2}, dorir::ST_BYTE);
    EXPECT_EQ(run("replace c = 1000 in 1, nop"),
              (Lines{"(1 real change made, 1 to missing)", "(1 value changed to missing because of storage type)"}));
    numvar("d", {1, 2});
    EXPECT_EQ(run("replace d = . if _n == 2"), Lines{"(1 real change made, 1 to missing)"});
    numvar("f", {1, 2}, dorir::ST_FLOAT);
    EXPECT_EQ(run("replace f = f + 1e-9"), Lines{"(0 real changes made)"});  // below float precision
    EXPECT_EQ(run("replace f = 2"), Lines{"(1 real change made)"});
    // Promotion is off before version 3.2.
    numvar("o", {1, 2}, dorir::ST_BYTE);
    EXPECT_EQ(atversion(310, [] { return run("replace o = 1000 in 1"); }),
              (Lines{"(1 real change made, 1 to missing)", "(1 value changed to missing because of storage type)"}));
    EXPECT_EQ(run("quietly replace d = 5"), Lines{});
}

// A float variable replaced holds, at every observation, the cell that storing the value makes
// (generate into a float twin stores it so), and the report counts the observations whose value
// read back differs from the one before: the same bytes are no change, nor are other bytes of
// the same value (-0 for 0, a NaN for "."). Every old cell meets every new value, the values
// in runs (by the groups of the new value, and without by) and alone.
// Each cell takes the bytes cell_put makes of its value, as generate's new variable does, and
// a cell whose value stays keeps its bytes (-0 beside a new 0 as a double). Blocks of one value
// (300 observations a pair), in a column of the variable's own with rows in order, take the
// loops over whole runs of cells; mixed blocks, rows and rows out of order the general ones. The
// values cover both sides of each range's ends.
TEST(Replace, FloatAndDoubleCellsTakeTheStoredValuesAndCountChangedValues) {
    using namespace dorir;
    const float nan = std::nanf("");
    // the ends of a float's normal range, and the least double that rounds up to the first code
    const double tiny = 0x1p-127, codes = 0x1p127, roundsup = 0x1p127 - 0x1p102;
    struct Kind {
        int type;
        const char* name;
        std::vector<double> news, olds;  // olds of doubles; floats store theirs as floats
    };
    const std::vector<Kind> kinds = {
        {ST_FLOAT,
         "float",
         {0.0, -0.0, 1.5, misval, ext('a'), 1e-45, 1e39, 7.0, tiny, -tiny, std::nextafter(tiny, 0.0), std::nextafter(codes, 0.0),
          -std::nextafter(codes, 0.0), codes, -codes, roundsup, std::nextafter(roundsup, 0.0), -roundsup},
         {-0.0, nan, 1.5, 0.0, 7.0, 3.0, 1e-45, misval, ext('c')}},
        {ST_DOUBLE,
         "double",
         {0.0, -0.0, 1.5, misval, ext('a'), min_realdouble, std::nextafter(min_realdouble, 0.0), std::nextafter(misval, 0.0), 1e300, 7.0,
          -2.5e-310},
         {-0.0, 1.5, 0.0, 7.0, ext('b'), misval, min_realdouble, 1e300}},
    };
    struct Case {
        const char* by;  // the prefix
        int repeat;      // observations in a row of each pair of an old cell and a new value
        bool column;     // f made by generate, in a column of its own; else in the rows
        const char* order = "sort g";  // "sort v": rows in another order than the observations
    };
    for (const Kind& kind : kinds)
        for (const Case& c : {Case{"by g:", 1, false}, Case{"by g:", 300, false}, Case{"", 1, false}, Case{"", 3, false},
                              Case{"by g:", 300, true}, Case{"", 1, true}, Case{"", 300, true}, Case{"", 300, true, "sort v"}}) {
            const std::string what =
                std::string(kind.name) + " " + c.by + std::to_string(c.repeat) + (c.column ? " column " : " ") + c.order;
            const size_t width = kind.type == ST_FLOAT ? 4 : 8;
            std::vector<double> g, v;
            for (size_t k = 0; k < kind.news.size(); k++)
                for (size_t o = 0; o < kind.olds.size(); o++)
                    for (int r = 0; r < c.repeat; r++) {
                        g.push_back(static_cast<double>(k + 1));
                        v.push_back(kind.news[k]);
                    }
            const int n = static_cast<int>(g.size());
            fresh(n);
            numvar("g", g, ST_INT);
            numvar("v", v);
            if (c.column) {
                // rows with no room left for f: generate makes it a column
                for (int pad = 0; rowstride - bytlen(1, nvar) >= static_cast<int>(width); pad++)
                    numvar("pad" + std::to_string(pad), {}, ST_BYTE);
                ASSERT_EQ(run(std::string("quietly generate ") + kind.name + " f = 0"), Lines{});
            } else {
                numvar("f", std::vector<double>(g.size(), 0), kind.type);
            }
            ASSERT_EQ(placeof(var("f")).stride == width, c.column) << what;
            ASSERT_EQ(run(c.order), Lines{});
            // the bytes each cell holds before and should hold after
            std::vector<std::array<char, 8>> was(static_cast<size_t>(n)), want(static_cast<size_t>(n));
            int changed = 0, tomissing = 0;
            for (int j = 1; j <= n; j++) {
                const size_t at = static_cast<size_t>(j - 1);
                const double old = kind.olds[static_cast<size_t>((j - 1) / c.repeat) % kind.olds.size()];
                const float oldf = static_cast<float>(old);
                if (kind.type == ST_FLOAT && old >= misval) cell_put(ST_FLOAT, was[at].data(), old);  // a code
                else if (kind.type == ST_FLOAT) std::memcpy(was[at].data(), &oldf, 4);
                else std::memcpy(was[at].data(), &old, 8);
                std::memcpy(dtaptr(var("f"), j), was[at].data(), width);
                const double x = dorir_data(var("v"), j), before = cell_get(kind.type, was[at].data());
                cell_put(kind.type, want[at].data(), x);
                const double now = cell_get(kind.type, want[at].data());
                if (kind.type == ST_DOUBLE && x == before) want[at] = was[at];
                changed += now != before;
                tomissing += now != before && now >= misval;
            }
            ASSERT_EQ(run(std::string("quietly generate ") + kind.name + " h = v"), Lines{});
            const std::string report = "(" + std::to_string(changed) + " real changes made, " + std::to_string(tomissing) + " to missing)";
            EXPECT_EQ(run(std::string(c.by) + " replace f = v"), Lines{report}) << what;
            for (int j = 1; j <= n; j++) {
                const size_t at = static_cast<size_t>(j - 1);
                EXPECT_EQ(std::memcmp(dtaptr(var("f"), j), want[at].data(), width), 0)
                    << what << " at " << j << ": " << dorir_data(var("f"), j) << " vs " << cell_get(kind.type, want[at].data());
                std::array<char, 8> made{};
                cell_put(kind.type, made.data(), dorir_data(var("v"), j));
                EXPECT_EQ(std::memcmp(dtaptr(var("h"), j), made.data(), width), 0) << what << " generate at " << j;
            }
        }
}

TEST(Replace, StringsAndErrors) {
    fresh(2);
    strvar("s", 3, {"abc", "d"});
    EXPECT_EQ(run("replace s = \"abcdef\" in 2"), (Lines{"s was str3 now str6", "(1 real change made)"}));
    EXPECT_EQ(strings("s"), (std::vector<std::string>{"abc", "abcdef"}));
    EXPECT_EQ(run("replace s = s"), Lines{"(0 real changes made)"});
    EXPECT_EQ(run("replace s = \"toolongvalue\", nopromote"),
              (Lines{"(2 real changes made)", "(2 values truncated because of storage type)"}));
    EXPECT_EQ(strings("s"), (std::vector<std::string>{"toolon", "toolon"}));
    EXPECT_EQ(run("replace s = 1"), (Lines{"type mismatch", "r(109);"}));
    numvar("x", {1, 2});
    EXPECT_EQ(run("replace x = \"a\""), (Lines{"type mismatch", "r(109);"}));
    EXPECT_EQ(run("replace x s = 1"), (Lines{"too many variables specified", "r(103);"}));
    EXPECT_EQ(run("replace nosuch = 1"), (Lines{"variable nosuch not found", "r(111);"}));
    EXPECT_EQ(run("replace x = 1, bogus"), (Lines{"option bogus not allowed", "r(198);"}));
    EXPECT_EQ(run("replace x = 1 if x = 2"), (Lines{"invalid syntax", "r(198);"}));  // a second =exp
}

TEST(Replace, SequentialWhenObservationsDependOnEachOther) {
    fresh(5);
    numvar("x", {1, 1, 1, 1, 1});
    // Each observation reads the value the previous one was just given.
    EXPECT_EQ(run("replace x = x[_n-1] + x in 2/l"), Lines{"(4 real changes made)"});
    EXPECT_EQ(values("x"), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(run("generate double s = sum(x)"), Lines{});
    EXPECT_EQ(values("s"), (std::vector<double>{1, 3, 6, 10, 15}));
}

TEST(Replace, SortOrderDroppedFromTheChangedVariable) {
    fresh(2);
    numvar("a", {1, 2});
    numvar("b", {1, 2});
    dorir::srtlist[0] = static_cast<dorir::i16>(var("a"));
    dorir::srtlist[1] = static_cast<dorir::i16>(var("b"));
    dorir::srtlist[2] = 0;
    run("replace b = 3 in 1");
    EXPECT_EQ(dorir::srtlist[0], var("a"));
    EXPECT_EQ(dorir::srtlist[1], 0);
    run("replace a = a");  // nothing changed: the order stays
    EXPECT_EQ(dorir::srtlist[0], var("a"));
}

TEST(BlockEvaluation, SameValuesAsOneObservationAtATime) {
    // Values covering the special cases: missing codes, zero, signs, large and small numbers.
    const std::vector<double> xs = {1.5, -2, 0, misval, ext('a'), 1e300, -1e-300, 3, 7.25, 1e-5, -0.5, 2};
    const std::vector<double> ys = {2, 0, -3, 5, 1, 1e10, ext('z'), misval, 4, -1, 0.5, 2};
    fresh(static_cast<int>(xs.size()));
    numvar("x", xs);
    numvar("y", ys);
    numvar("i", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, dorir::ST_INT);
    const char* exprs[] = {
        "x + y", "x - y*2", "x*y", "x/y", "x^2", "y^x", "-x", "!x", "x | y", "x & y", "x == y", "x != y",
        "x < y", "x <= y", "x > y", "x >= y", ".a < x", "abs(x)", "sign(y)", "int(x)", "floor(x)",
        "ceil(x)", "round(x)", "round(x, .5)", "mod(x, 3)", "max(x, y, 1)", "min(x, y)", "cond(x, y, 2)",
        "cond(x, y, 2, 9)", "exp(x)", "log(y)", "sqrt(x)", "log10(y)", "normal(x)", "invnormal(1/(1+abs(x)))",
        "sin(x)", "cos(y)", "tan(x)", "atan(y)", "_n", "_N", "_n*x - _N", "1e308*10 + x", "x + i", "i/4",
    };
    for (const char* e : exprs) {
        std::vector<double> expect = column(e);
        ASSERT_EQ(expect.size(), xs.size()) << e;
        std::string cmd = std::string("generate double g = ") + e;
        ASSERT_EQ(run("quietly " + cmd), Lines{}) << e;
        std::vector<double> got = values("g");
        for (size_t k = 0; k < xs.size(); k++) {
            EXPECT_EQ(std::memcmp(&got[k], &expect[k], sizeof(double)), 0)
                << e << " at " << k + 1 << ": " << got[k] << " vs " << expect[k];
        }
        dorir::nvar--;
        dorir::i_nvar = dorir::nvar;
    }
    // The old missing-value convention in comparisons.
    dorir::mvmodern = 0;
    for (const char* e : {"x == y", "x < y", ".a == x", "x >= .b"}) {
        std::vector<double> expect = column(e);
        ASSERT_EQ(run(std::string("quietly generate double g = ") + e), Lines{}) << e;
        EXPECT_EQ(values("g"), expect) << e;
        dorir::nvar--;
        dorir::i_nvar = dorir::nvar;
    }
    dorir::mvmodern = 1;
    // With an if condition (missing values are above every number, so they pass y > 0).
    run("generate double g = x*2 if y > 0");
    EXPECT_EQ(values("g"), (std::vector<double>{3, misval, misval, misval, misval, 2e300, -2e-300, 6, 14.5, misval,
                                                  -1, 4}));
}

TEST(BlockEvaluation, EveryBlockOpcodeOfTheListAgreesWithOneObservationAtATime) {
    // Each opcode the list marks BLOCK, and each CALL opcode on numbers (the distribution
    // functions and random variates among them), run by hand-built programs over columns of every
    // numeric storage type and over literals in each argument place (so that the constant
    // forms of the block loops run too), with every argument count its operand allows up to 4:
    // the block evaluator must accept the program and give xeq's values bit for bit.
    using namespace dorir;
    fresh(12);
    const int cols[] = {
        numvar("a", {1.5, -2, 0, misval, ext('a'), 1e300, -1e-300, 3, 7.25, 1e-5, -0.5, 2}),
        numvar("b", {2, 0, -3, 5, 1, 1e10, ext('z'), misval, 4, -1, 0.5, 2}, ST_FLOAT),
        numvar("c", {1, -2, 0, 3, misval, 100, -32000, 7, ext('c'), 2, -1, 4}, ST_INT),
        numvar("d", {0, 1, -1, 100, -100, misval, 3, ext('b'), 2, 5, 0, 1}, ST_BYTE),
        numvar("e", {7, 70000, -1, misval, 0, 2, 3, 4, 5, 6, 8, ext('d')}, ST_LONG),
        numvar("f", {0.25, 12, 0.5, 1, -7, 3, misval, 0.75, 40, 2, 1e-3, 9}),
    };
    const double lits[] = {2.5, 0, misval, -3, 0.5, 1};
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    static exppgmdf p;
    auto put = [](int w) { p.words[++p.lastword] = static_cast<i16>(w); };
    // Runs the program both ways and compares: as one block, and as two blocks, the second
    // going on from what the first left (running sums, draws).
    auto agree = [] {
        const std::string listing = pgmlisting(&p);
        ASSERT_TRUE(vecplan(&p).ok) << listing;
        const urnstatedf urn = urnstate;
        const u32 legacy = rndseed;
        std::vector<double> one;
        for (int j = 1; j <= nobs; j++) one.push_back(xeq(&p, j));
        int obs[12];
        i32 rows[12];
        for (int j = 0; j < nobs; j++) obs[j] = j + 1;
        for (int split : {nobs, 5}) {
            urnstate = urn;
            rndseed = legacy;
            double out[12];
            xeq_block(&p, obs, rows, false, split, out);
            if (split < nobs) xeq_block(&p, obs + split, rows + split, false, nobs - split, out + split);
            for (int j = 0; j < nobs; j++) {
                const double want = one[static_cast<size_t>(j)];
                EXPECT_EQ(std::memcmp(&out[j], &want, sizeof(double)), 0)
                    << listing << " in blocks from " << split + 1 << ", at " << j + 1 << ": " << out[j] << " vs "
                    << want;
            }
        }
    };
    auto begin = [] {
        nsystak = 0;
        p.lastword = -1;
        p.lastsum = -1;
        p.restype = 0;
        p.matflag = 0;
    };
    for (const opdefdf& d : opcol::list) {
        // CALL opcodes on numbers run in blocks too: their routines element by element.
        const bool numcall = (d.flags & OPF_CALL) && !d.pops.str && !d.pops.mat && d.pushes.num == 1 &&
                             !d.pushes.str && !d.pushes.mat;
        if (!(d.flags & OPF_BLOCK) && !numcall) continue;
        if (d.pops.num == 0) {
            // A load: each column or literal its operand can name.
            const int forms = d.opnd.kind == OPND_VAR ? 5 : d.opnd.kind == OPND_LIT ? 4 : 1;
            for (int f = 0; f < forms; f++) {
                begin();
                put(d.code);
                if (d.opnd.kind == OPND_VAR) put(cols[f]);
                if (d.opnd.kind == OPND_LIT) put(eqaddlt(lits[f]));
                agree();
            }
            continue;
        }
        std::vector<int> counts = {d.pops.num};
        if (d.pops.num == OP_ARGN) {
            counts.clear();
            for (int n = d.opnd.lo; n <= d.opnd.hi && n <= 4; n++) counts.push_back(n);
        }
        // An opcode reading a variable (a subscript) reads each column; a running sum adds
        // into slot 1.
        const int forms = d.opnd.kind == OPND_VAR ? 5 : 1;
        for (int n : counts) {
            for (int f = 0; f < forms; f++) {
                // Bit k of mask: argument k is a literal instead of a column.
                for (int mask = 0; mask < 1 << n; mask++) {
                    begin();
                    for (int k = 0; k < n; k++) {
                        put(mask >> k & 1 ? OP_LIT : OP_VAR);
                        put(mask >> k & 1 ? eqaddlt(lits[k]) : cols[k]);
                    }
                    put(d.code);
                    if (d.opnd.kind == OPND_ARGC) put(n);
                    if (d.opnd.kind == OPND_VAR) put(cols[f]);
                    if (d.opnd.kind == OPND_SLOT) {
                        put(1);
                        p.lastsum = 0;
                    }
                    agree();
                }
            }
        }
    }
}

TEST(BlockEvaluation, RunningSumsAndSubscriptsOnlyWhereNoEarlierStoreIsRead) {
    // Which programs run a block at a time while the command stores into t: the running sums,
    // subscripts of other variables anywhere and t's own only at the frame's end.
    fresh(3);
    numvar("x", {1, 2, 3});
    const int t = numvar("t", {1, 2, 3});
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"sum(x)", true},          {"sum(x) + sum(2*x)", true}, {"sum(t)", true},      {"x[_n-1]", true},
        {"x[_N] - x[1]", true},    {"t[_N]/_N", true},          {"t[_N] + t", true},   {"t[_n-1]", false},
        {"t[1]", false},           {"t[_N-1]", false},          {"t[_n+1]", false},    {"x[_n-1] + t[_n]", false},
        {"length(string(x))", false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(eval(c.text).rc, 0) << c.text;
        EXPECT_EQ(dorir::vecplan(&program(), t).ok, c.ok) << c.text;
        EXPECT_EQ(dorir::vecplan(&program(), 0).ok, std::string(c.text) != "length(string(x))") << c.text;
    }
}

TEST(BlockEvaluation, SumsAndSubscriptsUnderByAgreeWithOneObservationAtATime) {
    // Each command runs as typed, a block at a time, and again on a twin variable with the
    // expression wrapped in cond(1, ..., length("")), which holds a string and so runs one
    // observation at a time with the same values: the twins must agree bit for bit, and so
    // must what the commands report. Groups of one, two and more observations than a block
    // holds, missing values of every kind, an if condition that leaves out a group's first
    // observation (the running sums then go on from the group before, as they always have),
    // and a target of an integer type that a value promotes.
    using namespace dorir;
    const int sizes[] = {1, 1, 2, 300, 5, 257, 1, 133};
    std::vector<double> g, x, y, i;
    for (int k = 0; k < 8; k++)
        for (int r = 0; r < sizes[k]; r++) g.push_back(k + 1);
    const int n = static_cast<int>(g.size());
    for (int j = 0; j < n; j++) {
        x.push_back(j % 17 == 3 ? misval : j % 29 == 5 ? ext('c') : (j * 37 % 101) / 8.0 - 5);
        y.push_back(j % 13 == 0 ? misval : (j * 11 % 23) - 11.5);
        i.push_back(j % 19 == 7 ? misval : j % 7);
    }
    fresh(n);
    numvar("g", g, ST_INT);
    numvar("x", x);
    numvar("y", y, ST_FLOAT);
    numvar("i", i, ST_BYTE);
    ASSERT_EQ(run("sort g"), Lines{});
    struct Case {
        const char* by;    // the prefix
        const char* type;  // the target's storage type
        const char* make;  // the target's values before a replace; null: generate the target
        const char* exp;   // the expression, T standing for the target
        const char* tail;  // if and in
    };
    const Case cases[] = {
        {"by g:", "double", nullptr, "sum(x)", ""},
        {"by g:", "float", nullptr, "sum(x) + sum(y)", ""},
        {"by g:", "double", nullptr, "sum(x)", "if x > 0"},
        {"by g:", "long", nullptr, "sum(i)", "if y < 3"},
        {"", "double", nullptr, "sum(x)*_n - x[_n-1] + x[_n+300]", "in 3/650"},
        {"by g:", "float", "sum(x)", "T[_N]/_N", ""},
        {"by g:", "double", "sum(x)", "T[_N] + T", "if T > 1"},
        {"by g:", "double", "y", "T[_N] - x[_n-1] + x[1]", "if T[_N] > 0"},
        {"by g:", "double", "y", "sum(T)", ""},
        {"by g:", "double", "x", "T[_N]", "if _n == _N - 1"},
        {"", "double", "x", "T[_N] + y[_n+257]", "in 10/400"},
        {"by g:", "byte", "i", "sum(i)*50", ""},
        {"by g:", "int", "i", "T[_N]*2.5", "if _n < 200"},
        {"by g:", "double", "x", "T[_n-1] + 1", ""},  // one observation at a time both ways
    };
    const auto with = [](std::string text, const std::string& name) {
        for (size_t at; (at = text.find('T')) != std::string::npos;) text.replace(at, 1, name);
        return text;
    };
    int k = 0;
    for (const Case& c : cases) {
        const std::string a = "a" + std::to_string(k), b = "b" + std::to_string(k);
        k++;
        const std::string exp_a = with(c.exp, a), exp_b = "cond(1, " + with(c.exp, b) + ", length(\"\"))";
        Lines got, want;
        if (c.make) {
            ASSERT_EQ(run(std::string("quietly generate ") + c.type + " " + a + " = " + c.make), Lines{});
            ASSERT_EQ(run(std::string("quietly generate ") + c.type + " " + b + " = " + c.make), Lines{});
            got = run(std::string(c.by) + " replace " + a + " = " + exp_a + " " + with(c.tail, a));
            want = run(std::string(c.by) + " replace " + b + " = " + exp_b + " " + with(c.tail, b));
        } else {
            got = run(std::string(c.by) + " generate " + c.type + " " + a + " = " + exp_a + " " + c.tail);
            want = run(std::string(c.by) + " generate " + c.type + " " + b + " = " + exp_b + " " + c.tail);
        }
        EXPECT_EQ(got, want) << c.exp;
        EXPECT_EQ(type(a.c_str()), type(b.c_str())) << c.exp;
        const std::vector<double> va = values(a.c_str()), vb = values(b.c_str());
        for (int j = 0; j < n; j++)
            EXPECT_EQ(std::memcmp(&va[static_cast<size_t>(j)], &vb[static_cast<size_t>(j)], sizeof(double)), 0)
                << c.by << " " << c.exp << " " << c.tail << " at " << j + 1 << ": " << va[static_cast<size_t>(j)]
                << " vs " << vb[static_cast<size_t>(j)];
    }
}

TEST(BlockEvaluation, DrawsInObservationOrder) {
    fresh(600);
    dorir::seturnseed_i4(42);
    run("generate double u = runiform()");
    dorir::seturnseed_i4(42);
    std::vector<double> expect;
    for (int j = 0; j < 600; j++) expect.push_back(dorir::urnuni());
    EXPECT_EQ(values("u"), expect);
    // A draw in the condition and one in the expression: one observation at a time.
    dorir::seturnseed_i4(7);
    run("generate double v = runiform() if runiform() < .5");
    dorir::seturnseed_i4(7);
    std::vector<double> v;
    for (int j = 0; j < 600; j++) v.push_back(dorir::urnuni() < .5 ? dorir::urnuni() : misval);
    EXPECT_EQ(values("v"), v);
}

TEST(TypeChange, KeepsPlaceLabelsAndFormat) {
    fresh(2);
    numvar("a", {1, 2}, dorir::ST_BYTE);
    strvar("s", 3, {"ab", "c"});
    numvar("z", {5, 6});
    dorir::putvarlab("a", "the a label");
    std::strcpy(dorir::lbllist[var("a") - 1], "alab");
    std::strcpy(dorir::fmtlist[var("s") - 1], "%-9s");
    dorir::srtlist[0] = static_cast<dorir::i16>(var("s"));
    dorir::srtlist[1] = static_cast<dorir::i16>(var("z"));
    dorir::srtlist[2] = 0;
    ASSERT_EQ(dorir::change_vartype(var("a"), dorir::ST_DOUBLE, dorir::nobs), 0);
    ASSERT_EQ(dorir::change_vartype(var("s"), 12, dorir::nobs), 0);
    EXPECT_STREQ(dorir::varlist[0], "a");
    EXPECT_STREQ(dorir::varlist[1], "s");
    EXPECT_STREQ(dorir::varlist[2], "z");
    EXPECT_EQ(type("a"), dorir::ST_DOUBLE);
    EXPECT_EQ(type("s"), 12);
    EXPECT_EQ(values("a"), (std::vector<double>{1, 2}));
    EXPECT_EQ(strings("s"), (std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(values("z"), (std::vector<double>{5, 6}));
    EXPECT_STREQ(dorir::getvarlab("a"), "the a label");
    EXPECT_STREQ(dorir::lbllist[0], "alab");
    EXPECT_STREQ(dorir::fmtlist[0], "%8.0g");   // a numeric twin keeps the old format
    EXPECT_STREQ(dorir::fmtlist[1], "%-12s");   // a string one gets its width, left as before
    EXPECT_EQ(dorir::srtlist[0], 2);
    EXPECT_EQ(dorir::srtlist[1], 3);
}

TEST(TypeChange, MoveVariables) {
    fresh(1);
    for (const char* n : {"a", "b", "c", "d"}) numvar(n, {static_cast<double>(n[0])});
    dorir::srtlist[0] = 2;  // sorted by b, c
    dorir::srtlist[1] = 3;
    dorir::srtlist[2] = 0;
    ASSERT_EQ(dorir::mvvar(1, 3, 0), 0);  // a b c d -> b c a d
    std::string order;
    for (int v = 1; v <= 4; v++) order += dorir::varlist[v - 1];
    EXPECT_EQ(order, "bcad");
    EXPECT_EQ(values("a")[0], 'a');
    EXPECT_EQ(values("d")[0], 'd');
    EXPECT_EQ(dorir::srtlist[0], 1);
    EXPECT_EQ(dorir::srtlist[1], 2);
    ASSERT_EQ(dorir::mvvar(4, 2, 0), 0);  // b c a d -> b d c a
    order.clear();
    for (int v = 1; v <= 4; v++) order += dorir::varlist[v - 1];
    EXPECT_EQ(order, "bdca");
    EXPECT_EQ(values("c")[0], 'c');
    EXPECT_EQ(dorir::srtlist[1], 3);
}

TEST(Promotion, NeededTypes) {
    using namespace dorir;
    struct Case {
        int type;
        double x;
        int want;
    };
    const Case cases[] = {
        {ST_BYTE, 100, ST_BYTE},       {ST_BYTE, 101, ST_INT},         {ST_BYTE, -128, ST_INT},
        {ST_BYTE, 40000, ST_LONG},     {ST_BYTE, 3e9, ST_DOUBLE},      {ST_BYTE, 2.5, ST_FLOAT},
        {ST_INT, 32741, ST_LONG},      {ST_INT, 2147483621, ST_DOUBLE}, {ST_LONG, 2.5, ST_DOUBLE},
        {ST_LONG, -2147483647, ST_LONG}, {ST_INT, misval, ST_INT},      {ST_FLOAT, 1e300, ST_FLOAT},
        {ST_DOUBLE, 0.5, ST_DOUBLE},
    };
    for (const Case& c : cases) EXPECT_EQ(promoted_vartype(c.type, c.x), c.want) << c.type << " " << c.x;
    EXPECT_TRUE(chkint(ST_LONG));
    EXPECT_FALSE(chkint(ST_FLOAT));
}
