// _diag(A, d), which overwrites the diagonal of A in place (a real A taking a complex d turns
// complex, keeping its name), and the traces of products that variance calculations need
// without forming the products: trace_ABBAV(A, B, v), the sum over i of v[i] times the squared
// length of column i of B A, and trace_AVBV(A, B, v), twice the sum over i < j of
// a[j,i] b[j,i] v[i] v[j].
#include <algorithm>
#include <cmath>

#include "engine/base/reset.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"

namespace dorir {

namespace {

void bi_diag(int, int) {
    m_xeqerrid = "_diag()";
    mmatdf* a = bi_arg(2, 0);
    const mmatdf* d = bi_arg(2, 1);
    if (!bi_check(a, {B_MAT, B_ARRAY}) || !bi_check(d, {B_MAT, B_ARRAY, B_VECTOR})) return;
    // Only numbers go on a diagonal: other element types would have doubles written over them.
    if (!bi_check(a, {B_NUMERIC}) || !bi_check(d, {B_NUMERIC})) return;
    const int n = std::min(a->rows, a->cols);
    const bool one = d->rows == 1 && d->cols == 1;
    if (!one && m_nel(d) != n) {
        m_xrc = 3200;
        return;
    }
    if (n > 0) {
        if (a->eltype == MT_REAL && d->eltype == MT_COMPLEX) {
            mmatdf* c = m_mkmat(m_tname, MT_COMPLEX, a->rows, a->cols);
            if (!c) return;
            const i64 k = m_nel(a);
            std::copy(m_dbl(a), m_dbl(a) + k, m_dbl(c));
            std::fill(m_imag(c), m_imag(c) + k, 0.0);
            m_swapmat(a, c);
            vo_freemat(c);
        }
        const i64 step = static_cast<i64>(a->cols) + 1;
        for (int i = 0; i < n; i++) {
            const i64 from = one ? 0 : i;
            m_dbl(a)[i * step] = m_dbl(d)[from];
            if (a->eltype == MT_COMPLEX) m_imag(a)[i * step] = d->eltype == MT_COMPLEX ? m_imag(d)[from] : 0;
        }
    }
    bi_closevoid(2);
}

// The arguments of a trace: A and B square real arrays of one order n, v a real column of n.
struct traceargs {
    const double *a, *b, *v;
    int n;
};

bool tracechecks(traceargs* t) {
    const mmatdf* a = bi_arg(3, 0);
    const mmatdf* b = bi_arg(3, 1);
    const mmatdf* v = bi_arg(3, 2);
    if (!bi_check(a, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(b, {B_MAT, B_ARRAY, B_REAL}) ||
        !bi_check(v, {B_MAT, B_ARRAY, B_COLVEC, B_REAL}))
        return false;
    const int n = a->rows;
    if (a->cols != n || b->rows != n || b->cols != n || v->rows != n) return bi_fail(3200);
    *t = {m_dbl(a), m_dbl(b), m_dbl(v), n};
    return true;
}

void bitrace_ABBAV(int, int) {
    m_xeqerrid = "trace_ABBAV()";
    traceargs t;
    if (!tracechecks(&t)) return;
    const double *a = t.a, *b = t.b, *v = t.v;
    const int n = t.n;
    double total = 0;
    bool miss = false;
    for (int i = 0; i < n && !miss; i++) {
        double len = 0;
        for (int j = 0; j < n && !miss; j++) {
            double ba = 0;
            for (int h = 0; h < n; h++) {
                const double x = b[static_cast<i64>(j) * n + h], y = a[static_cast<i64>(h) * n + i];
                if (x >= misval || y >= misval) {
                    miss = true;
                    break;
                }
                ba += x * y;
            }
            len += ba * ba;
        }
        total += v[i] * len;
    }
    bi_closedbl(3, miss || !std::isfinite(total) ? misval : total);
}

void bitrace_AVBV(int, int) {
    m_xeqerrid = "trace_AVBV()";
    traceargs t;
    if (!tracechecks(&t)) return;
    const double *a = t.a, *b = t.b, *v = t.v;
    const int n = t.n;
    double total = 0;
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++) {
            const i64 at = static_cast<i64>(j) * n + i;
            total += a[at] * b[at] * v[i] * v[j];
        }
    bi_closedbl(3, 2 * total);
}

}  // namespace

// The handlers are installed at start-up and stay.
static const resetter reset_here({});

void install_bidiag() {
    bi_install("_diag", bi_diag);
    bi_install("trace_ABBAV", bitrace_ABBAV);
    bi_install("trace_AVBV", bitrace_AVBV);
}

}  // namespace dorir
