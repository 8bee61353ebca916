// The string functions of the expression language: the routines behind their opcodes.
#pragma once
#include <span>

namespace dorir {

// Installs the routines of the string opcodes (start-up; a second call changes nothing).
void strfcn_register();

// The routines write their result into out, cut to fit (a string slot holds every result).
// substr(s, pos, len).
void substr(std::span<char> out, const char* s, double pos, double len);
// subinstr(s1, s2, s3, n) (word: subinword): the first n occurrences of s2 in s1 replaced by
// s3 (n missing: all), the result cut to 244 bytes. An empty s2 gives the empty string.
void subinstr(std::span<char> out, const char* s1, const char* s2, const char* s3, double n, bool word);
// word(s, n): the n-th word, counting from the end for a negative n.
void lcl_wordfcn(std::span<char> out, const char* s, double n);
// The number of words (runs of non-blanks) in s.
int lcl_wordcntfcn(const char* s);
// strmatch(s, pattern): 1 when s matches the pattern of "*" and "?", else 0.
int dmatchfcn(const char* s, const char* pattern);

}  // namespace dorir
