// Longest and shortest remaining paths of the network algorithm for Fisher's exact test, and
// the small integer-vector utilities of the algorithm. For remaining row totals (ascending,
// zeros allowed) and remaining column totals (ascending, positive) the longest path is the
// largest and the shortest path the smallest value of Σ_j ln(c_j!) − Σ_ij ln(n_ij!) over the
// tables with those margins. The searches use fixed-size local arrays; nothing is allocated.
#pragma once
#include "engine/estimation/tables/festore.h"

namespace dorir {

// The longest remaining path of r rows and k columns whose Σ ln(c_j!) is S: an exact search on
// small problems, else (and when the search gives up) the closed form of feLPbnd. Break ends
// the search early; the caller tests stopflag.
double feLP(const fectx& x, int r, const int* rows, int k, const int* cols, double S);
// The shortest remaining path, or x.bign when no bound was found.
double feSP(const fectx& x, int r, const int* rows, int k, const int* cols, double S);
// The closed form of the longest path: each row spread evenly over equal columns, unequal
// columns made equal by a row of their deficits.
double feLPbnd(const fectx& x, int r, const int* rows, int k, const int* cols);
// The shortest path on the problem reduced to equal columns, with the rows that fill whole
// columns removed; 0 when they fill every column, x.bign when the search gives up. obj and
// status are the search's value pair and its (found, counter) pair.
double feSPbnd(const fectx& x, int r, const int* rows, int k, const int* cols, double* obj, int* status);

// 1 when every two rows of the r × k table T (row stride FE_MAXDIM) differ by at most 1 in
// every column; feMinCheck2 the same for every two columns in every row.
int feMinCheck1(int r, int k, const int* T);
int feMinCheck2(int r, int k, const int* T);

// The largest (smallest) of n values spaced stride apart, the first of equal extremes; its
// index × stride into *pos. n ≤ 0 gives −2147483647 (2147483647) and position 0.
int feImax(int n, const int* v, int stride, int* pos);
int feImin(int n, const int* v, int stride, int* pos);
// The sum of n values spaced stride apart.
i64 feIsum(int n, const int* v, int stride);
// Copies n values; f1Icopy leaves out the one at index skip (n − 1 values written).
void feIcopy(int n, const int* src, int sstride, int* dst, int dstride);
void f1Icopy(int n, int skip, const int* src, int sstride, int* dst, int dstride);
// Sorts v[0 … n−1] ascending in place (f1Sort: v[lo … hi], quicksort on the last element).
void feSort(int n, int* v);
void f1Sort(int* v, int lo, int hi);

}  // namespace dorir
