// _xtdpd_mkzi(s, ncz, X, TR, P, nvar, Z): the GMM-style instrument matrix of the differenced
// equations, all panels stacked. Row k of a panel's rows belongs to its k-th in-sample
// observation; block j of the columns (as wide as P's totals entry for variable j) is divided
// by period in P's row order, and the observation fills only its own period's group, with the
// lags hi, hi - 1, ..., lo of variable j (farthest first). A lag reaching before the panel, or
// a missing value, gives 0. The walk runs twice: once only to check every row and column it
// would touch (3200 before anything is written), then to write.
#include <cmath>

#include "engine/base/reset.h"
#include "engine/output/spout.h"
#include "vuro/builtins-numeric/bixtdpd.h"

namespace dorir {

namespace {

// The value of lag L of variable j (1-based) for data row t (1-based): the row L back when it
// exists and belongs to the same panel, else 0; a missing value reads as 0.
double lagval(const xdra& X, i64 t, i64 L, i64 j) {
    const i64 r = t - L;
    if (L >= t || r > X.r) return 0;
    if (std::trunc(X.at(r - 1, 0)) != std::trunc(X.at(t - 1, 0))) return 0;
    const double v = X.at(r - 1, 2 + j);
    return v < misval ? v : 0;
}

// One walk over the panels. Checking (write off) it answers 3200 at the first index outside a
// matrix and 0 when it meets a fault of the data's order, which the writing walk reports.
int walk(const xdra& X, const xdra& TR, const xdra& P, i64 nvar, const xdra& Z, bool write) {
    const i64 last = P.r - 1;  // the totals row
    i64 zrow = 0;              // next free row of Z (0-based)
    for (i64 i = 0; i < TR.r; i++) {
        if (write && bi_break()) return MX_BREAK;
        const i64 f = xd_iv(TR.at(i, 2)), m = xd_iv(TR.at(i, 4));
        if (m <= 0) continue;
        if (TR.c < 7 + m || zrow + m > Z.r) return 3200;
        i64 c = 1;  // first column (1-based) of block j
        for (i64 j = 1; j <= nvar; j++) {
            if (j > 1) c += xd_iv(P.at(last, 3 * (j - 1) - 2));
            i64 col = c, q = 0;
            for (i64 k = 0; k < m; k++) {
                const double per = std::trunc(TR.at(i, 7 + k) - 1);
                i64 t = f + k;
                if (t < 1 || t > X.r) return 3200;
                if (X.at(t - 1, 2) > per) {
                    if (!write) return 0;
                    spout21("Data structure violation\n");
                    spout21("Contact Dorir technical support\n");
                    return 3999;
                }
                while (X.at(t - 1, 2) < per) {
                    if (++t > X.r) return 3200;
                }
                // The period's row of P: skip (and step over the columns of) earlier periods.
                i64 row = k + q;
                for (;;) {
                    if (row >= last) return 3200;
                    if (!(P.at(row, 0) < per)) break;
                    col += xd_iv(P.at(row, 3 * j - 2));
                    q++;
                    row++;
                }
                if (P.at(row, 0) > per) {
                    if (!write) return 0;
                    spout21("{err}per_ab < tinfo_ti_1\n");
                    return 3999;
                }
                const i64 lo = xd_iv(P.at(row, 3 * j - 1)), hi = xd_iv(P.at(row, 3 * j));
                if (hi >= lo && (col < 1 || hi - lo + 1 > Z.c || col - 1 > Z.c - (hi - lo + 1))) return 3200;
                for (i64 L = hi; L >= lo; L--, col++)
                    if (write) Z.at(zrow + k, col - 1) = lagval(X, t, L, j);
            }
        }
        zrow += m;
    }
    return 0;
}

void bi_xtdpd_mkzi(int, int) {
    m_xeqerrid = "_xtdpd_mkzi()";
    constexpr int n = 7;
    mmatdf *s = bi_arg(n, 0), *ncz = bi_arg(n, 1), *X = bi_arg(n, 2), *TR = bi_arg(n, 3), *P = bi_arg(n, 4);
    mmatdf *nv = bi_arg(n, 5), *Z = bi_arg(n, 6);
    if (!bi_check(s, {B_MAT, B_REAL, B_SCALAR}) || !bi_check(ncz, {B_MAT, B_REAL, B_SCALAR}) ||
        !bi_check(X, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(TR, {B_MAT, B_ARRAY, B_REAL}) ||
        !bi_check(P, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(nv, {B_MAT, B_REAL, B_SCALAR}) ||
        !bi_check(Z, {B_MAT, B_ARRAY, B_REAL}))
        return;
    const i64 nvar = xd_iv(bi_scalar(nv));
    // The columns every walk reads: the identifier, period and instruments of X, the panel
    // table's seven columns, and each block's three columns of P beside its totals row.
    if (xd_iv(bi_scalar(ncz)) != Z->cols || nvar < 0 || (nvar > 0 && (X->cols < 3 + nvar || TR->cols < 7 ||
                                                                      P->rows < 1 || P->cols < 3 * nvar + 1))) {
        bi_fail(3200);
        return;
    }
    if (!xd_distinct({Z}, {X, TR, P})) return;
    const xdra XA = xd_ra(X), TA = xd_ra(TR), PA = xd_ra(P), ZA = xd_ra(Z);
    if (nvar > 0) {
        if (int rc = walk(XA, TA, PA, nvar, ZA, false)) {
            bi_fail(rc);
            return;
        }
        if (int rc = walk(XA, TA, PA, nvar, ZA, true)) {
            m_xrc = rc;
            return;
        }
    }
    bi_closevoid(n);
}

}  // namespace

// The handler is installed at start-up and stays.
static const resetter reset_here({});

void install_bixtdpdz() {
    bi_install("_xtdpd_mkzi", bi_xtdpd_mkzi);
}

}  // namespace dorir
