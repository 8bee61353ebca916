// The symmetry tests issymmetric() and issymmetriconly() (the tests themselves, shared with the
// printing of results, are in vuro/ops/opcmp.cpp) and the placeholder that fills the handler
// slots no built-in uses.
#include <initializer_list>

#include "engine/base/reset.h"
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

// The slots that no built-in record names.
void binull(int, int) {
    m_xeqerrid = "null()";
    m_xrc = 3995;
}

const bool installed = [] {
    m_setbi(BI_ISSYMMETRIC, biissymmetric);
    m_setbi(BI_ISSYMMETRICONLY, biissymmetriconly);
    for (int slot : {4, 229, 230}) m_setbi(slot, binull);
    return true;
}();

}  // namespace

static const resetter reset_here({});

}  // namespace dorir
