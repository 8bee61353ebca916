// The fit of _probit and _logit: a binary outcome (0 against any other non-missing value) by
// maximum likelihood, P(y = 1) = Phi(xb) or exp(xb)/(1 + exp(xb)), over the sample that the
// model reduction (qdvredux) has marked. The Newton-Raphson optimizer (doopt) maximises the
// likelihood from the constant's closed-form start; the inverse of the observed information is
// the variance, or the middle of the sandwich with robust, cluster() or pweights. The handler,
// commands/estimation/other/probitcmd.cpp, parses the line and shows the results.
#pragma once

namespace dorir {

struct s_qdv;
struct robustdf;

// The fit after the reduction, q->model 3 (probit) or 4 (logit), posted into e() and saved as
// the state "probit"; every failure leaves the caller's transaction to put the previous
// results back, so that the reduction's least-squares starting values are never taken for
// estimates. 0 or a code.
int probset(s_qdv* q, robustdf* rob);

}  // namespace dorir
