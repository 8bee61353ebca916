// The built-in function table of Vuro: for each built-in name its handler slot, the type of its
// result and its argument counts. The compiler looks names up here (m_findbuiltin) and writes
// the slot into the code; the machine calls the handler installed in that slot (vm.h). Slot
// numbers are part of compiled code and never change.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// One built-in (52 bytes).
struct birecdf {
    char name[36];   // at most 22 characters; the rest zero
    i32 slot;        // handler slot (1..469)
    u8 eltype;       // result element type: 0 transmorphic, 1 real, 2 string, 3 complex, 4 numeric, 5 pointer
    u8 org;          // result organisation: 0 matrix, 1 scalar, 2 vector, 3 rowvector, 4 colvector, 5 void
    u8 reserved[2];  // zero
    i32 min;         // fewest arguments
    i32 max;         // most arguments
};
static_assert(sizeof(birecdf) == 52, "a built-in record is 52 bytes");

// Handler slots named outside the table's own handlers.
enum : int {
    BI_OPCOUNT = 273,          // opcount()
    BI_ISSYMMETRIC = 295,      // issymmetric()
    BI_ISSYMMETRICONLY = 69,   // issymmetriconly()
    BI_DATE_MODERN = 368,      // date() from version 10
    BI_DATE_OLD = 324,         // date() of code compiled under older versions
};

extern const birecdf* bis;  // the table, ended by a record with an empty name; null before init_bis

int init_bis();
void free_bis();
// The index in bis of the built-in named name under the version in force, or -1.
int m_findbuiltin(const char* name);
// Record i of the table.
const birecdf& bi_record(int i);
// The name of a built-in that uses slot ("null" for the placeholder slots).
const char* m_biname(int slot);

}  // namespace dorir
