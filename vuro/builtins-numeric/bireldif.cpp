// Relative differences and absolute values: reldif (element by element), mreldif (the largest
// element difference), mreldifre (distance from being real), mreldifsym (from being symmetric
// or Hermitian) and abs. The difference of x and y is divided by the size of y, so it is not
// symmetric: |x - y| / (|y| + 1), 0 for equal values (equal missing values included), missing
// when either is missing; for complex values the moduli by the overflow-free stpythag.
#include <cmath>

#include "engine/base/reset.h"
#include "engine/expr/mathfn.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/ops/opframe.h"

namespace dorir {

namespace {

inline double finite(double r) { return std::isfinite(r) ? r : misval; }

inline double rreldif(double x, double y) { return finite(reldif(1, x, y)); }

double creldif(double xr, double xi, double yr, double yi) {
    if (xr == yr && xi == yi) return 0;
    if (xr >= misval || yr >= misval) return misval;
    return finite(stpythag(xr - yr, xi - yi) / (stpythag(yr, yi) + 1));
}

// The difference of elements k of x and y, both real or complex.
inline double eldif(const mmatdf* x, const mmatdf* y, i64 k) {
    if (x->eltype == MT_REAL && y->eltype == MT_REAL) return rreldif(m_realel(x, k), m_realel(y, k));
    double xr, xi, yr, yi;
    op_cxel(x, k, &xr, &xi);
    op_cxel(y, k, &yr, &yi);
    return creldif(xr, xi, yr, yi);
}

// The checks of reldif and mreldif: X, then Y, then their shapes.
bool twochecks() {
    mmatdf* x = bi_arg(2, 0);
    mmatdf* y = bi_arg(2, 1);
    return bi_check(x, {B_MAT, B_NUMERIC}) && bi_check(y, {B_MAT, B_NUMERIC}) && notpconform(x, y) == 0;
}

void bireldif(int, int) {
    m_xeqerrid = "reldif()";
    if (!twochecks()) return;
    const mmatdf* x = bi_arg(2, 0);
    const mmatdf* y = bi_arg(2, 1);
    mmatdf* r = m_mkmat(m_tname, MT_REAL, x->rows, x->cols);
    if (!r) return;
    double* d = m_dbl(r);
    const i64 n = m_nel(x);
    if (x->eltype == MT_REAL && y->eltype == MT_REAL && x->view == VW_ARRAY && y->view == VW_ARRAY) {
        for (i64 k = 0; k < n; k++) d[k] = rreldif(m_dbl(x)[k], m_dbl(y)[k]);
    } else {
        for (i64 k = 0; k < n; k++) d[k] = eldif(x, y, k);
    }
    bi_close(2, r);
}

// The running maximum of the differences: a new value replaces a smaller maximum, so a missing
// difference makes the maximum missing.
inline void keepmax(double* m, double d) {
    if (*m < d) *m = d;
}

void bimreldif(int, int) {
    m_xeqerrid = "mreldif()";
    if (bi_break() || !twochecks()) return;
    const mmatdf* x = bi_arg(2, 0);
    const mmatdf* y = bi_arg(2, 1);
    double m = 0;
    const i64 n = m_nel(x);
    for (i64 k = 0; k < n; k++) keepmax(&m, eldif(x, y, k));
    bi_closedbl(2, m);
}

void bimreldifre(int, int) {
    m_xeqerrid = "mreldifre()";
    const mmatdf* x = *m_stak;
    if (bi_break() || !bi_check(x, {B_MAT, B_NUMERIC})) return;
    double m = 0;
    if (x->eltype == MT_COMPLEX) {
        const i64 n = m_nel(x);
        for (i64 k = 0; k < n; k++) {
            const double re = m_dbl(x)[k];
            if (re < misval) keepmax(&m, creldif(re, 0, re, m_imag(x)[k]));
        }
    }
    bi_closedbl(1, m);
}

void bisymmetricmreldif(int, int) {
    m_xeqerrid = "mreldifsym()";
    const mmatdf* x = *m_stak;
    if (bi_break() || !bi_check(x, {B_MAT, B_ARRAY, B_NUMERIC, B_SQUARE})) return;
    const int n = x->rows;
    const double* re = m_dbl(x);
    double m = 0;
    for (int j = 0; j < n; j++) {
        for (int i = 0; i < n; i++) {
            const i64 a = static_cast<i64>(i) * n + j, b = static_cast<i64>(j) * n + i;
            if (x->eltype == MT_REAL) {
                keepmax(&m, rreldif(re[a], re[b]));
            } else {
                const double* im = m_imag(x);
                const double ai = im[a] < misval ? -im[a] : im[a];
                keepmax(&m, creldif(re[a], ai, re[b], im[b]));
            }
        }
    }
    bi_closedbl(1, m);
}

void biabs(int, int) {
    m_xeqerrid = "abs()";
    mmatdf* x = *m_stak;
    if (!bi_check(x, {B_MAT, B_NUMERIC})) return;
    mmatdf* r;
    if (x->eltype == MT_REAL) {
        // The copy takes over the storage of an expression result instead of copying it.
        if (!(r = m_mktsmat())) return;
        if (cpymat(r, x, 1)) {
            vo_freemat(r);
            return;
        }
        double* d = m_dbl(r);
        const i64 n = m_nel(r);
        for (i64 k = 0; k < n; k++) d[k] = d[k] < 0 ? -d[k] : d[k] >= misval ? misval : d[k];
    } else {
        if (!(r = m_mkmat(m_tname, MT_REAL, x->rows, x->cols))) return;
        const i64 n = m_nel(x);
        for (i64 k = 0; k < n; k++) m_dbl(r)[k] = stpythag(m_dbl(x)[k], m_imag(x)[k]);
    }
    bi_close(1, r);
}

}  // namespace

// The handlers are installed at start-up and stay.
static const resetter reset_here({});

void install_bireldif() {
    bi_install("reldif", bireldif);
    bi_install("mreldif", bimreldif);
    bi_install("mreldifre", bimreldifre);
    bi_install("mreldifsym", bisymmetricmreldif);
    bi_install("abs", biabs);
}

}  // namespace dorir
