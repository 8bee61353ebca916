// The colon operators, the element-by-element forms of arithmetic, logic and comparison:
// :+ (70), :- (61), :* (62), :/ (63), :^ (77), :& (60), :| (59), :== (64), :!= (69), :> (68),
// :>= (65), :< (67), :<= (66). Unlike the plain operators they expand a scalar, a row or a
// column against a matrix (c-conformability, setcase). Real operands run through one driver
// whose kernels are instantiated per operator over the raw planes; a consumable operand of the
// result's shape and element type is overwritten in place, so that chains such as x :* y :+ z
// allocate once. The drivers poll for Break once per block of whole rows. They leave
// m_xeqerrid as it is.
#include <cstring>

#include "engine/base/reset.h"
#include "engine/expr/mathfn.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/voview.h"
#include "vuro/ops/cxscalar.h"
#include "vuro/ops/opcmp.h"
#include "vuro/ops/opdiv.h"
#include "vuro/ops/opframe.h"
#include "vuro/ops/opstr.h"

namespace dorir {

namespace {

// ---- c-conformability -----------------------------------------------------------------------

// The case of a (r1 x c1) beside b (r2 x c2), first match wins, and the result's shape:
//   1 same shape           a(i,j) b(i,j)       7 a is 1 x 1        a(0,0) b(i,j)
//   6 b is 1 x 1           a(i,j) b(0,0)       2 c1 = c2, r2 = 1   a(i,j) b(0,j)
//   3 r1 = r2, c2 = 1      a(i,j) b(i,0)       4 c1 = c2, r1 = 1   a(0,j) b(i,j)
//   5 r1 = r2, c1 = 1      a(i,0) b(i,j)
// -1 with m_xrc 3200 when none holds.
int setcase(const mmatdf* a, const mmatdf* b, int* rows, int* cols) {
    const int r1 = a->rows, c1 = a->cols, r2 = b->rows, c2 = b->cols;
    int cs;
    if (r1 == r2 && c1 == c2)
        cs = 1;
    else if (r1 == 1 && c1 == 1)
        cs = 7;
    else if (r2 == 1 && c2 == 1)
        cs = 6;
    else if (c1 == c2 && r2 == 1)
        cs = 2;
    else if (r1 == r2 && c2 == 1)
        cs = 3;
    else if (c1 == c2 && r1 == 1)
        cs = 4;
    else if (r1 == r2 && c1 == 1)
        cs = 5;
    else {
        m_xrc = 3200;
        return -1;
    }
    const bool fromb = cs == 4 || cs == 5 || cs == 7;
    *rows = fromb ? r2 : r1;
    *cols = fromb ? c2 : c1;
    return cs;
}

// The element of a, or of b, that result element (i, j) takes in case cs.
inline i64 aidx(int cs, const mmatdf* a, int i, int j) {
    switch (cs) {
    case 4: return j;
    case 5: return i;
    case 7: return 0;
    default: return static_cast<i64>(i) * a->cols + j;
    }
}
inline i64 bidx(int cs, const mmatdf* b, int i, int j) {
    switch (cs) {
    case 2: return j;
    case 3: return i;
    case 6: return 0;
    default: return static_cast<i64>(i) * b->cols + j;
    }
}

// The operand a result of the case may overwrite: only one of the result's shape and eltype.
mmatdf* reusable(int cs, mmatdf* a, mmatdf* b, int eltype) {
    auto ok = [eltype](const mmatdf* m) { return consumable(m) && m->eltype == eltype; };
    switch (cs) {
    case 1: return ok(a) ? a : ok(b) ? b : nullptr;
    case 2:
    case 3:
    case 6: return ok(a) ? a : nullptr;
    default: return ok(b) ? b : nullptr;
    }
}

// Rows between two Break polls.
inline int pollrows(int cols) { return cols > 0 && cols < OP_POLLEVERY ? static_cast<int>(OP_POLLEVERY / cols) : 1; }

// ---- element rules ----------------------------------------------------------------------------

struct addw { static double f(double a, double b) { return opv_add(a, b); } };
struct subw { static double f(double a, double b) { return opv_sub(a, b); } };
struct mulw { static double f(double a, double b) { return opv_mul(a, b); } };
struct divw { static double f(double a, double b) { return opv_div(a, b); } };
struct poww { static double f(double a, double b) { return a >= misval || b >= misval ? misval : op_fix(stpow(a, b)); } };
// Logic never gives a missing value; a missing value counts as non-zero.
struct andw { static double f(double a, double b) { return a != 0 && b != 0; } };
struct orw { static double f(double a, double b) { return a != 0 || b != 0; } };
// Comparisons of the doubles: missing values compare by their codes.
struct equalw { static double f(double a, double b) { return a == b; } };
struct unequalw { static double f(double a, double b) { return a != b; } };
struct gtw { static double f(double a, double b) { return a > b; } };
struct gew { static double f(double a, double b) { return a >= b; } };
struct ltw { static double f(double a, double b) { return a < b; } };
struct lew { static double f(double a, double b) { return a <= b; } };

// Complex rules: re + im i from (ar + ai i) and (br + bi i).
struct cxaddw {
    static void f(double* re, double* im, double ar, double ai, double br, double bi) {
        *re = op_add(ar, br);
        *im = *re >= misval ? misval : op_add(ai, bi);
        if (*im >= misval) *re = misval;
    }
};
struct cxsubw {
    static void f(double* re, double* im, double ar, double ai, double br, double bi) {
        *re = op_sub(ar, br);
        *im = *re >= misval ? misval : op_sub(ai, bi);
        if (*im >= misval) *re = misval;
    }
};
struct cxmulw { static void f(double* re, double* im, double a, double b, double c, double d) { cxmult(re, im, a, b, c, d); } };
struct cxdivw { static void f(double* re, double* im, double a, double b, double c, double d) { cxdiv(re, im, a, b, c, d); } };
struct cxpoww { static void f(double* re, double* im, double a, double b, double c, double d) { cxpower(re, im, a, b, c, d); } };

// String comparisons by exstrcmp's order.
struct sgtw { static bool f(int c) { return c > 0; } };
struct sgew { static bool f(int c) { return c >= 0; } };
struct sltw { static bool f(int c) { return c < 0; } };
struct slew { static bool f(int c) { return c <= 0; } };
struct seqw { static bool f(int c) { return c == 0; } };
struct snew { static bool f(int c) { return c != 0; } };

// ---- the real driver ------------------------------------------------------------------------

// Rows i0 to i1 of d = W(a, b) over arrays x (of a) and y (of b) in case cs, c columns.
template <class W>
void realrows(int cs, double* d, const double* x, const double* y, int i0, int i1, int c, int ca, int cb) {
    const i64 lo = static_cast<i64>(i0) * c, hi = static_cast<i64>(i1) * c;
    switch (cs) {
    case 1:
        for (i64 k = lo; k < hi; k++) d[k] = W::f(x[k], y[k]);
        return;
    case 6: {
        const double s = y[0];
        for (i64 k = lo; k < hi; k++) d[k] = W::f(x[k], s);
        return;
    }
    case 7: {
        const double s = x[0];
        for (i64 k = lo; k < hi; k++) d[k] = W::f(s, y[k]);
        return;
    }
    default: break;
    }
    for (int i = i0; i < i1; i++) {
        double* row = d + static_cast<i64>(i) * c;
        switch (cs) {
        case 2: {
            const double* xa = x + static_cast<i64>(i) * ca;
            for (int j = 0; j < c; j++) row[j] = W::f(xa[j], y[j]);
            break;
        }
        case 3: {
            const double* xa = x + static_cast<i64>(i) * ca;
            const double s = y[i];
            for (int j = 0; j < c; j++) row[j] = W::f(xa[j], s);
            break;
        }
        case 4: {
            const double* yb = y + static_cast<i64>(i) * cb;
            for (int j = 0; j < c; j++) row[j] = W::f(x[j], yb[j]);
            break;
        }
        default: {  // 5
            const double* yb = y + static_cast<i64>(i) * cb;
            const double s = x[i];
            for (int j = 0; j < c; j++) row[j] = W::f(s, yb[j]);
            break;
        }
        }
    }
}

// Two real operands: the element rule W over the case, into a reused operand or a new array.
template <class W>
void opcolon() {
    mmatdf* a = m_stak[-1];
    mmatdf* b = m_stak[0];
    if (a->eltype != MT_REAL || b->eltype != MT_REAL) {
        m_xrc = 3253;
        return;
    }
    int rows, cols;
    const int cs = setcase(a, b, &rows, &cols);
    if (cs < 0) return;
    mmatdf* r = reusable(cs, a, b, MT_REAL);
    if (!r && !(r = m_mkmat(m_tname, MT_REAL, rows, cols))) return;
    double* d = m_dbl(r);
    const bool arrays = a->view == VW_ARRAY && b->view == VW_ARRAY;
    const int step = pollrows(cols);
    for (int i0 = 0; i0 < rows; i0 += step) {
        if (op_breakpoll()) {
            if (r != a && r != b) vo_freemat(r);
            return;
        }
        const int i1 = rows - i0 > step ? i0 + step : rows;
        if (arrays) {
            realrows<W>(cs, d, m_dbl(a), m_dbl(b), i0, i1, cols, a->cols, b->cols);
            continue;
        }
        for (int i = i0; i < i1; i++)
            for (int j = 0; j < cols; j++)
                d[static_cast<i64>(i) * cols + j] = W::f(m_realel(a, aidx(cs, a, i, j)), m_realel(b, bidx(cs, b, i, j)));
    }
    ppp(r);
}

// ---- the arithmetic driver --------------------------------------------------------------------


template <class W, class CW>
void copcolon() {
    mmatdf* a = m_stak[-1];
    mmatdf* b = m_stak[0];
    if (a->eltype == MT_REAL && b->eltype == MT_REAL) {
        opcolon<W>();
        return;
    }
    if (!op_isnumeric(a->eltype) || !op_isnumeric(b->eltype)) {
        m_xrc = 3251;
        return;
    }
    int rows, cols;
    const int cs = setcase(a, b, &rows, &cols);
    if (cs < 0) return;
    mmatdf* r = reusable(cs, a, b, MT_COMPLEX);
    if (!r && !(r = m_mkmat(m_tname, MT_COMPLEX, rows, cols))) return;
    double* re = m_dbl(r);
    double* im = m_imag(r);
    const int step = pollrows(cols);
    for (int i = 0; i < rows; i++) {
        if (i % step == 0 && op_breakpoll()) {
            if (r != a && r != b) vo_freemat(r);
            return;
        }
        for (int j = 0; j < cols; j++) {
            double ar, ai, br, bi;
            op_cxel(a, aidx(cs, a, i, j), &ar, &ai);
            op_cxel(b, bidx(cs, b, i, j), &br, &bi);
            const i64 k = static_cast<i64>(i) * cols + j;
            CW::f(&re[k], &im[k], ar, ai, br, bi);
        }
    }
    ppp(r);
}

// ---- results made element by element ------------------------------------------------------------

// A new result of the case's shape whose element (i, j) is el(i, j, a index, b index); the
// element function returns false to stop (with m_xrc set). Closes with qppp.
template <class EL>
void eachelement(int eltype, EL el) {
    const mmatdf* a = m_stak[-1];
    const mmatdf* b = m_stak[0];
    int rows, cols;
    const int cs = setcase(a, b, &rows, &cols);
    if (cs < 0) return;
    mmatdf* r = m_mkmat(m_tname, eltype, rows, cols);
    if (!r) return;
    const int step = pollrows(cols);
    for (int i = 0; i < rows; i++) {
        if (i % step == 0 && op_breakpoll()) {
            vo_freemat(r);
            return;
        }
        for (int j = 0; j < cols; j++)
            if (!el(r, static_cast<i64>(i) * cols + j, aidx(cs, a, i, j), bidx(cs, b, i, j))) {
                vo_freemat(r);
                return;
            }
    }
    qppp(r);
}

// The comparisons: reals by W, strings by SW, any other pair 3253.
template <class W, class SW>
void opcolons() {
    const mmatdf* a = m_stak[-1];
    const mmatdf* b = m_stak[0];
    if (a->eltype == MT_REAL && b->eltype == MT_REAL) {
        opcolon<W>();
        return;
    }
    if (a->eltype != MT_STRING || b->eltype != MT_STRING) {
        m_xrc = 3253;
        return;
    }
    eachelement(MT_REAL, [a, b](mmatdf* r, i64 k, i64 ka, i64 kb) {
        char ba[4 + VW_SBUF], bb[4 + VW_SBUF];
        m_dbl(r)[k] = SW::f(exstrcmp(op_strblock(a, ka, ba), op_strblock(b, kb, bb)));
        return true;
    });
}

// :== and :!=: complex values, structures, or the comparison driver.
template <bool NEGATE>
void equality() {
    const mmatdf* a = m_stak[-1];
    const mmatdf* b = m_stak[0];
    const int ta = a->eltype, tb = b->eltype;
    if (ta == MT_COMPLEX || tb == MT_COMPLEX) {
        if (!op_isnumeric(ta) || !op_isnumeric(tb)) {
            m_xrc = 3251;
            return;
        }
        // Equal real parts, and equal imaginary parts unless the real part is missing.
        eachelement(MT_REAL, [a, b](mmatdf* r, i64 k, i64 ka, i64 kb) {
            double ar, ai, br, bi;
            op_cxel(a, ka, &ar, &ai);
            op_cxel(b, kb, &br, &bi);
            const bool eq = ar == br && (ai == bi || ar >= misval);
            m_dbl(r)[k] = eq != NEGATE;
            return true;
        });
        return;
    }
    if (ta == MT_STRUCT || tb == MT_STRUCT) {
        if (ta != tb) {
            m_xrc = 3259;
            return;
        }
        eachelement(MT_REAL, [a, b](mmatdf* r, i64 k, i64 ka, i64 kb) {
            m_dbl(r)[k] = (structmbrsequal(m_ptr(a)[ka], m_ptr(b)[kb]) != 0) != NEGATE;
            return true;
        });
        return;
    }
    if (NEGATE)
        opcolons<unequalw, snew>();
    else
        opcolons<equalw, seqw>();
}

// ---- the thirteen handlers --------------------------------------------------------------------

void opcadd() {
    if (!op_bothmats()) return;
    const mmatdf* a = m_stak[-1];
    const mmatdf* b = m_stak[0];
    if (a->eltype == MT_STRING && b->eltype == MT_STRING) {
        eachelement(MT_STRING, [a, b](mmatdf* r, i64 k, i64 ka, i64 kb) {
            char ba[VW_SBUF], bb[VW_SBUF];
            const char *x, *y;
            i64 nx, ny;
            op_eltext(a, ka, ba, &x, &nx);
            op_eltext(b, kb, bb, &y, &ny);
            return op_strjoin(m_str(r), k, x, nx, y, ny) == 0;
        });
        return;
    }
    copcolon<addw, cxaddw>();
}

void opcsub() {
    if (op_bothmats()) copcolon<subw, cxsubw>();
}

// A string repeated by a real count of the other operand, element by element.
void opcmult_s(const mmatdf* n, const mmatdf* s) {
    if (n->eltype != MT_REAL) {
        m_xrc = 3253;
        return;
    }
    const bool nleft = n == m_stak[-1];
    eachelement(MT_STRING, [n, s, nleft](mmatdf* r, i64 k, i64 ka, i64 kb) {
        const double x = m_realel(n, nleft ? ka : kb);
        const double count = x < 0 || x >= misval ? 0 : static_cast<double>(static_cast<i64>(x < 4e18 ? x : 4e18));
        char buf[VW_SBUF];
        const char* bytes;
        i64 len;
        op_eltext(s, nleft ? kb : ka, buf, &bytes, &len);
        return op_strrepeat(m_str(r), k, bytes, len, len ? count : 0) == 0;
    });
}

void opcmult() {
    if (!op_bothmats()) return;
    const mmatdf* a = m_stak[-1];
    const mmatdf* b = m_stak[0];
    if (b->eltype == MT_STRING)
        opcmult_s(a, b);
    else if (a->eltype == MT_STRING)
        opcmult_s(b, a);
    else
        copcolon<mulw, cxmulw>();
}

void opcpower() {
    if (op_bothmats()) copcolon<poww, cxpoww>();
}
void opcand() {
    if (op_bothmats()) opcolon<andw>();
}
void opcor() {
    if (op_bothmats()) opcolon<orw>();
}
void opcee() {
    if (op_bothmats()) equality<false>();
}
void opcne() {
    if (op_bothmats()) equality<true>();
}
void opcgt() {
    if (op_bothmats()) opcolons<gtw, sgtw>();
}
void opcge() {
    if (op_bothmats()) opcolons<gew, sgew>();
}
void opclt() {
    if (op_bothmats()) opcolons<ltw, sltw>();
}
void opcle() {
    if (op_bothmats()) opcolons<lew, slew>();
}

}  // namespace

void opcdiv() {
    if (op_bothmats()) copcolon<divw, cxdivw>();
}

namespace {

}  // namespace

static const resetter reset_here({});

void install_opcolon() {
    m_setop(V_opcadd, opcadd);
    m_setop(V_opcsub, opcsub);
    m_setop(V_opcmult, opcmult);
    m_setop(V_opcdiv, opcdiv);
    m_setop(V_opcpower, opcpower);
    m_setop(V_opcand, opcand);
    m_setop(V_opcor, opcor);
    m_setop(V_opcee, opcee);
    m_setop(V_opcne, opcne);
    m_setop(V_opcgt, opcgt);
    m_setop(V_opcge, opcge);
    m_setop(V_opclt, opclt);
    m_setop(V_opcle, opcle);
}

}  // namespace dorir
