// Matrix operations with dimension tests for the VAR standard-error commands (_varfstd,
// _fevdstd, _sfevdstd): each works on open matrix handles, checks the shapes of its operands
// and of its output (which the caller created beforehand), and on a mismatch prints a message
// naming the operand and returns 503 without touching any element. Products accumulate in
// double precision in natural index order from 0. Outputs may not alias inputs unless stated.
#pragma once
#include "engine/matrix/matstore.h"

namespace dorir {

// Messages: dim_error and misalloc_error end with the conformability error (503);
// notvec_error returns 503 and notgmat_error 498 without a further message.
int dim_error(const char* text);
int misalloc_error(const char* text, int er, int ec, int rr, int rc);
int notvec_error(const char* text);
int notgmat_error(const char* text);

void initm(const matdf* a, double v);                         // every element of A = v
void smprod(const matdf* a, double s);                        // A = s A
int smprod2(const matdf* a, const matdf* b, double s);        // B = s A
int madd2(const matdf* a, const matdf* b);                    // A = A + B
int madd(const matdf* a, const matdf* b, const matdf* c);     // C = A + B
int msub(const matdf* a, const matdf* b, const matdf* c);     // C = A - B
int mprod(const matdf* a, const matdf* b, const matdf* c);    // C = A B
int mprodt(const matdf* a, const matdf* b, const matdf* c);   // C = A B'
int kron(const matdf* a, const matdf* b, const matdf* c);     // C = A kron B
int iprod(const matdf* a, const matdf* b, double* out);       // out = a b' (row vectors)
int miprod(const matdf* a, const matdf* b, int r, double* out);   // row r (1-based) of A times column b
int miprod2(const matdf* a, const matdf* b, int r, const matdf* c);  // C = A (row r of B)'
int oprods(const matdf* a, const matdf* w, const matdf* b, const matdf* c, const matdf* t);  // C = A W B'
int oprods2(const matdf* a, const matdf* w, const matdf* b, double* out, const matdf* t);    // a W b'

}  // namespace dorir
