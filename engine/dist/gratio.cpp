// The incomplete gamma function ratio: ACM TOMS Algorithm 654 (DiDonato and Morris, 1986),
// its published method selection (finite sums, Taylor series, continued fraction, asymptotic
// series and Temme's uniform expansions) for IEEE doubles. The Temme coefficients d_kn
// (temme.h) are the published ones, the coefficients of Temme's expansion of the ratio in powers
// of 1/a; each is the exact rational of that expansion (d0[0] = 1/12, d0[1] = -2/135, d10 =
// -1/540, ...) rounded to 15 significant digits, which tests/unit/test_distkern.cpp checks by
// recomputing the expansion. Local changes: the Taylor series, the asymptotic series and the
// continued fraction stop after 10000 terms and then report the error value 2; working values
// are locals; the case a x = 0 tests a and x for 0, not their product, which underflows.
#include "engine/dist/gratio.h"

#include <cmath>

#include "engine/dist/elemfn.h"
#include "engine/dist/temme.h"

namespace dorir {

namespace {

using namespace temmecoef;

constexpr int SERIES_LIMIT = 10000;

// c0 + c1 z + ... with the first n coefficients of c (n <= N), then times z plus c00.
template <int N>
double row(const double (&c)[N], int n, double z, double c00) {
    double r = c[n - 1];
    for (int i = n - 2; i >= 0; i--) r = r * z + c[i];
    return r * z + c00;
}

constexpr double rt2pin = .398942280401433;  // 1/sqrt(2 pi)
constexpr double rtpi = 1.77245385090552;    // sqrt(pi)

// The Temme sum t for accuracy level iop (1..3); lone: the coefficients for l = 1 (fewer terms).
double temme(int iop, bool lone, double z, double u) {
    if (iop == 1) {
        if (lone) {
            double c0 = row(d0, 7, z, -third), c1 = row(d1, 6, z, d10), c2 = row(d2, 5, z, d20);
            double c3 = row(d3, 4, z, d30), c4 = row(d4, 2, z, d40), c5 = row(d5, 2, z, d50);
            double c6 = d6[0] * z + d60;
            return ((((((d70 * u + c6) * u + c5) * u + c4) * u + c3) * u + c2) * u + c1) * u + c0;
        }
        double c0 = row(d0, 13, z, -third), c1 = row(d1, 12, z, d10), c2 = row(d2, 10, z, d20);
        double c3 = row(d3, 8, z, d30), c4 = row(d4, 6, z, d40), c5 = row(d5, 4, z, d50);
        double c6 = row(d6, 2, z, d60);
        return ((((((d70 * u + c6) * u + c5) * u + c4) * u + c3) * u + c2) * u + c1) * u + c0;
    }
    if (iop == 2) {
        if (lone) {
            double c0 = row(d0, 2, z, -third), c1 = d1[0] * z + d10;
            return (d20 * u + c1) * u + c0;
        }
        double c0 = row(d0, 6, z, -third), c1 = row(d1, 4, z, d10), c2 = d2[0] * z + d20;
        return (c2 * u + c1) * u + c0;
    }
    if (lone) return d0[0] * z - third;
    return row(d0, 3, z, -third);
}

inline double comp(double w) { return 0.5 + (0.5 - w); }

}  // namespace

double Xgamm(double a) {
    constexpr double d = .41893853320467274178;  // ln(sqrt(2 pi)) - 1/2
    constexpr double pi = 3.1415926535898;
    constexpr double r1 = 8.20756370353826e-4, r2 = -5.95156336428591e-4, r3 = 7.93650663183693e-4,
                     r4 = -.00277777777770481, r5 = .0833333333333333;
    constexpr double p[7] = {5.39637273585445e-4, .0026193926004269, .020449366759492, .0730981088720487,
                             .279648642639792, .553413866010467, 1};
    constexpr double q[7] = {-8.32979206704073e-4, .00470059485860584, .022521113103534, -.17045896931336,
                             -.056790276197494, 1.13062953091122, 1};
    double x = a;
    if (std::fabs(a) < 15) {
        // Gamma(1 + x) for 0 <= x < 1 by a rational function, times or divided by the product of
        // the shifts t.
        double t = 1;
        long m = fifidint(a) - 1;
        if (m > 0) {
            for (long j = 0; j < m; j++) {
                x -= 1;
                t *= x;
            }
            x -= 1;
        } else if (m == 0) {
            x -= 1;
        } else {
            t = a;
            if (a <= 0) {
                m = -m - 1;
                for (long j = 0; j < m; j++) {
                    x += 1;
                    t *= x;
                }
                x += 0.5 + 0.5;
                t *= x;
                if (t == 0) return 0;
            }
            if (std::fabs(t) < 1e-30) {
                if (std::fabs(t) * spmpar(3) <= 1.0001) return 0;
                return 1 / t;
            }
        }
        double top = p[0], bot = q[0];
        for (int i = 1; i < 7; i++) {
            top = p[i] + x * top;
            bot = q[i] + x * bot;
        }
        double g = top / bot;
        return a >= 1 ? g * t : g / t;
    }
    if (std::fabs(a) >= 1000) return 0;
    double s = 0;
    if (a <= 0) {
        x = -a;
        long n = static_cast<long>(x);
        double t = x - n;
        if (t > 0.9) t = 1 - t;
        s = std::sin(pi * t) / pi;
        if (fifmod(n, 2) == 0) s = -s;
        if (s == 0) return 0;
    }
    // Stirling's series with the published minimax correction.
    double t = 1 / (x * x);
    double g = ((((r1 * t + r2) * t + r3) * t + r4) * t + r5) / x;
    double lnx = std::log(x);
    g = d + g + (x - 0.5) * (lnx - 1);
    if (g > 0.99999 * exparg(0)) return 0;
    double r = std::exp(g);
    if (a < 0) r = 1 / (r * s) / x;
    return r;
}

void gratio(double a, double x, double* ans, double* qans, int ind) {
    constexpr double alog10 = 2.30258509299405;
    constexpr double acc0[3] = {5e-15, 5e-7, 5e-4};
    constexpr double big[3] = {20, 14, 10};
    constexpr double e00[3] = {2.5e-4, .025, .14};
    constexpr double x00[3] = {31, 17, 9.7};
    double e = spmpar(1);
    auto setp = [&](double p) {
        *ans = p;
        *qans = comp(p);
    };
    auto setq = [&](double q) {
        *qans = q;
        *ans = comp(q);
    };
    auto error = [&] { *ans = 2; };
    // P = 0 for x <= a and P = 1 otherwise (a value of r or of the exponent that underflowed).
    auto step = [&] {
        if (x <= a) {
            *ans = 0;
            *qans = 1;
        } else {
            *ans = 1;
            *qans = 0;
        }
    };
    if (!(a >= 0) || !(x >= 0) || (a == 0 && x == 0)) return error();
    // a or x itself, not their product: a product of a small shape and a tiny x underflows to 0
    // (1e-9 times 2e-315) although P there is close to 1, not 0.
    if (a == 0 || x == 0) return step();
    int iop = ind == 0 ? 1 : ind == 1 ? 2 : 3;
    double acc = fifdmax1(acc0[iop - 1], e), e0 = e00[iop - 1], x0 = x00[iop - 1];

    // Continued fraction for Q/r.
    auto cfrac = [&](double r) {
        double an0 = gamcf(a, x, fifdmax1(5 * e, acc));
        if (std::isnan(an0)) return error();
        setq(r * an0);
    };
    // r = exp(-x) x^a / Gamma(a); then Taylor series for P/r, continued fraction or asymptotic
    // series for Q/r.
    auto finish = [&](double r) {
        if (r == 0) return step();
        double wk[20];
        if (x <= fifdmax1(a, alog10)) {
            // Taylor series for P/r; the first terms of at least 1e-3 are added last.
            double apn = a + 1, t = x / apn;
            wk[0] = t;
            int n = 20;
            for (int k = 2; k <= 20; k++) {
                apn += 1;
                t *= x / apn;
                if (t <= 1e-3) {
                    n = k;
                    break;
                }
                wk[k - 1] = t;
            }
            double sum = t, tol = 0.5 * acc;
            int steps = 0;
            do {
                apn += 1;
                t *= x / apn;
                sum += t;
                if (++steps > SERIES_LIMIT) return error();
            } while (t > tol);
            for (int m = n - 1; m >= 1; m--) sum += wk[m - 1];
            return setp(r / a * (1 + sum));
        }
        if (x < x0) return cfrac(r);
        // Asymptotic series for Q/r.
        double amn = a - 1, t = amn / x;
        wk[0] = t;
        int n = 20;
        for (int k = 2; k <= 20; k++) {
            amn -= 1;
            t *= amn / x;
            if (std::fabs(t) <= 1e-3) {
                n = k;
                break;
            }
            wk[k - 1] = t;
        }
        double sum = t;
        int steps = 0;
        while (std::fabs(t) > acc) {
            amn -= 1;
            t *= amn / x;
            sum += t;
            if (++steps > SERIES_LIMIT) return error();
        }
        for (int m = n - 1; m >= 1; m--) sum += wk[m - 1];
        return setq(r / x * (1 + sum));
    };

    if (a < 1) {
        if (a == 0.5) {
            if (x < 0.25) return setp(erf1(std::sqrt(x)));
            return setq(erfc1(0, std::sqrt(x)));
        }
        if (x < 1.1) {
            // Taylor series for P(a, x)/x^a.
            double an = 3, c = x, sum = x / (a + 3), tol = 3 * acc / (a + 1), t;
            int steps = 0;
            do {
                an += 1;
                c = -(c * (x / an));
                t = c / (a + an);
                sum += t;
                if (++steps > SERIES_LIMIT) return error();
            } while (std::fabs(t) > tol);
            double j = a * x * ((sum / 6 - 0.5 / (a + 2)) * x + 1 / (a + 1));
            double z = a * std::log(x), h = gam1(a), g = 1 + h;
            bool byq = x < 0.25 ? z > -.13394 : a < x / 2.59;
            if (!byq) return setp(std::exp(z) * g * comp(j));
            double l = rexp(z), w = 0.5 + (0.5 + l);
            double q = (w * j - l) * g - h;
            if (q < 0) {
                *ans = 1;
                *qans = 0;
                return;
            }
            return setq(q);
        }
        double u = a * std::exp(a * std::log(x) - x);
        if (u == 0) {
            *ans = 1;
            *qans = 0;
            return;
        }
        return cfrac(u * (1 + gam1(a)));
    }
    if (a < big[iop - 1]) {
        if (a <= x && x < x0) {
            double twoa = a + a;
            long m = fifidint(twoa);
            if (twoa == static_cast<double>(m)) {
                // Finite sums for Q when 2a is a whole number.
                long i = m / 2;
                double sum, t, c;
                long n;
                if (a == static_cast<double>(i)) {
                    sum = std::exp(-x);
                    t = sum;
                    n = 1;
                    c = 0;
                } else {
                    double rtx = std::sqrt(x);
                    sum = erfc1(0, rtx);
                    t = std::exp(-x) / (rtpi * rtx);
                    n = 0;
                    c = -0.5;
                }
                while (n != i) {
                    n += 1;
                    c += 1;
                    t = x * t / c;
                    sum += t;
                }
                return setq(sum);
            }
        }
        return finish(std::exp(a * std::log(x) - x) / Xgamm(a));
    }
    // Large a: Temme's uniform expansions near x = a, else r from Stirling's formula.
    double l = x / a;
    if (l == 0) {
        *ans = 0;
        *qans = 1;
        return;
    }
    double s = 0.5 + (0.5 - l);
    double z = rlog(l);
    if (z >= 700 / a) {
        if (std::fabs(s) <= 2 * e) return error();
        return step();
    }
    double y = a * z, rta = std::sqrt(a);
    if (std::fabs(s) <= e0 / rta) {
        // Temme expansion for l = 1.
        if (a * e * e > 3.28e-3) return error();
        double c = 0.5 + (0.5 - y);
        double w = (0.5 - std::sqrt(y) * (0.5 + (0.5 - y / 3)) / rtpi) / c;
        double u = 1 / a;
        z = std::sqrt(z + z);
        if (l < 1) z = -z;
        double t = temme(iop, true, z, u);
        if (l >= 1) return setq(c * (w + rt2pin * t / rta));
        return setp(c * (w - rt2pin * t / rta));
    }
    if (std::fabs(s) <= 0.4) {
        // General Temme expansion.
        if (std::fabs(s) <= 2 * e && a * e * e > 3.28e-3) return error();
        double c = std::exp(-y);
        double w = 0.5 * erfc1(1, std::sqrt(y));
        double u = 1 / a;
        z = std::sqrt(z + z);
        if (l < 1) z = -z;
        double t = temme(iop, iop == 1 && std::fabs(s) <= 1e-3, z, u);
        if (l >= 1) return setq(c * (w + rt2pin * t / rta));
        return setp(c * (w - rt2pin * t / rta));
    }
    double t = 1 / (a * a);
    double t1 = (((0.75 * t - 1) * t + 3.5) * t - 105) / (a * 1260);
    t1 -= y;
    finish(rt2pin * rta * std::exp(t1));
}

}  // namespace dorir
