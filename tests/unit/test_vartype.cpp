// Storage types and missing values: conversions of doubles into each storage type and back,
// the rounding primitives and the type words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/data/vartype.h"

using namespace dorir;

static double mv(char letter) { return letter == '.' ? misval : extmisval(letter - 'a' + 1); }

TEST(StorageTypes, MissingValuesOrderAboveNumbers) {
    EXPECT_EQ(misval, std::ldexp(1.0, 1023));
    EXPECT_LT(mv('.'), mv('a'));
    EXPECT_LT(mv('a'), mv('z'));
    EXPECT_EQ(mv('z'), misval_z);
    EXPECT_LT(max_stdouble, misval);
    EXPECT_TRUE(ismissing(mv('b')));
    EXPECT_FALSE(ismissing(max_stdouble));
}

TEST(StorageTypes, DoubleToInteger) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x;
        int b, i;
        long l;
    };
    const Case cases[] = {
        {100.9, 100, 100, 100},
        {101, 101, 101, 101},
        {-127.9, -127, -127, -127},
        {-128, 101, -128, -128},
        {32740.7, 101, 32740, 32740},
        {32741, 101, 32741, 32741},
        {-32768, 101, 32741, -32768},
        {2147483620.5, 101, 32741, 2147483620L},
        {2147483621.0, 101, 32741, 2147483621L},
        {inf, 101, 32741, 2147483621L},
        {-inf, 101, 32741, 2147483621L},
        {nan, 101, 32741, 2147483621L},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stbyte_of_stdouble(c.x), c.b) << c.x;
        EXPECT_EQ(stint_of_stdouble(c.x), c.i) << c.x;
        EXPECT_EQ(stlong_of_stdouble(c.x), c.l) << c.x;
    }
    // Missing values carry their code; codes above 26 become ".".
    EXPECT_EQ(stint_of_stdouble(mv('b')), 32743);
    EXPECT_EQ(stdouble_of_stint(32743), mv('b'));
    EXPECT_EQ(stbyte_of_stdouble(mv('z')), 127);
    EXPECT_EQ(stlong_of_stdouble(extmisval(40)), 2147483621);
    EXPECT_EQ(stdouble_of_stbyte(101), misval);
    EXPECT_EQ(stdouble_of_stbyte(100), 100.0);
}

TEST(StorageTypes, DoubleToFloat) {
    float f;
    EXPECT_EQ(stfloat(&f, 3e38), 1);
    EXPECT_EQ(stdouble_of_stfloatp(&f), misval);
    EXPECT_EQ(stfloat(&f, 1e-40), 0);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(stfloat(&f, mv('c')), 1);
    EXPECT_EQ(stdouble_of_stfloatp(&f), mv('c'));
    EXPECT_EQ(stfloat(&f, std::numeric_limits<double>::infinity()), 1);
    EXPECT_EQ(stdouble_of_stfloatp(&f), misval);
    EXPECT_EQ(stfloat(&f, 1.5), 0);
    EXPECT_EQ(stdouble_of_stfloatp(&f), 1.5);
}

// A stored double is one of the 27 missing values or a number: every other value at or above
// 2^1023, the infinities and NaN become "."; the same for the bits of a float cell, and a double
// of the missing range that is no missing value is "." in a float too.
TEST(StorageTypes, CanonicalValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto bits = [](u64 b) {
        double x;
        std::memcpy(&x, &b, 8);
        return x;
    };
    auto same = [](double a, double b) { return std::memcmp(&a, &b, 8) == 0; };
    const struct {
        double x, want;
    } cases[] = {
        {1.5, 1.5},
        {-0.0, -0.0},
        {max_stdouble, max_stdouble},
        {min_realdouble, min_realdouble},       // the most negative double is a number
        {-1e308, -1e308},
        {mv('.'), mv('.')},
        {mv('a'), mv('a')},
        {mv('z'), mv('z')},
        {1e308, misval},                        // in the missing range, no missing value
        {extmisval(27), misval},                // a code beyond .z
        {bits(0x7FE0010000000001ULL), misval},  // .a with a stray low bit
        {bits(0xFFE0000000000000ULL), -bits(0x7FE0000000000000ULL)},  // -2^1023 is a number
        {inf, misval},
        {-inf, misval},
        {nan, misval},
    };
    for (const auto& c : cases) EXPECT_TRUE(same(canondbl(c.x), c.want)) << c.x;
    auto fbits = [](u32 b) {
        float f;
        std::memcpy(&f, &b, 4);
        return f;
    };
    auto fsame = [](float a, float b) { return std::memcmp(&a, &b, 4) == 0; };
    const struct {
        float f, want;
    } fcases[] = {
        {2.5f, 2.5f},
        {fbits(0x7F000000u), fltmis},             // "."
        {fbits(0x7F000800u), fbits(0x7F000800u)}, // .a
        {fbits(0x7F00D000u), fbits(0x7F00D000u)}, // .z
        {fbits(0x7F00D800u), fltmis},             // beyond .z
        {fbits(0x7F000801u), fltmis},             // .a with a stray bit
        {fbits(0x7F800000u), fltmis},             // infinity
        {fbits(0xFF800000u), fltmis},             // minus infinity
        {fbits(0x7FC00000u), fltmis},             // NaN
        {fbits(0xFF000000u), fbits(0xFF000000u)}, // -2^127 is a number
    };
    for (const auto& c : fcases) EXPECT_TRUE(fsame(canonflt(c.f), c.want)) << c.f;
    float f;
    EXPECT_EQ(stfloat(&f, 1e308), 1);
    EXPECT_TRUE(fsame(f, fltmis));
    EXPECT_EQ(stfloat(&f, -1e308), 1);
    EXPECT_TRUE(fsame(f, fltmis));
    EXPECT_EQ(stfloat(&f, mv('q')), 1);
    EXPECT_EQ(stdouble_of_stfloatp(&f), mv('q'));
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(same(stdouble_of_stfloatp(&fnan), misval));
}

TEST(StorageTypes, Rounding) {
    EXPECT_EQ(stround(7.25, 0.5), 7.5);
    EXPECT_EQ(stround(3.3, 0), 3.3);
    EXPECT_EQ(stround(misval, 10), misval);
    EXPECT_EQ(stround(3, misval), misval);
    EXPECT_EQ(stround(mv('c'), 1), mv('c'));
    EXPECT_EQ(int4ofdouble(2.5), 3);
    EXPECT_EQ(int4ofdouble(-2.5), -2);
    EXPECT_EQ(int4ofdouble(mv('a')), 2147483647);
    EXPECT_EQ(int4ofdouble(-3e9), -2147483647);
    EXPECT_EQ(stint(-2.5), -2);
    EXPECT_EQ(stceil(-2.5), -2);
    EXPECT_EQ(stceil(2.1), 3);
    EXPECT_EQ(stceil(2), 2);
    EXPECT_EQ(stfloor(-2.5), -3);
}

TEST(StorageTypes, TypeWords) {
    EXPECT_EQ(cvtype("str244"), 244);
    EXPECT_EQ(cvtype("str245"), 0);
    EXPECT_EQ(cvtype("str0"), 0);
    EXPECT_EQ(cvtype("Byte"), 0);
    EXPECT_EQ(cvtype("double"), 255);
    EXPECT_STREQ(exvtype(249), "float");
    EXPECT_STREQ(exvtype(12), "str12");
    EXPECT_EQ(bytlenc(255), 8);
    EXPECT_EQ(bytlenc(247), 2);
    EXPECT_EQ(bytlenc(20), 20);
    EXPECT_EQ(modernvartype(246), 251);
    u8 codes[] = {251, 255, 10};
    map_vartypes_to_old(codes, 3);
    EXPECT_EQ(codes[0], 246);
    EXPECT_EQ(codes[1], 250);
    EXPECT_EQ(codes[2], 10);
}
