// Percentiles of a sorted list of values: the unweighted definition (the midpoint of two order
// statistics when n·p lands on a whole cell), the interpolating alternative, and the weighted
// walk over cumulative weights; and the check of a user's percentile list.
#pragma once

namespace dorir {

// The percentiles p[0 .. m-1] (ascending, each standing for p / c) of the n ≥ 1 values x in
// ascending order, written over p. w (null: unweighted) holds the weight of each value and W
// their total; altdef picks the interpolating definition (unweighted only). 0 or the Break code.
int setpctile(const double* x, const double* w, int n, int altdef, int m, double* p, double c, double W);
// A user's list: each strictly between 0 and 100, ascending (equal neighbours allowed); 0 or
// 198 after the message.
int pctcheck(int m, const double* p);

}  // namespace dorir
