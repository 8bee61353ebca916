// The workspace of Fisher's exact test for tables larger than 2 × 2 (the network algorithm of
// fenet.cpp): block pools of records capped by exact(#), and the node store of the network's
// two generations: nodes keyed by the 64-bit number of their sorted remaining row totals, each
// with a binary tree of past-path lengths and their path counts, and a cache of the longest
// and shortest remaining path of each daughter key for one stage. Records are in festore.cpp.
#pragma once
#include <memory>
#include <vector>

#include "engine/base/base.h"
#include "engine/dist/dist.h"

namespace dorir {

constexpr int FE_MAXDIM = 80;          // rows and columns of a table the network takes
constexpr int FE_BUCKETS = 10007;      // buckets of each hash table
constexpr u64 FE_EMPTY = ~u64{0};      // the key of an empty record; no node has it
constexpr int FE_PERPATH = 30000;      // path-bound records a block
constexpr int FE_PERSTP = 75000;       // past-path records a block
constexpr int FE_PERNODE = 15000;      // node records a block
constexpr int FE_BLOCKSTEP = 10;       // slots the blocks array of a pool grows by

// A past-path record: one length of the paths from the root to a node, with their number.
// The records of a node form a binary search tree on value.
struct festpdf {
    double value;      // Σ over the columns removed so far of ln(c_j!) − Σ_i ln(n_ij!)
    double count;      // paths of this length (a number of paths can pass 2^64; as a double it
                       // keeps 16 digits, all the p-value's terms need)
    festpdf* sub[2];   // subtrees: [FE_GREATER] values above this one, [FE_SMALLER] below
};
constexpr int FE_SMALLER = 0;  // the subtree a walk takes when the value sought is below
constexpr int FE_GREATER = 1;  // ... when it is above

// A node of a generation: a vector of remaining row totals, by its key.
struct fenodedf {
    u64 key;         // the node's key; FE_EMPTY while the record is empty
    festpdf* root;   // root of the node's past-path tree
    fenodedf* next;  // next node of the same hash bucket
};

// The remaining-path bounds of one daughter key, kept for one stage.
struct fepathdf {
    u64 key;          // the daughter's key; FE_EMPTY while the record is empty
    double longest;   // longest remaining path
    double shortest;  // shortest remaining path (the no-bound value when none was found)
    fepathdf* next;   // next record of the same hash bucket
};

// A block pool of records of one kind: records are carved from blocks of per records, a block
// at a time, and the pool is emptied in one call. blocks.size() is the capacity of the blocks
// array (a multiple of FE_BLOCKSTEP); the pool may hold at most 10·exact(#) blocks.
template <class T>
struct fememdf {
    std::vector<std::unique_ptr<T[]>> blocks;  // the blocks; slots past curblk are null
    T* cur = nullptr;                          // next free record of the current block
    int per = 0;                               // records a block
    int curblk = 0;                            // index of the current block
    int used = 0;                              // records taken from the current block
};

// Everything one exact test holds, from feAlloc to feFree (the test is not re-entrant; each
// call owns one of these).
struct fectx {
    fememdf<fepathdf> mempath;          // path-bound records of the stage
    fememdf<festpdf> memstp[2];         // past-path records of generations 0 and 1
    fememdf<fenodedf> memnode[2];       // node records of generations 0 and 1
    std::vector<fenodedf*> nodetab[2];  // node hash tables of generations 0 and 1
    std::vector<fepathdf*> pathtab;     // path-bound hash table
    int lobkt[2] = {FE_BUCKETS, FE_BUCKETS};  // lowest used bucket of each node table
    int hibkt[2] = {0, 0};                    // highest used bucket of each node table
    int mother = 1;                     // generation being expanded; the other is filled
    i64 kmem = 1;                       // exact(#): a pool holds at most 10·kmem blocks
    bool blog = false;                  // the stage log is printed
    int k1 = 0;                         // records created this stage, modulo one million
    int kn = 0;                         // millions of records created this stage
    std::vector<double> lgma1;          // ln(k!) for 0 ≤ k < lgn (room for 10 more)
    i64 lgn = 0;                        // entries of lgma1 filled: the largest margin + 1
    double eps = 0;                     // relative distance under which two lengths are one
    double bign = 0;                    // the shortest-path value that stands for no bound
    int radix[2] = {0, 0};              // radix of each generation's keys (see fenet.cpp)
    std::vector<festpdf*> walk;         // the stack of the past-path tree walks
    int daughter() const { return (mother + 1) % 2; }
    // ln(n!) from the table when it holds n, else from the log-gamma function.
    double lnfac(i64 n) const {
        if (n >= 0 && n < lgn) return lgma1[static_cast<size_t>(n)];
        return stlgma(static_cast<double>(n) + 1);
    }
};

// The workspace: pools with their first blocks, hash tables, and ln(k!) for k < n + 10.
// 0, 909 after its message, or the Break code (the events are pumped once).
int feAlloc(fectx* x, int n);
// Releases everything feAlloc and the network took; safe after a partial feAlloc.
void feFree(fectx* x);
// Adds a block to a pool: 0, 909 after its message, or 910 after the paragraph about exact(#).
template <class T>
int feNewblk(fectx* x, fememdf<T>* pool);
// Empties a pool; keep 1 keeps its first block for reuse (and the blocks array at 10 slots),
// keep 0 releases all. 0.
template <class T>
int feFreemem(fememdf<T>* pool, int keep);

// A failure message of the exact test: a new line, then text at the error level; returns rc.
int femsg(int rc, const char* text);

// The key Σ v[i]·radix^i of n values (each below radix): FE_EMPTY when it cannot be held in
// 64 bits (any product or sum overflows, a value is not a digit of the radix, the radix is not
// positive, or the key would be the empty marker).
u64 f1Key(int n, const int* v, int radix);
// The same into *key: 0, or 1400 after "integer overflow due to large row margin frequencies".
int feKey(int n, const int* v, int radix, u64* key);
// The inverse of f1Key: the n values of key.
void feDekey(u64 key, int n, int* v, int radix);

// Merges a past length (with its path count) into the daughter node of key, creating the node
// or a record when needed: 0, 909 or 910.
int feAdd(fectx* x, u64 key, double count, double value);
// The same for a run of adds to one key: *at caches the node (null: not looked up yet), so the
// node is found once however many lengths are merged into it.
int feAddAt(fectx* x, fenodedf** at, u64 key, double count, double value);
// The daughter node of key, or a fresh empty node in key's chain: 0, 909 or 910.
int feLookup(fectx* x, u64 key, fenodedf** node);
// The path-bound record of key, or a fresh empty one the caller fills: 0, 909 or 910.
int feLookupPath(fectx* x, u64 key, fepathdf** rec);
// One record from the daughter's node pool, the daughter's past-path pool, or the path-bound
// pool, set to key FE_EMPTY, values 0, count 0 and null pointers: 0, 909 or 910.
int feNnode(fectx* x, fenodedf** rec);
int feNstp(fectx* x, festpdf** rec);
int feNpath(fectx* x, fepathdf** rec);
// Between two stages: the daughter becomes the mother, and the old mother's storage and the
// path-bound cache are emptied for the new daughter. 0.
int feNewgen(fectx* x);

}  // namespace dorir
