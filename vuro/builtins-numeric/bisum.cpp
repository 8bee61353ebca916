// Sums of the elements of a real or complex matrix: in total (sum, quadsum), per column
// (colsum, quadcolsum), per row (rowsum, quadrowsum), and running (runningsum, quadrunningsum
// and the forms that store into a matrix the caller gives). Missing elements are skipped, or,
// with the missing argument true, make their sum missing. A sum that is not a valid number at
// the end (an overflow to infinity, or a value in the range of the missing values) is ".";
// running sums are "." from the first such element on.
//
// The quad forms carry the rounding error of each addition in a second double: after
// s' = s + x, the error of that addition (accumerr, engine/expr/mathfn.h) is added to e, and
// the sum is s + e. This is the compensated summation of Kahan and Babuska as improved by
// Neumaier (A. Neumaier, "Rundungsfehleranalyse einiger Verfahren zur Summation endlicher
// Summen", ZAMM 54 (1974) 39-51): the error is below u|S| + O(n u^2) sum |x| for the exact sum
// S and unit roundoff u, so the result is the correctly rounded sum unless the cancellation is
// extreme; tests/unit/test_vuro_numeric.cpp measures it against exact sums. No wider type is used.
//
// Each sum visits its elements in storage order (a column from the top down, a row from left to
// right); the column sums of an array run over the rows once with one accumulator per column and
// the row sums over four rows at a time, one accumulator each, which keeps every sum's order
// and lets the additions of different sums overlap.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/reset.h"
#include "engine/expr/mathfn.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vmarith.h"
#include "vuro/ops/opframe.h"

namespace dorir {

namespace {

// A valid number below the missing values, else ".".
inline double valid(double s) { return op_fix(s); }

// ---- one sum -----------------------------------------------------------------------------

// A plain or compensated sum of doubles, with the missing rule.
struct summer {
    double s = 0, e = 0;
    bool stopped = false;  // a missing element made the sum missing
    template <bool Quad>
    inline void add(double v, bool stopmiss) {
        if (v < misval) {
            if constexpr (Quad) {
                const double old = s;
                s = old + v;
                accumerr(&e, &s, &old, v);
            } else {
                s += v;
            }
        } else if (stopmiss) {
            stopped = true;
        }
    }
    template <bool Quad>
    double value() const {
        if (stopped || !std::isfinite(s)) return misval;
        return valid(Quad ? s + e : s);
    }
};

// A sum over n doubles of an array at stride step (plain arrays: step 1).
template <bool Quad>
summer sumarray(const double* x, i64 n, i64 step, bool stopmiss) {
    summer a;
    if (!stopmiss && !Quad && step == 1) {
        double s = 0;
        for (i64 k = 0; k < n; k++)
            if (x[k] < misval) s += x[k];
        a.s = s;
        return a;
    }
    if (!stopmiss && Quad && step == 1) {
        double s = 0, e = 0;
        for (i64 k = 0; k < n; k++) {
            const double v = x[k];
            if (v < misval) {
                const double old = s;
                s = old + v;
                accumerr(&e, &s, &old, v);
            }
        }
        a.s = s;
        a.e = e;
        return a;
    }
    for (i64 k = 0; k < n && !a.stopped; k++) a.add<Quad>(x[k * step], stopmiss);
    return a;
}

// The complex sum of the elements k0, k0 + step, ... (n of them) of a complex array: an element
// whose real part is missing is missing as a whole.
template <bool Quad>
void sumcomplex(const mmatdf* x, i64 k0, i64 n, i64 step, bool stopmiss, double* re, double* im) {
    summer r, i;
    const double* pr = m_dbl(x);
    const double* pi = m_imag(x);
    for (i64 k = 0, at = k0; k < n; k++, at += step) {
        const double v = pr[at];
        if (v < misval) {
            r.add<Quad>(v, false);
            i.add<Quad>(pi[at], false);
        } else if (stopmiss) {
            r.stopped = true;
            break;
        }
    }
    const double a = r.value<Quad>(), b = r.stopped ? misval : i.value<Quad>();
    // Both parts are missing when either is.
    *re = a >= misval || b >= misval ? misval : a;
    *im = a >= misval || b >= misval ? misval : b;
}

// ---- sum, colsum, rowsum and their quad forms --------------------------------------------

enum { BY_ALL, BY_COL, BY_ROW };

template <bool Quad>
void sumrealarray(const mmatdf* x, int by, bool stopmiss, double* out) {
    const int rows = x->rows, cols = x->cols;
    const double* d = m_dbl(x);
    if (by == BY_ALL) {
        out[0] = sumarray<Quad>(d, m_nel(x), 1, stopmiss).template value<Quad>();
    } else if (by == BY_COL) {
        // One accumulator per column, over the rows from the top: each column in its order.
        std::vector<summer> acc(static_cast<size_t>(cols));
        for (int i = 0; i < rows; i++) {
            const double* row = d + static_cast<i64>(i) * cols;
            for (int j = 0; j < cols; j++) acc[j].add<Quad>(row[j], stopmiss);
        }
        for (int j = 0; j < cols; j++) out[j] = acc[j].template value<Quad>();
    } else {
        int i = 0;
        if (!stopmiss) {
            // Four rows at a time, each with its own accumulator.
            for (; i + 4 <= rows; i += 4) {
                summer a[4];
                const double* r0 = d + static_cast<i64>(i) * cols;
                for (int j = 0; j < cols; j++)
                    for (int t = 0; t < 4; t++) a[t].add<Quad>(r0[static_cast<i64>(t) * cols + j], false);
                for (int t = 0; t < 4; t++) out[i + t] = a[t].template value<Quad>();
            }
        }
        for (; i < rows; i++) out[i] = sumarray<Quad>(d + static_cast<i64>(i) * cols, cols, 1, stopmiss).template value<Quad>();
    }
}

template <bool Quad>
void sumview(const mmatdf* x, int by, bool stopmiss, double* out) {
    const int rows = x->rows, cols = x->cols;
    const int nout = by == BY_ALL ? 1 : by == BY_COL ? cols : rows;
    for (int o = 0; o < nout; o++) {
        summer a;
        const int n = by == BY_ALL ? rows : by == BY_COL ? rows : 1;
        for (int i = 0; i < n && !a.stopped; i++) {
            const int m = by == BY_ALL ? cols : by == BY_COL ? 1 : cols;
            for (int j = 0; j < m && !a.stopped; j++)
                a.add<Quad>(by == BY_ALL ? v_el(x, i, j) : by == BY_COL ? v_el(x, i, o) : v_el(x, o, j), stopmiss);
        }
        out[o] = a.value<Quad>();
    }
}

template <bool Quad>
void sumcomplexof(const mmatdf* x, int by, bool stopmiss, double* re, double* im) {
    const int rows = x->rows, cols = x->cols;
    if (by == BY_ALL) {
        sumcomplex<Quad>(x, 0, m_nel(x), 1, stopmiss, re, im);
    } else if (by == BY_COL) {
        for (int j = 0; j < cols; j++) sumcomplex<Quad>(x, j, rows, cols, stopmiss, re + j, im + j);
    } else {
        for (int i = 0; i < rows; i++) sumcomplex<Quad>(x, static_cast<i64>(i) * cols, cols, 1, stopmiss, re + i, im + i);
    }
}

// The handler of the six sums.
template <bool Quad>
void sumof(const char* id, int nargs, int by) {
    m_xeqerrid = id;
    mmatdf* x = bi_arg(nargs, 0);
    bool stopmiss = false;
    if (nargs == 2) {
        const mmatdf* m = *m_stak;
        if (!bi_check(m, {B_MAT, B_SCALAR, B_REAL})) return;
        stopmiss = bi_scalar(m) != 0;
    }
    if (!bi_check(x, {B_MAT, B_NUMERIC})) return;
    const int rows = by == BY_ROW ? x->rows : 1, cols = by == BY_COL ? x->cols : 1;
    mmatdf* r = m_mkmat(m_tname, x->eltype, rows, cols);
    if (!r) return;
    if (x->eltype == MT_COMPLEX)
        sumcomplexof<Quad>(x, by, stopmiss, m_dbl(r), m_imag(r));
    else if (x->view != VW_ARRAY)
        sumview<Quad>(x, by, stopmiss, m_dbl(r));
    else
        sumrealarray<Quad>(x, by, stopmiss, m_dbl(r));
    bi_close(nargs, r);
}

void bisum(int n, int) { sumof<false>("sum()", n, BY_ALL); }
void bicolsum(int n, int) { sumof<false>("colsum()", n, BY_COL); }
void birowsum(int n, int) { sumof<false>("rowsum()", n, BY_ROW); }
void biquadsum(int n, int) { sumof<true>("quadsum()", n, BY_ALL); }
void biquadcolsum(int n, int) { sumof<true>("quadcolsum()", n, BY_COL); }
void biquadrowsum(int n, int) { sumof<true>("quadrowsum()", n, BY_ROW); }

// ---- running sums ----------------------------------------------------------------------------

// From the first element of y (n per plane, planes of them) that is not a valid number in
// either plane, every element is missing in every plane.
void fixnans(double* y, i64 n, int planes, i64 from = 0) {
    for (i64 k = 0; k < n; k++) {
        bool bad = k >= from;
        for (int p = 0; p < planes && !bad; p++) {
            const double v = y[p * n + k];
            bad = !(v < misval && v >= OP_LOWEST);
        }
        if (!bad) continue;
        for (; k < n; k++)
            for (int p = 0; p < planes; p++) y[p * n + k] = misval;
    }
}

// The running sums of x (n elements, planes of them, read from the array or view) into y, an
// array of the same layout.
template <bool Quad>
void runsum(const mmatdf* x, double* y, i64 n, int planes, bool stopmiss) {
    summer s[2];
    i64 stop = n;
    for (i64 k = 0; k < n; k++) {
        const double v = m_realel(x, k);
        if (v < misval) {
            s[0].add<Quad>(v, false);
            if (planes == 2) s[1].add<Quad>(m_imag(x)[k], false);
        } else if (stopmiss) {
            stop = k;
            break;
        }
        for (int p = 0; p < planes; p++) y[p * n + k] = Quad ? s[p].s + s[p].e : s[p].s;
    }
    fixnans(y, n, planes, stop);
}

// The checks of the optional missing argument (on top when given) and of x; the flag read.
bool runchecks(int nargs, int xat, int maxargs, bool* stopmiss) {
    *stopmiss = false;
    if (nargs == maxargs) {
        const mmatdf* m = *m_stak;
        if (!bi_check(m, {B_MAT, B_SCALAR, B_REAL})) return false;
        *stopmiss = bi_scalar(m) != 0;
    }
    return bi_check(bi_arg(nargs, xat), {B_MAT, B_VECTOR, B_NUMERIC});
}

template <bool Quad>
void runningsum(const char* id, int nargs) {
    m_xeqerrid = id;
    bool stopmiss;
    if (!runchecks(nargs, 0, 2, &stopmiss)) return;
    const mmatdf* x = bi_arg(nargs, 0);
    mmatdf* r = m_mkmat(m_tname, x->eltype, x->rows, x->cols);
    if (!r) return;
    runsum<Quad>(x, m_dbl(r), m_nel(x), x->eltype == MT_COMPLEX ? 2 : 1, stopmiss);
    bi_close(nargs, r);
}

// _runningsum(y, x [, missing]): the sums stored into y (a real view stores into the dataset;
// y may be x itself).
template <bool Quad>
void runningsum_u(const char* id, int nargs) {
    m_xeqerrid = id;
    bool stopmiss;
    if (!runchecks(nargs, 1, 3, &stopmiss)) return;
    const mmatdf* x = bi_arg(nargs, 1);
    mmatdf* y = bi_arg(nargs, 0);
    if (!bi_check(y, {B_MAT})) return;
    if (y->eltype != x->eltype) {
        m_xrc = 3250;
        return;
    }
    if (notpconform(y, x)) return;
    const i64 n = m_nel(x);
    const int planes = x->eltype == MT_COMPLEX ? 2 : 1;
    if (y->view == VW_ARRAY) {
        runsum<Quad>(x, m_dbl(y), n, planes, stopmiss);
    } else {
        std::vector<double> buf(static_cast<size_t>(n));
        runsum<Quad>(x, buf.data(), n, 1, stopmiss);
        for (i64 k = 0; k < n; k++) v_sto_el1(y, k, buf[static_cast<size_t>(k)]);
    }
    bi_closevoid(nargs);
}

void birunningsum(int n, int) { runningsum<false>("runningsum()", n); }
void biquadrunningsum(int n, int) { runningsum<true>("quadrunningsum()", n); }
void bi_runningsum(int n, int) { runningsum_u<false>("_runningsum()", n); }
void bi_quadrunningsum(int n, int) { runningsum_u<true>("_quadrunningsum()", n); }

const bool installed = [] {
    bi_install("sum", bisum);
    bi_install("colsum", bicolsum);
    bi_install("rowsum", birowsum);
    bi_install("quadsum", biquadsum);
    bi_install("quadcolsum", biquadcolsum);
    bi_install("quadrowsum", biquadrowsum);
    bi_install("runningsum", birunningsum);
    bi_install("quadrunningsum", biquadrunningsum);
    bi_install("_runningsum", bi_runningsum);
    bi_install("_quadrunningsum", bi_quadrunningsum);
    return true;
}();

}  // namespace

// The handlers are installed while the program is loaded and stay.
static const resetter reset_here({});

}  // namespace dorir
