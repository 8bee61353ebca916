// The binomial distribution: P(K <= k) = 1 - I_p(k + 1, n - k) and P(K >= k) = I_p(k, n - k + 1)
// by the incomplete beta (betadist.cpp), each computed directly; the point probability by the
// difference rule (distcore.cpp); and the inverses in the success probability through the beta
// quantile searches, including the inverse of versions before 10.
#include <cmath>

#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

bool badargs(double n, double k, double p) {
    return dbad(n, k, p) || n < 0 || n > 1e17 || p < 0 || p > 1;
}

double upper(const double* par, double k) { return biprob2(par[0], k, par[1]); }
double lower(const double* par, double k) { return biprobcumm2(par[0], k, par[1]); }

// P^(1/n) as exp(ln P / n).
double rootof(double P, double n) {
    double l = stlog(P);
    return l >= DMISS ? DMISS : stexp(l / n);
}

// The floored n and k of the inverses; false when P, n or k is out of range (kmin: smallest k).
bool invargs(double n, double k, double P, double kmin, double* nf, double* kf) {
    if (dbad(n, k, P) || P <= 0 || P >= 1) return false;
    *nf = std::floor(n);
    *kf = std::floor(k);
    return *nf > 0 && *nf <= 1e17 && *kf >= kmin;
}

}  // namespace

double biprobcumm2(double n, double k, double p) {
    if (badargs(n, k, p)) return DMISS;
    if (k < 0) return 0;
    if (k >= n) return 1;
    return ibetatail2(k + 1, n - k, p);
}

double biprob2(double n, double k, double p) {
    if (badargs(n, k, p)) return DMISS;
    if (k <= 0) return 1;
    if (k > n) return 0;
    return ibeta2(k, n - k + 1, p);
}

double binomialp(double n, double k, double p) {
    if (dbad(n, k, p) || p < 0 || p > 1) return DMISS;
    double nf = std::floor(n), kf = std::floor(k);
    if (nf <= 0 || nf > 1e6 || kf < 0 || kf > nf) return DMISS;
    if (p == 0) return kf == 0 ? 1 : 0;
    if (p == 1) return kf == nf ? 1 : 0;
    // (1 - p)^n through log1p, which keeps the digits of a small p.
    if (kf == 0) return stexp(nf * std::log1p(-p));
    if (kf == nf) return stexp(nf * stlog(p));
    double par[] = {nf, p};
    return pointprob(kf, nf * p, upper, lower, par);
}

double invbiprobcumm2(double n, double k, double P) {
    double nf, kf;
    if (!invargs(n, k, P, 0, &nf, &kf) || kf >= nf) return DMISS;
    if (kf == 0) {
        double r = rootof(P, nf);
        return r >= DMISS ? DMISS : 1 - r;
    }
    return invibetatail2(kf + 1, nf - kf, P);
}

double invbiprobtail2(double n, double k, double P) {
    double nf, kf;
    if (!invargs(n, k, P, 1, &nf, &kf) || kf > nf) return DMISS;
    if (kf == nf) return rootof(P, nf);
    return invibeta2(kf, nf - kf + 1, P);
}

double invbiprob2(double n, double k, double P) {
    double nf, kf;
    if (!invargs(n, k, P, 0, &nf, &kf) || kf > nf) return DMISS;
    if (P <= 0.5) {
        if (kf == 0) return 0;
        if (kf == nf) return rootof(P, nf);
        return invibeta2(kf, nf - kf + 1, P);
    }
    if (kf == 0) {
        double r = rootof(1 - P, nf);
        return r >= DMISS ? DMISS : 1 - r;
    }
    if (kf == nf) return 1;
    return invibeta2(kf + 1, nf - kf, P);
}

}  // namespace dorir
