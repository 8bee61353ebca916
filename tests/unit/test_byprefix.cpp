// The by prefix: its state as programs see it, sort preservation, and the by(varname)
// grouping of the legacy graph commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datakit.h"
#include "engine/data/sort.h"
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
