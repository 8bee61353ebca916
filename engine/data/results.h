// Stored results r(), e(), s() and the pending return() values of the running program level.
// r() scalars, macros and matrices are named objects of kinds 20-24, e() of kinds 25-29, s()
// macros of kind 30, and a level's pending return values live under the kinds L+64 (scalars),
// L+128 (macros), L+192/256/320 (matrices and their stripes), L = typelmac. The first 20
// scalars of r() and of e() sit in two internal tables instead, so that the common case costs
// no store allocation. Every find leaves the found result behind for the get operations.
#pragma once

#include <span>

#include "engine/base/base.h"

namespace dorir {

// Result family codes.
enum : int { RF_R = 3, RF_RETURN = 4, RF_E = 5, RF_S = 6 };
// Found-type codes of the finds.
enum : int { RFOUND_NONE = 0, RFOUND_SCALAR = 15, RFOUND_MACRO = 3361, RFOUND_MATRIX = 9 };

extern u8 retval_flag;       // bit 1: the internal r() table is in use; bit 2: r() objects may exist
extern double usresult[21];  // old-style saved results
constexpr int RV_TABLE = 20;  // slots of each internal table
extern double local_retval[RV_TABLE];
extern char local_retval_name[RV_TABLE][33];
extern int local_retval_n;
extern double local_estval[RV_TABLE];
extern char local_estval_name[RV_TABLE][33];
extern int local_estval_n;

// ---- finding and getting ----------------------------------------------------------------------
int val_find(const char* name, int scalarkind, int macrokind, int matrixkind);
int retval_find(const char* name);
int estval_find(const char* name);
int sretval_find(const char* name);
int myretval_find(const char* name);
int gretval_find(int family, const char* name);
void retval_not_found();
double retval_get_as_double();
char* retval_get_as_string(char* dst, int size);
int retval_get_as_double_any(double* x);
const char* retval_get_strptr();
double estval_get_double(const char* name);
char* estuseshort(const char* name, char* buf, int buflen);
// The name of internal scalar i (a name_t holds it; cut to fit) and its value; false past the
// last one.
bool retval_get_internal_scalar(int i, std::span<char> namebuf, double* x);
bool estval_get_internal_scalar(int i, std::span<char> namebuf, double* x);
bool lhs_get_internal_scalar(int family, int i, std::span<char> namebuf, double* x);

// ---- setting ----------------------------------------------------------------------------------
// Appends r(name) = x (no check for an existing name); 0 or 950 when the store refuses.
int retval_set_scalar(const char* name, double x);
void retval_reset_scalar(const char* name, double x);
// Stores a non-empty text as r(name); 0 or 950.
int retval_set_local(const char* name, const char* text);
// Replaces the r() macro name with value, also when it is empty; and reads it (null: none).
int rmacsave(const char* name, const char* value);
const char* rmacfind(const char* name);
int estval_set_scalar(const char* name, double x);
int estval_reset_scalar(const char* name, double x);
int estval_set_local(const char* name, const char* text);
int estval_reset_local(const char* name, const char* text);
int sretval_reset_local(const char* name, const char* text);
int myretval_reset_scalar(const char* name, double x);
int myretval_reset_local(const char* name, const char* text);

// ---- erasing, clearing, moving ----------------------------------------------------------------
void retval_erase(const char* name);
void estval_erase(const char* name);
void myretval_erase(const char* name);
void retval_clear();
void rclear();
void retval_zap();
void estval_clear();
void estval_partial_clear_for_post();
void estval_partial_clear_for_huber();
void sretval_clear();
void myretval_clear();
int retval_internal_to_dynamic();
int estval_internal_to_dynamic();
int myretval_add();

// The estimation code of the last built-in estimation, 0 none, and its operator flag.
extern int lastest;
extern u8 lastest_op;

// ---- listings -------------------------------------------------------------------------------------
// The names of the results of family (3 r, 5 e, 6 s) and kind (1 scalars, 2 macros,
// 3 matrices, 4 functions), joined by blanks, into dst (macrolen bytes); 0 or 1000.
int retvals_dir(int family, int what, std::span<char> dst);
// The "Retvals" section of the debug report: the internal r() table.
void retval_debug();

// ---- scalars (scalars.cpp) ----------------------------------------------------------------------
int sclrsv(const char* name, const double* x);
int ssclrsv(const char* name, const char* text);
// 0 and the value of the numeric scalar name; 109 (a string scalar) or 111 (none), with the
// message when print is set.
int sclrld(const char* name, double* value, int print);
int ssclrld(const char* name, std::span<char> buf, int print);
// True when name is a valid name and a user matrix of that name exists.
bool ismatrixname(const char* name);

}  // namespace dorir
