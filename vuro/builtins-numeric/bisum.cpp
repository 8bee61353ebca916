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

constexpr double U = 0x1p-53;  // the unit roundoff of doubles

// The exact sum of doubles as a list of non-overlapping partials, rounded correctly at the end
// (J. R. Shewchuk, "Adaptive precision floating-point arithmetic and fast robust geometric
// predicates", Discrete & Computational Geometry 18 (1997) 305-363; the rounding of the
// partials as in R. Hettinger's msum). Used only when the compensated sum cannot vouch for its
// last bit.
struct exactsum {
    std::vector<double> p;
    void add(double x) {
        size_t i = 0;
        for (double y : p) {
            if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
            const double hi = x + y;
            const double lo = y - (hi - x);
            if (lo != 0) p[i++] = lo;
            x = hi;
        }
        p.resize(i);
        p.push_back(x);
    }
    double value() const {
        size_t n = p.size();
        if (n == 0) return 0;
        double hi = p[--n], lo = 0;
        while (n > 0) {
            const double x = hi, y = p[--n];
            hi = x + y;
            lo = y - (hi - x);
            if (lo != 0) break;
        }
        // Half-way cases: the rest of the partials decides which way hi rounds.
        if (n > 0 && ((lo < 0 && p[n - 1] < 0) || (lo > 0 && p[n - 1] > 0))) {
            const double y = lo * 2, x = hi + y;
            if (y == x - hi) hi = x;
        }
        return hi;
    }
};

// A plain or compensated sum of doubles, with the missing rule. The compensated form keeps,
// besides s and e, the sum t of the magnitudes of the rounding errors added to e and their
// number n: the error of e is then below 2 n u t, and when that is below a quarter of the unit
// in the last place of s + e, s + e is the correctly rounded sum (or, when the exact sum falls
// between doubles, one of its neighbours). Otherwise the sum is formed again exactly.
struct summer {
    double s = 0, e = 0, t = 0;
    i64 n = 0;
    bool stopped = false;  // a missing element made the sum missing
    template <bool Quad>
    inline void add(double v, bool stopmiss) {
        if (v < misval) {
            if constexpr (Quad) {
                const double old = s;
                s = old + v;
                double err = 0;
                accumerr(&err, &s, &old, v);
                e += err;
                t += std::fabs(err);
                n++;
            } else {
                s += v;
            }
        } else if (stopmiss) {
            stopped = true;
        }
    }
    // The compensated value, or false when it cannot vouch for its last bit.
    bool vouched(double* out) const {
        const double r = s + e;
        *out = r;
        return 2.0 * static_cast<double>(n) * U * t <= 0.25 * U * std::fabs(r);
    }
    // The sum's value; each(f) calls f with the non-missing elements again, in their order,
    // when the compensated sum must be formed exactly.
    template <bool Quad, class Each>
    double value(Each&& each) const {
        if (stopped || !std::isfinite(s)) return misval;
        if (!Quad) return valid(s);
        double r;
        if (vouched(&r)) return valid(r);
        exactsum x;
        each([&x](double v) { x.add(v); });
        return valid(x.value());
    }
};

// Calls f with the non-missing elements of n doubles at stride step.
inline auto strided(const double* x, i64 n, i64 step) {
    return [=](auto&& f) {
        for (i64 k = 0; k < n; k++)
            if (x[k * step] < misval) f(x[k * step]);
    };
}

// A sum over n doubles of an array at stride step, with its value. Without the missing rule
// the loop has no exit, and the accumulators stay in registers.
template <bool Quad>
double sumarray(const double* x, i64 n, i64 step, bool stopmiss) {
    summer a;
    if (!stopmiss) {
        for (i64 k = 0; k < n; k++) a.add<Quad>(x[k * step], false);
    } else {
        for (i64 k = 0; k < n && !a.stopped; k++) a.add<Quad>(x[k * step], true);
    }
    return a.value<Quad>(strided(x, n, step));
}

// The complex sum of the elements k0, k0 + step, ... (n of them) of a complex array: an element
// whose real part is missing is missing as a whole.
template <bool Quad>
void sumcomplex(const mmatdf* x, i64 k0, i64 n, i64 step, bool stopmiss, double* re, double* im) {
    summer r, i;
    const double* pr = m_dbl(x) + k0;
    const double* pi = m_imag(x) + k0;
    for (i64 k = 0; k < n; k++) {
        const double v = pr[k * step];
        if (v < misval) {
            r.add<Quad>(v, false);
            i.add<Quad>(pi[k * step], false);
        } else if (stopmiss) {
            r.stopped = i.stopped = true;
            break;
        }
    }
    // The imaginary parts of the elements whose real part is not missing.
    auto imags = [=](auto&& f) {
        for (i64 k = 0; k < n; k++)
            if (pr[k * step] < misval) f(pi[k * step]);
    };
    const double a = r.value<Quad>(strided(pr, n, step)), b = i.value<Quad>(imags);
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
        out[0] = sumarray<Quad>(d, m_nel(x), 1, stopmiss);
    } else if (by == BY_COL) {
        // One accumulator per column, over the rows from the top: each column in its order.
        std::vector<summer> acc(static_cast<size_t>(cols));
        for (int i = 0; i < rows; i++) {
            const double* row = d + static_cast<i64>(i) * cols;
            for (int j = 0; j < cols; j++) acc[j].add<Quad>(row[j], stopmiss);
        }
        for (int j = 0; j < cols; j++) out[j] = acc[j].template value<Quad>(strided(d + j, rows, cols));
    } else {
        int i = 0;
        if (!stopmiss) {
            // Four rows at a time, each with its own accumulator.
            for (; i + 4 <= rows; i += 4) {
                summer a[4];
                const double* r0 = d + static_cast<i64>(i) * cols;
                for (int j = 0; j < cols; j++)
                    for (int t = 0; t < 4; t++) a[t].add<Quad>(r0[static_cast<i64>(t) * cols + j], false);
                for (int t = 0; t < 4; t++)
                    out[i + t] = a[t].template value<Quad>(strided(r0 + static_cast<i64>(t) * cols, cols, 1));
            }
        }
        for (; i < rows; i++) out[i] = sumarray<Quad>(d + static_cast<i64>(i) * cols, cols, 1, stopmiss);
    }
}

template <bool Quad>
void sumview(const mmatdf* x, int by, bool stopmiss, double* out) {
    const int rows = x->rows, cols = x->cols;
    if (by == BY_COL) {
        // One accumulator per column, fed a block of rows at a time read column by column: the
        // rows of a block stay in cache while their columns are read.
        constexpr int BLOCK = 512;
        std::vector<summer> acc(static_cast<size_t>(cols));
        double buf[BLOCK];
        for (int i0 = 0; i0 < rows; i0 += BLOCK) {
            const int n = rows - i0 < BLOCK ? rows - i0 : BLOCK;
            for (int j = 0; j < cols; j++) {
                if (acc[j].stopped) continue;
                v_readcol(x, j, i0, n, buf);
                for (int k = 0; k < n && !acc[j].stopped; k++) acc[j].add<Quad>(buf[k], stopmiss);
            }
        }
        for (int j = 0; j < cols; j++)
            out[j] = acc[j].template value<Quad>([=](auto&& f) {
                for (int i = 0; i < rows; i++)
                    if (const double v = v_el(x, i, j); v < misval) f(v);
            });
        return;
    }
    const int nout = by == BY_ALL ? 1 : rows;
    // Sum o runs over rows i0..i1 and columns j0..j1 of the view.
    for (int o = 0; o < nout; o++) {
        const int i0 = by == BY_ROW ? o : 0, i1 = by == BY_ROW ? o + 1 : rows;
        auto each = [=](auto&& f) {
            for (int i = i0; i < i1; i++)
                for (int j = 0; j < cols; j++)
                    if (const double v = v_el(x, i, j); v < misval) f(v);
        };
        summer a;
        for (int i = i0; i < i1 && !a.stopped; i++)
            for (int j = 0; j < cols && !a.stopped; j++) a.add<Quad>(v_el(x, i, j), stopmiss);
        out[o] = a.value<Quad>(each);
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
// array of the same layout that is not x's storage. A compensated prefix that cannot vouch for
// its last bit turns its plane exact from there on.
template <bool Quad>
void runsum(const mmatdf* x, double* y, i64 n, int planes, bool stopmiss) {
    summer s[2];
    exactsum ex[2];
    bool exact[2] = {false, false};
    auto el = [x](int p, i64 k) { return p ? m_imag(x)[k] : m_realel(x, k); };
    i64 stop = n;
    for (i64 k = 0; k < n; k++) {
        if (m_realel(x, k) < misval) {
            for (int p = 0; p < planes; p++) {
                if (exact[p])
                    ex[p].add(el(p, k));
                else
                    s[p].add<Quad>(el(p, k), false);
            }
        } else if (stopmiss) {
            stop = k;
            break;
        }
        for (int p = 0; p < planes; p++) {
            double r = s[p].s;
            if (Quad && exact[p]) {
                r = ex[p].value();
            } else if (Quad && !s[p].vouched(&r) && std::isfinite(s[p].s)) {
                exact[p] = true;
                for (i64 j = 0; j <= k; j++)
                    if (m_realel(x, j) < misval) ex[p].add(el(p, j));
                r = ex[p].value();
            }
            y[p * n + k] = r;
        }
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
    // Into working storage first: y may be x itself.
    std::vector<double> buf(static_cast<size_t>(n * planes));
    runsum<Quad>(x, buf.data(), n, planes, stopmiss);
    if (y->view == VW_ARRAY)
        std::copy(buf.begin(), buf.end(), m_dbl(y));
    else
        for (i64 k = 0; k < n; k++) v_sto_el1(y, k, buf[static_cast<size_t>(k)]);
    bi_closevoid(nargs);
}

void birunningsum(int n, int) { runningsum<false>("runningsum()", n); }
void biquadrunningsum(int n, int) { runningsum<true>("quadrunningsum()", n); }
void bi_runningsum(int n, int) { runningsum_u<false>("_runningsum()", n); }
void bi_quadrunningsum(int n, int) { runningsum_u<true>("_quadrunningsum()", n); }

}  // namespace

// The handlers are installed at start-up and stay.
static const resetter reset_here({});

void install_bisum() {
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
}

}  // namespace dorir
