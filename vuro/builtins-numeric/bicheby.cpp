// chebyeval(c, a, b, x): the Chebyshev series with coefficients c (the first halved) on the
// interval [a, b], evaluated at every element of x by Clenshaw's recurrence. Elements outside
// the interval, and every element when a coefficient or a bound is missing or a >= b, are ".".
#include <vector>

#include "engine/base/reset.h"
#include "vuro/builtins-numeric/biframe.h"

namespace dorir {

namespace {

void bichby(int, int) {
    m_xeqerrid = "chebyeval()";
    const mmatdf* arg[4] = {bi_arg(4, 0), bi_arg(4, 1), bi_arg(4, 2), bi_arg(4, 3)};
    for (const mmatdf* m : arg)
        if (!bi_check(m, {B_MAT})) return;
    for (const mmatdf* m : arg)
        if (!bi_check(m, {B_REAL})) return;
    const mmatdf *c = arg[0], *x = arg[3];
    if (!bi_check(arg[1], {B_SCALAR}) || !bi_check(arg[2], {B_SCALAR})) return;
    if (c->rows != 1) return static_cast<void>(bi_fail(3204));
    const int k = c->cols;
    const i64 n = m_nel(x);
    if (k == 0 || n == 0) return static_cast<void>(bi_fail(3200));
    mmatdf* r = m_mkmat(m_tname, MT_REAL, x->rows, x->cols);
    if (!r) return;
    double* out = m_dbl(r);
    const double a = bi_scalar(arg[1]), b = bi_scalar(arg[2]);
    bool valid = a < misval && b < misval && a < b;
    for (int j = 0; j < k && valid; j++) valid = m_realel(c, j) < misval;
    if (!valid) {
        for (i64 i = 0; i < n; i++) out[i] = misval;
        bi_close(4, r);
        return;
    }
    // A view's coefficients are read once.
    std::vector<double> cf(static_cast<size_t>(k));
    for (int j = 0; j < k; j++) cf[j] = m_realel(c, j);
    for (i64 i = 0; i < n; i++) {
        const double xi = m_realel(x, i);
        if (!(xi >= a && xi <= b)) {
            out[i] = misval;
            continue;
        }
        const double y = (2 * xi - a - b) / (b - a);
        double d = 0, dd = 0;
        for (int j = k - 1; j >= 1; j--) {
            const double t = 2 * y * d - dd + cf[j];
            dd = d;
            d = t;
        }
        out[i] = y * d - dd + cf[0] / 2;
    }
    bi_close(4, r);
}

}  // namespace

static const resetter reset_here({});

void install_bicheby() {
    bi_install("chebyeval", bichby);
}

}  // namespace dorir
