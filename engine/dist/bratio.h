// The regularised incomplete beta function ratio I_x(a, b) and its complement, each computed
// directly. Source: A. R. DiDonato and A. H. Morris, "Algorithm 708: Significant digit
// computation of the incomplete beta function ratios", ACM TOMS 18 (1992) 360-373 (BRATIO).
// Accuracy: about 14 significant digits of the smaller of w and w1 (measured in
// tests/unit/test_distacc.cpp against 30-digit references).
#pragma once
#include "engine/base/base.h"

namespace dorir {

// Error codes of bratio (w and w1 stay 0 when one is returned).
enum : int {
    BRATIO_NEGATIVE = 1,   // a or b negative
    BRATIO_BOTHZERO = 2,   // a = b = 0
    BRATIO_XRANGE = 3,     // x outside [0, 1]
    BRATIO_YRANGE = 4,     // y outside [0, 1]
    BRATIO_XY = 5,         // |x + y - 1| above 3 x 2^-52
    BRATIO_XA = 6,         // x = a = 0
    BRATIO_YB = 7,         // y = b = 0
    BRATIO_NOCONV = 8,     // a series or continued fraction did not converge in its step limit
};

// w = I_x(a, b), w1 = 1 - I_x(a, b) with y = 1 - x supplied by the caller; *ierr is 0 or a code.
void bratio(double a, double b, double x, double y, double* w, double* w1, int* ierr);

// The auxiliary series and expansions (exposed for the tests of their ranges).
double bpser(double a, double b, double x, double eps);
double bup(double a, double b, double x, double y, int n, double eps);
double bfrac(double a, double b, double x, double y, double lambda, double eps);
void bgrat(double a, double b, double x, double y, double* w, double eps, int* ierr);
double basym(double a, double b, double lambda, double eps);
double apser(double a, double b, double x, double eps);
double fpser(double a, double b, double x, double eps);
double brcomp(double a, double b, double x, double y);
double brcmp1(int mu, double a, double b, double x, double y);
// P(a, x) and Q(a, x) for a <= 1, given r = exp(-x) x^a / Gamma(a).
void grat1(double a, double x, double r, double* p, double* q, double eps);

}  // namespace dorir
