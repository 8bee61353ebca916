// Comparisons and logical operators: == and != compare whole objects (14 opee, 19 opne), the
// order comparisons hold when the relation holds for every pair of corresponding elements (15
// opge, 16 ople, 17 opgt, 18 oplt), & and | take scalars (13 opand, 43 opor). Each yields a real
// 1 x 1 holding 1 or 0; the comparisons also set m_condflag for the flag branch. Also the
// equality and symmetry tests shared with printing and the built-ins (opcmp.h).
#include "vuro/ops/opcmp.h"

#include <cstring>

#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/expr/mathfn.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/voview.h"
#include "vuro/ops/opframe.h"
#include "vuro/ops/opstr.h"

namespace dorir {

// ---- element access ------------------------------------------------------------------------------

static double re_el(const mmatdf* m, i64 k) { return m->view == VW_ARRAY ? m_dbl(m)[k] : v_el1(m, k); }

// |z| of element k; "." for a missing real part.
static double modulus(const mmatdf* m, i64 k) {
    // A missing real part decides the result before the imaginary plane is read, so a missing
    // element ranks by misval whatever its imaginary part holds. Otherwise 3 + 4i gives 5, and a
    // real -6 gives 6.
    const double re = re_el(m, k);
    if (re >= misval) return misval;
    if (m->eltype != MT_COMPLEX) return re < 0 ? -re : re;
    return stpythag(re, m_imag(m)[k]);
}

// ---- equality -------------------------------------------------------------------------------------

static int structsequal(const mmatdf* a, const mmatdf* b) {
    // Matrices with different element counts fail before the pairwise walk, which indexes b with
    // a's count.
    const i64 n = m_nel(a);
    if (m_nel(b) != n) return 0;
    for (i64 k = 0; k < n; k++)
        if (!structmbrsequal(m_ptr(a)[k], m_ptr(b)[k])) return 0;
    return 1;
}

int structmbrsequal(const mmatdf* a, const mmatdf* b) {
    // This also settles two nulls, so the next line only has to reject a single null.
    if (a == b) return 1;
    if (!a || !b) return 0;
    if (m_nel(a) != m_nel(b)) return 0;
    const i64 n = m_nel(a);
    for (i64 k = 0; k < n; k++) {
        const mmatdf* x = m_ptr(a)[k];
        const mmatdf* y = m_ptr(b)[k];
        // Two null members match; a null beside a real member makes the instances differ. Present
        // members go back to matricesequal, so nested structures are compared by content to
        // whatever depth they reach.
        if (!x && !y) continue;
        if (!x || !y || !matricesequal(x, y)) return 0;
    }
    return 1;
}

int matricesequal(const mmatdf* a, const mmatdf* b) {
    // Shape counts even without elements: a 0 x 3 matrix differs from a 0 x 0 one. With equal
    // shapes, a single index k serves both sides.
    if (a->rows != b->rows || a->cols != b->cols) return 0;
    const i64 n = m_nel(a);
    const int ta = a->eltype, tb = b->eltype;
    const bool numa = ta == MT_REAL || ta == MT_COMPLEX, numb = tb == MT_REAL || tb == MT_COMPLEX;
    if (numa && numb) {
        for (i64 k = 0; k < n; k++) {
            if (re_el(a, k) != re_el(b, k)) return 0;
            if (ta == MT_COMPLEX && tb == MT_COMPLEX) {
                if (m_imag(a)[k] != m_imag(b)[k]) return 0;
            } else if (ta == MT_COMPLEX || tb == MT_COMPLEX) {
                // Only one side has an imaginary plane. Its part must be 0 or missing, so 3 + 0i
                // equals the real 3 while 3 + 1i does not. Accepting a missing part lets a complex
                // missing value match a real one with the same real code.
                const double im = ta == MT_COMPLEX ? m_imag(a)[k] : m_imag(b)[k];
                if (im != 0.0 && im < misval) return 0;
            }
        }
        return 1;
    }
    // Past the numeric case the types must agree exactly, so an empty string matrix does not equal
    // an empty real one.
    if (ta != tb) return 0;
    switch (ta) {
    case MT_STRING: {
        // Each side has its own buffer because both strings must be available at once for
        // exstrcmp.
        char ba[4 + VW_SBUF], bb[4 + VW_SBUF];
        for (i64 k = 0; k < n; k++)
            if (exstrcmp(op_strblock(a, k, ba), op_strblock(b, k, bb)) != 0) return 0;
        return 1;
    }
    case MT_POINTER:
        for (i64 k = 0; k < n; k++)
            if (m_ptr(a)[k] != m_ptr(b)[k]) return 0;
        return 1;
    case MT_STRUCT: return structsequal(a, b);
    default: return 0;
    }
}

// Whether relation opcode holds for c = a compared with b (c negative, 0 or positive).
static bool holds(int opcode, int c) {
    switch (opcode) {
    case V_opee: return c == 0;
    case V_opge: return c >= 0;
    case V_ople: return c <= 0;
    case V_opgt: return c > 0;
    case V_oplt: return c < 0;
    default: return c != 0;
    }
}

// Yields 1, 0 or -1: for 5 and 3 it is 1 - 0 = 1. Missing values lie at or above misval, so they
// rank above ordinary numbers.
static int cmpd(double x, double y) { return (x > y) - (x < y); }

int scomp(const mmatdf* a, const mmatdf* b, int opcode) {
    const i64 n = m_nel(a);
    // With no pairs to test, the relations that admit equality hold and the others do not. The
    // caller must already have matched the shapes, since b is read with a's count.
    if (n == 0) return opcode == V_opee || opcode == V_opge || opcode == V_ople ? 1 : 0;
    char ba[4 + VW_SBUF], bb[4 + VW_SBUF];
    for (i64 k = 0; k < n; k++)
        if (!holds(opcode, exstrcmp(op_strblock(a, k, ba), op_strblock(b, k, bb)))) return 0;
    return 1;
}

// ---- the result of a comparison ---------------------------------------------------------------

// Puts truth t in place of the two operands; the shortcut may write into a consumable operand.
static void truthresult(int t, bool shortcut) {
    // The flag is set first, so it holds the truth value whichever of the three ways below
    // delivers the matrix.
    m_condflag = t;
    mmatdf* a = m_stak[-1];
    mmatdf* b = m_stak[0];
    // Writing in place needs an operand that is already a real 1 x 1 array, which callers vouch
    // for by passing shortcut. The left operand is already in the result's slot, so popping the
    // right one finishes the job.
    if (shortcut && consumable(a)) {
        *m_dbl(a) = t;
        m_pop();
        return;
    }
    if (shortcut && consumable(b)) {
        *m_dbl(b) = t;
        // The slots are swapped so that the pop removes a and leaves b, now holding the result, on
        // top.
        m_stak[-1] = b;
        m_stak[0] = a;
        m_pop();
        return;
    }
    mmatdf* r = m_mktsmatsto(t);
    if (r) qppp(r);
}

static bool bothmatrices() {
    // Runs before a handler reads any field of the operands; on failure m_xrc is set and the
    // handler just returns.
    if (!vo_ismat(m_stak[-1]) || !vo_ismat(m_stak[0])) {
        m_xrc = 3102;
        return false;
    }
    return true;
}

// The array view is required as well as the shape, because the fast paths read and write the value
// directly through m_dbl.
static bool realscalararrays(const mmatdf* a, const mmatdf* b) {
    return a->eltype == MT_REAL && b->eltype == MT_REAL && a->view == VW_ARRAY && b->view == VW_ARRAY &&
           a->rows == 1 && a->cols == 1 && b->rows == 1 && b->cols == 1;
}

static void equality(bool negate) {
    if (!bothmatrices()) return;
    if (op_breakpoll()) return;
    const mmatdf* a = m_stak[-1];
    const mmatdf* b = m_stak[0];
    if (realscalararrays(a, b)) {
        // Comparing with negate flips the answer for !=: for 2 and 3, false != true gives 1.
        truthresult((*m_dbl(a) == *m_dbl(b)) != negate, true);
        return;
    }
    truthresult(matricesequal(a, b) != negate, false);
}

static void order(int opcode) {
    if (!bothmatrices()) return;
    const mmatdf* a = m_stak[-1];
    const mmatdf* b = m_stak[0];
    if (realscalararrays(a, b)) {
        truthresult(holds(opcode, cmpd(*m_dbl(a), *m_dbl(b))), true);
        return;
    }
    if (op_breakpoll()) return;
    if (a->rows != b->rows || a->cols != b->cols) {
        m_xrc = 3200;
        return;
    }
    const int ta = a->eltype, tb = b->eltype;
    const i64 n = m_nel(a);
    int t = 1;
    if (ta == MT_REAL && tb == MT_REAL) {
        // Stops at the first pair that fails. For (1, 5) and (2, 4), < fails on the second pair
        // and >= on the first, so both give 0: one order relation is not the negation of its
        // opposite.
        for (i64 k = 0; k < n && t; k++) t = holds(opcode, cmpd(re_el(a, k), re_el(b, k)));
    } else if (ta == MT_STRING || tb == MT_STRING) {
        if (ta != tb) {
            m_xrc = 3250;
            return;
        }
        t = scomp(a, b, opcode);
    } else if (ta == MT_POINTER || ta == MT_STRUCT || tb == MT_POINTER || tb == MT_STRUCT) {
        // Pointers and structures have no order. Two operands of the same such type give 3012, a
        // mixture gives 3250.
        m_xrc = ta == tb ? 3012 : 3250;
        return;
    } else if ((ta == MT_REAL || ta == MT_COMPLEX) && (tb == MT_REAL || tb == MT_COMPLEX)) {
        // Once either side is complex, both are ranked by modulus, the real one too. 3 + 4i
        // against 5 therefore satisfies >= and <=, although == finds them different.
        for (i64 k = 0; k < n && t; k++) t = holds(opcode, cmpd(modulus(a, k), modulus(b, k)));
    } else {
        m_xrc = 3250;
        return;
    }
    // The loops leave t at 1 for empty operands, so this line is what makes > and < give 0 there.
    if (n == 0) t = opcode == V_ople || opcode == V_opge ? 1 : 0;
    truthresult(t, false);
}

static void opee() { equality(false); }
static void opne() { equality(true); }
static void opge() { order(V_opge); }
static void ople() { order(V_ople); }
static void opgt() { order(V_opgt); }
static void oplt() { order(V_oplt); }

// ---- & and | --------------------------------------------------------------------------------

static int truth(const mmatdf* m) {
    switch (m->eltype) {
    case MT_REAL: return re_el(m, 0) != 0.0;
    case MT_POINTER:
    case MT_STRUCT: return m_ptr(m)[0] != nullptr;
    default: m_xrc = 3250; return -1;
    }
}

static void logic(bool isand) {
    // The name stays set on the error returns and is cleared only after the result is in place.
    m_xeqerrid = isand ? "&" : "|";
    if (!bothmatrices()) return;
    mmatdf* a = m_stak[-1];
    mmatdf* b = m_stak[0];
    if (a->rows != 1 || a->cols != 1 || b->rows != 1 || b->cols != 1) {
        m_xrc = 3204;
        return;
    }
    // Both operands are always evaluated, so an unsupported type on the right is an error even
    // when the left already decides the answer.
    const int x = truth(a);
    if (x < 0) return;
    const int y = truth(b);
    if (y < 0) return;
    // Only a real operand can be reused, since the result is stored as a double; a pointer or
    // struct scalar is passed over. Both truths were taken above, so overwriting loses nothing.
    mmatdf* r = consumable(a) && a->eltype == MT_REAL ? a : consumable(b) && b->eltype == MT_REAL ? b : m_mktsmat();
    if (!r) return;
    *m_dbl(r) = isand ? (x && y) : (x || y);
    ppp(r);
    m_xeqerrid = nullptr;
}

static void opand() { logic(true); }
static void opor() { logic(false); }

// ---- symmetry ---------------------------------------------------------------------------------

// Element (i, j) equals element (j, i) for a real, string, pointer or struct matrix.
static bool mirrorequal(const mmatdf* x, int i, int j) {
    // Elements are stored by rows: in a 3 x 3 matrix, (2, 0) is element 6 and its mirror (0, 2) is
    // element 2.
    const i64 a = static_cast<i64>(i) * x->cols + j, b = static_cast<i64>(j) * x->cols + i;
    switch (x->eltype) {
    case MT_REAL: return re_el(x, a) == re_el(x, b);
    case MT_STRING: {
        char ba[4 + VW_SBUF], bb[4 + VW_SBUF];
        return exstrcmp(op_strblock(x, a, ba), op_strblock(x, b, bb)) == 0;
    }
    // Pointers and structures match by identity here, so two distinct instances with equal members
    // count as different.
    default: return m_ptr(x)[a] == m_ptr(x)[b];
    }
}

static int symtest(const mmatdf* x, bool conjugate) {
    if (x->rows != x->cols) return 0;
    // The conjugate test cannot stop here for 1 x 1, because a complex diagonal element must still
    // be checked.
    if (!conjugate && x->rows < 2) return 1;
    const int t = x->eltype;
    if (t != MT_REAL && t != MT_STRING && t != MT_POINTER && t != MT_STRUCT && t != MT_COMPLEX) return 0;
    const int n = x->rows;
    for (int i = 0; i < n; i++) {
        // On Break the answer is no: the caller's own poll, or the machine's after the built-in,
        // then ends the run.
        if (pollbreak()) return 0;
        if (t == MT_COMPLEX) {
            const double* re = m_dbl(x);
            const double* im = m_imag(x);
            const i64 d = static_cast<i64>(i) * n + i;
            // A diagonal element is its own mirror and equals its conjugate only if its imaginary
            // part is 0; a missing real part exempts it.
            if (conjugate && re[d] < misval && im[d] != 0.0) return 0;
            for (int j = 0; j < i; j++) {
                const i64 a = static_cast<i64>(i) * n + j, b = static_cast<i64>(j) * n + i;
                if (re[a] != re[b]) return 0;
                if (conjugate) {
                    // Mirror elements must be conjugates: 1 + 2i against 1 - 2i passes, as 2
                    // equals -(-2). The imaginary parts are ignored when the real part is missing,
                    // whereas the plain test below compares them regardless.
                    if (re[a] < misval && im[a] != -im[b]) return 0;
                } else if (im[a] != im[b]) {
                    return 0;
                }
            }
            continue;
        }
        for (int j = 0; j < i; j++)
            if (!mirrorequal(x, i, j)) return 0;
    }
    return 1;
}

int issym(const mmatdf* x) { return symtest(x, true); }
int issymonly(const mmatdf* x) { return symtest(x, false); }

void install_opcmp() {
    m_setop(V_opee, opee);
    m_setop(V_opne, opne);
    m_setop(V_opge, opge);
    m_setop(V_ople, ople);
    m_setop(V_opgt, opgt);
    m_setop(V_oplt, oplt);
    m_setop(V_opand, opand);
    m_setop(V_opor, opor);
}

static const resetter reset_here({});

}  // namespace dorir
