// Addition and subtraction (opcodes 32 opplus, 36 opsub): real and complex matrices element by
// element, and + joins strings element by element. Two real scalars take a shortcut; everything
// else runs the shared driver byel with the operator's kernels. Operands must have the same
// shape: there is no scalar expansion here (the colon operators expand).
#include "engine/base/reset.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/voview.h"
#include "vuro/ops/opframe.h"
#include "vuro/ops/opstr.h"

namespace dorir {

namespace {

using elop = double (*)(double, double);

// The kernels of one operator.
struct addopsdf {
    elop el;          // element arithmetic
    bool negateimag;  // the right operand's imaginary part enters negated
    bool strings;     // strings are joined (else two strings give 3253)
};

const addopsdf plusops{op_add, false, true};
const addopsdf subops{op_sub, true, false};

// Array kernel: r[k] = a[k] op b[k] over n doubles.
void arraykernel(const addopsdf& ops, double* r, const double* a, const double* b, i64 n) {
    for (i64 k = 0; k < n; k++) r[k] = ops.el(a[k], b[k]);
}

// View kernel: the same over elements, a view read through v_el.
void viewkernel(const addopsdf& ops, double* r, const mmatdf* a, const mmatdf* b, i64 n) {
    for (i64 k = 0; k < n; k++) r[k] = ops.el(m_realel(a, k), m_realel(b, k));
}

// The real plane of a + b (either may be a view) into r.
void realplane(const addopsdf& ops, double* r, const mmatdf* a, const mmatdf* b) {
    const i64 n = m_nel(a);
    if (a->view == VW_ARRAY && b->view == VW_ARRAY)
        arraykernel(ops, r, m_dbl(a), m_dbl(b), n);
    else
        viewkernel(ops, r, a, b, n);
}

// Element-wise concatenation of two string matrices of one shape.
void oppluss(const mmatdf* a, const mmatdf* b) {
    mmatdf* r = m_mkmat(m_tname, MT_STRING, a->rows, a->cols);
    if (!r) return;
    const i64 n = m_nel(a);
    char abuf[VW_SBUF], bbuf[VW_SBUF];
    for (i64 k = 0; k < n; k++) {
        const char *x, *y;
        i64 nx, ny;
        op_eltext(a, k, abuf, &x, &nx);
        op_eltext(b, k, bbuf, &y, &ny);
        if (op_breakpoll() || op_strjoin(m_str(r), k, x, nx, y, ny)) {
            vo_freemat(r);
            return;
        }
    }
    qppp(r);
}

// The result object of an operator that keeps the operands' element type and shape.
mmatdf* reuse(mmatdf* a, mmatdf* b, int eltype) {
    if (consumable(a) && a->eltype == eltype) return a;
    if (consumable(b) && b->eltype == eltype) return b;
    return m_mkmat(m_tname, eltype, a->rows, a->cols);
}

void byel(const addopsdf& ops) {
    mmatdf* a = m_stak[-1];
    mmatdf* b = m_stak[0];
    if (op_breakpoll()) return;
    if (a->rows != b->rows || a->cols != b->cols) {
        m_xrc = 3200;
        return;
    }
    const int ta = a->eltype, tb = b->eltype;
    if (ta == MT_REAL && tb == MT_REAL) {
        mmatdf* r = reuse(a, b, MT_REAL);
        if (!r) return;
        realplane(ops, m_dbl(r), a, b);
        ppp(r);
        return;
    }
    if (ta == MT_STRING || tb == MT_STRING) {
        if (ta != tb) {
            m_xrc = 3250;
            return;
        }
        if (!ops.strings) {
            m_xrc = 3253;
            return;
        }
        oppluss(a, b);
        return;
    }
    const bool numa = ta == MT_REAL || ta == MT_COMPLEX, numb = tb == MT_REAL || tb == MT_COMPLEX;
    if (!numa || !numb) {
        m_xrc = (ta == MT_POINTER || ta == MT_STRUCT || tb == MT_POINTER || tb == MT_STRUCT) ? 3012 : 3250;
        return;
    }
    if (ta == MT_COMPLEX && tb == MT_COMPLEX) {
        mmatdf* r = reuse(a, b, MT_COMPLEX);
        if (!r) return;
        arraykernel(ops, m_dbl(r), m_dbl(a), m_dbl(b), 2 * m_nel(a));
        ppp(r);
        return;
    }
    // One real and one complex operand: a new complex result.
    mmatdf* r = m_mkmat(m_tname, MT_COMPLEX, a->rows, a->cols);
    if (!r) return;
    realplane(ops, m_dbl(r), a, b);
    const bool rightcomplex = tb == MT_COMPLEX;
    const double* ci = m_imag(rightcomplex ? b : a);
    double* re = m_dbl(r);
    double* im = m_imag(r);
    const i64 n = m_nel(a);
    for (i64 k = 0; k < n; k++) {
        const double x = ci[k];
        im[k] = x >= misval || !(rightcomplex && ops.negateimag) ? x : -x;
        if (re[k] >= misval)
            im[k] = re[k];
        else if (im[k] >= misval)
            re[k] = im[k];
    }
    qppp(r);
}

// The shortcut of two real scalars, else the driver.
void addop(const addopsdf& ops) {
    mmatdf* a = m_stak[-1];
    mmatdf* b = m_stak[0];
    if (!vo_ismat(a) || !vo_ismat(b)) {
        m_xrc = 3102;
        return;
    }
    if (a->eltype == MT_REAL && b->eltype == MT_REAL && a->rows == 1 && a->cols == 1 && b->rows == 1 && b->cols == 1) {
        mmatdf* r = consumable(a) ? a : consumable(b) ? b : m_mktsmat();
        if (!r) return;
        const double x = a->view == VW_ARRAY ? *m_dbl(a) : v_el1(a, 0);
        const double y = b->view == VW_ARRAY ? *m_dbl(b) : v_el1(b, 0);
        *m_dbl(r) = ops.el(x, y);
        ppp(r);
        return;
    }
    byel(ops);
}

void opplus() { addop(plusops); }
void opsub() { addop(subops); }

}  // namespace

static const resetter reset_here({});

void install_opadd() {
    m_setop(V_opplus, opplus);
    m_setop(V_opsub, opsub);
}

}  // namespace dorir
