// The element arithmetic of real values that the machine's fast paths and the operators share:
// a missing input gives the system missing value, and so does a result that is not finite or
// lies in the range of the missing values.
#pragma once
#include "engine/data/vartype.h"

namespace dorir {

inline double op_fix(double r) { return r < misval && r >= -1.7976931348623157e308 ? r : misval; }
inline double op_add(double a, double b) { return a >= misval || b >= misval ? misval : op_fix(a + b); }
inline double op_sub(double a, double b) { return a >= misval || b >= misval ? misval : op_fix(a - b); }

}  // namespace dorir
