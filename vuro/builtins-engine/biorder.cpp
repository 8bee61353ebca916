// order and _collate: the permutation that sorts the rows of a matrix by listed columns, each
// ascending or descending, and its application to the rows of a matrix in place. Ties are
// broken by a shuffle drawn from the engine's sort generator before a quicksort, so the order
// of tied rows repeats for a given sortseed. The quicksort recurses into the smaller part and
// polls Break once per partition.
#include <cstring>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/sort.h"
#include "engine/expr/mathfn.h"
#include "vuro/builtins-engine/bieng.h"
#include "vuro/ops/opframe.h"

namespace dorir {

namespace {

// The rows of X compared by column codes (code c >= 0: column c ascending; c < 0: column -c-2
// descending). Real arrays and views, complex arrays by modulus, strings by bytes.
struct rowcmp {
    const mmatdf* X;
    std::vector<int> codes;
    std::vector<double> keys;  // a real array's listed columns gathered row by row
    int k = 0;                 // codes per row in keys

    void prepare() {
        k = static_cast<int>(codes.size());
        if (X->eltype != MT_REAL) return;
        keys.resize(static_cast<size_t>(X->rows) * static_cast<size_t>(k));
        for (int r = 0; r < X->rows; r++)
            for (int c = 0; c < k; c++) {
                const int code = codes[static_cast<size_t>(c)];
                const int col = code >= 0 ? code : -code - 2;
                keys[static_cast<size_t>(r) * k + c] = m_realel(X, static_cast<i64>(r) * X->cols + col);
            }
    }

    int element(int r, int s, int col) const {
        const i64 a = static_cast<i64>(r) * X->cols + col, b = static_cast<i64>(s) * X->cols + col;
        if (X->eltype == MT_COMPLEX) {
            const double x = stpythag(m_dbl(X)[a], m_imag(X)[a]), y = stpythag(m_dbl(X)[b], m_imag(X)[b]);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        if (X->view == VW_ARRAY) return exstrcmp(m_str(X)[a], m_str(X)[b]);
        char ba[VW_SBUF], bb[VW_SBUF];
        return std::strcmp(v_sel1(X, a, ba), v_sel1(X, b, bb));
    }

    int operator()(int r, int s) const {
        if (X->eltype == MT_REAL) {
            const double* x = keys.data() + static_cast<size_t>(r) * k;
            const double* y = keys.data() + static_cast<size_t>(s) * k;
            for (int c = 0; c < k; c++) {
                if (x[c] == y[c]) continue;
                const int d = x[c] < y[c] ? -1 : 1;
                return codes[static_cast<size_t>(c)] >= 0 ? d : -d;
            }
            return 0;
        }
        for (int code : codes) {
            const int d = element(r, s, code >= 0 ? code : -code - 2);
            if (d) return code >= 0 ? (d < 0 ? -1 : 1) : (d < 0 ? 1 : -1);
        }
        return 0;
    }
};

// Quicksort of v[lo..hi] by cmp; false with m_xrc 1 on Break.
bool sortwrk(double* v, int lo, int hi, const rowcmp& cmp) {
    while (m_xrc == 0) {
        if (++poll_counter >= poll_rate) search_event();
        if (stopflag) {
            m_xrc = MX_BREAK;
            return false;
        }
        if (lo >= hi) return true;
        const int pivot = static_cast<int>(v[hi]);
        int i = lo - 1, j = hi;
        while (i < j) {
            while (cmp(static_cast<int>(v[++i]), pivot) < 0) {
            }
            for (;;) {
                if (--j <= i) break;
                if (cmp(static_cast<int>(v[j]), pivot) <= 0) {
                    std::swap(v[i], v[j]);
                    break;
                }
            }
        }
        std::swap(v[i], v[hi]);
        if (i - lo >= hi - i) {
            if (!sortwrk(v, i + 1, hi, cmp)) return false;
            hi = i - 1;
        } else {
            if (!sortwrk(v, lo, i - 1, cmp)) return false;
            lo = i + 1;
        }
    }
    return false;
}

void biorder(int nargs, int) {
    m_xeqerrid = "order()";
    const mmatdf* X = bi_arg(nargs, 0);
    const mmatdf* idx = bi_arg(nargs, 1);
    if (!bi_check(X, {B_MAT}) || !bi_check(idx, {B_MAT, B_ARRAY}) || !bi_check(X, {B_NUMSTR}) ||
        !bi_check(idx, {B_REAL, B_ROWVEC}))
        return;
    if (idx->cols > X->cols) return static_cast<void>(bi_fail(3200));
    rowcmp cmp{X, {}, {}, 0};
    for (int c = 0; c < idx->cols; c++) {
        const double v = m_dbl(idx)[c];
        // An element strictly between -1 and 1 would truncate to no column at all.
        if (!(v >= -X->cols && v <= X->cols) || v == 0 || (v > -1 && v < 1))
            return static_cast<void>(bi_fail(3300));
        cmp.codes.push_back(static_cast<int>(v) - 1);
    }
    mmatdf* r = bi_mk(MT_REAL, X->rows, 1);
    if (!r) return;
    double* v = m_dbl(r);
    for (int i = 0; i < X->rows; i++) v[i] = i;
    if (idx->cols > 0 && X->rows > 0) {
        srndobs(0, X->rows - 1);
        for (int n = 0; n < X->rows; n++) {
            const int a = rndobs(), b = rndobs();
            std::swap(v[b], v[a]);
        }
        cmp.prepare();
        if (!sortwrk(v, 0, X->rows - 1, cmp)) return vo_freemat(r);
    }
    for (int i = 0; i < X->rows; i++) v[i] += 1;
    qppp(r);
    m_xeqerrid = nullptr;
}

void bicollate(int nargs, int) {
    m_xeqerrid = "_collate()";
    mmatdf* X = bi_arg(nargs, 0);
    const mmatdf* p = bi_arg(nargs, 1);
    if (!bi_check(X, {B_MAT}) || !bi_check(p, {B_MAT}) || !bi_check(X, {B_ARRAY}) || !bi_check(p, {B_ARRAY, B_REAL, B_COLVEC}))
        return;
    if (p->rows != X->rows) return static_cast<void>(bi_fail(3200));
    const int n = X->rows;
    std::vector<int> t(static_cast<size_t>(n)), seen(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        const double x = m_dbl(p)[i];
        if (!(x >= 1 && x < n + 1.0)) return static_cast<void>(bi_fail(3300));
        t[static_cast<size_t>(i)] = static_cast<int>(x) - 1;
    }
    for (int i = 0; i < n; i++) seen[static_cast<size_t>(t[static_cast<size_t>(i)])]++;
    for (int i = 0; i < n; i++)
        if (seen[static_cast<size_t>(i)] != 1) return static_cast<void>(bi_fail(3303));
    const int cols = X->cols;
    const size_t width = X->eltype == MT_STRING || X->eltype == MT_POINTER || X->eltype == MT_STRUCT ? sizeof(void*) : sizeof(double);
    char* base = static_cast<char*>(X->data);
    std::vector<char> tmp(width * static_cast<size_t>(cols));
    auto swaprows = [&](char* plane, int a, int b) {
        char* ra = plane + width * static_cast<size_t>(a) * cols;
        char* rb = plane + width * static_cast<size_t>(b) * cols;
        std::memcpy(tmp.data(), ra, tmp.size());
        std::memcpy(ra, rb, tmp.size());
        std::memcpy(rb, tmp.data(), tmp.size());
    };
    for (int i = 0; i < n; i++) {
        int y = t[static_cast<size_t>(i)];
        if (y == i) continue;
        if (bi_break()) return;
        while (y < i) y = t[static_cast<size_t>(y)];
        if (cols > 0) {
            swaprows(base, i, y);
            if (X->eltype == MT_COMPLEX) swaprows(reinterpret_cast<char*>(m_imag(X)), i, y);
        }
        t[static_cast<size_t>(i)] = y;
    }
    bi_closevoid(nargs);
}

const bool installed = [] {
    bi_install("order", biorder);
    bi_install("_collate", bicollate);
    return true;
}();

}  // namespace

static const resetter reset_here({});

}  // namespace dorir
