// The Bessel polynomials y_j(x) (y_0 = 1, y_1 = 1 + x, y_j = (2j - 1) x y_(j-1) + y_(j-2)) and
// the logarithm of y_(n-1)(x) with its first and second derivatives in x; through
// K_(k+1/2)(z) = sqrt(pi/(2z)) e^-z y_k(1/z) they give the polynomial part of the log of a
// modified Bessel function of half-integer order. The recurrences run upward in doubles (exact
// for whole x while the values stay below 2^53); a polynomial that overflows gives ".".
#include <cmath>

#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

// y, y' and y'' of degree n - 1 at x (n >= 2), advanced together; false when one overflows.
bool bessel(double x, int n, int order, double* y, double* y1, double* y2) {
    double a0 = 1, a1 = 1 + x;  // y_(j-2), y_(j-1)
    double b0 = 0, b1 = 1;      // their first derivatives
    double c0 = 0, c1 = 0;      // their second derivatives
    for (int j = 2; j <= n - 1; j++) {
        double f = 2.0 * j - 1;
        double a = f * x * a1 + a0;
        double b = order >= 1 ? f * (a1 + x * b1) + b0 : 0;
        double c = order >= 2 ? f * (2 * b1 + x * c1) + c0 : 0;
        a0 = a1, a1 = a, b0 = b1, b1 = b, c0 = c1, c1 = c;
        if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) return false;
    }
    *y = a1, *y1 = b1, *y2 = c1;
    return true;
}

// ln y, y'/y or the derivative of y'/y (order 0, 1, 2) of y = y_(n-1)(x), after the shared
// checks; 0 for n below 2.
double besselfn(double x, double n, int order) {
    if (dbad(x, n) || x < 0 || n < 0 || n > 65536) return DMISS;
    int m = static_cast<int>(n);
    if (m < 2) return 0;
    if (order == 2 && m == 2) return -1 / ((1 + x) * (1 + x));
    double y, y1, y2;
    if (!bessel(x, m, order, &y, &y1, &y2)) return DMISS;
    if (order == 0) return stlog(y);
    double r = y1 / y;
    return dres(order == 1 ? r : y2 / y - r * r);
}

}  // namespace

double lnbessk(double x, double n) { return besselfn(x, n, 0); }
double dibessk(double x, double n) { return besselfn(x, n, 1); }
double tribessk(double x, double n) { return besselfn(x, n, 2); }

}  // namespace dorir
