// The dynamic-panel GMM built-ins' weighting-matrix and derivative sums: _xtdpd_level_mka2i
// (the outer product of each panel's stacked moment row), _xtdpd_mka3ji (the symmetrised
// residual sandwich sum of Z_p'(u_p v_p' + v_p u_p')Z_p) and _xtdpd_mka3j_zL0i and
// _xtdpd_mka3j_sysi (the sums of (g_p'w) W_p + g_p (w'W_p) from each panel's moment matrix
// W_p and vector g_p). A panel's rows come from two tables: T1 (column 5 the count, columns 6
// and 7 the first and last stacked row) for the difference equations, T2 (columns 1 and 2 the
// first and last row, column 3 the count) for the level equations. Every row set is checked
// against the matrices it reads before any output changes.
#include <algorithm>

#include "engine/base/reset.h"
#include "vuro/builtins-numeric/bixtdpd.h"

namespace dorir {

namespace {

// The rows of panel p in T1 (or, with level set, in T2); an empty set when the count is not
// positive.
xdrows panelrows(const xdra& T, i64 p, bool level) {
    const i64 cnt = xd_iv(T.at(p, level ? 2 : 4));
    if (cnt <= 0) return {0, 0};
    const i64 first = xd_iv(T.at(p, level ? 0 : 5)), last = xd_iv(T.at(p, level ? 1 : 6));
    return {first - 1, std::max<i64>(0, last - first + 1)};
}

// True when a table has the columns it is read at and every panel's rows (p < np) lie inside
// each of the stacked matrices given by their row counts; else 3200.
bool rowsinside(const xdra& T, i64 np, bool level, std::initializer_list<i64> totals) {
    if (np > T.r || (np > 0 && T.c < (level ? 3 : 7))) return bi_fail(3200);
    for (i64 p = 0; p < np; p++) {
        const xdrows s = panelrows(T, p, level);
        for (i64 t : totals)
            if (!xd_inside(s, t)) return bi_fail(3200);
    }
    return true;
}

// R[0, c0 .. c0 + k - 1] = (or, with add, +=) v' X over the rows s; X with k columns. No
// columns: nothing. No rows: zeros, or unchanged when adding.
void mka2ii(const xdra& X, const xdra& v, xdrows s, const xdra& R, i64 c0, bool add) {
    const i64 k = X.c;
    if (k == 0) return;
    if (!add) xd_zero(R, 0, 1, c0, k);
    if (s.n > 0) xd_kernel(v, s.r0, 0, s.n, 1, true, X, s.r0, 0, k, false, R, 0, c0);
}

// A vector as a column of stacked rows.
xdra column(const mmatdf* m) { return {m_dbl(m), m_nel(m), 1}; }

// ---- _xtdpd_level_mka2i ----------------------------------------------------------------------

void bi_xtdpd_level_mka2i(int, int) {
    m_xeqerrid = "_xtdpd_level_mka2i()";
    constexpr int n = 13;
    mmatdf* a[n];
    for (int k = 0; k < n; k++) a[k] = bi_arg(n, k);
    if (!bi_check(a[0], {B_MAT, B_REAL, B_SCALAR})) return;
    for (int k = 1; k <= 9; k++)
        if (!bi_check(a[k], {B_MAT, B_ARRAY, B_REAL})) return;
    if (!bi_check(a[10], {B_MAT, B_ARRAY, B_VECTOR}) || !bi_check(a[11], {B_MAT, B_ARRAY, B_VECTOR}) ||
        !bi_check(a[12], {B_MAT, B_ARRAY}))
        return;
    const bool f = xd_iv(bi_scalar(a[0])) != 0;
    mmatdf *Xa = a[1], *Xb = a[2], *Xc = a[3], *Xd = a[4], *u = a[7], *w = a[8], *Z = a[9];
    mmatdf *hz = a[10], *g = a[11], *A = a[12];
    const i64 ka = Xa->cols, kb = Xb->cols, kc = Xc->cols, kz = Z->cols, K = ka + kb + kc;
    const xdra T1 = xd_ra(a[5]), T2 = xd_ra(a[6]);
    const i64 np = T1.r;
    if (Xd->cols != kc || T2.r < np) {
        bi_fail(3200);
        return;
    }
    const i64 d1 = std::min<i64>({Xa->rows, Xc->rows, m_nel(u), f ? Z->rows : Xa->rows});
    const i64 d2 = std::min<i64>({Xb->rows, Xd->rows, m_nel(w)});
    if (!rowsinside(T1, np, false, {d1}) || !rowsinside(T2, np, true, {d2})) return;
    if (!xd_distinct({hz, g, A}, {a[1], a[2], a[3], a[4], a[5], a[6], u, w, Z})) return;
    if (f ? !xd_reshape(A, K, kz, true) || !xd_reshape(hz, 1, kz, true) : !xd_reshape(A, K, K, true)) return;
    if (!xd_reshape(g, 1, K, true)) return;
    const xdra XA = xd_ra(Xa), XB = xd_ra(Xb), XC = xd_ra(Xc), XD = xd_ra(Xd), U = column(u), Wv = column(w);
    const xdra G = xd_ra(g), AA = xd_ra(A), ZA = xd_ra(Z), HZ = xd_ra(hz);
    for (i64 p = 0; p < np; p++) {
        if (bi_break()) return;
        const xdrows s1 = panelrows(T1, p, false), s2 = panelrows(T2, p, true);
        mka2ii(XA, U, s1, G, 0, false);
        mka2ii(XB, Wv, s2, G, ka, false);
        mka2ii(XC, U, s1, G, ka + kb, false);
        mka2ii(XD, Wv, s2, G, ka + kb, true);
        if (!f) {
            xd_kernel(G, 0, 0, 1, K, true, G, 0, 0, K, false, AA, 0, 0);
        } else {
            xd_zero(HZ, 0, 1, 0, kz);
            if (s1.n > 0) xd_kernel(U, s1.r0, 0, s1.n, 1, true, ZA, s1.r0, 0, kz, false, HZ, 0, 0);
            xd_kernel(G, 0, 0, 1, K, true, HZ, 0, 0, kz, false, AA, 0, 0);
        }
    }
    bi_closevoid(n);
}

// ---- _xtdpd_mka3ji ---------------------------------------------------------------------------

void bi_xtdpd_mka3ji(int, int) {
    m_xeqerrid = "_xtdpd_mka3ji()";
    constexpr int n = 10;
    mmatdf *Z = bi_arg(n, 0), *u = bi_arg(n, 1), *T = bi_arg(n, 2), *nm = bi_arg(n, 3), *V = bi_arg(n, 4);
    mmatdf *colm = bi_arg(n, 5), *mm = bi_arg(n, 6), *A = bi_arg(n, 7), *W1 = bi_arg(n, 8), *W2 = bi_arg(n, 9);
    if (!bi_check(Z, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(u, {B_MAT, B_ARRAY, B_REAL, B_VECTOR}) ||
        !bi_check(T, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(nm, {B_MAT, B_REAL, B_SCALAR}) ||
        !bi_check(V, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(colm, {B_MAT, B_REAL, B_SCALAR}) ||
        !bi_check(mm, {B_MAT, B_REAL, B_SCALAR}) || !bi_check(A, {B_MAT, B_ARRAY, B_REAL}) ||
        !bi_check(W1, {B_MAT, B_ARRAY}) || !bi_check(W2, {B_MAT, B_ARRAY}))
        return;
    const i64 np = xd_iv(bi_scalar(nm)), col = xd_iv(bi_scalar(colm)), m = xd_iv(bi_scalar(mm)), q = Z->cols;
    const xdra TT = xd_ra(T);
    if (np > TT.r || (np > 0 && TT.c < 5) || col < 1 || col > V->cols || m < 0) {
        bi_fail(3200);
        return;
    }
    i64 total = 0;
    for (i64 p = 0; p < np; p++) {
        const i64 c = xd_iv(TT.at(p, 4));
        if (c > m) {
            bi_fail(3200);
            return;
        }
        total += std::max<i64>(0, c);
    }
    if (total > Z->rows || total > m_nel(u) || total > V->rows) {
        bi_fail(3200);
        return;
    }
    if (!xd_distinct({A, W1, W2}, {Z, u, T, V})) return;
    if (!xd_reshape(A, q, q, true) || !xd_reshape(W1, m, m, true) || !xd_reshape(W2, m, q, true)) return;
    const xdra ZA = xd_ra(Z), U = column(u), VA = xd_ra(V), AA = xd_ra(A), M1 = xd_ra(W1), M2 = xd_ra(W2);
    i64 e = 0;
    for (i64 p = 0; p < np; p++) {
        if (bi_break()) return;
        const i64 c = xd_iv(TT.at(p, 4));
        if (c <= 0) continue;
        // W1 = u_p v_p' + (u_p v_p')'.
        for (i64 i = 0; i < c; i++)
            for (i64 j = 0; j < c; j++) M1.at(i, j) = U.p[e + i] * VA.at(e + j, col - 1);
        for (i64 i = 0; i < c; i++) {
            M1.at(i, i) *= 2;
            for (i64 j = 0; j < i; j++) {
                const double s = M1.at(i, j) + M1.at(j, i);
                M1.at(i, j) = s;
                M1.at(j, i) = s;
            }
        }
        xd_zero(M2, 0, c, 0, q);
        xd_kernel(M1, 0, 0, c, c, false, ZA, e, 0, q, false, M2, 0, 0);
        xd_kernel(ZA, e, 0, c, q, true, M2, 0, 0, q, false, AA, 0, 0);
        e += c;
    }
    bi_closevoid(n);
}

// ---- _xtdpd_mka3j_zL0i and _xtdpd_mka3j_sysi --------------------------------------------------

// The arguments of the two derivative sums; sys has the fourth X matrix.
struct mka3j {
    mmatdf *X1, *X2, *X3, *X4;  // X4 null for zL0i
    mmatdf *y1, *y2, *T1, *T2, *nm, *mm, *Z1, *Z2, *w, *A, *h, *W, *g;
};

// The tail every panel shares: s = g'w; A += s W; h = w'W; A += g h.
void tail(const xdra& G, const xdra& Wv, const xdra& WM, const xdra& AA, const xdra& Hh, i64 K, i64 kz) {
    double s = 0;
    for (i64 i = 0; i < K; i++) s += G.p[i] * Wv.p[i];
    for (i64 i = 0; i < K; i++)
        for (i64 j = 0; j < kz; j++) AA.at(i, j) += s * WM.at(i, j);
    xd_zero(Hh, 0, 1, 0, kz);
    xd_kernel(Wv, 0, 0, K, 1, true, WM, 0, 0, kz, false, Hh, 0, 0);
    xd_kernel(G, 0, 0, K, 1, false, Hh, 0, 0, kz, false, AA, 0, 0);
}

void derivsums(bool sys) {
    m_xeqerrid = sys ? "_xtdpd_mka3j_sysi()" : "_xtdpd_mka3j_zL0i()";
    const int n = sys ? 17 : 16;
    int k = 0;
    mka3j a{};
    a.X1 = bi_arg(n, k++);
    a.X2 = bi_arg(n, k++);
    a.X3 = bi_arg(n, k++);
    if (sys) a.X4 = bi_arg(n, k++);
    for (mmatdf* x : {a.X1, a.X2, a.X3, a.X4})
        if (x && !bi_check(x, {B_MAT, B_ARRAY, B_REAL})) return;
    a.y1 = bi_arg(n, k++);
    a.y2 = bi_arg(n, k++);
    if (!bi_check(a.y1, {B_MAT, B_ARRAY, B_REAL, B_COLVEC}) || !bi_check(a.y2, {B_MAT, B_ARRAY, B_REAL, B_COLVEC})) return;
    a.T1 = bi_arg(n, k++);
    a.T2 = bi_arg(n, k++);
    a.nm = bi_arg(n, k++);
    a.mm = bi_arg(n, k++);
    a.Z1 = bi_arg(n, k++);
    a.Z2 = bi_arg(n, k++);
    a.w = bi_arg(n, k++);
    a.A = bi_arg(n, k++);
    a.h = bi_arg(n, k++);
    a.W = bi_arg(n, k++);
    a.g = bi_arg(n, k++);
    if (!bi_check(a.T1, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(a.T2, {B_MAT, B_ARRAY, B_REAL}) ||
        !bi_check(a.nm, {B_MAT, B_REAL, B_SCALAR}) || !bi_check(a.mm, {B_MAT, B_REAL, B_SCALAR}) ||
        !bi_check(a.Z1, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(a.Z2, {B_MAT, B_ARRAY, B_REAL}) ||
        !bi_check(a.w, {B_MAT, B_ARRAY, B_REAL, B_COLVEC}) ||
        !bi_check(a.A, sys ? std::initializer_list<bitest>{B_MAT, B_ARRAY, B_REAL} : std::initializer_list<bitest>{B_MAT, B_ARRAY}) ||
        !bi_check(a.h, {B_MAT, B_ARRAY}) || !bi_check(a.W, {B_MAT, B_ARRAY}) || !bi_check(a.g, {B_MAT, B_ARRAY}))
        return;
    // Column blocks of the moment matrix: [k1 over T1 | k2 over T2 | k3 over T1 and T2]; zL0i
    // has no second block.
    const i64 k1 = a.X1->cols, k2 = sys ? a.X2->cols : 0;
    mmatdf* Xt1 = sys ? a.X3 : a.X2;  // the third block's T1 part
    mmatdf* Xt2 = sys ? a.X4 : a.X3;  // and its T2 part
    const i64 k3 = Xt1->cols, K = k1 + k2 + k3, kz = a.Z1->cols;
    const i64 np = xd_iv(bi_scalar(a.nm)), m = xd_iv(bi_scalar(a.mm));
    if (a.Z2->cols != kz || Xt2->cols != k3) {
        bi_fail(3999);
        return;
    }
    if (!xd_distinct({a.A, a.h, a.W, a.g}, {a.X1, a.X2, a.X3, a.X4, a.y1, a.y2, a.T1, a.T2, a.Z1, a.Z2, a.w})) return;
    if (!sys && k3 == 0) {
        // No columns of the difference-and-level block: the outputs are laid out, then refused.
        if (xd_reshape(a.A, m, kz, true) && xd_reshape(a.W, K, kz, false) && xd_reshape(a.g, K, 1, false) &&
            xd_reshape(a.h, 1, kz, true))
            bi_fail(3999);
        return;
    }
    const xdra T1 = xd_ra(a.T1), T2 = xd_ra(a.T2);
    const i64 d1 = std::min<i64>({a.X1->rows, Xt1->rows, a.Z1->rows, a.y1->rows});
    const i64 d2 = std::min<i64>({sys ? a.X2->rows : Xt2->rows, Xt2->rows, a.Z2->rows, a.y2->rows});
    if (np < 0 || m != K || a.w->rows != K || !rowsinside(T1, np, false, {d1}) || !rowsinside(T2, np, true, {d2})) {
        if (!m_xrc) bi_fail(3200);
        return;
    }
    const bool clear = !sys || k3 == 0;
    if (!xd_reshape(a.A, m, kz, true) || !xd_reshape(a.W, K, kz, clear) || !xd_reshape(a.g, K, 1, clear) ||
        !xd_reshape(a.h, 1, kz, true))
        return;
    const xdra X1 = xd_ra(a.X1), X2 = xd_ra(a.X2), XT1 = xd_ra(Xt1), XT2 = xd_ra(Xt2);
    const xdra y1 = xd_ra(a.y1), y2 = xd_ra(a.y2), Z1 = xd_ra(a.Z1), Z2 = xd_ra(a.Z2), Wv = xd_ra(a.w);
    const xdra AA = xd_ra(a.A), Hh = xd_ra(a.h), WM = xd_ra(a.W), G = xd_ra(a.g);
    // Block columns c0 .. c0 + X.c - 1 of W and rows of g: = (or +=) X' Z and X' y over rows s.
    auto block = [&](const xdra& X, xdrows s, const xdra& Z, const xdra& y, i64 c0, bool add) {
        if (!add) {
            xd_zero(WM, c0, X.c, 0, kz);
            xd_zero(G, c0, X.c, 0, 1);
        }
        if (s.n <= 0) return;
        xd_kernel(X, s.r0, 0, s.n, X.c, true, Z, s.r0, 0, kz, false, WM, c0, 0);
        xd_kernel(X, s.r0, 0, s.n, X.c, true, y, s.r0, 0, 1, false, G, c0, 0);
    };
    xdrows s1{0, 0};
    for (i64 p = 0; p < np; p++) {
        if (bi_break()) return;
        const i64 c1 = xd_iv(T1.at(p, 4)), c2 = xd_iv(T2.at(p, 2));
        if (c1 <= 0 && c2 <= 0) continue;
        if (c1 > 0) s1 = panelrows(T1, p, false);
        const xdrows s2 = c2 > 0 ? panelrows(T2, p, true) : xdrows{0, 0};
        if (sys) {
            block(X1, c1 > 0 ? s1 : xdrows{0, 0}, Z1, y1, 0, false);
            block(X2, s2, Z2, y2, k1, false);
            block(XT1, c1 > 0 ? s1 : xdrows{0, 0}, Z1, y1, k1 + k2, false);
            block(XT2, s2, Z2, y2, k1 + k2, true);
        } else if (c1 > 0) {
            block(X1, s1, Z1, y1, 0, false);
            block(XT1, s1, Z1, y1, k1, false);
            block(XT2, s2, Z2, y2, k1, true);
        } else {
            // Only level rows: the first block is zeroed over an empty range when X1 has no
            // columns, which the zeroing refuses.
            if (k1 < 1 || kz < 1) {
                bi_fail(3301);
                return;
            }
            block(X1, {0, 0}, Z1, y1, 0, false);
            block(XT2, s2, Z2, y2, k1, false);
        }
        tail(G, Wv, WM, AA, Hh, K, kz);
    }
    bi_closevoid(n);
}

void bi_xtdpd_mka3j_zL0i(int, int) { derivsums(false); }
void bi_xtdpd_mka3j_sysi(int, int) { derivsums(true); }

}  // namespace

// The handlers are installed at start-up and stay.
static const resetter reset_here({});

void install_bixtdpdw() {
    bi_install("_xtdpd_level_mka2i", bi_xtdpd_level_mka2i);
    bi_install("_xtdpd_mka3ji", bi_xtdpd_mka3ji);
    bi_install("_xtdpd_mka3j_zL0i", bi_xtdpd_mka3j_zL0i);
    bi_install("_xtdpd_mka3j_sysi", bi_xtdpd_mka3j_sysi);
}

}  // namespace dorir
