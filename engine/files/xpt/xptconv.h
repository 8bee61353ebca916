// Numbers of transport files: conversion between IEEE 754 doubles and IBM System/360
// hexadecimal floating point (sign bit, excess-64 exponent of 16 in seven bits, 56-bit fraction
// without a hidden bit: value = (-1)^s x F/2^56 x 16^(E-64)), and the missing-value codes.
//
// IEEE to IBM is exact for binary exponents from -260 to 248 (53 bits fit the 56-bit fraction
// after a shift of at most 3). IBM to IEEE normalises the fraction first (an unnormalised
// value keeps its magnitude) and truncates toward zero the at most 3 low bits that do not fit.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// Byte orders of cnxptiee: 0 the machine's own double (little-endian here), 1 transport (IBM),
// 2 IEEE big-endian, 3 IEEE little-endian.
enum : int { XPT_NATIVE = 0, XPT_IBM = 1, XPT_IEEEBE = 2, XPT_IEEELE = 3 };

// Converts the 8 bytes at from (of fromtype) into to (of totype); 0, -1 for an invalid source
// type, -2 for an invalid target type.
int cnxptiee(const u8* from, int fromtype, u8* to, int totype);
// 8 bytes of big-endian IEEE to 8 bytes of IBM.
void ieee2xpt(const u8* ieee, u8* xport);
// 8 bytes of IBM to 8 bytes of big-endian IEEE.
void xpt2ieee(const u8* xport, u8* ieee);
// Reverses n bytes in place.
void myreverse(u8* buf, int n);

// The value of a numeric transport value of len bytes (2 to 8; completed with zero bytes): a
// missing code ("." system missing, "A"-"Z" .a-.z, "_" .u, any other code byte with seven zero
// bytes "."), else the number.
double xpt_value(const u8* bytes, int len);
// The 8 transport bytes of a value: a missing value as its code byte and seven zero bytes, a
// magnitude below 2^-260 (zero of either sign too) as eight zero bytes, else the IBM form. The
// caller keeps magnitudes below 2^249.
void xpt_bytes(double x, u8* out);

// The limits of the transport format: 2^249 (no magnitude at or above it is written) and 2^-260
// (smaller magnitudes are written as zero).
constexpr double XPT_TOOBIG = 0x1p249;
constexpr double XPT_TINY = 0x1p-260;

}  // namespace dorir
