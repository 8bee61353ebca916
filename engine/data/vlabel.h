// Value-label sets: lookups used by the readers of text data.
#pragma once
#include "engine/base.h"

namespace dorir {

// The value of a label in a value-label set; missing when absent.
double vlsearch(void* set, const char* text);
// Adds text as a label with a new code to the value-label set of variable var; the code
// (positive) or 0 or less on failure.
int vladdcode_for_var(int var, const char* text);
// Looks the value-label set of every variable of a list up again (sets may have moved).
void refresh_labelsets(void** sets);

}  // namespace dorir
