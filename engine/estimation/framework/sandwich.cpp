// The single-equation sandwich variance (see robust.h): V = F D M D, where D is the
// model-based variance of the fit, M sums the outer products of the per-observation (or
// per-cluster) score vectors s_i x_i, and F is the small-sample factor N/(N - kdf), or
// M_c/(M_c - 1) for M_c clusters (times (N - 1)/(N - kdf) when dfadj is set). Huber (1967),
// White (1980) and, for clusters, Rogers (1993). M is accumulated in its lower triangle and
// mirrored once; the clustered route sorts an index list of the sample, not the data.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/robust.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matstore.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {
// What one computation reads per observation.
struct sandwichdf {
    robustdf* rec;
    cmdline line;            // the estimator's sample range and weight
    int p;                   // k + cons
    std::vector<int> xvars;  // the variables of x_0..x_{k-1}
    std::vector<int> map;    // mapped route: the variables at positions mapfirst..mapend-1
    matdf gam{};             // mapped route: the gamma matrix
    std::vector<double> aux; // mapped route: one observation's mapped values
};
}  // namespace

// u = x_i w (first) or u += x_i w; the constant's slot gets w.
static void loadrow(sandwichdf& s, double* u, int j, double w, bool first) {
    robustdf* r = s.rec;
    int k = r->k;
    if (r->mapped) {
        size_t g = 0;
        for (int v : s.map) s.aux[g++] = dorir_data(v, j) * w;
        if (r->cons) s.aux[g++] = w;
        for (int i = 0; i < k; i++) {
            double t = first ? 0 : u[i];
            for (size_t o = 0; o < g; o++) t += matel(&s.gam, i, static_cast<int>(o)) * s.aux[o];
            u[i] = t;
        }
    } else {
        for (int i = 0; i < k; i++) {
            double x = dorir_data(s.xvars[static_cast<size_t>(i)], j) * w;
            u[i] = first ? x : u[i] + x;
        }
    }
    if (r->cons) u[k] = first ? w : u[k] + w;
}

static double scoreof(const robustdf* r, int j) { return r->scorevar ? dorir_data(r->scorevar, j) : 1.0; }

// M += c u u' over the lower triangle.
static void addouter(double* M, int ld, int p, const double* u, double c) {
    for (int a = 0; a < p; a++) {
        double ca = c * u[a];
        double* row = M + static_cast<size_t>(a) * ld;
        for (int b = 0; b <= a; b++) row[b] += ca * u[b];
    }
}

static int dobs(sandwichdf& s, double* M, int ld, double* u, int j) {
    robustdf* r = s.rec;
    double f = (s.line.weighted && s.line.wgttype == FWEIGHT) ? dorir_data(r->wvar, j) : 1.0;
    loadrow(s, u, j, 1.0, true);
    double si = scoreof(r, j);
    addouter(M, ld, s.p, u, (si / f) * si);
    return pollbreak();
}

// Rewrites the marker form of touse into the index form.
static void convert_to_index(const cmdline& line, robustdf* r) {
    int n = 0;
    for (int j = line.first; j <= line.last; j++)
        if (idata(r->touse, j)) istore(r->touse, ++n, j);
    r->nindex = n;
}

int clusterorder(int cv, const std::vector<int>& obs, std::vector<size_t>* order, std::vector<u8>* ends) {
    bool isstr = is_strtype(typlist[cv - 1]);
    std::vector<std::string> sv;
    std::vector<double> nv;
    order->resize(obs.size());
    for (size_t i = 0; i < order->size(); i++) (*order)[i] = i;
    if (isstr) {
        sv.resize(obs.size());
        char buf[260];
        for (size_t i = 0; i < obs.size(); i++) sv[i] = skorvi_data(cv, obs[i], buf);
        std::stable_sort(order->begin(), order->end(), [&](size_t a, size_t b) { return sv[a] < sv[b]; });
    } else {
        nv.resize(obs.size());
        for (size_t i = 0; i < obs.size(); i++) nv[i] = dorir_data(cv, obs[i]);
        std::stable_sort(order->begin(), order->end(), [&](size_t a, size_t b) { return nv[a] < nv[b]; });
    }
    auto same = [&](size_t a, size_t b) { return isstr ? sv[a] == sv[b] : !(nv[a] < nv[b]) && !(nv[a] > nv[b]); };
    ends->assign(obs.size(), 0);
    int clusters = 0;
    for (size_t t = 0; t < order->size(); t++)
        if (t + 1 == order->size() || !same((*order)[t], (*order)[t + 1])) {
            (*ends)[t] = 1;
            clusters++;
        }
    return clusters;
}

static int docluster(sandwichdf& s, double* M, int ld, double* u) {
    robustdf* r = s.rec;
    if (r->nindex == 0) convert_to_index(s.line, r);
    std::vector<int> obs(static_cast<size_t>(r->nindex));
    for (int i = 0; i < r->nindex; i++) obs[static_cast<size_t>(i)] = idata(r->touse, i + 1);
    std::vector<size_t> order;
    std::vector<u8> ends;
    int clusters = clusterorder(r->clustvar, obs, &order, &ends);
    if (int rc = pollbreak()) return rc;
    bool first = true;
    for (size_t t = 0; t < order.size(); t++) {
        int j = obs[order[t]];
        loadrow(s, u, j, scoreof(r, j), first);
        first = false;
        if (!ends[t]) continue;
        addouter(M, ld, s.p, u, 1.0);
        first = true;
        if (int rc = pollbreak()) return rc;
    }
    r->nsamp = clusters;
    return 0;
}

static int myrobust(sandwichdf& s, double* V, int ld, double* u) {
    robustdf* r = s.rec;
    const int p = s.p;
    double N0 = r->nsamp;
    // D is kept as the saved-state "VCE".
    {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        if (!matstorx("VCE", MAT_SYMMETRIC, V, ld, 0, p - 1, 0, p - 1)) return estfailed();  // the caller's transaction
    }
    std::vector<double> D(static_cast<size_t>(p) * p);
    for (int a = 0; a < p; a++)
        for (int b = 0; b <= a; b++)
            D[static_cast<size_t>(a) * p + b] = D[static_cast<size_t>(b) * p + a] = V[static_cast<size_t>(a) * ld + b];
    for (int a = 0; a < p; a++)
        for (int b = 0; b <= a; b++) V[static_cast<size_t>(a) * ld + b] = 0;
    int rc = 0;
    if (r->clustvar) {
        rc = docluster(s, V, ld, u);
    } else if (r->nindex) {
        for (int i = 1; i <= r->nindex && !rc; i++) rc = dobs(s, V, ld, u, idata(r->touse, i));
    } else {
        for (int j = s.line.first; j <= s.line.last && !rc; j++)
            if (idata(r->touse, j)) rc = dobs(s, V, ld, u, j);
    }
    if (rc) return rc;
    double g = r->clustvar ? 1 : r->kdf;
    double h = r->clustvar ? r->nsamp : N0;
    double F = h > g ? h / (h - g) : 0;
    r->df_r = h - g < 0 ? 0 : static_cast<int>(h - g);
    if (r->clustvar && r->dfadj) F *= (N0 - 1) / (N0 - r->kdf);
    if (r->zerov)
        F = 0;
    else if (r->nofactor)
        F = 1;
    std::vector<double> M(static_cast<size_t>(p) * p);
    for (int a = 0; a < p; a++)
        for (int b = 0; b <= a; b++)
            M[static_cast<size_t>(a) * p + b] = M[static_cast<size_t>(b) * p + a] = F * V[static_cast<size_t>(a) * ld + b];
    // V = (D M) D, each product summed in ascending order.
    std::vector<double> DM(static_cast<size_t>(p) * p);
    for (int a = 0; a < p; a++)
        for (int b = 0; b < p; b++) {
            double t = 0;
            for (int c = 0; c < p; c++) t += D[static_cast<size_t>(a) * p + c] * M[static_cast<size_t>(c) * p + b];
            DM[static_cast<size_t>(a) * p + b] = t;
        }
    for (int a = 0; a < p; a++)
        for (int b = 0; b < p; b++) {
            double t = 0;
            for (int c = 0; c < p; c++) t += DM[static_cast<size_t>(a) * p + c] * D[static_cast<size_t>(c) * p + b];
            V[static_cast<size_t>(a) * ld + b] = t;
        }
    if (r->clustvar) {
        if (int e = estval_save_clustvar(var_name(r->clustvar))) return e;
        if (int e = estval_save_N_clust(static_cast<int>(r->nsamp))) return e;
    }
    if (int e = estval_save_vcetype("Robust")) return e;
    return stopflag;
}

int robust(const cmdline& line, robustdf* rec, double* V, int ld, double* u) {
    sandwichdf s;
    s.rec = rec;
    s.line = line;
    s.p = rec->k + rec->cons;
    if (rec->mapped) {
        for (int i = rec->mapfirst; i < rec->mapend; i++) s.map.push_back(line.var(i));
        s.aux.assign(s.map.size() + 1, 0.0);
        keep<int> kind(dynmattype, DM_ESTRESULT);
        if (!rec->gammaname || !matset(rec->gammaname, &s.gam)) return error(RC_NOTFOUND);
    } else {
        for (int i = 0; i < rec->k; i++) s.xvars.push_back(rec->xfirst ? rec->xfirst + i : line.var(i + 1));
    }
    return myrobust(s, V, ld, u);
}

}  // namespace dorir
