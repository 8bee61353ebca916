// The comparison of every selected observation with one observation: the similarity itself
// (codes 1-16) or the dissimilarity (17-23) into a new variable, with the proportion forms of
// the binary measures for either side. Gower's measure has no form here (9388).
#include <vector>

#include "engine/base/errors.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/estimation/cluster/cluster.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"

namespace dorir {

// Reads the comparison observation and the selected rows into double arrays, checks them, then
// scores one row at a time and stores the result at that row's observation number. Binary measures
// go through counts of agreement, the others through a pairwise kernel. The range test here guards
// only a side declared as proportions.
static bool cm_unit(double x) { return x >= 0 && x <= 1; }

int compmeas(const cmdline& line, int v, int obs, int measure, int propcompares, int propvars, double arg) {
    std::vector<int> rows = cls_selected(line);
    const int N = static_cast<int>(rows.size()), p = line.nvars;
    // Clears the whole variable first, so unselected observations stay missing, as do all of them
    // when a later check returns an error.
    for (int j = 1; j <= nobs; j++) store(v, j, misval);
    std::vector<double> z = cls_profiles(line, {obs});
    if (propcompares)
        for (double x : z)
            if (!cm_unit(x)) return errret("comparison observation values must be between 0 and 1 inclusive\n", RC_SYNTAX);
    std::vector<double> X = cls_profiles(line, rows);
    if (propvars)
        for (int i = 0; i < N; i++) {
            for (int k = 0; k < p; k++)
                if (!cm_unit(X[static_cast<size_t>(i) * p + k])) return errret("values must be between 0 and 1 inclusive\n", RC_SYNTAX);
            if (int rc = pollbreak()) return rc;
        }
    if (measure < 1 || measure >= MS_GOWER) return 9388;
    if ((measure == MS_LROOT || measure == MS_LPOWER) && arg < 1)
        return errret("L() argument must be >= 1\n", RC_SYNTAX);
    msctx c;
    c.code = measure;
    c.p = p;
    c.power = arg;
    // The comparison mean is the same for every row, so it is taken once; only correlation needs
    // it.
    const double mz = measure == MS_CORR ? ms_mean(z.data(), p) : 0;
    for (int i = 0; i < N; i++) {
        const double* x = &X[static_cast<size_t>(i) * p];
        double s;
        if (ms_isbinary(measure)) {
            // Hamann is the matching share rescaled from 0..1 to -1..1: 3 matches in 4 variables
            // give 0.75, then 2 * 0.75 - 1 = 0.5.
            const int code = measure == MS_HAMANN ? MS_MATCH : measure;
            s = ms_binsim(code, ms_counts(z.data(), x, p, propcompares != 0, propvars != 0));
            if (measure == MS_HAMANN) s = 2 * s - 1;
        } else {
            s = ms_pair(c, z.data(), x, mz, measure == MS_CORR ? ms_mean(x, p) : 0);
        }
        store(v, rows[static_cast<size_t>(i)], s);
        if (int rc = pollbreak()) return rc;
    }
    return stopflag;
}

}  // namespace dorir
