// What the dynamic-panel GMM built-ins share: a real array seen as rows x cols doubles, the
// truncation of the counts and indices they are given, the zero-skipping block product every
// sum runs through, and the check that an output is none of the inputs it would overwrite.
#pragma once
#include <cmath>
#include <initializer_list>

#include "vuro/builtins-numeric/biframe.h"

namespace dorir {

// A real array matrix, row-major.
struct xdra {
    double* p;  // the elements
    i64 r, c;   // rows and columns
    double& at(i64 i, i64 j) const { return p[i * c + j]; }  // 0-based
};
inline xdra xd_ra(const mmatdf* m) { return {m_dbl(m), m->rows, m->cols}; }

// A count or index passed as a double, truncated toward zero; missing or huge values become
// large enough (either sign) to fail every bounds test.
inline i64 xd_iv(double x) {
    if (!(x < 1e15)) return i64{1} << 50;
    if (x < -1e15) return -(i64{1} << 50);
    return static_cast<i64>(std::trunc(x));
}

// Adds op(A) op(B) to C at (cr, cc), all offsets 0-based. op(A) is the block of A starting at
// (ar, ac) with arows x acols elements of A's own coordinates, transposed when ta; op(B) has
// nk columns and starts at (br, bc), transposed when tb. The loop runs over the columns of
// op(A) outermost, so that each element of C takes its terms in that order; a zero element of
// op(A) adds nothing and its row of op(B) is not read. No bounds are checked here.
void xd_kernel(const xdra& A, i64 ar, i64 ac, i64 arows, i64 acols, bool ta, const xdra& B, i64 br, i64 bc, i64 nk,
               bool tb, const xdra& C, i64 cr, i64 cc);

// Sets rows r0 .. r0 + nr - 1, columns c0 .. c0 + nc - 1 (0-based) of A to 0.
void xd_zero(const xdra& A, i64 r0, i64 nr, i64 c0, i64 nc);

// Reshapes an output to a real rows x cols array of zeros (with zero set) or of unspecified
// contents; false with m_xrc 3900.
bool xd_reshape(mmatdf* m, i64 rows, i64 cols, bool zero);

// True when no output is one of the others or one of the inputs; else m_xrc 3200.
bool xd_distinct(std::initializer_list<const mmatdf*> outs, std::initializer_list<const mmatdf*> ins);

// A panel's rows of a stacked matrix: first row (0-based) and count.
struct xdrows {
    i64 r0, n;
};
// True when the rows lie inside a matrix of total rows (an empty set always does).
inline bool xd_inside(xdrows s, i64 total) { return s.n <= 0 || (s.r0 >= 0 && s.n <= total && s.r0 <= total - s.n); }

}  // namespace dorir
