// Labelled values and derived formats: a value shown by its value label when its set labels
// it (else by the display format), the format in which tables show statistics of a variable,
// and widening the formats of labelled variables so that their labels fit.
#pragma once
#include <span>
#include <string>

namespace dorir {

// x's label from the value-label set (null: none) placed by the format (cut to the width of a
// right-justified format, whole and padded for a "-" format, at most 511 characters), else
// sreforms(fmt, x). A missing x has no label.
std::string sreforml(const char* fmt, void* labelset, double x);
// The same into dst (cut to fit; 512 bytes hold every text); returns dst.
char* safereforml(std::span<char> dst, const char* fmt, void* labelset, double x);
// sreforml, written at the current output level.
int reforml(const char* fmt, void* labelset, double x);
// x's label cut to width columns, or x by the format, right-justified in width columns and
// written at the current output level.
int reformld(const char* fmt, void* labelset, int width, double x);
// Blanks in front of the text so that it fills width columns; a longer text stays as it is.
void rjust(std::string& text, int width);

// The format for statistics of a variable: the base format's width with the decimals, type and
// separators of the variable's e, f or g format; a date format itself; else the base format.
// dst (cut to fit; a fmt_t holds every format); returns dst.
char* suform(const char* basefmt, const char* varfmt, std::span<char> dst);
// As suform, with a date format wider than the base narrowed to the chopped default of its
// kind in the base width.
char* suformd(const char* basefmt, const char* varfmt, std::span<char> dst);
// Widens the e, f or g format entry fmt (a fmt_t) so that n characters (at most 244) fit.
void fixfmt(std::span<char> fmt, int n);
// Widens the formats of the labelled numeric variables first .. last (1-based) to their sets'
// longest labels, in the columns a label takes where it is shown (vlmaxcols), as the tables
// that show it count them.
void fixfmts(int first, int last);
// Widens the formats of the numeric variables that use the set name to its longest label (in
// columns, as fixfmts).
void fixsetfmts(const char* name);

}  // namespace dorir
