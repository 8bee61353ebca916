// Decoded display formats: a %fmt text taken apart by chkfmt (date formats by the date-format
// compiler of datefmt.h).
#pragma once

#include <span>

#include "engine/base/base.h"
#include "engine/data/datefmt.h"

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

// Takes the format fmt apart into info; 0 when it is valid for mode.
int chkfmt(const char* fmt, int mode, fmtinfodf* info);
// A display format read from a file, checked as the format command checks one given for a
// variable of the storage type: a valid format of the type's kind (string or numeric) is kept;
// anything else is replaced by the type's default format, with a note at the text level that
// names the variable. True when it was replaced.
bool fmtfromfile(std::span<char> fmt, int type, const char* varname);
// The width of a valid format, or -1.
int stfmtwidth(const char* fmt);
// The format as every release reads it (a decimal comma made a point; "%9.0g" when invalid)
// into dst (cut to fit; a fmt_t holds every format); returns dst.
char* portablefmt(std::span<char> dst, const char* fmt);
// The nearest format of the old releases into dst (cut to fit); returns dst.
char* get113fmt(std::span<char> dst, const char* fmt);

// The width of a display format; 9 when fmt is not a valid format.
int strfmtwid(const char* fmt);
// A printf string conversion of the format's width into dst (cut to fit; 16 bytes hold every
// one): "%" and the width signed by mode (-1 left; 0 the format's justification, so that a
// centred format gets 0; other modes right) and "s"; "%9s" for an invalid format. Returns dst.
char* strfmt(const char* fmt, std::span<char> dst, int mode);

}  // namespace dorir
