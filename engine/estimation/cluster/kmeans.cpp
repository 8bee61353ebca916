// k-means and k-medians partitions (Lloyd's passes: S. P. Lloyd, 1982, "Least squares
// quantization in PCM", IEEE Transactions on Information Theory 28) from starting centres that
// the caller puts in the last k observations. Points and centres are held in double arrays for
// the run; the counts, the compensated sums of the mean update (the exponent test of Kahan and
// Babuska's summation, as in Neumaier, 1974) and the medians never pass through a storage
// type; only the final centres are written into the centre rows. Groups agree with Lloyd's
// passes elsewhere and centres to 14 digits or more (bench/cluster_accuracy.sh).
#include <algorithm>
#include <bit>
#include <cmath>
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
// The state of one run. Points and centres are rows of p values.
struct kmdf {
    int k = 0, n = 0, p = 0;
    int measure = 0;
    double power = 0;
    bool binary = false;       // measure codes 1-14
    std::vector<double> X;     // n x p points
    std::vector<double> C;     // k x p centres
    std::vector<int> grp;      // per point: its group 1..k, 0 after it gave its values to an empty group, -1 none yet
    std::vector<u8> binvar;    // Gower: 1 when every point's value of the variable is 0 or 1
    std::vector<double> bdiff; // Gower: 1 for a binary variable, else the range over the points
    // The mean update's running sums, taken while the points are assigned (k x p each, and
    // the counts): S the sums, E their compensation terms.
    bool sums = false;
    std::vector<double> S, E, cnt;
    const double* pt(int i) const { return &X[static_cast<size_t>(i) * p]; }
    double* ctr(int g) { return &C[static_cast<size_t>(g) * p]; }
};
}  // namespace

// The distance of point x to centre z, in this path's form (no roots; zero rules of its own).
static double km_dist(const kmdf& s, const double* x, const double* z) {
    const int p = s.p;
    const double P = p;
    if (s.binary) {
        double a = 0, b = 0, c = 0, d = 0;
        for (int v = 0; v < p; v++) {
            if (x[v] != 0) {
                a += z[v];
                b += 1 - z[v];
            } else {
                c += z[v];
                d += 1 - z[v];
            }
        }
        const double m = a + d, u = b + c;
        switch (s.measure) {
        case MS_KULCZ:
            if (d == P) return 0;
            if (a == 0) return 2;
            return (2 - a / (a + b)) - a / (a + c);
        case MS_ANDER:
            if (u == 0) return 0;
            if (a + b == 0 || a + c == 0 || b + d == 0 || c + d == 0) return 4;
            return 4 - (a / (a + b) + a / (a + c) + d / (c + d) + d / (b + d));
        case MS_HAMANN: return 1 - (m - u) / P;
        case MS_MATCH: return 1 - m / P;
        case MS_JACCARD: return a + b + c == 0 ? 0 : 1 - a / (a + b + c);
        case MS_RUSSELL: return 1 - a / P;
        case MS_DICE: return d == P ? 0 : 1 - 2 * a / (b + 2 * a + c);
        case MS_ANTIDICE: return d == P ? 0 : 1 - a / (2 * u + a);
        case MS_ROGERS: return 1 - m / (2 * u + m);
        case MS_SNEATH: return 1 - 2 * m / (b + 2 * m + c);
        case MS_OCHIAI:
            if (d == P) return 0;
            if (a == 0) return 1;
            return 1 - a / stsqrt((a + b) * (a + c));
        case MS_YULE:
        case MS_PEARSON: {
            if (u == 0) return 0;
            if (m == 0) return 2;
            double q = a * d - b * c;
            if (q == 0) return 1;
            return 1 - (s.measure == MS_YULE ? q / (a * d + b * c) : q / stsqrt((a + b) * (a + c) * (b + d) * (c + d)));
        }
        default:  // Gower2
            if (u == 0) return 0;
            if (a * d == 0) return 1;
            return 1 - a * d / stsqrt((a + b) * (a + c) * (b + d) * (c + d));
        }
    }
    double t = 0;
    switch (s.measure) {
    case MS_CORR: {
        double sz = 0, sx = 0, szz = 0, sxx = 0, szx = 0;
        for (int v = 0; v < p; v++) {
            sz += z[v];
            sx += x[v];
            szz += z[v] * z[v];
            sxx += x[v] * x[v];
            szx += z[v] * x[v];
        }
        // The sums of squares test misses many constant profiles by rounding (ms_constant).
        if (P * szz == sz * sz || P * sxx == sx * sx || ms_constant(z, p) || ms_constant(x, p)) return 1;
        return 1 - (szx - sz * sx / P) / stsqrt((szz - sz * sz / P) * (sxx - sx * sx / P));
    }
    case MS_ANGLE: {
        double szz = 0, sxx = 0, szx = 0;
        for (int v = 0; v < p; v++) {
            szz += stpow(z[v], 2);
            sxx += stpow(x[v], 2);
            szx += z[v] * x[v];
        }
        if (szz == 0 || sxx == 0) return 1;
        return 1 - szx / stsqrt(szz * sxx);
    }
    case MS_LROOT:
    case MS_LPOWER:
        for (int v = 0; v < p; v++) t += stpow(std::fabs(z[v] - x[v]), s.power);
        return t;
    case MS_L1:
        for (int v = 0; v < p; v++) t += std::fabs(z[v] - x[v]);
        return t;
    case MS_L2:
    case MS_L2SQ:
        for (int v = 0; v < p; v++) {
            double e = z[v] - x[v];
            t += e * e;
        }
        return t;
    case MS_LINF:
        t = -1;
        for (int v = 0; v < p; v++) t = std::max(t, std::fabs(z[v] - x[v]));
        return t;
    case MS_CANBERRA:
        for (int v = 0; v < p; v++)
            if (z[v] != x[v]) t += std::fabs(z[v] - x[v]) / (std::fabs(x[v]) + std::fabs(z[v]));
        return t;
    default:  // Gower
        for (int v = 0; v < p; v++) {
            if (s.binvar[static_cast<size_t>(v)]) {
                if ((z[v] == 0 && x[v] == 1) || (z[v] != 0 && x[v] == 0)) t += 1;
            } else if (s.bdiff[static_cast<size_t>(v)] != 0) {
                t += std::fabs(z[v] - x[v]) / s.bdiff[static_cast<size_t>(v)];
            }
        }
        return t / P;
    }
}

static bool km_same(const double* x, const double* z, int p) {
    for (int v = 0; v < p; v++)
        if (x[v] != z[v]) return false;
    return true;
}

// The binary exponent field of a double.
static inline int km_expo(double x) { return static_cast<int>((std::bit_cast<u64>(x) >> 52) & 0x7ff); }

// Adds point x to the compensated sums of group g (0-based): the exponent test picks the
// order in which the rounding error of each addition is recovered exactly.
static inline void km_addsum(kmdf& s, int g, const double* x) {
    const size_t o = static_cast<size_t>(g) * static_cast<size_t>(s.p);
    double* sg = &s.S[o];
    double* eg = &s.E[o];
    for (int v = 0; v < s.p; v++) {
        const double a = sg[v], t = a + x[v];
        sg[v] = t;
        eg[v] = km_expo(a) >= km_expo(x[v]) ? ((a - t) + eg[v]) + x[v] : ((x[v] - t) + eg[v]) + a;
    }
    s.cnt[static_cast<size_t>(g)] += 1;
}

// One assignment pass, repeated after each repair of an empty group; sets *changed. With
// s.sums the points are added to their groups' sums as they are assigned, in point order.
static int km_assign(kmdf& s, bool* changed) {
    const int k = s.k, n = s.n, p = s.p;
    std::vector<int> count(static_cast<size_t>(k) + 1), far(static_cast<size_t>(k) + 1);
    std::vector<double> fardist(static_cast<size_t>(k) + 1);
    // Squared Euclidean distances take every centre at once from the centres stored by
    // variable (ct[v * k + g]); each distance still sums its variables in order.
    const bool sq = s.measure == MS_L2 || s.measure == MS_L2SQ;
    std::vector<double> ct, dist(static_cast<size_t>(k));
    for (;;) {
        std::fill(count.begin(), count.end(), 0);
        std::fill(far.begin(), far.end(), 0);
        std::fill(fardist.begin(), fardist.end(), -misval);
        if (s.sums) {
            s.S.assign(static_cast<size_t>(k) * static_cast<size_t>(p), 0.0);
            s.E.assign(static_cast<size_t>(k) * static_cast<size_t>(p), 0.0);
            s.cnt.assign(static_cast<size_t>(k), 0.0);
        }
        if (sq) {
            ct.resize(static_cast<size_t>(k) * static_cast<size_t>(p));
            for (int g = 0; g < k; g++)
                for (int v = 0; v < p; v++) ct[static_cast<size_t>(v) * k + g] = s.ctr(g)[v];
        }
        for (int i = 0; i < n; i++) {
            const int cur = s.grp[static_cast<size_t>(i)];
            const double* x = s.pt(i);
            double* D = dist.data();
            if (sq) {
                // Four centres at a time keep their sums in registers.
                int g0 = 0;
                for (; g0 + 4 <= k; g0 += 4) {
                    double a[4] = {0, 0, 0, 0};
                    for (int v = 0; v < p; v++) {
                        const double xv = x[v];
                        const double* cv = &ct[static_cast<size_t>(v) * k + static_cast<size_t>(g0)];
                        for (int j = 0; j < 4; j++) {
                            const double e = cv[j] - xv;
                            a[j] += e * e;
                        }
                    }
                    for (int j = 0; j < 4; j++) D[g0 + j] = a[j];
                }
                for (int g = g0; g < k; g++) {
                    double a = 0;
                    for (int v = 0; v < p; v++) {
                        const double e = ct[static_cast<size_t>(v) * k + static_cast<size_t>(g)] - x[v];
                        a += e * e;
                    }
                    D[g] = a;
                }
            } else {
                for (int g = 0; g < k; g++) D[g] = km_dist(s, x, s.ctr(g));
            }
            // The first smallest distance below missing, without branches; then a later
            // centre at the same distance takes the point when it is the point's present
            // group or equals the point (with no distance below missing, only such a centre
            // at the missing value itself can).
            double best = misval;
            int chosen = 0;
            for (int g = 0; g < k; g++) {
                const double d = D[g];
                const bool lt = d < best;
                best = lt ? d : best;
                chosen = lt ? g + 1 : chosen;
            }
            for (int g = chosen + 1; g <= k; g++)
                if (D[g - 1] == best && (g == cur || km_same(x, s.ctr(g - 1), p))) chosen = g;
            if (int rc = cls_pollrare()) return rc;
            if (!chosen) return errret("an observation has no nonmissing distance to any cluster center\n", RC_DATANOTTRUE);
            if (chosen != cur) {
                s.grp[static_cast<size_t>(i)] = chosen;
                *changed = true;
            }
            count[static_cast<size_t>(chosen)]++;
            if (s.sums) km_addsum(s, chosen - 1, x);
            if (best > fardist[static_cast<size_t>(chosen)]) {
                fardist[static_cast<size_t>(chosen)] = best;
                far[static_cast<size_t>(chosen)] = i;
            }
        }
        int empty = 0;
        for (int g = 1; g <= k && !empty; g++)
            if (count[static_cast<size_t>(g)] == 0) empty = g;
        if (!empty) return 0;
        int donor = 0;
        double spread = -misval;
        for (int g = 1; g <= k; g++) {
            if (int rc = pollbreak()) return rc;
            const size_t sg = static_cast<size_t>(g);
            if (count[sg] < 2 || !(fardist[sg] > spread)) continue;
            if (km_same(s.pt(far[sg]), s.ctr(g - 1), p)) continue;
            donor = g;
            spread = fardist[sg];
        }
        if (!donor) return errret("not enough unique observations\n", RC_SYNTAX);
        const int member = far[static_cast<size_t>(donor)];
        const double* x = s.pt(member);
        double* z = s.ctr(empty - 1);
        for (int v = 0; v < p; v++) z[v] = s.binary ? (x[v] != 0 ? 1.0 : 0.0) : x[v];
        s.grp[static_cast<size_t>(member)] = 0;
    }
}

// Centres as group means from the sums the assignment took: 0 or 9399 (a group without
// members).
static int km_means(kmdf& s) {
    const int k = s.k, p = s.p;
    for (int g = 0; g < k; g++) {
        const double c = s.cnt[static_cast<size_t>(g)];
        if (c == 0) return 9399;
        for (int v = 0; v < p; v++) {
            const size_t o = static_cast<size_t>(g) * static_cast<size_t>(p) + static_cast<size_t>(v);
            s.ctr(g)[v] = (s.S[o] + s.E[o]) / c;
        }
    }
    return 0;
}

// Centres as the shares of nonzero values (binary measures): 0 or 9386.
static int km_props(kmdf& s) {
    const int k = s.k, n = s.n, p = s.p;
    std::vector<double> on(static_cast<size_t>(k) * static_cast<size_t>(p), 0.0), cnt(static_cast<size_t>(k), 0.0);
    for (int i = 0; i < n; i++) {
        const size_t g = static_cast<size_t>(s.grp[static_cast<size_t>(i)] - 1);
        const double* x = s.pt(i);
        for (int v = 0; v < p; v++)
            if (x[v] != 0) on[g * static_cast<size_t>(p) + static_cast<size_t>(v)] += 1;
        cnt[g] += 1;
        if (int rc = cls_pollrare()) return rc;
    }
    for (int g = 0; g < k; g++) {
        if (cnt[static_cast<size_t>(g)] == 0) return 9386;
        for (int v = 0; v < p; v++)
            s.ctr(g)[v] = on[static_cast<size_t>(g) * static_cast<size_t>(p) + static_cast<size_t>(v)] / cnt[static_cast<size_t>(g)];
    }
    return 0;
}

// Centres as group medians: the middle value, or the midpoint of the two middle values; under
// a binary measure 1 or 0, and 0.5 when exactly one middle value is zero. 0 or 9387.
static int km_medians(kmdf& s) {
    const int k = s.k, n = s.n, p = s.p;
    std::vector<std::vector<double>> vals(static_cast<size_t>(k));
    for (int v = 0; v < p; v++) {
        for (auto& g : vals) g.clear();
        for (int i = 0; i < n; i++)
            vals[static_cast<size_t>(s.grp[static_cast<size_t>(i)] - 1)].push_back(s.X[static_cast<size_t>(i) * p + v]);
        if (int rc = pollbreak()) return rc;
        for (int g = 0; g < k; g++) {
            std::vector<double>& w = vals[static_cast<size_t>(g)];
            const size_t sz = w.size(), h = sz / 2;
            if (sz == 0) return 9387;
            if (s.binary)
                for (double& x : w) x = x != 0 ? 1.0 : 0.0;
            // The upper middle value is the (h + 1)-th smallest, the lower one the h-th.
            std::nth_element(w.begin(), w.begin() + static_cast<long>(h), w.end());
            const double upper = w[h];
            double med = upper;
            if (sz % 2 == 0) {
                const double lower = *std::max_element(w.begin(), w.begin() + static_cast<long>(h));
                med = s.binary ? ((upper != 0) + (lower != 0)) / 2.0 : (upper - lower) / 2 + lower;
            }
            s.ctr(g)[v] = med;
        }
    }
    return 0;
}

static int kmeans_wrk(const cmdline& line, kmdf& s, int k, int measure, double power) {
    std::string gen;
    cls_nameopt("generate", 3, &gen);
    if (gen.empty()) return errret("generate() option required\n", RC_SYNTAX);
    const int means = findopt("means", 5, 0), medians = findopt("medians", 7, 0);
    if (means && medians) return errret("cannot specify both means and medians\n", RC_SYNTAX);
    if (!means && !medians) return errret("one of means or medians is required\n", RC_SYNTAX);
    const int iterate = findopta("iterate", 4, 10000);
    if (iterate <= 0) return errret("iterate() must be positive integer\n", RC_SYNTAX);
    if (int rc = chkopt()) return rc;
    if (k < 1) return errret("k must be a positive integer\n", RC_SYNTAX);
    if (k > nobs) return errret("k must be <= to the number of selected observations\n", RC_SYNTAX);
    for (int j = nobs - k + 1; j <= nobs; j++)
        if (selobs(j))
            return errret("the last k observations are used as cluster centers\nand may not be selected for clustering\n", RC_SYNTAX);
    if (int rc = addvar(gen.c_str(), ST_LONG)) return rc;
    const int gvar = nvar;
    std::vector<int> rows = cls_selected(line);
    std::erase_if(rows, [&](int j) { return j > nobs - k; });
    s.k = k;
    s.n = static_cast<int>(rows.size());
    s.p = line.nvars;
    s.measure = measure;
    s.power = power;
    s.binary = ms_isbinary(measure);
    s.sums = means && !s.binary;
    if (s.n < k) return errret("k must be <= to the number of selected observations\n", RC_SYNTAX);
    std::vector<int> centres;
    for (int g = 1; g <= k; g++) centres.push_back(nobs - k + g);
    s.C = cls_profiles(line, centres);
    for (double z : s.C)
        if (z >= misval) return errret("no missing values allowed in the k seed observations\n", RC_SYNTAX);
    s.X = cls_profiles(line, rows);
    s.grp.assign(static_cast<size_t>(s.n), -1);
    if (measure == MS_GOWER) {
        s.binvar.assign(static_cast<size_t>(s.p), 1);
        s.bdiff.assign(static_cast<size_t>(s.p), 1.0);
        for (int v = 0; v < s.p; v++) {
            double big = -misval, sml = misval;
            for (int i = 0; i < s.n; i++) {
                double x = s.X[static_cast<size_t>(i) * s.p + v];
                if (x != 0 && x != 1) s.binvar[static_cast<size_t>(v)] = 0;
                big = std::max(big, x);
                sml = std::min(sml, x);
            }
            if (!s.binvar[static_cast<size_t>(v)]) s.bdiff[static_cast<size_t>(v)] = std::fabs(big - sml);
        }
    } else if (measure < 1 || measure > MS_GOWER) {
        return 9389;
    }
    bool changed = true;
    for (int pass = 1; pass <= iterate && changed; pass++) {
        if (int rc = pollbreak()) return rc;
        changed = false;
        if (int rc = km_assign(s, &changed)) return rc;
        int rc = medians ? km_medians(s) : s.binary ? km_props(s) : km_means(s);
        if (rc) return rc;
    }
    std::vector<double> g(static_cast<size_t>(s.n));
    for (int i = 0; i < s.n; i++) g[static_cast<size_t>(i)] = s.grp[static_cast<size_t>(i)];
    cls_writevar(gvar, rows, g);
    for (int c = 0; c < k; c++)
        for (int v = 0; v < s.p; v++) store(line.var(v), centres[static_cast<size_t>(c)], s.ctr(c)[v]);
    i_nvar = gvar;
    bumpupdata();
    return stopflag;
}

int kmeans(const cmdline& line, int k, int measure, double power) {
    kmdf s;
    return kmeans_wrk(line, s, k, measure, power);
}

}  // namespace dorir
