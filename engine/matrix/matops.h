// Whole-matrix operations for built-in estimators: plain names in the kind of dynmattype,
// full results, stripes left to the caller. Each returns 0 (or stopflag) or a return code
// (908 beyond matsize, 909 work memory, 950 store refused, 503 shapes, 9802 eigen failure).
#pragma once
#include "engine/base/base.h"

namespace dorir {

double mattrace(const char* name, int kind);
int matorth(const char* a, const char* b);
int matext(const char* dst, int r, int c, const char* src, int r0, int c0);
int mat01(const char* name, int n, double value);
int matfel(const char* dst, const char* src, double (*f)(double));
int matf2el(const char* dst, const char* a, const char* b, double (*f)(double, double));
// Products: flags bit 0 transposes B, bit 1 transposes A; bits 2-3 pick the product
// (0 A'B', 1 A' diag(B row 0), 2 diag(A row 0) B', 3 D A' D with D = diag(B row 0)).
int matmult(const char* dst, const char* a, const char* b, int flags);
// A becomes its eigenvectors (columns), L the 1 x n row of eigenvalues in descending order.
int mateigen(const char* a, const char* l);
int matinvrs(const char* dst, const char* src);
int matdiag(const char* dst, const char* src);

}  // namespace dorir
