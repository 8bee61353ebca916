// The incomplete beta function ratio: ACM TOMS Algorithm 708 (DiDonato and Morris, 1992), its
// method selection and its series, continued fraction and asymptotic expansions, for IEEE
// double arithmetic. Local changes: every series and the continued fraction stop after a step
// limit that a sound argument never reaches (10000 terms) and then make bratio report
// BRATIO_NOCONV instead of looping; the working values are locals, not static storage.
// Accuracy: 13-14 significant digits of the smaller tail over 1e-10 <= a, b <= 1e17
// (tests/unit/test_distacc.cpp gives the measured figures).
#include "engine/dist/bratio.h"

#include <cmath>
#include <limits>

#include "engine/dist/elemfn.h"

namespace dorir {

namespace {

constexpr int SERIES_LIMIT = 10000;                          // terms of any series or fraction
// A NaN survives comp() and any sum it is added to, so a series that gives up deep in a chain of
// calls is still caught by the single isnan test at the end of bratio.
constexpr double NOCONV = std::numeric_limits<double>::quiet_NaN();  // a series that gave up

// The complement computed as the published code does it, 0.5 + (0.5 - w).
inline double comp(double w) { return 0.5 + (0.5 - w); }

// Gamma(a + b) times (a + b) over ... : the shared factor (1 + gam1(a + b))-style denominator
// 1/Gamma(a + b) when a + b lies in [1, 2] or below 1.
double invgammasum(double apb) {
    // Both branches give 1/Gamma(a + b + 1), taking gam1(z) as 1/Gamma(1 + z) - 1. For a sum of
    // 1.5 that is gam1(0.5) + 1 = 1/Gamma(1.5), divided by 1.5. The shift keeps the argument of
    // gam1 at or below 1 for sums up to 2.
    if (apb > 1) return (gam1(apb - 1) + 1) / apb;
    return gam1(apb) + 1;
}

}  // namespace

// Power series for I_x(a, b), for b <= 1 or b x <= 0.7.
double bpser(double a, double b, double x, double eps) {
    if (x == 0) return 0;
    double r;
    // Each branch below sets r to x^a / (a Beta(a, b)), the leading term of the series. Only the
    // way to the beta function differs, chosen by the sizes of the smaller and the larger
    // parameter.
    double a0 = fifdmin1(a, b);
    if (a0 >= 1) {
        r = std::exp(a * std::log(x) - betaln(a, b)) / a;
    } else {
        double b0 = fifdmax1(a, b);
        if (b0 >= 8) {
            // u is ln(a0 Beta(a0, b0)), which is why the next line multiplies by a0 / a. Working
            // with a0 Beta stays finite as a0 goes to 0.
            double u = gamln1(a0) + algdiv(a0, b0);
            r = a0 / a * std::exp(a * std::log(x) - u);
        } else if (b0 > 1) {
            // Reduce b0 into (1, 2] keeping the product of the removed factors in u.
            double u = gamln1(a0);
            int m = static_cast<int>(b0 - 1);
            // For b0 = 3.5, m is 2: the loop takes b0 to 2.5 and then 1.5, with c = 2.5 / (a0 +
            // 2.5) * 1.5 / (a0 + 1.5). The further subtraction after the loop leaves 0.5 for gam1.
            if (m >= 1) {
                double c = 1;
                for (int i = 0; i < m; i++) {
                    b0 -= 1;
                    c *= b0 / (a0 + b0);
                }
                u = std::log(c) + u;
            }
            double z = a * std::log(x) - u;
            b0 -= 1;
            double t = invgammasum(a0 + b0);
            r = std::exp(z) * (a0 / a) * (gam1(b0) + 1) / t;
        } else {
            r = std::pow(x, a);
            if (r == 0) return 0;
            double c = (gam1(a) + 1) * (gam1(b) + 1) / invgammasum(a + b);
            r = r * c * (b / (a + b));
        }
    }
    // For such a small a the factor a * sum + 1 is 1 to working precision, so the series is
    // skipped.
    if (r == 0 || a <= 0.1 * eps) return r;
    // The sum is multiplied by a and added to 1 at the end, so a term below eps / a changes the
    // result by less than eps.
    double tol = eps / a, n = 0, sum = 0, c = 1, w;
    int steps = 0;
    do {
        n += 1;
        // The factor is (n - b) / n, so for a whole b it reaches exactly 0 at n = b and the loop
        // ends there: b = 3 stops at n = 3.
        c *= (0.5 - b / n + 0.5) * x;
        w = c / (a + n);
        sum += w;
        if (++steps > SERIES_LIMIT) return NOCONV;
    } while (std::fabs(w) > tol);
    return r * (a * sum + 1);
}

// I_x(a, b) - I_x(a + n, b) for a whole n >= 1.
double bup(double a, double b, double x, double y, int n, double eps) {
    double apb = a + b, ap1 = a + 1;
    int mu = 0;
    double d = 1;
    if (n != 1 && a >= 1 && apb >= ap1 * 1.1) {
        // Scale by exp(-mu) so that the first term cannot underflow.
        mu = static_cast<int>(std::fabs(exparg(1)));
        int k = static_cast<int>(exparg(0));
        if (k < mu) mu = k;
        // The running sum w starts at exp(-mu) while brcmp1 multiplies r by exp(mu), so the two
        // scales cancel in r * w. mu is bounded by both ends of the exponent range to keep either
        // factor representable.
        d = std::exp(-static_cast<double>(mu));
    }
    double r = brcmp1(mu, a, b, x, y) / a;
    if (r == 0 && n != 1 && mu == 0 && b > 1) {
        // The first term underflowed while later ones may be far larger: scale after all.
        mu = static_cast<int>(fifdmin1(std::fabs(exparg(1)), exparg(0)));
        d = std::exp(-static_cast<double>(mu));
        r = brcmp1(mu, a, b, x, y) / a;
    }
    // Both scalings above require n != 1, so for n = 1 r is the plain single term and needs no
    // factor d.
    if (n == 1 || r == 0) return r;
    int nm1 = n - 1;
    double w = d;
    // k: the index of the largest term; the terms up to it increase.
    int k = 0;
    // With b <= 1 the ratio of successive terms, (a + b + i) / (a + 1 + i) * x, is never above x,
    // so the terms fall from the start and k stays 0.
    if (b > 1) {
        if (y > 1e-4) {
            // Terms grow while that ratio exceeds 1, which holds for i < q - 1. For a = 2, b = 11,
            // x = y = 0.5, q is 8: the ratio is 1.06 at i = 6, 1 at i = 7 and 0.95 at i = 8.
            double q = (b - 1) * x / y - a;
            if (q >= 1) k = q < nm1 ? static_cast<int>(q) : nm1;
        } else {
            // For a tiny y the quotient above could exceed the range of int, so all terms are
            // counted as rising and summed without a stopping test.
            k = nm1;
        }
        for (int i = 0; i < k; i++) {
            d *= (apb + i) / (ap1 + i) * x;
            w += d;
        }
        if (k == nm1) return r * w;
    }
    for (int i = k; i < nm1; i++) {
        d *= (apb + i) / (ap1 + i) * x;
        w += d;
        // The test is sound only past the peak: while terms still grow, a small one says nothing
        // about those to come.
        if (d <= eps * w) break;
    }
    return r * w;
}

// Continued fraction for I_x(a, b) when a, b > 1; lambda = (a + b) y - b.
double bfrac(double a, double b, double x, double y, double lambda, double eps) {
    double r0 = brcomp(a, b, x, y);
    if (r0 == 0) return 0;
    double c = lambda + 1, c0 = b / a, c1 = 1 / a + 1, yp1 = y + 1;
    double n = 0, p = 1, s = a + 1;
    // an / bn and anp1 / bnp1 are two successive convergents, and the same three-term recurrence
    // advances both parts. Only ratios matter, so dividing all four values by bnp1 at the end of a
    // pass changes no result.
    double an = 0, bn = 1, anp1 = 1, bnp1 = c / c1;
    double r = c1 / c;
    for (int steps = 0;; steps++) {
        if (steps >= SERIES_LIMIT) return NOCONV;
        n += 1;
        double t = n / a, w = n * (b - n) * x;
        double e = a / s;
        double alpha = p * (p + c0) * e * e * (w * x);
        e = (t + 1) / (c1 + t + t);
        double beta = n + w / s + e * (c + n * yp1);
        p = t + 1;
        s += 2;
        t = alpha * an + beta * anp1;
        an = anp1;
        anp1 = t;
        t = alpha * bn + beta * bnp1;
        bn = bnp1;
        bnp1 = t;
        double rprev = r;
        r = anp1 / bnp1;
        if (std::fabs(r - rprev) <= eps * r) break;
        // Rescale so that the recurrence cannot overflow.
        an /= bnp1;
        bn /= bnp1;
        anp1 = r;
        bnp1 = 1;
    }
    return r0 * r;
}

// Asymptotic expansion of I_x(a, b) for large a and b <= 1; adds its value to *w.
void bgrat(double a, double b, double x, double y, double* w, double eps, int* ierr) {
    double bm1 = (b - 0.5) - 0.5, nu = a + 0.5 * bm1;
    // For x near 1 the logarithm is taken from y, because ln(1 - y) by alnrel keeps the digits
    // that rounding x has already lost.
    double lnx = y > 0.375 ? std::log(x) : alnrel(-y);
    double z = -nu * lnx;
    // On this and the other error exits *w is left as the caller passed it; the expansion is added
    // only at the very end.
    if (b * z == 0) {
        *ierr = 1;
        return;
    }
    // r = exp(-z) z^b / Gamma(b).
    double r = b * (gam1(b) + 1) * std::exp(b * std::log(z));
    // The two exponents add up to nu * lnx = -z, which supplies the exp(-z) of r.
    r *= std::exp(a * lnx) * std::exp(0.5 * bm1 * lnx);
    double u = algdiv(b, a) + b * std::log(nu);
    u = r * std::exp(-u);
    if (u == 0) {
        *ierr = 1;
        return;
    }
    double p, q;
    grat1(b, z, r, &p, &q, eps);
    double v = 0.25 / (nu * nu), t2 = 0.25 * lnx * lnx;
    // l is the incoming *w in units of u. The stopping test compares a term with sum + l, so
    // precision is measured against the final total and not against this expansion alone.
    double l = *w / u, j = q / r, sum = j, t = 1, cn = 1, n2 = 0;
    double c[30], d[30];
    for (int n = 1; n <= 30; n++) {
        double bp2n = b + n2;
        j = (bp2n * (bp2n + 1) * j + (z + bp2n + 1) * t) * v;
        n2 += 2;
        t *= t2;
        // cn runs through 1 / (2n + 1)!: n = 1 gives 1 / (2 * 3) = 1/6 and n = 2 gives 1/6 / (4 *
        // 5) = 1/120.
        cn /= n2 * (n2 + 1);
        c[n - 1] = cn;
        double s = 0, coef = b - n;
        for (int i = 1; i < n; i++) {
            s += coef * c[i - 1] * d[n - i - 1];
            coef += b;
        }
        // Each d is built from the c and d values of all earlier passes, so both arrays must be
        // filled in order.
        d[n - 1] = bm1 * cn + s / n;
        double dj = d[n - 1] * j;
        sum += dj;
        if (sum <= 0) {
            *ierr = 1;
            return;
        }
        if (std::fabs(dj) <= eps * (sum + l)) break;
    }
    *ierr = 0;
    *w += u * sum;
}

// Asymptotic expansion of I_x(a, b) for large a and b (lambda = (a + b) y - b, small relative to
// a and b).
double basym(double a, double b, double lambda, double eps) {
    constexpr int num = 20;
    constexpr double e0 = 1.12837916709551;   // 2/sqrt(pi)
    constexpr double e1 = .353553390593274;   // 2^(-3/2)
    // A pass fills entries n - 1 and n, so the last one, n = 20, writes index 20. The arrays
    // therefore need num + 1 elements.
    double a0[num + 1], b0[num + 1], c[num + 1], d[num + 1];
    double h, r0, r1, w0;
    // Dividing by the larger parameter keeps h at or below 1, so the powers of h in the loop
    // cannot grow. r1 carries the sign of b - a and vanishes for a = b.
    if (a < b) {
        h = a / b;
        r0 = 1 / (h + 1);
        r1 = (b - a) / b;
        w0 = 1 / std::sqrt(a * (h + 1));
    } else {
        h = b / a;
        r0 = 1 / (h + 1);
        r1 = (b - a) / a;
        w0 = 1 / std::sqrt(b * (h + 1));
    }
    // With rlog1(t) = t - ln(1 + t), which is never negative, f >= 0 and the square root below is
    // defined. At lambda = 0, f is 0 and t is 1.
    double f = a * rlog1(-lambda / a) + b * rlog1(lambda / b);
    double t = std::exp(-f);
    if (t == 0) return 0;
    // z equals sqrt(2 f) and z2 is its square, so znm1 and zn start as z and z^2 and gain two
    // powers with each pass.
    double z0 = std::sqrt(f), z = 0.5 * (z0 / e1), z2 = f + f;
    a0[0] = 2. / 3. * r1;
    c[0] = -0.5 * a0[0];
    d[0] = -c[0];
    // erfc1 with first argument 1 gives exp(f) erfc(z0). The matching exp(-f) is the factor t
    // applied in the return, so j0 does not underflow for larger f.
    double j0 = 0.5 / e0 * erfc1(1, z0), j1 = e1;
    double sum = j0 + d[0] * w0 * j1;
    double s = 1, h2 = h * h, hn = 1, w = w0, znm1 = z, zn = z2;
    for (int n = 2; n <= num; n += 2) {
        hn = h2 * hn;
        a0[n - 1] = 2 * r0 * (h * hn + 1) / (n + 2);
        int np1 = n + 1;
        s += hn;
        a0[np1 - 1] = 2 * r1 * s / (n + 3);
        // Two orders are computed per pass, the lower first, because d of order n + 1 needs c and
        // d of order n.
        for (int i = n; i <= np1; i++) {
            double rr = (i + 1) * -0.5;
            b0[0] = rr * a0[0];
            for (int m = 2; m <= i; m++) {
                double bsum = 0;
                for (int jj = 1; jj < m; jj++) {
                    int mmj = m - jj;
                    bsum += (jj * rr - mmj) * a0[jj - 1] * b0[mmj - 1];
                }
                b0[m - 1] = rr * a0[m - 1] + bsum / m;
            }
            c[i - 1] = b0[i - 1] / (i + 1);
            double dsum = 0;
            for (int jj = 1; jj < i; jj++) dsum += d[i - jj - 1] * c[jj - 1];
            d[i - 1] = -(dsum + c[i - 1]);
        }
        j0 = e1 * znm1 + (n - 1) * j0;
        j1 = e1 * zn + n * j1;
        znm1 = z2 * znm1;
        zn = z2 * zn;
        // w gains one power of w0 before each of the two terms, so t0 uses w0^n and t1 uses w0^(n
        // + 1).
        w = w0 * w;
        double t0 = d[n - 1] * w * j0;
        w = w0 * w;
        double t1 = d[np1 - 1] * w * j1;
        sum += t0 + t1;
        if (std::fabs(t0) + std::fabs(t1) <= eps * sum) break;
    }
    double u = std::exp(-bcorr(a, b));
    return e0 * t * u * sum;
}

// I_x(a, b) for very small a (b x <= 1, x <= 0.5).
double apser(double a, double b, double x, double eps) {
    constexpr double g = .577215664901533;  // Euler's constant
    double bx = b * x, t = x - bx, c;
    // With the eps of 1e-15 passed by bratio the switch comes at b = 2e13. Beyond it psi(b) equals
    // ln b to working precision, so ln(b x) replaces ln x + psi(b).
    if (b * eps <= 0.02)
        c = std::log(x) + psi(b) + g + t;
    else
        c = std::log(bx) + g + t;
    double tol = eps * 5 * std::fabs(c), j = 1, s = 0, aj;
    int steps = 0;
    do {
        j += 1;
        t *= x - bx / j;
        aj = t / j;
        s += aj;
        if (++steps > SERIES_LIMIT) return NOCONV;
    } while (std::fabs(aj) > tol);
    // The value is proportional to a and is the small tail 1 - I_x(a, b); bratio accordingly
    // stores it in ww1.
    return -a * (c + s);
}

// I_x(a, b) for very small b (x <= 0.5).
double fpser(double a, double b, double x, double eps) {
    double r = 1;
    // For a smaller a, x^a is taken as 1. Otherwise the exponent is checked first, and a power
    // that would underflow gives 0.
    if (a > eps * 0.001) {
        double t = a * std::log(x);
        if (t < exparg(1)) return 0;
        r = std::exp(t);
    }
    // For a tiny b, 1 / Beta(a, b) is replaced by b, which makes the leading factor x^a b / a.
    r = b / a * r;
    double tol = eps / a, an = a + 1, t = x, s = t / an, c;
    int steps = 0;
    do {
        an += 1;
        t = x * t;
        c = t / an;
        s += c;
        if (++steps > SERIES_LIMIT) return NOCONV;
    } while (std::fabs(c) > tol);
    return r * (a * s + 1);
}

namespace {

// x^a y^b / Beta(a, b) (mu = 0) or exp(mu) times it, shared by brcomp and brcmp1.
double brcore(int mu, double a, double b, double x, double y) {
    constexpr double rt2pin = .398942280401433;  // 1/sqrt(2 pi)
    // With mu set, esum forms exp(mu + z) in one step, so a z far below the exponent range can
    // still give a usable scaled value.
    auto ex = [mu](double z) { return mu ? esum(mu, z) : std::exp(z); };
    double a0 = fifdmin1(a, b);
    // When both parameters are at least 8, the product is expressed relative to the point x0 = a /
    // (a + b), y0 = b / (a + b). This avoids subtracting huge logarithms from a huge ln Beta.
    if (a0 >= 8) {
        double h, x0, y0, lambda;
        if (a > b) {
            h = b / a;
            x0 = 1 / (h + 1);
            y0 = h / (h + 1);
            lambda = (a + b) * y - b;
        } else {
            h = a / b;
            x0 = h / (h + 1);
            y0 = 1 / (h + 1);
            lambda = a - (a + b) * x;
        }
        // e is x / x0 - 1, and u is e - ln(1 + e). Near 0 those two parts nearly cancel, so rlog1
        // is used up to 0.6 and the plain difference beyond.
        double e = -lambda / a;
        double u = std::fabs(e) > 0.6 ? e - std::log(x / x0) : rlog1(e);
        e = lambda / b;
        double v = std::fabs(e) > 0.6 ? e - std::log(y / y0) : rlog1(e);
        double z = ex(-(a * u + b * v));
        return rt2pin * std::sqrt(b * x0) * z * std::exp(-bcorr(a, b));
    }
    double lnx, lny;
    if (x <= 0.375) {
        lnx = std::log(x);
        lny = alnrel(-x);
    } else if (y > 0.375) {
        lnx = std::log(x);
        lny = std::log(y);
    } else {
        // y is small here, so ln x is taken from y to keep its digits; the first branch does the
        // same for ln y when x is small.
        lnx = alnrel(-y);
        lny = std::log(y);
    }
    double z = a * lnx + b * lny;
    if (a0 >= 1) return ex(z - betaln(a, b));
    double b0 = fifdmax1(a, b);
    if (b0 >= 8) {
        double u = gamln1(a0) + algdiv(a0, b0);
        return a0 * ex(z - u);
    }
    if (b0 <= 1) {
        double r = ex(z);
        if (r == 0) return 0;
        double c = (gam1(a) + 1) * (gam1(b) + 1) / invgammasum(a + b);
        return r * (a0 * c) / (a0 / b0 + 1);
    }
    // 1 < b0 < 8: reduce b0 into (1, 2].
    double u = gamln1(a0);
    int n = static_cast<int>(b0 - 1);
    if (n >= 1) {
        double c = 1;
        for (int i = 0; i < n; i++) {
            b0 -= 1;
            c *= b0 / (a0 + b0);
        }
        u = std::log(c) + u;
    }
    z -= u;
    b0 -= 1;
    double t = invgammasum(a0 + b0);
    return a0 * ex(z) * (gam1(b0) + 1) / t;
}

}  // namespace

// The zero test must come before brcore, which takes logarithms of x and y.
double brcomp(double a, double b, double x, double y) {
    if (x == 0 || y == 0) return 0;
    return brcore(0, a, b, x, y);
}

double brcmp1(int mu, double a, double b, double x, double y) {
    if (x == 0 || y == 0) return 0;
    return brcore(mu, a, b, x, y);
}

// One of P and Q is computed directly and the other is its complement. a = 0.5 goes through the
// error function, x < 1.1 through a Taylor series, and larger x through a continued fraction, the
// only path that uses r.
void grat1(double a, double x, double r, double* p, double* q, double eps) {
    // x = 0 gives P = 0, also when a is 0 too; a = 0 with a positive x gives P = 1.
    if (a * x == 0) {
        if (x <= a) {
            *p = 0;
            *q = 1;
        } else {
            *p = 1;
            *q = 0;
        }
        return;
    }
    if (a == 0.5) {
        if (x < 0.25) {
            *p = erf1(std::sqrt(x));
            *q = comp(*p);
        } else {
            *q = erfc1(0, std::sqrt(x));
            *p = comp(*q);
        }
        return;
    }
    if (x < 1.1) {
        // Taylor series for P(a, x)/x^a.
        double an = 3, c = x, sum = x / (a + 3), tol = 0.1 * eps / (a + 1), t;
        int steps = 0;
        do {
            an += 1;
            c = -c * (x / an);
            t = c / (a + an);
            sum += t;
            if (++steps > SERIES_LIMIT) {
                *p = *q = NOCONV;
                return;
            }
        } while (std::fabs(t) > tol);
        double j = a * x * ((sum / 6 - 0.5 / (a + 2)) * x + 1 / (a + 1));
        double z = a * std::log(x), h = gam1(a), g = h + 1;
        // This branch is for a small Q. Forming it from l = x^a - 1 and h = 1/Gamma(a + 1) - 1
        // avoids subtracting a P close to 1 from 1.
        if ((x >= 0.25 && a < x / 2.59) || z > -0.13394) {
            double l = rexp(z), w = 0.5 + (0.5 + l);
            *q = (w * j - l) * g - h;
            // Rounding can push a tiny Q just below 0, so it is clamped.
            if (*q < 0) {
                *p = 1;
                *q = 0;
            } else {
                *p = comp(*q);
            }
        } else {
            *p = std::exp(z) * g * comp(j);
            *q = comp(*p);
        }
        return;
    }
    // Continued fraction for Q(a, x)/r.
    double an0 = gamcf(a, x, eps);
    if (std::isnan(an0)) {
        *p = *q = NOCONV;
        return;
    }
    *q = r * an0;
    *p = comp(*q);
}

// Arguments are checked first, then the exact edge cases, then a method is chosen by the sizes of
// the parameters. The work is done on a0, b0, x0, y0, possibly exchanged, with ww for I_x0(a0, b0)
// and ww1 for its complement; the last lines undo the exchange.
void bratio(double a, double b, double x, double y, double* w, double* w1, int* ierr) {
    *w = *w1 = 0;
    double eps = spmpar(1);
    // The negated comparisons here and in the range checks below also reject NaN.
    if (!(a >= 0) || !(b >= 0)) {
        *ierr = BRATIO_NEGATIVE;
        return;
    }
    if (a == 0 && b == 0) {
        *ierr = BRATIO_BOTHZERO;
        return;
    }
    if (!(x >= 0 && x <= 1)) {
        *ierr = BRATIO_XRANGE;
        return;
    }
    if (!(y >= 0 && y <= 1)) {
        *ierr = BRATIO_YRANGE;
        return;
    }
    if (std::fabs(((x + y) - 0.5) - 0.5) > 3 * eps) {
        *ierr = BRATIO_XY;
        return;
    }
    *ierr = 0;
    // x = 0 and y = 0 are handled before a = 0 and b = 0, so the later tests see only an x
    // strictly inside the interval and the undefined pairs get their own codes.
    if (x == 0) {
        if (a == 0) {
            *ierr = BRATIO_XA;
            return;
        }
        *w = 0;
        *w1 = 1;
        return;
    }
    if (y == 0) {
        if (b == 0) {
            *ierr = BRATIO_YB;
            return;
        }
        *w = 1;
        *w1 = 0;
        return;
    }
    if (a == 0) {
        *w = 1;
        *w1 = 0;
        return;
    }
    if (b == 0) {
        *w = 0;
        *w1 = 1;
        return;
    }
    eps = fifdmax1(eps, 1e-15);
    // Here I_x(a, b) no longer depends on x to working precision: a = 1e-19 and b = 3e-19 give w =
    // 0.75.
    if (fifdmax1(a, b) < 1e-3 * eps) {
        *w = b / (a + b);
        *w1 = a / (a + b);
        return;
    }

    double a0 = a, b0 = b, x0 = x, y0 = y;
    bool swapped = false;
    // The exchange rests on I_x(a, b) = 1 - I_y(b, a). It copies from the caller's arguments, so
    // it must run before a0 or b0 is changed.
    auto swap = [&] {
        a0 = b;
        b0 = a;
        x0 = y;
        y0 = x;
        swapped = true;
    };
    double ww = 0, ww1 = 0;
    int ierr1 = 0;
    if (fifdmin1(a, b) <= 1) {
        // From here on x0 <= 0.5, which fpser and apser need.
        if (x > 0.5) swap();
        if (b0 < fifdmin1(eps, eps * a0)) {
            ww = fpser(a0, b0, x0, eps);
            ww1 = comp(ww);
        } else if (a0 < fifdmin1(eps, eps * b0) && b0 * x0 <= 1) {
            ww1 = apser(a0, b0, x0, eps);
            ww = comp(ww1);
        } else {
            // 0: w by bpser on (a0, b0, x0); 1: w1 by bpser on (b0, a0, y0); 2: w1 by bup and bgrat.
            int how;
            bool bupfirst = true;
            if (fifdmax1(a0, b0) <= 1) {
                if (a0 >= fifdmin1(0.2, b0) || std::pow(x0, a0) <= 0.9)
                    how = 0;
                else
                    how = x0 >= 0.3 ? 1 : 2;
            } else if (b0 <= 1) {
                how = 0;
            } else if (x0 >= 0.3) {
                how = 1;
            } else if (x0 < 0.1 && std::pow(x0 * b0, a0) <= 0.7) {
                how = 0;
            } else {
                how = 2;
                // bgrat needs a large first parameter. Up to 15, bup first covers the step from b0
                // to b0 + 20, and bgrat adds the remainder at the raised value.
                bupfirst = b0 <= 15;
            }
            if (how == 0) {
                ww = bpser(a0, b0, x0, eps);
                ww1 = comp(ww);
            } else if (how == 1) {
                ww1 = bpser(b0, a0, y0, eps);
                ww = comp(ww1);
            } else {
                if (bupfirst) {
                    constexpr int n = 20;
                    ww1 = bup(b0, a0, y0, x0, n, eps);
                    b0 += n;
                }
                bgrat(b0, a0, y0, x0, &ww1, 15 * eps, &ierr1);
                ww = comp(ww1);
            }
        }
    } else {
        double lambda = a > b ? (a + b) * y - b : a - (a + b) * x;
        // A negative lambda means x lies above a / (a + b). For a = 2, b = 6, x = 0.5 it is 2 - 4
        // = -2; after the exchange a0 = 6, b0 = 2 and lambda is 2.
        if (lambda < 0) {
            swap();
            lambda = std::fabs(lambda);
        }
        if (b0 < 40) {
            if (b0 * x0 <= 0.7) {
                ww = bpser(a0, b0, x0, eps);
                ww1 = comp(ww);
            } else {
                int n = static_cast<int>(b0);
                b0 -= n;
                // The remaining b0 must lie in (0, 1] for bpser and bgrat: 7.25 splits into n = 7
                // and 0.25, while 7 becomes n = 6 and 1. Since b0 > 1 on entry, n is at least 1.
                if (b0 == 0) {
                    n -= 1;
                    b0 = 1;
                }
                ww = bup(b0, a0, y0, x0, n, eps);
                if (x0 <= 0.7) {
                    ww += bpser(a0, b0, x0, eps);
                } else {
                    // The same lift as above, now on a0: bup covers the step to a0 + 20 and bgrat
                    // adds the rest to ww.
                    if (a0 <= 15) {
                        constexpr int m = 20;
                        ww += bup(a0, b0, x0, y0, m, eps);
                        a0 += m;
                    }
                    bgrat(a0, b0, x0, y0, &ww, 15 * eps, &ierr1);
                }
                ww1 = comp(ww);
            }
        } else if (fifdmin1(a0, b0) <= 100 || lambda > 0.03 * fifdmin1(a0, b0)) {
            ww = bfrac(a0, b0, x0, y0, lambda, 15 * eps);
            ww1 = comp(ww);
        } else {
            // basym is reached only with both parameters above 100 and lambda within 3 percent of
            // the smaller one, that is, close to the centre of the distribution.
            ww = basym(a0, b0, lambda, 100 * eps);
            ww1 = comp(ww);
        }
    }
    // Both values are tested before either is stored, so w and w1 keep their initial 0 when the
    // code is BRATIO_NOCONV.
    if (std::isnan(ww) || std::isnan(ww1)) {
        *ierr = BRATIO_NOCONV;
        return;
    }
    *w = swapped ? ww1 : ww;
    *w1 = swapped ? ww : ww1;
}

}  // namespace dorir
