// Sweep-operator inversion (Goodnight, J. H. (1979), "A tutorial on the SWEEP operator",
// The American Statistician 33(3), 149-158), computed as a pivoted Cholesky factorisation.
//
// Sweeping pivot k of a symmetric matrix leaves, in the unswept pivots, the Schur complement
// of the swept ones; its diagonal is the "remaining variance" by which pivots are chosen and
// dropped. A pivoted Cholesky factorisation P'AP = LL' sees the same Schur complement
// diagonals in the same order, so the pivot choices (largest remaining diagonal, ties to the
// lowest index; forced pivots first; a deferred pivot last; natural order when matrinpivot
// is 0) and the drops (remaining diagonal below the pivot's tolerance) are those of the
// sweep, while the arithmetic runs in blocked BLAS kernels: panels of columns are factored
// left-looking with dgemv, and the trailing matrix is updated with dsyrk. The swept block's
// inverse is then (LL')^-1 by dpotri, scattered back through the permutation; dropped pivots
// keep zero rows and columns. The result agrees with the element-wise sweep to rounding.
#include "engine/matrix/sweep.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/matrix/lapack.h"
#include "engine/output/spout.h"
#include "engine/base/reset.h"

namespace dorir {

double matrind = 1e-19;
double matrintol = 1e-9;
int matrinpivot = 1;
double matrintol2 = 1e-8;
u8 matrin3flg = 0;

static const resetter reset_here({matrind, matrintol, matrinpivot, matrintol2, matrin3flg});

// ---- the reference sweep -------------------------------------------------------------------

// Element (i, j) of the partly swept matrix held in the upper triangle.
static double aij(const double* a, int ld, const u8* status, int i, int j) {
    if (i <= j) return a[static_cast<size_t>(i) * ld + j];
    double x = a[static_cast<size_t>(j) * ld + i];
    return ((status[i] == 1) != (status[j] == 1)) ? -x : x;
}

void sweep(double* a, int ld, int n, u8* status, int k) {
    double d = a[static_cast<size_t>(k) * ld + k];
    for (int j = 0; j < n; j++) {
        if (j == k) continue;
        double c = aij(a, ld, status, j, k) / d;
        for (int p = j; p < n; p++) {
            if (p == k) continue;
            a[static_cast<size_t>(j) * ld + p] -= c * aij(a, ld, status, k, p);
        }
    }
    for (int r = 0; r < k; r++) a[static_cast<size_t>(r) * ld + k] = -a[static_cast<size_t>(r) * ld + k] / d;
    for (int i = k + 1; i < n; i++) a[static_cast<size_t>(k) * ld + i] /= d;
    a[static_cast<size_t>(k) * ld + k] = 1 / d;
    status[k] = status[k] == 1 ? 0 : 1;
}

// ---- debug print ------------------------------------------------------------------------------

static void matprt(const char* title, const double* v, int ld, int first, int last) {
    spoutf("matrin %s\n", title);
    for (int i = first; i <= last; i++) {
        for (int j = first; j <= i; j++) spoutf(" %12.5e ", v[static_cast<size_t>(i) * ld + j]);
        newline();
    }
}

// ---- the blocked pivoted inversion ------------------------------------------------------------

namespace {
// The factorisation state over the block, in column-major lower-triangle terms: element (i, j)
// of the column-major view is the row-major element (j, i), so the lower triangle here is the
// upper triangle the sweep works on.
struct pchol {
    double* a;                // first element of the block
    int ld;                   // leading dimension
    int n;                    // order
    std::vector<int> perm;    // position -> pivot index within the block
    std::vector<double> d;    // remaining diagonal by position
    std::vector<double> tol;  // tolerance by pivot index

    double& at(int i, int j) { return a[static_cast<size_t>(j) * ld + i]; }

    // Exchanges positions p < q among the first end positions (rows and columns).
    void swap(int p, int q, int end) {
        if (p == q) return;
        if (p > q) std::swap(p, q);
        for (int c = 0; c < p; c++) std::swap(at(p, c), at(q, c));
        std::swap(at(p, p), at(q, q));
        for (int i = p + 1; i < q; i++) std::swap(at(i, p), at(q, i));
        for (int i = q + 1; i < end; i++) std::swap(at(i, p), at(i, q));
        std::swap(d[static_cast<size_t>(p)], d[static_cast<size_t>(q)]);
        std::swap(perm[static_cast<size_t>(p)], perm[static_cast<size_t>(q)]);
    }
};
}  // namespace

int matrin_ld(double* values, int ld, int first, int last, const int* forced, int defer) {
    const int n = last - first + 1;
    if (n <= 0) return stopflag;
    pchol f;
    f.perm.resize(static_cast<size_t>(n));
    f.d.resize(static_cast<size_t>(n));
    f.tol.resize(static_cast<size_t>(n));
    f.a = values + static_cast<size_t>(first) * ld + first;
    f.ld = ld;
    f.n = n;
    if (dorir_debug) matprt("input", values, ld, first, last);
    for (int k = 0; k < n; k++) {
        double& akk = f.at(k, k);
        if (akk < 0) akk = 0;
        f.tol[static_cast<size_t>(k)] = akk == 0 ? matrintol : (akk * matrintol < matrind ? matrind : akk * matrintol);
        f.perm[static_cast<size_t>(k)] = k;
        f.d[static_cast<size_t>(k)] = akk;
    }
    // When no pivot could be dropped in any order the result is the whole inverse, whatever the
    // pivot order: a pivot's remaining variance, conditioned on any set of others, is at least
    // 1 / (A^-1)kk. So a positive definite block whose every 1 / (A^-1)kk clears its tolerance
    // a thousandfold is inverted by the unpivoted dpotrf and dpotri; any other goes on below.
    if (!dorir_debug && n >= 2) {
        std::vector<double> saved(static_cast<size_t>(n) * static_cast<size_t>(n));
        for (int i = 0; i < n; i++)
            std::memcpy(&saved[static_cast<size_t>(i) * n], f.a + static_cast<size_t>(i) * ld, sizeof(double) * static_cast<size_t>(n));
        int info = 0;
        dpotrf_("L", &n, f.a, &ld, &info, 1);
        if (info == 0) dpotri_("L", &n, f.a, &ld, &info, 1);
        bool clear = info == 0;
        for (int k = 0; clear && k < n; k++) {
            double d = f.at(k, k);
            clear = d > 0 && 1 / d >= 1000 * f.tol[static_cast<size_t>(k)];
        }
        if (clear) {
            for (int i = 0; i < n; i++)
                for (int j = i + 1; j < n; j++) f.at(i, j) = f.at(j, i);
            pollbreak();
            return stopflag;
        }
        for (int i = 0; i < n; i++)
            std::memcpy(f.a + static_cast<size_t>(i) * ld, &saved[static_cast<size_t>(i) * n], sizeof(double) * static_cast<size_t>(n));
    }
    int nforced = 0;
    if (forced)
        while (forced[nforced] >= 0) nforced++;
    const int dk = defer >= first && defer <= last ? defer - first : -1;
    int act = n;    // positions [0, act) are still in play; dropped pivots sit behind them
    int j = 0;      // next position to factor
    int steps = 0;  // pivots swept or dropped so far
    std::vector<u8> dropped(static_cast<size_t>(n), 0);
    const int nb = n < 96 ? n : 64;
    const double minus1 = -1, one = 1;
    const int inc1 = 1;
    while (j < act) {
        const int k0 = j;
        while (j < act && j - k0 < nb) {
            // Choose the pivot of this step among positions j..act-1.
            int p = -1;
            int remaining = act - j;
            if (!matrinpivot) {
                for (int i = j; i < act; i++)
                    if ((remaining == 1 || f.perm[static_cast<size_t>(i)] != dk) &&
                        (p < 0 || f.perm[static_cast<size_t>(i)] < f.perm[static_cast<size_t>(p)]))
                        p = i;
            } else if (steps < nforced) {
                for (int i = j; i < act; i++)
                    if (f.perm[static_cast<size_t>(i)] == forced[steps] - first) p = i;
            } else {
                for (int i = j; i < act; i++) {
                    int pi = f.perm[static_cast<size_t>(i)];
                    if (remaining > 1 && pi == dk) continue;
                    if (p < 0) {
                        p = i;
                        continue;
                    }
                    double di = f.d[static_cast<size_t>(i)], dp = f.d[static_cast<size_t>(p)];
                    if (di > dp || (di == dp && pi < f.perm[static_cast<size_t>(p)])) p = i;
                }
            }
            if (p < 0) p = j;
            steps++;
            int orig = f.perm[static_cast<size_t>(p)];
            double dp = f.d[static_cast<size_t>(p)];
            double tp = f.tol[static_cast<size_t>(orig)];
            if (dorir_debug) spoutf("*%2d %12.5e %12.5e", orig, dp, tp);
            if (tp > dp || !(dp > 0)) {
                // Dropped: moved behind the pivots still in play.
                if (dorir_debug) spout21("*");
                f.swap(p, act - 1, act);
                act--;
                dropped[static_cast<size_t>(orig)] = 1;
                if (dorir_debug) newline();
                continue;
            }
            if (dorir_debug) newline();
            f.swap(p, j, act);
            double piv = std::sqrt(f.d[static_cast<size_t>(j)]);
            f.at(j, j) = piv;
            int m = act - j - 1, kk = j - k0;
            if (m > 0) {
                if (kk > 0) dgemv_("N", &m, &kk, &minus1, &f.at(j + 1, k0), &ld, &f.at(j, k0), &ld, &one, &f.at(j + 1, j), &inc1, 1);
                double r = 1 / piv;
                for (int i = j + 1; i < act; i++) {
                    double& x = f.at(i, j);
                    x *= r;
                    f.d[static_cast<size_t>(i)] -= x * x;
                }
            }
            j++;
        }
        // Trailing update of the pivots still in play by the panel's columns.
        int m = act - j, kk = j - k0;
        if (m > 0 && kk > 0) {
            dsyrk_("L", "N", &m, &kk, &minus1, &f.at(j, k0), &ld, &one, &f.at(j, j), &ld, 1, 1);
            for (int i = j; i < act; i++) f.d[static_cast<size_t>(i)] = f.at(i, i);
        }
        if (stopflag) return stopflag;
        pollbreak();
    }
    const int r = act;
    // The inverse of the swept block, then scattered through the permutation.
    std::vector<double> inv(static_cast<size_t>(r) * static_cast<size_t>(r), 0.0);
    if (r > 0) {
        // Every kept pivot cleared its tolerance, so the factor has a positive diagonal; a
        // failure here is the library's, and the block is not inverted.
        int info = lapack_guard([&] {
            int inf = 0;
            dpotri_("L", &r, f.a, &ld, &inf, 1);
            return inf;
        });
        if (info > 0) return error(RC_NOTPOSDEF);
        if (info < 0) return error(LAPACK_FAILED);
        for (int c = 0; c < r; c++)
            for (int i = c; i < r; i++) inv[static_cast<size_t>(c) * r + i] = f.at(i, c);
    }
    for (int i = 0; i < n; i++)
        std::memset(f.a + static_cast<size_t>(i) * ld, 0, sizeof(double) * static_cast<size_t>(n));
    for (int c = 0; c < r; c++) {
        int pc = f.perm[static_cast<size_t>(c)];
        for (int i = c; i < r; i++) {
            int pi = f.perm[static_cast<size_t>(i)];
            double x = inv[static_cast<size_t>(c) * r + i];
            f.a[static_cast<size_t>(pi) * ld + pc] = x;
            f.a[static_cast<size_t>(pc) * ld + pi] = x;
        }
    }
    if (dorir_debug) matprt("output", values, ld, first, last);
    pollbreak();
    return stopflag;
}

int matrinf(double* values, int first, int last, const int* forced, int defer) {
    return matrin_ld(values, matsize, first, last, forced, defer);
}

int matrin(double* values, int first, int last, int defer) { return matrinf(values, first, last, nullptr, defer); }

bool blockhasmissing(const double* values, int ld, int first, int last) {
    for (int i = first; i <= last; i++)
        for (int j = i; j <= last; j++) {
            const double x = values[static_cast<size_t>(i) * ld + j];
            if (!(std::isfinite(x) && x < misval)) return true;
        }
    return false;
}

int matrin3(double* values, int first, int last, int defer) {
    matrin3flg = 0;
    const int ld = matsize;
    const int n = last + 1;
    std::vector<double> saved;
    try {
        saved.assign(values, values + static_cast<size_t>(n) * ld);
    } catch (const std::bad_alloc&) {
        // The copy stands for the temporary matrix "matrin3": its refusal reads as the store's.
        memerr("matrin3", dynmattype);
        return RC_STOREMEM;
    }
    // No ridge makes a matrix holding a missing value invertible, and a ridge whose diagonal has
    // overflowed can grow no more: either would retry for ever, so both end with a code.
    if (blockhasmissing(values, ld, first, last)) return error(RC_MATMISSING);
    double factor = 1;
    for (;;) {
        int rc = matrin(values, first, last, defer);
        bool ok = true;
        for (int i = first; i <= last && ok; i++)
            if (values[static_cast<size_t>(i) * ld + i] == 0 && saved[static_cast<size_t>(i) * ld + i] != 0) ok = false;
        pollbreak();
        if (rc || ok || stopflag) return rc ? rc : stopflag;
        std::memcpy(values, saved.data(), sizeof(double) * saved.size());
        bool finite = true;
        for (int i = first; i <= last; i++) {
            double& x = values[static_cast<size_t>(i) * ld + i];
            x += factor * std::fabs(x);
            finite = finite && std::isfinite(x);
        }
        if (!finite) {
            std::memcpy(values, saved.data(), sizeof(double) * saved.size());
            return error(RC_NOTPOSDEF);
        }
        factor *= 2;
        matrin3flg = 1;
    }
}

}  // namespace dorir
