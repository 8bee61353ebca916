// Block evaluation. The postfix program is walked once per block of observations instead of
// once per observation: each stack entry is either one constant or a column of block values,
// and each opcode runs a tight loop over the block. The value rules are the evaluator's own
// (exprfcn.h), so results equal xeq's observation by observation. Qualifying programs hold
// only the opcodes the opcode list marks BLOCK (opcodes.h) and CALL opcodes on numbers, whose
// routines run element by element; they read only the current
// observation's values, so evaluating a whole block before storing it gives the same values as
// evaluating and storing one observation at a time; random draws happen in observation order.
#include "engine/expr/evalvec.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/base/plainpaths.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/expr/cellio.h"
#include "engine/expr/exprfcn.h"
#include "engine/expr/listfn.h"
#include "engine/expr/rng.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"

namespace dorir {

// A CALL opcode that takes and leaves numbers only: its routine is called element by element.
static bool blockable_call(const opdefdf* def) {
    return (def->flags & OPF_CALL) && !def->pops.str && !def->pops.mat && def->pushes.num == 1 && !def->pushes.str &&
           !def->pushes.mat;
}

vecplandf vecplan(const exppgmdf* pgm, int target) {
    vecplandf r{true, 0, 0};
    if (pgm->restype != 0 || pgm->matflag || plainpath(PLAIN_BLOCKS)) r.ok = false;
    int d = 0;
    int prev = 0;           // the opcode before this one
    unsigned sumslots = 0;  // the sum() slots met
    const i16* w = pgm->words;
    for (int i = 0; i <= pgm->lastword && r.ok; i++) {
        // The accept set is the list's BLOCK entries, which take and leave numbers only.
        const int op = w[i];
        const opdefdf* def = opdef(op);
        if (!def || !(blockable_call(def) || (def->flags & OPF_BLOCK)) || i + opoperands(op) > pgm->lastword) {
            r.ok = false;
            break;
        }
        const int operand = opoperands(op) ? w[i + 1] : 0;
        // blocks hold numbers
        if ((op == OP_VAR || op == OP_VARSUB) && (operand < 1 || operand > nvar || is_strtype(typlist[operand - 1])))
            r.ok = false;
        // The variable stored into, read at another observation, only at the frame's end.
        if (op == OP_VARSUB && operand == target && prev != OP_NN) r.ok = false;
        // A slot summed twice would add its second terms after all the first ones.
        if (op == OP_SUM) {
            const unsigned bit = operand >= 1 && operand <= EXP_NSUM ? 1u << (operand - 1) : 0;
            if (!bit || (sumslots & bit)) r.ok = false;
            sumslots |= bit;
        }
        if (def->flags & OPF_DRAW) r.ndraws++;
        d += def->pushes.num - opcount(def->pops.num, operand);
        i += opoperands(op);
        prev = op;
        r.depth = std::max(r.depth, d);
    }
    return r;
}

namespace {

// One stack entry: a constant, or a column of block values.
struct entdf {
    double* v;  // the column (a row of the slot table), null for a constant
    double c;   // the constant
};

double slots[EXP_MAXSTACK + 1][XEQ_BLOCK];

// The slots are scratch, filled before each use.
const resetter reset_here({});

inline double at(const entdf& e, int i) { return e.v ? e.v[i] : e.c; }

// The loops of an opcode are compiled into each processor's version of xeq_block (always
// inlined there), so that they run in that processor's vector instructions.
template <class F>
[[gnu::always_inline]] inline void unary(entdf& e, int n, F f) {
    if (!e.v) {
        e.c = f(e.c);
        return;
    }
    double* v = e.v;
    for (int i = 0; i < n; i++) v[i] = f(v[i]);
}

// Left below right; the result takes the left entry's place (and its slot).
template <class F>
[[gnu::always_inline]] inline void binary(entdf& l, const entdf& r, double* slot, int n, F f) {
    if (!l.v && !r.v) {
        l.c = f(l.c, r.c);
        return;
    }
    if (!l.v) {
        const double a = l.c;
        const double* b = r.v;
        for (int i = 0; i < n; i++) slot[i] = f(a, b[i]);
    } else if (!r.v) {
        const double* a = l.v;
        const double b = r.c;
        for (int i = 0; i < n; i++) slot[i] = f(a[i], b);
    } else {
        const double* a = l.v;
        const double* b = r.v;
        for (int i = 0; i < n; i++) slot[i] = f(a[i], b[i]);
    }
    l.v = slot;
}

// The values of numeric variable v at the block's observations. With findrows the rows are
// found first, in the same loop (the map and the cells are then read together).
template <int T>
inline void gathertype(int v, const int* obs, i32* rows, bool findrows, int n, double* out) {
    const varplace at = placeof(v);
    if (findrows) {
        const i32* const map = mapj;
        for (int i = 0; i < n; i++) {
            const u32 p = static_cast<u32>(obs[i] - 1);
            const i32 r = static_cast<i32>(p + static_cast<u32>(map[p]));
            rows[i] = r;
            out[i] = cell_get(T, cellat(at, r));
        }
        return;
    }
    for (int i = 0; i < n; i++) out[i] = cell_get(T, cellat(at, rows[i]));
}

void gather(int v, const int* obs, i32* rows, bool findrows, int n, double* out) {
    switch (typlist[v - 1]) {
    case ST_DOUBLE: gathertype<ST_DOUBLE>(v, obs, rows, findrows, n, out); break;
    case ST_FLOAT: gathertype<ST_FLOAT>(v, obs, rows, findrows, n, out); break;
    case ST_LONG: gathertype<ST_LONG>(v, obs, rows, findrows, n, out); break;
    case ST_INT: gathertype<ST_INT>(v, obs, rows, findrows, n, out); break;
    default: gathertype<ST_BYTE>(v, obs, rows, findrows, n, out); break;
    }
}

}  // namespace

void vec_liftreads(const exppgmdf* pgm) {
    const i16* w = pgm->words;
    for (int i = 0; i <= pgm->lastword; i++) {
        const int op = w[i];
        if ((op == OP_VAR || op == OP_VARSUB) && i < pgm->lastword) liftvar(w[i + 1]);
        i += opoperands(op);
    }
}

void block_rows(const int* obs, int n, i32* rows) {
    const i32* const map = mapj;
    for (int i = 0; i < n; i++) {
        const u32 p = static_cast<u32>(obs[i] - 1);
        rows[i] = static_cast<i32>(p + static_cast<u32>(map[p]));
    }
}

__attribute__((target_clones("avx2", "default"))) const double* xeq_block(exppgmdf* pgm, const int* obs, i32* rows,
                                                                           bool rowsknown, int n, double* out) {
    xeq_setrange(pgm);
    kv_fpeerror = 0;
    i32 ownrows[XEQ_BLOCK];
    const bool wantrows = rows != nullptr;
    if (!wantrows) {
        rows = ownrows;
        rowsknown = false;
    }
    const bool modern = mvmodern != 0;
    entdf st[EXP_MAXSTACK + 1];
    int t = -1;
    const i16* w = pgm->words;
    const int last = pgm->lastword;
    for (int i = 0; i <= last; i++) {
        const int op = w[i];
        switch (op) {
        case OP_LIT: st[++t] = {nullptr, systak[w[++i] - 1]}; break;
        case OP_CONS: st[++t] = {nullptr, 1}; break;
        case OP_NN: st[++t] = {nullptr, static_cast<double>(pgm->frame2 - pgm->frame1 + 1)}; break;
        case OP_VAR:
            t++;
            gather(w[++i], obs, rows, !rowsknown, n, slots[t]);
            rowsknown = true;
            st[t] = {slots[t], 0};
            break;
        case OP_N:
            t++;
            for (int k = 0; k < n; k++) slots[t][k] = obs[k] - pgm->frame1 + 1;
            st[t] = {slots[t], 0};
            break;
        case OP_VARSUB: {
            // v[k]: the subscript's entry becomes the values; "." outside the frame.
            const int v = w[++i];
            const int type = typlist[v - 1];
            const int f1 = pgm->frame1, f2 = pgm->frame2;
            const auto value = [&](double k) {
                long long j = -1;
                if (k >= -2147483648.0 && k <= 2147483647.0) j = f1 + static_cast<long long>(std::trunc(k)) - 1;
                return j >= f1 && j <= f2 ? cell_double(dtaptr(v, static_cast<int>(j)), type) : misval;
            };
            entdf& e = st[t];
            if (!e.v) {
                e.c = value(e.c);
            } else {
                for (int k = 0; k < n; k++) e.v[k] = value(e.v[k]);
            }
            break;
        }
        case OP_SUM: {
            // The running total in observation order, begun again at the range's first
            // observation as xeq begins it.
            const int slot = w[++i] - 1;
            entdf& e = st[t];
            double* dst = slots[t];
            double s = pgm->sums[slot];
            for (int k = 0; k < n; k++) {
                if (obs[k] == pgm->obs1) s = 0;
                const double x = at(e, k);
                s += xmiss(x) ? 0 : x;
                dst[k] = s;
            }
            pgm->sums[slot] = s;
            e = {dst, 0};
            break;
        }
        case OP_UNIFORM:
        case OP_UNIFORM0:
            t++;
            if (op == OP_UNIFORM)
                for (int k = 0; k < n; k++) slots[t][k] = urnuni();
            else
                for (int k = 0; k < n; k++) slots[t][k] = strandom();
            st[t] = {slots[t], 0};
            break;
#define BIN(code, ...)                                     \
    case code:                                             \
        t--;                                               \
        binary(st[t], st[t + 1], slots[t], n, __VA_ARGS__); \
        break;
            BIN(OP_OR, x_or)
            BIN(OP_AND, x_and)
            BIN(OP_EQ, [modern](double a, double b) { return cmpval(a, modern) == cmpval(b, modern) ? 1.0 : 0.0; })
            BIN(OP_NE, [modern](double a, double b) { return cmpval(a, modern) != cmpval(b, modern) ? 1.0 : 0.0; })
            BIN(OP_GE, [modern](double a, double b) { return cmpval(a, modern) >= cmpval(b, modern) ? 1.0 : 0.0; })
            BIN(OP_LE, [modern](double a, double b) { return cmpval(a, modern) <= cmpval(b, modern) ? 1.0 : 0.0; })
            BIN(OP_LT, [modern](double a, double b) { return cmpval(a, modern) < cmpval(b, modern) ? 1.0 : 0.0; })
            BIN(OP_GT, [modern](double a, double b) { return cmpval(a, modern) > cmpval(b, modern) ? 1.0 : 0.0; })
            BIN(OP_ADD, x_add)
            BIN(OP_SUB, x_sub)
            BIN(OP_MUL, x_mul)
            BIN(OP_DIV, x_div)
            BIN(OP_POW, x_pow)
#undef BIN
        case OP_MOD:  // first argument on top
            t--;
            binary(st[t], st[t + 1], slots[t], n, [](double y, double x) { return xeqmod(x, y); });
            break;
        case OP_NOT: unary(st[t], n, x_not); break;
        case OP_NEG: unary(st[t], n, x_neg); break;
        case OP_ABS: unary(st[t], n, x_abs); break;
        case OP_SIGN: unary(st[t], n, x_sign); break;
        case OP_INT: unary(st[t], n, x_int); break;
        case OP_FLOOR: unary(st[t], n, x_floor); break;
        case OP_CEIL: unary(st[t], n, x_ceil); break;
        case OP_LOG10: unary(st[t], n, x_log10); break;
        case OP_LOG: unary(st[t], n, [](double x) { return x_screened(x, stlog); }); break;
        case OP_EXP: unary(st[t], n, [](double x) { return x_screened(x, stexp); }); break;
        case OP_SQRT: unary(st[t], n, [](double x) { return x_screened(x, stsqrt); }); break;
        case OP_NORMAL: unary(st[t], n, [](double x) { return x_screened(x, stnormal); }); break;
        case OP_INVNORMAL: unary(st[t], n, [](double x) { return x_screened(x, inormal); }); break;
        case OP_SIN: unary(st[t], n, [](double x) { return x_screened(x, stsin); }); break;
        case OP_COS: unary(st[t], n, [](double x) { return x_screened(x, stcos); }); break;
        case OP_TAN: unary(st[t], n, [](double x) { return x_screened(x, sttan); }); break;
        case OP_ATAN: unary(st[t], n, [](double x) { return x_screened(x, starctan); }); break;
        case OP_ROUND:
            if (w[++i] == 1) {
                unary(st[t], n, [](double x) { return stround(x, 1); });
            } else {
                t--;
                binary(st[t], st[t + 1], slots[t], n, [](double u, double x) { return stround(x, u); });
            }
            break;
        case OP_COND:
        case OP_MAX:
        case OP_MIN: {
            // Arguments in the user's order from the top down; the result takes the deepest
            // argument's place.
            int m = w[++i];
            int base = t - (m - 1);
            bool allconst = true;
            for (int k = base; k <= t; k++) allconst = allconst && !st[k].v;
            int cnt = allconst ? 1 : n;
            double* dst = slots[base];
            for (int k = 0; k < cnt; k++) {
                double a[256];
                for (int q = 0; q < m; q++) a[q] = at(st[t - q], k);
                double r;
                if (op == OP_COND)
                    r = Xcond(a[0], a[1], a[2], m == 4 ? &a[3] : nullptr);
                else
                    r = xeqmxmn(a, m, op == OP_MAX);
                if (allconst)
                    st[base].c = r;
                else
                    dst[k] = r;
            }
            if (!allconst) st[base].v = dst;
            t = base;
            break;
        }
        default: {
            // A routine of another family, called for each element with its arguments in the
            // user's order (the first on top); the result takes the deepest argument's place.
            const opdefdf* def = opdef(op);
            assert(def && blockable_call(def));
            const int m = def->pops.num;
            const exprfcn fn = oproutine(op);
            const bool datecode = op == OP_DOW || op == OP_DAY || op == OP_MONTH || op == OP_YEAR;
            const int base = t - m + 1;
            bool allconst = !(def->flags & OPF_DRAW);
            for (int k = base; k <= t; k++) allconst = allconst && !st[k].v;
            const int cnt = allconst ? 1 : n;
            double* dst = slots[base];
            for (int k = 0; k < cnt; k++) {
                double a[8];
                for (int q = 0; q < m; q++) a[q] = at(st[t - q], k);
                double r = fn ? fn(a, nullptr, {}) : misval;
                if (datecode && r == -2147483647.0) r = misval;
                if (allconst)
                    st[base] = {nullptr, r};
                else
                    dst[k] = r;
            }
            if (!allconst) st[base] = {dst, 0};
            t = base;
            break;
        }
        }
    }
    if (!rowsknown && wantrows) block_rows(obs, n, rows);
    const entdf& r = st[0];
    for (int k = 0; k < n; k++) out[k] = finite_or_missing(at(r, k));
    return out;
}

}  // namespace dorir
