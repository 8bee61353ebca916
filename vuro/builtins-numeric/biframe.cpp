// The frame of the numeric built-ins (biframe.h): argument checks, the dimension rule, the
// Break poll, the closings and the installation of handlers by name.
#include "vuro/builtins-numeric/biframe.h"

#include <cstring>

#include "engine/base/reset.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"

namespace dorir {

// Each case leans on bi_fail returning false: when the condition fails, the right side of ||
// records the code and makes the whole result false. A 1 x 0 matrix passes B_VECTOR, a 0 x 0 one
// does not.
static bool passes(const mmatdf* m, bitest t) {
    const int e = m->eltype;
    switch (t) {
    case B_MAT: return vo_ismat(m) || bi_fail(3102);
    case B_ARRAY: return m->view == VW_ARRAY || bi_fail(3103);
    case B_SCALAR: return (m->rows == 1 && m->cols == 1) || bi_fail(3204);
    case B_VECTOR: return m->rows == 1 || m->cols == 1 || bi_fail(3201);
    case B_ROWVEC: return m->rows == 1 || bi_fail(3202);
    case B_COLVEC: return m->cols == 1 || bi_fail(3203);
    case B_SQUARE: return m->rows == m->cols || bi_fail(3205);
    case B_REAL: return e == MT_REAL || bi_fail(3253);
    case B_STRING: return e == MT_STRING || bi_fail(3254);
    case B_COMPLEX: return e == MT_COMPLEX || bi_fail(3252);
    case B_NUMERIC: return e == MT_REAL || e == MT_COMPLEX || bi_fail(3251);
    case B_REALSTR: return e == MT_REAL || e == MT_STRING || bi_fail(3255);
    case B_NUMSTR: return e == MT_REAL || e == MT_COMPLEX || e == MT_STRING || bi_fail(3256);
    case B_POINTER: return e == MT_POINTER || bi_fail(3257);
    }
    return true;
}

bool bi_check(const mmatdf* m, std::initializer_list<bitest> tests) {
    for (bitest t : tests)
        if (!passes(m, t)) return false;
    return true;
}

int getidx0(double d) {
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined. d != d catches a NaN, which passes the other comparisons. -0.5 fails here instead
    // of truncating to 0. Since 0 is also a valid result, only m_xrc tells failure from success.
    if (d >= misval || d < 0 || d > 2147483647.0 || d != d) {
        m_xrc = 3300;
        return 0;
    }
    return static_cast<int>(d);
}

bool bi_break() {
    if (!m_pollbreak()) return false;
    m_xrc = MX_BREAK;
    return true;
}

bool bi_close(int n, mmatdf* result) {
    if (n == 0) {
        if (!m_push(result)) return false;
        m_xeqerrid = nullptr;
        return true;
    }
    // The count is raised before the releases so that a result that is also an argument survives
    // them; this reference then belongs to the slot.
    result->refcnt++;
    // With n = 3 this is m_stak - 2, the slot bi_arg(3, 0) reads.
    mmatdf** first = m_stak - n + 1;
    for (mmatdf** s = m_stak; s >= first; s--) m_release(*s);
    m_stak = first;
    *first = result;
    m_xeqerrid = nullptr;
    return true;
}

void bi_closevoid(int n) {
    for (int k = 0; k < n; k++) m_pop();
    opldvoid();
    // An error code already set keeps the name, so it is still reported under this built-in.
    if (m_xrc == 0) m_xeqerrid = nullptr;
}

void bi_closedbl(int n, double value) {
    if (mmatdf* r = m_mktsmatsto(value)) bi_close(n, r);
}

void bi_closestr(int n, const char* text, long length) {
    mmatdf* r = m_mkmat(m_tname, MT_STRING, 1, 1);
    if (!r) return;
    // A nonzero return means failure; r is not on the stack yet, so it is freed here.
    if (selreplace(m_str(r), 0, text, length)) {
        vo_freemat(r);
        return;
    }
    bi_close(n, r);
}

void bi_install(const char* name, bihandler h) {
    // The table ends at an empty name; a name without a match installs nothing and raises no
    // error.
    for (int i = 0; bi_record(i).name[0]; i++)
        if (std::strcmp(bi_record(i).name, name) == 0) m_setbi(bi_record(i).slot, h);
}

// No state of its own.

}  // namespace dorir
