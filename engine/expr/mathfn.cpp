// Mathematical functions.
//   Cumulative normal: W. J. Cody, rational Chebyshev approximation of the normal integral
//   (ANORM, ACM TOMS algorithm 715), relative accuracy near 1e-16 over the whole range; the
//   log form continues into the far lower tail with the Laplace continued fraction of the
//   Mills ratio.
//   Inverse normal: M. J. Wichura, algorithm AS 241 (PPND16), relative accuracy about 1e-16.
//   Hypotenuse: Moler and Morrison's iteration (as in EISPACK's pythag).
// Small integer powers are exact products; other powers go through exp and log.
#include "engine/expr/mathfn.h"

#include <cmath>
#include <cstring>

#include "engine/data/vartype.h"
#include "engine/base/platform.h"

namespace dorir {

// Computes elementary, normal-distribution and multi-argument functions on doubles, with misval
// standing for a result that does not exist. Missing values are ordinary large numbers, so one
// comparison detects them, and the same comparison catches positive overflow. The normal routines
// share three approximations chosen by |z|, each giving either Phi(z) or the upper tail, which the
// callers turn into a probability, a logarithm or a ratio. stexp and stpow carry the range checks
// for the routines built on them. The block at the end holds numeric helpers, two of which keep a
// value or table from their first use.
static inline bool miss(double x) { return x >= misval; }

static constexpr double PI = 3.14159265358979323846;
static constexpr double SQRT2PI = 2.5066282746310007;
static constexpr double LNSQRT2PI = 0.91893853320467274178;
static constexpr double ROOT32 = 5.656854249492381;

// ---- elementary functions ----------------------------------------------------------------

double stexp(double x) {
    // exp(709) is about 8.2e307, close to the largest double; past about 709.78 std::exp would
    // overflow.
    if (x > 709) return misval;
    // exp(-709) is already below the smallest normal double, so smaller results are taken as 0.
    if (x < -709) return 0;
    return std::exp(x);
}

double stlog(double x) { return x <= 0 ? misval : std::log(x); }
double stsqrt(double x) { return x < 0 ? misval : std::sqrt(x); }
double stsin(double x) { return (x < -1e18 || x > 1e18) ? misval : std::sin(x); }
double stcos(double x) { return (x < -1e18 || x > 1e18) ? misval : std::cos(x); }

double sttan(double x) {
    if (x < -1e18 || x > 1e18) return misval;
    double c = std::cos(x);
    return c == 0 ? misval : std::sin(x) / c;
}

double stasin(double x) {
    // The end points are answered first, as the quotient below would divide by zero there.
    if (x == 1) return PI / 2;
    if (x == -1) return -PI / 2;
    if (x < -1 || x > 1) return misval;
    return std::atan(x / std::sqrt(1 - x * x));
}

double stacos(double x) {
    if (x == 1) return 0;
    if (x == -1) return PI;
    if (x < -1 || x > 1) return misval;
    return PI / 2 - std::atan(x / std::sqrt(1 - x * x));
}

double starctan(double x) { return std::atan(x); }

double starctan2(double y, double x) {
    if (miss(y) || miss(x)) return misval;
    return std::atan2(y, x);
}

double sttanh(double x) {
    if (miss(x)) return misval;
    // Each sign uses the form whose exponent is negative, so e stays between 0 and 1 and cannot
    // overflow: x = -1000 gives e = 0 and the result -1.
    if (x < 0) {
        double e = std::exp(2 * x);
        return (e - 1) / (1 + e);
    }
    if (x > 0) {
        double e = std::exp(-2 * x);
        return (1 - e) / (1 + e);
    }
    return 0;
}

double starctanh(double x) {
    // Writing the range as a negated "inside" test also rejects NaN, which fails both comparisons.
    if (miss(x) || !(x > -1 && x < 1)) return misval;
    return 0.5 * std::log((1 + x) / (1 - x));
}

double stlogit(double x) {
    if (miss(x) || !(x > 0 && x < 1)) return misval;
    return std::log(x / (1 - x));
}

double stinvlogit(double x) {
    if (miss(x)) return misval;
    // As in sttanh, the exponential is taken of a negative number on either side of 0, so large
    // |x| goes smoothly to 0 or 1.
    if (x < 0) {
        double e = std::exp(x);
        return e / (e + 1);
    }
    if (x > 0) return 1 / (std::exp(-x) + 1);
    return 0.5;
}

double stcloglog(double x) {
    if (miss(x) || !(x > 0 && x < 1)) return misval;
    return std::log(-std::log(1 - x));
}

double stinvcloglog(double x) {
    if (miss(x)) return misval;
    double e = stexp(x);
    if (miss(e)) return misval;
    return 1 - std::exp(-e);
}

// ---- power ---------------------------------------------------------------------------------

double stpow(double x, double y) {
    // Tested before x, so 0 to the power 0 is 1; the next line then has only positive and negative
    // powers of 0 to tell apart.
    if (y == 0) return 1;
    if (x == 0) return y > 0 ? 0 : misval;
    if (y >= 1 && y <= 64) {
        if (kv_fpeerror) return misval;
        if (y == std::floor(y)) {
            int n = static_cast<int>(y);
            double r = x;
            for (int i = 1; i < n; i++) r *= x;
            // The comparison is false for NaN and for +infinity as well as for values from misval
            // up, so all of these become misval.
            return r < misval ? r : misval;
        }
    } else if (y >= -64 && y <= -1) {
        if (kv_fpeerror) return misval;
        if (y == std::floor(y)) {
            double e = 1 / x;
            // The reciprocal of a subnormal x can overflow, so it is checked before it is
            // multiplied up.
            if (e >= misval) return misval;
            int n = static_cast<int>(-y);
            double r = e;
            for (int i = 1; i < n; i++) r *= e;
            return r < misval ? r : misval;
        }
    }
    // Here y is fractional, or an integer outside the two product ranges; a negative x has no
    // logarithm and is handled below.
    if (x > 0) return stexp(y * std::log(x));
    if (y != std::floor(y)) return misval;
    double r = stexp(y * std::log(-x));
    if (miss(r)) return misval;
    // An integer y is even exactly when its half is an integer. For x = -2, y = 65 the size is
    // 2^65 and the half is 32.5, so the result is negative.
    double half = y / 2;
    return half == std::floor(half) ? r : -r;
}

// ---- normal distribution -------------------------------------------------------------------

static const double anorm_a[5] = {2.2352520354606839287e00, 1.6102823106855587881e02, 1.0676894854603709582e03,
                                  1.8154981253343561249e04, 6.5682337918207449113e-2};
static const double anorm_b[4] = {4.7202581904688241870e01, 9.7609855173777669322e02, 1.0260932208618978205e04,
                                  4.5507789335026729956e04};
static const double anorm_c[9] = {3.9894151208813466764e-1, 8.8831497943883759412e00, 9.3506656132177855979e01,
                                  5.9727027639480026226e02, 2.4945375852903726711e03, 6.8481904505362823326e03,
                                  1.1602651437647350124e04, 9.8427148383839780218e03, 1.0765576773720192317e-8};
static const double anorm_d[8] = {2.2266688044328115691e01, 2.3538790178262499861e02, 1.5193775994075548050e03,
                                  6.4855582982667607550e03, 1.8615571640885098091e04, 3.4900952721145977266e04,
                                  3.8912003286093271411e04, 1.9685429676859990727e04};
static const double anorm_p[6] = {2.1589853405795699e-1,   1.274011611602473639e-1,  2.2235277870649807e-2,
                                  1.421619193227893466e-3, 2.9112874951168792e-5,   2.307344176494017303e-2};
static const double anorm_q[5] = {1.28426009614491121e00, 4.68238212480865118e-1, 6.59881378689285515e-2,
                                  3.78239633202758244e-3, 7.29751555083966205e-5};

// Phi is about 0.75 at this point, so the central formula serves probabilities from about 0.25 to
// 0.75.
static constexpr double NORMAL_CENTRE = 0.67448975;

// Central region |z| <= 0.67448975: Phi(z).
static double anorm_centre(double z) {
    // For tiny z the square would not affect the result and could underflow. With y = 0 the
    // quotient is a[3]/b[3], about 0.39894, the normal density at 0.
    double y = std::fabs(z) > 1.11e-16 ? z * z : 0;
    // The leading numerator coefficient is stored last in the table, and the denominator's leading
    // coefficient is an implied 1, which is why xden starts as plain y. The middle and asymptotic
    // regions use the same layout.
    double xnum = anorm_a[4] * y, xden = y;
    for (int i = 0; i < 3; i++) {
        xnum = (xnum + anorm_a[i]) * y;
        xden = (xden + anorm_b[i]) * y;
    }
    return 0.5 + z * (xnum + anorm_a[3]) / (xden + anorm_b[3]);
}

// exp(-y^2/2) split so that the square is exact to working precision.
static double gausstail(double y, double r) {
    // t is y cut to a multiple of 1/16, so t*t has few bits and is exact. For y = 2.1, t is
    // 2.0625, t*t is 4.25390625 and del is 0.15609375, together 4.41. Squaring y directly would
    // put a rounding error into the exponent, which exp magnifies for large y.
    double t = std::trunc(y * 16) / 16;
    double del = (y - t) * (y + t);
    return std::exp(-t * t * 0.5) * std::exp(-del * 0.5) * r;
}

// Middle region 0.67448975 < |z| <= sqrt(32): the upper tail Q(|z|).
static double anorm_middle(double y) {
    double xnum = anorm_c[8] * y, xden = y;
    for (int i = 0; i < 7; i++) {
        xnum = (xnum + anorm_c[i]) * y;
        xden = (xden + anorm_d[i]) * y;
    }
    return gausstail(y, (xnum + anorm_c[7]) / (xden + anorm_d[7]));
}

// Asymptotic region |z| > sqrt(32): the upper tail Q(|z|).
static double anorm_asymp(double y) {
    // The rational function runs in 1/y^2, which is small here. The leading term of the tail is
    // phi(y)/y; r is the correction taken off before the division by y.
    double xsq = 1 / (y * y);
    double xnum = anorm_p[5] * xsq, xden = xsq;
    for (int i = 0; i < 4; i++) {
        xnum = (xnum + anorm_p[i]) * xsq;
        xden = (xden + anorm_q[i]) * xsq;
    }
    double r = xsq * (xnum + anorm_p[4]) / (xden + anorm_q[4]);
    r = (1 / SQRT2PI - r) / y;
    return gausstail(y, r);
}

double stnormal(double z) {
    if (miss(z)) return misval;
    if (z == 0) return 0.5;
    double y = std::fabs(z);
    if (y <= NORMAL_CENTRE) return anorm_centre(z);
    double q;
    if (y <= ROOT32)
        q = anorm_middle(y);
    else
        q = (z >= -37.519 && z < 8.572) ? anorm_asymp(y) : 0;
    // For negative z the tail is returned as it is, not as 1 minus something, so small
    // probabilities keep their relative accuracy.
    return z < 0 ? q : 1 - q;
}

double log1px(double x) {
    // Sums x - x^2/2 + x^3/3 - ... until a term no longer changes the sum. It needs |x| below 1
    // and is quick only for small |x|; stlnnormal passes it tails below 0.1.
    double sum = 0, pw = x;
    for (int k = 1; k < 100000; k++) {
        double term = (k % 2 ? pw : -pw) / k;
        if (sum + term == sum) break;
        sum += term;
        pw *= x;
    }
    return sum;
}

// ln Phi(z) for z below -37.519: the Mills ratio by the convergents of its continued fraction.
static double lnnormal_fartail(double z) {
    // At |z| = 1e9, z*z/2 is 5e17, where neighbouring doubles are 64 apart, so the remaining
    // terms, about -21.6, are lost in rounding.
    if (z < -1e9) return -z * z / 2;
    double a = std::fabs(z), c = z * z;
    // A0/B0 = 1/a and A1/B1 are the first two convergents of the ratio of the upper tail to the
    // density; the loop builds each later one from the two before it.
    double A0 = 1, B0 = a, A1 = c + 2, B1 = (c + 3) * a;
    double r2 = A0 / B0, r1 = A1 / B1;
    for (int k = 1; k < 100000; k++) {
        double f = c + 4 * k + 3, g = 2.0 * k * (2 * k + 1);
        double A2 = f * A1 - g * A0, B2 = f * B1 - g * B0;
        // Numerators and denominators grow at each step. Dividing both pairs by the same factor
        // leaves the ratios alone and prevents overflow; A0 and B0 need no scaling, as they are
        // replaced below.
        if (B2 > 1e30) {
            A2 /= 1e30;
            B2 /= 1e30;
            A1 /= 1e30;
            B1 /= 1e30;
        }
        double r = A2 / B2;
        if (!std::isfinite(r)) break;
        // Comparing with the last two convergents also ends the loop when rounding makes the
        // values alternate between two neighbours.
        if (r == r1 || r == r2) {
            r1 = r;
            break;
        }
        r2 = r1;
        r1 = r;
        A0 = A1;
        B0 = B1;
        A1 = A2;
        B1 = B2;
    }
    // ln Phi(z) is the log of the ratio plus the log of the density, so the underflowing density
    // itself is never formed.
    return std::log(r1) - c / 2 - LNSQRT2PI;
}

// Below the cut of the far tail Phi(z) is too small to divide by: with a = -z, phi/Phi = a + T
// where T = 1/(a + 2/(a + 3/(a + ...))), the continued fraction of the Mills ratio (Laplace),
// evaluated from the bottom; at a > 37.5 forty levels leave a truncation error far below
// the double precision of T.
double normhazard(double z, double* mz) {
    if (z < -37.519) {
        const double a = -z;
        double t = 0;
        for (int k = 40; k >= 2; k--) t = k / (a + t);
        const double T = 1 / (a + t);
        // Stored directly, not as (a + T) + z: T is only about 1/a, and the subtraction would cost
        // its leading digits.
        if (mz) *mz = T;
        return a + T;
    }
    // Above the cut stnormal is not 0, so the division is defined; at z = -37.519 the exponent is
    // about -703.8, still within what stexp accepts.
    const double m = normald(z) / stnormal(z);
    if (mz) *mz = m + z;
    return m;
}

double stlnnormal(double z) {
    if (miss(z)) return misval;
    if (z == 0) return std::log(0.5);
    // ln Phi is about minus the upper tail here, which is below 1e-315, and is taken as 0.
    if (z > 38) return 0;
    if (z < -37.519) return lnnormal_fartail(z);
    double y = std::fabs(z);
    if (y <= NORMAL_CENTRE) return std::log(anorm_centre(z));
    if (y <= ROOT32) {
        double q = anorm_middle(y);
        if (z < 0) return std::log(q);
        // For a small q, 1 - q would drop the low digits of q before the logarithm; the series
        // works on q itself.
        return q >= 0.1 ? std::log(1 - q) : log1px(-q);
    }
    // Unlike stnormal, there is no cut at 8.572: at z = 9 the log is about -1.1e-19, although Phi
    // itself rounds to 1.
    double q = anorm_asymp(y);
    return z < 0 ? std::log(q) : log1px(-q);
}

double inormal(double p) {
    if (miss(p) || p <= 0 || p >= 1) return misval;
    double q = p - 0.5;
    if (std::fabs(q) <= 0.425) {
        // 0.180625 is 0.425 squared, so r runs from 0 at the edge of the region to 0.180625 at p =
        // 0.5. The factor q makes the result exactly 0 there.
        double r = 0.180625 - q * q;
        return q *
               (((((((2.5090809287301226727e+3 * r + 3.3430575583588128105e+4) * r + 6.7265770927008700853e+4) * r +
                    4.5921953931549871457e+4) * r + 1.3731693765509461125e+4) * r + 1.9715909503065514427e+3) * r +
                 1.3314166789178437745e+2) * r + 3.3871328727963666080e0) /
               (((((((5.2264952788528545610e+3 * r + 2.8729085735721942674e+4) * r + 3.9307895800092710610e+4) * r +
                    2.1213794301586595867e+4) * r + 5.3941960214247511077e+3) * r + 6.8718700749205790830e+2) * r +
                 4.2313330701600911252e+1) * r + 1.0);
    }
    // Works with the smaller of the two tail probabilities; the last line restores the sign by
    // symmetry.
    double r = std::sqrt(-std::log(q < 0 ? p : 1 - p));
    double val;
    // r = 5 corresponds to a tail probability of exp(-25), about 1.4e-11.
    if (r <= 5) {
        r -= 1.6;
        val = (((((((7.74545014278341407640e-4 * r + 2.27238449892691845833e-2) * r + 2.41780725177450611770e-1) * r +
                   1.27045825245236838258e0) * r + 3.64784832476320460504e0) * r + 5.76949722146069140550e0) * r +
                4.63033784615654529590e0) * r + 1.42343711074968357734e0) /
              (((((((1.05075007164441684324e-9 * r + 5.47593808499534494600e-4) * r + 1.51986665636164571966e-2) * r +
                   1.48103976427480074590e-1) * r + 6.89767334985100004550e-1) * r + 1.67638483018380384940e0) * r +
                2.05319162663775882187e0) * r + 1.0);
    } else {
        r -= 5;
        val = (((((((2.01033439929228813265e-7 * r + 2.71155556874348757815e-5) * r + 1.24266094738807843860e-3) * r +
                   2.65321895265761230930e-2) * r + 2.96560571828504891230e-1) * r + 1.78482653991729133580e0) * r +
                5.46378491116411436990e0) * r + 6.65790464350110377720e0) /
              (((((((2.04426310338993978564e-15 * r + 1.42151175831644588870e-7) * r + 1.84631831751005468180e-5) * r +
                   7.86869131145613259100e-4) * r + 1.48753612908506148525e-2) * r + 1.36929880922735805310e-1) * r +
                5.99832206555887937690e-1) * r + 1.0);
    }
    return q < 0 ? -val : val;
}

double normald(double z) { return stexp(-z * z / 2) / SQRT2PI; }
double lnnormald(double z) { return -z * z / 2 - LNSQRT2PI; }

// Also catches NaN and negative infinity, which miss() lets through.
static double finiteor(double v) { return (std::isfinite(v) && !miss(v)) ? v : misval; }

double normalden(double x, double m, double s) {
    if (miss(x) || miss(m) || miss(s) || s <= 0) return misval;
    double z = (x - m) / s;
    if (!std::isfinite(z)) return misval;
    double d = normald(z);
    if (miss(d)) return misval;
    // A small s can push the quotient past the largest double, hence the final check.
    return finiteor(d / s);
}

double lnnormalden(double x, double m, double s) {
    if (miss(x) || miss(m) || miss(s) || s <= 0) return misval;
    double z = (x - m) / s;
    if (!std::isfinite(z)) return misval;
    return finiteor(lnnormald(z) - std::log(s));
}

// ---- functions of several arguments --------------------------------------------------------

double xeqmod(double x, double y) {
    if (miss(x) || miss(y) || y <= 0) return misval;
    // Rounding the quotient down gives a result with the sign of y: for x = -7, y = 3 the floor is
    // -3 and r is 2.
    double r = x - y * std::floor(x / y);
    if (r < 0) r += y;
    return r;
}

double xeqmxmn(const double* v, int n, int ismax) {
    double r = misval;
    bool have = false;
    for (int i = 0; i < n; i++) {
        double x = v[i];
        if (miss(x)) continue;
        // The first non-missing value must be accepted through have, because r starts as misval
        // and no x could exceed it when the maximum is sought.
        if (!have || (ismax ? x > r : x < r)) {
            r = x;
            have = true;
        }
    }
    return r;
}

double xeqacode(double x, double n, double x0, double x1) {
    // The grid is checked before x, so a bad grid gives misval even for a missing x, while with a
    // good grid a missing x comes back unchanged.
    if (!(n > 0 && n < 1000) || miss(x0) || miss(x1) || !(x0 < x1)) return misval;
    if (miss(x)) return x;
    double w = (x1 - x0) / n;
    int cuts = static_cast<int>(n);
    double u = x0 + w;
    for (int k = 1; k <= cuts - 1; k++) {
        // Returns the upper end of the interval holding x: for x = 3, n = 4 over 0 to 10 the ends
        // are 2.5, 5, 7.5 and 10, and the result is 5. An x below x0 falls in the first interval.
        if (x <= u) return u;
        u += w;
    }
    // The last end is x1 itself, not the accumulated sum, so it carries no rounding error; x above
    // x1 also ends here.
    return x1;
}

double reldif(int v8, double x, double y) {
    // Comes before the missing test, so under v8 two equal missing values differ by 0.
    if (v8 && x == y) return 0;
    if (miss(x) || miss(y)) return misval;
    return std::fabs(x - y) / (std::fabs(y) + 1);
}

double Xchop(double x, double eps) {
    if (miss(x)) return x;
    if (miss(eps) || eps < 0) return misval;
    // The nearest integer replaces x only when it is strictly closer than eps: 2.999 with eps 0.01
    // gives 3, and eps 0 changes nothing.
    double r = std::floor(x + 0.5);
    double d = r - x;
    if ((d > 0 && d < eps) || (d < 0 && d > -eps)) return r;
    return x;
}

double Xclip(double x, double a, double b) {
    if (miss(x)) return x;
    bool ma = miss(a), mb = miss(b);
    if (ma && mb) return x;
    // Only two real bounds can contradict each other; a missing bound leaves its side open, and
    // the lines below apply the other alone.
    if (!ma && !mb) {
        if (b < a) return misval;
        return x < a ? a : (b < x ? b : x);
    }
    if (mb) return a > x ? a : x;
    return x > b ? b : x;
}

// One series of _Eabsk: sum over i of (-mu)^i / 2^alpha * G(1+k) / (G(alpha) i!),
// alpha = (k - i)/2 + 1. The log-gamma gives the size of G(alpha); for a negative alpha
// between two integers G(alpha) is negative when the integer below alpha is odd, and the
// term takes that sign.
static double eabsk_series(double mu, double k) {
    double lgk = std::lgamma(1 + k);
    double sum = 0, lnifact = 0;
    for (int i = 0; i < 1000; i++) {
        // Must come before the skip below, so that ln i! also includes the factors of skipped
        // terms.
        if (i > 0) lnifact += std::log(static_cast<double>(i));
        double alpha = (k - i) / 2 + 1;
        double ra = std::round(alpha);
        // At 0 and the negative integers gamma is infinite, so the term is 0. For k = 2 this
        // removes each even i from 4 on.
        if (ra <= 0 && std::fabs(alpha - ra) / (std::fabs(ra) + 1) <= 1e-12) continue;
        double pmu = stpow(-mu, i);
        double p2 = stpow(2, alpha);
        if (miss(pmu) || miss(p2) || p2 == 0) return misval;
        // The factorials and gammas are combined as logarithms, since each could overflow although
        // their quotient is moderate.
        double ex = std::exp(std::lgamma(alpha) + lnifact - lgk);
        if (ex == 0 || !std::isfinite(ex)) return misval;
        // lgamma gives the log of the absolute value, so the sign is restored here: alpha = -0.5
        // has floor -1, which is odd, and gamma is negative.
        if (alpha < 0 && std::fmod(std::floor(alpha), 2.0) != 0) ex = -ex;
        double term = pmu / p2 / ex;
        if (!std::isfinite(term)) return misval;
        sum += term;
        // A zero sum would make the relative size of the term below undefined.
        if (sum == 0) return misval;
        double rel = term / sum;
        if (!std::isfinite(rel)) return misval;
        if (std::fabs(rel) <= 1e-14) return sum;
    }
    return misval;
}

double eabsk(double m, double s, double k) {
    if (miss(m) || miss(s) || miss(k) || s <= 0 || k < 0) return misval;
    if (k == 0) return 1;
    double mu = m / s;
    if (!std::isfinite(mu)) return misval;
    // Odd powers cancel between the two series and even ones double. For k = 2 each contributes
    // 1/2 + mu^2/2 from its even terms, so the result is (1 + mu^2) * s^2.
    double a = eabsk_series(mu, k), b = eabsk_series(-mu, k);
    if (miss(a) || miss(b)) return misval;
    double p = stpow(s, k);
    if (miss(p)) return misval;
    return finiteor((a + b) * p);
}

// ---- helpers for other subsystems ----------------------------------------------------------

double stfctrl(double n) {
    static double table[60];
    static bool built = false;
    if (miss(n) || n < 0 || n > 167 || n != std::floor(n)) return misval;
    // The factorials up to 59! are filled in on the first valid call; larger ones continue from
    // 59!, so 61 costs two multiplications.
    if (!built) {
        table[0] = 1;
        for (int i = 1; i < 60; i++) table[i] = table[i - 1] * i;
        built = true;
    }
    int k = static_cast<int>(n);
    if (k <= 59) return table[k];
    double r = table[59];
    for (int i = 60; i <= k; i++) r *= i;
    return r;
}

double stepslon(double x) {
    static double eps = 0;
    if (miss(x)) return misval;
    while (eps == 0) {
        // 4/3 is not exact in binary, so tripling 4/3 - 1 misses 1 by the machine epsilon, 2^-52
        // for IEEE doubles. volatile keeps the steps from being folded away or carried in higher
        // precision.
        volatile double a = 4.0 / 3.0;
        volatile double b = a - 1.0;
        volatile double c = b + b + b;
        eps = std::fabs(c - 1.0);
    }
    return std::fabs(x) * eps;
}

double stpythag(double a, double b) {
    if (miss(a) || miss(b)) return misval;
    double p = std::fmax(std::fabs(a), std::fabs(b));
    double q = std::fmin(std::fabs(a), std::fabs(b));
    if (p == 0) return 0;
    // Only the ratio is squared, so a*a + b*b is never formed and cannot overflow.
    double r = (q / p) * (q / p);
    for (;;) {
        double t = 4 + r;
        // Stops once r is too small to change 4. For 3 and 4, p goes from 4 to about 4.9863 and
        // then about 5.
        if (t == 4) break;
        double s = r / t;
        double u = 1 + 2 * s;
        p = u * p;
        r = (s / u) * (s / u) * r;
    }
    return p;
}

double polevl(const double* coef, int n, double x) {
    // coef holds n + 1 values, highest power first.
    double r = coef[0];
    for (int i = 1; i <= n; i++) r = r * x + coef[i];
    return r;
}

double p1evl(const double* coef, int n, double x) {
    // The leading coefficient is an implied 1, so coef holds only n values: {2, 3} at x = 5 gives
    // 7 * 5 + 3 = 38.
    double r = x + coef[0];
    for (int i = 1; i < n; i++) r = r * x + coef[i];
    return r;
}

void movelblk(const void* src, void* dst, long n) {
    const char* s = static_cast<const char*>(src);
    char* d = static_cast<char*>(dst);
    if (s == d || n <= 0) return;
    if (d >= s + n || s >= d + n) {
        std::memcpy(d, s, static_cast<size_t>(n));
        return;
    }
    if (d < s) {
        std::memmove(d, s, static_cast<size_t>(n));
        return;
    }
    long dist = d - s;
    // Move upward in pieces of the distance, last piece first, so no byte is overwritten
    // before it has been copied.
    while (n > 0) {
        // A piece is no longer than the distance, so its source and target never overlap, as
        // memcpy requires. For n = 10 and dist = 4 the bytes move as 6-9, 2-5, then 0-1.
        long k = n < dist ? n : dist;
        std::memcpy(d + n - k, s + n - k, static_cast<size_t>(k));
        n -= k;
    }
}

}  // namespace dorir
