// Number lists: the grammar in both flavours with its flags, bounds, counts and stop
// characters, expansion into a macro, and the numlist command.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "datakit.h"
#include "engine/data/vartype.h"
#include "engine/expr/exprsvc.h"
#include "engine/data/results.h"
#include "engine/parse/macro.h"
#include "engine/parse/numlist.h"
#include "engine/parse/tokenizer.h"

using namespace dorir;
using datakit::joined;

namespace {

// Expands number lists through four entry points and compares the elements, or the error code,
// with tables. The real and integer parsers return a count or a negative code; the numlist command
// prints the same code as a positive r() number, and makemacnumlist returns it as a positive
// value. This helper turns a parser result into one string, so a single column can expect either
// outcome. It prints 15 digits, which hides rounding such as 0.30000000000000004, and shows every
// value at or above misval as ".". The tests share the token stream, the r() results, the macros
// and dorir_dpc, so they plant or reset these around the calls.
std::string show(const double* a, int n) {
    if (n < 0) return std::to_string(n);
    std::string s;
    for (int i = 0; i < n; i++) {
        char b[32];
        std::snprintf(b, sizeof b, "%.15g", a[i]);
        s += (i ? " " : "") + (a[i] >= misval ? std::string(".") : std::string(b));
    }
    return s;
}

}  // namespace

TEST(NumberLists, TableOfRealLists) {
    testkit::boot();
    // lo and hi count only when flags holds a bound flag; the other rows pass missing for both.
    struct Case {
        const char* text;
        int max, flags;
        double lo, hi;
        const char* expect;  // the elements, or the negative code
    };
    const double M = misval;
    // A step is added while the end is not passed: 1(2)8 gives 1 3 5 7, because 9 would exceed 8.
    // The direction comes from the two ends, so 1(-2)7 also climbs. With "to" or ":" the step is
    // the difference of the two numbers before it, so 1 3 to 9 moves by 2, and an end that does
    // not lie beyond the second number is an error. Order flags are strict: 1 1 fails as
    // ascending. NL_LOWER and NL_UPPER admit the bound itself, the strict flags do not.
    const Case cases[] = {
        {"1/3", 100, 0, M, M, "1 2 3"},
        {"3/1", 100, 0, M, M, "3 2 1"},
        {"3/1", 100, NL_ASCENDING, M, M, "-124"},
        {"1(2)8", 100, 0, M, M, "1 3 5 7"},
        {"1(-2)7", 100, 0, M, M, "1 3 5 7"},
        {"1[2]8", 100, 0, M, M, "1 3 5 7"},
        {"8(2)1", 100, 0, M, M, "8 6 4 2"},
        {"1(2]8", 100, 0, M, M, "-121"},
        {"1(0)5", 100, 0, M, M, "-121"},
        {"5(0)5", 100, 0, M, M, "5"},  // equal ends are one element whatever the step
        {"1 3 to 9", 100, 0, M, M, "1 3 5 7 9"},
        {"1 3:9", 100, 0, M, M, "1 3 5 7 9"},
        {"9 7:2", 100, 0, M, M, "9 7 5 3"},
        {"3 to 9", 100, 0, M, M, "-121"},
        {"1 3 to 2", 100, 0, M, M, "-121"},
        {"3 3 to 5", 100, 0, M, M, "-121"},
        {"1 3 to 3", 100, 0, M, M, "-121"},
        {"0(.1)1", 100, 0, M, M, "0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1"},
        {"0(.3)1", 100, 0, M, M, "0 0.3 0.6 0.9"},
        {"2(.5)2", 100, NL_INTEGER, M, M, "2"},
        {"1,2 ,3, 4", 100, 0, M, M, "1 2 3 4"},
        {"1/2, 5", 100, 0, M, M, "1 2 5"},
        {".", 100, 0, M, M, "-127"},
        {". .a 1", 100, NL_MISSING, M, M, ". . 1"},
        {"./3", 100, NL_MISSING, M, M, "-121"},
        {"1/.", 100, NL_MISSING, M, M, "-121"},
        {"1 1", 100, NL_ASCENDING, M, M, "-124"},
        {"3 2 1", 100, NL_DESCENDING, M, M, "3 2 1"},
        {"1.5", 100, NL_INTEGER, M, M, "-126"},
        {"0(.5)1", 100, NL_INTEGER, M, M, "-126"},
        {"1/5", 3, 0, M, M, "-123"},
        {"10", 100, NL_LOWER | NL_UPPER, 0, 10, "10"},
        {"10", 100, NL_STRICTHIGH, 0, 10, "-125"},
        {"0", 100, NL_STRICTLOW, 0, 10, "-125"},
        {"-1", 100, NL_LOWER, 0, 10, "-125"},
        {"5/11", 100, NL_UPPER, 0, 10, "-125"},
        {"3 1 2", 100, NL_SORT, M, M, "1 2 3"},
        {"1-3", 100, 0, M, M, "-121"},
        {"x", 100, 0, M, M, "-121"},
        {"1e3 -2.5 1X", 100, 0, M, M, "-121"},
        {"1e3 -2.5", 100, 0, M, M, "1000 -2.5"},
    };
    for (const Case& c : cases) {
        double a[101];
        // The arguments after the array are the fewest and the most elements allowed, then the
        // flags, the stop characters and the bounds.
        int n = sznumlist(c.text, a, 0, c.max, c.flags, nullptr, c.lo, c.hi);
        EXPECT_EQ(show(a, n), c.expect) << c.text;
    }
    // 0(.1)1 ends exactly at 1; the array is never written beyond its count.
    double a[4] = {0, 0, 0, 7};
    // The list would need five elements and only three are allowed. The 7 in the fourth slot must
    // survive the failed call.
    EXPECT_EQ(sznumlist("1/5", a, 0, 3, 0, nullptr, M, M), -123);
    EXPECT_EQ(a[3], 7);
    double b[11];
    // ASSERT stops the test here on a wrong count, because b[10] is filled only when all 11
    // elements were stored.
    ASSERT_EQ(sznumlist("0(.1)1", b, 0, 11, 0, nullptr, M, M), 11);
    // The comparison is exact on purpose. Adding 0.1 ten times gives 0.9999999999999999, so a list
    // built by repeated addition would fail here.
    EXPECT_EQ(b[10], 1.0);
    EXPECT_EQ(sznumlist("1", b, 2, 11, 0, nullptr, M, M), -122);
    // A stop character ends the list and is left for the caller.
    settok("1 2) 3");
    // This form reads the tokens that settok loaded instead of taking a string, so the next gettok
    // shows where it stopped.
    EXPECT_EQ(znumlist(b, 0, 11, 0, ")", M, M), 2);
    EXPECT_STREQ(gettok(prsenum), ")");
}

TEST(NumberLists, IntegerLists) {
    testkit::boot();
    struct Case {
        const char* text;
        int flags, lo, hi;
        const char* expect;
    };
    // The integer parser treats a fraction or a missing value as a syntax error, code -121, where
    // the real one has separate codes. The rows near -2147483000 check ranges close to the lower
    // limit of int. Bounds of 0 and 0 have no effect without NL_LOWER or NL_UPPER.
    const Case cases[] = {
        {"1/3 10(5)20", 0, 0, 0, "1 2 3 10 15 20"},
        {"-2147483000/-2147482999", 0, 0, 0, "-2147483000 -2147482999"},
        {"1.5", 0, 0, 0, "-121"},
        {"5(0)5", 0, 0, 0, "-121"},  // integers test the step first
        {".", 0, 0, 0, "-121"},
        {"5 1", NL_ASCENDING, 0, 0, "-124"},
        {"1/3", NL_LOWER | NL_UPPER, 1, 2, "-125"},
        {"2 1", NL_SORT, 0, 0, "1 2"},
    };
    for (const Case& c : cases) {
        int a[100];
        // Here the bounds come before the stop characters, the reverse of sznumlist.
        int n = sinumlist(c.text, a, 0, 100, c.flags, c.lo, c.hi, nullptr);
        std::string s = n < 0 ? std::to_string(n) : "";
        // A negative n skips this loop, so s keeps just the code.
        for (int i = 0; i < n; i++) s += (i ? " " : "") + std::to_string(a[i]);
        EXPECT_EQ(s, c.expect) << c.text;
    }
}

TEST(NumberLists, TheNumlistCommand) {
    testkit::boot();
    struct Case {
        const char* line;
        const char* result;  // r(numlist), or the lines printed
        // Errors in the command line or its options are found before r() is touched, so an earlier
        // result survives them. Errors in the list itself come after the clearing.
        bool cleared;        // r() was cleared (the list itself was expanded)
    };
    // A list needs quotes unless it is a single number: numlist 5 works, but numlist 1/3 is read
    // as a varlist. Without a max() option, 2000 elements are still too many.
    const Case cases[] = {
        {"numlist \"1(2)8\"", "1 3 5 7", true},
        {"numlist 5", "5", true},
        {"numlist `\"10 20/22\"'", "10 20 21 22", true},
        {"numlist \"3 1\", descending", "3 1", true},
        {"numlist \"3 1\", sort", "1 3", true},
        {"numlist \"1/3\", integer missingokay", "1 2 3", true},
        {"numlist \"1/10\", range(>=0 <10)", "invalid numlist has elements outside of allowed range|r(125);", true},
        {"numlist \"0/3\", range(>0)", "invalid numlist has elements outside of allowed range|r(125);", true},
        {"numlist \"3 1\", ascending", "invalid numlist has elements out of order|r(124);", true},
        {"numlist \"1/3\", max(2)", "invalid numlist has too many elements|r(123);", true},
        {"numlist \"1/3\", min(5)", "invalid numlist has too few elements|r(122);", true},
        {"numlist \"1/2000\"", "invalid numlist has too many elements|r(123);", true},
        {"numlist \".\"", "invalid numlist has missing values|r(127);", true},
        {"numlist \"1.5\", int", "invalid numlist has noninteger elements|r(126);", true},
        {"numlist \"a\"", "invalid numlist|r(121);", true},
        {"numlist \"1/3\", range(>=0 >=1)", "invalid syntax|r(198);", false},
        {"numlist \"1/3\", range(=1)", "invalid syntax|r(198);", false},
        {"numlist \"1/3\", range(>x)", "invalid syntax|r(198);", false},
        {"numlist \"3 1\", ascending descending", "option descending not allowed|r(198);", false},
        {"numlist \"1\", min(-1)", "min must be between 0 and 1600|r(198);", false},
        {"numlist \"1\", max(0)", "max must be between 1 and 1600|r(198);", false},
        {"numlist \"1/3", "invalid syntax|r(198);", false},
        {"numlist 1/3", "varlist not allowed|r(101);", false},
        {"numlist \"1\", bogus", "option bogus not allowed|r(198);", false},
    };
    for (const Case& c : cases) {
        // The planted value shows whether a failing command cleared r(): it is either still there
        // or gone.
        rmacsave("numlist", "stale");
        std::string out = joined(testkit::run(c.line));
        const char* r = rmacfind("numlist");
        if (out.empty()) {
            EXPECT_EQ(r ? r : "<none>", std::string(c.result)) << c.line;
            continue;
        }
        EXPECT_EQ(out, c.result) << c.line;
        EXPECT_EQ(r == nullptr, c.cleared) << c.line;
    }
    rmacsave("numlist", "stale");
    // An empty list is accepted with min(0), but r(numlist) is then absent, not an empty string.
    EXPECT_TRUE(testkit::run("numlist \"\", min(0)").empty());
    EXPECT_EQ(rmacfind("numlist"), nullptr);

    // An expansion that would reach the macro length stores nothing and keeps the decimal comma.
    dorir_dpc = 1;
    // The range has 30001 elements, under the 40000 allowed, so the count is not what stops it.
    // Nine digits each plus the blanks come to 300009 characters, and that length is refused.
    EXPECT_EQ(makemacnumlist("100000000/100030000", "_nl", 0, 40000, 0, misval, misval), 121);
    EXPECT_EQ(dorir_dpc, 1);
    dorir_dpc = 0;
    EXPECT_EQ(macptr("_nl"), nullptr);
    EXPECT_EQ(makemacnumlist("1/3", "_nl", 0, 10, 0, misval, misval), 0);
    EXPECT_STREQ(macptr("_nl"), "1 2 3");
    // Macros outlive the test, so the name is removed for whatever runs next in the same process.
    macerase("_nl");
}
