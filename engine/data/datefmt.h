// Date-time display formats: "%" and an optional "-" (left) or "~" (centred), then "t" and a
// kind letter (c ms, C ms with leap seconds, d days, w weeks, m months, q quarters, h
// half-years, y years, g generic) or "d" (the old form, kind d), then nothing (the kind's
// default layout), "0" and one or two digits (the default layout chopped to that width), or a
// layout in the current language (DDmonCCYY, HH:MM:SS.sss, Dayname, ...), which falls back to
// the old one-letter language (D/N/CY). The compiler, the renderer and the field placers.
#pragma once
#include <span>

#include "engine/base/base.h"

namespace dorir {

// Element codes of a compiled layout.
enum : u8 {
    DFE_CC = 1,        // century, two digits
    DFE_cc = 2,        // century
    DFE_YY = 3,        // year within the century, two digits
    DFE_yy = 4,        // year within the century
    DFE_Mon = 5,       // "Jan" .. "Dec"
    DFE_Month = 6,     // "January" .. "December"
    DFE_mon = 7,       // "jan" .. "dec"
    DFE_month = 8,     // "january" .. "december"
    DFE_NN = 9,        // month number, two digits
    DFE_nn = 10,       // month number
    DFE_DD = 11,       // day of the month, two digits
    DFE_dd = 12,       // day of the month
    DFE_JJJ = 13,      // day of the year, three digits
    DFE_jjj = 14,      // day of the year
    DFE_h = 15,        // half: 1 or 2
    DFE_q = 16,        // quarter: 1 .. 4
    DFE_WW = 17,       // week of the year, two digits
    DFE_ww = 18,       // week of the year
    DFE_HH = 19,       // hour 00-23
    DFE_Hh = 20,       // hour 01-12
    DFE_hH = 21,       // hour 0-23
    DFE_hh = 22,       // hour 1-12
    DFE_MM = 23,       // minute, two digits
    DFE_mm = 24,       // minute
    DFE_SS = 25,       // second, two digits
    DFE_ss = 26,       // second
    DFE_ds = 27,       // "." and tenths of a second
    DFE_dss = 28,      // "." and hundredths, two digits
    DFE_dsss = 29,     // "." and milliseconds, three digits
    DFE_LIT = 30,      // a literal: the next byte is the character
    DFE_GENERIC = 31,  // the value in "%9.0g" (the default of kind g)
    DFE_DAYNAME = 32,  // weekday name padded to 9
    DFE_Dayname = 33,  // weekday name
    DFE_dayname = 34,  // weekday name, first letter lower case
    DFE_Day = 35,      // "Sun" .. "Sat"
    DFE_day = 36,      // "sun" .. "sat"
    DFE_Da = 37,       // "Su" .. "Sa" (three columns)
    DFE_da = 38,       // "su" .. "sa" (three columns)
    DFE_am = 39,       // "am" or "pm"
    DFE_adm = 40,      // "a.m." or "p.m."
    DFE_AM = 41,       // "AM" or "PM"
    DFE_ADM = 42,      // "A.M." or "P.M."
};

constexpr int DATEFMT_ELEMS = 79;  // element bytes of a layout at most (a literal takes two)

// A compiled date-time format.
struct datefmtdf {
    i32 width;                        // display width: the sum of the elements' widths
    i32 chop;                         // 0, or the width of a chopped format
    i32 just;                         // -1 left, 0 centred, 1 right
    char kind;                        // 'c', 'C', 'd', 'w', 'm', 'q', 'h', 'y' or 'g'
    char elems[DATEFMT_ELEMS + 1];    // element codes, 0-terminated
};

// Compiles the format fmt into out; 0 when it compiles, 1 when it is no date format.
int compile_date_fmt(const char* fmt, datefmtdf* out);
// Renders value by the compiled format into dst (cut to fit; 512 bytes hold every text);
// returns dst. A value that is missing, outside 1 January 100 .. 31 December 9999 or of no
// date kind is shown as a number in the format's width.
char* formatdate(std::span<char> dst, const datefmtdf* dfmt, double value);
// Compiles fmt and renders value by it into dst (as formatdate), in "%9.0g" when fmt does not
// compile; returns dst.
char* pctfmtdate(std::span<char> dst, const char* fmt, double value);
// The chopped default format of a kind for a width: "%t", the kind, "0" and the width put in
// 9 .. 79 ("%tc012"); 8 bytes hold every one. Returns dst.
char* fmttchopped(std::span<char> dst, char kind, int width);
// Places the text in the buffer (without its surrounding blanks) in a field of w columns:
// left (just -1), centred (0, the odd blank in front) or right (1); a longer text stays whole.
// Nothing happens for w above 511 or a field the buffer cannot hold.
void strjustify(std::span<char> text, int w, int just);
// As strjustify, but a text longer than w is cut to w characters whose last two become "..".
void strchop(std::span<char> text, int w, int just);

}  // namespace dorir
