// Subscripted assignment: A[i] = B, A[i,j] = B and A[|r|] = B, into a local named by the operand
// word that follows the opcode or into an object on the stack (a dereferenced pointer, a struct
// member). Assignment never changes the target's shape or element type, so it cannot extend a
// matrix; through a view target it writes the dataset. Every check on shapes, positions and types
// is made before the first element is stored, so a failed assignment leaves its target as it
// was (only refused memory while strings are stored can stop it halfway).
//
// Opcodes (stack bottom to top; "slot" targets are locals):
//   94 oplstosmat1  slot  B i -- B     96 oplstosmat1p  slot  B i --      115 oplsstosmat1  B A i -- B
//   92 oplstosmat2  slot  B i j -- B   95 oplstosmat2p  slot  B i j --    116 oplsstosmat2  B A i j -- B
//   24 oprstosmat   slot  B r -- B     44 oprstosmatp   slot  B r --      117 oprsstosmat   B A r -- B
#include "engine/base/reset.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/voview.h"
#include "vuro/ops/opsubscr.h"

namespace dorir {

namespace {

inline i64 at(const mmatdf* m, int i, int j) { return static_cast<i64>(i) * m->cols + j; }

int fail(int code) {
    m_xrc = code;
    return 1;
}

// Stores the 1 x 1 b into element (i, j) of a by the element rules of each target type.
int storeel(mmatdf* a, int i, int j, const mmatdf* b) {
    const int tb = b->eltype;
    switch (a->eltype) {
    case MT_REAL:
        if (tb != MT_REAL) return fail(3253);
        if (a->view == VW_ARRAY)
            m_dbl(a)[at(a, i, j)] = m_realel(b, 0);
        else
            v_sto_el(a, i, j, m_realel(b, 0));
        return 0;
    case MT_COMPLEX:
        if (tb != MT_COMPLEX && tb != MT_REAL) return fail(3250);
        return elcpy_x_x(a, i, j, b, 0, 0);
    case MT_STRING:
        if (tb != MT_STRING) return fail(3254);
        return a->view == VW_ARRAY ? elcpy_sa_s(a, i, j, b, 0, 0) : elcpy_sv_s(a, i, j, b, 0, 0);
    case MT_POINTER:
        if (tb != MT_POINTER && tb != MT_STRUCT) return fail(3257);
        pelreplace(m_ptr(a), at(a, i, j), m_ptr(b)[0]);
        return 0;
    case MT_STRUCT:
        if (tb != MT_STRUCT) return fail(3259);
        return copyastruct(&m_ptr(a)[at(a, i, j)], m_ptr(b)[0]);
    default: return fail(3250);
    }
}

// b into the block of a at (i, j).
int storeblock(mmatdf* a, int i, int j, const mmatdf* b) { return matcpy_x_x(a, i, j, b, 0, 0, b->rows, b->cols); }

// Element (k, l) of b into element (i, j) of a, for vector subscripts.
int storepick(mmatdf* a, int i, int j, const mmatdf* b, int k, int l) {
    if (a->eltype == MT_REAL && b->eltype == MT_REAL && a->view == VW_ARRAY && b->view == VW_ARRAY) {
        m_dbl(a)[at(a, i, j)] = m_dbl(b)[at(b, k, l)];
        return 0;
    }
    return elcpy_x_x(a, i, j, b, k, l);
}

bool shape(const mmatdf* m, int rows, int cols) { return m->rows == rows && m->cols == cols; }
bool scalar(const mmatdf* m) { return m->rows == 1 && m->cols == 1; }

// A[i,j] = B.
int oplstosmat2u(mmatdf* a, const mmatdf* b, const mmatdf* si, const mmatdf* sj) {
    if (si->eltype != MT_REAL || sj->eltype != MT_REAL) return fail(3253);
    if (scalar(si) && scalar(sj)) {
        const i64 i = subposition(m_realel(si, 0), a->rows);
        if (i == -1) return 1;
        const i64 j = subposition(m_realel(sj, 0), a->cols);
        if (j == -1) return 1;
        if (i >= 0 && j >= 0) return scalar(b) ? storeel(a, static_cast<int>(i), static_cast<int>(j), b) : fail(3200);
        if (i >= 0) return shape(b, 1, a->cols) ? storeblock(a, static_cast<int>(i), 0, b) : fail(3200);
        if (j >= 0) return shape(b, a->rows, 1) ? storeblock(a, 0, static_cast<int>(j), b) : fail(3200);
        return shape(b, a->rows, a->cols) ? storeblock(a, 0, 0, b) : fail(3200);
    }
    if (!isvector(si) || !isvector(sj)) return fail(3301);
    idxlist ri, ci;
    const i64 nr = fillinidx(ri, si, a->rows);
    if (nr < 0) return 1;
    const i64 nc = fillinidx(ci, sj, a->cols);
    if (nc < 0) return 1;
    if (b->rows != nr || b->cols != nc) return fail(3301);
    for (int k = 0; k < b->rows; k++) {
        if (ci.all) {
            if (matcpy_x_x(a, ri.at[k], 0, b, k, 0, 1, b->cols)) return 1;
            continue;
        }
        for (int l = 0; l < b->cols; l++)
            if (storepick(a, ri.at[k], ci.at[l], b, k, l)) return 1;
    }
    return 0;
}

// A[i] = B.
int oplstosmat1u(mmatdf* a, const mmatdf* b, const mmatdf* s) {
    if (!isvector(a) || !isvector(s)) return fail(3201);
    if (s->eltype != MT_REAL) return fail(3253);
    const bool row = a->rows == 1;
    const int len = row ? a->cols : a->rows;
    if (scalar(s)) {
        const i64 k = subposition(m_realel(s, 0), len);
        if (k == -1) return 1;
        if (k == -2) return shape(b, a->rows, a->cols) ? storeblock(a, 0, 0, b) : fail(3200);
        if (!scalar(b)) return fail(3200);
        return row ? storeel(a, 0, static_cast<int>(k), b) : storeel(a, static_cast<int>(k), 0, b);
    }
    if (row ? b->rows != 1 : b->cols != 1) return fail(3200);
    idxlist list;
    const i64 n = fillinidx(list, s, len);
    if (n < 0) return 1;
    if (row ? !shape(b, 1, static_cast<int>(n)) : !shape(b, static_cast<int>(n), 1)) return fail(3301);
    for (i64 k = 0; k < n; k++) {
        const int p = list.at[k], q = static_cast<int>(k);
        if (row ? storepick(a, 0, p, b, 0, q) : storepick(a, p, 0, b, q, 0)) return 1;
    }
    return 0;
}

// A[|r|] = B.
int oprstosmatu(mmatdf* a, const mmatdf* b, const mmatdf* r) {
    if (r->view != VW_ARRAY) return fail(3103);
    if (r->eltype != MT_REAL) return fail(3253);
    // One element of a real array from a real scalar: no range to decode.
    if (a->eltype == MT_REAL && a->view == VW_ARRAY && b->eltype == MT_REAL && b->view == VW_ARRAY && scalar(b) &&
        r->rows == 1 && (r->cols == 1 || r->cols == 2)) {
        const double* v = m_dbl(r);
        auto ok = [](double x, i64 extent) { return x >= 1 && x < 2147483647.0 && static_cast<i64>(x) <= extent; };
        i64 k = -1;
        if (r->cols == 1 && isvector(a) && ok(v[0], m_nel(a)))
            k = static_cast<i64>(v[0]) - 1;
        else if (r->cols == 2 && ok(v[0], a->rows) && ok(v[1], a->cols))
            k = at(a, static_cast<int>(v[0]) - 1, static_cast<int>(v[1]) - 1);
        if (k >= 0) {
            m_dbl(a)[k] = m_dbl(b)[0];
            return 0;
        }
    }
    if (op_breakpoll()) return 1;
    subrange g;
    if (setsub(&g, a, r)) return 1;
    if (!shape(b, g.r2 - g.r1 + 1, g.c2 - g.c1 + 1)) return fail(3301);
    return storeblock(a, g.r1, g.c1, b);
}

enum form { LIST1, LIST2, RANGE };

// The frame of every assignment: the target from the operand word or the stack, the checks
// that come first, the store from a copy when B is the target itself, and the closing pops.
void assign(form f, bool slot, bool statement) {
    const int nsub = f == LIST2 ? 2 : 1;
    mmatdf* a = slot ? m_rt.frame[*++m_rt.pc] : m_stak[-nsub];
    mmatdf* b = m_stak[-nsub - (slot ? 0 : 1)];
    mmatdf* s1 = m_stak[1 - nsub];
    mmatdf* s2 = m_stak[0];
    if (!vo_ismat(a) || !vo_ismat(b) || !vo_ismat(s1) || !vo_ismat(s2)) {
        m_xrc = 3102;
        return;
    }
    // A target only its stack slot holds is a temporary: storing into it would be lost.
    if (!slot && a->refcnt <= 1) {
        m_xrc = 3011;
        return;
    }
    mmatdf* copy = nullptr;
    if (a == b) {
        if (!(copy = m_dupmat(b))) return;
        b = copy;
    }
    const int rc = f == LIST2 ? oplstosmat2u(a, b, s1, s2) : f == LIST1 ? oplstosmat1u(a, b, s2) : oprstosmatu(a, b, s2);
    if (copy) vo_freemat(copy);
    if (rc) return;
    for (int k = 0; k < nsub; k++) m_pop();
    if (!slot) m_pop();
    if (statement) m_pop();
}

void oplstosmat1() { assign(LIST1, true, false); }
void oplstosmat1p() { assign(LIST1, true, true); }
void oplsstosmat1() { assign(LIST1, false, false); }
void oplstosmat2() { assign(LIST2, true, false); }
void oplstosmat2p() { assign(LIST2, true, true); }
void oplsstosmat2() { assign(LIST2, false, false); }
void oprstosmat() { assign(RANGE, true, false); }
void oprstosmatp() { assign(RANGE, true, true); }
void oprsstosmat() { assign(RANGE, false, false); }

}  // namespace

static const resetter reset_here({});

void install_opstore() {
    m_setop(V_oplstosmat1, oplstosmat1);
    m_setop(V_oplstosmat1p, oplstosmat1p);
    m_setop(V_oplsstosmat1, oplsstosmat1);
    m_setop(V_oplstosmat2, oplstosmat2);
    m_setop(V_oplstosmat2p, oplstosmat2p);
    m_setop(V_oplsstosmat2, oplsstosmat2);
    m_setop(V_oprstosmat, oprstosmat);
    m_setop(V_oprstosmatp, oprstosmatp);
    m_setop(V_oprsstosmat, oprsstosmat);
}

}  // namespace dorir
