// The _pctile command: percentiles of one variable into r(r1), r(r2), … over the observations
// of the if/in range with the variable not missing, sorted by value.
#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/estimation/tables/pctile.h"
#include "engine/estimation/tables/sumstats.h"
#include "engine/estimation/tables/tabout.h"
#include "engine/expr/mathfn.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

constexpr int MAXPCT = 1000;  // percentiles one call may ask for

// Collects, sorts, computes and posts the percentiles of the first variable of the list.
int dopctile(const cmdline& cl, int altdef, int m, double* p, double c) {
    const colread rd(cl.var(0));
    const bool wtd = cl.weighted;
    std::vector<double> xs, ws;
    double W = 0, eW = 0;
    for (int j = cl.first; j <= cl.last; j++) {
        if (int rc = pollbreak()) return rc;
        if (cl.ifgiven && !selobs(j)) continue;
        const double x = rd(j);
        if (wtd) {
            double w;
            // A positive result is an error code that ends the command; a negative one skips the
            // observation. The weight is read before x is tested, so a weight error is raised even
            // where x is missing.
            const int r = sumgetwgt(cl, &w, j);
            if (r > 0) return r;
            if (r < 0 || x >= misval) continue;
            // W is a compensated sum: old keeps the total from before the addition, from which
            // accumerr gathers the rounding error in eW, added back once after the loop.
            const double old = W;
            W = old + w;
            accumerr(&eW, &W, &old, w);
            ws.push_back(w);
        } else if (x >= misval) {
            continue;
        }
        xs.push_back(x);
    }
    killus();
    const int n = static_cast<int>(xs.size());
    if (n == 0) return noobsnoerr();
    W += eW;
    // Frequency weights total a whole number, so a fraction left here is rounding error.
    if (wtd && cl.wgttype == FWEIGHT) W = stround(W, 1);
    if (wtd) {
        // Sorting an index lets the weights move with their values; sorting xs alone would break
        // the pairing. Tied values may come out in any order.
        std::vector<int> idx(static_cast<size_t>(n));
        std::iota(idx.begin(), idx.end(), 0);
        std::sort(idx.begin(), idx.end(), [&](int a, int b) { return xs[static_cast<size_t>(a)] < xs[static_cast<size_t>(b)]; });
        std::vector<double> x2(static_cast<size_t>(n)), w2(static_cast<size_t>(n));
        for (size_t k = 0; k < static_cast<size_t>(n); k++) {
            x2[k] = xs[static_cast<size_t>(idx[k])];
            w2[k] = ws[static_cast<size_t>(idx[k])];
        }
        xs.swap(x2);
        ws.swap(w2);
    } else {
        std::sort(xs.begin(), xs.end());
    }
    if (stopflag) return stopflag;
    // p is both input and output: it brings the m requested points and comes back holding the
    // percentiles posted below. Without weights ws is empty, so a null pointer is passed and W is
    // still 0.
    if (int rc = setpctile(xs.data(), wtd ? ws.data() : nullptr, n, altdef, m, p, c, W)) return rc;
    for (int k = 0; k < m; k++) {
        char name[16];
        std::snprintf(name, sizeof name, "r%d", k + 1);
        retval_set_scalar(name, p[k]);
        // usresult takes only the first 20; the rest are in r() alone.
        if (k + 1 <= 20) usresult[k + 1] = p[k];
    }
    return 0;
}

}  // namespace

// _pctile varname [if] [in] [weight] [, percentiles(numlist) nquantiles(#) altdef]
int pctile() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .oable = ABLE_OPTIONAL, .ifable = ABLE_OPTIONAL, .wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .wgtallowt = AWEIGHT | FWEIGHT | PWEIGHT}, &line))
        return rc;
    if (line.nvars > 1) return error(RC_TOOMANYVARS);
    std::vector<double> list(MAXPCT);
    int m = findoptv("percentiles", 1, list.data(), MAXPCT, 0);
    int q = 2;
    if (m == 0) {
        q = findopta("nquantiles", 1, 2);
        // At most 1001 quantiles means at most 1000 cut points, which is what list can hold.
        if (int rc = chkrange("nquantiles", q, 2, 1001)) return rc;
    }
    const int altdef = line.weighted ? 0 : findopt("altdef", 3, 0);
    if (int rc = chkopt()) return rc;
    wgtdflt(AWEIGHT);
    line = current_cmdline();  // the weight kind as wgtdflt settled it
    double c = 100;
    if (m > 0) {
        if (int rc = pctcheck(m, list.data())) return rc;
    } else {
        // The cut points are written as k out of c: nquantiles(4) gives m = 3, the points 1, 2, 3
        // and c = 4, so the quartiles. With neither option q is 2 and the one point, 1 of 2, is
        // the median.
        m = q - 1;
        for (int k = 0; k < m; k++) list[static_cast<size_t>(k)] = k + 1;
        c = q;
    }
    if (int rc = dopctile(line, altdef, m, list.data(), c)) {
        killus();
        return rc;
    }
    return stopflag;
}

}  // namespace dorir
