// The observation-by-observation run of a _byobs group (see byobs.h).
#include "engine/estimation/other/byobs.h"

#include <cmath>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/sort.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"

namespace dorir {

// The linear prediction of one observation: each column adds its value times its coefficient, and
// a column whose variable is 0 adds the coefficient alone.
static double xeq_score(byobsentrydf& e, int obs) {
    double sum = 0;
    for (size_t c = 0; c < e.vars.size(); c++) {
        const int v = e.vars[c];
        if (v == 0) {
            sum += e.b[c];
            continue;
        }
        double x = e.hasrcp[c] ? rcpxeq(&e.rcp[c], v, obs) : dorir_data(v, obs);
        // A missing covariate is replaced before it is multiplied. If the replacement is missing
        // too, the whole score is missval. With missval 0 the column simply adds nothing.
        if (x >= misval) {
            x = e.hasmissvec ? e.missvec[c] : e.missval;
            if (x >= misval) return e.missval;
        }
        sum += x * e.b[c];
    }
    return sum >= misval || !std::isfinite(sum) ? e.missval : sum;
}

static void xeq_byobs(std::vector<byobsentrydf>& list, int obs) {
    for (byobsentrydf& e : list) {
        // Conditions are tested one at a time between the stores, so an earlier subcommand can
        // switch a later one on or off for this observation.
        if (e.cond && xeq(e.cond.get(), obs) == 0) continue;
        double v;
        if (e.kind == 1) {
            v = xeq(e.exp.get(), obs);
            if (v >= misval) v = e.missval;
        } else {
            v = xeq_score(e, obs);
        }
        store(e.var, obs, v);
    }
}

int byobs_run(std::vector<byobsentrydf>& list, exppgmdf* gcond) {
    bool anyrcp = false;
    for (const byobsentrydf& e : list)
        for (u8 h : e.hasrcp) anyrcp = anyrcp || h;
    if (anyrcp)
        if (int r = rcpxeqinit()) return r;
    // The group may change the values of a sort key and so every later one.
    int cut = -1;
    // The smallest sort position wins: targets at positions 2 and 0 give cut = 0.
    for (const byobsentrydf& e : list) {
        const int p = var_in_sort(e.var);
        if (p >= 0 && (cut < 0 || p < cut)) cut = p;
    }
    // The order is cut before the first store, so a Break in the loop can't leave changed keys
    // still marked as sorted.
    if (cut >= 0) reset_sort(cut);
    nobss1 = 1;
    nobss2 = nobs;
    for (int i = nobs1; i <= nobs2; i++) {
        if (int r = pollbreak()) return r;
        if (gcond && xeq(gcond, i) == 0) continue;
        xeq_byobs(list, i);
    }
    for (const byobsentrydf& e : list) s_updata(e.var);
    return 0;
}

}  // namespace dorir
