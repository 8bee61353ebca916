// Date-time display formats: the compiler of both layout languages (widths, chopped formats,
// invalid formats), the renderer of every element and kind, and the field placers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/caldate.h"
#include "engine/data/datefmt.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "harness.h"

using namespace dorir;

namespace {

// The result is copied into a string before the local buffer goes away.
std::string render(const char* fmt, double value) {
    char buf[512];
    return pctfmtdate(buf, fmt, value);
}

}  // namespace

TEST(DateFormats, Compile) {
    struct Case {
        const char* fmt;
        int width;  // -1: invalid
        int chop;
        int just;
        char kind;
    };
    // The width is the sum of the widest form of each element: Month_dd,_CCYY takes 9 + 1 + 2 + 1
    // + 1 + 4 = 18. In just, 1 is right, 0 centred and -1 left. A zero after the kind gives a
    // chopped format, whose width is held between 9 and 79, so 05 becomes 9 and 099 becomes 79.
    const Case cases[] = {
        {"%td", 9, 0, 1, 'd'},
        {"%tc", 18, 0, 1, 'c'},
        {"%tC", 18, 0, 1, 'C'},
        {"%tw", 7, 0, 1, 'w'},
        {"%tm", 7, 0, 1, 'm'},
        {"%tq", 6, 0, 1, 'q'},
        {"%th", 6, 0, 1, 'h'},
        {"%ty", 4, 0, 1, 'y'},
        {"%tg", 9, 0, 1, 'g'},
        {"%d", 9, 0, 1, 'd'},
        {"%-td", 9, 0, -1, 'd'},
        {"%~tc", 18, 0, 0, 'c'},
        {"%tdMonth_dd,_CCYY", 18, 0, 1, 'd'},
        {"%tdDD/NN/CCYY", 10, 0, 1, 'd'},
        {"%tdD/N/CY", 10, 0, 1, 'd'},  // the old language, by the fallback
        {"%dm_d,_CY", 12, 0, 1, 'd'},
        {"%tdDa", 3, 0, 1, 'd'},
        {"%tdDAYNAME", 9, 0, 1, 'd'},
        {"%tcHh:MM_am", 8, 0, 1, 'c'},
        {"%tcHH:MM:SS.sss", 12, 0, 1, 'c'},
        {"%td+DD+", 2, 0, 1, 'd'},
        {"%td!D!D", 2, 0, 1, 'd'},
        {"%tc05", 9, 9, 1, 'c'},
        {"%tc012", 12, 12, 1, 'c'},
        {"%td099", 79, 79, 1, 'd'},
        {"%-tc012", 12, 12, -1, 'c'},
        {"%tc0123", -1, 0, 0, 0},
        {"%tc0", -1, 0, 0, 0},
        {"%tc01x", -1, 0, 0, 0},
        {"%tg0", -1, 0, 0, 0},
        {"%tgDD", -1, 0, 0, 0},
        {"%tx", -1, 0, 0, 0},
        {"%t", -1, 0, 0, 0},
        {"%tdMx", -1, 0, 0, 0},
        {"%td!", -1, 0, 0, 0},
        {"%tdD+N", -1, 0, 0, 0},  // "+" belongs to the current language only
        {"td", -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        datefmtdf d{};
        int rc = compile_date_fmt(c.fmt, &d);
        EXPECT_EQ(rc, c.width < 0 ? 1 : 0) << c.fmt;
        // The other fields are compared only for formats that were expected to compile and did.
        if (rc || c.width < 0) continue;
        EXPECT_EQ(d.width, c.width) << c.fmt;
        EXPECT_EQ(d.chop, c.chop) << c.fmt;
        EXPECT_EQ(d.just, c.just) << c.fmt;
        EXPECT_EQ(d.kind, c.kind) << c.fmt;
    }
    // A layout of more than 79 element bytes (a literal takes two) compiles in neither language.
    datefmtdf d;
    // 39 literals and one element make 39 * 2 + 1 = 79 bytes, which just fits; 40 literals make
    // 80.
    EXPECT_EQ(compile_date_fmt(("%td" + std::string(39, '_') + "D").c_str(), &d), 0);
    EXPECT_EQ(compile_date_fmt(("%td" + std::string(40, '_')).c_str(), &d), 1);
    // The format check reports a date format's width and kind.
    fmtinfodf fi;
    ASSERT_EQ(chkfmt("%tdMonth_dd,_CCYY", 1, &fi), 0);
    EXPECT_EQ(fi.width, 18);
    // The letter is t for the whole family of date formats; datekind tells which one it is.
    EXPECT_EQ(fi.letter, 't');
    EXPECT_EQ(fi.datekind, 'd');
    EXPECT_EQ(stfmtwidth("%tc012"), 12);
    EXPECT_EQ(stfmtwidth("%tg0"), -1);
}

TEST(DateFormats, Render) {
    testkit::boot();
    const double d = stedate(2, 15, 2009);  // a Sunday, day 46, week 7
    // A %tc value counts milliseconds: the days times 86,400,000 plus 13:05:07.089, which is
    // 47,107,089.
    const double c = d * 86400000.0 + ((13 * 60 + 5) * 60 + 7) * 1000.0 + 89;
    struct Case {
        const char* fmt;
        double value;
        const char* text;
    };
    // Periods count from 0 at the start of 1960: month 362 is 30 years and 2 months on, 1990m3,
    // and quarter 122 is 30 * 4 + 2, 1990q3. Day values are rounded down, not toward zero, so -0.5
    // is 31dec1959. A chopped field keeps width - 2 characters and ends in two dots. Old-language
    // rows divide c by the milliseconds in a day because they want days.
    const Case cases[] = {
        {"%td", 0, "01jan1960"},
        {"%tdDD/NN/CCYY", 0, "01/01/1960"},
        {"%tdMonth_dd,_CCYY", 0, "   January 1, 1960"},
        {"%-tdMonth_dd,_CCYY", 0, "January 1, 1960   "},
        {"%~tdMonth_dd,_CCYY", 0, "  January 1, 1960 "},
        {"%tc", 0, "01jan1960 00:00:00"},
        {"%tcHH:MM:SS.sss", 1500, "00:00:01.500"},
        {"%tcHH:MM:SS.s", 1500, "00:00:01.5"},
        {"%tcHh:MM_am", 47100000, "01:05 pm"},
        {"%tcHh:MM_am", 1800000, "12:30 am"},
        {"%tdDAYNAME_DD", 0, "Friday    01"},
        {"%tdDayname_DD", 0, "   Friday 01"},
        {"%tdDAYNAME", 0, "   Friday"},
        {"%tdDa", 0, " Fr"},
        {"%tdD/N/CY", 0, "01/01/1960"},
        {"%tc012", 0, "01jan1960 .."},
        {"%-tc012", 0, "01jan1960 .."},
        {"%td012", 0, "   01jan1960"},
        {"%tc05", 0, "01jan19.."},
        {"%tw", 0, " 1960w1"},
        {"%tw", 51, "1960w52"},
        {"%tm", 0, " 1960m1"},
        {"%tm", 362, " 1990m3"},
        {"%tq", 122, "1990q3"},
        {"%th", 3, "1961h2"},
        {"%ty", 1960, "1960"},
        {"%ty", 1960.7, "1960"},
        {"%tg", 1.5, "      1.5"},
        {"%td", 3.9, "04jan1960"},
        {"%td", -0.5, "31dec1959"},
        // Values without a date show as numbers in the format's field.
        {"%td", 2936550, "  2936550"},
        {"%td", -679351, "  -679351"},
        {"%tc", 2936550 * 86400000.0, "       2.53718e+14"},  // %12.0g in 18 columns
        {"%ty", 99, "  99"},
        {"%td", misval, "        ."},
        // Every element of the current language.
        {"%tcCC/cc/YY/yy/Mon/Month/mon/month", c, "   20/20/09/9/Feb/February/feb/february"},
        {"%tcNN/nn/DD/dd/JJJ/jjj/h/q/WW/ww", c, "   02/2/15/15/046/46/1/1/07/7"},
        {"%tcHH/Hh/hH/hh/MM/mm/SS/ss.s.ss.sss", c, "   13/01/13/1/05/5/07/7.0.08.089"},
        {"%-tcDAYNAME/Dayname/dayname/Day/day/Da/da", c, "Sunday   /Sunday/sunday/Sun/sun/Su/su        "},
        {"%tcam/a.m./AM/A.M.", c, "pm/p.m./PM/P.M."},
        {"%tcam/a.m./AM/A.M.", 0, "am/a.m./AM/A.M."},
        {"%tc!h!q_'\\-:,.+", 0, "hq '\\-:,."},
        // The old language.
        {"%dC/c/Y/y/m/M/l/L", c / 86400000.0, "   20/20/09/9/Feb/February/feb/february"},
        {"%dN/n/D/d/J/j/h/q/W/w", c / 86400000.0, "   02/2/15/15/046/46/1/1/07/7"},
        {"%dD!_.m", 0, "01_.Jan"},
        // A format that does not compile: the value in %9.0g.
        {"%tgDD", 12345, "    12345"},
    };
    // The comparison is of whole strings, so the padding blanks in the table count.
    for (const Case& k : cases) EXPECT_EQ(render(k.fmt, k.value), k.text) << k.fmt << " of " << k.value;
    // The shared formatter takes date formats through the date renderer.
    char buf[512];
    EXPECT_STREQ(safereforms(buf, "%td", 0), "01jan1960");
    EXPECT_STREQ(safereforms(buf, "%td", misval), "        .");
    EXPECT_STREQ(safereforms(buf, "%-tdDD", extmisval(1)), ".a");
}

TEST(DateFormats, FieldPlacers) {
    struct Case {
        const char* text;
        int width;
        int just;
        bool chop;
        const char* out;
    };
    // Outer blanks are removed before the text is placed, and an odd blank goes to the left when
    // centring: ab in 5 gets two before and one after. strjustify never cuts, so a text that is
    // too long only loses its blanks. strchop keeps width - 2 characters and adds dots, or dots
    // alone when the width is 1 or 2.
    const Case cases[] = {
        {"ab", 5, 0, false, "  ab "},
        {"ab", 5, 1, false, "   ab"},
        {"ab", 5, -1, false, "ab   "},
        {"  ab  ", 5, -1, false, "ab   "},
        {"abcdef", 3, 1, false, "abcdef"},
        {"  abcdef", 3, 1, false, "abcdef"},
        {"01jan1960 00:00:00", 12, 1, true, "01jan1960 .."},
        {"abc", 12, 1, true, "         abc"},
        {"abcdef", 2, 1, true, ".."},
        {"abcdef", 1, 1, true, "."},
        {"ab", 600, 1, false, "ab"},  // beyond 511 columns nothing happens
    };
    for (const Case& c : cases) {
        // Larger than the widest field in the table, 600, and not just than the texts.
        char buf[700];
        std::strcpy(buf, c.text);
        if (c.chop)
            strchop(buf, c.width, c.just);
        else
            strjustify(buf, c.width, c.just);
        EXPECT_STREQ(buf, c.out) << c.text << " in " << c.width;
    }
    // Eight bytes suffice: the longest result is six characters and an end byte.
    char f[8];
    EXPECT_STREQ(fmttchopped(f, 'c', 12), "%tc012");
    // The width is brought into the range 9 to 79 before it is written after the 0, so 3 gives 09
    // and 500 gives 079.
    EXPECT_STREQ(fmttchopped(f, 'd', 3), "%td09");
    EXPECT_STREQ(fmttchopped(f, 'q', 500), "%tq079");
}
