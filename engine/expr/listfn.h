// List, range and recode functions of the expression language: inlist, inrange, cond,
// recode and irecode. The list routines take their arguments in the user's order.
#pragma once

namespace dorir {

// 1 when v[0] equals any of v[1..n-1] exactly, else 0.
double opinlist(const double* v, int n);
double opsinlist(const char* const* s, int n);
// 1 when z lies in [a, b] (a missing bound is open), else 0; a missing z gives 0.
double oprange(double z, double a, double b);
double opsrange(const char* s, const char* a, const char* b);
// cond(c, a, b [, m]): b when c is 0, m (when given) when c is missing, else a.
double Xcond(double c, double a, double b, const double* m);
// recode(x, x1, ..., xn) and irecode(x, x1, ..., xn) over v[0..n-1].
double Xrecode(const double* v, int n);
double irecode(const double* v, int n);

}  // namespace dorir
