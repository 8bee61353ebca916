// Survey estimation of means, totals and ratios: one estimate per variable (or ratio pair) and
// subpopulation group, the design-based linearized variance under strata, primary sampling
// units (PSUs) and a finite-population correction (fpc), the variance under simple random
// sampling (SRS) on request, and a jackknife mode. The accumulation routines, the change test
// and the fpc checks are those of robsvy.h. The command _svy
// (commands/estimation/framework/svycmd.cpp) fills the record and posts what svy_estimate leaves in
// it.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

// Estimate slots: with k variables and G groups every vector holds k*G values and every matrix
// k*G rows and columns; variable j (0-based, varlist order) and group g (1..G) use slot
// j*G + g - 1. The varlist is cut into contiguous ranges of means, totals and ratios (first >
// last: none); in the ratio range the variables come in (numerator, denominator) pairs, each
// reduced at the end to one estimate in the numerator's slot.
struct svydf {
    std::vector<int> vars;        // the varlist (k variables)
    int stratavar = 0;            // strata() variable; 0 none
    int psuvar = 0;               // psu() variable; 0 none (each observation its own PSU)
    int fpcvar = 0;               // fpc() variable; 0 none
    int byvar = 0;                // by() variable; 0 none (every observation in group 1)
    u8 novariance = 0;            // estimates and counts only
    u8 jknife = 0;                // jackknife mode: weights are jackknife multipliers in [0, 1]
    u8 vsrs = 0;                  // also the SRS variance
    u8 srssubpop = 0;             // SRS variance within each group
    int nby = 1;                  // G
    int meanfirst = 0, meanlast = -1;  // variable range of the means
    int totfirst = 0, totlast = -1;    // of the totals
    int ratfirst = 0, ratlast = -1;    // of the ratios (an even number of variables)
    std::string bname, vname, vsrsname, obsname, npopname;  // matrices to store ("" none)
    // Filled by svy_estimate.
    std::vector<int> index;       // the sample: observation numbers, ordered by stratum, PSU
    std::vector<double> w;        // their weights (jackknife weights under jknife; 1 unweighted)
    int nest = 0;                 // estimate slots: k*G, less G per ratio pair at the end
    int nsample = 0;              // N
    int nsub = 0;                 // sample observations in group 1 (G = 1)
    int nstrata = 0;              // strata met by the variance walk
    int npsu = 0;                 // PSUs met by the variance walk
    int errcode = 0;              // 0; 3 a group's weights sum to zero (means); 4 a zero denominator
    double npop = 0;              // sum of the weights used over the sample (N unweighted)
    double nsubpop = 0;           // sum of the weights used in group 1 (G = 1)
    double estimate = 0;          // with one slot left: the estimate,
    double estvar = 0;            //   its variance
    double estvarsrs = 0;         //   and its SRS variance (vsrs)
};

// Marks the sample, forms the totals, walks the design and finishes the estimates, storing the
// matrices named in the record. An empty sample prints the note "no observations" and returns 0
// with nsample 0. 0 or a return code (message printed); nothing is stored after a failure in
// the walks.
int svy_estimate(svydf* s);

}  // namespace dorir
