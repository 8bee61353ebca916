// Whole-matrix operations for built-in estimators (see matops.h). Operands and results are in
// the kind of dynmattype; products run through the BLAS, orthonormalisation is modified
// Gram-Schmidt over the rows.
#include "engine/base/rc.h"
#include "engine/matrix/matops.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/matrix/eigen.h"
#include "engine/matrix/lapack.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/sweep.h"

namespace dorir {


// Resolves matrix names to handles with matset, in the kind held by the global dynmattype, which
// the caller sets beforehand; mattrace sets it itself. Results are mostly built in local vectors
// and stored by name at the end, so an output may carry the name of an input, and a numerical
// failure leaves the stored matrices as they were. mat01 differs and writes straight into the
// object it declares. Code that allocates vectors runs inside rcguard, and a refused store comes
// back as 950.
static int store(const char* name, const std::vector<double>& v, int rows, int cols) {
    return matstorx(name, MAT_FULL, v.data(), cols, 0, rows - 1, 0, cols - 1) ? 0 : 950;
}

// Leaves dynmattype set to kind for the caller. A matrix that does not exist and a missing
// diagonal element both give misval.
double mattrace(const char* name, int kind) {
    dynmattype = kind;
    matdf h;
    if (!matset(name, &h)) return misval;
    double s = 0;
    for (int i = 0; i < h.rows; i++) {
        double x = matel(&h, i, i);
        if (x >= misval) return misval;
        s += x;
    }
    return s;
}

// Makes the rows of A orthonormal and applies the same row operations to B, so B ends up
// multiplied from the left by the matrix that orthonormalises A.
int matorth(const char* a, const char* b) {
    matdf A, B;
    matset(a, &A);
    matset(b, &B);
    if (A.rows != B.rows) return RC_BADCALL;
    return rcguard([&] {
        std::vector<double> x = matdense(&A), y = matdense(&B);
        int n = A.rows, ca = A.cols, cb = B.cols;
        for (int r = 0; r < n; r++) {
            double s2 = 0;
            for (int j = 0; j < ca; j++) s2 += x[static_cast<size_t>(r) * ca + j] * x[static_cast<size_t>(r) * ca + j];
            // A row that is zero, or became zero after the earlier rows were removed, ends the run
            // before anything is stored. With rows (3,0) and (6,0), row 0 becomes (1,0), dot is 6,
            // row 1 becomes (0,0) and the result is 3, that is r + 2 with r = 1.
            if (s2 == 0) return r + 2;
            double d = std::sqrt(s2);
            for (int j = 0; j < ca; j++) x[static_cast<size_t>(r) * ca + j] /= d;
            for (int j = 0; j < cb; j++) y[static_cast<size_t>(r) * cb + j] /= d;
            for (int k = r + 1; k < n; k++) {
                double dot = 0;
                // The dot product uses row k as already reduced by the earlier rows, not the
                // original row; this is the modified form of Gram-Schmidt.
                for (int j = 0; j < ca; j++) dot += x[static_cast<size_t>(r) * ca + j] * x[static_cast<size_t>(k) * ca + j];
                for (int j = 0; j < ca; j++) x[static_cast<size_t>(k) * ca + j] -= dot * x[static_cast<size_t>(r) * ca + j];
                for (int j = 0; j < cb; j++) y[static_cast<size_t>(k) * cb + j] -= dot * y[static_cast<size_t>(r) * cb + j];
            }
        }
        if (int rc = store(a, x, n, ca)) return rc;
        if (int rc = store(b, y, n, cb)) return rc;
        return stopflag;
    });
}

// Copies the r x c block of src whose top left element is (r0, c0), 0-based. The block must lie
// inside src, because matel checks no bounds.
int matext(const char* dst, int r, int c, const char* src, int r0, int c0) {
    matdf S;
    matset(src, &S);
    if (S.rows > matsize || S.cols > matsize) return error(RC_MATSIZE);
    return rcguard([&] {
        std::vector<double> v(static_cast<size_t>(r) * static_cast<size_t>(c));
        for (int i = 0; i < r; i++)
            for (int j = 0; j < c; j++) v[static_cast<size_t>(i) * c + j] = matel(&S, r0 + i, c0 + j);
        return store(dst, v, r, c);
    });
}

int mat01(const char* name, int n, double value) {
    matdf h;
    if (!matdcl(&h, name, MAT_FULL, n, n)) return RC_STOREMEM;
    // matdcl may hand back an existing object with its old elements, so the zeros have to be
    // written too.
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) h.data[static_cast<size_t>(i) * n + j] = i == j ? value : 0;
    return 0;
}

int matfel(const char* dst, const char* src, double (*f)(double)) {
    matdf S;
    matset(src, &S);
    return rcguard([&] {
        std::vector<double> v = matdense(&S);
        // The copy is dense, so f also sees the elements that sparse storage leaves out as zeros.
        for (double& x : v) x = f(x);
        return store(dst, v, S.rows, S.cols);
    });
}

int matf2el(const char* dst, const char* a, const char* b, double (*f)(double, double)) {
    matdf A, B;
    matset(a, &A);
    matset(b, &B);
    if (A.rows != B.rows || A.cols != B.cols) return error(RC_CONFORM);
    return rcguard([&] {
        std::vector<double> x = matdense(&A), y = matdense(&B);
        for (size_t k = 0; k < x.size(); k++) x[k] = f(x[k], y[k]);
        return store(dst, x, A.rows, A.cols);
    });
}

int matmult(const char* dst, const char* a, const char* b, int flags) {
    matdf A, B;
    matset(a, &A);
    matset(b, &B);
    // For example flags = 6 sets bit 1, so A is transposed, and (6 >> 2) & 3 = 1 picks the product
    // A' diag(B row 0).
    bool tb = flags & 1, ta = flags & 2;
    int kind = (flags >> 2) & 3;
    int ar = ta ? A.cols : A.rows, ac = ta ? A.rows : A.cols;
    int br = tb ? B.cols : B.rows, bc = tb ? B.rows : B.cols;
    // A diagonal factor does not change the shape: kind 2 takes the shape of B after
    // transposition, kinds 1 and 3 that of A.
    int rows = kind == 2 ? br : ar, cols = kind == 0 ? bc : kind == 2 ? bc : ac;
    if (rows > matsize || cols > matsize) return error(RC_MATSIZE);
    return rcguard([&] {
        std::vector<double> da = matdense(&A), db = matdense(&B);
        auto ael = [&](int i, int j) { return ta ? da[static_cast<size_t>(j) * A.cols + i] : da[static_cast<size_t>(i) * A.cols + j]; };
        auto bel = [&](int i, int j) { return tb ? db[static_cast<size_t>(j) * B.cols + i] : db[static_cast<size_t>(i) * B.cols + j]; };
        std::vector<double> c(static_cast<size_t>(rows) * static_cast<size_t>(cols));
        for (int i = 0; i < rows; i++)
            for (int j = 0; j < cols; j++) {
                double s;
                switch (kind) {
                case 0: {
                    s = 0;
                    // Capping the sum at the smaller inner dimension keeps both reads inside their
                    // operands.
                    int k = ac < br ? ac : br;
                    for (int m = 0; m < k; m++) s += ael(i, m) * bel(m, j);
                    break;
                }
                // db is row-major, so its first elements are row 0 of B as stored; the transpose
                // bit of B has no effect on kinds 1 and 3, nor that of A on kind 2.
                case 1: s = ael(i, j) * db[static_cast<size_t>(j)]; break;
                case 2: s = da[static_cast<size_t>(i)] * bel(i, j); break;
                default: s = ael(i, j) * db[static_cast<size_t>(j)] * db[static_cast<size_t>(i)]; break;
                }
                c[static_cast<size_t>(i) * cols + j] = s;
            }
        return store(dst, c, rows, cols);
    });
}

// The order is taken from the rows alone, so A must be square. Its stored matrix is replaced by
// the eigenvectors.
int mateigen(const char* a, const char* l) {
    matdf A;
    matset(a, &A);
    int n = A.rows;
    if (n > matsize) return error(RC_MATSIZE);
    return rcguard([&]() -> int {
        std::vector<double> v = matdense(&A), d(static_cast<size_t>(n));
        int rc = eigenrs_ld(n, v.data(), n, d.data());
        // Only the out-of-memory code passes through unchanged; other failures are reported as
        // RC_MATROUTINE.
        if (rc == RC_NOMEM) return rc;
        if (rc) return RC_MATROUTINE;
        if (int r = store(a, v, n, n)) return r;
        if (int r = store(l, d, 1, n)) return r;
        return stopflag;
    });
}

int matinvrs(const char* dst, const char* src) {
    matdf S;
    matset(src, &S);
    int n = S.rows;
    if (n > matsize) return error(RC_MATSIZE);
    return rcguard([&] {
        std::vector<double> v = matdense(&S);
        // The inverse replaces v in place, and a nonzero code returns before dst is touched.
        if (int rc = matrin_ld(v.data(), n, 0, n - 1, nullptr, -1)) return rc;
        if (int rc = store(dst, v, n, n)) return rc;
        return stopflag;
    });
}

int matdiag(const char* dst, const char* src) {
    matdf S;
    matset(src, &S);
    if (S.rows != 1 && S.cols != 1) return error(RC_CONFORM);
    int n = S.rows == 1 ? S.cols : S.rows;
    // The loop below reads S.data directly, which needs full storage: there a row and a column are
    // both n consecutive doubles.
    if (S.type != MAT_FULL || n > matsize) return error(RC_MATSIZE);
    return rcguard([&] {
        std::vector<double> v(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; i++) v[static_cast<size_t>(i) * n + i] = S.data[i];
        // Symmetric storage keeps just the lower triangle, so the vector (2, 5, 7) is stored as 2,
        // 0, 5, 0, 0, 7.
        return matstorx(dst, MAT_SYMMETRIC, v.data(), n, 0, n - 1, 0, n - 1) ? 0 : 950;
    });
}

}  // namespace dorir
