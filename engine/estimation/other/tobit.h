// The fit of _tobit and _cnreg: the linear model y* = xb + sigma e, e standard normal, whose
// outcome is censored, by maximum likelihood over b and sigma. _tobit censors at the limits ll()
// and ul(); _cnreg reads each observation's censoring from a variable (-1 left, 0 none, +1
// right, at the observed value). A constant-only fit gives the likelihood of the null model;
// its start comes from a short search over the constant and sigma, since the likelihood is not
// concave in (b, sigma) far from the optimum. The handler, commands/estimation/other/tobitcmd.cpp,
// parses the line and shows the results.
#pragma once

namespace dorir {

struct s_qdv;
struct s_tob;

// The sample, the model reduction and the fit of q->model 8 (tobit) or 9 (cnreg), posted into
// e() and saved as the states "probit" and "tobit"; limits given without a value become the
// smallest or largest outcome of the sample. 0 or a code (2000 for a reduction that leaves no
// observations).
int tobset(s_qdv* q, s_tob* t);

}  // namespace dorir
