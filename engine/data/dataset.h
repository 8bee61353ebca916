// The dataset in memory: its shape, the per-variable tables, the data area's rows and
// observation map, and the cell readers and writers every command uses. Variable and
// observation numbers are 1-based in every function; the tables are 0-based.
#pragma once
#include <cstring>
#include <span>
#include <vector>

#include "engine/base/base.h"
#include "engine/base/strutil.h"
#include "engine/data/vartype.h"

namespace dorir {

struct exppgmdf;

// ---- shape ---------------------------------------------------------------------------------
extern int nvar;      // variables the dataset holds, trailing work variables included
extern int i_nvar;    // variables the user sees
extern int nobs;      // observations
extern int updata;    // changed since loaded or saved (0 unchanged)
extern int maxvar;    // variables the current partition allows (min of maxmaxvar and the row width)
extern int maxobs;    // observation rows available at the current row width
extern int tmaxobs;   // entries of the observation map
extern int syslrecl;  // row width in bytes of the current partition
extern u8 sysflag;    // set while the engine creates its own variables (relaxes addvar)
extern u8 hastmp_vars;  // temporary variables (names beginning "__") have been created

// ---- variable tables (one entry per possible variable) -------------------------------------
using varname_t = name_t;
using fmt_t = char[49];
extern varname_t* varlist;  // names
extern u8* typlist;         // storage types
extern fmt_t* fmtlist;      // display formats
extern varname_t* lbllist;  // attached value-label set names ("" when none)
extern i32* mapi;           // byte offset of each variable inside a row
extern i16* srtlist;        // sort order: variable numbers ending with 0
extern char datalbl[81];    // the data label

// ---- data area -------------------------------------------------------------------------------
// The observation map: map position p (observation p + 1) names physical row p + mapj[p]. An
// entry holds the row's distance from its own position, so that an entry of 0 is the identity:
// the map's pages read as zeros until written, and the identity costs no writing (mapreset gives
// the pages back). Read and write it through maprow and setmaprow; the sums wrap as unsigned.
extern i32* mapj;
extern char* xtraptr;  // start of the rows
// Bytes from one physical row to the next: at least the width of the variables the rows hold
// and at most syslrecl. The partition allows rows of syslrecl bytes; the rows are kept closer
// together, so that the pages the data touch follow the data held (rowroom widens them).
extern int rowstride;

// Variables in columns of their own. A numeric variable made while the rows hold observations
// and have no room left for it (and while the command allows it: newvarcols) takes a column of
// its own instead of moving every row apart: an allocation of its own with a cell for every row
// of the partition, the cell of physical row r at its start + r times its width, so that making
// it writes its cells alone. Such variables are the last ones, colfrom to nvar (none while
// colfrom is above nvar); the rows hold the variables before them at their mapi offsets. mapi
// gives every variable its place in a whole row all the same, the place that foldcols gives the
// cells of the columns when it takes them into the rows. A new variable after a column goes to
// a column too, or the columns go into the rows first; what reads or moves whole rows (obsrow,
// and the moves of the memory manager) takes them into the rows first, so that a row is always
// whole where it is read as one.
struct coldf {
    char* base;  // the cell of physical row 0 (the allocation)
    int width;   // bytes of a cell
};
extern int colfrom;                // the first variable in a column of its own
extern std::vector<coldf>& datacols;  // the columns of variables colfrom, colfrom + 1, ...
extern u8 newvarcols;  // set while a command makes variables that may take columns of their own
inline bool colslive() { return colfrom <= nvar; }
// A variable the rows hold may be lifted into a column of its own as well (liftvar, memory.h),
// where a pass over the observations reads it at a cell's width apart instead of a row's: its
// cells are then those of the column, and its bytes in the rows are stale until foldcols puts
// the column's cells back there.
extern std::vector<coldf>& liftcols;  // by variable number - 1; no base where the rows hold it
extern int nlifted;                   // variables lifted
inline bool anycols() { return colslive() || nlifted; }
// Takes the cells of the columns into the rows, each at its variable's mapi offset, with the
// rows at least width bytes apart (0: as close as the variables allow); every value stays.
void foldcols(int width);

inline i32 maprow(int p) { return static_cast<i32>(static_cast<u32>(p) + static_cast<u32>(mapj[p])); }
inline void setmaprow(int p, i32 row) { mapj[p] = static_cast<i32>(static_cast<u32>(row) - static_cast<u32>(p)); }
// The start of physical row r, and of the row of observation j, whole (the columns taken into
// the rows first).
inline char* rowptr(i32 r) { return xtraptr + static_cast<size_t>(r) * static_cast<size_t>(rowstride); }
inline char* obsrow(int j) {
    if (anycols()) foldcols(0);
    return rowptr(maprow(j - 1));
}

// Where the cells of variable v lie: the cell of physical row r at base + r * stride.
struct varplace {
    char* base;
    size_t stride;
};
inline varplace placeof(int v) {
    if (v >= colfrom) {
        const coldf& c = datacols[static_cast<size_t>(v - colfrom)];
        return {c.base, static_cast<size_t>(c.width)};
    }
    if (nlifted && static_cast<size_t>(v - 1) < liftcols.size())
        if (const coldf& c = liftcols[static_cast<size_t>(v - 1)]; c.base) return {c.base, static_cast<size_t>(c.width)};
    return {xtraptr + mapi[v - 1], static_cast<size_t>(rowstride)};
}
inline char* cellat(const varplace& p, i32 r) { return p.base + static_cast<size_t>(static_cast<u32>(r)) * p.stride; }

// The name of variable var (1-based).
inline const char* var_name(int var) { return varlist[var - 1]; }

// Address of the cell of variable v in observation j.
inline char* dtaptr(int v, int j) { return cellat(placeof(v), maprow(j - 1)); }

// ---- cell access (no range tests) ------------------------------------------------------------
// The number a cell of the storage type holds at p, as dorir_data reads it: the one decoder of
// a cell, for the data in memory, a serset record (which holds its cells the same way) and
// the rows of a dataset file. Missing codes become their missing values (a float's 27 codes
// among them); a NaN, an infinity and every other value at or above the missing value that is
// none of the 27 read as ".", as the system keeps doubles (canondbl); the old convention's one
// missing code reads as "."; a string type reads as ".".
double cell_double(const char* p, int type);
double dorir_data(int v, int j);
void store(int v, int j, double x);
// Stores x into the numeric cell of the given storage type at p, as store does (the types of
// the old missing-value convention through cell_store_old).
void cell_store_old(char* p, int type, double x);
[[gnu::always_inline]] inline void cell_store(char* p, int type, double x) {
    switch (type) {
    case ST_BYTE: *p = static_cast<char>(stbyte_of_stdouble(x)); break;
    case ST_INT: {
        const i16 c = stint_of_stdouble(x);
        std::memcpy(p, &c, 2);
        break;
    }
    case ST_LONG: {
        const i32 c = stlong_of_stdouble(x);
        std::memcpy(p, &c, 4);
        break;
    }
    case ST_FLOAT: {
        float f;
        stfloat(&f, x);
        std::memcpy(p, &f, 4);
        break;
    }
    case ST_DOUBLE: {
        x = canondbl(x);
        std::memcpy(p, &x, 8);
        break;
    }
    default: cell_store_old(p, type, x); break;
    }
}
// The text of string variable v in observation j into buf ("" for a numeric variable; 245
// bytes hold every value); returns buf.
char* skorvi_data(int v, int j, std::span<char> buf);
// Whether two cells of the string type t hold the same text: the bytes up to each text's end.
// A cell keeps whatever bytes follow its end (safe_sstore of a shorter text leaves them, as it
// does where a reader stores texts into the rows of observations dropped before), and those
// are no value: every comparison of texts stops at the end.
inline bool sametext(const char* a, const char* b, int t) { return std::strncmp(a, b, static_cast<size_t>(t)) == 0; }
void sstore(int v, int j, const char* src);
void safe_sstore(int v, int j, const char* text);
inline int bdata(int v, int j) { return static_cast<signed char>(*dtaptr(v, j)); }
inline void bstore(int v, int j, int x) { *dtaptr(v, j) = static_cast<char>(x); }
inline i32 idata(int v, int j) {
    i32 x;
    std::memcpy(&x, dtaptr(v, j), 4);
    return x;
}
inline void istore(int v, int j, i32 x) { std::memcpy(dtaptr(v, j), &x, 4); }
// The first n bytes of observation j as a whole row holds them (each variable at its mapi
// offset), into dst; and from src into observation j.
void getdtaobs(char* dst, int j, int n);
void putdtaobs(const char* src, int j, int n);
// The cells of variable v in observations first..last into dst, one after another in
// observation order (bytlenc of its type each), and from src back into them: a pass at the
// speed of the memory (the place of the cells found once, the rows a few dozen ahead asked for
// while one is copied).
void getcells(int v, int first, int last, char* dst);
void putcells(int v, int first, int last, const char* src);
// Observation from's cells into observation to, every variable.
void obscopy(int from, int to);
void exch(int i, int j);
// Observations nobs + 1 to n added at the end, in rows that exist for them: every number
// missing but the estimation sample's "(e)", which they are not in (0), and every text "" over
// its whole cell (a row may hold the cells of an observation dropped before); the sorted-by
// list keeps the variables by which they sort where they stand (sortwithadded). nobs becomes n.
void addobs(int n);

// ---- variables -------------------------------------------------------------------------------
int bytlen(int first, int last);
void setmap();
[[nodiscard]] int alcvar(int type);
[[nodiscard]] int addvar(const char* name, int type);
// The checks of a new variable's name: at most 32 characters, no existing variable, keyword,
// reserved word, storage-type word or "_cons"; 0 or a return code (message printed).
[[nodiscard]] int chknewvar(const char* name);
// True when name can name a variable (the name alone, whatever the dataset holds): 1 to 32
// characters of a valid single name, no control characters, and no keyword, reserved word,
// storage-type word, "_cons" or "_all".
bool usablevarname(const char* name);
int addwrkvar(int type, int keeperr);
void remvar();
int skipbk(int v, int mark);
// The default display format of a storage type, into fmt (a fmt_t holds it).
void dfltfmt(std::span<char> fmt, int type);

// ---- lookups -------------------------------------------------------------------------------
int sysfindvar(const char* name);
int sysfindvarfromend(const char* name);
int findvarnoab(const char* name, int loud);
int dorir_findvar(const char* name, int mode, int noabbrev);

// ---- observation selection -----------------------------------------------------------------
bool selobs(int j);
bool selobs_p(exppgmdf* pgm, int j);

}  // namespace dorir
