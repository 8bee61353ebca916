// The conditional logit likelihood engine (see clogit.h): the position index and its sort, the
// group screening, and one evaluation with the closed form for single-positive groups and the
// subset-sum recursion for the others.
#include "engine/estimation/other/clogit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/expr/mathfn.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"

namespace dorir {

// The log of n choose j as a sum of logs of ratios, so the binomial itself is never formed and
// can't overflow. The smaller of j and n - j sets the number of terms: for n = 5 and j = 3, r = 2
// and the ratios are 4/2 and 5/1, which gives log 10. With j = 0 or j = n the sum is empty and the
// result 0.
double logcomb(int n, int j) {
    const int r = std::min(j, n - j);
    double s = 0;
    for (int i = 0; i < r; i++) s += stlog(static_cast<double>(n - r + 1 + i) / (r - i));
    return s;
}

// ---- the position index ---------------------------------------------------------------------

namespace {
// Only one of num and str is filled, by the type of the group variable.
struct sortkeydf {
    double num;       // numeric group value
    std::string str;  // string group value
    u8 pos;           // outcome not 0
    int obs;
};
}  // namespace

static bool isstrvar(int v) { return is_strtype(typlist[v - 1]); }

// Collects the marked observations in obs, with a parallel flag in pos for an outcome that is not
// 0, and returns their number. With sorted set, the data order is taken as it stands, so it must
// already have the groups together and the positives last in each. Frequency weights are added to
// *wsum, which the caller must have set beforehand.
int clogindex(clogdf* c, int marker, int sorted, double* wsum) {
    c->obs.clear();
    c->pos.clear();
    const int yv = varlist_vr[0];
    for (int i = nobs1; i <= nobs2; i++) {
        if (!idata(marker, i)) continue;
        c->obs.push_back(i);
        c->pos.push_back(dorir_data(yv, i) != 0);
        if (c->weightvar && weclause && wgttype == FWEIGHT) *wsum += dorir_data(c->weightvar, i);
    }
    const int n = static_cast<int>(c->obs.size());
    if (sorted || n < 2) return n;
    const bool str = isstrvar(c->groupvar);
    std::vector<sortkeydf> keys(static_cast<size_t>(n));
    char buf[256];
    for (int p = 0; p < n; p++) {
        sortkeydf& s = keys[static_cast<size_t>(p)];
        s.obs = c->obs[static_cast<size_t>(p)];
        s.pos = c->pos[static_cast<size_t>(p)];
        if (str)
            s.str = skorvi_data(c->groupvar, s.obs, buf);
        else
            s.num = dorir_data(c->groupvar, s.obs);
    }
    // Within a group the zero outcomes come before the positives, and clogeval depends on it: it
    // takes position 0 of a group as a zero outcome and, with a single positive, the last position
    // as that positive. Observations 1 (positive), 4 and 9 of one group end up as 4, 9, 1. The
    // observation number breaks the ties, so the order is fully determined.
    std::sort(keys.begin(), keys.end(), [str](const sortkeydf& a, const sortkeydf& b) {
        if (str) {
            if (int d = a.str.compare(b.str)) return d < 0;
        } else if (a.num != b.num) {
            return a.num < b.num;
        }
        if (a.pos != b.pos) return a.pos < b.pos;
        return a.obs < b.obs;
    });
    for (int p = 0; p < n; p++) {
        c->obs[static_cast<size_t>(p)] = keys[static_cast<size_t>(p)].obs;
        c->pos[static_cast<size_t>(p)] = keys[static_cast<size_t>(p)].pos;
    }
    return n;
}

// ---- the screening ----------------------------------------------------------------------------

namespace {
// The group-change test: the group value last seen, numeric or string.
struct samedf {
    int var;
    bool str;
    double num = 0;
    std::string text;
    char buf[256];
    // Has to run once before the first call of same(), which compares with whatever is remembered
    // here.
    void prime(int obs) {
        if (str)
            text = skorvi_data(var, obs, buf);
        else
            num = dorir_data(var, obs);
    }
    // 1 when obs has the remembered value; otherwise remembers obs's value and answers 0.
    bool same(int obs) {
        if (str) {
            if (text == skorvi_data(var, obs, buf)) return true;
        } else if (dorir_data(var, obs) == num) {
            return true;
        }
        prime(obs);
        return false;
    }
};
}  // namespace

// Walks the sorted index once and rebuilds it from the groups that have both outcomes. On the way
// it fills gend, gw and ll0, which clogeval or its caller use group by group. An estimation run
// (no evaluator) also clears the sample marker of dropped observations and takes covariates and an
// offset without within-group variation out of the model; an evaluator run leaves both alone.
int checkgroups(clogdf* c, int sampvar, double* wsum) {
    const int N = static_cast<int>(c->obs.size());
    const bool est = !c->evaluator;
    const int nv = lnvar;  // outcome and covariates
    const int yv = varlist_vr[0];
    std::vector<double> first(static_cast<size_t>(nv), 0.0);
    // seen is the state within the current group: 0 no value yet, 1 one value so far, 2 a second
    // value met. varies holds for the whole run and is set only when a group is kept, since
    // variation inside a dropped group identifies nothing.
    std::vector<u8> varies(static_cast<size_t>(nv), 0), seen(static_cast<size_t>(nv), 0);
    double offfirst = 0;
    u8 offvaries = 0, offseen = 0;
    std::vector<int> keptobs;
    std::vector<u8> keptpos;
    c->gend.clear();
    c->gw.clear();
    c->ll0 = 0;
    c->multiple = 0;
    // dropped counts groups, or sums their weights under frequency weights: one dropped group of
    // weight 3 counts as 3.
    double dropped = 0, keptweight = 0;
    samedf sm{c->groupvar, isstrvar(c->groupvar)};
    if (N > 0) sm.prime(c->obs[0]);
    int start = 0, j = 0;
    double w = 1;
    for (int i = 0; i < N; i++) {
        if (int rc = pollbreak()) return rc;
        const int h = c->obs[static_cast<size_t>(i)];
        // The first observation of a group supplies its weight; the others must have exactly the
        // same one, because the likelihood weights whole groups.
        if (i == start) {
            w = c->weightvar ? dorir_data(c->weightvar, h) : 1.0;
            j = 0;
            if (est) {
                for (int v = 1; v < nv; v++) seen[static_cast<size_t>(v)] = 0;
                offseen = 0;
            }
        } else if (c->weightvar && dorir_data(c->weightvar, h) != w) {
            return error(RC_GROUPWEIGHT);
        }
        if (est) {
            for (int v = 1; v < nv; v++) {
                if (varies[static_cast<size_t>(v)]) continue;
                const double x = dorir_data(varlist_vr[v], h);
                if (!seen[static_cast<size_t>(v)]) {
                    first[static_cast<size_t>(v)] = x;
                    seen[static_cast<size_t>(v)] = 1;
                } else if (x != first[static_cast<size_t>(v)]) {
                    seen[static_cast<size_t>(v)] = 2;
                }
            }
            if (c->offset && !offvaries) {
                const double o = dorir_data(c->offset, h);
                if (!offseen) {
                    offfirst = o;
                    offseen = 1;
                } else if (o != offfirst) {
                    offseen = 2;
                }
            }
        }
        if (dorir_data(yv, h) != 0) j++;
        // same() is asked about the next observation and remembers the new value when it differs,
        // so it may be called only once per step. The last observation closes its group without a
        // call.
        if (i + 1 < N && sm.same(c->obs[static_cast<size_t>(i + 1)])) continue;
        // The group ends at i.
        const int ng = i + 1 - start;
        if (j >= 2) c->multiple = 1;
        // With no positives or only positives, just one subset of that size exists. Its
        // conditional probability is 1 whatever the coefficients are, so the group carries no
        // information.
        if (j == 0 || j == ng) {
            if (est)
                for (int p = start; p <= i; p++) bstore(sampvar, c->obs[static_cast<size_t>(p)], 0);
            dropped += c->weightvar && wgttype == FWEIGHT ? w : 1;
        } else {
            if (c->weightvar) keptweight += w * ng;
            // With all coefficients 0 and no offset every subset of j members is equally likely,
            // so the group adds -w log C(ng, j). For ng = 4 that is -w log 4 with j = 1 or 3, and
            // -w log 6 with j = 2.
            c->ll0 -= w * (j == 1 || j == ng - 1 ? stlog(ng) : logcomb(ng, j));
            for (int p = start; p <= i; p++) {
                keptobs.push_back(c->obs[static_cast<size_t>(p)]);
                keptpos.push_back(c->pos[static_cast<size_t>(p)]);
            }
            // Ends are exclusive positions in the compacted index: kept groups of 3 and 2
            // observations give 3 and 5. Each group starts where the one before it ended.
            c->gend.push_back(static_cast<int>(keptobs.size()));
            c->gw.push_back(w);
            if (est) {
                // Only now, with the group known to be kept, does its variation count for the
                // whole sample.
                for (int v = 1; v < nv; v++)
                    if (seen[static_cast<size_t>(v)] == 2) varies[static_cast<size_t>(v)] = 1;
                if (offseen == 2) offvaries = 1;
            }
        }
        start = i + 1;
    }
    const int kept = static_cast<int>(keptobs.size());
    keep<u8> lev(c_outlev, LEV_TEXT);
    if (kept == 0) {
        c->obs.clear();
        c->pos.clear();
        *wsum = 0;
        spout21("outcome does not vary in any group\n");
        return est ? -2000 : 2000;
    }
    const bool notes = !est || c->warn;
    if (c->multiple && notes) {
        spout21("note: ");
        spout21("multiple positive outcomes within groups encountered.\n");
    }
    if (dropped > 0) {
        if (notes) {
            spout21("note: ");
            if (dropped == 1)
                spout21("1 group (");
            else
                spoutf("%d groups (", static_cast<int>(dropped));
            if (c->weightvar && wgttype == FWEIGHT) {
                // *wsum still has the total from clogindex here, so the difference is the weight
                // of the dropped observations. It is replaced by the kept weight only after the
                // note.
                std::string t = sreforms("%12.0g", *wsum - keptweight);
                t.erase(0, t.find_first_not_of(' '));
                spout21(t.c_str());
            } else {
                spoutf("%d", N - kept);
            }
            spout21(" obs) dropped because of all positive or\n");
            spout21("      all negative outcomes.\n");
        }
        *wsum = keptweight;
    }
    c->obs = std::move(keptobs);
    c->pos = std::move(keptpos);
    if (est) {
        // Goes from the last covariate to the first, so that a removal shifts only positions
        // already dealt with and varies[v] still belongs to list position v. Position 0, the
        // outcome, is never removed.
        for (int v = nv - 1; v >= 1; v--) {
            if (varies[static_cast<size_t>(v)]) continue;
            if (notes) {
                spout21("note: ");
                spoutf("%s omitted because of no within-group variance.\n", var_name(varlist_vr[v]));
            }
            // Variables and recipes are parallel arrays and must move together.
            for (int i = v; i + 1 < lnvar; i++) {
                varlist_vr[i] = varlist_vr[i + 1];
                varlist_rcp[i] = varlist_rcp[i + 1];
            }
            lnvar--;
        }
        if (c->offset && !offvaries) {
            if (notes) {
                spout21("note: ");
                spoutf("offset %s omitted because of no within-group variance.\n", var_name(c->offset));
            }
            c->offset = 0;
        }
    }
    // Taken after the removals; clogcache and clogeval size their rows by it.
    c->k = lnvar - 1;
    return stopflag;
}

// Copies the covariates, row by row, and the offset into memory, so that repeated evaluations
// needn't read them from the data set. It must follow checkgroups, whose final obs, k and variable
// list it uses; row p belongs to obs[p], and gend therefore delimits rows as well. An empty off
// tells clogeval that there is no offset.
void clogcache(clogdf* c) {
    const int n = static_cast<int>(c->obs.size()), k = c->k;
    c->X.assign(static_cast<size_t>(n) * static_cast<size_t>(k), 0.0);
    for (int p = 0; p < n; p++)
        for (int j = 0; j < k; j++)
            c->X[static_cast<size_t>(p) * k + j] = dorir_data(varlist_vr[j + 1], c->obs[static_cast<size_t>(p)]);
    c->off.clear();
    if (c->offset) {
        c->off.resize(static_cast<size_t>(n));
        for (int p = 0; p < n; p++) c->off[static_cast<size_t>(p)] = dorir_data(c->offset, c->obs[static_cast<size_t>(p)]);
    }
}

// ---- the recursion ------------------------------------------------------------------------------

namespace {
// The tables of one group's recursion, cells 1..m (cell 0 unused), reused across groups.
struct recurdf {
    // Cell k of B sums, over all subsets of k members, the product of their exponentials. In du
    // and dv each product is multiplied by the subset's total of u or v, and in q by the product
    // of both totals.
    std::vector<double> B, du, dv, q;
    void size(int m) {
        const size_t s = static_cast<size_t>(m) + 1;
        // The tables only grow and are never cleared. That is enough because each recursion
        // assigns cell s at step s before it reads it, so nothing left by an earlier group enters.
        if (B.size() < s) {
            B.resize(s);
            du.resize(s);
            dv.resize(s);
            q.resize(s);
        }
    }
};
}  // namespace

// B(m, n) from the exponentials e[0..n-1], 2 <= m <= n - 1.
static double recurf(recurdf& t, const double* e, int n, int m) {
    // Members are added one at a time: a subset of k either leaves the new member out (the old
    // B[k]) or has it (its exponential times the old B[k-1]). For e = 1, 2, 3, 4 and m = 2, B[1]
    // runs 1, 3, 6 and B[2] runs 2, 11; the last member then gives 11 + 4 * 6 = 35, the sum of the
    // six pairwise products.
    double* B = t.B.data();
    B[1] = e[0];
    for (int s = 2; s <= n - 1; s++) {
        const double et = e[s - 1];
        // The first s members form a single subset of size s. This has to precede the loop below,
        // which changes B[s-1].
        if (s <= m) B[s] = et * B[s - 1];
        // k runs downwards so that B[k-1] is still the value without member s; upwards, a member
        // could enter the same subset twice. The lower bound skips cells that can no longer reach
        // size m with the n - s members left: with n = 6, m = 4 and s = 5, only cells 4 and 3 are
        // updated.
        for (int k = std::min(s - 1, m); k >= std::max(2, m - (n - s)); k--) B[k] += et * B[k - 1];
        // The same bound for cell 1, which is left stale once it can't contribute to B[m] any
        // more.
        if (s <= n - m + 1) B[1] += et;
    }
    // The last member needs only the final cell. B[m-1] must exist, hence m of at least 2, as cell
    // 0 isn't kept.
    return B[m] + e[n - 1] * B[m - 1];
}

// B and d = dB/db along u (u[0..n-1]).
static double recurdf1(recurdf& t, const double* e, const double* u, int n, int m, double* d) {
    // The recursion of recurf with the product rule carried along. With e = 1, 1, 1, u = 0, 1, 2
    // and m = 2 the pairs total 1, 2 and 3, so *d = 6 and the return value is 3; their ratio 2 is
    // the expected total of u over the chosen subset.
    double* B = t.B.data();
    double* D = t.du.data();
    B[1] = e[0];
    D[1] = e[0] * u[0];
    for (int s = 2; s <= n - 1; s++) {
        const double et = e[s - 1], ut = u[s - 1];
        if (s <= m) {
            // D goes before B here and in the loop below, because it needs B as it was before this
            // member.
            D[s] = et * (D[s - 1] + ut * B[s - 1]);
            B[s] = et * B[s - 1];
        }
        for (int k = std::min(s - 1, m); k >= std::max(2, m - (n - s)); k--) {
            D[k] += et * (ut * B[k - 1] + D[k - 1]);
            B[k] += et * B[k - 1];
        }
        if (s <= n - m + 1) {
            B[1] += et;
            D[1] += et * ut;
        }
    }
    const double en = e[n - 1], un = u[n - 1];
    *d = D[m] + en * (un * B[m - 1] + D[m - 1]);
    return B[m] + en * B[m - 1];
}

// The conditional covariance of the sums of u and v over the chosen subset (u and v centred
// at their expected sums per positive).
static double recurddf(recurdf& t, const double* e, const double* u, const double* v, int n, int m) {
    // A new member turns the product of a subset's totals U and V into (U + ut)(V + vt), hence the
    // four terms in Q. Q is updated first, then Du and Dv, then B, since each uses the old values
    // of those after it.
    double* B = t.B.data();
    double* Du = t.du.data();
    double* Dv = t.dv.data();
    double* Q = t.q.data();
    B[1] = e[0];
    Du[1] = e[0] * u[0];
    Dv[1] = e[0] * v[0];
    Q[1] = e[0] * u[0] * v[0];
    for (int s = 2; s <= n - 1; s++) {
        const double et = e[s - 1], ut = u[s - 1], vt = v[s - 1];
        if (s <= m) {
            Q[s] = et * (Q[s - 1] + ut * vt * B[s - 1] + ut * Dv[s - 1] + vt * Du[s - 1]);
            Du[s] = et * (Du[s - 1] + ut * B[s - 1]);
            Dv[s] = et * (Dv[s - 1] + vt * B[s - 1]);
            B[s] = et * B[s - 1];
        }
        for (int k = std::min(s - 1, m); k >= std::max(2, m - (n - s)); k--) {
            Q[k] += et * (Q[k - 1] + ut * vt * B[k - 1] + ut * Dv[k - 1] + vt * Du[k - 1]);
            Du[k] += et * (ut * B[k - 1] + Du[k - 1]);
            Dv[k] += et * (vt * B[k - 1] + Dv[k - 1]);
            B[k] += et * B[k - 1];
        }
        if (s <= n - m + 1) {
            B[1] += et;
            Du[1] += et * ut;
            Dv[1] += et * vt;
            Q[1] += et * ut * vt;
        }
    }
    const double en = e[n - 1], un = u[n - 1], vn = v[n - 1];
    const double num = en * (un * vn * B[m - 1] + un * Dv[m - 1] + vn * Du[m - 1] + Q[m - 1]) + Q[m];
    // This is the expected product of the two totals. It equals their covariance only because the
    // caller has shifted u and v so that both expected totals are 0.
    return num / (B[m] + en * B[m - 1]);
}

// ---- one evaluation ------------------------------------------------------------------------------

int clogeval(clogdf* c, const double* b, double* f, double* g, double* H, int deriv) {
    // The rows of H are matsize apart, not k.
    const int k = c->k, ld = matsize;
    const bool ev = c->evaluator;
    // Estimation gets minus the log likelihood and its gradient, an evaluator the log likelihood
    // and its gradient. H takes no sign: in both cases it is the negative Hessian of the log
    // likelihood.
    const double sgn = ev ? -1.0 : 1.0;
    *f = 0;
    if (k == 0) deriv = 0;
    if (deriv) {
        for (int j = 0; j < k; j++) {
            g[j] = 0;
            for (int l = 0; l < k; l++) H[static_cast<size_t>(j) * ld + l] = 0;
        }
    }
    // Estimation gets H whenever it asks for derivatives, an evaluator only from deriv 2.
    const bool wantH = deriv && (!ev || deriv >= 2);
    const bool scores = ev && deriv >= 1 && c->scorevar;
    bool missing = false;
    std::vector<double> xbar(static_cast<size_t>(k)), mu(static_cast<size_t>(k)), S(static_cast<size_t>(k) * k);
    std::vector<double> z, e, xt, u, v, r(static_cast<size_t>(k)), e2;
    recurdf tab;
    int a = 0;
    for (size_t gi = 0; gi < c->gend.size(); gi++) {
        if (int rc = pollbreak()) return rc;
        const int bnd = c->gend[gi], n = bnd - a;
        const double w = c->gw[gi];
        const double* X = c->X.data() + static_cast<size_t>(a) * k;
        const u8* P = c->pos.data() + a;
        // Group means of the covariates and the offset: the centring keeps the index small.
        for (int j = 0; j < k; j++) {
            double s = 0;
            for (int p = 0; p < n; p++) s += X[static_cast<size_t>(p) * k + j];
            xbar[static_cast<size_t>(j)] = s / n;
        }
        double obar = 0;
        if (!c->off.empty()) {
            for (int p = 0; p < n; p++) obar += c->off[static_cast<size_t>(a + p)];
            obar /= n;
        }
        xt.resize(static_cast<size_t>(n) * k);
        z.resize(static_cast<size_t>(n));
        e.resize(static_cast<size_t>(n));
        double zmax = 0;
        int ref = 0;
        for (int p = 0; p < n; p++) {
            double s = 0;
            for (int j = 0; j < k; j++) {
                // Moving all rows of a group by the same amount multiplies every subset's product
                // by the same factor, which cancels between numer and D, so the likelihood stays
                // as it was.
                const double d = X[static_cast<size_t>(p) * k + j] - xbar[static_cast<size_t>(j)];
                xt[static_cast<size_t>(p) * k + j] = d;
                s += d * b[j];
            }
            if (!c->off.empty()) s += c->off[static_cast<size_t>(a + p)] - obar;
            z[static_cast<size_t>(p)] = s;
            if (p == 0 || s > zmax) {
                zmax = s;
                ref = p;
            }
        }
        int m = 0;
        double numer = 0;
        // Starts at 1 because the sort puts a zero outcome first in every kept group.
        for (int p = 1; p < n; p++)
            if (P[p]) {
                m++;
                numer += z[static_cast<size_t>(p)];
            }
        // The exponentials below are scaled by exp(-zmax), and each subset has m of them, so the
        // numerator gives up m * zmax to match.
        numer -= m * zmax;
        double E = 0;
        for (int p = 0; p < n; p++) {
            const double d = z[static_cast<size_t>(p)] - zmax;
            // Relative to the largest index no exponent is above 0, so none of these can overflow.
            // Below -709, near the bottom of the normal double range, the term is taken as 0.
            e[static_cast<size_t>(p)] = p == ref ? 1.0 : (d < -709 ? 0.0 : std::exp(d));
            if (p != ref) E += e[static_cast<size_t>(p)];
        }
        double D;
        if (m == 1) {
            // With one positive the denominator is just the sum of the exponentials; the 1 is the
            // reference row left out of E.
            D = E + 1;
            // The single positive sits last in its group by the sort.
            const double en = e[static_cast<size_t>(n - 1)];
            if (deriv) {
                for (int j = 0; j < k; j++) {
                    double aj = 0;
                    // aj leaves out the positive's row. The gradient (aj + en * xn) / D - xn is
                    // then written as (aj - (D - en) * xn) / D.
                    for (int p = 0; p < n - 1; p++) aj += e[static_cast<size_t>(p)] * xt[static_cast<size_t>(p) * k + j];
                    const double xn = xt[static_cast<size_t>(n - 1) * k + j];
                    g[j] += sgn * w * (aj - (D - en) * xn) / D;
                    mu[static_cast<size_t>(j)] = (aj + en * xn) / D;
                }
            }
            if (wantH) {
                std::fill(S.begin(), S.end(), 0.0);
                for (int p = 0; p < n; p++) {
                    const double ep = e[static_cast<size_t>(p)];
                    if (ep == 0) continue;
                    const double* xp = &xt[static_cast<size_t>(p) * k];
                    for (int j = 0; j < k; j++) {
                        // Deviations are from mu, the probability-weighted mean left by the
                        // gradient step, so S / D is the conditional covariance of the covariates.
                        const double cj = ep * (xp[j] - mu[static_cast<size_t>(j)]);
                        for (int l = 0; l <= j; l++) S[static_cast<size_t>(j) * k + l] += cj * (xp[l] - mu[static_cast<size_t>(l)]);
                    }
                }
                for (int j = 0; j < k; j++)
                    for (int l = 0; l <= j; l++) {
                        const double h = w * S[static_cast<size_t>(j) * k + l] / D;
                        H[static_cast<size_t>(l) * ld + j] += h;
                        // The diagonal is skipped here, as the line above has already added it.
                        if (l != j) H[static_cast<size_t>(j) * ld + l] += h;
                    }
            }
            if (scores) {
                // The score is the outcome less its conditional probability. Exponentials 0.5, 0.5
                // and 1 give D = 2 and scores -0.25, -0.25 and 0.5, which sum to 0.
                for (int p = 0; p < n - 1; p++) store(c->scorevar, c->obs[static_cast<size_t>(a + p)], -e[static_cast<size_t>(p)] / D);
                store(c->scorevar, c->obs[static_cast<size_t>(bnd - 1)], (D - en) / D);
            }
        } else {
            tab.size(m);
            u.resize(static_cast<size_t>(n));
            v.resize(static_cast<size_t>(n));
            if (deriv) {
                D = 0;
                for (int j = 0; j < k; j++) {
                    for (int p = 0; p < n; p++) u[static_cast<size_t>(p)] = xt[static_cast<size_t>(p) * k + j];
                    double d;
                    // Each covariate's pass gives the same D, so the last one can stand for all.
                    // deriv is off when k is 0, so at least one pass runs.
                    D = recurdf1(tab, e.data(), u.data(), n, m, &d);
                    double spos = 0;
                    for (int p = 1; p < n; p++)
                        if (P[p]) spos += u[static_cast<size_t>(p)];
                    g[j] += sgn * w * (d / D - spos);
                    // The expected total of the covariate, shared equally among the m positives.
                    // Subtracting it from each row lowers every subset's total by d / D, which is
                    // the centring recurddf relies on.
                    r[static_cast<size_t>(j)] = d / D / m;
                }
            } else {
                D = recurf(tab, e.data(), n, m);
            }
            if (scores) {
                e2 = e;
                for (int p = 0; p < n; p++) {
                    // Polled per observation as well, because each one costs a full recursion over
                    // the group.
                    if (int rc = pollbreak()) return rc;
                    // A zero exponential removes every subset with this member, so Bi / D is the
                    // probability that it isn't chosen. With three equal exponentials and m = 2,
                    // Bi / D = 1/3: a positive scores 1/3, a zero outcome -2/3.
                    e2[static_cast<size_t>(p)] = 0;
                    const double Bi = recurf(tab, e2.data(), n, m);
                    e2[static_cast<size_t>(p)] = e[static_cast<size_t>(p)];
                    store(c->scorevar, c->obs[static_cast<size_t>(a + p)], Bi / D - (P[p] ? 0 : 1));
                }
            }
            if (wantH) {
                for (int j = 0; j < k; j++) {
                    for (int p = 0; p < n; p++) u[static_cast<size_t>(p)] = xt[static_cast<size_t>(p) * k + j] - r[static_cast<size_t>(j)];
                    for (int l = 0; l <= j; l++) {
                        for (int p = 0; p < n; p++) v[static_cast<size_t>(p)] = xt[static_cast<size_t>(p) * k + l] - r[static_cast<size_t>(l)];
                        const double h = w * recurddf(tab, e.data(), u.data(), v.data(), n, m);
                        H[static_cast<size_t>(l) * ld + j] += h;
                        if (l != j) H[static_cast<size_t>(j) * ld + l] += h;
                    }
                }
            }
        }
        // Without an offset and with all coefficients 0, D is the number of subsets and numer is
        // 0, so in estimation *f comes to -ll0. A missing log only sets the flag: the remaining
        // groups still run, and *f is made missing at the end.
        const double ld_ = stlog(D);
        if (ld_ >= misval)
            missing = true;
        else
            *f += sgn * w * (ld_ - numer);
        a = bnd;
    }
    if (missing) *f = misval;
    return stopflag;
}

}  // namespace dorir
