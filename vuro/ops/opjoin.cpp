// The joins: a \ b stacks the rows of b under those of a (74 opaddr), a , b puts the columns of
// b to the right of those of a (58 opaddc). The result is always a new temporary whose element
// type follows the operands (real with complex widens to complex); elements are copied by the
// block copies, which read views, take references on pointer targets and copy structure
// instances deeply, so the result never shares storage with an operand.
#include <climits>

#include "engine/base/reset.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/ops/opframe.h"

namespace dorir {

namespace {

// The element type of the joined result, or 0 after m_xrc 3250.
bool jointype(int ta, int tb, int* out) {
    const bool numa = ta == MT_REAL || ta == MT_COMPLEX, numb = tb == MT_REAL || tb == MT_COMPLEX;
    if (numa && numb) {
        *out = ta == MT_REAL && tb == MT_REAL ? MT_REAL : MT_COMPLEX;
        return true;
    }
    if (ta == tb && (ta == MT_POINTER || ta == MT_STRUCT || ta == MT_STRING)) {
        *out = ta;
        return true;
    }
    m_xrc = 3250;
    return false;
}

// Copies src into r at (i, j).
int place(mmatdf* r, int i, int j, const mmatdf* src, bool whole) {
    if (r->eltype == MT_REAL && src->view == VW_ARRAY) {
        if (whole) return matcpy_ra_ra_full(r, i, j, src, 0, 0, src->rows, src->cols);
        return matcpy_ra_ra(r, i, j, src, 0, 0, src->rows, src->cols);
    }
    return matcpy_x_x(r, i, j, src, 0, 0, src->rows, src->cols);
}

void join(bool byrows) {
    mmatdf* a = m_stak[-1];
    mmatdf* b = m_stak[0];
    if (!vo_ismat(a) || !vo_ismat(b)) {
        m_xrc = 3102;
        return;
    }
    if (byrows ? a->cols != b->cols : a->rows != b->rows) {
        m_xrc = 3200;
        return;
    }
    i64 n;
    if (m_canadd(&n, byrows ? a->rows : a->cols, byrows ? b->rows : b->cols) || n > INT_MAX) {
        m_xrc = 3900;
        return;
    }
    int eltype;
    if (!jointype(a->eltype, b->eltype, &eltype)) return;
    mmatdf* r = byrows ? m_mkmat(m_tname, eltype, static_cast<int>(n), a->cols)
                       : m_mkmat(m_tname, eltype, a->rows, static_cast<int>(n));
    if (!r) return;
    const bool failed = byrows ? place(r, 0, 0, a, true) || place(r, a->rows, 0, b, false)
                               : place(r, 0, 0, a, false) || place(r, 0, a->cols, b, false);
    if (failed) {
        vo_freemat(r);
        return;
    }
    qppp(r);
}

void opaddr() { join(true); }
void opaddc() { join(false); }

}  // namespace

static const resetter reset_here({});

void install_opjoin() {
    m_setop(V_opaddr, opaddr);
    m_setop(V_opaddc, opaddc);
}

}  // namespace dorir
