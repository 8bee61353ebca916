// Serset smoothers: a natural cubic spline through the (x, y) points of the current serset,
// sampled between its knots, and the medians of x bands. Each builds a new serset of two float
// variables (y first) that becomes current; the source stays stored.
#pragma once

namespace dorir {

// n points between adjacent knots (1-300, checked by the caller). 0 or a return code.
int ser_cspline(int yvar, int xvar, int n);
// wvar -1 for none; xmin/xmax missing for the stored extremes of xvar. 0 or a return code.
int ser_xmedians(int yvar, int xvar, int wvar, int logx, int logy, double xmin, double xmax, int bands);

// The natural cubic spline through k knots (x strictly rising): for interval i,
// y(t) = y[i] + b[i] t + c[i] t^2 + d[i] t^3 with t = x - x[i].
void cubnatspline(int k, const double* x, const double* y, double* b, double* c, double* d);

}  // namespace dorir
