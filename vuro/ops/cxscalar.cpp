// Complex scalar arithmetic (cxscalar.h). The logarithm of the gamma function works in extended
// precision: Taylor series around 1 and 2, the reflection formula below real part -14, the
// recurrence Gamma(z+1) = z Gamma(z) up to real part 20 and Stirling's series with ten terms
// beyond (Abramowitz and Stegun 1964, Handbook of Mathematical Functions, 6.1.17, 6.1.33 and
// 6.1.40). Sine, cosine and tangent are formed from products of real functions, so that no
// difference of exponentials cancels near the real axis. The exponential returns exact values
// at whole multiples of pi/2.
//
// Local choices: any missing input part gives the missing result (a complex element is missing
// when either part is); a zero base with an exponent of negative real part gives the missing
// result, as the real power does; the logarithm of the gamma function has poles only at whole
// real parts at or below 0 with imaginary part 0, every other point is computed.
#include "vuro/ops/cxscalar.h"

#include <cmath>
#include <complex>

#include "engine/data/vartype.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double LN2 = 0.6931471805599453;
constexpr double LNPI = 1.1447298858494002;
constexpr double LNSQRT2PI = 0.9189385332046728;

bool miss(double x) { return x >= misval; }

// A part that is not finite, or that would read as a missing value, fails the result.
bool bad(double x) { return !(x < misval && x >= -1.7976931348623157e308); }

void missing(double* re, double* im) { *re = *im = misval; }

// Stores (x, y), or the missing result when either part fails the finite test.
void tested(double* re, double* im, double x, double y) {
    if (bad(x) || bad(y)) {
        missing(re, im);
        return;
    }
    *re = x;
    *im = y;
}

bool whole(double x) { return x == std::floor(x); }

}  // namespace

void cxmult(double* re, double* im, double a, double b, double c, double d) {
    if (miss(a) || miss(b) || miss(c) || miss(d)) {
        missing(re, im);
        return;
    }
    tested(re, im, a * c - b * d, a * d + b * c);
}

void cxdiv(double* re, double* im, double a, double b, double c, double d) {
    if (miss(a) || miss(b) || miss(c) || miss(d)) {
        missing(re, im);
        return;
    }
    // Scaling by |c| + |d| keeps the squares below from overflowing.
    const double s = dabs(c) + dabs(d);
    if (s == 0) {
        missing(re, im);
        return;
    }
    a /= s;
    b /= s;
    c /= s;
    d /= s;
    const double q = c * c + d * d;
    tested(re, im, (a * c + b * d) / q, (b * c - a * d) / q);
}

void cxln(double* re, double* im, double a, double b) {
    if (miss(a) || miss(b)) {
        missing(re, im);
        return;
    }
    if (b == 0) {
        const double r = stlog(a);
        if (!miss(r)) {
            *re = r;
            *im = 0;
            return;
        }
    }
    const double theta = starctan2(b, a);
    if (miss(theta)) {
        missing(re, im);
        return;
    }
    // The modulus from the larger of the sine and cosine of the angle.
    const double s = stsin(theta);
    if (miss(s)) {
        missing(re, im);
        return;
    }
    const double m = s < -0.3 || s > 0.3 ? b / s : a / stcos(theta);
    const double l = stlog(m);
    if (bad(l)) {
        missing(re, im);
        return;
    }
    *re = l;
    *im = theta;
}

void cxexp(double* re, double* im, double a, double b) {
    if (miss(a) || miss(b)) {
        missing(re, im);
        return;
    }
    const double m = stexp(a);
    if (miss(m)) {
        missing(re, im);
        return;
    }
    if (whole(b / (2 * PI))) {
        *re = m;
        *im = 0;
        return;
    }
    if (whole(b / PI)) {
        *re = -m;
        *im = 0;
        return;
    }
    const double t = 2 * b / PI;
    if (whole(t)) {  // an odd multiple of pi/2
        *re = 0;
        *im = whole((t - 1) / 4) ? m : -m;
        return;
    }
    const double c = stcos(b), s = stsin(b);
    if (miss(c) || miss(s)) {
        missing(re, im);
        return;
    }
    tested(re, im, m * c, m * s);
}

void cxsqrt(double* re, double* im, double a, double b) {
    if (miss(a) || miss(b)) {
        missing(re, im);
        return;
    }
    if (b == 0 && a == 0) {
        *re = *im = 0;
        return;
    }
    if (b == 0 && a > 0) {
        *re = stsqrt(a);
        *im = 0;
        return;
    }
    double l, t;
    cxln(&l, &t, a, b);
    if (miss(l)) {
        missing(re, im);
        return;
    }
    cxexp(re, im, l / 2, t / 2);
}

void cxpower(double* re, double* im, double a, double b, double c, double d) {
    if (miss(a) || miss(b) || miss(c) || miss(d)) {
        missing(re, im);
        return;
    }
    if (b == 0 && d == 0) {
        const double r = stpow(a, c);
        if (!miss(r)) {
            *re = r;
            *im = 0;
            return;
        }
        // A negative base with a fractional exponent gets its principal complex power.
    }
    if (a == 0 && b == 0) {
        if (c < 0)
            missing(re, im);
        else
            *re = *im = 0;
        return;
    }
    if (c == 0 && d == 0) {
        *re = 1;
        *im = 0;
        return;
    }
    double l, t, u, v;
    cxln(&l, &t, a, b);
    if (miss(l)) {
        missing(re, im);
        return;
    }
    cxmult(&u, &v, l, t, c, d);
    if (miss(u)) {
        missing(re, im);
        return;
    }
    cxexp(re, im, u, v);
}

void cxsincos(double* re, double* im, int which, double a, double b) {
    if (miss(a) || miss(b)) {
        missing(re, im);
        return;
    }
    if (b == 0) {
        const double r = which ? stsin(a) : stcos(a);
        if (miss(r)) {
            missing(re, im);
            return;
        }
        *re = r;
        *im = 0;
        return;
    }
    // sin z = sin a cosh b + i cos a sinh b, cos z = cos a cosh b - i sin a sinh b: each part a
    // product, so that no sum of exponentials cancels for small b.
    const double sa = std::sin(a), ca = std::cos(a), chb = std::cosh(b), shb = std::sinh(b);
    if (which)
        tested(re, im, sa * chb, ca * shb);
    else
        tested(re, im, ca * chb, -sa * shb);
}

void cxsin(double* re, double* im, double a, double b) { cxsincos(re, im, 1, a, b); }
void cxcos(double* re, double* im, double a, double b) { cxsincos(re, im, 0, a, b); }

void cxtan(double* re, double* im, double a, double b) {
    if (miss(a) || miss(b)) {
        missing(re, im);
        return;
    }
    if (b == 0) {
        const double r = sttan(a);
        if (miss(r)) {
            missing(re, im);
            return;
        }
        *re = r;
        *im = 0;
        return;
    }
    // tan z: with t = tan a, s = sinh b and d = 1 + (1 + t^2) s^2, the real part is t / d and the imaginary part (1 + t^2) s cosh b / d, free of cancellation (Kahan's
    // form). Far from the real axis the imaginary part is the sign of b and the real part
    // 4 sin a cos a e^-2|b|.
    if (dabs(b) > 20) {
        const double e = std::exp(-2 * dabs(b));
        tested(re, im, 4 * std::sin(a) * std::cos(a) * e, b > 0 ? 1 : -1);
        return;
    }
    const double t = std::tan(a), s = std::sinh(b);
    const double beta = 1 + t * t, d = 1 + beta * s * s;
    tested(re, im, t / d, beta * s * std::sqrt(1 + s * s) / d);
}

namespace {

using cxl = std::complex<long double>;

// ln Gamma at w, Re w >= 20, by Stirling's series with ten terms (the next is below 1e-25).
cxl lgma_stirling(cxl w) {
    static const long double coef[] = {1.0L / 12,          -1.0L / 360,       1.0L / 1260,           -1.0L / 1680,
                                       1.0L / 1188,        -691.0L / 360360,  1.0L / 156,            -3617.0L / 122400,
                                       43867.0L / 244188,  -174611.0L / 125400};
    const cxl inv = 1.0L / w, inv2 = inv * inv;
    cxl term = inv, series = 0;
    for (long double c : coef) {
        series += c * term;
        term *= inv2;
    }
    return (w - 0.5L) * std::log(w) - w + 0.918938533204672741780329736406L + series;
}

// ln Gamma(1 + w) for |w| < 1/4 by its Taylor series: -gamma w + sum of (-1)^k zeta(k) w^k / k.
cxl lgma_near1(cxl w) {
    static const long double zeta[] = {
        1.644934066848226436472415L, 1.202056903159594285399738L, 1.082323233711138191516004L,
        1.036927755143369926331365L, 1.017343061984449139714518L, 1.008349277381922826839798L,
        1.004077356197944339378685L, 1.002008392826082214417853L, 1.000994575127818085337146L,
        1.000494188604119464558702L, 1.000246086553308048298638L, 1.000122713347578489146752L,
        1.000061248135058704829259L, 1.000030588236307020493552L, 1.000015282259408651871733L,
        1.000007637197637899762274L, 1.000003817293264999839856L, 1.000001908212716553938926L,
        1.000000953962033872796113L, 1.000000476932986787806463L, 1.00000023845050272773299L,
        1.000000119219925965311073L, 1.00000005960818905125948L,  1.00000002980350351465228L,
        1.000000014901554828365041L, 1.000000007450711789835429L, 1.000000003725334024788457L,
        1.000000001862659723513049L, 1.000000000931327432419668L, 1.000000000465662906503378L,
        1.000000000232831183367651L, 1.000000000116415501727005L, 1.000000000058207720879027L,
        1.000000000029103850444971L, 1.000000000014551921891042L, 1.000000000007275959835057L,
        1.000000000003637979547379L, 1.000000000001818989650307L, 1.000000000000909494784026L,
    };
    cxl power = w * w, sum = -0.5772156649015328606065121L * w;
    for (int k = 2; k <= 40; k++) {
        sum += ((k % 2) ? -zeta[k - 2] : zeta[k - 2]) / k * power;
        power *= w;
    }
    return sum;
}

// ln(1 + w) without the cancellation of forming 1 + w.
cxl log1p(cxl w) {
    const long double x = w.real(), y = w.imag();
    return {0.5L * std::log1p(2 * x + x * x + y * y), std::atan2(y, 1 + x)};
}

}  // namespace

// The logarithm of the gamma function, in extended precision throughout, so that the sums of
// logarithms below keep the accuracy of the double result: Taylor series around 1 and 2 (where
// the value passes through 0), the reflection formula below real part -14, and otherwise the
// recurrence ln Gamma(z) = ln Gamma(z + n) - ln z - ... - ln(z + n - 1) up to real part 20 with
// Stirling's series there. The sum of the logarithms keeps the imaginary part on the branch that
// continues the real function from above the real axis.
void cxlgma(double* re, double* im, double a, double b) {
    if (miss(a) || miss(b) || (b == 0 && a <= 0 && whole(a))) {
        missing(re, im);
        return;
    }
    if (a > 2.556348e305) {
        missing(re, im);
        return;
    }
    // The logarithm of the gamma function of the conjugate is the conjugate.
    const bool flip = b < 0;
    const long double x = a, y = flip ? -static_cast<long double>(b) : static_cast<long double>(b) + 0.0L;
    const cxl z(x, y);
    const long double pi = 3.141592653589793238462643383279502884L;
    cxl r;
    if (std::abs(z - 1.0L) < 0.25L) {
        r = lgma_near1(z - 1.0L);
    } else if (std::abs(z - 2.0L) < 0.25L) {
        r = log1p(z - 2.0L) + lgma_near1(z - 2.0L);
    } else if (x < -14) {
        // ln Gamma(z) = ln pi - ln sin(pi z) - ln Gamma(1 - z), on the same branch.
        cxl w(1 - x, -y);
        cxl logs = 0;
        for (; w.real() < 20; w += 1.0L) logs += std::log(w);
        const cxl g = lgma_stirling(w) - logs;
        const long double f = std::floor(x);
        if (y > 36.7L) {
            r = cxl(1.144729885849400174143427351353L - (pi * y - 0.693147180559945309417232121458L), -pi * (0.5L - x)) - g;
        } else {
            const cxl sn = std::sin(cxl(pi * (x - f), pi * y));
            if (sn == cxl(0, 0)) {
                missing(re, im);
                return;
            }
            r = 1.144729885849400174143427351353L - std::log(sn) - g + cxl(0, f * pi);
        }
    } else {
        cxl w = z, logs = 0;
        for (; w.real() < 20; w += 1.0L) logs += std::log(w);
        r = lgma_stirling(w) - logs;
    }
    const double rr = static_cast<double>(r.real()), ri = static_cast<double>(r.imag());
    if (bad(rr) || bad(ri)) {
        missing(re, im);
        return;
    }
    *re = rr;
    *im = flip ? -ri : ri;
}

}  // namespace dorir
