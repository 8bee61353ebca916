// The unary operators: the postfix transpose ' (72 optrans), which also conjugates complex
// values, logical not ! (20 opnot) and unary minus (71 opneg). Each leaves its result in its
// operand's slot; a consumable operand is transposed, complemented or negated in place.
#include <cstring>
#include <utility>

#include "engine/base/reset.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/voview.h"
#include "vuro/ops/opframe.h"

namespace dorir {

namespace {

// Negates every imaginary part of n that is not missing.
void conjugate(double* im, i64 n) {
    for (i64 k = 0; k < n; k++)
        if (im[k] < misval) im[k] = -im[k];
}

// Transposes a consumable operand in place; false when its shape needs a new object.
bool transposeinplace(mmatdf* x) {
    if (x->rows == 1 || x->cols == 1) {
        // A vector's elements lie in the same order either way.
        std::swap(x->rows, x->cols);
        if (x->eltype == MT_COMPLEX) conjugate(m_imag(x), m_nel(x));
        return true;
    }
    if (x->rows != x->cols) return false;
    const int n = x->rows;
    if (x->eltype == MT_COMPLEX) {
        double* re = m_dbl(x);
        double* im = m_imag(x);
        for (int i = 0; i < n; i++) {
            const i64 d = static_cast<i64>(i) * n + i;
            if (im[d] < misval) im[d] = -im[d];
            for (int j = 0; j < i; j++) {
                const i64 a = static_cast<i64>(i) * n + j, b = static_cast<i64>(j) * n + i;
                std::swap(re[a], re[b]);
                std::swap(im[a], im[b]);
                if (im[a] < misval) im[a] = -im[a];
                if (im[b] < misval) im[b] = -im[b];
            }
        }
        return true;
    }
    if (op_breakpoll()) return true;
    // Every other element type is one 8-byte word: doubles, string blocks, pointers and
    // instances are moved, never copied.
    u64* w = static_cast<u64*>(x->data);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < i; j++) std::swap(w[static_cast<i64>(i) * n + j], w[static_cast<i64>(j) * n + i]);
    return true;
}

// r (c x r) receives the transpose of the real array x (r x c), in tiles that stay in cache.
void transposereal(double* r, const double* x, int rows, int cols) {
    constexpr int T = 32;
    for (int i0 = 0; i0 < rows; i0 += T)
        for (int j0 = 0; j0 < cols; j0 += T) {
            const int i1 = i0 + T < rows ? i0 + T : rows, j1 = j0 + T < cols ? j0 + T : cols;
            for (int i = i0; i < i1; i++)
                for (int j = j0; j < j1; j++) r[static_cast<i64>(j) * rows + i] = x[static_cast<i64>(i) * cols + j];
        }
}

void optrans() {
    mmatdf* x = *m_stak;
    if (!vo_ismat(x)) {
        m_xrc = 3102;
        return;
    }
    if (consumable(x) && transposeinplace(x)) return;
    mmatdf* r = m_mkmat(m_tname, x->eltype, x->cols, x->rows);
    if (!r) return;
    if (x->view == VW_ARRAY && x->eltype == MT_REAL) {
        transposereal(m_dbl(r), m_dbl(x), x->rows, x->cols);
    } else if (x->view == VW_ARRAY && x->eltype == MT_COMPLEX) {
        transposereal(m_dbl(r), m_dbl(x), x->rows, x->cols);
        transposereal(m_imag(r), m_imag(x), x->rows, x->cols);
        conjugate(m_imag(r), m_nel(r));
    } else {
        // Views are read from the dataset, strings copied, pointers referenced, instances copied
        // deeply.
        for (int i = 0; i < x->rows; i++)
            for (int j = 0; j < x->cols; j++)
                if (elcpy_x_x(r, j, i, x, i, j)) {
                    vo_freemat(r);
                    return;
                }
    }
    op_unary(r);
}

// The result of not and minus: the operand when consumable, else a new object of its shape.
mmatdf* sameshape(mmatdf* x, int eltype) {
    return consumable(x) ? x : m_mkmat(m_tname, eltype, x->rows, x->cols);
}

void opnot() {
    mmatdf* x = *m_stak;
    if (!vo_ismat(x)) {
        m_xrc = 3102;
        return;
    }
    if (x->eltype != MT_REAL) {
        m_xrc = 3253;
        return;
    }
    mmatdf* r = sameshape(x, MT_REAL);
    if (!r) return;
    const i64 n = m_nel(x);
    double* d = m_dbl(r);
    if (x->view == VW_ARRAY) {
        const double* s = m_dbl(x);
        for (i64 k = 0; k < n; k++) d[k] = s[k] == 0 ? 1 : 0;
    } else {
        for (i64 k = 0; k < n; k++) d[k] = v_el1(x, k) == 0 ? 1 : 0;
    }
    op_unary(r);
    op_breakpoll();
}

void opneg() {
    mmatdf* x = *m_stak;
    if (!vo_ismat(x)) {
        m_xrc = 3102;
        return;
    }
    if (x->eltype != MT_REAL && x->eltype != MT_COMPLEX) {
        m_xrc = 3251;
        return;
    }
    mmatdf* r = sameshape(x, x->eltype);
    if (!r) return;
    const i64 n = m_nel(x) * (x->eltype == MT_COMPLEX ? 2 : 1);
    double* d = m_dbl(r);
    if (x->view == VW_ARRAY) {
        const double* s = m_dbl(x);
        for (i64 k = 0; k < n; k++) d[k] = s[k] < misval ? op_fix(-s[k]) : misval;
    } else {
        for (i64 k = 0; k < n; k++) {
            const double v = v_el1(x, k);
            d[k] = v < misval ? op_fix(-v) : misval;
        }
    }
    op_unary(r);
    op_breakpoll();
}

}  // namespace

static const resetter reset_here({});

void install_opunary() {
    m_setop(V_optrans, optrans);
    m_setop(V_opnot, opnot);
    m_setop(V_opneg, opneg);
}

}  // namespace dorir
