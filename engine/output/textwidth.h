// The columns a text takes where it is shown, and where it may be cut. The engine keeps text as
// bytes (storage types, length(), substr() and the file formats count bytes); every place that
// pads, aligns or cuts text to a width counts the columns of what is shown instead, through the
// functions here, so that a table's borders stand in one column whatever letters its labels hold.
//
// A character is a well-formed UTF-8 sequence, or a byte that begins none, which is a character
// of its own (shown as its Latin-1 letter). A character takes the cells a terminal gives it: one,
// two for the wide and full-width characters of East Asian scripts, none for a combining mark,
// which is drawn with the character before it. The tables of widths are in textwidth.cpp.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace dorir {

// The character at p (n bytes left, n at least 1): its length in bytes (1 to 4) with its code
// point in *c; a byte that begins no well-formed sequence is one byte whose code point is the
// byte's value (its Latin-1 letter).
int tw_char(const unsigned char* p, size_t n, char32_t* c);
// The cells a character takes: 0, 1 or 2.
int tw_cells(char32_t c);
// The columns the n bytes at s take (a text of ASCII alone takes n).
int tw_width(const char* s, size_t n);
inline int tw_width(std::string_view s) { return tw_width(s.data(), s.size()); }
// The bytes of the longest start of s that takes at most cols columns and ends between
// characters, a combining mark kept with the character before it; *used, where given, gets the
// columns that start takes. A negative cols is taken as 0.
size_t tw_cut(std::string_view s, int cols, int* used = nullptr);
// The bytes of s from its column `from` on (a character that stands across column `from` is
// left out): the counterpart of tw_cut, for the rest of a text cut at a width.
size_t tw_skip(std::string_view s, int from);

// s padded with blanks to cols columns: after the text (align < 0), before it (align > 0), or
// around it, the odd blank after it (align == 0). A text of cols columns or more comes back as
// it is: cutting is the caller's choice (tw_cut).
std::string tw_pad(std::string_view s, int cols, int align);

}  // namespace dorir
