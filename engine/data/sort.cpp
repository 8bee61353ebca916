// Sorting the dataset.
//
// Exchanges swap entries of the observation map (or cells of an index variable); no row moves.
// A range is first tested in one pass: all equal or ascending leaves it alone, descending is
// reversed. Otherwise it is shuffled with the seeded generator (so that the last-element pivot
// acts as a random one and the order of ties depends only on the seed) and quicksorted; runs of
// keys equal to the pivot are set aside from both sides, and the recursion goes into one side
// only while the other is handled by the loop. The sort command is in sortcmd.cpp.
#include "engine/data/sort.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/data/drop.h"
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

// ---- the sort engine ------------------------------------------------------------------------------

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
        srndobs(lo, hi);
        for (int n = hi - lo + 1; n > 0; n--) {
            int b = rndobs();
            int a = rndobs();
            exch(a, b);
        }
        if (sortwrk(lo, hi)) {
            srtlist[0] = 0;
            return stopflag;
        }
    }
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

// Sorts the cells first..last: all equal or ascending stays, descending is reversed, anything
// else is shuffled with the given number of exchanges and quicksorted. Returns the Break flag.
template <typename Cmp>
static int sortcells(int idx, int first, int last, int shuffles, Cmp cmp) {
    auto swap = [idx](int i, int j) { myexch(idx, i, j); };
    int order = first < last ? ordertest(first, last, cmp) : 0;
    if (order == -2) return stopflag;
    if (order == 1) {
        for (int i = first, j = last; i < j; i++, j--) swap(i, j);
    } else if (order == 2) {
        srndobs(first, last);
        for (int n = shuffles; n > 0; n--) {
            int b = rndobs();
            int a = rndobs();
            swap(a, b);
        }
        quicksort(first, last, cmp, swap);
    }
    return stopflag;
}

int sortvar0(int var, int idx, int first, int last) {
    if (srtlist[0] == var) return stopflag;
    auto cmp = [var, idx](int a, int b) { return cmpvar(var, idxcell(idx, a), idxcell(idx, b)); };
    return sortcells(idx, first, last, (last - first + 1) / 2, cmp);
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
    auto cmp = [vars, n, idx](int a, int b) {
        int i = idxcell(idx, a), j = idxcell(idx, b);
        for (int k = 0; k < n; k++)
            if (int c = cmpvar(vars[k], i, j)) return c;
        return 0;
    };
    return sortcells(idx, first, last, (last - first) / 2, cmp);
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
