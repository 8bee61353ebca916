// Clock values: building, splitting and converting them, the clock parser and its masks, the
// leap-second tables read from leapseconds.maint (and their failures), the date literals tc(),
// td() ... with tin() and twithin(), and the bad inputs the routines must survive.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/caldate.h"
#include "engine/data/chars.h"
#include "engine/data/clock.h"
#include "exprkit.h"

using namespace exprkit;
using dorir::misval;

namespace {

// Runs the body with leapseconds.maint replaced by a file of the given text (or by no file at
// all when text is null), then puts the system file back.
struct LeapFile {
    // The path sits in a function-local static because the finder handed to set_leapfinder
    // captures nothing and must still reach it. All LeapFile objects therefore share one path, so
    // two must not be alive at once.
    static std::string& path() {
        static std::string p;
        return p;
    }
    // The finder that was active before this object; the destructor reinstalls it.
    dorir::leapfinder kept;
    // The order matters: the file is in place before the finder can point at it, and the tables
    // are reset last, so that the next %tC routine reads them again through the new finder.
    explicit LeapFile(const char* text) {
        path() = testing::TempDir() + "leapseconds.maint";
        // A file left by an earlier run would otherwise be found in the null-text case, which
        // needs the finder to fail.
        std::remove(path().c_str());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // anything opens the path.
        if (text) std::ofstream(path()) << text;
        kept = dorir::set_leapfinder([](std::string* p) {
            *p = path();
            // The result tells the engine whether there is a file; the path is filled in either
            // way.
            return std::ifstream(path()).good();
        });
        dorir::leapsec_reset();
    }
    ~LeapFile() {
        // The finder goes back before the reset, so a reload after it can only go through the
        // restored finder and not the temporary file.
        dorir::set_leapfinder(kept);
        dorir::leapsec_reset();
        std::remove(path().c_str());
    }
};

// Reads the leap seconds from the system directory's file for the rest of the test program
// (the unit tests have no ado path).
void systemleapfile() {
    testkit::boot();  // start-up installs the ado-path finder
    dorir::set_leapfinder([](std::string* p) {
        *p = std::string(DORIR_SYSDIR_DEFAULT) + "ado/base/l/leapseconds.maint";
        return true;
    });
    dorir::leapsec_reset();
}

// Milliseconds in a day. Being a double, it keeps products with day numbers out of int arithmetic:
// 17943 * 86400000 is about 1.55e12, far past 32 bits.
constexpr double DAY = 86400000;

}  // namespace

TEST(Clock, FunctionsTable) {
    clear_data();
    systemleapfile();
    const double dot = misval;
    // Day numbers count from 1 January 1960, and stedate takes month, day, year. 15feb2009 is
    // 17943, so 13:45:10.5 on that day is 17943 * 86400000 + 49510500 = 1550324710500.
    const double d15feb2009 = dorir::stedate(2, 15, 2009), d31dec2008 = dorir::stedate(12, 31, 2008);
    // In the leap-second rows, 31dec2008 23:59:60 is the next midnight, 17898 * 86400000, plus
    // 23000 for the 23 leap seconds before it. Midnight of 1jan2009 then carries 24000. For
    // two-digit years the third argument is the latest year allowed: 09 gives 2009 under 2020 but
    // 1909 under 2005, which is 36525 days earlier.
    expect_values({
        {"clock(\"15feb2009 13:45:10.5\",\"DMYhms\")", 1550324710500},
        {"clock(\"15feb2009 13:45:10.5\",\"DMY hms\")", 1550324710500},
        {"clock(\"20090215\",\"YMD\")", d15feb2009 * DAY},
        {"clock(\"1:05 pm\",\"hm\")", 47100000},
        {"clock(\"1:05pm\",\"hm\")", 47100000},
        {"clock(\"1:05 p.m.\",\"hm\")", 47100000},
        {"clock(\"12:30 am\",\"hm\")", 1800000},
        {"clock(\"12:30 pm\",\"hm\")", 45000000},
        {"clock(\"13:05 pm\",\"hm\")", 47100000},
        {"clock(\"10:30:15.25\",\"hms\")", 37815250},
        {"clock(\"10:30:15.123\",\"hms\")", 37815123},
        {"clock(\"10:30:15.1234\",\"hms\")", dot},
        {"clock(\"10:30:15.\",\"hms\")", 37815000},
        {"clock(\"10:60\",\"hm\")", dot},
        {"clock(\"10:30:60\",\"hms\")", dot},
        {"clock(\"24:00\",\"hm\")", dot},
        {"clock(\"31feb2009\",\"DMY\")", dot},
        {"Clock(\"31feb2009\",\"DMY\")", dot},
        {"date(\"31feb2009\",\"DMY\")", dot},
        {"date(\"15/2/09\",\"DMY\",2020)", d15feb2009},
        {"date(\"15/2/09\",\"DMY\",2005)", d15feb2009 - 36525},
        {"date(\"15/2/09\",\"DM20Y\")", d15feb2009},
        {"date(\"15/2/09\",\"DM22Y\")", dot},
        {"date(\"15/2/09\",\"DMY\")", dot},
        {"date(\"15/2/2009\",\"DMY\",2020)", d15feb2009},
        {"date(\"15/2/200901\",\"DMY\",2020)", dot},  // the first two digits read, the rest left over
        {"date(\"15 Sept 2009\",\"DMY\") == mdy(9,15,2009)", 1},
        {"date(\"15 september 2009\",\"DMY\") == mdy(9,15,2009)", 1},
        {"date(\"15 Se 2009\",\"DMY\")", dot},
        {"date(\"15feb2009 extra\",\"DMY#\")", d15feb2009},
        {"date(\"15feb2009 extra\",\"DMY\")", dot},
        {"date(\"x15feb2009\",\"?DMY\")", d15feb2009},
        {"date(\"2009 day 15 feb\",\"Y#DM\")", d15feb2009},
        {"date(\"15feb2009\",\"DMYD\")", dot},
        {"date(\"15feb2009\",\"DMYx\")", dot},
        {"date(\"15feb2009\",\"#\")", dot},
        {"date(\"15feb2009\",\"\")", dot},
        {"date(\"  \",\"DMY\")", dot},
        {"date(\"15feb2009\",\"DMY\",999)", dot},
        {"hms(1,2,3)", 3723000},
        {"hms(24,0,0)", dot},
        {"dhms(0,0,0,59.9996)", 59999},
        {"dhms(1.7,0,0,0)", DAY},
        {"mdyhms(2,15,2009,12,0,30) == clock(\"15feb2009 12:00:30\",\"DMYhms\")", 1},
        {"hh(47100000)", 13},
        {"mm(47100000)", 5},
        {"ss(1500)", 1.5},
        {"hh(-1)", 23},
        {"dofc(-1)", -1},
        {"dofc(5*86400000+1)", 5},
        {"cofd(1)", DAY},
        {"cofd(2936550)", dot},
        {"hours(5400000)", 1.5},
        {"minutes(90000)", 1.5},
        {"seconds(1500)", 1.5},
        {"msofhours(1.5)", 5400000},
        {"msofminutes(1.5)", 90000},
        {"msofseconds(1.5)", 1500},
        {"hours(.)", dot},
        {"msofseconds(.a)", dot},
        // Leap seconds.
        {"Clock(\"31dec2008 23:59:60\",\"DMYhms\")", 1546387223000},
        {"clock(\"31dec2008 23:59:60\",\"DMYhms\")", dot},
        {"Clock(\"30dec2008 23:59:60\",\"DMYhms\")", dot},
        {"Clock(\"31dec2008 23:58:60\",\"DMYhms\")", dot},
        {"Cdhms(mdy(12,31,2008),23,59,60)", 1546387223000},
        {"Cmdyhms(12,31,2008,23,59,60.5)", 1546387223500},
        {"Chms(23,59,60)", dot},
        {"Cdhms(0,0,0,1.001)", 1001},
        {"ssC(Clock(\"31dec2008 23:59:60\",\"DMYhms\"))", 60},
        {"hhC(Clock(\"31dec2008 23:59:60\",\"DMYhms\"))", 23},
        {"mmC(Clock(\"31dec2008 23:59:60\",\"DMYhms\"))", 59},
        {"dofC(Clock(\"31dec2008 23:59:60\",\"DMYhms\"))", d31dec2008},
        {"cofC(Clock(\"31dec2008 23:59:60\",\"DMYhms\"))", (d31dec2008 + 1) * DAY},
        {"Cofd(mdy(1,1,2009))", (d31dec2008 + 1) * DAY + 24000},
        {"Cofd(0)", 0},
        {"Cofc(.)", dot},
    });
}

TEST(Clock, ScalesRoundTripExceptAtLeapSeconds) {
    using namespace dorir;
    testkit::boot();
    systemleapfile();
    // The tables must be loaded here, because the loops below take their count and days from them.
    ASSERT_EQ(make_leapsectabs(), 0);
    // Every half hour from 1970 to 2020, and every second around each leap second.
    std::vector<double> cs;
    // The extra 123 ms makes the millisecond part of the split nonzero, so losing it would show
    // up.
    for (double c = stedate(1, 1, 1970) * DAY; c < stedate(1, 1, 2020) * DAY; c += 1800000) cs.push_back(c + 123);
    // Seven values per leap second, from three seconds before the midnight that follows its day to
    // three seconds after. All are %tc values, so 23:59:60 itself is not among them and the trip
    // there and back must be exact.
    for (int k = 0; k < leapsec_count(); k++)
        for (int s = -3; s <= 3; s++) cs.push_back((leapsec_day(k) + 1) * DAY + s * 1000.0 + 7);
    // Failures are counted rather than reported one by one, since the grid holds 876576 half
    // hours. One value can count twice, once for each check.
    int bad = 0;
    for (double c : cs) {
        double C = c1ofc0(c);
        // Leap seconds only ever add to the %tC value, so it may equal the %tc value but never
        // fall below it.
        if (c0ofc1(C) != c || C < c) bad++;
        clockpartsdf a, b;
        // The two scales hold different numbers for the same moment, yet both must split into the
        // same date and time of day.
        clockdecomp(&a, 'c', c);
        clockdecomp(&b, 'C', C);
        if (a.date != b.date || a.hour != b.hour || a.minute != b.minute || a.second != b.second || a.msec != b.msec)
            bad++;
    }
    EXPECT_EQ(bad, 0);
    // Each leap second: 23:59:60 of its day, one second after 23:59:59, and the next midnight
    // on the %tc scale.
    for (int k = 0; k < leapsec_count(); k++) {
        double c59 = stclock_Cdhms(leapsec_day(k), 23, 59, 59);
        double c60 = stclock_Cdhms(leapsec_day(k), 23, 59, 60);
        EXPECT_EQ(c60, c59 + 1000) << k;
        EXPECT_EQ(c0ofc1(c60), (leapsec_day(k) + 1) * DAY) << k;
        EXPECT_EQ(stss('C', c60 + 250), 60.25) << k;
        // The leap second lasts exactly 1000 ms, so the next day begins right after it on the %tC
        // scale.
        EXPECT_EQ(stclock_Cdhms(leapsec_day(k) + 1, 0, 0, 0), c60 + 1000) << k;
    }
}

TEST(Clock, ShippedLeapSecondsFollowTheTimeZoneList) {
    using namespace dorir;
    testkit::boot();
    systemleapfile();
    ASSERT_EQ(make_leapsectabs(), 0);
    // These fixed checks come before the possible skip, so they run even where the system has no
    // list.
    ASSERT_EQ(leapsec_count(), 27);
    EXPECT_EQ(leapsec_day(0), stedate(6, 30, 1972));
    EXPECT_EQ(leapsec_day(26), stedate(12, 31, 2016));
    // The time-zone database's list, where the system has it: NTP seconds of the day after each
    // leap second, in the lines that are not comments.
    std::ifstream list("/usr/share/zoneinfo/leap-seconds.list");
    if (!list) GTEST_SKIP() << "no leap-seconds.list on this system";
    std::vector<i32> days;
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        // stod reads the leading number and ignores the rest of the line.
        double ntp = std::stod(line);
        // For example, 2287785600 / 86400 is NTP day 26479; less 21914 it is 4565, 1 July 1972,
        // and less one more it is 4564, the day 30 June 1972 that ends with the leap second.
        days.push_back(static_cast<i32>(ntp / 86400) - 21914 - 1);  // NTP day 21914 is 1 January 1960
    }
    // Erasing the first element needs a vector that is not empty.
    ASSERT_GE(days.size(), 2u);
    days.erase(days.begin());  // 1 January 1972: the start of the list, no leap second
    // Equal sizes are asserted, not just expected, because the loop below indexes days by the
    // engine's count.
    ASSERT_EQ(static_cast<int>(days.size()), leapsec_count());
    for (int k = 0; k < leapsec_count(); k++) EXPECT_EQ(leapsec_day(k), days[static_cast<size_t>(k)]) << k;
}

// Each case has its own block, so its LeapFile is destroyed, and the previous finder restored,
// before the next one is built. printed() hands over the messages since its last call, which is
// why it is also called just to empty them.
TEST(Clock, LeapSecondFileFailures) {
    using namespace dorir;
    clear_data();
    systemleapfile();
    testkit::printed();
    {
        // Out of order, twice listed, with comments, tabs and a bad word: loaded sorted, once each.
        LeapFile f("* comment\n\n   * indented comment\n31dec2008\t30jun1972 31dec2008\nnotadate\n31dec1972\n");
        // A bad word costs a message but does not fail the load; the valid days around it are
        // kept.
        EXPECT_EQ(make_leapsectabs(), 0);
        EXPECT_EQ(testkit::printed(), std::vector<std::string>{"invalid token in system file leapseconds.maint"});
        ASSERT_EQ(leapsec_count(), 3);
        EXPECT_EQ(leapsec_day(0), stedate(6, 30, 1972));
        EXPECT_EQ(leapsec_day(2), stedate(12, 31, 2008));
        // 1jan2009 lies after all three listed leap seconds, hence 3000 ms.
        EXPECT_EQ(eval("Cofd(mdy(1,1,2009)) - cofd(mdy(1,1,2009))").num, 3000);
        // Here only the two leap seconds of 1972 have passed, giving 2000 ms, and 23:59:60 is
        // itself one second after 23:59:59.
        EXPECT_EQ(eval("Clock(\"31dec2008 23:59:60\",\"DMYhms\") - clock(\"31dec2008 23:59:59\",\"DMYhms\")").num, 3000);
    }
    {
        // More than 200 days: the rest dropped with a message each.
        std::ostringstream text;
        // The 202 distinct days run from 1jan2100 to 1jan2301, two over the limit, hence two
        // messages.
        for (int k = 0; k < 202; k++) text << "1jan" << (2100 + k) << "\n";
        LeapFile f(text.str().c_str());
        EXPECT_EQ(make_leapsectabs(), 0);
        EXPECT_EQ(testkit::printed(), std::vector<std::string>(2, "system file leapseconds.maint too long"));
        EXPECT_EQ(leapsec_count(), 200);
    }
    {
        // No file: every %tC routine is missing and the message comes at each attempt.
        LeapFile f(nullptr);
        // A failed load is not remembered: each expression tries again and prints its own single
        // message.
        for (const char* text : {"Cofc(0)", "Clock(\"1jan2000\",\"DMY\")", "hhC(0)", "Cofd(1)"}) {
            EXPECT_EQ(eval(text).num, misval) << text;
            EXPECT_EQ(testkit::printed(), std::vector<std::string>{"system file leapseconds.maint not found"}) << text;
        }
        // Without a table no day counts as a leap-second day, not even one that the system file
        // lists.
        EXPECT_EQ(isleapsecday(stedate(12, 31, 2008)), 0);
        // The plain scale needs no table.
        EXPECT_EQ(eval("clock(\"1jan1960 00:00:01\",\"DMYhms\")").num, 1000);
    }
    EXPECT_EQ(eval("Cofc(0)").num, 0);  // the system file is back
    testkit::printed();
}

TEST(Clock, DateLiterals) {
    clear_data();
    systemleapfile();
    testkit::printed();
    const double dot = misval;
    // One literal, the version it is evaluated under, and the expected return code and value.
    struct Case {
        int version;
        const char* text;
        int rc;
        double value;
    };
    // Literals count periods from the start of 1960, so 1990m3 is 30 * 12 + 2 = 362 and 1990q3 is
    // 30 * 4 + 2 = 122, while y() is the year itself. Code 133 marks a name that the version does
    // not accept, such as d() at 1100, and 198 a known literal with bad contents.
    const Case cases[] = {
        {1010, "tc(12:30)", 0, 45000000},
        {1010, "tc(01jan1960 00:00:01)", 0, 1000},
        {1010, "tc(1jan1960 00:01)", 0, 60000},
        {1010, "tc(:30)", 0, 1800000},
        {1010, "tc(:30:15)", 0, 1815000},
        {1010, "tC(31dec2008 23:59:60)", 0, 1546387223000},
        {1010, "td(1jan1960)", 0, 0},
        {1010, "td(15feb2009)", 0, 17943},
        {1010, "tm(1990m3)", 0, 362},
        {1010, "tq(1990q3)", 0, 122},
        {1010, "th(1961h1)", 0, 2},
        {1010, "tw(1960w2)", 0, 1},
        {1010, "d(1jan1960)", 0, 0},
        {1010, "m(1990m3) + 1", 0, 363},
        {1010, "y(1985)", 0, 1985},
        {900, "d(5jan1985)", 0, 9136},
        {1100, "d(1jan1960)", 133, dot},
        {1100, "td(1jan1960)", 0, 0},
        {1010, "ty(2000)", 133, dot},
        {1010, "tc(1jan1960)", 198, dot},
        {1010, "td(32jan1960)", 198, dot},
        {1010, "tq(1990q5)", 198, dot},
    };
    for (const Case& c : cases) {
        Result r = atversion(c.version, [&] { return eval(c.text); });
        EXPECT_EQ(r.rc, c.rc) << c.text;
        // The value in a failing row is only a filler and is not compared.
        if (c.rc == 0) {
            EXPECT_EQ(r.num, c.value) << c.text;
        }
    }
    Result r = eval("td(32jan1960)");
    EXPECT_EQ(r.printed, std::vector<std::string>{"td(32jan1960) invalid"});
    r = eval("d(32jan1960)");
    EXPECT_EQ(r.printed, std::vector<std::string>{"d(32jan1960) invalid"});
}

TEST(Clock, TimeRangeTests) {
    using namespace dorir;
    testkit::boot();
    clear_data();
    testkit::printed();
    // Without a time variable.
    Result r = eval("tin(1,2)");
    EXPECT_EQ(r.rc, 101);
    EXPECT_EQ(r.printed, std::vector<std::string>{"time-series operators not allowed"});
    // Five observations with t from 0 to 4, which under a daily format are 1jan1960 to 5jan1960.
    set_obs(5);
    int t = numvar("t", {0, 1, 2, 3, 4});
    // Variable numbers start at 1 and fmtlist at 0. The doubled percent sign writes a single one,
    // so the format becomes %td.
    std::snprintf(fmtlist[t - 1], sizeof(fmt_t), "%%td");
    // This characteristic names the time variable; without it tin() ends with code 101, as above.
    ASSERT_EQ(charsave("_dta", "_TStvar", "t"), 0);
    struct Case {
        const char* text;
        std::vector<double> values;
    };
    // tin() includes its bounds and twithin() excludes them: with 2jan1960 as 1 and 4jan1960 as 3,
    // the first accepts 1, 2, 3 and the second only 2. An omitted bound leaves that side open.
    const Case cases[] = {
        {"tin(2jan1960,4jan1960)", {0, 1, 1, 1, 0}},
        {"twithin(2jan1960,4jan1960)", {0, 0, 1, 0, 0}},
        {"tin(,2jan1960)", {1, 1, 0, 0, 0}},
        {"tin(3jan1960,)", {0, 0, 1, 1, 1}},
        {"tin()", {1, 1, 1, 1, 1}},
        {"tin(,)", {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(column(c.text), c.values) << c.text;
    EXPECT_EQ(eval("tin(1,2)").rc, 198);            // bounds must be dates in the variable's format
    EXPECT_EQ(eval("tin(2jan1960)").rc, 198);       // no comma
    // Under a plain numeric format the bounds are read as numbers, so the tin(1,3) style refused
    // above for dates now works.
    std::snprintf(fmtlist[t - 1], sizeof(fmt_t), "%%9.0g");
    EXPECT_EQ(column("tin(1,3)"), (std::vector<double>{0, 1, 1, 1, 0}));
    EXPECT_EQ(column("twithin(1.5,3)"), (std::vector<double>{0, 0, 1, 0, 0}));
    // The dataset characteristic is emptied so that no time variable is left set for later tests.
    charsave("_dta", "_TStvar", "");
    clear_data();
    testkit::printed();
}

TEST(Clock, BadInput) {
    clear_data();
    systemleapfile();
    // As a number this is about 1e200: finite in a double, but far beyond any integer type.
    const std::string digits(200, '9');
    // Near 1e300 neighbouring doubles lie much further apart than 27000, so adding the leap
    // seconds changes nothing and the comparison holds exactly.
    const std::vector<std::string> texts = {
        "clock(\"" + digits + "\",\"DMYhms\")", "clock(\"1jan2009 " + digits + ":00\",\"DMYhm\")",
        "clock(\"1jan" + digits + "\",\"DMY\",2000)", "clock(\"1jan2009\",\"" + std::string(100, '#') + "\")",
        "clock(\"1jan2009\",\"DMY%\")", "clock(\"1jan2009\",\"19\")", "clock(\"1jan2009\",\"DM19\")",
        "clock(\"1jan2009\",\"DMYY\")", "clock(\"1jan2009\",\"D M Y h m s h\")", "Clock(\"1jan2009\",\"DMY\",1e300)",
        "hms(1e300,0,0)", "hms(-1e300,0,0)", "dhms(1e300,0,0,0)", "Cdhms(-1e300,0,0,0)", "hh(1e300)",
        "ssC(-1e300)", "dofc(1e300)", "cofd(-1e300)", "Cofd(1e300)", "Cofc(1e300) == 1e300 + 27000",
        "cofC(-1e300) == -1e300", "mdyhms(1e300,1,1,0,0,0)", "hhC(.)",
    };
    for (const std::string& t : texts) {
        Result r = eval(t);
        EXPECT_EQ(r.rc, 0) << t;
        // Bad input yields missing with return code 0, not an error. Texts containing == are
        // comparisons and must give 1, so adding == to a text changes what is expected of it.
        EXPECT_EQ(r.num, t.find("==") == std::string::npos ? misval : 1) << t;
    }
}
