// Numeric display formats: the general, significant-digit, fixed and exponential forms,
// separators, the decimal comma, missing values and the hexadecimal forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/data/vartype.h"
#include "engine/expr/exprsvc.h"
#include "engine/data/numfmt.h"
#include "engine/output/spout.h"

using namespace dorir;

namespace {

// Checks rendered display text row by row: each table row holds a format, a value and the exact
// text expected, padding included. The rows go through sreforms, which returns the text, while the
// buffer test uses safereforms, which writes into memory the caller supplies. Both follow the
// global dorir_dpc, so the test that sets it to 1 puts it back to 0 before the point-based tables
// can run again.
struct Case {
    const char* fmt;
    double value;
    const char* text;
};

// Builds a double from an exact bit pattern, since the missing values that print with a trailing
// underscore have no literal. Copying the bytes avoids reading an integer through a double
// pointer, which is undefined behaviour.
double bitsval(u64 b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

}  // namespace

TEST(NumFmt, RenderedTexts) {
    // Width and precision pull against each other here. 1234567.891 with two decimals and commas
    // needs 12 characters, so %12.2fc shows it in full and %9.2fc falls back to 1.23e+06, yet
    // %4.1f overruns its width with 123.5. In %21x the exponent is a hexadecimal power of two, so
    // 0.5 ends in X-001. The H and L forms give the same bytes in opposite order.
    const Case cases[] = {
        {"%9.0g", 0.5, "       .5"},
        {"%9.0g", 2.0 / 3, " .6666667"},
        {"%9.0g", 12345.678, " 12345.68"},
        {"%9.0g", 1234567, "  1234567"},
        {"%9.0g", 12345678, " 1.23e+07"},
        {"%9.0g", 99999995, " 1.00e+08"},
        {"%9.0g", 0.00001234, " .0000123"},
        {"%9.0g", 0.000001234, " 1.23e-06"},
        {"%9.0g", 0.00001, "   .00001"},
        {"%9.0g", 1e100, " 1.0e+100"},
        {"%9.0g", 0.0, "        0"},
        {"%9.0g", -0.0, "        0"},
        {"%9.0g", -12, "      -12"},
        {"%-9.0g", -3.5, "-3.5     "},
        {"%-9.0g", 3.5, "3.5      "},
        {"%10.0g", 1.0 / 3, " .33333333"},
        {"%12.0gc", 1234567.25, " 1,234,567.3"},
        {"%9.0gc", 1234567, "  1234567"},
        {"%9.3g", 1234.5678, "     1235"},
        {"%9.3g", 0.012345, "    .0123"},
        {"%-9.3g", 0.012345, ".0123    "},
        {"%12.5gc", 1234567, "   1,234,567"},
        {"%9.2f", 1e10, " 1.00e+10"},
        {"%4.1f", 123.456, "123.5"},
        {"%12.2fc", 1234567.891, "1,234,567.89"},
        {"%9.2fc", 1234567.891, " 1.23e+06"},
        {"%09.2f", -3.14159, "-00003.14"},
        {"%-09.2f", -3.14159, "-00003.14"},
        {"%9,2f", 3.14159, "     3,14"},
        {"%-9.2f", 3.14159, "3.14     "},
        {"%10.3e", 1234.5, " 1.235e+03"},
        {"%6.2e", 1234.5, " 1.2e+03"},
        {"%30.0g", 1.5, "                           1.5"},
        {"%30.2f", 1.5, "                      1.50"},
        {"%-30.3e", 1.5, "1.500e+00                 "},
        {"%20.3fc", 3072.0, "           3,072.000"},
        // below -8.99e307 numbers are ordinary values; only those at or above "." are missing
        {"%9.0g", -1e308, "-1.0e+308"},
        {"%12.2f", -1.5e308, "  -1.50e+308"},
        {"%-12.3e", -0x1p1023, "-8.988e+307 "},
        {"%21x", 1, "+1.0000000000000X+000"},
        {"%21x", 0.5, "+1.0000000000000X-001"},
        {"%21x", 0, "+0.0000000000000X-3ff"},
        {"%21x", -0.0, "+0.0000000000000X-3ff"},
        {"%21x", -2, "-1.0000000000000X+001"},
        {"%16H", 1, "3ff0000000000000"},
        {"%16L", 1, "000000000000f03f"},
        {"%8H", 1, "3f800000"},
        {"%8L", 1, "0000803f"},
    };
    for (const Case& c : cases) EXPECT_EQ(sreforms(c.fmt, c.value), c.text) << c.fmt << " " << c.value;
}

TEST(NumFmt, MissingValues) {
    const double dot = misval;
    // The %21x row shows that "." is 2 to the power 1023. That is too large for a float, so its
    // %8H form is the bit pattern of float infinity. An infinite double prints as a plain ".".
    const Case cases[] = {
        {"%9.0g", dot, "        ."},
        {"%-9.0g", dot, ".        "},
        {"%9.2f", extmisval(1), "       .a"},
        {"%30.2f", extmisval(26), "                            .z"},
        {"%21x", dot, "+1.0000000000000X+3ff"},
        {"%8H", dot, "7f800000"},
        {"%9.0g", bitsval(0x7FE0010000000001ULL), "      .a_"},
        {"%9.0g", bitsval(0x7FE01B0000000000ULL), "      .z_"},
        {"%9.0g", HUGE_VAL, "        ."},
    };
    for (const Case& c : cases) EXPECT_EQ(sreforms(c.fmt, c.value), c.text) << c.fmt;
}

TEST(NumFmt, DecimalCommaSetting) {
    // The setting swaps both marks: the decimal point becomes a comma and the thousands comma
    // becomes a point.
    dorir_dpc = 1;
    EXPECT_EQ(sreforms("%9.2f", 3.14159), "     3,14");
    EXPECT_EQ(sreforms("%12.2fc", 1234567.891), "1.234.567,89");
    EXPECT_EQ(sreforms("%9.0g", 0.5), "       ,5");
    dorir_dpc = 0;
}

TEST(NumFmt, IntoCallersBuffer) {
    numtext_t dst;
    safereforms(dst, "%9.0g", 1.5);
    EXPECT_STREQ(dst, "      1.5");
    // A smaller buffer takes the text cut to fit, and nothing past its end is written.
    char small[6];
    // The array is one byte longer than the span passed below, so the x in small[5] changes only
    // if the call writes past its bound. Five bytes hold four characters and the terminator, which
    // leaves just the leading blanks of "      1.5".
    std::memset(small, 'x', sizeof small);
    safereforms(std::span<char>(small, 5), "%9.0g", 1.5);
    EXPECT_STREQ(small, "    ");
    EXPECT_EQ(small[5], 'x');
    // The widest formats fit a numtext_t whole.
    const std::string wide = sreforms("%244.0g", 1.5);
    EXPECT_EQ(wide.size(), 244u);
    safereforms(dst, "%244.0g", 1.5);
    EXPECT_EQ(std::string(dst), wide);
}

TEST(NumFmt, MemoryAmounts) {
    EXPECT_EQ(sreforms_memval(1572864), "1.500M");
    EXPECT_EQ(sreforms_memval(3221225472.0), "3,072.000M");
    char b[32];
    // A whole number of megabytes, zero included, prints with M. 1572864 is one and a half, so it
    // drops to kilobytes: 1572864 / 1024 = 1536.
    format_mem_amt(b, 1048576);
    EXPECT_STREQ(b, "1M");
    format_mem_amt(b, 1572864);
    EXPECT_STREQ(b, "1536k");
    format_mem_amt(b, 0);
    EXPECT_STREQ(b, "0M");
}
