// Name, number, format and confidence-level checks, and the string utilities of the scratch
// pool.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/vartype.h"
#include "engine/data/checks.h"
#include "engine/parse/strpool.h"
#include "harness.h"

using namespace dorir;

TEST(Checks, Names) {
    testkit::boot();
    // The limit is 32 characters: the last accepted name has exactly 32, and its twin below, one
    // letter longer, is refused. A blank passes here, so chkname takes "a b", which chksinglename
    // refuses.
    for (const char* ok : {"_x1", "a b", "abcdefghijklmnopqrstuvwxyzabcdef"}) EXPECT_EQ(chkname(ok, 0), 0) << ok;
    for (const char* bad : {"1x", "x.y", "x-y", "abcdefghijklmnopqrstuvwxyzabcdefg", ""})
        EXPECT_EQ(chkname(bad, 0), 198) << bad;
    EXPECT_EQ(chksinglename("a b", 0), 198);
    char dst[40];
    EXPECT_EQ(chklmname(dst, "1"), 0);
    EXPECT_STREQ(dst, "_1");
    EXPECT_EQ(chkreserved("_cons"), 0);
    // Emptied so that the exact comparison below sees only the messages of the refusals that
    // follow, in call order.
    testkit::capture().lines.clear();
    EXPECT_EQ(chkreserved("_n"), 198);
    EXPECT_EQ(chkreskeywrds("using"), 198);
    // The stored name gains a leading underscore, as "1" became "_1" above, so 32 letters would
    // make 33 and go over the limit.
    EXPECT_EQ(chklmname(dst, std::string(32, 'a').c_str()), 198);
    kdmflush(kdm_reswin);
    EXPECT_EQ(testkit::capture().lines,
              (std::vector<std::string>{"_n invalid name (reserved word)", "using invalid name (reserved word)",
                                        "local macro name " + std::string(32, 'a') + " too long"}));
    EXPECT_EQ(cls_chkreserved(1, "new", 0), 198);
    EXPECT_EQ(cls_chkreserved(0, "new", 0), 0);
}

TEST(Checks, Numbers) {
    // Leading blanks are accepted but a trailing one gives 1; a sign with no digits gives 2.
    EXPECT_EQ(chkifint(" -12"), 0);
    EXPECT_EQ(chkifint("12 "), 1);
    EXPECT_EQ(chkifint("-"), 2);
    struct Case {
        const char* text;
        int allowmissing;
        int rc;
        double value;
    };
    // In the X forms both mantissa and exponent are hexadecimal: 1.8 is 1.5, times 2 to the power
    // 1, gives 3. An exponent of +3ff is 1023, and 1.0 with it reads as misval with return code 0
    // even though allowmissing is 0.
    const Case cases[] = {
        {"1e3", 0, 0, 1000},      {"1D3", 0, 0, 1000},   {"-.5", 0, 0, -0.5},  {"5.", 0, 0, 5},
        {"1.8000000000000X+001", 0, 0, 3}, {"-1.0000000000000X-001", 0, 0, -0.5},
        {"1.0x+3ff", 0, 0, misval}, {"0.0x-3ff", 0, 0, 0},
        {"1e", 0, 1, 0},          {".", 0, 1, 0},        {"inf", 1, 1, 0},     {" .", 1, 1, 0},
        {".", 1, 0, misval},      {".A", 1, 1, 0},
    };
    for (const Case& c : cases) {
        // No case expects -99, so a conversion that returns 0 without storing a value fails the
        // comparison. After a refusal the value column means nothing and isn't compared.
        double v = -99;
        EXPECT_EQ(cnvstoz(c.text, &v, c.allowmissing), c.rc) << c.text;
        if (c.rc == 0) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    double z;
    ASSERT_EQ(cnvstoz(".z", &z, 1), 0);
    EXPECT_EQ(z, misval_z);
    int i;
    EXPECT_EQ(ztol(&i, 3.9), 0);
    EXPECT_EQ(i, 3);
    // A missing value is reported with 1, yet the result is still set, to the largest int.
    EXPECT_EQ(ztol(&i, misval), 1);
    EXPECT_EQ(i, 2147483647);
}

TEST(Checks, Formats) {
    for (const char* ok : {"%9.2f", "%-12.0gc", "%9,2f", "%21x", "%16H", "%10s", "%td"})
        EXPECT_EQ(chkfmt(ok, 3, nullptr), 0) << ok;
    // Each of these must fail in every mode tried, unlike the centred string format below, whose
    // acceptance depends on the mode: 3 refuses it, 13 takes it.
    for (const char* bad : {"%9g", "%5.5f", "%245s", "%9.2ec", "%15H", "%~9.2f"})
        for (int mode : {1, 2, 3, 13}) EXPECT_EQ(chkfmt(bad, mode, nullptr), 1) << bad << " mode " << mode;
    EXPECT_EQ(chkfmt("%~10s", 3, nullptr), 1);
    EXPECT_EQ(chkfmt("%~10s", 13, nullptr), 0);
    char d[64];
    EXPECT_STREQ(portablefmt(d, "%9,2f"), "%9.2f");
    // The left-justifying minus and the trailing c are dropped and a decimal comma becomes a
    // point; "%~10s" isn't reduced to "%10s" but replaced by a numeric format.
    EXPECT_STREQ(portablefmt(d, "%-9.2fc"), "%9.2f");
    EXPECT_STREQ(portablefmt(d, "%-10s"), "%10s");
    EXPECT_STREQ(portablefmt(d, "%~10s"), "%9.0g");
    EXPECT_STREQ(get113fmt(d, "%tcDDmonCCYY"), "%15.0g");
    EXPECT_STREQ(get113fmt(d, "%tdNN/DD/CCYY"), "%d");
    EXPECT_STREQ(get113fmt(d, "%9.2f"), "%9.2f");
}

TEST(Checks, ConfidenceLevels) {
    testkit::boot();
    double v;
    for (const char* ok : {"95", "+095", "99.99", "10", "90.5 "}) EXPECT_EQ(chkcilevel(&v, ok, 0), 0) << ok;
    EXPECT_EQ(chkcilevel(&v, "+095", 0), 0);
    EXPECT_EQ(v, 95);
    testkit::capture().lines.clear();
    // 9 and 100 lie just outside the inclusive range, while 10 and 99.99 passed above. The four
    // texts reach three different messages, compared below in this order.
    for (const char* bad : {"9", "100", "95.123", "ninety"}) EXPECT_EQ(chkcilevel(&v, bad, 1), 198) << bad;
    kdmflush(kdm_reswin);
    EXPECT_EQ(testkit::capture().lines,
              (std::vector<std::string>{"level() must be between 10 and 99.99 inclusive",
                                        "level() must be between 10 and 99.99 inclusive",
                                        "level() can have at most two digits after the decimal point",
                                        "ninety found where number expected"}));
    char d[16];
    EXPECT_STREQ(cistrofz(d, 90.25), "90.25");
    EXPECT_STREQ(cistrofz(d, 90.20), "90.2");
    EXPECT_STREQ(cistrofz(d, 90), "90");
}

TEST(StringPool, StackDiscipline) {
    testkit::boot();
    char* top = allocchar_s;
    char* a = allocchar(100);
    allocchar(200);
    allocchar(300);
    // Freeing the first block also gives back the two allocated after it, so the pool's pointer
    // returns to where it stood before all three.
    freechar(a);
    EXPECT_EQ(allocchar_s, top);
    freechar(nullptr);
    EXPECT_EQ(allocchar_s, top);
    testkit::capture().lines.clear();
    // This asks for one more than the distance between the two pool pointers. The refusal must
    // return null, print its message and leave allocchar_s unmoved.
    EXPECT_EQ(allocchar(allocchar_t - allocchar_s + 1), nullptr);
    EXPECT_EQ(allocchar_s, top);
    kdmflush(kdm_reswin);
    EXPECT_EQ(testkit::capture().lines, std::vector<std::string>{"unexpectedly out of memory"});
}

TEST(StringPool, Utilities) {
    char b[100];
    std::strcpy(b, "1234567");
    // The width decides whether commas go in: "1,234,567" needs 9 characters, so at 8 the digits
    // come back plain, and a shorter result is padded on the left.
    EXPECT_STREQ(inscomma(b, 9), "1,234,567");
    std::strcpy(b, "1234567");
    EXPECT_STREQ(inscomma(b, 8), "1234567");
    std::strcpy(b, "-1234");
    EXPECT_STREQ(inscomma(b, 6), "-1,234");
    std::strcpy(b, "123");
    EXPECT_STREQ(inscomma(b, 5), "  123");
    std::strcpy(b, "1234567890123");
    EXPECT_STREQ(inscomma(b, 20), "    1234,567,890,123");  // three separators at most
    EXPECT_STREQ(pluralstr(b, 2, "variable", "+s"), "variables");
    // The last argument edits the word's ending: "+s" appends and "-s" removes, which suits verbs,
    // as in "contains" becoming "contain".
    EXPECT_STREQ(pluralstr(b, 2, "contains", "-s"), "contain");
    EXPECT_STREQ(pluralstr(b, 1, "observation", nullptr), "observation");
    // For doubles, -1 keeps the singular, while a fraction or a missing value takes the plural.
    EXPECT_STREQ(pluralstrz(b, "value", nullptr, -1.0), "value");
    EXPECT_STREQ(pluralstrz(b, "value", nullptr, 0.5), "values");
    EXPECT_STREQ(pluralstrz(b, "value", nullptr, misval), "values");
    int i = 0;
    // One past the largest int returns 2 and a missing value 1; a fraction isn't an error but is
    // cut toward zero, -3.7 giving -3.
    EXPECT_EQ(cnvstoint4("2147483648", &i), 2);
    EXPECT_EQ(cnvstoint4("-3.7", &i), 0);
    EXPECT_EQ(i, -3);
    EXPECT_EQ(cnvstoint4(".", &i), 1);
    long l;
    EXPECT_EQ(cnvstol("12x", &l), 1);
    EXPECT_EQ(cnvstol("", &l), 2);
}
