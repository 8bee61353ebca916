// Complex scalar arithmetic: one complex result from one or two complex scalars given as real
// and imaginary parts. The operators meeting complex operands and the element-wise built-ins
// call these for each element. Every routine writes its result through re and im; a failure
// (a missing input part, a result that is not finite, a point outside the domain) gives the
// missing result, the system missing value in both parts. No routine reports an error.
#pragma once

namespace dorir {

void cxmult(double* re, double* im, double a, double b, double c, double d);  // (a+bi)(c+di)
void cxdiv(double* re, double* im, double a, double b, double c, double d);   // (a+bi)/(c+di)
void cxln(double* re, double* im, double a, double b);     // principal logarithm
void cxexp(double* re, double* im, double a, double b);    // exponential
void cxsqrt(double* re, double* im, double a, double b);   // principal square root
void cxpower(double* re, double* im, double a, double b, double c, double d);  // (a+bi)^(c+di)
void cxsincos(double* re, double* im, int which, double a, double b);  // sine (1) or cosine (0)
void cxsin(double* re, double* im, double a, double b);
void cxcos(double* re, double* im, double a, double b);
void cxtan(double* re, double* im, double a, double b);
void cxlgma(double* re, double* im, double a, double b);   // logarithm of the gamma function

}  // namespace dorir
