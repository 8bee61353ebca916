// Negative binomial variates (failures before the n-th success, n need not be whole): sums of
// geometric draws by inversion for n = 1, sequential inversion for small means, and the
// gamma-Poisson mixture (L. Devroye, "Non-Uniform Random Variate Generation", 1986, X.4.5)
// for means above 100 or a probability of no failure of 1e-4 or less.
#include <cmath>

#include "engine/base/reset.h"
#include "engine/dist/rvcore.h"
#include "engine/dist/rvgen.h"

namespace dorir {

namespace {

struct nbgdf {
    double p = 0;   // probability of the set-up
    double lq;      // ln(1 - p)
} nbg;

void rnbinomial_NBG(int terms, i64 count, double* out, i64 stride, double p) {
    if (changed(p, nbg.p)) {
        nbg.p = p;
        nbg.lq = std::log1p(-p);
    }
    rvfill(count, out, stride, [&] {
        double x = 0;
        for (int i = 0; i < terms; i++) x += std::floor(std::log(ru()) / nbg.lq);
        return x;
    });
}

struct nbinvdf {
    double n = 0, p = 0;   // parameters of the set-up
    double pn, q, n1;      // p^n, 1 - p, n - 1
} nbi;

// The set-up caches start empty again when the engine is reset.
const resetter reset_here({nbg, nbi});

void rnbinomial_inv(i64 count, double* out, i64 stride, double n, double p) {
    if (changed(n, nbi.n) || changed(p, nbi.p)) {
        nbi.n = n, nbi.p = p;
        nbi.pn = std::pow(p, n);
        nbi.q = 1 - p;
        nbi.n1 = n - 1;
    }
    rvfill(count, out, stride, [] {
        double P = nbi.pn, u = ru(), x = 0;
        while (P < u) {
            u -= P;
            x += 1;
            P *= (nbi.n1 / x + 1) * nbi.q;
            // Rounding can leave u above the whole mass: the probabilities then vanish.
            if (P == 0) return DMISS;
        }
        return x;
    });
}

void rnbinomial_NBGP(i64 count, double* out, i64 stride, double n, double p) {
    rgamma_(count, out, stride, n, (1 - p) / p);
    if (count >= 500 && dbreak()) return;
    constexpr double tiny = 4.656612874161595e-10;  // -ln((2147483620 - 1)/2147483620)
    for (i64 i = 0; i < count; i++) {
        double& x = out[i * stride];
        double lambda = x;
        if (lambda >= DMISS) {
            x = DMISS;
        } else if (lambda >= 1e-6) {
            rpoisson_(1, &x, 1, lambda);
        } else if (lambda <= tiny) {
            x = 0;
        } else {
            x = rpoisson_expo_(std::exp(-lambda));
        }
        if ((i + 1) % 500 == 0 && dpoll()) return;
    }
}

}  // namespace

void rnbinomial_(i64 count, double* out, i64 stride, double n, double p) {
    if (!(n >= 0.1 && n <= 1e5) || !(p >= 1e-4 && p <= 1 - 1e-4)) return rvmissing(count, out, stride);
    if (std::fabs(n - 1) < RV_TOL) return rnbinomial_NBG(1, count, out, stride, p);
    static const double lnsmall = std::log(1e-4);
    if (n * (1 - p) / p > 100 || n * std::log(p) <= lnsmall) return rnbinomial_NBGP(count, out, stride, n, p);
    rnbinomial_inv(count, out, stride, n, p);
}

double rnbinomial(double n, double p) {
    return onedraw(rnbinomial_, n, p);
}

}  // namespace dorir
