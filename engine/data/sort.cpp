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
// later passes over the data read memory in order. The sort command is in sortcmd.cpp.
#include "engine/data/sort.h"

#include <bit>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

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

static const resetter reset_here({sortvarm, seed, drawbase, drawdiff});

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

int sortcmpr(int i, int j) {
    for (int k = 0; k < lnvar; k++)
        if (int c = cmpvar(varlist_vr[k], i, j)) return c;
    return 0;
}

// ---- the quicksort -----------------------------------------------------------------------------

// Quicksort of the positions lo..hi with the pivot at hi; cmp(a, b) compares the keys at two
// positions and swap exchanges them. Returns the Break flag.
template <typename Cmp, typename Swap>
static int quicksort(int lo, int hi, Cmp cmp, Swap swap) {
    for (;;) {
        if (pollbreak() || lo >= hi) return stopflag;
        int i = lo - 1, j = hi, k = 0;
        for (;;) {
            if (pollbreak()) return stopflag;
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
        if (k != 0 || i == hi) {
            swap(i, hi);
            if (quicksort(lo, i - 1, cmp, swap)) return stopflag;
            lo = i + 1;
        } else {
            int m = i + 1;
            while (m < hi && cmp(m, hi) == 0) m++;
            swap(m, hi);
            if (quicksort(m + 1, hi, cmp, swap)) return stopflag;
            int p = i - 1;
            while (p > lo && cmp(p, i) == 0) p--;
            hi = p;
        }
    }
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

int sortwrk(int lo, int hi) { return quicksort(lo, hi, sortcmpr, exch); }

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
// payload (a map entry or an index cell) in the last word. A number becomes one word whose
// unsigned order is the order of doubles (-0 taken as 0); a string of width w becomes (w+7)/8
// words of its bytes in big-endian order, NUL-padded after its end, so that the words compare
// as the bytes do under strncmp.
struct packedkeys {
    std::vector<u64> w;  // the records
    int stride = 0;      // words of a record
    int lo = 0;          // the position of the first record

    u64* rec(int p) { return w.data() + static_cast<size_t>(p - lo) * static_cast<size_t>(stride); }
    u32 payload(int p) { return static_cast<u32>(rec(p)[stride - 1]); }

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
        stride = words + 1;
        const size_t n = static_cast<size_t>(last - first + 1);
        try {
            w.assign(n * static_cast<size_t>(stride), 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (int p = first; p <= last; p++) {
            u64* r = rec(p);
            const char* row = rowof(p);
            for (const keyspec& k : keys) {
                const char* cell = row + k.off;
                if (is_strtype(k.type)) {
                    u64* out = r + k.word;
                    for (int b = 0; b < k.type && cell[b]; b++)
                        out[b / 8] |= static_cast<u64>(static_cast<unsigned char>(cell[b])) << (56 - 8 * (b % 8));
                    continue;
                }
                double x = cell_double(cell, k.type);
                if (x != x) {
                    w.clear();
                    return false;
                }
                if (x == 0) x = 0;  // -0 equals 0
                const u64 bits = std::bit_cast<u64>(x);
                r[k.word] = bits >> 63 ? ~bits : bits | (u64{1} << 63);
            }
            r[stride - 1] = payof(p);
        }
        return true;
    }
};

// The comparison and exchange of the records at two positions; K the key words when known
// when compiled (0: read from the record's stride).
template <int K>
struct packedops {
    packedkeys* pk;
    int compare(int a, int b) const {
        const u64* x = pk->rec(a);
        const u64* y = pk->rec(b);
        const int n = K ? K : pk->stride - 1;
        for (int i = 0; i < n; i++)
            if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
        return 0;
    }
    void swap(int a, int b) const {
        u64* x = pk->rec(a);
        u64* y = pk->rec(b);
        const int n = K ? K + 1 : pk->stride;
        for (int i = 0; i < n; i++) std::swap(x[i], y[i]);
    }
};

// Runs body(cmp, swap) with the comparison and exchange of the packed records, compiled for
// the common numbers of key words.
template <typename Body>
int withpacked(packedkeys* pk, Body body) {
    auto run = [&](auto ops) {
        return body([ops](int a, int b) { return ops.compare(a, b); }, [ops](int a, int b) { ops.swap(a, b); });
    };
    switch (pk->stride - 1) {
    case 1: return run(packedops<1>{pk});
    case 2: return run(packedops<2>{pk});
    case 3: return run(packedops<3>{pk});
    default: return run(packedops<0>{pk});
    }
}

// The shuffle of the sorts: n exchanges of two positions of the draw range, each drawn as b
// then a.
template <typename Swap>
void shuffle(int lo, int hi, int n, Swap swap) {
    srndobs(lo, hi);
    for (; n > 0; n--) {
        int b = rndobs();
        int a = rndobs();
        swap(a, b);
    }
}

}  // namespace

// ---- the sort engine ------------------------------------------------------------------------------

// The shuffle and quicksort of observations lo..hi on their packed keys, or on the map itself
// when the keys cannot be packed; returns the Break flag.
static int shufflesort(int lo, int hi) {
    packedkeys pk;
    const auto rowof = [](int p) -> const char* {
        return xtraptr + static_cast<size_t>(mapj[p - 1]) * static_cast<size_t>(syslrecl);
    };
    const auto payof = [](int p) { return static_cast<u32>(mapj[p - 1]); };
    if (!pk.pack(varlist_vr, lnvar, lo, hi, rowof, payof)) {
        shuffle(lo, hi, hi - lo + 1, exch);
        return sortwrk(lo, hi);
    }
    const int rc = withpacked(&pk, [lo, hi](auto cmp, auto swap) {
        shuffle(lo, hi, hi - lo + 1, swap);
        return quicksort(lo, hi, cmp, swap);
    });
    for (int p = lo; p <= hi; p++) mapj[p - 1] = static_cast<i32>(pk.payload(p));
    return rc;
}

int syssort_u(int stable) {
    const int lo = nobs1, hi = nobs2;
    int order = lo < hi ? ordertest(lo, hi, sortcmpr) : 0;
    if (order == -2) {
        srtlist[0] = 0;
        return stopflag;
    }
    if (order != 0) srtlist[0] = 0;
    if (order == 1) {
        for (int h = 0; h <= (hi - lo + 1) / 2 - 1; h++) exch(lo + h, hi - h);
    } else if (order == 2) {
        const int rc = shufflesort(lo, hi);
        orderrows();
        if (rc) {
            srtlist[0] = 0;
            return stopflag;
        }
    }
    if (order == 1) orderrows();
    if (lo == 1 && hi == nobs) {
        int n = stable ? lnvar - 1 : lnvar;
        for (int k = 0; k < n; k++) srtlist[k] = static_cast<i16>(varlist_vr[k]);
        srtlist[n] = 0;
    }
    return 0;
}

int syssort(int stable) {
    if (nobs1 >= nobs2 || !stable) return syssort_u(0);
    if (lnvar + 1 >= maxvrl) return error(103);
    addwrkvar(0, 0);
    int w = addwrkvar(ST_LONG, 1);
    if (w < 0) return -w;
    for (int k = nobs1; k <= nobs2; k++) istore(w, k, k);
    varlist_vr[lnvar] = w;
    varlist_rcp[lnvar] = {nullptr, w};
    lnvar++;
    int rc = syssort_u(1);
    lnvar--;
    if (w == nvar) nvar--;
    return rc;
}

// ---- sort by an index variable ------------------------------------------------------------------------

bool chkorder(int var) {
    for (int k = 0; k < lnvar; k++)
        if (srtlist[k] != varlist_vr[k]) return false;
    if (typlist[var - 1] != ST_LONG) return false;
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

int sysidxsort(const char* name, int allowbreak) {
    int prev = allowbreak ? -1 : setbreak(0);
    int rc = 0;
    int idx = sysfindvar(name);
    if (!idx) {
        rc = errret(("variable " + std::string(name) + " not found\n").c_str(), 111);
    } else if (chkorder(idx)) {
        srtlist[lnvar] = 0;
    } else {
        orderonindex(idx);
        varlist_vr[lnvar] = idx;
        varlist_rcp[lnvar] = {nullptr, idx};
        lnvar++;
        nobs1 = 1;
        nobs2 = nobs;
        rc = syssort(0);
        lnvar--;
        if (rc == 0) srtlist[lnvar] = 0;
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
// can be packed, else on the cells themselves. Returns the Break flag.
static int sortcells(const int* vars, int nv, int idx, int first, int last, int shuffles) {
    packedkeys pk;
    const auto rowof = [idx](int p) -> const char* {
        return xtraptr + static_cast<size_t>(mapj[idxcell(idx, p) - 1]) * static_cast<size_t>(syslrecl);
    };
    const auto payof = [idx](int p) { return static_cast<u32>(idxcell(idx, p)); };
    if (first >= last || !pk.pack(vars, nv, first, last, rowof, payof)) {
        auto cmp = [vars, nv, idx](int a, int b) {
            int i = idxcell(idx, a), j = idxcell(idx, b);
            for (int k = 0; k < nv; k++)
                if (int c = cmpvar(vars[k], i, j)) return c;
            return 0;
        };
        return sortcells_u(first, last, shuffles, cmp, [idx](int i, int j) { myexch(idx, i, j); });
    }
    const int rc = withpacked(&pk, [=](auto cmp, auto swap) { return sortcells_u(first, last, shuffles, cmp, swap); });
    for (int p = first; p <= last; p++) istore(idx, p, static_cast<i32>(pk.payload(p)));
    return rc;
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
    if (skipifsorted) {
        bool sorted = true;
        for (int k = 0; k < n && sorted; k++) sorted = srtlist[k] == vars[k];
        if (sorted) return stopflag;
    }
    return sortcells(vars, n, idx, first, last, (last - first) / 2);
}

// ---- the sorted-by list -------------------------------------------------------------------------------------

int var_in_sort(int var) {
    for (int i = 0; srtlist[i]; i++)
        if (srtlist[i] == var) return i;
    return -1;
}

void reset_sort(int i) {
    if (i >= 0 && i < maxvrl) srtlist[i] = 0;
}

void dropvar(int v) {
    std::vector<int> vr(varlist_vr, varlist_vr + lnvar);
    int n = lnvar;
    varlist_vr[0] = v;
    lnvar = 1;
    drop2(0);
    for (int k = 0; k < n; k++) {
        int u = vr[static_cast<size_t>(k)];
        varlist_vr[k] = u > v ? u - 1 : u;
    }
    lnvar = n;
}

}  // namespace dorir
