// Minimal stand-ins for services that other parts of the engine are still building (numlists,
// variable lists, and the caller's version). Everything declared here is defined in
// runner_standin.cpp only; both files go once the real services are in place.
#pragma once
#include <string>

#include "engine/base.h"

namespace dorir {

// ---- numlists, variable lists and formats --------------------------------------------------
// Expands a numlist into the named macro (numbers separated by blanks).
int makemacnumlist(const char* text, const char* macro, int min, int max, int flags, double lo, double hi);
// The names of a variable list (newlist: new variable names) joined by blanks.
int parse_varnames(const char* text, int newlist, std::string* out);

// ---- the caller's version ------------------------------------------------------------------
extern int caller_vernum;           // version of the caller of the running level

}  // namespace dorir
