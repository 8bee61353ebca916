// Symmetric eigen decomposition (LAPACK dsyevr: Dhillon and Parlett's MRRR algorithm,
// "Multiple representations to compute orthogonal eigenvectors of symmetric tridiagonal
// matrices", Linear Algebra Appl. 387 (2004) 1-28) and the singular value decomposition
// (LAPACK dgesdd, divide and conquer). Both are backward stable: each eigen- or singular
// value is within a small multiple of n u |A| of the exact one (u = 2^-53). The program's
// own rules are applied afterwards: eigenvalues in descending order with the vector of each
// turned so that its components sum to a non-negative value; singular vectors turned so that
// each column of U sums to a non-negative value.
#include "engine/matrix/eigen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/data/memory.h"
#include "engine/base/errors.h"
#include "engine/matrix/lapack.h"

namespace dorir {

double pythag(double a, double b) {
    double p = std::fmax(std::fabs(a), std::fabs(b));
    if (p == 0) return 0;
    double q = std::fmin(std::fabs(a), std::fabs(b));
    double r = (q / p) * (q / p);
    for (;;) {
        double t = 4 + r;
        if (t == 4) break;
        double s = r / t, u = 1 + 2 * s;
        p *= u;
        r = (s / u) * (s / u) * r;
    }
    return p;
}

int eigenrs_ld(int n, double* a, int ld, double* d) {
    const blasshare share(4.0 * n * n * n);
    // The row-major lower triangle is the upper triangle of the column-major view.
    std::vector<double> t(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int i = 0; i < n; i++)
        for (int j = 0; j <= i; j++) t[static_cast<size_t>(i) * n + j] = a[static_cast<size_t>(i) * ld + j];
    std::vector<double> w(static_cast<size_t>(n)), z(static_cast<size_t>(n) * static_cast<size_t>(n));
    std::vector<int> isuppz(2 * static_cast<size_t>(n));
    int m = 0, info = 0, lwork = -1, liwork = -1, iw = 0;
    double vl = 0, vu = 0, abstol = 0, wq = 0;
    int il = 0, iu = 0;
    dsyevr_("V", "A", "U", &n, t.data(), &n, &vl, &vu, &il, &iu, &abstol, &m, w.data(), z.data(), &n, isuppz.data(), &wq,
            &lwork, &iw, &liwork, &info, 1, 1, 1);
    lwork = std::max(static_cast<int>(wq), 26 * n);
    liwork = std::max(iw, 10 * n);
    std::vector<double> work(static_cast<size_t>(lwork));
    std::vector<int> iwork(static_cast<size_t>(liwork));
    info = lapack_guard([&] {
        int inf = 0;
        dsyevr_("V", "A", "U", &n, t.data(), &n, &vl, &vu, &il, &iu, &abstol, &m, w.data(), z.data(), &n, isuppz.data(),
                work.data(), &lwork, iwork.data(), &liwork, &inf, 1, 1, 1);
        return inf;
    });
    if (info != 0 || m != n) return 1;
    // Ascending from the library: descending order, equal values keeping their places in the
    // library's order. Within an eigenvalue of several vectors any orthonormal basis is an
    // answer; the one given is the library's (for -2 I(2) the columns come as e2, e1), not the
    // order of the diagonal that a reduction to tridiagonal form would keep.
    std::vector<int> order(static_cast<size_t>(n));
    for (int k = 0; k < n; k++) order[static_cast<size_t>(k)] = k;
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return w[static_cast<size_t>(x)] > w[static_cast<size_t>(y)]; });
    std::vector<double> sign(static_cast<size_t>(n));
    for (int k = 0; k < n; k++) {
        int src = order[static_cast<size_t>(k)];
        const double* col = z.data() + static_cast<size_t>(src) * n;
        double sum = 0;
        for (int i = 0; i < n; i++) sum += col[i];
        sign[static_cast<size_t>(k)] = sum < 0 ? -1 : 1;
        d[k] = w[static_cast<size_t>(src)];
    }
    // Column k of a is vector order[k]: a transpose of z, in tiles.
    const int T = 32;
    for (int kb = 0; kb < n; kb += T)
        for (int ib = 0; ib < n; ib += T)
            for (int k = kb; k < std::min(kb + T, n); k++) {
                const double* col = z.data() + static_cast<size_t>(order[static_cast<size_t>(k)]) * n;
                for (int i = ib; i < std::min(ib + T, n); i++) a[static_cast<size_t>(i) * ld + k] = sign[static_cast<size_t>(k)] * col[i];
            }
    return 0;
}

int eigenrs(int n, double* a, double* d) { return eigenrs_ld(n, a, matsize, d); }

int svd_rm(int m, int n, const double* a, double* u, double* w, double* v) {
    const blasshare share(4.0 * m * n * n);
    // The singular values come largest first, as dgesdd sorts them, rather than in the order
    // of a diagonalisation (the README says so); the columns of U and V follow them.
    // Row-major A (m x n) is the column-major n x m matrix A'. With A' = P S Q' (P n x n,
    // Q' n x m), A = Q S P': U = Q, whose column-major transpose Q' read row-major is U
    // itself, and V = P.
    std::vector<double> t(a, a + static_cast<size_t>(m) * static_cast<size_t>(n));
    std::vector<double> p(static_cast<size_t>(n) * static_cast<size_t>(n));
    std::vector<int> iwork(8 * static_cast<size_t>(n));
    int info = 0, lwork = -1, ldt = n, ldp = n, ldq = n;
    double wq = 0;
    dgesdd_("S", &n, &m, t.data(), &ldt, w, p.data(), &ldp, u, &ldq, &wq, &lwork, iwork.data(), &info, 1);
    lwork = std::max(static_cast<int>(wq), 1);
    std::vector<double> work(static_cast<size_t>(lwork));
    info = lapack_guard([&] {
        int inf = 0;
        dgesdd_("S", &n, &m, t.data(), &ldt, w, p.data(), &ldp, u, &ldq, work.data(), &lwork, iwork.data(), &inf, 1);
        return inf;
    });
    if (info > 0) return error(RC_NOCONVERGE);
    if (info < 0) return error(LAPACK_FAILED);
    // Column sums of U, row by row; then the signs applied in the same order.
    std::vector<double> sum(static_cast<size_t>(n), 0.0), sg(static_cast<size_t>(n));
    for (int i = 0; i < m; i++)
        for (int j = 0; j < n; j++) sum[static_cast<size_t>(j)] += u[static_cast<size_t>(i) * n + j];
    for (int j = 0; j < n; j++) sg[static_cast<size_t>(j)] = sum[static_cast<size_t>(j)] < 0 ? -1 : 1;
    for (int i = 0; i < m; i++)
        for (int j = 0; j < n; j++) u[static_cast<size_t>(i) * n + j] *= sg[static_cast<size_t>(j)];
    const int T = 32;
    for (int ib = 0; ib < n; ib += T)
        for (int jb = 0; jb < n; jb += T)
            for (int i = ib; i < std::min(ib + T, n); i++)
                for (int j = jb; j < std::min(jb + T, n); j++)
                    v[static_cast<size_t>(i) * n + j] = sg[static_cast<size_t>(j)] * p[static_cast<size_t>(j) * n + i];
    return 0;
}

}  // namespace dorir
