// The beta distribution: I_x(a, b) and its complement by one call of the incomplete beta ratio
// (bratio.cpp, TOMS 708), each side computed directly; the inverses by the quantile search of
// distcore.cpp on [0, 1]; and the density (for shapes above 2 in the saddle-point form of
// saddle.cpp).
#include <cmath>

#include "engine/dist/bratio.h"
#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/dist/elemfn.h"
#include "engine/dist/saddle.h"

namespace dorir {

namespace {

bool badshape(double a) { return a < 1e-10 || a > 1e17; }

// One call of bratio at (a, b, x, 1 - x): the upper tail when tail is non-zero, else I_x(a, b).
double betaprob(int tail, double a, double b, double x) {
    double w, w1;
    int ierr;
    bratio(a, b, x, 1 - x, &w, &w1, &ierr);
    if (ierr) return DMISS;
    return tail ? w1 : w;
}

double ib(const double* par, double t) { return ibeta2(par[0], par[1], t); }
double ibt(const double* par, double t) { return ibetatail2(par[0], par[1], t); }

bool badinv(double a, double b, double p) {
    return dbad(a, b, p) || a <= 0 || b <= 0 || badshape(a) || badshape(b) || p < 0 || p > 1;
}

}  // namespace

double ibeta2(double a, double b, double x) {
    if (dbad(a, b, x) || badshape(a) || badshape(b)) return DMISS;
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return betaprob(0, a, b, x);
}

double ibetatail2(double a, double b, double x) {
    if (dbad(a, b, x) || badshape(a) || badshape(b)) return DMISS;
    if (x <= 0) return 1;
    if (x >= 1) return 0;
    return betaprob(1, a, b, x);
}

double invibeta2(double a, double b, double p) {
    if (badinv(a, b, p)) return DMISS;
    if (p == 0) return 0;
    if (p == 1) return 1;
    if (p > 0.5) return invibetatail2(a, b, 1 - p);
    double par[] = {a, b};
    return qsearch({ib, par, true}, p, {0, 1, false, 0, false, qtol(p), 60, 200});
}

double invibetatail2(double a, double b, double q) {
    if (badinv(a, b, q)) return DMISS;
    if (q == 0) return 1;
    if (q == 1) return 0;
    if (q > 0.5) return invibeta2(a, b, 1 - q);
    double par[] = {a, b};
    return qsearch({ibt, par, false}, q, {0, 1, false, 0, false, qtol(q), 60, 200});
}

// x^(a - 1) (1 - x)^(b - 1) / Beta(a, b); at an end of [0, 1] the exponent of that end decides.
double betaden(double a, double b, double x) {
    if (dbad(a, b, x) || a <= 0 || b <= 0) return DMISS;
    if (x < 0 || x > 1) return 0;
    double l = -betaln(a, b);
    if (x > 0 && x < 1) {
        // Both shapes above 2: (a + b - 1) times a binomial probability in the saddle-point form.
        if (a > 2 && b > 2) return dres((a + b - 1) * dbinom_raw(a - 1, a + b - 2, x, 1 - x));
        return dres(std::exp((a - 1) * std::log(x) + l + (b - 1) * std::log1p(-x)));
    }
    double s = x == 0 ? a : b;
    if (s < 1) return DMISS;
    return s == 1 ? dres(std::exp(l)) : 0;
}

}  // namespace dorir
