// Matrices in the named-object store: the payload layout of a matrix object, the handle
// through which code reads and writes elements, declaring, storing and loading matrices, and
// the life cycle of user matrices (default names, replacement, renaming, dropping).
//
// A matrix object's payload is an 8-byte header (count, rows, cols) followed by the elements;
// its store length field holds the storage type and its level field is 1. The row and column
// names are separate stripe objects of the neighbouring kinds (mstripe.h).
#pragma once
#include <span>

#include "engine/base/base.h"
#include "engine/base/strutil.h"
#include "engine/data/dm.h"

namespace dorir {

// Storage types (the length field of a matrix object).
enum : u32 {
    MAT_FULL = 1,       // rows x cols doubles, row-major
    MAT_SYMMETRIC = 2,  // the lower triangle of an order-cols square, row by row
    MAT_SPARSE = 3,     // count triplets (value, row, col) in row-major order; others are 0
};

// The 8-byte header at the start of a matrix payload.
struct matheaddf {
    i32 count;  // triplets of a sparse matrix, 0 otherwise
    i16 rows;   // rows
    i16 cols;   // columns
};
static_assert(sizeof(matheaddf) == 8, "matrix payload header");

// One element of a sparse matrix, 12 bytes packed.
#pragma pack(push, 1)
struct mattripdf {
    double value;  // the element
    i16 row;       // its row, 0-based
    i16 col;       // its column, 0-based
};
#pragma pack(pop)
static_assert(sizeof(mattripdf) == 12, "sparse triplet");

// A handle on one matrix object; filled by matset or matdcl, owned by the caller. Any store
// operation that adds, removes or renames objects may invalidate it.
struct matdf {
    double* data;  // first element (payload + 8); null when the matrix does not exist
    void* obj;     // the payload; null when the matrix does not exist
    u32 type;      // storage type; 1 when the matrix does not exist
    i32 count;     // sparse triplets (0 unless type 3)
    i32 rows;      // rows; 0 when the matrix does not exist
    i32 cols;      // columns; 0 when the matrix does not exist
};

// The kind on which matset, matdcl, matstorx, matloadx, matij and mat_rename work.
extern int dynmattype;

// Names of the temporary user matrices that commands build before moving them to targets.
extern const char mattemp[];   // "<mat1>"
extern const char mattemp2[];  // "<mat2>"
extern const char mattemp3[];  // "<mat3>"

// Payload bytes of a matrix of that storage type and shape (count triplets for type 3).
u64 matpayloadsize(u32 type, int rows, int cols, int count);

// ---- element access ----------------------------------------------------------------------
double* matset(const char* name, matdf* h);
double matel(const matdf* h, int i, int j);
void matstel(const matdf* h, int i, int j, double value);
double matij(const char* name, int i, int j);
// Fills a handle from an object payload and its storage type.
void matfromobj(void* payload, u32 type, matdf* h);

// ---- declaring, storing, loading -----------------------------------------------------------
void* matdcl(matdf* h, const char* name, u32 type, int rows, int cols);
void* matstorx(const char* name, u32 type, const double* src, int ld, int r0, int r1, int c0, int c1);
void* gmatstor(const char* name, const double* src, int r, int c);
void* matstor(const char* name, u32 type, const double* src, int r0, int r1, int c0, int c1);
void* symatstor(const char* name, const double* src, int a, int b);
void* vecstor(const char* name, const double* src, int a, int b);
int matcpy(const char* dst, int dstkind, const char* src, int srckind, int diag_only);
int matloadx(const char* name, double* dst, int ld);
int matload(const char* name, double* dst);
int matloadasvec(const char* name, double* dst);
void matloadhandleasvec(const matdf* h, double* dst);
// Copies a matrix into a dense row-major array of leading dimension ld (ld >= cols).
void matexpand(const matdf* h, double* dst, int ld);
int symatswap(const char* name, double* values, int ld, int a, int b, double* work);

// ---- names and life cycle ------------------------------------------------------------------
int ismatname(const char* name, matdf* h);
// The next token as the name of an existing matrix (h filled unless null), into dst (cut to
// fit; a name_t holds it); 0 or a return code.
int getmatname(std::span<char> dst, matdf* h);
void killusermat(const char* name);
int makeusermat(matdf* h, const char* name, u32 type, int rows, int cols);
void mtxfix(const char* target, const char* temp);
int mat_rename(const char* oldname, const char* newname);
void fix1x1sym(matdf* h);
bool issymmatrix(const char* name, int kind);
bool issymhandle(const matdf* h);
bool matdebug(void* payload, int* rows, int* cols);
int check_matrix_assumptions();
// True when some element of the matrix is missing (the lower triangle for symmetric storage).
bool mathasmissing(const matdf* h);

}  // namespace dorir
