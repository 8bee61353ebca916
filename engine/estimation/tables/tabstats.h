// Tests and measures of association of a two-way table of whole counts: Pearson's and the
// likelihood-ratio chi-squared, Cramér's V, gamma, Kendall's tau-b, and Fisher's exact test (by
// complete enumeration for 2 × 2 tables, by the network algorithm for larger ones); and the
// statistic line they and the exact tests print.
#pragma once
#include <vector>

#include "engine/base/base.h"

namespace dorir {

constexpr int TB_STRIDE = 81;   // entries of a row of a count table
constexpr int TB_MAXROWS = 1200;  // rows of a two-way table
constexpr int TB_MAXCOLS = 80;    // columns of a two-way table

// A table of whole counts in display order: cells in rows 0 … r-1 and columns 0 … c-1, row
// totals in column c, column totals in row r, the grand total at [r][c]; rows of TB_STRIDE
// entries. 64-bit, so that no sum of frequency weights can overflow.
struct tbcounts {
    std::vector<i64> v;  // the entries
    int r = 0;           // rows
    int c = 0;           // columns
    i64& at(int i, int j) { return v[static_cast<size_t>(i) * TB_STRIDE + static_cast<size_t>(j)]; }
    i64 at(int i, int j) const { return v[static_cast<size_t>(i) * TB_STRIDE + static_cast<size_t>(j)]; }
};

// The statistics asked for.
struct tbstatopts {
    int chi2 = 0, lrchi2 = 0, V = 0, gamma = 0, taub = 0;
};

// Removes the rows whose entries (total included) are all 0, then, when more than one row is
// left, the columns likewise; the rest keep their order.
void rmzeros(tbcounts* t);
// Pearson (lr 0) or likelihood-ratio (lr 1) chi-squared of the table; missing when it cannot
// be formed.
double getchi(int lr, const tbcounts& t);
// Computes, posts (r() and the old-style slots) and prints the statistics asked for, in the
// order Pearson, likelihood ratio, Cramér's V, gamma, tau-b.
void tab2stats(const tbcounts& t, const tbstatopts& o);

// One cell's Pearson and likelihood-ratio contributions (missing when the expected count is 0).
double chi2of(double O, double R, double C, double N);
double lrchi2of(double O, double R, double C, double N);
// Adds x to *acc; either being missing makes *acc missing.
void sumit(double* acc, double x);

// The statistic line: the label (len its visible length when it holds markup, else 0) ending in
// column 25, "(df)" when df is not -1, " = ", then by kind: 3 the probability p alone; else the
// value, and when p is not missing "Pr = " (kind 1) or "ASE = " (kind 0) and p.
void tab2prl(const char* label, int len, int df, int kind, double value, double p);

// Fisher's exact test of a 2 × 2 table by enumeration: posts and prints the two-sided and the
// one-sided probability. The cells are rewritten (the totals are not). 0 or the Break code.
int fet(tbcounts* t);
// The enumeration behind fet, for any table of at most 80 columns: the two-sided probability
// and, for a 2 × 2 table, the two tail sums and the side of the observed table (-1 lower,
// 1 upper, 0 both). Nothing is posted or printed. 0 or the Break code.
int fet_u(tbcounts* t, double* p, double* lower, double* upper, int* side);
// Fisher's exact test of a table larger than 2 × 2 by the network algorithm (fenet.cpp), with
// the workspace factor kmem of exact(#) and the stage log unless nolog: the probability into
// r(p_exact) and old-style slot 8, nothing printed after the log. The table may be transposed
// (the buffer must have room for max(r, c) + 1 rows). 0, or 149 (more than 80 rows or columns,
// before anything is allocated), 909, 910, 1400 after their messages, 2001 (a zero margin) or
// the Break code.
int fexact(tbcounts* t, int kmem, int nolog);

}  // namespace dorir
