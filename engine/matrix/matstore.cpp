// Matrices in the named-object store: handles, element access, declaring, storing, loading
// and the life cycle of user matrices. Layout of a matrix object: matstore.h.
#include "engine/matrix/matstore.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/strutil.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/matrix/mstripe.h"
#include "engine/data/checks.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Keeps matrices as objects in the named store and gives access to them through handles that point
// into the payload. A lookup goes from name and dynmattype through matset to matfromobj, which
// turns header and storage type into a handle; matel and matexpand then hide the three storage
// layouts from callers. Writing goes through matdcl, which declares an object to be filled, or
// matstorx, which copies a block in. The kind is shared global state that several functions here
// change, and a handle must be fetched again after store operations that may move or drop objects.
// User matrices also own row and column name objects, which killusermat, makeusermat and mtxfix
// handle together with the matrix.
const char mattemp[] = "<mat1>";
const char mattemp2[] = "<mat2>";
const char mattemp3[] = "<mat3>";

// A symmetric 3 x 3 matrix takes 8 + 8 * 6 = 56 bytes, a full one 80. Rows and columns are widened
// before multiplying because a 20000 x 20000 matrix needs 3.2e9 bytes, more than an int holds.
u64 matpayloadsize(u32 type, int rows, int cols, int count) {
    u64 r = static_cast<u64>(rows), c = static_cast<u64>(cols);
    switch (type) {
    case MAT_SYMMETRIC: return 8 + 8 * (c * (c + 1) / 2);
    case MAT_SPARSE: return 8 + 12 * static_cast<u64>(count);
    default: return 8 + 8 * r * c;
    }
}

// Zero rows and columns make loops over the handle run no times, so callers that only loop need no
// test for existence.
static void nomatrix(matdf* h) {
    h->data = nullptr;
    h->obj = nullptr;
    h->type = MAT_FULL;
    h->count = 0;
    h->rows = 0;
    h->cols = 0;
}

// The handle points into the payload and copies no elements, so writing through h->data changes
// the stored matrix. A type outside 1 to 3 is read as full storage.
void matfromobj(void* payload, u32 type, matdf* h) {
    if (!payload) {
        nomatrix(h);
        return;
    }
    matheaddf hd;
    std::memcpy(&hd, payload, sizeof hd);
    h->obj = payload;
    h->data = reinterpret_cast<double*>(static_cast<char*>(payload) + 8);
    h->type = (type >= 1 && type <= 3) ? type : MAT_FULL;
    h->count = h->type == MAT_SPARSE ? hd.count : 0;
    h->rows = hd.rows;
    h->cols = hd.cols;
}

// The length that dmfind reports is the storage type, not a size. A null result means there is no
// such matrix, and h is filled either way.
double* matset(const char* name, matdf* h) {
    int len = 0;
    void* p = dmfind(name, dynmattype, &len);
    matfromobj(p, static_cast<u32>(len), h);
    return h->data;
}

static const mattripdf* trips(const matdf* h) { return reinterpret_cast<const mattripdf*>(h->data); }

// Indices are 0-based and not checked against the shape.
double matel(const matdf* h, int i, int j) {
    switch (h->type) {
    case MAT_SYMMETRIC: {
        // Swapping to row >= column maps both triangles to the stored one: (1, 2) and (2, 1) both
        // read index 2 * 3 / 2 + 1 = 4.
        int a = i > j ? i : j, b = i > j ? j : i;
        return h->data[static_cast<size_t>(a) * (a + 1) / 2 + b];
    }
    case MAT_SPARSE: {
        const char* p = reinterpret_cast<const char*>(h->data);
        for (int k = 0; k < h->count; k++) {
            mattripdf t;
            // Triplets are 12 bytes apart, so every second one is not aligned for a double and has
            // to be copied out.
            std::memcpy(&t, p + 12 * static_cast<size_t>(k), sizeof t);
            // Triplets are in row-major order, so once the scan is past (i, j) the element is not
            // stored and its value is 0.
            if (t.row > i || (t.row == i && t.col > j)) break;
            if (t.row == i && t.col == j) return t.value;
        }
        return 0;
    }
    default: return h->data[static_cast<size_t>(i) * h->cols + j];
    }
}

// In symmetric storage this sets (i, j) and (j, i) at once. A sparse matrix is left unchanged, as
// a new element would need room in the payload.
void matstel(const matdf* h, int i, int j, double value) {
    value = canondbl(value);
    if (h->type == MAT_SYMMETRIC) {
        int a = i > j ? i : j, b = i > j ? j : i;
        h->data[static_cast<size_t>(a) * (a + 1) / 2 + b] = value;
    } else if (h->type == MAT_FULL) {
        h->data[static_cast<size_t>(i) * h->cols + j] = value;
    }
    (void)trips;
}

// Looks the name up on every call, so loops are better served by one matset and matel. The matrix
// must exist, since matel reads h.data without a test.
double matij(const char* name, int i, int j) {
    matdf h;
    matset(name, &h);
    return matel(&h, i, j);
}

// ---- declaring and storing --------------------------------------------------------------------

static void puthead(void* p, int count, int rows, int cols) {
    // The header holds 16-bit dimensions, so rows and cols must not exceed 32767.
    matheaddf hd{count, static_cast<i16>(rows), static_cast<i16>(cols)};
    std::memcpy(p, &hd, sizeof hd);
}

void* matdcl(matdf* h, const char* name, u32 type, int rows, int cols) {
    // No triplet count is known at declaration, so a sparse request becomes full storage.
    if (type == MAT_SPARSE) type = MAT_FULL;
    matset(name, h);
    // An object of the same type and shape is reused with its old elements, so the caller must
    // write every element it relies on.
    if (h->obj && h->type == type && h->rows == rows && h->cols == cols) return h->obj;
    if (h->obj) dmrm(h->obj);
    void* p = dmadd2(name, dynmattype, static_cast<int>(type), 1, matpayloadsize(type, rows, cols, 0));
    if (!p) {
        nomatrix(h);
        return nullptr;
    }
    puthead(p, 0, rows, cols);
    matfromobj(p, type, h);
    return p;
}

// Stores rows r0 to r1 and columns c0 to c1, both inclusive, of a row-major array with ld doubles
// per row. An existing object may be removed before src is read, so src must not point into the
// payload of the matrix being replaced.
void* matstorx(const char* name, u32 type, const double* src, int ld, int r0, int r1, int c0, int c1) {
    int rows = r1 - r0 + 1, cols = c1 - c0 + 1;
    int count = 0;
    if (type == MAT_SPARSE) {
        for (int i = r0; i <= r1; i++)
            for (int j = c0; j <= c1; j++)
                if (!(src[static_cast<size_t>(i) * ld + j] == 0)) count++;
        // Sparse storage is kept only when it is smaller than full. A 2 x 3 matrix takes 48 bytes
        // of elements in full, so 3 triplets (36 bytes) stay sparse and 4 (48 bytes) do not. The
        // double constants keep the products from overflowing int.
        if (12.0 * count >= 8.0 * rows * cols) {
            type = MAT_FULL;
            count = 0;
        }
    }
    matdf h;
    matset(name, &h);
    void* p = nullptr;
    // The count has to match as well because it determines the payload size of a sparse matrix;
    // for the other types both counts are 0.
    if (h.obj && h.rows == rows && h.cols == cols && h.type == type && h.count == count) {
        p = h.obj;
    } else {
        if (h.obj) dmrm(h.obj);
        p = dmadd2(name, dynmattype, static_cast<int>(type), 1, matpayloadsize(type, rows, cols, count));
        if (!p) return nullptr;
    }
    puthead(p, count, rows, cols);
    double* d = reinterpret_cast<double*>(static_cast<char*>(p) + 8);
    if (type == MAT_FULL) {
        // A matrix without columns copies nothing (its source may be no array at all).
        for (int i = 0; i < rows && cols > 0; i++)
            for (int j = 0; j < cols; j++)
                d[static_cast<size_t>(i) * cols + j] = canondbl(src[static_cast<size_t>(r0 + i) * ld + c0 + j]);
    } else if (type == MAT_SYMMETRIC) {
        // Only the lower triangle of the block is read; whatever src holds above the diagonal is
        // ignored.
        for (int i = 0; i < rows; i++)
            for (int j = 0; j <= i; j++)
                d[static_cast<size_t>(i) * (i + 1) / 2 + j] = canondbl(src[static_cast<size_t>(r0 + i) * ld + c0 + j]);
    } else {
        char* t = reinterpret_cast<char*>(d);
        for (int i = 0; i < rows; i++)
            for (int j = 0; j < cols; j++) {
                double x = canondbl(src[static_cast<size_t>(r0 + i) * ld + c0 + j]);
                if (x == 0) continue;
                // Positions are relative to the block, not to src. This loop order yields the
                // row-major sequence that the early exit in matel depends on.
                mattripdf tr{x, static_cast<i16>(i), static_cast<i16>(j)};
                std::memcpy(t, &tr, sizeof tr);
                t += sizeof tr;
            }
    }
    return p;
}

// src is a work array with matsize doubles per row, even when the matrix is narrower; matstor and
// symatstor assume the same.
void* gmatstor(const char* name, const double* src, int r, int c) { return matstorx(name, MAT_FULL, src, matsize, 0, r - 1, 0, c - 1); }
void* matstor(const char* name, u32 type, const double* src, int r0, int r1, int c0, int c1) {
    return matstorx(name, type, src, matsize, r0, r1, c0, c1);
}
void* symatstor(const char* name, const double* src, int a, int b) { return matstorx(name, MAT_SYMMETRIC, src, matsize, a, b, a, b); }
// Stores src[a] to src[b] as one row: a = 2 and b = 4 give a 1 x 3 matrix. Only row 0 is read, so
// the row stride of 1 plays no part.
void* vecstor(const char* name, const double* src, int a, int b) { return matstorx(name, MAT_FULL, src + a, 1, 0, 0, 0, b - a); }

// The result is full whatever the storage of src, and dynmattype is srckind on return, on failure
// too. A source that does not exist gives a 0 x 0 matrix.
int matcpy(const char* dst, int dstkind, const char* src, int srckind, int diag_only) {
    dynmattype = srckind;
    matdf s;
    matset(src, &s);
    // The elements are copied out first because declaring dst may remove or move objects, src
    // itself included when both names and kinds agree.
    std::vector<double> copy(static_cast<size_t>(s.rows) * static_cast<size_t>(s.cols));
    if (s.obj) matexpand(&s, copy.data(), s.cols);
    dynmattype = dstkind;
    matdf d;
    if (!matdcl(&d, dst, MAT_FULL, s.rows, s.cols)) {
        dynmattype = srckind;
        return RC_STOREMEM;
    }
    for (int i = 0; i < s.rows; i++)
        for (int j = 0; j < s.cols; j++) {
            double x = copy[static_cast<size_t>(i) * s.cols + j];
            d.data[static_cast<size_t>(i) * s.cols + j] = (diag_only && i != j) ? 0 : x;
        }
    dynmattype = srckind;
    return stopflag;
}

// ---- loading ------------------------------------------------------------------------------------

void matexpand(const matdf* h, double* dst, int ld) {
    // Elements of dst between column cols and ld are left alone.
    int rows = h->rows, cols = h->cols;
    if (h->type == MAT_FULL) {
        for (int i = 0; i < rows; i++)
            std::memcpy(dst + static_cast<size_t>(i) * ld, h->data + static_cast<size_t>(i) * cols,
                        sizeof(double) * static_cast<size_t>(cols));
    } else if (h->type == MAT_SYMMETRIC) {
        for (int i = 0; i < rows; i++) {
            const double* row = h->data + static_cast<size_t>(i) * (i + 1) / 2;
            for (int j = 0; j <= i; j++) {
                dst[static_cast<size_t>(i) * ld + j] = row[j];
                dst[static_cast<size_t>(j) * ld + i] = row[j];
            }
        }
    } else {
        // Only nonzero elements have triplets, so the rest must be cleared before they are placed.
        for (int i = 0; i < rows; i++)
            for (int j = 0; j < cols; j++) dst[static_cast<size_t>(i) * ld + j] = 0;
        const char* p = reinterpret_cast<const char*>(h->data);
        for (int k = 0; k < h->count; k++) {
            mattripdf t;
            std::memcpy(&t, p + 12 * static_cast<size_t>(k), sizeof t);
            dst[static_cast<size_t>(t.row) * ld + t.col] = t.value;
        }
    }
}

int matloadx(const char* name, double* dst, int ld) {
    matdf h;
    // A matrix that does not exist also returns 0, with dst untouched; callers who need to tell
    // the difference must look it up themselves.
    if (!matset(name, &h)) return 0;
    // dst is treated as an ld x ld array, so the rows are checked as well: a 4 x 2 matrix is
    // refused for ld = 3.
    if (ld < h.rows || ld < h.cols) return 1;
    matexpand(&h, dst, ld);
    return 0;
}

int matload(const char* name, double* dst) { return matloadx(name, dst, matsize); }

int matloadasvec(const char* name, double* dst) {
    matdf h;
    if (!matset(name, &h)) return 0;
    // The vector is taken to hold matsize doubles. Only full storage can be copied in one piece.
    if (h.type != MAT_FULL || static_cast<long>(h.rows) * h.cols > matsize) return 1;
    std::memcpy(dst, h.data, sizeof(double) * static_cast<size_t>(h.rows) * static_cast<size_t>(h.cols));
    return 0;
}

// A stride equal to the column count packs the rows without gaps, so dst needs rows * cols
// doubles.
void matloadhandleasvec(const matdf* h, double* dst) { matexpand(h, dst, h->cols); }

// Exchanges a stored symmetric matrix with the block a to b of values. The block goes into the
// store, while the old stored matrix arrives in the top left corner of values, not at a. work
// needs room for n doubles, and a return of 1 means nothing was changed.
int symatswap(const char* name, double* values, int ld, int a, int b, double* work) {
    int n = b - a + 1;
    matdf h;
    matset(name, &h);
    if (!h.obj || h.type != MAT_SYMMETRIC || h.cols != n || n > ld) return 1;
    for (int i = 0; i < n; i++) {
        double* row = h.data + static_cast<size_t>(i) * (i + 1) / 2;
        std::memcpy(work, row, sizeof(double) * static_cast<size_t>(i + 1));
        // Row a + i is read before row i is written, and later steps read only rows below a + i,
        // so with a >= 0 no row is overwritten before it is used. With a = 2 and n = 3, rows 2 to
        // 4 are read and rows 0 to 2 written.
        std::memcpy(row, values + static_cast<size_t>(a + i) * ld + a, sizeof(double) * static_cast<size_t>(i + 1));
        std::memcpy(values + static_cast<size_t>(i) * ld, work, sizeof(double) * static_cast<size_t>(i + 1));
    }
    // Only lower triangles were exchanged, so the upper one is now filled by reflection.
    for (int i = 0; i < n; i++)
        for (int j = 0; j < i; j++) values[static_cast<size_t>(j) * ld + i] = values[static_cast<size_t>(i) * ld + j];
    return 0;
}

// ---- names and life cycle -----------------------------------------------------------------------

int ismatname(const char* name, matdf* h) {
    // With a null h only the form of the name is checked, not whether the matrix exists.
    if (int rc = chkname(name, 1)) return rc;
    if (h && !matset(name, h)) return matnotfound(name);
    return 0;
}

int getmatname(std::span<char> dst, matdf* h) {
    gettok(prsestd);
    // dst is written only after the name has passed.
    if (int rc = ismatname(token, h)) return rc;
    copyz(dst, token);
    return 0;
}

static void dropobj(const char* name, int kind) {
    if (void* p = dmfind0(name, kind)) dmrm(p);
}

// Drops the matrix with its row and column names, and also a scalar of that name. dynmattype is
// DM_MATRIX afterwards.
void killusermat(const char* name) {
    dynmattype = DM_MATRIX;
    dropobj(name, DM_MATRIX);
    dropobj(name, DM_MATROWS);
    dropobj(name, DM_MATCOLS);
    dropobj(name, DM_SCALAR);
}

// Anything already stored under the name is dropped first, even if the new matrix then cannot be
// made. The elements are for the caller to fill.
int makeusermat(matdf* h, const char* name, u32 type, int rows, int cols) {
    killusermat(name);
    dynmattype = DM_MATRIX;
    if (!matdcl(h, name, type, rows, cols)) return RC_STOREMEM;
    if (int rc = make_std_mstripe(name, DM_MATRIX)) {
        // Without its name objects the matrix would be incomplete, so it is removed again.
        killusermat(name);
        return rc;
    }
    dynmattype = DM_MATRIX;
    // Making the name objects adds to the store, which may invalidate the handle from matdcl, so
    // it is filled afresh.
    matset(name, h);
    return 0;
}

// Moves a finished temporary matrix and its names to target. The two names must differ, because
// target is dropped before temp is looked up.
void mtxfix(const char* target, const char* temp) {
    killusermat(target);
    for (int k : {DM_MATRIX, DM_MATROWS, DM_MATCOLS})
        if (void* p = dmfind0(temp, k)) dmrename(p, target);
    // A user matrix holds only the values a variable could: "." for every other value at or
    // above 2^1023 and for the infinities and NaN the arithmetic made.
    int len = 0;
    if (void* p = dmfind(target, DM_MATRIX, &len)) {
        matdf h;
        matfromobj(p, static_cast<u32>(len), &h);
        if (h.type == MAT_SPARSE) {
            char* t = reinterpret_cast<char*>(h.data);
            for (i32 k = 0; k < h.count; k++, t += sizeof(mattripdf)) {
                double x;
                // The value is the first 8 bytes of a triplet, so row and column stay as they are.
                std::memcpy(&x, t, 8);
                x = canondbl(x);
                std::memcpy(t, &x, 8);
            }
        } else {
            const size_t n = h.type == MAT_SYMMETRIC ? static_cast<size_t>(h.cols) * (h.cols + 1) / 2
                                                     : static_cast<size_t>(h.rows) * static_cast<size_t>(h.cols);
            for (size_t k = 0; k < n; k++) h.data[k] = canondbl(h.data[k]);
        }
    }
}

// Renames only the object of the current kind; row and column names stay under the old name,
// unlike in mtxfix.
int mat_rename(const char* oldname, const char* newname) {
    void* p = dmfind0(oldname, dynmattype);
    if (!p) return 1;
    dmrename(p, newname);
    return 0;
}

void fix1x1sym(matdf* h) {
    if (h->obj && h->type == MAT_SYMMETRIC && h->rows == 1 && h->cols == 1) {
        // Both layouts hold the single element in the same place, so changing the type is enough.
        // matdiag and matloadasvec accept only full storage.
        h->type = MAT_FULL;
        // The store's length field must change too, or the next matset would read the old type.
        dmheader(h->obj)->length = MAT_FULL;
    }
}

// Tests symmetry within a tolerance scaled by the diagonal, whereas msfissym demands exact
// equality.
bool issymhandle(const matdf* h) {
    if (h->type == MAT_SYMMETRIC) return true;
    if (h->rows != h->cols) return false;
    int n = h->rows;
    const bool full = h->type == MAT_FULL;
    auto el = [&](int i, int j) { return full ? h->data[static_cast<size_t>(i) * n + j] : matel(h, i, j); };
    std::vector<double> diag(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        double d = std::fabs(el(i, i));
        // A missing diagonal element counts as 1, since its huge value would let almost any
        // difference pass.
        diag[static_cast<size_t>(i)] = d >= misval ? 1 : d;
    }
    // The pairs in tiles, so that both triangles are read from cache.
    const int T = 64;
    for (int ib = 0; ib < n; ib += T)
        for (int jb = 0; jb <= ib; jb += T)
            for (int i = ib; i < std::min(ib + T, n); i++)
                for (int j = jb; j < std::min(jb + T, i); j++) {
                    double di = diag[static_cast<size_t>(i)], dj = diag[static_cast<size_t>(j)];
                    double x = el(i, j), y = el(j, i);
                    if (x == y) continue;
                    // Reached only when the two differ, so equal missing values pass, while a
                    // missing value against anything else fails.
                    if (x >= misval || y >= misval) return false;
                    double d = x - y;
                    // The allowed difference is 1e-8 times the square root of di * dj: diagonals 4
                    // and 9 allow 6e-8.
                    if (d * d <= 1e-16 * di * dj) continue;
                    if (di != 0 && dj != 0) return false;
                    // With a zero on the diagonal the scaled limit is 0, so the limit is taken
                    // from the element's own size plus 1e-8.
                    if (std::fabs(d) <= 1e-8 * std::fabs(x) + 1e-8) continue;
                    return false;
                }
    return true;
}

bool issymmatrix(const char* name, int kind) {
    dynmattype = kind;
    matdf h;
    // A matrix that does not exist has a 0 x 0 handle and is reported as symmetric.
    matset(name, &h);
    return issymhandle(&h);
}

// Missing values are those at or above misval. Elements that sparse storage leaves out are 0, so
// scanning the triplets is enough.
bool mathasmissing(const matdf* h) {
    if (h->type == MAT_SPARSE) {
        for (int k = 0; k < h->count; k++) {
            mattripdf t;
            std::memcpy(&t, reinterpret_cast<const char*>(h->data) + 12 * static_cast<size_t>(k), sizeof t);
            if (t.value >= misval) return true;
        }
        return false;
    }
    size_t n = h->type == MAT_SYMMETRIC ? static_cast<size_t>(h->cols) * (h->cols + 1) / 2
                                        : static_cast<size_t>(h->rows) * static_cast<size_t>(h->cols);
    const double* d = h->data;
    for (size_t k = 0; k < n; k++)
        if (d[k] >= misval) return true;
    return false;
}

bool matdebug(void* payload, int* rows, int* cols) {
    dmentrydf* e = dmheader(payload);
    // The size is tested first, so that the 8-byte header is read only from a payload large enough
    // to hold it. rows and cols are set only when the result is true.
    if (e->size < 8 || e->length < 1 || e->length > 3) return false;
    matheaddf hd;
    std::memcpy(&hd, payload, sizeof hd);
    if (hd.rows < 1 || hd.rows > 11000 || hd.cols < 1 || hd.cols > 11000) return false;
    *rows = hd.rows;
    *cols = hd.cols;
    return true;
}

int check_matrix_assumptions() { return 0; }

}  // namespace dorir
