// Gauss-Hermite nodes and weights (see ghquad.h). Each non-negative root of H_n is found by
// Newton's method on the orthonormal Hermite recurrence
//   p_-1 = 0, p_0 = pi^(-1/4), p_j = sqrt(2/j) z p_(j-1) - sqrt((j-1)/j) p_(j-2),
// whose derivative is p_n' = sqrt(2n) p_(n-1); the weight is 2 / p_n'^2. Starting values are
// the asymptotic guesses of Press, Teukolsky, Vetterling and Flannery, Numerical Recipes in C,
// 2nd ed. (1992), section 4.5 (gauher), from the largest root down; the weight is taken at the
// converged root (a local change: the book takes it one step before). Accuracy against a
// 64-bit-mantissa Newton solution: at least 13 significant digits for n = 2..100
// (tests/unit/test_xtre.cpp). The recurrence lives in a local vector of n + 2 values, so the
// rule never needs more observations than points.
#include "engine/estimation/panel/ghquad.h"

#include <cmath>
#include <new>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"

namespace dorir {

int hermite(int n, double* z, double* w, std::vector<double>& p) {
    try {
        p.assign(static_cast<size_t>(n) + 2, 0.0);
    } catch (const std::bad_alloc&) {
        return error(RC_NOMEM);
    }
    const double s = std::sqrt(2.0 * n);
    double x = *z;
    // The recurrence at x; p_n' = s p_(n-1) and p_n are left in p[n] and p[n + 1].
    auto recur = [&](double at) {
        p[0] = 0.0;
        p[1] = std::pow(M_PI, -0.25);
        for (int k = 2; k < n + 2; k++) {
            const double j = k - 1;
            p[static_cast<size_t>(k)] = std::sqrt(2 / j) * at * p[static_cast<size_t>(k) - 1] - std::sqrt((j - 1) / j) * p[static_cast<size_t>(k) - 2];
        }
    };
    for (int it = 0; it < 20; it++) {
        if (int rc = pollbreak()) return rc;
        recur(x);
        const double pp = s * p[static_cast<size_t>(n)];
        const double step = p[static_cast<size_t>(n) + 1] / pp;
        x -= step;
        if (std::fabs(step) < 1e-12) {
            // The weight from the derivative at the converged root: the derivative at the
            // previous iterate would cost the weight up to 2 x step relative digits.
            recur(x);
            const double pz = s * p[static_cast<size_t>(n)];
            *z = x;
            *w = 2 / (pz * pz);
            return 0;
        }
    }
    return 801;
}

int getquad(int n, std::vector<double>& x, std::vector<double>& w) {
    x.clear();
    w.clear();
    if (n <= 0) return 0;
    x.assign(static_cast<size_t>(n), 0.0);
    w.assign(static_cast<size_t>(n), 0.0);
    std::vector<double> p;
    const int m = (n + 1) / 2;
    double z = 0;
    for (int i = 1; i <= m; i++) {
        if (int rc = pollbreak()) return rc;
        if (i == 1)
            z = std::sqrt(2.0 * n + 1) - 1.85575 * std::pow(2.0 * n + 1, 1.0 / -6.0);
        else if (i == 2)
            z -= 1.14 * std::pow(static_cast<double>(n), 0.426) / z;
        else if (i == 3)
            z = 1.86 * z - 0.86 * x[0];
        else if (i == 4)
            z = 1.91 * z - 0.91 * x[1];
        else
            z = 2 * z - x[static_cast<size_t>(i) - 3];
        double wt = 0;
        if (int rc = hermite(n, &z, &wt, p)) return rc;
        x[static_cast<size_t>(i) - 1] = z;
        w[static_cast<size_t>(i) - 1] = wt;
    }
    for (int i = m + 1; i <= n; i++) {
        x[static_cast<size_t>(i) - 1] = -x[static_cast<size_t>(n - i)];
        w[static_cast<size_t>(i) - 1] = w[static_cast<size_t>(n - i)];
    }
    return 0;
}

int getquadvars(int n, int nodevar, int weightvar) {
    std::vector<double> x, w;
    const int rc = getquad(n, x, w);
    // On a failure the roots found so far are stored, without their mirrored half.
    const int done = rc ? static_cast<int>(x.size() + 1) / 2 : n;
    for (int i = 0; i < done && i < static_cast<int>(x.size()); i++) {
        if (rc && w[static_cast<size_t>(i)] == 0) break;
        store(nodevar, i + 1, x[static_cast<size_t>(i)]);
        store(weightvar, i + 1, w[static_cast<size_t>(i)]);
    }
    return rc;
}

}  // namespace dorir
