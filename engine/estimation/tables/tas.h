// What the summary tables (tas.cpp) hand to the one-way analysis of variance and the multiple
// comparisons (tasano.cpp).
#pragma once
#include <vector>

namespace dorir {

// The statistics of a cell or a margin.
struct tasstatdf {
    double mean;   // mean (missing when the accumulator is empty)
    double sd;     // standard deviation (missing when it cannot be formed)
    double freq;   // frequency: observations, or the share of the unnormalized weights
    double ss;     // sum of squared deviations about the mean
    double count;  // observations, or under frequency weights the rounded frequency
};

// The one-way options the analysis reads.
struct tasanoopts {
    int anova = 0, bonferroni = 0, scheffe = 0, sidak = 0;
    int wrap = 0, label = 1;
};

// The analysis of variance of the groups (in sorted order of the group variable groupvar, with
// their first observations) and the summarized variable sumvar: r() results, the table when
// asked, Bartlett's test and the comparison reports. whole holds the total sum of squares and
// count, ssw the within-group sum of squares. 0 or 1 when Break stops a report.
int tasano(const std::vector<tasstatdf>& groups, const std::vector<int>& firstobs, int groupvar, int sumvar,
           const tasstatdf& whole, double ssw, const tasanoopts& o);

}  // namespace dorir
