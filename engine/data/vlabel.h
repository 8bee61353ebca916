// Value-label sets and variable labels: lookups used by the readers of text data, and the
// variable label kept as a named object under the variable's name.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// The value-label set of that name, or null.
void* vlfind(const char* name);
// The value of a label in a value-label set; missing when absent.
double vlsearch(void* set, const char* text);
// Adds text as a label with a new code to the value-label set of variable var; the code
// (positive) or 0 or less on failure.
int vladdcode_for_var(int var, const char* text);
// The label of value z in a value-label set (.a to .z can carry labels), or null.
const char* vlfindzval(void* set, double z);
// The length of the longest label of a set; 0 for none.
int vlmaxlen(void* set);
// Looks the value-label set of every variable of a list up again (sets may have moved).
void refresh_labelsets(void** sets);
// Sets the variable label of the variable named varname; an empty label removes it. 0 or 950.
int putvarlab(const char* varname, const char* label);
// The variable label of the variable named varname ("" when none).
const char* getvarlab(const char* varname);

}  // namespace dorir
