// Gauss-Hermite quadrature for the weight function exp(-x^2): the n nodes x1 > x2 > ... > xn
// (symmetric about 0) and their positive weights, which sum to sqrt(pi), such that
// the integral of f(x) exp(-x^2) is approximately sum w_i f(x_i). The random-effects commands
// scale a node by sqrt(2) sigma and divide the weighted sum by sqrt(pi).
#pragma once
#include <vector>

#include "engine/base/base.h"

namespace dorir {

// Refines the root of the degree-n Hermite polynomial nearest *z by Newton steps on the
// orthonormal recurrence (held in p, n + 2 doubles). 0 with the root in *z and its weight in
// *w; the Break code; 801 after 20 steps without convergence (*z and *w untouched then); 909
// without memory.
int hermite(int n, double* z, double* w, std::vector<double>& p);

// The n-point rule into x and w (resized to n; n <= 0 gives empty vectors). 0, the Break code,
// 801 or 909 (from hermite); on such a failure the roots found so far are in place and the
// mirrored half is not written. When x and w themselves cannot be had the failed allocation
// passes to the caller.
int getquad(int n, std::vector<double>& x, std::vector<double>& w);

// The n-point rule into observations 1..n of the variables nodevar and weightvar (store, so a
// value takes the variable's storage type); observations after n are not touched. 0, the Break
// code or 801 (the roots found before the failure stored).
int getquadvars(int n, int nodevar, int weightvar);

}  // namespace dorir
