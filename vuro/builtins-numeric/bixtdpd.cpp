// The dynamic-panel GMM built-ins' block products: the zero-skipping kernel (bixtdpd.h),
// _xtdpd_inmult3i (a product of two sub-blocks into a sub-block of a third), _xtdpd_inmult4i
// (the sum over panels of Z_i'u_i w_i'X_i, or of Z_i'u_i u_i'Z_i when Z and X are one object)
// and _xtdpd_glsaccum3i (the sum over panels of X_i' H[pos_i, pos_i] Y_i). Each checks every
// block, row range and position against its matrices before it writes anything, so that an
// inconsistent call fails with 3200 and leaves its arguments as they were.
#include "vuro/builtins-numeric/bixtdpd.h"

#include <algorithm>
#include <vector>

#include "engine/base/reset.h"

namespace dorir {

void xd_kernel(const xdra& A, i64 ar, i64 ac, i64 arows, i64 acols, bool ta, const xdra& B, i64 br, i64 bc, i64 nk,
               bool tb, const xdra& C, i64 cr, i64 cc) {
    const i64 a = ta ? acols : arows, b = ta ? arows : acols;
    for (i64 j = 0; j < b; j++) {
        for (i64 i = 0; i < a; i++) {
            const double x = ta ? A.at(ar + j, ac + i) : A.at(ar + i, ac + j);
            if (x == 0) continue;
            double* crow = C.p + (cr + i) * C.c + cc;
            if (!tb) {
                const double* brow = B.p + (br + j) * B.c + bc;
                for (i64 k = 0; k < nk; k++) crow[k] += x * brow[k];
            } else {
                for (i64 k = 0; k < nk; k++) crow[k] += x * B.at(br + k, bc + j);
            }
        }
    }
}

void xd_zero(const xdra& A, i64 r0, i64 nr, i64 c0, i64 nc) {
    for (i64 i = 0; i < nr; i++) std::fill_n(A.p + (r0 + i) * A.c + c0, nc, 0.0);
}

bool xd_reshape(mmatdf* m, i64 rows, i64 cols, bool zero) {
    if (rows < 0 || cols < 0 || rows > M_MAXDIM || cols > M_MAXDIM) return bi_fail(3300);
    if (m_remkmat(m, MT_REAL, VW_ARRAY, static_cast<int>(rows), static_cast<int>(cols))) return false;
    if (zero) std::fill_n(m_dbl(m), rows * cols, 0.0);
    return true;
}

bool xd_distinct(std::initializer_list<const mmatdf*> outs, std::initializer_list<const mmatdf*> ins) {
    for (auto o = outs.begin(); o != outs.end(); ++o) {
        for (auto p = outs.begin(); p != o; ++p)
            if (*p == *o) return bi_fail(3200);
        for (const mmatdf* i : ins)
            if (i == *o) return bi_fail(3200);
    }
    return true;
}

namespace {

// ---- _xtdpd_inmult3i -------------------------------------------------------------------------

// A block given by 1-based inclusive bounds; true when it lies inside its matrix (an empty
// block, last below first, must still start inside it or just past its end).
struct xdblk {
    i64 r1, c1, r2, c2;
    i64 rows() const { return std::max<i64>(0, r2 - r1 + 1); }
    i64 cols() const { return std::max<i64>(0, c2 - c1 + 1); }
    bool inside(const mmatdf* m) const { return r1 >= 1 && c1 >= 1 && r2 <= m->rows && c2 <= m->cols; }
};

void bi_xtdpd_inmult3i(int, int) {
    m_xeqerrid = "_xtdpd_inmult3i()";
    constexpr int n = 18;
    for (int k = 0; k < n; k++) {
        mmatdf* a = bi_arg(n, k);
        const bool mat = k == 0 || k == 5 || k == 10;
        if (mat ? !bi_check(a, {B_MAT, B_ARRAY, B_REAL}) : !bi_check(a, {B_MAT, B_REAL, B_SCALAR})) return;
    }
    auto num = [&](int k) { return xd_iv(bi_scalar(bi_arg(n, k))); };
    mmatdf *A = bi_arg(n, 0), *B = bi_arg(n, 5), *C = bi_arg(n, 10);
    const xdblk a{num(1), num(2), num(3), num(4)}, b{num(6), num(7), num(8), num(9)}, c{num(11), num(12), num(13), num(14)};
    const bool acc = num(15) != 0, ta = num(16) != 0, tb = num(17) != 0;
    // op(A) is p x s, op(B) s' x t; the product must find its rows of op(B) and fit C's block.
    const i64 p = ta ? a.cols() : a.rows(), s = ta ? a.rows() : a.cols();
    const i64 sb = tb ? b.cols() : b.rows(), t = tb ? b.rows() : b.cols();
    if (!a.inside(A) || !b.inside(B) || !c.inside(C) || (p > 0 && s > sb) || (s > 0 && (p > c.rows() || t > c.cols()))) {
        bi_fail(3200);
        return;
    }
    const xdra CA = xd_ra(C);
    if (!acc) xd_zero(CA, c.r1 - 1, c.rows(), c.c1 - 1, c.cols());
    if (p > 0 && s > 0 && t > 0)
        xd_kernel(xd_ra(A), a.r1 - 1, a.c1 - 1, a.rows(), a.cols(), ta, xd_ra(B), b.r1 - 1, b.c1 - 1, t, tb, CA, c.r1 - 1, c.c1 - 1);
    bi_closevoid(n);
}

// ---- _xtdpd_inmult4i -------------------------------------------------------------------------

void bi_xtdpd_inmult4i(int, int) {
    m_xeqerrid = "_xtdpd_inmult4i()";
    constexpr int n = 10;
    mmatdf *T = bi_arg(n, 0), *sm = bi_arg(n, 1), *nm = bi_arg(n, 2), *u = bi_arg(n, 3), *w = bi_arg(n, 4);
    mmatdf *Z = bi_arg(n, 5), *X = bi_arg(n, 6), *g = bi_arg(n, 7), *h = bi_arg(n, 8), *R = bi_arg(n, 9);
    if (!bi_check(T, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(sm, {B_MAT, B_REAL, B_SCALAR}) ||
        !bi_check(nm, {B_MAT, B_REAL, B_SCALAR}) || !bi_check(u, {B_MAT, B_ARRAY, B_REAL, B_VECTOR}) ||
        !bi_check(w, {B_MAT, B_ARRAY, B_REAL, B_VECTOR}) || !bi_check(Z, {B_MAT, B_ARRAY, B_REAL}) ||
        !bi_check(X, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(g, {B_MAT, B_ARRAY}) || !bi_check(h, {B_MAT, B_ARRAY}) ||
        !bi_check(R, {B_MAT, B_ARRAY}))
        return;
    const bool same = Z == X;
    const i64 s = xd_iv(bi_scalar(sm)), np = xd_iv(bi_scalar(nm)), q = Z->cols, k = X->cols;
    if (s < 1 || s > T->cols || np > T->rows) {
        bi_fail(3200);
        return;
    }
    // Every panel's rows must lie in each stacked matrix the product reads.
    const xdra TT = xd_ra(T);
    i64 total = 0;
    for (i64 i = 0; i < np; i++) total += std::max<i64>(0, xd_iv(TT.at(i, s - 1)));
    if (total > Z->rows || total > m_nel(u) || (!same && (total > X->rows || total > m_nel(w)))) {
        bi_fail(3200);
        return;
    }
    if (!xd_distinct({g, h, R}, {T, u, w, Z, X})) return;
    if (same ? !xd_reshape(g, 1, q, true) || !xd_reshape(R, q, q, true)
             : !xd_reshape(g, q, 1, true) || !xd_reshape(R, q, k, true) || !xd_reshape(h, 1, k, true))
        return;
    // u and w are vectors: read as one column of stacked rows.
    const xdra U{m_dbl(u), m_nel(u), 1}, W{m_dbl(w), m_nel(w), 1}, ZA = xd_ra(Z), XA = xd_ra(X);
    const xdra G = xd_ra(g), Hh = xd_ra(h), RA = xd_ra(R);
    i64 e = 0;
    for (i64 i = 0; i < np; i++) {
        if (bi_break()) return;
        const i64 c = xd_iv(TT.at(i, s - 1));
        if (c <= 0) continue;
        if (same) {
            // g = u_i'Z_i, then R += g'g.
            xd_zero(G, 0, 1, 0, q);
            xd_kernel(U, e, 0, c, 1, true, ZA, e, 0, q, false, G, 0, 0);
            xd_kernel(G, 0, 0, 1, q, true, G, 0, 0, q, false, RA, 0, 0);
        } else {
            // g = Z_i'u_i, h = w_i'X_i, R += g h.
            xd_zero(G, 0, q, 0, 1);
            xd_kernel(ZA, e, 0, c, q, true, U, e, 0, 1, false, G, 0, 0);
            xd_zero(Hh, 0, 1, 0, k);
            xd_kernel(W, e, 0, c, 1, true, XA, e, 0, k, false, Hh, 0, 0);
            xd_kernel(G, 0, 0, q, 1, false, Hh, 0, 0, k, false, RA, 0, 0);
        }
        e += c;
    }
    bi_closevoid(n);
}

// ---- _xtdpd_glsaccum3i -----------------------------------------------------------------------

void bi_xtdpd_glsaccum3i(int, int) {
    m_xeqerrid = "_xtdpd_glsaccum3i()";
    constexpr int n = 8;
    mmatdf *X = bi_arg(n, 0), *H = bi_arg(n, 1), *P = bi_arg(n, 2), *Y = bi_arg(n, 3), *mm = bi_arg(n, 4);
    mmatdf *W = bi_arg(n, 5), *V = bi_arg(n, 6), *R = bi_arg(n, 7);
    if (!bi_check(X, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(H, {B_MAT, B_ARRAY, B_REAL, B_SQUARE}) ||
        !bi_check(P, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(Y, {B_MAT, B_ARRAY, B_REAL}) ||
        !bi_check(mm, {B_MAT, B_REAL, B_SCALAR}) || !bi_check(W, {B_MAT, B_ARRAY}) || !bi_check(V, {B_MAT, B_ARRAY}) ||
        !bi_check(R, {B_MAT, B_ARRAY}))
        return;
    const i64 kx = X->cols, ky = Y->cols, m = xd_iv(bi_scalar(mm));
    if (!xd_distinct({W, V, R}, {X, H, P, Y})) return;
    if (ky == 0) {
        if (!xd_reshape(R, kx, 0, true)) return;
        bi_closevoid(n);
        return;
    }
    // Each panel: at most m rows, inside X and Y, with its positions inside H.
    const xdra PA = xd_ra(P);
    for (i64 i = 0; i < PA.r; i++) {
        const i64 ni = xd_iv(PA.at(i, 0));
        if (ni <= 0) continue;
        if (ni > m || P->cols < 3 + ni || !xd_inside({xd_iv(PA.at(i, 1)) - 1, ni}, std::min<i64>(X->rows, Y->rows))) {
            bi_fail(3200);
            return;
        }
        for (i64 l = 0; l < ni; l++) {
            const i64 pos = xd_iv(PA.at(i, 3 + l));
            if (pos < 1 || pos > H->rows) {
                bi_fail(3200);
                return;
            }
        }
    }
    if (!xd_reshape(R, kx, ky, true) || !xd_reshape(W, m, ky, true) || !xd_reshape(V, 1, m, true)) return;
    const xdra XA = xd_ra(X), HA = xd_ra(H), YA = xd_ra(Y), WA = xd_ra(W), VA = xd_ra(V), RA = xd_ra(R);
    for (i64 i = 0; i < PA.r; i++) {
        if (bi_break()) return;
        const i64 ni = xd_iv(PA.at(i, 0));
        if (ni <= 0) continue;
        const i64 start = xd_iv(PA.at(i, 1)) - 1;
        for (i64 l = 0; l < ni; l++) VA.p[l] = PA.at(i, 3 + l);
        xd_zero(WA, 0, m, 0, ky);
        // W[l] += H[pos_l, pos_j] Y[start + j], then R += X_i' W.
        for (i64 j = 0; j < ni; j++) {
            const double* yrow = YA.p + (start + j) * ky;
            const i64 pj = xd_iv(VA.p[j]) - 1;
            for (i64 l = 0; l < ni; l++) {
                const double hv = HA.at(xd_iv(VA.p[l]) - 1, pj);
                if (hv == 0) continue;
                double* wrow = WA.p + l * ky;
                for (i64 c = 0; c < ky; c++) wrow[c] += hv * yrow[c];
            }
        }
        xd_kernel(XA, start, 0, ni, kx, true, WA, 0, 0, ky, false, RA, 0, 0);
    }
    bi_closevoid(n);
}

}  // namespace

// The handlers are installed at start-up and stay.
static const resetter reset_here({});

void install_bixtdpd() {
    bi_install("_xtdpd_inmult3i", bi_xtdpd_inmult3i);
    bi_install("_xtdpd_inmult4i", bi_xtdpd_inmult4i);
    bi_install("_xtdpd_glsaccum3i", bi_xtdpd_glsaccum3i);
}

}  // namespace dorir
