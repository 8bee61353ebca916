// The operator frame (opframe.h): the epilogues and the Break poll of the operators.
#include "vuro/ops/opframe.h"

#include "engine/base/loopstate.h"

namespace dorir {

void qppp(mmatdf* result) {
    m_pop();
    mmatdf* left = *m_stak;
    // The result's reference is counted before the old operand is released, so an object that is
    // both survives.
    result->refcnt++;
    *m_stak = result;
    m_release(left);
}

void ppp(mmatdf* result) {
    if (result == m_stak[-1]) {
        m_pop();
        return;
    }
    // The right operand is the result: its slot's reference moves down one place, so its count
    // stays unchanged.
    if (result == m_stak[0]) {
        mmatdf* left = m_stak[-1];
        m_stak[-1] = result;
        m_stak--;
        m_release(left);
        return;
    }
    qppp(result);
}

void op_unary(mmatdf* result) {
    mmatdf* old = *m_stak;
    if (result == old) return;
    result->refcnt++;
    *m_stak = result;
    m_release(old);
}

void op_replace(int n, mmatdf* result) {
    // With n = 3, two slots are popped here and op_unary replaces the third.
    for (int i = 1; i < n; i++) m_pop();
    op_unary(result);
}

bool op_breakpoll() {
    // Operands stay stacked; callers must free an unfinished result themselves.
    if (!m_pollbreak()) return false;
    m_xrc = MX_BREAK;
    return true;
}

bool op_bothmats() {
    if (vo_ismat(m_stak[-1]) && vo_ismat(m_stak[0])) return true;
    m_xrc = 3102;
    return false;
}

}  // namespace dorir
