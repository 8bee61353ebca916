// Dataset views (interfaces in voview.h). A view's data holds int32 numbers: one 1-based
// variable number per column, then the first observation (range view) or one observation per
// row (list view). The numbers are checked against the dataset at every access, so a view stays
// harmless when the dataset changes shape under it.
#include "vuro/compiler/voview.h"

#include <cstring>

#include "engine/data/dataset.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"

namespace dorir {

// The variable and observation of element (i, j); false when either is out of range.
static bool cell(const mmatdf* v, int i, int j, int* var, int* obs) {
    // The numbers after the first cols entries locate the rows. In a view of 3 columns, row 2 of a
    // range view is observation w[3] + 2, while a list view reads it from w[5].
    const i32* w = m_vw(v);
    *var = w[j];
    *obs = v->view == VW_RANGE ? w[v->cols] + i : w[v->cols + i];
    // On false, var and obs still hold the rejected numbers, so callers must test the result
    // before they index typlist with var - 1.
    return *var >= 1 && *var <= nvar && *obs >= 1 && *obs <= nobs;
}

double v_el(const mmatdf* v, int i, int j) {
    int var, obs;
    if (!cell(v, i, j, &var, &obs)) return misval;
    if (is_strtype(typlist[var - 1])) return misval;
    return dorir_data(var, obs);
}

// Elements are numbered row by row from 0: with 3 columns, k = 7 is row 2, column 1. The view must
// have at least one column, since k is divided by cols.
double v_el1(const mmatdf* v, i64 k) { return v_el(v, static_cast<int>(k / v->cols), static_cast<int>(k % v->cols)); }

void v_readcol(const mmatdf* v, int j, int i0, int n, double* out) {
    const i32* w = m_vw(v);
    const int var = w[j];
    // Type 0 marks a variable out of range; is_numtype must refuse it, because typlist and mapi
    // are indexed by var - 1 without another check below.
    const int type = var >= 1 && var <= nvar ? typlist[var - 1] : 0;
    if (!is_numtype(type)) {
        for (int k = 0; k < n; k++) out[k] = misval;
        return;
    }
    const i32* obs = v->view == VW_RANGE ? nullptr : w + v->cols + i0;
    // The first observation is widened to 64 bits so that first + k cannot overflow before the
    // range test in the loop.
    const i64 first = v->view == VW_RANGE ? static_cast<i64>(w[v->cols]) + i0 : 0;
    const bool modern = is_modnumtype(type);
    const size_t off = static_cast<size_t>(mapi[var - 1]);
    for (int k = 0; k < n; k++) {
        const i64 o = obs ? obs[k] : first + k;
        if (o < 1 || o > nobs)
            out[k] = misval;
        else if (modern)
            out[k] = cell_double(obsrow(o) + off, type);
        else
            out[k] = dorir_data(var, static_cast<int>(o));
    }
}

void v_sto_el(const mmatdf* v, int i, int j, double value) {
    int var, obs;
    if (!cell(v, i, j, &var, &obs) || is_strtype(typlist[var - 1])) return;
    store(var, obs, value);
    chksort(&var, 1);  // the sort order keeps the variables before it
}

void v_sto_el1(const mmatdf* v, i64 k, double value) {
    v_sto_el(v, static_cast<int>(k / v->cols), static_cast<int>(k % v->cols), value);
}

char* v_sel(const mmatdf* v, int i, int j, char* buffer) {
    int var, obs;
    // The buffer is emptied before any test, so a rejected cell or a numeric variable yields the
    // empty text and not old contents. It must have room for VW_SBUF bytes.
    buffer[0] = 0;
    if (!cell(v, i, j, &var, &obs) || !is_strtype(typlist[var - 1])) return buffer;
    return skorvi_data(var, obs, std::span<char>(buffer, VW_SBUF));
}

char* v_sel1(const mmatdf* v, i64 k, char* buffer) {
    return v_sel(v, static_cast<int>(k / v->cols), static_cast<int>(k % v->cols), buffer);
}

void v_sto_sel(const mmatdf* v, int i, int j, const char* text) {
    int var, obs;
    if (!cell(v, i, j, &var, &obs) || !is_strtype(typlist[var - 1])) return;
    safe_sstore(var, obs, text);
    chksort(&var, 1);
}

char* v_exsel(const mmatdf* v, int i, int j, char* block) {
    char* text = sel_bytes(block);
    v_sel(v, i, j, text);
    const i32 n = static_cast<i32>(std::strlen(text));
    const i32 w = n ? n + 1 : 0;
    std::memcpy(block, &w, 4);
    return text;
}

char* v_exsel1(const mmatdf* v, i64 k, char* block) {
    return v_exsel(v, static_cast<int>(k / v->cols), static_cast<int>(k % v->cols), block);
}

// Converts m in place. The view's numbers are first copied into a second view t, because m's own
// data is about to become the array that receives the values. Returns 1 or another nonzero code on
// failure.
int viewtoarray(mmatdf* m) {
    mmatdf* t = m_mktview(m->eltype, m->view, m->rows, m->cols);
    if (!t) return 1;
    // The copy below takes m->alloc bytes, so both blocks must have the same size.
    if (t->alloc != m->alloc) {
        vo_freemat(t);
        m_xrc = 3999;
        return 1;
    }
    std::memcpy(t->data, m->data, m->alloc);
    int rc = 0;
    // From here m is an array and only t still leads to the dataset.
    if (m_remkmat(m, m->eltype, VW_ARRAY, m->rows, m->cols)) {
        rc = 1;
    } else if (m->eltype == MT_STRING) {
        char buf[VW_SBUF];
        for (int i = 0; i < m->rows && !rc; i++)
            for (int j = 0; j < m->cols && !rc; j++) {
                const char* text = v_sel(t, i, j, buf);
                rc = selreplace(m_str(m), static_cast<i64>(i) * m->cols + j, text, static_cast<i64>(std::strlen(text)));
            }
    } else {
        double* d = m_dbl(m);
        for (int i = 0; i < m->rows; i++)
            for (int j = 0; j < m->cols; j++) d[static_cast<i64>(i) * m->cols + j] = v_el(t, i, j);
    }
    // Both outcomes of the rebuild arrive here, so t is freed on failure too.
    vo_freemat(t);
    return rc;
}

int hasmissing(const mmatdf* m, int emptyok) {
    // This test precedes the one for emptiness: a string matrix answers 1 even when it has no
    // elements and emptyok is set.
    if (m->eltype == MT_STRING) return 1;
    if (m->rows == 0 || m->cols == 0) return emptyok ? 0 : 1;
    const i64 n = m_nel(m);
    if (m->view != VW_ARRAY) {
        for (i64 k = 0; k < n; k++)
            if (ismissing(v_el1(m, k))) return 1;
        return 0;
    }
    const double* d = m_dbl(m);
    for (i64 k = 0; k < n; k++)
        if (ismissing(d[k])) return 1;
    return 0;
}

}  // namespace dorir
