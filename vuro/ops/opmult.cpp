// The operator * (21 opmult): the matrix product of two matrices, the element-by-element scaling
// when either operand is 1 x 1, and string repetition when one operand is a string (opdiv.cpp).
// Real and complex operands mix; a complex operand makes the result complex.
//
// Every product element (i, j) is "." when row i of the left operand or column j of the right
// one holds a missing value (even against zeros), else the sum over k of A(i, k) B(k, j),
// finite-tested. A real product without missing values runs through the BLAS dgemm in blocks of
// rows with a Break poll between them; with missing values, or when small, through the row
// kernel: row i of the result accumulates A(i, k) times row k of B in increasing k, skipping
// zero A(i, k), then the rows and columns that meet a missing value are set to "." and every
// element that is not finite becomes ".". A view operand is read once into working memory, so
// each dataset cell is read once whatever the loop order.
#include <cmath>
#include <cstring>

#include "engine/base/reset.h"
#include "engine/matrix/lapack.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/voview.h"
#include "vuro/ops/cxscalar.h"
#include "vuro/ops/opdiv.h"
#include "vuro/ops/opframe.h"

namespace dorir {

namespace {

// Products of at most this many multiply-adds stay in the row kernel.
constexpr i64 SMALLPRODUCT = 32768;
// Multiply-adds of one block of rows handed to dgemm between two Break polls (each call packs
// all of B again, so blocks are large).
constexpr i64 GEMMBLOCK = i64{1} << 30;

// The real values of m: an array's own data, or a view read into work.
const double* realplane(const mmatdf* m, opwork<double>& work) {
    if (m->view == VW_ARRAY) return m_dbl(m);
    const i64 n = m_nel(m);
    double* d = work.get(n);
    if (!d) return nullptr;
    for (i64 k = 0; k < n; k++) d[k] = v_el1(m, k);
    return d;
}

// ---- scalar times matrix --------------------------------------------------------------------

// Real 1 x 1 s times real matrix m; the product may be left in a consumable m.
void multcons(mmatdf* s, mmatdf* m) {
    const double x = m_realel(s, 0);
    mmatdf* r = consumable(m) ? m : m_mkmat(m_tname, MT_REAL, m->rows, m->cols);
    if (!r) return;
    const i64 n = m_nel(m);
    double* d = m_dbl(r);
    if (x >= misval) {
        for (i64 k = 0; k < n; k++) d[k] = misval;
        ppp(r);
        return;
    }
    for (i64 k0 = 0; k0 < n; k0 += OP_POLLEVERY) {
        if (op_breakpoll()) {
            if (r != m) vo_freemat(r);
            return;
        }
        const i64 k1 = k0 + OP_POLLEVERY < n ? k0 + OP_POLLEVERY : n;
        if (m->view == VW_ARRAY) {
            const double* e = m_dbl(m);
            for (i64 k = k0; k < k1; k++) d[k] = opv_mul(e[k], x);
        } else {
            for (i64 k = k0; k < k1; k++) d[k] = op_mul(v_el1(m, k), x);
        }
    }
    ppp(r);
}

// 1 x 1 s times m, one of them complex: a new complex result.
void cmultcons(const mmatdf* s, const mmatdf* m) {
    double sr, si;
    op_cxel(s, 0, &sr, &si);
    mmatdf* r = m_mkmat(m_tname, MT_COMPLEX, m->rows, m->cols);
    if (!r) return;
    const i64 n = m_nel(m);
    double* re = m_dbl(r);
    double* im = m_imag(r);
    for (i64 k0 = 0; k0 < n; k0 += OP_POLLEVERY) {
        if (op_breakpoll()) {
            vo_freemat(r);
            return;
        }
        const i64 k1 = k0 + OP_POLLEVERY < n ? k0 + OP_POLLEVERY : n;
        for (i64 k = k0; k < k1; k++) {
            double mr, mi;
            op_cxel(m, k, &mr, &mi);
            cxmult(&re[k], &im[k], sr, si, mr, mi);
        }
    }
    qppp(r);
}

// ---- real products --------------------------------------------------------------------------

// Whether row i of a (rows x k) holds a missing value.
bool rowmissing(const double* a, i64 i, i64 k) {
    const double* row = a + i * k;
    for (i64 l = 0; l < k; l++)
        if (row[l] >= misval) return true;
    return false;
}

// The largest of n values (at least misval when one is missing) and the largest magnitude, in
// eight running maxima so that the loop vectorises.
void scan(const double* a, i64 n, double* largest, double* magnitude) {
    constexpr int W = 8;
    double hi[W] = {}, mag[W] = {};
    i64 l = 0;
    for (; l + W <= n; l += W)
        for (int j = 0; j < W; j++) {
            const double v = a[l + j], x = std::fabs(v);
            hi[j] = v > hi[j] ? v : hi[j];
            mag[j] = x > mag[j] ? x : mag[j];
        }
    for (; l < n; l++) {
        const double v = a[l], x = std::fabs(v);
        hi[0] = v > hi[0] ? v : hi[0];
        mag[0] = x > mag[0] ? x : mag[0];
    }
    for (int j = 1; j < W; j++) {
        hi[0] = hi[j] > hi[0] ? hi[j] : hi[0];
        mag[0] = mag[j] > mag[0] ? mag[j] : mag[0];
    }
    *largest = hi[0];
    *magnitude = mag[0];
}

// Sets column j of r (rows x c) to "." for every column of b (k x c) holding a missing value.
void columnpass(double* r, i64 rows, i64 c, const double* b, i64 k, double* rim = nullptr) {
    for (i64 j = 0; j < c; j++) {
        bool miss = false;
        for (i64 l = 0; l < k && !miss; l++) miss = b[l * c + j] >= misval;
        if (!miss) continue;
        for (i64 i = 0; i < rows; i++) {
            r[i * c + j] = misval;
            if (rim) rim[i * c + j] = misval;
        }
    }
}

// Row kernel of a real product: r (m x c) = a (m x k) b (k x c), the missing-value rule and
// the finite test included. false after a Break.
bool multrc_ra_ra(double* r, const double* a, const double* b, i64 m, i64 k, i64 c) {
    const i64 every = k * c > 0 ? (OP_POLLEVERY + k * c - 1) / (k * c) : m;
    for (i64 i = 0; i < m; i++) {
        if (i % every == 0 && op_breakpoll()) return false;
        double* out = r + i * c;
        if (rowmissing(a, i, k)) {
            for (i64 j = 0; j < c; j++) out[j] = misval;
            continue;
        }
        for (i64 j = 0; j < c; j++) out[j] = 0;
        for (i64 l = 0; l < k; l++) {
            const double x = a[i * k + l];
            if (x == 0) continue;
            const double* brow = b + l * c;
            for (i64 j = 0; j < c; j++) out[j] += x * brow[j];
        }
    }
    columnpass(r, m, c, b, k);
    const i64 n = m * c;
    for (i64 e = 0; e < n; e++) r[e] = op_fix(r[e]);
    return true;
}

// A real product without missing values through dgemm, in blocks of rows; the overflow pass
// runs unless every sum is known to stay finite. false after a Break.
bool multgemm(double* r, const double* a, const double* b, i64 m, i64 k, i64 c, bool bounded) {
    const i64 per = k * c > 0 ? GEMMBLOCK / (k * c) : m;
    const i64 step = per < 16 ? 16 : per;
    for (i64 i0 = 0; i0 < m; i0 += step) {
        if (op_breakpoll()) return false;
        const i64 rows = i0 + step < m ? step : m - i0;
        rm_gemm(static_cast<int>(rows), static_cast<int>(c), static_cast<int>(k), a + i0 * k, static_cast<int>(k),
                b, static_cast<int>(c), r + i0 * c, static_cast<int>(c));
    }
    if (bounded) return true;
    const i64 n = m * c;
    for (i64 e = 0; e < n; e++) r[e] = op_fix(r[e]);
    return true;
}

void realproduct(const mmatdf* a, const mmatdf* b) {
    opwork<double> wa, wb;
    const double* x = realplane(a, wa);
    if (!x) return;
    const double* y = realplane(b, wb);
    if (!y) return;
    const i64 m = a->rows, k = a->cols, c = b->cols;
    mmatdf* r = m_mkmat(m_tname, MT_REAL, a->rows, b->cols);
    if (!r) return;
    double* out = m_dbl(r);
    bool done;
    if (m == 1 && c == 1) {
        // One dot product; a missing value anywhere in either operand makes it ".".
        double s = 0;
        bool miss = false;
        for (i64 l = 0; l < k && !miss; l++) {
            miss = x[l] >= misval || y[l] >= misval;
            s += x[l] * y[l];
        }
        *out = miss ? misval : op_fix(s);
        done = true;
    } else if (m * k * c <= SMALLPRODUCT) {
        done = multrc_ra_ra(out, x, y, m, k, c);
    } else {
        // No missing value: the BLAS. |sum| <= k max|A| max|B| bounds every element.
        double ha, ma, hb, mb;
        scan(x, m * k, &ha, &ma);
        scan(y, k * c, &hb, &mb);
        if (ha >= misval || hb >= misval)
            done = multrc_ra_ra(out, x, y, m, k, c);
        else
            done = multgemm(out, x, y, m, k, c, ma * mb * static_cast<double>(k) < misval / 2);
    }
    if (!done) {
        vo_freemat(r);
        return;
    }
    qppp(r);
}

// ---- complex products -------------------------------------------------------------------------

// The planes of a real or complex operand (imaginary null for a real one).
struct planes {
    const double* re;
    const double* im;
};

// Row kernel of a product with a complex operand: r (m x c, both planes) = a b.
bool multrc_na_na(double* rr, double* ri, planes a, planes b, i64 m, i64 k, i64 c) {
    const i64 every = k * c > 0 ? (OP_POLLEVERY + k * c - 1) / (k * c) : m;
    for (i64 i = 0; i < m; i++) {
        if (i % every == 0 && op_breakpoll()) return false;
        double* orr = rr + i * c;
        double* ori = ri + i * c;
        if (rowmissing(a.re, i, k)) {
            for (i64 j = 0; j < c; j++) orr[j] = ori[j] = misval;
            continue;
        }
        for (i64 j = 0; j < c; j++) orr[j] = ori[j] = 0;
        for (i64 l = 0; l < k; l++) {
            const double xr = a.re[i * k + l], xi = a.im ? a.im[i * k + l] : 0;
            if (xr == 0 && xi == 0) continue;
            const double* br = b.re + l * c;
            if (b.im) {
                const double* bi = b.im + l * c;
                for (i64 j = 0; j < c; j++) {
                    orr[j] += xr * br[j] - xi * bi[j];
                    ori[j] += xr * bi[j] + xi * br[j];
                }
            } else {
                for (i64 j = 0; j < c; j++) {
                    orr[j] += xr * br[j];
                    ori[j] += xi * br[j];
                }
            }
        }
    }
    columnpass(rr, m, c, b.re, k, ri);
    const i64 n = m * c;
    for (i64 e = 0; e < n; e++)
        if (op_fix(rr[e]) >= misval || op_fix(ri[e]) >= misval) rr[e] = ri[e] = misval;
    return true;
}

void complexproduct(const mmatdf* a, const mmatdf* b) {
    opwork<double> wa, wb;
    planes pa{realplane(a, wa), a->eltype == MT_COMPLEX ? m_imag(a) : nullptr};
    if (!pa.re) return;
    planes pb{realplane(b, wb), b->eltype == MT_COMPLEX ? m_imag(b) : nullptr};
    if (!pb.re) return;
    mmatdf* r = m_mkmat(m_tname, MT_COMPLEX, a->rows, b->cols);
    if (!r) return;
    if (!multrc_na_na(m_dbl(r), m_imag(r), pa, pb, a->rows, a->cols, b->cols)) {
        vo_freemat(r);
        return;
    }
    qppp(r);
}

// ---- the operator -------------------------------------------------------------------------------

void opmult_u() {
    if (!op_bothmats()) return;
    mmatdf* a = m_stak[-1];
    mmatdf* b = m_stak[0];
    if (vo_isrealscalararray(a) && vo_isrealscalararray(b)) {
        mmatdf* r = consumable(a) ? a : consumable(b) ? b : m_mktsmat();
        if (!r) return;
        *m_dbl(r) = op_mul(*m_dbl(a), *m_dbl(b));
        ppp(r);
        return;
    }
    const int ta = a->eltype, tb = b->eltype;
    if (ta == MT_STRING || tb == MT_STRING) {
        if (ta == MT_STRING && tb == MT_REAL)
            opstrmult(b, a);
        else if (ta == MT_REAL && tb == MT_STRING)
            opstrmult(a, b);
        else
            m_xrc = 3251;
        return;
    }
    if (!op_isnumeric(ta) || !op_isnumeric(tb)) {
        m_xrc = 3251;
        return;
    }
    const bool real = ta == MT_REAL && tb == MT_REAL;
    if (a->rows == 1 && a->cols == 1) {
        real ? multcons(a, b) : cmultcons(a, b);
        return;
    }
    if (b->rows == 1 && b->cols == 1) {
        real ? multcons(b, a) : cmultcons(b, a);
        return;
    }
    if (a->cols != b->rows) {
        m_xrc = 3200;
        return;
    }
    real ? realproduct(a, b) : complexproduct(a, b);
}

void opmult() {
    m_xeqerrid = "*";
    opmult_u();
    if (m_xrc == 0) m_xeqerrid = nullptr;
}

}  // namespace

static const resetter reset_here({});

void install_opmult() {
    m_setop(V_opmult, opmult);
}

}  // namespace dorir
