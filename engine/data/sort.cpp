// Sorting the dataset.
//
// Exchanges swap entries of the observation map (or cells of an index variable). A range is
// first tested in one pass: all equal or ascending leaves it alone, descending is reversed.
// Otherwise it is shuffled with the seeded generator (so that the last-element pivot acts as a
// random one and the order of ties depends only on the seed) and quicksorted; runs of keys equal
// to the pivot are set aside from both sides, and the recursion goes into one side only while
// the other is handled by the loop.
//
// The shuffle and the quicksort run on the keys copied out once into a packed array (each key
// as words that compare as unsigned integers exactly as the values do, with the map entry or
// index cell beside them), so that a comparison reads neighbouring memory instead of a row
// somewhere in the data area; the same exchanges happen in the same order, so the result is
// the one the map itself would have reached. The map (or the index variable) takes the order at
// the end, and after a sort of the observations the rows are put in the map's order, so that
// later passes over the data read memory in order. Keys that are all different have only one
// order, whatever the shuffle and partitions would do: stored integers shown all different are
// put in order at once by a radix sort (the shuffle's draws are still counted), and a range the
// quicksort of other keys reaches whose keys are all different is put in order at once too
// (settler). Any other stored-integer key alone is sorted on records of one word. On packed keys
// the partition finds its stops as bits, many keys at a time, and a range of a few keys takes
// the order its pattern of comparisons gives, found once by the quicksort itself; records of
// one word go through a build of the quicksort for the wide instructions where the processor has
// them. Everything runs on the engine's thread. The sort command is in commands/data/sortcmd.cpp.
#include "engine/data/sort.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <immintrin.h>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/plainpaths.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/tmpnames.h"
#include "engine/base/reset.h"

namespace dorir {

int sortvarm = 0;

static i32 seed = 1001;     // the sort seed
static int drawbase = 0;    // lowest observation number drawn
static double drawdiff = 0; // width of the draw range
static bool plainmarks = false;  // the partition's marks made without the wide instructions

static const resetter reset_here({sortvarm, seed, drawbase, drawdiff, plainmarks});

int setsortseed(int s) {
    seed = s;
    return 0;
}
int sortseed() { return seed; }

void srndobs(int lo, int hi) {
    drawbase = lo;
    drawdiff = static_cast<double>(hi) - lo;
}

int rndobs() {
    u32 s = static_cast<u32>(seed) * 68969u;
    seed = static_cast<i32>(s & 0x7fffffffu);
    return drawbase + static_cast<int>(seed / 2147483646.0 * drawdiff + 0.5);
}

// The seed after count draws of rndobs without drawing them: each draw multiplies the seed by
// 68969 modulo 2^31, so count of them multiply it by 68969^count.
static void skipdraws(i64 count) {
    u64 f = 1, b = 68969;
    for (; count > 0; count >>= 1, b = (b * b) & 0x7fffffffu)
        if (count & 1) f = (f * b) & 0x7fffffffu;
    seed = static_cast<i32>((static_cast<u64>(static_cast<u32>(seed)) * f) & 0x7fffffffu);
}

// ---- comparisons -------------------------------------------------------------------------------

// Variable v in observations i and j: -1, 0 or 1. Numbers compare as doubles (missing values
// are the large numbers that encode them), strings byte by byte as unsigned characters.
static int cmpvar(int v, int i, int j) {
    int t = typlist[v - 1];
    if (is_strtype(t)) {
        int d = std::strncmp(dtaptr(v, i), dtaptr(v, j), static_cast<size_t>(t));
        return d < 0 ? -1 : d > 0 ? 1 : 0;
    }
    double a = dorir_data(v, i), b = dorir_data(v, j);
    return a < b ? -1 : a > b ? 1 : 0;
}

int sortcmpr(std::span<const int> keys, int i, int j) {
    for (int v : keys)
        if (int c = cmpvar(v, i, j)) return c;
    return 0;
}

std::span<const int> sortkeys(const cmdline& line) {
    return {line.vars, static_cast<size_t>(std::max(line.nvars, 0))};
}

// ---- the quicksort -----------------------------------------------------------------------------

constexpr int QS_BLOCK = 64;  // keys a block scan of one side looks at

// Whether the key at a is not below (not above) the key at b: the comparison's own test when
// it has one, which need not branch, else the sign of the comparison.
template <typename Cmp>
inline bool notbelow(const Cmp& cmp, int a, int b) {
    if constexpr (requires { cmp.notbelow(a, b); }) return cmp.notbelow(a, b);
    else return cmp(a, b) >= 0;
}
template <typename Cmp>
inline bool notabove(const Cmp& cmp, int a, int b) {
    if constexpr (requires { cmp.notabove(a, b); }) return cmp.notabove(a, b);
    else return cmp(a, b) <= 0;
}

// ---- marks of stops -----------------------------------------------------------------------------
//
// Comparisons that can mark, for up to 64 neighbouring positions at once, which keys are not
// below the pivot (the stops of i) or not above it (the stops of j) give the partition its
// stops as bits (cmp.marks<GE>(from, count, piv), and cmp.bothmarks for the two at once: bit t
// for position from + t; cmp.downmarks the stops of j over a block of 64 from its far end, so
// that the block scans take both sides' stops lowest bit first); records whose key is one word
// compare eight at a time where the processor has the instructions for it.

// Bits t < count (count at most 64): the word w[t * S] not below bound (GE) or not above it.
template <int S, bool GE>
static u64 wordmarks_plain(const u64* w, int count, u64 bound) {
    u64 m = 0;
    for (int t = count; t-- > 0;) m = 2 * m + static_cast<u64>(GE ? w[static_cast<size_t>(t) * S] >= bound : w[static_cast<size_t>(t) * S] <= bound);
    return m;
}

// Bits of a block of 64 words read from its far end: bit 63 - t for the word w[t * S] not above
// bound, so that the block's last stops come first.
template <int S>
static u64 downmarks_plain(const u64* w, u64 bound) {
    u64 m = 0;
    for (int t = 0; t < 64; t++) m = 2 * m + static_cast<u64>(w[static_cast<size_t>(t) * S] <= bound);
    return m;
}

// The same eight words at a time; WHICH 1: the words not below ge, 2: those not above le, 3:
// both (those not above le in *below).
template <int S, int WHICH>
[[gnu::target("avx512f")]] static u64 wordmarks_wide(const u64* w, int count, u64 ge, u64 le, u64* below) {
    const __m512i bg = _mm512_set1_epi64(static_cast<long long>(ge)), bl = _mm512_set1_epi64(static_cast<long long>(le));
    const __m512i evens = _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0);
    u64 up = 0, down = 0;
    for (int t = 0; t < count; t += 8) {
        const int c = count - t < 8 ? count - t : 8;  // records in this step
        const __mmask8 lanes = static_cast<__mmask8>((1u << c) - 1);
        __m512i v;
        if constexpr (S == 1) {
            v = _mm512_maskz_loadu_epi64(lanes, w + t);
        } else {  // the first word of each record of two: records 0-3 from one load, 4-7 from the next
            const int c1 = c < 4 ? c : 4, c2 = c - c1;
            const __m512i x = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(0x55u & ((1u << (2 * c1)) - 1)), w + 2 * t);
            const __m512i y = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(0x55u & ((1u << (2 * c2)) - 1)), w + 2 * t + 8);
            v = _mm512_permutex2var_epi64(x, evens, y);
        }
        if constexpr ((WHICH & 1) != 0) up |= static_cast<u64>(_mm512_mask_cmpge_epu64_mask(lanes, v, bg)) << t;
        if constexpr ((WHICH & 2) != 0) down |= static_cast<u64>(_mm512_mask_cmple_epu64_mask(lanes, v, bl)) << t;
    }
    if constexpr (WHICH == 2) return down;
    if constexpr (WHICH == 3) *below = down;
    return up;
}

// downmarks_plain eight words at a time: each eight taken in reverse order.
template <int S>
[[gnu::target("avx512f")]] static u64 downmarks_wide(const u64* w, u64 bound) {
    const __m512i bl = _mm512_set1_epi64(static_cast<long long>(bound));
    u64 down = 0;
    for (int t = 0; t < 64; t += 8) {
        __m512i v;
        if constexpr (S == 1) {
            v = _mm512_maskz_permutexvar_epi64(0xff, _mm512_set_epi64(0, 1, 2, 3, 4, 5, 6, 7), _mm512_loadu_si512(w + t));
        } else {
            v = _mm512_permutex2var_epi64(_mm512_loadu_si512(w + 2 * t), _mm512_set_epi64(0, 2, 4, 6, 8, 10, 12, 14),
                                          _mm512_loadu_si512(w + 2 * t + 8));
        }
        down |= static_cast<u64>(_mm512_cmple_epu64_mask(v, bl)) << (56 - t);
    }
    return down;
}

// The ranks of a range of m records (m at most 8) for the quicksort's short ranges: below[a], for
// each a < m, the number of records whose key word w[t * S] & keymask is below that of record a.
template <int S>
static void wordranks_plain(const u64* w, int m, u64 keymask, int* below) {
    for (int a = 0; a < m; a++) {
        int c = 0;
        for (int b = 0; b < m; b++) c += (w[b * S] & keymask) < (w[a * S] & keymask);
        below[a] = c;
    }
}

template <int S>
[[gnu::target("avx512f,popcnt")]] static void wordranks_wide(const u64* w, int m, u64 keymask, int* below) {
    const __mmask8 lanes = static_cast<__mmask8>((1u << m) - 1);
    const __m512i km = _mm512_set1_epi64(static_cast<long long>(keymask));
    __m512i v;
    if constexpr (S == 1) {
        v = _mm512_and_epi64(_mm512_maskz_loadu_epi64(lanes, w), km);
    } else {
        const int m1 = m < 4 ? m : 4, m2 = m - m1;
        const __m512i x = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(0x55u & ((1u << (2 * m1)) - 1)), w);
        const __m512i y = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(0x55u & ((1u << (2 * m2)) - 1)), w + 8);
        v = _mm512_and_epi64(_mm512_permutex2var_epi64(x, _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0), y), km);
    }
    for (int a = 0; a < m; a++)
        below[a] = std::popcount(static_cast<unsigned>(_mm512_mask_cmplt_epu64_mask(lanes, v, _mm512_set1_epi64(static_cast<long long>(w[a * S] & keymask)))));
}

// Whether the wide builds run: the processor has AVX-512 and the bit instructions quicksortwide
// is built with, and no test asked for the plain marks.
static bool widemarks() {
    static const bool wide = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
               __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("lzcnt");
    }();
    return wide && !plainmarks;
}

void sortplainmarks(bool on) { plainmarks = on; }

// The marks of the words w[t * S], t < count, not below (GE) or not above bound; both at once
// (not below ge returned, not above le in *below).
template <int S, bool GE>
static u64 wordmarks(const u64* w, int count, u64 bound) {
    return widemarks() ? wordmarks_wide<S, GE ? 1 : 2>(w, count, bound, bound, nullptr) : wordmarks_plain<S, GE>(w, count, bound);
}

template <int S>
static u64 worddownmarks(const u64* w, u64 bound) {
    return widemarks() ? downmarks_wide<S>(w, bound) : downmarks_plain<S>(w, bound);
}

template <int S>
static void wordranks(const u64* w, int m, u64 keymask, int* below) {
    if (widemarks()) wordranks_wide<S>(w, m, keymask, below);
    else wordranks_plain<S>(w, m, keymask, below);
}

// Records of S words put in a given order: record q takes the one first at (order >> 3q) & 7.
template <int S>
static void wordplace(u64* w, int m, u32 order) {
    u64 was[8 * S];
    std::memcpy(was, w, static_cast<size_t>(m) * S * sizeof(u64));
    for (int q = 0; q < m; q++, order >>= 3)
        for (int k = 0; k < S; k++) w[q * S + k] = was[(order & 7) * S + k];
}

// Two records of S words exchanged, without a branch, when the key word of x (& keymask) is
// above that of y.
template <int S>
static void wordswapif(u64* x, u64* y, u64 keymask) {
    const bool above = (x[0] & keymask) > (y[0] & keymask);
    for (int k = 0; k < S; k++) {
        const u64 p = x[k], q = y[k];
        x[k] = above ? q : p;
        y[k] = above ? p : q;
    }
}

template <int S>
static u64 wordmarks2(const u64* w, int count, u64 ge, u64 le, u64* below) {
    if (widemarks()) return wordmarks_wide<S, 3>(w, count, ge, le, below);
    *below = wordmarks_plain<S, false>(w, count, le);
    return wordmarks_plain<S, true>(w, count, ge);
}

// The partition's stops as bits, up to 64 positions at a time: for positions from..from+count-1,
// those whose key is not below (GE) or not above the pivot's.
template <bool GE, typename Cmp>
inline u64 marks(const Cmp& cmp, int from, int count, int piv) {
    if constexpr (requires { cmp.template marks<GE>(from, count, piv); }) {
        return cmp.template marks<GE>(from, count, piv);
    } else {
        u64 m = 0;
        for (int t = count; t-- > 0;) m = 2 * m + static_cast<u64>(GE ? cmp.notbelow(from + t, piv) : cmp.notabove(from + t, piv));
        return m;
    }
}

// The stops of j over the 64 positions from..from+63 as bits from the far end: bit 63 - t for
// position from + t.
template <typename Cmp>
inline u64 downmarks(const Cmp& cmp, int from, int piv) {
    if constexpr (requires { cmp.downmarks(from, piv); }) {
        return cmp.downmarks(from, piv);
    } else {
        u64 m = 0;
        for (int t = 0; t < 64; t++) m = 2 * m + static_cast<u64>(cmp.notabove(from + t, piv));
        return m;
    }
}

// Both: the stops of i returned, those of j in *below.
template <typename Cmp>
inline u64 bothmarks(const Cmp& cmp, int from, int count, int piv, u64* below) {
    if constexpr (requires { cmp.bothmarks(from, count, piv, below); }) {
        return cmp.bothmarks(from, count, piv, below);
    } else {
        *below = marks<false>(cmp, from, count, piv);
        return marks<true>(cmp, from, count, piv);
    }
}

// The block scans of the partition (below), in blocks of B keys on each side: the pairs of
// stops found are exchanged, and the last pair exchanged is left in i and j. False on Break.
template <int B, typename Cmp, typename Swap>
static bool blockpairs(int lo, int hi, Cmp& cmp, Swap& swap, int& i, int& j) {
    int left[B], right[B];               // the stops found and not yet paired
    int nl = 0, sl = 0, nr = 0, sr = 0;  // count and first unpaired of each side
    int ln = lo, rn = hi - 1;            // the keys not yet looked at: ln..rn
    while (rn - ln + 1 >= 2 * B) {
        if (pollbreak()) return false;
        if (nl == 0) {
            sl = 0;
            for (int t = 0; t < B; t++) {
                left[nl] = ln + t;
                nl += notbelow(cmp, ln + t, hi);
            }
            ln += B;
        }
        if (nr == 0) {
            sr = 0;
            for (int t = 0; t < B; t++) {
                right[nr] = rn - t;
                nr += notabove(cmp, rn - t, hi);
            }
            rn -= B;
        }
        const int m = nl < nr ? nl : nr;
        for (int u = 0; u < m; u++) swap(left[sl + u], right[sr + u]);
        if (m > 0) {
            i = left[sl + m - 1];
            j = right[sr + m - 1];
        }
        nl -= m;
        nr -= m;
        sl += m;
        sr += m;
    }
    return true;
}

// The block scans of the partition on comparisons that mark stops as bits: blocks of 64 keys
// on each side, taken while the keys not yet looked at fill two blocks, the stops of each
// side paired in order (the first of the left block with the last of the right one) and
// exchanged, a side's next block taken when its stops are used up. A left block lies below
// every right block, so each pair is one the partition exchanges. Afterwards i and j hold
// positions from which the partition's loop goes on as from the last pair exchanged: i just
// before the first stop of the left block not yet paired (or before the keys not looked at),
// j just after the last such stop of the right block (or after the keys not looked at); the
// keys skipped that way neither stop i nor j, and the key at j is not below the pivot. False
// on Break.
template <typename Cmp, typename Swap>
static bool markpairs(int lo, int hi, Cmp& cmp, Swap& swap, int& i, int& j) {
    u64 lm = 0, rm = 0;        // the stops not yet paired of the left and right blocks
    int lb = lo, rb = hi;      // the first positions of the two blocks
    int ln = lo, rn = hi - 1;  // the keys not yet looked at: ln..rn
    while (rn - ln + 1 >= 128) {
        if (pollbreak()) return false;
        if (lm == 0) {
            lb = ln;
            lm = marks<true>(cmp, ln, 64, hi);
            ln += 64;
        }
        if (rm == 0) {
            rb = rn - 63;
            rm = downmarks(cmp, rb, hi);  // bit t: position rb + 63 - t
            rn -= 64;
        }
        while (lm != 0 && rm != 0) {
            swap(lb + std::countr_zero(lm), rb + 63 - std::countr_zero(rm));
            lm &= lm - 1;
            rm &= rm - 1;
        }
    }
    i = (lm != 0 ? lb + std::countr_zero(lm) : ln) - 1;
    j = rm != 0 ? rb + 64 - std::countr_zero(rm) : rn + 1;
    return true;
}

// The loop of the partition over the last few keys, from i < j as the last pair exchanged
// leaves them (j - i at most TAILBITS): the stops of i and of j among the positions i + 1 .. j
// are marked in masks of bits, and the pairs are taken from the two ends, the first stop of i
// left with the last stop of j, with a branch per exchange instead of one per key. They stop
// when the stop of i is not below the stop of j; i then stops at that stop or at the place of
// the last exchange (or j, where the key is not below the pivot), whichever comes first. The
// position where i stopped comes back.
constexpr int TAILBITS = 320;

template <typename Cmp, typename Swap>
static int bitstail(int hi, Cmp& cmp, Swap& swap, int i, int j) {
    const int base = i + 1, n = j - i;  // bit t: position base + t
    if (n <= 64) {
        u64 down = 0;
        u64 up = bothmarks(cmp, base, n - 1, hi, &down) | u64{1} << (n - 1);
        int last = n - 1;  // the place of the last exchange
        for (;;) {
            const int a = std::countr_zero(up);
            if (down == 0) return base + std::min(a, last);
            const int b = 63 - std::countl_zero(down);
            if (a >= b) return base + std::min(a, last);
            swap(base + a, base + b);
            up &= up - 1;
            down ^= u64{1} << b;
            last = b;
        }
    }
    constexpr int W = TAILBITS / 64;
    u64 up[W], down[W];
    const int words = (n + 63) / 64;
    for (int w = 0; w < words; w++) {
        const int count = std::min(64, n - 1 - 64 * w);
        down[w] = 0;
        up[w] = count > 0 ? bothmarks(cmp, base + 64 * w, count, hi, &down[w]) : 0;
    }
    up[(n - 1) / 64] |= u64{1} << ((n - 1) % 64);
    int wa = 0, wb = words - 1, last = n - 1;
    for (;;) {
        while (up[wa] == 0) wa++;  // there is one: bit n - 1
        const int a = 64 * wa + std::countr_zero(up[wa]);
        while (down[wb] == 0 && wb > 0) wb--;
        if (down[wb] == 0) return base + std::min(a, last);
        const int b = 64 * wb + 63 - std::countl_zero(down[wb]);
        if (a >= b) return base + std::min(a, last);
        swap(base + a, base + b);
        up[wa] &= up[wa] - 1;
        down[wb] ^= u64{1} << (b % 64);
        last = b;
    }
}

template <typename Cmp, typename Swap>
static int quicksort(int lo, int hi, Cmp cmp, Swap swap);

// The partition of the quicksort: i runs up from lo to each key not below the pivot (the pivot
// at hi stops it), j runs down to each key not above it while j > i, and the two are exchanged
// until they meet. The k-th stop of i is therefore the k-th position from lo whose key is not
// below the pivot, and the k-th stop of j the k-th position from hi − 1 whose key is not above
// it, and the exchanges pair them off while the first lies below the second. Over a wide range
// the stops are found a block at a time on each side without a branch per key, and the pairs
// exchanged; the last few keys go through the loop itself from the last pair exchanged, which
// gives the same exchanges in the same pairs and so the same result. The position where i
// stopped and the comparison of its key with the pivot go into *iout and *kout; false on Break.
//
// The blocks are of 64 keys over wide ranges; narrower ranges, which the recursion meets most
// often, take blocks of 16 and then 8. On packed keys the last few keys go from stop to stop
// through masks of bits (bitstail) rather than key by key.
template <typename Cmp, typename Swap>
static bool partition(int lo, int hi, Cmp cmp, Swap swap, int* iout, int* kout) {
    int i = lo - 1, j = hi;  // the last pair exchanged (none yet: one short of each end)
    const int width = hi - lo;
    if constexpr (requires { cmp.notbelow(lo, hi); }) {
        if (width >= TAILBITS && !markpairs(lo, hi, cmp, swap, i, j)) return false;
        if (j - i <= TAILBITS) {
            *iout = bitstail(hi, cmp, swap, i, j);
            *kout = cmp(*iout, hi);
            return true;
        }
    } else if (width > 4 * QS_BLOCK) {
        if (!blockpairs<QS_BLOCK>(lo, hi, cmp, swap, i, j)) return false;
    } else if (width > 4 * 16) {
        if (!blockpairs<16>(lo, hi, cmp, swap, i, j)) return false;
    } else if (width > 4 * 8) {
        if (!blockpairs<8>(lo, hi, cmp, swap, i, j)) return false;
    }
    int k = 0;
    for (;;) {
        do {
            i++;
            k = cmp(i, hi);
        } while (k < 0);
        do {
            j--;
        } while (j > i && cmp(j, hi) > 0);
        if (j <= i) break;
        swap(i, j);
    }
    *iout = i;
    *kout = k;
    return true;
}

// The quicksort's result on a range of at most TINY keys depends only on how its keys compare
// with one another: the pattern of the range, each key as the number of keys of the range below
// it. On packed keys the order the quicksort gives each pattern is found once, by the quicksort
// itself on the pattern's numbers, and kept: orders[m][pattern] holds, for m keys, which key
// each position takes (3 bits a position), plus 1 (0: not yet found). A range of up to TINY
// keys costs a table look-up instead of a few turns of the quicksort's loop.
constexpr int TINY = 5;
constexpr u32 IDENTITY[TINY + 1] = {0, 0, 010, 0210, 03210, 043210};  // each key where it is

[[gnu::noinline]] static u32 tinyorder(int m, const int* below) {
    static std::vector<u32> orders[TINY + 1];
    std::vector<u32>& table = orders[m];
    if (table.empty()) {
        size_t size = 1;
        for (int t = 0; t < m; t++) size *= static_cast<size_t>(m);
        table.assign(size, 0);
    }
    size_t pattern = 0;
    for (int t = m; t-- > 0;) pattern = pattern * static_cast<size_t>(m) + static_cast<size_t>(below[t]);
    u32& order = table[pattern];
    if (order == 0) {
        int key[TINY], from[TINY];
        for (int t = 0; t < m; t++) {
            key[t] = below[t];
            from[t] = t;
        }
        const auto cmp = [&key](int a, int b) { return key[a] < key[b] ? -1 : key[a] > key[b] ? 1 : 0; };
        const auto swap = [&key, &from](int a, int b) {
            std::swap(key[a], key[b]);
            std::swap(from[a], from[b]);
        };
        if (quicksort(0, m - 1, cmp, swap)) return IDENTITY[m];  // Break: nothing kept, the sort stops
        u32 code = 0;
        for (int t = m; t-- > 0;) code = code * 8 + static_cast<u32>(from[t]);
        order = code + 1;
    }
    return order - 1;
}

// One turn of the quicksort's loop over the positions lo..hi with the pivot at hi: the range
// is partitioned, and the part the recursion goes into comes back in *rl..*rh while lo..hi
// become the part the loop goes on with. The two parts share no position. False when the range
// is done (fewer than two positions, or put in order at once) or on Break.
template <typename Cmp, typename Swap>
static bool qsturn(int& lo, int& hi, Cmp& cmp, Swap& swap, int* rl, int* rh) {
    if (pollbreak() || lo >= hi) return false;
    if (hi - lo == 1) {  // what the partition and its parts come to on two keys
        if constexpr (requires { cmp.swapif(lo, hi); }) cmp.swapif(lo, hi);
        else if (cmp(lo, hi) > 0) swap(lo, hi);
        return false;
    }
    if constexpr (requires { cmp.notbelow(lo, hi); })
        if (hi - lo < TINY) {
            const int m = hi - lo + 1;
            int below[TINY];
            if constexpr (requires { cmp.ranks(lo, m, below); }) {
                cmp.ranks(lo, m, below);
            } else {
                for (int a = 0; a < m; a++) {
                    int c = 0;
                    for (int b = 0; b < m; b++) c += !cmp.notbelow(lo + b, lo + a);
                    below[a] = c;
                }
            }
            // position lo + q takes the key first at lo + (order >> 3q & 7): records of fixed
            // size are copied there in one step, others moved by exchanges (where[t] is the
            // position the key first at lo + t has come to, at[q] the key now at lo + q)
            u32 order = tinyorder(m, below);
            if constexpr (requires { cmp.place(lo, m, order); }) {
                cmp.place(lo, m, order);
                return false;
            }
            int where[TINY], at[TINY];
            for (int t = 0; t < m; t++) where[t] = at[t] = t;
            for (int q = 0; q < m; q++, order >>= 3) {
                const int from = where[order & 7];
                if (from == q) continue;
                swap(lo + q, lo + from);
                where[at[q]] = from;
                at[from] = at[q];
            }
            return false;
        }
    if constexpr (requires { cmp.settle(lo, hi); })
        if (cmp.settle(lo, hi)) return false;
    int i = lo, k = 0;
    if (!partition(lo, hi, cmp, swap, &i, &k)) return false;
    if (k != 0 || i == hi) {
        swap(i, hi);
        *rl = lo;
        *rh = i - 1;
        lo = i + 1;
    } else {
        int m = i + 1;
        while (m < hi && cmp(m, hi) == 0) m++;
        swap(m, hi);
        *rl = m + 1;
        *rh = hi;
        int p = i - 1;
        while (p > lo && cmp(p, i) == 0) p--;
        hi = p;
    }
    return true;
}

// Quicksort of the positions lo..hi with the pivot at hi; cmp(a, b) compares the keys at two
// positions and swap exchanges them. Returns the Break flag.
template <typename Cmp, typename Swap>
static int quicksort(int lo, int hi, Cmp cmp, Swap swap) {
    int rl = 0, rh = 0;
    while (qsturn(lo, hi, cmp, swap, &rl, &rh))
        if (quicksort(rl, rh, cmp, swap)) return stopflag;
    return stopflag;
}

// The already-in-order test over lo..hi: 0 all equal, -1 ascending, 1 descending, 2 neither;
// -2 on Break.
template <typename Cmp>
static int ordertest(int lo, int hi, Cmp cmp) {
    int i = lo, f = 0;
    for (; i < hi; i++) {
        if (pollbreak()) return -2;
        if ((f = cmp(i, i + 1)) != 0) break;
    }
    if (f == 0) return 0;
    for (i++; i < hi; i++) {
        if (pollbreak()) return -2;
        int c = cmp(i, i + 1);
        if (c != 0 && c != f) return 2;
    }
    return f;
}

int sortwrk(std::span<const int> keys, int lo, int hi) {
    return quicksort(lo, hi, [keys](int i, int j) { return sortcmpr(keys, i, j); }, exch);
}

// ---- packed keys -------------------------------------------------------------------------------

namespace {

// How one key variable is copied out: its cell offset in a row, its storage type, and the first
// of the words it fills.
struct keyspec {
    i32 off;
    int type;
    int word;
};

// The keys of positions lo..hi, one record of stride words each: the key words, then the
// payload (a map entry or an index cell) in the last word. Each key's words compare as unsigned
// integers exactly as its values do: a byte, int or long as its stored integer raised above 0
// (the missing codes lie above every number and in the order of the values they stand for); any
// other number as the bits of its double, the sign bit flipped for positive and every bit for
// negative values (-0 taken as 0); a string of width w as (w+7)/8 words of its bytes in
// big-endian order, NUL-padded after its end, so that the words compare as strncmp does.
struct packedkeys {
    hugearray<u64> w;          // the records
    int stride = 0;            // words of a record
    int lo = 0;                // the position of the first record
    int hi = 0;                // the position of the last record
    bool intkey = false;       // one key, a byte, int or long: its word is its stored integer raised

    u64* rec(int p) { return w.get() + static_cast<size_t>(p - lo) * static_cast<size_t>(stride); }
    void touch(int p) { __builtin_prefetch(rec(p), 1); }
    u32 payload(int p) { return static_cast<u32>(rec(p)[stride - 1]); }

    // The word of a byte, int or long cell: its stored integer raised above 0 (below 2^32).
    template <int T>
    static u64 intword(const char* cell) {
        if constexpr (T == ST_BYTE) {
            return static_cast<u64>(static_cast<i64>(static_cast<signed char>(*cell)) + 128);
        } else if constexpr (T == ST_INT) {
            i16 c;
            std::memcpy(&c, cell, 2);
            return static_cast<u64>(static_cast<i64>(c) + 32768);
        } else {
            i32 c;
            std::memcpy(&c, cell, 4);
            return static_cast<u64>(static_cast<i64>(c) + 2147483648LL);
        }
    }

    // The word of a number.
    static u64 numword(double x) {
        if (x == 0) x = 0;  // -0 equals 0
        const u64 bits = std::bit_cast<u64>(x);
        return bits >> 63 ? ~bits : bits | (u64{1} << 63);
    }

    // Copies out the keys of the variables vars[0..nv) for positions lo..hi: rowof(p) is the row
    // of the observation at p, payof(p) what travels with it. False, with nothing kept, when a
    // value is not a number (it compares equal to everything, which no packed word can do) or
    // the memory is not there; the caller then sorts in place.
    template <typename RowOf, typename PayOf>
    bool pack(const int* vars, int nv, int first, int last, RowOf rowof, PayOf payof) {
        std::vector<keyspec> keys;
        int words = 0;
        for (int k = 0; k < nv; k++) {
            const int v = vars[k], t = typlist[v - 1];
            keys.push_back({mapi[v - 1], t, words});
            words += is_strtype(t) ? (t + 7) / 8 : 1;
        }
        lo = first;
        hi = last;
        stride = words + 1;
        intkey = nv == 1 && (keys[0].type == ST_BYTE || keys[0].type == ST_INT || keys[0].type == ST_LONG);
        const size_t n = static_cast<size_t>(last - first + 1);
        w = hugenew<u64>(n * static_cast<size_t>(stride));
        if (!w) return false;
        for (int p = first; p <= last; p++) {
            if (p + 8 <= last) {  // rows met in a scattered order (an index sort's) asked for ahead
                const char* ahead = rowof(p + 8);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + rowstride - 1);
            }
            u64* r = rec(p);
            const char* row = rowof(p);
            for (const keyspec& k : keys) {
                const char* cell = row + k.off;
                u64* out = r + k.word;
                switch (k.type) {
                case ST_BYTE: *out = intword<ST_BYTE>(cell); break;
                case ST_INT: *out = intword<ST_INT>(cell); break;
                case ST_LONG: *out = intword<ST_LONG>(cell); break;
                default:
                    if (is_strtype(k.type)) {
                        const int nw = (k.type + 7) / 8;
                        const size_t len = strnlen(cell, static_cast<size_t>(k.type));
                        for (int i = 0; i < nw; i++) {
                            const size_t at = 8 * static_cast<size_t>(i);
                            u64 v = 0;
                            if (at < len) std::memcpy(&v, cell + at, std::min<size_t>(8, len - at));
                            out[i] = std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
                        }
                    } else {
                        const double x = cell_double(cell, k.type);
                        if (x != x) {
                            w.reset();
                            return false;
                        }
                        *out = numword(x);
                    }
                }
            }
            r[stride - 1] = payof(p);
        }
        return true;
    }

    // A byte, int or long key alone (variable v) copied out in one pass straight into records
    // of one word, the raised value above and the payload below as sortwords takes them, with
    // its lowest and highest raised value in *mn and *mx: the pass that copies the keys also
    // finds their range, and no later pass narrows the records. The room is that of records of
    // two words, whose second half the radix sort of sortdistinctof uses (the system gives its
    // pages only when they are written). False when the memory is not there.
    template <typename RowOf, typename PayOf>
    bool packword(int v, int first, int last, RowOf rowof, PayOf payof, u64* mn, u64* mx) {
        const int t = typlist[v - 1];
        const size_t off = static_cast<size_t>(mapi[v - 1]);
        lo = first;
        hi = last;
        stride = 1;
        intkey = true;
        const size_t n = static_cast<size_t>(last - first + 1);
        w = hugenew<u64>(2 * n);
        if (!w) return false;
        const auto run = [&]<int T>(std::integral_constant<int, T>) {
            u64 low = ~u64{0}, high = 0;
            u64* out = w.get();
            for (int p = first; p <= last; p++) {
                if (p + 8 <= last) __builtin_prefetch(rowof(p + 8) + off);  // rows in a scattered order
                const u64 k = intword<T>(rowof(p) + off);
                low = std::min(low, k);
                high = std::max(high, k);
                *out++ = k << 32 | payof(p);
            }
            *mn = low;
            *mx = high;
        };
        if (t == ST_BYTE) run(std::integral_constant<int, ST_BYTE>{});
        else if (t == ST_INT) run(std::integral_constant<int, ST_INT>{});
        else run(std::integral_constant<int, ST_LONG>{});
        return true;
    }
};

// Puts the n records at from in ascending order of their keys: a least-significant-digit radix
// sort, a byte a pass, passes in which every key has the same byte left out. S is the words of a
// record: 2 for pairs (key, value), 1 for records of one word (a key below 2^32 above, the value
// below). to holds n records too and count 8 * 256 counts; stop() is asked before each pass
// that moves the records, and a true answer ends the sort at once (null returned, the records
// scattered over from and to). Returns the one of from and to that holds the result.
template <int S, typename Stop>
u64* radixsort(u64* from, u64* to, size_t n, size_t* count, Stop stop) {
    constexpr int DIGITS = S == 2 ? 8 : 4;  // the key's bytes
    const auto key = [](const u64* r, size_t i) { return S == 2 ? r[2 * i] : r[i] >> 32; };
    std::fill(count, count + DIGITS * 256, size_t{0});
    if (n == 0) return from;
    for (size_t i = 0; i < n; i++) {  // the counts of every byte of the keys, in one pass
        const u64 k = key(from, i);
        for (int d = 0; d < DIGITS; d++) count[static_cast<size_t>(d) * 256 + ((k >> (8 * d)) & 255)]++;
    }
    for (int d = 0; d < DIGITS; d++) {
        size_t* c = count + static_cast<size_t>(d) * 256;
        if (c[(key(from, 0) >> (8 * d)) & 255] == n) continue;  // one byte for every key
        if (stop()) return nullptr;
        size_t at = 0;
        for (int b = 0; b < 256; b++) {
            const size_t k = c[b];
            c[b] = at;
            at += k;
        }
        for (size_t i = 0; i < n; i++) {
            const size_t j = c[(key(from, i) >> (8 * d)) & 255]++;
            if constexpr (S == 2) {
                to[2 * j] = from[2 * i];
                to[2 * j + 1] = from[2 * i + 1];
            } else {
                to[j] = from[i];
            }
        }
        std::swap(from, to);
    }
    return from;
}

// radixsort of the pairs (key, value) pr[0..m), to the end.
u64* radixpairs(u64* pr, u64* tmp, size_t m, size_t* count) {
    return radixsort<2>(pr, tmp, m, count, [] { return false; });
}

// The comparison of the key words w..words-1 of two records.
int cmpwords(const u64* x, const u64* y, int w, int words) {
    for (int i = w; i < words; i++)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}

// Puts the record numbers idx[0..m) (of the records of stride words from base) in ascending
// order of their key words w..words-1: by word w with the radix sort, then each run that word
// leaves equal by the words after it; a few records by insertion. pr and tmp hold 2m words.
void orderwords(const u64* base, int stride, int words, u32* idx, size_t m, int w, u64* pr, u64* tmp, size_t* count) {
    const auto rec = [base, stride](u32 i) { return base + static_cast<size_t>(i) * static_cast<size_t>(stride); };
    if (m < 2) return;
    if (m <= 16) {
        for (size_t i = 1; i < m; i++) {
            const u32 v = idx[i];
            size_t j = i;
            for (; j > 0 && cmpwords(rec(idx[j - 1]), rec(v), w, words) > 0; j--) idx[j] = idx[j - 1];
            idx[j] = v;
        }
        return;
    }
    for (size_t i = 0; i < m; i++) {
        pr[2 * i] = rec(idx[i])[w];
        pr[2 * i + 1] = idx[i];
    }
    const u64* sorted = radixpairs(pr, tmp, m, count);
    for (size_t i = 0; i < m; i++) idx[i] = static_cast<u32>(sorted[2 * i + 1]);
    if (w + 1 == words) return;
    for (size_t a = 0; a < m;) {  // the runs, found from the records (pr and tmp are reused)
        size_t b = a + 1;
        while (b < m && rec(idx[b])[w] == rec(idx[a])[w]) b++;
        if (b - a > 1) orderwords(base, stride, words, idx + a, b - a, w + 1, pr, tmp, count);
        a = b;
    }
}

// A range of positions whose keys are all different has one order, whatever the partitions
// would do on it, so the quicksort may put it in that order at once. A range the recursion
// reaches, of LEAST to MOST records, is sorted on a copy by the radix sort and taken when no
// two neighbours there have the same key. Else the quicksort goes on from the records as they
// were, but the copy has shown the keys every position of the range ends with: the ranges
// inside it that the recursion reaches later are taken (sorted the same way) exactly when they
// hold none of the ties it has shown, without a try. When the records sorted in vain far
// outnumber those taken, the keys are full of ties and the tries stop.
struct settler {
    static constexpr int LEAST = 24;
    static constexpr int MOST = 16384;
    std::vector<u64> a, b, c;      // the copy, and the room of the radix sort
    std::vector<u32> idx;          // the record numbers, for keys of several words
    std::vector<size_t> count;     // the counts of the radix sort
    std::vector<int> ties;         // ties[i]: ties of neighbours in the range's first i + 1 sorted keys
    int wl = 1, wh = 0;            // the range last found to hold ties (none yet)
    i64 taken = 0, vain = 0;       // records put in order, and sorted in vain
    bool on = false;

    explicit settler(int stride) {
        try {
            a.resize(static_cast<size_t>(MOST) * static_cast<size_t>(std::max(stride, 2)));
            b.resize(2 * static_cast<size_t>(MOST));
            c.resize(2 * static_cast<size_t>(MOST));
            idx.resize(static_cast<size_t>(MOST));
            count.resize(8 * 256);
            ties.resize(static_cast<size_t>(MOST));
            on = true;
        } catch (const std::bad_alloc&) {
        }
    }

    // Sorts the n records of stride words (words of them the key) from base on the copy; the
    // sorted records for a key of one word (the records are pairs of key and payload), else
    // null with idx holding the record numbers in order.
    const u64* sortcopy(const u64* base, int stride, int words, size_t n) {
        if (words == 1) {
            std::memcpy(a.data(), base, 2 * n * sizeof(u64));
            return radixpairs(a.data(), b.data(), n, count.data());
        }
        for (size_t i = 0; i < n; i++) idx[i] = static_cast<u32>(i);
        orderwords(base, stride, words, idx.data(), n, 0, b.data(), c.data(), count.data());
        return nullptr;
    }

    // Whether sorted keys q - 1 and q are the same.
    bool tie(const u64* sorted, const u64* base, size_t sw, int words, size_t q) const {
        if (sorted) return sorted[2 * q] == sorted[2 * q - 2];
        return cmpwords(base + idx[q - 1] * sw, base + idx[q] * sw, 0, words) == 0;
    }

    // Puts the sorted copy of the n records at base in their place.
    void put(const u64* sorted, u64* base, size_t sw, size_t n) {
        if (!sorted) {
            for (size_t q = 0; q < n; q++) std::memcpy(a.data() + q * sw, base + idx[q] * sw, sw * sizeof(u64));
            sorted = a.data();
        }
        std::memcpy(base, sorted, n * sw * sizeof(u64));
    }

    // The records of positions l..h (stride words from base, words of them the key) put in
    // order when their keys are all different: true; else false with the records untouched.
    bool tryorder(u64* base, int stride, int words, int l, int h) {
        const int m = h - l + 1;
        if (!on || m < LEAST) return false;
        const size_t n = static_cast<size_t>(m), sw = static_cast<size_t>(stride);
        if (wl <= l && h <= wh) {  // inside a range whose ties are known
            if (ties[static_cast<size_t>(h - wl)] != ties[static_cast<size_t>(l - wl)]) return false;
            put(sortcopy(base, stride, words, n), base, sw, n);
            taken += m;
            return true;
        }
        if (m > MOST) return false;
        const u64* sorted = sortcopy(base, stride, words, n);
        ties[0] = 0;
        for (size_t q = 1; q < n; q++) ties[q] = ties[q - 1] + tie(sorted, base, sw, words, q);
        if (ties[n - 1] == 0) {
            put(sorted, base, sw, n);
            taken += m;
            return true;
        }
        wl = l;
        wh = h;
        vain += m;
        if (vain >= 2 * static_cast<i64>(MOST) && 4 * taken < vain) on = false;
        return false;
    }
};

// The comparison and exchange of the records at two positions; K the key words when known
// when compiled (0: read from the record's stride). The comparison is the object itself.
template <int K>
struct packedops {
    u64* first;  // the record of position lo
    int lo;
    int stride;  // words of a record when K is 0
    settler* st = nullptr;  // puts ranges of all different keys in order at once, if any
    const u64* at(int p) const { return first + static_cast<ptrdiff_t>(p - lo) * (K ? K + 1 : stride); }
    u64* at(int p) { return first + static_cast<ptrdiff_t>(p - lo) * (K ? K + 1 : stride); }
    int operator()(int a, int b) const {
        const u64* x = at(a);
        const u64* y = at(b);
        const int n = K ? K : stride - 1;
        for (int i = 0; i < n; i++)
            if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
        return 0;
    }
    bool notbelow(int a, int b) const {
        if constexpr (K == 1) return at(a)[0] >= at(b)[0];
        else return (*this)(a, b) >= 0;
    }
    bool notabove(int a, int b) const {
        if constexpr (K == 1) return at(a)[0] <= at(b)[0];
        else return (*this)(a, b) <= 0;
    }
    template <bool GE>
    u64 marks(int from, int count, int piv) const
        requires(K == 1)
    {
        return wordmarks<2, GE>(at(from), count, at(piv)[0]);
    }
    void ranks(int from, int m, int* below) const
        requires(K == 1)
    {
        wordranks<2>(at(from), m, ~u64{0}, below);
    }
    void place(int from, int m, u32 order)
        requires(K == 1)
    {
        wordplace<2>(at(from), m, order);
    }
    void swapif(int a, int b)
        requires(K == 1)
    {
        wordswapif<2>(at(a), at(b), ~u64{0});
    }
    u64 downmarks(int from, int piv) const
        requires(K == 1)
    {
        return worddownmarks<2>(at(from), at(piv)[0]);
    }
    u64 bothmarks(int from, int count, int piv, u64* below) const
        requires(K == 1)
    {
        return wordmarks2<2>(at(from), count, at(piv)[0], at(piv)[0], below);
    }
    void swap(int a, int b) {
        u64* x = at(a);
        u64* y = at(b);
        const int n = K ? K + 1 : stride;
        for (int i = 0; i < n; i++) std::swap(x[i], y[i]);
    }
    bool settle(int l, int h) const {
        return st && st->tryorder(first + static_cast<ptrdiff_t>(l - lo) * (K ? K + 1 : stride), K ? K + 1 : stride, K ? K : stride - 1, l, h);
    }
};

// Runs body(cmp, swap) with the comparison and exchange of the packed records, compiled for
// the common numbers of key words.
template <typename Body>
int withpacked(packedkeys* pk, Body body, settler* st = nullptr) {
    auto run = [&](auto ops) { return body(ops, [ops](int a, int b) mutable { ops.swap(a, b); }); };
    switch (pk->stride - 1) {
    case 1: return run(packedops<1>{pk->w.get(), pk->lo, pk->stride, st});
    case 2: return run(packedops<2>{pk->w.get(), pk->lo, pk->stride, st});
    case 3: return run(packedops<3>{pk->w.get(), pk->lo, pk->stride, st});
    default: return run(packedops<0>{pk->w.get(), pk->lo, pk->stride, st});
    }
}

// A stored-integer key alone whose values repeat often is sorted on records of one word: the
// key's raised value (below 2^32) in the upper half, the payload in the lower, which compare
// and exchange as the packed records do, in half the memory.
struct wordops {
    u64* first;  // the record of position lo
    int lo;
    u32 at(int p) const { return static_cast<u32>(first[p - lo] >> 32); }
    int operator()(int a, int b) const {
        const u32 x = at(a), y = at(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    bool notbelow(int a, int b) const { return at(a) >= at(b); }
    bool notabove(int a, int b) const { return at(a) <= at(b); }
    template <bool GE>
    u64 marks(int from, int count, int piv) const {  // a key not below: a record not below key * 2^32
        const u64 k = u64{at(piv)} << 32;
        return wordmarks<1, GE>(first + (from - lo), count, GE ? k : k | 0xffffffffu);
    }
    void ranks(int from, int m, int* below) const { wordranks<1>(first + (from - lo), m, ~u64{0xffffffffu}, below); }
    void place(int from, int m, u32 order) const { wordplace<1>(first + (from - lo), m, order); }
    void swapif(int a, int b) const { wordswapif<1>(first + (a - lo), first + (b - lo), ~u64{0xffffffffu}); }
    u64 downmarks(int from, int piv) const { return worddownmarks<1>(first + (from - lo), u64{at(piv)} << 32 | 0xffffffffu); }
    u64 bothmarks(int from, int count, int piv, u64* below) const {
        const u64 k = u64{at(piv)} << 32;
        return wordmarks2<1>(first + (from - lo), count, k, k | 0xffffffffu, below);
    }
    void swap(int a, int b) const { std::swap(first[a - lo], first[b - lo]); }
    void touch(int p) const { __builtin_prefetch(first + (p - lo), 1); }
};

// Keys that are all different have one ascending order, whatever shuffle and partitions lead
// there, so stored integers (a byte, int or long key alone) that can be shown to be all
// different are put in order directly: a least-significant-digit radix sort, a byte a pass
// (passes in which every key has the same byte left out). They are shown different by a bitmap
// of their range when it is at most 64 bits a key, looked at until the first repeat; other keys,
// where only sorting would show it, go to the quicksort. S is the words of a record: 2 for the
// packed records (key, payload), 1 for records of one word (key above, payload below), whose
// radix sort uses the second half of the room packword made; mn and mx are the lowest and
// highest key. 1 when the keys were all different and are now in order; 0, the records
// untouched, when a key repeats or the range is too wide to tell; -1 when Break was pressed
// while the records were being moved (the caller copies them out again).
template <int S>
int sortdistinctof(packedkeys* pk, u64 mn, u64 mx) {
    const size_t n = static_cast<size_t>(pk->hi - pk->lo + 1);
    if (n < 64) return 0;
    u64* w = pk->w.get();
    auto key = [](const u64* r, size_t i) { return S == 2 ? r[2 * i] : r[i] >> 32; };
    const u64 range = mx - mn + 1;
    if (range > 64 * static_cast<u64>(n)) return 0;
    {
        // zeros the system gives page by page as they are first touched: a repeat found early
        // costs only the pages looked at
        const std::unique_ptr<u64[], freer> seen(static_cast<u64*>(std::calloc(static_cast<size_t>((range + 63) / 64), sizeof(u64))));
        if (!seen) return 0;
        bool repeat = false;
        for (size_t from = 0; from < n && !repeat; from += 4096) {
            const size_t to = std::min(n, from + 4096);
            for (size_t i = from; i < to; i++) {
                const u64 b = key(w, i) - mn;
                u64& word = seen[static_cast<size_t>(b >> 6)];
                const u64 bit = u64{1} << (b & 63);
                repeat |= (word & bit) != 0;
                word |= bit;
            }
        }
        if (repeat) return 0;
    }
    hugearray<u64> tmp;
    if constexpr (S == 2) {
        tmp = hugenew<u64>(2 * n);
        if (!tmp) return 0;
    }
    std::vector<size_t> count(8 * 256);
    const u64* from = radixsort<S>(w, S == 2 ? tmp.get() : w + n, n, count.data(), [] { return pollbreak() != 0; });
    if (!from) return -1;
    if (from != w) {  // the sorted records are in the other buffer
        if constexpr (S == 2) pk->w = std::move(tmp);
        else std::memcpy(w, from, n * sizeof(u64));
    }
    return 1;
}

// sortdistinctof on the packed records of a stored-integer key alone; 0 for any other key.
int sortdistinct(packedkeys* pk) {
    if (pk->stride != 2 || !pk->intkey) return 0;
    const size_t n = static_cast<size_t>(pk->hi - pk->lo + 1);
    const u64* w = pk->w.get();
    u64 mn = w[0], mx = w[0];
    for (size_t i = 1; i < n; i++) {
        mn = std::min(mn, w[2 * i]);
        mx = std::max(mx, w[2 * i]);
    }
    return sortdistinctof<2>(pk, mn, mx);
}

// The shuffle of the sorts: n exchanges of two positions of the draw range, each drawn as b
// then a. The draws are made a few exchanges ahead, so that touch(p) can ask for the memory of
// a position before its exchange comes (the exchanges themselves stay in their order).
template <typename Swap, typename Touch>
void shuffle(int lo, int hi, int n, Swap swap, Touch touch) {
    srndobs(lo, hi);
    constexpr int AHEAD = 32;
    int ring[2 * AHEAD];
    const int first = n < AHEAD ? n : AHEAD;
    for (int d = 0; d < first; d++) {
        ring[2 * d] = rndobs();      // b
        ring[2 * d + 1] = rndobs();  // a
        touch(ring[2 * d]);
        touch(ring[2 * d + 1]);
    }
    for (int d = 0; d < n; d++) {
        const int at = 2 * (d % AHEAD);
        const int b = ring[at], a = ring[at + 1];
        swap(a, b);
        if (d + AHEAD < n) {
            ring[at] = rndobs();
            ring[at + 1] = rndobs();
            touch(ring[at]);
            touch(ring[at + 1]);
        }
    }
}
template <typename Swap>
void shuffle(int lo, int hi, int n, Swap swap) {
    shuffle(lo, hi, n, swap, [](int) {});
}

// The quicksort of records of one word built once more for processors with the wide
// instructions, with everything a turn calls written into one body; the parts a turn leaves wait
// on a stack of their own, the larger one kept and the smaller taken next (the parts are apart,
// so the order they are taken in changes nothing, and the stack needs at most one entry for each
// halving of the range). Returns the Break flag.
[[gnu::target("avx512f,bmi,bmi2,lzcnt,popcnt"), gnu::flatten]] static int quicksortwide(int lo, int hi, wordops cmp) {
    const auto swap = [&cmp](int a, int b) { cmp.swap(a, b); };
    struct part {
        int lo, hi;
    };
    part stack[64];
    int top = 0;
    for (;;) {
        int rl = 0, rh = 0;
        while (qsturn(lo, hi, cmp, swap, &rl, &rh)) {
            const bool larger = rh - rl > hi - lo;  // keep the larger part, go on with the smaller
            const int l = lo, h = hi;
            lo = larger ? lo : rl;
            hi = larger ? hi : rh;
            rl = larger ? rl : l;
            rh = larger ? rh : h;
            if (top == 64) {
                if (quicksort(rl, rh, cmp, swap)) return stopflag;
            } else {
                stack[top++] = {rl, rh};
            }
        }
        if (stopflag || top == 0) return stopflag;
        --top;
        lo = stack[top].lo;
        hi = stack[top].hi;
    }
}

// The shuffle of the given number of exchanges and the quicksort of the records of a stored-
// integer key alone, as records of one word (packed records are turned into them in place;
// pk->payload still answers).
// Returns the Break flag.
int sortwords(packedkeys* pk, int shuffles) {
    u64* w = pk->w.get();
    if (pk->stride == 2) {  // packed records narrowed in place
        const size_t n = static_cast<size_t>(pk->hi - pk->lo + 1);
        for (size_t i = 0; i < n; i++) w[i] = w[2 * i] << 32 | (w[2 * i + 1] & 0xffffffffu);
        pk->stride = 1;
    }
    const wordops ops{w, pk->lo};
    const auto swap = [&ops](int a, int b) { ops.swap(a, b); };
    shuffle(pk->lo, pk->hi, shuffles, swap, [&ops](int p) { ops.touch(p); });
    return widemarks() ? quicksortwide(pk->lo, pk->hi, ops) : quicksort(pk->lo, pk->hi, ops, swap);
}

}  // namespace

// ---- the sort engine ------------------------------------------------------------------------------

// The shuffle and quicksort of observations lo..hi on their packed keys, or on the map itself
// when the keys cannot be packed; returns the Break flag.
static int shufflesort(std::span<const int> keys, int lo, int hi) {
    packedkeys pk;
    const auto rowof = [](int p) -> const char* { return obsrow(p); };
    const auto payof = [](int p) { return static_cast<u32>(maprow(p - 1)); };
    // A byte, int or long key alone goes to records of one word at once (see packword), which
    // its quicksort takes too: half the memory of the packed records, and more of them at a time
    // in the processor's registers and caches.
    const int t0 = keys.size() == 1 ? typlist[keys[0] - 1] : 0;
    const bool oneint = t0 == ST_BYTE || t0 == ST_INT || t0 == ST_LONG;
    u64 mn = 0, mx = 0;
    // On the map itself: a Break puts back the map the sort began with.
    const auto onmap = [keys, lo, hi] {
        std::vector<i32> was(static_cast<size_t>(hi - lo + 1));
        for (int p = lo; p <= hi; p++) was[static_cast<size_t>(p - lo)] = maprow(p - 1);
        shuffle(lo, hi, hi - lo + 1, exch);
        const int rc = sortwrk(keys, lo, hi);
        if (rc)
            for (int p = lo; p <= hi; p++) setmaprow(p - 1, was[static_cast<size_t>(p - lo)]);
        return rc;
    };
    // The plain sort, with the fast paths turned off: the same shuffle and quicksort on the map.
    if (plainpath(PLAIN_RADIX)) return onmap();
    const bool packed = oneint ? pk.packword(keys[0], lo, hi, rowof, payof, &mn, &mx)
                               : pk.pack(keys.data(), static_cast<int>(keys.size()), lo, hi, rowof, payof);
    if (!packed) return onmap();
    int rc = 0;
    const int distinct = oneint ? sortdistinctof<1>(&pk, mn, mx) : 0;
    if (distinct < 0 && !pk.packword(keys[0], lo, hi, rowof, payof, &mn, &mx)) return onmap();
    if (distinct == 1) {
        srndobs(lo, hi);
        skipdraws(2 * static_cast<i64>(hi - lo + 1));
    } else if (oneint) {
        rc = sortwords(&pk, hi - lo + 1);
    } else {
        settler st(pk.stride);
        rc = withpacked(
            &pk,
            [lo, hi, &pk](auto cmp, auto swap) {
                shuffle(lo, hi, hi - lo + 1, swap, [&pk](int p) { pk.touch(p); });
                return quicksort(lo, hi, cmp, swap);
            },
            &st);
    }
    // The map takes the order only once the sort is whole: after a Break it stays as it was.
    if (rc) return rc;
    for (int p = lo; p <= hi; p++) setmaprow(p - 1, static_cast<i32>(pk.payload(p)));
    return 0;
}

int syssort_u(std::span<const int> keys, int lo, int hi, int stable, bool* moved) {
    int order = lo < hi ? ordertest(lo, hi, [keys](int i, int j) { return sortcmpr(keys, i, j); }) : 0;
    if (moved) *moved = false;
    // A Break leaves the observations, and so the order they are known to have, as they were.
    if (order == -2) return stopflag;
    if (order != 0 && order != 2) srtlist[0] = 0;
    if (order == 1) {
        for (int h = 0; h <= (hi - lo + 1) / 2 - 1; h++) exch(lo + h, hi - h);
    } else if (order == 2) {
        if (shufflesort(keys, lo, hi)) return stopflag;
        srtlist[0] = 0;
        orderrows();
    }
    if (order == 1) orderrows();
    if (moved) *moved = order == 1 || order == 2;
    if (lo == 1 && hi == nobs) setsortedby(keys.first(keys.size() - (stable ? 1 : 0)));
    return 0;
}

int syssort(std::span<const int> keys, int lo, int hi, int stable, bool* moved) {
    if (moved) *moved = false;
    if (lo >= hi || !stable) return syssort_u(keys, lo, hi, 0, moved);
    if (static_cast<int>(keys.size()) + 1 >= maxvrl) return error(RC_TOOMANYVARS);
    addwrkvar(0, 0);
    int w = addwrkvar(ST_LONG, 1);
    if (w < 0) return -w;
    for (int k = lo; k <= hi; k++) istore(w, k, k);
    std::vector<int> withw(keys.begin(), keys.end());
    withw.push_back(w);
    int rc = syssort_u(withw, lo, hi, 1, moved);
    if (w == nvar) nvar--;
    return rc;
}

int syssort(const cmdline& line, int stable, bool* moved) {
    return syssort(sortkeys(line), line.first, line.last, stable, moved);
}

// ---- sort by an index variable ------------------------------------------------------------------------

bool chkorder(std::span<const int> keys, int var) {
    if (!sortedby(keys) || typlist[var - 1] != ST_LONG) return false;
    for (int j = 1; j <= nobs; j++)
        if (idata(var, j) != j) return false;
    return true;
}

void orderonindex(int var) {
    if (typlist[var - 1] != ST_LONG) return;
    for (int i = 1; i <= nobs; i++) {
        for (;;) {
            int v = idata(var, i);
            if (v == i) break;
            if (v < 1 || v > nobs || idata(var, v) == v) return;
            exch(i, v);
        }
    }
}

int sysidxsort(std::span<const int> keys, const char* name, int allowbreak) {
    int prev = allowbreak ? -1 : setbreak(0);
    int rc = 0;
    int idx = sysfindvar(name);
    // The list recorded ends after the keys, which name each variable once there.
    const size_t n = distinctkeys(keys).size();
    if (!idx) {
        rc = errret(("variable " + std::string(name) + " not found\n").c_str(), RC_NOTFOUND);
    } else if (chkorder(keys, idx)) {
        srtlist[n] = 0;
    } else {
        orderonindex(idx);
        std::vector<int> withidx(keys.begin(), keys.end());
        withidx.push_back(idx);
        rc = syssort(withidx, 1, nobs, 0);
        if (rc == 0) srtlist[n] = 0;
        orderrows();
    }
    if (prev >= 0) setbreak(prev);
    return rc;
}

int mkidxvar(std::span<char> namebuf) {
    mktmpvn(namebuf);
    if (int rc = addvar(namebuf.data(), ST_LONG)) return rc;
    int v = nvar;
    for (int j = 1; j <= nobs; j++) istore(v, j, j);
    return 0;
}

// ---- index sorts ----------------------------------------------------------------------------------------

static int idxcell(int idx, int k) { return idata(idx, k); }

static void myexch(int idx, int i, int j) {
    i32 a = idata(idx, i);
    istore(idx, i, idata(idx, j));
    istore(idx, j, a);
}

// The already-in-order test, reversal, shuffle and quicksort of the cells first..last under
// the comparison cmp and exchange swap. Returns the Break flag.
template <typename Cmp, typename Swap>
static int sortcells_u(int first, int last, int shuffles, Cmp cmp, Swap swap) {
    int order = first < last ? ordertest(first, last, cmp) : 0;
    if (order == -2) return stopflag;
    if (order == 1) {
        for (int i = first, j = last; i < j; i++, j--) swap(i, j);
    } else if (order == 2) {
        shuffle(first, last, shuffles, swap);
        quicksort(first, last, cmp, swap);
    }
    return stopflag;
}

// Sorts the cells first..last of the index variable by the variables vars[0..nv): all equal or
// ascending stays, descending is reversed, anything else is shuffled with the given number of
// exchanges and quicksorted; on the packed keys of the observations the cells name when they
// can be packed (stored integers all different are then put in order directly), else on the
// cells themselves. Returns the Break flag.
static int sortcells(const int* vars, int nv, int idx, int first, int last, int shuffles) {
    packedkeys pk;
    const auto rowof = [idx](int p) -> const char* { return obsrow(idxcell(idx, p)); };
    const auto payof = [idx](int p) { return static_cast<u32>(idxcell(idx, p)); };
    const auto oncells = [=]() {
        auto cmp = [vars, nv, idx](int a, int b) {
            int i = idxcell(idx, a), j = idxcell(idx, b);
            for (int k = 0; k < nv; k++)
                if (int c = cmpvar(vars[k], i, j)) return c;
            return 0;
        };
        return sortcells_u(first, last, shuffles, cmp, [idx](int i, int j) { myexch(idx, i, j); });
    };
    if (first >= last || !pk.pack(vars, nv, first, last, rowof, payof)) return oncells();
    const int order = withpacked(&pk, [=](auto cmp, auto) { return ordertest(first, last, cmp); });
    if (order == -2) return stopflag;
    if (order == 1) {
        withpacked(&pk, [=](auto, auto swap) {
            for (int i = first, j = last; i < j; i++, j--) swap(i, j);
            return 0;
        });
    } else if (order == 2) {
        const int direct = sortdistinct(&pk);
        if (direct < 0 && !pk.pack(vars, nv, first, last, rowof, payof)) return oncells();
        if (direct == 1) {
            srndobs(first, last);
            skipdraws(2 * static_cast<i64>(shuffles));
        } else if (pk.intkey) {
            sortwords(&pk, shuffles);
        } else {
            settler st(pk.stride);
            withpacked(
                &pk,
                [=, &pk](auto cmp, auto swap) {
                    shuffle(first, last, shuffles, swap, [&pk](int p) { pk.touch(p); });
                    return quicksort(first, last, cmp, swap);
                },
                &st);
        }
    }
    if (order == 1 || order == 2)
        for (int p = first; p <= last; p++) istore(idx, p, static_cast<i32>(pk.payload(p)));
    return stopflag;
}

int sortvar0(int var, int idx, int first, int last) {
    if (srtlist[0] == var) return stopflag;
    return sortcells(&var, 1, idx, first, last, (last - first + 1) / 2);
}

int sortvar(int var, int idx, int first, int last, int missvar) {
    sortvarm = last;
    int front = first;
    for (int k = first; k <= last; k++) {
        bool kept = selobs(k);
        if (kept && missvar) {
            int t = typlist[missvar - 1];
            char buf[246];
            kept = is_strtype(t) ? skorvi_data(missvar, k, buf)[0] != 0 : !ismissing(dorir_data(missvar, k));
        }
        if (kept)
            istore(idx, front++, k);
        else
            istore(idx, sortvarm--, k);
    }
    return sortvar0(var, idx, first, sortvarm);
}

int sortvar1(const int* vars, int idx, int first, int last, int skipifsorted) {
    int n = 0;
    while (vars[n]) n++;
    if (skipifsorted && sortedby({vars, static_cast<size_t>(n)})) return stopflag;
    return sortcells(vars, n, idx, first, last, (last - first) / 2);
}

// ---- the sorted-by list -------------------------------------------------------------------------------------

std::vector<int> distinctkeys(std::span<const int> keys) {
    std::vector<int> out;
    std::vector<bool> seen;
    for (int v : keys) {
        const size_t i = static_cast<size_t>(std::max(v, 0));
        if (i >= seen.size()) seen.resize(i + 1);
        if (seen[i]) continue;
        seen[i] = true;
        out.push_back(v);
    }
    return out;
}

void setsortedby(std::span<const int> keys) {
    const std::vector<int> own = distinctkeys(keys);
    for (size_t k = 0; k < own.size(); k++) srtlist[k] = static_cast<i16>(own[k]);
    srtlist[own.size()] = 0;
}

bool sortedby(std::span<const int> keys) {
    const std::vector<int> own = distinctkeys(keys);
    for (size_t k = 0; k < own.size(); k++)
        if (srtlist[k] != own[k]) return false;
    return true;
}

int var_in_sort(int var) {
    for (int i = 0; srtlist[i]; i++)
        if (srtlist[i] == var) return i;
    return -1;
}

void reset_sort(int i) {
    if (i >= 0 && i < maxvrl) srtlist[i] = 0;
}

void sortwithadded(int j) {
    if (j < 2 || j > nobs) return;
    for (int i = 0; srtlist[i]; i++) {
        const int c = cmpvar(srtlist[i], j - 1, j);
        if (c < 0) return;
        if (c > 0) {
            srtlist[i] = 0;
            return;
        }
    }
}

void dropvar(int v) {
    cmdline line;
    line.vars = &v;
    line.nvars = 1;
    drop2(line, 0);
}

}  // namespace dorir
