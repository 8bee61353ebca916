// Time-series operators: the grammar and its spelling, storage types of results, finding the
// observation k steps away (checked against a direct search), values of lags, leads and
// differences with gaps, panels, time steps and frames, materialisation, names given by other
// code, abbreviated names and the tsrevar command.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/data/chars.h"
#include "engine/data/results.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

using namespace dorir;
using datakit::Lines;
using datakit::tsset;

namespace {

// The values of variable v under the operator prefix, "." for missing.
std::string values(const char* prefix, int v) {
    rcpdf r;
    EXPECT_EQ(rcpnormalize(&r, prefix), 0) << prefix;
    std::string s;
    // The loop covers the whole data set and not just the frame nobss1 to nobss2, so rows outside
    // a narrowed frame also appear in the result.
    for (int j = 1; j <= nobs; j++) {
        double x = rcpxeq(&r, v, j);
        char b[32];
        std::snprintf(b, sizeof b, "%g", x);
        // Values from misval upwards count as missing, hence >= and not a test for equality.
        s += (j > 1 ? " " : "") + (x >= misval ? std::string(".") : std::string(b));
    }
    return s;
}

}  // namespace

TEST(TimeSeriesOperators, TableOfPrefixes) {
    testkit::boot();
    struct Case {
        const char* text;
        int rc;
        const char* expect;  // the spelling, or the message
    };
    // Lags and leads add up with opposite signs, so "L3 F" is L2, "LF" cancels to nothing and
    // "F-1" is L. Differences add up to D3 for "DDD", while seasonal ones are sorted but not
    // merged: "S12S4" becomes S4S12 and "S4S4" stays. The limit on D applies to the sum, so D15D10
    // fails with 25 although each part is below 20.
    const Case cases[] = {
        {"LL", 0, "L2"},          {"L2", 0, "L2"},         {"L1L1", 0, "L2"},     {"l.l", 0, "L2"},
        {"LF", 0, ""},            {"F-1", 0, "L"},         {"F3", 0, "F3"},       {"L3 F", 0, "L2"},
        {"DDD", 0, "D3"},         {"S12S4", 0, "S4S12"},   {"S4S12", 0, "S4S12"}, {"DS12", 0, "DS12"},
        {"S12D", 0, "DS12"},      {"L2D", 0, "L2D"},       {"D20", 0, "D20"},     {"S4S4", 0, "S4S4"},
        {"L2147483646", 0, "L2147483646"},
        {"L-", 198, "L-:  operator invalid"},
        {"X", 198, "X:  operator invalid"},
        {"D-1", 198, "D-1:  operator invalid"},
        {"S-2", 198, "S-2:  operator invalid"},
        {"S0", 198, "S0:  operator invalid"},
        {"DS4S0", 198, "DS4S0:  operator invalid"},
        {"L2147483647", 198, "L2147483647:  operator invalid"},
        {"D21", 198, "D21:  operator invalid:  D20 is maximum allowed difference"},
        {"D15D10", 198, "D15D10:  operator invalid:  D20 is maximum allowed difference"},
        {"S1S2S3S4S5S6S7S8S9", 1000, "S1S2S3S4S5S6S7S8S9:  operator too long"},
        {"S100S101S102S103S104", 1000, "S100S101S102S103S104:  operator too long"},
        {"L2147483646L2147483646", 1000, "L2147483646L2147483646:  operator too long"},
    };
    for (const Case& c : cases) {
        // Called for its side effect: it discards earlier output, so that the lines taken after
        // rcpnormalize are those of this row.
        testkit::printed();
        rcpdf r;
        int rc = rcpnormalize(&r, c.text);
        Lines out = testkit::printed();
        EXPECT_EQ(rc, c.rc) << c.text;
        if (rc == 0) {
            EXPECT_EQ(std::string(rcpstr(&r, 0)), c.expect) << c.text;
        } else {
            EXPECT_EQ(out, Lines{c.expect}) << c.text;
        }
    }
    // Quietly, every failure is 1 without a message.
    sysflag = 1;
    rcpdf r;
    EXPECT_EQ(rcpnormalize(&r, "D21"), 1);
    EXPECT_EQ(rcpnormalize(&r, "Q"), 1);
    // sysflag is shared state and has to be cleared again, or the later checks that expect
    // messages would see none.
    sysflag = 0;
    EXPECT_TRUE(testkit::printed().empty());
    // A second argument of 1 asks for the dot that joins the operator to a name, as in "L2D."
    // below; a null operator gives an empty text without a dot.
    EXPECT_EQ(std::string(rcpstr(nullptr, 1)), "");
    rcpnormalize(&r, "L2D");
    EXPECT_EQ(std::string(rcpstr(&r, 1)), "L2D.");

    struct TypeCase {
        const char* op;
        int type, expect;
    };
    // Lags and leads copy values and keep the storage type. Differences need more room: byte and
    // int give float, long gives double, and float and double stay as they are.
    const TypeCase types[] = {{"D", ST_INT, ST_FLOAT},     {"L", ST_INT, ST_INT},       {"S4", ST_LONG, ST_DOUBLE},
                              {"D", ST_BYTE, ST_FLOAT},    {"F2", ST_BYTE, ST_BYTE},    {"D", ST_FLOAT, ST_FLOAT},
                              {"D", ST_DOUBLE, ST_DOUBLE}};
    for (const TypeCase& t : types) {
        rcpnormalize(&r, t.op);
        EXPECT_EQ(rcptype(t.type, &r), t.expect) << t.op << " " << t.type;
    }
}

TEST(TimeSeriesOperators, FindTimeAgreesWithADirectSearch) {
    // Panels with gaps and uneven spacing; each frame and step is checked against a scan.
    datakit::cleardata();
    std::vector<double> p, t;
    // Nine times for each of three panels, 27 observations in all: the first has gaps, the second
    // is evenly spaced and the third mixes half steps with jumps.
    const double times[][9] = {{1, 2, 3, 5, 6, 9, 10, 11, 12}, {2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 1.5, 2, 2.5, 3, 7, 8, 20, 21}};
    for (int g = 0; g < 3; g++)
        for (double x : times[g]) {
            p.push_back(g + 1);
            t.push_back(x);
        }
    int pv = datakit::mkvar("p", p);
    int tv = datakit::mkvar("t", t);
    tsset(tv, pv);
    // The frames are the whole data, one that cuts through panels 1 and 2, and one that is exactly
    // panel 2. A match that lies outside the frame has to count as not found.
    const int frames[][2] = {{1, 27}, {4, 12}, {10, 18}};
    for (const auto& f : frames) {
        nobss1 = f[0];
        nobss2 = f[1];
        for (int obs = f[0]; obs <= f[1]; obs++)
            for (int k = -7; k <= 7; k++) {
                int expect = 0;
                // A positive k looks back in time. Observation 4 has time 5, so k = 2 wants time
                // 3, which is observation 3 in the full frame; in the frame from 4 to 12 that row
                // is outside and the answer is 0.
                double target = dorir_data(tv, obs) - k;
                for (int j = nobss1; j <= nobss2; j++)
                    if (dorir_data(pv, j) == dorir_data(pv, obs) && dorir_data(tv, j) == target) expect = j;
                EXPECT_EQ(findtime(obs, k), expect) << "obs " << obs << " k " << k << " frame " << f[0];
            }
    }
}

TEST(TimeSeriesOperators, ValuesOfLagsLeadsAndDifferences) {
    datakit::cleardata();
    int tv = datakit::mkvar("t", {1, 2, 3, 4, 5});
    int x = datakit::mkvar("x", {10, 20, 40, 70, 110});
    tsset(tv);
    struct Case {
        const char* op;
        const char* expect;
    };
    // Worked from 10 20 40 70 110: S2 at the third observation is 40 - 10 = 30, D2 there is 40 - 2
    // * 20 + 10 = 10, and DS2 at the fourth is 50 - 30 = 20. S1S2 has to agree with DS2, since a
    // span of 1 is a plain difference.
    const Case cases[] = {
        {"L", ". 10 20 40 70"},  {"F", "20 40 70 110 ."}, {"L2", ". . 10 20 40"}, {"D", ". 10 20 30 40"},
        {"D2", ". . 10 10 10"},  {"S2", ". . 30 50 70"},  {"LD", ". . 10 20 30"}, {"DS2", ". . . 20 20"},
        {"S1S2", ". . . 20 20"}, {"", "10 20 40 70 110"},
    };
    for (const Case& c : cases) EXPECT_EQ(values(c.op, x), c.expect) << c.op;

    // A gap in time: the lag and the difference there are missing.
    datakit::cleardata();
    tv = datakit::mkvar("t", {1, 2, 4, 5});
    x = datakit::mkvar("x", {1, 2, 4, 8});
    tsset(tv);
    EXPECT_EQ(values("L", x), ". 1 . 4");
    EXPECT_EQ(values("D", x), ". 1 . 4");
    // Steps follow the time value, not the row: at time 4 two steps back is time 2, which exists,
    // although one step back does not.
    EXPECT_EQ(values("L2", x), ". . 2 .");

    // A time step of 7.
    datakit::cleardata();
    tv = datakit::mkvar("t", {0, 7, 14});
    x = datakit::mkvar("x", {5, 6, 7});
    // One lag is now 7 time units, so time 7 reads the value 5 stored at time 0.
    tsset(tv, 0, "7");
    EXPECT_EQ(values("L", x), ". 5 6");
    // The characteristic is overwritten directly, so the negative step is first met by rcpxeqinit,
    // which refuses it with 459.
    charsave("_dta", "_TSdelta", "-1");
    testkit::printed();
    EXPECT_EQ(rcpxeqinit(), 459);
    EXPECT_EQ(testkit::printed(), Lines{"characteristic _dta[_TSdelta] invalid"});

    // Panels: a lag never crosses into another panel, nor out of the frame.
    datakit::cleardata();
    int pv = datakit::mkvar("id", {1, 1, 1, 2, 2, 2});
    tv = datakit::mkvar("t", {1, 2, 3, 1, 2, 3});
    x = datakit::mkvar("x", {1, 2, 3, 4, 5, 6});
    tsset(tv, pv);
    EXPECT_EQ(values("L", x), ". 1 2 . 4 5");
    EXPECT_EQ(values("F", x), "2 3 . 5 6 .");
    nobss1 = 2;
    nobss2 = 5;
    // Observation 2 loses its lag because observation 1 is outside the frame. Observation 6 is
    // itself outside, yet still shows 5, because the row it reads, observation 5, is inside.
    EXPECT_EQ(values("L", x), ". . 2 . 4 5");
    // Sorted by time but not by panel.
    srtlist[0] = static_cast<i16>(tv);
    // The zero ends the list, leaving time as the only sort key. The rows have not moved, but with
    // a panel variable set rcpxeqinit goes by this list and returns 5.
    srtlist[1] = 0;
    testkit::printed();
    EXPECT_EQ(rcpxeqinit(), 5);
    EXPECT_EQ(testkit::printed(), Lines{"not sorted"});
}

TEST(TimeSeriesOperators, MaterialisedEntriesAndNames) {
    datakit::cleardata();
    int tv = datakit::mkvar("t", {1, 2, 3});
    int x = datakit::mkvar("x", {1, 4, 9}, ST_INT);
    datakit::mkvar("averyveryverylongname");
    tsset(tv);
    ASSERT_EQ(datakit::parsewith("L.x D.x t", [] { parinfo.tsok = ABLE_OPTIONAL; }).rc, 0);
    // Before anything is materialised the entry is computed on request: entry 1 is D.x, and at
    // observation 3 it is 9 - 4 = 5. Entries count from 0, observations from 1.
    EXPECT_EQ(rkorvi_data(1, 3), 5);
    // From here the operator entries stand for real variables with new numbers, while the plain t
    // keeps its own; realvarlist and realopvarname still lead back to x and to the text "D.x".
    ASSERT_EQ(rcpfixvarlist(), 0);
    EXPECT_NE(varlist_vr[0], x);
    EXPECT_EQ(varlist_vr[2], tv);
    EXPECT_EQ(realvarlist(0), x);
    // Variable numbers start at 1 and typlist at 0, hence the - 1.
    EXPECT_EQ(typlist[varlist_vr[0] - 1], ST_INT);
    EXPECT_EQ(typlist[varlist_vr[1] - 1], ST_FLOAT);
    EXPECT_TRUE(dorir_data(varlist_vr[0], 1) >= misval);
    EXPECT_EQ(dorir_data(varlist_vr[0], 3), 4);
    EXPECT_EQ(dorir_data(varlist_vr[1], 2), 3);
    EXPECT_EQ(std::string(realopvarname(1)), "D.x");

    char prefix[RCP_TEXTMAX], name[40];
    EXPECT_EQ(rcpparsevar(prefix, name, "l.l.xx"), 0);
    EXPECT_EQ(std::string(prefix) + "|" + name, "L2|xx");
    EXPECT_EQ(rcpparsevar(prefix, name, "plain"), 0);
    EXPECT_EQ(std::string(prefix) + "|" + name, "|plain");
    testkit::printed();
    EXPECT_EQ(rcpparsevar(prefix, name, "L.1x"), 198);
    rcpdf r;
    int v = 0;
    EXPECT_EQ(rcpfindvar(&r, &v, "D.aver"), 0);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(std::string(rcpstr(&r, 0)), "D");
    testkit::printed();
    // The sys form fails silently and leaves the negated code in v, while rcpfindvar returns the
    // same 111 and also prints the message.
    EXPECT_EQ(sysrcpfindvar(&r, &v, "L.nonesuch"), 111);
    EXPECT_EQ(v, -111);
    EXPECT_EQ(sysrcpfindvar(&r, &v, "Q.x"), 198);
    EXPECT_TRUE(testkit::printed().empty());
    EXPECT_EQ(rcpfindvar(&r, &v, "L.nonesuch"), 111);
    EXPECT_EQ(testkit::printed(), Lines{"variable nonesuch not found"});

    struct AbCase {
        const char* name;
        int width;
        const char* expect;
    };
    // At width 10 the operator stays whole and the name shrinks to "aver~e", 4 + 6 characters; at
    // width 6 the operator is shortened as well. An unknown operator such as Q9 comes back
    // unchanged, and a lone leading dot is dropped.
    const AbCase abs[] = {
        {"L.x", 8, "L.x"},
        {".x", 8, "x"},
        {"x", 8, "x"},
        {"l2d.averyveryverylongname", 10, "L2D.aver~e"},
        {"L2D.averyveryverylongname", 6, "L..ave~e"},
        {"Q9.x", 8, "Q9.x"},
        {"L2D.x", 5, "L2D.x"},
    };
    for (const AbCase& a : abs) EXPECT_EQ(std::string(tsabvar(a.name, a.width)), a.expect) << a.name << " " << a.width;
}

TEST(TimeSeriesOperators, TsrevarMakesAndReusesVariables) {
    datakit::cleardata();
    int tv = datakit::mkvar("t", {1, 2, 3, 4});
    datakit::mkvar("x", {1, 2, 4, 8});
    datakit::mkvar("y", {5, 6, 7, 8});
    tsset(tv);
    EXPECT_TRUE(testkit::run("tsrevar L.x D.x y").empty());
    // rmacfind can return null, which must not reach the string constructor.
    std::string first = rmacfind("varlist") ? rmacfind("varlist") : "";
    ASSERT_EQ(nvar, 5);
    // The two new variables are numbers 4 and 5, at varlist[3] and varlist[4]; y has no operator
    // and is returned under its own name.
    EXPECT_EQ(first, std::string(varlist[3]) + " " + varlist[4] + " y");
    EXPECT_EQ(dorir_data(4, 1), misval);
    EXPECT_EQ(dorir_data(4, 4), 4);
    EXPECT_EQ(dorir_data(5, 4), 4);
    char buf[64];
    // The new variable records the expression it was made from in its "tsrevar" characteristic.
    EXPECT_EQ(std::string(charloadshort(varlist[3], "tsrevar", buf, sizeof buf)), "L.x");
    // A second call finds the variables the first made.
    testkit::run("tsrevar L.x D.x y");
    EXPECT_EQ(nvar, 5);
    EXPECT_EQ(std::string(rmacfind("varlist")), first);
    // Only the in range receives values.
    testkit::run("tsrevar F.x in 2/3");
    ASSERT_EQ(nvar, 6);
    EXPECT_EQ(dorir_data(6, 1), misval);
    // Observation 3 takes 8 from observation 4, so the range limits the rows that are written and
    // not those that are read.
    EXPECT_EQ(dorir_data(6, 3), 8);
    EXPECT_EQ(dorir_data(6, 4), misval);

    testkit::run("tsrevar L.x D.x y, list");
    // With list nothing is created: the result names the underlying variables, and x appears once
    // although two entries use it.
    EXPECT_EQ(std::string(rmacfind("varlist")), "x y");
    EXPECT_EQ(testkit::run("tsrevar L.x, list substitute"), (Lines{"invalid syntax", "r(198);"}));
    EXPECT_EQ(testkit::run("tsrevar, bogus"), (Lines{"option bogus not allowed", "r(198);"}));
    testkit::run("tsrevar");
    EXPECT_EQ(rmacfind("varlist"), nullptr);
}
