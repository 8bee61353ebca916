// Percentiles of a sorted list (setpctile) and the check of a user's list (pctcheck). Cells are
// numbered 1 … n as in the definitions; a position that rounding puts outside the list (a
// percentile so close to 0 that it names cell 0, a weighted target beyond the walked total) is
// clamped to the first or last cell, so no value outside the list is ever read.
#include "engine/estimation/tables/pctile.h"

#include <cmath>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/data/vartype.h"
#include "engine/expr/mathfn.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {

// x(k) for a cell number k clamped to 1 … n.
struct cells {
    const double* x;
    int n;
    double operator()(long k) const {
        if (k < 1) k = 1;
        if (k > n) k = n;
        return x[k - 1];
    }
};

}  // namespace

int setpctile(const double* x, const double* w, int n, int altdef, int m, double* p, double c, double W) {
    cells at{x, n};
    // The weighted walk keeps its place from one percentile to the next.
    double cum = 0, prev = 0;
    long k = 1;
    const double eps = c * W * 1e-7;
    for (int j = 0; j < m; j++) {
        double r;
        if (w) {
            const double T = W * p[j];
            while (T > c * cum && k <= n) {
                if (int rc = pollbreak()) return rc;
                prev = cum;
                cum += w[k - 1];
                k++;
            }
            const long i = k - 1 < 1 ? 1 : k - 1;
            r = at(i);
            if (c * cum >= T + eps) {
                if (c * prev > T - eps && i > 1) r = (at(i - 1) + at(i)) / 2;
            } else if ((T - eps >= c * prev || T == c * cum) && i < n) {
                r = (at(i) + at(i + 1)) / 2;
            }
        } else if (!altdef) {
            const double P = n * p[j];
            const double rr = stround(P / c, 1);
            if (reldif(0, c * rr, P) < 1e-15) {
                const long ri = static_cast<long>(rr);
                r = (at(ri) + at(ri + 1)) / 2;
            } else {
                r = at(static_cast<long>(P / c) + 1);
            }
        } else {
            const double P = (n + 1.0) * p[j];
            const double o = P / c;
            const double rr = stround(o, 1);
            if (c * rr == P) {
                r = at(static_cast<long>(rr));
            } else {
                const long t = static_cast<long>(o);
                if (t > 0 && t < n)
                    r = (1 - (o - t)) * at(t) + (o - t) * at(t + 1);
                else if (t <= 0)
                    r = at(1);
                else
                    r = at(n);
            }
        }
        p[j] = r;
    }
    return 0;
}

int pctcheck(int m, const double* p) {
    for (int k = 0; k < m; k++) {
        if (p[k] <= 0 || p[k] >= 100) {
            c_outlev = LEV_ERROR;
            spout21("percentiles must be between 0 and 100\n");
            return RC_SYNTAX;
        }
        if (k > 0 && p[k] < p[k - 1]) {
            c_outlev = LEV_ERROR;
            spout21("percentiles() must be in ascending order\n");
            return RC_SYNTAX;
        }
    }
    return 0;
}

}  // namespace dorir
