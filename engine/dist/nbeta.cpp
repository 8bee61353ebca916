// The noncentral beta and F distributions (noncentrality L <= 1000) as Poisson(L/2) mixtures of
// central beta distributions: the density summed upward from j = 0, the distribution function
// summed outward from the Poisson mode with the recurrences I_x(a + j + 1, b) = I_x(a + j, b) -
// D_j between neighbouring incomplete betas, both stopped once the accumulated Poisson weight
// reaches 1 - 1e-10 or the index leaves the window mode +- z sqrt(L/2), z = invnormal(1 - 1e-10)
// (so 9-10 digits absolute); the inverses by the current and first-generation searches.
#include <cmath>

#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

constexpr double LMAX = 1000;
constexpr double COVER = 1 - 1e-10;  // Poisson weight that ends a mixture

// The term window: the upper end 10 floor(c + z sqrt c) + 10 and the lower end.
double zcover() {
    static const double z = inormal(1 - 1e-10);
    return z;
}
double jhigh(double c) { return 10 * std::floor(c + zcover() * std::sqrt(c)) + 10; }
double jlow(double c) {
    double j = std::floor(c - zcover() * std::sqrt(c));
    return j > 0 ? j : 0;
}

bool badargs(double a, double b, double L, double x) {
    return dbad(a, b, L, x) || a <= 0 || b <= 0 || L < 0 || L > LMAX;
}

double nib(const double* par, double t) { return nibeta(par[0], par[1], par[2], t); }
double nft(const double* par, double t) { return nftail(par[0], par[1], par[2], t); }

}  // namespace

double nbetaden(double a, double b, double L, double x) {
    if (badargs(a, b, L, x)) return DMISS;
    if (x <= 0 || x >= 1) return 0;
    if (L == 0) return betaden(a, b, x);
    double c = L / 2, w = std::exp(-c), beta = betaden(a, b, x);
    if (beta >= DMISS) return DMISS;
    double sum = w * beta, wt = w, top = jhigh(c);
    for (double j = 1; j <= top && wt < COVER; j++) {
        if (dpoll()) return DMISS;
        w *= c / j;
        beta *= (a + b + j - 1) * x / (a + j - 1);
        sum += w * beta;
        wt += w;
        if (wt >= COVER) break;
    }
    return dres(sum);
}

double nfden(double n1, double n2, double L, double x) {
    if (dbad(n1, n2, L, x) || n1 <= 0 || n2 <= 0 || L < 0) return DMISS;
    if (x < 0) return 0;
    double y = n1 * x / n2;
    double g = nbetaden(n1 / 2, n2 / 2, L, y / (y + 1));
    if (g >= DMISS) return DMISS;
    return dres(n1 / n2 * g / ((y + 1) * (y + 1)));
}

double nibeta(double a, double b, double L, double x) {
    if (badargs(a, b, L, x)) return DMISS;
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    if (L == 0) return ibeta2(a, b, x);
    double c = L / 2, m = std::floor(c);
    double lgb = stlgma(b), lgm = stlgma(m + 1), lgs = stlgma(a + b + m), lga = stlgma(a + m + 1);
    double Im = ibeta2(a + m, b, x);
    if (lgb >= DMISS || lgm >= DMISS || lgs >= DMISS || lga >= DMISS || Im >= DMISS) return DMISS;
    double wm = std::exp(m * std::log(c) - c - lgm);
    // D_j = I_x(a + j, b) - I_x(a + j + 1, b).
    double Dm = std::exp(lgs - lga - lgb + (a + m) * std::log(x) + b * std::log1p(-x));
    double sum = wm * Im, wt = wm;
    double w = wm, D = Dm, I = Im;
    for (double j = m - 1; j >= jlow(c); j--) {
        w *= (j + 1) / c;
        D /= (a + b + j) * x / (a + j + 1);
        I += D;
        sum += w * I;
        wt += w;
    }
    w = wm, D = Dm, I = Im;
    double top = jhigh(c);
    for (double j = m + 1; j <= top && wt < COVER; j++) {
        if (dpoll()) return DMISS;
        w *= c / j;
        I -= D;
        D *= (a + b + j - 1) * x / (a + j);
        sum += w * I;
        wt += w;
        if (D > I) break;
    }
    return sum > 1 ? 1 : dres(sum);
}

double nftail(double n1, double n2, double L, double x) {
    if (dbad(n1, n2, L, x) || n1 <= 0 || n2 <= 0 || L < 0 || L > LMAX) return DMISS;
    if (x <= 0) return 1;
    if (L == 0) return ftail2(x, n1, n2);
    double v = nibeta(n1 / 2, n2 / 2, L, n1 * x / (n2 + n1 * x));
    if (!(v >= 0 && v <= 1)) return DMISS;
    return 1 - v;
}

double invnibeta2(double a, double b, double L, double p) {
    if (dbad(a, b, L, p) || p < 0 || p > 1 || L > LMAX) return DMISS;
    if (p == 0) return 0;
    if (p == 1) return 1;
    if (L == 0) return invibeta2(a, b, p);
    double par[] = {a, b, L};
    return qsearch({nib, par, true}, p, {0, 1, false, 0, false, qtol(p), 60, 200});
}

double invnftail2(double n1, double n2, double L, double p) {
    if (dbad(n1, n2, L, p) || p <= 0 || p > 1 || L > LMAX) return DMISS;
    if (p == 1) return 0;
    if (L == 0) return invftail2(n1, n2, p);
    if (n1 <= 0) return DMISS;
    double par[] = {n1, n2, L};
    return qsearch({nft, par, false}, p, {0, 2 * (n1 + L) / n1, true, 0, true, qtol(p), 60, 200});
}

double invnibeta(double a, double b, double L, double p) {
    if (dbad(p) || p <= 0 || p >= 1) return DMISS;
    double par[] = {a, b, L};
    return oldsearch({nib, par, true}, p, {1, false, false, 1e-6, 1e-15, false, false});
}

double invnftail(double n1, double n2, double L, double p) {
    if (dbad(n1, n2, L, p) || p <= 0 || p >= 1 || n1 <= 0) return DMISS;
    double par[] = {n1, n2, L};
    return oldsearch({nft, par, false}, p, {2 * (n1 + L) / n1, true, true, 1e-6, 1e-15, false, false});
}

}  // namespace dorir
