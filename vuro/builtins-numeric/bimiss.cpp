// Missing-value counts (missing, nonmissing and their column and row forms), the tests all,
// any, allof and anyof, and the editors that change their first argument in place:
// _editvalue, _editmissing and _replacevalues. A complex element is missing when its real part
// is; a real "." given as an editing value stands for the complex missing value.
#include "engine/base/reset.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/ops/opcmp.h"
#include "vuro/ops/opstr.h"

namespace dorir {

namespace {

// ---- counts ------------------------------------------------------------------------------------

enum class countby { all, column, row };

// missing(X) and kin: counts (or, with nonmiss, the complements) of X's missing elements in
// the whole matrix, each column or each row. Break is polled once per row, column or element.
void misscount(const char* id, countby by, bool nonmiss) {
    m_xeqerrid = id;
    const mmatdf* x = *m_stak;
    if (!bi_check(x, {B_MAT, B_NUMERIC})) return;
    const int rows = x->rows, cols = x->cols;
    const int rr = by == countby::row ? rows : 1, rc = by == countby::column ? cols : 1;
    mmatdf* r = m_mkmat(m_tname, MT_REAL, rr, rc);
    if (!r) return;
    double* out = m_dbl(r);
    const i64 nout = m_nel(r);
    for (i64 k = 0; k < nout; k++) out[k] = 0;
    const auto fail = [&] {
        vo_freemat(r);
        return;
    };
    if (by == countby::column) {
        for (int j = 0; j < cols; j++) {
            if (bi_break()) return fail();
            double n = 0;
            for (int i = 0; i < rows; i++) n += m_realel(x, static_cast<i64>(i) * cols + j) >= misval;
            out[j] = nonmiss ? rows - n : n;
        }
    } else {
        for (int i = 0; i < rows; i++) {
            if (by == countby::all && bi_break()) return fail();
            double n = 0;
            for (int j = 0; j < cols; j++) {
                if (by == countby::row && bi_break()) return fail();
                n += m_realel(x, static_cast<i64>(i) * cols + j) >= misval;
            }
            if (by == countby::row)
                out[i] = nonmiss ? cols - n : n;
            else
                out[0] += n;
        }
        if (by == countby::all && nonmiss) out[0] = static_cast<double>(m_nel(x)) - out[0];
    }
    bi_close(1, r);
}

void bimissing(int, int) { misscount("missing()", countby::all, false); }
void binonmissing(int, int) { misscount("nonmissing()", countby::all, true); }
void bicolmissing(int, int) { misscount("colmissing()", countby::column, false); }
void bicolnonmissing(int, int) { misscount("colnonmissing()", countby::column, true); }
void birowmissing(int, int) { misscount("rowmissing()", countby::row, false); }
void birownonmissing(int, int) { misscount("rownonmissing()", countby::row, true); }

// ---- all, any, allof, anyof --------------------------------------------------------------------

// all(X) and any(X): whether every (some) element of a real X is not 0; an empty X gives 0.
void allany(const char* id, bool any) {
    m_xeqerrid = id;
    const mmatdf* x = *m_stak;
    if (!bi_check(x, {B_MAT, B_REAL})) return;
    const i64 n = m_nel(x);
    if (n == 0) return bi_closedbl(1, 0);
    if (bi_break()) return;
    bool found = false;  // an element that decides: non-zero for any, zero for all
    if (x->view == VW_ARRAY) {
        const double* d = m_dbl(x);
        for (i64 k = 0; k < n && !found; k++) found = any ? d[k] != 0 : d[k] == 0;
    } else {
        for (i64 k = 0; k < n && !found; k++) found = any ? v_el1(x, k) != 0 : v_el1(x, k) == 0;
    }
    bi_closedbl(1, any ? found : !found);
}

void biall(int, int) { allany("all()", false); }
void biany(int, int) { allany("any()", true); }

// Whether element k of p equals the 1 x 1 v; pairs of unlike types never do.
struct eqtest {
    const mmatdf* p;
    const mmatdf* v;
    double l = 0, m = 0;           // v's parts when both are numeric
    const char* vblock = nullptr;  // v's string block
    char vbuf[4 + VW_SBUF], pbuf[4 + VW_SBUF];
    bool comparable = false;

    eqtest(const mmatdf* p_, const mmatdf* v_) : p(p_), v(v_) {
        const bool pnum = p->eltype == MT_REAL || p->eltype == MT_COMPLEX;
        const bool vnum = v->eltype == MT_REAL || v->eltype == MT_COMPLEX;
        if (pnum && vnum) {
            l = m_realel(v, 0);
            m = v->eltype == MT_COMPLEX ? m_imag(v)[0] : 0;
            // A real p holds no element with a non-zero imaginary part.
            comparable = p->eltype == MT_COMPLEX || m == 0;
        } else if (p->eltype == v->eltype && (p->eltype == MT_STRING || p->eltype == MT_POINTER || p->eltype == MT_STRUCT)) {
            comparable = true;
            if (p->eltype == MT_STRING) vblock = op_strblock(v, 0, vbuf);
        }
    }
    bool equal(i64 k) {
        switch (p->eltype) {
        case MT_REAL: return m_realel(p, k) == l;
        case MT_COMPLEX: return m_dbl(p)[k] == l && m_imag(p)[k] == m;
        case MT_STRING: return exstrcmp(op_strblock(p, k, pbuf), vblock) == 0;
        case MT_POINTER: return m_ptr(p)[k] == m_ptr(v)[0];
        case MT_STRUCT: return structmbrsequal(m_ptr(v)[0], m_ptr(p)[k]) != 0;
        }
        return false;
    }
};

// allof(P, v) and anyof(P, v).
void allanyof(const char* id, bool any) {
    m_xeqerrid = id;
    if (bi_break()) return;
    const mmatdf* p = bi_arg(2, 0);
    const mmatdf* v = bi_arg(2, 1);
    if (!bi_check(p, {B_MAT}) || !bi_check(v, {B_MAT})) return;
    const i64 n = m_nel(p);
    if (m_nel(v) == 0) return bi_closedbl(2, n == 0);
    if (n == 0) return bi_closedbl(2, 0);
    if (!bi_check(v, {B_SCALAR})) return;
    eqtest t(p, v);
    if (!t.comparable) return bi_closedbl(2, 0);
    i64 k = 0;
    if (any)
        while (k < n && !t.equal(k)) k++;
    else
        while (k < n && t.equal(k)) k++;
    bi_closedbl(2, any ? k < n : k == n);
}

void biallof(int, int) { allanyof("allof()", false); }
void bianyof(int, int) { allanyof("anyof()", true); }

// ---- editors -----------------------------------------------------------------------------------

// The value of a 1 x 1 v as parts of an element of x's type (real 3253, complex 3251); a
// missing real part stands for the complex missing value.
bool getnumvalues(const mmatdf* x, const mmatdf* v, double* re, double* im) {
    if (!bi_check(v, {x->eltype == MT_REAL ? B_REAL : B_NUMERIC})) return false;
    *re = m_realel(v, 0);
    *im = v->eltype == MT_COMPLEX ? m_imag(v)[0] : 0;
    if (*re >= misval) *im = *re;
    return true;
}

void bi_editvalue(int, int) {
    m_xeqerrid = "_editvalue()";
    mmatdf* x = bi_arg(3, 0);
    const mmatdf* from = bi_arg(3, 1);
    const mmatdf* to = bi_arg(3, 2);
    if (!bi_check(x, {B_MAT, B_NUMSTR, B_ARRAY}) || !bi_check(from, {B_MAT, B_SCALAR}) || !bi_check(to, {B_MAT, B_SCALAR}))
        return;
    const i64 n = m_nel(x);
    if (x->eltype == MT_STRING) {
        if (bi_break() || !bi_check(from, {B_STRING}) || !bi_check(to, {B_STRING})) return;
        char fbuf[4 + VW_SBUF], tbuf[VW_SBUF];
        const char* fblock = op_strblock(from, 0, fbuf);
        const char* tbytes;
        i64 tn;
        op_eltext(to, 0, tbuf, &tbytes, &tn);
        char** s = m_str(x);
        for (i64 k = 0; k < n; k++)
            if (exstrcmp(s[k], fblock) == 0 && selreplace(s, k, tbytes, tn)) return;
        return bi_closevoid(3);
    }
    double fre, fim, tre, tim;
    if (!getnumvalues(x, from, &fre, &fim) || !getnumvalues(x, to, &tre, &tim) || bi_break()) return;
    double* re = m_dbl(x);
    if (x->eltype == MT_REAL) {
        for (i64 k = 0; k < n; k++)
            if (re[k] == fre) re[k] = tre;
    } else {
        double* im = m_imag(x);
        for (i64 k = 0; k < n; k++)
            if (re[k] == fre && im[k] == fim) re[k] = tre, im[k] = tim;
    }
    bi_closevoid(3);
}

void bi_editmissing(int, int) {
    m_xeqerrid = "_editmissing()";
    mmatdf* x = bi_arg(2, 0);
    const mmatdf* v = bi_arg(2, 1);
    double vre, vim;
    if (!bi_check(x, {B_MAT, B_NUMERIC, B_ARRAY}) || !bi_check(v, {B_MAT, B_SCALAR}) || !getnumvalues(x, v, &vre, &vim))
        return;
    if (bi_break()) return;
    const i64 n = m_nel(x);
    double* re = m_dbl(x);
    double* im = x->eltype == MT_COMPLEX ? m_imag(x) : nullptr;
    for (i64 k = 0; k < n; k++)
        if (re[k] >= misval) {
            re[k] = vre;
            if (im) im[k] = vim;
        }
    if (bi_break()) return;
    bi_closevoid(2);
}

// _replacevalues(X, mask, vals): X[i, j] = vals[i or 1, j or 1] where mask[i, j] is not 0.
// mask and vals may be views.
void bi_replacevalues(int, int) {
    m_xeqerrid = "_replacevalues()";
    mmatdf* x = bi_arg(3, 0);
    const mmatdf* mask = bi_arg(3, 1);
    const mmatdf* vals = bi_arg(3, 2);
    if (!bi_check(x, {B_MAT, B_REAL}) || !bi_check(mask, {B_MAT, B_REAL}) || !bi_check(vals, {B_REAL, B_MAT})) return;
    const int rows = x->rows, cols = x->cols;
    if (mask->rows != rows || mask->cols != cols || (vals->rows != rows && vals->rows != 1) ||
        (vals->cols != cols && vals->cols != 1))
        return static_cast<void>(bi_fail(3200));
    if (!bi_check(x, {B_ARRAY})) return;
    double* d = m_dbl(x);
    for (int i = 0; i < rows; i++) {
        const i64 vrow = static_cast<i64>(vals->rows == 1 ? 0 : i) * vals->cols;
        for (int j = 0; j < cols; j++) {
            const i64 k = static_cast<i64>(i) * cols + j;
            if (m_realel(mask, k) != 0) d[k] = m_realel(vals, vrow + (vals->cols == 1 ? 0 : j));
        }
    }
    bi_closevoid(3);
}

}  // namespace

static const resetter reset_here({});

void install_bimiss() {
    bi_install("missing", bimissing);
    bi_install("nonmissing", binonmissing);
    bi_install("colmissing", bicolmissing);
    bi_install("colnonmissing", bicolnonmissing);
    bi_install("rowmissing", birowmissing);
    bi_install("rownonmissing", birownonmissing);
    bi_install("all", biall);
    bi_install("any", biany);
    bi_install("allof", biallof);
    bi_install("anyof", bianyof);
    bi_install("_editvalue", bi_editvalue);
    bi_install("_editmissing", bi_editmissing);
    bi_install("_replacevalues", bi_replacevalues);
}

}  // namespace dorir
