// _2x2(a, b, c, d): the real 2 x 2 matrix (a, b \ c, d) from the first elements of four real
// matrices. An empty argument has no first element and is refused.
#include "engine/base/reset.h"
#include "vuro/builtins-numeric/biframe.h"

namespace dorir {

namespace {

void bi_2x2(int, int) {
    m_xeqerrid = "_2x2()";
    for (int k = 0; k < 4; k++)
        if (!bi_check(bi_arg(4, k), {B_MAT, B_REAL})) return;
    for (int k = 0; k < 4; k++)
        if (m_nel(bi_arg(4, k)) < 1) {
            bi_fail(3200);
            return;
        }
    mmatdf* r = m_mkmat(m_tname, MT_REAL, 2, 2);
    if (!r) return;
    for (int k = 0; k < 4; k++) m_dbl(r)[k] = m_realel(bi_arg(4, k), 0);
    bi_close(4, r);
}

}  // namespace

// The handler is installed at start-up and stays.
static const resetter reset_here({});

void install_bi2x2() {
    bi_install("_2x2", bi_2x2);
}

}  // namespace dorir
