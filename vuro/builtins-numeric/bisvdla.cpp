// The LAPACK decompositions of singular values and eigenvalues: _svd_la (xGESDD, divide and
// conquer), _symeigen_la (xSYEVD / ZHEEVD, all eigenvalues of a symmetric or Hermitian matrix)
// and _eigen_la (xGEEVX, eigenvalues, right or left eigenvectors and the condition numbers of
// the eigenvalues of a general matrix). Every one follows one protocol: the arguments are
// checked before anything is written; a missing value in the input calls no routine and gives
// missing outputs; the input is converted to LAPACK order in its own block (it is LAPACK's
// work matrix and is consumed); the work arrays are sized by LAPACK's workspace query and held
// in vectors freed on every path; INFO < 0 (an argument LAPACK refused, reported by its
// illegal-parameter hook) gives 3930, INFO > 0 (no convergence) a status of 1 with missing or
// empty outputs. The library does not poll Break; the machine sees it after the call.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/reset.h"
#include "engine/matrix/lapack.h"
#include "vuro/builtins-numeric/biflop.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/voview.h"

namespace dorir {

namespace {

// The identity of m's shape (square), both planes for a complex m.
void identity(mmatdf* m) {
    const i64 n = m->rows, e = m_nel(m) * (m->eltype == MT_COMPLEX ? 2 : 1);
    double* d = m_dbl(m);
    std::fill(d, d + e, 0.0);
    for (i64 i = 0; i < n && i < m->cols; i++) d[i * m->cols + i] = 1;
}

// ---- _svd_la ----------------------------------------------------------------------------------

// The decomposition proper on a checked, non-empty A without missing values, outputs shaped.
// 0 computed, 1 not converged, -1 with m_xrc set.
int svd_work(char job, mmatdf* a, mmatdf* u, mmatdf* s, mmatdf* vt) {
    const int m = a->rows, n = a->cols, mn = std::min(m, n), mx = std::max(m, n);
    const blasshare share(4.0 * mx * mn * mn);
    const bool cx = a->eltype == MT_COMPLEX;
    std::vector<int> iwork;
    std::vector<double> rwork, work;
    double dummy[2] = {0, 0};
    double* up = job == 'A' ? m_dbl(u) : dummy;
    double* vtp = job == 'N' ? dummy : m_dbl(vt);
    const int ldu = m, ldvt = n;
    if (!la_alloc(iwork, 8 * static_cast<i64>(mn))) return -1;
    if (cx) {
        const i64 k = mn;
        const i64 big = std::max(5 * k * k + 5 * k, 2 * static_cast<i64>(mx) * k + 2 * k * k + k);
        if (!la_alloc(rwork, job == 'N' ? 7 * k : big)) return -1;
    }
    if (flopin(a)) return -1;
    int lwork = -1, info = 0;
    double q[2] = {0, 0};
    if (cx)
        zgesdd_(&job, &m, &n, m_dbl(a), &m, m_dbl(s), up, &ldu, vtp, &ldvt, q, &lwork, rwork.data(), iwork.data(), &info, 1);
    else
        dgesdd_(&job, &m, &n, m_dbl(a), &m, m_dbl(s), up, &ldu, vtp, &ldvt, q, &lwork, iwork.data(), &info, 1);
    if (info < 0) return bi_fail(3930), -1;
    if (!la_lwork(q[0], &lwork) || !la_alloc(work, static_cast<i64>(lwork) * (cx ? 2 : 1))) return -1;
    if (cx)
        zgesdd_(&job, &m, &n, m_dbl(a), &m, m_dbl(s), up, &ldu, vtp, &ldvt, work.data(), &lwork, rwork.data(),
                iwork.data(), &info, 1);
    else
        dgesdd_(&job, &m, &n, m_dbl(a), &m, m_dbl(s), up, &ldu, vtp, &ldvt, work.data(), &lwork, iwork.data(), &info, 1);
    if (info < 0) return bi_fail(3930), -1;
    if (info > 0) return 1;
    if (job == 'O' && flopout(a)) return -1;
    if (job == 'A' && flopout(u)) return -1;
    if (job != 'N' && flopout(vt)) return -1;
    return 0;
}

// _svd_la(A, s), _svd_la(A, s, Vt), _svd_la(A, U, s, Vt): a real status, 0 computed, 1 outputs
// missing (A has missing values, or no convergence). A is consumed by jobs N and A, and holds
// the first cols(A) left singular vectors after job O.
void bi_svd_la(int nargs, int) {
    m_xeqerrid = "_svd_la()";
    if (nargs < 2 || nargs > 4) {
        m_xrc = 3001;
        return;
    }
    const char job = nargs == 2 ? 'N' : nargs == 3 ? 'O' : 'A';
    mmatdf* a = bi_arg(nargs, 0);
    mmatdf* u = job == 'A' ? bi_arg(nargs, 1) : nullptr;
    mmatdf* s = bi_arg(nargs, job == 'A' ? 2 : 1);
    mmatdf* vt = job == 'N' ? nullptr : bi_arg(nargs, nargs - 1);
    if (!bi_check(a, {B_MAT, B_ARRAY, B_NUMERIC}) || !la_distinct({a, u, s, vt})) return;
    const int m = a->rows, n = a->cols, et = a->eltype;
    const bool miss = hasmissing(a, 1);
    if (!miss && job == 'O' && m < n) {
        m_xrc = 3200;
        return;
    }
    if (m_remkmat(s, MT_REAL, VW_ARRAY, std::min(m, n), 1)) return;
    int status = 1;
    if (!miss) {
        if (vt && m_remkmat(vt, et, VW_ARRAY, n, n)) return;
        if (u && m_remkmat(u, et, VW_ARRAY, m, m)) return;
        if (m == 0 || n == 0) {
            // Nothing to decompose: the singular vectors of an empty matrix are the identity.
            if (u) identity(u);
            if (vt) identity(vt);
            status = 0;
        } else {
            status = svd_work(job, a, u, s, vt);
            if (status < 0) return;
        }
    }
    if (status == 1) {
        fillwithmissing(s);
        if (job == 'O' && (remakemiss(vt, et, n, n) || fillwithmissing(a))) return;
        if (job == 'A' && (remakemiss(vt, et, n, n) || remakemiss(u, et, m, m))) return;
    }
    if (job != 'O' && m_remkmat(a, et, VW_ARRAY, 0, 0)) return;
    bi_closedbl(nargs, status);
}

// ---- _symeigen_la ------------------------------------------------------------------------------

// The decomposition of a checked n x n A (n > 0, no missing values) with L (and X) shaped.
// 0 computed, 1 not converged, -1 with m_xrc set. A is in LAPACK's hands on return. The divide
// and conquer drivers xSYEVD / ZHEEVD compute the eigenvectors in A's own storage (they then
// move to X with the block) several times faster than the expert drivers' inverse iteration,
// and orthogonal to working precision.
int seigen_work(bool vec, mmatdf* a, mmatdf* x, mmatdf* l) {
    const int n = a->cols;
    const blasshare share(4.0 * n * n * n);
    const bool cx = a->eltype == MT_COMPLEX;
    const char jobz = vec ? 'V' : 'N';
    int info = 0, lwork = -1, lrwork = -1, liwork = -1;
    std::vector<int> iwork;
    std::vector<double> rwork, work;
    if (cx && flopin(a)) return -1;
    double q[2] = {0, 0}, rq = 0;
    int iq = 0;
    auto call = [&](double* w, double* rw, int* iw) {
        if (cx)
            zheevd_(&jobz, "L", &n, m_dbl(a), &n, m_dbl(l), w, &lwork, rw, &lrwork, iw, &liwork, &info, 1, 1);
        else
            dsyevd_(&jobz, "L", &n, m_dbl(a), &n, m_dbl(l), w, &lwork, iw, &liwork, &info, 1, 1);
    };
    call(q, &rq, &iq);
    if (info != 0) return bi_fail(3930), -1;
    if (!la_lwork(q[0], &lwork) || !la_lwork(iq, &liwork) || (cx && !la_lwork(rq, &lrwork))) return -1;
    if (!la_alloc(work, static_cast<i64>(lwork) * (cx ? 2 : 1)) || !la_alloc(iwork, liwork) ||
        (cx && !la_alloc(rwork, lrwork)))
        return -1;
    call(work.data(), cx ? rwork.data() : nullptr, iwork.data());
    if (info < 0) return bi_fail(3930), -1;
    if (info > 0) return 1;
    if (vec) m_swapmat(a, x);
    return 0;
}

// _symeigen_la(v, A, X, L): the eigenvalues of the symmetric (Hermitian) A ascending in the
// real row L, with the eigenvectors in the columns of X when v is exactly 1. A real A is read
// from its upper triangle, a complex one from its lower; A is consumed. Status 0 (also for
// missing values, whose outputs are missing), 1 when eigenvectors did not converge.
void bi_seigen_work_la(int nargs, int) {
    m_xeqerrid = "_symeigen_la()";
    if (nargs != 4) {
        m_xrc = 3001;
        return;
    }
    mmatdf* v = bi_arg(nargs, 0);
    mmatdf* a = bi_arg(nargs, 1);
    mmatdf* x = bi_arg(nargs, 2);
    mmatdf* l = bi_arg(nargs, 3);
    if (!la_realscalar(v) || !bi_check(a, {B_MAT, B_ARRAY, B_NUMERIC, B_SQUARE}) || !la_distinct({a, x, l})) return;
    const bool vec = bi_scalar(v) == 1;
    const int n = a->cols, et = a->eltype;
    int status = 0;
    if (hasmissing(a, 1)) {
        if (m_remkmat(a, et, VW_ARRAY, 0, 0) || (vec && remakemiss(x, et, n, n)) || remakemiss(l, MT_REAL, 1, n)) return;
    } else if (n == 0) {
        if ((vec && m_remkmat(x, et, VW_ARRAY, 0, 0)) || m_remkmat(l, MT_REAL, VW_ARRAY, 1, 0)) return;
    } else {
        if (m_remkmat(l, MT_REAL, VW_ARRAY, 1, n)) return;
        status = seigen_work(vec, a, x, l);
        if (status < 0) return;
        if (m_remkmat(a, et, VW_ARRAY, 0, 0)) return;
        if (status == 1) {
            if ((vec && m_remkmat(x, et, VW_ARRAY, 0, 0)) || m_remkmat(l, MT_REAL, VW_ARRAY, 1, 0)) return;
        } else if (vec && flopout(x)) {
            return;
        }
    }
    bi_closedbl(nargs, status);
}

// ---- _eigen_la -------------------------------------------------------------------------------

// The roles of _eigen_la's arguments.
struct eigenargs {
    int job;        // 1 right eigenvectors, 2 left ones (conjugate transposed, in rows), 0 none
    bool rcond;     // reciprocal condition numbers of the eigenvalues wanted
    mmatdf* a;      // the square input, consumed
    mmatdf* vecs;   // the eigenvectors (jobs 1 and 2)
    mmatdf* vals;   // the eigenvalues: complex 1 x n (n x 1 in job 2)
    mmatdf* rc;     // the condition numbers when wanted: real 1 x n (n x 1 in job 2)
};

// Reshapes the values (and condition numbers) to an n-vector of the job's orientation.
int shapevec(mmatdf* m, int eltype, int job, int n) {
    return job == 2 ? m_remkmat(m, eltype, VW_ARRAY, n, 1) : m_remkmat(m, eltype, VW_ARRAY, 1, n);
}

// The empty outputs of n = 0 and of non-convergence; false after 3900.
bool putnull(const eigenargs& e) {
    if (shapevec(e.vals, MT_COMPLEX, e.job, 0)) return false;
    if (e.rcond && shapevec(e.rc, MT_REAL, e.job, 0)) return false;
    if (e.job && m_remkmat(e.vecs, MT_COMPLEX, VW_ARRAY, 0, 0)) return false;
    return true;
}

// The complex eigenvector matrix from the real LAPACK array vr (column-major, n x n): a
// conjugate pair of eigenvalues at k, k + 1 (|Im| > 1e-16) keeps the real part of its vector in
// column k and the imaginary part in column k + 1. Job 1 fills columns, job 2 rows with the
// conjugates (so that row k is the conjugate transpose of left eigenvector k).
void repack_real_vecs(const double* vr, mmatdf* vecs, int job, int n, const double* wi) {
    double* re = m_dbl(vecs);
    double* im = m_imag(vecs);
    auto put = [&](int i, int k, double x, double y) {
        const i64 at = job == 1 ? static_cast<i64>(i) * n + k : static_cast<i64>(k) * n + i;
        re[at] = x;
        im[at] = job == 1 ? y : -y;
    };
    for (int k = 0; k < n;) {
        const double* c = vr + static_cast<i64>(k) * n;
        if (std::fabs(wi[k]) > 1e-16 && k + 1 < n) {
            const double* d = c + n;
            for (int i = 0; i < n; i++) {
                put(i, k, c[i], d[i]);
                put(i, k + 1, c[i], -d[i]);
            }
            k += 2;
        } else {
            for (int i = 0; i < n; i++) put(i, k, c[i], 0);
            k += 1;
        }
    }
}

// The decomposition of a checked n x n A (n > 0, no missing values). 0 computed, 1 not
// converged, -1 with m_xrc set.
int get_eigen_la(const eigenargs& e, char balanc) {
    const int n = e.a->cols;
    const blasshare share(10.0 * n * n * n);
    const i64 nn = static_cast<i64>(n) * n;
    const bool cx = e.a->eltype == MT_COMPLEX;
    const char jobvl = e.rcond || e.job == 2 ? 'V' : 'N';
    const char jobvr = e.rcond || e.job == 1 ? 'V' : 'N';
    const char sense = e.rcond ? 'E' : 'N';
    if (shapevec(e.vals, MT_COMPLEX, e.job, n)) return -1;
    if (e.rcond && shapevec(e.rc, MT_REAL, e.job, n)) return -1;
    if (cx && e.job && m_remkmat(e.vecs, MT_COMPLEX, VW_ARRAY, n, n)) return -1;
    const int w = cx ? 2 : 1;  // doubles an element
    std::vector<double> vlbuf, vrbuf, scale, rwork, work, place;
    if (!la_alloc(scale, n) || !la_alloc(place, 2)) return -1;
    double* vl = place.data();
    double* vr = place.data();
    if (cx && e.job == 2) vl = m_dbl(e.vecs);
    else if (jobvl == 'V') {
        if (!la_alloc(vlbuf, nn * w)) return -1;
        vl = vlbuf.data();
    }
    if (cx && e.job == 1) vr = m_dbl(e.vecs);
    else if (jobvr == 'V') {
        if (!la_alloc(vrbuf, nn * w)) return -1;
        vr = vrbuf.data();
    }
    double* rconde = e.rcond ? m_dbl(e.rc) : place.data();
    double rcondv[1] = {0};
    if (cx && !la_alloc(rwork, 2 * static_cast<i64>(n))) return -1;
    if (flopin(e.a)) return -1;
    int ilo = 0, ihi = 0, info = 0, lwork = -1, iwork[1] = {0};
    double abnrm = 0, q[2] = {0, 0};
    double* vals = m_dbl(e.vals);
    auto call = [&](double* wk) {
        if (cx)
            zgeevx_(&balanc, &jobvl, &jobvr, &sense, &n, m_dbl(e.a), &n, vals, vl, &n, vr, &n, &ilo, &ihi, scale.data(),
                    &abnrm, rconde, rcondv, wk, &lwork, rwork.data(), &info, 1, 1, 1, 1);
        else
            dgeevx_(&balanc, &jobvl, &jobvr, &sense, &n, m_dbl(e.a), &n, vals, vals + n, vl, &n, vr, &n, &ilo, &ihi,
                    scale.data(), &abnrm, rconde, rcondv, wk, &lwork, iwork, &info, 1, 1, 1, 1);
    };
    call(q);
    if (info != 0) return bi_fail(3930), -1;
    if (!la_lwork(q[0], &lwork) || !la_alloc(work, static_cast<i64>(lwork) * w)) return -1;
    call(work.data());
    if (m_remkmat(e.a, e.a->eltype, VW_ARRAY, 0, 0)) return -1;
    if (info < 0) return bi_fail(3930), -1;
    if (info > 0) return putnull(e) ? 1 : -1;
    if (!cx) {
        if (e.job) {
            if (m_remkmat(e.vecs, MT_COMPLEX, VW_ARRAY, n, n)) return -1;
            repack_real_vecs(e.job == 1 ? vr : vl, e.vecs, e.job, n, vals + n);
        }
        return 0;
    }
    if (flopout(e.vals)) return -1;
    if (e.job == 1 && flopout(e.vecs)) return -1;
    if (e.job == 2 && speedy_conjflopout_cx(e.vecs)) return -1;
    return 0;
}

// _eigen_la(job, A, vectors, values, rcond, nobalance): a status, 0 computed (or missing
// values in A, whose outputs are then missing), 1 not converged (outputs empty).
void bi_eigen_work_la(int nargs, int) {
    m_xeqerrid = "_eigen_la()";
    if (nargs != 6) {
        m_xrc = 3001;
        return;
    }
    mmatdf* jobm = bi_arg(nargs, 0);
    eigenargs e{0, false, bi_arg(nargs, 1), bi_arg(nargs, 2), bi_arg(nargs, 3), bi_arg(nargs, 4)};
    mmatdf* nobal = bi_arg(nargs, 5);
    if (!la_realscalar(jobm) || !bi_check(e.a, {B_MAT, B_ARRAY, B_NUMERIC, B_SQUARE}) || !la_realscalar(e.rc) ||
        !la_realscalar(nobal) || !la_distinct({e.a, e.vecs, e.vals, e.rc}))
        return;
    const double jv = bi_scalar(jobm), rv = bi_scalar(e.rc), nb = bi_scalar(nobal);
    const int n = e.a->cols;
    e.rcond = rv != 0 && rv < misval;
    int status = 0;
    if (hasmissing(e.a, 1)) {
        // The missing-value path rounds the job code (1.5 counts as 2), unlike the main path.
        const double r = std::floor(jv + 0.5);
        e.job = r == 1 ? 1 : r == 2 ? 2 : 0;
        if (m_remkmat(e.a, e.a->eltype, VW_ARRAY, 0, 0)) return;
        if (e.job == 2 ? remakemiss(e.vals, MT_COMPLEX, n, 1) : remakemiss(e.vals, MT_COMPLEX, 1, n)) return;
        if (e.job && remakemiss(e.vecs, MT_COMPLEX, n, n)) return;
        if (e.rcond && (e.job == 2 ? remakemiss(e.rc, MT_REAL, n, 1) : remakemiss(e.rc, MT_REAL, 1, n))) return;
    } else {
        e.job = jv == 1 ? 1 : jv == 2 ? 2 : 0;
        if (n == 0) {
            if (!putnull(e)) return;
        } else {
            status = get_eigen_la(e, nb != 0 && nb < misval ? 'N' : 'S');
            if (status < 0) return;
        }
    }
    bi_closedbl(nargs, status);
}

const bool installed = [] {
    bi_install("_svd_la", bi_svd_la);
    bi_install("_symeigen_la", bi_seigen_work_la);
    bi_install("_eigen_la", bi_eigen_work_la);
    return true;
}();

}  // namespace

static const resetter reset_here({});

}  // namespace dorir
