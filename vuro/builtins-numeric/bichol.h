// The engine's Cholesky factorisation of a real array, shared by _cholesky() and the built-ins
// that factor a covariance matrix of their own (the GHK simulator).
#pragma once

namespace dorir {

// Replaces the leading n x n block of the row-major array a (leading dimension ld) by its lower
// Cholesky factor L, A = L L', read from the block's lower triangle (LAPACK's dpotrf), and
// clears the block's upper triangle. false when the lower triangle holds a missing value or the
// block is not positive definite, or with the run-time code 3930 set after an argument error.
bool bi_cholesky_u(double* a, int n, int ld);

}  // namespace dorir
