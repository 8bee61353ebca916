// Decoded display formats (a %fmt text taken apart by chkfmt) and compiled date
// display formats.
#pragma once

#include <span>

#include "engine/base/base.h"

namespace dorir {

struct fmtinfodf {
    i32 just;      // -1 left ("-"), 0 centred ("~"), 1 right
    i32 width;     // 1..244
    i32 decimals;  // digits after the decimal point; 0 for formats without them
    char cls;      // 'g' numeric, 'f' for the f letter, 's' string
    char letter;   // 'e', 'f', 'g', 's', 'H', 'L', 'x' or 't' (dates)
    char datekind; // for dates the kind letter of the compiled date format, else 0
    char comma;    // 'c' with thousands separators, else ' '
    char deccomma; // 1 when the comma was written as decimal point
};

// A compiled date-time display format.
struct datefmtdf {
    i32 just;       // -1 left, 0 centred, 1 right
    i32 width;      // display width
    char kind;      // 'c', 'C', 'd', 'w', 'm', 'q', 'h', 'y', 'g'
};

// Takes the format fmt apart into info; 0 when it is valid for mode.
int chkfmt(const char* fmt, int mode, fmtinfodf* info);
// The width of a valid format, or -1.
int stfmtwidth(const char* fmt);
// The format as every release reads it (a decimal comma made a point; "%9.0g" when invalid)
// into dst (cut to fit; a fmt_t holds every format); returns dst.
char* portablefmt(std::span<char> dst, const char* fmt);
// The nearest format of the old releases into dst (cut to fit); returns dst.
char* get113fmt(std::span<char> dst, const char* fmt);

// Compiles a date display format ("%td", "%-tcDDmonCCYY", ...); 0 when valid.
int compile_date_fmt(const char* fmt, datefmtdf* out);

// Renders value by the date-time format fmt into dst (cut to fit; 512 bytes hold every text).
void pctfmtdate(std::span<char> dst, const char* fmt, double value);

}  // namespace dorir
