// Scalar functions of matrices in expressions: trace(), det(), rowsof(), colsof(), diag0cnt(),
// matmissing(), issym(), mreldif(), el(), rownumb() and colnumb(). None of them fails: every
// impossible case gives the system missing value (a failed allocation is no such case: it
// leaves as std::bad_alloc). The operand is a kind-prefixed name; the caller's current matrix
// kind is put back before returning.
#include "engine/matrix/msf.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/data/vartype.h"
#include "engine/base/version.h"
#include "engine/matrix/lapack.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/mstripe.h"

namespace dorir {

namespace {
// Looks a kind-prefixed name up, restoring dynmattype when it goes out of scope.
struct lookup {
    int saved;
    matdf h;
    explicit lookup(const char* pname) : saved(dynmattype) {
        dynmattype = mxnmt(pname);
        matset(pname + 1, &h);
    }
    ~lookup() { dynmattype = saved; }
    bool ok() const { return h.obj != nullptr; }
};
}  // namespace

double msftrace(const char* m) {
    lookup l(m);
    if (!l.ok() || l.h.rows != l.h.cols) return misval;
    double s = 0;
    for (int i = 0; i < l.h.rows; i++) {
        double x = matel(&l.h, i, i);
        if (x >= misval) return misval;
        s += x;
    }
    return s;
}

double msfdet(const char* m) {
    lookup l(m);
    if (!l.ok() || l.h.rows != l.h.cols || mathasmissing(&l.h)) return misval;
    int n = l.h.rows;
    if (n == 0) return misval;
    // Gaussian elimination with partial pivoting (the first row holding the largest magnitude),
    // by LAPACK's dgetrf on the column-major copy; an exactly zero pivot gives 0. A failed
    // allocation is no missing value: it leaves as std::bad_alloc, which the command's guard
    // reports as r(909).
    std::vector<double> a = matdense(&l.h), t(a.size());
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) t[static_cast<size_t>(j) * n + i] = a[static_cast<size_t>(i) * n + j];
    std::vector<int> ipiv(static_cast<size_t>(n));
    int info = 0;
    dgetrf_(&n, &n, t.data(), &n, ipiv.data(), &info);
    if (info < 0) return misval;
    double p = 1;
    for (int j = 0; j < n; j++) {
        double d = t[static_cast<size_t>(j) * n + j];
        if (d == 0) return 0;
        if (ipiv[static_cast<size_t>(j)] != j + 1) p = -p;
        p *= d;
    }
    return p;
}

double msfrowsof(int cols, const char* m) {
    lookup l(m);
    if (!l.ok()) return misval;
    return cols ? l.h.cols : l.h.rows;
}

double msfdiag0(const char* m) {
    lookup l(m);
    if (!l.ok() || l.h.rows != l.h.cols) return misval;
    int c = 0;
    for (int i = 0; i < l.h.rows; i++)
        if (matel(&l.h, i, i) == 0.0) c++;
    return c;
}

double msfmatmiss(const char* m) {
    lookup l(m);
    if (!l.ok()) return misval;
    return mathasmissing(&l.h) ? 1 : 0;
}

double msfissym(const char* m) {
    lookup l(m);
    if (!l.ok()) return misval;
    if (l.h.type == MAT_SYMMETRIC) return 1;
    if (l.h.rows != l.h.cols) return 0;
    for (int i = 1; i < l.h.rows; i++)
        for (int j = 0; j < i; j++)
            if (!(matel(&l.h, i, j) == matel(&l.h, j, i))) return 0;
    return 1;
}

double msfmreldif(const char* a, const char* b) {
    lookup la(a);
    lookup lb(b);
    if (!la.ok() || !lb.ok() || la.h.rows != lb.h.rows || la.h.cols != lb.h.cols) return misval;
    double r = 0;
    for (int i = 0; i < la.h.rows; i++)
        for (int j = 0; j < la.h.cols; j++) {
            double x = matel(&la.h, i, j), y = matel(&lb.h, i, j);
            if (vernum >= 800 && x == y) continue;
            if (x >= misval || y >= misval) return misval;
            r = std::fmax(r, std::fabs(x - y) / (std::fabs(y) + 1));
        }
    return r;
}

double msfelement(const char* m, double i, double j) {
    lookup l(m);
    if (!l.ok() || i >= misval || j >= misval) return misval;
    double fi = std::floor(i), fj = std::floor(j);
    if (fi < 1 || fi > l.h.rows || fj < 1 || fj > l.h.cols) return misval;
    return matel(&l.h, static_cast<int>(fi) - 1, static_cast<int>(fj) - 1);
}

double msfrownumb(int cols, const char* m, const char* s) {
    int n = 0;
    mstripedf* st = find_mstripe(m + 1, cols ? mxnct(m) : mxnrt(m), &n);
    if (!st) return misval;
    int idx = 0;
    if (idx_first_mstripe(st, n, s, 2, 1, &idx)) return misval;
    return idx + 1;
}

}  // namespace dorir
