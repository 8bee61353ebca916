// The dataset in memory: cell readers and writers through the storage types, creating,
// finding and removing variables, and the per-observation if test.
//
// A row holds the variables packed in variable order at their mapi offsets, but for those in
// columns of their own (dataset.h), which keep theirs for a whole row; the row of observation
// nobs + 1 is scratch (drop marks, moves and type changes).
#include "engine/data/dataset.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/guards.h"
#include "engine/data/exprhooks.h"
#include "engine/base/strutil.h"
#include "engine/data/memory.h"
#include "engine/data/sort.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/base/errors.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/data/integrity.h"
#include "engine/base/reset.h"

namespace dorir {

int nvar = 0;
int i_nvar = 0;
int nobs = 0;
int updata = 0;
int maxvar = 0;
int maxobs = 0;
int tmaxobs = 0;
int syslrecl = 0;
u8 sysflag = 0;
u8 hastmp_vars = 0;

varname_t* varlist = nullptr;
u8* typlist = nullptr;
fmt_t* fmtlist = nullptr;
varname_t* lbllist = nullptr;
i32* mapi = nullptr;
i16* srtlist = nullptr;
char datalbl[81];

i32* mapj = nullptr;
char* xtraptr = nullptr;
int rowstride = 0;
int colfrom = INT_MAX;
// Never destroyed, so that the columns it names stay reachable to the end of the program, as
// the data block does.
std::vector<coldf>& datacols = *new std::vector<coldf>;
std::vector<coldf>& liftcols = *new std::vector<coldf>;
int nlifted = 0;
u8 newvarcols = 0;

static int wrkvar_failed = 0;  // the failure of the last work variable of this command
bool movechecks = false;
static int checkedmoves = 0;  // moves being checked, one inside another (keptvalues)

// The tables, the data block and the columns belong to the memory manager, which frees them.
static const resetter reset_here({nvar, i_nvar, nobs, updata, maxvar, maxobs, tmaxobs, syslrecl, sysflag, hastmp_vars,
                                  varlist, typlist, fmtlist, lbllist, mapi, srtlist, datalbl, mapj, xtraptr,
                                  rowstride, colfrom, datacols, liftcols, nlifted, newvarcols, wrkvar_failed, movechecks,
                                  checkedmoves});

// ---- cell access -------------------------------------------------------------------------------

// Old-convention numeric codes: one missing value each (the largest integer of the type, a
// float or double at or above 2^127 or 2^1023, and a NaN); what is left is a number, but for
// the infinities below, which are no value of the system and read as ".".
static double old_read(int type, const char* p) {
    switch (type) {
    case ST_OLDBYTE: {
        signed char c = static_cast<signed char>(*p);
        return c == bytemis_110 ? misval : c;
    }
    case ST_OLDINT: {
        i16 c;
        std::memcpy(&c, p, 2);
        return c == intmis_110 ? misval : c;
    }
    case ST_OLDLONG: {
        i32 c;
        std::memcpy(&c, p, 4);
        return c == longmis_110 ? misval : c;
    }
    case ST_OLDFLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return f >= fltmis_110 || f != f ? misval : canondbl(f);
    }
    default: {
        double d;
        std::memcpy(&d, p, 8);
        return d >= misval_110 || d != d ? misval : canondbl(d);
    }
    }
}

static void old_write(int type, char* p, double x) {
    bool nan = x != x;
    double ax = x < 0 ? -x : x;
    switch (type) {
    case ST_OLDBYTE: {
        signed char c = (!nan && ax < 128) ? static_cast<signed char>(static_cast<int>(x)) : 127;
        *p = static_cast<char>(c);
        break;
    }
    case ST_OLDINT: {
        i16 c = (!nan && ax < 32768) ? static_cast<i16>(static_cast<int>(x)) : 32767;
        std::memcpy(p, &c, 2);
        break;
    }
    case ST_OLDLONG: {
        i32 c = (!nan && ax < 2147483648.0) ? static_cast<i32>(static_cast<i64>(x)) : 2147483647;
        std::memcpy(p, &c, 4);
        break;
    }
    case ST_OLDFLOAT: {
        float f;
        if (!nan && ax < 0x1p-120)
            f = 0.0f;
        else if (nan || ax >= 0x1p125)
            f = 0x1p127f;
        else
            f = static_cast<float>(x);
        std::memcpy(p, &f, 4);
        break;
    }
    default: std::memcpy(p, &x, 8); break;
    }
}

double cell_double(const char* p, int type) {
    switch (type) {
    case ST_BYTE: return stdouble_of_stbyte(static_cast<signed char>(*p));
    case ST_INT: {
        i16 c;
        std::memcpy(&c, p, 2);
        return stdouble_of_stint(c);
    }
    case ST_LONG: {
        i32 c;
        std::memcpy(&c, p, 4);
        return stdouble_of_stlong(c);
    }
    case ST_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return stdouble_of_stfloatp(&f);
    }
    case ST_DOUBLE: {
        double d;
        std::memcpy(&d, p, 8);
        return canondbl(d);
    }
    default:
        if (is_oldnumtype(type)) return old_read(type, p);
        return misval;
    }
}

double dorir_data(int v, int j) { return cell_double(dtaptr(v, j), typlist[v - 1]); }

void store(int v, int j, double x) { cell_store(dtaptr(v, j), typlist[v - 1], x); }

void cell_store_old(char* p, int type, double x) {
    if (is_oldnumtype(type)) old_write(type, p, x);
}

char* skorvi_data(int v, int j, std::span<char> buf) {
    int t = typlist[v - 1];
    copyz(buf, is_numtype(t) ? std::string_view() : std::string_view(dtaptr(v, j), static_cast<size_t>(t)));
    return buf.data();
}

void sstore(int v, int j, const char* src) {
    int t = typlist[v - 1];
    if (is_strtype(t)) std::memcpy(dtaptr(v, j), src, static_cast<size_t>(t));
}

void safe_sstore(int v, int j, const char* text) {
    int t = typlist[v - 1];
    if (is_numtype(t)) return;
    size_t n = std::strlen(text) + 1;
    if (n > static_cast<size_t>(t)) n = static_cast<size_t>(t);
    std::memcpy(dtaptr(v, j), text, n);
}

// The cells of observation j's columns (lifted ones and those after the rows) that lie within
// the first n bytes of a whole row: each column's cell, its place in the row and the bytes of it
// that lie there, to body.
template <class Body>
static void colcells(int j, int n, Body body) {
    if (!anycols()) return;
    const size_t r = static_cast<u32>(maprow(j - 1));
    if (nlifted)
        for (size_t k = 0; k < liftcols.size() && static_cast<int>(k) < nvar; k++) {
            const coldf& c = liftcols[k];
            const int off = mapi[k];
            if (c.base && off < n) body(c.base + r * static_cast<size_t>(c.width), off, std::min(c.width, n - off));
        }
    if (!colslive()) return;
    for (int v = colfrom; v <= nvar; v++) {
        const int off = mapi[v - 1];
        if (off >= n) break;
        const coldf& c = datacols[static_cast<size_t>(v - colfrom)];
        body(c.base + r * static_cast<size_t>(c.width), off, std::min(c.width, n - off));
    }
}

void getdtaobs(char* dst, int j, int n) {
    const int inrows = colslive() ? std::min(n, mapi[colfrom - 1]) : n;
    std::memcpy(dst, rowptr(maprow(j - 1)), static_cast<size_t>(inrows));
    colcells(j, n, [dst](const char* cell, int off, int len) { std::memcpy(dst + off, cell, static_cast<size_t>(len)); });
}

void putdtaobs(const char* src, int j, int n) {
    const int inrows = colslive() ? std::min(n, mapi[colfrom - 1]) : n;
    std::memcpy(rowptr(maprow(j - 1)), src, static_cast<size_t>(inrows));
    colcells(j, n, [src](char* cell, int off, int len) { std::memcpy(cell, src + off, static_cast<size_t>(len)); });
}

// Copies the cells of variable v in observations first..last between their places and the
// buffer buf (in observation order): into buf when Out, else from it. W is the cells' width when
// fixed (0: width bytes).
template <size_t W, bool Out, class Buf>
static void movecells(int v, int first, int last, Buf buf, size_t width) {
    const size_t w = W ? W : width;
    const varplace at = placeof(v);
    const i32* const map = mapj;
    constexpr int AHEAD = 32;
    const auto cell = [&](int p) { return at.base + static_cast<size_t>(static_cast<u32>(p) + static_cast<u32>(map[p])) * at.stride; };
    for (int p = first - 1; p < last; p++) {
        if (at.stride >= 64 && p + AHEAD < last) __builtin_prefetch(cell(p + AHEAD), Out ? 0 : 1);
        const size_t at_buf = static_cast<size_t>(p - first + 1) * w;
        if constexpr (Out)
            std::memcpy(buf + at_buf, cell(p), w);
        else
            std::memcpy(cell(p), buf + at_buf, w);
    }
}

template <bool Out, class Buf>
static void movecells(int v, int first, int last, Buf buf) {
    const size_t w = static_cast<size_t>(bytlenc(typlist[v - 1]));
    switch (w) {
    case 1: movecells<1, Out>(v, first, last, buf, w); break;
    case 2: movecells<2, Out>(v, first, last, buf, w); break;
    case 4: movecells<4, Out>(v, first, last, buf, w); break;
    case 8: movecells<8, Out>(v, first, last, buf, w); break;
    default: movecells<0, Out>(v, first, last, buf, w); break;
    }
}

void getcells(int v, int first, int last, char* dst) { movecells<true>(v, first, last, dst); }
void putcells(int v, int first, int last, const char* src) { movecells<false>(v, first, last, src); }

void obscopy(int from, int to) {
    const int inrows = colslive() ? mapi[colfrom - 1] : bytlen(1, nvar);
    if (inrows) std::memmove(rowptr(maprow(to - 1)), rowptr(maprow(from - 1)), static_cast<size_t>(inrows));
    if (!anycols()) return;
    const size_t a = static_cast<u32>(maprow(from - 1)), b = static_cast<u32>(maprow(to - 1));
    const auto copy = [a, b](const coldf& c) {
        const size_t w = static_cast<size_t>(c.width);
        if (c.base) std::memmove(c.base + b * w, c.base + a * w, w);
    };
    for (size_t k = 0; k < liftcols.size() && static_cast<int>(k) < nvar; k++) copy(liftcols[k]);
    if (colslive())
        for (int v = colfrom; v <= nvar; v++) copy(datacols[static_cast<size_t>(v - colfrom)]);
}

void exch(int i, int j) {
    const i32 t = maprow(i - 1);
    setmaprow(i - 1, maprow(j - 1));
    setmaprow(j - 1, t);
}

void addobs(int n) {
    if (n <= nobs) return;
    static constexpr char empty[ST_STRMAX] = {};
    const int esample = sysfindvar("(e)");
    for (int j = nobs + 1; j <= n; j++)
        for (int v = 1; v <= nvar; v++) {
            if (v == esample)
                store(v, j, 0);
            else if (is_numtype(typlist[v - 1]))
                store(v, j, misval);
            else
                sstore(v, j, empty);
        }
    const int first = nobs + 1;
    nobs = n;
    sortwithadded(first);
}

// ---- variables ---------------------------------------------------------------------------------

int bytlen(int first, int last) {
    int n = 0;
    for (int v = first; v <= last; v++) n += bytlenc(typlist[v - 1]);
    return n;
}

void setmap() {
    int off = 0;
    for (int v = 0; v < nvar; v++) {
        mapi[v] = off;
        off += bytlenc(typlist[v]);
    }
}

void dfltfmt(std::span<char> fmt, int type) {
    switch (modernvartype(type)) {
    case ST_BYTE:
    case ST_INT: copyz(fmt, "%8.0g"); break;
    case ST_LONG: copyz(fmt, "%12.0g"); break;
    case ST_FLOAT: copyz(fmt, "%9.0g"); break;
    case ST_DOUBLE: copyz(fmt, "%10.0g"); break;
    default: std::snprintf(fmt.data(), fmt.size(), "%%%ds", type < 9 ? 9 : type); break;
    }
}

int alcvar(int type) {
    int w = bytlenc(type);
    int off = nvar ? mapi[nvar - 1] + bytlenc(typlist[nvar - 1]) : 0;
    int end = off + w;
    if (!sysflag) {
        if (end >= syslrecl) {
            int rc = repartvar(w);
            if (rc) return rc;
        }
        if (nvar >= maxvar - 1) return RC_NOROOMVARS;
    } else {
        if (end > syslrecl) {
            int rc = repartvar(w);
            if (rc) return rc;
        }
        if (nvar >= maxvar) return RC_NOROOMVARS;
    }
    // A column of its own, or room in the rows, which take in the columns there are first.
    if (!takecolumn(type, end)) {
        if (colslive()) foldcols(end);
        if (int rc = rowroom(end)) return rc;
    }
    typlist[nvar] = static_cast<u8>(type);
    mapi[nvar] = off;
    nvar++;
    return 0;
}

// "str" followed by a digit 1-9 and digits only: a storage-type word.
static bool isstrtype(const char* name) {
    if (std::strncmp(name, "str", 3) != 0 || name[3] < '1' || name[3] > '9') return false;
    for (const char* p = name + 4; *p; p++)
        if (*p < '0' || *p > '9') return false;
    return true;
}

static bool inwords(const char* const* list, const char* name) {
    for (; std::strcmp(*list, " ") != 0; list++)
        if (std::strcmp(*list, name) == 0) return true;
    return false;
}

bool usablevarname(const char* name) {
    if (std::strlen(name) > 32 || chksinglename(name, 0)) return false;
    for (const char* p = name; *p; p++)
        if (static_cast<unsigned char>(*p) < 32 || *p == 127) return false;
    return !inwords(keyword, name) && !inwords(resword, name) && std::strcmp(name, "_cons") != 0 &&
           std::strcmp(name, "_all") != 0 && !isstrtype(name);
}

int chknewvar(const char* name) {
    if (std::strlen(name) > 32) return error2(NAME_INVALIDVAR, name);
    int r = dorir_findvar(name, 0, 0);
    if (r < 0) return -r;
    if (inwords(keyword, name) || inwords(resword, name) || std::strcmp(name, "_cons") == 0) return error2(NAME_INVALIDVAR, name);
    if (isstrtype(name)) {
        keep outlev(c_outlev, LEV_ERROR);
        spout21((std::string(name) + " invalid variable name\n").c_str());
        return RC_SYNTAX;
    }
    return 0;
}

int addvar(const char* name, int type) {
    if (std::strlen(name) > 32) return error2(NAME_INVALIDVAR, name);
    if (!sysflag)
        if (int rc = chknewvar(name)) return rc;
    int rc = alcvar(type);
    if (rc) return error(rc);
    if (!sysflag && name[0] == '_' && name[1] == '_') hastmp_vars = 1;
    copyz(varlist[nvar - 1], name);
    putvarlab(name, "");
    dfltfmt(fmtlist[nvar - 1], type);
    lbllist[nvar - 1][0] = 0;
    return 0;
}

int addwrkvar(int type, int keeperr) {
    if (type == 0) {
        wrkvar_failed = 0;
        return 0;
    }
    if (!keeperr && wrkvar_failed) return -wrkvar_failed;
    sysflag = 1;
    int rc = addvar("_delete", type);
    sysflag = 0;
    wrkvar_failed = rc;
    return rc ? -rc : nvar;
}

// The mark of variable v in the scratch observation: 1 drop, 0 keep.
static int markof(int v) {
    int t = typlist[v - 1];
    if (is_strtype(t)) return *dtaptr(v, nobs + 1) == '1' ? 1 : 0;
    return dorir_data(v, nobs + 1) == 1 ? 1 : 0;
}

int skipbk(int v, int mark) {
    for (; v >= 1; v--)
        if (markof(v) != mark) return v;
    return 0;
}

void remvar() {
    nobs--;
    // Trailing marked variables simply go; the marks of the others are read before anything
    // moves.
    const int held = nvar;
    nvar = skipbk(nvar, 1);
    std::vector<u8> gone(static_cast<size_t>(held) + 1, 1);
    for (int v = 1; v <= nvar; v++) gone[static_cast<size_t>(v)] = static_cast<u8>(markof(v));
    const keptvalues check("closing up the rows after a drop of variables", gone.data());
    const int rowvars = std::min(held, colfrom - 1);  // the variables the rows hold
    // In every row each stretch of kept variables moves onto the place after the kept ones
    // before it: from, to and length of each stretch that moves.
    struct stretch {
        int from, to, len;
    };
    std::vector<stretch> moves;
    int to = 0;
    for (int v = 1; v <= rowvars;) {
        if (gone[static_cast<size_t>(v)]) {
            v++;
            continue;
        }
        int e = v;
        while (e < rowvars && !gone[static_cast<size_t>(e) + 1]) e++;
        const int from = mapi[v - 1], len = bytlen(v, e);
        if (from != to) moves.push_back({from, to, len});
        to += len;
        v = e + 1;
    }
    if (!moves.empty())
        for (int j = 1; j <= nobs; j++) {
            char* row = rowptr(maprow(j - 1));
            for (const stretch& m : moves) std::memmove(row + m.to, row + m.from, static_cast<size_t>(m.len));
        }
    // The tables close up; the columns of the variables that go are given back (and those of
    // variables taken away before), lifted ones with the rest.
    int kept = 0, keptrows = 0;
    std::vector<coldf> cols, lifted;
    for (int v = 1; v <= held; v++) {
        const bool column = v >= colfrom;
        coldf* lift = static_cast<size_t>(v - 1) < liftcols.size() && liftcols[static_cast<size_t>(v - 1)].base
                          ? &liftcols[static_cast<size_t>(v - 1)]
                          : nullptr;
        if (gone[static_cast<size_t>(v)]) {
            if (column) dropcolumn(&datacols[static_cast<size_t>(v - colfrom)]);
            if (lift) {
                dropcolumn(lift);
                nlifted--;
            }
            continue;
        }
        if (lift) {
            lifted.resize(static_cast<size_t>(kept) + 1, coldf{nullptr, 0});
            lifted[static_cast<size_t>(kept)] = *lift;
        }
        if (column)
            cols.push_back(datacols[static_cast<size_t>(v - colfrom)]);
        else
            keptrows++;
        if (kept != v - 1) {
            typlist[kept] = typlist[v - 1];
            std::memcpy(varlist[kept], varlist[v - 1], sizeof(varname_t));
            std::memcpy(lbllist[kept], lbllist[v - 1], sizeof(varname_t));
            std::memcpy(fmtlist[kept], fmtlist[v - 1], sizeof(fmt_t));
        }
        kept++;
    }
    for (size_t k = 0; k < datacols.size(); k++)
        if (static_cast<long>(colfrom) + static_cast<long>(k) > held) dropcolumn(&datacols[k]);
    for (size_t k = static_cast<size_t>(held); k < liftcols.size(); k++)
        if (liftcols[k].base) {
            dropcolumn(&liftcols[k]);
            nlifted--;
        }
    nvar = kept;
    setmap();
    colfrom = cols.empty() ? INT_MAX : keptrows + 1;
    datacols = std::move(cols);
    liftcols = std::move(lifted);
}

// ---- lookups -----------------------------------------------------------------------------------

int sysfindvar(const char* name) {
    for (int v = 1; v <= nvar; v++)
        if (std::strcmp(varlist[v - 1], name) == 0) return v;
    return 0;
}

int sysfindvarfromend(const char* name) {
    for (int v = nvar; v >= 1; v--)
        if (std::strcmp(varlist[v - 1], name) == 0) return v;
    return 0;
}

int findvarnoab(const char* name, int loud) {
    int rc = chkname(name, loud);
    if (rc) return -rc;
    if (nvar == 0) {
        if (loud) errsay(RC_NOTFOUND);
        return -111;
    }
    int v = sysfindvar(name);
    if (v) return v;
    if (loud) varnotfound(name);
    return -111;
}

int dorir_findvar(const char* name, int mode, int noabbrev) {
    int rc = chkname(name, 1);
    if (rc) return -rc;
    if (nvar == 0) return mode == 1 ? -error(RC_NOTFOUND) : 1;
    bool existing = mode == 1 || mode == 11;
    size_t n = std::strlen(name);
    int abv = 0;
    bool ambiguous = false;
    for (int v = 1; v <= nvar; v++) {
        const char* vn = varlist[v - 1];
        if (std::strcmp(vn, name) == 0) {
            if (mode == 0) return -error2(NAME_DEFINED, name);
            return v;
        }
        if (existing && !noabbrev && std::strncmp(vn, name, n) == 0) {
            if (abv)
                ambiguous = true;
            else
                abv = v;
        }
    }
    if (!existing) return nvar + 1;
    if (ambiguous) return -error2(NAME_AMBIGUOUS, name);
    if (abv) return abv;
    if (mode == 11) return nvar + 1;
    return -varnotfound(name);
}

// ---- observation selection -----------------------------------------------------------------------

bool selobs_p(exppgmdf* pgm, int j) {
    if (!pgm || exprhooks.empty(pgm)) return true;
    return exprhooks.eval(pgm, j) != 0;
}

bool selobs(int j) { return selobs_p(exprhooks.ifpgm, j); }

// ---- integrity ---------------------------------------------------------------------------------

static std::string placescheck();
static std::string samplecheck();

std::string dataset_check() {
    auto num = [](long x) { return std::to_string(x); };
    if (!mapj || !xtraptr) {
        if (nvar || nobs) return "dataset_check: " + num(nvar) + " variables and " + num(nobs) + " observations but no data area";
        return {};
    }
    if (i_nvar < 0 || i_nvar > nvar || nvar > maxvar)
        return "dataset_check: variables " + num(i_nvar) + " shown of " + num(nvar) + " held, " + num(maxvar) + " allowed";
    if (nobs < 0 || nobs > maxobs || maxobs > tmaxobs)
        return "dataset_check: observations " + num(nobs) + " of " + num(maxobs) + " rows, " + num(tmaxobs) + " map entries";
    // The columns: each variable packed behind the one before it, all inside the row.
    int off = 0;
    for (int v = 0; v < nvar; v++) {
        const int t = typlist[v];
        auto var = [&] { return "dataset_check: variable " + num(v + 1); };
        if (t < 1 || t == ST_STRMAX + 1) return var() + " has storage type " + num(t);
        if (!std::memchr(varlist[v], 0, sizeof varlist[v]) || !varlist[v][0]) return var() + " has no name";
        if (mapi[v] != off) return var() + " (" + varlist[v] + ") is at byte " + num(mapi[v]) + " of the row, not " + num(off);
        off += bytlenc(t);
    }
    if (off > syslrecl) return "dataset_check: the variables take " + num(off) + " bytes of a row of " + num(syslrecl);
    // The sort order: distinct variables, ended by 0 (it is short: compared pairwise).
    if (srtlist && nvar > 0) {
        int i = 0;
        for (; i <= nvar && srtlist[i]; i++) {
            const int v = srtlist[i];
            bool again = false;
            for (int k = 0; k < i && !again; k++) again = srtlist[k] == v;
            if (v < 1 || v > nvar || again)
                return "dataset_check: entry " + num(i + 1) + " of the sort order names variable " + num(v);
        }
        if (i > nvar) return "dataset_check: the sort order has no end";
    }
    // The columns of their own: one for each variable from colfrom, of its width, after the
    // variables the rows hold; rows as far apart as those need.
    if (colfrom <= nvar) {
        if (colfrom < 1 || datacols.size() < static_cast<size_t>(nvar - colfrom + 1))
            return "dataset_check: " + num(static_cast<long>(datacols.size())) + " columns for variables " + num(colfrom) + " to " + num(nvar);
        for (int v = colfrom; v <= nvar; v++) {
            const coldf& c = datacols[static_cast<size_t>(v - colfrom)];
            const int t = typlist[v - 1];
            if (!c.base || !is_numtype(t) || is_oldnumtype(t) || c.width != bytlenc(t))
                return "dataset_check: the column of variable " + num(v) + " (" + varlist[v - 1] + ") holds cells of " + num(c.width) + " bytes";
        }
        off = mapi[colfrom - 1];
        if (nobs < maxobs && maprow(nobs) >= maxobs)
            return "dataset_check: the scratch observation maps to row " + num(maprow(nobs)) + " past the columns' " + num(maxobs);
    } else if (colfrom != INT_MAX && datacols.empty()) {
        return "dataset_check: columns from variable " + num(colfrom) + " but none held";
    }
    // Lifted variables: numbers the rows hold, columns of their width, counted.
    int lifted = 0;
    for (size_t k = 0; k < liftcols.size(); k++) {
        const coldf& c = liftcols[k];
        if (!c.base) continue;
        lifted++;
        const int v = static_cast<int>(k) + 1;
        if (v > nvar) continue;  // taken away; given back when a new variable takes the number
        const int t = typlist[k];
        if (v >= colfrom || !is_numtype(t) || is_oldnumtype(t) || c.width != bytlenc(t))
            return "dataset_check: lifted variable " + num(v) + " (" + varlist[k] + ") holds cells of " + num(c.width) + " bytes";
    }
    if (lifted != nlifted) return "dataset_check: " + num(lifted) + " lifted variables counted as " + num(nlifted);
    if (nvar > 0 && (rowstride < off || rowstride > syslrecl))
        return "dataset_check: rows " + num(rowstride) + " bytes apart for variables of " + num(off) + " in rows of " + num(syslrecl);
    // The row map: observations 1..nobs in rows that exist, ...
    for (int j = 0; j < nobs; j++)
        if (maprow(j) < 0 || maprow(j) >= maxobs)
            return "dataset_check: observation " + num(j + 1) + " maps to row " + num(maprow(j)) + " of " + num(maxobs);
    // ... and distinct: entry r of the map (there is one for every row) is marked, the bits of
    // the row it names inverted, when row r is met; the marks come off before the answer.
    // Nothing is allocated, as the check runs after commands that tests make run out of memory
    // on purpose.
    auto row = [](i32 x) { return x < 0 ? ~x : x; };
    auto mark = [](int r) {
        if (maprow(r) < 0) return false;
        setmaprow(r, ~maprow(r));
        return true;
    };
    int shared = 0;
    for (int j = 0; j < nobs && !shared; j++)
        if (!mark(row(maprow(j)))) shared = j + 1;
    for (int j = 0; j < nobs; j++) {
        const int r = row(maprow(j));
        if (maprow(r) < 0) setmaprow(r, ~maprow(r));
    }
    if (shared) return "dataset_check: observation " + num(shared) + " shares row " + num(maprow(shared - 1)) + " with another";
    if (std::string what = placescheck(); !what.empty()) return what;
    return samplecheck();
}

// Each variable's cells in one place: the columns (after the rows and lifted ones) lie outside
// the data block and apart from one another. They are few: compared pairwise.
static std::string placescheck() {
    const char* const block = begin_of_memory;
    const char* const blockend = cddaptr;
    // Column i of the lot: the columns after the rows first, then the lifted ones (null when
    // the variable is not lifted).
    const size_t after = colslive() ? static_cast<size_t>(nvar - colfrom + 1) : 0;
    const size_t lifted = std::min(liftcols.size(), static_cast<size_t>(std::max(0, std::min(nvar, colfrom - 1))));
    const auto col = [&](size_t i) -> const coldf* {
        const coldf* c = i < after ? &datacols[i] : &liftcols[i - after];
        return c->base ? c : nullptr;
    };
    const auto span = [](const coldf& c) { return static_cast<size_t>(maxobs) * static_cast<size_t>(c.width); };
    const size_t n = after + lifted;
    if (n > 4096) return {};  // beyond any dataset a test makes: the pairs would take long
    for (size_t a = 0; a < n; a++) {
        const coldf* c = col(a);
        if (!c) continue;
        const char* lo = c->base;
        const char* hi = lo + span(*c);
        if (block && lo < blockend && hi > block) return "dataset_check: a column of cells lies inside the data block";
        for (size_t b = a + 1; b < n; b++) {
            const coldf* d = col(b);
            if (d && lo < d->base + span(*d) && d->base < hi) return "dataset_check: two columns of cells overlap";
        }
    }
    return {};
}

// A sample of cells read the same through the cell's address (dtaptr, which every reader of a
// value uses) and through a whole observation taken as a row (getdtaobs, which the dataset
// files, the data editor and the moves of observations use): the first, last and a few other
// observations, the variables in the first 4096 bytes of a row (the stack holds those; the
// check allocates nothing).
static std::string samplecheck() {
    if (nobs == 0 || nvar == 0) return {};
    char row[4096];
    const int width = std::min(bytlen(1, nvar), static_cast<int>(sizeof row));
    const int picks[] = {1, nobs, (nobs + 1) / 2, nobs / 3 + 1, (2 * nobs) / 3 + 1};
    for (int j : picks) {
        if (j < 1 || j > nobs) continue;
        getdtaobs(row, j, width);
        for (int v = 1; v <= nvar; v++) {
            const int t = typlist[v - 1];
            const int off = mapi[v - 1], w = bytlenc(t);
            if (off + w > width) break;
            const char* cell = dtaptr(v, j);
            const bool same = is_strtype(t) ? std::strncmp(cell, row + off, static_cast<size_t>(w)) == 0
                                            : std::memcmp(cell, row + off, static_cast<size_t>(w)) == 0;
            if (!same)
                return "dataset_check: variable " + std::to_string(v) + " (" + varlist[v - 1] + ") reads differently at observation " +
                       std::to_string(j) + " through its cell and through the whole observation";
        }
    }
    return {};
}

// ---- moves that keep every value ----------------------------------------------------------------

// A hash of variable v's cells in observation order (a text up to its end), taken a word at a
// time. The checking build runs it over every cell twice for each move while the session's
// windows wait, so the loop reads the cells itself (maprow and cellat written out: a build
// without optimisation would call them for every cell).
static u64 cellhash(int v) {
    constexpr u64 prime = 1099511628211ull;
    const int t = typlist[v - 1];
    const size_t w = static_cast<size_t>(bytlenc(t));
    const bool text = is_strtype(t);
    const varplace at = placeof(v);
    const char* const base = at.base;
    const size_t stride = at.stride;
    const i32* const map = mapj;
    u64 h = 1469598103934665603ull;
    for (int j = 0; j < nobs; j++) {
        const char* c = base + static_cast<size_t>(static_cast<u32>(j) + static_cast<u32>(map[j])) * stride;
        u64 x = 0;
        switch (text ? 0 : w) {
        case 1: std::memcpy(&x, c, 1); break;
        case 2: std::memcpy(&x, c, 2); break;
        case 4: std::memcpy(&x, c, 4); break;
        case 8: std::memcpy(&x, c, 8); break;
        default: {
            const size_t n = text ? strnlen(c, w) : w;
            for (size_t i = 0; i < n; i += 8) {
                x = 0;
                std::memcpy(&x, c + i, n - i < 8 ? n - i : 8);
                h = (h ^ x) * prime;
                h ^= h >> 29;
            }
            x = 0x100 | n;  // the end of the text
        }
        }
        h = (h ^ x) * prime;
        h ^= h >> 29;
    }
    return h;
}

keptvalues::keptvalues(const char* move, const u8* gone)
    : move_(move), outer_(movechecks && checkedmoves == 0), unwinding_(std::uncaught_exceptions()) {
    if (!outer_) return;
    checkedmoves++;
    for (int v = 1; v <= nvar; v++) {
        if (gone && gone[v]) continue;
        const u64 h = cellhash(v);
        if (count_ < NAMED) each_[count_] = h;
        all_ = (all_ ^ h) * 1099511628211ull;
        count_++;
    }
}

keptvalues::~keptvalues() {
    if (!outer_) return;
    checkedmoves--;
    // A move left by an exception (a failed allocation) is not over: its caller answers for it.
    if (std::uncaught_exceptions() > unwinding_) return;
    int n = 0;
    u64 all = 0;
    const char* changed = nullptr;
    for (int v = 1; v <= nvar; v++) {
        const u64 h = cellhash(v);
        if (n < NAMED && n < count_ && h != each_[n] && !changed) changed = varlist[v - 1];
        all = (all ^ h) * 1099511628211ull;
        n++;
    }
    if (n == count_ && all == all_) return;
    if (n != count_)
        std::fprintf(stderr, "integrity check failed: %s left %d variables of %d\n", move_, n, count_);
    else
        std::fprintf(stderr, "integrity check failed: %s changed the values of variable %s\n", move_,
                     changed ? changed : "(one past the first 256)");
    std::fflush(stderr);
    std::abort();
}

}  // namespace dorir
