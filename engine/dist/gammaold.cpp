// The incomplete gamma function with its first and second derivatives in the shape a and the
// point x, and the first-generation gamma and chi-squared functions built on it. Source: the
// series and continued fraction of B. L. Shea, "Algorithm AS 239: Chi-squared and incomplete
// gamma integral", Applied Statistics 37 (1988) 466-473, carried to the derivatives in a as in
// R. J. Moore, "Algorithm AS 187: Derivatives of the incomplete gamma integral", Applied
// Statistics 31 (1982) 330-335. The series runs while x < a + 1 or x < 1, the continued
// fraction otherwise; both stop at a relative change of 1e-16 and give "." after 1500 steps.
// Accuracy: 13-14 digits for P and Q, 8-12 for the derivatives in a (their terms cancel);
// tests/unit/test_distacc.cpp gives the figures.
#include <cmath>
#include <initializer_list>

#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

// What the series and the continued fraction return.
enum : int {
    SEL_DX = 0,     // dP/dx, the density
    SEL_DXDX = 1,   // d2P/dx2
    SEL_DADX = 2,   // d2P/da dx
    SEL_DA = 3,     // dP/da
    SEL_DADA = 4,   // d2P/da2
    SEL_P = 5,      // P (series) or Q (continued fraction)
};

constexpr int STEP_LIMIT = 1500;

// The precision guard: the exponent E of the prefactor has lost its digits to cancellation.
bool lostdigits(double E, double x, double a) {
    return 2 * std::fabs(E) / (x + a + 2) < 1e-13 && std::fabs(E) > 1e-13;
}

// Selectors 0-2 from the density f = x^(a - 1) e^(-x) / Gamma(a).
double densitysel(int sel, double a, double x, double lx, double f) {
    if (sel == SEL_DX) return f;
    if (sel == SEL_DXDX) return ((a - 1) / x - 1) * f;
    double ps = digamma(a);
    return ps >= DMISS ? DMISS : f * (lx - ps);
}

double gammap_s(int sel, double a, double x, double lga) {
    double lx = std::log(x);
    bool tiny = a < 1e-4;
    if (sel <= SEL_DADX) {
        double E = (a - 1) * lx - lga - x;
        if (!tiny && lostdigits(E, x, a)) return DMISS;
        double f = tiny ? std::exp(-lga) * std::exp((a - 1) * lx) * std::exp(-x) : std::exp(E);
        return dres(densitysel(sel, a, x, lx, f));
    }
    double R;
    if (tiny) {
        double lg1 = stlgma(a + 1);
        if (lg1 >= DMISS) return DMISS;
        R = std::exp(-lg1) * std::exp(a * lx) / std::exp(x);
    } else {
        double E = a * lx - lga - x;
        if (lostdigits(E, x, a)) return DMISS;
        R = std::exp(E) / a;
    }
    // S = sum t_n with t_n = x^n / ((a + 1)...(a + n)), and its derivatives in a through
    // D_n = -sum 1/(a + j) and V_n = sum 1/(a + j)^2.
    double t = 1, S = 1, S1 = 0, S2 = 0, D = 0, V = 0;
    for (int n = 1;; n++) {
        if (n > STEP_LIMIT) return DMISS;
        dpoll_rarely();
        double inv = 1 / (a + n);
        t *= x * inv;
        D -= inv;
        V += inv * inv;
        S += t;
        S1 += t * D;
        S2 += t * (D * D + V);
        if (std::fabs(t) < 1e-16 * std::fabs(S)) break;
    }
    if (sel == SEL_P) return dres(R * S);
    double ps = digamma(a);
    if (ps >= DMISS) return DMISS;
    double G = lx - ps - 1 / a;
    if (sel == SEL_DA) return dres(R * (G * S + S1));
    double tg = trigamma(a);
    if (tg >= DMISS) return DMISS;
    return dres(S * (G * G * R - R * (tg - 1 / (a * a))) + 2 * G * R * S1 + R * S2);
}

double gammap_c(int sel, double a, double x, double lga) {
    double lx = std::log(x);
    if (sel <= SEL_DADX) {
        double E = (a - 1) * lx - lga - x;
        if (lostdigits(E, x, a)) return DMISS;
        return dres(densitysel(sel, a, x, lx, std::exp(E)));
    }
    double E = a * lx - lga - x;
    if (lostdigits(E, x, a)) return DMISS;
    double K = std::exp(E);
    double ps = 0;
    if (sel != SEL_P) {
        ps = digamma(a);
        if (ps >= DMISS) return DMISS;
    }
    if (K == 0 && (lx - ps) * K == 0) return 0;
    // Convergents A_n / B_n of the fraction for Q Gamma(a) / (x^a e^-x), with the first and
    // second derivatives of A and B in a carried along (index 1: n - 1, 2: n - 2).
    double A2 = 1, A2a = 0, A2aa = 0, B2 = x, B2a = 0, B2aa = 0;
    double A1 = x + 1, A1a = 0, A1aa = 0, B1 = x * (x + 2 - a), B1a = -x, B1aa = 0;
    double C = A1 / B1;
    for (int n = 1;; n++) {
        if (n > STEP_LIMIT) return DMISS;
        dpoll_rarely();
        double b = x + 2 - a + 2 * n, c = (a - 1 - n) * n;  // db/da = -1, dc/da = n
        double A = b * A1 + c * A2;
        double Aa = -A1 + b * A1a + n * A2 + c * A2a;
        double Aaa = -2 * A1a + b * A1aa + 2 * n * A2a + c * A2aa;
        double B = b * B1 + c * B2;
        double Ba = -B1 + b * B1a + n * B2 + c * B2a;
        double Baa = -2 * B1a + b * B1aa + 2 * n * B2a + c * B2aa;
        A2 = A1, A2a = A1a, A2aa = A1aa, B2 = B1, B2a = B1a, B2aa = B1aa;
        A1 = A, A1a = Aa, A1aa = Aaa, B1 = B, B1a = Ba, B1aa = Baa;
        if (std::fabs(B1) > 1e30) {
            for (double* v : {&A1, &A1a, &A1aa, &B1, &B1a, &B1aa, &A2, &A2a, &A2aa, &B2, &B2a, &B2aa}) *v /= 1e30;
        }
        if (B1 != 0) {
            double Cn = A1 / B1;
            bool done = std::fabs(Cn - C) < 1e-16 * std::fabs(Cn);
            C = Cn;
            if (done) break;
        }
    }
    if (sel == SEL_P) return dres(K * C);
    double C1 = (A1a - C * B1a) / B1;
    double Ka = (lx - ps) * K;
    if (sel == SEL_DA) return dres(-(K * C1 + Ka * C));
    double tg = trigamma(a);
    if (tg >= DMISS) return DMISS;
    double C2 = (A1aa - C * B1aa - 2 * C1 * B1a) / B1;
    double Kaa = (lx - ps) * Ka - tg * K;
    return dres(-(K * C2 + 2 * Ka * C1 + C * Kaa));
}

// The series or the continued fraction, whichever the point calls for.
double gammasel(int sel, double a, double x, double lga) {
    return (x < a + 1 || x < 1) ? gammap_s(sel, a, x, lga) : gammap_c(sel, a, x, lga);
}

double phi(double z) { return std::exp(-z * z / 2) / std::sqrt(2 * M_PI); }

// A derivative: lower bound of a, selector, and whether the Wilson-Hilferty fallback applies
// (dP/da or dP/dx for a, x > 1000).
double derivative(double a, double x, double alo, int sel) {
    if (dbad(a, x) || a < alo || a > 1e17) return DMISS;
    if (x < 0) return 0;
    if (x == 0) return a <= 1 ? DMISS : 0;
    double r = DMISS;
    if (!(a > 1e13 && x > 1e13)) {
        double lga = stlgma(a);
        if (lga >= DMISS) return DMISS;
        r = gammasel(sel, a, x, lga);
    }
    if (r < DMISS) return r;
    if ((sel == SEL_DA || sel == SEL_DX) && a > 1000 && x > 1000) {
        // P is about Phi(z) with z = sqrt(9a) (w - (1 - 1/(9a))), w = (x/a)^(1/3).
        double w = std::cbrt(x / a), z = std::sqrt(9 * a) * (w - (1 - 1 / (9 * a)));
        if (sel == SEL_DA) return dres(phi(z) * (z / (2 * a) - (1 / a + 3 * w) / (3 * std::sqrt(a))));
        return dres(phi(z) * std::pow(a / x, 2.0 / 3.0) / std::sqrt(a));
    }
    return DMISS;
}

// P (tail 0) or Q (tail 1) of the first generation.
double gammaold(double a, double x, int tail) {
    if (dbad(a, x) || a <= 0) return DMISS;
    if (x <= 0) return tail ? 1 : 0;
    double r = DMISS;
    if (!(a > 1e13 && x > 1e13)) {
        double lga = stlgma(a);
        if (lga >= DMISS) return DMISS;
        if (x < a + 1 || x < 1) {
            double p = gammap_s(SEL_P, a, x, lga);
            r = p >= DMISS ? DMISS : (tail ? 1 - p : p);
        } else {
            double q = gammap_c(SEL_P, a, x, lga);
            r = q >= DMISS ? DMISS : (tail ? q : 1 - q);
        }
    }
    if (r < DMISS) return r;
    if (a > 1000 && x > 1000) {
        double z = 3 * std::sqrt(a) * (std::cbrt(x / a) - (1 - 1 / (9 * a)));
        return stnormal(tail ? -z : z);
    }
    return DMISS;
}

double fp(const double* par, double t) { return gammap(par[0], t); }
double fq(const double* par, double t) { return gammaptail(par[0], t); }

}  // namespace

double gammap_da(double a, double x) { return derivative(a, x, 1e-7, SEL_DA); }
double gammap_dx(double a, double x) { return derivative(a, x, 1e-10, SEL_DX); }
double gammap_dada(double a, double x) { return derivative(a, x, 1e-7, SEL_DADA); }
double gammap_dadx(double a, double x) { return derivative(a, x, 1e-7, SEL_DADX); }
double gammap_dxdx(double a, double x) { return derivative(a, x, 1e-10, SEL_DXDX); }

double gammap(double a, double x) { return gammaold(a, x, 0); }
double gammaptail(double a, double x) { return gammaold(a, x, 1); }

double invgammap(double a, double p) {
    if (dbad(p) || p < 0 || p >= 1) return DMISS;
    if (p == 0) return 0;
    double par[] = {a};
    return oldsearch({fp, par, true}, p, {500, true, true, 1e-7, 1e-14, false, false});
}

double invgammaptail(double a, double p) {
    if (dbad(p) || p <= 0 || p > 1) return DMISS;
    if (p == 1) return 0;
    double par[] = {a};
    return oldsearch({fq, par, false}, p, {500, true, false, 1e-7, 1e-14, false, false});
}

double chi2cumm(double x, double n) {
    if (dbad(x, n) || n <= 0) return DMISS;
    if (x < 0) return 0;
    return gammap(n / 2, x / 2);
}

double chi2tail(double x, double n) {
    if (dbad(x, n) || n <= 0) return DMISS;
    if (x < 0) return 1;
    return gammaptail(n / 2, x / 2);
}

double invchi2cumm(double n, double p) {
    if (dbad(n, p)) return DMISS;
    double x = invgammap(n / 2, p);
    return x >= DMISS ? DMISS : 2 * x;
}

double invchi2tail(double n, double p) {
    if (dbad(n, p)) return DMISS;
    double x = invgammaptail(n / 2, p);
    return x >= DMISS ? DMISS : 2 * x;
}

double invchi(double n, double p) {
    if (dbad(n, p) || n < 2e-10 || n > 2e17) return DMISS;
    double x = invgammap2(n / 2, 1 - p);
    return x >= DMISS ? DMISS : 2 * x;
}

}  // namespace dorir
