// The storage bridge (biflop.h): flopin, flopout and the conjugating flop-out of left
// eigenvectors; the in-place transposition m_transposeonly with the built-ins _transposeonly,
// _transpose and _conj; the test built-ins _testflopin and _testflopout; and the small helpers
// of the LAPACK built-ins. Copies are scattered in square tiles so that both the reads and the
// writes stay within a few cache lines; the in-place transposition of a square matrix swaps
// tiles across the diagonal, other shapes follow the cycles of the permutation with a bit set of
// visited positions (one pass over the data, no second copy).
#include "vuro/builtins-numeric/biflop.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/reset.h"
#include "engine/matrix/lapack.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vosettings.h"

namespace dorir {

namespace {

constexpr int TILE = 32;  // side of the tiles of the blocked copies and swaps

// A copy of the first n doubles of src; empty with m_xrc 3900 when memory is refused.
bool copyof(std::vector<double>& out, const double* src, i64 n) {
    if (!la_alloc(out, n)) return false;
    std::memcpy(out.data(), src, static_cast<size_t>(n) * sizeof(double));
    return true;
}

// Calls f(i, j) for every i < r, j < c, tile by tile, so that both a row-major and a
// column-major walk of the r x c positions stay within a few cache lines.
template <class F>
void tiled(i64 r, i64 c, F&& f) {
    for (i64 i0 = 0; i0 < r; i0 += TILE)
        for (i64 j0 = 0; j0 < c; j0 += TILE) {
            const i64 i1 = std::min(r, i0 + TILE), j1 = std::min(c, j0 + TILE);
            for (i64 i = i0; i < i1; i++)
                for (i64 j = j0; j < j1; j++) f(i, j);
        }
}

// dst[j*r + i] = src[i*c + j] for an r x c row-major src: the column-major form of src.
void scatter_cm(double* dst, const double* src, i64 r, i64 c) {
    tiled(r, c, [&](i64 i, i64 j) { dst[j * r + i] = src[i * c + j]; });
}

// The complex forms: two planes (re, im) of r x c row-major <-> pairs in column-major order.
void scatter_cx_in(double* dst, const double* re, const double* im, i64 r, i64 c) {
    tiled(r, c, [&](i64 i, i64 j) {
        const i64 p = 2 * (j * r + i);
        dst[p] = re[i * c + j];
        dst[p + 1] = im[i * c + j];
    });
}
// conj flips the sign bit of every imaginary part; tr writes element (i, j) at (j, i) (the
// source then being square).
void scatter_cx_out(double* re, double* im, const double* src, i64 r, i64 c, bool tr, bool conj) {
    tiled(r, c, [&](i64 i, i64 j) {
        const i64 p = 2 * (j * r + i);
        const i64 at = tr ? j * r + i : i * c + j;
        re[at] = src[p];
        im[at] = conj ? -src[p + 1] : src[p + 1];
    });
}

// The square transposition of an n x n plane in place: the pairs across the diagonal swapped
// tile by tile.
void transpose_sq(double* a, i64 n) {
    tiled(n, n, [&](i64 i, i64 j) {
        if (j < i) std::swap(a[i * n + j], a[j * n + i]);
    });
}

// The general transposition of a rows x cols array (both above 1) by cycles; 0, or 1 with
// m_xrc 3900 when the bit set of visited positions cannot be had.
int transpose_genl(mmatdf* m) {
    const i64 rows = m->rows, cols = m->cols, n = rows * cols;
    const i64 nbytes = n / 8 + 1;
    std::array<u8, 256> local{};
    std::vector<u8> heap;
    u8* seen = local.data();
    if (nbytes > 255) {
        if (!la_alloc(heap, nbytes)) return 1;
        seen = heap.data();
    }
    double* re = m_dbl(m);
    double* im = m->eltype == MT_COMPLEX ? m_imag(m) : nullptr;
    for (i64 s = 1; s < n - 1; s++) {
        if (seen[s >> 3] & (1u << (s & 7))) continue;
        double held = re[s], heldi = im ? im[s] : 0;
        i64 c = s;
        for (;;) {
            seen[c >> 3] |= static_cast<u8>(1u << (c & 7));
            const i64 d = (c % cols) * rows + c / cols;
            if (d == s) break;
            std::swap(held, re[d]);
            if (im) std::swap(heldi, im[d]);
            c = d;
        }
        re[s] = held;
        if (im) im[s] = heldi;
    }
    return 0;
}

// The checks of both conversions.
bool flopcheck(const mmatdf* m) {
    if (m->eltype != MT_REAL && m->eltype != MT_COMPLEX) return bi_fail(3251);
    if (m->view != VW_ARRAY) return bi_fail(3103);
    return true;
}

// The transposition of the data of a rows x cols real or complex array, rows and cols as given.
int transpose_data(mmatdf* m) {
    if (m->rows <= 1 || m->cols <= 1) return 0;
    if (m->rows == m->cols) {
        transpose_sq(m_dbl(m), m->rows);
        if (m->eltype == MT_COMPLEX) transpose_sq(m_imag(m), m->rows);
        return 0;
    }
    return transpose_genl(m);
}

int flop(mmatdf* m, bool in) {
    if (!flopcheck(m)) return 1;
    const i64 r = m->rows, c = m->cols;
    if (r == 0 || c == 0) return 0;
    double* data = m_dbl(m);
    std::vector<double> copy;
    if (m->eltype == MT_COMPLEX) {
        if (!copyof(copy, data, 2 * r * c)) return 1;
        if (in)
            scatter_cx_in(data, copy.data(), copy.data() + r * c, r, c);
        else
            scatter_cx_out(data, data + r * c, copy.data(), r, c, false, false);
        return 0;
    }
    if (r == 1 || c == 1) return 0;
    if (!m_speed) {
        // In place: the row-major transpose of an r x c matrix is its column-major form; the
        // way back transposes the data read as c x r.
        if (in) return transpose_data(m);
        std::swap(m->rows, m->cols);
        const int rc = transpose_data(m);
        std::swap(m->rows, m->cols);
        return rc;
    }
    if (!copyof(copy, data, r * c)) return 1;
    if (in)
        scatter_cm(data, copy.data(), r, c);
    else
        scatter_cm(data, copy.data(), c, r);
    return 0;
}

}  // namespace

int flopin(mmatdf* m) { return flop(m, true); }
int flopout(mmatdf* m) { return flop(m, false); }

int speedy_conjflopout_cx(mmatdf* m) {
    const i64 n = m->rows;
    if (n == 0) return 0;
    std::vector<double> copy;
    if (!copyof(copy, m_dbl(m), 2 * n * n)) return 1;
    scatter_cx_out(m_dbl(m), m_imag(m), copy.data(), n, n, true, true);
    return 0;
}

int m_transposeonly(mmatdf* m) {
    if (!vo_ismat(m)) return !bi_fail(3102);
    if (!flopcheck(m)) return 1;
    return transpose_data(m);
}

bool la_lwork(double w, int* out) {
    const double r = std::nearbyint(w);
    if (!(r >= 0 && r <= static_cast<double>(INT_MAX))) return bi_fail(3930);
    *out = r < 1 ? 1 : static_cast<int>(r);
    return true;
}

int la_blocksize(const char* name, int n1, int n2, int n3, int n4) {
    const int one = 1;
    return ilaenv_(&one, name, " ", &n1, &n2, &n3, &n4, std::strlen(name), 1);
}

bool la_realscalar(const mmatdf* m) { return bi_check(m, {B_MAT, B_ARRAY, B_SCALAR, B_REAL}); }

bool la_distinct(std::initializer_list<const mmatdf*> objects) {
    for (auto a = objects.begin(); a != objects.end(); ++a)
        for (auto b = a + 1; b != objects.end(); ++b)
            if (*a && *a == *b) return bi_fail(3002);
    return true;
}

namespace {

// _transposeonly(X), _transpose(X): X transposed in place (its rows and cols exchanged);
// _transpose also conjugates the non-missing imaginary parts.
void transposebi(int n, const char* id, bool conj) {
    m_xeqerrid = id;
    mmatdf* x = bi_arg(n, 0);
    if (m_transposeonly(x)) return;
    std::swap(x->rows, x->cols);
    if (conj && x->eltype == MT_COMPLEX) {
        double* im = m_imag(x);
        for (i64 k = 0, e = m_nel(x); k < e; k++)
            if (im[k] < misval) im[k] = -im[k];
    }
    bi_closevoid(n);
}
void bi_transposeonly(int n, int) { transposebi(n, "_transposeonly()", false); }
void bi_transpose(int n, int) { transposebi(n, "_transpose()", true); }

// _conj(X): the sign bit of each imaginary part whose real part is not missing flipped.
void bi_conj(int n, int) {
    m_xeqerrid = "_conj()";
    mmatdf* x = bi_arg(n, 0);
    if (!bi_check(x, {B_MAT, B_NUMERIC})) return;
    if (x->eltype == MT_COMPLEX) {
        double* re = m_dbl(x);
        double* im = m_imag(x);
        for (i64 k = 0, e = m_nel(x); k < e; k++)
            if (re[k] < misval) im[k] = -im[k];
    }
    bi_closevoid(n);
}

// _testflopin(X): X converted to LAPACK order with rows and cols exchanged, so that a real X
// reads as its transpose; _testflopout(X) undoes it.
void bi_testflopin(int n, int) {
    m_xeqerrid = "_testflopin()";
    mmatdf* x = bi_arg(n, 0);
    if (!bi_check(x, {B_MAT}) || flopin(x)) return;
    std::swap(x->rows, x->cols);
    bi_closevoid(n);
}
void bi_testflopout(int n, int) {
    m_xeqerrid = "_testflopout()";
    mmatdf* x = bi_arg(n, 0);
    if (!bi_check(x, {B_MAT})) return;
    std::swap(x->rows, x->cols);
    if (flopout(x)) {
        std::swap(x->rows, x->cols);
        return;
    }
    bi_closevoid(n);
}

}  // namespace

static const resetter reset_here({});

void install_biflop() {
    bi_install("_transposeonly", bi_transposeonly);
    bi_install("_transpose", bi_transpose);
    bi_install("_conj", bi_conj);
    bi_install("_testflopin", bi_testflopin);
    bi_install("_testflopout", bi_testflopout);
}

}  // namespace dorir
