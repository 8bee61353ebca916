// order and _collate: the permutation that sorts the rows of a matrix by listed columns, each
// ascending or descending, and its application to the rows of a matrix in place. Ties are
// broken by a shuffle drawn from the engine's sort generator before the sort, so the order of
// tied rows repeats for a given sortseed. Real matrices are sorted by a stable radix sort of
// their keys; complex and string matrices by a quicksort that recurses into the smaller part
// and polls Break once per partition.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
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
    std::unique_ptr<double[]> keys;  // a real view's listed columns read row by row
    int k = 0;                       // codes per row

    // False with m_xrc 3900 when the keys cannot be held.
    bool prepare() {
        k = static_cast<int>(codes.size());
        if (X->eltype != MT_REAL || X->view == VW_ARRAY) return true;
        keys.reset(new (std::nothrow) double[static_cast<size_t>(X->rows) * static_cast<size_t>(k)]);
        if (!keys) return bi_fail(3900);
        for (int r = 0; r < X->rows; r++)
            for (int c = 0; c < k; c++) {
                const int code = codes[static_cast<size_t>(c)];
                const int col = code >= 0 ? code : -code - 2;
                keys[static_cast<size_t>(r) * k + c] = m_realel(X, static_cast<i64>(r) * X->cols + col);
            }
        return true;
    }

    // Key c of row r of a real matrix: from the array itself, or as the view was read.
    double key(int r, int c) const {
        if (keys) return keys[static_cast<size_t>(r) * k + c];
        const int code = codes[static_cast<size_t>(c)];
        return m_dbl(X)[static_cast<i64>(r) * X->cols + (code >= 0 ? code : -code - 2)];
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
            for (int c = 0; c < k; c++) {
                const double x = key(r, c), y = key(s, c);
                if (x == y) continue;
                const int d = x < y ? -1 : 1;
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

// The rows of a real matrix sorted by their key columns with a stable least-significant-digit
// radix sort that starts from the shuffled order, so that tied rows keep the order the shuffle
// gave them. A key becomes an unsigned integer that orders as the double does (the missing
// values above every number, -0 equal to 0), complemented for a descending column; digits of 11
// bits, and a pass whose digit is the same in every row is skipped. False with m_xrc 1 on Break.
bool sortwrk(double* v, int lo, int hi, const rowcmp& cmp);

// One stable pass of the radix sort: the items of W words (the key in word c) of a into b by
// the digit at shift, through the running counts cnt.
template <size_t W>
void scatter(const u64* a, u64* b, int n, size_t c, int shift, u32* cnt, u32 mask) {
    for (int i = 0; i < n; i++) {
        const u64* item = a + static_cast<size_t>(i) * W;
        u64* to = b + static_cast<size_t>(cnt[(item[c] >> shift) & mask]++) * W;
        for (size_t q = 0; q < W; q++) to[q] = item[q];
    }
}

template <size_t W>
bool radixwrk(double* v, int n, const rowcmp& cmp) {
    // Each item: the k transformed keys, then its row; gathered once, in the shuffled order.
    constexpr size_t k = W - 1;
    // Left uninitialised: every word is written before it is read.
    std::unique_ptr<u64[]> pa(new (std::nothrow) u64[static_cast<size_t>(n) * W]), pb(new (std::nothrow) u64[static_cast<size_t>(n) * W]);
    if (!pa || !pb) return bi_fail(3900);
    u64* a = pa.get();
    u64* b = pb.get();
    // The keys: an array's own rows, or the values a view's rows were read into.
    const bool own = cmp.X->view == VW_ARRAY;
    const double* keys = own ? m_dbl(cmp.X) : cmp.keys.get();
    const size_t stride = own ? static_cast<size_t>(cmp.X->cols) : k;
    size_t col[k];
    for (size_t c = 0; c < k; c++) {
        const int code = cmp.codes[c];
        col[c] = own ? static_cast<size_t>(code >= 0 ? code : -code - 2) : c;
    }
    for (int i = 0; i < n; i++) {
        if (i + 16 < n) __builtin_prefetch(keys + static_cast<size_t>(v[i + 16]) * stride + col[0]);
        const size_t row = static_cast<size_t>(v[i]);
        u64* item = a + static_cast<size_t>(i) * W;
        for (size_t c = 0; c < k; c++) {
            double x = keys[row * stride + col[c]];
            if (x == 0) x = 0;
            u64 bits;
            std::memcpy(&bits, &x, 8);
            bits = bits >> 63 ? ~bits : bits | (u64{1} << 63);
            item[c] = cmp.codes[c] < 0 ? ~bits : bits;
        }
        item[k] = row;
    }
    constexpr int BITS = 11, RADIX = 1 << BITS, DIGITS = (64 + BITS - 1) / BITS;
    std::vector<u32> count(static_cast<size_t>(DIGITS) * RADIX);
    for (size_t c = k; c-- > 0;) {
        if (bi_break()) return false;
        std::fill(count.begin(), count.end(), 0u);
        for (int i = 0; i < n; i++) {
            const u64 key = a[static_cast<size_t>(i) * W + c];
            for (int d = 0; d < DIGITS; d++) count[static_cast<size_t>(d) * RADIX + ((key >> (d * BITS)) & (RADIX - 1))]++;
        }
        for (int d = 0; d < DIGITS; d++) {
            u32* cnt = count.data() + static_cast<size_t>(d) * RADIX;
            const int shift = d * BITS;
            if (cnt[(a[c] >> shift) & (RADIX - 1)] == static_cast<u32>(n)) continue;
            u32 at = 0;
            for (int q = 0; q < RADIX; q++) {
                const u32 here = cnt[q];
                cnt[q] = at;
                at += here;
            }
            scatter<W>(a, b, n, c, shift, cnt, RADIX - 1);
            std::swap(a, b);
        }
    }
    for (int i = 0; i < n; i++) v[i] = static_cast<double>(a[static_cast<size_t>(i) * W + k]);
    return true;
}

// The radix sort for up to four key columns; more go through the quicksort.
bool radixsort(double* v, int n, const rowcmp& cmp) {
    switch (cmp.k) {
    case 1: return radixwrk<2>(v, n, cmp);
    case 2: return radixwrk<3>(v, n, cmp);
    case 3: return radixwrk<4>(v, n, cmp);
    case 4: return radixwrk<5>(v, n, cmp);
    default: return sortwrk(v, 0, n - 1, cmp);
    }
}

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
    rowcmp cmp{X, {}, nullptr, 0};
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
        // The draws are made a block ahead of their exchanges, so that the rows they name are
        // fetched while the exchanges before them are made; the exchanges keep their order.
        srndobs(0, X->rows - 1);
        constexpr int AHEAD = 32;
        int draws[AHEAD][2];
        for (int n0 = 0; n0 < X->rows; n0 += AHEAD) {
            const int m = X->rows - n0 < AHEAD ? X->rows - n0 : AHEAD;
            for (int q = 0; q < m; q++) {
                draws[q][0] = rndobs();
                draws[q][1] = rndobs();
                __builtin_prefetch(v + draws[q][0], 1);
                __builtin_prefetch(v + draws[q][1], 1);
            }
            for (int q = 0; q < m; q++) std::swap(v[draws[q][1]], v[draws[q][0]]);
        }
        const bool sorted =
            cmp.prepare() && (X->eltype == MT_REAL ? radixsort(v, X->rows, cmp) : sortwrk(v, 0, X->rows - 1, cmp));
        if (!sorted) return vo_freemat(r);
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

}  // namespace

static const resetter reset_here({});

void install_biorder() {
    bi_install("order", biorder);
    bi_install("_collate", bicollate);
}

}  // namespace dorir
