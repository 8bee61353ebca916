// Vuro element storage and copies (interfaces in vocopy.h). A member of either copy family is
// named by the family, the destination code and the source code: r real of either form, ra
// real array, rv real view, ca complex array, cai the imaginary plane of a complex array, s
// string of either form, sa string array, sv string view, pa pointer array, stc struct, x the
// dispatcher. Complex, pointer and struct matrices are never views.
#include "vuro/compiler/vocopy.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/data/vartype.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/voview.h"

namespace dorir {

// ---- string blocks ----------------------------------------------------------------------------

int selrecreate(char** slots, i64 index, i64 n) {
    char* old = slots[index];
    if (n <= 0) {
        std::free(old);
        slots[index] = nullptr;
        return 0;
    }
    if (old && sel_length(old) == n) return 0;
    char* block = n > 2147483646 - 5 ? nullptr : static_cast<char*>(vo_malloc(static_cast<u64>(n) + 5));
    if (!block) {
        m_custom_xeqerr(3900, "unable to allocate string");
        return 1;
    }
    std::memset(block, 0, static_cast<size_t>(n) + 5);
    const i32 w = static_cast<i32>(n + 1);
    std::memcpy(block, &w, 4);
    std::free(old);
    slots[index] = block;
    return 0;
}

int selreplace(char** slots, i64 index, const char* bytes, i64 n) {
    if (!bytes || n <= 0) return selrecreate(slots, index, 0);
    if (selrecreate(slots, index, n)) return 1;
    char* b = sel_bytes(slots[index]);
    std::memmove(b, bytes, static_cast<size_t>(n));
    b[n] = 0;
    return 0;
}

char* selexch(char** slots, i64 index) {
    char* b = slots[index];
    slots[index] = nullptr;
    return b;
}

void selfree(mmatdf* m) {
    if (m->eltype != MT_STRING || m->view != VW_ARRAY || !m->data) return;
    char** el = m_str(m);
    const i64 n = m_nel(m);
    for (i64 k = 0; k < n; k++) {
        std::free(el[k]);
        el[k] = nullptr;
    }
}

void selinit(mmatdf* m) { std::memset(m->data, 0, static_cast<size_t>(m_nel(m)) * sizeof(char*)); }
void pelinit(mmatdf* m) { std::memset(m->data, 0, static_cast<size_t>(m_nel(m)) * sizeof(mmatdf*)); }

int exstrcmp(const char* a, const char* b) {
    const i32 na = a ? sel_length(a) : 0;
    const i32 nb = b ? sel_length(b) : 0;
    if (na <= 0 || nb <= 0) return (na > 0) - (nb > 0);
    const int c = std::memcmp(sel_bytes(a), sel_bytes(b), static_cast<size_t>(na < nb ? na : nb));
    if (c) return c;
    return (na > nb) - (na < nb);
}

// ---- pointer elements ---------------------------------------------------------------------

void pelreplace(mmatdf** slots, i64 index, mmatdf* target) {
    if (target) target->refcnt++;
    mmatdf* old = slots[index];
    slots[index] = target;
    if (old) m_release(old);
}

// ---- imaginary parts ----------------------------------------------------------------------------

void clearim(mmatdf* m, int row, int col) {
    const i64 k = static_cast<i64>(row) * m->cols + col;
    const double re = m_dbl(m)[k];
    m_imag(m)[k] = ismissing(re) ? re : 0.0;
}

void clearim(mmatdf* m, int row, int col, int nrows, int ncols) {
    for (int i = 0; i < nrows; i++)
        for (int j = 0; j < ncols; j++) clearim(m, row + i, col + j);
}

// ---- one element ------------------------------------------------------------------------------

static i64 at(const mmatdf* m, int i, int j) { return static_cast<i64>(i) * m->cols + j; }

static double realat(const mmatdf* src, int k, int l) {
    return src->view != VW_ARRAY ? v_el(src, k, l) : m_dbl(src)[at(src, k, l)];
}

static int mismatch() {
    m_xrc = 3250;
    return 1;
}

static int internal() {
    m_xrc = 3999;
    return 1;
}

static bool knowntype(int t) {
    return t == MT_REAL || t == MT_COMPLEX || t == MT_STRING || t == MT_POINTER || t == MT_STRUCT;
}

int elcpy_x_x(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    if (!knowntype(dst->eltype)) return internal();
    switch (dst->eltype) {
    case MT_REAL:
        if (src->eltype == MT_REAL) return elcpy_r_r(dst, i, j, src, k, l);
        break;
    case MT_STRUCT:
        if (src->eltype == MT_STRUCT) return elcpy_stc_stc(dst, i, j, src, k, l);
        break;
    case MT_POINTER:
        if (src->eltype == MT_POINTER) return elcpy_pa_pa(dst, i, j, src, k, l);
        break;
    case MT_STRING:
        if (src->eltype == MT_STRING) return elcpy_s_s(dst, i, j, src, k, l);
        break;
    case MT_COMPLEX:
        if (src->eltype == MT_COMPLEX) return elcpy_ca_ca(dst, i, j, src, k, l);
        if (src->eltype == MT_REAL) return elcpy_ca_r(dst, i, j, src, k, l);
        break;
    }
    return mismatch();
}

int elcpy_r_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    return dst->view != VW_ARRAY ? elcpy_rv_r(dst, i, j, src, k, l) : elcpy_ra_r(dst, i, j, src, k, l);
}

int elcpy_ra_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    m_dbl(dst)[at(dst, i, j)] = realat(src, k, l);
    return 0;
}

int elcpy_rv_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    v_sto_el(dst, i, j, realat(src, k, l));
    return 0;
}

int elcpy_ca_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    return src->view != VW_ARRAY ? elcpy_ca_rv(dst, i, j, src, k, l) : elcpy_ca_ra(dst, i, j, src, k, l);
}

int elcpy_ca_ra(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    m_dbl(dst)[at(dst, i, j)] = m_dbl(src)[at(src, k, l)];
    clearim(dst, i, j);
    return 0;
}

int elcpy_ca_rv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    m_dbl(dst)[at(dst, i, j)] = v_el(src, k, l);
    clearim(dst, i, j);
    return 0;
}

int elcpy_ca_ca(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    m_dbl(dst)[at(dst, i, j)] = m_dbl(src)[at(src, k, l)];
    m_imag(dst)[at(dst, i, j)] = m_imag(src)[at(src, k, l)];
    return 0;
}

int elcpy_s_s(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    return src->view != VW_ARRAY ? elcpy_s_sv(dst, i, j, src, k, l) : elcpy_s_sa(dst, i, j, src, k, l);
}

int elcpy_s_sv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    return dst->view != VW_ARRAY ? elcpy_sv_sv(dst, i, j, src, k, l) : elcpy_sa_sv(dst, i, j, src, k, l);
}

// The text of a string array's element; the empty text for a null slot.
static const char* arraytext(const mmatdf* m, i64 k) {
    const char* b = m_str(m)[k];
    return b ? sel_bytes(b) : "";
}

int elcpy_s_sa(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    if (dst->view == VW_ARRAY) return elcpy_sa_sa(dst, i, j, src, k, l);
    v_sto_sel(dst, i, j, arraytext(src, at(src, k, l)));
    return 0;
}

int elcpy_sa_s(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    return src->view != VW_ARRAY ? elcpy_sa_sv(dst, i, j, src, k, l) : elcpy_sa_sa(dst, i, j, src, k, l);
}

int elcpy_sv_s(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    if (src->view != VW_ARRAY) return elcpy_sv_sv(dst, i, j, src, k, l);
    v_sto_sel(dst, i, j, arraytext(src, at(src, k, l)));
    return 0;
}

int elcpy_sa_sa(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    const char* b = m_str(src)[at(src, k, l)];
    return b ? selreplace(m_str(dst), at(dst, i, j), sel_bytes(b), sel_length(b))
             : selreplace(m_str(dst), at(dst, i, j), nullptr, 0);
}

int elcpy_sa_sv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    char buf[VW_SBUF];
    v_sel(src, k, l, buf);
    return selreplace(m_str(dst), at(dst, i, j), buf, static_cast<i64>(std::strlen(buf)));
}

int elcpy_sv_sv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    char buf[VW_SBUF];
    v_sel(src, k, l, buf);
    v_sto_sel(dst, i, j, buf);
    return 0;
}

int elcpy_pa_pa(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    pelreplace(m_ptr(dst), at(dst, i, j), m_ptr(src)[at(src, k, l)]);
    return 0;
}

int elcpy_stc_stc(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l) {
    return matcpy_stc_stc(dst, i, j, src, k, l, 1, 1);
}

// ---- blocks -------------------------------------------------------------------------------------

int matcpy_x_x(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    if (!knowntype(dst->eltype)) return internal();
    switch (dst->eltype) {
    case MT_REAL:
        if (src->eltype == MT_REAL) return matcpy_r_r(dst, i, j, src, k, l, nrows, ncols);
        break;
    case MT_STRUCT:
        if (src->eltype == MT_STRUCT) return matcpy_stc_stc(dst, i, j, src, k, l, nrows, ncols);
        break;
    case MT_POINTER:
        if (src->eltype == MT_POINTER || src->eltype == MT_STRUCT)
            return matcpy_pa_pa(dst, i, j, src, k, l, nrows, ncols);
        break;
    case MT_STRING:
        if (src->eltype == MT_STRING) return matcpy_s_s(dst, i, j, src, k, l, nrows, ncols);
        break;
    case MT_COMPLEX:
        return matcpy_ca_x(dst, i, j, src, k, l, nrows, ncols);
    }
    return mismatch();
}

int matcpy_r_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    return dst->view != VW_ARRAY ? matcpy_rv_r(dst, i, j, src, k, l, nrows, ncols)
                                 : matcpy_ra_r(dst, i, j, src, k, l, nrows, ncols);
}

int matcpy_ra_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    return src->view != VW_ARRAY ? matcpy_ra_rv(dst, i, j, src, k, l, nrows, ncols)
                                 : matcpy_ra_ra(dst, i, j, src, k, l, nrows, ncols);
}

// Row-by-row move of doubles between two planes (first elements dp and sp, row lengths dw, sw).
static void moverows(double* dp, i64 dw, const double* sp, i64 sw, int nrows, int ncols) {
    if (ncols <= 0) return;
    for (int r = 0; r < nrows; r++)
        std::memmove(dp + r * dw, sp + r * sw, static_cast<size_t>(ncols) * sizeof(double));
}

int matcpy_ra_ra(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    moverows(m_dbl(dst) + at(dst, i, j), dst->cols, m_dbl(src) + at(src, k, l), src->cols, nrows, ncols);
    return 0;
}

int matcpy_ra_ra_full(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    const i64 n = static_cast<i64>(nrows) * ncols;
    if (n > 0) std::memmove(m_dbl(dst) + at(dst, i, j), m_dbl(src) + at(src, k, l), static_cast<size_t>(n) * sizeof(double));
    return 0;
}

int matcpy_ra_rv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    double* d = m_dbl(dst);
    for (int r = 0; r < nrows; r++)
        for (int c = 0; c < ncols; c++) d[at(dst, i + r, j + c)] = v_el(src, k + r, l + c);
    return 0;
}

int matcpy_rv_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    return src->view != VW_ARRAY ? matcpy_rv_rv(dst, i, j, src, k, l, nrows, ncols)
                                 : matcpy_rv_ra(dst, i, j, src, k, l, nrows, ncols);
}

int matcpy_rv_rv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    for (int r = 0; r < nrows; r++)
        for (int c = 0; c < ncols; c++) v_sto_el(dst, i + r, j + c, v_el(src, k + r, l + c));
    return 0;
}

int matcpy_rv_ra(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    const double* s = m_dbl(src);
    for (int r = 0; r < nrows; r++)
        for (int c = 0; c < ncols; c++) v_sto_el(dst, i + r, j + c, s[at(src, k + r, l + c)]);
    return 0;
}

int matcpy_ca_x(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    if (src->eltype == MT_COMPLEX) return matcpy_ca_ca(dst, i, j, src, k, l, nrows, ncols);
    if (src->eltype == MT_REAL) return matcpy_ca_r(dst, i, j, src, k, l, nrows, ncols);
    return mismatch();
}

int matcpy_ca_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    return src->view != VW_ARRAY ? matcpy_ca_rv(dst, i, j, src, k, l, nrows, ncols)
                                 : matcpy_ca_ra(dst, i, j, src, k, l, nrows, ncols);
}

int matcpy_ca_ra(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    matcpy_ra_ra(dst, i, j, src, k, l, nrows, ncols);  // the real plane is laid out as a real array
    clearim(dst, i, j, nrows, ncols);
    return 0;
}

int matcpy_ca_rv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    matcpy_ra_rv(dst, i, j, src, k, l, nrows, ncols);
    clearim(dst, i, j, nrows, ncols);
    return 0;
}

int matcpy_ca_ca(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    moverows(m_dbl(dst) + at(dst, i, j), dst->cols, m_dbl(src) + at(src, k, l), src->cols, nrows, ncols);
    moverows(m_imag(dst) + at(dst, i, j), dst->cols, m_imag(src) + at(src, k, l), src->cols, nrows, ncols);
    return 0;
}

int matcpy_cai_ra(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    moverows(m_imag(dst) + at(dst, i, j), dst->cols, m_dbl(src) + at(src, k, l), src->cols, nrows, ncols);
    double* re = m_dbl(dst);
    double* im = m_imag(dst);
    for (int r = 0; r < nrows; r++) {
        for (int c = 0; c < ncols; c++) {
            const i64 e = at(dst, i + r, j + c);
            if (ismissing(re[e]))
                im[e] = re[e];
            else if (ismissing(im[e]))
                re[e] = im[e];
        }
    }
    return 0;
}

int matcpy_ra_cai(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    moverows(m_dbl(dst) + at(dst, i, j), dst->cols, m_imag(src) + at(src, k, l), src->cols, nrows, ncols);
    double* d = m_dbl(dst);
    const double* sre = m_dbl(src);
    for (int r = 0; r < nrows; r++) {
        for (int c = 0; c < ncols; c++) {
            const double x = sre[at(src, k + r, l + c)];
            if (ismissing(x)) d[at(dst, i + r, j + c)] = x;
        }
    }
    return 0;
}

int matcpy_pa_pa(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    mmatdf** d = m_ptr(dst);
    mmatdf** s = m_ptr(src);
    for (int r = 0; r < nrows; r++) {
        // New targets are taken before the old ones are let go, so that a block copied onto
        // itself (or onto slots holding the same targets) frees nothing.
        for (int c = 0; c < ncols; c++)
            if (mmatdf* t = s[at(src, k + r, l + c)]) t->refcnt++;
        for (int c = 0; c < ncols; c++) {
            const i64 e = at(dst, i + r, j + c);
            mmatdf* old = d[e];
            d[e] = s[at(src, k + r, l + c)];
            if (old) m_release(old);
        }
    }
    return 0;
}

int matcpy_s_s(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    return src->view != VW_ARRAY ? matcpy_s_sv(dst, i, j, src, k, l, nrows, ncols)
                                 : matcpy_s_sa(dst, i, j, src, k, l, nrows, ncols);
}

int matcpy_s_sv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    return dst->view != VW_ARRAY ? matcpy_sv_sv(dst, i, j, src, k, l, nrows, ncols)
                                 : matcpy_sa_sv(dst, i, j, src, k, l, nrows, ncols);
}

int matcpy_s_sa(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    return dst->view != VW_ARRAY ? matcpy_sv_sa(dst, i, j, src, k, l, nrows, ncols)
                                 : matcpy_sa_sa(dst, i, j, src, k, l, nrows, ncols);
}

int matcpy_sa_s(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    return src->view != VW_ARRAY ? matcpy_sa_sv(dst, i, j, src, k, l, nrows, ncols)
                                 : matcpy_sa_sa(dst, i, j, src, k, l, nrows, ncols);
}

int matcpy_sa_sa(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    for (int r = 0; r < nrows; r++)
        for (int c = 0; c < ncols; c++)
            if (elcpy_sa_sa(dst, i + r, j + c, src, k + r, l + c)) return 1;
    return 0;
}

int matcpy_sa_sv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    for (int r = 0; r < nrows; r++)
        for (int c = 0; c < ncols; c++)
            if (elcpy_sa_sv(dst, i + r, j + c, src, k + r, l + c)) return 1;
    return 0;
}

int matcpy_sv_sv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    for (int r = 0; r < nrows; r++)
        for (int c = 0; c < ncols; c++) elcpy_sv_sv(dst, i + r, j + c, src, k + r, l + c);
    return 0;
}

int matcpy_sv_sa(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    for (int r = 0; r < nrows; r++)
        for (int c = 0; c < ncols; c++) v_sto_sel(dst, i + r, j + c, arraytext(src, at(src, k + r, l + c)));
    return 0;
}

int matcpy_stc_stc(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols) {
    mmatdf** d = m_ptr(dst);
    mmatdf** s = m_ptr(src);
    for (int r = 0; r < nrows; r++)
        for (int c = 0; c < ncols; c++)
            if (copyastruct(&d[at(dst, i + r, j + c)], s[at(src, k + r, l + c)])) return 1;
    return 0;
}

// ---- structure instances --------------------------------------------------------------------

static int copyastruct_u(mmatdf** slot, const mmatdf* source) {
    if (!source) {
        if (mmatdf* old = *slot) {
            *slot = nullptr;
            m_release(old);
        }
        return 0;
    }
    const int n = source->rows;
    mmatdf* inst = *slot;
    if (inst == source) {
        // The slot shares the instance to be copied: it gets an instance of its own.
        mmatdf* fresh = m_mkmat(m_tname, MT_POINTER, n, 1);
        if (!fresh) return 1;
        fresh->refcnt = 1;
        *slot = fresh;
        inst->refcnt--;  // the slot's reference; source is held by the caller
        inst = fresh;
    } else if (!inst) {
        inst = m_mkmat(m_tname, MT_POINTER, n, 1);
        if (!inst) return 1;
        inst->refcnt = 1;
        *slot = inst;
    } else if (inst->eltype == MT_POINTER && inst->view == VW_ARRAY && inst->rows == n && inst->cols == 1) {
        mmatdf** el = m_ptr(inst);
        for (int m = 0; m < n; m++) {
            if (mmatdf* t = el[m]) {
                el[m] = nullptr;
                m_release(t);
            }
        }
    } else if (m_remkmat(inst, MT_POINTER, VW_ARRAY, n, 1)) {
        return 1;
    }
    mmatdf** dm = m_ptr(inst);
    mmatdf** sm = m_ptr(source);
    for (int m = 0; m < n; m++) {
        const mmatdf* mem = sm[m];
        if (!mem) continue;
        mmatdf* nm = m_mkmat(m_tname, mem->eltype, mem->rows, mem->cols);
        if (!nm) return 1;
        nm->refcnt = 1;
        dm[m] = nm;
        if (cpymat(nm, const_cast<mmatdf*>(mem), 0)) return 1;
    }
    return 0;
}

int copyastruct(mmatdf** slot, const mmatdf* source) {
    // The source is held for the time of the copy: releasing what the slot held must not free it.
    mmatdf* held = const_cast<mmatdf*>(source);
    if (held) held->refcnt++;
    int rc = copyastruct_u(slot, source);
    if (held) m_release(held);
    return rc;
}

// ---- whole objects ---------------------------------------------------------------------------

int cpymat(mmatdf* dst, mmatdf* src, int steal) {
    if (dst == src) return dst->view != VW_ARRAY ? viewtoarray(dst) : 0;
    if (src->view == VW_ARRAY && steal && src->refcnt == 1) {
        m_swapmat(dst, src);
        return 0;
    }
    if (dst->view != VW_ARRAY || dst->rows != src->rows || dst->cols != src->cols || dst->eltype != src->eltype)
        if (m_remkmat(dst, src->eltype, VW_ARRAY, src->rows, src->cols)) return 1;
    if (src->view == VW_ARRAY && (src->eltype == MT_REAL || src->eltype == MT_COMPLEX)) {
        const i64 n = m_nel(src) * (src->eltype == MT_COMPLEX ? 2 : 1);
        if (n > 0) std::memcpy(dst->data, src->data, static_cast<size_t>(n) * sizeof(double));
        return 0;
    }
    return matcpy_x_x(dst, 0, 0, src, 0, 0, src->rows, src->cols);
}

mmatdf* m_dupmat(const mmatdf* src) {
    mmatdf* m = m_mkmat(m_tname, src->eltype, src->rows, src->cols);
    if (!m) return nullptr;
    if (matcpy_x_x(m, 0, 0, src, 0, 0, src->rows, src->cols)) {
        vo_freemat(m);
        return nullptr;
    }
    return m;
}

void m_swapmat(mmatdf* a, mmatdf* b) {
    std::swap(a->data, b->data);
    std::swap(a->alloc, b->alloc);
    std::swap(a->rows, b->rows);
    std::swap(a->cols, b->cols);
    std::swap(a->eltype, b->eltype);
    std::swap(a->view, b->view);
    std::swap(a->inuse, b->inuse);
}

int fillwithmissing(mmatdf* m) {
    if (m->view != VW_ARRAY) {
        m_xrc = 3103;
        return 1;
    }
    const i64 n = m_nel(m);
    switch (m->eltype) {
    case MT_REAL:
    case MT_COMPLEX: {
        double* d = m_dbl(m);
        const i64 k = m->eltype == MT_COMPLEX ? 2 * n : n;
        for (i64 i = 0; i < k; i++) d[i] = misval;
        return 0;
    }
    case MT_POINTER:
    case MT_STRUCT:
        vo_subptrfree(m);
        pelinit(m);
        return 0;
    case MT_STRING:
        selfree(m);
        return 0;
    default:
        m_xrc = 3999;
        return 1;
    }
}

}  // namespace dorir
