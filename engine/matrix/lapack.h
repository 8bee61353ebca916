// The LAPACK bridge: the Fortran entry points of BLAS and LAPACK the engine calls, and one
// road for their failures. A guarded call clears error_in_lib, runs the routine and turns
// whatever went wrong into the engine's return code; nothing jumps across C++ frames. The
// library is the system's BLAS/LAPACK (OpenBLAS by default, the reference LAPACK as a build
// option); its illegal-parameter hook is xerbla_ below.
#pragma once
#include <cstddef>

#include "engine/base/base.h"

extern "C" {
// BLAS (column-major; the trailing size_t arguments are the hidden lengths of character
// arguments that Fortran compilers pass).
void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc, std::size_t, std::size_t);
void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha, const double* a,
            const int* lda, const double* beta, double* c, const int* ldc, std::size_t, std::size_t);
void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a, const int* lda,
            const double* x, const int* incx, const double* beta, double* y, const int* incy, std::size_t);
// LAPACK.
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork, int* info);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t);
void dpotri_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t);
void dsyevr_(const char* jobz, const char* range, const char* uplo, const int* n, double* a, const int* lda,
             const double* vl, const double* vu, const int* il, const int* iu, const double* abstol, int* m,
             double* w, double* z, const int* ldz, int* isuppz, double* work, const int* lwork, int* iwork,
             const int* liwork, int* info, std::size_t, std::size_t, std::size_t);
void dgesdd_(const char* jobz, const int* m, const int* n, double* a, const int* lda, double* s, double* u,
             const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, int* iwork, int* info,
             std::size_t);
void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda, double* wr, double* wi,
            double* vl, const int* ldvl, double* vr, const int* ldvr, double* work, const int* lwork, int* info,
            std::size_t, std::size_t);
// Complex routines take complex*16 arrays as interleaved (real, imaginary) pairs of doubles.
void zgesdd_(const char* jobz, const int* m, const int* n, double* a, const int* lda, double* s, double* u,
             const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, double* rwork, int* iwork,
             int* info, std::size_t);
void dsyevx_(const char* jobz, const char* range, const char* uplo, const int* n, double* a, const int* lda,
             const double* vl, const double* vu, const int* il, const int* iu, const double* abstol, int* m,
             double* w, double* z, const int* ldz, double* work, const int* lwork, int* iwork, int* ifail, int* info,
             std::size_t, std::size_t, std::size_t);
void zheevx_(const char* jobz, const char* range, const char* uplo, const int* n, double* a, const int* lda,
             const double* vl, const double* vu, const int* il, const int* iu, const double* abstol, int* m,
             double* w, double* z, const int* ldz, double* work, const int* lwork, double* rwork, int* iwork,
             int* ifail, int* info, std::size_t, std::size_t, std::size_t);
void dsyevd_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w, double* work,
             const int* lwork, int* iwork, const int* liwork, int* info, std::size_t, std::size_t);
void zheevd_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w, double* work,
             const int* lwork, double* rwork, const int* lrwork, int* iwork, const int* liwork, int* info,
             std::size_t, std::size_t);
void dgeevx_(const char* balanc, const char* jobvl, const char* jobvr, const char* sense, const int* n, double* a,
             const int* lda, double* wr, double* wi, double* vl, const int* ldvl, double* vr, const int* ldvr, int* ilo,
             int* ihi, double* scale, double* abnrm, double* rconde, double* rcondv, double* work, const int* lwork,
             int* iwork, int* info, std::size_t, std::size_t, std::size_t, std::size_t);
void zgeevx_(const char* balanc, const char* jobvl, const char* jobvr, const char* sense, const int* n, double* a,
             const int* lda, double* w, double* vl, const int* ldvl, double* vr, const int* ldvr, int* ilo, int* ihi,
             double* scale, double* abnrm, double* rconde, double* rcondv, double* work, const int* lwork,
             double* rwork, int* info, std::size_t, std::size_t, std::size_t, std::size_t);
void dgeqp3_(const int* m, const int* n, double* a, const int* lda, int* jpvt, double* tau, double* work,
             const int* lwork, int* info);
void zgeqp3_(const int* m, const int* n, double* a, const int* lda, int* jpvt, double* tau, double* work,
             const int* lwork, double* rwork, int* info);
void dormqr_(const char* side, const char* trans, const int* m, const int* n, const int* k, const double* a,
             const int* lda, const double* tau, double* c, const int* ldc, double* work, const int* lwork, int* info,
             std::size_t, std::size_t);
void zunmqr_(const char* side, const char* trans, const int* m, const int* n, const int* k, const double* a,
             const int* lda, const double* tau, double* c, const int* ldc, double* work, const int* lwork, int* info,
             std::size_t, std::size_t);
void dorgqr_(const int* m, const int* n, const int* k, double* a, const int* lda, const double* tau, double* work,
             const int* lwork, int* info);
void zungqr_(const int* m, const int* n, const int* k, double* a, const int* lda, const double* tau, double* work,
             const int* lwork, int* info);
void zgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void zgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda, const int* ipiv,
             double* b, const int* ldb, int* info, std::size_t);
void zgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda, const int* ipiv,
             double* b, const int* ldb, int* info, std::size_t);
void zpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t);
int ilaenv_(const int* ispec, const char* name, const char* opts, const int* n1, const int* n2, const int* n3,
            const int* n4, std::size_t, std::size_t);
double dlamch_(const char* cmach, std::size_t);
// The illegal-parameter hook the library calls.
void xerbla_(const char* name, const int* index, std::size_t len);
}

namespace dorir {

// Codes of the library side.
constexpr int LAPACK_ILLEGAL = 3930;   // returned by the illegal-parameter hook
constexpr int LAPACK_MACHPARM = 9505;  // the machine-parameter routine warned
constexpr int LAPACK_ABORTED = 9506;   // a call ended abnormally
constexpr int LAPACK_FAILED = 9507;    // the routine failed or was called wrongly

extern int error_in_lib;  // code recorded by the library side during a guarded call

// Prints a library message at the error level, each line prefixed "lapack: ".
void lapack_msg(const char* text);
// lapack_msg, then records code in error_in_lib.
void lapack_failure(int code, const char* text);
// Reports an illegal parameter the way the library's hook does; returns 3930.
int xerbla_2(const char* name, const int* index);

// A guarded call: clears error_in_lib, runs call (which returns the routine's info) and
// returns that info. A test may arm lapack_test_info with a non-zero info that the next
// guarded call returns instead of calling the routine.
extern int lapack_test_info;
template <class F>
int lapack_guard(F call) {
    error_in_lib = 0;
    if (lapack_test_info) {
        int info = lapack_test_info;
        lapack_test_info = 0;
        return info;
    }
    return call();
}

// Stops the worker threads a threaded BLAS starts when it is loaded and keeps every operation
// on the calling thread from then on (the count the library chose is remembered), so that a
// session idles without busy threads and small commands use one core. Called first thing by
// the programs and again at start-up of the engine. Does nothing with a BLAS without threads.
void blas_release_threads();

// While it lives, lets the BLAS library share an operation of about work multiply-adds among
// the threads it chose when it was loaded, once the work reaches BLAS_SHARED_WORK (2^24, a
// product of two 256 x 256 matrices); the library starts its workers for it and they sleep a
// moment after its last operation. Smaller operations stay on the calling thread, where
// starting and waking the workers would cost more than they gain.
constexpr double BLAS_SHARED_WORK = 16777216.0;
class blasshare {
public:
    explicit blasshare(double work);
    ~blasshare();
    blasshare(const blasshare&) = delete;
    blasshare& operator=(const blasshare&) = delete;

private:
    bool shared_ = false;  // the count was raised here
};

// Row-major helpers over the BLAS.
// C (m x n, ldc) = A (m x k, lda) * B (k x n, ldb), all row-major.
void rm_gemm(int m, int n, int k, const double* a, int lda, const double* b, int ldb, double* c, int ldc);

}  // namespace dorir
