// Stored results r(), e() and s() as the rest of the engine reads and writes them: r() scalars,
// macros and matrices are named objects of kinds 20 to 24, e() of kinds 25 to 29, s() macros of
// kind 30, and a program level's pending return values live under kinds tied to its level.
#pragma once

#include <span>

#include "engine/base/base.h"

namespace dorir {

extern u8 retval_flag;       // 2 when r() results exist as named objects, else 0
extern double usresult[21];  // old-style saved results

// Clears the stored r() results.
void rclear();
void retval_clear();
void retval_zap();
// Stores the r() macro name (an empty value is stored as defined but empty).
int rmacsave(const char* name, const char* value);
// The r() macro name, or null.
const char* rmacfind(const char* name);
// Sets the r() scalar name; 0 or 950.
int retval_set_scalar(const char* name, double x);
// Sets the r() macro name; an empty text stores nothing. 0 or 950.
int retval_set_local(const char* name, const char* text);

// Replaces the pending r() results of that name of the running program level (scalar, macro,
// matrix) with the macro text; an empty text only removes them. 0 or 950.
int myretval_reset_local(const char* name, const char* text);
void myretval_erase(const char* name);
// Replaces the e() result of that name with the macro text (an empty text only removes it).
int estval_reset_local(const char* name, const char* text);
void estval_erase(const char* name);
// Removes every s() result.
void sretval_clear();
// Replaces the s() macro of that name with the text (an empty text only removes it). 0 or 950.
int sretval_reset_local(const char* name, const char* text);


// Lookups: the type code of what was found (15 a scalar, 2 a macro, 9 a matrix; 0 nothing),
// remembered for retval_get_as_string.
int retval_find(const char* name);
int estval_find(const char* name);
int sretval_find(const char* name);
int myretval_find(const char* name);
void retval_not_found();
// The result remembered by the last lookup as text (at most size - 1 characters).
void retval_get_as_string(char* dst, int size);


// The names of the stored results of class cls (3 r, 5 e, 6 s) and kind (1 scalars, 2 macros,
// 3 matrices, 4 functions), joined by blanks and kept below macrolen characters, into dst
// (cut to fit); 0.
int retvals_dir(int cls, int kind, std::span<char> dst);

// Scalars and matrices as expressions see them.
// 0 and the value of the numeric scalar name; non-zero when there is none.
int sclrld(const char* name, double* value, int print);
// Stores the numeric scalar name (a kind-15 object of length 0 holding the double); 0 or 950.
int sclrsv(const char* name, const double* value);
// 0 and the text of the string scalar name in buf; non-zero when there is none.
int ssclrld(const char* name, std::span<char> buf, int print);
// True when a user matrix of that name exists.
bool ismatrixname(const char* name);

}  // namespace dorir
