// Symmetric eigen decomposition and the singular value decomposition, through LAPACK, with
// the program's fixed order and sign of the vectors.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// Decomposes the symmetric matrix in a (n x n, row-major, leading dimension ld; only the lower
// triangle is read): d receives the eigenvalues in descending order (equal ones keep their
// ascending-order places) and column j of a the unit eigenvector of d[j], its component sum
// non-negative. 0 or 1 (not converged, nothing printed); a failed allocation of the work
// memory passes to the caller.
int eigenrs_ld(int n, double* a, int ld, double* d);
// The same with leading dimension matsize.
int eigenrs(int n, double* a, double* d);

// sqrt(a^2 + b^2) without destructive overflow or underflow.
double pythag(double a, double b);

// Singular value decomposition of the m x n row-major matrix a (m >= n): a = U diag(w) V',
// u m x n, w n (descending), v n x n, all row-major. For every column j whose sum of U's
// elements is negative, column j of U and of V is negated. 0 or 430 (no convergence); a failed
// allocation passes to the caller.
int svd_rm(int m, int n, const double* a, double* u, double* w, double* v);

}  // namespace dorir
