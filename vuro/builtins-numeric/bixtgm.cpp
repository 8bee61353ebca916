// i_xtgm_increment_index(idx, k, K, pa, pb, T): an odometer over a multi-index whose digits
// run from 1 to K, digit k turning fastest. Each digit that changes also sets the same element
// of the vectors that pa and pb point to from columns 1 and 2 of row (digit) of T, so that
// they follow the points of a K-point rule. Returns 0 after a step, 1 once every digit has
// wrapped back to 1. Every index is checked before anything changes.
#include <cmath>

#include "engine/base/reset.h"
#include "vuro/builtins-numeric/biframe.h"

namespace dorir {

namespace {

// The real vector array a pointer scalar points to, or null with m_xrc set.
mmatdf* target(mmatdf* p) {
    if (!bi_check(p, {B_MAT, B_POINTER, B_SCALAR})) return nullptr;
    mmatdf* v = m_ptr(p)[0];
    if (!v) {
        bi_fail(3010);
        return nullptr;
    }
    if (!bi_check(v, {B_MAT, B_ARRAY, B_REAL, B_VECTOR})) return nullptr;
    return v;
}

void bii_xtgm_increment_index(int, int) {
    m_xeqerrid = "i_xtgm_increment_index()";
    mmatdf* idx = bi_arg(6, 0);
    mmatdf* km = bi_arg(6, 1);
    mmatdf* Km = bi_arg(6, 2);
    mmatdf* T = bi_arg(6, 5);
    if (!bi_check(idx, {B_MAT, B_ARRAY, B_REAL, B_ROWVEC}) || !bi_check(km, {B_MAT, B_REAL, B_SCALAR}) ||
        !bi_check(Km, {B_MAT, B_REAL, B_SCALAR}))
        return;
    mmatdf* A = target(bi_arg(6, 3));
    if (!A) return;
    mmatdf* B = target(bi_arg(6, 4));
    if (!B || !bi_check(T, {B_MAT, B_ARRAY, B_REAL})) return;
    const double kd = bi_scalar(km), Kd = bi_scalar(Km);
    if (!(kd < misval) || !(Kd < misval)) {
        bi_fail(3300);
        return;
    }
    const double kt = std::trunc(kd);
    if (kt < 1) {
        bi_closedbl(6, 1);
        return;
    }
    // The digits 1 ... k, their targets and the rows of T they can reach must all exist.
    const double K = std::trunc(Kd);
    if (kt > idx->cols || kt > m_nel(A) || kt > m_nel(B) || T->cols < 2 || K < 1 || K > T->rows) {
        bi_fail(3200);
        return;
    }
    const int k = static_cast<int>(kt);
    double* dig = m_dbl(idx);
    for (int p = 0; p < k; p++) {
        const double v = dig[p];
        if (!(v < misval) || (std::trunc(v) < K && std::trunc(v) < 0)) {
            bi_fail(3200);
            return;
        }
    }
    const double* t = m_dbl(T);
    const int tc = T->cols;
    auto set = [&](int p, int row) {
        dig[p] = row;
        m_dbl(A)[p] = t[static_cast<i64>(row - 1) * tc];
        m_dbl(B)[p] = t[static_cast<i64>(row - 1) * tc + 1];
    };
    for (int p = k - 1; p >= 0; p--) {
        if (std::trunc(dig[p]) < K) {
            set(p, static_cast<int>(std::trunc(dig[p])) + 1);
            bi_closedbl(6, 0);
            return;
        }
        set(p, 1);
    }
    bi_closedbl(6, 1);
}

const bool installed = [] {
    bi_install("i_xtgm_increment_index", bii_xtgm_increment_index);
    return true;
}();

}  // namespace

// The handler is installed while the program is loaded and stays.
static const resetter reset_here({});

}  // namespace dorir
