// Cross-product accumulation: the matrix of sums of squares and cross products of the parsed
// variable list, bordered by the observation count and the column sums, raw or about the
// means, over the observations the sample marking keeps.
#pragma once
#include <vector>

#include "engine/base/base.h"

namespace dorir {

// The accumulated matrix: (k + 1) x (k + 1), row-major. (0,0) holds N (the count, or the sum of
// the weights for fweights, pweights and iweights), row and column 0 the (weighted) column sums,
// (i, j) the sums of products of variables i and j (1-based columns of the variable list), raw
// or about the means.
struct accumdf {
    int k = 0;               // columns of the variable list
    std::vector<double> m;   // the matrix
    double& at(int i, int j) { return m[static_cast<size_t>(i) * (k + 1) + j]; }
    long nused = 0;          // observations used
    // Set by the caller: products without rounding error summed in double-double, so that the
    // matrix (and lo) carry the sums to about 106 bits; deviations are then taken from the raw
    // sums in double-double. Slower than the plain pass; for least squares.
    bool exact = false;
    std::vector<double> lo;  // exact mode: the low parts, m + lo = the sums (same layout as m)
    double lowat(int i, int j) const { return lo.empty() ? 0 : lo[static_cast<size_t>(i) * (k + 1) + j]; }
    // Set by an estimator that declared its estimation (dclestcmd): the sample is marked in
    // "(e)" rather than in a work variable.
    bool have_e = false;
    // Set by regress: a sample of one observation is "no observations" (2000), as it is to the
    // accumulation's own test, rather than the marking's "insufficient observations" (2001).
    bool oneisnone = false;
};

// Each works on the variable list, range, if clause and weight of the command line cl.
struct cmdline;
// Marks the sample (reuse: keep the marker made before), accumulates and writes the
// observation-count note (show_obs) and the summary table (show_table). 0 or a return code.
int buildmtx(accumdf* acc, const cmdline& cl, int reuse, int show_obs, int show_table, int use_formats, int deviations,
             int extra_var);
// The pass over the marked observations; deviations selects sums about the means.
int buildraw(accumdf* acc, const cmdline& cl, int deviations);
// For tests: the exact sums one product at a time, as on a processor without AVX-512, even
// where the sums of a block are taken several at a time (the sums are the same either way).
void accumplainsums(bool on);
// buildmtx in raw mode, then the covariance (covariance_only) or correlation matrix.
int buildrc(accumdf* acc, const cmdline& cl, int show_table, int use_formats, int centre, int covariance_only, int keep_sd);

}  // namespace dorir
