// The incomplete gamma function with its first and second derivatives in the shape a and the
// point x, and the first-generation gamma and chi-squared functions built on it. Source: the
// series and continued fraction of B. L. Shea, "Algorithm AS 239: Chi-squared and incomplete
// gamma integral", Applied Statistics 37 (1988) 466-473, carried to the derivatives in a as in
// R. J. Moore, "Algorithm AS 187: Derivatives of the incomplete gamma integral", Applied
// Statistics 31 (1982) 330-335. The series runs while x < a + 1 or x < 1, the continued
// fraction otherwise; both give "." after 1500 steps. Local changes for the derivatives (see
// "the derivatives" below): the prefactor in the saddle-point form of C. Loader (2000); the
// series rearranged as sums of the terms' own derivatives, in double-double; the fraction's
// derivatives from its backward evaluation, carried on until they (not only its value) have
// converged; psi and psi' to the last digit. Accuracy: 13-14 digits for P and Q; 12.5 digits
// and more for every derivative over a and x from 1e-3 to 1e4 against mpmath
// (tests/unit/test_distacc.cpp and bench/estimates_accuracy.sh give the figures).
#include <cmath>
#include <initializer_list>

#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/dist/saddle.h"
#include "engine/expr/ddreal.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

// What the derivative functions return.
enum : int {
    SEL_DX = 0,     // dP/dx, the density
    SEL_DXDX = 1,   // d2P/dx2
    SEL_DADX = 2,   // d2P/da dx
    SEL_DA = 3,     // dP/da
    SEL_DADA = 4,   // d2P/da2
};

constexpr int STEP_LIMIT = 1500;
// The relative change at which the continued fraction's derivatives count as converged.
constexpr double DERIV_TOL = 1e-15;

// The precision guard of P and Q: the exponent E of the prefactor has lost its digits.
bool lostdigits(double E, double x, double a) {
    return 2 * std::fabs(E) / (x + a + 2) < 1e-13 && std::fabs(E) > 1e-13;
}

// P by the series (x < a + 1 or x < 1), Q by the continued fraction (otherwise).
double gammap_s(double a, double x, double lga) {
    double lx = std::log(x);
    double R;
    if (a < 1e-4) {
        double lg1 = stlgma(a + 1);
        if (lg1 >= DMISS) return DMISS;
        R = std::exp(-lg1) * std::exp(a * lx) / std::exp(x);
    } else {
        double E = a * lx - lga - x;
        if (lostdigits(E, x, a)) return DMISS;
        R = std::exp(E) / a;
    }
    double t = 1, S = 1;
    for (int n = 1;; n++) {
        if (n > STEP_LIMIT) return DMISS;
        dpoll_rarely();
        t *= x / (a + n);
        S += t;
        if (std::fabs(t) < 1e-16 * std::fabs(S)) break;
    }
    return dres(R * S);
}

// The continued fraction for Q Gamma(a) / (x^a e^-x) by its convergents A_n / B_n: its value
// into *C; the number of steps it took to converge, or 0 after STEP_LIMIT steps without.
int fraction(double a, double x, double* C) {
    double A2 = 1, B2 = x, A1 = x + 1, B1 = x * (x + 2 - a);
    *C = A1 / B1;
    for (int n = 1; n <= STEP_LIMIT; n++) {
        dpoll_rarely();
        double b = x + 2 - a + 2 * n, c = (a - 1 - n) * n;
        double A = b * A1 + c * A2, B = b * B1 + c * B2;
        A2 = A1, B2 = B1, A1 = A, B1 = B;
        if (std::fabs(B1) > 1e30) {
            for (double* v : {&A1, &B1, &A2, &B2}) *v /= 1e30;
        }
        if (B1 != 0) {
            double Cn = A1 / B1;
            bool done = std::fabs(Cn - *C) < 1e-16 * std::fabs(Cn);
            *C = Cn;
            if (done) return n;
        }
    }
    return 0;
}

double gammap_c(double a, double x, double lga) {
    double E = a * std::log(x) - lga - x;
    if (lostdigits(E, x, a)) return DMISS;
    double K = std::exp(E);
    if (K == 0) return 0;
    double C;
    if (!fraction(a, x, &C)) return DMISS;
    return dres(K * C);
}

// ---- the derivatives ------------------------------------------------------------------------------
// Every quantity is a multiple of the Poisson-type density D = x^a e^-x / Gamma(a + 1), formed
// in the saddle-point form of Loader (saddle.h) to full relative precision at any size of a
// and x (where exp(a ln x - ln Gamma(a) - x) keeps only the absolute error of its exponent).
//   dP/dx = (a/x) D,  d2P/dx2 = ((a - 1 - x)/x) dP/dx,  d2P/da dx = (ln x - psi(a)) dP/dx.
// Below the mean (x < a + 1 or x < 1), P = sum_n T_n with T_n = D t_n, t_n = x^n / ((a + 1)...
// (a + n)); each term's logarithmic derivative in a is L_n = ln x - psi(a + n + 1), so
//   dP/da = D sum t_n L_n,   d2P/da2 = D (sum t_n L_n^2 - sum t_n psi'(a + n + 1)),
// where sum t_n psi'(a + n + 1) = sum_j c_(j-1) / (a + j)^2 over the partial sums c of t: two
// sums of positive terms, carried with the t_n in double-double, so that only their one
// final difference cancels. Above it, Q = a D C with C the continued fraction of AS 239 for
// Q Gamma(a) / (x^a e^-x), whose first and second derivatives in a come from the recurrence
// differentiated term by term; the fraction stops when C, C' and C'' have all converged (the
// value alone converges many steps before its derivatives). Then with L = ln x - psi(a),
//   dP/da = -a D (L C + C'),   d2P/da2 = -a D ((L^2 - psi'(a)) C + 2 L C' + C'').
// psi, psi' and ln x - psi are this file's own, to the last digits (the asymptotic series
// with eight Bernoulli terms beyond 10, the recurrence below), and ln x - psi(y) is formed as
// log1p((x - y)/y) plus the series, without the cancellation of two large logarithms.

// psi(y) - ln y and psi'(y) for y >= 10 by their asymptotic series, and the parts of the two
// series beyond their first terms (for the double-double forms, which add those themselves).
double psiasymtail(double y) {  // the terms from 1/(120 y^4) on
    const double h = 1 / (y * y);
    return h * h * (1.0 / 120 - h * (1.0 / 252 - h * (1.0 / 240 - h * (1.0 / 132 - h * (691.0 / 32760 - h * (1.0 / 12 - h * 3617.0 / 8160))))));
}
double psiasym(double y) {
    const double h = 1 / (y * y);
    return -0.5 / y - h / 12 + psiasymtail(y);
}
double psi1asymtail(double y) {  // the terms from -1/(30 y^5) on
    const double u = 1 / y, h = u * u;
    return -u * h * h * (1.0 / 30 - h * (1.0 / 42 - h * (1.0 / 30 - h * (5.0 / 66 - h * (691.0 / 2730 - h * (7.0 / 6 - h * 3617.0 / 510))))));
}
double psi1asym(double y) {
    const double u = 1 / y, h = u * u;
    return u + 0.5 * h + u * h / 6 + psi1asymtail(y);
}

// psi'(y) for y > 0.
double psi1(double y) {
    double s = 0;
    for (; y < 10; y += 1) s += 1 / (y * y);
    return s + psi1asym(y);
}

// ln x - psi(y) for x, y > 0.
double lnminuspsi(double x, double y) {
    double s = 0;
    for (; y < 10; y += 1) s += 1 / y;
    // ln(x/y): from the exact difference near 1, from the rounded ratio away from it (where
    // 1 + (x - y)/y would magnify the quotient's rounding).
    const double r = x / y;
    const ddreal d = dd_twosum(x, -y);
    const double l = r > 0.5 && r < 2 ? std::log1p((d.hi + d.lo) / y) : std::log(r);
    return s + l - psiasym(y);
}

// ln x - psi(y) in double-double, for y = a + 1 given as the exact sum y.hi + y.lo: on the
// diagonal x ~ a the second derivative in a is a small difference of sums weighted by this
// value, which must then carry more than a double's digits. ln(x/y) by the series of
// 2 atanh(u/(2 + u)), u = (x - y)/y, when |u| < 1/4 (the region where those digits matter);
// otherwise the double value suffices.
ddreal lnminuspsidd(double x, ddreal y) {
    ddreal s{};
    const ddreal one{1, 0};
    for (; y.hi < 10; y = dd_add(y, 1.0)) s = dd_add(s, dd_div(one, y));
    const ddreal u = dd_div(dd_sub(ddreal{x, 0}, y), y);
    if (std::fabs(u.hi) >= 0.25) return dd_add(s, lnminuspsi(x, y.hi + y.lo));
    const ddreal w = dd_div(u, dd_add(u, 2.0)), w2 = dd_mul(w, w);
    ddreal term = w, l = w;
    for (int k = 1; k < 40; k++) {
        term = dd_mul(term, w2);
        const ddreal piece = dd_div(term, ddreal{2.0 * k + 1, 0});
        l = dd_add(l, piece);
        if (std::fabs(piece.hi) < 1e-34 * std::fabs(l.hi)) break;
    }
    l = dd_mul(l, 2.0);
    // psi(y) - ln y = -1/(2y) - 1/(12 y^2) + ..., its first two terms in double-double.
    const ddreal iy = dd_div(one, y), iy2 = dd_mul(iy, iy);
    const double rest = psiasymtail(y.hi);
    const ddreal ps = dd_add(dd_add(dd_mul(iy, -0.5), dd_div(iy2, ddreal{-12, 0})), rest);
    return dd_sub(dd_add(s, l), ps);
}

// psi'(y) in double-double for y = y.hi + y.lo > 0: the leading terms 1/y + 1/(2y^2) +
// 1/(6y^3) of the series in double-double, the rest in double.
ddreal psi1dd(ddreal y) {
    ddreal s{};
    const ddreal one{1, 0};
    for (; y.hi < 10; y = dd_add(y, 1.0)) s = dd_add(s, dd_div(one, dd_mul(y, y)));
    const ddreal u = dd_div(one, y), u2 = dd_mul(u, u), u3 = dd_mul(u2, u);
    const double rest = psi1asymtail(y.hi);
    return dd_add(dd_add(dd_add(dd_add(s, u), dd_mul(u2, 0.5)), dd_div(u3, ddreal{6, 0})), rest);
}

struct dsumdf {
    double P, dA, dAA;  // P (series) or C, and the derivatives in a
    bool ok;
};

// The sums of the series region, relative to D.
dsumdf seriessums(double a, double x) {
    const ddreal L0 = lnminuspsidd(x, dd_twosum(a, 1));
    ddreal t{1, 0}, S0{1, 0}, S1 = L0, S2 = dd_mul(L0, L0), S3{}, H{};
    bool settled = false;  // the terms have fallen below a double's digits of the sums
    for (int n = 1;; n++) {
        if (n > STEP_LIMIT) {
            if (!settled) return {0, 0, 0, false};
            S3 = dd_add(S3, dd_mul(S0, psi1dd(dd_twosum(a, n))));
            break;
        }
        dpoll_rarely();
        const ddreal an = dd_twosum(a, n);
        const ddreal inv2 = dd_div(ddreal{1, 0}, dd_mul(an, an));
        S3 = dd_add(S3, dd_mul(S0, inv2));  // c_(n-1) / (a + n)^2: S0 still holds c_(n-1)
        t = dd_mul(t, dd_div(ddreal{x, 0}, an));
        H = dd_add(H, dd_div(ddreal{1, 0}, an));
        const ddreal L = dd_sub(L0, H), tL = dd_mul(t, L), tLL = dd_mul(tL, L);
        S0 = dd_add(S0, t);
        S1 = dd_add(S1, tL);
        S2 = dd_add(S2, tLL);
        // The terms are summed on to a double-double's digits where the steps allow: near
        // x = a the second derivative is a difference of its sums smaller by many orders.
        const auto below = [&](double tol) {
            return t.hi < tol * S0.hi && std::fabs(tL.hi) <= tol * std::fabs(S1.hi) && tLL.hi <= tol * S2.hi && x < a + n;
        };
        settled = settled || below(1e-17);
        if (below(1e-32)) {
            // The tail of sum_j c_(j-1) / (a + j)^2: c has reached the whole sum.
            S3 = dd_add(S3, dd_mul(S0, psi1dd(dd_add(an, 1.0))));
            break;
        }
    }
    return {S0.hi, S1.hi, dd_sub(S2, S3).hi, true};
}

// C = 1/V_0, V_k = d_k - e_(k+1)/V_(k+1), d_k = x + 2k + 1 - a, e_k = k (k - a), with the
// first and second derivatives in a carried through each level (d' = -1, e' = -k), evaluated
// from level N upwards, which keeps the derivatives' digits (the forward recurrence of the
// convergents loses them to cancellation).
dsumdf fractionback(double a, double x, int N) {
    double V = x + 2 * N + 1 - a, V1 = -1, V2 = 0;
    for (int k = N - 1; k >= 0; k--) {
        const double e = (k + 1) * ((k + 1) - a), e1 = -(k + 1);
        const double g = e / V, g1 = (e1 * V - e * V1) / (V * V), g2 = -e * V2 / (V * V) - 2 * g1 * V1 / V;
        V = (x + 2 * k + 1 - a) - g;
        V1 = -1 - g1;
        V2 = -g2;
    }
    return {1 / V, -V1 / (V * V), -V2 / (V * V) + 2 * V1 * V1 / (V * V * V), std::isfinite(V) && V != 0};
}

// C, C' and C'' of the continued fraction: the number of levels at which the value converges
// (the convergents of AS 239), then levels added until the derivatives no longer move.
dsumdf fractionsums(double a, double x) {
    double C;
    const int n = fraction(a, x, &C);
    if (!n) return {0, 0, 0, false};
    int N = n + 10;
    dsumdf r = fractionback(a, x, N);
    for (;;) {
        if (!r.ok) return r;
        const int N2 = N + N / 2 + 10;
        if (N2 > 4 * STEP_LIMIT) return {0, 0, 0, false};
        const dsumdf r2 = fractionback(a, x, N2);
        const bool done = std::fabs(r2.dA - r.dA) <= DERIV_TOL * std::fabs(r2.dA) && std::fabs(r2.dAA - r.dAA) <= DERIV_TOL * std::fabs(r2.dAA);
        r = r2;
        N = N2;
        if (done) return r;
    }
}

// The selected derivative at a >= the caller's lower bound, x > 0.
double gammasel(int sel, double a, double x) {
    const double D = dpois_raw(a, x);
    if (sel <= SEL_DADX) {
        const double f = a / x * D;
        if (sel == SEL_DX) return dres(f);
        if (sel == SEL_DXDX) return dres(f * (dd_sub(dd_twosum(a, -1), ddreal{x, 0}).hi / x));
        return dres(f * lnminuspsi(x, a));
    }
    if (D == 0) return 0;
    if (x < a + 1 || x < 1) {
        const dsumdf s = seriessums(a, x);
        if (!s.ok) return DMISS;
        return dres(D * (sel == SEL_DA ? s.dA : s.dAA));
    }
    const dsumdf s = fractionsums(a, x);
    if (!s.ok) return DMISS;
    const double L = lnminuspsi(x, a);
    if (sel == SEL_DA) return dres(-a * D * (L * s.P + s.dA));
    return dres(-a * D * ((L * L - psi1(a)) * s.P + 2 * L * s.dA + s.dAA));
}

double phi(double z) { return std::exp(-z * z / 2) / std::sqrt(2 * M_PI); }

// A derivative: lower bound of a, selector, and whether the Wilson-Hilferty fallback applies
// (dP/da or dP/dx for a, x > 1000).
double derivative(double a, double x, double alo, int sel) {
    if (dbad(a, x) || a < alo || a > 1e17) return DMISS;
    if (x < 0) return 0;
    if (x == 0) return a <= 1 ? DMISS : 0;
    double r = DMISS;
    if (!(a > 1e13 && x > 1e13)) r = gammasel(sel, a, x);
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
            double p = gammap_s(a, x, lga);
            r = p >= DMISS ? DMISS : (tail ? 1 - p : p);
        } else {
            double q = gammap_c(a, x, lga);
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
