// Text helpers: sized copies into fixed buffers, skipping and trimming blanks and white space
// (blank, tab, carriage return, line feed) in place, and the length of a UTF-8 character.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace dorir {

// Sized copies. cap is the size of the buffer at dst in bytes, terminator included, so at most
// cap - 1 characters are kept. Both always leave dst terminated (except when cap is 0, where
// nothing is written) and return true when the whole of src fitted, false when it was cut (or
// could not be stored at all). src may overlap dst.
//
// copyz replaces dst with src. catz appends src to the text already in dst; a dst that holds
// no terminator within cap is cut to cap - 1 characters and reported as cut.
bool copyz(char* dst, size_t cap, std::string_view src);
bool catz(char* dst, size_t cap, std::string_view src);
inline bool copyz(std::span<char> dst, std::string_view src) { return copyz(dst.data(), dst.size(), src); }
inline bool catz(std::span<char> dst, std::string_view src) { return catz(dst.data(), dst.size(), src); }

// A name (of a variable, macro, matrix, scalar, value-label set, program or class): at most 32
// characters and a terminator.
inline constexpr size_t NAME_CAP = 33;
using name_t = char[NAME_CAP];

char* skipblnk(char* s);
const char* skipblnk(const char* s);
char* skipws(char* s);
char* trimblnk(char* s);
char* trimws(char* s);

// The length (1 to 4) of the well-formed UTF-8 character at p, n bytes left (n at least 1), or
// 0 when there is none: no stray continuation byte, overlong form, surrogate or code point
// beyond U+10FFFF.
size_t utf8_char_length(const unsigned char* p, size_t n);

}  // namespace dorir
