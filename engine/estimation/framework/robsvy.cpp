// Design-based robust variance (see robsvy.h). The observations in use are listed once, sorted
// by stratum and PSU, and walked at most twice; the middle matrix M is accumulated in the lower
// triangle of one matsize x matsize array whose strict upper triangle holds the off-diagonal
// SRS sums, and V = D M D is formed at the end.
#include "engine/estimation/framework/robsvy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"

namespace dorir {

// ---- accumulation -----------------------------------------------------------------------------

void scalar_mult_V(int n, double* V, double a) {
    // Touches just the lower triangle, diagonal included, so the SRS sums stored above the
    // diagonal keep their own scale and are scaled separately in makeDVD.
    for (int i = 0; i < n; i++) {
        double* row = V + static_cast<size_t>(i) * matsize;
        for (int j = 0; j <= i; j++) row[j] *= a;
    }
}

// Adds a u u' to the lower triangle. An ld of 0 selects the matsize stride of the shared work
// array; any other value is taken as the row stride of V.
void addV0(int n, const double* u, double* V, double a, int ld) {
    const size_t stride = ld ? ld : matsize;
    for (int i = 0; i < n; i++) {
        const double ai = a * u[i];
        double* row = V + i * stride;
        for (int j = 0; j <= i; j++) row[j] += ai * u[j];
    }
}

// Adds b (a u - T)(a u - T)'. With a the number of units and T their total, a u - T is a times the
// deviation from the mean, so the mean is never formed by division; the caller's b has to carry
// the 1/a² that compensates. u is overwritten and must be reloaded before its next use.
void addV(int n, double* u, const double* T, double* V, double a, double b, int ld) {
    for (int i = 0; i < n; i++) u[i] = a * u[i] - T[i];
    addV0(n, u, V, b, ld);
}

// Uncentred counterpart of addV: adds b (a u)(a u)'. When a is not 1 it scales u in place, so
// whatever needs the unscaled u has to run first.
void addVnos(int n, double* u, double* V, double a, double b) {
    if (a != 1)
        for (int i = 0; i < n; i++) u[i] *= a;
    addV0(n, u, V, b);
}

// Accumulates a u u' without using the lower triangle: squares go to d, and the product of
// coefficients c < i goes to row c, column i. The diagonal needs its own array because the
// diagonal of V already belongs to the middle matrix.
void addVsrs(int n, const double* u, double* d, double* V, double a) {
    for (int i = 0; i < n; i++) {
        const double ai = a * u[i];
        d[i] += ai * u[i];
        for (int c = 0; c < i; c++) V[static_cast<size_t>(c) * matsize + i] += ai * u[c];
    }
}

// ---- change test, fpc checks, weights -------------------------------------------------------------

static bool isstrvar(int v) { return is_strtype(typlist[v - 1]); }

// Change detector for walks over sorted data. A negative obs stores the value of observation -obs
// in the slot and returns true; a positive one compares, and on a difference stores the new value
// and returns false. Because of that update, each change is reported once and later calls compare
// with the new group.
bool same(sameslots* s, int slot, int var, int obs) {
    const bool init = obs < 0;
    if (init) obs = -obs;
    if (isstrvar(var)) {
        char buf[2048];
        const char* t = skorvi_data(var, obs, buf);
        if (!init && s->str[slot] == t) return true;
        s->str[slot] = t;
        return init;
    }
    const double x = dorir_data(var, obs);
    if (!init && s->num[slot] == x) return true;
    s->num[slot] = x;
    return init;
}

// A negative *last means that no fpc has been seen yet, so callers start it at -1. The tolerance
// is relative for totals and absolute for rates: 1000 followed by 1000.00005 differs by about 5e-8
// and passes. On success *last moves on to the current value.
int checkfpc1(double* last, int fpcvar, int obs) {
    const double f = dorir_data(fpcvar, obs);
    if (f < 0) return errret("fpc must be >= 0\n", RC_FPCRANGE);
    if (*last >= 0 && std::fabs(f - *last) / (f <= 1 ? 1 : f) > 1e-7)
        return errret("fpc for all observations within a stratum must be the same\n", RC_FPCRANGE);
    *last = f;
    return stopflag;
}

// Multiplies *factor by one minus the sampled fraction. A value up to 1 is that fraction itself, a
// larger one a population total: with 20 units sampled, fpc 0.2 and fpc 100 both give 0.8.
int checkfpc2(double* factor, double* last, double f, double count) {
    static const char msg[] = "fpc must be <= 1 if a rate, or >= no. sampled PSUs per stratum if PSU totals\n";
    if (f > 1 && f < count) return errret(msg, RC_FPCRANGE);
    // *last holds the fpc of the preceding stratum, or -1 before the first, so rates in one
    // stratum and totals in the next are rejected.
    if (*last >= 0 && ((*last <= 1 && f > 1) || (*last > 1 && f <= 1))) return errret(msg, RC_FPCRANGE);
    *factor *= f <= 1 ? 1 - f : 1 - count / f;
    *last = f;
    return stopflag;
}

// Three kinds of result: 0 use the observation, -1 leave it out, positive an error code that ends
// the command. Missing is tested first because missing values compare as large numbers and would
// otherwise pass as weights.
int getweight(double* w, int obs, int zeroweight, int wtype) {
    *w = xeq(wepgm, obs);
    if (*w >= misval) return -1;
    // A zero weight keeps its observation when zeroweight is set, so that it still counts toward
    // units and strata; a frequency weight of zero stands for no observation and is dropped
    // regardless.
    if (*w == 0 && !(zeroweight && wtype != FWEIGHT)) return -1;
    if (*w < 0 && wtype != IWEIGHT) return error(RC_NEGWEIGHT);
    if (wtype == FWEIGHT && *w != std::floor(*w)) return error(RC_NONINTFWEIGHT);
    return 0;
}

// ---- the sample --------------------------------------------------------------------------------

bool designpresent(int v, int obs) {
    // Variable number 0 means that the design has no such variable, which can never make an
    // observation incomplete. For string variables the empty text counts as missing.
    if (!v) return true;
    if (isstrvar(v)) {
        char buf[2048];
        return skorvi_data(v, obs, buf)[0] != 0;
    }
    return dorir_data(v, obs) < misval;
}

// The value of coefficient c's variable in an observation, through its operators when it has
// any (x 1 for a constant).
static double xval(const robsvydf* r, size_t c, int obs) {
    const int v = r->xvars[c];
    if (!v) return 1;
    // xrcp may be shorter than xvars; coefficients past its end, or with an empty entry, read the
    // plain variable.
    if (c < r->xrcp.size() && !rcpempty(&r->xrcp[c])) return rcpxeq(&r->xrcp[c], v, obs);
    return dorir_data(v, obs);
}

// Observations outside the subpopulation add no scores but stay in the sample, so they still count
// in n, in the unit and stratum counts and in the fpc checks.
static bool insub(const robsvydf* r, int obs) { return !r->subpop || dorir_data(r->subpop, obs) != 0; }

static bool freqw(const robsvydf* r) { return r->line.weighted && r->line.wgttype == FWEIGHT; }

// Builds index and w in parallel from the command's range and selection. nused counts the rows
// kept, while n is the number of observations they stand for; the two differ under frequency
// weights, where three rows with weights 2, 1 and 4 give nused 3 and n 7.
static int robmark(robsvydf* r) {
    r->index.clear();
    r->w.clear();
    r->nused = r->nsub = 0;
    r->sumw = r->sumwsub = 0;
    for (int j = r->line.first; j <= r->line.last; j++) {
        if ((j & 1023) == 0)
            if (int rc = pollbreak()) return rc;
        if (!selobs(j)) continue;
        bool complete = designpresent(r->strata, j) && designpresent(r->psu, j);
        for (int v : r->scorevars) complete = complete && dorir_data(v, j) < misval;
        for (size_t c = 0; c < r->xvars.size(); c++) complete = complete && xval(r, c, j) < misval;
        complete = complete && (!r->fpc || dorir_data(r->fpc, j) < misval) && (!r->subpop || dorir_data(r->subpop, j) < misval);
        double w = 1;
        if (r->line.weighted) {
            // The weight is evaluated before completeness is acted on, so an invalid weight stops
            // the command even in an observation that missing values would have excluded.
            int rc = getweight(&w, j, r->zeroweight, r->line.wgttype);
            if (rc > 0) return rc;
            if (rc < 0 || !complete) continue;
            // Weight sums are kept for weighted commands alone; without weights sumw stays 0 and
            // makeDVD uses n in its place.
            r->sumw += w;
        } else if (!complete) {
            continue;
        }
        r->index.push_back(j);
        r->w.push_back(w);
        r->nused++;
        if (r->subpop && dorir_data(r->subpop, j) != 0) {
            r->nsub++;
            if (r->line.weighted) r->sumwsub += w;
        }
    }
    r->n = r->nused;
    if (freqw(r)) {
        r->sumw = r->n = stround(r->sumw, 1);
        r->sumwsub = stround(r->sumwsub, 1);
    }
    return stopflag;
}

// The sample from the caller's marker: n is the caller's unless it is 0.
static int robtouse(robsvydf* r) {
    // Here the marker alone decides membership: scores, regressors and weights are read without
    // the missing-value and sign checks of robmark, so the caller must have marked complete
    // observations.
    r->index.clear();
    r->w.clear();
    r->nused = r->nsub = 0;
    r->sumw = r->sumwsub = 0;
    for (int j = r->line.first; j <= r->line.last; j++) {
        if (!idata(r->touse, j)) continue;
        const double w = r->wvar ? dorir_data(r->wvar, j) : 1.0;
        r->index.push_back(j);
        r->w.push_back(w);
        r->nused++;
        r->sumw += w;
        if (r->subpop && dorir_data(r->subpop, j) != 0) {
            r->nsub++;
            r->sumwsub += w;
        }
    }
    if (r->n == 0) r->n = freqw(r) ? stround(r->sumw, 1) : r->nused;
    return pollbreak();
}

// Sort keys of a design variable over the sample: the value, or for a string variable the rank
// of its text.
static void designkeys(const std::vector<int>& index, int v, std::vector<double>* key) {
    // Reduces both variable types to numbers so that designsort needs a single comparison. With v
    // 0 all keys are equal and the variable has no influence on the order.
    const size_t n = index.size();
    key->assign(n, 0.0);
    if (!v) return;
    if (!isstrvar(v)) {
        for (size_t p = 0; p < n; p++) (*key)[p] = dorir_data(v, index[p]);
        return;
    }
    std::vector<std::string> text(n);
    char buf[2048];
    for (size_t p = 0; p < n; p++) text[p] = skorvi_data(v, index[p], buf);
    std::vector<size_t> ord(n);
    std::iota(ord.begin(), ord.end(), size_t{0});
    std::stable_sort(ord.begin(), ord.end(), [&](size_t a, size_t b) { return text[a] < text[b]; });
    double rank = 0;
    for (size_t t = 0; t < n; t++) {
        // Equal texts share a rank, since the rank rises only where the sorted text changes: "b",
        // "a", "b" become 1, 0, 1.
        if (t > 0 && text[ord[t]] != text[ord[t - 1]]) rank++;
        (*key)[ord[t]] = rank;
    }
}

// Brings each stratum, and each PSU within it, into one contiguous run, which the group walks rely
// on. w is permuted together with index because the two are matched by position.
void designsort(std::vector<int>* index, std::vector<double>* w, int strata, int psu) {
    std::vector<double> ks, kp;
    designkeys(*index, strata, &ks);
    designkeys(*index, psu, &kp);
    const size_t n = index->size();
    auto less = [&](size_t a, size_t b) { return ks[a] < ks[b] || (ks[a] == ks[b] && kp[a] < kp[b]); };
    // One pass over neighbouring pairs detects data already in order and avoids the sort. Ties
    // count as sorted, and the stable sort below keeps tied observations in their incoming order.
    bool sorted = true;
    for (size_t p = 1; p < n && sorted; p++) sorted = !less(p, p - 1);
    if (sorted) return;
    std::vector<size_t> ord(n);
    std::iota(ord.begin(), ord.end(), size_t{0});
    std::stable_sort(ord.begin(), ord.end(), less);
    std::vector<int> idx(n);
    std::vector<double> wt(n);
    for (size_t t = 0; t < n; t++) {
        idx[t] = (*index)[ord[t]];
        wt[t] = (*w)[ord[t]];
    }
    index->swap(idx);
    w->swap(wt);
}

// ---- the four designs ------------------------------------------------------------------------

namespace {
struct robbufs {
    std::vector<double> V, u, T, d, z;  // V matsize x matsize; the rest matsize each
};
}  // namespace

// u_i = s_e x_c over all coefficients (z_i of the observation).
static void loaddata(double* u, const robsvydf* r, int obs) {
    // i runs on across equations while c restarts at each equation's range. eqrange holds
    // inclusive pairs of positions in xvars: with 0,2,3,3 equation 0 fills u[0] to u[2] and
    // equation 1 fills u[3]. The ranges together must cover k coefficients.
    int i = 0;
    for (int e = 0; e < r->neq; e++) {
        const double s = dorir_data(r->scorevars[static_cast<size_t>(e)], obs);
        for (int c = r->eqrange[static_cast<size_t>(2 * e)]; c <= r->eqrange[static_cast<size_t>(2 * e + 1)]; c++, i++) {
            u[i] = s * xval(r, static_cast<size_t>(c), obs);
        }
    }
}

// u += w z_i; with z non-null z = z_i as well.
static void sumdata(double* u, double* z, const robsvydf* r, int obs, double w) {
    int i = 0;
    for (int e = 0; e < r->neq; e++) {
        const double s = dorir_data(r->scorevars[static_cast<size_t>(e)], obs);
        for (int c = r->eqrange[static_cast<size_t>(2 * e)]; c <= r->eqrange[static_cast<size_t>(2 * e + 1)]; c++, i++) {
            const double t = s * xval(r, static_cast<size_t>(c), obs);
            // z receives the unweighted product, because addVsrs applies the weight itself.
            if (z) z[i] = t;
            u[i] += t * w;
        }
    }
}

static int too_few_obs(int m) {
    return errret(("number of obs must be greater than " + std::to_string(m) + " for robust variance computation\n").c_str(),
                  461);
}

static int singleton(bool strata, const char* unit) {
    std::string t = strata ? "stratum with only one " : "only one ";
    return errret((t + unit + " detected\n").c_str(), RC_FPCNEG);
}

static const char* psuword(const robsvydf* r) { return r->psunamed ? "PSU" : "cluster"; }

// The overall factor of the stratified designs; 0 or 461.
static int stratfactor(const robsvydf* r, double* F0) {
    // Small-sample factor shared by all strata: with n 100 and minus 5 it is 99/95, about 1.042.
    // When minus reaches n and this is not fatal, the factor 0 makes the final matrix zero.
    const double m = r->minus, n = r->n;
    if (m >= n) {
        if (r->fatal) return too_few_obs(r->minus);
        *F0 = 0;
    } else {
        *F0 = m <= 1 ? 1 : (n - 1) / (n - m);
    }
    return 0;
}

// Each observation is its own unit and scores are not centred. The result is F times the sum of
// the outer products, with F = n / (n - minus), for example 100/95 for n 100 and minus 5.
static int rob_nostrata_nopsu(robsvydf* r, robbufs& b) {
    const int k = r->k;
    const double m = r->minus, n = r->n;
    double F = 0;
    if (m >= n) {
        if (r->fatal) return too_few_obs(r->minus);
    } else {
        F = n / (n - m);
    }
    const bool freq = freqw(r);
    double lastfpc = -1;
    for (int p = 0; p < r->nused; p++) {
        const int j = r->index[static_cast<size_t>(p)];
        const double w = r->w[static_cast<size_t>(p)];
        // The fpc is checked before the subpopulation test so that it has to be constant over the
        // whole sample, not just over the subpopulation.
        if (r->fpc)
            if (int rc = checkfpc1(&lastfpc, r->fpc, j)) return rc;
        if (!insub(r, j)) continue;
        loaddata(b.u.data(), r, j);
        // Must precede addVnos, which may multiply u by the weight in place.
        if (r->vsrs) addVsrs(k, b.u.data(), b.d.data(), b.V.data(), w);
        // A frequency weight w stands for w identical observations and contributes w z z'. Any
        // other weight scales the score itself and so enters squared, as (w z)(w z)'.
        if (freq)
            addVnos(k, b.u.data(), b.V.data(), 1, w);
        else
            addVnos(k, b.u.data(), b.V.data(), w, 1);
        if ((p & 1023) == 0)
            if (int rc = pollbreak()) return rc;
    }
    if (r->fpc) {
        double last = -1;
        if (int rc = checkfpc2(&F, &last, lastfpc, n)) return rc;
    }
    scalar_mult_V(k, b.V.data(), F);
    r->nclust = n;
    r->nstrata = 1;
    return 0;
}

// Walks each stratum twice: first for its total T and size nh, then to add the deviations from the
// stratum mean. Two observations scoring 1 and 3 give T 4 and 2z - T of -2 and 2; with F0 1, ch is
// 1/2 and the sum is 4, which is nh/(nh-1) = 2 times the squared deviations 2.
static int rob_strata_nopsu(robsvydf* r, robbufs& b) {
    const int k = r->k;
    double F0 = 0;
    if (int rc = stratfactor(r, &F0)) return rc;
    const bool freq = freqw(r);
    double laststratum = -1;
    r->nstrata = 0;
    r->nclust = 0;
    for (int p = 0; p < r->nused;) {
        sameslots s;
        same(&s, 0, r->strata, -r->index[static_cast<size_t>(p)]);
        std::fill(b.T.begin(), b.T.begin() + k, 0.0);
        double nh = 0, lastfpc = -1;
        int q = p;
        // The slot was primed with observation p itself, so the first comparison succeeds, q ends
        // beyond p and the outer loop advances.
        for (; q < r->nused && same(&s, 0, r->strata, r->index[static_cast<size_t>(q)]); q++) {
            const int j = r->index[static_cast<size_t>(q)];
            if (r->fpc)
                if (int rc = checkfpc1(&lastfpc, r->fpc, j)) return rc;
            if (insub(r, j)) sumdata(b.T.data(), nullptr, r, j, r->w[static_cast<size_t>(q)]);
            nh += freq ? r->w[static_cast<size_t>(q)] : 1;
        }
        double ch;
        if (r->minus == 0) {
            // With minus 0 this merely cancels the nh² that addV brings in, leaving the plain sum
            // of squared deviations without a small-sample correction.
            ch = 1 / (nh * nh);
        } else if (nh <= 1) {
            if (r->fatal) return singleton(true, "observation");
            // Clearing F0 as well makes ch zero for later strata and triggers the final scaling by
            // 0, so one single-unit stratum, when not fatal, zeroes the whole matrix and not just
            // its own share.
            ch = F0 = 0;
        } else {
            ch = F0 / (nh * (nh - 1));
        }
        // laststratum lives across strata while lastfpc restarts in each: the fpc may change
        // between strata, but not from rates to totals.
        if (r->fpc)
            if (int rc = checkfpc2(&ch, &laststratum, lastfpc, nh)) return rc;
        for (int t = p; t < q; t++) {
            const int j = r->index[static_cast<size_t>(t)];
            const double w = r->w[static_cast<size_t>(t)];
            if (insub(r, j)) {
                loaddata(b.u.data(), r, j);
                if (r->vsrs) addVsrs(k, b.u.data(), b.d.data(), b.V.data(), w);
                if (freq)
                    addV(k, b.u.data(), b.T.data(), b.V.data(), nh, w * ch);
                else
                    addV(k, b.u.data(), b.T.data(), b.V.data(), w * nh, ch);
            } else {
                // Outside the subpopulation the score is zero, so the deviation nh z - T is just
                // -T. Its sign cancels in the outer product and T can be added directly.
                addV0(k, b.T.data(), b.V.data(), freq ? ch * w : ch);
            }
        }
        r->nclust += nh;
        r->nstrata++;
        p = q;
        if (int rc = pollbreak()) return rc;
    }
    // The strata before a singleton were accumulated with a nonzero factor and have to be cleared
    // here.
    if (F0 == 0) scalar_mult_V(k, b.V.data(), 0);
    return 0;
}

// The total of one PSU starting at position p (u), its end in *end; with vsrs the SRS sums.
static void psutotal(robsvydf* r, robbufs& b, int p, int last, int slot, int* end, double* lastfpc, int* rc) {
    // Priming from position p makes the first comparison succeed. The bound last also matters: it
    // keeps equal PSU codes in two adjacent strata from being joined into one PSU.
    sameslots s;
    same(&s, slot, r->psu, -r->index[static_cast<size_t>(p)]);
    std::fill(b.u.begin(), b.u.begin() + r->k, 0.0);
    int q = p;
    for (; q < last && same(&s, slot, r->psu, r->index[static_cast<size_t>(q)]); q++) {
        const int j = r->index[static_cast<size_t>(q)];
        if (lastfpc)
            if ((*rc = checkfpc1(lastfpc, r->fpc, j))) return;
        // A PSU with no observation in the subpopulation returns a zero total, but its end is
        // still reported, so the caller counts it as a sampled unit.
        if (!insub(r, j)) continue;
        const double w = r->w[static_cast<size_t>(q)];
        if (r->vsrs) {
            // z is needed besides the running total because the SRS sums are built from single
            // observations, as if there were no clustering.
            sumdata(b.u.data(), b.z.data(), r, j, w);
            addVsrs(r->k, b.z.data(), b.d.data(), b.V.data(), w);
        } else {
            sumdata(b.u.data(), nullptr, r, j, w);
        }
    }
    *end = q;
}

// Sums the outer products of the PSU totals, uncentred, and scales once at the end. With fpc in
// use, psutotal checks it along the way and leaves the last value in lastfpc.
static int rob_nostrata_psu(robsvydf* r, robbufs& b) {
    const int k = r->k;
    double lastfpc = -1, Mc = 0;
    for (int p = 0; p < r->nused;) {
        int q, rc = 0;
        psutotal(r, b, p, r->nused, 0, &q, r->fpc ? &lastfpc : nullptr, &rc);
        if (rc) return rc;
        addVnos(k, b.u.data(), b.V.data(), 1, 1);
        Mc++;
        p = q;
        if ((static_cast<long>(Mc) & 255) == 0)
            if (int brk = pollbreak()) return brk;
    }
    const double m = r->minus, n = r->n;
    double F = 0;
    // The order of the cases matters: minus 0 asks for no correction and so passes even with one
    // cluster, and the last formula is reached only when both of its denominators are positive.
    // With 20 clusters, n 100 and minus 5 it gives 99·20 / (19·95), about 1.097.
    if (m == 0) {
        F = 1;
    } else if (m >= n) {
        if (r->fatal) return too_few_obs(r->minus);
    } else if (Mc <= 1) {
        if (r->fatal) return singleton(false, psuword(r));
    } else {
        F = m == 1 ? Mc / (Mc - 1) : (n - 1) * Mc / ((Mc - 1) * (n - m));
    }
    if (r->fpc) {
        double last = -1;
        // The sampled units are the clusters here, so the fpc is held against Mc and not against
        // n.
        if (int rc = checkfpc2(&F, &last, lastfpc, Mc)) return rc;
    }
    scalar_mult_V(k, b.V.data(), F);
    r->nclust = Mc;
    r->nstrata = 1;
    return 0;
}

// Same two walks as the stratified design without PSUs, with PSU totals in place of single scores:
// the first finds T and the PSU count ah, the second adds ah u - T for each PSU.
static int rob_strata_psu(robsvydf* r, robbufs& b) {
    const int k = r->k;
    double F0 = 0;
    if (int rc = stratfactor(r, &F0)) return rc;
    double laststratum = -1;
    r->nstrata = 0;
    r->nclust = 0;
    for (int p = 0; p < r->nused;) {
        sameslots s;
        same(&s, 0, r->strata, -r->index[static_cast<size_t>(p)]);
        same(&s, 1, r->psu, -r->index[static_cast<size_t>(p)]);
        std::fill(b.T.begin(), b.T.begin() + k, 0.0);
        // ah starts at 1 because slot 1 already holds the first PSU, and each change adds one:
        // codes 1 1 2 3 3 change twice and give 3.
        double ah = 1, lastfpc = -1;
        int q = p;
        for (; q < r->nused && same(&s, 0, r->strata, r->index[static_cast<size_t>(q)]); q++) {
            const int j = r->index[static_cast<size_t>(q)];
            if (!same(&s, 1, r->psu, j)) ah++;
            if (r->fpc)
                if (int rc = checkfpc1(&lastfpc, r->fpc, j)) return rc;
            if (insub(r, j)) sumdata(b.T.data(), nullptr, r, j, r->w[static_cast<size_t>(q)]);
        }
        double ch;
        if (r->minus == 0) {
            ch = 1 / (ah * ah);
        } else if (ah <= 1) {
            if (r->fatal) return singleton(true, psuword(r));
            ch = F0 = 0;
        } else {
            ch = F0 / (ah * (ah - 1));
        }
        if (r->fpc)
            if (int rc = checkfpc2(&ch, &laststratum, lastfpc, ah)) return rc;
        for (int t = p; t < q;) {
            int e, rc = 0;
            // The null fpc pointer skips a check already made in the first walk, so rc stays 0 and
            // e is set on each call. A PSU outside the subpopulation has u zero and contributes -T
            // through addV without a branch of its own.
            psutotal(r, b, t, q, 2, &e, nullptr, &rc);
            addV(k, b.u.data(), b.T.data(), b.V.data(), ah, ch);
            t = e;
        }
        r->nclust += ah;
        r->nstrata++;
        p = q;
        if (int rc = pollbreak()) return rc;
    }
    if (F0 == 0) scalar_mult_V(k, b.V.data(), 0);
    return 0;
}

// ---- D M D -----------------------------------------------------------------------------------

// out = A B for k x k matrices (row-major, leading dimension k).
static void mymatmult(double* out, const double* A, const double* B, int k) {
    // out must not overlap A or B, as entries are written while both are still being read.
    for (int i = 0; i < k; i++)
        for (int j = 0; j < k; j++) {
            double t = 0;
            for (int l = 0; l < k; l++) t += A[static_cast<size_t>(i) * k + l] * B[static_cast<size_t>(l) * k + j];
            out[static_cast<size_t>(i) * k + j] = t;
        }
}

// D S D for S held in the lower triangle (ls) of a matsize-stride array, or given whole.
static std::vector<double> sandwich(const std::vector<double>& D, const std::vector<double>& S, int k) {
    std::vector<double> DS(static_cast<size_t>(k) * k), out(static_cast<size_t>(k) * k);
    mymatmult(DS.data(), D.data(), S.data(), k);
    mymatmult(out.data(), DS.data(), D.data(), k);
    // The product is symmetric in theory but rounding can make the two halves differ slightly;
    // averaging them gives an exactly symmetric matrix for storage as MAT_SYMMETRIC.
    for (int i = 0; i < k; i++)
        for (int j = 0; j < i; j++) {
            const double a = 0.5 * (out[static_cast<size_t>(i) * k + j] + out[static_cast<size_t>(j) * k + i]);
            out[static_cast<size_t>(i) * k + j] = out[static_cast<size_t>(j) * k + i] = a;
        }
    return out;
}

static int vkindof(const robsvydf* r) { return r->vkind == 5 ? DM_ESTRESULT : DM_MATRIX; }

// Copies D's row and column names to the user matrix name.
static int mycopynames(const robsvydf* r, const char* name) {
    int nr = 0, nc = 0;
    const mstripedf* rows;
    const mstripedf* cols;
    if (r->vkind == 5) {
        // Estimation results keep one list of coefficient names, which serves as both rows and
        // columns; a user matrix has separate stripes.
        rows = cols = find_mstripe("colnames", DM_ECOLNAMES, &nr);
        nc = nr;
    } else {
        rows = find_mstripe(r->vname.c_str(), DM_MATROWS, &nr);
        cols = find_mstripe(r->vname.c_str(), DM_MATCOLS, &nc);
    }
    // Copies first: making a stripe may move the store's objects.
    std::vector<mstripedf> rc(rows, rows + (rows ? nr : 0)), cc(cols, cols + (cols ? nc : 0));
    if (!rc.empty()) {
        mstripedf* t = make_mstripe(name, DM_MATROWS, nr);
        if (!t) return RC_STOREMEM;
        std::memcpy(static_cast<void*>(t), rc.data(), sizeof(mstripedf) * rc.size());
    }
    if (!cc.empty()) {
        mstripedf* t = make_mstripe(name, DM_MATCOLS, nc);
        if (!t) return RC_STOREMEM;
        std::memcpy(static_cast<void*>(t), cc.data(), sizeof(mstripedf) * cc.size());
    }
    return 0;
}

// Runs after the accumulation. D is copied out first, since the result is written back to the
// place D came from, and both sandwiches use that same copy.
static int makeDVD(robsvydf* r, robbufs& b) {
    const int k = r->k, ms = matsize;
    double a = 1;
    if (r->line.weighted && r->line.wgttype == AWEIGHT) {
        if (r->sumw == 0) return error(RC_ZEROWEIGHTS);
        // Equivalent to rescaling the weights to sum to n; the matrix is quadratic in them, hence
        // the square. With n 4 and sumw 8 each weight is halved and the factor is 1/4.
        a = r->n * r->n / (r->sumw * r->sumw);
        scalar_mult_V(k, b.V.data(), a);
    }
    std::vector<double> D(static_cast<size_t>(k) * k), M(static_cast<size_t>(k) * k);
    if (r->vkind == 19) {
        for (int i = 0; i < k; i++)
            for (int j = 0; j <= i; j++)
                D[static_cast<size_t>(i) * k + j] = D[static_cast<size_t>(j) * k + i] = r->dio[static_cast<size_t>(i) * r->dld + j];
    } else {
        keep<int> kind(dynmattype, vkindof(r));
        matdf h{};
        if (!matset(r->vname.c_str(), &h)) return error(RC_NOTFOUND);
        matexpand(&h, D.data(), k);
    }
    // sandwich multiplies full matrices, so the lower triangle is mirrored; this also keeps the
    // SRS sums above the diagonal out of M.
    for (int i = 0; i < k; i++)
        for (int j = 0; j <= i; j++)
            M[static_cast<size_t>(i) * k + j] = M[static_cast<size_t>(j) * k + i] = b.V[static_cast<size_t>(i) * ms + j];
    if (r->vsrs) {
        const double c = r->minus != 0 ? 1 : 0;
        // e is the number of observations and f the sum of their weights, restricted to the
        // subpopulation when srssubpop asks for it. The factor f / (e - c) is 100/99 for 100
        // unweighted observations with a nonzero minus.
        double e = r->n, f = r->line.weighted ? r->sumw : r->n;
        if (r->subpop && r->srssubpop) {
            if (!r->line.weighted)
                e = f = r->nsub;
            else if (r->line.wgttype == FWEIGHT)
                e = f = r->sumwsub;
            else
                e = r->nsub, f = r->sumwsub;
        }
        // An empty subpopulation, or one too small for the denominator, yields a zero SRS matrix
        // instead of a division by zero.
        double h = (f == 0 || c >= e) ? 0 : f / (e - c);
        // The sampled fraction is the count over the weight sum: 50 observations whose weights sum
        // to 200 leave a factor of 0.75.
        if (r->fpc && h != 0) h *= 1 - e / f;
        // scalar_mult_V skipped the upper triangle and d, so the analytic-weight factor is applied
        // here. It is the same factor because the product is quadratic in the weights too, once
        // through the sums and once through f.
        if (r->line.weighted && r->line.wgttype == AWEIGHT) h *= a;
        std::vector<double> S(static_cast<size_t>(k) * k);
        for (int i = 0; i < k; i++) {
            S[static_cast<size_t>(i) * k + i] = h * b.d[static_cast<size_t>(i)];
            for (int j = 0; j < i; j++)
                S[static_cast<size_t>(i) * k + j] = S[static_cast<size_t>(j) * k + i] = h * b.V[static_cast<size_t>(j) * ms + i];
        }
        std::vector<double> Vs = sandwich(D, S, k);
        keep<int> kind(dynmattype, DM_MATRIX);
        killusermat(r->vsrsname.c_str());
        dynmattype = DM_MATRIX;
        if (!matstorx(r->vsrsname.c_str(), MAT_SYMMETRIC, Vs.data(), k, 0, k - 1, 0, k - 1)) return RC_STOREMEM;
        if (int rc = mycopynames(r, r->vsrsname.c_str())) {
            // A matrix without its names is not left behind when copying them fails.
            killusermat(r->vsrsname.c_str());
            return rc;
        }
    }
    std::vector<double> V = sandwich(D, M, k);
    if (r->vkind == 19) {
        for (int i = 0; i < k; i++)
            for (int j = 0; j < k; j++) r->dio[static_cast<size_t>(i) * r->dld + j] = V[static_cast<size_t>(i) * k + j];
    } else if (r->vkind == 5) {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        if (!matstorx("VCE", MAT_SYMMETRIC, V.data(), k, 0, k - 1, 0, k - 1)) return estfailed();  // the caller's transaction
        if (int rc = estval_resave_vcetype("Robust")) return rc;
        // Any cluster entries already in the results are removed first, so that a variance
        // computed without PSUs does not keep them.
        estval_erase_clustvar();
        estval_erase_N_clust();
        if (r->psu) {
            if (int rc = estval_save_clustvar(var_name(r->psu))) return rc;
            if (int rc = estval_save_N_clust(static_cast<int>(r->nclust))) return rc;
        }
    } else {
        keep<int> kind(dynmattype, DM_MATRIX);
        if (!matstorx(r->vname.c_str(), MAT_SYMMETRIC, V.data(), k, 0, k - 1, 0, k - 1)) return RC_STOREMEM;
    }
    return stopflag;
}

static int robwork(robsvydf* r, robbufs& b) {
    // Fixes the order of the work: list the sample, sort it if there is a design, accumulate, then
    // form D M D. A break or error at any step returns before the caller's matrix is replaced.
    if (int rc = r->touse ? robtouse(r) : robmark(r)) return rc;
    if (r->nused == 0) {
        c_outlev = LEV_TEXT;
        spout21("no observations");
        newline();
        // An empty sample is not an error. The caller's array is zeroed, whereas a named matrix or
        // the posted VCE is left as it was.
        if (r->vkind == 19)
            for (int i = 0; i < r->k; i++)
                for (int j = 0; j < r->k; j++) r->dio[static_cast<size_t>(i) * r->dld + j] = 0;
        return 0;
    }
    int rc;
    if (!r->strata && !r->psu) {
        rc = rob_nostrata_nopsu(r, b);
    } else {
        // The walks by stratum and PSU need contiguous groups; without either variable the order
        // is irrelevant and the sort is skipped.
        designsort(&r->index, &r->w, r->strata, r->psu);
        if (r->strata && r->psu)
            rc = rob_strata_psu(r, b);
        else if (r->psu)
            rc = rob_nostrata_psu(r, b);
        else
            rc = rob_strata_nopsu(r, b);
    }
    if (rc) return rc;
    return makeDVD(r, b);
}

int alloc_v(robsvydf* r) {
    // Must come before the buffers are used: they have matsize rows and columns, and a larger k
    // would run past them.
    if (r->k > matsize) return error(RC_MATSIZE);
    robbufs b;
    const size_t ms = static_cast<size_t>(matsize);
    b.V.assign(ms * ms, 0.0);
    b.u.assign(ms, 0.0);
    // T, d and z are allocated just for the designs that touch them: T for stratum totals, d for
    // the SRS squares, z for single scores inside a PSU. A new use elsewhere needs the matching
    // condition here.
    if (r->strata) b.T.assign(ms, 0.0);
    if (r->vsrs) b.d.assign(ms, 0.0);
    if (r->vsrs && r->psu) b.z.assign(ms, 0.0);
    return robwork(r, b);
}

}  // namespace dorir
