// Single linkage without a distance matrix: Sibson's pointer representation built one point at
// a time (R. Sibson, 1973, "SLINK: an optimally efficient algorithm for the single-link cluster
// method", Computer Journal 16), then turned into the leaf order and the height between
// neighbouring leaves. Memory grows with n, time with n^2 p. The working dissimilarities keep
// this path's own zero rules and scale (squared L2, unrooted L(#), one minus the similarity up
// to a factor), undone when the heights are written.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/data/dataset.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/estimation/cluster/cluster.h"
#include "engine/expr/mathfn.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {
// Gower's classification for this path: binary when every value is 0, 1 or missing.
struct slgowerdf {
    std::vector<u8> binvar;
    std::vector<double> bigval, smlval;
};
}  // namespace

// The working dissimilarity of the earlier point x and the point y being added.
static double sl_dist(int code, const double* x, const double* y, int p, double power, const slgowerdf& gw) {
    if (ms_isbinary(code)) {
        double a = 0, b = 0, c = 0, d = 0;
        for (int v = 0; v < p; v++) {
            bool px = x[v] != 0, py = y[v] != 0;
            if (px && py) a++;
            else if (px) b++;
            else if (py) c++;
            else d++;
        }
        const double m = a + d, u = b + c, ni = a + b, nj = a + c, P = p;
        switch (code) {
        case MS_KULCZ:
            if (ni + nj == 0) return 0;
            if (a == 0) return 2;
            return 2 - (a / ni + a / nj);
        case MS_ANDER:
            if (u == 0) return 0;
            if (ni == 0 || nj == 0 || ni == P || nj == P) return 4;
            return 4 - (a / ni + a / nj + d / (P - ni) + d / (P - nj));
        case MS_HAMANN:
        case MS_MATCH: return 1 - m / P;
        case MS_JACCARD: return d == P ? 0 : 1 - a / (P - d);
        case MS_RUSSELL: return 1 - a / P;
        case MS_DICE: return 2 * a + u == 0 ? 0 : 1 - 2 * a / (2 * a + u);
        case MS_ANTIDICE: return a + 2 * u == 0 ? 0 : 1 - a / (a + 2 * u);
        case MS_ROGERS: return 1 - m / (m + 2 * u);
        case MS_SNEATH: return 1 - 2 * m / (2 * m + u);
        case MS_OCHIAI:
            if (ni + nj == 0) return 0;
            if (a == 0) return 1;
            return 1 - a / stsqrt(ni * nj);
        case MS_YULE:
        case MS_PEARSON: {
            if (u == 0) return 0;
            if (m == 0) return 2;
            double q = a * d - b * c;
            if (q == 0) return 1;
            return 1 - (code == MS_YULE ? q / (a * d + b * c) : q / stsqrt((a + b) * (a + c) * (b + d) * (c + d)));
        }
        default:  // Gower2
            if (u == 0) return 0;
            if (a * d == 0) return 1;
            return 1 - a * d / stsqrt((a + b) * (a + c) * (b + d) * (c + d));
        }
    }
    double s = 0;
    switch (code) {
    case MS_CORR: {
        double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        for (int v = 0; v < p; v++) {
            sx += x[v];
            sy += y[v];
            sxx += x[v] * x[v];
            syy += y[v] * y[v];
            sxy += x[v] * y[v];
        }
        // A constant profile has no variance and no covariance with anything (ms_constant).
        const bool cx = ms_constant(x, p), cy = ms_constant(y, p);
        const double vx = cx ? 0 : sxx - sx * sx / p, vy = cy ? 0 : syy - sy * sy / p;
        const double cxy = cx || cy ? 0 : sxy - sx * sy / p;
        if (vx == 0 && vy == 0) return 0;
        if (cxy == 0) return 1;
        return 1 - cxy / stsqrt(vy * vx);
    }
    case MS_ANGLE: {
        double sxx = 0, syy = 0, sxy = 0;
        for (int v = 0; v < p; v++) {
            sxx += x[v] * x[v];
            syy += y[v] * y[v];
            sxy += x[v] * y[v];
        }
        if (sxx == 0 && syy == 0) return 0;
        if (sxy == 0) return 1;
        return 1 - sxy / stsqrt(sxx * syy);
    }
    case MS_LROOT:
    case MS_LPOWER:
        for (int v = 0; v < p; v++) s += stpow(std::fabs(x[v] - y[v]), power);
        return s;
    case MS_L1:
        for (int v = 0; v < p; v++) s += std::fabs(x[v] - y[v]);
        return s;
    case MS_L2:
    case MS_L2SQ:
        for (int v = 0; v < p; v++) s += (x[v] - y[v]) * (x[v] - y[v]);
        return s;
    case MS_LINF:
        for (int v = 0; v < p; v++) s = std::max(s, std::fabs(x[v] - y[v]));
        return s;
    case MS_CANBERRA:
        for (int v = 0; v < p; v++)
            if (x[v] != y[v]) s += std::fabs(x[v] - y[v]) / (std::fabs(x[v]) + std::fabs(y[v]));
        return s;
    default:  // Gower
        for (int v = 0; v < p; v++) {
            if (gw.binvar[static_cast<size_t>(v)]) {
                if ((y[v] == 0 && x[v] == 1) || (y[v] != 0 && x[v] == 0)) s += 1;
            } else if (gw.bigval[static_cast<size_t>(v)] != gw.smlval[static_cast<size_t>(v)]) {
                s += std::fabs(y[v] - x[v]) / (gw.bigval[static_cast<size_t>(v)] - gw.smlval[static_cast<size_t>(v)]);
            }
        }
        return s / p;
    }
}

// The height a working dissimilarity h stands for in the output.
static double sl_heightout(int code, double h) {
    if (!(h < misval)) return h;
    switch (code) {
    case MS_KULCZ: return 1 - h / 2;
    case MS_ANDER: return 1 - h / 4;
    case MS_HAMANN: return 1 - 2 * h;
    default: return ms_issim(code) ? 1 - h : h;
    }
}

// Orders a < b for the list of heights: ascending, equal heights (and any two heights that are
// missing, infinite or not a number, which go last) in descending id order.
static bool sl_before(double ha, int a, double hb, int b) {
    const bool bada = !(ha < misval), badb = !(hb < misval);
    if (bada != badb) return badb;
    if (!bada && ha != hb) return ha < hb;
    return a > b;
}

int singclus(const cmdline& line, int measure, double power) {
    static constexpr const char* opts[] = {"idvar", "ordvar", "hgtvar", "pivar", "lamvar"};
    std::string names[5];
    for (int k = 0; k < 5; k++) {
        cls_nameopt(opts[k], static_cast<int>(std::char_traits<char>::length(opts[k])), &names[k]);
        if (names[k].empty()) return errret((std::string(opts[k]) + "() option required\n").c_str(), RC_SYNTAX);
    }
    if (int rc = chkopt()) return rc;
    const int types[5] = {ST_LONG, ST_LONG, ST_DOUBLE, ST_LONG, ST_DOUBLE};
    int var[5];
    for (int k = 0; k < 5; k++) {
        if (int rc = addvar(names[k].c_str(), types[k])) return rc;
        var[k] = nvar;
    }
    if (measure < 1 || measure > MS_GOWER) return 9391;
    std::vector<int> rows = cls_selected(line);
    const int n = static_cast<int>(rows.size()), p = line.nvars;
    if (n == 0) return cls_noobs();
    std::vector<double> X = cls_profiles(line, rows);
    slgowerdf gw;
    if (measure == MS_GOWER) {
        gw.binvar.assign(static_cast<size_t>(p), 1);
        gw.bigval.assign(static_cast<size_t>(p), 1.0);
        gw.smlval.assign(static_cast<size_t>(p), 0.0);
        for (int v = 0; v < p; v++) {
            for (int i = 0; i < n; i++) {
                double x = X[static_cast<size_t>(i) * p + v];
                if (x != 0 && x != 1 && x < misval) gw.binvar[static_cast<size_t>(v)] = 0;
            }
            if (gw.binvar[static_cast<size_t>(v)]) continue;
            double big = -misval, sml = misval;
            for (int i = 0; i < n; i++) {
                double x = X[static_cast<size_t>(i) * p + v];
                big = std::max(big, x);
                sml = std::min(sml, x);
            }
            gw.bigval[static_cast<size_t>(v)] = big;
            gw.smlval[static_cast<size_t>(v)] = sml;
        }
    }
    // pi and lambda by id (index 0 unused); M the distances to the point being added.
    std::vector<int> pi(static_cast<size_t>(n) + 1);
    std::vector<double> lam(static_cast<size_t>(n) + 1, misval), M(static_cast<size_t>(n) + 1);
    pi[1] = 1;
    for (int j = 2; j <= n; j++) {
        if (int rc = pollbreak()) return rc;
        pi[static_cast<size_t>(j)] = j;
        const double* y = &X[static_cast<size_t>(j - 1) * p];
        for (int i = 1; i < j; i++) {
            M[static_cast<size_t>(i)] = sl_dist(measure, &X[static_cast<size_t>(i - 1) * p], y, p, power, gw);
            if (int rc = cls_pollrare()) return rc;
        }
        for (int i = 1; i < j; i++) {
            const size_t si = static_cast<size_t>(i), sp = static_cast<size_t>(pi[si]);
            if (lam[si] >= M[si]) {
                if (lam[si] <= M[sp]) M[sp] = lam[si];
                lam[si] = M[si];
                pi[si] = j;
            } else if (M[si] <= M[sp]) {
                M[sp] = M[si];
            }
        }
        for (int i = 1; i < j; i++)
            if (lam[static_cast<size_t>(i)] >= lam[static_cast<size_t>(pi[static_cast<size_t>(i)])])
                pi[static_cast<size_t>(i)] = j;
    }
    for (int i = 1; i < n; i++) {
        double& l = lam[static_cast<size_t>(i)];
        if (!(l < misval)) continue;  // a join no distance below missing could measure
        if (measure == MS_L2) l = cls_sqrt(l);
        else if (measure == MS_LROOT) l = stpow(l, 1.0 / power);
    }
    // The leaf order: ids 1..n-1 by ascending height, equal heights in descending id order;
    // each joins the chain of its cluster in front of the chain of the cluster it joins.
    std::vector<int> list(static_cast<size_t>(n > 0 ? n - 1 : 0));
    std::iota(list.begin(), list.end(), 1);
    std::sort(list.begin(), list.end(), [&](int a, int b) {
        return sl_before(lam[static_cast<size_t>(a)], a, lam[static_cast<size_t>(b)], b);
    });
    std::vector<int> first(static_cast<size_t>(n) + 1), next(static_cast<size_t>(n) + 1, 0);
    std::iota(first.begin(), first.end(), 0);
    std::vector<u8> joined(static_cast<size_t>(n) + 1, 0);
    for (int e : list) {
        const int t = pi[static_cast<size_t>(e)];
        if (t <= e || t > n || joined[static_cast<size_t>(e)] || joined[static_cast<size_t>(t)]) return 9392;
        joined[static_cast<size_t>(e)] = 1;
        next[static_cast<size_t>(e)] = first[static_cast<size_t>(t)];
        first[static_cast<size_t>(t)] = first[static_cast<size_t>(e)];
        if (int rc = cls_pollrare()) return rc;
    }
    std::vector<double> id(static_cast<size_t>(n)), ord(static_cast<size_t>(n)), hgt(static_cast<size_t>(n)),
        piv(static_cast<size_t>(n)), lamv(static_cast<size_t>(n));
    int leaf = first[static_cast<size_t>(n)];
    for (int k = 1; k <= n; k++) {
        if (leaf < 1 || leaf > n) return 9393;
        const size_t i = static_cast<size_t>(k - 1);
        id[i] = k;
        piv[i] = pi[static_cast<size_t>(k)];
        ord[i] = leaf;
        hgt[i] = lam[static_cast<size_t>(leaf)];
        lamv[i] = lam[static_cast<size_t>(k)];
        if (k < n) {
            hgt[i] = sl_heightout(measure, hgt[i]);
            lamv[i] = sl_heightout(measure, lamv[i]);
        }
        leaf = next[static_cast<size_t>(leaf)];
    }
    hgt[static_cast<size_t>(n - 1)] = lamv[static_cast<size_t>(n - 1)] = misval;
    const std::vector<double>* out[5] = {&id, &ord, &hgt, &piv, &lamv};
    for (int k = 0; k < 5; k++) cls_writevar(var[k], rows, *out[k]);
    i_nvar = var[4];
    bumpupdata();
    return stopflag;
}

}  // namespace dorir
