// Sweep-operator inversion of a symmetric block of a dense work array, with pivots chosen by
// size, pivots whose remaining variance falls below a tolerance dropped (their rows and
// columns come back zero), forced and deferred pivots, ridge retries and a debug trace.
#pragma once
#include "engine/base/base.h"

namespace dorir {

extern double matrind;    // floor of every pivot tolerance ("set tol 0", 1e-19)
extern double matrintol;  // relative tolerance ("set tol 1", 1e-9)
extern int matrinpivot;   // non-zero: pivots by size; 0: natural order ("set tol r", 1)
extern double matrintol2; // "set tol 2" (1e-8), read by nothing here
extern u8 matrin3flg;     // matrin3 had to add a ridge

// Inverts rows and columns first..last of values (row-major, leading dimension matsize) in
// place. forced: absolute pivot indices swept first, ended by -1 (null: none); defer: an
// absolute index swept last, or -1. Returns stopflag or the code of a failed inverse; work
// memory refused leaves as std::bad_alloc (909 at the dispatcher).
int matrinf(double* values, int first, int last, const int* forced, int defer);
int matrin(double* values, int first, int last, int defer);
// True when the upper triangle (the diagonal included) of rows and columns first..last of values
// (leading dimension ld), all that the sweep reads, holds a missing value, an infinity or a NaN.
bool blockhasmissing(const double* values, int ld, int first, int last);
// matrin with ridges of 1, 2, 4, ... times the absolute diagonal until no pivot whose diagonal
// was not 0 is dropped (matrin3flg tells whether one was added); 504 for a block holding a
// missing value and 506 when the ridged diagonal overflows, the block then as it came.
int matrin3(double* values, int first, int last, int defer);
// The same on an array of leading dimension ld.
int matrin_ld(double* values, int ld, int first, int last, const int* forced, int defer);

// The sweep operator on one pivot k of an n x n block (row-major, leading dimension ld) whose
// upper triangle holds the partly swept matrix; status[k] flips between 0 and 1. The
// reference form of the operator, kept for tests of the blocked inversion.
void sweep(double* a, int ld, int n, u8* status, int k);

}  // namespace dorir
