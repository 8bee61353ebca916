// The model a likelihood-evaluator program is fitting, as its driver describes it in the ML_
// global macros (ML_n equations, the sample marker ML_samp, weights ML_w, per equation # the
// covariates ML_x#, no constant ML_xc#, parameter columns ML_fp#/ML_lp#, offset ML_xo#,
// exposure ML_xe#, constant-only marker ML_ip#), and the lookups mleval and the likelihood
// sums share. Every call reads the macros afresh; nothing is kept between calls.
#pragma once
#include "engine/base/base.h"

namespace dorir {

constexpr int ML_MAXEQ = 999;  // the highest equation number the commands accept

// 0 when 1 <= e <= ML_n and e <= 999; "equation %d out of range" and 198 for e outside that;
// 304 without ML_n and 305 when it is no integer ("ml model not found").
int chkeqnum(int e);
// The sample marker named by ML_samp into *var: 304 without the macro, the lookup's code for
// a name that is no variable, "type mismatch" then "ml model not found" and 305 for a variable
// that is not of byte storage.
int findsample(int* var);
// The weight variable named by ML_w into *var (0 without the macro), or the lookup's code.
int findweight(int* var);
// The offset (ML_xo#) or else the exposure (ML_xe#) variable of equation e, each 0 when
// absent; a name that is no variable returns the lookup's code.
int findoffsets(int e, int* offset, int* exposure);
// The parameter columns of equation e from ML_fp# and ML_lp#: *first is ML_fp# - 1 (0-based),
// *end is ML_lp#; 304 ("ml model not found") unless both are integers with 1 <= first <= last
// and, when limit > 0, last <= limit.
int getcols(int e, int limit, int* first, int* end);
// Appends the design row of equation e to the parsed variable list: the ML_x# variables
// (time-series operators allowed) and then the constant (variable number 0) unless ML_xc#
// exists. A word that is no variable returns the lookup's code; 102 when nothing was appended.
int setvarlist2(int e);
// Replaces the parsed variable list by the column names first..end-1 of user matrix vec; 305
// when it has fewer names than end.
int setvarlist(const char* vec, int first, int end);

}  // namespace dorir
