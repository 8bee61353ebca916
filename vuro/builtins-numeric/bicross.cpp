// Weighted cross products X'WZ of data matrices (arrays or dataset views), with optional
// constant columns and the rows holding a missing value left out: cross and quadcross, and the
// cross products of deviations from given means, crossdev and quadcrossdev. The quad forms
// carry every sum with a compensation term (Neumaier's two-sum step, accumerr) and add the two
// at the end. When X and Z are one object with one constant setting (and, for the deviations,
// one mean vector) only the lower triangle is accumulated and then mirrored, so the result is
// exactly symmetric. Without missing values, vector weights or views, cross of arrays goes to
// the BLAS (dsyrk for X'X, dgemm for X'Z).
#include <algorithm>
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
    getrow(m, i, buf.data());
    for (int j = 0; j < m->cols; j++)
        if (buf[j] >= misval) return false;
    return true;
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

// The BLAS forms of cross (no missing values, no vector weights, arrays): false when they do
// not apply.
bool blascross(const crossargs& a, const std::vector<u8>& mask, bool sym, std::vector<double>& r, int rc) {
    if (a.quad || a.dev || a.wvec || a.x1 || a.x->view != VW_ARRAY || a.z->view != VW_ARRAY || a.N > 2147483647)
        return false;
    for (i64 i = 0; i < a.N; i++)
        if (!mask[i]) return false;
    const int N = static_cast<int>(a.N);
    const double alpha = a.wone, zero = 0;
    if (N == 0) return true;
    if (a.kx > 0 && a.kz > 0) {
        if (sym)
            dsyrk_("U", "N", &a.kx, &N, &alpha, m_dbl(a.x), &a.kx, &zero, r.data(), &rc, 1, 1);
        else
            dgemm_("N", "T", &a.kz, &a.kx, &N, &alpha, m_dbl(a.z), &a.kz, m_dbl(a.x), &a.kx, &zero, r.data(), &rc, 1, 1);
    }
    // The constants: column sums and the count.
    auto colsums = [&](const mmatdf* m, int k, double* out, i64 stride) {
        for (int j = 0; j < k; j++) out[j * stride] = 0;
        const double* d = m_dbl(m);
        for (i64 i = 0; i < a.N; i++)
            for (int j = 0; j < k; j++) out[j * stride] += d[i * k + j];
        for (int j = 0; j < k; j++) out[j * stride] *= alpha;
    };
    if (a.cz) colsums(a.x, a.kx, r.data() + a.kz, rc);                    // R(j, kz)
    if (a.cx) colsums(a.z, a.kz, r.data() + static_cast<i64>(a.kx) * rc, 1);  // R(kx, m)
    if (a.cx && a.cz) r[static_cast<i64>(a.kx) * rc + a.kz] = alpha * a.N;
    return true;
}

// The result of a checked call, or null with m_xrc set.
mmatdf* crosswork(crossargs& a, bool sym) {
    const int rr = a.kx + a.cx, rc = a.kz + a.cz;
    std::vector<u8> mask;
    if (!la_alloc(mask, a.N) || !init_touse(mask, a)) return nullptr;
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
    if (!zero && !blascross(a, mask, sym, r, rc)) {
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
