// The LAPACK factorisations with pivoting: Householder QR with column pivoting (_hqrdp_la over
// xGEQP3, _hqrdmult applying Q or Q' over xORMQR / ZUNMQR without forming it, _hqrdq1 forming
// Q's first columns over xORGQR / ZUNGQR) and LU with partial pivoting (_lud2_la over xGETRF,
// _luinv_la over xGETRF and xGETRI, _lusolve_la over xGETRF and xGETRS). Each works in its
// arguments' own storage, converted to LAPACK order and back (biflop.h); work lengths come from
// LAPACK's block sizes or its workspace query, so that the blocked algorithms run. The inverse
// and the solver judge a matrix singular by their own tolerance rule (issingular) and report it
// through their status.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/matrix/eigen.h"
#include "engine/matrix/lapack.h"
#include "vuro/builtins-numeric/biflop.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/voview.h"

namespace dorir {

namespace {

// n * k as an int work length; false with m_xrc 3930 when it does not fit.
bool worklen(i64 n, int* out) { return la_lwork(static_cast<double>(n), out); }

// Converts each matrix in turn to LAPACK order; on a failure the ones converted are put back.
bool flopall(std::initializer_list<mmatdf*> ms) {
    for (auto m = ms.begin(); m != ms.end(); ++m) {
        if (flopin(*m)) {
            keep rc(m_xrc);  // the failure stands whatever undoing the others does
            for (auto d = ms.begin(); d != m; ++d) flopout(*d);
            return false;
        }
    }
    return true;
}

// ---- QR ---------------------------------------------------------------------------------------

// _hqrdp_la(A, tau, p): A = Q R P' in place: A then holds R and the reflectors, tau their
// factors (1 x n of A's type) and p the permutation (p[j] = k: column j of A P is column k of
// A). On entry p[j] = 1 makes column j a leading column and 0 leaves it free; a missing 1 x 1 p
// leaves every column free.
void bi_hqrdp_la(int nargs, int) {
    m_xeqerrid = "_hqrdp_la()";
    mmatdf* a = bi_arg(nargs, 0);
    mmatdf* tau = bi_arg(nargs, 1);
    mmatdf* p = bi_arg(nargs, 2);
    if (!bi_check(a, {B_MAT, B_ARRAY, B_NUMERIC}) || !bi_check(tau, {B_MAT, B_ARRAY}) ||
        !bi_check(p, {B_MAT, B_ARRAY, B_REAL, B_ROWVEC}) || !la_distinct({a, tau, p}))
        return;
    const int m = a->rows, n = a->cols, et = a->eltype;
    const blasshare share(2.0 * m * n * std::min(m, n));
    if (m < n) {
        m_xrc = 3200;
        return;
    }
    const bool allfree = p->cols == 1 && *m_dbl(p) >= misval;
    if (!allfree && p->cols != n) {
        m_xrc = 3200;
        return;
    }
    const bool miss = hasmissing(a, 1);
    if (!allfree && !miss && m > 0 && n > 0)
        for (int j = 0; j < n; j++)
            if (m_dbl(p)[j] != 0 && m_dbl(p)[j] != 1) {
                m_xrc = 3300;
                return;
            }
    std::vector<int> jpvt;
    if (!la_alloc(jpvt, n)) return;
    for (int j = 0; j < n && !allfree; j++) jpvt[j] = m_dbl(p)[j] != 0;
    if (m_remkmat(tau, et, VW_ARRAY, 1, n) || (allfree && m_remkmat(p, MT_REAL, VW_ARRAY, 1, n))) return;
    if (m > 0 && n > 0) {
        if (miss) {
            fillwithmissing(a);
            fillwithmissing(tau);
            for (int j = 0; j < n; j++) m_dbl(p)[j] = j + 1;
        } else {
            const bool cx = et == MT_COMPLEX;
            const i64 nb = la_blocksize(cx ? "ZGEQRF" : "DGEQRF", m, n, -1, -1);
            int lwork = 0, info = 0;
            std::vector<double> work, rwork;
            if (!worklen(std::max<i64>(nb, 1) * (n + 1) + 2 * static_cast<i64>(n), &lwork) ||
                !la_alloc(work, static_cast<i64>(lwork) * (cx ? 2 : 1)) || (cx && !la_alloc(rwork, 2 * static_cast<i64>(n))) ||
                flopin(a))
                return;
            if (cx)
                zgeqp3_(&m, &n, m_dbl(a), &m, jpvt.data(), m_dbl(tau), work.data(), &lwork, rwork.data(), &info);
            else
                dgeqp3_(&m, &n, m_dbl(a), &m, jpvt.data(), m_dbl(tau), work.data(), &lwork, &info);
            if (info != 0) {
                m_xrc = 3930;
                return;
            }
            for (int j = 0; j < n; j++) m_dbl(p)[j] = jpvt[j];
            if (flopout(a) || (cx && flopout(tau))) return;
        }
    }
    bi_closevoid(nargs);
}

// The checks _hqrdmult and _hqrdq1 share for H and tau; tau must hold a factor for every
// column of H.
bool qrfactors(mmatdf* h, mmatdf* tau) {
    return bi_check(h, {B_MAT, B_ARRAY, B_NUMERIC}) && bi_check(tau, {B_MAT, B_ARRAY, B_NUMERIC, B_ROWVEC});
}

// _hqrdmult(H, tau, X, t): X replaced by Q X (t = 0) or Q' X (conjugate transpose for complex
// data), Q being the product of the reflectors of H and tau.
void bi_hqrdmult(int nargs, int) {
    m_xeqerrid = "_hqrdmult()";
    mmatdf* h = bi_arg(nargs, 0);
    mmatdf* tau = bi_arg(nargs, 1);
    mmatdf* x = bi_arg(nargs, 2);
    mmatdf* t = bi_arg(nargs, 3);
    if (!qrfactors(h, tau) || !bi_check(x, {B_MAT, B_ARRAY, B_NUMERIC}) || !bi_check(t, {B_MAT, B_ARRAY, B_REAL, B_SCALAR}))
        return;
    if (h->eltype != tau->eltype || h->eltype != x->eltype) {
        m_xrc = 3250;
        return;
    }
    if (x->rows != h->rows || tau->cols < h->cols) {
        m_xrc = 3200;
        return;
    }
    if (!la_distinct({h, tau, x})) return;
    const bool cx = h->eltype == MT_COMPLEX;
    const char trans = bi_scalar(t) == 0 ? 'N' : cx ? 'C' : 'T';
    const int m = x->rows, n = x->cols, k = h->cols;
    const blasshare share(2.0 * m * n * k);
    if (h->rows > 0 && n > 0) {
        if (hasmissing(h, 1) || hasmissing(tau, 1) || hasmissing(x, 1)) {
            fillwithmissing(x);
        } else {
            int lwork = -1, info = 0;
            double q[2] = {0, 0};
            std::vector<double> work;
            auto call = [&](double* w) {
                if (cx)
                    zunmqr_("L", &trans, &m, &n, &k, m_dbl(h), &m, m_dbl(tau), m_dbl(x), &m, w, &lwork, &info, 1, 1);
                else
                    dormqr_("L", &trans, &m, &n, &k, m_dbl(h), &m, m_dbl(tau), m_dbl(x), &m, w, &lwork, &info, 1, 1);
            };
            call(q);
            if (info != 0) {
                m_xrc = 3930;
                return;
            }
            if (!la_lwork(q[0], &lwork) || !la_alloc(work, static_cast<i64>(lwork) * (cx ? 2 : 1)) || !flopall({h, x, tau}))
                return;
            call(work.data());
            if (flopout(h) || flopout(tau)) return;
            if (info != 0) {
                flopout(x);
                m_xrc = 3930;
                return;
            }
            if (flopout(x)) return;
        }
    }
    bi_closevoid(nargs);
}

// _hqrdq1(H, tau): H (m x n) replaced by the first n columns of Q.
void bi_hqrdq1(int nargs, int) {
    m_xeqerrid = "_hqrdq1()";
    mmatdf* h = bi_arg(nargs, 0);
    mmatdf* tau = bi_arg(nargs, 1);
    if (!qrfactors(h, tau)) return;
    if (h->eltype != tau->eltype) {
        m_xrc = 3250;
        return;
    }
    if (tau->cols < h->cols) {
        m_xrc = 3200;
        return;
    }
    if (!la_distinct({h, tau})) return;
    const bool cx = h->eltype == MT_COMPLEX;
    const int m = h->rows, n = h->cols;
    const blasshare share(2.0 * m * n * n);
    if (hasmissing(h, 1) || hasmissing(tau, 1)) {
        fillwithmissing(h);
    } else if (m > 0 && n > 0) {
        const i64 nb = la_blocksize(cx ? "ZUNGQR" : "DORGQR", m, n, n, -1);
        int lwork = 0, info = 0;
        std::vector<double> work;
        if (!worklen(std::max<i64>(nb, 1) * n, &lwork) || !la_alloc(work, static_cast<i64>(lwork) * (cx ? 2 : 1)) ||
            !flopall({h, tau}))
            return;
        if (cx)
            zungqr_(&m, &n, &n, m_dbl(h), &m, m_dbl(tau), work.data(), &lwork, &info);
        else
            dorgqr_(&m, &n, &n, m_dbl(h), &m, m_dbl(tau), work.data(), &lwork, &info);
        if (flopout(tau)) return;
        if (info != 0) {
            flopout(h);
            m_xrc = 3930;
            return;
        }
        if (flopout(h)) {
            fillwithmissing(h);
            return;
        }
    }
    bi_closevoid(nargs);
}

// ---- LU ---------------------------------------------------------------------------------------

// The blocked flag of a routine whose block size is nb over a dimension of k: LAPACK runs its
// blocked code when 2 <= nb < k.
double blocked(int nb, int k) { return nb >= 2 && nb < k ? 1 : 0; }

// xGETRF on a (in LAPACK order) with its pivots in ipiv; false with m_xrc 3930 when LAPACK
// refused an argument (an exactly zero pivot is no failure here).
bool la_lu(mmatdf* a, std::vector<int>& ipiv) {
    const int m = a->rows, n = a->cols;
    const blasshare share(static_cast<double>(m) * n * std::min(m, n));
    int info = 0;
    if (a->eltype == MT_COMPLEX)
        zgetrf_(&m, &n, m_dbl(a), &m, ipiv.data(), &info);
    else
        dgetrf_(&m, &n, m_dbl(a), &m, ipiv.data(), &info);
    return info >= 0 || bi_fail(3930);
}

// Whether the factored n x n A (LAPACK order) is numerically singular: a pivot |u_ii| below
// (mean |u_ii|) * tol * 1e-13 when tol > 0, below -tol when tol <= 0.
bool issingular(const mmatdf* a, double tol) {
    const int n = a->cols;
    const double* d = m_dbl(a);
    auto mag = [&](int i) {
        const i64 p = static_cast<i64>(i) * n + i;
        return a->eltype == MT_COMPLEX ? pythag(d[2 * p], d[2 * p + 1]) : std::fabs(d[p]);
    };
    double sum = 0;
    for (int i = 0; i < n; i++) sum += mag(i);
    const double threshold = tol > 0 ? sum / n * tol * 1e-13 : -tol;
    for (int i = 0; i < n; i++)
        if (mag(i) < threshold) return true;
    return false;
}

// The optional tolerance (argument k of n): absent or missing means 1.
bool lutol(int nargs, int k, double* tol) {
    *tol = 1;
    if (nargs <= k) return true;
    mmatdf* t = bi_arg(nargs, k);
    if (!bi_check(t, {B_MAT, B_SCALAR, B_ARRAY, B_REAL})) return false;
    if (bi_scalar(t) < misval) *tol = bi_scalar(t);
    return true;
}

// _lud2_la(A, p, b): A replaced by its LU factors (L unit lower, U upper), p the pivots
// (min(m, n) x 1), b the blocked flag of the factorisation.
void bi_lud2_la(int nargs, int) {
    m_xeqerrid = "_lud2_la()";
    mmatdf* a = bi_arg(nargs, 0);
    mmatdf* p = bi_arg(nargs, 1);
    mmatdf* b = bi_arg(nargs, 2);
    if (!bi_check(a, {B_MAT, B_ARRAY, B_NUMERIC}) || !bi_check(b, {B_MAT, B_ARRAY, B_SCALAR, B_REAL}) ||
        !bi_check(p, {B_MAT}) || !la_distinct({a, p, b}))
        return;
    const int m = a->rows, n = a->cols, k = std::min(m, n);
    if (hasmissing(a, 1)) {
        fillwithmissing(a);
        if (m_remkmat(p, MT_REAL, VW_ARRAY, 1, 1)) return;
        *m_dbl(p) = 1;
    } else {
        std::vector<int> ipiv;
        if (!la_alloc(ipiv, m) || m_remkmat(p, MT_REAL, VW_ARRAY, k, 1)) return;
        if (k > 0) {
            if (flopin(a)) return;
            const bool ok = la_lu(a, ipiv);
            *m_dbl(b) = blocked(la_blocksize(a->eltype == MT_COMPLEX ? "ZGETRF" : "DGETRF", m, n, -1, -1), k);
            if (flopout(a) || !ok) return;
            for (int i = 0; i < k; i++) m_dbl(p)[i] = ipiv[i];
        }
    }
    bi_closevoid(nargs);
}

// _luinv_la(A, rc [, tol]): A replaced by its inverse, rc the blocked flag of the inversion.
// Status 0 (also for missing values, which fill A), 1 when A is singular (A then missing).
void bi_luinv_la(int nargs, int) {
    m_xeqerrid = "_luinv_la()";
    mmatdf* a = bi_arg(nargs, 0);
    mmatdf* rc = bi_arg(nargs, 1);
    double tol;
    if (!bi_check(a, {B_MAT, B_ARRAY, B_NUMERIC, B_SQUARE}) || !bi_check(rc, {B_MAT, B_SCALAR, B_ARRAY, B_REAL}) ||
        !lutol(nargs, 2, &tol))
        return;
    const int n = a->rows;
    const blasshare share(2.0 * n * n * n);
    const bool cx = a->eltype == MT_COMPLEX;
    int status = 0;
    if (hasmissing(a, 1)) {
        fillwithmissing(a);
    } else if (n == 0) {
        *m_dbl(rc) = 0;
    } else {
        std::vector<int> ipiv;
        std::vector<double> work;
        const int nb = la_blocksize(cx ? "ZGETRI" : "DGETRI", n, -1, -1, -1);
        int lwork = 1, info = 0;
        if (!la_alloc(ipiv, n) || !worklen(nb > 0 ? static_cast<i64>(nb) * n : 1, &lwork) ||
            !la_alloc(work, static_cast<i64>(lwork) * (cx ? 2 : 1)) || flopin(a))
            return;
        if (!la_lu(a, ipiv)) {
            fillwithmissing(a);
            return;
        }
        if (issingular(a, tol)) {
            fillwithmissing(a);
            status = 1;
        } else {
            if (cx)
                zgetri_(&n, m_dbl(a), &n, ipiv.data(), work.data(), &lwork, &info);
            else
                dgetri_(&n, m_dbl(a), &n, ipiv.data(), work.data(), &lwork, &info);
            if (info != 0) {
                fillwithmissing(a);
                if (info < 0) {
                    m_xrc = 3930;
                    return;
                }
                status = 1;
            } else {
                *m_dbl(rc) = blocked(nb, n);
                if (flopout(a)) return;
            }
        }
    }
    bi_closedbl(nargs, status);
}

// _lusolve_la(A, B [, tol]): B replaced by the solution X of A X = B; A is consumed. Status 0
// (also for missing values, which fill B), 1 when A is singular (B then missing).
void bi_lusolve_la(int nargs, int) {
    m_xeqerrid = "_lusolve_la()";
    mmatdf* a = bi_arg(nargs, 0);
    mmatdf* b = bi_arg(nargs, 1);
    double tol;
    if (!bi_check(a, {B_MAT, B_ARRAY, B_NUMERIC, B_SQUARE}) || !bi_check(b, {B_MAT, B_ARRAY, B_NUMERIC}) ||
        !lutol(nargs, 2, &tol))
        return;
    if (b->rows != a->rows) {
        m_xrc = 3200;
        return;
    }
    if (b->eltype != a->eltype) {
        m_xrc = 3250;
        return;
    }
    if (!la_distinct({a, b})) return;
    const int n = a->rows, nrhs = b->cols;
    const blasshare share(static_cast<double>(n) * n * (n + nrhs));
    const bool cx = a->eltype == MT_COMPLEX;
    int status = 0;
    if (hasmissing(a, 1) || hasmissing(b, 1)) {
        fillwithmissing(b);
    } else if (n > 0) {
        std::vector<int> ipiv;
        if (!la_alloc(ipiv, n) || flopin(a)) return;
        if (!la_lu(a, ipiv)) {
            fillwithmissing(b);
            return;
        }
        if (issingular(a, tol)) {
            fillwithmissing(b);
            status = 1;
        } else {
            if (flopin(b)) return;
            int info = 0;
            if (cx)
                zgetrs_("N", &n, &nrhs, m_dbl(a), &n, ipiv.data(), m_dbl(b), &n, &info, 1);
            else
                dgetrs_("N", &n, &nrhs, m_dbl(a), &n, ipiv.data(), m_dbl(b), &n, &info, 1);
            if (flopout(b)) return;
            if (info != 0) {
                m_xrc = 3930;
                return;
            }
        }
    }
    if (m_remkmat(a, a->eltype, VW_ARRAY, 0, 0)) return;
    bi_closedbl(nargs, status);
}

}  // namespace

static const resetter reset_here({});

void install_biqrlu() {
    bi_install("_hqrdp_la", bi_hqrdp_la);
    bi_install("_hqrdmult", bi_hqrdmult);
    bi_install("_hqrdq1", bi_hqrdq1);
    bi_install("_lud2_la", bi_lud2_la);
    bi_install("_luinv_la", bi_luinv_la);
    bi_install("_lusolve_la", bi_lusolve_la);
}

}  // namespace dorir
