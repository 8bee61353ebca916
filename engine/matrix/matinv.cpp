// inv(), invsym(), cholesky(), sweep() and corr() of matrix expressions.
//
// inv(): Crout's LU with implicit partial pivoting (Press, Teukolsky, Vetterling and Flannery,
// Numerical Recipes, 2nd ed., 1992, ludcmp/lubksb). Scaling every row by the inverse of its
// largest magnitude turns implicit pivoting into plain partial pivoting on the scaled matrix
// (elimination keeps each row's scale), so the scaled matrix is factored by LAPACK's blocked
// dgetrf and inverted by dgetri; the inverse of A is the inverse of the scaled matrix with its
// columns scaled back. A zero row or an exactly zero pivot is singular (504). Ties between
// equal scaled candidates go to the first row (LAPACK's choice) rather than the last.
// cholesky(): LAPACK's dpotrf, then the program's pivot test on every diagonal: the squared
// pivot must exceed A(k,k) x 1.176836407e-16 x (k+1), else 506.
// invsym(): the sweep inversion of sweep.cpp. sweep() and corr() are element loops.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/base/rc.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/matrix/lapack.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/spout.h"

namespace dorir {

static const char* nm(const char* pname) { return pname + 1; }
static bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }


static int mustp(const char* pname, matdf* h) { return umatmustset(nm(pname), mxnmt(pname), h); }

static void eraseres(const char* res) { umaterase(nm(res), mxnmt(res)); }

// ---- inv() ----------------------------------------------------------------------------------------

// Inverts the n x n row-major matrix a in place; 0 or 504 (singular: printed).
int lu_invert(double* a, int n) {
    const blasshare share(2.0 * n * n * n);
    std::vector<double> scale(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        double big = 0;
        for (int j = 0; j < n; j++) big = std::fmax(big, std::fabs(a[static_cast<size_t>(i) * n + j]));
        if (big == 0) return error(RC_MATMISSING);
        scale[static_cast<size_t>(i)] = 1 / big;
        for (int j = 0; j < n; j++) a[static_cast<size_t>(i) * n + j] *= scale[static_cast<size_t>(i)];
    }
    // Factor S itself (row pivoting): copy it column-major, invert, and read it back.
    std::vector<double> t(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) t[static_cast<size_t>(j) * n + i] = a[static_cast<size_t>(i) * n + j];
    std::vector<int> ipiv(static_cast<size_t>(n));
    int info = lapack_guard([&] {
        int inf = 0;
        dgetrf_(&n, &n, t.data(), &n, ipiv.data(), &inf);
        return inf;
    });
    if (info > 0) return error(RC_MATMISSING);
    if (info < 0) return error(LAPACK_FAILED);
    int lwork = -1;
    double q = 0;
    dgetri_(&n, t.data(), &n, ipiv.data(), &q, &lwork, &info);
    lwork = static_cast<int>(q) > n ? static_cast<int>(q) : n;
    std::vector<double> work(static_cast<size_t>(lwork));
    info = lapack_guard([&] {
        int inf = 0;
        dgetri_(&n, t.data(), &n, ipiv.data(), work.data(), &lwork, &inf);
        return inf;
    });
    if (info > 0) return error(RC_MATMISSING);
    if (info < 0) return error(LAPACK_FAILED);
    // inv(S) = inv(DA) = inv(A) inv(D), so inv(A) = inv(S) D: column j scaled by scale[j].
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            a[static_cast<size_t>(i) * n + j] = t[static_cast<size_t>(j) * n + i] * scale[static_cast<size_t>(j)];
    return 0;
}

int umatnsinv(const char* res, const char* a, u8 keep) {
    matdf A;
    if (int rc = mustp(a, &A)) return rc;
    if (A.rows != A.cols) return error(RC_CONFORM);
    if (int rc = umatnotmiss(&A, 0, "inv()")) return rc;
    int n = A.rows;
    if (n > matsize) return error(RC_MATSIZE);
    int rc = rcguard([&] {
        std::vector<double> v = matdense(&A);
        if (int r = lu_invert(v.data(), n)) return r;
        if (!keep && !same(res, a)) eraseres(res);
        return umatstore(res, MAT_FULL, v.data(), n, n, n);
    });
    if (rc) return rc;
    return cpstripesexch(res, a);
}

// ---- invsym() -------------------------------------------------------------------------------------

int umatsyminv(const char* res, const char* a) {
    matdf A;
    if (int rc = mustp(a, &A)) return rc;
    if (A.rows != A.cols) return error(RC_CONFORM);
    if (!issymhandle(&A)) return error(RC_NOTSYMMETRIC);
    int n = A.rows;
    if (n > matsize) return error(RC_MATSIZE);
    if (int rc = umatnotmiss(&A, 1, "invsym()")) return rc;
    int rc = rcguard([&] {
        std::vector<double> v = matdense(&A);
        if (int r = matrin_ld(v.data(), n, 0, n - 1, nullptr, -1)) return r;
        if (!same(res, a)) eraseres(res);
        return umatstore(res, MAT_SYMMETRIC, v.data(), n, n, n);
    });
    if (rc) return rc;
    return cpstripesexch(res, a);
}

// ---- cholesky() -------------------------------------------------------------------------------------

int umatcholesky(const char* res, const char* a, u8 keep) {
    matdf A;
    if (int rc = mustp(a, &A)) return rc;
    if (A.rows != A.cols) return error(RC_CONFORM);
    if (!issymhandle(&A)) return error(RC_NOTSYMMETRIC);
    if (int rc = umatnotmiss(&A, 1, "cholesky()")) return rc;
    int n = A.rows;
    if (n > matsize) return error(RC_MATSIZE);
    const blasshare share(static_cast<double>(n) * n * n / 3);
    int rc = rcguard([&] {
        // The lower triangle of A (row-major) is the upper triangle of the column-major view:
        // factor that as U'U; U read row-major is the lower factor L.
        std::vector<double> v = matdense(&A);
        int info = lapack_guard([&] {
            int inf = 0;
            dpotrf_("U", &n, v.data(), &n, &inf, 1);
            return inf;
        });
        if (info < 0) return error(LAPACK_FAILED);
        if (info > 0) return error(RC_NOTPOSDEF);
        for (int k = 0; k < n; k++) {
            double l = v[static_cast<size_t>(k) * n + k];
            if (!(l * l > matel(&A, k, k) * 1.176836407e-16 * (k + 1))) return error(RC_NOTPOSDEF);
            // dpotrf leaves the other triangle as it was: zeros above the diagonal.
            std::fill(v.begin() + static_cast<long>(k) * n + k + 1, v.begin() + static_cast<long>(k + 1) * n, 0.0);
        }
        if (!keep && !same(res, a)) eraseres(res);
        return umatstore(res, MAT_FULL, v.data(), n, n, n);
    });
    if (rc) return rc;
    if (!same(res, a)) return cpstripes(res, a, 1);
    return 0;
}

// ---- sweep() ----------------------------------------------------------------------------------------

int umatsweep(const char* res, const char* a, u8 keep, double kk) {
    matdf A;
    if (int rc = mustp(a, &A)) return rc;
    if (A.rows != A.cols || kk >= misval) return error(RC_CONFORM);
    int k = int4ofdouble(kk);
    int n = A.rows;
    if (k < 1 || k > n) return error(RC_CONFORM);
    if (n > matsize) return error(RC_MATSIZE);
    if (int rc = umatnotmiss(&A, 0, "sweep()")) return rc;
    int p = k - 1;
    int rc = rcguard([&] {
        std::vector<double> in = matdense(&A), out(in.size());
        double d = in[static_cast<size_t>(p) * n + p];
        if (d == 0) {
            c_outlev = LEV_ERROR;
            spout21("sweep(): ");
            return error(RC_ZERODIAG);
        }
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++) {
                double x;
                if (i == p && j == p)
                    x = 1 / d;
                else if (i == p)
                    x = in[static_cast<size_t>(p) * n + j] / d;
                else if (j == p)
                    x = -in[static_cast<size_t>(i) * n + p] / d;
                else
                    x = in[static_cast<size_t>(i) * n + j] - in[static_cast<size_t>(i) * n + p] * in[static_cast<size_t>(p) * n + j] / d;
                out[static_cast<size_t>(i) * n + j] = x;
            }
        if (!keep && !same(res, a)) eraseres(res);
        return umatstore(res, MAT_FULL, out.data(), n, n, n);
    });
    if (rc) return rc;
    if (!same(res, a))
        if (int r = cpstripes(res, a, 1)) return r;
    // The swept variable's row and column names change places.
    int nr = 0, nc = 0;
    mstripedf* sr = find_mstripe(nm(res), mxnrt(res), &nr);
    mstripedf* sc = find_mstripe(nm(res), mxnct(res), &nc);
    if (sr && sc && p < nr && p < nc) std::swap(sr[p], sc[p]);
    return 0;
}

// ---- corr() -----------------------------------------------------------------------------------------

int umatcorr(const char* res, const char* a, u8 keep) {
    matdf A;
    if (int rc = mustp(a, &A)) return rc;
    if (A.rows != A.cols) return error(RC_CONFORM);
    if (!issymhandle(&A)) return error(RC_NOTSYMMETRIC);
    int n = A.rows;
    if (n > matsize) return error(RC_MATSIZE);
    if (int rc = umatnotmiss(&A, 1, "corr()")) return rc;
    int rc = rcguard([&]() -> int {
        std::vector<double> v = matdense(&A);
        for (int i = 0; i < n; i++) {
            double d = v[static_cast<size_t>(i) * n + i];
            if (d <= 0) {
                c_outlev = LEV_ERROR;
                spout21("corr(): matrix has zero or negative values on diagonal\n");
                return RC_MATMISSING;
            }
            double si = std::sqrt(d);
            v[static_cast<size_t>(i) * n + i] = si;
            for (int j = 0; j < i; j++)
                v[static_cast<size_t>(i) * n + j] = v[static_cast<size_t>(j) * n + i] / (si * v[static_cast<size_t>(j) * n + j]);
        }
        for (int i = 0; i < n; i++) v[static_cast<size_t>(i) * n + i] = 1;
        if (!keep && !same(res, a)) eraseres(res);
        return umatstore(res, MAT_SYMMETRIC, v.data(), n, n, n);
    });
    if (rc) return rc;
    if (!same(res, a)) return cpstripes(res, a, 1);
    return 0;
}

}  // namespace dorir
