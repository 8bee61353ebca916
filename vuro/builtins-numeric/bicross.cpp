// Weighted cross products X'WZ of data matrices (arrays or dataset views), with optional
// constant columns and the rows holding a missing value left out: cross and quadcross, and the
// cross products of deviations from given means, crossdev and quadcrossdev. The quad forms
// carry every sum with a compensation term (Neumaier's two-sum step, accumerr) and add the two
// at the end. When X and Z are one object with one constant setting (and, for the deviations,
// one mean vector) only the lower triangle is accumulated and then mirrored, so the result is
// exactly symmetric. Without missing values, vector weights or views, cross of arrays goes to
// the BLAS (dsyrk for X'X, dgemm for X'Z).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/reset.h"
#include "engine/expr/mathfn.h"
#include "engine/matrix/lapack.h"
#include "vuro/builtins-numeric/biflop.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/voview.h"

namespace dorir {

namespace {

// One call's arguments and what follows from them.
struct crossargs {
    bool quad;                  // compensated sums
    bool dev;                   // deviations from the mean vectors
    mmatdf *x, *w, *z;          // data and weights (w may be null)
    mmatdf *xm, *zm;            // mean vectors of the deviations
    bool cx, cz;                // constant columns
    i64 N;                      // observations: rows of Z
    bool x1;                    // X stands for a column of N copies of its one value
    int kx, kz;                 // data columns of X (1 when x1) and Z
    bool wvec;                  // one weight per observation
    double wone;                // the weight of a 1 x 1 w, else 1
};

// Row i of a real array or view into buf.
void getrow(const mmatdf* m, i64 i, double* buf) {
    const int c = m->cols;
    if (m->view == VW_ARRAY)
        std::memcpy(buf, m_dbl(m) + i * c, sizeof(double) * static_cast<size_t>(c));
    else
        for (int j = 0; j < c; j++) buf[j] = v_el(m, static_cast<int>(i), j);
}

bool nomissings(const mmatdf* m, i64 i, std::vector<double>& buf) {
    const int c = m->cols;
    const double* row = m_dbl(m) + i * c;
    if (m->view != VW_ARRAY) {
        getrow(m, i, buf.data());
        row = buf.data();
    }
    bool ok = true;
    for (int j = 0; j < c; j++) ok &= row[j] < misval;
    return ok;
}

// Whether a flag argument is on: its first element non-zero (a missing value counts as on).
bool getflag(const mmatdf* m) { return m && m_realel(m, 0) != 0; }

// The observation mask; false with m_xrc 1 after a Break.
bool init_touse(std::vector<u8>& mask, const crossargs& a) {
    if (a.x1 && m_realel(a.x, 0) >= misval) return true;
    if (a.w && !a.wvec && m_realel(a.w, 0) >= misval) return true;
    std::vector<double> buf;
    if (!la_alloc(buf, std::max(a.x->cols, a.z->cols) + 1)) return false;
    for (i64 i = 0; i < a.N; i++) {
        if (bi_break()) return false;
        bool use = nomissings(a.z, i, buf);
        if (use && !a.x1 && a.x != a.z) use = nomissings(a.x, i, buf);
        if (use && a.wvec && m_realel(a.w, i) >= misval) use = false;
        mask[i] = use;
    }
    return true;
}

// The compensated or plain step adding t to element k.
struct accum {
    std::vector<double>& r;
    std::vector<double>* err;  // null for plain sums
    void add(i64 k, double t) {
        if (!err) {
            r[k] = t + r[k];
            return;
        }
        const double old = r[k];
        r[k] = old + t;
        accumerr(&(*err)[k], &r[k], &old, t);
    }
};

// Fills a row buffer with row i of m, less the mean vector's elements for the deviations; one
// marks the single value of a 1 x 1 X, which stays in the buffer as it is.
void fillrow(const crossargs& a, i64 i, const mmatdf* m, const mmatdf* mean, int k, bool one, double* buf) {
    if (one) return;
    getrow(m, i, buf);
    if (a.dev)
        for (int j = 0; j < k; j++) buf[j] -= m_realel(mean, j);
}

// The BLAS forms of cross of arrays without vector weights: the rows go in panels that are
// scanned for missing values (and summed for the constants) and then handed to dsyrk (X'X) or
// dgemm (X'Z) while they are still in the cache. 1 done, 0 not applicable (a missing value or
// a form the BLAS does not cover: the caller starts over row by row), -1 after Break.
int blascross(const crossargs& a, bool sym, std::vector<double>& r, int rc) {
    if (a.quad || a.dev || a.wvec || a.x1 || a.x->view != VW_ARRAY || a.z->view != VW_ARRAY || a.wone >= misval ||
        a.N > 2147483647)
        return 0;
    // Panels of about 4 MB of X.
    const i64 PANEL = std::max<i64>(256, (i64{1} << 19) / std::max(1, a.kx + (sym ? 0 : a.kz)));
    const blasshare share(static_cast<double>(a.N) * a.kx * (sym ? a.kx : a.kz));
    const double alpha = a.wone, zero = 0, one = 1;
    std::vector<double> xsum, zsum;
    if (!la_alloc(xsum, a.kx) || !la_alloc(zsum, a.kz)) return -1;
    // Scans rows [i0, i1) of m (k columns): false at a missing value; adds the rows to sum when
    // a constant asks for the column sums.
    const bool sums = a.cx || a.cz;
    auto scan = [sums](const mmatdf* m, int k, i64 i0, i64 i1, double* __restrict sum) {
        const double* __restrict d = m_dbl(m) + i0 * k;
        const i64 n = (i1 - i0) * k;
        bool ok = true;
        for (i64 t = 0; t < n; t++) ok &= d[t] < misval;
        if (ok && sums)
            for (i64 i = i0; i < i1; i++, d += k)
                for (int j = 0; j < k; j++) sum[j] += d[j];
        return ok;
    };
    if (sym && !sums && a.kx > 0 && a.N > 0) {
        // X'X in one call, with no scan before it: a missing value (at least 8.98e307) in column
        // j makes the diagonal element j, a sum of squares, infinite, so a diagonal that is not
        // finite sends the call to the rows (as does a sum that overflows without one).
        const int N = static_cast<int>(a.N);
        dsyrk_("U", "N", &a.kx, &N, &alpha, m_dbl(a.x), &a.kx, &zero, r.data(), &rc, 1, 1);
        for (int j = 0; j < a.kx; j++)
            if (!std::isfinite(r[static_cast<i64>(j) * rc + j])) return 0;
        return bi_break() ? -1 : 1;
    }
    for (i64 i0 = 0; i0 < a.N; i0 += PANEL) {
        if (bi_break()) return -1;
        const i64 i1 = std::min(a.N, i0 + PANEL);
        const int rows = static_cast<int>(i1 - i0);
        if (!scan(a.x, a.kx, i0, i1, xsum.data()) || (!sym && !scan(a.z, a.kz, i0, i1, zsum.data()))) return 0;
        if (a.kx == 0 || a.kz == 0) continue;
        const double* xp = m_dbl(a.x) + i0 * a.kx;
        const double* beta = i0 == 0 ? &zero : &one;
        if (sym)
            dsyrk_("U", "N", &a.kx, &rows, &alpha, xp, &a.kx, beta, r.data(), &rc, 1, 1);
        else
            dgemm_("N", "T", &a.kz, &a.kx, &rows, &alpha, m_dbl(a.z) + i0 * a.kz, &a.kz, xp, &a.kx, beta, r.data(), &rc, 1, 1);
    }
    const double* zs = sym ? xsum.data() : zsum.data();
    // The constants: R(j, kz) the sums of X's columns, R(kx, m) those of Z's, and the count.
    if (a.cz)
        for (int j = 0; j < a.kx; j++) r[static_cast<i64>(j) * rc + a.kz] = alpha * xsum[j];
    if (a.cx)
        for (int m = 0; m < a.kz; m++) r[static_cast<i64>(a.kx) * rc + m] = alpha * zs[m];
    if (a.cx && a.cz) r[static_cast<i64>(a.kx) * rc + a.kz] = alpha * static_cast<double>(a.N);
    return 1;
}

// The result of a checked call, or null with m_xrc set.
mmatdf* crosswork(crossargs& a, bool sym) {
    const int rr = a.kx + a.cx, rc = a.kz + a.cz;
    std::vector<double> r, err, xb, zb;
    if (!la_alloc(r, static_cast<i64>(rr) * rc) || !la_alloc(xb, rr + 1) || !la_alloc(zb, rc + 1)) return nullptr;
    if (a.quad && !la_alloc(err, static_cast<i64>(rr) * rc)) return nullptr;
    bool zero = false;  // a missing mean gives the zero matrix
    if (a.dev) {
        // The mean vectors: one element per data column, or one more for the constant.
        if ((a.xm->cols != a.kx && a.xm->cols != a.kx + a.cx) || (a.zm->cols != a.kz && a.zm->cols != a.kz + a.cz)) {
            m_xrc = 3200;
            return nullptr;
        }
        zero = hasmissing(a.xm, 1) || hasmissing(a.zm, 1);
    }
    int blas = 0;
    if (!zero && (blas = blascross(a, sym, r, rc)) < 0) return nullptr;
    if (!zero && blas == 0) {
        std::vector<u8> mask;
        if (!la_alloc(mask, a.N) || !init_touse(mask, a)) return nullptr;
        std::fill(r.begin(), r.end(), 0.0);
        accum acc{r, a.quad ? &err : nullptr};
        // The constants' entries (their deviation when the mean vector has an extra element).
        xb[a.kx] = a.dev && a.xm->cols > a.kx ? 1 - m_realel(a.xm, a.kx) : 1;
        zb[a.kz] = a.dev && a.zm->cols > a.kz ? 1 - m_realel(a.zm, a.kz) : 1;
        if (a.x1) xb[0] = m_realel(a.x, 0);
        const bool skip = !a.dev;  // zero terms are skipped, except for deviations
        for (i64 i = 0; i < a.N; i++) {
            if (!mask[i]) continue;
            if (bi_break()) return nullptr;
            const double wi = a.wvec ? m_realel(a.w, i) : sym ? 1 : a.wone;
            fillrow(a, i, a.x, a.xm, a.kx, a.x1, xb.data());
            if (sym) {
                for (int j = 0; j < rr; j++) {
                    const double xj = xb[j];
                    if (skip && xj == 0) continue;
                    const double o = wi * xj;
                    for (int l = 0; l <= j; l++) acc.add(static_cast<i64>(j) * rc + l, o * xb[l]);
                }
            } else {
                fillrow(a, i, a.z, a.zm, a.kz, false, zb.data());
                for (int j = 0; j < rr; j++) {
                    const double t = wi * xb[j];
                    if (skip && t == 0) continue;
                    for (int m = 0; m < rc; m++) acc.add(static_cast<i64>(j) * rc + m, t * zb[m]);
                }
            }
        }
        if (a.quad)
            for (size_t k = 0; k < r.size(); k++) r[k] += err[k];
        if (sym && a.wone != 1)
            for (double& v : r) v *= a.wone;
    }
    if (sym)
        for (int i = 0; i < rr; i++)
            for (int j = 0; j < i; j++) r[static_cast<i64>(j) * rc + i] = r[static_cast<i64>(i) * rc + j];
    mmatdf* res = m_mkmat(m_tname, MT_REAL, rr, rc);
    if (!res) return nullptr;
    if (!r.empty() && m_nel(res)) std::memcpy(m_dbl(res), r.data(), sizeof(double) * static_cast<size_t>(m_nel(res)));
    return res;
}

// A real argument of its role's shape: test is B_SCALAR for flags, B_VECTOR for weights,
// B_ROWVEC for means, and nothing more for the data.
bool realarg(const mmatdf* m, bitest shape, bool shaped) {
    return shaped ? bi_check(m, {B_MAT, B_REAL, shape}) : bi_check(m, {B_MAT, B_REAL});
}

void crossproduct(int nargs, bool quad, bool dev) {
    // The arguments by count: X [xc] [x] [w] Z [zc] [z].
    const int base = dev ? 2 : 0;
    if (nargs < 2 + base || nargs > 5 + base) {
        m_xrc = 3001;
        return;
    }
    const int extra = nargs - 2 - base;  // 0: none, 1: w, 2: flags, 3: flags and w
    const bool flags = extra >= 2, hasw = extra == 1 || extra == 3;
    int k = 0;
    crossargs a{};
    a.quad = quad;
    a.dev = dev;
    a.x = bi_arg(nargs, k++);
    mmatdf* xc = flags ? bi_arg(nargs, k++) : nullptr;
    a.xm = dev ? bi_arg(nargs, k++) : nullptr;
    a.w = hasw ? bi_arg(nargs, k++) : nullptr;
    a.z = bi_arg(nargs, k++);
    mmatdf* zc = flags ? bi_arg(nargs, k++) : nullptr;
    a.zm = dev ? bi_arg(nargs, k++) : nullptr;
    if (!realarg(a.x, B_SCALAR, false) || (xc && !realarg(xc, B_SCALAR, true)) ||
        (a.xm && !realarg(a.xm, B_ROWVEC, true)) || (a.w && !realarg(a.w, B_VECTOR, true)) ||
        !realarg(a.z, B_SCALAR, false) || (zc && !realarg(zc, B_SCALAR, true)) || (a.zm && !realarg(a.zm, B_ROWVEC, true)))
        return;
    a.N = a.z->rows;
    a.x1 = a.x->rows != a.N && a.x->rows == 1 && a.x->cols == 1;
    if ((a.x->rows != a.N && !a.x1) || (a.w && m_nel(a.w) != a.N && m_nel(a.w) != 1)) {
        m_xrc = 3200;
        return;
    }
    a.cx = getflag(xc);
    a.cz = getflag(zc);
    a.kx = a.x1 ? 1 : a.x->cols;
    a.kz = a.z->cols;
    a.wvec = a.w && m_nel(a.w) == a.N;
    a.wone = a.w && !a.wvec ? m_realel(a.w, 0) : 1;
    const bool sym = a.x == a.z && a.cx == a.cz && (!dev || a.xm == a.zm);
    mmatdf* r = crosswork(a, sym);
    if (r) bi_close(nargs, r);
}

void bicrossproduct(int n, int) {
    m_xeqerrid = "cross()";
    crossproduct(n, false, false);
}
void biquadcrossproduct(int n, int) {
    m_xeqerrid = "quadcross()";
    crossproduct(n, true, false);
}
void bidcrossproduct(int n, int) {
    m_xeqerrid = "crossdev()";
    crossproduct(n, false, true);
}
void biquaddcrossproduct(int n, int) {
    m_xeqerrid = "quadcrossdev()";
    crossproduct(n, true, true);
}

const bool installed = [] {
    bi_install("cross", bicrossproduct);
    bi_install("quadcross", biquadcrossproduct);
    bi_install("crossdev", bidcrossproduct);
    bi_install("quadcrossdev", biquaddcrossproduct);
    return true;
}();

}  // namespace

static const resetter reset_here({});

}  // namespace dorir
