// The workspace and node store of the network algorithm for Fisher's exact test (records in
// festore.h). A node is the sorted vector of the row totals left after the columns processed so
// far, found by its 64-bit key in a hash table of FE_BUCKETS chains; the lengths of the paths
// that reach it are a binary search tree in which lengths within a relative 100·2^-52 are one
// record with their counts summed. Records come from block pools; a pool may hold at most
// 10·exact(#) blocks, which is what exact(#) means to the user.
#include "engine/estimation/tables/festore.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/data/vartype.h"
#include "engine/output/spout.h"

namespace dorir {

// Moves the pool on to its next block, growing the slot table by FE_BLOCKSTEP when no slot is
// left. cur, curblk and used change only once the block is allocated, so a failed call leaves the
// current block in place.
template <class T>
int feNewblk(fectx* x, fememdf<T>* pool) {
    const size_t cap = pool->blocks.size();
    size_t slot = static_cast<size_t>(pool->curblk) + 1;
    if (slot >= cap) {
        // Slots are compared here, not blocks in use, and only when the table must grow: with
        // exact(1), growth is refused once 10 slots exist.
        if (static_cast<i64>(cap) >= 10 * x->kmem) {
            c_outlev = LEV_ERROR;
            spout_setcoloroflev();
            spoutkdm("{p}\n");
            spoutkdm("exceeded memory limits using\n");
            spoutkdmf("{cmd:exact(%d)};\n", static_cast<int>(x->kmem));
            spoutkdm("try again with larger {it:#}; see\n");
            spoutkdm("{cmd:help} {help tabulate} for details\n");
            spoutkdm("{p_end}\n");
            return RC_TOOSMALL;
        }
        try {
            pool->blocks.resize(cap + FE_BLOCKSTEP);
        } catch (const std::bad_alloc&) {
            return error(RC_NOMEM);
        }
        // An empty pool also has curblk 0, which made slot 1; its first block belongs in slot 0,
        // the one feFreemem keeps.
        if (cap == 0) slot = 0;
    }
    std::unique_ptr<T[]> block(new (std::nothrow) T[static_cast<size_t>(pool->per)]);
    if (!block) return error(RC_NOMEM);
    pool->cur = block.get();
    pool->blocks[slot] = std::move(block);
    pool->curblk = static_cast<int>(slot);
    pool->used = 0;
    return 0;
}

// With keep, rewinds the pool to block 0 for reuse; otherwise releases everything. Kept records
// are not cleared and later takes overwrite them, so the caller must drop its pointers into the
// pool, as feNewgen does.
template <class T>
int feFreemem(fememdf<T>* pool, int keep) {
    if (keep && !pool->blocks.empty() && pool->blocks[0]) {
        for (int b = 1; b <= pool->curblk; b++) pool->blocks[static_cast<size_t>(b)].reset();
        if (pool->blocks.size() > FE_BLOCKSTEP) pool->blocks.resize(FE_BLOCKSTEP);
        pool->cur = pool->blocks[0].get();
    } else {
        pool->blocks.clear();
        pool->blocks.shrink_to_fit();
        pool->cur = nullptr;
    }
    pool->curblk = 0;
    pool->used = 0;
    return 0;
}

// The template bodies live in this source file, so the three record types are instantiated here
// for callers elsewhere.
template int feNewblk(fectx*, fememdf<festpdf>*);
template int feNewblk(fectx*, fememdf<fenodedf>*);
template int feNewblk(fectx*, fememdf<fepathdf>*);
template int feFreemem(fememdf<festpdf>*, int);
template int feFreemem(fememdf<fenodedf>*, int);
template int feFreemem(fememdf<fepathdf>*, int);

namespace {

// Takes one record from a pool, adding a block when the current one is full.
template <class T>
int take(fectx* x, fememdf<T>* pool, T** rec) {
    if (!pool->cur || pool->used >= pool->per)
        if (int rc = feNewblk(x, pool)) return rc;
    *rec = pool->cur++;
    pool->used++;
    return 0;
}

// Counts one record created, for the stage log.
void created(fectx* x) {
    if (!x->blog) return;
    // The total is kn·10^6 + k1: after 2,500,000 records kn is 2 and k1 is 500,000. Lengths merged
    // into an existing record are not counted.
    x->k1 = (x->k1 + 1) % 1000000;
    if (x->k1 == 0) {
        x->kn++;
        c_outlev = LEV_TEXT;
        spoutkdmf("{col 11}exceeding %dx10^6 enumerations\n", x->kn);
        spoutflush();
    }
}

}  // namespace

// Hands rc back so that a caller can print and return in one statement.
int femsg(int rc, const char* text) {
    c_outlev = LEV_TEXT;
    newline();
    c_outlev = LEV_ERROR;
    spout21(text);
    return rc;
}

int feAlloc(fectx* x, int n) {
    // Puts every pool at curblk 0 with no blocks, the state feNewblk expects of a first call.
    feFree(x);
    x->mother = 1;
    try {
        x->lgma1.assign(static_cast<size_t>(n) + 10, 0.0);
        x->pathtab.assign(FE_BUCKETS, nullptr);
        for (int g = 0; g < 2; g++) x->nodetab[g].assign(FE_BUCKETS, nullptr);
        x->walk.assign(256, nullptr);
    } catch (const std::bad_alloc&) {
        return error(RC_NOMEM);
    }
    x->mempath.per = FE_PERPATH;
    if (int rc = feNewblk(x, &x->mempath)) return rc;
    for (int g = 0; g < 2; g++) {
        x->memstp[g].per = FE_PERSTP;
        x->memnode[g].per = FE_PERNODE;
        if (int rc = feNewblk(x, &x->memstp[g])) return rc;
        if (int rc = feNewblk(x, &x->memnode[g])) return rc;
        // Low above high marks an empty bucket range, so a loop from lobkt to hibkt does nothing.
        x->lobkt[g] = FE_BUCKETS;
        x->hibkt[g] = 0;
    }
    search_event_now();
    return stopflag;
}

void feFree(fectx* x) {
    for (int g = 0; g < 2; g++) {
        feFreemem(&x->memstp[g], 0);
        feFreemem(&x->memnode[g], 0);
        // Swapping with an empty vector gives the memory back, which clear() would not.
        std::vector<fenodedf*>().swap(x->nodetab[g]);
        x->lobkt[g] = FE_BUCKETS;
        x->hibkt[g] = 0;
    }
    feFreemem(&x->mempath, 0);
    std::vector<fepathdf*>().swap(x->pathtab);
    std::vector<double>().swap(x->lgma1);
    x->lgn = 0;
    std::vector<festpdf*>().swap(x->walk);
    x->mother = 0;
}

// Reads v as digits in base radix, lowest first: {1, 3, 5} in base 6 gives 1 + 3·6 + 5·36 = 199.
// Each value must be below radix or two vectors could share a key. FE_EMPTY reports failure,
// overflow included.
u64 f1Key(int n, const int* v, int radix) {
    if (radix <= 0) return FE_EMPTY;
    const u64 B = static_cast<u64>(radix);
    u64 key = 0, mult = 1;
    for (int i = 0; i < n; i++) {
        if (v[i] < 0 || v[i] >= radix) return FE_EMPTY;
        if (v[i] > 0) {
            u64 term;
            if (__builtin_mul_overflow(mult, static_cast<u64>(v[i]), &term)) return FE_EMPTY;
            if (__builtin_add_overflow(key, term, &key)) return FE_EMPTY;
        }
        // No power is formed after the last digit, since its overflow would reject a key that
        // fits.
        if (i < n - 1 && __builtin_mul_overflow(mult, B, &mult)) return FE_EMPTY;
    }
    return key;
}

int feKey(int n, const int* v, int radix, u64* key) {
    *key = f1Key(n, v, radix);
    return *key == FE_EMPTY ? femsg(1400, "integer overflow due to large row margin frequencies\n") : 0;
}

// Inverts f1Key, given the radix the key was made with: 199 in base 6 yields 1, then 3, and the
// last element takes the remaining quotient 5. n must be at least 1.
void feDekey(u64 key, int n, int* v, int radix) {
    const u64 B = static_cast<u64>(radix);
    for (int i = 0; i < n - 1; i++) {
        v[i] = static_cast<int>(key % B);
        key /= B;
    }
    v[n - 1] = static_cast<int>(key);
}

int feNnode(fectx* x, fenodedf** rec) {
    // Recycled blocks still hold old records, so every field is reset; FE_EMPTY marks a node not
    // yet claimed.
    if (int rc = take(x, &x->memnode[x->daughter()], rec)) return rc;
    **rec = fenodedf{FE_EMPTY, nullptr, nullptr};
    return 0;
}

int feNstp(fectx* x, festpdf** rec) {
    if (int rc = take(x, &x->memstp[x->daughter()], rec)) return rc;
    **rec = festpdf{0.0, 0.0, {nullptr, nullptr}};
    return 0;
}

int feNpath(fectx* x, fepathdf** rec) {
    if (int rc = take(x, &x->mempath, rec)) return rc;
    **rec = fepathdf{FE_EMPTY, 0.0, 0.0, nullptr};
    return 0;
}

// Finds the daughter node of this key, or returns an unclaimed one at the end of its chain. The
// caller claims it by storing the key; until then a later lookup in the same chain stops at it and
// reuses it.
int feLookup(fectx* x, u64 key, fenodedf** node) {
    const int d = x->daughter();
    const int b = static_cast<int>(key % FE_BUCKETS);
    fenodedf*& head = x->nodetab[d][static_cast<size_t>(b)];
    if (!head) {
        if (int rc = feNnode(x, &head)) return rc;
        if (b < x->lobkt[d]) x->lobkt[d] = b;
        if (b > x->hibkt[d]) x->hibkt[d] = b;
        *node = head;
        return 0;
    }
    fenodedf* n = head;
    while (n->key != FE_EMPTY && n->key != key) {
        if (!n->next) {
            if (int rc = feNnode(x, &n->next)) return rc;
        }
        n = n->next;
    }
    *node = n;
    return 0;
}

// Works as feLookup does, on the bounds table. feNet stores the key only after both bounds are
// computed, so an interrupted computation leaves the record unclaimed.
int feLookupPath(fectx* x, u64 key, fepathdf** rec) {
    fepathdf*& head = x->pathtab[static_cast<size_t>(key % FE_BUCKETS)];
    if (!head) {
        if (int rc = feNpath(x, &head)) return rc;
        *rec = head;
        return 0;
    }
    fepathdf* p = head;
    while (p->key != FE_EMPTY && p->key != key) {
        if (!p->next) {
            if (int rc = feNpath(x, &p->next)) return rc;
        }
        p = p->next;
    }
    *rec = p;
    return 0;
}

int feAdd(fectx* x, u64 key, double count, double value) {
    fenodedf* node = nullptr;
    return feAddAt(x, &node, key, count, value);
}

// A null *at is looked up and filled in, so feTraverse, passing the same pointer for a whole walk,
// hashes the key once and creates no node if it carries no length.
int feAddAt(fectx* x, fenodedf** at, u64 key, double count, double value) {
    if (!*at)
        if (int rc = feLookup(x, key, at)) return rc;
    fenodedf* node = *at;
    if (node->key == FE_EMPTY) {
        festpdf* rec;
        // Taken before the key is stored, so that a failure cannot leave a claimed node without a
        // root.
        if (int rc = feNstp(x, &rec)) return rc;
        rec->value = value;
        rec->count = count;
        node->root = rec;
        node->key = key;
        created(x);
        return 0;
    }
    festpdf* p = node->root;
    // f1xact adds the starting node before it sets eps; that works because a new node returns
    // above.
    const double eps = x->eps;
    for (;;) {
        // One value when |diff| / |p->value| < eps (|diff| < eps near 0); multiplied out, so
        // that the walk down a deep tree pays no division a step.
        const double diff = p->value - value;
        const double mag = std::fabs(p->value);
        if (std::fabs(diff) < (mag > eps_stdouble ? eps * mag : eps)) {
            // The stored value stays that of the first arrival, which keeps the tree's order
            // intact. At length 50 the tolerance is about 1.1e-12.
            p->count += count;
            return 0;
        }
        festpdf** next;
        if (diff < 0) next = &p->sub[FE_GREATER];
        else next = &p->sub[FE_SMALLER];
        if (!*next) {
            festpdf* rec;
            if (int rc = feNstp(x, &rec)) return rc;
            rec->value = value;
            rec->count = count;
            *next = rec;
            created(x);
            return 0;
        }
        p = *next;
    }
}

// Discards the expanded mother generation and swaps roles: the daughters just built become
// mothers, and the emptied side receives the next daughters.
int feNewgen(fectx* x) {
    const int g = x->mother;
    feFreemem(&x->memnode[g], 1);
    feFreemem(&x->memstp[g], 1);
    feFreemem(&x->mempath, 1);
    // Only buckets between the two marks can hold chains; their pointers lead into recycled blocks
    // and must go.
    if (x->lobkt[g] <= x->hibkt[g])
        std::fill(x->nodetab[g].begin() + x->lobkt[g], x->nodetab[g].begin() + x->hibkt[g] + 1, nullptr);
    // Bounds depend on the columns still to come, so they hold for one stage only.
    std::fill(x->pathtab.begin(), x->pathtab.end(), nullptr);
    x->lobkt[g] = FE_BUCKETS;
    x->hibkt[g] = 0;
    x->mother = (g + 1) % 2;
    return 0;
}

}  // namespace dorir
