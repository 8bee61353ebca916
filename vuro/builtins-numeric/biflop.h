// The storage bridge between Vuro and LAPACK, and what the LAPACK built-ins share. Vuro keeps an
// r x c array row by row, a complex one as a plane of real parts followed by a plane of
// imaginary parts; LAPACK reads column by column (leading dimension r), complex as (real,
// imaginary) pairs. flopin converts a matrix's own data block to LAPACK order and flopout back;
// the header (rows, cols, element type) and the block never change, so a data pointer taken
// before a conversion stays valid after it.
#pragma once
#include <initializer_list>
#include <new>
#include <vector>

#include "engine/base/base.h"
#include "vuro/compiler/vm.h"

namespace dorir {

// Vuro order -> LAPACK order in place; 0, or 1 with m_xrc set (3251 not real or complex, 3103 a
// view, 3900 no working memory). A failed conversion leaves the data as it was. Real matrices
// go through a cache-blocked copy when vemofavor is speed and through the in-place
// transposition when it is space; complex ones always through a copy.
int flopin(mmatdf* m);
// LAPACK order -> Vuro order; the same checks and codes.
int flopout(mmatdf* m);
// A square complex n x n array in LAPACK order holding B becomes, in Vuro order, B's conjugate
// transpose (the sign bits of the imaginary parts flipped). 0, or 1 with m_xrc 3900.
int speedy_conjflopout_cx(mmatdf* m);
// Rearranges the data of a real or complex array into its transpose's row-major order in place
// (rows and cols are left to the caller). 0, or 1 with m_xrc set (3102, 3251, 3103, 3900).
int m_transposeonly(mmatdf* m);

// ---- what the LAPACK built-ins share ----------------------------------------------------------

// The integer LAPACK's workspace query reported in w, as an int; false with m_xrc 3930 when it
// does not fit (the library's integers are 32 bits wide).
bool la_lwork(double w, int* out);
// The block size LAPACK chooses for routine name (ilaenv with ispec 1 and a blank option).
int la_blocksize(const char* name, int n1, int n2, int n3, int n4);
// n elements (at least one) of scratch in v; false with m_xrc 3900 when memory is refused.
template <class T>
bool la_alloc(std::vector<T>& v, i64 n) {
    try {
        v.assign(static_cast<size_t>(n > 0 ? n : 1), T{});
        return true;
    } catch (const std::bad_alloc&) {
        m_xrc = 3900;
        return false;
    }
}
// The values of a real 1 x 1 argument tested against its role's checks in the usual order:
// a matrix (3102), an array (3103), 1 x 1 (3204), real (3253).
bool la_realscalar(const mmatdf* m);
// False with m_xrc 3002 when two of the objects are the same one (null entries are skipped).
bool la_distinct(std::initializer_list<const mmatdf*> objects);
}  // namespace dorir
