// The F distribution: distribution function and upper tail by one call of the incomplete beta
// ratio (bratio.cpp, TOMS 708) with a = df2/2, b = df1/2 at x = df2/(df1 f + df2), the tail
// taken directly; the inverses by the quantile search of distcore.cpp (bracket [0, 500] doubled
// without a cap); and the density.
#include <cmath>

#include "engine/dist/bratio.h"
#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/dist/elemfn.h"
#include "engine/dist/saddle.h"

namespace dorir {

namespace {

bool baddf(double df) { return df <= 0 || df > 2e17 || df < 2e-10; }

// One call of bratio: the upper tail when tail is non-zero, else the distribution function.
double fprob(int tail, double f, double df1, double df2) {
    double z = df1 * f;
    if (std::isinf(z)) return tail ? 0 : 1;
    double w, w1;
    int ierr;
    bratio(df2 / 2, df1 / 2, df2 / (z + df2), z / (z + df2), &w, &w1, &ierr);
    if (ierr) return DMISS;
    return tail ? w : w1;
}

double fc(const double* par, double t) { return fcumm2(t, par[0], par[1]); }
double ft(const double* par, double t) { return ftail2(t, par[0], par[1]); }

}  // namespace

double fcumm2(double f, double df1, double df2) {
    if (dbad(f, df1, df2) || baddf(df1) || baddf(df2)) return DMISS;
    if (f <= 0) return 0;
    return fprob(0, f, df1, df2);
}

double ftail2(double f, double df1, double df2) {
    if (dbad(f, df1, df2) || baddf(df1) || baddf(df2)) return DMISS;
    if (f <= 0) return 1;
    return fprob(1, f, df1, df2);
}

double invfcumm2(double df1, double df2, double p) {
    if (dbad(df1, df2, p) || df1 > 2e17 || df1 < 2e-10 || df2 > 2e17 || df2 < 2e-10 || p < 0 || p >= 1)
        return DMISS;
    if (p == 0) return 0;
    if (p > 0.5) return invftail2(df1, df2, 1 - p);
    double par[] = {df1, df2};
    return qsearch({fc, par, true}, p, {0, 500, true, 0, false, qtol(p), 60, 200});
}

double invftail2(double df1, double df2, double q) {
    if (dbad(df1, df2, q) || baddf(df1) || baddf(df2) || q <= 0 || q > 1) return DMISS;
    if (q == 1) return 0;
    if (q > 0.5) return invfcumm2(df1, df2, 1 - q);
    double par[] = {df1, df2};
    return qsearch({ft, par, false}, q, {0, 500, true, 0, true, qtol(q), 60, 200});
}

// c f^(a - 1) (1 + a f/g)^-(a + g) with a = n1/2, g = n2/2 and c = (a/g)^a / Beta(a, g).
double fden(double n1, double n2, double f) {
    if (dbad(n1, n2, f) || n1 <= 0 || n2 <= 0) return DMISS;
    if (f < 0) return 0;
    if (f == 0) {
        double a = n1 / 2, g = n2 / 2;
        if (a < 1) return DMISS;
        return a == 1 ? dres(std::exp(a * std::log(a / g) - betaln(a, g))) : 0;
    }
    // A binomial probability in the saddle-point form at p = n1 f/(n2 + n1 f), which keeps full
    // relative precision for large degrees of freedom.
    double m = n1, n = n2, s = 1 / (n + f * m), q = n * s, p = f * m * s;
    if (m >= 2) return dres(m * q / 2 * dbinom_raw((m - 2) / 2, (m + n - 2) / 2, p, q));
    return dres(m * m * q / (2 * p * (m + n)) * dbinom_raw(m / 2, (m + n) / 2, p, q));
}

}  // namespace dorir
