// The LAPACK bridge: messages of the library, its illegal-parameter hook, the release of a
// threaded BLAS's idle workers, and row-major wrappers of the BLAS kernels.
#include "engine/matrix/lapack.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/output/spout.h"
#include "engine/base/reset.h"

namespace dorir {

int error_in_lib = 0;
int lapack_test_info = 0;

static const resetter reset_here({error_in_lib, lapack_test_info});

// OpenBLAS's calls for its threads: the count in force, and the end of its thread server (its
// exec_blas starts the server again when an operation is split among threads). Absent from a
// BLAS without threads.
extern "C" int blas_thread_shutdown_(void) __attribute__((weak));
extern "C" void openblas_set_num_threads(int) __attribute__((weak));
extern "C" int openblas_get_num_threads(void) __attribute__((weak));

// The count of threads the library chose when it was loaded (read once, before the first
// release lowers it); 1 for a BLAS without threads.
static int librarythreads() {
    static const int n = openblas_get_num_threads ? openblas_get_num_threads() : 1;
    return n;
}

void blas_release_threads() {
    if (librarythreads() <= 1 || !openblas_set_num_threads) return;
    openblas_set_num_threads(1);
    if (blas_thread_shutdown_) blas_thread_shutdown_();
}

blasshare::blasshare(double work) {
    if (work < BLAS_SHARED_WORK || librarythreads() <= 1 || !openblas_set_num_threads) return;
    openblas_set_num_threads(librarythreads());
    shared_ = true;
}

blasshare::~blasshare() {
    if (shared_) openblas_set_num_threads(1);
}

void lapack_msg(const char* text) {
    if (!text) return;
    c_outlev = LEV_ERROR;
    spout21("lapack: ");
    std::string s(text);
    size_t at = 0;
    while (at < s.size()) {
        size_t nl = s.find('\n', at);
        if (nl == std::string::npos) {
            spout21(s.substr(at).c_str());
            break;
        }
        spout21(s.substr(at, nl - at).c_str());
        newline();
        at = nl + 1;
    }
}

void lapack_failure(int code, const char* text) {
    lapack_msg(text);
    error_in_lib = code;
}

int xerbla_2(const char* name, const int* index) {
    c_outlev = LEV_ERROR;
    char line[512];
    std::snprintf(line, sizeof line, "(** On entry to %s parameter %d had an illegal value)\n", name, *index);
    spout21(line);
    spoutflush();
    return LAPACK_ILLEGAL;
}

void rm_gemm(int m, int n, int k, const double* a, int lda, const double* b, int ldb, double* c, int ldc) {
    if (m <= 0 || n <= 0) return;
    const blasshare share(static_cast<double>(m) * n * k);
    if (k <= 0) {
        for (int i = 0; i < m; i++) std::memset(c + static_cast<size_t>(i) * ldc, 0, sizeof(double) * static_cast<size_t>(n));
        return;
    }
    // Row-major C = A B is column-major C' = B' A'.
    const double one = 1, zero = 0;
    dgemm_("N", "N", &n, &m, &k, &one, b, &ldb, a, &lda, &zero, c, &ldc, 1, 1);
}

}  // namespace dorir

// The library's illegal-parameter hook: the message goes through the engine's output and the
// routine returns with its info argument negative.
extern "C" void xerbla_(const char* name, const int* index, std::size_t len) {
    char buf[16];
    size_t n = len < sizeof buf - 1 ? len : sizeof buf - 1;
    std::memcpy(buf, name, n);
    buf[n] = 0;
    while (n > 0 && buf[n - 1] == ' ') buf[--n] = 0;
    dorir::xerbla_2(buf, index);
}
