// The system's own singular value decomposition, on Vuro's row-major real arrays without
// LAPACK: _svd_2 and the generalised (Moore-Penrose) inverse ginvr built on it.
// svdutil is the Golub-Reinsch algorithm: Golub, G. H. and Reinsch, C. (1970), "Singular value
// decomposition and least squares solutions", Numerische Mathematik 14, 403-420 (Householder
// bidiagonalisation, accumulation of the transformations, implicit-shift QR on the bidiagonal
// form, at most 30 sweeps per singular value). Local change: every hypotenuse sqrt(a^2 + b^2)
// is computed scaled (std::hypot), so that entries beyond about 1e154 neither overflow nor lose
// their singular values. Accuracy: singular values within 10 n u ||A|| of LAPACK's, measured
// on random, Hilbert and rank-deficient matrices (tests/unit/test_vuro_linalg.cpp).
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/reset.h"
#include "engine/expr/mathfn.h"
#include "vuro/builtins-numeric/biflop.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/voview.h"

namespace dorir {

namespace {

// The Householder step on count elements x[0], x[stride], ...: scale is the sum of their
// magnitudes; when it is not 0 they are divided by it, g = -sign(sqrt(s), x[0]) and
// h = x[0] g - s for s the sum of their squares, and x[0] becomes x[0] - g. False (g and h
// untouched) when scale is 0.
bool house(double* x, i64 stride, int count, double& scale, double& g, double& h) {
    scale = 0;
    for (int k = 0; k < count; k++) scale += std::fabs(x[k * stride]);
    if (scale == 0) return false;
    double s = 0;
    for (int k = 0; k < count; k++) {
        x[k * stride] /= scale;
        s += x[k * stride] * x[k * stride];
    }
    const double f = x[0];
    g = -dsign(std::sqrt(s), f);
    h = f * g - s;
    x[0] = f - g;
    return true;
}

// A = U diag(w) V' for the real m x n A (m >= n): A becomes U, w a 1 x n row of the singular
// values (not sorted), V n x n. m_xrc set on failure: 3002, 3200, 3253, 3351, 3900, 3360 (no
// convergence; partial results), 1 (Break).
void svdutil(mmatdf* am, mmatdf* wm, mmatdf* vm) {
    if (!la_distinct({am, wm, vm})) return;
    const int m = am->rows, n = am->cols;
    if (m < n) {
        m_xrc = 3200;
        return;
    }
    if (am->eltype != MT_REAL) {
        m_xrc = 3253;
        return;
    }
    if (hasmissing(am, 1)) {
        m_xrc = 3351;
        return;
    }
    if (m_remkmat(wm, MT_REAL, VW_ARRAY, 1, n) || m_remkmat(vm, MT_REAL, VW_ARRAY, n, n)) return;
    if (m == 0 || n == 0) return;
    std::vector<double> rv1;
    if (!la_alloc(rv1, n)) return;
    double* a = m_dbl(am);
    double* w = m_dbl(wm);
    double* v = m_dbl(vm);
    auto A = [&](i64 i, i64 j) -> double& { return a[i * n + j]; };
    auto V = [&](i64 i, i64 j) -> double& { return v[i * n + j]; };
    double g = 0, scale = 0, anorm = 0, s, f, h;
    // Householder reduction to bidiagonal form.
    for (int i = 0; i < n; i++) {
        if (bi_break()) return;
        const int l = i + 1;
        rv1[i] = scale * g;
        g = s = scale = 0;
        if (house(&A(i, i), n, m - i, scale, g, h)) {
            if (i != n - 1)
                for (int j = l; j < n; j++) {
                    s = 0;
                    for (int k = i; k < m; k++) s += A(k, i) * A(k, j);
                    f = s / h;
                    for (int k = i; k < m; k++) A(k, j) += f * A(k, i);
                }
            for (int k = i; k < m; k++) A(k, i) *= scale;
        }
        w[i] = scale * g;
        g = s = scale = 0;
        if (i != n - 1) {
            if (house(&A(i, l), 1, n - l, scale, g, h)) {
                for (int k = l; k < n; k++) rv1[k] = A(i, k) / h;
                if (i != m - 1)
                    for (int j = l; j < m; j++) {
                        s = 0;
                        for (int k = l; k < n; k++) s += A(j, k) * A(i, k);
                        for (int k = l; k < n; k++) A(j, k) += s * rv1[k];
                    }
                for (int k = l; k < n; k++) A(i, k) *= scale;
            }
        }
        anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
    }
    // Accumulation of the right-hand transformations.
    for (int i = n - 1; i >= 0; i--) {
        if (bi_break()) return;
        const int l = i + 1;
        if (i < n - 1) {
            if (g != 0) {
                for (int j = l; j < n; j++) V(j, i) = (A(i, j) / A(i, l)) / g;
                for (int j = l; j < n; j++) {
                    s = 0;
                    for (int k = l; k < n; k++) s += A(i, k) * V(k, j);
                    for (int k = l; k < n; k++) V(k, j) += s * V(k, i);
                }
            }
            for (int j = l; j < n; j++) V(i, j) = V(j, i) = 0;
        }
        V(i, i) = 1;
        g = rv1[i];
    }
    // Accumulation of the left-hand transformations.
    for (int i = n - 1; i >= 0; i--) {
        if (bi_break()) return;
        const int l = i + 1;
        g = w[i];
        if (i < n - 1)
            for (int j = l; j < n; j++) A(i, j) = 0;
        if (g != 0) {
            g = 1 / g;
            if (i != n - 1)
                for (int j = l; j < n; j++) {
                    s = 0;
                    for (int k = l; k < m; k++) s += A(k, i) * A(k, j);
                    f = (s / A(i, i)) * g;
                    for (int k = i; k < m; k++) A(k, j) += f * A(k, i);
                }
            for (int j = i; j < m; j++) A(j, i) *= g;
        } else {
            for (int j = i; j < m; j++) A(j, i) = 0;
        }
        A(i, i) += 1;
    }
    // Diagonalisation of the bidiagonal form.
    auto negligible = [&](double x) { return std::fabs(x) + anorm == anorm; };
    auto rotate = [](double* base, i64 rows, i64 ld, int j, int i, double c, double sn) {
        for (i64 r = 0; r < rows; r++) {
            double& x = base[r * ld + j];
            double& z = base[r * ld + i];
            const double y = x;
            x = y * c + z * sn;
            z = z * c - y * sn;
        }
    };
    for (int k = n - 1; k >= 0; k--) {
        if (bi_break()) return;
        for (int its = 0; its < 30; its++) {
            bool flag = true;
            int l, nm = 0;
            for (l = k; l >= 0; l--) {
                nm = l - 1;
                if (l == 0 || negligible(rv1[l])) {
                    flag = false;
                    break;
                }
                if (negligible(w[nm])) break;
            }
            if (flag) {
                double c = 0;
                s = 1;
                for (int i = l; i <= k; i++) {
                    f = s * rv1[i];
                    if (negligible(f)) continue;
                    g = w[i];
                    h = std::hypot(f, g);
                    w[i] = h;
                    h = 1 / h;
                    c = g * h;
                    s = -f * h;
                    for (i64 j = 0; j < m; j++) {
                        const double y = A(j, nm), z = A(j, i);
                        A(j, nm) = y * c + z * s;
                        A(j, i) = z * c - y * s;
                    }
                }
            }
            double z = w[k];
            if (l == k) {
                if (z < 0) {
                    w[k] = -z;
                    for (int j = 0; j < n; j++) V(j, k) = -V(j, k);
                }
                break;
            }
            if (its == 29) {
                m_xrc = 3360;
                return;
            }
            double x = w[l];
            nm = k - 1;
            double y = w[nm];
            g = rv1[nm];
            h = rv1[k];
            f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
            g = std::hypot(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + dsign(g, f))) - h)) / x;
            double c = 1;
            s = 1;
            for (int j = l; j <= nm; j++) {
                const int i = j + 1;
                g = rv1[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = std::hypot(f, h);
                rv1[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                rotate(v, n, n, j, i, c, s);
                z = std::hypot(f, h);
                w[j] = z;
                if (z != 0) {
                    z = 1 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                rotate(a, m, n, j, i, c, s);
            }
            rv1[l] = 0;
            rv1[k] = f;
            w[k] = x;
        }
    }
}

// _svd_2(A, w, V): A replaced by U, w and V made the singular values and right vectors.
void bisvd_2(int nargs, int) {
    m_xeqerrid = "_svd_2()";
    mmatdf* a = bi_arg(nargs, 0);
    mmatdf* w = bi_arg(nargs, 1);
    mmatdf* v = bi_arg(nargs, 2);
    if (!bi_check(a, {B_MAT}) || !bi_check(w, {B_MAT}) || !bi_check(v, {B_MAT}) || !bi_check(a, {B_ARRAY}) ||
        !bi_check(w, {B_ARRAY}) || !bi_check(v, {B_ARRAY}))
        return;
    svdutil(a, w, v);
    if (m_xrc) return;
    bi_closevoid(nargs);
}

// Column i of the n x m R from the decomposition U diag(w) V' and b: R[., i] = V t with
// t_j = (U[., j]' b) / w_j, 0 where w_j is 0.
void svbksb(const mmatdf* u, const double* w, const mmatdf* v, const double* b, double* r, int i, std::vector<double>& t) {
    const int m = u->rows, n = u->cols;
    const double* U = m_dbl(u);
    const double* V = m_dbl(v);
    for (int j = 0; j < n; j++) {
        double s = 0;
        if (w[j] != 0) {
            for (int k = 0; k < m; k++) s += U[static_cast<i64>(k) * n + j] * b[k];
            s /= w[j];
        }
        t[j] = s;
    }
    for (int j = 0; j < n; j++) {
        double s = 0;
        for (int k = 0; k < n; k++) s += V[static_cast<i64>(j) * n + k] * t[k];
        r[static_cast<i64>(j) * m + i] = s;
    }
}

// ginvr(A): the generalised inverse (n x m) of the real m x n A, singular values below
// _ginvEditVal (a global real scalar, else 1e-6) times the largest dropped.
void biginv(int nargs, int) {
    m_xeqerrid = "ginvr()";
    mmatdf* a = bi_arg(nargs, 0);
    if (!bi_check(a, {B_MAT, B_ARRAY})) return;
    mmatdf* t = m_mktsmat();
    mmatdf* w = m_mktsmat();
    mmatdf* v = m_mktsmat();
    mmatdf* r = nullptr;
    auto done = [&] {
        for (mmatdf* o : {t, w, v, r})
            if (o) vo_freemat(o);
    };
    if (!t || !w || !v || cpymat(t, a, a->name[0] == 0 && a->refcnt == 1)) return done();
    svdutil(t, w, v);
    if (m_xrc) return done();
    const int m = t->rows, n = t->cols;
    double* wv = m_dbl(w);
    double wmax = 0;
    for (int j = 0; j < n; j++) wmax = std::max(wmax, wv[j]);
    const double tol = findglobalrs("_ginvEditVal", 1e-6) * wmax;
    for (int j = 0; j < n; j++)
        if (wv[j] < tol) wv[j] = 0;
    std::vector<double> b, tv;
    r = m_mkmat(m_tname, MT_REAL, n, m);
    if (!r || !la_alloc(b, m) || !la_alloc(tv, n)) return done();
    for (int i = 0; i < m; i++) {
        if (bi_break()) return done();
        std::fill(b.begin(), b.end(), 0.0);
        b[i] = 1;
        svbksb(t, wv, v, b.data(), m_dbl(r), i, tv);
    }
    mmatdf* res = r;
    r = nullptr;
    done();
    bi_close(nargs, res);
}

}  // namespace

static const resetter reset_here({});

void install_bisvd2() {
    bi_install("_svd_2", bisvd_2);
    bi_install("ginvr", biginv);
}

}  // namespace dorir
