// The by prefix: its state as programs see it, built-ins that go on with the following groups
// themselves, sort preservation, and the by(varname) grouping of the legacy graph commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "datakit.h"
#include "engine/base/guards.h"
#include "engine/base/plainpaths.h"
#include "engine/base/platform.h"
#include "engine/data/sort.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/kernel/byprefix.h"
#include "engine/parse/macro.h"
#include "files.h"

using namespace dorir;
using namespace datakit;

namespace {

void define(const std::string& name, const std::string& text) { testkit::run("run " + testkit::writefile(name, text)); }

TEST(ByPrefix, StateOfProgramsAndFunctionsOutsideBy) {
    cleardata();
    EXPECT_EQ(by_fcn(), 0);
    EXPECT_EQ(by_call(), 1);
    EXPECT_EQ(by_lastcall(), 1);
    EXPECT_EQ(by_fromto(1), 1);
    EXPECT_EQ(bysysname(1), "!BY0");
    EXPECT_EQ(bysysname(2), "!BYc0");

    mkvar("g", {1, 1, 2});
    define("byst.do",
           "capture program drop rin\ncapture program drop rout\n"
           "program define rin\n    display \"inner `=_by()' `=_byindex()'\"\nend\n"
           "program define rout, byable(recall)\n    display \"outer `=_by()' `=_byindex()'\"\n    rin\nend\n");
    sort_preserve();  // a stray record must not disturb the calls below
    sort_restore(0);
    Lines out = testkit::run("bysort g: rout");
    // A program called by a byable program does not inherit the by state.
    EXPECT_EQ(out, (Lines{"", "-------------------------------------------------------------------------------",
                          "-> g = 1", "outer 1 1", "inner 0 1", "",
                          "-------------------------------------------------------------------------------",
                          "-> g = 2", "outer 1 2", "inner 0 1"}));
    EXPECT_EQ(bylevel, 0);
    EXPECT_EQ(pbs_sys.mode, 0);
    EXPECT_EQ(macptr("!BY1"), nullptr);
    EXPECT_EQ(macptr("!BYc1"), nullptr);
    EXPECT_EQ(nvar, 1);
}

// Groups of one observation, of a few, and of more than a block or a piece of marks holds.
void groupeddata() {
    cleardata();
    std::vector<double> g, x;
    const int sizes[] = {300, 1, 5, 1500, 2, 1, 700, 40};
    for (int k = 0; k < 8; k++)
        for (int r = 0; r < sizes[k]; r++) {
            g.push_back(k + 1);
            x.push_back(static_cast<int>(g.size()) % 23 == 4 ? misval : (static_cast<int>(g.size()) * 37 % 101) / 7.0);
        }
    mkvar("g", g, ST_INT);
    mkvar("x", x);
    ASSERT_EQ(testkit::run("sort g"), Lines{});
}

std::vector<double> column(const char* name) {
    std::vector<double> v;
    const int var = sysfindvar(name);
    for (int j = 1; j <= nobs; j++) v.push_back(dorir_data(var, j));
    return v;
}

// keep and drop under by mark each group as generate under by finds its observations (with
// _n, _N, subscripts and sums of the group), whatever the groups' sizes, and report the count.
TEST(ByPrefix, KeepAndDropMarkEveryGroupAsItsOwnCommandWould) {
    const char* conds[] = {"_n == _N", "_n > 3 & x > 5", "x[_N] > x", "sum(x) > 40", "_N < 3", "x >= .", "g == 4", "1"};
    for (const char* cond : conds)
        for (const char* word : {"keep", "drop"}) {
            groupeddata();
            ASSERT_EQ(testkit::run(std::string("quietly by g: generate byte d = !(") + cond + ")"), Lines{}) << cond;
            testkit::run(std::string("quietly ") + (word[0] == 'k' ? "keep if !d" : "drop if d"));
            const std::vector<double> g = column("g"), x = column("x");
            groupeddata();
            const Lines out = testkit::run(std::string("by g: ") + word + " if " + (word[0] == 'k' ? "" : "!(") + cond +
                                           (word[0] == 'k' ? "" : ")"));
            EXPECT_EQ(out, Lines{"(" + std::to_string(2549 - static_cast<int>(g.size())) + " observation" +
                                 (2549 - g.size() == 1 ? "" : "s") + " deleted)"})
                << word << " " << cond;
            EXPECT_EQ(column("g"), g) << word << " " << cond;
            EXPECT_EQ(column("x"), x) << word << " " << cond;
            EXPECT_EQ(nvar, 2) << word << " " << cond;
        }
}

// count takes its condition a piece of the range at a time: the same count as an indicator
// made by generate (with and without by, over a range, with draws), across pieces and groups.
TEST(ByPrefix, CountAgreesWithTheIndicatorGenerateMakes) {
    const char* conds[] = {"_n == _N", "_n > 3 & x > 5", "x[_N] > x", "x[_n-1] < x", "sum(x) > 40", "x >= .", "runiform() < .5", "1"};
    auto sum = [](const std::vector<double>& v, size_t from, size_t to) {
        int n = 0;
        for (size_t k = from; k < to; k++) n += v[k] == 1;  // outside the range: missing
        return n;
    };
    for (const char* cond : conds)
        for (const char* range : {"", " in 200/2400"}) {
            const std::string what = std::string(cond) + range;
            groupeddata();
            testkit::run("set seed 5");
            ASSERT_EQ(testkit::run(std::string("quietly generate byte d = (") + cond + ")" + range), Lines{}) << what;
            const std::vector<double> d = column("d");
            const int expect = sum(d, 0, d.size());
            testkit::run("drop d");
            testkit::run("set seed 5");
            char line[16];
            std::snprintf(line, sizeof line, "%5d", expect);
            EXPECT_EQ(testkit::run(std::string("count if ") + cond + range), Lines{line}) << what;
            EXPECT_EQ(testkit::run("display r(N)"), Lines{std::to_string(expect)}) << what;
        }
    for (const char* cond : conds) {
        groupeddata();
        testkit::run("set seed 5");
        ASSERT_EQ(testkit::run(std::string("quietly by g: generate byte d = (") + cond + ")"), Lines{}) << cond;
        const std::vector<double> g = column("g"), d = column("d");
        testkit::run("drop d");
        testkit::run("set seed 5");
        Lines counts;
        for (const std::string& l : testkit::run(std::string("by g: count if ") + cond))
            if (!l.empty() && l.find_first_not_of(" 0123456789") == std::string::npos) counts.push_back(l);
        Lines expect;
        for (size_t from = 0; from < g.size();) {
            size_t to = from;
            while (to < g.size() && g[to] == g[from]) to++;
            char line[16];
            std::snprintf(line, sizeof line, "%5d", sum(d, from, to));
            expect.push_back(line);
            from = to;
        }
        EXPECT_EQ(counts, expect) << cond;
    }
}

int pumps_left = 0;
void pump_then_break() {
    if (--pumps_left == 0) stopflag = 1;
}

// The bytes of every cell of variable name, observation by observation, and its type.
std::string cellsof(const char* name) {
    const int v = sysfindvar(name);
    std::string b = std::to_string(typlist[v - 1]) + ":";
    for (int j = 1; j <= nobs; j++) b.append(dtaptr(v, j), static_cast<size_t>(bytlenc(typlist[v - 1])));
    return b;
}

// Presses Break as a user does (held while Break checking is off), noting whether the variable
// watched had changed by then, for a test to tell that groups were done before the Break.
const char* watched = "";
std::string watchedbefore;
bool changedatbreak = false;
void pump_then_break_noting() {
    if (--pumps_left == 0) {
        pressbreak();
        changedatbreak = cellsof(watched) != watchedbefore;
    }
}

// Break during replace under by ends the run with 1 and leaves the variable as it was before
// the run, in every cell and in its storage type (a promotion taken back), however many groups
// were done and whether the command took the following groups itself (a float or double, whose
// cells are kept as the groups reach them), or was dispatched once a group (an integer or a
// string variable, whose values may promote it; a double whose values depend on the observations
// before, or with the fast paths off); the sort order stays. Run whole, the same lines change the
// variable. The observations doubled and a wide text beside them make the pass lift what it
// reads into columns and let the cells kept for one run stay for the next, which keeps its own
// there.
TEST(ByPrefix, BreakDuringReplaceLeavesTheVariableAsItWas) {
    const struct {
        const char* line;
        const char* var;
    } runs[] = {{"by g: replace x = -1", "x"},
                {"by g: replace x = x * 2 + _n if _n > 2", "x"},
                {"by g: replace x = x[_n - 1] + 1 if _n > 1", "x"},
                {"by g: replace i = i + 1000 * _n", "i"},
                {"by g: replace i = i + _n / 4", "i"},  // a byte that becomes a float in the first group
                {"by g: replace s = s + \"longer than before\" if _n > 1", "s"},
                {"by g: replace g = g + 100", "g"}};
    auto setup = [] {
        groupeddata();
        ASSERT_EQ(testkit::run("quietly expand 2"), Lines{});
        ASSERT_EQ(testkit::run("quietly generate str100 pad = \"\""), Lines{});
        std::vector<double> i;
        for (int j = 1; j <= nobs; j++) i.push_back(j % 7);
        mkvar("i", i, ST_BYTE);
        ASSERT_EQ(testkit::run("quietly generate str3 s = string(mod(_n, 13))"), Lines{});
        ASSERT_EQ(testkit::run("sort g"), Lines{});
    };
    // Runs line with Break pressed at the pumps'th pump of events: its output, with *left the
    // pumps that were still to come (none or fewer when the Break came).
    auto attempt = [](const char* line, const char* var, int pumps, int* left) {
        keep<u8> console(dorir_console, u8{0});
        keep<int> rate(poll_rate, 1), rarely(poll_rate_rarely, 1), time(poll_time, 0);
        keep<frontenddf> front(frontend);
        frontend.pump_events = pump_then_break_noting;
        pumps_left = pumps;
        watched = var;
        watchedbefore = cellsof(var);
        changedatbreak = false;
        const Lines out = testkit::run(line);
        *left = pumps_left;
        stopflag = altstopflag = 0;
        return out;
    };
    for (unsigned plain : {0u, unsigned{PLAIN_BYGROUPS | PLAIN_BLOCKS}}) {
        for (const auto& r : runs) {
            const keep<unsigned> paths(plainpaths, plain);
            // Run whole (no Break within its pumps), the line changes the variable; the pumps it
            // took place Breaks in the first polls and across the run to its last groups.
            setup();
            std::string before = cellsof(r.var);
            constexpr int never = 1 << 30;
            int left = 0;
            EXPECT_EQ(testkit::rcof(attempt(r.line, r.var, never, &left)), 0) << r.line;
            EXPECT_FALSE(cellsof(r.var) == before) << r.line;
            const int took = never - left;
            int late = 0;  // the runs whose Break came after groups were done
            for (int pumps : {2, 3, 4, 7, 12, 40, took / 2, took - 30, took - 10, took - 3}) {
                if (pumps < 2) continue;
                setup();
                before = cellsof(r.var);
                const std::string others = cellsof("x") + cellsof("i") + cellsof("s");
                const Lines out = attempt(r.line, r.var, pumps, &left);
                if (left > 0) continue;  // done before the Break could come
                late += changedatbreak;
                ASSERT_EQ(testkit::rcof(out), 1) << r.line << " " << pumps << ": " << joined(out);
                EXPECT_TRUE(cellsof(r.var) == before) << r.line << " " << pumps;
                EXPECT_TRUE(cellsof("x") + cellsof("i") + cellsof("s") == others) << r.line << " " << pumps;
                EXPECT_TRUE(sortedby(std::vector<int>{sysfindvar("g")})) << r.line << " " << pumps;
                EXPECT_EQ(nvar, 5) << r.line << " " << pumps;
            }
            EXPECT_GE(late, 1) << r.line;
        }
    }
    testkit::printed();
}

// Break during generate under by ends the run with 1, and the new variable goes: made for part
// of the groups it would hold no values of its own in the others. Nor do the marks of keep
// stay (keep deletes nothing).
TEST(ByPrefix, BreakStopsAtTheEndOfAGroup) {
    // (keep looks for Break between its groups only)
    const std::pair<const char*, int> runs[] = {
        {"by g: generate double y = -1", 2}, {"by g: generate double y = -1", 7}, {"by g: keep if _n == 1 & x[_N] > sum(x)", 2}};
    for (const auto& [line, pumps] : runs) {
        groupeddata();
        keep<u8> console(dorir_console, u8{0});
        keep<int> rate(poll_rate, 1), rarely(poll_rate_rarely, 1), time(poll_time, 0);
        keep<frontenddf> front(frontend);
        frontend.pump_events = pump_then_break;
        pumps_left = pumps;
        EXPECT_EQ(testkit::rcof(testkit::run(line)), 1) << line << " " << pumps;
        stopflag = 0;
        EXPECT_EQ(nobs, 2549) << line << " " << pumps;
        EXPECT_EQ(nvar, 2) << line << " " << pumps;
    }
    // A first group that keeps more observations than the list holds makes the marks there.
    {
        cleardata();
        std::vector<double> g(2000, 1.0), x(2010, 1.0);
        g.resize(2010, 2.0);
        mkvar("g", g, ST_INT);
        mkvar("x", x);
        ASSERT_EQ(testkit::run("sort g"), Lines{});
        keep<u8> console(dorir_console, u8{0});
        keep<int> rate(poll_rate, 1), rarely(poll_rate_rarely, 1), time(poll_time, 0);
        keep<frontenddf> front(frontend);
        frontend.pump_events = pump_then_break;
        pumps_left = 2;
        EXPECT_EQ(testkit::rcof(testkit::run("by g: keep if x < 2 & _n != 5")), 1);
        stopflag = 0;
        EXPECT_EQ(nobs, 2010);
        EXPECT_EQ(nvar, 2);
    }
    int first = 0, last = 0;
    EXPECT_FALSE(bytakenext(&first, &last));  // outside a by run
    testkit::printed();
}

TEST(ByPrefix, SortPreserveRestoresOrRefuses) {
    cleardata();
    int a = mkvar("a", {1, 2, 3});
    const int keys[] = {a};
    ASSERT_EQ(syssort(keys, 1, nobs, 0), 0);
    ASSERT_EQ(sort_preserve(), 0);
    EXPECT_EQ(nvar, 2);
    const char* idx = macptr("__sortindex");
    ASSERT_NE(idx, nullptr);
    EXPECT_EQ(std::string(idx).substr(0, 2), "__");
    exch(1, 3);  // the program reorders the data
    srtlist[0] = 0;
    ASSERT_EQ(sort_restore(1), 0);
    EXPECT_EQ(nvar, 1);
    EXPECT_EQ(srtlist[0], a);
    EXPECT_EQ(srtlist[1], 0);
    EXPECT_EQ(dorir_data(a, 1), 1);
    EXPECT_EQ(dorir_data(a, 3), 3);
    EXPECT_EQ(sortcounter, 0);

    ASSERT_EQ(sort_preserve(), 0);
    dropvar(1);  // the recorded sort variable goes
    EXPECT_EQ(sort_restore(1), 196);
    EXPECT_EQ(testkit::printed(), Lines{"could not restore sort order because variables were dropped"});
    EXPECT_EQ(sort_restore(1), 9196);
}

TEST(ByPrefix, GroupsOfLegacyGraphs) {
    cleardata();
    int x = mkvar("x", {1, 1, 2, 3, 3, misval});
    exppgm_clear(ifpgm);
    int starts[5], ends[5];
    int to = 6;
    EXPECT_EQ(byoptc(x, 1, &to, starts, ends, 5), 3);
    EXPECT_EQ(std::vector<int>(starts, starts + 3), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(std::vector<int>(ends, ends + 3), (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(to, 5);  // the missing value ends the range
    to = 6;
    EXPECT_EQ(byoptc(x, 1, &to, starts, ends, 2), -134);
    to = 4;
    EXPECT_EQ(byoptc(0, 2, &to, starts, ends, 2), 1);
    EXPECT_EQ(starts[0], 2);
    EXPECT_EQ(ends[0], 4);
    EXPECT_EQ(to, 4);

    cleardata();
    int y = mkvar("y", {2, 1});
    to = 2;
    EXPECT_EQ(byoptc(y, 1, &to, starts, ends, 5), -5);
    cleardata();
    int z = mkvar("z", {misval, 1});
    to = 2;
    EXPECT_EQ(byoptc(z, 1, &to, starts, ends, 5), -5);
    testkit::printed();
}

}  // namespace
