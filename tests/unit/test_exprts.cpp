// Variables under time-series operators in expressions: the compiled words, values of lags,
// leads, differences and seasonal differences on data with gaps in time, panels and a time
// step, the frame, the messages when the data are not declared as time series or an operator
// is invalid, and generate and replace over operators. The time-series setting is written
// directly (the command that declares it is not a built-in command).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/data/chars.h"
#include "exprkit.h"

using namespace exprkit;
using datakit::Lines;
using datakit::mkvar;
using datakit::tsset;
using dorir::misval;
using testkit::run;

namespace {

// t = 1 2 3 5 6 8 (gaps after 3, 6), x = 10 12 15 20 26 40, declared and sorted by t.
void gapdata() {
    datakit::cleardata();
    int t = mkvar("t", {1, 2, 3, 5, 6, 8});
    mkvar("x", {10, 12, 15, 20, 26, 40});
    dorir::i_nvar = dorir::nvar;
    tsset(t);
}

std::vector<double> values(const char* name) {
    std::vector<double> v;
    int k = dorir::sysfindvar(name);
    for (int j = 1; j <= dorir::nobs; j++) v.push_back(dorir::dorir_data(k, j));
    return v;
}

}  // namespace

TEST(ExprTimeSeries, ValuesWithGapsInTime) {
    const double M = misval;
    gapdata();
    struct Case {
        const char* text;
        std::vector<double> want;  // worked out by hand from the times and values
    };
    const Case cases[] = {
        {"L.x", {M, 10, 12, M, 20, M}},
        {"l.x", {M, 10, 12, M, 20, M}},
        {"L2.x", {M, M, 10, 15, M, 26}},
        {"F.x", {12, 15, M, 26, M, M}},
        {"F2.x", {15, M, 20, M, 40, M}},
        {"D.x", {M, 2, 3, M, 6, M}},
        {"D2.x", {M, M, 1, M, M, M}},
        {"LD.x", {M, M, 2, M, M, M}},
        {"S2.x", {M, M, 5, 5, M, 14}},
        {"DS2.x", {M, M, M, M, M, M}},  // every second difference meets a gap
        {"x-L.x", {M, 2, 3, M, 6, M}},
        {"L.x+F.x", {M, 25, M, M, M, M}},
        {"(L.x)^2/10", {M, 10, 14.4, M, 40, M}},
        {"cond(L.x<., L.x, -1)", {-1, 10, 12, -1, 20, -1}},
        {"L.t", {M, 1, 2, M, 5, M}},
        {"LF.x", {10, 12, 15, 20, 26, 40}},  // cancels out: the plain variable
        {"L0.x", {10, 12, 15, 20, 26, 40}},
    };
    for (const Case& c : cases) EXPECT_EQ(column(c.text), c.want) << c.text;

    // Without gaps: x = t^2.
    datakit::cleardata();
    int t = mkvar("t", {1, 2, 3, 4, 5});
    mkvar("x", {1, 4, 9, 16, 25});
    dorir::i_nvar = dorir::nvar;
    tsset(t);
    const Case squares[] = {
        {"D.x", {M, 3, 5, 7, 9}},      {"D2.x", {M, M, 2, 2, 2}},    {"D3.x", {M, M, M, 0, 0}},
        {"S2.x", {M, M, 8, 12, 16}},   {"DS2.x", {M, M, M, 4, 4}},   {"S2D.x", {M, M, M, 4, 4}},
        {"LS2.x", {M, M, M, 8, 12}},   {"FD.x", {3, 5, 7, 9, M}},    {"S1S2.x", {M, M, M, 4, 4}},
    };
    for (const Case& c : squares) EXPECT_EQ(column(c.text), c.want) << c.text;
}

TEST(ExprTimeSeries, MissingOperandsAndExtendedMissingValues) {
    const double M = misval;
    datakit::cleardata();
    int t = mkvar("t", {1, 2, 3, 4});
    mkvar("x", {1, exprkit::ext('a'), 4, 8});
    dorir::i_nvar = dorir::nvar;
    tsset(t);
    EXPECT_EQ(column("L.x"), (std::vector<double>{M, 1, exprkit::ext('a'), 4}));  // a lag keeps the value
    EXPECT_EQ(column("D.x"), (std::vector<double>{M, M, M, 4}));  // differences of a missing value are "."
}

TEST(ExprTimeSeries, PanelsTimeStepAndFrame) {
    const double M = misval;
    datakit::cleardata();
    int p = mkvar("p", {1, 1, 1, 2, 2, 2});
    int t = mkvar("t", {1, 2, 3, 1, 2, 3});
    mkvar("x", {1, 2, 3, 4, 5, 6});
    dorir::i_nvar = dorir::nvar;
    tsset(t, p);
    EXPECT_EQ(column("L.x"), (std::vector<double>{M, 1, 2, M, 4, 5}));
    EXPECT_EQ(column("F.x"), (std::vector<double>{2, 3, M, 5, 6, M}));
    EXPECT_EQ(column("D.x"), (std::vector<double>{M, 1, 1, M, 1, 1}));

    // A time step of 5: a lag looks 5 time units back.
    datakit::cleardata();
    t = mkvar("t", {0, 5, 10, 20});
    mkvar("x", {1, 2, 4, 8});
    dorir::i_nvar = dorir::nvar;
    tsset(t, 0, "5");
    EXPECT_EQ(column("L.x"), (std::vector<double>{M, 1, 2, M}));
    EXPECT_EQ(column("F2.x"), (std::vector<double>{4, M, 8, M}));

    // Within a frame (a by-group) the observations outside it are not seen.
    gapdata();
    ASSERT_EQ(eval("L.x").rc, 0);
    std::vector<double> got;
    dorir::nobss1 = 3;
    dorir::nobss2 = 5;
    for (int j = 3; j <= 5; j++) got.push_back(dorir::xeq(&program(), j));
    EXPECT_EQ(got, (std::vector<double>{M, M, 20}));
    // A frame left over from other data reaches no observation beyond the data.
    dorir::nobss1 = 1;
    dorir::nobss2 = dorir::nobs + 50;
    EXPECT_EQ(dorir::xeq(&program(), 6), M);
    EXPECT_EQ(dorir::xeq(&program(), 2), 10);
    dorir::nobss2 = dorir::nobs;
}

TEST(ExprTimeSeries, CompiledWords) {
    gapdata();
    ASSERT_EQ(eval("LDL.x").rc, 0);
    const dorir::exppgmdf& p = program();
    ASSERT_EQ(p.lastword, 2);
    EXPECT_EQ(p.words[0], dorir::OP_TSOP);
    EXPECT_STREQ(dorir::ssystak + p.words[1], "L2D");  // the canonical spelling
    EXPECT_EQ(p.words[2], dorir::sysfindvar("x"));
    // Equal operator texts share one pool entry; an operator that cancels out is a plain load.
    ASSERT_EQ(eval("L.x+L.t+LF.x").rc, 0);
    EXPECT_EQ(p.words[1], p.words[4]);
    EXPECT_EQ(p.words[6], dorir::OP_ADD);
    EXPECT_EQ(p.words[7], dorir::OP_VAR);
    // Observation-dependent, so never constant.
    EXPECT_EQ(dorir::conspgm(&p), 0);
    EXPECT_EQ(dorir::opoperands(dorir::OP_TSOP), 2);
}

TEST(ExprTimeSeries, Errors) {
    gapdata();
    ASSERT_EQ(dorir::addvar("s", 3), 0);
    dorir::i_nvar = dorir::nvar;
    struct Case {
        const char* text;
        int rc;
        Lines printed;
    };
    const Case cases[] = {
        {"X.x", 198, {"X:  operator invalid"}},
        {"D21.x", 198, {"D21:  operator invalid:  D20 is maximum allowed difference"}},
        {"S1S2S3S4S5S6S7S8S9.x", 1000, {"S1S2S3S4S5S6S7S8S9:  operator too long"}},
        {"L.nosuch", 111, {"variable nosuch not found"}},
        {"L.s", 109, {"s:  may not use time-series operators on string variables"}},
        // A number list belongs to variable lists: an expression has one value.
        {"L(1/2).x", 198, {"invalid syntax"}},
        {"L.x[2]", 111, {"L.x not found"}},
    };
    for (const Case& c : cases) {
        Result r = eval(c.text);
        EXPECT_EQ(r.rc, c.rc) << c.text;
        EXPECT_EQ(r.printed, c.printed) << c.text;
    }

    // Not declared, not sorted, a bad time step: the setting is read when the first operator
    // is compiled.
    dorir::charsave("_dta", "_TStvar", nullptr);
    Result r = eval("L.x");
    EXPECT_EQ(r.rc, 111);
    EXPECT_EQ(r.printed, Lines{"time variable not set"});
    EXPECT_EQ(eval("LF.x").rc, 111);  // even an operator that cancels out needs the setting
    EXPECT_EQ(eval("x").rc, 0);
    tsset(dorir::sysfindvar("t"));
    dorir::srtlist[0] = 0;
    r = eval("L.x");
    EXPECT_EQ(r.rc, 5);
    EXPECT_EQ(r.printed, Lines{"not sorted"});
    tsset(dorir::sysfindvar("t"));
    dorir::charsave("_dta", "_TSdelta", "-1");
    r = eval("L.x");
    EXPECT_EQ(r.rc, 459);
    EXPECT_EQ(r.printed, Lines{"characteristic _dta[_TSdelta] invalid"});
    // In matrix context names are not variables.
    tsset(dorir::sysfindvar("t"));
    EXPECT_EQ(eval("L.x", 1, dorir::EXP_NUMMAT).rc, 111);
}

TEST(ExprTimeSeries, GenerateAndReplace) {
    const double M = misval;
    gapdata();
    EXPECT_EQ(run("generate lx = L.x"), Lines{"(3 missing values generated)"});
    EXPECT_EQ(values("lx"), (std::vector<double>{M, 10, 12, M, 20, M}));
    EXPECT_EQ(run("generate double s2 = S2.x if t > 2"), Lines{"(3 missing values generated)"});
    EXPECT_EQ(values("s2"), (std::vector<double>{M, M, 5, 5, M, 14}));
    EXPECT_EQ(run("generate d = D.x in 3/5"), Lines{"(4 missing values generated)"});
    EXPECT_EQ(values("d"), (std::vector<double>{M, M, 3, M, 6, M}));
    EXPECT_EQ(run("generate f = F.x if L.x < ."), Lines{"(5 missing values generated)"});
    EXPECT_EQ(values("f"), (std::vector<double>{M, 15, M, M, M, M}));
    // The new variable is not yet a variable of the expression.
    EXPECT_EQ(run("generate y = L.y"), (Lines{"y not found", "r(111);"}));
    EXPECT_EQ(dorir::sysfindvar("y"), 0);
    // replace runs one observation at a time: each lag reads the value just replaced.
    EXPECT_EQ(run("replace x = x + L.x if L.x < ."), Lines{"(3 real changes made)"});
    EXPECT_EQ(values("x"), (std::vector<double>{10, 22, 37, 20, 46, 40}));
    dorir::charsave("_dta", "_TStvar", nullptr);
    EXPECT_EQ(run("generate z = D.x"), (Lines{"time variable not set", "r(111);"}));
    EXPECT_EQ(dorir::sysfindvar("z"), 0);
}

TEST(ExprLookup, NewVariableMakesNoAbbreviationAmbiguous) {
    datakit::cleardata();
    mkvar("xa", {1, 2});
    dorir::i_nvar = dorir::nvar;
    // xx is created by the command before its expression is compiled: x still means xa.
    EXPECT_EQ(run("generate xx = x"), Lines{});
    EXPECT_EQ(values("xx"), (std::vector<double>{1, 2}));
    EXPECT_EQ(run("generate xy = x + 1"), (Lines{"x ambiguous abbreviation", "r(111);"}));
}
