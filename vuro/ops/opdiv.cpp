// The Kronecker product # (86 opdmult), string repetition (opstrmult, reached through *),
// division / (73 opdiv) and power ^ (23 oppower). / and ^ take scalars; / hands a matrix
// divided by a scalar over to the colon division, and the element-by-element power is :^.
// Each names itself in m_xeqerrid while it runs.
#include "vuro/ops/opdiv.h"

#include <climits>

#include "engine/base/reset.h"
#include "engine/expr/mathfn.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/voview.h"
#include "vuro/ops/cxscalar.h"
#include "vuro/ops/opframe.h"
#include "vuro/ops/opstr.h"

namespace dorir {

namespace {


// ---- Kronecker product ------------------------------------------------------------------------

void opdmult_u() {
    if (!op_bothmats()) return;
    const mmatdf* a = m_stak[-1];
    const mmatdf* b = m_stak[0];
    // The loops index the element planes directly, which requires both operands to be plain
    // arrays.
    if (a->view != VW_ARRAY || b->view != VW_ARRAY) {
        m_xrc = 3103;
        return;
    }
    if (!op_isnumeric(a->eltype) || !op_isnumeric(b->eltype)) {
        m_xrc = 3251;
        return;
    }
    i64 rows, cols;
    // Both dimensions are computed in 64 bits and must fit an int before the casts below. 50000
    // rows against 50000 would need 2500000000, above INT_MAX, and ends with 3900.
    if (m_canmultiply(&rows, a->rows, b->rows) || m_canmultiply(&cols, a->cols, b->cols) || rows > INT_MAX ||
        cols > INT_MAX) {
        m_xrc = 3900;
        return;
    }
    const bool complex = a->eltype == MT_COMPLEX || b->eltype == MT_COMPLEX;
    mmatdf* r = m_mkmat(m_tname, complex ? MT_COMPLEX : MT_REAL, static_cast<int>(rows), static_cast<int>(cols));
    if (!r) return;
    // Element (i rB + k, j cB + l) is A(i, j) B(k, l), made row by row of the result.
    const int ra = a->rows, ca = a->cols, rb = b->rows, cb = b->cols;
    double* re = m_dbl(r);
    double* im = complex ? m_imag(r) : nullptr;
    // The loop order i, k, j, l visits the result in storage order, so e just counts up. For two 2
    // x 2 operands, i = 1, k = 0, j = 1, l = 1 is row 2, column 3, and e is 2 * 4 + 3 = 11.
    i64 e = 0;
    for (int i = 0; i < ra; i++)
        for (int k = 0; k < rb; k++)
            for (int j = 0; j < ca; j++) {
                const i64 ka = static_cast<i64>(i) * ca + j;
                for (int l = 0; l < cb; l++, e++) {
                    const i64 kb = static_cast<i64>(k) * cb + l;
                    if (!complex) {
                        re[e] = op_mul(m_dbl(a)[ka], m_dbl(b)[kb]);
                        continue;
                    }
                    double ar, ai, br, bi;
                    op_cxel(a, ka, &ar, &ai);
                    op_cxel(b, kb, &br, &bi);
                    cxmult(&re[e], &im[e], ar, ai, br, bi);
                }
            }
    qppp(r);
}

void opdmult() {
    m_xeqerrid = "#";
    opdmult_u();
    // The inner function has several error returns, so the name is cleared here in one place and
    // only on success; after an error it remains for the message.
    if (m_xrc == 0) m_xeqerrid = nullptr;
}

// ---- division and power ---------------------------------------------------------------------

// The shared frame of / and ^ on two scalars: real values by realop, else complex by cxop.
void scalarop(double (*realop)(double, double), void (*cxop)(double*, double*, double, double, double, double)) {
    // Callers must have checked that both operands are 1 x 1, since only element 0 of each is
    // read.
    mmatdf* a = m_stak[-1];
    mmatdf* b = m_stak[0];
    if (a->eltype == MT_REAL && b->eltype == MT_REAL) {
        if (op_breakpoll()) return;
        // Both values are copied out before r is chosen, because r may be one of the operands and
        // is then overwritten.
        const double x = m_realel(a, 0), y = m_realel(b, 0);
        mmatdf* r = consumable(a) ? a : consumable(b) ? b : m_mktsmat();
        if (!r) return;
        *m_dbl(r) = realop(x, y);
        ppp(r);
        return;
    }
    if (!op_isnumeric(a->eltype) || !op_isnumeric(b->eltype)) {
        m_xrc = 3251;
        return;
    }
    if (op_breakpoll()) return;
    double ar, ai, br, bi;
    op_cxel(a, 0, &ar, &ai);
    op_cxel(b, 0, &br, &bi);
    // The complex path never reuses an operand; it builds a new 1 x 1, so a real operand mixed
    // with a complex one needs no conversion in place.
    mmatdf* r = m_mkmat(m_tname, MT_COMPLEX, 1, 1);
    if (!r) return;
    cxop(m_dbl(r), m_imag(r), ar, ai, br, bi);
    qppp(r);
}

// The missing test comes before stpow, so a missing base gives missing even with exponent 0, as
// does base 1 with a missing exponent.
double realpower(double a, double b) { return a >= misval || b >= misval ? misval : op_fix(stpow(a, b)); }

void opdiv() {
    m_xeqerrid = "/";
    if (!op_bothmats()) return;
    const mmatdf* a = m_stak[-1];
    const mmatdf* b = m_stak[0];
    // Only the divisor must be a scalar; a matrix on the left is taken care of below.
    if (b->rows != 1 || b->cols != 1) {
        m_xrc = 3204;
        return;
    }
    if (a->rows != 1 || a->cols != 1) {
        // Types are checked before the hand-over, so that a type error is still reported under
        // "/".
        if (!op_isnumeric(a->eltype) || !op_isnumeric(b->eltype)) {
            m_xrc = 3251;
            return;
        }
        // The colon drivers leave m_xeqerrid alone, so it must be cleared first or "/" would
        // outlive a successful division.
        m_xeqerrid = nullptr;
        opcdiv();
        return;
    }
    scalarop(op_div, cxdiv);
    if (m_xrc == 0) m_xeqerrid = nullptr;
}

void oppower() {
    m_xeqerrid = "^";
    if (!op_bothmats()) return;
    const mmatdf* a = m_stak[-1];
    const mmatdf* b = m_stak[0];
    // Unlike division, power requires both sides to be scalars.
    if (a->rows != 1 || a->cols != 1 || b->rows != 1 || b->cols != 1) {
        m_xrc = 3204;
        return;
    }
    scalarop(realpower, cxpower);
    if (m_xrc == 0) m_xeqerrid = nullptr;
}

}  // namespace

// ---- string repetition ------------------------------------------------------------------------

void opstrmult(const mmatdf* n, const mmatdf* s) {
    if (n->rows != 1 || n->cols != 1) {
        m_xrc = 3204;
        return;
    }
    const double x = m_realel(n, 0);
    // The count is truncated, so 2.9 repeats twice. Negative, missing and larger counts than the
    // limit become 0; testing the range first keeps the integer cast valid.
    const double count = x < 0 || x > 2147483647.0 ? 0 : static_cast<double>(static_cast<i64>(x));
    mmatdf* r = m_mkmat(m_tname, MT_STRING, s->rows, s->cols);
    if (!r) return;
    const i64 total = m_nel(s);
    char buf[VW_SBUF];
    for (i64 k = 0; k < total; k++) {
        const char* bytes;
        i64 len;
        op_eltext(s, k, buf, &bytes, &len);
        // Break is polled once per string, and a Break or a failed repeat releases the partly
        // filled result, leaving the operands in place.
        if (op_breakpoll() || op_strrepeat(m_str(r), k, bytes, len, count)) {
            vo_freemat(r);
            return;
        }
    }
    qppp(r);
}

static const resetter reset_here({});

void install_opdiv() {
    m_setop(V_opdmult, opdmult);
    m_setop(V_opdiv, opdiv);
    m_setop(V_oppower, oppower);
}

}  // namespace dorir
