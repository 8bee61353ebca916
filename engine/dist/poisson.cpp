// The Poisson distribution: P(K <= k) = Q(k + 1, m), P(K >= k) = P(k, m) by the incomplete
// gamma ratio (gammadist.cpp), the point probability by the difference rule (distcore.cpp), and
// the inverses in the mean through the gamma quantile searches.
#include <cmath>

#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

// m and the floored k of the distribution and tail functions, or false.
bool poisargs(double m, double k, double* kf) {
    if (dbad(m, k) || m < 1e-10 || m >= TWO53) return false;
    *kf = std::floor(k);
    return *kf >= 0 && *kf < TWO53;
}

double upper(const double* par, double k) { return poissontail(par[0], k); }
double lower(const double* par, double k) { return poisson(par[0], k); }

}  // namespace

double poisson(double m, double k) {
    double kf;
    if (!poisargs(m, k, &kf)) return DMISS;
    return gammaptail2(kf + 1, m);
}

double poissontail(double m, double k) {
    double kf;
    if (!poisargs(m, k, &kf)) return DMISS;
    if (kf == 0) return 1;
    return gammap2(kf, m);
}

double poissonp(double m, double k) {
    if (dbad(m, k) || m < 1e-10 || m > 1e8) return DMISS;
    double kf = std::floor(k);
    if (kf < 0 || kf > 1e9) return DMISS;
    if (kf == 0) return stexp(-m);
    double par[] = {m};
    return pointprob(kf, m, upper, lower, par);
}

double invpoisson(double k, double p) {
    if (dbad(k, p) || p <= 0 || p >= 1) return DMISS;
    double kf = std::floor(k);
    if (kf < 0 || kf >= TWO53) return DMISS;
    return invgammaptail2(kf + 1, p);
}

double invpoissontail(double k, double q) {
    if (dbad(k, q) || q <= 0 || q >= 1) return DMISS;
    double kf = std::floor(k);
    if (kf < 0 || kf >= TWO53) return DMISS;
    return invgammap2(kf, q);
}

}  // namespace dorir
