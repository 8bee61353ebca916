// The negative binomial distribution (failures before the n-th success, n need not be whole):
// P(K <= k) = I_p(n, k + 1) and P(K >= k) = 1 - I_p(n, k) by the incomplete beta
// (betadist.cpp), the point probability by the difference rule (distcore.cpp), and the inverses
// in the success probability through the beta quantile searches.
#include <cmath>

#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

// The floored k, or false when n, k or p is out of range.
bool nbargs(double n, double k, double p, double nmax, double kmax, double* kf) {
    if (dbad(n, k, p) || n < 1e-10 || n > nmax || p <= 0 || p > 1) return false;
    *kf = std::floor(k);
    return *kf >= 0 && *kf <= kmax;
}

constexpr double KMAX = TWO53 - 1;  // k' below 2^53 (the largest whole double below it)

double upper(const double* par, double k) { return nbinomialtail(par[0], k, par[1]); }
double lower(const double* par, double k) { return nbinomial(par[0], k, par[1]); }

}  // namespace

double nbinomial(double n, double k, double p) {
    double kf;
    if (!nbargs(n, k, p, 1e17, KMAX, &kf)) return DMISS;
    if (p == 1) return 1;
    return ibeta2(n, kf + 1, p);
}

double nbinomialtail(double n, double k, double p) {
    double kf;
    if (!nbargs(n, k, p, 1e17, KMAX, &kf)) return DMISS;
    if (kf == 0) return 1;
    if (p == 1) return 0;
    return ibetatail2(n, kf, p);
}

double nbinomialp(double n, double k, double p) {
    double kf;
    if (!nbargs(n, k, p, 1e6, 1e10, &kf)) return DMISS;
    if (p == 1) return kf == 0 ? 1 : 0;
    if (kf == 0) return stexp(n * stlog(p));
    double par[] = {n, p};
    return pointprob(kf, n * (1 - p) / p, upper, lower, par);
}

double invnbinomial(double n, double k, double P) {
    if (dbad(n, k, P) || n < 1e-10 || n > 1e17 || P <= 0 || P >= 1) return DMISS;
    double kf = std::floor(k);
    if (kf < 0 || kf >= TWO53) return DMISS;
    if (kf == 0) return stexp(stlog(P) / n);
    return invibeta2(n, kf + 1, P);
}

double invnbinomialtail(double n, double k, double Q) {
    if (dbad(n, k, Q) || n < 1e-10 || n > 1e17 || Q <= 0 || Q >= 1) return DMISS;
    double kf = std::floor(k);
    if (kf <= 0 || kf >= TWO53) return DMISS;
    return invibetatail2(n, kf, Q);
}

}  // namespace dorir
