// Student's t distribution: the two-sided and upper-tail probabilities by one call of the
// incomplete beta ratio (bratio.cpp, TOMS 708) at x = df/(df + t^2), the tail taken directly
// (never as 1 minus the other side), the inverses through the inverse upper-tail F with one
// numerator degree of freedom (fdist.cpp), and the density. Where x falls below 1e-200 the
// tail and its inverse use the leading term of the series in x, in logarithms, so that a t
// near the largest doubles neither overflows t^2 nor loses the tail.
#include <cmath>

#include "engine/dist/bratio.h"
#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/dist/elemfn.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

bool baddf(double df) { return df <= 0 || df > 2e17 || df < 2e-10; }

// Beyond this ratio r = sqrt(df)/|t| the tails take their leading term: x = df/(df + t^2) is
// then below 1e-200, and the series I_x(a, 1/2) = x^a / (a B(a, 1/2)) (1 + O(x)) is exact to
// working precision with ln x = 2 ln r, where t^2 itself would overflow or x underflow.
constexpr double FAR_RATIO = 1e-100;

// w = P(|T| >= |t|) and w1 = P(|T| < |t|); false when the kernel fails.
bool ttails(double t, double df, double* w, double* w1) {
    const double r = std::sqrt(df) / std::fabs(t);
    if (r < FAR_RATIO) {
        const double a = df / 2;
        *w = std::pow(r, df) * std::exp(-std::log(a) - betaln(a, 0.5));
        *w1 = 1 - *w;
        return true;
    }
    double t2 = t * t;
    int ierr;
    bratio(df / 2, 0.5, df / (df + t2), t2 / (df + t2), w, w1, &ierr);
    return ierr == 0;
}

}  // namespace

double ttest2(double t, double df) {
    double w, w1;
    if (dbad(t, df) || baddf(df) || !ttails(t, df, &w, &w1)) return DMISS;
    return w;
}

double ttail2(double t, double df) {
    double w, w1;
    if (dbad(t, df) || baddf(df) || !ttails(t, df, &w, &w1)) return DMISS;
    return t > 0 ? w / 2 : w / 2 + w1;
}

double invttail2(double q, double df) {
    if (dbad(q, df) || df <= 0 || q <= 0 || q >= 1 || df > 2e17 || df < 2e-10) return DMISS;
    const double w = 2 * (q < 1 - q ? q : 1 - q);
    // In the far tail the leading term inverts in closed form: ln x = (ln w + ln a + ln B(a, 1/2))/a
    // and t = sqrt(df/x), without forming t^2 (which may exceed the doubles).
    const double a = df / 2, lc = std::log(a) + betaln(a, 0.5), lx = (std::log(w) + lc) / a;
    if (lx < 2 * std::log(FAR_RATIO)) {
        // t = sqrt(df) (w a B)^(-1/df), through pow where w a B is a normal double (the power
        // keeps its digits where the exponential of a large logarithm would not).
        const double wc = w * std::exp(lc);
        const double t = wc > 1e-300 && std::isfinite(wc) ? std::sqrt(df) * std::pow(wc, -1 / df) : std::sqrt(df) * std::exp(-lx / 2);
        if (!std::isfinite(t)) return DMISS;
        return q > 0.5 ? -t : t;
    }
    double s = invftail2(1, df, w);
    if (s >= DMISS || s < 0) return DMISS;
    double t = std::sqrt(s);
    return q > 0.5 ? -t : t;
}

double invttest2(double p, double df) {
    if (dbad(p, df) || df <= 0 || df > 2e17 || df < 2e-10) return DMISS;
    double s = invftail2(1, df, 1 - p);
    return s >= DMISS ? DMISS : stsqrt(s);
}

// c (1 + t^2/n)^-((n + 1)/2) with c = Gamma((n + 1)/2) / (Gamma(n/2) sqrt(n pi)); c is formed as
// 1/(sqrt(n) Beta(n/2, 1/2)) and the power through ln(1 + u) by log1p, which keeps the digits
// that the difference of two log-gammas and ln(1 + small) would lose.
double tden(double n, double t) {
    if (dbad(n, t) || n <= 0) return DMISS;
    double c = std::exp(-betaln(n / 2, 0.5)) / std::sqrt(n);
    double t2 = t * t;
    if (t2 == 0) return dres(c);
    return dres(c / std::exp(std::log1p(t2 / n) * (n / 2 + 0.5)));
}

}  // namespace dorir
