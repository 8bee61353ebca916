// Reading parts of a matrix and making ranges: the list subscripts V[i] (93 oplsubscr1) and
// A[i,j] (91 oplsubscr), the range subscript A[|r|] (22 oprsubscr), the ranges a..b (87
// oprowto) and a::b (88 opcolto), and the cast (pointer) e of a struct matrix (154 opcastp);
// with the index lists and range decoding that subscripted assignment shares (opsubscr.h).
// Results are new arrays of the operand's element type: views are read from the dataset,
// strings copied; the elements picked by list subscripts refer to the same pointer targets and
// struct instances, while whole blocks copy instances deeply.
#include "vuro/ops/opsubscr.h"

#include "engine/base/reset.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/voview.h"

namespace dorir {

// ---- index lists and ranges -------------------------------------------------------------------

i64 subposition(double v, int extent) {
    if (v >= misval) return -2;
    if (!(v >= 1 && v <= extent)) {
        m_xrc = 3301;
        return -1;
    }
    return static_cast<i64>(v) - 1;
}

i64 fillinidx(idxlist& list, const mmatdf* s, int extent) {
    list.all = false;
    const i64 n = m_nel(s);
    if (n == 0) return 0;
    if (n == 1 && m_realel(s, 0) >= misval) {
        if (!list.room(extent)) return -1;
        for (int k = 0; k < extent; k++) list.at[k] = k;
        list.all = true;
        return extent;
    }
    if (!list.room(n)) return -1;
    for (i64 k = 0; k < n; k++) {
        const double v = m_realel(s, k);
        if (!(v >= 1 && v <= extent)) {  // a missing value lies above every extent
            m_xrc = 3301;
            return -1;
        }
        list.at[k] = static_cast<i32>(v) - 1;
    }
    return n;
}

// One value of a range matrix: dflt for a missing value, else the 0-based position, or -1 with
// 3301 for a value below 1, at least 2147483647 or beyond the extent.
static i64 getsub(double v, i64 dflt, int extent) {
    if (v >= misval) return dflt;
    if (!(v >= 1 && v < 2147483647.0) || static_cast<i64>(v) - 1 >= extent) {
        m_xrc = 3301;
        return -1;
    }
    return static_cast<i64>(v) - 1;
}

int setsub(subrange* range, const mmatdf* a, const mmatdf* r) {
    if (r->rows < 1 || r->rows > 2 || r->cols < 1 || r->cols > 2) {
        m_xrc = 3301;
        return -1;
    }
    const double* v = m_dbl(r);
    i64 r1, c1, r2, c2;
    if (r->cols == 2) {
        const double lr = r->rows == 2 ? v[2] : v[0], lc = r->rows == 2 ? v[3] : v[1];
        if ((r1 = getsub(v[0], 0, a->rows)) < 0 || (c1 = getsub(v[1], 0, a->cols)) < 0 ||
            (r2 = getsub(lr, a->rows - 1, a->rows)) < 0 || (c2 = getsub(lc, a->cols - 1, a->cols)) < 0)
            return -1;
    } else {
        // Positions along a vector; a 1 x 1 counts as a row.
        if (!isvector(a)) {
            m_xrc = 3301;
            return -1;
        }
        const bool row = a->rows == 1;
        const int len = row ? a->cols : a->rows;
        const double last = r->rows == 2 ? v[1] : v[0];
        i64 p1, p2;
        if ((p1 = getsub(v[0], 0, len)) < 0 || (p2 = getsub(last, len - 1, len)) < 0) return -1;
        r1 = row ? 0 : p1;
        r2 = row ? 0 : p2;
        c1 = row ? p1 : 0;
        c2 = row ? p2 : 0;
    }
    if (r2 < r1 || c2 < c1) {
        m_xrc = 3301;
        return -1;
    }
    *range = {static_cast<int>(r1), static_cast<int>(c1), static_cast<int>(r2), static_cast<int>(c2)};
    return 0;
}

namespace {

// ---- element picks ------------------------------------------------------------------------------

inline i64 at(const mmatdf* m, int i, int j) { return static_cast<i64>(i) * m->cols + j; }

// Element (i, j) of a into element (k, l) of r (an array of a's element type): a pointer or an
// instance is shared, every other value copied.
int pick(mmatdf* r, int k, int l, const mmatdf* a, int i, int j) {
    switch (r->eltype) {
    case MT_POINTER:
    case MT_STRUCT: pelreplace(m_ptr(r), at(r, k, l), m_ptr(a)[at(a, i, j)]); return 0;
    default: return elcpy_x_x(r, k, l, a, i, j);
    }
}

// A new 1 x 1 holding element (i, j) of a; null after an error.
mmatdf* pickone(const mmatdf* a, int i, int j) {
    if (a->eltype == MT_REAL) return m_mktsmatsto(a->view == VW_ARRAY ? m_dbl(a)[at(a, i, j)] : v_el(a, i, j));
    mmatdf* r = m_mkmat(m_tname, a->eltype, 1, 1);
    if (r && pick(r, 0, 0, a, i, j)) {
        vo_freemat(r);
        return nullptr;
    }
    return r;
}

// A new nrows x ncols copy of the block of a at (i, j); null after an error.
mmatdf* block(const mmatdf* a, int i, int j, int nrows, int ncols) {
    mmatdf* r = m_mkmat(m_tname, a->eltype, nrows, ncols);
    if (r && matcpy_x_x(r, 0, 0, a, i, j, nrows, ncols)) {
        vo_freemat(r);
        return nullptr;
    }
    return r;
}

// The rows and columns of a that two index lists select, into the new array r.
int picklists(mmatdf* r, const mmatdf* a, const idxlist& ri, const idxlist& ci) {
    if (ci.all) {  // whole rows
        for (int k = 0; k < r->rows; k++)
            if (matcpy_x_x(r, k, 0, a, ri.at[k], 0, 1, a->cols)) return 1;
        return 0;
    }
    if (a->eltype == MT_REAL && a->view == VW_ARRAY) {
        double* d = m_dbl(r);
        const double* s = m_dbl(a);
        for (int k = 0; k < r->rows; k++) {
            const double* row = s + at(a, ri.at[k], 0);
            for (int l = 0; l < r->cols; l++) *d++ = row[ci.at[l]];
        }
        return 0;
    }
    for (int k = 0; k < r->rows; k++)
        for (int l = 0; l < r->cols; l++)
            if (pick(r, k, l, a, ri.at[k], ci.at[l])) return 1;
    return 0;
}

bool threemats(int n) {
    for (int k = 0; k < n; k++)
        if (!vo_ismat(m_stak[-k])) {
            m_xrc = 3102;
            return false;
        }
    return true;
}

// ---- A[i,j] ----------------------------------------------------------------------------------

void oplsubscr() {
    if (!threemats(3)) return;
    const mmatdf* a = m_stak[-2];
    const mmatdf* si = m_stak[-1];
    const mmatdf* sj = m_stak[0];
    if (si->eltype != MT_REAL || sj->eltype != MT_REAL) {
        m_xrc = 3253;
        return;
    }
    mmatdf* r;
    if (si->rows == 1 && si->cols == 1 && sj->rows == 1 && sj->cols == 1) {
        const i64 i = subposition(m_realel(si, 0), a->rows);
        if (i == -1) return;
        const i64 j = subposition(m_realel(sj, 0), a->cols);
        if (j == -1) return;
        if (i >= 0 && j >= 0)
            r = pickone(a, static_cast<int>(i), static_cast<int>(j));
        else if (i >= 0)
            r = block(a, static_cast<int>(i), 0, 1, a->cols);
        else if (j >= 0)
            r = block(a, 0, static_cast<int>(j), a->rows, 1);
        else
            r = m_dupmat(a);
    } else {
        if (!isvector(si) || !isvector(sj)) {
            m_xrc = 3301;
            return;
        }
        idxlist ri, ci;
        const i64 nr = fillinidx(ri, si, a->rows);
        if (nr < 0) return;
        const i64 nc = fillinidx(ci, sj, a->cols);
        if (nc < 0) return;
        r = m_mkmat(m_tname, a->eltype, static_cast<int>(nr), static_cast<int>(nc));
        if (r && picklists(r, a, ri, ci)) {
            vo_freemat(r);
            r = nullptr;
        }
    }
    if (r) op_replace(3, r);
}

// ---- V[i] ----------------------------------------------------------------------------------

void oplsubscr1() {
    if (!threemats(2)) return;
    const mmatdf* v = m_stak[-1];
    const mmatdf* s = m_stak[0];
    if (!isvector(s) || !isvector(v)) {
        m_xrc = 3201;
        return;
    }
    if (s->eltype != MT_REAL) {
        m_xrc = 3253;
        return;
    }
    const bool row = v->rows == 1;
    const int len = row ? v->cols : v->rows;
    mmatdf* r;
    if (s->rows == 1 && s->cols == 1) {
        const i64 k = subposition(m_realel(s, 0), len);
        if (k == -1) return;
        if (k == -2)
            r = m_dupmat(v);
        else
            r = pickone(v, row ? 0 : static_cast<int>(k), row ? static_cast<int>(k) : 0);
    } else {
        idxlist list;
        const i64 n = fillinidx(list, s, len);
        if (n < 0) return;
        r = row ? m_mkmat(m_tname, v->eltype, 1, static_cast<int>(n)) : m_mkmat(m_tname, v->eltype, static_cast<int>(n), 1);
        if (!r) return;
        if (v->eltype == MT_REAL && v->view == VW_ARRAY) {
            const double* src = m_dbl(v);
            double* d = m_dbl(r);
            for (i64 k = 0; k < n; k++) d[k] = src[list.at[k]];
        } else {
            for (i64 k = 0; k < n; k++) {
                const int p = list.at[k], q = static_cast<int>(k);
                if (row ? pick(r, 0, q, v, 0, p) : pick(r, q, 0, v, p, 0)) {
                    vo_freemat(r);
                    return;
                }
            }
        }
    }
    if (r) op_replace(2, r);
}

// ---- A[|r|] ------------------------------------------------------------------------------------

void oprsubscr() {
    if (!threemats(2)) return;
    const mmatdf* a = m_stak[-1];
    const mmatdf* rm = m_stak[0];
    if (rm->view != VW_ARRAY) {
        m_xrc = 3103;
        return;
    }
    if (rm->eltype != MT_REAL) {
        m_xrc = 3253;
        return;
    }
    // One element of a real array: no range to decode.
    if (a->eltype == MT_REAL && a->view == VW_ARRAY && rm->rows == 1 && (rm->cols == 1 || rm->cols == 2)) {
        const double* v = m_dbl(rm);
        auto ok = [](double x, int extent) { return x >= 1 && x < 2147483647.0 && static_cast<i64>(x) <= extent; };
        i64 k = -1;
        if (rm->cols == 1 && isvector(a) && ok(v[0], static_cast<int>(m_nel(a))))
            k = static_cast<i64>(v[0]) - 1;
        else if (rm->cols == 2 && ok(v[0], a->rows) && ok(v[1], a->cols))
            k = at(a, static_cast<int>(v[0]) - 1, static_cast<int>(v[1]) - 1);
        if (k >= 0) {
            if (mmatdf* r = m_mktsmatsto(m_dbl(a)[k])) op_replace(2, r);
            return;
        }
    }
    if (op_breakpoll()) return;
    subrange g;
    if (setsub(&g, a, rm)) return;
    if (mmatdf* r = block(a, g.r1, g.c1, g.r2 - g.r1 + 1, g.c2 - g.c1 + 1)) op_replace(2, r);
}

// ---- a..b and a::b ------------------------------------------------------------------------------

void rangeop(bool asrow) {
    m_xeqerrid = asrow ? ".." : "::";
    if (op_breakpoll()) return;
    if (!op_bothmats()) return;
    const mmatdf* a = m_stak[-1];
    const mmatdf* b = m_stak[0];
    if (a->eltype != MT_REAL || b->eltype != MT_REAL) {
        m_xrc = 3253;
        return;
    }
    if (a->rows != 1 || a->cols != 1 || b->rows != 1 || b->cols != 1) {
        m_xrc = 3204;
        return;
    }
    const double x = m_realel(a, 0), y = m_realel(b, 0);
    m_pop();
    m_pop();
    mmatdf* r;
    if (x >= misval || y >= misval) {
        r = m_mktsmatsto(misval);
    } else if (x == y) {
        r = m_mktsmatsto(y);
    } else {
        const double d = y - x;
        // The count n = |trunc(d)| + 1 must itself be a dimension.
        if (!(d >= -2147483646.0 && d <= 2147483646.0)) {
            m_xrc = 3300;
            return;
        }
        const i64 t = static_cast<i64>(d);
        const int n = static_cast<int>((t < 0 ? -t : t) + 1);
        const double s = t >= 0 ? 1 : -1;
        r = asrow ? m_mkmat(m_tname, MT_REAL, 1, n) : m_mkmat(m_tname, MT_REAL, n, 1);
        if (!r) return;
        double* e = m_dbl(r);
        double v = x;
        for (int k = 0; k < n; k++, v += s) e[k] = v;
    }
    if (r && m_push(r)) m_xeqerrid = nullptr;
}

void oprowto() { rangeop(true); }
void opcolto() { rangeop(false); }

// ---- (pointer) e ----------------------------------------------------------------------------

void opcastp() {
    mmatdf* e = *m_stak;
    if (!vo_ismat(e)) {
        m_xrc = 3102;
        return;
    }
    if (e->eltype == MT_POINTER) return;
    if (e->eltype != MT_STRUCT) {
        m_xrc = 3257;
        return;
    }
    mmatdf* r = m_mkmat(m_tname, MT_POINTER, e->rows, e->cols);
    if (!r) return;
    // Members are reached through a pointer to a structure scalar, so each element points at a
    // structure scalar that holds the instance itself: a change through the pointer is a change
    // of the instance in e.
    const i64 n = m_nel(e);
    for (i64 k = 0; k < n; k++) {
        mmatdf* inst = m_ptr(e)[k];
        if (!inst) continue;
        mmatdf* s = m_mkmat(m_tname, MT_STRUCT, 1, 1);
        if (!s) {
            vo_freemat(r);
            return;
        }
        pelreplace(m_ptr(s), 0, inst);
        pelreplace(m_ptr(r), k, s);
    }
    op_unary(r);
}

}  // namespace

static const resetter reset_here({});

void install_opsubscr() {
    m_setop(V_oplsubscr, oplsubscr);
    m_setop(V_oplsubscr1, oplsubscr1);
    m_setop(V_oprsubscr, oprsubscr);
    m_setop(V_oprowto, oprowto);
    m_setop(V_opcolto, opcolto);
    m_setop(V_opcastp, opcastp);
}

}  // namespace dorir
