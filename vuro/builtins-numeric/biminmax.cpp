// Minima and maxima: minmax, colminmax and rowminmax of a real matrix (missing values left out,
// or taking part as the large numbers they are), and colmaxabs and rowmaxabs, the largest
// absolute value (modulus for complex) of each column or row. One pass with running extremes;
// only views are read element by element.
#include <cmath>

#include "engine/base/reset.h"
#include "engine/expr/mathfn.h"
#include "vuro/builtins-numeric/biframe.h"

namespace dorir {

namespace {

// Running extremes: the first value taken sets both, a later one replaces the minimum when it
// is smaller and the maximum when it is larger.
struct extremes {
    double lo = 0, hi = 0;
    bool taken = false;
    void take(double v) {
        if (!taken) {
            lo = hi = v;
            taken = true;
            return;
        }
        if (v < lo) lo = v;
        if (v > hi) hi = v;
    }
    double min() const { return taken ? lo : misval; }
    double max() const { return taken ? hi : misval; }
};

// The extremes of n values of an array at stride step; missing values skipped unless usemiss.
extremes scan(const double* x, i64 n, i64 step, bool usemiss) {
    extremes e;
    i64 k = 0;
    for (; k < n && !e.taken; k++) {
        const double v = x[k * step];
        if (usemiss || v < misval) e.take(v);
    }
    double lo = e.lo, hi = e.hi;
    if (usemiss) {
        for (; k < n; k++) {
            const double v = x[k * step];
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
    } else {
        for (; k < n; k++) {
            const double v = x[k * step];
            if (v < misval) {
                lo = v < lo ? v : lo;
                hi = v > hi ? v : hi;
            }
        }
    }
    e.lo = lo;
    e.hi = hi;
    return e;
}

// The same over a view: n elements from (i, j) by (di, dj).
extremes scanview(const mmatdf* x, int i, int j, int di, int dj, int n, bool usemiss) {
    extremes e;
    for (int k = 0; k < n; k++, i += di, j += dj) {
        const double v = v_el(x, i, j);
        if (usemiss || v < misval) e.take(v);
    }
    return e;
}

// minmax (by 0), colminmax (by 1), rowminmax (by 2).
void minmaxof(const char* id, int nargs, int by) {
    m_xeqerrid = id;
    mmatdf* x = bi_arg(nargs, 0);
    if (!bi_check(x, {B_MAT, B_REAL})) return;
    bool usemiss = false;
    if (nargs == 2) {
        const mmatdf* u = *m_stak;
        if (!bi_check(u, {B_MAT, B_REAL, B_SCALAR})) return;
        usemiss = bi_scalar(u) != 0;
    }
    const int rows = x->rows, cols = x->cols;
    const bool view = x->view != VW_ARRAY;
    const double* d = view ? nullptr : m_dbl(x);
    mmatdf* r = m_mkmat(m_tname, MT_REAL, by == 2 ? rows : by == 1 ? 2 : 1, by == 1 ? cols : 2);
    if (!r) return;
    double* out = m_dbl(r);
    if (by == 0) {
        extremes e;
        if (!view) {
            e = scan(d, m_nel(x), 1, usemiss);
        } else {
            for (int i = 0; i < rows; i++) {
                extremes row = scanview(x, i, 0, 0, 1, cols, usemiss);
                if (row.taken) {
                    e.take(row.lo);
                    e.take(row.hi);
                }
            }
        }
        out[0] = e.min();
        out[1] = e.max();
    } else if (by == 1) {
        for (int j = 0; j < cols; j++) {
            const extremes e = view ? scanview(x, 0, j, 1, 0, rows, usemiss) : scan(d + j, rows, cols, usemiss);
            out[j] = e.min();
            out[cols + j] = e.max();
        }
    } else {
        for (int i = 0; i < rows; i++) {
            const extremes e = view ? scanview(x, i, 0, 0, 1, cols, usemiss)
                                    : scan(d + static_cast<i64>(i) * cols, cols, 1, usemiss);
            out[2 * i] = e.min();
            out[2 * i + 1] = e.max();
        }
    }
    bi_close(nargs, r);
}

void biminmax(int n, int) { minmaxof("minmax()", n, 0); }
void bicolminmax(int n, int) { minmaxof("colminmax()", n, 1); }
void birowminmax(int n, int) { minmaxof("rowminmax()", n, 2); }

// The absolute value (modulus) of element k, or misval when it is missing.
inline double absel(const mmatdf* x, i64 k) {
    if (x->eltype == MT_COMPLEX) {
        const double re = m_dbl(x)[k];
        return re < misval ? stpythag(re, m_imag(x)[k]) : misval;
    }
    const double v = m_realel(x, k);
    return v < misval ? std::fabs(v) : misval;
}

// colmaxabs (bycol) and rowmaxabs: each column (row) starts from the most negative double;
// one that took no element is missing.
void maxabsof(const char* id, bool bycol) {
    m_xeqerrid = id;
    const mmatdf* x = *m_stak;
    if (!bi_check(x, {B_MAT, B_NUMERIC})) return;
    const int rows = x->rows, cols = x->cols;
    const int nout = bycol ? cols : rows, nin = bycol ? rows : cols;
    mmatdf* r = m_mkmat(m_tname, MT_REAL, bycol ? 1 : rows, bycol ? cols : 1);
    if (!r) return;
    double* out = m_dbl(r);
    for (int o = 0; o < nout; o++) {
        double m = min_realdouble;
        for (int k = 0; k < nin; k++) {
            const i64 at = bycol ? static_cast<i64>(k) * cols + o : static_cast<i64>(o) * cols + k;
            const double a = absel(x, at);
            if (a < misval && a > m) m = a;
        }
        out[o] = m == min_realdouble ? misval : m;
    }
    bi_close(1, r);
}

void bicolmaxabs(int, int) { maxabsof("colmaxabs()", true); }
void birowmaxabs(int, int) { maxabsof("rowmaxabs()", false); }

}  // namespace

// The handlers are installed at start-up and stay.
static const resetter reset_here({});

void install_biminmax() {
    bi_install("minmax", biminmax);
    bi_install("colminmax", bicolminmax);
    bi_install("rowminmax", birowminmax);
    bi_install("colmaxabs", bicolmaxabs);
    bi_install("rowmaxabs", birowmaxabs);
}

}  // namespace dorir
