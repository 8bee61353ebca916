// The least-squares kernel behind regress and the other linear estimators: the scaled
// Cholesky solve of the normal equations with forward and back substitution, coefficients
// from a stored inverse, the inverse from the Cholesky factor, the residual sum of squares by a
// pass over the data, residual and leverage-adjusted scores, the Wald test that coefficients
// are zero, the variances of the variables, the old-style results and the filter of "no
// observations". The normal equations are held in double-double (ddreal.h): the cross
// products come without rounding error from the accumulation, and every inner product of the
// solve keeps about 106 bits, so that the coefficients are those of the exact least-squares
// problem to the double's own precision on ill-conditioned designs as well.
#pragma once
#include "engine/base/base.h"
#include "engine/expr/ddreal.h"

namespace dorir {

struct s_pa;
struct robustdf;

// Dense arrays are row-major with leading dimension ld: element (i, j) of A is A[i ld + j].
// A diagonal element that is exactly 0 marks a dropped (collinear) index, which every routine
// skips (its solution and inverse entries are 0).

// Scales A (order n) to unit diagonal: scale_i = sqrt(A_ii) (1 for a zero diagonal).
void scalemat(ddreal* scale, ddreal* A, int ld, int n);
// In-place lower Cholesky factor of indexes first..last of the scaled A; a pivot not above
// 1.176836507e-16 (j - first + 1) fails with 506 (no message). 0, 506 or 1 (Break).
int cholesky(ddreal* A, int ld, int first, int last);
// L x = r and L' x = r for the first n indexes; a zero pivot gives 0.
int forwardsolve(ddreal* x, int n, const ddreal* L, int ld, const ddreal* r);
int backsolve(ddreal* x, int n, const ddreal* L, int ld, const ddreal* r);
// Solves A b = r over the first n indexes by the scaled Cholesky solve; A is overwritten by
// its scaled factor and scale (n entries) receives the scales. 0, 506 or 1.
int calcbetabs(ddreal* b, int n, ddreal* A, int ld, const ddreal* r, ddreal* scale);
// V = A^-1 over the first n indexes from the factor and the scales calcbetabs left; rows and
// columns of dropped indexes are 0.
void cholinverse(ddreal* V, int ldv, int n, const ddreal* L, int ld, const ddreal* scale);
// b = V r over the first n indexes.
void calcbetamat(ddreal* b, int n, const ddreal* V, int ld, const ddreal* r);

// Data passes over the sample of the command line cl (observations of its range whose marker
// fastaccess1 is non-zero; weights in fastaccess2 when it has weights; y is the first variable
// of its list, x_h the (h+1)-th). k coefficients, the last the constant when cons.
struct cmdline;
// The (weighted) residual sum of squares; 0 or 1 (Break), 1400 when it overflows.
int reg2ess(const cmdline& cl, double* rss, const ddreal* b, int k, int cons);
// For tests: the residual pass one observation at a time, as on a processor without FMA, even
// where eight observations are taken at once (the sum is the same either way).
void lsplainpass(bool on);
// The residuals (times the weight when weighted) into variable var.
int reg2score(const cmdline& cl, int var, const double* b, int k, int cons);
// The projection of the regressors on instruments: x-hat_a = sum over o of G[a ld + o] z_o, the
// z_o the nz variables of the parsed list from position zfirst on, then 1 when the model has a
// constant (column nz).
struct ivmapdf {
    const double* G = nullptr;
    int ld = 0;
    int zfirst = 0;
    int nz = 0;
};
// HC2 (rob->hc2) or HC3 scores: the weighted residual divided by sqrt(1 - h) or 1 - h, with h
// the leverage from the unscaled inverse V; leverage one stores 0 and sets rob->zerov. With map
// the leverage is the diagonal of the two-stage hat matrix, h = x' V x-hat, and one or more
// counts as one.
int reg2score2(const cmdline& cl, robustdf* rob, const double* b, double* x, const double* V, int ld, int k, int cons,
               const ivmapdf* map = nullptr);
// Completes the inverse of a fit about the means: V (k x k, leading dimension k) holds the
// inverse of the centred cross products of the n = k - 1 slopes; the constant's row and column
// and its coefficient b[k - 1] come from the means xbar of the regressors and ybar.
void consfromcentred(ddreal* V, int k, const ddreal* xbar, ddreal ybar, ddreal N, ddreal* b);

// The Wald statistic that the coefficients outside list (ended by -1) are zero, from b and the
// variance V (k x k, leading dimension ld; both are changed: b is 0 at dropped and listed
// indexes, V holds the generalised inverse). a is the expected degrees of freedom or -1.
int tzero(int* rank, double* W, int a, int k, const int* list, double* b, double* V, int ld);
int tzerocons(int* rank, double* W, int a, int k, int cons, double* b, double* V, int ld);

// "s2": for j = 1..p, M_jj / N less (M_0j / N)^2 when not centred, floored at 0, stored as a
// row vector (M of leading dimension ld, N = M_00). 0, 2000 (N not positive) or 950.
int savevar(const double* M, int ld, int p, int centred);
// Copies nine statistics of the fit into the old-style results; returns the root MSE.
double regrslt(const s_pa* rec);
// A negative code becomes 2000; 2000 and 2001 become 0 under the by prefix.
int ret2000(int rc);

}  // namespace dorir
