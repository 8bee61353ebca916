// Sersets made from and put into the dataset (the handler, commands/graphics/sersetcmd.cpp,
// reads the subcommands): serset create's pass over the observations, with the omission of
// observations with missing values and the order of sort(); serset use's load of the current
// serset into the dataset; serset sort's reordering of the current serset. The store itself is
// serset.h.
#pragma once
#include <vector>

#include "engine/base/loopstate.h"

namespace dorir {

// Makes the serset of the variables of line (their time-series operators applied) over its
// selected observations, in the order of the nsort variables sortvars when nsort > 0. mode: 1
// omits an observation with any numeric variable missing, 2 one with all missing, 3 one with all
// missing after another such, 4 none. It becomes current with its r() results; 0 or a code (no
// serset is left half made).
int ser_create(const cmdline& line, int mode, const int* sortvars, int nsort);
// Replaces the dataset with the current serset (its names made valid and unique) and sets
// r(varnames); 0 or a code.
int ser_use();
// Sorts the current serset by its variables svars (0-based; none: keeps its order); 0 or a code
// (the dataset is put back either way).
int ser_sort(const std::vector<int>& svars);

}  // namespace dorir
