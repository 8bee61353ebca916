// Element storage of Vuro matrices and every copy between them: string elements as
// length-prefixed blocks, pointer elements with their reference counts, the byte order of
// string comparison, the copy of one element (elcpy_) and of a rectangular block (matcpy_)
// between every pair of compatible element types and storage forms, the deep copy of structure
// instances, whole-object copies and filling with missing values.
//
// A string block: int32 length word n + 1, the n bytes (NUL bytes allowed), one NUL. A null
// slot is the empty string; no block is ever made for 0 bytes.
#pragma once
#include <cstring>

#include "engine/base/base.h"
#include "vuro/compiler/vomat.h"

namespace dorir {

// ---- string blocks ----------------------------------------------------------------------------
inline i32 sel_length(const char* block) {  // the number of bytes n
    i32 w;
    std::memcpy(&w, block, 4);
    return w - 1;
}
inline char* sel_bytes(char* block) { return block + 4; }
inline const char* sel_bytes(const char* block) { return block + 4; }

int selrecreate(char** slots, i64 index, i64 n);
int selreplace(char** slots, i64 index, const char* bytes, i64 n);
char* selexch(char** slots, i64 index);
void selfree(mmatdf* m);
void selinit(mmatdf* m);
void pelinit(mmatdf* m);
int exstrcmp(const char* a, const char* b);

// ---- pointer elements ---------------------------------------------------------------------
void pelreplace(mmatdf** slots, i64 index, mmatdf* target);

// ---- imaginary parts of converted reals ---------------------------------------------------------
void clearim(mmatdf* m, int row, int col);
void clearim(mmatdf* m, int row, int col, int nrows, int ncols);

// ---- one element: (dst, i, j) <- (src, k, l); 0, or 1 with m_xrc set ----------------------
int elcpy_x_x(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_r_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_ra_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_rv_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_ca_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_ca_ra(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_ca_rv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_ca_ca(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_s_s(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_s_sv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_s_sa(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_sa_s(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_sv_s(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_sa_sa(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_sa_sv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_sv_sv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_pa_pa(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);
int elcpy_stc_stc(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l);

// ---- blocks: the nrows x ncols block of src at (k, l) into dst at (i, j) ----------------------
int matcpy_x_x(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_r_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_ra_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_ra_ra(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_ra_ra_full(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_ra_rv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_rv_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_rv_rv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_rv_ra(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_ca_x(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_ca_r(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_ca_ra(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_ca_rv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_ca_ca(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_cai_ra(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_ra_cai(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_pa_pa(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_s_s(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_s_sv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_s_sa(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_sa_s(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_sa_sa(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_sa_sv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_sv_sv(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_sv_sa(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);
int matcpy_stc_stc(mmatdf* dst, int i, int j, const mmatdf* src, int k, int l, int nrows, int ncols);

// ---- structure instances and whole objects --------------------------------------------------
int copyastruct(mmatdf** slot, const mmatdf* source);
int cpymat(mmatdf* dst, mmatdf* src, int steal);
mmatdf* m_dupmat(const mmatdf* src);
void m_swapmat(mmatdf* a, mmatdf* b);
int fillwithmissing(mmatdf* m);

}  // namespace dorir
