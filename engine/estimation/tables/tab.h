// The workers of the tabulate family behind the tabulate and oneway commands: the one-way
// frequency table, the two-way table with its statistics, and the tables of summary statistics
// with the one-way analysis of variance. Each takes the clear-results flag of the command:
// it clears the flag once it has cleared r() itself and begun posting, and the command clears
// r() when the flag is still set on return, so that a failed table leaves no stale results.
#pragma once
#include "engine/base/base.h"

namespace dorir {

struct cmdline;

// tabulate var (the list of line, over its range, if and weight): the frequencies of the
// distinct values.
int tab1(const cmdline& line, u8* flag);
// tabulate rowvar colvar: panels of columns fitting linesize characters.
int tab2(const cmdline& line, u8* flag, int linesize);
// Tables of summary statistics of the variable name ("" for oneway: the first variable of line
// is the response, the second the groups), with the analysis of variance of the one-way form.
int tas(const cmdline& line, const char* name, u8* flag);

}  // namespace dorir
