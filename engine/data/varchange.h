// Changes to variables that data commands share: moving a variable, rebuilding it in another
// storage type, the dataset-changed counter, and the sort order after a variable changed.
#pragma once
#include "engine/base/base.h"
#include "engine/base/loopstate.h"

namespace dorir {

extern u8 newdata;  // the variables' layout or description changed (views refresh)

// Moves variable from to position to, shifting the variables between by one place; with fix
// (not null) that record's list is renumbered the same way. 0, or 1 when no scratch row was had.
int mvvar(int from, int to, cmdline* fix);
// Moves the variables of line's list to the front in list order (repeats dropped first; line
// itself is left as it was); 0, or 1 when a move found no scratch row.
int vorder(const cmdline& line);
// Moves "(e)", when present, to the last position; the number of variables before it, or nvar
// when there is none.
int mvesvartoend();
// Makes the first k variables visible; on an unchanged dataset every newly shown variable that
// is not internal marks it changed.
void i_nvar_eq(int k);
// Bumps the dataset-changed counter unless variable v is internal ("_" or "(" first).
void s_updata(int v);
// The data-changed counter goes up by one (wrapping from 32766 to 1).
void bumpupdata();
// Drops the sort order from the first sort variable among the n variables vars on.
void chksort(const int* vars, int n);
// Rebuilds variable v in storage type t, copying observations 1..n; 0, a re-partitioning
// code, or the Break code.
int change_vartype(int v, int t, int n);
// Converts every variable still under an old-convention storage code (246-250) to the modern
// code and missing-value encoding, promoting an integer variable whose values exceed the
// modern type's largest value; stops at the first failure and returns its code.
int fix_old_vartypes();
// The note "name was old now new".
void tmsg(const char* name, int oldtype, int newtype);

// Adds the twin of var (a variable of that name and type at the end), keeping var's label.
int c_addvar(int var, const char* name, int type);
// Retires var in favour of the twin at the end (value labels, format and sort entries pass
// to the twin) and removes var.
void c_vdrop(int var);

}  // namespace dorir
