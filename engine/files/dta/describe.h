// The line printers of describe, shared by the description of the dataset in memory and of a
// dataset file (describe using). They stand with the dataset file's floor, above the parser
// whose number and name forms they print.
#pragma once

namespace dorir {

// One header line: the label at the text level, n with thousands separators in 14 columns at
// the result level, with showmax " (max=" max ")", then the note (when given and not empty):
// one beginning with "*" at the text level after 24 blanks (4 after a max), any other at the
// result level after 26 blanks (6 after a max).
void descline(const char* label, long n, int showmax, long max, const char* note);
// The column header of the variable lines (style 1 numbers, 2 full names, 0 otherwise) and
// its rule.
void descheader(int style);
// One variable line: number (style 1), name, storage type, display format, value-label name
// and variable label; hasnotes marks the label with "*".
void descrvar(int style, int number, const char* name, int type, const char* format, const char* lblname,
              const char* varlab, int hasnotes);
// The display format in a cell of |w| columns, left-justified when w is negative.
void display_format(const char* format, int w);
// A rule across the whole line and the end of the line.
void mydivline();

}  // namespace dorir
