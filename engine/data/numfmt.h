// Numeric display formats: the renderer sreforms, which writes a double by a display format
// into a text the caller owns, its wrappers, and the small printers of integers, pointers and
// memory amounts.
#pragma once

#include <span>
#include <string>

#include "engine/base/base.h"
#include "engine/base/strutil.h"
#include "engine/output/spout.h"

namespace dorir {

extern u8 dorir_dpc;  // setting: 1 when the comma is the decimal point

// A numeric format decoded for rendering.
struct numfmtdf {
    i32 just;      // -1 when "-" follows "%", else 1
    i32 width;     // the width, at most 26
    i32 decimals;  // the decimals; a value larger than the width reads as 0
    i32 extra;     // width - 26 when the width exceeds 26, else 0
    char type;     // the letter after the decimals: 'e', 'f' or 'g'
    char comma;    // 'c' when thousands separators are asked for, else ' '
    u8 deccomma;   // the decimal comma is in force (typed "," or the dp setting)
    u8 commasep;   // the format itself separates width and decimals by ","
    u8 zeros;      // the width begins with "0" (kept for f without "c" only)
};

// A value taken apart into decimal digits: value = 0.d1d2d3... x 10^exponent.
struct digitsdf {
    i32 exponent;    // decimal exponent; zero has exponent 1
    char digits[20]; // 19 significant digits and a terminator
    u8 sign;         // 1 for a negative value
};

// One rendered value: every format's text fits (at most 511 characters).
using numtext_t = char[512];

// The value in the display format %18.0g without its leading and trailing blanks.
std::string sendbackasstr(double value);
// value rendered by fmt. fmt must have passed chkfmt.
std::string sreforms(const char* fmt, double value);
// The same into dst (cut to fit; a numtext_t holds every text); returns dst.
char* safereforms(std::span<char> dst, const char* fmt, double value);
// sreforms, written at the current output level.
int reforms(const char* fmt, double value);
// Writes n as "%d" and p as "%lx" at the current output level.
int reformint(int n);
int reformptr(const void* p);
// bytes / 1,048,576 by "%20.3fc" without surrounding blanks, followed by "M".
std::string sreforms_memval(double bytes);
std::string sreforms_memval_u(const char* suffix, double value);
// "%luM" for a whole number of megabytes, else "%luk", into buf (cut to fit; 24 bytes hold
// every amount); returns the length of the whole text.
int format_mem_amt(std::span<char> buf, u64 bytes);

// The text of a missing value (".", ".a" ... ".z", ".a_" ...), in a static buffer.
const char* mvprform(double value);

// Pieces of the renderer, exposed for the formatters of dates and tables.
void unloadf(numfmtdf* fi, const char* fmt);
void unloadz(digitsdf* z, double value);
void refround(digitsdf* dst, const digitsdf* z, int n);

}  // namespace dorir
