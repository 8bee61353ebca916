// The estimation framework's tables: the left stub of a row, a name right-aligned before the
// bar with time-series operators on lines of their own. Coefficient tables give the names from
// a column stripe; summaries give them from the parsed variable list.
#pragma once

namespace dorir {

struct mstripedf;

// Writes the stub of row i: from element i of stripe (count elements), or, with stripe null
// and count -1, from entry i of the parsed variable list. width is the stub's width with the
// bar (14 in every table).
void divarstub(const mstripedf* stripe, int i, int count, int width);
// An operator line: the operator text (without its dot; "" shows "--") right-aligned in the
// stub, cut into pieces when it does not fit.
void display_operator(const char* op, int width);

}  // namespace dorir
