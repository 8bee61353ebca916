// Dataset views: Vuro matrices whose elements are cells of the dataset in memory (columns are
// variables, rows observations). Reading an element reads the dataset and storing one writes
// it; a variable or observation out of range reads as missing (or the empty text) and takes no
// store. Also the conversion of a view into an array and the missing-value test shared by
// views and arrays.
#pragma once
#include "engine/base/base.h"
#include "vuro/compiler/vomat.h"

namespace dorir {

constexpr int VW_SBUF = 256;  // a buffer that holds the widest string variable and its NUL

double v_el(const mmatdf* v, int i, int j);
double v_el1(const mmatdf* v, i64 k);
// Elements (i0, j) to (i0 + n - 1, j) of a real view into out, as v_el reads them one by one,
// with the variable's lookups made once: the column-wise block read of long loops.
void v_readcol(const mmatdf* v, int j, int i0, int n, double* out);
void v_sto_el(const mmatdf* v, int i, int j, double value);
void v_sto_el1(const mmatdf* v, i64 k, double value);
char* v_sel(const mmatdf* v, int i, int j, char* buffer);
char* v_sel1(const mmatdf* v, i64 k, char* buffer);
void v_sto_sel(const mmatdf* v, int i, int j, const char* text);
// Reads the text into the byte part of a string-element block of 4 + VW_SBUF bytes and sets its
// length word (text length + 1, or 0 for the empty text).
char* v_exsel(const mmatdf* v, int i, int j, char* block);
char* v_exsel1(const mmatdf* v, i64 k, char* block);

int viewtoarray(mmatdf* m);
int hasmissing(const mmatdf* m, int emptyok);

// The value of element k of a real matrix, array or view.
inline double m_realel(const mmatdf* m, i64 k) {
    return m->view == VW_ARRAY ? static_cast<const double*>(m->data)[k] : v_el1(m, k);
}

}  // namespace dorir
