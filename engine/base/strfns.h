// The engine's string routines: search, case, trimming and reversal of NUL-terminated byte
// strings in place (sized copies are copyz and catz of strutil.h). Positions are 1-based byte positions; a blank is the
// space character only; letters are the ASCII letters, so bytes 128-255 (and any invalid
// UTF-8) are plain bytes that no routine changes.
#pragma once
namespace dorir {

// Where s2 first occurs in s1 (1-based), 0 when nowhere; an empty s2 is found at 1 in a
// non-empty s1, and nothing is found in an empty s1.
int kv_strindex(const char* s1, const char* s2);
// The first position of s1 whose byte does not occur in s2, 0 when none (an empty s2 gives 1
// for a non-empty s1).
int kv_strindexnot(const char* s1, const char* s2);

// a-z made A-Z; returns s.
char* stupper(char* s);
// A-Z made a-z; returns s.
char* stlower(char* s);
// Letters lower case, except a letter that starts the string or follows a byte that is no
// letter, which is upper case ("mcDONALD's x1y" gives "Mcdonald'S X1Y"); returns s.
char* stproper(char* s);
// Leading blanks removed; returns s.
char* ltrim(char* s);
// Trailing blanks removed; returns s.
char* rtrim(char* s);
// Every run of two or more blanks between the first and the last non-blank made one blank;
// leading and trailing blanks stay; returns s.
char* itrim(char* s);
// The bytes in reverse order; returns s.
char* streverse(char* s);

inline bool isasciiupper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
inline bool isasciilower(unsigned char c) { return c >= 'a' && c <= 'z'; }
inline bool isasciiletter(unsigned char c) { return isasciiupper(c) || isasciilower(c); }
inline bool isasciidigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace dorir
