// Complex scalar arithmetic (cxscalar.h). The logarithm of the gamma function uses the
// reflection formula below real part -14, the recurrence Gamma(z+1) = z Gamma(z) up to real
// part 14 and Stirling's series with six terms beyond (Abramowitz and Stegun 1964, Handbook of
// Mathematical Functions, 6.1.17 and 6.1.40); the series' first omitted term is below 1e-15
// relative at |z| >= 14. The exponential returns exact values at whole multiples of pi/2.
//
// Local choices: any missing input part gives the missing result (a complex element is missing
// when either part is); a zero base with an exponent of negative real part gives the missing
// result, as the real power does; the logarithm of the gamma function has poles only at whole
// real parts at or below 0 with imaginary part 0, every other point is computed.
#include "vuro/ops/cxscalar.h"

#include <cmath>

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
    // sin z = (e^iz - e^-iz) / 2i, cos z = (e^iz + e^-iz) / 2.
    double pr, pi, qr, qi;
    cxexp(&pr, &pi, -b, a);
    if (miss(pr)) {
        missing(re, im);
        return;
    }
    cxexp(&qr, &qi, b, -a);
    if (miss(qr)) {
        missing(re, im);
        return;
    }
    if (which)
        cxdiv(re, im, pr - qr, pi - qi, 0, 2);
    else
        cxdiv(re, im, pr + qr, pi + qi, 2, 0);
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
    // tan z = -i (e^2iz - 1) / (e^2iz + 1).
    double ur, ui, wr, wi, h, l;
    cxmult(&ur, &ui, a, b, 0, 2);
    if (miss(ur)) {
        missing(re, im);
        return;
    }
    cxexp(&wr, &wi, ur, ui);
    if (miss(wr)) {
        missing(re, im);
        return;
    }
    cxdiv(&h, &l, wr - 1, wi, wr + 1, wi);
    if (miss(h)) {
        missing(re, im);
        return;
    }
    *re = l;
    *im = -h;
}

void cxlgma(double* re, double* im, double a, double b) {
    if (miss(a) || miss(b)) {
        missing(re, im);
        return;
    }
    double x = a, y = b;
    // The logarithm of the gamma function of the conjugate is the conjugate.
    const bool flip = y < 0;
    if (flip) y = -y;
    double rr = misval, ri = misval;
    if (x < -14) {
        // Reflection: ln Gamma(z) = ln pi - ln sin(pi z) - ln Gamma(1 - z).
        const double f = std::floor(x);
        if (x == f && y == 0) {
            missing(re, im);
            return;
        }
        double gr, gi;
        if (dabs(y) > 36.7) {
            cxlgma(&gr, &gi, 1 - x, -y);
            if (miss(gr)) {
                missing(re, im);
                return;
            }
            rr = LNPI - (PI * y - LN2) - gr;
            ri = -PI * (0.5 - x) - gi;
        } else {
            double sr, si, lr, li;
            cxsin(&sr, &si, PI * (x - f), PI * y);
            if (miss(sr) || (sr == 0 && si == 0)) {
                missing(re, im);
                return;
            }
            cxlgma(&gr, &gi, 1 - x, -y);
            cxln(&lr, &li, sr, si);
            if (miss(gr) || miss(lr)) {
                missing(re, im);
                return;
            }
            rr = LNPI - lr - gr;
            ri = -li - gi + f * PI;
        }
    } else {
        // Recurrence up to real part 14: ln Gamma(z) = ln Gamma(z + n) - ln (z (z+1) ... (z+n-1)).
        double shiftr = 0, shifti = 0;
        if (x < 14) {
            double pr = 1, pim = 0, angle = 0, xk = x;
            for (int k = 1; xk < 14; k++) {
                if (xk == 0 && y == 0) {
                    missing(re, im);
                    return;
                }
                double nr, ni;
                cxmult(&nr, &ni, pr, pim, xk, y);
                if (miss(nr)) {
                    missing(re, im);
                    return;
                }
                pr = nr;
                pim = ni;
                angle += std::atan2(y, xk);
                xk = x + k;
            }
            x = xk;
            const double mod = stlog(stsqrt(pr * pr + pim * pim));
            if (bad(mod)) {
                missing(re, im);
                return;
            }
            shiftr = -mod;
            shifti = -angle;
        }
        if (x > 2.556348e305) {
            missing(re, im);
            return;
        }
        // Stirling's series at z: (z - 1/2) ln z - z + ln sqrt(2 pi) + series / z.
        double lr, li, tr, ti;
        cxln(&lr, &li, x, y);
        if (miss(lr)) {
            missing(re, im);
            return;
        }
        cxmult(&tr, &ti, x - 0.5, y, lr, li);
        if (miss(tr)) {
            missing(re, im);
            return;
        }
        rr = tr - x + LNSQRT2PI + shiftr;
        ri = ti - y + shifti;
        if (stsqrt(x * x + y * y) <= 1e8) {
            double zr, zi, wr, wi, sr = -691.0 / 360360.0, si = 0;
            cxmult(&zr, &zi, x, y, x, y);
            cxdiv(&wr, &wi, 1, 0, zr, zi);
            static const double coef[] = {1.0 / 1188.0, -1.0 / 1680.0, 1.0 / 1260.0, -1.0 / 360.0, 1.0 / 12.0};
            for (double c : coef) {
                double pr, pim;
                cxmult(&pr, &pim, wr, wi, sr, si);
                sr = pr + c;
                si = pim;
            }
            double qr, qi;
            cxdiv(&qr, &qi, sr, si, x, y);
            if (miss(qr)) {
                missing(re, im);
                return;
            }
            rr += qr;
            ri += qi;
        }
    }
    if (bad(rr) || bad(ri)) {
        missing(re, im);
        return;
    }
    *re = rr;
    *im = flip ? -ri : ri;
}

}  // namespace dorir
