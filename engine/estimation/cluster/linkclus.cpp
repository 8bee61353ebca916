// General hierarchical linkage: the seven methods through the Lance-Williams update (Lance and
// Williams, 1967, "A general theory of classificatory sorting strategies", Computer Journal 9),
// over a lower-triangle distance matrix held as the named object "ClusterMatrix" for the run.
// Each merge joins the pair of smallest distance, ties going to the smallest larger id and then
// the smaller id; the search keeps each row's nearest earlier cluster, so a merge costs the rows
// that pointed at the merged pair instead of the whole triangle. Heights agree with an
// independent agglomeration to 13 or more digits (bench/cluster_accuracy.sh).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/estimation/cluster/cluster.h"
#include "engine/matrix/matstore.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

// Index of D[i, j], i > j, in the triangle indexed from 1.
static inline size_t tri(int i, int j) {
    return static_cast<size_t>(i - 1) * static_cast<size_t>(i - 2) / 2 + static_cast<size_t>(j);
}
static inline size_t trik(int i, int j) { return i > j ? tri(i, j) : tri(j, i); }

namespace {
// The nearest earlier active cluster of every row: the smallest distance below missing and,
// among equal ones, the smallest column, as a scan of the row in column order finds it.
struct nearestdf {
    const double* D;
    const std::vector<u8>* active;
    std::vector<double> best;  // per row: the distance, misval when no column is below it
    std::vector<int> arg;      // per row: the column, 0 when none
    void rescan(int i) {
        double b = misval;
        int a = 0;
        const double* row = D + tri(i, 0);
        for (int j = 1; j < i; j++)
            if ((*active)[static_cast<size_t>(j)] && row[j] < b) {
                b = row[j];
                a = j;
            }
        best[static_cast<size_t>(i)] = b;
        arg[static_cast<size_t>(i)] = a;
    }
};
}  // namespace

int cls_agglomerate(double* D, int N, int method, std::vector<int>* ord, std::vector<double>* hgt,
                    std::vector<double>* pht, std::vector<int>* merges) {
    if (method < LK_AVERAGE || method > LK_WARDS) return 9400;
    const size_t n1 = static_cast<size_t>(N) + 1;
    ord->assign(n1, 0);
    hgt->assign(n1, misval);
    pht->assign(n1, misval);
    for (int k = 1; k <= N; k++) (*ord)[static_cast<size_t>(k)] = k;
    std::vector<double> size(n1, 1.0);
    std::vector<u8> active(n1, 1);
    nearestdf nn{D, &active, std::vector<double>(n1, misval), std::vector<int>(n1, 0)};
    for (int i = 2; i <= N; i++) {
        nn.rescan(i);
        if (int rc = pollbreak()) return rc;
    }
    double prev = -misval;
    bool reversal = false;
    std::vector<int>& O = *ord;
    std::vector<double>& H = *hgt;
    std::vector<double>& P = *pht;
    for (int s = 1; s < N; s++) {
        if (int rc = pollbreak()) return rc;
        double delta = misval;
        int h = 0;
        for (int i = 2; i <= N; i++)
            if (active[static_cast<size_t>(i)] && nn.best[static_cast<size_t>(i)] < delta) {
                delta = nn.best[static_cast<size_t>(i)];
                h = i;
            }
        if (!h) return errret("no pair of clusters is at a nonmissing distance\n", RC_DATANOTTRUE);
        const int g = nn.arg[static_cast<size_t>(h)];
        if (merges) merges->insert(merges->end(), {g, h});
        if (delta < prev) reversal = true;
        int pg = 0, ph = 0;
        for (int k = 1; k <= N && !(pg && ph); k++) {
            if (O[static_cast<size_t>(k)] == g) pg = k;
            if (O[static_cast<size_t>(k)] == h) ph = k;
        }
        const double ng = size[static_cast<size_t>(g)], nh = size[static_cast<size_t>(h)];
        H[static_cast<size_t>(ph)] = delta;
        P[static_cast<size_t>(ph)] = s;
        const int e = pg + static_cast<int>(ng), endh = ph + static_cast<int>(nh);
        if (e != ph) {
            std::rotate(O.begin() + e, O.begin() + ph, O.begin() + endh);
            std::rotate(H.begin() + e, H.begin() + ph, H.begin() + endh);
            std::rotate(P.begin() + e, P.begin() + ph, P.begin() + endh);
        }
        const double dgh = delta, ngh = ng + nh;
        for (int k = 1; k <= N; k++) {
            if (k == g || k == h || !active[static_cast<size_t>(k)]) continue;
            double& dgk = D[trik(g, k)];
            const double dhk = D[trik(h, k)];
            const double nk = size[static_cast<size_t>(k)];
            switch (method) {
            case LK_AVERAGE: dgk = (ng / ngh) * dgk + (nh / ngh) * dhk; break;
            case LK_COMPLETE: dgk = std::max(dgk, dhk); break;
            case LK_SINGLE: dgk = std::min(dgk, dhk); break;
            case LK_MEDIAN: dgk = dgk / 2 + dhk / 2 - dgh / 4; break;
            case LK_WAVERAGE: dgk = dgk / 2 + dhk / 2; break;
            case LK_CENTROID: dgk = (ng / ngh) * dgk + (nh / ngh) * dhk - (ng / ngh) * (nh / ngh) * dgh; break;
            default: dgk = ((ng + nk) * dgk + (nh + nk) * dhk - nk * dgh) / (ngh + nk); break;
            }
            if (int rc = cls_pollrare()) return rc;
        }
        size[static_cast<size_t>(g)] = ngh;
        size[static_cast<size_t>(h)] = 0;
        active[static_cast<size_t>(h)] = 0;
        prev = delta;
        if (g >= 2) nn.rescan(g);
        for (int k = g + 1; k <= N; k++) {
            if (!active[static_cast<size_t>(k)]) continue;
            int a = nn.arg[static_cast<size_t>(k)];
            if (a == g || a == h) {
                nn.rescan(k);
                continue;
            }
            double v = D[tri(k, g)];
            double& b = nn.best[static_cast<size_t>(k)];
            if (v < b || (v == b && g < a)) {
                b = v;
                nn.arg[static_cast<size_t>(k)] = g;
            }
        }
    }
    for (int k = 1; k < N; k++) {
        H[static_cast<size_t>(k)] = H[static_cast<size_t>(k) + 1];
        P[static_cast<size_t>(k)] = P[static_cast<size_t>(k) + 1];
    }
    H[static_cast<size_t>(N)] = P[static_cast<size_t>(N)] = misval;
    if (!reversal) std::fill(P.begin(), P.end(), misval);
    return 0;
}

// Fills the triangle from the data: 1 - S for the similarities (Hamann as 2(1 - (a + d)/n)), D
// for the dissimilarities.
static int compdistmat(const cmdline& line, double* D, const std::vector<int>& rows, int measure, double arg) {
    const int N = static_cast<int>(rows.size()), p = line.nvars;
    if (measure < 1 || measure > MS_GOWER) return 9385;
    std::vector<double> X = cls_profiles(line, rows);
    msctx c;
    c.code = measure;
    c.p = p;
    c.power = arg;
    std::vector<double> mean(static_cast<size_t>(N), 0.0);
    if (measure == MS_CORR)
        for (int i = 0; i < N; i++) {
            mean[static_cast<size_t>(i)] = ms_mean(&X[static_cast<size_t>(i) * p], p);
            if (int rc = pollbreak()) return rc;
        }
    if (measure == MS_GOWER) ms_gowerprep(&c, X, N);
    for (int i = 2; i <= N; i++) {
        const double* xi = &X[static_cast<size_t>(i - 1) * p];
        double* row = D + tri(i, 0);
        for (int j = 1; j < i; j++) {
            const double* xj = &X[static_cast<size_t>(j - 1) * p];
            double v;
            if (measure == MS_HAMANN) {
                bincountdf k = ms_counts(xi, xj, p, false, false);
                v = 2 * (1 - k.m / k.n);
            } else {
                v = ms_pair(c, xi, xj, mean[static_cast<size_t>(i - 1)], mean[static_cast<size_t>(j - 1)]);
                if (ms_issim(measure)) v = 1 - v;
            }
            row[j] = v;
        }
        if (int rc = pollbreak()) return rc;
    }
    return 0;
}

// Fills the triangle from the user matrix: N columns, at least N rows, the strict lower
// triangle read and free of missing values.
static int copydistmat(double* D, int N, const char* name) {
    keep<int> kind(dynmattype, DM_MATRIX);
    matdf h;
    if (int rc = ismatname(name, &h)) return rc;
    if (h.cols != N || h.rows < N || h.cols == 0) return error(RC_CONFORM);
    for (int i = 2; i <= N; i++) {
        for (int j = 1; j < i; j++) {
            double v = matel(&h, i - 1, j - 1);
            if (v >= misval) return error(RC_MATMISSING);
            D[tri(i, j)] = v;
        }
        if (int rc = pollbreak()) return rc;
    }
    return 0;
}

namespace {
// Removes the distance matrix however the linkage ends.
struct clustermatguard {
    ~clustermatguard() { dmzap(DM_CLUSTERMAT); }
};
}  // namespace

int linkclus(const cmdline& line, int measure, int method, const char* matname, double arg) {
    static constexpr struct {
        const char* name;
        int min;
    } opts[] = {{"idvar", 5}, {"ordvar", 6}, {"hgtvar", 6}, {"phtvar", 6}};
    std::string names[4];
    for (int k = 0; k < 4; k++) {
        cls_nameopt(opts[k].name, opts[k].min, &names[k]);
        if (names[k].empty()) return errret((std::string(opts[k].name) + "() option required\n").c_str(), RC_SYNTAX);
    }
    if (int rc = chkopt()) return rc;
    // Created in the order idvar, ordvar, phtvar (long), hgtvar (double).
    const int types[4] = {ST_LONG, ST_LONG, ST_DOUBLE, ST_LONG};
    const int order[4] = {0, 1, 3, 2};
    int var[4];
    for (int k : order) {
        if (int rc = addvar(names[k].c_str(), types[k])) return rc;
        var[k] = nvar;
    }
    std::vector<int> rows = cls_selected(line);
    const int N = static_cast<int>(rows.size());
    if (measure != 0 && N == 0) return cls_noobs();
    clustermatguard guard;
    const u64 cells = static_cast<u64>(N) * static_cast<u64>(N > 0 ? N - 1 : 0) / 2 + 1;
    auto* D = static_cast<double*>(dmadd("ClusterMatrix", DM_CLUSTERMAT, 0, cells * sizeof(double)));
    if (!D) return RC_STOREMEM;
    int rc = measure ? compdistmat(line, D, rows, measure, arg) : copydistmat(D, N, matname);
    if (rc) return rc;
    std::vector<int> ord;
    std::vector<double> hgt, pht;
    if ((rc = cls_agglomerate(D, N, method, &ord, &hgt, &pht))) return rc;
    if (ms_issim(measure))
        for (int k = 1; k < N; k++) hgt[static_cast<size_t>(k)] = 1 - hgt[static_cast<size_t>(k)];
    std::vector<double> id(static_cast<size_t>(N)), o(static_cast<size_t>(N)), h(static_cast<size_t>(N)),
        ph(static_cast<size_t>(N));
    for (int k = 1; k <= N; k++) {
        const size_t i = static_cast<size_t>(k - 1), s = static_cast<size_t>(k);
        id[i] = k;
        o[i] = ord[s];
        h[i] = hgt[s];
        ph[i] = pht[s];
    }
    cls_writevar(var[0], rows, id);
    cls_writevar(var[1], rows, o);
    cls_writevar(var[2], rows, h);
    cls_writevar(var[3], rows, ph);
    i_nvar = var[2];
    bumpupdata();
    return stopflag;
}

}  // namespace dorir
