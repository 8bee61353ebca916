// Special functions of the gamma family: ln |Gamma(x)| (Cephes lgam: S. L. Moshier, "Methods
// and Programs for Mathematical Functions", 1989, a rational approximation on [2, 3] with the
// recurrence, Stirling's series from 13 on and the reflection formula below -34; about 15
// digits), the log factorial, the binomial coefficient by a running product, digamma and
// trigamma (series about 1 with 11-12-digit zeta constants, the recurrence and the asymptotic
// series beyond 10: 10-11 and 9-10 digits), and the gamma density (in the saddle-point form of
// saddle.cpp: 14-15 digits).
#include <cmath>

#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/dist/saddle.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

constexpr double LOGPI = 1.1447298858494002;   // ln(pi)
constexpr double LS2PI = 0.9189385332046728;   // ln(sqrt(2 pi))
constexpr double MAXLGM = 2.556348e305;        // beyond it ln Gamma overflows
constexpr double EULER = 0.5772156649015329;   // Euler's constant

// The Cephes coefficients, highest power first: A the asymptotic correction in 1/x^2, B and C
// (with an implied leading 1) the rational approximation of ln Gamma(2 + t) / t on [0, 1).
constexpr double A[] = {8.11614167470508450300E-4, -5.95061904284301438324E-4, 7.93650340457716943945E-4,
                        -2.77777777730099687205E-3, 8.33333333333331927722E-2};
constexpr double B[] = {-1.37825152569120859100E3, -3.88016315134637840924E4, -3.31612992738871184744E5,
                        -1.16237097492762307383E6, -1.72173700820839662146E6, -8.53555664245765465627E5};
constexpr double C[] = {-3.51815701436523470549E2, -1.70642106651881159223E4, -2.20528590553854454839E5,
                        -1.13933444367982507207E6, -2.53252307177582951285E6, -2.01889141433532773231E6};

}  // namespace

double lgam(double x, int* sign) {
    *sign = 1;
    if (x >= DMISS || std::isnan(x)) return DMISS;
    if (x < -34) {
        double q = -x;
        int s2;
        double w = lgam(q, &s2);
        double p = std::floor(q);
        if (p == q) return DMISS;
        *sign = std::fmod(p, 2) != 0 ? 1 : -1;
        double z = q - p;
        if (z > 0.5) z = p + 1 - q;
        z = q * std::sin(M_PI * z);
        if (z == 0) return DMISS;
        return LOGPI - std::log(z) - w;
    }
    if (x < 13) {
        double z = 1, p = 0, u = x;
        while (u >= 3) {
            p -= 1;
            u = x + p;
            z *= u;
        }
        while (u < 2) {
            if (u == 0) return DMISS;
            z /= u;
            p += 1;
            u = x + p;
        }
        if (z < 0) {
            *sign = -1;
            z = -z;
        }
        if (u == 2) return std::log(z);
        double t = u - 2;
        return std::log(z) + t * polevl(B, 5, t) / p1evl(C, 6, t);
    }
    if (x > MAXLGM) return DMISS;
    double q = (x - 0.5) * std::log(x) - x + LS2PI;
    // From about 1.28e305 on, ln Gamma(x) is a finite double at or above "." (2^1023): it would
    // read as a missing value that is no missing code (shown as .z_ and unequal to .), so the
    // result is the system missing value.
    if (q >= DMISS) return DMISS;
    if (x > 1e8) return q;
    double p = 1 / (x * x);
    if (x >= 1000)
        return q + ((7.9365079365079365e-4 * p - 2.7777777777777778e-3) * p + 0.083333333333333333) / x;
    return q + polevl(A, 4, p) / x;
}

double stlgma(double x) {
    if (dbad(x) || x < -2147483648.0) return DMISS;
    if (x == 1 || x == 2) return 0;
    int s;
    return lgam(x, &s);
}

double stlfctrl(double x) {
    if (!(x >= 0 && x <= 1e304)) return DMISS;
    if (x != std::floor(x)) return DMISS;
    int s;
    return lgam(x + 1, &s);
}

double lnfact(double n) {
    if (dbad(n)) return DMISS;
    double m = std::floor(n + 0.5);
    if (std::fabs(m - n) / (m > 1 ? m : 1) >= 1e-5) return DMISS;
    if (m < 0) return DMISS;
    if (m == 0) return 0;
    if (m > 166) return stlgma(m + 1);
    double r = 1;
    for (double j = 2; j <= m; j++) r *= j;
    return std::log(r);
}

double comb(double n, double k) {
    if (dbad(n, k)) return DMISS;
    double N = std::floor(n + 0.5), K = std::floor(k + 0.5);
    if (std::fabs(N - n) / (N > 1 ? N : 1) >= 1e-5 || std::fabs(K - k) / (K > 1 ? K : 1) >= 1e-5) return DMISS;
    if (N < 0 || K < 0 || K > N) return DMISS;
    if (N == 0) return 1;
    double k1 = K < N - K ? K : N - K;
    if (k1 == 0) return 1;
    if (N > 1000) {
        // ln of the largest coefficient that the product may form without overflow.
        double g = (N + 1) * std::log(N + 1) - (N + 1 - k1) * std::log(N + 1 - k1) - k1 * std::log(k1) - 1;
        if (g > std::log(1e300)) return DMISS;
    }
    double r = N - k1 + 1;
    for (double t = 2; t <= k1; t++) {
        r *= N - k1 + t;
        r /= t;
    }
    return std::floor(r + 0.5);
}

double digamma(double x) {
    if (dbad(x) || x == 0) return DMISS;
    if (x < 0 && (x == std::trunc(x) || x < -1e7)) return DMISS;
    if (x < 0.5) return digamma(1 - x) - M_PI / std::tan(M_PI * x);
    if (x <= 1.5) {
        double e = x - 1;
        if (std::fabs(e) <= 0.001)
            return e / x - EULER + e * (0.644934066848 - e * (0.20205690316 - 0.082323233711 * e));
        // zeta(2j + 1) - 1, j = 1..9, as stored.
        constexpr double c[] = {0.20205690316, 0.036927755143, 0.008349277382, 0.002008392826, 0.000494188604,
                                0.000122713348, 3.0588236e-5, 7.637198e-6, 1.908213e-6};
        double e2 = e * e, pw = e2, s = 0;
        for (double cj : c) {
            s += cj * pw;
            pw *= e2;
        }
        return 1 - EULER + 0.5 / e - 0.5 * M_PI / std::tan(M_PI * e) - 1 / (1 - e2) - s;
    }
    if (x < 2.5) return 1 / (x - 1) + digamma(x - 1);
    if (x <= 10) {
        double n = std::floor(x) - 1, y = x - n, s = 0;
        for (double j = 0; j < n; j++) s += 1 / (y + j);
        return digamma(y) + s;
    }
    double h = 1 / (x * x);
    return std::log(x) - 0.5 / x -
           (h * 0.083333333333) * (1 - h * (0.1 - h * (0.047619047619 - h * (0.05 - 0.090909090909 * h))));
}

double trigamma(double x) {
    if (dbad(x)) return DMISS;
    if ((x >= 0 && x < 1e-153) || (x > -1e-153 && x < 0)) return DMISS;
    if (x < 0 && (x == std::trunc(x) || x < -1e7)) return DMISS;
    if (x < 0.5) {
        double f = M_PI / std::sin(M_PI * x);
        return f * f - trigamma(1 - x);
    }
    if (x <= 1.5) {
        double e = x - 1;
        if (std::fabs(e) <= 0.001)
            return 1 / (x * x) + 0.644934066848 -
                   e * (0.404113806319 - e * (0.246969701133 - 0.147711020573 * e));
        constexpr double u[] = {0.20205690316, 0.073855510287, 0.025047832146, 0.008033571304, 0.00247094302,
                                0.00073628008, 0.00021411765, 6.1097581e-5, 1.7173914e-5};
        double s = e * e, c = 1 / (1 - s), E = 2 * e, F = M_PI / std::sin(M_PI * e);
        double sum = 0, pw = 1;
        for (double uj : u) {
            sum += uj * pw;
            pw *= s;
        }
        return -0.5 / s - c * c * E + 0.5 * F * F - E * sum;
    }
    if (x < 2.5) return trigamma(x - 1) - 1 / ((x - 1) * (x - 1));
    if (x <= 10) {
        double n = std::floor(x) - 1, y = x - n, s = 0;
        for (double j = 1; j <= n; j++) s += 1 / ((x - j) * (x - j));
        return trigamma(y) - s;
    }
    double u = 1 / x, v = u * u;
    return u * (1 + 0.5 * u +
                (v * 0.166666666667) * (1 - v * (0.2 - v * (0.142857142857 - v * (0.2 - 0.454545454545 * v)))));
}

double gammaden(double a, double b, double g, double x) {
    if (dbad(a, b) || dbad(g, x) || a <= 0 || b <= 0) return DMISS;
    if (x < g) return 0;
    double y = x - g;
    if (y == 0) {
        if (a < 1) return DMISS;
        return a == 1 ? 1 / b : 0;
    }
    double L = stlog(y), G = stlgma(a);
    if (L >= DMISS || G >= DMISS || !std::isfinite(y / b)) return DMISS;
    // y^(a-1) e^(-y/b) / (b^a Gamma(a)) as a Poisson probability in the saddle-point form,
    // which keeps full relative precision where (a - 1) ln y - ln Gamma(a) would cancel.
    double lambda = y / b;
    double r = a < 1 ? dpois_raw(a, lambda) * a / y : dpois_raw(a - 1, lambda) / b;
    return dres(r);
}

}  // namespace dorir
