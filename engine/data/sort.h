// Sorting the dataset: the sort command (commands/data/sortcmd.cpp), the sort engine behind it (an
// already-in-order test, a seeded shuffle and a quicksort that sets runs equal to the pivot aside),
// the sort by an index variable that restores a saved order, the index sorts that order observation
// numbers held in a long variable without moving the data, and the bookkeeping of the sorted-by
// list.
#pragma once
#include <span>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

struct cmdline;

extern int sortvarm;  // last position of the kept part written by sortvar

// The sort seed (set sortseed, c(sortseed)); each draw of rndobs advances it.
int setsortseed(int seed);
int sortseed();
// For tests: the quicksort on packed keys marks its stops without the processor's wide
// instructions even where it has them (the order is the same either way).
void sortplainmarks(bool on);

// The sorts of the observations take their keys as variable numbers, the first the most
// significant; a sort of observations 1..nobs records its keys as the sorted-by list.
// The keys of a parsed command line: its variable list.
std::span<const int> sortkeys(const cmdline& line);
// Sorts observations lo..hi by keys; with stable, ties keep their order. *moved, where given,
// tells whether any observation changed its place. 0, a return code or the Break code.
int syssort(std::span<const int> keys, int lo, int hi, int stable, bool* moved = nullptr);
// syssort by the variable list of line over its observation range.
int syssort(const cmdline& line, int stable, bool* moved = nullptr);
// The engine of syssort; stable says that the last key is a work variable that stays out of
// the sorted-by list.
int syssort_u(std::span<const int> keys, int lo, int hi, int stable, bool* moved = nullptr);
// Quicksort of observations lo..hi by keys; returns the Break flag.
int sortwrk(std::span<const int> keys, int lo, int hi);
// Observation i against j by keys: -1, 0 or 1.
int sortcmpr(std::span<const int> keys, int i, int j);

// Sorts the whole dataset by keys and then the index variable name, after putting each
// observation where its index value says; Break is off meanwhile unless allowbreak. 0 or a
// return code.
int sysidxsort(std::span<const int> keys, const char* name, int allowbreak);
// Adds a temporary long variable holding 1..N; its name into namebuf (9 bytes hold it). 0 or a
// code.
int mkidxvar(std::span<char> namebuf);
// Moves each observation to the position its index value names, as far as the values allow.
void orderonindex(int var);
// True when the data are already in the order of keys and index variable var.
bool chkorder(std::span<const int> keys, int var);

// Index sorts: the cells first..last of the long variable idxvar hold observation numbers and
// are put in the order of the values they name. sortvar first keeps the observations that meet
// the if condition (and have no missing value in missvar when it is not 0) at the front.
int sortvar(int var, int idxvar, int first, int last, int missvar);
int sortvar0(int var, int idxvar, int first, int last);
// The same over several variables (a list ended by 0).
int sortvar1(const int* vars, int idxvar, int first, int last, int skipifsorted);

// The draw range and one random observation number of the shuffles.
void srndobs(int lo, int hi);
int rndobs();

// The sorted-by list names each variable once: a key that repeats an earlier one adds nothing
// to an order (sort x x orders as sort x), and every path that sets the list passes it over.
// keys without their repeats, each variable at its first place.
std::vector<int> distinctkeys(std::span<const int> keys);
// Sets the sorted-by list to keys without their repeats.
void setsortedby(std::span<const int> keys);
// True when the sorted-by list begins with keys without their repeats.
bool sortedby(std::span<const int> keys);
// Position of var in the sorted-by list, or -1; ends the list at position i.
int var_in_sort(int var);
void reset_sort(int i);
// Observations were added at the end, from observation j on, each holding what j holds: the
// sorted-by list keeps the leading variables by which j sorts where it stands, after j - 1. It
// ends before the first variable in which j holds less than j - 1 (a "" after "b", a . after
// .z), and keeps every variable when j holds more in one before that or the same in all.
// Nothing changes when j is the first observation.
void sortwithadded(int j);
// Drops variable v (its labels and characteristics with it).
void dropvar(int v);

}  // namespace dorir
