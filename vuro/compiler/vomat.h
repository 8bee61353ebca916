// Vuro values: the 80-byte object header mmatdf shared by matrices and compiled functions, the
// element types and storage forms, the constructors and the reshaping call, the lookup of
// global matrices, and the small shape and type checks every opcode and built-in uses.
// Element-level storage and copies are in vocopy.h, dataset views in voview.h, the recycling
// object memory underneath in vomem.h.
#pragma once
#include <cstddef>
#include <cstring>

#include "engine/base/base.h"
#include "engine/data/dm.h"

namespace dorir {

// Element types of a matrix at run time (mmatdf.eltype).
enum : i16 {
    MT_REAL = 0,      // rows x cols doubles
    MT_COMPLEX = -1,  // a plane of rows x cols real parts, then a plane of imaginary parts
    MT_RAW = -2,      // raw scratch bytes (m_mktodd)
    MT_STRING = -3,   // rows x cols string-block pointers; null is the empty string
    MT_POINTER = -4,  // rows x cols object pointers, each non-null one holding a reference
    MT_STRUCT = -5,   // rows x cols instance pointers (an instance is an n x 1 pointer matrix)
};

// Storage forms (mmatdf.view).
enum : i8 {
    VW_ARRAY = 0,  // elements stored in data
    VW_RANGE = 1,  // dataset view: int32 variable per column, then the first observation
    VW_LIST = 2,   // dataset view: int32 variable per column, then one observation per row
};

// The header of every Vuro value. A matrix lives as the payload of a named object of kind
// DM_VUROMAT, a compiled function (mfcndf) as one of kind DM_VUROFCN. Fields read differently
// by a function object are noted after "fcn:".
struct mmatdf {
    void* data;     // element block (or code words); null only after a refused reshape
    u64 alloc;      // bytes of data; an 8-byte block is a recycled scalar buffer
    i32 refcnt;     // holders: stack slots, pointer/struct elements, instance members, globals
    i32 rows;       // fcn: number of code words
    i32 cols;       // fcn: declared result element type (0..6), -1 for a structure definition
    i32 level;      // -1 global; else the call level that made it (0 the prompt)
    i32 clock;      // fcn: use clock at the last call
    i16 eltype;     // MT_ code; fcn: declared result organisation (0 matrix .. 5 void)
    i8 view;        // VW_ code; fcn: 1 when autoloaded
    i8 flags;       // 0; fcn: 1 when private to the ado-file program it is filed under
    i8 inuse;       // 1 while live, 0 while the header waits on the recycle stack
    char name[33];  // Vuro name, empty for temporaries (fcn: its own name)
};
static_assert(sizeof(mmatdf) == 80, "the header is 80 bytes");
using mfcndf = mmatdf;

constexpr i32 M_MAXDIM = 2147483647;  // the largest row or column count

extern const char m_tname[1];  // the empty name of temporaries

// ---- object kinds ----------------------------------------------------------------------------
// The store files a payload directly behind its entry header.
inline dmkind vo_kind(const mmatdf* m) { return (reinterpret_cast<const dmentrydf*>(m) - 1)->kind; }
inline bool vo_ismat(const mmatdf* m) { return vo_kind(m) == DM_VUROMAT; }
inline bool vo_isfcn(const mmatdf* m) { return vo_kind(m) == DM_VUROFCN; }
inline bool vo_isview(const mmatdf* m) { return m->view != VW_ARRAY; }
inline bool vo_isrealscalar(const mmatdf* m) { return m->eltype == MT_REAL && m->rows == 1 && m->cols == 1; }
// A real 1 x 1 array (not a view, not a function). Read as two words: rows and cols, then
// eltype, view and flags. A function object never passes, since its code has at least four
// words (rows).
inline bool vo_isrealscalararray(const mmatdf* m) {
    u64 shape;
    u32 kind;
    std::memcpy(&shape, &m->rows, sizeof shape);
    std::memcpy(&kind, &m->eltype, sizeof kind);
    return shape == (u64{1} << 32 | 1) && kind == 0;
}
static_assert(offsetof(mmatdf, cols) == offsetof(mmatdf, rows) + 4 &&
                  offsetof(mmatdf, view) == offsetof(mmatdf, eltype) + 2 &&
                  offsetof(mmatdf, flags) == offsetof(mmatdf, eltype) + 3,
              "vo_isrealscalararray reads rows and cols, and eltype, view and flags, as one word each");

// ---- element access of arrays ----------------------------------------------------------------
inline double* m_dbl(const mmatdf* m) { return static_cast<double*>(m->data); }
inline double* m_imag(const mmatdf* m) {  // the imaginary plane of a complex array
    return static_cast<double*>(m->data) + static_cast<i64>(m->rows) * m->cols;
}
inline char** m_str(const mmatdf* m) { return static_cast<char**>(m->data); }
inline mmatdf** m_ptr(const mmatdf* m) { return static_cast<mmatdf**>(m->data); }
inline i32* m_vw(const mmatdf* m) { return static_cast<i32*>(m->data); }
inline i64 m_nel(const mmatdf* m) { return static_cast<i64>(m->rows) * m->cols; }

// ---- construction (null after run-time error 3900 with its message) ---------------------------
mmatdf* m_mkmat(const char* name, int eltype, int rows, int cols);
mmatdf* m_mkglobalmat(const char* name, int eltype, int rows, int cols);
mmatdf* m_mktsmat();
mmatdf* m_mktsmatsto(double value);
mmatdf* m_mktodd(long nbytes);
mmatdf* m_mktview(int eltype, int viewkind, int rows, int cols);

// ---- reshaping (0, or 1 with m_xrc 3900) -------------------------------------------------------
int m_remkmat(mmatdf* m, int eltype, int viewkind, int rows, int cols);
int remakemiss(mmatdf* m, int eltype, int rows, int cols);

// ---- globals and removal -------------------------------------------------------------------
mmatdf* findglobalmat(const char* name);
mmatdf* findlvl0mat(const char* name);
double findglobalrs(const char* name, double dflt);
void m_rmglobalmat(const char* name);
int m_rmobject(mmatdf* m);
void m_makeinvisible(mmatdf* m);
bool m_isvisible(const mmatdf* m);
bool m_isglobal(const mmatdf* m);

// ---- checks (0 when passed; else m_xrc set and -1) ---------------------------------------------
int notpconform(const mmatdf* a, const mmatdf* b);
int notvector(const mmatdf* a);  // the length of a vector
int notreal(const mmatdf* a);
int notstr(const mmatdf* a);
int notscalar(const mmatdf* a);
int notscalarorvoid(const mmatdf* a);
int m_checkrandc(i64 rows, i64 cols);        // 1 with m_xrc 3300 when out of range
int m_canmultiply(i64* out, i64 a, i64 b);   // 1 when the product overflows
int m_canadd(i64* out, i64 a, i64 b);        // 1 when the sum overflows
bool iscconformable(int rows, int cols, const mmatdf* a);
i64 cconformidx(int rows, int cols, int i, int j, const mmatdf* a);

// ---- names and working memory ----------------------------------------------------------------
const char* mateltypestr(int eltype);
void* m_malloc(long nbytes);
mmatdf* unable_to_alloc(int eltype, const char* name, int rows, int cols);

}  // namespace dorir
