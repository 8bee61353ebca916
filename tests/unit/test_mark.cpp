// mark, markout, marksample and markin: markers from ranges, conditions and weights, missing
// values of listed variables, the command lines marksample builds from a program's locals,
// and the ranges markin writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datakit.h"
#include "engine/data/chars.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/parse/macro.h"
#include "engine/parse/mark.h"
#include "engine/parse/strpool.h"

using namespace dorir;
using datakit::joined;
using datakit::Lines;

namespace {

// Builds the five observations the tables rely on: x is missing in observation 2, s is empty in
// observation 3, and k is an int variable that is complete but of the wrong type for a marker.
// Expected columns such as "1 0 0 1 1" follow from these two gaps.
void markdata() {
    datakit::cleardata();
    datakit::mkvar("x", {1, misval, 3, 4, 5});
    int s = datakit::mkvar("s", 3);
    const char* texts[] = {"a", "b", "", "d", "e"};
    // Observations count from 1, the array from 0.
    for (int j = 1; j <= 5; j++) safe_sstore(s, j, texts[j - 1]);
    datakit::mkvar("k", {1, 1, 1, 1, 1}, ST_INT);
}

// The values of variable name as "0 1 ...".
std::string column(const char* name) {
    int v = sysfindvar(name);
    // A missing variable becomes readable text, so the comparison fails with a clear message
    // instead of reading data through index 0.
    if (!v) return "no " + std::string(name);
    std::string r;
    for (int j = 1; j <= nobs; j++) r += (j > 1 ? " " : "") + std::to_string(static_cast<int>(dorir_data(v, j)));
    return r;
}

// Runs line on a fresh copy of the data; the marker's values, or the lines printed.
struct Case {
    const char* line;
    const char* marker;  // the variable to show
    const char* expect;  // its values, or the printed lines joined by "|"
};

// Rebuilds the data before each row, so rows cannot affect one another; the optional hook then
// adds to that data. Printed output takes precedence over the marker's values, so a row that
// expects a column also checks that the command was silent.
void runcases(const Case* cases, size_t n, void (*before)() = nullptr) {
    for (size_t i = 0; i < n; i++) {
        markdata();
        if (before) before();
        Lines out = testkit::run(cases[i].line);
        std::string got = out.empty() ? column(cases[i].marker) : joined(out);
        EXPECT_EQ(got, cases[i].expect) << cases[i].line;
    }
}

// markout works on an existing byte marker. Starting it at 1 everywhere means each 0 in the
// expected columns was put there by the command.
void addmarker() {
    int m = datakit::mkvar("m", ST_BYTE);
    for (int j = 1; j <= 5; j++) store(m, j, 1);
}

}  // namespace

TEST(MarkCommands, TableOfMark) {
    const Case cases[] = {
        {"mark m", "m", "1 1 1 1 1"},
        {"mark m in 2/4", "m", "0 1 1 1 0"},
        {"mark m if 0", "m", "0 0 0 0 0"},
        {"mark m if 1 in 5", "m", "0 0 0 0 1"},
        {"mark m [fw=2]", "m", "1 1 1 1 1"},
        {"mark m [iw=-1]", "m", "1 1 1 1 1"},
        {"mark m [aw=0]", "m", "0 0 0 0 0"},
        {"mark m [aw=0], zeroweight", "m", "1 1 1 1 1"},
        {"mark m [pw=.] in 1/2", "m", "0 0 0 0 0"},
        {"mark m [w=1], noby", "m", "(analytic weights assumed)"},
        {"mark m [fw=2.5]", "m", "may not use noninteger frequency weights|r(401);"},
        {"mark m [aw=-1]", "m", "negative weights encountered|r(402);"},
        {"mark m, bogus", "m", "option bogus not allowed|r(198);"},
        {"mark x", "x", "x already defined|r(110);"},
        {"mark m x", "m", "varlist not allowed|r(101);"},
    };
    runcases(cases, sizeof cases / sizeof cases[0]);
    // A failed mark leaves no variable behind.
    markdata();
    testkit::run("mark m [fw=2.5]");
    // The weight is found to be bad only when it is evaluated, so the new variable has to be gone
    // after the error.
    EXPECT_EQ(sysfindvar("m"), 0);
    // The data were not rebuilt, so this succeeds only if the name is free again.
    testkit::run("mark m");
    // sysfindvar counts variables from 1 and typlist from 0.
    EXPECT_EQ(typlist[sysfindvar("m") - 1], ST_BYTE);
}

TEST(MarkCommands, TableOfMarkout) {
    const Case cases[] = {
        {"markout m x", "m", "1 0 1 1 1"},
        {"markout m s", "m", "0 0 0 0 0"},
        {"markout m s, strok", "m", "1 1 0 1 1"},
        {"markout m x s, s", "m", "1 0 0 1 1"},
        {"markout m", "m", "1 1 1 1 1"},
        {"markout k x", "k", "k not byte|r(198);"},
        {"markout", "m", "varlist required|r(100);"},
        {"markout m x if 1", "m", "if not allowed|r(101);"},
    };
    runcases(cases, sizeof cases / sizeof cases[0], addmarker);

    // Operators on the listed variables are materialised; one on the marker is refused.
    markdata();
    addmarker();
    int t = datakit::mkvar("t", {1, 2, 3, 4, 5});
    // The lag needs a time variable and data sorted by it, which the characteristic and the sort
    // list supply. The zero ends the sort list.
    charsave("_dta", "_TStvar", "t");
    srtlist[0] = static_cast<i16>(t);
    srtlist[1] = 0;
    EXPECT_TRUE(testkit::run("markout m L.x").empty());
    // Observation 1 has no predecessor and observation 3 has the missing x of observation 2 as its
    // lag. Observation 2 stays marked, as its lag is 1.
    EXPECT_EQ(column("m"), "0 1 0 1 1");
    EXPECT_EQ(joined(testkit::run("markout L.m x")), "L.m|time-series operators not allowed|r(101);");
}

TEST(MarkCommands, MarksampleFromAProgramsLocals) {
    markdata();
    // Raises the macro level so that the locals below belong to a simulated program and not to the
    // interactive level.
    typelmac++;
    macsave("_weight", "fweight");
    macsave("_exp", "= 1");
    macsave("_if", "if 1");
    macsave("_in", "in 2/4");
    macsave("_varlist", " x s");
    const std::span<char> line = allocmacro();
    // The last two arguments are the zeroweight and by settings: 1 for the first adds
    // "zeroweight", 0 for the second adds "noby".
    ASSERT_EQ(loadmac1(line, "__000009", 0, 1), 0);
    EXPECT_STREQ(line.data(), "__000009 [fweight= 1] if 1 in 2/4");
    ASSERT_EQ(loadmac2(line, "__000009", 1), 0);
    EXPECT_STREQ(line.data(), "__000009 x s, strok");
    // The expression may come without its equals sign and the condition without "if"; loadmac1
    // must supply both.
    macsave("_exp", "2");
    macsave("_if", "1");
    ASSERT_EQ(loadmac1(line, "__000009", 1, 0), 0);
    EXPECT_STREQ(line.data(), "__000009 [fweight=2] if 1 in 2/4, zeroweight noby");
    macerase("_weight");
    macerase("_in");
    ASSERT_EQ(loadmac1(line, "__000009", 0, 0), 0);
    // With only noby to add, the place of zeroweight leaves a second space after the comma.
    EXPECT_STREQ(line.data(), "__000009 if 1,  noby");
    // The buffer from allocmacro is released here, after the last line built in it.
    freechar(line);

    // Puts back the locals erased or changed above, because marksample reads them itself. The
    // variable list is still " x s".
    macsave("_exp", "= 1");
    macsave("_in", "in 2/4");
    macsave("_weight", "fweight");
    // Without strok a string variable reads as missing everywhere.
    EXPECT_TRUE(testkit::run("marksample touse").empty());
    // marksample creates a temporary variable and leaves its name in the local, so the values are
    // reached through the macro.
    const char* tmp = macptr("_touse");
    ASSERT_NE(tmp, nullptr);
    EXPECT_EQ(std::string(tmp, 2), "__");
    EXPECT_EQ(column(tmp), "0 0 0 0 0");
    testkit::run("marksample touse, strok");
    // The range leaves observations 2 to 4; x is missing in 2 and s is empty in 3, so only 4
    // remains.
    EXPECT_EQ(column(macptr("_touse")), "0 0 0 1 0");
    testkit::run("marksample touse, novarlist");
    // Without the variable list only the range counts, so 2 to 4 stay marked.
    EXPECT_EQ(column(macptr("_touse")), "0 1 1 1 0");
    // The name has 26 letters and 6 digits, 32 characters in all, and is refused as a syntax
    // error, while a bad first character gets its own message.
    EXPECT_EQ(joined(testkit::run("marksample abcdefghijklmnopqrstuvwxyz123456")), "invalid syntax|r(198);");
    EXPECT_EQ(joined(testkit::run("marksample 1x")), "1x invalid name|r(198);");
    // The locals are cleared while typelmac still names their level; after the decrement it would
    // name another one.
    dmzap(typelmac);
    typelmac--;
}

TEST(MarkCommands, MarkinRanges) {
    markdata();
    struct C {
        const char* line;
        const char* local;
        const char* expect;
    };
    const C cases[] = {
        {"markin", "_in", "in 1/5"},
        {"markin in 2/4", "_in", "in 2/4"},
        {"markin if 0", "_in", "in 1/1"},
        {"markin in 3/5, name(r)", "_r", "in 3/5"},
        {"markin in 2, noby", "_in", "in 2/2"},
    };
    for (const C& c : cases) {
        // Erasing the target first keeps a range left by an earlier row from passing as this row's
        // result.
        macerase(c.local);
        EXPECT_TRUE(testkit::run(c.line).empty()) << c.line;
        const char* v = macptr(c.local);
        EXPECT_EQ(v ? v : "", std::string(c.expect)) << c.line;
    }
    EXPECT_EQ(joined(testkit::run("markin, name(a b)")), "option name() incorrectly specified|r(198);");
    EXPECT_EQ(joined(testkit::run("markin x")), "varlist not allowed|r(101);");
    // markin writes only a local, so the three variables of markdata are still the only ones.
    EXPECT_EQ(nvar, 3);
}

TEST(MarkCommands, ConditionsAndWeightsOverVariables) {
    datakit::cleardata();
    std::vector<double> n(20), w(20);
    // The weights repeat every four observations: 0, 2.5, -1, missing. Observations 1 to 4
    // therefore show each kind once, and the ranges in the rows below choose which kinds are met.
    for (int j = 0; j < 20; j++) {
        n[static_cast<size_t>(j)] = j + 1;
        w[static_cast<size_t>(j)] = j % 4 == 0 ? 0 : j % 4 == 1 ? 2.5 : j % 4 == 2 ? -1 : misval;
    }
    datakit::mkvar("n", n);
    datakit::mkvar("w", w);
    struct C {
        const char* line;
        const char* local;
        const char* expect;
    };
    const C ranges[] = {
        {"markin if n>=5 & n<=9", "_in", "in 5/9"},
        {"markin if n==5 | n==7 | n==9", "_in", "in 1/9"},
        {"markin if n>30", "_in", "in 1/1"},
        {"markin if n>3 in 10/15", "_in", "in 10/15"},
    };
    for (const C& c : ranges) {
        EXPECT_TRUE(testkit::run(c.line).empty()) << c.line;
        EXPECT_STREQ(macptr(c.local), c.expect) << c.line;
    }
    // Weights: 2.5 is no frequency, -1 is allowed only as an importance weight, 0 is dropped
    // unless zeroweight, a missing weight always.
    const Case marks[] = {
        {"mark m1 [fw=w] if w != 2.5 & w != -1", "m1", "0 0 0 0 0"},
        {"mark m2 [fw=w] in 1/2", "m2", "may not use noninteger frequency weights|r(401);"},
        {"mark m3 [aw=w] in 1/3", "m3", "negative weights encountered|r(402);"},
        {"mark m4 [iw=w] in 1/4", "m4", "0 1 1 0 0"},
        {"mark m5 [iw=w] in 1/4, zeroweight", "m5", "1 1 1 0 0"},
        {"mark m6 if n <= 2", "m6", "1 1 0 0 0"},
    };
    // The data are not rebuilt between these rows, so each one needs a marker name of its own. In
    // the first, the condition removes 2.5 and -1 before they are judged as weights, so there is
    // no error and only zero and missing weights are left to drop.
    for (const Case& c : marks) {
        Lines out = testkit::run(c.line);
        // There are 20 observations; five one-digit values and four spaces make the nine
        // characters kept.
        std::string got = out.empty() ? column(c.marker).substr(0, 9) : joined(out);
        EXPECT_EQ(got, c.expect) << c.line;
    }
}
