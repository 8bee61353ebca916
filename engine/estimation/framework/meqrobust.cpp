// The multi-equation sandwich of estimators (see robust.h, callrobust): the equations' score
// variables and regressors become the control record of the design-based variance
// (robsvy.h), which runs over the estimator's sample marker with clusters as its only design.
#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/estimation/framework/robsvy.h"
#include "engine/estimation/framework/robust.h"
#include "engine/matrix/estsvc.h"

namespace dorir {

int callrobust(const cmdline& line, robustmeqdf* m, double* V, int ld) {
    robsvydf r;
    r.line = line;
    r.neq = static_cast<int>(m->eqs.size());
    for (const robusteqdf& e : m->eqs) {
        r.scorevars.push_back(e.scorevar);
        r.eqrange.push_back(static_cast<int>(r.xvars.size()));
        for (int v : e.xvars) r.xvars.push_back(v);
        if (e.cons) r.xvars.push_back(0);
        r.eqrange.push_back(static_cast<int>(r.xvars.size()) - 1);
    }
    r.k = static_cast<int>(r.xvars.size());
    if (r.k > matsize) return error(RC_MATSIZE);
    r.vkind = 19;
    r.dio = V;
    r.dld = ld;
    r.touse = m->touse;
    r.wvar = m->wvar;
    r.psu = m->clustvar;
    r.psunamed = 0;
    r.fatal = 0;
    r.n = m->nsamp;
    if (int rc = alloc_v(&r)) return rc;
    if (int rc = estval_save_vcetype("Robust")) return rc;
    estval_erase_clustvar();
    estval_erase_N_clust();
    if (m->clustvar) {
        if (int rc = estval_save_clustvar(var_name(m->clustvar))) return rc;
        if (int rc = estval_save_N_clust(static_cast<int>(r.nclust))) return rc;
    }
    return stopflag;
}

}  // namespace dorir
