// The enumeration of the exact conditional sample space (see exact.h).
#include "engine/estimation/other/exact.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/memory.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/dist/dist.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"

namespace dorir {

static constexpr int EX_MAXBLK = 8192;  // blocks of one heap

// ---- the node store -----------------------------------------------------------------------

static int exAllocBlock(exstatedf* s, int r, int i) {
    // The limit is compared with the bytes both heaps already hold, not counting the block being
    // requested.
    if (s->mem < s->heap[0].bytes + s->heap[1].bytes) {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spoutkdmf("{error}{p}exceeded memory limit of %7.1fM bytes; ", s->mem / 1048576.0);
        spoutkdm("use the {help exlogistic##memory:memory()} option to ");
        spoutkdm("increase the memory limit{p_end}\n");
        return RC_CMDLIMIT;
    }
    const size_t size = static_cast<size_t>(s->szNode) * static_cast<size_t>(s->blksz);
    exheapdf& h = s->heap[r];
    if (static_cast<int>(h.blocks.size()) <= i) h.blocks.resize(static_cast<size_t>(i) + 1);
    // The trailing () zero-fills the block. exNode relies on that, because it never sets a node's
    // left and right links.
    h.blocks[static_cast<size_t>(i)].reset(new (std::nothrow) char[size]());
    if (!h.blocks[static_cast<size_t>(i)]) return RC_NOMEM;
    h.bytes += static_cast<long>(size);
    return 0;
}

// Empties heap r keeping its first keep + 1 blocks (zero-filled).
static void exFreeHeap(exstatedf* s, int r, int keepn) {
    exheapdf& h = s->heap[r];
    const size_t size = static_cast<size_t>(s->szNode) * static_cast<size_t>(s->blksz);
    // Blocks above keepn go back to the system and leave the byte count that exAllocBlock checks.
    // A negative keepn releases them all.
    for (int i = static_cast<int>(h.blocks.size()) - 1; i > keepn; i--)
        if (h.blocks[static_cast<size_t>(i)]) {
            h.blocks[static_cast<size_t>(i)].reset();
            h.bytes -= static_cast<long>(size);
        }
    if (static_cast<int>(h.blocks.size()) > keepn + 1) h.blocks.resize(static_cast<size_t>(keepn) + 1);
    // Kept blocks are cleared because their cells are handed out again, and stale left and right
    // links would lead into the previous generation's trees.
    for (int i = 0; i <= keepn && i < static_cast<int>(h.blocks.size()); i++)
        if (h.blocks[static_cast<size_t>(i)]) std::memset(h.blocks[static_cast<size_t>(i)].get(), 0, size);
    h.nblk = keepn < 0 ? 0 : keepn;
    h.count = 0;
}

// Hands out the next cell of the current block, opening a new block when it is full. Blocks never
// move, so node pointers stay valid until exFreeHeap empties the heap. On failure it returns null
// with the reason in s->rc.
static exnodedf* exNode(exstatedf* s, int r, const double* stats, const double* grp, double key) {
    exheapdf& h = s->heap[r];
    if (h.count >= s->blksz) {
        if (h.nblk + 1 >= EX_MAXBLK) {
            s->rc = -909;
            return nullptr;
        }
        if ((s->rc = exAllocBlock(s, r, h.nblk + 1))) return nullptr;
        h.nblk++;
        h.count = 0;
    }
    // One cell holds the struct followed directly by its nv statistics, so the stats pointer
    // refers into the same cell and needs no release of its own.
    char* at = h.blocks[static_cast<size_t>(h.nblk)].get() + static_cast<size_t>(h.count) * s->szNode;
    h.count++;
    s->nodecount[r]++;
    auto* n = reinterpret_cast<exnodedf*>(at);
    n->stats = reinterpret_cast<double*>(at + sizeof(exnodedf));
    n->freq = 0;
    n->key = key;
    n->gev = s->ng > 0 ? grp[0] : 0;
    n->tev = s->ng > 0 ? grp[1] : 0;
    if (s->nv > 0) std::memcpy(n->stats, stats, sizeof(double) * static_cast<size_t>(s->nv));
    return n;
}

// x rounded to a multiple of 2^(logb(x) + expn).
static double quantise(const exstatedf* s, double x) {
    // x must not be 0, whose logb is minus infinity; callers screen that out. With expn = -3, x =
    // 5.3 has logb 2, so q = 0.5 and the result is 5.5.
    const double q = std::ldexp(1.0, static_cast<int>(std::logb(x) + s->expn));
    return std::round(x / q) * q;
}

// Mixes one value into the running hash. Sums reached along different paths may differ in their
// last bits, so the value is first snapped to a near integer or quantised; otherwise equal states
// would land in different slots and never be merged. Zero adds nothing, which also makes 0 and -0
// hash alike.
static void exHashf(const exstatedf* s, double x, u32* h) {
    if (x == 0) return;
    // Values too large for the integer test get c = 0, which fails the comparison below and sends
    // them to quantise.
    const double c = std::fabs(x) < 2147483620.0 ? std::floor(x + 0.5) : 0;
    const double v = c * s->eps >= std::fabs(c - x) ? c : quantise(s, x);
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    for (unsigned char byte : b) {
        *h += byte;
        *h += *h << 10;
        *h ^= *h >> 6;
    }
}

// Hashes the statistics and the group's event count. The total event count grp[1] is left out, and
// exFind does not compare it either.
static int exHash(const exstatedf* s, const double* stats, const double* grp, int r) {
    u32 h = 0;
    for (int j = 0; j < s->nv; j++) exHashf(s, stats[j], &h);
    if (s->ng > 0) exHashf(s, grp[0], &h);
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    // The scaling maps h to 0 .. p - 1, except that the largest h would give p itself, one past
    // the table. With p = 101, h = 2147483648 gives 50.5 and so slot 50.
    if (h == 4294967295u) return s->p[r] - 1;
    return static_cast<int>(std::floor(h * (s->p[r] / 4294967295.0)));
}

// Searches the binary tree of one slot. A null result has two meanings: not found, with *parent
// the node to hang the new one on, or interrupted, with s->rc set. The caller must check s->rc
// before using *parent.
static exnodedf* exFind(exstatedf* s, exnodedf* root, const double* stats, const double* grp, exnodedf** parent, double key) {
    exnodedf* n = root;
    *parent = nullptr;
    while (n) {
        if (int rc = pollbreak()) {
            s->rc = rc;
            return nullptr;
        }
        // The key is only a sum of absolute values, so different vectors can share it: (1,2) and
        // (2,1) both have key 3. A match therefore also needs the group count and each statistic
        // to agree within relative eps.
        bool match = std::fabs(key - n->key) <= std::fabs(key) * s->eps;
        if (match && s->ng > 0) match = std::fabs(n->gev - grp[0]) <= std::fabs(n->gev) * s->eps;
        for (int j = 0; j < s->nv && match; j++) match = std::fabs(n->stats[j] - stats[j]) <= std::fabs(n->stats[j]) * s->eps;
        if (match) {
            *parent = nullptr;
            return n;
        }
        *parent = n;
        // Equal keys go left. exUpdate links new nodes by the same rule; if the two differed,
        // nodes already stored would no longer be found.
        n = key <= n->key ? n->left : n->right;
    }
    return nullptr;
}

// Returns the node for this state in generation r, creating it with frequency 0 if it is new. This
// is where different paths to the same statistics merge; the caller then adds its frequency.
static exnodedf* exUpdate(exstatedf* s, const double* stats, const double* grp, int r, double key) {
    if (key != std::floor(key)) key = quantise(s, key);
    const int slot = exHash(s, stats, grp, r);
    exnodedf*& root = s->nodes[r][static_cast<size_t>(slot)];
    if (!root) {
        root = exNode(s, r, stats, grp, key);
        if (!root) return nullptr;
        // The slot is listed when first used, so exWalk visits occupied slots without scanning the
        // table.
        s->in[r][static_cast<size_t>(s->N[r]++)] = slot;
        return root;
    }
    exnodedf* parent = nullptr;
    if (exnodedf* f = exFind(s, root, stats, grp, &parent, key)) return f;
    if (s->rc) return nullptr;
    if (!parent) {
        s->rc = RC_CMDFAILED;
        return nullptr;
    }
    // The search ended at a node with a free link on the side the key belongs to. The collision
    // count raised below feeds the choice of the next table's size.
    exnodedf* n = exNode(s, r, stats, grp, key);
    if (!n) return nullptr;
    (key > parent->key ? parent->right : parent->left) = n;
    s->collisions[r]++;
    return n;
}

// Gives table r its size for the coming generation (the first prime from the present one on
// that is at least target and whose tenth exceeds the other generation's collisions).
static int exResize(exstatedf* s, int r, int target) {
    // 76 is the last index tried and the fallback when no prime meets both conditions. The search
    // starts at the present size, so a table never shrinks.
    int k = 76;
    for (int i = s->kp[r]; i <= 76; i++)
        if (exprimes[i] >= target && exprimes[i] / 10 > s->collisions[1 - r]) {
            k = i;
            break;
        }
    try {
        if (k != s->kp[r]) {
            s->nodes[r].assign(static_cast<size_t>(exprimes[k]), nullptr);
            s->in[r].assign(static_cast<size_t>(exprimes[k]), 0);
            s->p[r] = exprimes[k];
            s->kp[r] = k;
            s->mxcol[r] = exprimes[k] / 10;
        } else {
            // With the size unchanged only the slot pointers need clearing; the old entries of
            // in[r] are harmless once N[r] is set to 0.
            std::fill(s->nodes[r].begin(), s->nodes[r].end(), nullptr);
        }
    } catch (const std::bad_alloc&) {
        return RC_NOMEM;
    }
    return 0;
}

// nv must be set before this call, because the node size depends on it. Both generations get their
// first block here, which exNode assumes when it takes its first cell.
int exInit(exstatedf* s, int kindex) {
    // This must cover the struct plus nv doubles, since exNode puts the statistics directly behind
    // the struct. With nv = 3 a node takes 80 bytes.
    s->szNode = 56 + 8 * s->nv;
    for (int r = 0; r < 2; r++) {
        s->heap[r] = exheapdf{};
        s->p[r] = exprimes[kindex];
        s->kp[r] = kindex;
        s->mxcol[r] = exprimes[kindex] / 10;
    }
    for (int r = 0; r < 2; r++) {
        if (int rc = exAllocBlock(s, r, 0)) return rc;
        try {
            s->nodes[r].assign(static_cast<size_t>(s->p[r]), nullptr);
            s->in[r].assign(static_cast<size_t>(s->p[r]), 0);
        } catch (const std::bad_alloc&) {
            return RC_NOMEM;
        }
    }
    return 0;
}

// Every node of generation r in slot-list order, each tree node, right subtree, left subtree.
template <typename F>
static int exWalk(exstatedf* s, int r, F&& visit) {
    // An explicit stack replaces recursion, so a long chain of colliding nodes cannot exhaust the
    // call stack.
    std::vector<exnodedf*> stack;
    for (int i = 0; i < s->N[r]; i++) {
        const int slot = s->in[r][static_cast<size_t>(i)];
        if (slot < 0 || slot >= s->p[r] || !s->nodes[r][static_cast<size_t>(slot)]) return RC_CMDFAILED;
        stack.push_back(s->nodes[r][static_cast<size_t>(slot)]);
        while (!stack.empty()) {
            exnodedf* n = stack.back();
            stack.pop_back();
            // A nonzero result from the visitor ends the walk and is passed on. The links are read
            // after the visit, so the visitor must leave the node in place; exTraverse adds to the
            // other generation only.
            if (int rc = visit(n)) return rc;
            if (n->left) stack.push_back(n->left);
            if (n->right) stack.push_back(n->right);
        }
    }
    return 0;
}

// ---- conditioning and feasibility ------------------------------------------------------------

// The observed statistics can still be reached from s with the event counts grp.
static bool exFeas(const exstatedf* st, const double* s, const double* grp) {
    const double e = st->eps;
    const bool pois = st->poisson;
    // R, G and U cap the events per unit of weight: still to come overall, still to come in this
    // group, and so far. A logistic unit takes at most one event, while in a Poisson model one
    // observation may take all that remain.
    const double R = pois ? st->sy - grp[1] : 1, G = pois ? st->gsy - grp[0] : 1, U = pois ? st->sy : 1;
    const double rem = st->sy - grp[1];
    if (st->grpstate != 0) {
        // The group's count must be able to reach gsy with the weight left, and must not exceed
        // what has been processed. Logistic, with gsy = 5, gn = 10 and gcumw = 7: lo = 5 - 3 = 2
        // and hi = 5, so a count of 1 is dropped.
        const double lo = std::max(0.0, st->gsy - (st->gn - st->gcumw) * G), hi = std::min(st->gsy, st->gcumw * U);
        if (grp[0] < lo - e || grp[0] > hi + e) return false;
        if (st->nbin)
            for (int i = 0; i < st->ncond; i++) {
                const excvardf& p = st->cvars[static_cast<size_t>(i)];
                if (!p.isbin) continue;
                const double v = s[p.index], T = st->tobs[static_cast<size_t>(p.index)];
                // For a binary variable, its own a1 and a2 entries hold the remaining weight at 1
                // and at 0. If rem = 4 events are left and only 3 units have x = 0, at least one
                // must fall on x = 1, so T has to be at least v + 1.
                if (T < std::max(0.0, rem - R * p.a2[static_cast<size_t>(i)]) + v - e) return false;
                if (T > std::min(rem, R * p.a1[static_cast<size_t>(i)]) + v + e) return false;
            }
    }
    for (int i = 0; i < st->ncond; i++) {
        const excvardf& p = st->cvars[static_cast<size_t>(i)];
        const double v = s[p.index], T = st->tobs[static_cast<size_t>(p.index)];
        if (!p.isbin) {
            double hi, lo;
            // Without a constant the number of events is not fixed, so the bounds assume events on
            // all the remaining positive, or all the remaining negative, values. With it, exactly
            // rem events are left, each adding between xmin and xmax.
            if (st->grpstate == 0) {
                hi = R * p.rpos;
                lo = R * p.rneg;
            } else {
                hi = rem * p.xmax;
                lo = rem * p.xmin;
            }
            if (T < lo + v - e || T > hi + v + e) return false;
            continue;
        }
        // What the remaining ones cannot supply must be in v already, and v cannot exceed either T
        // or the ones processed so far.
        const double lo = std::max(0.0, T - (p.tot - p.cum) * R), hi = std::min(T, p.cum * U);
        if (v < lo - e || v > hi + e) return false;
        // Of the events to come, d1 must fall where this variable is 1 and d0 where it is 0. That
        // split bounds what the other conditioning variables can still gain.
        const double d1 = T - v, d0 = rem - d1;
        for (int k = 0; k < st->ncond; k++) {
            if (k == i) continue;
            const excvardf& q = st->cvars[static_cast<size_t>(k)];
            const double vq = s[q.index], Tq = st->tobs[static_cast<size_t>(q.index)];
            if (!q.isbin) {
                // The extremes used below are kept up only when a constant is conditioned on; see
                // the early return in exUpdateCond.
                if (st->grpstate == 0) continue;
                const double l = d1 * p.a4[static_cast<size_t>(k)] + vq + d0 * p.a3[static_cast<size_t>(k)] - e;
                const double h = p.a1[static_cast<size_t>(k)] * d1 + vq + p.a2[static_cast<size_t>(k)] * d0 + e;
                if (Tq < l || Tq > h) return false;
            } else {
                // For two binary variables a1, a2 and a3 hold the remaining weight with both at 1,
                // with only p at 1 and with only q at 1. Of the d1 events, those beyond a2 must
                // raise q; at most a1 of them, plus a3 from elsewhere, can.
                const double l = std::max(0.0, d1 - R * p.a2[static_cast<size_t>(k)]) + vq - e;
                const double h = p.a3[static_cast<size_t>(k)] * R + vq + std::min(d1, R * p.a1[static_cast<size_t>(k)]) + e;
                if (Tq < l || Tq > h) return false;
            }
        }
    }
    return true;
}


static double weightof(const exrundf& r, int obs) { return r.wv ? dorir_data(r.wv, obs) : 1.0; }

// Moves the conditioning data past observation k.
static void exUpdateCond(exrundf* run, int k, double w) {
    exstatedf& st = run->st;
    // Loads the covariates of observation k into run->x, which exTraverse then adds once per
    // event, so this call has to come before the walk for k.
    for (int j = 0; j < st.nv; j++) run->x[static_cast<size_t>(j)] = dorir_data(run->xv[static_cast<size_t>(j)], k);
    const bool cons = st.ng > 0;
    for (int i = 0; i < st.ncond; i++) {
        excvardf& p = st.cvars[static_cast<size_t>(i)];
        const double c = w * run->x[static_cast<size_t>(p.index)];
        // cum grows with the processed weight while rpos and rneg shrink, so exFeas sees bounds
        // for the observations after k.
        p.cum += c;
        if (c > 0) p.rpos -= c;
        if (c < 0) p.rneg -= c;
        if (!p.isbin) continue;
        if (cons) {
            p.a1[static_cast<size_t>(i)] -= c;
            p.a2[static_cast<size_t>(i)] -= w - c;
        }
        for (int q = 0; q < st.ncond; q++) {
            if (q == i || !st.cvars[static_cast<size_t>(q)].isbin) continue;
            const double d = run->x[static_cast<size_t>(st.cvars[static_cast<size_t>(q)].index)];
            // Takes observation k out of the joint weights that exact_u built with the same three
            // products; the two places must change together.
            p.a1[static_cast<size_t>(q)] -= c * d;
            p.a2[static_cast<size_t>(q)] -= (1 - d) * c;
            p.a3[static_cast<size_t>(q)] -= d * (w - c);
        }
    }
    if (!cons || st.nbin == st.ncond) return;
    // The extremes over the observations not yet processed.
    for (int i = 0; i < st.ncond; i++) {
        excvardf& p = st.cvars[static_cast<size_t>(i)];
        bool any = false;
        double mx = 0, mn = 0;
        // These flags mark whether a value has been seen, so the starting 0 is never taken for an
        // extreme: the largest of -3 and -1 must be -1.
        std::vector<bool> any1(static_cast<size_t>(st.ncond)), any0(static_cast<size_t>(st.ncond));
        if (p.isbin)
            for (int q = 0; q < st.ncond; q++)
                if (!st.cvars[static_cast<size_t>(q)].isbin)
                    p.a1[static_cast<size_t>(q)] = p.a2[static_cast<size_t>(q)] = p.a3[static_cast<size_t>(q)] = p.a4[static_cast<size_t>(q)] = 0;
        // An extreme cannot be updated by subtraction as the sums are, so the remaining
        // observations are scanned again at every step.
        for (int o = k + 1; o <= run->line.last; o++) {
            const double xp = dorir_data(run->xv[static_cast<size_t>(p.index)], o);
            if (!p.isbin) {
                if (!any || xp > mx) mx = xp;
                if (!any || xp < mn) mn = xp;
                any = true;
                continue;
            }
            const bool one = std::fabs(xp - 1) <= st.eps;
            for (int q = 0; q < st.ncond; q++) {
                const excvardf& qq = st.cvars[static_cast<size_t>(q)];
                if (qq.isbin) continue;
                const double xq = dorir_data(run->xv[static_cast<size_t>(qq.index)], o);
                const size_t qi = static_cast<size_t>(q);
                if (one) {
                    // For a non-binary q the entries of p hold extremes: a1 and a4 are q's maximum
                    // and minimum where p is 1, a2 and a3 the same where p is 0. Where no such
                    // observation remains they stay 0 from the reset above.
                    if (!any1[qi] || xq > p.a1[qi]) p.a1[qi] = xq;
                    if (!any1[qi] || xq < p.a4[qi]) p.a4[qi] = xq;
                    any1[qi] = true;
                } else {
                    if (!any0[qi] || xq > p.a2[qi]) p.a2[qi] = xq;
                    if (!any0[qi] || xq < p.a3[qi]) p.a3[qi] = xq;
                    any0[qi] = true;
                }
            }
        }
        if (!p.isbin) {
            p.xmax = any ? mx : 0;
            p.xmin = any ? mn : 0;
        }
    }
}

static int overflow459(const char* a, const char* b) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spoutkdm(a);
    spoutkdm(b);
    newline();
    return RC_DATANOTTRUE;
}

// Extends one node of the current generation by observation k into generation next.
static int exTraverse(exrundf* run, exnodedf* node, int next, double w, double e) {
    exstatedf& st = run->st;
    double* s = run->s.data();
    std::memcpy(s, node->stats, sizeof(double) * static_cast<size_t>(st.nv));
    double grp[2] = {0, 0};
    double key = 0;
    for (int j = 0; j < st.nv; j++) key += std::fabs(s[j]);
    if (st.grpstate != 0) {
        grp[1] = node->tev;
        // On the first observation of a new group (state 2) the group count starts again at 0.
        // Nothing is lost, because at the last observation of a group exFeas leaves only states
        // whose count equals gsy.
        grp[0] = st.grpstate == 1 ? node->gev : 0;
        key += grp[0];
    }
    const int nlog = static_cast<int>(st.logf.size());
    int ymax;
    double c = 1, u = 1;
    double lnn = 0, lny = 0, lnny = 0;  // logistic: ln n!, ln y!, ln (n - y)!
    if (!st.poisson) {
        ymax = static_cast<int>(w);
        // At y = 0 both ln n! and ln (n - y)! equal ln n!, and c is 1, as C(n, 0) should be.
        lnn = lnny = stlgma(ymax + 1.0);
    } else {
        ymax = static_cast<int>(st.gsy - grp[0]);
    }
    for (int y = 0; y <= ymax; y++) {
        if (st.poisson) {
            double fact;
            if (y < nlog) {
                fact = st.logf[static_cast<size_t>(y)];
            } else {
                const double lg = stlgma(y + 1.0);
                if (lg > st.lnmx) {
                    keep<u8> lev(c_outlev, LEV_ERROR);
                    spoutkdmf("{error}{p}total number of events (%12.8g) ", st.gsy);
                    spoutkdm("is too large for an exact Poisson model{p_end}\n");
                    return RC_DATANOTTRUE;
                }
                fact = std::exp(lg);
            }
            // c is a divisor here, unlike the logistic multiplier. With e = 2 and y = 3, c = 6 / 8
            // = 0.75, so the child gains freq / 0.75, which is freq times 2^3 / 3!.
            c = e != 0 ? fact / u : fact;
        }
        // An infeasible y is skipped without leaving the loop, because a larger y may be feasible.
        if (exFeas(&st, s, grp)) {
            exnodedf* q = exUpdate(&st, s, grp, next, key);
            if (!q) return st.rc ? st.rc : 498;
            if (!st.poisson) {
                if (node->freq >= misval) return overflow459("{error}{p}frequency counter overflowed; ", "computations cannot continue{p_end}");
                q->freq += c * node->freq;
                if (!std::isfinite(q->freq) || q->freq >= misval)
                    return overflow459("{error}{p}frequency counter overflowed; ", "computations cannot continue{p_end}");
                // exact_u uses the largest frequency to decide whether the counts can be scaled
                // back.
                if (q->freq > st.maxf) st.maxf = q->freq;
            } else {
                // The root's frequency 0 stands for 1.
                if (node->freq == 0)
                    q->freq = 1 / c;
                else
                    q->freq += node->freq / c;
            }
        }
        if (y == ymax) break;
        key = 0;
        for (int j = 0; j < st.nv; j++) {
            const double xj = run->x[static_cast<size_t>(j)];
            s[j] += xj;
            // Clears what cancellation leaves behind: 0.1 + 0.2 - 0.3 gives about 5.6e-17 instead
            // of 0, and such a residue would stop this state from merging with a true zero.
            if (s[j] != 0 && std::fabs(s[j]) < std::fabs(xj) * st.eps) s[j] = 0;
            key += std::fabs(s[j]);
        }
        if (st.grpstate != 0) {
            grp[0] += 1;
            grp[1] += 1;
            // The key is the sum of absolute statistics plus the group count. exact_u builds the
            // key of the observed vector in the same way, so a change here must be made there too.
            key += grp[0];
        }
        if (!st.poisson) {
            // C(n, y + 1) through ln n! - ln (y + 1)! - ln (n - y - 1)!.
            if (y + 1 < ymax) {
                // In the logistic table logf[y] is ln (y + 1), not a factorial as in the Poisson
                // one. For n = 4, y = 0 leaves lny = 0 and lnny = ln 24 - ln 4 = ln 6, so c = 24 /
                // 6 = 4; y = 1 gives 24 / (2 * 2) = 6.
                lny += y < nlog ? st.logf[static_cast<size_t>(y)] : std::log(y + 1.0);
                const int m = ymax - y;  // (n - y)! to (n - y - 1)!
                lnny -= m - 1 < nlog ? st.logf[static_cast<size_t>(m - 1)] : std::log(static_cast<double>(m));
                c = std::exp(lnn - lny - lnny);
            } else {
                c = 1;
            }
            if (c >= misval) return overflow459("{error}{p}frequency counter overflowed; ", "computations cannot continue{p_end}");
        } else if (e != 0) {
            // u holds e to the power y for the next pass. It is stopped at the edges of the normal
            // double range, since the division by it would otherwise lose the relative weight.
            u *= e;
            if (u >= misval || !std::isfinite(u))
                return overflow459("{error}{p}relative weights overflowed; check your ", "exposure/offset variable{p_end}");
            if (u <= std::ldexp(1.0, -1022))
                return overflow459("{error}{p}relative weights underflowed; check your ", "exposure/offset variable{p_end}");
        }
    }
    return 0;
}

int missing416(const char* a, const char* b) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21(a);
    spout21(b);
    newline();
    return RC_MISSINGVALUES;
}

// Expects exInit to have run and the variable lists in run to be set. It totals the data, builds
// the generations one observation at a time, looks up the observed vector, and finally replaces
// the dataset in memory with the enumeration. A nonzero return is an error code, and most errors
// come before the data are dropped.
int exact_u(exrundf* run, const char* fname, int dolog) {
    exstatedf& st = run->st;
    const int nv = st.nv;
    // The data pass.
    double wmax = 0;
    st.tobs.assign(static_cast<size_t>(nv), 0.0);
    int gi = -1;
    double gprev = misval;
    for (int i = run->line.first; i <= run->line.last; i++) {
        if (int rc = pollbreak()) return rc;
        const double y = dorir_data(run->yv, i);
        if (y >= misval) return missing416("depvar has missing values");
        const double w = weightof(*run, i);
        if (w >= misval) return missing416("weights has missing values");
        if (w > wmax) wmax = w;
        st.sumw += w;
        if (!std::isfinite(st.sumw) || st.sumw >= misval) return overflow459("sum of the frequency weights ", "overflowed");
        st.sy += y * w;
        if (!std::isfinite(st.sy) || st.sy >= misval) return overflow459("dependent variable sum overflowed", "");
        if (st.ng > 1) {
            const double g = dorir_data(run->gv, i);
            // A new group starts whenever gv changes from the previous row, so the rows of a group
            // must be adjacent. More changes than ng allows ends the run instead of writing past
            // gtot.
            if (gi < 0 || std::fabs(g - gprev) > std::fabs(g) * st.eps) {
                gi++;
                gprev = g;
                if (gi >= st.ng) return RC_CMDFAILED;
            }
            st.gtot[static_cast<size_t>(gi)] += y * w;
            st.gwt[static_cast<size_t>(gi)] += w;
        }
        for (int j = 0; j < nv; j++) {
            const double x = dorir_data(run->xv[static_cast<size_t>(j)], i);
            if (x >= misval) return missing416("data has missing values");
            st.tobs[static_cast<size_t>(j)] += x * y * w;
        }
        for (excvardf& p : st.cvars) {
            const double x = dorir_data(run->xv[static_cast<size_t>(p.index)], i);
            // isbin is only ever cleared here, so it has to be set on entry; one value other than
            // 0 or 1 clears it.
            if (std::fabs(x) > st.eps && std::fabs(x - 1) > st.eps) p.isbin = 0;
            p.tot += w * x;
            if (w * x > 0) p.rpos += w * x;
            if (w * x < 0) p.rneg += w * x;
        }
    }
    // No Poisson observation can take more events than its group has, so the largest group total
    // decides whether the factorials fit.
    double maxev = st.sy;
    if (st.ng > 1) {
        maxev = 0;
        for (double g : st.gtot) maxev = std::max(maxev, g);
    }
    st.nbin = 0;
    for (const excvardf& p : st.cvars) st.nbin += p.isbin;
    const bool cons = st.ng > 0;
    if (st.nbin > 1 || (st.nbin >= 1 && cons)) {
        for (int i = run->line.first; i <= run->line.last; i++) {
            if (int rc = pollbreak()) return rc;
            const double w = weightof(*run, i);
            for (int a = 0; a < st.ncond; a++) {
                excvardf& p = st.cvars[static_cast<size_t>(a)];
                if (!p.isbin) continue;
                const double v = w * dorir_data(run->xv[static_cast<size_t>(p.index)], i);
                // Builds the remaining-weight tables over the full data. exUpdateCond then
                // subtracts one observation at a time, so they must start from the complete
                // totals.
                if (cons) {
                    p.a1[static_cast<size_t>(a)] += v;
                    p.a2[static_cast<size_t>(a)] += w - v;
                }
                for (int b = 0; b < st.ncond; b++) {
                    if (b == a || !st.cvars[static_cast<size_t>(b)].isbin) continue;
                    const double d = dorir_data(run->xv[static_cast<size_t>(st.cvars[static_cast<size_t>(b)].index)], i);
                    p.a2[static_cast<size_t>(b)] += (1 - d) * v;
                    p.a1[static_cast<size_t>(b)] += v * d;
                    p.a3[static_cast<size_t>(b)] += d * (w - v);
                }
            }
        }
    }
    st.lnmx = std::log(max_stdouble);
    if (st.poisson && stlgma(maxev + 1) > st.lnmx) {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spoutkdmf("{error}{p}total number of events, %12.8g, is ", maxev);
        spoutkdm("too large for an exact Poisson model{p_end}\n");
        return RC_DATANOTTRUE;
    }
    if (!st.poisson) {
        const int nl = std::max(1, static_cast<int>(std::min(100.0, wmax)));
        // Entry j is ln (j + 1), so a largest weight of 3 stores ln 1, ln 2 and ln 3. Beyond 100
        // entries exTraverse computes the logarithm itself.
        for (int j = 0; j < nl; j++) st.logf.push_back(std::log(j + 1.0));
    } else {
        // Entry j is j! itself: maxev = 3 stores 1, 1, 2, 6.
        const int nl = std::max(2, static_cast<int>(std::min(100.0, maxev + 1)));
        double f = 1;
        for (int j = 0; j < nl; j++) {
            if (j > 1) f *= j;
            st.logf.push_back(f);
        }
    }
    // The root, in slot 0 of the generation before the first observation.
    const int r0 = (run->line.first - 1) % 2;
    std::vector<double> zero(static_cast<size_t>(nv), 0.0);
    double g0[2] = {0, 0};
    exnodedf* root = exNode(&st, r0, zero.data(), g0, 0);
    if (!root) return st.rc;
    // Logistic frequencies are carried in units of 2^-1022, which uses the whole double range and
    // roughly squares the largest count that can be held. freqout removes the unit at the end.
    root->freq = st.poisson ? 0 : std::ldexp(1.0, -1022);
    st.nodes[r0][0] = root;
    st.in[r0][0] = 0;
    st.N[r0] = 1;
    int group = st.ng == 1 ? 0 : -1;
    if (st.ng == 1) {
        st.gsy = st.sy;
        st.gn = st.sumw;
    }
    gprev = misval;
    if (dolog) {
        keep<u8> lev(c_outlev, LEV_TEXT);
        if (!st.poisson) newline();
        spoutkdm("{text}Enumerating sample-space ");
        spoutkdm("combinations:\n");
    }
    for (int k = run->line.first; k <= run->line.last; k++) {
        if (int rc = pollbreak()) return rc;
        const double w = weightof(*run, k);
        st.cumw += w;
        double e = 0;
        if (run->ev) {
            e = dorir_data(run->ev, k);
            if (e >= misval) return missing416("exposure() has missing ", "values");
        }
        if (cons) {
            st.grpstate = 1;
            if (st.ng > 1) {
                const double g = dorir_data(run->gv, k);
                if (group < 0 || std::fabs(g - gprev) > std::fabs(g) * st.eps) {
                    group++;
                    gprev = g;
                    if (group >= st.ng) return RC_CMDFAILED;
                    // State 2 marks the first observation of a group and lasts for this
                    // observation alone. The group totals and gcumw must be switched before the
                    // walk, because exFeas reads them.
                    st.grpstate = 2;
                    st.gsy = st.gtot[static_cast<size_t>(group)];
                    st.gn = st.gwt[static_cast<size_t>(group)];
                    st.gcumw = 0;
                }
            }
            st.gcumw += w;
        }
        const int next = k % 2, cur = 1 - next;
        exUpdateCond(run, k, w);
        // The size of the next table from the growth of the generations.
        const int ncur = st.nodecount[cur];
        // nodecount[next] still holds the size of the generation before the current one, so it
        // must be read before it is zeroed below.
        const int nprev = std::max(1, st.nodecount[next]);
        double target = st.p[cur];
        if (st.p[next] >= st.p[cur]) {
            target = ncur;
            // Assumes that growth continues at the last ratio: 100 nodes followed by 300 give a
            // target of 900.
            if (ncur > nprev) target = std::floor(static_cast<double>(ncur) * (static_cast<double>(ncur) / nprev));
        }
        // The older generation is discarded before its heap and table are reused; the current one
        // stays intact, since the walk reads it.
        exFreeHeap(&st, next, 0);
        st.nodecount[next] = 0;
        if (st.collisions[cur] > st.mxcol[cur] || target > st.p[next]) {
            if (int rc = exResize(&st, next, static_cast<int>(std::min(target, 2e9)))) return rc;
        } else {
            std::fill(st.nodes[next].begin(), st.nodes[next].end(), nullptr);
        }
        st.N[next] = 0;
        st.collisions[next] = 0;
        int rc = exWalk(&st, cur, [&](exnodedf* n) { return exTraverse(run, n, next, w, e); });
        if (rc) {
            // These two codes come from allocation and from the block limit, so the message adds
            // how far the enumeration got.
            if (rc == RC_NOMEM || rc == -909) {
                keep<u8> lev(c_outlev, LEV_ERROR);
                spoutf("out of memory on observation %d", k);
                spoutf(", number of enumerations %d\n", st.nodecount[next]);
            }
            return rc;
        }
        if (dolog) {
            keep<u8> lev(c_outlev, LEV_TEXT);
            spoutkdmf("observation %d:{col 18}enumerations = %10d\n", k, st.nodecount[next]);
        }
    }
    const int fin = run->line.last % 2;
    const int m = st.nodecount[fin];
    // The observed vector, looked up before the data are replaced.
    double key = 0;
    for (int j = 0; j < nv; j++) key += std::fabs(st.tobs[static_cast<size_t>(j)]);
    double grp[2] = {0, st.sy};
    if (cons) {
        // In the final generation a node's group count belongs to the last group, so the lookup
        // uses that group's total.
        grp[0] = st.ng > 1 ? st.gtot.back() : st.sy;
        key += grp[0];
    }
    // exUpdate quantises fractional keys before storing them; the lookup key must get the same
    // treatment to match.
    if (key != std::floor(key)) key = quantise(&st, key);
    const int slot = exHash(&st, st.tobs.data(), grp, fin);
    exnodedf* parent = nullptr;
    exnodedf* found = st.nodes[fin][static_cast<size_t>(slot)] ? exFind(&st, st.nodes[fin][static_cast<size_t>(slot)], st.tobs.data(), grp, &parent, key) : nullptr;
    // Without a constant conditioned on, a Poisson walk lets no observation take an event (the
    // group total is 0): its space is the zero vector alone, and an observed vector with events
    // has frequency 0 in it. Anywhere else the observed vector lies on a path of the walk.
    if (!found && (st.rc || !st.poisson || cons)) return st.rc ? st.rc : 498;
    // The new dataset: the frequency and the statistics.
    std::vector<std::string> names;
    for (int v : run->xv) names.emplace_back(var_name(v));
    // maxf above 1 means a true count above 2^1022, which would overflow when scaled back. The
    // frequencies then stay in the small unit, and the factor is returned as the scalar "scale".
    const bool scaled = !st.poisson && st.maxf > 1;
    const double scale = std::ldexp(1.0, 1022);
    // Otherwise the factor is applied and the result rounded to a whole count: a stored 6 *
    // 2^-1022 becomes 6.
    auto freqout = [&](double f) { return st.poisson || scaled ? f : std::round(f * scale); };
    // The frequency, like the variable names above, is taken before drop_all removes the old data.
    // The nodes live in their own heap, so they can still be walked afterwards.
    const double nfound = found ? freqout(found->freq) : 0;
    drop_all(0);
    if (int rc = addvar(fname, ST_DOUBLE)) return rc;
    for (const std::string& nm : names)
        if (int rc = addvar(nm.c_str(), ST_DOUBLE)) return rc;
    if (m >= maxobs)
        if (repartobs(m - maxobs + 1)) {
            keep<u8> lev(c_outlev, LEV_ERROR);
            spoutkdm("{error}{p}current memory size can store a maximum ");
            spoutkdmf("of %d < %d enumerations; see ", maxobs - 1, m);
            spoutkdm("{help exlogistic##enumerations:exlogistic} ");
            spoutkdm("for information on memory useage{p_end}\n");
            return RC_TOOSMALL;
        }
    nobs = m;
    i_nvar = nvar;
    int row = 0;
    if (int rc = exWalk(&st, fin, [&](exnodedf* n) {
            row++;
            // The frequency is variable 1 because it was added first, so statistic j goes to
            // variable j + 2.
            store(1, row, freqout(n->freq));
            for (int j = 0; j < nv; j++) store(j + 2, row, n->stats[j]);
            return 0;
        }))
        return rc;
    keep<int> kind(dynmattype, DM_RMATRIX);
    if (!matstorx("yx", MAT_FULL, st.tobs.data(), nv, 0, 0, 0, nv - 1)) return RC_STOREMEM;
    {
        mstripedf* rn = make_mstripe("yx", rowtype(DM_RMATRIX), 1);
        mstripedf* cn = make_mstripe("yx", coltype(DM_RMATRIX), nv);
        if (!rn || !cn) return RC_STOREMEM;
        put_simple_mstripe(rn, 0, "", "", "r1");
        for (int j = 0; j < nv; j++) put_simple_mstripe(cn, j, "", "", names[static_cast<size_t>(j)].c_str());
    }
    if (st.ng > 1) {
        for (const char* nm : {"gsy", "gn"}) {
            // The second letter tells the two names apart: "gsy" takes the event totals and "gn"
            // the weights.
            const std::vector<double>& v = nm[1] == 's' ? st.gtot : st.gwt;
            if (!matstorx(nm, MAT_FULL, v.data(), st.ng, 0, 0, 0, st.ng - 1)) return RC_STOREMEM;
            mstripedf* rn = make_mstripe(nm, rowtype(DM_RMATRIX), 1);
            mstripedf* cn = make_mstripe(nm, coltype(DM_RMATRIX), st.ng);
            if (!rn || !cn) return RC_STOREMEM;
            put_simple_mstripe(rn, 0, "", "", "r1");
            for (int g = 0; g < st.ng; g++) put_simple_mstripe(cn, g, "", "", ("g" + std::to_string(g)).c_str());
        }
    }
    if (retval_set_scalar("n", nfound) || retval_set_scalar("N", st.sumw) || retval_set_scalar("sy", st.sy)) return RC_STOREMEM;
    if (scaled && retval_set_scalar("scale", scale)) return RC_STOREMEM;
    // The counter wraps from 32766 to 1 and not to 0, so the dataset never looks unchanged after
    // this.
    updata = updata >= 32766 ? 1 : updata + 1;
    return 0;
}

}  // namespace dorir
