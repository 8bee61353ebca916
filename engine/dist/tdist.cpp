// Student's t distribution: the two-sided and upper-tail probabilities by one call of the
// incomplete beta ratio (bratio.cpp, TOMS 708) at x = df/(df + t^2), the tail taken directly
// (never as 1 minus the other side), the inverses through the inverse upper-tail F with one
// numerator degree of freedom (fdist.cpp), and the density.
#include <cmath>

#include "engine/dist/bratio.h"
#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/dist/elemfn.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

bool baddf(double df) { return df <= 0 || df > 2e17 || df < 2e-10; }

// w = P(|T| >= |t|) and w1 = P(|T| < |t|); false when the kernel fails.
bool ttails(double t, double df, double* w, double* w1) {
    double t2 = t * t;
    if (std::isinf(t2)) {
        *w = 0;
        *w1 = 1;
        return true;
    }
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
    double s = invftail2(1, df, 2 * (q < 1 - q ? q : 1 - q));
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
