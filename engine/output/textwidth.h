// The columns a text takes where it is shown, and where it may be cut. The engine keeps text as
// bytes (storage types, length(), substr() and the file formats count bytes); every place that
// pads, aligns or cuts text to a width counts the columns of what is shown instead, through the
// functions here, so that a table's borders stand in one column whatever letters its labels hold.
//
// A character is a well-formed UTF-8 sequence, or a byte that begins none, which is a character
// of its own (shown as its Latin-1 letter). A character takes the cells a terminal gives it: one,
// two for the wide and full-width characters of East Asian scripts and the emoji shown as
// pictures, none for a combining mark, which is drawn with the character before it. The widths
// are those of the Unicode library utf8proc (textwidth.cpp), for the engine and the windows alike.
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
// The bytes of ASCII the n bytes at s begin with (n when they are all ASCII): up to there a
// byte is a column. Most texts shown are short and of ASCII, which is seen here without a call;
// a long one is read eight bytes at a time.
size_t tw_ascii_long(const char* s, size_t n);
inline size_t tw_ascii(const char* s, size_t n) {
    if (n > 16) return tw_ascii_long(s, n);
    for (size_t i = 0; i < n; i++)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return i;
    return n;
}
// The columns the n bytes at s take (a text of ASCII alone takes n); tw_width_rest counts them
// when the first ascii bytes are known to be ASCII.
int tw_width_rest(const char* s, size_t n, size_t ascii);
inline int tw_width(const char* s, size_t n) {
    const size_t a = tw_ascii(s, n);
    return a == n ? static_cast<int>(n) : tw_width_rest(s, n, a);
}
inline int tw_width(std::string_view s) { return tw_width(s.data(), s.size()); }
// The bytes of the longest start of s that takes at most cols columns and ends between
// characters, a combining mark kept with the character before it; *used, where given, gets the
// columns that start takes. A negative cols is taken as 0.
size_t tw_cut(std::string_view s, int cols, int* used = nullptr);
// The same within at most bytes bytes too (the room left in a buffer of fixed size): a
// character that would not fit whole is left out.
size_t tw_cut(std::string_view s, int cols, size_t bytes, int* used);
// The bytes of s from its column `from` on (a character that stands across column `from` is
// left out): the counterpart of tw_cut, for the rest of a text cut at a width.
size_t tw_skip(std::string_view s, int from);

// s padded with blanks to cols columns: after the text (align < 0), before it (align > 0), or
// around it, the odd blank after it (align == 0). A text of cols columns or more comes back as
// it is: cutting is the caller's choice (tw_cut).
std::string tw_pad(std::string_view s, int cols, int align);
// The same done to s in place.
void tw_padto(std::string& s, int cols, int align);
// s cut to cols columns (tw_cut) and padded to them (tw_pad): a field of exactly cols columns.
std::string tw_fit(std::string_view s, int cols, int align);

// s in ISO 8859-1, the encoding of the PostScript fonts the page and graph writers set up: a
// character of Latin-1 as its byte, any other as a "?" for each column it takes (a wide
// character two, a combining mark none), so that the text keeps the columns it has on the
// screen. s is text as shown (UTF-8; a byte that begins no sequence stands for itself).
std::string tw_latin1(std::string_view s);

}  // namespace dorir
