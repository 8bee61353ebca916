// ghalton(n, base, u): the n elements that follow u in the radical-inverse (van der Corput)
// sequence of an integer base. Each element comes from the one before by the successor rule
// of ghalton_next, which works on the value alone, so a sequence can be resumed from any of
// its elements.
#include <cmath>

#include "engine/base/reset.h"
#include "vuro/builtins-numeric/bighalton.h"
#include "vuro/builtins-numeric/biframe.h"

namespace dorir {

double ghalton_next(double y, double base) {
    // The tolerance keeps a value that lies a rounding away from a digit boundary from being
    // taken for one below it, which would repeat the element.
    const double delta = 100 * 0x1p-52;
    double r = 1;
    while ((1 - y) - delta < r) r /= base;
    return y + (base + 1) * r - 1;
}

namespace {

void bighalton(int, int) {
    m_xeqerrid = "ghalton()";
    mmatdf* n = bi_arg(3, 0);
    mmatdf* base = bi_arg(3, 1);
    mmatdf* u = bi_arg(3, 2);
    if (!bi_check(n, {B_MAT}) || !bi_check(base, {B_MAT}) || !bi_check(u, {B_MAT})) return;
    if (u->view != VW_ARRAY) {
        bi_fail(3103);
        return;
    }
    // An empty n or base has no first element to read.
    if (n->cols != 1 || base->cols != 1 || n->rows < 1 || base->rows < 1 || u->rows != 1 || u->cols != 1) {
        bi_fail(3200);
        return;
    }
    if (n->eltype != MT_REAL || base->eltype != MT_REAL || u->eltype != MT_REAL) {
        bi_fail(3253);
        return;
    }
    const double nd = m_realel(n, 0);
    const double b = m_realel(base, 0);
    const double start = m_realel(u, 0);
    // A base below 2 would make the successor rule divide toward nothing without end.
    if (!(nd >= 1) || nd >= misval || nd > M_MAXDIM || !(b >= 2) || b >= misval || b != std::floor(b) ||
        !(start >= 0 && start < 1)) {
        bi_fail(3300);
        return;
    }
    const int count = static_cast<int>(nd);
    mmatdf* r = m_mkmat(m_tname, MT_REAL, count, 1);
    if (!r) {
        m_xrc = 3996;
        return;
    }
    double* d = m_dbl(r);
    double y = start;
    for (int i = 0; i < count; i++) d[i] = y = ghalton_next(y, b);
    bi_close(3, r);
}

}  // namespace

// The handler is installed at start-up and stays.
static const resetter reset_here({});

void install_bighalton() {
    bi_install("ghalton", bighalton);
}

}  // namespace dorir
