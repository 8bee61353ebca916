// generate and replace. Both run the compiled =exp once per observation of the in range that
// satisfies the if condition. When neither program hangs on what the command stores at earlier
// observations (no time-series operators or strings, and the variable stored into read at
// another observation only as v[_N]) they are evaluated a block of observations at a time
// (evalvec.h), which gives the same values in the same order; otherwise observation by
// observation, storing each value before the next observation is evaluated.
#include "engine/expr/genrep.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/guards.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/expr/cellio.h"
#include "engine/expr/evalvec.h"
#include "engine/expr/exprfcn.h"
#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/kernel/byprefix.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

// ---- the observation loops -----------------------------------------------------------------

static bool shown() { return s_outlev < SHOW_ERRORS; }

// Whether the if condition and the expression can run a block at a time while the command
// stores into variable target.
static bool blockable(int target) {
    vecplandf e = vecplan(wepgm, target);
    if (!e.ok) return false;
    vecplandf c{true, 0, 0};
    if (ifpgm->lastword >= 0) c = vecplan(ifpgm, target);
    // With draws in both programs the order of draws would differ.
    return c.ok && e.ndraws + c.ndraws <= 1;
}

// The blocks of observations first..last for numloop, with its buffers.
template <class Apply, class Skip, class Before>
static void groupblocks(int first, int last, bool hasif, int* obs, int* sel, i32* rows, i32* selrows, double* vals,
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
// an apply finds the place of its variable's cells each time. Under by, with groups (an apply
// that cannot fail), a loop a block at a time goes on with the following groups itself
// (bytakenext), each group's blocks as its own dispatch would run them.
template <class Apply, class Skip, class Before>
static void numloop(const cmdline& line, int target, bool groups, Apply apply, Skip skip, Before before) {
    if (blockable(target)) {
        int obs[XEQ_BLOCK], sel[XEQ_BLOCK];
        i32 rows[XEQ_BLOCK], selrows[XEQ_BLOCK];
        double vals[XEQ_BLOCK], condbuf[XEQ_BLOCK];
        bool hasif = ifpgm->lastword >= 0;
        int first = line.first, last = line.last;
        for (;;) {
            groupblocks(first, last, hasif, obs, sel, rows, selrows, vals, condbuf, apply, skip, before);
            if (!groups || !byvar || !bytakenext(&first, &last)) return;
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

// The checks of a block's values below look at their bits, in loops the compiler makes wide
// (built once more for processors with the wide instructions).

// Whether every value of a block is a double its cell takes as it is: below missing (a value not
// below it, a NaN included, has bits not below missing's) and not below the lowest the type
// stores (a negative value's magnitude not above the lowest's); cell_put would change nothing.
__attribute__((target_clones("avx2", "default"))) static bool plaindoubles(const double* vals, int m) {
    constexpr u64 sign = u64{1} << 63;
    u64 top, low;
    std::memcpy(&top, &misval, sizeof top);
    std::memcpy(&low, &min_realdouble, sizeof low);
    low &= ~sign;
    u64 bad = 0;
    for (int k = 0; k < m; k++) {
        u64 b;
        std::memcpy(&b, &vals[k], sizeof b);
        bad |= (b & sign) ? static_cast<u64>((b & ~sign) > low) : static_cast<u64>(b >= top);
    }
    return bad == 0;
}

// Whether every value of a block lies in the range where a float cell takes the plain
// conversion (cell_put) and reads back as that float, never as missing: 2^-127 in magnitude up
// to the doubles that round to 2^127, the first missing code.
__attribute__((target_clones("avx2", "default"))) static bool plainfloats(const double* vals, int m) {
    constexpr double low = 0x1p-127, high = 0x1p127 - 0x1p102;  // high and above round to 2^127
    const u64 lowbits = std::bit_cast<u64>(low), highbits = std::bit_cast<u64>(high);
    u64 bad = 0;
    for (int k = 0; k < m; k++) {
        const u64 mag = std::bit_cast<u64>(vals[k]) & ~(u64{1} << 63);
        bad |= static_cast<u64>(mag < lowbits) | static_cast<u64>(mag >= highbits);
    }
    return bad == 0;
}

// The first of a block's cells of type T when they lie one after another (a column of the
// variable's own and rows that follow one another), else null.
template <int T>
static auto adjoining(const varplace at, const i32* rows, int m) {
    using C = std::conditional_t<T == ST_DOUBLE, double, float>;
    if (at.stride != sizeof(C)) return static_cast<C*>(nullptr);
    const u32 first = static_cast<u32>(rows[0]);
    u32 off = 0;
    for (int k = 0; k < m; k++) off |= static_cast<u32>(rows[k]) ^ (first + static_cast<u32>(k));
    return off == 0 ? reinterpret_cast<C*>(cellat(at, rows[0])) : nullptr;
}

// Stores a block of values into the cells of numeric variable v at the rows; returns how many
// were missing. Kept out of its callers, so that its loop has the registers to itself; a block
// of plain values (which their cells take as they are) is stored without looking at each value
// again, a whole run of cells at once where they adjoin.
template <int T>
[[gnu::noinline]] static int putblock(int v, const i32* rows, const double* __restrict vals, int m) {
    const varplace at = placeof(v);
    if (T == ST_DOUBLE && plaindoubles(vals, m)) {
        if (double* cells = adjoining<ST_DOUBLE>(at, rows, m)) {
            std::memcpy(cells, vals, static_cast<size_t>(m) * sizeof(double));
            return 0;
        }
        for (int k = 0; k < m; k++) std::memcpy(cellat(at, rows[k]), &vals[k], sizeof(double));
        return 0;
    }
    if (T == ST_FLOAT)
        if (float* __restrict cells = adjoining<ST_FLOAT>(at, rows, m); cells && plainfloats(vals, m)) {
            for (int k = 0; k < m; k++) cells[k] = static_cast<float>(vals[k]);
            return 0;
        }
    int missing = 0;
    for (int k = 0; k < m; k++) {
        cell_put(T, cellat(at, rows[k]), vals[k]);
        missing += vals[k] >= MISSING;
    }
    return missing;
}

// Replaces the cells of a float or double variable at the rows by a block of values: the
// cells that change are added to *changed and those of them that become missing (mv and above)
// to *tomissing. Everything the loop reads is its own, and the function is kept out of its
// callers, so that its stores of cells leave it in registers.
template <int T>
[[gnu::noinline]] static void putchanges(const varplace at, const i32* rows, const double* vals, int m, const double mv,
                                         int* changed, int* tomissing) {
    int ch = 0, tm = 0;
    if constexpr (T == ST_FLOAT) {
        // Adjoining cells and plain values: each cell takes its value's float, and counts when
        // that differs from what it held (a cell of a missing code or a NaN always differs from
        // a float of the normal range, as its value does).
        if (float* __restrict cells = adjoining<ST_FLOAT>(at, rows, m); cells && plainfloats(vals, m)) {
            for (int k = 0; k < m; k++) {
                const float f = static_cast<float>(vals[k]);
                ch += f != cells[k];
                cells[k] = f;
            }
            *changed += ch;
            return;
        }
        // The cell a value makes and what it reads as, found again only when the value changes
        // (a by-group's constant is one value for the whole block). A cell that holds those
        // bytes already stays as it is; another takes them, and counts when its value changes.
        u64 lastbits = 0;
        char made[4];
        double now = 0;
        for (int k = 0; k < m; k++) {
            char* cellp = cellat(at, rows[k]);
            u64 bits;
            std::memcpy(&bits, &vals[k], sizeof bits);
            if (k == 0 || bits != lastbits) {
                cell_put(T, made, vals[k]);
                now = cell_get(T, made);
                lastbits = bits;
            }
            if (std::memcmp(cellp, made, sizeof made) == 0) continue;
            const double old = cell_get(T, cellp);
            std::memcpy(cellp, made, sizeof made);
            if (now == old) continue;
            ch++;
            tm += now >= mv;
        }
    } else if (plaindoubles(vals, m)) {  // no value missing, none changed by its store
        if (double* __restrict cells = adjoining<ST_DOUBLE>(at, rows, m)) {
            // A cell whose value stays keeps its bytes (-0 stays -0 beside a new 0).
            for (int k = 0; k < m; k++) {
                const double old = cells[k];
                const bool same = vals[k] == old;
                ch += !same;
                cells[k] = same ? old : vals[k];
            }
            *changed += ch;
            return;
        }
        for (int k = 0; k < m; k++) {
            char* cellp = cellat(at, rows[k]);
            double old;
            std::memcpy(&old, cellp, sizeof old);
            if (vals[k] == old) continue;
            std::memcpy(cellp, &vals[k], sizeof(double));
            ch++;
        }
    } else {
        for (int k = 0; k < m; k++) {
            char* cellp = cellat(at, rows[k]);
            const double x = vals[k];
            const double old = cell_get(T, cellp);
            if (x == old) continue;
            cell_put(T, cellp, x);
            ch++;
            tm += x >= mv;
        }
    }
    *changed += ch;
    *tomissing += tm;
}

// A string of at most width characters, NUL-padded to width, for sstore.
static void padded(char* dst, const char* text, int width) {
    std::memset(dst, 0, static_cast<size_t>(width) + 1);
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(width)) n = static_cast<size_t>(width);
    std::memcpy(dst, text, n);
}

// Stores text of len characters into string variable v in observation j, cut to the
// variable's width and NUL-padded to it (as sstore of padded() would).
static void putcell(int v, int j, const char* text, int len) {
    const int width = typlist[v - 1];
    const size_t n = static_cast<size_t>(len < width ? len : width);
    char* cell = dtaptr(v, j);
    std::memcpy(cell, text, n);
    std::memset(cell + n, 0, static_cast<size_t>(width) - n);
}

// ---- generate ------------------------------------------------------------------------------

// [type] newvar (newvar set) or oldvar, then "= exp [if] [in]" (and options when opable) by the
// standard parser, into line.
static int genrep_parse(int newvar, int opable_, cmdline* line) {
    initialize_compexp_shared();
    // generate reports a missing name itself (102); replace requires its variable.
    vexists = static_cast<u8>(newvar ? 0 : 1);
    wprogtype = EXP_ANY;
    return parse({.vable = newvar ? ABLE_OPTIONAL : ABLE_REQUIRED, .opable = opable_ ? ABLE_OPTIONAL : ABLE_NOTALLOWED, .byable = ABLE_OPTIONAL, .wable = ABLE_REQUIRED}, line);
}

static bool gen_explicit = false;  // the storage type was typed
static bool gen_autostr = false;   // str without a width: widen to the longest value
static int gencnt = 0;             // missing values generated (over the groups of by)

int gen() {
    bool first = byvar <= 1;
    if (first) {
        gen_explicit = gen_autostr = false;
        tokposdf start;
        stattok(&start);
        std::string w = gettok(prsestd);
        if (cvtype(w.c_str())) {
            gen_explicit = true;
        } else if (w == "str") {
            std::string next = gettok(prsestd);
            if (next != "=") gen_explicit = gen_autostr = true;
        }
        resettok(&start);
        if (gen_autostr) gettok(prsestd);  // the parser gives the variable the default type
        if (byvar) bynvaronexit = nvar;
    }
    cmdline line;
    int rc;
    {
        // The new variable may take a column of its own: it is written whole, cell by cell.
        keep cols(newvarcols, u8{1});
        rc = genrep_parse(1, 0, &line);
    }
    if (rc) return rc;
    if (line.nvars < 1) return error(RC_TOOFEWVARS);
    if (line.nvars > 1) return error(RC_TOOMANYVARS);
    int v = line.var(0);
    if (first && !gen_explicit && is_numtype(typlist[v - 1]) && wepgm->restype == 1 && vernum >= 800) gen_autostr = true;
    if (first && gen_autostr && is_numtype(typlist[v - 1])) {
        std::string name = varlist[v - 1];
        nvar--;
        rc = addvar(name.c_str(), 1);
        if (rc) return rc;
        v = varlist_vr[0] = nvar;
    }
    bool isstr = is_strtype(typlist[v - 1]);
    if (isstr != (wepgm->restype == 1)) return error(RC_TYPEMISMATCH);
    s_updata(v);
    if (first) gencnt = 0;
    char blank[EXP_STRLEN] = {0};
    auto setmissing = [&](int j) {
        if (isstr)
            sstore(v, j, blank);
        else
            store(v, j, misval);
        gencnt++;
    };
    if (!byvar) {
        for (int j = 1; j < line.first; j++) setmissing(j);
        for (int j = line.last + 1; j <= nobs; j++) setmissing(j);
    }
    bool show = shown();
    if (!isstr) {
        auto run = [&](auto type) {
            constexpr int T = decltype(type)::value;
            int cnt = 0;
            numloop(line, v, true, [&](const int*, const i32* rows, const double* vals, int m) { cnt += putblock<T>(v, rows, vals, m); },
                    setmissing, [](const int*, const i32*, int) {});
            if (show) gencnt += cnt;
        };
        switch (typlist[v - 1]) {
        case ST_DOUBLE: run(std::integral_constant<int, ST_DOUBLE>{}); break;
        case ST_FLOAT: run(std::integral_constant<int, ST_FLOAT>{}); break;
        case ST_LONG: run(std::integral_constant<int, ST_LONG>{}); break;
        case ST_INT: run(std::integral_constant<int, ST_INT>{}); break;
        default: run(std::integral_constant<int, ST_BYTE>{}); break;
        }
    } else {
        char buf[EXP_STRLEN];
        bool texts = false;  // a value with text has been stored
        for (int j = line.first; j <= line.last; j++) {
            pollsteps(1);
            if (!selobs(j)) {
                setmissing(j);
                continue;
            }
            sxeq(wepgm, j, buf);
            int len = static_cast<int>(std::strlen(buf));
            if (len == 0) gencnt++;
            if (gen_autostr && len > typlist[v - 1]) {
                // Until a text is stored every cell set so far holds "": the wider variable then
                // takes no copy of the old cells, only "" again where they were set.
                const bool copy = byvar || texts;
                rc = doupstr(v, len, copy ? nobs : 0);
                if (rc > 0) return rc;
                if (!copy) {
                    for (int k = 1; k < j; k++) putcell(v, k, "", 0);
                    for (int k = line.last + 1; k <= nobs; k++) putcell(v, k, "", 0);
                }
            }
            putcell(v, j, buf, len);
            if (len) texts = true;
        }
    }
    if (stopflag) return stopflag;
    i_nvar = nvar;
    if (byvar) {
        if (!lastby) return 0;
        bynvaronexit = nvar;
    }
    if (show) missmsg(gencnt, 1);
    return 0;
}

// ---- replace -------------------------------------------------------------------------------

static int cntrc = 0;  // real changes
static int cntm = 0;   // changes to missing
static int cntt = 0;   // values truncated because of the storage type
static int cntcm = 0;  // values changed to missing because of the storage type

// A promotion of the variable replace stores into, made whole: a Break waits for the end of the
// command (the loop goes on after it, as after any observation) instead of cutting the copy
// into the wider type short, which would read as no room to promote.
template <class Promote>
static int promoted(Promote promote) {
    const int was = setbreak(0);
    const int r = promote();
    setbreak(was);
    return r;
}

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
static std::shared_ptr<bykeptdf> bykept;  // the run's, while the groups of replace run under by

static const resetter reset_here({gen_explicit, gen_autostr, gencnt, cntrc, cntm, cntt, cntcm, bykept});

// What replace keeps of variable v under by (bykeptdf), or null when the memory is not there.
static std::shared_ptr<bykeptdf> keepforby(int v) {
    auto k = std::make_shared<bykeptdf>();
    k->name = varlist[v - 1];
    k->type = typlist[v - 1];
    k->width = static_cast<size_t>(bytlenc(k->type));
    k->held = nobs;
    k->area = takespare(k->width * static_cast<size_t>(nobs));
    if (!k->cells()) return nullptr;
    k->asrun = k->type == ST_DOUBLE || k->type == ST_FLOAT;
    if (!k->asrun) {
        getcells(v, 1, nobs, k->cells());
        k->runs.emplace_back(1, nobs);
    }
    for (int i = 0;; i++) {
        k->sorted.push_back(srtlist[i]);
        if (!srtlist[i]) break;
    }
    byonfailure([k] {
        bykept.reset();
        const int var = sysfindvar(k->name.c_str());
        if (!var || nobs != k->held) return;
        if (typlist[var - 1] != k->type) {
            // Taken back whole: a pending Break does not cut the change short.
            const int was = setbreak(0);
            const int rc = change_vartype(var, k->type, nobs);
            setbreak(was);
            if (rc) return;
        }
        for (const auto& [first, last] : k->runs)
            putcells(var, first, last, k->cells() + static_cast<size_t>(first - 1) * k->width);
        for (size_t i = 0; i < k->sorted.size(); i++) srtlist[i] = k->sorted[i];
    });
    return k;
}

int replace() {
    cmdline line;
    int rc = genrep_parse(0, 1, &line);
    if (rc) return rc;
    if (line.nvars != 1) return error(RC_TOOMANYVARS);
    if (byvar) resetopt();
    bool promote = findopt("promote", 1, vernum >= 320 ? 1 : 0) != 0;
    if ((rc = chkopt())) return rc;
    int v = line.var(0);
    bool isstr = is_strtype(typlist[v - 1]);
    if (isstr != (wepgm->restype == 1)) return error(RC_TYPEMISMATCH);
    if (byvar <= 1) cntrc = cntm = cntt = cntcm = 0;
    if (byvar == 1 && !(bykept = keepforby(v))) return error(RC_NOMEM);
    bykeptdf* const keeping = byvar ? bykept.get() : nullptr;
    int oldtype = typlist[v - 1];
    int finalrc = 0;
    bool show = shown();
    int changes = cntrc;
    if (isstr) {
        char now[EXP_STRLEN], old[EXP_STRLEN], cell[EXP_STRLEN + 1];
        for (int j = line.first; j <= line.last; j++) {
            pollsteps(1);
            if (!selobs(j)) continue;
            sxeq(wepgm, j, now);
            skorvi_data(v, j, old);
            if (std::strcmp(now, old) == 0) continue;
            int len = static_cast<int>(std::strlen(now));
            if (promote && len > typlist[v - 1]) {
                int r = promoted([&] { return doupstr(v, len, nobs); });
                if (r > 0) {
                    promote = false;
                    finalrc = 903;
                } else if (r < 0) {
                    promote = false;
                }
            }
            int width = typlist[v - 1];
            padded(cell, now, width);
            sstore(v, j, cell);
            if (len > width) cntt++;
            cntrc++;
        }
    } else if (typlist[v - 1] == ST_DOUBLE || typlist[v - 1] == ST_FLOAT) {
        // Floating types never change type.
        auto run = [&](auto type) {
            constexpr int T = decltype(type)::value;
            const double mv = misval;
            int changed = 0, tomissing = 0;
            numloop(
                line, v, true,
                [&](const int*, const i32* rows, const double* vals, int m) {
                    putchanges<T>(placeof(v), rows, vals, m, mv, &changed, &tomissing);
                },
                [](int) {},
                [&](const int* obs, const i32* rows, int n) {
                    if (keeping) keeping->keeprun(v, obs, rows, n);
                });
            cntrc += changed;
            if (show) cntm += tomissing;
        };
        if (typlist[v - 1] == ST_DOUBLE)
            run(std::integral_constant<int, ST_DOUBLE>{});
        else
            run(std::integral_constant<int, ST_FLOAT>{});
    } else {
        // Integer types, which a value may promote to a wider type in the middle of the loop.
        auto apply = [&](int j, double x) {
            int t = typlist[v - 1];
            if (t == ST_DOUBLE || t == ST_FLOAT) {
                char* cellp = dtaptr(v, j);
                double old = cell_get(t, cellp);
                if (t == ST_DOUBLE && x == old) return;
                cell_put(t, cellp, x);
                // A float compares what it holds after the store with what it held before.
                double now = t == ST_FLOAT ? cell_get(t, cellp) : x;
                if (now == old) return;
                cntrc++;
                if (show && now >= misval) cntm++;
                return;
            }
            double old = dorir_data(v, j);
            if (x == old) return;
            store(v, j, x);
            if (promote) {
                int nt;
                int r = promoted([&] { return doupnum(v, &nt, x); });
                if (r) {
                    promote = false;
                    finalrc = 903;
                } else if (nt != t) {
                    store(v, j, x);
                    t = nt;
                }
            }
            if (x >= misval) cntm++;
            cntrc++;
            if (chkint(t)) {
                double back = dorir_data(v, j);
                if (back != x) {
                    if (back >= misval) {
                        cntcm++;
                        cntm++;
                    } else {
                        cntt++;
                    }
                }
            }
        };
        // A promotion that fails ends the command with its group: one group at a time.
        numloop(
            line, v, false,
            [&](const int* obs, const i32*, const double* vals, int m) {
                for (int k = 0; k < m; k++) apply(obs[k], vals[k]);
            },
            [](int) {}, [](const int*, const i32*, int) {});
    }
    // The run's last group is done: what it kept goes.
    if (byvar && lastby) bykept.reset();
    if (cntrc != changes) {
        s_updata(v);
        chksort(&v, 1);
    }
    if (show && (!byvar || lastby)) {
        if (typlist[v - 1] != oldtype) tmsg(varlist[v - 1], oldtype, typlist[v - 1]);
        countof(cntrc, "real change");
        spout21("made");
        if (cntm) {
            char b[64];
            std::snprintf(b, sizeof b, ", %d to missing", cntm);
            spout21(b);
        }
        lineends();
        if (cntt) {
            nvalues(cntt);
            spout21("truncated because of storage type");
            lineends();
        }
        if (cntcm) {
            nvalues(cntcm);
            spout21("changed to missing because of storage type");
            lineends();
        }
    }
    if (finalrc > 0) return error(finalrc);
    return runprog ? stopflag : 0;
}

}  // namespace dorir
