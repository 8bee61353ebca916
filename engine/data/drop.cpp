// Removing parts of the dataset and renaming a variable. Variables are dropped through marks
// written into the spare row after the last observation, which remvar reads while it compacts
// the rows; observations are dropped by moving the kept ones to the front of the observation
// map (the rows themselves stay where they are).
#include "engine/base/reset.h"
#include "engine/data/drop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/plainpaths.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/exprhooks.h"
#include "engine/data/memory.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/output/spout.h"

namespace dorir {

static int tokeep = 0;     // observations that remain, accumulated over by-groups
static int ndeleted = 0;   // observations deleted, accumulated over by-groups
// The observations that remain, in order, while they are few (at most an eighth of the data,
// keptroom) and all of them are met by the marking loop; keptvalid false when not.
static int* kept = nullptr;
static size_t nkept = 0, keptroom = 0;
static bool keptvalid = false;

static void forgetkept() {
    std::free(kept);
    kept = nullptr;
    nkept = keptroom = 0;
}

// The marks' variable of the running drop or keep; 0 under by while the observations that stay
// are only listed (kept): the marks are made once the list would overflow (makemarks), and
// none at all when the list holds every observation that stays.
static int marksvar = 0;

static const resetter reset_here({tokeep, ndeleted, kept, nkept, keptroom, keptvalid, marksvar}, forgetkept);

// The marks' variable, a byte each; minus a return code. Under by it stays visible until the
// prefix ends, which then sets the count of variables back.
static int addmarks() {
    int w;
    {
        // The marks may take a column of their own: they are written whole, cell by cell.
        keep cols(newvarcols, u8{1});
        w = addwrkvar(ST_BYTE, 1);
    }
    if (w < 0) return w;
    if (byvar) {
        bynvaronexit = i_nvar;
        i_nvar = nvar;
    }
    marksvar = w;
    return w;
}

// The marks of observations 1..upto, all marked before under by and listed where they stay,
// into a marks' variable of their own; the list is done with. The variable, or minus a code.
static int makemarks(int upto) {
    const int w = addmarks();
    if (w < 0) return w;
    const varplace at = placeof(w);
    for (int j = 0; j < upto; j++) *cellat(at, maprow(j)) = 1;
    for (size_t k = 0; k < nkept; k++) *cellat(at, maprow(kept[k] - 1)) = 0;
    forgetkept();
    keptvalid = false;
    return w;
}

// Writes mark (0 keep, 1 drop) for variable v into observation obs.
static void gstore(int v, int obs, int mark) {
    if (is_strtype(typlist[v - 1]))
        *dtaptr(v, obs) = static_cast<char>('0' + mark);
    else
        store(v, obs, mark);
}

int drop2(const cmdline& line, int keepthem) {
    if (nvar == 0) return 0;
    if (nobs >= maxobs)
        if (int rc = repartobs(1)) return error(rc);
    std::vector<u8> marks(static_cast<size_t>(nvar) + 1, 0);
    std::vector<int> gone(line.vars, line.vars + line.nvars);
    if (keepthem) {
        for (int v : gone)
            if (v >= 1 && v <= nvar) marks[static_cast<size_t>(v)] = 1;
        for (int v = 1; v <= nvar; v++)
            if (std::strcmp(varlist[v - 1], "(e)") == 0) marks[static_cast<size_t>(v)] = 1;
        gone.clear();
        for (int v = 1; v <= nvar; v++)
            if (!marks[static_cast<size_t>(v)]) gone.push_back(v);
        std::fill(marks.begin(), marks.end(), 0);
    }
    if (gone.empty()) return 0;
    chksort(gone.data(), static_cast<int>(gone.size()));
    int dropped = 0, esample = 0;
    for (int v : gone) {
        if (v < 1 || v > nvar || marks[static_cast<size_t>(v)]) continue;
        marks[static_cast<size_t>(v)] = 1;
        dropped++;
        s_updata(v);
        const char* name = varlist[v - 1];
        if (name[0] == '_' && name[1] != '_') newdata = 1;
    }
    for (int v = 1; v <= nvar; v++)
        if (std::strcmp(varlist[v - 1], "(e)") == 0) esample = v;
    if (esample && !marks[static_cast<size_t>(esample)] && dropped == nvar - 1) marks[static_cast<size_t>(esample)] = 1;
    const int obs = nobs + 1;
    for (int v = 1; v <= nvar; v++) {
        gstore(v, obs, marks[static_cast<size_t>(v)]);
        if (marks[static_cast<size_t>(v)]) charrm(varlist[v - 1]);
    }
    // The sort variables that stay move to their new numbers.
    for (int i = 0; srtlist[i]; i++) {
        int v = srtlist[i], below = 0;
        for (int u = 1; u < v; u++) below += marks[static_cast<size_t>(u)];
        srtlist[i] = static_cast<i16>(v - below);
    }
    nobs++;
    remvar();
    i_nvar = nvar;
    if (nvar == 0) drop_all(0);
    return 0;
}

void drop_all(int labels) {
    if (labels) dmzap(DM_VLABEL);
    charrm(nullptr);
    while (void* p = dmfind0("S_FN", DM_GLOBAL)) dmrm(p);
    while (void* p = dmfind0("S_FNDATE", DM_GLOBAL)) dmrm(p);
    // Rows are taken in order again (a map left shuffled by dropped observations would make
    // every later pass over the data jump between rows), and the pages the data took go back.
    if (nobs || nvar) emptyrows();
    nvar = i_nvar = nobs = 0;
    updata = 0;
    newdata = 1;
    datalbl[0] = 0;
    if (srtlist) srtlist[0] = 0;
}

// ---- observations ----------------------------------------------------------------------------

// The observations of stay (increasing) moved to the front, in order, their cells copied into
// the rows there; the map keeps its entries. Trading entries instead would write entries all
// over the map, and the rows given back after the command would move those observations' cells
// to the front all the same. The front row an observation takes held one dropped or moved
// already.
static void keepfew(const int* stay, size_t n) {
    int placed = 0;
    for (size_t k = 0; k < n; k++)
        if (++placed != stay[k]) obscopy(stay[k], placed);
}

int stdelete(const cmdline& line, int mode, int var, int obs) {
    if (byvar <= 1) {
        tokeep = 0;
        ndeleted = 0;
        // Without by, the observations outside the range that stay are marked apart. The room
        // is taken as the system hands it out, a page at a time as it fills.
        forgetkept();
        keptvalid = !plainpath(PLAIN_KEEPLIST) && (byvar || mode == 1 || (line.first == 1 && line.last == nobs));
        if (keptvalid) {
            keptroom = static_cast<size_t>(nobs / 8);
            kept = keptroom ? static_cast<int*>(std::malloc(keptroom * sizeof *kept)) : nullptr;
            keptvalid = kept != nullptr;
        }
        marksvar = 0;
        // Under by the groups are marked from the first observation on: while the list holds
        // the observations that stay, the others are those marked 1, and no marks are made.
        if (!(byvar && keptvalid))
            if (int w = addmarks(); w < 0) return -w;
    }
    int w = marksvar;
    const int keepmark = mode == 1 ? 1 : 0;  // observations outside the range
    const int inmark = mode == 1 ? 0 : 1;    // observations of the range that are selected
    if (byvar == 0) {
        for (int j = 1; j < line.first; j++) bstore(w, j, keepmark);
        for (int j = line.last + 1; j <= nobs; j++) bstore(w, j, keepmark);
    }
    int count = line.last - line.first + 1;
    u8 in[1024];  // the if condition at a piece of the range
    for (int j = line.first; j <= line.last; j += static_cast<int>(sizeof in)) {
        const int n = std::min(static_cast<int>(sizeof in), line.last - j + 1);
        exprhooks.select(exprhooks.ifpgm, j, n, in);
        if (mode == 3)
            for (int k = 0; k < n; k++) {
                if (!in[k]) continue;
                if (is_strtype(typlist[var - 1]))
                    in[k] = sametext(dtaptr(var, j + k), dtaptr(var, obs), typlist[var - 1]);
                else
                    in[k] = dorir_data(var, j + k) == dorir_data(var, obs);
            }
        const auto markof = [&](int k) { return in[k] ? inmark : 1 - inmark; };  // 0: it stays
        if (w == 0) {
            // Only listed: the piece's observations that stay join the list while it has room.
            // The condition is 0 or 1 at each; a few that stay are found by a search for their
            // value.
            size_t selected = 0;
            for (int k = 0; k < n; k++) selected += in[k];
            const u8 stays = inmark == 0 ? 1 : 0;  // the condition at an observation that stays
            const size_t stay = stays ? selected : static_cast<size_t>(n) - selected;
            if (nkept + stay <= keptroom) {
                if (16 * stay < static_cast<size_t>(n)) {
                    const u8* const end = in + n;
                    const auto next = [&](const u8* p) {
                        return static_cast<const u8*>(std::memchr(p, stays, static_cast<size_t>(end - p)));
                    };
                    for (const u8* p = stay ? next(in) : nullptr; p; p = next(p + 1))
                        kept[nkept++] = j + static_cast<int>(p - in);
                } else {
                    for (int k = 0; k < n; k++)
                        if (markof(k) == 0) kept[nkept++] = j + k;
                }
                count -= n - static_cast<int>(selected);
                continue;
            }
            if ((w = makemarks(j - 1)) < 0) return -w;
        }
        // The marks' place, held here: the stores of marks could otherwise be taken for
        // changes of it.
        const varplace at = placeof(w);
        for (int k = 0; k < n; k++) {
            const int mark = markof(k);
            *cellat(at, maprow(j + k - 1)) = static_cast<char>(mark);
            count -= !in[k];
            if (mark == 0 && keptvalid) {
                if (nkept < keptroom)
                    kept[nkept++] = j + k;
                else
                    keptvalid = false;
            }
        }
    }
    const int span = byvar ? line.last - line.first + 1 : nobs;
    if (mode == 1) count = span - count;
    tokeep += span - count;
    ndeleted += count;
    if (byvar == 0 || lastby) {
        if (tokeep != nobs) {
            if (keptvalid && nkept == static_cast<size_t>(tokeep))
                keepfew(kept, nkept);
            else if (w || (w = makemarks(nobs)) > 0)  // (a list left unmarked holds them all)
                lclcmprs(w, tokeep);
            else
                return -w;
            nobs = tokeep;
            bumpupdata();
        }
        forgetkept();
        if (s_outlev <= SHOW_NOTES) {
            keep lev(c_outlev, u8{LEV_TEXT});
            char b[64];
            std::snprintf(b, sizeof b, "(%d observation%s deleted)\n", ndeleted, ndeleted == 1 ? "" : "s");
            spout21(b);
        }
    }
    return 0;
}

// The observations a mark variable marks: a byte or a long cell that is not 0.
namespace {
struct markreader {
    varplace at;  // the marks' place, held here: exchanges could otherwise be taken for changes of it
    bool bytes;   // byte marks, else long ones
    explicit markreader(int markvar) : at(placeof(markvar)), bytes(typlist[markvar - 1] == ST_BYTE) {}
    bool operator()(int obs) const {
        const char* cell = cellat(at, maprow(obs - 1));
        if (bytes) return *cell != 0;
        i32 m;
        std::memcpy(&m, cell, sizeof m);
        return m != 0;
    }
};
}  // namespace

void lclcmprs(int markvar, int nkeep) {
    const markreader marked(markvar);
    if (nkeep <= nobs / 8 && !plainpath(PLAIN_KEEPLIST)) {
        // Few stay: their cells move, as keepfew moves them.
        int placed = 0;
        for (int i = 1; placed < nkeep && i <= nobs; i++) {
            if (marked(i)) continue;
            if (++placed != i) obscopy(i, placed);
        }
        return;
    }
    int placed = 0, j = 1;
    for (int i = 1; placed < nkeep && i <= nobs; i++) {
        if (!marked(i)) {
            placed++;
            continue;
        }
        if (j <= i) j = i + 1;
        while (j <= nobs && marked(j)) j++;
        if (j > nobs) break;
        exch(i, j);
        placed++;
        j++;
    }
}

void dropobsifmarked(int markvar) {
    int count = 0;
    const markreader marked(markvar);
    for (int j = 1; j <= nobs; j++) count += marked(j);
    if (count == 0) return;
    tokeep = nobs - count;
    lclcmprs(markvar, tokeep);
    nobs = tokeep;
    bumpupdata();
}

// ---- renaming --------------------------------------------------------------------------------

int sysrenam(int var, const char* newname) {
    if (int rc = chknewvar(newname)) return rc;
    s_updata(var);
    const char* old = varlist[var - 1];
    while (void* p = dmfind0(old, DM_VARLABEL)) dmrename(p, newname);
    while (void* p = dmfind0(old, DM_CHAR)) dmrename(p, newname);
    std::snprintf(varlist[var - 1], sizeof(varname_t), "%s", newname);
    newdata = 1;
    return 0;
}

}  // namespace dorir
