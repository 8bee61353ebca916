// Real and imaginary parts: Re, Im, C (to complex, from one matrix or from separate parts) and
// conj. They keep the convention of missing complex values: an element is missing when its
// real part is, and its imaginary part then holds the same code; where C(R, I) is given a
// missing imaginary part beside a real part that is not, the real part takes the code.
// A real argument of Re, C and conj is returned as it is, and Im of a real expression result
// and conj of a complex one work in place.
#include <algorithm>

#include "engine/base/reset.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/ops/opframe.h"

namespace dorir {

namespace {

void bireal(int, int) {
    m_xeqerrid = "Re()";
    const mmatdf* z = *m_stak;
    if (!bi_check(z, {B_MAT, B_NUMERIC})) return;
    if (z->eltype == MT_REAL) {
        m_xeqerrid = nullptr;
        return;
    }
    mmatdf* r = m_mkmat(m_tname, MT_REAL, z->rows, z->cols);
    if (!r) return;
    std::copy(m_dbl(z), m_dbl(z) + m_nel(z), m_dbl(r));
    bi_close(1, r);
}

void biimagin(int, int) {
    m_xeqerrid = "Im()";
    mmatdf* z = *m_stak;
    if (!bi_check(z, {B_MAT, B_ARRAY, B_NUMERIC})) return;
    const i64 n = m_nel(z);
    if (z->eltype == MT_REAL && z->refcnt == 1) {
        std::fill(m_dbl(z), m_dbl(z) + n, 0.0);
        m_xeqerrid = nullptr;
        return;
    }
    mmatdf* r = m_mkmat(m_tname, MT_REAL, z->rows, z->cols);
    if (!r) return;
    double* d = m_dbl(r);
    if (z->eltype == MT_REAL) {
        std::fill(d, d + n, 0.0);
    } else {
        const double* re = m_dbl(z);
        const double* im = m_imag(z);
        for (i64 k = 0; k < n; k++) d[k] = re[k] >= misval ? re[k] : im[k];
    }
    bi_close(1, r);
}

// C(R, I): the real plane from R and the imaginary plane from I, each c-conformable with the
// larger shape; then the missing convention, element by element.
void cfromparts() {
    const mmatdf* re = bi_arg(2, 0);
    const mmatdf* im = bi_arg(2, 1);
    if (!bi_check(re, {B_MAT, B_ARRAY}) || !bi_check(im, {B_MAT, B_ARRAY})) return;
    if (!bi_check(re, {B_REAL}) || !bi_check(im, {B_REAL})) return;
    const int rows = std::max(re->rows, im->rows), cols = std::max(re->cols, im->cols);
    if (!iscconformable(rows, cols, re) || !iscconformable(rows, cols, im)) {
        m_xrc = 3200;
        return;
    }
    mmatdf* r = m_mkmat(m_tname, MT_COMPLEX, rows, cols);
    if (!r) return;
    double* pr = m_dbl(r);
    double* pi = m_imag(r);
    const double* sr = m_dbl(re);
    const double* si = m_dbl(im);
    for (int i = 0; i < rows; i++) {
        for (int j = 0; j < cols; j++) {
            const i64 k = static_cast<i64>(i) * cols + j;
            double a = sr[cconformidx(rows, cols, i, j, re)];
            double b = si[cconformidx(rows, cols, i, j, im)];
            if (a >= misval)
                b = a;
            else if (b >= misval)
                a = b;
            pr[k] = a;
            pi[k] = b;
        }
    }
    bi_close(2, r);
}

void bic(int nargs, int) {
    m_xeqerrid = "C()";
    if (nargs == 2) {
        cfromparts();
        return;
    }
    const mmatdf* z = *m_stak;
    if (!bi_check(z, {B_MAT, B_ARRAY, B_NUMERIC})) return;
    if (z->eltype == MT_COMPLEX) {
        m_xeqerrid = nullptr;
        return;
    }
    mmatdf* r = m_mkmat(m_tname, MT_COMPLEX, z->rows, z->cols);
    if (!r) return;
    const i64 n = m_nel(z);
    const double* s = m_dbl(z);
    for (i64 k = 0; k < n; k++) {
        m_dbl(r)[k] = s[k];
        m_imag(r)[k] = s[k] >= misval ? s[k] : 0;
    }
    bi_close(1, r);
}

void biconj(int, int) {
    m_xeqerrid = "conj()";
    mmatdf* z = *m_stak;
    if (!bi_check(z, {B_MAT, B_ARRAY, B_NUMERIC})) return;
    if (z->eltype == MT_REAL) {
        m_xeqerrid = nullptr;
        return;
    }
    mmatdf* r = z->refcnt == 1 ? z : m_dupmat(z);
    if (!r) return;
    double* im = m_imag(r);
    const i64 n = m_nel(r);
    for (i64 k = 0; k < n; k++)
        if (im[k] < misval) im[k] = -im[k];
    bi_close(1, r);
}

}  // namespace

// The handlers are installed at start-up and stay.
static const resetter reset_here({});

void install_bicx() {
    bi_install("Re", bireal);
    bi_install("Im", biimagin);
    bi_install("C", bic);
    bi_install("conj", biconj);
}

}  // namespace dorir
