// The element arithmetic of real values that the machine's fast paths and the operators share:
// a missing input gives the system missing value, and so does a result that is not finite or
// lies in the range of the missing values. Two forms of each rule give the same values: op_
// tests by branches, which the machine's scalar steps predict well; opv_ combines the tests
// without branches, so that loops over arrays vectorise.
#pragma once
#include "engine/data/vartype.h"

namespace dorir {

constexpr double OP_LOWEST = -1.7976931348623157e308;  // the most negative finite double

inline double op_fix(double r) { return r < misval && r >= OP_LOWEST ? r : misval; }
inline double op_add(double a, double b) { return a >= misval || b >= misval ? misval : op_fix(a + b); }
inline double op_sub(double a, double b) { return a >= misval || b >= misval ? misval : op_fix(a - b); }
inline double op_mul(double a, double b) { return a >= misval || b >= misval ? misval : op_fix(a * b); }
// Division by zero gives "." too.
inline double op_div(double a, double b) { return a >= misval || b >= misval || b == 0 ? misval : op_fix(a / b); }

// r when a and b are not missing and r is a number below the missing values, else ".".
inline double opv_checked(double a, double b, double r) {
    return static_cast<int>(a < misval) & static_cast<int>(b < misval) & static_cast<int>(r < misval) &
                   static_cast<int>(r >= OP_LOWEST)
               ? r
               : misval;
}
inline double opv_add(double a, double b) { return opv_checked(a, b, a + b); }
inline double opv_sub(double a, double b) { return opv_checked(a, b, a - b); }
inline double opv_mul(double a, double b) { return opv_checked(a, b, a * b); }
// A quotient by zero is infinite or not a number, so it fails the check.
inline double opv_div(double a, double b) { return opv_checked(a, b, a / b); }

}  // namespace dorir
