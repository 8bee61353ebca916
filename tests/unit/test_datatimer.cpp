// datatimer: its syntax through the standard parser, the stored cell, and its failures.
#include <gtest/gtest.h>

#include <string>

#include "datakit.h"

using namespace dorir;
using datakit::joined;

TEST(Datatimer, StoresReadsAndRefuses) {
    datakit::cleardata();
    int x = datakit::mkvar("x", {1, 2, 3});
    // Needed for the case below that names two variables where one is allowed.
    datakit::mkvar("y", {1, 2, 3});
    // With store the expression goes into the observation given by in, so row 2 becomes 5 while
    // row 1 keeps its 1.
    EXPECT_TRUE(testkit::run("datatimer x =5 in 2, store rep(1)").empty());
    EXPECT_EQ(dorir_data(x, 2), 5);
    EXPECT_EQ(dorir_data(x, 1), 1);
    EXPECT_TRUE(testkit::run("datatimer x, rep(1)").empty());
    EXPECT_TRUE(testkit::run("datatimer x, rep(1) null").empty());
    // joined puts a bar between the printed lines, so two bars in a row stand for an empty line.
    const std::string usage =
        "datatimer varname =<exp>, store rep(#)|datatimer varname, rep(#)|datatimer varname, rep(#) null||"
        "remember, rep() is multiplied by 1,000,000|          obs. nobs1 is used (specify in)";
    struct Case {
        const char* line;
        std::string out;
    };
    // Wrong combinations of options give just their message, whereas rep(0), a missing varlist and
    // an if also bring the usage text before the return code.
    const Case cases[] = {
        {"datatimer x =5, rep(1) null", "may not specify =<exp> with datatime, null|r(198);"},
        {"datatimer x, store rep(1)", "must specify =<exp> with datatime, sto|r(198);"},
        {"datatimer x =5, rep(1)", "may not specify =<exp> without sto option|r(198);"},
        {"datatimer x y, rep(1)", "too many variables specified|r(103);"},
        {"datatimer x, rep(0)", usage + "|r(198);"},
        {"datatimer, rep(1)", "varlist required|" + usage + "|r(100);"},
        {"datatimer x if 1, rep(1)", "if not allowed|" + usage + "|r(101);"},
        {"datatimer x, rep(1) bogus", "option bogus not allowed|r(198);"},
    };
    for (const Case& c : cases) EXPECT_EQ(joined(testkit::run(c.line)), c.out) << c.line;
}
