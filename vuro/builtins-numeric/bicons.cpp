// Construction and inspection built-ins: the shape, organisation and element type of a value
// (rows, cols, length, orgtype, eltype, the is- tests, isrealvalues, sys_linkcount, sizeof,
// favorspeed) and the elementary matrices (I, J, J2, missingof, _fillmissing, diagonal,
// colshape, rowshape). Each follows the frame of biframe.h; results are filled by straight
// loops over the data planes, and only views are read element by element.
#include <algorithm>
#include <cstring>

#include "engine/base/reset.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vosettings.h"

namespace dorir {

namespace {

// ---- inspection ------------------------------------------------------------------------------

// rows(X), cols(X), length(X): a count of a matrix (views are matrices here).
void count(const char* id, i64 (*of)(const mmatdf*)) {
    m_xeqerrid = id;
    mmatdf* x = *m_stak;
    if (!bi_check(x, {B_MAT})) return;
    bi_closedbl(1, static_cast<double>(of(x)));
}

void birows(int, int) {
    count("rows()", [](const mmatdf* x) { return static_cast<i64>(x->rows); });
}
void bicols(int, int) {
    count("cols()", [](const mmatdf* x) { return static_cast<i64>(x->cols); });
}
void bilength(int, int) { count("length()", m_nel); }

void closeword(const char* word) { bi_closestr(1, word, static_cast<long>(std::strlen(word))); }

void biorgtype(int, int) {
    m_xeqerrid = "orgtype()";
    const mmatdf* x = *m_stak;
    static const char* const declared[] = {"matrix", "scalar", "vector", "rowvector", "colvector", "void"};
    const char* word = "unknown";
    if (vo_ismat(x)) {
        word = x->rows == 1 && x->cols == 1 ? "scalar" : x->rows == 1 ? "rowvector" : x->cols == 1 ? "colvector" : "matrix";
    } else if (vo_isfcn(x) && x->eltype >= 0 && x->eltype <= 5) {
        word = declared[x->eltype];
    }
    closeword(word);
}

void bieltype(int, int) {
    m_xeqerrid = "eltype()";
    const mmatdf* x = *m_stak;
    static const char* const declared[] = {"transmorphic", "real", "string", "complex", "numeric", "pointer", "struct"};
    const char* word = "unknown";
    if (vo_ismat(x)) {
        word = mateltypestr(x->eltype);
    } else if (vo_isfcn(x)) {
        // A structure definition keeps -1 where a function keeps its result type.
        if (x->cols >= 0 && x->cols <= 6)
            word = declared[x->cols];
        else if (x->cols == -1 || x->cols == 255)
            word = "structdef";
    }
    closeword(word);
}

// isreal(X) .. ispointer(X): 1 when X's element type is code; no name, no check of the kind.
void verclass(int code) {
    const mmatdf* x = *m_stak;
    bi_closedbl(1, x->eltype == code ? 1 : 0);
    m_xeqerrid = nullptr;
}
void biisreal(int, int) { verclass(MT_REAL); }
void biiscx(int, int) { verclass(MT_COMPLEX); }
void biisstring(int, int) { verclass(MT_STRING); }
void biispointer(int, int) { verclass(MT_POINTER); }

// 1 unless an imaginary part is neither 0 nor missing.
int isrealonly(const mmatdf* x) {
    if (x->eltype != MT_COMPLEX) return 1;
    const double* im = m_imag(x);
    const i64 n = m_nel(x);
    for (i64 k = 0; k < n; k++)
        if (im[k] != 0 && im[k] < misval) return 0;
    return 1;
}

void biisrealonly(int, int) {
    m_xeqerrid = "isrealvalues()";
    const mmatdf* x = *m_stak;
    if (!bi_check(x, {B_MAT, B_NUMERIC})) return;
    bi_closedbl(1, isrealonly(x));
}

// The references to X other than the argument slot. A global's variable is the global itself:
// the frame slot through which the running code (a statement at the prompt, or a function
// naming an external) reaches it is the same variable and does not count again.
void bisys_linkcount(int, int) {
    m_xeqerrid = "sys_linkcount()";
    const mmatdf* x = *m_stak;
    int n = x->refcnt - 1;
    if (vo_ismat(x) && m_isglobal(x))
        for (mmatdf** s = m_rt.frame; s && s < m_stak; s++)
            if (*s == x) {
                n--;
                break;
            }
    bi_closedbl(1, n);
}

void bisizeof(int, int) {
    bi_closedbl(1, static_cast<double>(m_objsize(*m_stak)));
    m_xeqerrid = nullptr;
}

void bifavorspeed(int, int) {
    m_xeqerrid = "favorspeed()";
    bi_closedbl(0, m_speed ? 1 : 0);
}

// ---- construction ----------------------------------------------------------------------------

// The rows x cols identity: zeros, then ones at (i, i).
void closeidentity(int n, int rows, int cols) {
    mmatdf* r = m_mkmat(m_tname, MT_REAL, rows, cols);
    if (!r) return;
    double* d = m_dbl(r);
    std::fill(d, d + m_nel(r), 0.0);
    const int k = std::min(rows, cols);
    for (int i = 0; i < k; i++) d[static_cast<i64>(i) * cols + i] = 1;
    bi_close(n, r);
}

// A dimension argument: a real 1 x 1 array.
bool dimarg(const mmatdf* m) { return bi_check(m, {B_MAT, B_ARRAY, B_REAL, B_SCALAR}); }

void biidmat(int nargs, int) {
    m_xeqerrid = "I()";
    if (bi_break()) return;
    if (nargs == 1) {
        if (!dimarg(*m_stak)) return;
        const int n = getidx0(bi_scalar(*m_stak));
        if (m_xrc) return;
        closeidentity(1, n, n);
        return;
    }
    mmatdf* r = bi_arg(2, 0);
    mmatdf* c = bi_arg(2, 1);
    if (!dimarg(c) || !dimarg(r)) return;
    const int nr = getidx0(bi_scalar(r)), nc = getidx0(bi_scalar(c));
    if (m_xrc) return;
    closeidentity(2, nr, nc);
}

// Fills every element of the array r with the 1 x 1 array v of the same element type; false
// after a failed copy (the code set).
bool fillwith(mmatdf* r, const mmatdf* v) {
    const i64 n = m_nel(r);
    switch (v->eltype) {
    case MT_REAL: std::fill(m_dbl(r), m_dbl(r) + n, *m_dbl(v)); return true;
    case MT_COMPLEX:
        std::fill(m_dbl(r), m_dbl(r) + n, m_dbl(v)[0]);
        std::fill(m_imag(r), m_imag(r) + n, m_dbl(v)[1]);
        return true;
    case MT_STRING: {
        const char* s = m_str(v)[0];
        if (!s) return true;
        for (i64 k = 0; k < n; k++)
            if (selreplace(m_str(r), k, sel_bytes(s), sel_length(s))) return false;
        return true;
    }
    case MT_POINTER: {
        mmatdf* target = m_ptr(v)[0];
        if (!target || n == 0) return true;
        std::fill(m_ptr(r), m_ptr(r) + n, target);
        target->refcnt += static_cast<i32>(n);
        return true;
    }
    case MT_STRUCT:
        for (i64 k = 0; k < n; k++)
            if (copyastruct(&m_ptr(r)[k], m_ptr(v)[0])) return false;
        return true;
    default: return bi_fail(3250);
    }
}

// Closes J and J2 with the rows x cols matrix filled with the 1 x 1 array v.
void closefilled(int rows, int cols, const mmatdf* v) {
    mmatdf* r = m_mkmat(m_tname, v->eltype, rows, cols);
    if (!r) return;
    if (!fillwith(r, v)) {
        vo_freemat(r);
        return;
    }
    bi_close(3, r);
}

// J(r, c, v) with v a view or not 1 x 1: r x c blocks, each a copy of v.
void bifilmatmat(int nr, int nc, const mmatdf* v) {
    i64 rows, cols;
    if (m_canmultiply(&rows, nr, v->rows) || m_canmultiply(&cols, nc, v->cols) || rows > M_MAXDIM || cols > M_MAXDIM) {
        m_xrc = 3300;
        return;
    }
    mmatdf* r = m_mkmat(m_tname, v->eltype, static_cast<int>(rows), static_cast<int>(cols));
    if (!r) return;
    if (rows > 0 && cols > 0) {
        for (int i = 0; i < nr; i++)
            for (int j = 0; j < nc; j++)
                if (matcpy_x_x(r, i * v->rows, j * v->cols, v, 0, 0, v->rows, v->cols)) {
                    vo_freemat(r);
                    return;
                }
    }
    bi_close(3, r);
}

void bifilmat(int, int) {
    m_xeqerrid = "J()";
    if (bi_break()) return;
    mmatdf* r = bi_arg(3, 0);
    mmatdf* c = bi_arg(3, 1);
    mmatdf* v = bi_arg(3, 2);
    if (!bi_check(r, {B_MAT}) || !bi_check(c, {B_MAT}) || !bi_check(v, {B_MAT})) return;
    if (!bi_check(r, {B_ARRAY, B_SCALAR, B_REAL}) || !bi_check(c, {B_ARRAY, B_SCALAR, B_REAL})) return;
    const int nr = getidx0(bi_scalar(r)), nc = getidx0(bi_scalar(c));
    if (m_xrc) return;
    if (v->view != VW_ARRAY || v->rows != 1 || v->cols != 1)
        bifilmatmat(nr, nc, v);
    else
        closefilled(nr, nc, v);
}

void bifilmat2(int, int) {
    m_xeqerrid = "J2()";
    if (bi_break()) return;
    mmatdf* v = bi_arg(3, 0);
    mmatdf* r = bi_arg(3, 1);
    mmatdf* c = bi_arg(3, 2);
    for (mmatdf* a : {v, r, c})
        if (!bi_check(a, {B_MAT, B_ARRAY, B_SCALAR})) return;
    if (!bi_check(r, {B_REAL}) || !bi_check(c, {B_REAL})) return;
    const int nr = getidx0(bi_scalar(r)), nc = getidx0(bi_scalar(c));
    if (m_xrc) return;
    if (v->eltype != MT_REAL && v->eltype != MT_COMPLEX && v->eltype != MT_STRING) {
        m_xrc = 3999;
        return;
    }
    closefilled(nr, nc, v);
}

void bimissingof(int, int) {
    m_xeqerrid = "missingof()";
    const mmatdf* x = *m_stak;
    if (!bi_check(x, {B_MAT})) return;
    mmatdf* r = m_mkmat(m_tname, x->eltype, 1, 1);
    if (!r) return;
    if (x->eltype == MT_REAL || x->eltype == MT_COMPLEX) fillwithmissing(r);
    bi_close(1, r);
}

void bi_fillwithmissing(int, int) {
    m_xeqerrid = "_fillmissing()";
    mmatdf* x = *m_stak;
    if (!bi_check(x, {B_MAT, B_ARRAY})) return;
    if (fillwithmissing(x)) return;
    bi_closevoid(1);
}

void bidiagonal(int, int) {
    m_xeqerrid = "diagonal()";
    const mmatdf* x = *m_stak;
    if (!bi_check(x, {B_MAT, B_NUMERIC})) return;
    if (bi_break()) return;
    const int n = std::min(x->rows, x->cols);
    mmatdf* r = m_mkmat(m_tname, x->eltype, n, 1);
    if (!r) return;
    const i64 step = static_cast<i64>(x->cols) + 1;
    double* d = m_dbl(r);
    if (x->view != VW_ARRAY) {
        for (int i = 0; i < n; i++) d[i] = v_el(x, i, i);
    } else {
        for (int i = 0; i < n; i++) d[i] = m_dbl(x)[i * step];
        if (x->eltype == MT_COMPLEX)
            for (int i = 0; i < n; i++) m_imag(r)[i] = m_imag(x)[i * step];
    }
    bi_close(1, r);
}

// colshape(X, c) (bycols) and rowshape(X, r): X's elements in the same order, reshaped.
void reshape(const char* id, bool bycols) {
    m_xeqerrid = id;
    mmatdf* x = bi_arg(2, 0);
    mmatdf* d = bi_arg(2, 1);
    if (!bi_check(x, {B_MAT, B_ARRAY}) || !bi_check(d, {B_MAT, B_ARRAY, B_REAL, B_SCALAR})) return;
    const int given = getidx0(bi_scalar(d));
    if (m_xrc) return;
    const i64 n = m_nel(x);
    i64 other = 0;
    if (given == 0 ? n != 0 : (n % given != 0 || (other = n / given) > M_MAXDIM)) {
        m_xrc = 3300;
        return;
    }
    mmatdf* r = m_mkmat(m_tname, x->eltype, 1, 1);
    if (!r) return;
    if (cpymat(r, x, 1)) {
        vo_freemat(r);
        return;
    }
    r->rows = static_cast<i32>(bycols ? other : given);
    r->cols = static_cast<i32>(bycols ? given : other);
    bi_close(2, r);
}

void bicolshape(int, int) { reshape("colshape()", true); }
void birowshape(int, int) { reshape("rowshape()", false); }

const bool installed = [] {
    bi_install("rows", birows);
    bi_install("cols", bicols);
    bi_install("length", bilength);
    bi_install("orgtype", biorgtype);
    bi_install("eltype", bieltype);
    bi_install("isreal", biisreal);
    bi_install("iscomplex", biiscx);
    bi_install("isstring", biisstring);
    bi_install("ispointer", biispointer);
    bi_install("isrealvalues", biisrealonly);
    bi_install("sys_linkcount", bisys_linkcount);
    bi_install("sizeof", bisizeof);
    bi_install("favorspeed", bifavorspeed);
    bi_install("I", biidmat);
    bi_install("J", bifilmat);
    bi_install("J2", bifilmat2);
    bi_install("missingof", bimissingof);
    bi_install("_fillmissing", bi_fillwithmissing);
    bi_install("diagonal", bidiagonal);
    bi_install("colshape", bicolshape);
    bi_install("rowshape", birowshape);
    return true;
}();

}  // namespace

// The handlers are installed while the program is loaded and stay.
static const resetter reset_here({});

}  // namespace dorir
