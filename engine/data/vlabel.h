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
// True when some variable uses the value-label set name, in the current label language or in
// another one (the characteristics var[_lang_l_*]).
bool vallabinuse(const char* name);
// Checks the layout of a value-label set of len bytes (n, text length, offsets, values,
// texts): the counts fit len, every offset lies inside the texts and the texts end with a NUL.
bool vlsetok(const char* set, long len);
// Reverses the byte order of every integer of a set of len bytes in place (the counts are read
// after their reversal); false when the counts do not fit len.
bool vlrevbytes(char* set, long len);
// Builds the set name from an old-style table of n values and n labels of 8 bytes (a label of
// 8 characters has no NUL); 0, or 950 when the store has no room. Values are put in order and
// a repeated value keeps its first label.
int vloldvlab(const char* name, int n, const i16* values, const char* texts);
// The length of the longest label of a set; a set whose longest label exceeds 32,000 characters
// is removed again with a note, and 1 is returned (chklabisshortend prints the closing note).
int chklabisshort(void* set, const char* name);
void chklabisshortend(int removed);

// Sets the variable label of the variable named varname; an empty label removes it. 0 or 950.
int putvarlab(const char* varname, const char* label);
// The variable label of the variable named varname ("" when none).
const char* getvarlab(const char* varname);

}  // namespace dorir
