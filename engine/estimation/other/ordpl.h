// The fit of _ologit and _oprobit: an ordered outcome of J categories (its distinct values,
// ascending), P(y = category j) = F(cut_{j+1} - xb) - F(cut_j - xb) with F logistic or standard
// normal, by maximum likelihood over the regressor coefficients and the J - 1 cut points. The
// cut points start at the quantiles of the observed shares, so that the start reproduces the
// outcome's distribution and gives the null likelihood; robust and clustered variances are the
// multi-equation sandwich over the index and the cut points. The handler,
// commands/estimation/other/ordplcmd.cpp, parses the line and shows the results.
#pragma once

namespace dorir {

struct s_qdv;
struct s_ord;

// The sample, the model reduction and the fit of q->model 13 (oprobit) or 14 (ologit), posted
// into e() and saved as the states "probit" and "oprobit"; with robust, the sandwich clustered
// on clustvar (0 none); scorenames, the score() option's text, names the new score variables.
// 0 or a code (2000 for a reduction that leaves no observations).
int ordplset(s_qdv* q, s_ord* o, int robust, int clustvar, const char* scorenames);

}  // namespace dorir
