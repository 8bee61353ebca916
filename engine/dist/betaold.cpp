// The first-generation incomplete beta function and the t, F and binomial functions and
// inverses built on it. Source: the Cephes incbet of S. L. Moshier, "Methods and Programs for
// Mathematical Functions" (1989): a power series for b x <= 1 and x <= 0.95, otherwise one of
// two continued fractions (the numerator and denominator recurrences rescaled by 2^63), 400
// steps at most, converged at a relative change of 3 x 2^-53. Accuracy: 13-15 digits where the
// factor x^a (1-x)^b Gamma(a+b) / (a Gamma(a) Gamma(b)) is formed directly; fewer where it is
// formed in logarithms of large gammas (tests/unit/test_distacc.cpp). The inverses use the
// first-generation search of distcore.cpp.
#include <cmath>

#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"

namespace dorir {

namespace {

constexpr double UNITROUNDOFF = 0x1p-53;
constexpr double GAMMADIRECTMAX = 171.5;
constexpr double EXPARGMAX = 709.782712893384;
constexpr double EXPARGMIN = -708.3964185322641;
constexpr double BIGSCALE = 0x1p63, BIGSCALEINV = 0x1p-63;
constexpr int TERM_LIMIT = 400;
constexpr int SERIES_LIMIT = 10000;

double gammaratio(double a, double b) {
    // Gamma(a + b) / (Gamma(a) Gamma(b)) for a + b below 171.5, each Gamma as exp(ln Gamma).
    return std::exp(stlgma(a + b)) / (std::exp(stlgma(a)) * std::exp(stlgma(b)));
}

// The power series for I_x(a, b).
double pseries(double a, double b, double x) {
    double ai = 1 / a, u = (1 - b) * x, v = u / (a + 1), t1 = v, t = u, n = 2, s = 0;
    double z = UNITROUNDOFF * ai;
    int steps = 0;
    while (std::fabs(v) > z) {
        if (++steps > SERIES_LIMIT) return DMISS;
        u = (n - b) * x / n;
        t *= u;
        v = t / (a + n);
        s += v;
        n += 1;
    }
    s += t1;
    s += ai;
    u = a * std::log(x);
    if (a + b < GAMMADIRECTMAX && std::fabs(u) < EXPARGMAX) return s * gammaratio(a, b) * std::pow(x, a);
    double y = stlgma(a + b) - stlgma(a) - stlgma(b) + u + std::log(s);
    return y < EXPARGMIN ? 0 : std::exp(y);
}

// One step pair of the forward recurrence of a continued fraction, with its rescaling; returns
// true once the convergent stops changing.
struct cfdf {
    double pkm2 = 0, qkm2 = 1, pkm1 = 1, qkm1 = 1, ans = 1;  // recurrence values and convergent
    void term(double xk) {
        double pk = pkm1 + pkm2 * xk, qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
    }
    bool converged() {
        double r = qkm1 != 0 ? pkm1 / qkm1 : ans, t = 1;
        if (r != 0) {
            t = std::fabs((ans - r) / r);
            ans = r;
        }
        if (t < 3 * UNITROUNDOFF) return true;
        double s = 1;
        if (std::fabs(qkm1) + std::fabs(pkm1) > BIGSCALE) s = BIGSCALEINV;
        if (std::fabs(qkm1) < BIGSCALEINV || std::fabs(pkm1) < BIGSCALEINV) s = BIGSCALE;
        pkm2 *= s;
        pkm1 *= s;
        qkm2 *= s;
        qkm1 *= s;
        return false;
    }
};

// Continued fraction expansion 1 of the incomplete beta integral.
double incbcf(double a, double b, double x) {
    double k1 = a, k2 = a + b, k3 = a, k4 = a + 1, k5 = 1, k6 = b - 1, k7 = a + 1, k8 = a + 2;
    cfdf f;
    for (int n = 0; n < TERM_LIMIT; n++) {
        f.term(-(x * k1 * k2) / (k3 * k4));
        f.term((x * k5 * k6) / (k7 * k8));
        if (f.converged()) break;
        k1 += 1, k2 += 1, k3 += 2, k4 += 2, k5 += 1, k6 -= 1, k7 += 2, k8 += 2;
    }
    return f.ans;
}

// Continued fraction expansion 2, in z = x/(1 - x).
double incbd(double a, double b, double x) {
    double k1 = a, k2 = b - 1, k3 = a, k4 = a + 1, k5 = 1, k6 = a + b, k7 = a + 1, k8 = a + 2;
    double z = x / (1 - x);
    cfdf f;
    for (int n = 0; n < TERM_LIMIT; n++) {
        f.term(-(z * k1 * k2) / (k3 * k4));
        f.term((z * k5 * k6) / (k7 * k8));
        if (f.converged()) break;
        k1 += 1, k2 -= 1, k3 += 2, k4 += 2, k5 += 1, k6 += 1, k7 += 2, k8 += 2;
    }
    return f.ans;
}

// I_x(a, b) with w = 1 - x as t, or as 1 - t when *flag comes back set; "." on failure.
double incbcore(double a, double b, double x, double w, bool* flag) {
    *flag = false;
    if (b * x <= 1 && x <= 0.95) return pseries(a, b, x);
    if (x > a / (a + b)) {
        *flag = true;
        if (a * w <= 1 && w <= 0.95) return pseries(b, a, w);
        std::swap(a, b);
        std::swap(x, w);
    }
    double f = (a + b - 2) * x - (a - 1) < 0 ? incbcf(a, b, x) : incbd(a, b, x) / w;
    if (dbad(f)) return DMISS;
    double la = a * std::log(x), lb = b * std::log(w);
    if (a + b < GAMMADIRECTMAX && std::fabs(la) < EXPARGMAX && std::fabs(lb) < EXPARGMAX) {
        double t = std::pow(w, b) * std::pow(x, a) / a * f;
        return dres(t * gammaratio(a, b));
    }
    double lg = stlgma(a + b);
    double y = std::log(f / a) + lg + lb - stlgma(a) - stlgma(b) + la;
    if (std::fabs(lg) > 1e14 * std::fabs(y)) return DMISS;
    return y < EXPARGMIN ? 0 : dres(std::exp(y));
}

double onem(double t) { return 1 - (t > UNITROUNDOFF ? t : UNITROUNDOFF); }

double ftfun(const double* par, double t) { return ftail(t, par[0], par[1]); }
double fcfun(const double* par, double t) { return fcumm(t, par[0], par[1]); }
double ibfun(const double* par, double t) { return ibeta(par[0], par[1], t); }

}  // namespace

double incbet(double a, double b, double x) {
    if (a <= 0 || b <= 0) return DMISS;
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    bool flag;
    double t = incbcore(a, b, x, 1 - x, &flag);
    if (t >= DMISS) return DMISS;
    return flag ? onem(t) : t;
}

double incbettail(double a, double b, double x) {
    if (a <= 0 || b <= 0) return DMISS;
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    bool flag;
    double t = incbcore(a, b, 1 - x, x, &flag);
    if (t >= DMISS) return DMISS;
    return flag ? t : onem(t);
}

double ibeta(double a, double b, double x) {
    if (dbad(a, b, x)) return DMISS;
    return incbet(a, b, x);
}

double ibetatail(double a, double b, double x) {
    if (dbad(a, b, x)) return DMISS;
    return incbettail(a, b, x);
}

double ttail(double t, double n) {
    if (dbad(t, n) || n <= 0) return DMISS;
    double h = ibeta(n / 2, 0.5, n / (t * t + n));
    if (h >= DMISS) return DMISS;
    return t > 0 ? h / 2 : 1 - h / 2;
}

double ftail(double f, double n1, double n2) {
    if (dbad(f, n1, n2) || n1 <= 0 || n2 <= 0) return DMISS;
    if (f <= 0) return 1;
    return ibeta(n2 / 2, n1 / 2, n2 / (n1 * f + n2));
}

double fcumm(double f, double n1, double n2) {
    if (dbad(f, n1, n2) || n1 <= 0 || n2 <= 0) return DMISS;
    if (f <= 0) return 0;
    return ibetatail(n2 / 2, n1 / 2, n1 * f / (n2 + n1 * f));
}

double invftail(double n1, double n2, double p) {
    if (dbad(p) || p <= 0 || p > 1) return DMISS;
    if (p == 1) return 0;
    double par[] = {n1, n2};
    return oldsearch({ftfun, par, false}, p, {500, true, true, 1e-6, 1e-15, false, false});
}

double invfcumm(double n1, double n2, double p) {
    if (dbad(p) || p <= 0 || p >= 1) return DMISS;
    double par[] = {n1, n2};
    return oldsearch({fcfun, par, true}, p, {500, true, true, 1e-6, 0x1p-53, false, true});
}

double invibeta(double a, double b, double p) {
    if (dbad(a, b, p) || p <= 0 || p >= 1 || a <= 0 || b <= 0) return DMISS;
    double par[] = {a, b};
    return oldsearch({ibfun, par, true}, p, {1, false, false, 1e-6, 1e-15, true, false});
}

double invttail(double p, double n) {
    if (dbad(p, n) || n <= 0 || p <= 0 || p >= 1) return DMISS;
    double g = invftail(1, n, 2 * (p < 1 - p ? p : 1 - p));
    if (g >= DMISS || g < 0) return DMISS;
    double t = std::sqrt(g);
    return p >= 0.5 ? -t : t;
}

double biprob(double n, double k, double p) {
    if (dbad(n, k, p) || n <= 0 || p < 0 || p > 1) return DMISS;
    if (k <= 0) return 1;
    if (n < k) return 0;
    return ibeta(k, n - k + 1, p);
}

double invbiprob(double n, double k, double p) {
    if (dbad(n, k, p)) return DMISS;
    n = std::trunc(n);
    k = std::trunc(k);
    if (p <= 0 || p >= 1 || n <= 0 || k < 0 || k > n) return DMISS;
    if (p <= 0.5) {
        if (k == 0) return 0;
        if (k == n) return dres(std::exp(std::log(p) / n));
        return invibeta(k, n - k + 1, p);
    }
    if (k == 0) return dres(1 - std::exp(std::log(1 - p) / n));
    if (k == n) return 1;
    return invibeta(k + 1, n - k, p);
}

}  // namespace dorir
