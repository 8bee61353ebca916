// The scratch string pool (a stack of buffers as long as a macro value or a command line) and
// the small string functions every parser uses.
#pragma once
#include <span>

#include "engine/base/base.h"
#include "engine/base/limits.h"
#include "engine/base/strutil.h"

namespace dorir {

extern char* allocchar_pool;  // base of the pool
extern char* allocchar_s;     // next free byte
extern char* allocchar_t;     // end of the pool

char* allocchar(long n);
// A buffer of macrolen bytes from the pool; empty, with a null data(), when it is exhausted.
std::span<char> allocmacro();
// Gives the pool back from mark on (a null mark leaves it).
void freechar(char* mark);
inline void freechar(std::span<char> mark) { freechar(mark.data()); }
char* allocchar_error();
int alloc_allocchar(long* sizeout);
void qfree_allocchar();

// Reads a quoted string from the tokenizer into dst (cut to fit); 0, or 198 (printed) when
// the token is not one.
int getquotedstr(std::span<char> dst);
void qedsave(const char* name, char c);

// Each writes its text into the caller's buffer (cut to fit) and returns it.
// text with "-" before it when negative, blanks before both to fill width.
char* padout(std::span<char> dst, const char* text, int negative, int width);
// The digits in text with thousands separators when they fit in width (below 80), padded to
// width; text unchanged otherwise (81 bytes hold every result).
char* inscomma(std::span<char> text, int width);
char* sprcomma(std::span<char> dst, unsigned long count, int width);
// The singular, or its plural by rule ("+s" adds, "-s" takes off, anything else replaces)
// unless count is 1 or -1; pluralstrz takes the count last.
char* pluralstr(std::span<char> dst, double count, const char* singular, const char* rule);
char* pluralstrz(std::span<char> dst, const char* singular, const char* rule, double count);
int cnvstoint4(const char* text, int* out);
int cnvstol(const char* text, long* out);

}  // namespace dorir
