// Number lists: the grammar of single numbers and ranges, its expansion into an array of
// integers or doubles, the formatting of an expanded list into a macro, and the numlist
// command.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// Flags of the number-list parsers.
enum : int {
    NL_ASCENDING = 1,     // strictly ascending
    NL_DESCENDING = 2,    // strictly descending
    NL_LOWER = 8,         // element >= lo
    NL_UPPER = 16,        // element <= hi
    NL_SORT = 32,         // sort ascending at the end
    NL_MISSING = 64,      // missing values allowed (reals)
    NL_STRICTLOW = 128,   // element > lo (reals)
    NL_STRICTHIGH = 256,  // element < hi (reals)
    NL_INTEGER = 512,     // integers only (reals)
};

// Each returns the element count, or -121 to -127 (printed by errornumlist or error).
int inumlist(int* array, int min, int max, int flags, int lo, int hi, const char* stopchars);
int znumlist(double* array, int min, int max, int flags, const char* stopchars, double lo, double hi);
int sinumlist(const char* text, int* array, int min, int max, int flags, int lo, int hi, const char* stopchars);
int sznumlist(const char* text, double* array, int min, int max, int flags, const char* stopchars, double lo,
              double hi);
// Expands text and stores the elements joined by blanks in the macro (r(numlist) when macro
// is null); 0 or a return code (not printed).
int makemacnumlist(const char* text, const char* macro, int min, int max, int flags, double lo, double hi);

}  // namespace dorir
