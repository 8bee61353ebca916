// The fillers of matrices the caller has made: _vec_u(A, v) and _vech_u(A, v) write the
// vectorisation (columns stacked) and the half-vectorisation (the columns of the lower
// triangle stacked) of A into v; _kmatrix_u(K, m, n), _lmatrix_u(L, n) and _dmatrix_u(D, n)
// write the ones of the commutation, elimination and duplication matrices into K, L and D,
// keeping every other element. All work in place on arrays and return void; nothing is
// written when a check fails.
#include <algorithm>
#include <cmath>

#include "engine/base/reset.h"
#include "vuro/builtins-numeric/biframe.h"

namespace dorir {

namespace {

// The 0-based position in vech(A) of A[i, j], i >= j, for an n x n A.
i64 vechpos(i64 i, i64 j, i64 n) { return j * n - j * (j - 1) / 2 + (i - j); }

// n(n + 1)/2 as the built-ins count it: in double precision, truncated.
double halfsquare(double n) { return std::trunc(n * (n + 1) / 2); }

// The checks of the vector v receiving len elements of A's type.
bool vecchecks(const mmatdf* a, const mmatdf* v, i64 len) {
    if (!bi_check(v, {B_MAT, B_ARRAY, B_VECTOR})) return false;
    if (v->eltype != a->eltype) return bi_fail(3250);
    if (v->cols != 1 || v->rows != len) return bi_fail(3200);
    return bi_check(a, {B_NUMERIC}) || bi_fail(3250);
}

// Copies element from of A into element to of v, both planes for complex data.
void copyel(const mmatdf* a, i64 from, mmatdf* v, i64 to) {
    m_dbl(v)[to] = m_dbl(a)[from];
    if (a->eltype == MT_COMPLEX) m_imag(v)[to] = m_imag(a)[from];
}

void bi_vec_u(int, int) {
    m_xeqerrid = "_vec_u()";
    const mmatdf* a = bi_arg(2, 0);
    mmatdf* v = bi_arg(2, 1);
    if (!bi_check(a, {B_MAT, B_ARRAY}) || !vecchecks(a, v, m_nel(a))) return;
    const i64 r = a->rows, c = a->cols;
    for (i64 j = 0; j < c; j++)
        for (i64 i = 0; i < r; i++) copyel(a, i * c + j, v, j * r + i);
    bi_closevoid(2);
}

void bi_vech_u(int, int) {
    m_xeqerrid = "_vech_u()";
    const mmatdf* a = bi_arg(2, 0);
    mmatdf* v = bi_arg(2, 1);
    if (!bi_check(a, {B_MAT, B_ARRAY, B_SQUARE})) return;
    const i64 n = a->rows;
    if (!vecchecks(a, v, static_cast<i64>(halfsquare(static_cast<double>(n))))) return;
    for (i64 j = 0; j < n; j++)
        for (i64 i = j; i < n; i++) copyel(a, i * n + j, v, vechpos(i, j, n));
    bi_closevoid(2);
}

// The checks of an order argument; its value truncated.
bool orderarg(const mmatdf* m, double* value) {
    if (!bi_check(m, {B_MAT, B_ARRAY, B_REAL, B_SCALAR})) return false;
    *value = std::trunc(bi_scalar(m));
    return true;
}

// The target matrix of the 0/1 fillers must have rows x cols (3200 otherwise).
bool fillshape(const mmatdf* t, double rows, double cols) {
    return (t->rows == rows && t->cols == cols) || bi_fail(3200);
}

void bi_kmatrix_u(int, int) {
    m_xeqerrid = "_kmatrix_u()";
    mmatdf* k = bi_arg(3, 0);
    double m, n;
    if (!bi_check(k, {B_MAT, B_ARRAY, B_REAL, B_SQUARE}) || !orderarg(bi_arg(3, 1), &m) || !orderarg(bi_arg(3, 2), &n))
        return;
    if (k->rows != m * n) return static_cast<void>(bi_fail(3200));
    // Two negative orders, or an order of 0, write nothing.
    const bool some = m > 0 && n > 0;
    const i64 mm = some ? static_cast<i64>(m) : 0, nn = some ? static_cast<i64>(n) : 0, cols = k->cols;
    for (i64 i = 0; i < mm; i++)
        for (i64 j = 0; j < nn; j++) m_dbl(k)[(i * nn + j) * cols + j * mm + i] = 1;
    bi_closevoid(3);
}

void bi_lmatrix_u(int, int) {
    m_xeqerrid = "_lmatrix_u()";
    mmatdf* l = bi_arg(2, 0);
    double n;
    if (!bi_check(l, {B_MAT, B_ARRAY, B_REAL}) || !orderarg(bi_arg(2, 1), &n) || !fillshape(l, halfsquare(n), n * n))
        return;
    const i64 nn = std::max<i64>(static_cast<i64>(n), 0), cols = l->cols;
    for (i64 j = 0; j < nn; j++)
        for (i64 i = j; i < nn; i++) m_dbl(l)[vechpos(i, j, nn) * cols + j * nn + i] = 1;
    bi_closevoid(2);
}

void bi_dmatrix_u(int, int) {
    m_xeqerrid = "_dmatrix_u()";
    mmatdf* d = bi_arg(2, 0);
    double n;
    if (!bi_check(d, {B_MAT, B_ARRAY, B_REAL}) || !orderarg(bi_arg(2, 1), &n) || !fillshape(d, n * n, halfsquare(n)))
        return;
    const i64 nn = std::max<i64>(static_cast<i64>(n), 0), cols = d->cols;
    for (i64 j = 0; j < nn; j++)
        for (i64 i = 0; i < nn; i++) m_dbl(d)[(j * nn + i) * cols + vechpos(std::max(i, j), std::min(i, j), nn)] = 1;
    bi_closevoid(2);
}

}  // namespace

static const resetter reset_here({});

void install_bivec() {
    bi_install("_vec_u", bi_vec_u);
    bi_install("_vech_u", bi_vech_u);
    bi_install("_kmatrix_u", bi_kmatrix_u);
    bi_install("_lmatrix_u", bi_lmatrix_u);
    bi_install("_dmatrix_u", bi_dmatrix_u);
}

}  // namespace dorir
