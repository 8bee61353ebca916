// Storage types, missing values and numeric conversions. Conversions work on the IEEE bit
// patterns: a double is missing when its biased exponent is 2046 (magnitude 2^1023 up to
// 2^1024), and bits 40-47 carry the missing code (0 ".", 1-26 .a-.z).
#include "engine/data/vartype.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/data/checks.h"
#include "engine/base/reset.h"

namespace dorir {

// Converts cell values to and from double, with missing values surviving the trip, and maps
// storage type codes to names, widths and old or modern numbering. Reading a cell goes through the
// stdouble_of functions; writing one goes through to_int_slow or stfloat_slow, which undo the same
// encoding. Both directions rely on the limits below, which init_numeric_limits fills while the
// program loads.
double misval, misval_z, max_stdouble, min_stdouble, min_realdouble, smallest_stdouble, smallest_dndouble,
    eps_stdouble, misval_110, misval_107;
float fltmis, max_stfloat, min_stfloat, eps_stfloat, fltmis_110, fltmis_107;
const int bytemis_110 = 127, intmis_110 = 32767, longmis_110 = 2147483647;
const double zmaxlong = 2147483647.0, zminlong = -2147483648.0;

static double hx(const char* text) {
    double v = 0;
    cnvstoz(text, &v, 0);
    return v;
}

// Until this has run the limits are 0, and a test such as x >= misval would call every nonnegative
// number missing. Ordinary values end at max_stdouble, just below 2^1023, and the codes rise from
// misval to misval_z, so that one comparison is enough to recognise a missing value.
void init_numeric_limits() {
    misval = hx("1.0x+3ff");
    misval_110 = misval;
    misval_z = hx("1.01ax+3ff");
    fltmis = static_cast<float>(hx("1.0x+7f"));
    fltmis_110 = fltmis;
    fltmis_107 = fltmis;
    misval_107 = hx("1.0x+14d");
    max_stdouble = hx("1.fffffffffffffX+3fe");
    min_stdouble = hx("-1.fffffffffffffX+3fe");
    min_realdouble = hx("-1.fffffffffffffX+3ff");
    smallest_stdouble = hx("1.0000000000000X-3fe");
    eps_stdouble = hx("1.0X-34");
    smallest_dndouble = hx("1.0000000000001X-3ff");
    max_stfloat = static_cast<float>(hx("1.fffffeX+7e"));
    min_stfloat = static_cast<float>(hx("-1.fffffeX+7e"));
    eps_stfloat = static_cast<float>(hx("1.0X-17"));
}

// The limits are needed before start-up runs (tests, static users): set them at load time.
static const bool limits_ready = (init_numeric_limits(), true);

static const resetter reset_here({misval, misval_z, max_stdouble, min_stdouble, min_realdouble, smallest_stdouble,
                                  smallest_dndouble, eps_stdouble, misval_110, misval_107, fltmis, max_stfloat,
                                  min_stfloat, eps_stfloat, fltmis_110, fltmis_107});

static u64 bitsof(double x) {
    u64 b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
static double ofbits(u64 b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// k is the missing code: 0 gives misval and 26 gives misval_z, whose hex digits 01a are 26 in the
// same bits.
double extmisval(int k) { return ofbits(0x7FE0000000000000ULL | (static_cast<u64>(k & 0xff) << 40)); }

// Meant for values already known to be outside the ordinary range: an ordinary number such as 5
// also fails the test and would come back as ".".
double canondbl_slow(double x) {
    const u64 b = bitsof(x);
    // Sign clear, the exponent of 2^1023, a code of 0 to 26 in bits 40-51 and nothing below.
    if ((b >> 52) == 0x7FE && (b & 0xFFFFFFFFFFULL) == 0 && ((b >> 40) & 0xFFF) <= 26) return x;
    return misval;
}

// The float form of the same check. A float has 29 fewer mantissa bits, so the code sits at bit 11
// instead of 40. Infinities and NaNs become ".", while a negative of magnitude 2^127 or more, if
// finite, is kept.
float canonflt(float f) {
    u32 b;
    std::memcpy(&b, &f, 4);
    if ((b & 0x7F800000u) < 0x7F000000u) return f;  // below 2^127 in magnitude, or negative of that
    if ((b >> 23) == 0xFE && (b & 0x7FFu) == 0 && ((b >> 11) & 0xFFFu) <= 26) return f;
    return (b >> 31) && (b & 0x7F800000u) == 0x7F000000u ? f : fltmis;
}

static int biasedexp(double x) { return static_cast<int>((bitsof(x) >> 52) & 0x7ff); }
static int missingcode(double x) { return static_cast<int>((bitsof(x) >> 40) & 0xff); }

// t is the cell value that stands for "." and the lettered codes follow it: for a byte, with t =
// 101, .c is stored as 104.
long long to_int_slow(double x, long long t, long long top, double lim) {
    int be = biasedexp(x);
    if (be == 2046) {
        int k = missingcode(x);
        return k <= 26 ? t + k : t;
    }
    // This must come before the cast, which is undefined for a NaN or a value too big for long
    // long. The exponent test catches the NaN, since comparing it with lim is false.
    if (be == 2047 || std::fabs(x) >= lim) return t;
    long long v = static_cast<long long>(std::trunc(x));
    return v > top ? t : v;
}

// Returns 1 when the cell ends up missing and 0 when it holds a number.
int stfloat_slow(float* dst, double x) {
    int be = biasedexp(x);
    if (be == 2046) {
        // A missing value keeps its code (the mantissa) with the exponent of 2^127; any other
        // number of that magnitude is too large for a float.
        if (canondbl(x) != x || x < 0) {
            *dst = fltmis;
            return 1;
        }
        // Only the exponent changes, from 2^1023 to 2^127. The code bits fit a float's mantissa,
        // so the narrowing is exact.
        u64 b = (bitsof(x) & 0x000FFFFFFFFFFFFFULL) | (static_cast<u64>(127 + 1023) << 52);
        *dst = static_cast<float>(ofbits(b));
        return 1;
    }
    int e = be - 1023;
    if (be == 2047 || e > 126) {
        *dst = fltmis;
        return 1;
    }
    // Magnitudes below 2^-127 are stored as zero and still count as numbers; 0 itself takes this
    // path too.
    if (e < -127) {
        *dst = 0.0f;
        return 0;
    }
    *dst = static_cast<float>(x);
    return 0;
}

// The 27 codes fill the top of each integer type exactly: a byte of 103 reads as .b, and 127 (101
// + 26) as .z.
static double int_to_double(long long c, long long t) {
    if (c >= t) return extmisval(static_cast<int>(c - t));
    return static_cast<double>(c);
}

double stdouble_of_stbyte(signed char c) { return int_to_double(c, 101); }
double stdouble_of_stint(i16 c) { return int_to_double(c, 32741); }
double stdouble_of_stlong(i32 c) { return int_to_double(c, 2147483621LL); }

double stdouble_of_stfloatp(const float* p) {
    double d = static_cast<double>(*p);
    if (d >= 1.7014118346046923e38) {  // 2^127 and above: a float missing value
        // Reverses stfloat_slow by putting the 2^1023 exponent back. An infinity has an empty
        // mantissa and so reads as "."; canondbl handles mantissas that are no valid code.
        u64 b = (bitsof(d) & 0x000FFFFFFFFFFFFFULL) | (static_cast<u64>(2046) << 52);
        return canondbl(ofbits(b));
    }
    return canondbl(d);  // a NaN or a negative infinity in the cell is "."
}

// Halves go up, not away from zero: with unit 1, 2.5 gives 3 and -2.5 gives -2. A missing x keeps
// its own code, but a missing unit gives plain ".".
double stround(double x, double unit) {
    if (unit == 0) return x;
    if (unit >= misval) return misval;
    if (x >= misval) return x;
    return std::floor(x / unit + 0.5) * unit;
}

// Results saturate at plus or minus 2147483647, so -2147483648 is not returned. Missing values
// come out as the positive limit.
int int4ofdouble(double x) {
    double r = stround(x, 1);
    if (r >= 2147483647.0) return 2147483647;
    if (r > -2147483648.0) return static_cast<int>(r);
    return -2147483647;
}

double stfloor(double x) { return std::floor(x); }

// Truncates toward zero: floor takes -2.5 to -3, and the correction brings it back to -2.
double stint(double x) {
    double f = std::floor(x);
    if (f < 0 && f != x) f += 1;
    return f;
}

// Truncation already rounds negatives up, so only positive fractions need the extra 1: 2.1 gives
// 3, -2.1 gives -2.
double stceil(double x) {
    double t = stint(x);
    if (t != x && x > 0) t += 1;
    return t;
}

// A string type's code is its length, so str20 gives 20, and 0 is free to mean that word names no
// type. The checks on word[3] refuse a blank or sign before the digits, whatever the number
// conversion accepts.
u8 cvtype(const char* word) {
    if (std::strcmp(word, "float") == 0) return ST_FLOAT;
    if (std::strcmp(word, "double") == 0) return ST_DOUBLE;
    if (std::strcmp(word, "int") == 0) return ST_INT;
    if (std::strcmp(word, "long") == 0) return ST_LONG;
    if (std::strcmp(word, "byte") == 0) return ST_BYTE;
    if (std::strncmp(word, "str", 3) == 0) {
        int n;
        if (cnvstoi(word + 3, &n) == 0 && n >= 1 && n <= ST_STRMAX && word[3] != ' ' && word[3] != '+' &&
            word[3] != '-')
            return static_cast<u8>(n);
    }
    return 0;
}

const char* exvtype(int code) {
    // Shared by all string types: the next call for one overwrites the text, so use or copy it
    // first, as tmsg does by printing the old type before asking for the new.
    static char buf[16];
    switch (code) {
    case ST_OLDBYTE:
    case ST_BYTE: return "byte";
    case ST_OLDINT:
    case ST_INT: return "int";
    case ST_OLDLONG:
    case ST_LONG: return "long";
    case ST_OLDFLOAT:
    case ST_FLOAT: return "float";
    case ST_OLDDOUBLE:
    case ST_DOUBLE: return "double";
    default: std::snprintf(buf, sizeof buf, "str%d", code); return buf;
    }
}

int bytlenc(int code) {
    if (code < ST_OLDBYTE) return code;  // a string: one byte a character
    switch (code) {
    case ST_OLDBYTE:
    case ST_BYTE: return 1;
    case ST_OLDINT:
    case ST_INT: return 2;
    case ST_OLDDOUBLE:
    case ST_DOUBLE: return 8;
    // Long and float, in both numberings, take four bytes.
    default: return 4;
    }
}

// Changes the codes only, in place; cell contents are untouched, and strings and codes already old
// stay as they are. modernvartype is the inverse for a single code.
void map_vartypes_to_old(u8* codes, int n) {
    for (int i = 0; i < n; i++)
        if (is_modnumtype(codes[i])) codes[i] = static_cast<u8>(codes[i] - ST_OLDSHIFT);
}

int modernvartype(int code) { return is_oldnumtype(code) ? code + ST_OLDSHIFT : code; }

double lddbl(double* dst, int v) {
    *dst = v;
    return *dst;
}

}  // namespace dorir
