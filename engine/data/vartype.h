// Storage types and missing values: the type codes, the 27 missing values of each numeric
// type, conversions between doubles and each storage type, and the rounding primitives.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// Storage-type codes (vartype): 1-244 strings, 251 byte, 252 int, 253 long, 254 float,
// 255 double; 246-250 the same numeric types under the old missing-value convention.
constexpr u8 ST_STRMAX = 244;  // the widest string type: str244
constexpr u8 ST_BYTE = 251;
constexpr u8 ST_INT = 252;
constexpr u8 ST_LONG = 253;
constexpr u8 ST_FLOAT = 254;
constexpr u8 ST_DOUBLE = 255;
constexpr u8 ST_OLDBYTE = 246;    // byte under the old convention
constexpr u8 ST_OLDINT = 247;     // int under the old convention
constexpr u8 ST_OLDLONG = 248;    // long under the old convention
constexpr u8 ST_OLDFLOAT = 249;   // float under the old convention
constexpr u8 ST_OLDDOUBLE = 250;  // double under the old convention
constexpr int ST_OLDSHIFT = ST_BYTE - ST_OLDBYTE;  // modern code less old code of a numeric type

// The kinds of a storage-type code.
constexpr bool is_strtype(int t) { return t <= ST_STRMAX; }                         // a string type
constexpr bool is_numtype(int t) { return t > ST_STRMAX; }                          // a numeric type
constexpr bool is_oldnumtype(int t) { return t >= ST_OLDBYTE && t <= ST_OLDDOUBLE; }  // old convention
constexpr bool is_modnumtype(int t) { return t >= ST_BYTE; }                        // modern numeric

extern double misval, misval_z, max_stdouble, min_stdouble, min_realdouble, smallest_stdouble,
    smallest_dndouble, eps_stdouble, misval_110, misval_107;
extern float fltmis, max_stfloat, min_stfloat, eps_stfloat, fltmis_110, fltmis_107;
// The largest and smallest values each integer type holds (those above are its missing codes).
inline constexpr double max_stbyte = 100, min_stbyte = -127, max_stint = 32740, min_stint = -32767,
                        max_stlong = 2147483620.0, min_stlong = -2147483647.0;
extern const int bytemis_110, intmis_110, longmis_110;
extern const double zmaxlong, zminlong;

// Sets the limits above from their hexadecimal-float texts (start-up).
void init_numeric_limits();

// The extended missing value k (1 .a .. 26 .z); 0 gives ".".
double extmisval(int k);
inline bool ismissing(double x) { return x >= misval; }
// A double as the system keeps it in variables, matrices and scalars: every value at or above
// 2^1023 that is not exactly one of the 27 missing values, and the infinities and NaN, become
// "."; everything else is itself.
double canondbl_slow(double x);
inline double canondbl(double x) { return (x < misval && x >= min_realdouble) ? x : canondbl_slow(x); }
// The same for the bits of a float cell: at or above 2^127 only the 27 float missing values are
// kept, every other such value (infinities and NaN among them) becomes the float ".".
float canonflt(float f);

// Double to an integer type with "." code t, largest valid value top and magnitude limit lim:
// an ordinary number at once, missing values and the rest through to_int_slow.
long long to_int_slow(double x, long long t, long long top, double lim);
inline long long to_int_type(double x, long long t, long long top, double lim) {
    if (x > -lim && x < lim) {
        const long long v = static_cast<long long>(x);  // toward zero
        return v > top ? t : v;
    }
    return to_int_slow(x, t, top, lim);
}
inline signed char stbyte_of_stdouble(double x) { return static_cast<signed char>(to_int_type(x, 101, 100, 128.0)); }
inline i16 stint_of_stdouble(double x) { return static_cast<i16>(to_int_type(x, 32741, 32740, 32768.0)); }
inline i32 stlong_of_stdouble(double x) {
    return static_cast<i32>(to_int_type(x, 2147483621LL, 2147483620LL, 2147483648.0));
}
// Double to float into *dst; 1 when the value became missing. Magnitudes from 2^-127 up to
// 2^127 at once, the rest through stfloat_slow.
int stfloat_slow(float* dst, double x);
inline int stfloat(float* dst, double x) {
    const double a = x < 0 ? -x : x;
    if (a >= 0x1p-127 && a < 0x1p127) {
        *dst = static_cast<float>(x);
        return 0;
    }
    return stfloat_slow(dst, x);
}
double stdouble_of_stbyte(signed char c);
double stdouble_of_stint(i16 c);
double stdouble_of_stlong(i32 c);
double stdouble_of_stfloatp(const float* p);

double stround(double x, double unit);
int int4ofdouble(double x);
double stfloor(double x);
double stint(double x);
double stceil(double x);

u8 cvtype(const char* word);
const char* exvtype(int code);
int bytlenc(int code);
void map_vartypes_to_old(u8* codes, int n);
int modernvartype(int code);
double lddbl(double* dst, int v);

}  // namespace dorir
