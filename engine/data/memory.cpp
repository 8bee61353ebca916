// The memory manager.
//
// The data block holds the observation map (tmaxobs int32 entries from its start) and then, from
// the first 16-byte boundary after the map, room for maxobs rows of syslrecl bytes. A
// re-partition picks a new row width, computes the map and row layout for it, compacts the map
// so that observations 1..nobs occupy physical rows 0..nobs-1, and moves those rows in place:
// rows whose new place lies above the old are moved from the highest down, the others from the
// lowest up, so no row is overwritten before it moves. Every check happens before anything
// moves, so a failed re-partition leaves the old layout in force.
//
// Resident memory follows the data held, whatever the block's size: the block is zeroed memory
// the system hands out untouched, the map's entries are 0 for the identity (dataset.h), and the
// rows lie rowstride bytes apart, the used width and some room (rowroom), not syslrecl. Emptying
// the dataset gives the pages back.
//
// A variable made while rows are held may take a column of its own instead (dataset.h): an
// allocation beside the block with a cell for each of the partition's rows, indexed by physical
// row as the rows are, so that what moves rows (packmem) moves its cells with them. Its cells
// count in the partition as a whole row's would, so that the rows can always take them in
// (foldcols), as every re-partition and reordering of the rows does first.
#include "engine/data/memory.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <type_traits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/base/always.h"
#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/discard.h"
#include "engine/data/dm.h"
#include "engine/data/integrity.h"
#include "engine/base/loopstate.h"
#include "engine/base/plainpaths.h"
#include "engine/base/platform.h"
#include "engine/base/tmpnames.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/base/reset.h"
#include "engine/base/rc.h"

namespace dorir {

u64 totalmemory = 10485760;

long cur_fixed = 0;
long cur_matmem = 0;
char* space_for_macexp = nullptr;

char* begin_of_memory = nullptr;
u64 cur_tm = 0;
char* cddaptr = nullptr;
char* vlblptr = nullptr;
long memorysize = 0;
int repart_cnt = 0;
int shift_cnt = 0;
// Bytes of rows and map entries the data took at their largest since the pages were last
// given back, as givebackrows saw them.
static u64 rowspeak = 0;

// Bytes of the rows of the observations, stride apart, and of their map entries.
static u64 rowsbytes(int stride) { return static_cast<u64>(nobs) * (static_cast<u64>(stride) + sizeof(i32)); }

// The spare area (takespare) and its bytes; null when none is kept.
static char* sparecells = nullptr;
static size_t sparebytes = 0;

u64 orig_totalmemory = 0;
int orig_maxmaxvar = 0;
int orig_matsize = 0;
u8 trouble_at_startup = 0;

static constexpr u64 DFLT_MEMORY = 10485760;
static constexpr int DFLT_MAXVAR = 5000;
static constexpr int DFLT_MATSIZE = 400;

// ---- fixed tables ------------------------------------------------------------------------------

struct fixedrecdf {
    void* block;   // the block
    long size;     // its size in bytes
    char name[8];  // its name, at most 7 characters
};
static fixedrecdf mtr[NTRACKS];
static int mtr_n = 0;  // records in use

void allocfixed_init() {
    mtr_n = 0;
    cur_fixed = 0;
}

void set_cur_fixed() {
    cur_fixed = 0;
    for (int i = 0; i < mtr_n; i++) cur_fixed += mtr[i].size;
}

void* allocfixed(long size, const char* name) {
    void* p = safemalloc(static_cast<size_t>(size > 0 ? size : 1));
    if (!p) return nullptr;
    if (mtr_n < NTRACKS) {
        mtr[mtr_n].block = p;
        mtr[mtr_n].size = size;
        std::snprintf(mtr[mtr_n].name, sizeof mtr[mtr_n].name, "%s", name);
        mtr_n++;
        set_cur_fixed();
    }
    return p;
}

void freefixed(void* block) {
    if (!block) return;
    for (int i = 0; i < mtr_n; i++)
        if (mtr[i].block == block) {
            for (int k = i + 1; k < mtr_n; k++) mtr[k - 1] = mtr[k];
            mtr_n--;
            break;
        }
    set_cur_fixed();
    std::free(block);
}

template <typename T>
static void freetable(T*& p) {
    freefixed(p);
    p = nullptr;
}

// The fixed tables of the floors above, by ascending order.
struct fixedtabledf {
    int order;
    int (*alloc)(long* report);
    void (*qfree)();
    fixedcarry carry;  // null: the table starts empty when made again
};
static fixedtabledf fixedtables[8];
static int nfixedtables = 0;

void register_fixedtables(int order, int (*alloc)(long* report), void (*qfree)(), fixedcarry carry) {
    if (nfixedtables == static_cast<int>(sizeof fixedtables / sizeof fixedtables[0])) std::abort();
    int i = nfixedtables++;
    for (; i > 0 && fixedtables[i - 1].order > order; i--) fixedtables[i] = fixedtables[i - 1];
    fixedtables[i] = {order, alloc, qfree, carry};
}

void qfree_fixed() {
    freetable(varlist_vr);
    freetable(mapi);
    freetable(srtlist);
    freetable(lbllist);
    freetable(fmtlist);
    freetable(varlist);
    freetable(typlist);
    freetable(sysbylist);
    freetable(varlist_rcp);
    freetable(space_for_macexp);
    for (int i = 0; i < nfixedtables; i++) fixedtables[i].qfree();
    allocfixed_init();
}

int alloc_fixed() {
    long m = maxmaxvar;
    maxlrecl = 12 * maxmaxvar;
    conslen = 33 * maxmaxvar + 216;
    macrolen = 33 * maxmaxvar + 200;
    bool ok = true;
    auto table = [&](auto*& p, long size, const char* name) {
        using T = std::remove_reference_t<decltype(*p)>;
        if (ok) p = static_cast<T*>(allocfixed(size, name));
        if (!p) ok = false;
    };
    table(varlist_vr, (m + 1) * static_cast<long>(sizeof(int)), "vl_vr");
    table(mapi, m * static_cast<long>(sizeof(i32)), "mapi");
    table(srtlist, (m + 1) * static_cast<long>(sizeof(i16)), "srt");
    table(lbllist, 33 * m, "lbl");
    table(fmtlist, 49 * m, "fmt");
    table(varlist, 33 * m, "varlist");
    table(typlist, m, "typ");
    table(sysbylist, (m + 1) * static_cast<long>(sizeof(i16)), "by");
    table(varlist_rcp, (m + 1) * static_cast<long>(sizeof(rcpvardf)), "vl_rcp");
    table(space_for_macexp, macrolen, "macexp");
    for (int i = 0; i < nfixedtables; i++)
        if (ok && fixedtables[i].alloc(nullptr)) ok = false;
    if (!ok) {
        qfree_fixed();
        return 1;
    }
    nvar = i_nvar = lnvar = 0;
    srtlist[0] = 0;
    maxvrl = maxmaxvar;
    return 0;
}

void report_allocfixed() {
    char b[200];
    std::snprintf(b, sizeof b, "mtr.n = %d\n", mtr_n);
    spout21(b);
    const char* prevend = nullptr;
    for (int i = 0; i < mtr_n; i++) {
        const char* p = static_cast<const char*>(mtr[i].block);
        const char* e = p + mtr[i].size;
        char num[16];
        std::snprintf(num, sizeof num, "%2d.", i);
        if (i == 0) copyz(num, " 0.");
        if (prevend && p > prevend)
            std::snprintf(b, sizeof b, "%s %8lx + %08lx + %8lx = %08lx  (%s)\n", num,
                          static_cast<unsigned long>(p - prevend), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)),
                          static_cast<unsigned long>(mtr[i].size), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(e)),
                          mtr[i].name);
        else
            std::snprintf(b, sizeof b, "%s            %08lx + %8lx = %08lx  (%s)\n", num,
                          static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)), static_cast<unsigned long>(mtr[i].size),
                          static_cast<unsigned long>(reinterpret_cast<uintptr_t>(e)), mtr[i].name);
        spout21(b);
        prevend = e;
    }
    if (begin_of_memory) {
        if (prevend && begin_of_memory > prevend)
            std::snprintf(b, sizeof b, "data %8lx + %08lx\n", static_cast<unsigned long>(begin_of_memory - prevend),
                          static_cast<unsigned long>(reinterpret_cast<uintptr_t>(begin_of_memory)));
        else
            std::snprintf(b, sizeof b, "data            %08lx\n",
                          static_cast<unsigned long>(reinterpret_cast<uintptr_t>(begin_of_memory)));
        spout21(b);
    }
    if (mtr_n >= NTRACKS) spout21("NTRACKS too small\n");
    std::snprintf(b, sizeof b, "total fixed = %lx (%ld)\n", static_cast<unsigned long>(cur_fixed), cur_fixed);
    spout21(b);
}

// ---- the data block --------------------------------------------------------------------------------

static char* ceil16(char* p) {
    return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + 15) & ~static_cast<uintptr_t>(15));
}
static char* floor16(char* p) {
    return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(p) & ~static_cast<uintptr_t>(15));
}

int setmatsize(int n) {
    size_t bytes = static_cast<size_t>(n) * 8 * static_cast<size_t>(n + 11);
    void* p = std::malloc(bytes);
    if (!p) return 1;
    std::free(p);
    matsize = n;
    cur_matmem = static_cast<long>(bytes);
    return 0;
}

int alloc_data_area(u64 size) {
    if (size < 1024) return 3;
    int width = 200;
    int mv = 200;
    u64 t = (size - 16) / 204;
    if (t < 20) return 3;
    if (t >= (static_cast<u64>(1) << 31)) {
        width = maxlrecl;
        mv = maxmaxvar;
        t = (size - 16) / static_cast<u64>(maxlrecl + 4);
        if (t > static_cast<u64>(INT_MAX)) return 4;
    }
    char* b = static_cast<char*>(std::calloc(1, static_cast<size_t>(size)));
    if (!b) return 5;
    nocols();
    hugepages(b, static_cast<size_t>(size));
    begin_of_memory = b;
    cur_tm = size;
    totalmemory = size;
    if (setmatsize(matsize)) {
        std::free(b);
        begin_of_memory = nullptr;
        cur_tm = 0;
        return 6;
    }
    mapj = reinterpret_cast<i32*>(b);  // zeros: the identity
    rowstride = 0;
    rowspeak = 0;
    xtraptr = ceil16(b + 4 * t);
    char* end = floor16(b + size);
    long mo = (end - xtraptr) / width;
    if (static_cast<long>(t) < mo) {
        long region = (static_cast<long>(width) * static_cast<long>(t)) & ~15L;
        end = xtraptr + region;
        t = static_cast<u64>(region / width);
        mo = region / width;
    }
    tmaxobs = static_cast<int>(t);
    maxobs = static_cast<int>(mo);
    cddaptr = vlblptr = end;
    memorysize = end - xtraptr;
    maxvar = mv < maxmaxvar ? mv : maxmaxvar;
    syslrecl = width;
    return 0;
}

// Gives the spare area back to the system.
static void dropspare() {
    std::free(sparecells);
    sparecells = nullptr;
    sparebytes = 0;
}

// Whether an area of bytes may stay as the spare one: within an eighth of the rows' bytes.
static bool sparefits(size_t bytes) { return begin_of_memory && u64{bytes} <= rowsbytes(rowstride) / 8; }

sparedf takespare(size_t bytes) {
    bytes = std::max<size_t>(bytes, 1);
    if (sparecells && sparebytes >= bytes)
        return {hugearray<char>(std::exchange(sparecells, nullptr)), std::exchange(sparebytes, 0)};
    dropspare();  // one area held at a time
    // Ordinary pages: huge ones may first have the system gather memory in pieces for them,
    // which costs more than they save for an area written once through.
    sparedf area{hugearray<char>(static_cast<char*>(std::malloc(bytes))), bytes};
    if (area.cells) populatepages(area.cells.get(), bytes);
    return area;
}

void givespare(sparedf area) {
    if (!area.cells || !sparefits(area.bytes)) return;
    dropspare();
    sparebytes = area.bytes;
    sparecells = area.cells.release();
}

void free_data_area() {
    dropspare();
    nocols();
    std::free(begin_of_memory);
    begin_of_memory = nullptr;
    cur_tm = 0;
    mapj = nullptr;
    rowstride = 0;
    rowspeak = 0;
    xtraptr = cddaptr = vlblptr = nullptr;
    memorysize = 0;
    tmaxobs = maxobs = maxvar = syslrecl = 0;
}

u64 gettotalmemory() { return begin_of_memory ? static_cast<u64>(cddaptr - begin_of_memory) : 0; }

// ---- partitions --------------------------------------------------------------------------------------

void setmparms(mparmsdf* m) {
    m->region = cddaptr - begin_of_memory - 16;
    m->data = m->region;
    m->empty = vlblptr - cddaptr;
    m->used = nvar ? bytlen(1, nvar) : 0;
}

int setnewvals(newvalsdf* nv, int width) {
    if (width < 4) return 1;
    long region = cddaptr - begin_of_memory - 16;
    long t = region / (static_cast<long>(width) + 4);
    if (t > INT_MAX) return 1;
    nv->width = width;
    nv->tmaxobs = static_cast<int>(t);
    nv->rows = ceil16(begin_of_memory + 4 * t);
    long mo = (cddaptr - nv->rows) / width;
    nv->maxobs = static_cast<int>(mo < t ? mo : t);
    nv->maxvar = maxmaxvar < width ? maxmaxvar : width;
    return 0;
}

int findhigh(int from, int limit) {
    for (int p = from < 0 ? 0 : from; p < limit; p++)
        if (maprow(p) >= limit) return p;
    return -1;
}

// Copies physical row from's cells into row to: the bytes the rows hold and the cells of the
// columns of their own, lifted ones among them.
static void copyrow(i32 from, i32 to, size_t used) {
    std::memcpy(rowptr(to), rowptr(from), used);
    const auto copy = [from, to](const coldf& c) {
        const size_t w = static_cast<size_t>(c.width);
        if (c.base) std::memcpy(c.base + static_cast<size_t>(to) * w, c.base + static_cast<size_t>(from) * w, w);
    };
    if (nlifted)
        for (const coldf& c : liftcols) copy(c);
    if (!colslive()) return;
    for (int v = colfrom; v <= nvar; v++) copy(datacols[static_cast<size_t>(v - colfrom)]);
}

// The bytes of a row the rows hold: the variables before the columns of their own.
static int rowsused() { return nvar ? (colslive() ? mapi[colfrom - 1] : bytlen(1, nvar)) : 0; }

int packmem(int n) {
    // The map is a permutation of the rows: as many positions past n hold rows below n as
    // observations 1..n hold rows at or past it. None: nothing to move, and the positions past
    // n need no look; else the look ends at the last of them.
    int high = 0;
    for (int p = 0; p < n; p++) high += maprow(p) >= n;
    if (high == 0) return 0;
    const keptvalues check("packing the observations into the first rows");
    int used = rowsused();
    int a = 0;
    for (int i = n; high > 0 && i < maxobs; i++) {
        if (maprow(i) >= n) continue;
        high--;
        a = findhigh(a, n);
        // The map is a permutation of the rows: a low row held by a high one has a high row
        // held by a low one to trade with.
        if (NEVER(a < 0)) {
            keep outlev(c_outlev, LEV_ERROR);
            spout21("System failure\n");
            return 1;
        }
        if (a < nobs) copyrow(maprow(a), maprow(i), static_cast<size_t>(used));
        const i32 t = maprow(i);
        setmaprow(i, maprow(a));
        setmaprow(a, t);
    }
    return 0;
}

// A row held aside while rows move: one of up to 128 bytes in K words, the last taken at the
// row's end (overlapping the one before it when the width is not a multiple of eight), so that
// it moves in a few loads and stores of one size; K of 0 for any other width.
template <size_t K>
struct heldrow {
    u64 w[K] = {};  // zeroed: the slots are copies of one made before any row is taken
    explicit heldrow(size_t) {}
    void take(const char* src, size_t used) {
        for (size_t k = 0; k + 1 < K; k++) std::memcpy(&w[k], src + 8 * k, 8);
        std::memcpy(&w[K - 1], src + used - 8, 8);
    }
    void put(char* dst, size_t used) const {
        for (size_t k = 0; k + 1 < K; k++) std::memcpy(dst + 8 * k, &w[k], 8);
        std::memcpy(dst + used - 8, &w[K - 1], 8);
    }
};
template <>
struct heldrow<0> {
    std::vector<char> b;
    explicit heldrow(size_t used) : b(used) {}
    void take(const char* src, size_t used) { std::memcpy(b.data(), src, used); }
    void put(char* dst, size_t used) const { std::memcpy(dst, b.data(), used); }
};

// Rows 0..nobs-1 put in the map's order in one pass over the cycles of the map, each row moved
// once: row q takes its observation from row mapj[q], that row from the row its own entry
// names, and so on round the cycle. Several chasers walk at once, each a step at a time in
// turn, so that the rows and entries the next step needs are asked for a round ahead and
// arrive while the others work. A chaser starts at the first row not yet placed, whose row it
// holds aside in a slot, its entry then naming that slot; a chaser whose next row is such a
// start takes the start's row from the slot and ends there (only a start can be met: every
// other row is reached from the one row whose entry names it). A row a chaser has reached has
// its entry name itself at once, so that no chaser starts there.
template <size_t K>
static void chaserows(heldrow<K>& tmp, size_t used) {
    constexpr int CHASERS = 16;
    const size_t n = static_cast<size_t>(nobs), w = static_cast<size_t>(rowstride);
    auto row = [w](size_t r) { return xtraptr + r * w; };
    const auto ask = [&](size_t r) {
        __builtin_prefetch(row(r), 1);
        __builtin_prefetch(row(r) + used - 1, 1);
        __builtin_prefetch(&mapj[r], 1);
    };
    struct chaser {
        size_t q = 0, s = 0;  // row q is filled next, from row s
        bool on = false;
    };
    chaser ch[CHASERS];
    std::vector<heldrow<K>> slot(CHASERS, heldrow<K>(used));
    int freeslot[CHASERS], nfree = CHASERS;
    for (int k = 0; k < CHASERS; k++) freeslot[k] = k;
    size_t next = 0;  // rows below it are placed or taken by a chaser
    const auto start = [&](chaser& c) {
        for (; next < n; next++) {
            const i32 m = mapj[next];
            if (m < 0 || static_cast<size_t>(m) == next) continue;
            const int k = freeslot[--nfree];
            slot[static_cast<size_t>(k)].take(row(next), used);
            mapj[next] = -1 - k;
            c = {next, static_cast<size_t>(m), true};
            ask(c.s);
            next++;
            return;
        }
        c.on = false;
    };
    int active = 0;
    for (chaser& c : ch) {
        start(c);
        active += c.on;
    }
    while (active > 0) {
        for (chaser& c : ch) {
            if (!c.on) continue;
            const i32 v = mapj[c.s];
            mapj[c.s] = static_cast<i32>(c.s);  // reached: a start already filled, else filled next
            if (v < 0) {  // a start: its row from the slot, and the chaser ends
                const int k = -1 - v;
                slot[static_cast<size_t>(k)].put(row(c.q), used);
                freeslot[nfree++] = k;
                start(c);
                active -= !c.on;
                continue;
            }
            tmp.take(row(c.s), used);
            tmp.put(row(c.q), used);
            c.q = c.s;
            c.s = static_cast<size_t>(v);
            ask(c.s);
        }
    }
}

// Puts the rows in the map's order: row p comes to hold observation p + 1, each row moved once
// round the cycles of the map (chaserows). Over more than twopass bytes of rows (64 MB unless a
// test asks for less), where a step reaching all over the data costs more than one in a few
// cached megabytes, the rows go there in two passes instead: first each row goes to its block
// (blocks of a little under a power of two rows that fill at most 2 MB, about the processor's
// second-level cache, few enough that the rows each fills next stay cached), the blocks filled
// side by side from their first rows; then, block by block, the rows are copied out in the
// map's order and back.
void orderrows() { orderrows(u64{64} << 20); }

void orderrows(u64 twopass) {
    if (!mapj || nvar == 0 || nobs < 2 || plainpath(PLAIN_ORDER)) return;
    const keptvalues check("putting the rows in the map's order");
    u32 moved = 0;  // nonzero when an entry names another row
    i32 top = 0;    // the highest row named
    for (int p = 0; p < nobs; p++) {
        moved |= static_cast<u32>(mapj[p]);
        top = std::max(top, maprow(p));
    }
    if (moved == 0) return;
    // The rows move whole: the columns of their own go into them first.
    if (anycols()) foldcols(0);
    const bool high = top >= nobs;
    const size_t n = static_cast<size_t>(nobs);
    const size_t w = static_cast<size_t>(rowstride);
    const size_t used = static_cast<size_t>(bytlen(1, nvar));
    int shift = 6;  // rows of a block: 2^shift less 16, at least 48
    while (shift < 30 && (size_t{2} << shift) * used <= (size_t{2} << 20)) shift++;
    // Not a power of two: the rows filled next in each block lie at about the same offset in
    // every block, and blocks a power of two apart in memory would crowd them (and their
    // entries in holder) into a few sets of the cache; an odd number of 16 rows spreads them.
    const u32 blockrows = (u32{1} << shift) - 16;
    // the block of row o < 2^31, o / blockrows, as a product and a shift: with l the bits of
    // blockrows - 1, the multiplier rounded up from 2^(31 + l) / blockrows is exact for all o
    const int bits = 31 + std::bit_width(blockrows - 1);
    const u64 magic = (u64{1} << bits) / blockrows + 1;
    const auto blockof = [magic, bits](i32 o) { return static_cast<size_t>((static_cast<u64>(o) * magic) >> bits); };
    const bool blocked = n * used > twopass;
    // for two passes: which observation each row holds, the rows of a block and the first row
    // not yet filled of each block; and, while holder is found, each row's place in its stretch
    // (beside holder, with the room the stretches' reads ahead touch), the next place of each
    // stretch and the positions of one stretch (not a power of two rows, as blockrows)
    constexpr size_t STRETCH = (size_t{1} << 16) - 48;
    hugearray<u64> own;
    i32* holder = nullptr;
    u16* place = nullptr;
    std::vector<char> block;
    std::vector<size_t> head, fill;
    std::vector<i32> stretch;
    auto row = [w](size_t r) { return xtraptr + r * w; };
    const auto run = [&]<size_t K>(std::integral_constant<size_t, K>) {
        heldrow<K> held(used), next(used);
        if (!blocked) {
            chaserows(held, used);
            return;
        }
        // The inverse of the map. While holder fits in the processor's last cache (32 MB, or
        // half of twopass when a test asks for less), its entries are written where they go,
        // the scattered ones asked for a few steps ahead. Over more, two passes write memory in
        // order or inside the cache instead of all over holder: the positions are first
        // gathered by stretches of STRETCH rows, each beside its row's place in the stretch (the
        // map names each row once, so the positions of a stretch's rows fill exactly the
        // stretch's own places in holder); then, stretch by stretch, each position goes to its
        // row's place.
        if (n * sizeof(i32) <= std::min(u64{32} << 20, twopass / 2)) {
            for (size_t p = 0; p < n; p++) {
                if (p + 32 < n) __builtin_prefetch(&holder[static_cast<size_t>(mapj[p + 32])], 1);
                holder[static_cast<size_t>(mapj[p])] = static_cast<i32>(p);
            }
        } else {
            for (size_t b = 0; b < fill.size(); b++) fill[b] = b * STRETCH;
            for (size_t p = 0; p < n; p++) {
                const u32 s = static_cast<u32>(mapj[p]);
                const size_t k = fill[s / STRETCH]++;
                // the stretches' next memory asked for ahead: a store that misses the cache
                // holds up the stores after it
                __builtin_prefetch(&holder[k] + 16, 1);
                __builtin_prefetch(&place[k] + 32, 1);
                holder[k] = static_cast<i32>(p);
                place[k] = static_cast<u16>(s % STRETCH);
            }
            for (size_t from = 0; from < n; from += STRETCH) {
                const size_t m = std::min(n - from, STRETCH);
                std::copy(&holder[from], &holder[from] + m, stretch.begin());
                for (size_t i = 0; i < m; i++) holder[from + place[from + i]] = stretch[i];
            }
        }
        // Each row to its block: a row not in its block is taken out, leaving a hole, and put
        // at the first row of its block not yet filled (rows already there are passed over),
        // whose row is taken out in turn, until the row taken belongs to the block of the hole,
        // which it fills. Several such chains run at once from the holes of one block, a step
        // of each in turn, so that the memory each step needs arrives while the others work
        // (only a chain's end reaches the block of the holes, whose next row to fill is then
        // its own hole). The next rows of a block are asked for when one is filled.
        for (size_t b = 0; b < head.size(); b++) head[b] = b * blockrows;
        struct chain {
            size_t hole = 0, d = 0;  // the hole, and the block of the row held
            i32 o = 0;               // the observation of the row held
            bool on = false;
        };
        constexpr int CHAINS = 8;
        chain ch[CHAINS];
        std::vector<heldrow<K>> rows(CHAINS, heldrow<K>(used));
        for (size_t b = 0; b < head.size(); b++) {
            const size_t end = std::min(n, (b + 1) * blockrows);
            size_t& r = head[b];
            const auto start = [&](chain& c, heldrow<K>& h) {
                for (; r < end; r++) {
                    const i32 o = holder[r];
                    const size_t d = blockof(o);
                    if (d == b) continue;
                    h.take(row(r), used);
                    c = {r, d, o, true};
                    r++;
                    return;
                }
                c.on = false;
            };
            int active = 0;
            for (int k = 0; k < CHAINS; k++) {
                start(ch[k], rows[static_cast<size_t>(k)]);
                active += ch[k].on;
            }
            while (active > 0) {
                for (int k = 0; k < CHAINS; k++) {
                    chain& c = ch[k];
                    if (!c.on) continue;
                    heldrow<K>& h = rows[static_cast<size_t>(k)];
                    size_t t = head[c.d];
                    while (blockof(holder[t]) == c.d) t++;
                    head[c.d] = t + 1;
                    if (t + 16 < n) {
                        __builtin_prefetch(row(t + 2), 1);
                        __builtin_prefetch(row(t + 2) + used - 1, 1);
                        __builtin_prefetch(&holder[t + 16], 1);
                    }
                    next.take(row(t), used);
                    h.put(row(t), used);
                    std::swap(h, next);
                    std::swap(c.o, holder[t]);
                    c.d = blockof(c.o);
                    if (c.d != b) continue;
                    h.put(row(c.hole), used);
                    holder[c.hole] = c.o;
                    start(c, h);
                    active -= !c.on;
                }
            }
        }
        // Then block by block: the rows read in their order (which the processor reads ahead),
        // each put in the block's copy at the place of its observation, and the copy written back.
        for (size_t first = 0; first < n; first += blockrows) {
            const size_t last = std::min(n, first + blockrows);
            for (size_t r = first; r < last; r++) {
                held.take(row(r), used);
                held.put(block.data() + (static_cast<size_t>(holder[r]) - first) * used, used);
            }
            for (size_t p = first; p < last; p++) {
                held.take(block.data() + (p - first) * used, used);
                held.put(row(p), used);
                mapj[p] = static_cast<i32>(p);
            }
        }
    };
    // All memory is taken before a row moves (a run takes its own before its first move):
    // without it the rows simply stay where they are.
    const size_t words = used >= 8 && used <= 128 ? (used + 7) / 8 : 0;
    try {
        if (blocked) {
            own = hugenew<u64>((n * (sizeof(i32) + sizeof(u16)) + 7) / 8 + 8);
            if (!own) return;
            holder = reinterpret_cast<i32*>(own.get());
            place = reinterpret_cast<u16*>(holder + n);
            block.resize(blockrows * used);
            head.resize((n - 1) / blockrows + 1);
            fill.resize((n - 1) / STRETCH + 1);
            stretch.resize(STRETCH);
        }
        // Observations in rows at or beyond nobs move into the low rows first, so that the rows
        // of observations 1..nobs are exactly rows 0..nobs-1.
        if (high && packmem(nobs)) return;
        // The moves read and write the entries of observations 1..nobs as the rows they name;
        // they hold the distances again at the end, whatever happens.
        struct rowsheld {
            size_t n;
            explicit rowsheld(size_t k) : n(k) {
                for (size_t p = 0; p < n; p++) mapj[p] = maprow(static_cast<int>(p));
            }
            ~rowsheld() {
                for (size_t p = 0; p < n; p++) setmaprow(static_cast<int>(p), mapj[p]);
            }
        } held(n);
        const bool done = [&]<size_t... K>(std::index_sequence<K...>) {
            return ((words == K + 1 && (run(std::integral_constant<size_t, K + 1>{}), true)) || ...);
        }(std::make_index_sequence<16>{});
        if (!done) run(std::integral_constant<size_t, 0>{});
    } catch (const std::bad_alloc&) {
    }
}

int shiftdata(char* oldbase, char* newbase, int oldw, int neww, int used) {
    if (nvar == 0 || nobs == 0) return 0;
    shift_cnt++;
    if (packmem(nobs)) return RC_BADCALL;
    long len = used + 32L;
    if (len > oldw) len = oldw;
    if (len > neww) len = neww;
    auto src = [&](long r) { return oldbase + r * oldw; };
    auto dst = [&](long r) { return newbase + r * neww; };
    for (long r = nobs - 1; r >= 0; r--) {
        wholepass(static_cast<size_t>(r));
        if (dst(r) > src(r)) std::memmove(dst(r), src(r), static_cast<size_t>(len));
    }
    for (long r = 0; r < nobs; r++) {
        wholepass(static_cast<size_t>(r));
        if (dst(r) < src(r)) std::memmove(dst(r), src(r), static_cast<size_t>(len));
    }
    return 0;
}

int repart(int dw, int dn) {
    if (dw == 0 && dn == 0) return 0;
    mparmsdf m;
    setmparms(&m);
    newvalsdf nv;
    int w;
    if (dw) {
        long lw = static_cast<long>(syslrecl) + dw;
        if (lw & 1) lw++;
        if (lw < 4 || lw > INT_MAX) return RC_NOROOMOBS;
        w = static_cast<int>(lw);
        if (setnewvals(&nv, w)) return RC_NOROOMOBS;
    } else {
        long target = static_cast<long>(maxobs) + dn;
        if (target > INT_MAX || target < 1) return RC_NOROOMOBS;
        long lw = m.region / target - 4;
        if (lw > INT_MAX) lw = INT_MAX - 1;
        if (lw & 1) lw--;
        w = static_cast<int>(lw);
        if (setnewvals(&nv, w)) return RC_NOROOMOBS;
        while (nv.maxobs < target) {
            w -= 2;
            if (w < m.used || w <= 0 || setnewvals(&nv, w)) return RC_NOROOMOBS;
        }
    }
    if (w > maxlrecl) return RC_MAXWIDTH;
    if (nv.maxobs <= 0) return RC_NOROOMWIDTH;
    if (w == syslrecl) return 0;
    if (w < m.used) return RC_NOROOMOBS;
    if (nv.maxobs < nobs) return RC_NOROOMWIDTH;

    // The partition's rows change: the columns, whose cells follow them, go into the rows.
    const keptvalues check("re-partitioning the data");
    if (anycols()) foldcols(0);
    repart_cnt++;
    int oldt = tmaxobs;
    // The rows keep their distance unless the new width is narrower (or, with the packing of
    // rows turned off, take the partition's width).
    const int stride = nvar > 0 ? (plainpath(PLAIN_PACK) ? w : std::min(rowstride, w)) : 0;
    if (nvar > 0) {
        int rc = shiftdata(xtraptr, nv.rows, rowstride, stride, m.used);
        if (rc) return rc;
        mapreset(nv.tmaxobs > oldt ? oldt : nobs, nv.tmaxobs);
    } else {
        mapreset(0, nv.tmaxobs);
    }
    rowstride = stride;
    xtraptr = nv.rows;
    syslrecl = w;
    tmaxobs = nv.tmaxobs;
    memorysize = cddaptr - xtraptr;
    maxobs = nv.maxobs;
    maxvar = nv.maxvar;
    return 0;
}

void mapreset(int from, int to) {
    if (mapj && from < to) zeropages(mapj + from, static_cast<size_t>(to - from) * sizeof(i32));
}

void emptyrows() {
    dropspare();
    nocols();
    if (!begin_of_memory) return;
    zeropages(begin_of_memory, static_cast<size_t>(cddaptr - begin_of_memory));
    rowstride = 0;
    rowspeak = 0;
}

// The distance the rows keep once trimmed: the used width when that is half the distance or
// less (rowroom widens by half as much again, so a variable added and dropped again moves no
// row), the distance they have otherwise.
static int trimmedstride() {
    const int used = nvar ? bytlen(1, nvar) : 0;
    const int close = used + (used & 1);
    return close <= rowstride / 2 ? close : rowstride;
}

void trimrows() {
    if (!begin_of_memory || plainpath(PLAIN_PACK)) return;
    rowspeak = 0;
    if (nobs == 0 || nvar == 0) {
        // Nothing held in the rows: every page goes, the rows keep their distance.
        zeropages(begin_of_memory, static_cast<size_t>(cddaptr - begin_of_memory));
        return;
    }
    // The rows move: the columns of their own go into them first.
    const keptvalues check("packing the rows");
    if (anycols()) foldcols(0);
    const int stride = trimmedstride();
    if (stride < rowstride) {
        if (shiftdata(xtraptr, xtraptr, rowstride, stride, bytlen(1, nvar))) return;
        rowstride = stride;
    } else if (packmem(nobs)) {
        return;
    }
    // Observations 1..nobs hold rows below nobs: the entries past them name the rows past it,
    // and the identity there keeps the map a permutation.
    mapreset(nobs, tmaxobs);
    char* const end = rowptr(nobs);
    if (end < cddaptr) zeropages(end, static_cast<size_t>(cddaptr - end));
    rowspeak = rowsbytes(rowstride);
}

void givebackrows() {
    if (sparecells && !sparefits(sparebytes)) dropspare();
    if (!begin_of_memory || plainpath(PLAIN_PACK)) return;
    rowspeak = std::max(rowspeak, rowsbytes(rowstride));
    const u64 need = nvar ? rowsbytes(trimmedstride()) : 0;
    if (rowspeak - std::min(need, rowspeak) >= std::max(rowspeak / 8, u64{1} << 20)) trimrows();
}

// ---- columns of their own --------------------------------------------------------------------------

void dropcolumn(coldf* c) {
    std::free(c->base);
    c->base = nullptr;
}

void nocols() {
    for (coldf& c : datacols) dropcolumn(&c);
    datacols.clear();
    colfrom = INT_MAX;
    for (coldf& c : liftcols) dropcolumn(&c);
    liftcols.clear();
    nlifted = 0;
}

void trimcols() {
    const size_t live = colslive() ? static_cast<size_t>(nvar - colfrom + 1) : 0;
    while (datacols.size() > live) {
        dropcolumn(&datacols.back());
        datacols.pop_back();
    }
    if (datacols.empty()) colfrom = INT_MAX;
    while (liftcols.size() > static_cast<size_t>(std::max(nvar, 0))) {
        if (liftcols.back().base) {
            dropcolumn(&liftcols.back());
            nlifted--;
        }
        liftcols.pop_back();
    }
}

// The memory of a column of cells w bytes wide, one for every row of the partition (none when
// the system refuses it), with the pages of the rows below nobs, which a column's making writes
// whole, taken from the system in one call rather than a fault at a time. Ordinary pages: huge
// ones would be gathered at the first touch of each, which costs more than it saves when the
// system's memory is in pieces, and a column is written once through.
static hugearray<char> newcolumn(size_t w) {
    hugearray<char> cells(static_cast<char*>(std::malloc(static_cast<size_t>(maxobs) * w)));
    if (cells) populatepages(cells.get(), static_cast<size_t>(nobs) * w);
    return cells;
}

bool liftvar(int v) {
    if (v < 1 || v > nvar || v >= colfrom || nobs == 0 || plainpath(PLAIN_LIFT)) return false;
    const int t = typlist[v - 1];
    if (!is_numtype(t) || is_oldnumtype(t)) return false;
    if (static_cast<size_t>(v - 1) < liftcols.size() && liftcols[static_cast<size_t>(v - 1)].base) return true;
    // Rows far enough apart that a pass reads a cache line of them for each cell, and lifted
    // bytes within an eighth of the rows' distance, so that the memory held stays within an
    // eighth of the data's more.
    int lifted = 0;
    for (const coldf& c : liftcols) lifted += c.base ? c.width : 0;
    const size_t w = static_cast<size_t>(bytlenc(t));
    if (rowstride < 64 || 8 * (lifted + static_cast<int>(w)) > rowstride) return false;
    hugearray<char> cells = newcolumn(w);
    if (!cells) return false;  // the rows keep it, as they always could
    if (liftcols.size() < static_cast<size_t>(v)) liftcols.resize(static_cast<size_t>(v), coldf{nullptr, 0});
    const size_t off = static_cast<size_t>(mapi[v - 1]);
    char* const col = cells.get();
    // Each cell is a cache line of its own far from the last: the rows a few dozen ahead are
    // asked for while this one is copied, so that the reads overlap instead of waiting in turn.
    constexpr int AHEAD = 32;
    for (int j = 0; j < nobs; j++) {
        if (j + AHEAD < nobs) __builtin_prefetch(rowptr(maprow(j + AHEAD)) + off);
        const i32 r = maprow(j);
        std::memcpy(col + static_cast<size_t>(static_cast<u32>(r)) * w, rowptr(r) + off, w);
    }
    liftcols[static_cast<size_t>(v - 1)] = {cells.release(), static_cast<int>(w)};
    nlifted++;
    return true;
}

bool takecolumn(int type, int end) {
    trimcols();
    if (!newvarcols || !is_numtype(type) || is_oldnumtype(type) || nobs == 0 || nvar == 0 || plainpath(PLAIN_COLUMNS))
        return false;
    if (!colslive() && end <= rowstride) return false;  // room in the rows
    const size_t w = static_cast<size_t>(bytlenc(type));
    hugearray<char> cells = newcolumn(w);
    if (!cells) return false;  // the rows take the variable, as they always could
    datacols.push_back({cells.get(), static_cast<int>(w)});
    cells.release();
    if (!colslive()) colfrom = nvar + 1;
    return true;
}

// A column's cell of physical row r into its place in a row.
static void putcell(char* cell, const coldf& c, size_t r) {
    const size_t w = static_cast<size_t>(c.width);
    const char* src = c.base + r * w;
    switch (w) {
    case 1: *cell = *src; break;
    case 2: std::memcpy(cell, src, 2); break;
    case 4: std::memcpy(cell, src, 4); break;
    default: std::memcpy(cell, src, 8); break;
    }
}

void foldcols(int width) {
    trimcols();
    if (!anycols()) return;
    const keptvalues check("taking the columns of their own into the rows");
    // The variables the rows hold, lifted ones back in their places.
    std::vector<int> lifted;
    for (size_t k = 0; k < liftcols.size(); k++)
        if (liftcols[k].base) lifted.push_back(static_cast<int>(k));
    const bool wider = colslive();
    const int inrows = wider ? mapi[colfrom - 1] : bytlen(1, nvar);
    long s = wider ? std::max(static_cast<long>(width), static_cast<long>(bytlen(1, nvar))) : rowstride;
    s += s & 1;
    const int stride = static_cast<int>(std::min(s, static_cast<long>(syslrecl)));
    if (nobs > 0) {
        shift_cnt++;
        // Observations 1..nobs into rows 0..nobs-1 (their cells in the columns with them), then
        // each row to its place with the cells of the columns after its own. Rows that move
        // apart go from the highest row down, rows that move together (the variables before
        // the columns fewer than the rows had room for, after a drop) from the lowest up, so
        // that no row is overwritten before it moves.
        if (NEVER(packmem(nobs))) return;
        const size_t from = static_cast<size_t>(rowstride), to = static_cast<size_t>(stride);
        const int ncols = wider ? nvar - colfrom + 1 : 0;
        const auto place = [&](size_t r) {
            char* dst = xtraptr + r * to;
            if (to != from) std::memmove(dst, xtraptr + r * from, static_cast<size_t>(inrows));
            for (int k : lifted) putcell(dst + mapi[k], liftcols[static_cast<size_t>(k)], r);
            for (int k = 0; k < ncols; k++) putcell(dst + mapi[colfrom - 1 + k], datacols[static_cast<size_t>(k)], r);
        };
        const size_t n = static_cast<size_t>(nobs);
        if (to > from)
            for (size_t r = n; r-- > 0;) {
                wholepass(r);
                place(r);
            }
        else
            for (size_t r = 0; r < n; r++) {
                wholepass(r);
                place(r);
            }
    }
    rowstride = stride;
    nocols();
}

int rowroom(int width) {
    if (anycols()) foldcols(width);
    // With the packing of rows turned off the rows lie the partition's width apart.
    if (plainpath(PLAIN_PACK)) width = syslrecl;
    if (width <= rowstride) return 0;
    const keptvalues check("spreading the rows");
    if (NEVER(width > syslrecl)) return RC_NOROOMWIDTH;
    const int used = nvar ? bytlen(1, nvar) : 0;
    const bool held = used > 0 && nobs > 0;
    // With rows held, half as much again as now, so that a dataset widened a variable at a time
    // moves its rows a few times only; with none, as wide as asked. Even, as the partition's
    // widths are.
    long s = held ? std::max(static_cast<long>(width), rowstride + rowstride / 2L) : width;
    s += s & 1;
    const int stride = static_cast<int>(std::min(s, static_cast<long>(syslrecl)));
    // The rows held move apart where they lie (each row's new place is above its old one).
    if (held)
        if (int rc = shiftdata(xtraptr, xtraptr, rowstride, stride, used)) return rc;
    rowstride = stride;
    // Rows spread within a command (a work variable) count among those to give back after it.
    rowspeak = std::max(rowspeak, rowsbytes(rowstride));
    return 0;
}

int reparmaxobs() {
    long u = nvar ? bytlen(1, nvar) : 0;
    if (u < 1) u = 1;
    if (u & 1) u++;
    long d = cddaptr - begin_of_memory - 16;
    long r = d / (u + 8);
    if (r > INT_MAX) r = INT_MAX;
    return r < maxobs ? maxobs : static_cast<int>(r);
}

int reparmaxwidth() {
    long n = nobs < 1 ? 1 : nobs;
    long d = cddaptr - begin_of_memory - 16;
    long r = (d - 4 * (n + 1)) / n;
    if (r > maxlrecl) r = maxlrecl;
    r &= ~1L;
    return r < syslrecl ? syslrecl : static_cast<int>(r);
}

int reparmaxvar() {
    int w = reparmaxwidth();
    return maxmaxvar < w ? maxmaxvar : w;
}

int repartvar(int bytes) {
    int half = (reparmaxwidth() - syslrecl) / 2;
    int ask = bytes == 1 ? 2 : bytes;
    if (half > ask) ask = half;
    int old = syslrecl;
    int rc = repart(ask, 0);
    if (rc && rc <= 8999 && half >= bytes) rc = repart(bytes, 0);
    if (rc) return rc;
    return syslrecl - old < bytes ? 9997 : 0;
}

int repartobs(int n) {
    int half = (reparmaxobs() - maxobs) / 2;
    int ask = n > half ? n : half;
    int old = maxobs;
    int rc = repart(0, ask);
    if (rc && rc <= 8999 && half >= n) rc = repart(0, n);
    if (rc) return rc;
    return maxobs - old < n ? 9996 : 0;
}

// ---- settings, start-up and re-allocation --------------------------------------------------------

void get_dflt_mem_pref() {
    matsize = DFLT_MATSIZE;
    maxmaxvar = DFLT_MAXVAR;
    totalmemory = DFLT_MEMORY;
}

int news_alloc_u() {
    dminit();
    if (alloc_fixed()) return 5;
    u64 size = totalmemory <= 102399 ? DFLT_MEMORY : totalmemory;
    int rc = alloc_data_area(size);
    if (rc) {
        qfree_fixed();
        return rc;
    }
    return 0;
}

int news_alloc() {
    orig_totalmemory = totalmemory;
    orig_maxmaxvar = maxmaxvar;
    orig_matsize = matsize;
    trouble_at_startup = 0;
    int rc = news_alloc_u();
    if (rc == 0) return 0;
    trouble_at_startup = 1;
    get_dflt_mem_pref();
    if (orig_totalmemory == totalmemory && orig_maxmaxvar == maxmaxvar && orig_matsize == matsize) return rc;
    static const char* const lines[] = {"Could not initialize using set memory, set maxvar,",
                                        "and set matsize preferences and/or start-up options.",
                                        "Operating System refused to provide the memory.", "Trying again using defaults."};
    for (const char* l : lines) {
        std::fputs(l, stderr);
        std::fputs("\n", stderr);
    }
    return news_alloc_u();
}

void news_free() {
    free_data_area();
    qfree_fixed();
}

// The data block and the fixed tables (those of the other files too) are freed; the tables
// registered while the program is loaded stay registered.
static const resetter reset_here({totalmemory, cur_fixed, cur_matmem, space_for_macexp, begin_of_memory, cur_tm,
                                  cddaptr, vlblptr, memorysize, repart_cnt, shift_cnt, orig_totalmemory,
                                  orig_maxmaxvar, orig_matsize, trouble_at_startup, mtr, mtr_n, rowspeak,
                                  sparecells, sparebytes},
                                 news_free);

int save_memory(std::span<char> path) {
    mktmpfn(path);
    fdguard fd(opentmpfile(path.data()));
    if (!fd.open()) return 7;
    tmpguard file(path.data());  // kept for restore_memory only when wholly written
    wrinit();
    dmwrite(fd.get());
    int bad = wrhaderror();
    if (fd.close() != 0) bad = 1;
    if (bad) return 8;
    file.commit();
    return 0;
}

static void errline(const char* text) {
    keep outlev(c_outlev, LEV_ERROR);
    spout21(text);
}

void restore_memory(const char* path) {
    tmpguard file(path);  // read once, then removed
    fdguard fd(::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.open()) {
        errline("tmp file vanished; macros etc. lost\n");
        return;
    }
    int rc = dmread(fd.get());
    fd.close();
    if (rc) errline("error reading temp file\n");
}

void cleanupmemory() {
    auto sweep = [](dmkind k) {
        void* p = dmnext(nullptr, {}, k, nullptr);
        while (p) {
            void* next = dmnext(p, {}, k, nullptr);
            if (dmheader(p)->length > macrolen) dmrm(p);
            p = next;
        }
    };
    sweep(DM_GLOBAL);
    for (dmkind k = DM_LOCAL0; k < DM_LOCAL0 + 64; k++) sweep(k);
}

void failed_message() {
    std::fputs(dorir_console ? "memory realloc failed\n" : "Memory reallocation failed\n", stderr);
}

// A failed re-allocation that cannot restore the old one ends the program.
[[noreturn]] static void realloc_fatal(const char* path) {
    failed_message();
    ::unlink(path);
    sexit(900);
}

int news_realloc(u64 size) {
    if (size == cur_tm) return 0;
    if (size < 102400) return 3;
    char path[TMPFN_LEN];
    int rc = save_memory(path);
    if (rc) return rc;
    dmshutdown();
    u64 old = cur_tm;
    free_data_area();
    int result = alloc_data_area(size);
    if (result && alloc_data_area(old)) realloc_fatal(path);
    restore_memory(path);
    return result;
}

int news_realloc_u(int n, u64 size) {
    maxmaxvar = n;
    if (alloc_fixed()) return 1;
    if (alloc_data_area(size)) {
        qfree_fixed();
        return 1;
    }
    return 0;
}

int news_realloc_fixed(int n) {
    rclear();
    discard_action();
    if (n < 2048) n = 2048;
    if (n > 32767) n = 32767;
    if (n == maxmaxvar) return 0;
    std::vector<std::function<void()>> putback;
    for (int i = 0; i < nfixedtables; i++)
        if (fixedtables[i].carry) putback.push_back(fixedtables[i].carry());
    char path[TMPFN_LEN];
    int rc = save_memory(path);
    if (rc) return rc;
    dmshutdown();
    u64 size = cur_tm;
    int old = maxmaxvar;
    free_data_area();
    qfree_fixed();
    int result = 0;
    if (news_realloc_u(n, size)) {
        result = 5;
        if (news_realloc_u(old, size)) realloc_fatal(path);
    }
    restore_memory(path);
    cleanupmemory();
    for (const std::function<void()>& f : putback) f();
    return result;
}

}  // namespace dorir
