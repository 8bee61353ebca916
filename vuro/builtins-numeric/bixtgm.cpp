// The mixed-effects GLM built-ins that work on effects and linear predictors, for Vuro code
// fitting generalised linear models with random effects at nested levels:
//   i_xtgm_increment_index(idx, k, K, pa, pb, T)  an odometer over a multi-index whose digits
//       run from 1 to K, digit k turning fastest; each digit that changes also sets the same
//       element of the vectors that pa and pb point to from columns 1 and 2 of row (digit) of
//       T. Returns 0 after a step, 1 once every digit has wrapped back to 1.
//   i_xtgm_bbsetup(out, q, P, ID, L, r)  one row of each level's effect matrix side by side
//   i_xtgm_update_Zgamma(Zg, col, V, r1, r2, c0, a7, types, f, g)  a column of Z gamma
//   i_xtgm_get_gamma(a, lo, hi, k, U, q, Z)  level k's effects from standardised ones
//   i_xtgm_get_G(y, o, E, u, r1, r2, K, j, L, family, w)  the log of a group's joint density
// Every index is checked before anything changes: a row, column or element outside a matrix
// gives 3200.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/expr/mathfn.h"
#include "vuro/builtins-numeric/bixtgm.h"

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

// ---- i_xtgm_bbsetup ----------------------------------------------------------------------------

void bii_xtgm_bbsetup(int, int) {
    m_xeqerrid = "i_xtgm_bbsetup()";
    constexpr int n = 6;
    mmatdf *out = bi_arg(n, 0), *q = bi_arg(n, 1), *P = bi_arg(n, 2), *ID = bi_arg(n, 3), *Lm = bi_arg(n, 4),
           *rm = bi_arg(n, 5);
    if (!bi_check(out, {B_MAT, B_ARRAY, B_REAL, B_ROWVEC}) || !bi_check(q, {B_MAT, B_ARRAY, B_REAL, B_ROWVEC}) ||
        !bi_check(P, {B_MAT, B_POINTER, B_COLVEC}) || !bi_check(ID, {B_MAT, B_REAL}) ||
        !bi_check(Lm, {B_MAT, B_REAL, B_SCALAR}) || !bi_check(rm, {B_MAT, B_REAL, B_SCALAR}))
        return;
    const i64 L = ival(Lm), r = ival(rm);
    if (L > 0 && (L > q->cols || L > ID->cols || L > P->rows || r < 1 || r > ID->rows)) {
        bi_fail(3200);
        return;
    }
    // Level k's row g of the matrix P[L + 1 - k] points to, its first q[k] elements at pos.
    i64 pos = 0;
    for (i64 k = 0; k < L; k++) {
        const mmatdf* src = pointee(P, L - 1 - k);
        if (!src) return;
        const i64 g = ivalel(ID, (r - 1) * ID->cols + k), cnt = ivalel(q, k);
        if (cnt < 0 || (cnt > 0 && (g < 1 || g > src->rows || cnt > src->cols)) || cnt > out->cols - pos) {
            bi_fail(3200);
            return;
        }
        pos += cnt;
    }
    pos = 0;
    for (i64 k = 0; k < L; k++) {
        const mmatdf* src = m_ptr(P)[L - 1 - k];
        const i64 g = ivalel(ID, (r - 1) * ID->cols + k), cnt = ivalel(q, k);
        for (i64 t = 0; t < cnt; t++) m_dbl(out)[pos + t] = m_realel(src, (g - 1) * src->cols + t);
        pos += cnt;
    }
    bi_closevoid(n);
}

// ---- i_xtgm_update_Zgamma ----------------------------------------------------------------------

void bii_xtgm_update_Zgamma(int, int) {
    m_xeqerrid = "i_xtgm_update_Zgamma()";
    constexpr int n = 10;
    mmatdf* a[n];
    for (int k = 0; k < n; k++) a[k] = bi_arg(n, k);
    if (!bi_check(a[0], {B_MAT, B_ARRAY, B_REAL}) || !bi_check(a[1], {B_MAT, B_REAL, B_SCALAR}) ||
        !bi_check(a[2], {B_MAT, B_REAL}))
        return;
    for (int k = 3; k <= 6; k++)
        if (!bi_check(a[k], {B_MAT, B_REAL, B_SCALAR})) return;
    if (!bi_check(a[7], {B_MAT, B_ARRAY, B_REAL, B_ROWVEC}) || !bi_check(a[8], {B_MAT, B_REAL, B_SCALAR}) ||
        !bi_check(a[9], {B_MAT, B_ARRAY, B_REAL, B_COLVEC}))
        return;
    mmatdf *Zg = a[0], *V = a[2], *types = a[7], *g = a[9];
    const i64 col = ival(a[1]), r1 = ival(a[3]), r2 = ival(a[4]), c0 = ival(a[5]);
    const bool f = bi_scalar(a[8]) != 0;
    const i64 ng = g->rows, nt = types->cols, vc = V->cols;
    auto vel = [&](i64 i, i64 c) { return m_realel(V, (i - 1) * vc + (c - 1)); };
    if (r2 >= r1) {
        const i64 width = f ? nt : ng;
        if (col < 1 || col > Zg->cols || r1 < 1 || r2 > Zg->rows || r2 > V->rows || (width > 0 && (c0 < 1 || c0 + width - 1 > vc))) {
            bi_fail(3200);
            return;
        }
        // With f set, every element of g a row would add must exist: a level number within
        // its column's levels and the offset inside g.
        if (f) {
            for (i64 i = r1; i <= r2; i++) {
                i64 o = 0;
                for (i64 t = 0; t < nt; t++) {
                    const i64 m = ivalel(types, t);
                    const i64 e = m < 2 ? o + 1 : o + ivalel(V, (i - 1) * vc + (c0 + t - 1));
                    const i64 lv = e - o;
                    if (e < 1 || e > ng || (m >= 2 && (lv < 1 || lv > m))) {
                        bi_fail(3200);
                        return;
                    }
                    o += m;
                }
            }
        }
        const double* gv = m_dbl(g);
        double* z = m_dbl(Zg);
        const i64 zc = Zg->cols;
        for (i64 i = r1; i <= r2; i++) {
            double s = 0;
            if (!f) {
                for (i64 t = 0; t < ng; t++) s += vel(i, c0 + t) * gv[t];
            } else {
                i64 o = 0;
                for (i64 t = 0; t < nt; t++) {
                    const i64 m = ivalel(types, t);
                    const double v = vel(i, c0 + t);
                    s += m < 2 ? v * gv[o] : gv[o + static_cast<i64>(std::trunc(v)) - 1];
                    o += m;
                }
            }
            z[(i - 1) * zc + (col - 1)] = s;
        }
    }
    bi_closevoid(n);
}

// ---- i_xtgm_get_gamma --------------------------------------------------------------------------

void bii_xtgm_get_gamma(int, int) {
    m_xeqerrid = "i_xtgm_get_gamma()";
    constexpr int n = 7;
    mmatdf *a = bi_arg(n, 0), *lo = bi_arg(n, 1), *hi = bi_arg(n, 2), *km = bi_arg(n, 3), *U = bi_arg(n, 4),
           *q = bi_arg(n, 5), *Z = bi_arg(n, 6);
    if (!bi_check(a, {B_MAT, B_ARRAY, B_REAL, B_COLVEC}) || !bi_check(lo, {B_MAT, B_ARRAY, B_REAL, B_ROWVEC}) ||
        !bi_check(hi, {B_MAT, B_ARRAY, B_REAL, B_ROWVEC}) || !bi_check(km, {B_MAT, B_REAL, B_SCALAR}) ||
        !bi_check(U, {B_MAT, B_POINTER, B_COLVEC}) || !bi_check(q, {B_MAT, B_ARRAY, B_REAL, B_ROWVEC}) ||
        !bi_check(Z, {B_MAT, B_POINTER, B_COLVEC}))
        return;
    const i64 k = ival(km);
    if (k < 1 || k > lo->cols || k > hi->cols || k > q->cols || k > U->rows || k > Z->rows) {
        bi_fail(3200);
        return;
    }
    auto qq = [&](i64 j) { return ivalel(q, j - 1); };
    auto lov = [&](i64 j) { return ivalel(lo, j - 1); };
    const i64 qk = qq(k), nrow = ivalel(hi, k - 1) - lov(k) + 1;
    // The pointers it needs, in the order it needs them, and every block they must hold.
    const mmatdf* uk = pointee(U, k - 1);
    if (!uk) return;
    const mmatdf* zk = pointee(Z, k - 1);
    if (!zk) return;
    i64 width = qk;
    std::vector<const mmatdf*> zs(static_cast<size_t>(k)), us(static_cast<size_t>(k));
    for (i64 j = k - 1; j >= 1; j--) {
        if (!(zs[static_cast<size_t>(j - 1)] = pointee(Z, j - 1))) return;
        if (!(us[static_cast<size_t>(j - 1)] = pointee(U, j - 1))) return;
        const i64 qj = qq(j);
        const mmatdf* zj = zs[static_cast<size_t>(j - 1)];
        if (qj < 0 || lov(j) < 1 || lov(j) + qj - 1 > zj->rows || qj > zj->cols || qj > m_nel(us[static_cast<size_t>(j - 1)])) {
            bi_fail(3200);
            return;
        }
        width += qj;
    }
    if (qk < 0 || nrow != qk || a->rows != qk || m_nel(uk) < qk || (qk > 0 && (lov(k) < 1 || lov(k) + qk - 1 > zk->rows)) ||
        width > zk->cols) {
        bi_fail(3200);
        return;
    }
    auto zel = [](const mmatdf* m, i64 i, i64 j) { return m_realel(m, (i - 1) * m->cols + (j - 1)); };
    const i64 lk = lov(k);
    std::vector<double> w1(static_cast<size_t>(qk)), w2(static_cast<size_t>(qk));
    for (i64 i = 0; i < qk; i++) w1[static_cast<size_t>(i)] = m_realel(uk, i);
    i64 c = qk + 1;
    for (i64 j = k - 1; j >= 1; j--) {
        const mmatdf *zj = zs[static_cast<size_t>(j - 1)], *uj = us[static_cast<size_t>(j - 1)];
        const i64 qj = qq(j), lj = lov(j);
        // W = Z_k's block times the upper triangle of Z_j's block; w1 -= W u_j.
        for (i64 i = 1; i <= qk; i++) {
            double s2 = 0;
            for (i64 s = 1; s <= qj; s++) {
                double wis = 0;
                for (i64 t = 1; t <= s; t++) wis += zel(zk, lk + i - 1, c + t - 1) * zel(zj, lj + t - 1, s);
                s2 += wis * m_realel(uj, s - 1);
            }
            w1[static_cast<size_t>(i - 1)] -= s2;
        }
        c += qj;
    }
    mmatdf* res = m_mkmat(m_tname, MT_REAL, static_cast<int>(qk), 1);
    if (!res) return;
    for (i64 i = 1; i <= qk; i++) {
        double s = 0;
        for (i64 t = 1; t <= qk; t++) s += zel(zk, lk + i - 1, t) * w1[static_cast<size_t>(t - 1)];
        m_dbl(res)[i - 1] = m_dbl(a)[i - 1] + s;
    }
    bi_close(n, res);
}

// ---- i_xtgm_get_G ------------------------------------------------------------------------------

void bii_xtgm_get_G(int, int) {
    m_xeqerrid = "i_xtgm_get_G()";
    constexpr int n = 11;
    mmatdf* a[n];
    for (int k = 0; k < n; k++) a[k] = bi_arg(n, k);
    if (!bi_check(a[0], {B_MAT, B_REAL, B_COLVEC}) || !bi_check(a[1], {B_MAT, B_ARRAY, B_REAL, B_COLVEC}) ||
        !bi_check(a[2], {B_MAT, B_ARRAY, B_REAL}) || !bi_check(a[3], {B_MAT, B_ARRAY, B_REAL, B_COLVEC}))
        return;
    for (int k = 4; k <= 7; k++)
        if (!bi_check(a[k], {B_MAT, B_REAL, B_SCALAR})) return;
    if (!bi_check(a[8], {B_MAT, B_REAL}) || !bi_check(a[9], {B_MAT, B_SCALAR, B_STRING}) ||
        !bi_check(a[10], {B_MAT, B_ARRAY, B_REAL, B_COLVEC}))
        return;
    mmatdf *y = a[0], *o = a[1], *E = a[2], *u = a[3], *Lam = a[8], *w = a[10];
    const i64 r1 = ival(a[4]), r2 = ival(a[5]), K = ival(a[6]), j = ival(a[7]);
    const bool logistic = xtgm_logistic(a[9]);
    const i64 nl = Lam->cols;
    const bool trials = logistic && w->rows > 0 && m_dbl(w)[0] < misval;
    if ((r2 >= r1 && (r1 < 1 || r2 > y->rows || r2 > o->rows || r2 > E->rows || j < 1 || j > E->cols ||
                      (j == K && logistic && (w->rows < 1 || (trials && r2 > w->rows))))) ||
        Lam->rows < nl || u->rows < nl) {
        bi_fail(3200);
        return;
    }
    const double* ov = m_dbl(o);
    const double* ev = m_dbl(E);
    const i64 ec = E->cols;
    double s = 0;
    for (i64 i = r1; i <= r2; i++) {
        double e = ev[(i - 1) * ec + (j - 1)];
        if (j == 1) e += ov[i - 1];
        s += e * m_realel(y, i - 1);
    }
    if (j == K) {
        for (i64 i = r1; i <= r2; i++) {
            double eta = ov[i - 1];
            for (i64 c = 0; c < j; c++) eta += ev[(i - 1) * ec + c];
            double b = stexp(eta);
            if (logistic) {
                b = stlog(1 + b);
                if (trials) b *= m_dbl(w)[i - 1];
            }
            s -= b;
        }
    }
    double pen = 0;
    for (i64 c = 0; c < nl; c++) {
        double t = 0;
        for (i64 k = 0; k < nl; k++) t += m_realel(Lam, c * nl + k) * m_dbl(u)[k];
        pen += t * t;
    }
    bi_closedbl(n, s - pen / 2);
}

}  // namespace

// The handlers are installed at start-up and stay.
static const resetter reset_here({});

void install_bixtgm() {
    bi_install("i_xtgm_increment_index", bii_xtgm_increment_index);
    bi_install("i_xtgm_bbsetup", bii_xtgm_bbsetup);
    bi_install("i_xtgm_update_Zgamma", bii_xtgm_update_Zgamma);
    bi_install("i_xtgm_get_gamma", bii_xtgm_get_gamma);
    bi_install("i_xtgm_get_G", bii_xtgm_get_G);
}

}  // namespace dorir
