// Model reduction before a fit: collinear regressors are found by the sweep of the raw cross
// products and removed from the parsed variable list, each with a note, and (with the check
// flag) least-squares starting values, the means and the coefficient names are posted. The
// perfect-prediction rules of the binary-outcome models are not built.
#pragma once
#include "engine/base/base.h"

namespace dorir {

struct s_qdv;

// check 0: only removes the collinear regressors (positions 1.. of the parsed list; position 0
// is the outcome) and prints their notes. 0, -2 (the model cannot be estimated) or a code.
int qdvredux(int check, s_qdv* rec, int newline);

}  // namespace dorir
