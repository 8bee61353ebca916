// Calendar dates: the day arithmetic against std::chrono over every valid day, the date and
// period functions, the date parsers of old versions and the period parsers, and the bad
// inputs they must survive.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/data/caldate.h"
#include "exprkit.h"

using namespace exprkit;
using dorir::misval;

// Walks each day number from EDATE_MIN to EDATE_MAX, splits it with calcmdy, compares the parts
// with std::chrono and feeds them back to istedate. An error in either direction shows up, because
// the chrono result is worked out independently of both functions.
TEST(Calendar, EveryDayRoundTripsAndAgreesWithChrono) {
    using namespace dorir;
    using namespace std::chrono;
    // Day 0 is 1 January 1960, so adding e days to this epoch gives the chrono date that must
    // match day number e.
    const sys_days epoch = sys_days{year{1960} / January / 1};
    int bad = 0;
    for (i32 e = EDATE_MIN; e <= EDATE_MAX; e++) {
        int m = 0, d = 0, y = 0;
        const year_month_day ymd{epoch + days{e}};
        // A nonzero return from calcmdy means the day was refused, and that counts as a failure
        // here because e is in range. The || order matters: m, d and y are compared only after
        // calcmdy has accepted the day.
        if (calcmdy(e, &m, &d, &y) || m != static_cast<int>(static_cast<unsigned>(ymd.month())) ||
            d != static_cast<int>(static_cast<unsigned>(ymd.day())) || y != static_cast<int>(ymd.year()) ||
            istedate(m, d, y) != e) {
            // Only the first four bad days are printed, so a systematic error does not flood the
            // log with millions of lines; bad still counts them all.
            if (++bad < 5) ADD_FAILURE() << "day " << e << ": " << m << "/" << d << "/" << y;
        }
    }
    EXPECT_EQ(bad, 0);
    // The day before the first and after the last valid day have no calendar parts.
    int m, d, y;
    EXPECT_EQ(calcmdy(EDATE_MIN - 1, &m, &d, &y), 1);
    EXPECT_EQ(calcmdy(EDATE_MAX + 1, &m, &d, &y), 1);
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int. At
    // both ends of the int range, calcmdy must refuse the day before any offset arithmetic could
    // overflow.
    EXPECT_EQ(calcmdy(-2147483647 - 1, &m, &d, &y), 1);
    EXPECT_EQ(calcmdy(2147483647, &m, &d, &y), 1);
}

TEST(Calendar, DateAndPeriodFunctions) {
    clear_data();
    const double dot = misval;
    // Period numbers count from 0 at the start of 1960: March 1990 is 30*12+2 = 362 and the third
    // quarter of 1990 is 30*4+2 = 122. Fractions go down, not toward zero, so yofd(-0.5) reads day
    // -1, in 1959. Week 52 absorbs the end of the year: 23 December 2001 is day 357, the last of
    // week 51, while day 365 would be week 53 and is given as 52. The functions differ in range:
    // dow accepts 2936550, one day beyond the last that year accepts.
    expect_values({
        {"mdy(1,1,1960)", 0},
        {"mdy(2,29,2000)", 14669},
        {"mdy(2,29,1900)", dot},
        {"mdy(12,31,9999)", 2936549},
        {"mdy(1,1,100)", -679350},
        {"mdy(1,1,99)", dot},
        {"mdy(2.9,3.9,2000.5) == mdy(2,3,2000)", 1},
        {"mdy(4,31,2000)", dot},
        {"mdy(13,1,2000)", dot},
        {"dofy(1961)", 366},
        {"dow(0)", 5},
        {"dow(-1)", 4},
        {"dow(2936550)", 6},
        {"year(2936550)", dot},
        {"dow(2936551)", dot},
        {"dow(-679351)", dot},
        {"day(mdy(3,15,2010))", 15},
        {"month(mdy(3,15,2010))", 3},
        {"year(mdy(3,15,2010))", 2010},
        {"yofd(-0.5)", 1959},
        {"doy(mdy(12,31,2000))", 366},
        {"week(mdy(12,31,2001))", 52},
        {"week(mdy(12,23,2001))", 51},
        {"week(mdy(1,7,2001))", 1},
        {"week(mdy(1,8,2001))", 2},
        {"quarter(mdy(7,1,2001))", 3},
        {"halfyear(mdy(6,30,2001))", 1},
        {"wofd(mdy(12,31,1960))", 51},
        {"wofd(3000000)", dot},
        {"mofd(mdy(3,1,1990))", 362},
        {"qofd(mdy(9,30,1990))", 122},
        {"hofd(mdy(7,1,1959))", -1},
        {"dofw(52) == mdy(1,1,1961)", 1},
        {"dofw(51) == mdy(12,23,1960)", 1},
        {"dofm(-1) == mdy(12,1,1959)", 1},
        {"dofq(-1) == mdy(10,1,1959)", 1},
        {"dofh(3) == mdy(7,1,1961)", 1},
        {"dofm(362.7) == mdy(3,1,1990)", 1},
        {"dofd(3.5)", 3.5},
        {"dofd(.a)", dot},
        {"yq(1999,5)", dot},
        {"yq(999,1)", dot},
        {"ym(1960,1)", 0},
        {"ym(1990,3)", 362},
        {"yw(1960,52)", 51},
        {"yh(1961,1.5)", 2.5},  // not floored
        {"ym(.,1)", dot},
    });
}

TEST(Calendar, Parsers) {
    clear_data();
    const double dot = misval;
    // Evaluates one expression under a chosen version, since the parsers' rules depend on it:
    // "1/2/85" with mask "mdy" is missing at 900 but is a date at 500.
    auto at = [](int v, const char* text) { return atversion(v, [&] { return eval(text).num; }); };
    struct Case {
        int version;
        const char* text;
        double value;
    };
    const double d1985 = 9136;  // mdy(1,5,1985)
    // A top year picks the latest year with the given two digits that does not exceed it: for 85,
    // a top year of 2020 gives 1985 and 1980 gives 1885. A "19y" mask supplies the century itself.
    // At 900, date takes no uppercase mask, while monthly at 1010 accepts "MY". Rows with ==
    // expect 1, the truth value, and the others expect the day or period number itself.
    const Case cases[] = {
        {900, "date(\"1/2/85\",\"mdy\")", dot},
        {900, "date(\"1/2/85\",\"md19y\") == mdy(1,2,1985)", 1},
        {900, "date(\"1/2/85\",\"mdy\",2020) == mdy(1,2,1985)", 1},
        {900, "date(\"1/2/85\",\"mdy\",1980) == mdy(1,2,1885)", 1},
        {900, "date(\"1/2/85\",\"md19y\",1980)", dot},  // century digits and a top year
        {500, "date(\"1/2/85\",\"mdy\") == mdy(1,2,1985)", 1},
        {900, "date(\"5jan1985\",\"dmy\")", d1985},
        {900, "date(\"05-Jan-1985\",\"dmy\")", d1985},
        {900, "date(\"Jan 5, 1985\",\"mdy\")", d1985},
        {900, "date(\"  January 5 1985  \",\"mdy\")", d1985},
        {900, "date(\"1985/01/05/\",\"ymd\")", dot},
        {900, "date(\"1/2/1985\",\"MDY\")", dot},
        {900, "date(\"1/2/1985\",\"mdd\")", dot},
        {900, "date(\"1/2/1985\",\"md\")", dot},
        {900, "date(\"ja 5 1985\",\"mdy\")", dot},
        {900, "date(\"5jan1985\",\"dmy\",999)", dot},
        {900, "daily(\"5jan1985\",\"dmy\")", d1985},
        {1010, "monthly(\"1990m3\",\"ym\")", 362},
        {1010, "monthly(\"march 1990\",\"MY\")", 362},
        {1010, "monthly(\"1990 mar\",\"ym\")", 362},
        {1010, "monthly(\"1990m13\",\"ym\")", dot},
        {1010, "quarterly(\"1990q3\",\"yq\")", 122},
        {1010, "quarterly(\"3-90\",\"qy\",2000)", 122},
        {1010, "halfyearly(\"1961h2\",\"yh\")", 3},
        {1010, "weekly(\"1990w53\",\"yw\")", dot},
        {1010, "weekly(\"1960w52\",\"yw\")", 51},
        {1010, "yearly(\"85\",\"19y\")", 1985},
        {1010, "yearly(\"85\",\"y\")", dot},
        {1010, "yearly(\"1985\",\"y\")", 1985},
        {1010, "yearly(\"85\",\"y\",2050)", 1985},
        {1010, "yearly(\"1985\",\"yq\")", dot},
        {1010, "monthly(\"1990m3\",\"yy\")", dot},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.version, c.text), c.value) << c.text << " under " << c.version;
}

TEST(Calendar, BadInput) {
    // Arguments of any size or missing give missing values without an undefined conversion to
    // int (UndefinedBehaviorSanitizer); long digit runs and junk masks give ".".
    clear_data();
    const double dot = misval;
    // Two hundred nines exceed every built-in integer type, so a parser that accumulates digits
    // without a bound would overflow.
    const std::string digits(200, '9');
    const std::vector<std::string> texts = {
        "mdy(1e300,1,2000)", "mdy(1,1,-1e300)", "mdy(.,1,2000)", "dow(1e300)", "dow(-1e300)",
        "day(1e300)", "year(.a)", "doy(-1e300)", "week(1e300)", "quarter(1e300)", "halfyear(-1e300)",
        "hofd(1e300)", "qofd(-1e300)", "mofd(1e300)", "wofd(-1e300)", "dofm(1e300)", "dofm(-1e300)",
        "dofq(1e300)", "dofh(-1e300)", "dofw(1e300)", "dofw(-1e300)", "dofy(1e300)", "dofm(.)",
        "yq(1e300,1)", "yw(2000,-1e300)", "ym(2000,.)",
        "date(\"" + digits + "jan2009\",\"dmy\")", "date(\"5jan" + digits + "\",\"dmy\")",
        "date(\"5jan" + digits + "\",\"dmy\",2000)", "date(\"5 jan 85\",\"dm" + digits + "y\")",
        "date(\"5jan2009\",\"dmq\")", "date(\"5jan2009\",\"\")", "date(\"\",\"dmy\")",
        "monthly(\"" + digits + "m1\",\"ym\")", "monthly(\"1990m" + digits + "\",\"ym\")",
        "weekly(\"1990w1\",\"yw\",1e300)", "yearly(\"1990\",\"" + std::string(300, 'y') + "\")",
        "quarterly(\"1990q1\",\"yqq\")", "halfyearly(\"1990h1\",\"y!h\")",
    };
    // Everything here runs under version 900, the period parsers included. The result must equal
    // plain "." exactly, so even year(.a) may not pass its extended missing value through.
    for (const std::string& t : texts)
        EXPECT_EQ(atversion(900, [&] { return eval(t).num; }), dot) << t;
}
