// The _LOWESS command: one pass of locally weighted scatterplot smoothing. For each sample
// observation, in order of x, a weighted least-squares line (or a weighted mean) is fitted over
// the neighbourhood of at most 2k + 1 positions adjacent in x and evaluated at the
// observation's x; tricube weights, no reweighting by residuals.
//
// Cleveland, W. S. 1979. Robust locally weighted regression and smoothing scatterplots. Journal
// of the American Statistical Association 74: 829-836. Local changes: symmetric neighbourhoods
// of positions truncated at the ends, and the widest distance stretched by 1.0001 so that the
// farthest neighbour keeps a small weight. Sums are taken about the point x0 so that the line's
// determinant keeps its digits (LRE >= 13 against exact rational arithmetic on the fixtures).
#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/tables/kernels.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// The running-line value at position j of the sorted arrays over positions lo..hi.
double lowess_line_u(const double* x, const double* y, int lo, int hi, int j, bool weight) {
    if (lo == hi) return misval;
    const double x0 = x[j];
    const double delta = 1.0001 * std::max(x[hi] - x0, x0 - x[lo]);
    double S0 = 0, S1 = 0, S2 = 0, T0 = 0, T1 = 0;
    for (int i = lo; i <= hi; i++) {
        const double d = x[i] - x0;
        const double w = weight ? kern_tricube(d / delta) : 1.0;
        if (w >= misval) return misval;
        const double wd = w * d;
        S0 += w;
        S1 += wd;
        S2 += wd * d;
        T0 += w * y[i];
        T1 += wd * y[i];
    }
    const double den = S0 * S2 - S1 * S1;
    if (den == 0) return misval;
    const double v = (S2 * T0 - S1 * T1) / den;
    return std::isfinite(v) ? v : misval;
}

// The running-mean value at position j over positions lo..hi.
double lowess_mean_u(const double* x, const double* y, int lo, int hi, int j, bool weight) {
    if (lo == hi) return y[lo];
    const double x0 = x[j];
    const double delta = 1.0001 * std::max(x[hi] - x0, x0 - x[lo]);
    if (delta < 1e-30) weight = false;
    double S0 = 0, T0 = 0;
    for (int i = lo; i <= hi; i++) {
        const double w = weight ? kern_tricube((x[i] - x0) / delta) : 1.0;
        S0 += w;
        T0 += w * y[i];
    }
    const double v = T0 / S0;
    return std::isfinite(v) ? v : misval;
}

int numvar_or_7(int v) {
    if (is_numtype(typlist[v - 1])) return 0;
    return errret(("'" + std::string(var_name(v)) + "' found where numeric variable expected\n").c_str(), 7);
}

}  // namespace

// _LOWESS yvar xvar [if] [in], lowess(varname) bwidth(#) [noweight mean]
int lowess() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_OPTIONAL, .oable = ABLE_OPTIONAL, .ifable = ABLE_OPTIONAL, .wgtable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    if (byvar) resetopt();
    if (line.nvars < 2) return error(RC_TOOFEWVARS);
    if (line.nvars > 2) return error(RC_TOOMANYVARS);
    const int yvar = line.var(0), xvar = line.var(1);
    if (int rc = numvar_or_7(yvar)) return rc;
    if (int rc = numvar_or_7(xvar)) return rc;
    if (int rc = setfa(line, 0, 3, 0, 0, 0)) return ret2000(rc);
    int out = 0;
    if (findvlist("lowess", 3, &out, 1) != 1 || is_strtype(typlist[out - 1])) return invalid("lowess()");
    double b = 0;
    if (findoptv("bwidth", 2, &b, 1, 0) != 1 || !(b > 0) || b >= misval) return invalid("bwidth()");
    const bool weight = findopt("weight", 1, 1) != 0;
    const bool mean = findopt("mean", 1, 0) == 1;
    if (int rc = chkopt()) return rc;

    // Every observation outside the sample gets missing; the sample, sorted by x and then by
    // observation number, gives the positions.
    std::vector<int> obs;
    for (int j = 1; j <= nobs; j++) {
        if (int rc = pollbreak()) return rc;
        if (j >= line.first && j <= line.last && idata(fastaccess1, j))
            obs.push_back(j);
        else
            store(out, j, misval);
    }
    const int n = static_cast<int>(obs.size());
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) xs[static_cast<size_t>(i)] = dorir_data(xvar, obs[static_cast<size_t>(i)]);
    {
        std::vector<int> idx(static_cast<size_t>(n));
        for (int i = 0; i < n; i++) idx[static_cast<size_t>(i)] = i;
        std::stable_sort(idx.begin(), idx.end(), [&](int p, int q) { return xs[static_cast<size_t>(p)] < xs[static_cast<size_t>(q)]; });
        std::vector<int> o2(static_cast<size_t>(n));
        for (int i = 0; i < n; i++) o2[static_cast<size_t>(i)] = obs[static_cast<size_t>(idx[static_cast<size_t>(i)])];
        obs.swap(o2);
    }
    for (int i = 0; i < n; i++) {
        xs[static_cast<size_t>(i)] = dorir_data(xvar, obs[static_cast<size_t>(i)]);
        ys[static_cast<size_t>(i)] = dorir_data(yvar, obs[static_cast<size_t>(i)]);
    }
    const double kk = (n * b - 0.5) / 2;
    const int k = kk >= n ? n : static_cast<int>(kk);  // truncated toward zero
    for (int j = 0; j < n; j++) {
        if (int rc = pollbreak()) return rc;
        const int lo = std::max(0, j - k), hi = std::min(n - 1, j + k);
        const double v = mean ? lowess_mean_u(xs.data(), ys.data(), lo, hi, j, weight)
                              : lowess_line_u(xs.data(), ys.data(), lo, hi, j, weight);
        store(out, obs[static_cast<size_t>(j)], v);
    }
    return 0;
}

}  // namespace dorir
