// The Newton-Raphson maximiser of the built-in maximum-likelihood estimators: Newton steps
// with step halving, the convergence tests on the coefficients, the criterion and the scaled
// gradient, the iteration log and the final inverse of the Hessian, which the estimator posts
// as its variance. The control fields live in the estimator's s_qdv record (usbstate.h).
#pragma once
#include "engine/base/base.h"

namespace dorir {

struct s_qdv;

// The estimator's evaluator: at b, f = minus the log likelihood, g its gradient and H its
// Hessian over the first k = q->k coefficients (row stride matsize; only the upper triangle
// need be filled: the sweep reads only that). The last argument is always 1. 0 or a code,
// which the optimizer returns at once.
using qdvlf = int (*)(s_qdv* q, double* b, double* f, double* g, double* H, int flag);

// Maximises from the starting b. bysweep 1 inverts by the sweep (matrin), 0 by the ridge
// retrying sweep (matrin3). On return b holds the coefficients and H the inverse of the
// Hessian (the variance) evaluated at them, as q->ll is; q->iter, q->conv (1 coefficients, 2 criterion, 3 iteration limit,
// 4 questionable inverse) and q->ll are written. No point is called converged while a
// coefficient whose row the inversion dropped has a gradient that is not near zero. 0, 909,
// 430, the evaluator's or the inversion's code, or the Break code.
int doopt(int bysweep, s_qdv* q, qdvlf lf, double* b, double* g, double* H);

}  // namespace dorir
