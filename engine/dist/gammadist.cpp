// The gamma and chi-squared distributions of the current generation: P(a, x), Q(a, x), the
// chi-squared distribution function and upper tail, and their inverses. Each probability is one
// call of the incomplete gamma ratio (gratio.cpp, TOMS 654) at full accuracy; each inverse is the
// quantile search of distcore.cpp on the rising P or the falling Q, working on the smaller tail
// (a target above 0.5 is handed to the twin as its complement).
#include <cmath>

#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/dist/gratio.h"

namespace dorir {

namespace {

constexpr double SHAPE_LO = 1e-10, SHAPE_HI = 1e17;  // gamma shape bounds
constexpr double DF_LO = 2e-10, DF_HI = 2e17;        // chi-squared degrees of freedom bounds

bool badshape(double a) { return a < SHAPE_LO || a > SHAPE_HI; }
bool baddf(double df) { return df <= 0 || df < DF_LO || df > DF_HI; }

double gp(const double* par, double t) { return gammap2(par[0], t); }
double gq(const double* par, double t) { return gammaptail2(par[0], t); }

// The search on [0, 500], doubled up to the cap 1e17.
qsearchdf gammasearch(double p, int limit_small) {
    return {0, 500, true, SHAPE_HI, false, qtol(p), 60, limit_small};
}

}  // namespace

// P(a, x) (tail 0) or Q(a, x) (tail 1) by one call of gratio at full accuracy.
static double gammapq(double a, double x, int tail) {
    if (dbad(a, x) || badshape(a)) return DMISS;
    if (x <= 0) return tail;
    double p, q;
    gratio(a, x, &p, &q, 0);
    return p == 2 ? DMISS : tail ? q : p;
}

double gammap2(double a, double x) { return gammapq(a, x, 0); }
double gammaptail2(double a, double x) { return gammapq(a, x, 1); }

double chi2cumm2(double x, double df) {
    if (dbad(x, df) || baddf(df)) return DMISS;
    if (x < 0) return 0;
    return gammap2(df / 2, x / 2);
}

double chi2tail2(double x, double df) {
    if (dbad(x, df) || baddf(df)) return DMISS;
    if (x < 0) return 1;
    return gammaptail2(df / 2, x / 2);
}

double invgammap2(double a, double p) {
    if (dbad(a, p) || badshape(a) || p < 0 || p >= 1) return DMISS;
    if (p == 0) return 0;
    if (p > 0.5) return invgammaptail2(a, 1 - p);
    double par[] = {a};
    return qsearch({gp, par, true}, p, gammasearch(p, 200));
}

double invgammaptail2(double a, double q) {
    if (dbad(a, q) || badshape(a) || q <= 0 || q > 1) return DMISS;
    if (q == 1) return 0;
    if (q > 0.5) return invgammap2(a, 1 - q);
    double par[] = {a};
    return qsearch({gq, par, false}, q, gammasearch(q, 60));
}

double invchi2cumm2(double df, double p) {
    if (dbad(df, p) || df < DF_LO || df > DF_HI) return DMISS;
    double x = invgammap2(df / 2, p);
    return x >= DMISS ? DMISS : 2 * x;
}

double invchi2tail2(double df, double q) {
    if (dbad(df, q) || df < DF_LO || df > DF_HI) return DMISS;
    double x = invgammaptail2(df / 2, q);
    return x >= DMISS ? DMISS : 2 * x;
}

}  // namespace dorir
