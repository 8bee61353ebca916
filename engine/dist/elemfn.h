// Elementary functions under the incomplete beta and gamma ratios (bratio.cpp, gratio.cpp):
// machine constants, error function, exp(x) - 1, ln(1 + x), log-gamma pieces, the beta
// function's logarithm and digamma. Source: A. R. DiDonato and A. H. Morris, "Algorithm 708:
// Significant digit computation of the incomplete beta function ratios", ACM TOMS 18 (1992)
// 360-373, whose auxiliary routines these are, with the published approximations. Accuracy,
// measured by tests/unit/test_distkern.cpp against 25-digit references over each routine's
// range: relative error within 16 units of 2^-52 (3.6e-15; the worst seen is about 10 units),
// but for erfc1 beyond 1/2, where exp(-x^2) carries the rounding of x^2 (x^2/2 units more, about
// 2.5e-14 near x = 26), and for psi near its zero 1.4616... (the zero is a rounded double) and
// from 2147483647 on (ln x there: relative error up to 1.1e-11).
#pragma once
#include "engine/base/base.h"

namespace dorir {

// Integer machine constants of IEEE arithmetic (i = 1..10: integer base, integer digits,
// largest integer, float base, single digits, single emin, single emax, double digits,
// double emin, double emax).
int ipmpar(int i);
// spmpar(1) = 2^-52 (relative precision), spmpar(2) = 2^-1022 (smallest normal),
// spmpar(3) = the largest double.
double spmpar(int i);
// exparg(0): the largest argument of exp without overflow; exparg(1) (any non-zero l): the most
// negative argument without underflow, both times 0.99999.
double exparg(int l);

inline double fifdmax1(double a, double b) { return a < b ? b : a; }
inline double fifdmin1(double a, double b) { return a < b ? a : b; }
inline double fifdsign(double a, double b) { return b < 0 ? -(a < 0 ? -a : a) : (a < 0 ? -a : a); }
inline long fifidint(double a) { return static_cast<long>(a); }
inline long fifmod(long a, long b) { return a % b; }

double erf1(double x);               // the error function
double erfc1(int ind, double x);     // erfc(x); times exp(x^2) when ind is non-zero
double rexp(double x);               // exp(x) - 1
double alnrel(double a);             // ln(1 + a)
double rlog1(double x);              // x - ln(1 + x)
double rlog(double x);               // x - 1 - ln x, accurate near 1 (the incomplete gamma's)
double esum(double mu, double x);    // exp(mu + x)
double gam1(double a);               // 1/Gamma(a + 1) - 1 for -0.5 <= a <= 1.5
double gamln1(double a);             // ln Gamma(1 + a) for -0.2 <= a <= 1.25
double gamln(double a);              // ln Gamma(a) for a > 0
double algdiv(double a, double b);   // ln(Gamma(b) / Gamma(a + b)) for b >= 8
double bcorr(double a, double b);    // del(a) + del(b) - del(a + b), Stirling remainders, a, b >= 8
double gsumln(double a, double b);   // ln Gamma(a + b) for 1 <= a, b <= 2
double betaln(double a, double b);   // ln Beta(a, b)
double psi(double x);                // digamma; 0 where it is not defined; ln x from 2147483647 on
// The continued fraction for Q(a, x) exp(x) x^-a Gamma(a), converged when two successive
// approximants agree to tol (relative); NaN after 10000 steps.
double gamcf(double a, double x, double tol);

}  // namespace dorir
