// The operator frame (opframe.h): the epilogues and the Break poll of the operators.
#include "vuro/ops/opframe.h"

#include "engine/base/loopstate.h"

namespace dorir {

void qppp(mmatdf* result) {
    m_pop();
    mmatdf* left = *m_stak;
    result->refcnt++;
    *m_stak = result;
    m_release(left);
}

void ppp(mmatdf* result) {
    if (result == m_stak[-1]) {
        m_pop();
        return;
    }
    if (result == m_stak[0]) {
        mmatdf* left = m_stak[-1];
        m_stak[-1] = result;
        m_stak--;
        m_release(left);
        return;
    }
    qppp(result);
}

bool op_breakpoll() {
    if (!m_pollbreak()) return false;
    m_xrc = MX_BREAK;
    return true;
}

}  // namespace dorir
