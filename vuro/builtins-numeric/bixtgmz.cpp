// The mixed-effects GLM built-ins that set up one group's augmented least-squares problem:
//   i_xtgm_setZaugZb(Zaug, Zb, q, p, r1, r2, Z, b)  Zaug becomes (n + q) x (p + 1) with the
//       group's rows of Z on top and zero rows below; Zb = Z b over the group (n = r2 - r1 + 1)
//   i_xtgm_get_mu_and_V(E, r1, r2, y, X, zb, family, w)  the means and standard deviations of
//       the group's rows: E's first columns weighted by sigma, its last the working response
//   i_xtgm_finishZaug(Z1, Z2, Zaug, R, b, r0, c0)  R's rows into Zaug below row r0, with
//       -R b in column c0, then Zaug split into Z1 (the first cols(R) columns) and Z2
//   i_xtgm_cpyin(D, s, A, B)  A and B side by side into D from row s
// Every index is checked, and an output that is also an input refused, before anything
// changes (3200).
#include <algorithm>
#include <vector>

#include "engine/base/reset.h"
#include "engine/expr/mathfn.h"
#include "vuro/builtins-numeric/bixtgm.h"
#include "vuro/builtins-numeric/bixtdpd.h"

namespace dorir {

namespace {

// Element (i, j), 1-based, of a real array or view.
double el(const mmatdf* m, i64 i, i64 j) { return m_realel(m, (i - 1) * m->cols + (j - 1)); }

void bii_xtgm_setZaugZb(int, int) {
    m_xeqerrid = "i_xtgm_setZaugZb()";
    constexpr int n = 8;
    mmatdf* a[n];
    for (int k = 0; k < n; k++) a[k] = bi_arg(n, k);
    if (!bi_check(a[0], {B_MAT}) || !bi_check(a[1], {B_MAT})) return;
    for (int k = 2; k <= 5; k++)
        if (!bi_check(a[k], {B_MAT, B_REAL, B_SCALAR})) return;
    if (!bi_check(a[6], {B_MAT, B_REAL}) || !bi_check(a[7], {B_MAT, B_ARRAY, B_REAL})) return;
    mmatdf *Zaug = a[0], *Zb = a[1], *Z = a[6], *b = a[7];
    const i64 q = ival(a[2]), p = ival(a[3]), r1 = ival(a[4]), r2 = ival(a[5]), nr = r2 - r1 + 1, kz = Z->cols;
    if (q < 0 || p < 0 || nr < 0 || kz > p + 1 || m_nel(b) < kz || (nr > 0 && (r1 < 1 || r2 > Z->rows))) {
        bi_fail(3200);
        return;
    }
    if (!xd_distinct({Zaug, Zb}, {Z, b}) || !xd_reshape(Zaug, nr + q, p + 1, true) || !xd_reshape(Zb, nr, 1, true)) return;
    const xdra ZA = xd_ra(Zaug);
    for (i64 i = 0; i < nr; i++) {
        double s = 0;
        for (i64 t = 0; t < kz; t++) {
            const double z = el(Z, r1 + i, t + 1);
            ZA.at(i, t) = z;
            s += z * m_dbl(b)[t];
        }
        m_dbl(Zb)[i] = s;
    }
    bi_closevoid(n);
}

void bii_xtgm_get_mu_and_V(int, int) {
    m_xeqerrid = "i_xtgm_get_mu_and_V()";
    constexpr int n = 8;
    mmatdf* a[n];
    for (int k = 0; k < n; k++) a[k] = bi_arg(n, k);
    if (!bi_check(a[0], {B_MAT, B_ARRAY, B_REAL}) || !bi_check(a[1], {B_MAT, B_REAL, B_SCALAR}) ||
        !bi_check(a[2], {B_MAT, B_REAL, B_SCALAR}) || !bi_check(a[3], {B_MAT, B_REAL}) ||
        !bi_check(a[4], {B_MAT, B_ARRAY, B_REAL}) || !bi_check(a[5], {B_MAT, B_ARRAY, B_REAL, B_COLVEC}) ||
        !bi_check(a[6], {B_MAT, B_SCALAR, B_STRING}) || !bi_check(a[7], {B_MAT, B_ARRAY, B_REAL, B_COLVEC}))
        return;
    mmatdf *E = a[0], *y = a[3], *X = a[4], *zb = a[5], *w = a[7];
    const i64 r1 = ival(a[1]), r2 = ival(a[2]), nr = r2 - r1 + 1;
    const bool logistic = xtgm_logistic(a[6]);
    const bool trials = logistic && w->rows > 0 && m_dbl(w)[0] < misval;
    if (nr < 0 || (nr > 0 && (r1 < 1 || E->rows < nr || E->cols < 1 || X->rows < r2 || X->cols < 1 || zb->rows < nr ||
                              y->rows < r2 || y->cols < 1 || (logistic && w->rows < 1) || (trials && w->rows < r2)))) {
        bi_fail(3200);
        return;
    }
    std::vector<double> mu(static_cast<size_t>(nr)), sd(static_cast<size_t>(nr));
    for (i64 i = 0; i < nr; i++) {
        const double eta = el(X, r1 + i, 1) + m_dbl(zb)[i];
        double m, s;
        if (logistic && !trials) {
            m = stinvlogit(eta);
            s = stsqrt(m * (1 - m));
        } else if (logistic) {
            const double N = m_dbl(w)[r1 + i - 1];
            m = N * stinvlogit(eta);
            s = stsqrt(m * (1 - m / N));
        } else {
            m = stexp(eta);
            s = stsqrt(m);
        }
        mu[static_cast<size_t>(i)] = m;
        sd[static_cast<size_t>(i)] = s;
    }
    const xdra EA = xd_ra(E);
    for (i64 i = 0; i < nr; i++) {
        const double s = sd[static_cast<size_t>(i)];
        for (i64 c = 0; c < EA.c - 1; c++) EA.at(i, c) *= s;
        EA.at(i, EA.c - 1) = (el(y, r1 + i, 1) - mu[static_cast<size_t>(i)]) / s;
    }
    bi_closevoid(n);
}

void bii_xtgm_finishZaug(int, int) {
    m_xeqerrid = "i_xtgm_finishZaug()";
    constexpr int n = 7;
    mmatdf* a[n];
    for (int k = 0; k < n; k++) a[k] = bi_arg(n, k);
    for (int k = 0; k < 4; k++)
        if (!bi_check(a[k], {B_MAT, B_ARRAY, B_REAL})) return;
    if (!bi_check(a[4], {B_MAT, B_ARRAY, B_REAL, B_ROWVEC}) || !bi_check(a[5], {B_MAT, B_REAL, B_SCALAR}) ||
        !bi_check(a[6], {B_MAT, B_REAL, B_SCALAR}))
        return;
    mmatdf *Z1 = a[0], *Z2 = a[1], *Zaug = a[2], *R = a[3], *b = a[4];
    const i64 r0 = ival(a[5]), c0 = ival(a[6]), kr = R->cols, nz = Zaug->rows, kz = Zaug->cols;
    if (kr > kz || (R->rows > 0 && (r0 < 0 || r0 > nz - R->rows || c0 < 1 || c0 > kz || b->cols < kr))) {
        bi_fail(3200);
        return;
    }
    if (!xd_distinct({Z1, Z2}, {Zaug, R, b}) || !xd_reshape(Z1, nz, kr, false) || !xd_reshape(Z2, nz, kz - kr, false)) return;
    const xdra ZA = xd_ra(Zaug), RA = xd_ra(R), A1 = xd_ra(Z1), A2 = xd_ra(Z2);
    for (i64 i = 0; i < RA.r; i++) {
        double s = 0;
        for (i64 t = 0; t < kr; t++) {
            ZA.at(r0 + i, t) = RA.at(i, t);
            s += RA.at(i, t) * m_dbl(b)[t];
        }
        ZA.at(r0 + i, c0 - 1) = -s;
    }
    for (i64 i = 0; i < nz; i++) {
        std::copy_n(ZA.p + i * kz, kr, A1.p + i * kr);
        std::copy_n(ZA.p + i * kz + kr, kz - kr, A2.p + i * (kz - kr));
    }
    bi_closevoid(n);
}

void bii_xtgm_cpyin(int, int) {
    m_xeqerrid = "i_xtgm_cpyin()";
    constexpr int n = 4;
    mmatdf *D = bi_arg(n, 0), *sm = bi_arg(n, 1), *A = bi_arg(n, 2), *B = bi_arg(n, 3);
    if (!bi_check(D, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(sm, {B_MAT, B_REAL, B_SCALAR}) ||
        !bi_check(A, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(B, {B_MAT, B_ARRAY, B_REAL}))
        return;
    const i64 s = ival(sm), ka = A->cols, kb = B->cols;
    const i64 last = s - 1 + std::max<i64>(A->rows, ka);
    if ((A->rows > 0 || ka > 0) && (s < 1 || last > D->rows || ka + (ka > 0 ? kb : 0) > D->cols || (ka > 0 && B->rows < ka))) {
        bi_fail(3200);
        return;
    }
    if (!xd_distinct({D}, {A, B})) return;
    const xdra DA = xd_ra(D), AA = xd_ra(A), BA = xd_ra(B);
    for (i64 i = 0; i < AA.r; i++) std::copy_n(AA.p + i * ka, ka, DA.p + (s - 1 + i) * DA.c);
    for (i64 i = 0; i < ka; i++) std::copy_n(BA.p + i * kb, kb, DA.p + (s - 1 + i) * DA.c + ka);
    bi_closevoid(n);
}

}  // namespace

// The handlers are installed at start-up and stay.
static const resetter reset_here({});

void install_bixtgmz() {
    bi_install("i_xtgm_setZaugZb", bii_xtgm_setZaugZb);
    bi_install("i_xtgm_get_mu_and_V", bii_xtgm_get_mu_and_V);
    bi_install("i_xtgm_finishZaug", bii_xtgm_finishZaug);
    bi_install("i_xtgm_cpyin", bii_xtgm_cpyin);
}

}  // namespace dorir
