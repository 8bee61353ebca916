// The multi-equation sandwich variance (see robust.h, callrobust): each observation's score
// vector stacks, equation by equation, its score times the equation's regressors (and 1 for
// its constant); the vectors are summed within clusters when a cluster variable is given. The
// middle matrix is accumulated in its lower triangle and V = F D M D formed once.
#include <cmath>
#include <new>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/estimation/framework/robust.h"
#include "engine/matrix/estsvc.h"
#include "engine/parse/parse.h"

namespace dorir {

// u = the weighted score vector of observation j (added to u when !first).
static void meqrow(const robustmeqdf& r, int j, double scale, double* u, bool first) {
    int at = 0;
    for (const robusteqdf& e : r.eqs) {
        const double s = dorir_data(e.scorevar, j) * scale;
        for (int v : e.xvars) {
            const double t = s * dorir_data(v, j);
            u[at] = first ? t : u[at] + t;
            at++;
        }
        if (e.cons) {
            u[at] = first ? s : u[at] + s;
            at++;
        }
    }
}

static void meqouter(double* M, int p, const double* u, double c) {
    for (int a = 0; a < p; a++) {
        const double ca = c * u[a];
        double* row = M + static_cast<size_t>(a) * p;
        for (int b = 0; b <= a; b++) row[b] += ca * u[b];
    }
}

static int meqwork(robustmeqdf* r, double* V, int ld, int p) {
    std::vector<double> M(static_cast<size_t>(p) * p, 0.0), u(static_cast<size_t>(p), 0.0);
    const bool freq = r->wvar && weclause && wgttype == 2;
    auto weight = [&](int j) { return r->wvar ? dorir_data(r->wvar, j) : 1.0; };
    std::vector<int> obs;
    for (int j = nobs1; j <= nobs2; j++)
        if (idata(r->touse, j)) obs.push_back(j);
    double n;
    if (r->clustvar) {
        std::vector<size_t> order;
        std::vector<u8> ends;
        const int clusters = clusterorder(r->clustvar, obs, &order, &ends);
        bool first = true;
        for (size_t t = 0; t < order.size(); t++) {
            const int j = obs[order[t]];
            meqrow(*r, j, weight(j), u.data(), first);
            first = false;
            if (!ends[t]) continue;
            meqouter(M.data(), p, u.data(), 1.0);
            first = true;
            if (int rc = pollbreak()) return rc;
        }
        n = clusters;
    } else {
        for (int j : obs) {
            const double w = weight(j);
            meqrow(*r, j, freq ? 1.0 : w, u.data(), true);
            meqouter(M.data(), p, u.data(), freq ? w : 1.0);
            if (int rc = pollbreak()) return rc;
        }
        n = r->nsamp;
    }
    const double F = n > 1 ? n / (n - 1) : 0;
    for (int a = 0; a < p; a++)
        for (int b = 0; b < a; b++) M[static_cast<size_t>(b) * p + a] = M[static_cast<size_t>(a) * p + b];
    std::vector<double> DM(static_cast<size_t>(p) * p);
    for (int a = 0; a < p; a++)
        for (int b = 0; b < p; b++) {
            double t = 0;
            for (int c = 0; c < p; c++) t += V[static_cast<size_t>(a) * ld + c] * M[static_cast<size_t>(c) * p + b];
            DM[static_cast<size_t>(a) * p + b] = t;
        }
    for (int a = 0; a < p; a++)
        for (int b = 0; b < p; b++) {
            double t = 0;
            for (int c = 0; c < p; c++) t += DM[static_cast<size_t>(a) * p + c] * V[static_cast<size_t>(c) * ld + b];
            M[static_cast<size_t>(a) * p + b] = F * t;
        }
    for (int a = 0; a < p; a++)
        for (int b = 0; b < p; b++) V[static_cast<size_t>(a) * ld + b] = M[static_cast<size_t>(a) * p + b];
    if (int rc = estval_save_vcetype("Robust")) return rc;
    estval_erase_clustvar();
    estval_erase_N_clust();
    if (r->clustvar) {
        if (int rc = estval_save_clustvar(var_name(r->clustvar))) return rc;
        if (int rc = estval_save_N_clust(static_cast<int>(n))) return rc;
    }
    return stopflag;
}

int callrobust(robustmeqdf* r, double* V, int ld) {
    int p = 0;
    for (const robusteqdf& e : r->eqs) p += static_cast<int>(e.xvars.size()) + e.cons;
    if (p > matsize) return error(908);
    try {
        return meqwork(r, V, ld, p);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
}

}  // namespace dorir
