// The symmetric factorisations: _cholesky (xPOTRF; a real matrix needs no conversion, since its
// row-major lower triangle is LAPACK's column-major upper one) and the generalised inverse of a
// symmetric matrix by sweeping, invsym and _invsym. The sweep keeps its rules (rows in the
// order vector first, then the largest remaining diagonal, ties to the lowest row; a row whose
// remaining diagonal falls below its tolerance, fixed before the first sweep, is dropped and
// comes back as zeros) and runs as the engine's blocked left-looking form of it (matrin_ld,
// engine/matrix/sweep.cpp), which reads the upper triangle as the sweep does and agrees with
// the row-by-row sweep to rounding.
#include <algorithm>
#include <new>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/matrix/lapack.h"
#include "engine/matrix/sweep.h"
#include "vuro/builtins-numeric/bichol.h"
#include "vuro/builtins-numeric/biflop.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/voview.h"

namespace dorir {

// ---- _cholesky ---------------------------------------------------------------------------------

bool bi_cholesky_u(double* a, int n, int ld) {
    for (i64 i = 0; i < n; i++)
        for (i64 j = 0; j <= i; j++)
            if (!(a[i * ld + j] < misval)) return false;
    int info = 0;
    // The row-major lower triangle is the column-major upper one.
    dpotrf_("U", &n, a, &ld, &info, 1);
    if (info < 0) return bi_fail(3930);
    if (info > 0) return false;
    for (i64 i = 0; i < n; i++)
        for (i64 j = i + 1; j < n; j++) a[i * ld + j] = 0;
    return true;
}

namespace {

// Factors the checked, non-empty A in place; false when it could not be factored (missing
// values, not positive definite, or a code set).
bool cholesky(mmatdf* a) {
    if (hasmissing(a, 0)) return false;
    const int n = a->rows;
    const blasshare share(static_cast<double>(n) * n * n / 3);
    if (a->eltype == MT_REAL) return bi_cholesky_u(m_dbl(a), n, n);
    int info = 0;
    if (flopin(a)) return false;
    zpotrf_("L", &n, m_dbl(a), &n, &info, 1);
    if (info < 0) return bi_fail(3930);
    if (info > 0) return false;
    if (flopout(a)) return false;
    double* re = m_dbl(a);
    double* im = m_imag(a);
    for (i64 i = 0; i < n; i++)
        for (i64 j = i + 1; j < n; j++) {
            re[i * n + j] = 0;
            im[i * n + j] = 0;
        }
    return true;
}

// _cholesky(A): A replaced by the lower triangular L with A = L L' (L L^H for complex A), read
// from A's lower triangle. A matrix that cannot be factored comes back with its lower triangle
// missing and zeros above, without an error.
void bi_cholesky(int nargs, int) {
    m_xeqerrid = "_cholesky()";
    mmatdf* a = bi_arg(nargs, 0);
    if (!bi_check(a, {B_MAT, B_ARRAY, B_NUMERIC, B_SQUARE})) return;
    const i64 n = a->rows;
    if (n > 0 && !cholesky(a)) {
        double* re = m_dbl(a);
        double* im = a->eltype == MT_COMPLEX ? m_imag(a) : nullptr;
        for (i64 i = 0; i < n; i++)
            for (i64 j = 0; j < n; j++) {
                re[i * n + j] = j <= i ? misval : 0;
                if (im) im[i * n + j] = j <= i ? misval : 0;
            }
    }
    if (m_xrc) return;
    bi_closevoid(nargs);
}

// ---- invsym, _invsym ----------------------------------------------------------------------------

// The rows of the order vector, 0-based and ended by -1; false with m_xrc 3300 for a value
// outside 1..n (a missing value included) or a repeated one.
bool setupfswp(std::vector<int>& list, const mmatdf* order, int n) {
    const i64 k = order ? m_nel(order) : 0;
    if (!la_alloc(list, k + 1)) return false;
    for (i64 i = 0; i < k; i++) {
        const double v = m_dbl(order)[i];
        if (!(v >= 1 && v <= n)) return bi_fail(3300);
        list[i] = static_cast<int>(v) - 1;
    }
    list[k] = -1;
    for (i64 i = 0; i < k; i++)
        for (i64 j = i + 1; j < k; j++)
            if (list[i] == list[j]) return bi_fail(3300);
    return true;
}

// The sweep of the n x n array w with the order list; 0, 3900 when working memory is refused, or
// 1 after Break.
int sweepinv(mmatdf* w, const std::vector<int>& list) {
    try {
        const int rc = matrin_ld(m_dbl(w), w->rows, 0, w->rows - 1, list.data(), -1);
        return rc == 0 ? 0 : MX_BREAK;
    } catch (const std::bad_alloc&) {
        return 3900;
    }
}

// invsym(A [, order]) returns the generalised inverse of the real symmetric A (read from its
// upper triangle); _invsym puts it in A's place.
void bi_syminv_work(int nargs, bool copy) {
    mmatdf* a = bi_arg(nargs, 0);
    mmatdf* order = nargs > 1 ? bi_arg(nargs, 1) : nullptr;
    if (!bi_check(a, {B_MAT, B_REAL, B_SQUARE, B_ARRAY})) return;
    const int n = a->rows;
    if (order && !bi_check(order, {B_MAT, B_REAL, B_VECTOR, B_ARRAY})) return;
    if (order && m_nel(order) > n) {
        m_xrc = 3300;
        return;
    }
    if (n == 0) {
        bi_closevoid(nargs);
        return;
    }
    const bool miss = hasmissing(a, 1);
    std::vector<int> list;
    if (!miss && !setupfswp(list, order, n)) return;
    mmatdf* w = copy ? m_dupmat(a) : a;
    if (!w) return;
    if (miss) {
        fillwithmissing(w);
    } else if (int rc = sweepinv(w, list)) {
        m_xrc = rc;
        if (copy) vo_freemat(w);
        return;
    }
    if (copy)
        bi_close(nargs, w);
    else
        bi_closevoid(nargs);
}
void bisyminv(int nargs, int) {
    m_xeqerrid = "invsym()";
    bi_syminv_work(nargs, true);
}
void bi_syminv(int nargs, int) {
    m_xeqerrid = "_invsym()";
    bi_syminv_work(nargs, false);
}

}  // namespace

static const resetter reset_here({});

void install_bichol() {
    bi_install("_cholesky", bi_cholesky);
    bi_install("invsym", bisyminv);
    bi_install("_invsym", bi_syminv);
}

}  // namespace dorir
