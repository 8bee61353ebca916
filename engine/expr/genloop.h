// The observation loops of generate and replace and their stores into cells: the expression
// and the if condition run a block of observations at a time (evalvec.h) when neither hangs on
// what the command stores at other observations, otherwise one observation at a time, and a
// block of values goes into its variable's cells at once where the cells adjoin and the values
// are plain. The handlers, commands/expr/genrepcmds.cpp, choose the store for the variable's
// type and count what changed.
#pragma once
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/base.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/expr/cellio.h"
#include "engine/expr/evalvec.h"
#include "engine/expr/expr.h"

namespace dorir {

// Whether the if condition and the expression can run a block at a time while the command
// stores into variable target.
bool blockable(int target);

// The blocks of observations first..last for numloop, with its buffers.
template <class Apply, class Skip, class Before>
void groupblocks(int first, int last, bool hasif, int* obs, int* sel, i32* rows, i32* selrows, double* vals,
                        double* condbuf, Apply& apply, Skip& skip, Before& before) {
    // A pass over most of the data reads its variables from columns of their own where the
    // rows lie far apart; under by (which takes no in range) the groups make one pass over all.
    if ((byvar ? nobs : last - first + 1) >= std::max(4096, nobs / 2)) {
        vec_liftreads(wepgm);
        vec_liftreads(ifpgm);
    }
    for (int j = first; j <= last; j += XEQ_BLOCK) {
        int n = last - j + 1 < XEQ_BLOCK ? last - j + 1 : XEQ_BLOCK;
        pollsteps(n);
        for (int k = 0; k < n; k++) obs[k] = j + k;
        if (!hasif) {
            const double* got = xeq_block(wepgm, obs, rows, false, n, vals);
            before(obs, rows, n);
            apply(obs, rows, got, n);
            continue;
        }
        const double* cond = xeq_block(ifpgm, obs, rows, false, n, condbuf);
        before(obs, rows, n);
        int m = 0;
        for (int k = 0; k < n; k++) {
            if (cond[k] != 0) {
                sel[m] = obs[k];
                selrows[m++] = rows[k];
            } else {
                skip(obs[k]);
            }
        }
        if (m) apply(sel, selrows, xeq_block(wepgm, sel, selrows, true, m, vals), m);
    }
}

// Runs apply(obs, rows, vals, m) for the observations of line's range that satisfy the if
// condition and skip(j) for the others, storing into variable target; rows[i] is obs[i]'s
// physical row. Values of numeric expressions only. Evaluated a block at a time (blockable), the
// observations of a block depend on no other observation, so skips and applies of a block need
// no order between them; otherwise one observation at a time, in order. Before the applies and
// skips of a block (or of an observation), before(obs, rows, n) sees every observation of it, a
// run of them in order. An apply that changes a
// variable's type may move the rows: they are found again for every block and observation, and
// an apply finds the place of its variable's cells each time. Under by, with next (an apply
// that cannot fail; the by prefix's bytakenext), a loop a block at a time goes on with the
// following groups itself, each group's blocks as its own dispatch would run them.
template <class Apply, class Skip, class Before>
void numloop(const cmdline& line, int target, bool (*next)(int*, int*), Apply apply, Skip skip, Before before) {
    if (blockable(target)) {
        int obs[XEQ_BLOCK], sel[XEQ_BLOCK];
        i32 rows[XEQ_BLOCK], selrows[XEQ_BLOCK];
        double vals[XEQ_BLOCK], condbuf[XEQ_BLOCK];
        bool hasif = ifpgm->lastword >= 0;
        int first = line.first, last = line.last;
        for (;;) {
            groupblocks(first, last, hasif, obs, sel, rows, selrows, vals, condbuf, apply, skip, before);
            if (!next || !byvar || !next(&first, &last)) return;
        }
    }
    for (int j = line.first; j <= line.last; j++) {
        pollsteps(1);
        const i32 at = maprow(j - 1);
        before(&j, &at, 1);
        if (selobs(j)) {
            double x = xeq(wepgm, j);
            const i32 row = maprow(j - 1);
            apply(&j, &row, &x, 1);
        } else {
            skip(j);
        }
    }
}

// The first of a block's cells of type T when they lie one after another (a column of the
// variable's own and rows that follow one another), else null.
template <int T>
auto adjoining(const varplace at, const i32* rows, int m) {
    using C = std::conditional_t<T == ST_DOUBLE, double, float>;
    if (at.stride != sizeof(C)) return static_cast<C*>(nullptr);
    const u32 first = static_cast<u32>(rows[0]);
    u32 off = 0;
    for (int k = 0; k < m; k++) off |= static_cast<u32>(rows[k]) ^ (first + static_cast<u32>(k));
    return off == 0 ? reinterpret_cast<C*>(cellat(at, rows[0])) : nullptr;
}

// Whether every value of a block is a double its cell takes as it is, and one that a float
// cell takes by the plain conversion and reads back as that float.
bool plaindoubles(const double* vals, int m);
bool plainfloats(const double* vals, int m);
// Stores a block of values into the cells of numeric variable v (type T) at the rows; returns
// how many were missing.
template <int T>
int putblock(int v, const i32* rows, const double* vals, int m);
// Replaces the cells of a float or double variable (type T) at the rows by a block of values,
// adding the cells that change to *changed and those of them that become missing to *tomissing.
template <int T>
void putchanges(const varplace at, const i32* rows, const double* vals, int m, const double mv, int* changed, int* tomissing);
// A string of at most width characters, NUL-padded to width, for sstore.
void padded(char* dst, const char* text, int width);
// Stores text of len characters into string variable v in observation j, cut to the variable's
// width and NUL-padded to it.
void putcell(int v, int j, const char* text, int len);

// Under by, what replace keeps of variable v from the first group on, for the prefix to put back
// when the run ends before its last group is whole (byonfailure): its storage type, the sort
// order and its cells, so that a Break leaves the data as they were, as it leaves generate's.
// A float or double, whose type replace never changes, keeps the cells of each run of
// observations as the groups reach it, just before they are stored into: cells the pass reads
// there, so that keeping them costs their copy alone (into the memory manager's spare area,
// which a run again on the same data finds with its pages in place). Another type, which a
// promotion may widen in the middle of the run, keeps every cell at the start.
struct bykeptdf {
    std::string name;
    int type = 0;
    size_t width = 0;                        // bytes of a cell
    int held = 0;                            // the observations when kept
    bool asrun = false;                      // a float or double: its cells kept as the run goes
    sparedf area;                            // observation j's cell at (j - 1) * width
    std::vector<std::pair<int, int>> runs;   // the observations whose cells are kept, first to last
    std::vector<i16> sorted;                 // the sort order, ended by 0

    bykeptdf() = default;
    bykeptdf(const bykeptdf&) = delete;
    bykeptdf& operator=(const bykeptdf&) = delete;
    ~bykeptdf() { givespare(std::move(area)); }  // for the next run on the same data
    char* cells() const { return area.cells.get(); }

    // The cells of the run of observations obs (n of them, in order) at rows, before they change:
    // a double's (T ST_DOUBLE) or a float's, copied at once where they adjoin.
    template <int T>
    void keepcells(const varplace& at, const int* obs, const i32* rows, int n) {
        constexpr size_t W = T == ST_DOUBLE ? 8 : 4;
        char* const dst = cells() + static_cast<size_t>(obs[0] - 1) * W;
        if (const auto* run = adjoining<T>(at, rows, n)) {
            std::memcpy(dst, run, static_cast<size_t>(n) * W);
            return;
        }
        for (int k = 0; k < n; k++) std::memcpy(dst + static_cast<size_t>(k) * W, cellat(at, rows[k]), W);
    }
    // (Nothing for a variable kept whole: an integer that a promotion made a float goes on with
    // the groups after as a float.)
    void keeprun(int v, const int* obs, const i32* rows, int n) {
        if (n <= 0 || !asrun) return;
        if (width == 8)
            keepcells<ST_DOUBLE>(placeof(v), obs, rows, n);
        else
            keepcells<ST_FLOAT>(placeof(v), obs, rows, n);
        if (!runs.empty() && runs.back().second + 1 == obs[0])
            runs.back().second = obs[n - 1];
        else
            runs.emplace_back(obs[0], obs[n - 1]);
    }
};

}  // namespace dorir
