// Double-double arithmetic: a value held as the unevaluated sum hi + lo of two doubles with
// |lo| <= ulp(hi)/2, about 106 bits of precision. Built from the error-free transformations
// TwoSum (Knuth 1969, The Art of Computer Programming vol. 2, 4.2.2) and TwoProduct through the
// fused multiply-add (Ogita, Rump and Oishi 2005, "Accurate sum and dot product", SIAM J. Sci.
// Comput. 26(6), 1955-1988); the operations follow Hida, Li and Bailey (2001), "Algorithms
// for quad-double precision floating point arithmetic" (the "sloppy" addition; relative error
// of each operation about 2^-104). Used where sums and products must keep more digits than a
// double: the cross products and the solve of least squares. No operation checks for
// overflow; callers test the results they keep (std::isfinite on hi).
#pragma once
#include <cmath>

namespace dorir {

struct ddreal {
    double hi = 0;  // the leading double
    double lo = 0;  // the rounding error of hi, |lo| <= ulp(hi)/2
};

// s + e = a + b exactly.
inline ddreal dd_twosum(double a, double b) {
    double s = a + b;
    double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}
// s + e = a + b exactly, for |a| >= |b| or a = 0.
inline ddreal dd_fasttwosum(double a, double b) {
    double s = a + b;
    return {s, b - (s - a)};
}
// p + e = a * b exactly (barring underflow).
inline ddreal dd_twoprod(double a, double b) {
    double p = a * b;
    return {p, __builtin_fma(a, b, -p)};
}

inline ddreal dd_add(ddreal a, ddreal b) {
    ddreal s = dd_twosum(a.hi, b.hi);
    s.lo += a.lo + b.lo;
    return dd_fasttwosum(s.hi, s.lo);
}
inline ddreal dd_add(ddreal a, double b) {
    ddreal s = dd_twosum(a.hi, b);
    s.lo += a.lo;
    return dd_fasttwosum(s.hi, s.lo);
}
inline ddreal dd_neg(ddreal a) { return {-a.hi, -a.lo}; }
inline ddreal dd_sub(ddreal a, ddreal b) { return dd_add(a, dd_neg(b)); }
inline ddreal dd_mul(ddreal a, ddreal b) {
    ddreal p = dd_twoprod(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return dd_fasttwosum(p.hi, p.lo);
}
inline ddreal dd_mul(ddreal a, double b) {
    ddreal p = dd_twoprod(a.hi, b);
    p.lo += a.lo * b;
    return dd_fasttwosum(p.hi, p.lo);
}
inline ddreal dd_div(ddreal a, ddreal b) {
    double q1 = a.hi / b.hi;
    ddreal r = dd_sub(a, dd_mul(b, q1));
    double q2 = r.hi / b.hi;
    r = dd_sub(r, dd_mul(b, q2));
    double q3 = r.hi / b.hi;
    return dd_add(dd_fasttwosum(q1, q2), q3);
}
inline ddreal dd_sqrt(ddreal a) {
    if (a.hi <= 0) return {};
    double x = std::sqrt(a.hi);
    // One Newton step from the double root: x + (a - x^2) / (2x).
    ddreal r = dd_sub(a, dd_twoprod(x, x));
    return dd_fasttwosum(x, r.hi / (2 * x));
}
inline double dd_val(ddreal a) { return a.hi + a.lo; }

}  // namespace dorir
