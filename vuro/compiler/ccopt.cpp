// The optimiser: rewrites a compiled program in place with peephole and block rules. It runs
// after the tags are resolved and before the literal pools are appended. Every word that holds
// a code address has a kind-1 fixup, so deleting or moving words corrects every jump through
// the fixup table.
//
// Rules (p the instruction at the walk's position, h1 and h2 the two before it):
//   1  store-and-keep k; pop; load-slot k        -> store-and-keep k
//   2  load-slot k; [incr/decr ...]; pop         -> [incr/decr ...]
//   3  jump to the next instruction is deleted; a jump, test or flag branch to a jump takes that
//      jump's target; an unconditional jump to a return becomes a return
//   4  store (keep forms); [incr/decr ...]; pop  -> the popping store
//   5  comparison; optst0                        -> comparison; branch-on-flag
//   6  load-slot k; load-slot k                  -> load-slot k; opdup
//   6.1 load-slot k; opdrill m; opdrill n        -> opldmatdd k m n
//   6.2 load-slot k; opdrill m                   -> opldmatd k m
//   7  code after a jump, return or opstop that no jump reaches is deleted
//   8  a block entered only by a jump is moved to follow that jump
#include <cstdio>
#include <set>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/output/spout.h"
#include "vuro/compiler/cc.h"
#include "vuro/compiler/vm.h"

namespace dorir {

namespace {

i32* code() { return ccw->code.data(); }
int& nwords() { return ccw->pgm.nwords; }

int hist[4];  // the instructions before the current one, most recent first; -1 for none

void clearhist() { hist[0] = hist[1] = hist[2] = hist[3] = -1; }
void pushhist(int p) {
    hist[3] = hist[2];
    hist[2] = hist[1];
    hist[1] = hist[0];
    hist[0] = p;
}

int unxtopadr(int p) { return p + m_lofmop(code() + p); }

int nxtopadr(int p) {
    const int q = unxtopadr(p);
    if (q > 1 && q < nwords() && code()[q] >= 1 && code()[q] <= 154) return q;
    if (q < nwords()) {
        keep lev(c_outlev, u8{3});
        char b[80];
        std::snprintf(b, sizeof b, "nxtopadr failed at li=%d i=%d\n", p, q);
        spout21(b);
    }
    return q;
}

// The positions of the address words, each once.
std::set<int> addrwords() {
    std::set<int> s;
    for (int i = 0; i < ccw->nfix; i++)
        if (ccw->fixkind[i] == FU_ADDR && ccw->fixpos[i] > 0) s.insert(ccw->fixpos[i]);
    return s;
}

// Whether some address word targets a position in [a, b).
bool hasgotopt(int a, int b) {
    for (int w : addrwords())
        if (code()[w] >= a && code()[w] < b) return true;
    return false;
}

// Deletes words a .. b-1; 1 (nothing done) when not forced and a jump targets one of them.
int fold(int a, int b, bool force) {
    if (!force && hasgotopt(a, b)) return 1;
    const int n = b - a;
    for (int i = 0; i < ccw->nfix; i++)
        if (ccw->fixpos[i] >= a && ccw->fixpos[i] < b) ccw->fixpos[i] = 0;
    for (int w : addrwords())
        if (code()[w] > a) code()[w] -= n;
    for (int i = 0; i < ccw->nfix; i++)
        if (ccw->fixpos[i] > a) ccw->fixpos[i] -= n;
    for (int k = b; k < nwords(); k++) code()[k - n] = code()[k];
    nwords() -= n;
    return 0;
}

// Moves the block a .. i-1 to end just before b (b >= i) or to start at b (b < a).
void movecode(int a, int i, int b) {
    auto newadr = [&](int x) {
        if (b >= i) {
            if (x >= a && x < i) return x + (b - i);
            if (x >= i && x < b) return x - (i - a);
        } else {
            if (x >= a && x < i) return x - (a - b);
            if (x >= b && x < a) return x + (i - a);
        }
        return x;
    };
    std::vector<i32> copy;
    try {
        copy.assign(code(), code() + nwords());
    } catch (const std::bad_alloc&) {
        cc_error("out of memory");
    }
    for (int w : addrwords()) copy[static_cast<size_t>(w)] = newadr(copy[static_cast<size_t>(w)]);
    for (int k = 0; k < nwords(); k++) code()[newadr(k)] = copy[static_cast<size_t>(k)];
    for (int f = 0; f < ccw->nfix; f++)
        if (ccw->fixpos[f] > 0) ccw->fixpos[f] = newadr(ccw->fixpos[f]);
}

int ldadr(int p) { return code()[p + 1]; }
void stoadr(int p, int v) { code()[p + 1] = v; }

bool isop(int p, int op) { return p >= 0 && code()[p] == op; }
bool isstep(int p) { return isop(p, V_OP_INCR) || isop(p, V_OP_DECR); }
bool isend(int p) { return isop(p, V_OP_JUMP) || isop(p, V_OP_RETURN) || isop(p, V_opstop); }

// The first instruction of the history that is not an increment or decrement, or -1.
int paststeps() {
    for (int k = 0; k < 4; k++) {
        if (hist[k] < 0) return -1;
        if (!isstep(hist[k])) return hist[k];
    }
    return -1;
}

bool rule1(int p) {
    if (!isop(p, V_OP_LOAD) || !isop(hist[0], V_OP_POP) || !isop(hist[1], V_OP_STOKEEP)) return false;
    if (ldadr(hist[1]) != ldadr(p)) return false;
    return fold(hist[0], p + 2, false) == 0;
}

bool rule2(int p) {
    if (!isop(p, V_OP_POP)) return false;
    const int q = paststeps();
    if (!isop(q, V_OP_LOAD)) return false;
    if (fold(p, p + 1, false)) return false;
    fold(q, q + 2, true);
    return true;
}

bool rule3(int p) {
    const int op = code()[p];
    if (op != V_OP_JUMP && op != V_optst0 && op != V_OP_BRFLAG) return false;
    for (int count = 0;; count++) {
        if (count > 10000) {
            {
                keep lev(c_outlev, u8{3});
                spout21("optimizer:  too many recursive goto's\n");
            }
            cc_error("            (program probably contains endless loop)");
        }
        const int t = ldadr(p);
        if (op == V_OP_JUMP && t == p + 2) {
            fold(p, p + 2, true);
            return true;
        }
        if (t >= 0 && t < nwords() && code()[t] == V_OP_JUMP) {
            stoadr(p, ldadr(t));
            continue;
        }
        // Only an unconditional jump becomes a return: a test or flag branch keeps its test.
        if (op == V_OP_JUMP && t >= 0 && t < nwords() && code()[t] == V_OP_RETURN) {
            code()[p] = V_OP_RETURN;
            fold(p + 1, p + 2, true);
            return true;
        }
        return false;
    }
}

bool rule4(int p) {
    if (!isop(p, V_OP_POP)) return false;
    const int q = paststeps();
    int popping;
    if (isop(q, V_OP_STOKEEP))
        popping = V_OP_STOPOP;
    else if (isop(q, V_oprstosmat))
        popping = V_oprstosmatp;
    else if (isop(q, V_oplstosmat2))
        popping = V_oplstosmat2p;
    else if (isop(q, V_oplstosmat1))
        popping = V_oplstosmat1p;
    else
        return false;
    if (fold(p, p + 1, false)) return false;
    code()[q] = popping;
    return true;
}

bool rule5(int p) {
    if (!isop(p, V_optst0) || hist[0] < 0) return false;
    const int c = code()[hist[0]];
    if (c < V_opee || c > V_opne) return false;
    if (hasgotopt(p, p + 1)) return false;  // another path may arrive without a fresh comparison
    code()[p] = V_OP_BRFLAG;
    return false;
}

bool rule6(int p) {
    if (!isop(p, V_OP_LOAD) || !isop(hist[0], V_OP_LOAD) || ldadr(p) != ldadr(hist[0])) return false;
    if (hasgotopt(p, p + 2)) return false;
    code()[p] = V_opdup;
    fold(p + 1, p + 2, true);
    return true;
}

bool rule61(int p) {
    if (!isop(p, V_opdrill) || !isop(hist[0], V_opdrill) || !isop(hist[1], V_OP_LOAD)) return false;
    if (hasgotopt(hist[0], p + 2)) return false;
    const int h2 = hist[1];
    const int m = ldadr(hist[0]), n = ldadr(p);
    code()[h2] = V_opldmatdd;
    code()[h2 + 2] = m;
    code()[h2 + 3] = n;
    fold(p, p + 2, true);
    return true;
}

bool rule62(int p) {
    if (!isop(p, V_opdrill) || !isop(hist[0], V_OP_LOAD)) return false;
    const int next = unxtopadr(p);
    if (next < nwords() && code()[next] == V_opdrill) return false;
    if (hasgotopt(p, p + 2)) return false;
    const int h1 = hist[0];
    const int m = ldadr(p);
    code()[h1] = V_opldmatd;
    code()[h1 + 2] = m;
    fold(h1 + 3, h1 + 4, true);
    return true;
}

bool rule7(int p) {
    if (!isend(hist[0])) return false;
    int q = p;
    while (q < nwords()) {
        const int nq = unxtopadr(q);
        if (nq >= nwords() || hasgotopt(q, nq)) break;
        q = nq;
    }
    if (q == p) return false;
    fold(p, q, true);
    return true;
}

bool rule8(int p) {
    if (!isop(p, V_OP_JUMP)) return false;
    const int t = ldadr(p);
    int before = -1, e = -1;
    for (int k = 2; k < nwords(); k = unxtopadr(k)) {
        if (k < t) before = k;
        if (k >= t && e < 0 && isend(k)) e = k;
    }
    if (e < 0) {
        keep lev(c_outlev, u8{3});
        spout21("optimize:  unterminated block not optimized\n");
        return false;
    }
    const int blockend = unxtopadr(e);
    for (int w : addrwords())
        if (w != p + 1 && (w < t || w >= blockend) && code()[w] == t) return false;
    if (before < 0 || !isend(before)) return false;
    if (p == e) return false;
    if (p >= t && p < blockend) return false;
    movecode(t, blockend, p + 2);
    return true;
}

}  // namespace

void cc_optimize() {
    for (bool changed = true; changed;) {
        changed = false;
        clearhist();
        for (int p = 2; p < nwords(); p = nxtopadr(p)) {
            if (rule1(p)) {
                changed = true;
                break;
            }
            pushhist(p);
        }
    }
    for (bool changed = true; changed;) {
        changed = false;
        clearhist();
        for (int p = 2; p < nwords(); p = nxtopadr(p)) {
            if (rule2(p) || rule3(p) || rule4(p) || rule5(p) || rule6(p) || rule61(p) || rule62(p) || rule7(p) ||
                rule8(p)) {
                changed = true;
                break;
            }
            pushhist(p);
        }
    }
}

static const resetter reset_here({hist});

}  // namespace dorir
