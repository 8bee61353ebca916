// The symmetry tests issymmetric() and issymmetriconly() (the tests themselves, shared with the
// printing of results, are in vuro/ops/opcmp.cpp), _makesymmetric(), epsilon() and the
// placeholder that fills the handler slots no built-in uses.
#include <initializer_list>

#include "engine/base/reset.h"
#include "engine/expr/mathfn.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/vm.h"
#include "vuro/ops/opcmp.h"
#include "vuro/ops/opframe.h"

namespace dorir {

namespace {

// issymmetric(X), issymmetriconly(X): a real 1 x 1 holding 1 or 0 in place of X.
void symbuiltin(const char* id, int (*test)(const mmatdf*)) {
    m_xeqerrid = id;
    mmatdf* x = *m_stak;
    if (!vo_ismat(x)) {
        m_xrc = 3102;
        return;
    }
    mmatdf* r = m_mktsmat();
    if (!r) return;
    *m_dbl(r) = test(x);
    if (op_breakpoll()) {
        vo_freemat(r);
        return;
    }
    r->refcnt++;
    *m_stak = r;
    m_release(x);
    m_xeqerrid = nullptr;
}

void biissymmetric(int, int) { symbuiltin("issymmetric()", issym); }
void biissymmetriconly(int, int) { symbuiltin("issymmetriconly()", issymonly); }

// _makesymmetric(A): the lower triangle mirrored over the upper one in place; for a complex A
// the upper triangle becomes the conjugate of the lower one and the diagonal real. A Break
// between rows leaves the rows above mirrored.
void bi_makesymmetric(int, int) {
    m_xeqerrid = "_makesymmetric()";
    mmatdf* a = *m_stak;
    if (!bi_check(a, {B_MAT, B_ARRAY, B_NUMERIC, B_SQUARE})) return;
    const int n = a->rows;
    double* re = m_dbl(a);
    double* im = a->eltype == MT_COMPLEX ? m_imag(a) : nullptr;
    for (int i = 0; i < n; i++) {
        if (bi_break()) return;
        const i64 row = static_cast<i64>(i) * n;
        if (im && re[row + i] < misval) im[row + i] = 0;
        for (int j = 0; j < i; j++) {
            const i64 lo = row + j, up = static_cast<i64>(j) * n + i;
            re[up] = re[lo];
            if (im) im[up] = re[lo] >= misval ? re[lo] : -im[lo];
        }
    }
    bi_closevoid(1);
}

// epsilon(x): the spacing of doubles at x's first element; an expression result of one
// element receives the value itself.
void biepslon(int, int) {
    m_xeqerrid = "epsilon()";
    mmatdf* x = *m_stak;
    if (!bi_check(x, {B_MAT, B_ARRAY, B_REAL})) return;
    // An empty x has no first element.
    if (m_nel(x) == 0) {
        m_xrc = 3204;
        return;
    }
    const double e = stepslon(*m_dbl(x));
    if (x->refcnt == 1 && x->rows == 1 && x->cols == 1) {
        *m_dbl(x) = e;
        m_xeqerrid = nullptr;
        return;
    }
    bi_closedbl(1, e);
}

// The slots that no built-in record names.
void binull(int, int) {
    m_xeqerrid = "null()";
    m_xrc = 3995;
}

}  // namespace

static const resetter reset_here({});

void install_bisym() {
    m_setbi(BI_ISSYMMETRIC, biissymmetric);
    m_setbi(BI_ISSYMMETRICONLY, biissymmetriconly);
    bi_install("_makesymmetric", bi_makesymmetric);
    bi_install("epsilon", biepslon);
    for (int slot : {4, 229, 230}) m_setbi(slot, binull);
}

}  // namespace dorir
