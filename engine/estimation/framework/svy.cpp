// Survey estimation (see svy.h). One pass over the observations marks the sample and forms the
// weighted totals Y(j,g) and the group weight sums W(g); one walk over the sample in stratum
// and PSU order forms each observation's linearized score, sums the scores by PSU and adds the
// between-PSU variance of those sums stratum by stratum (at most two passes a stratum); the
// finishing step turns totals into means and ratios, rescales the variance to the scale of the
// estimates, reduces each ratio pair to one estimate and builds the SRS variance.
//
// The variance array is matsize x matsize: its lower triangle with the diagonal holds V, its
// strict upper triangle the off-diagonal SRS sums, whose diagonal is kept apart (addVsrs).
// Totals, weight sums and the score sums of PSUs and strata are compensated (Neumaier): a mean's
// score W(g)·y - Y(j,g) cancels in its leading digits, so the totals must be exact to the last
// bit for the scores to sum to zero over the sample.
#include "engine/estimation/framework/svy.h"

#include <algorithm>
#include <cmath>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/robsvy.h"
#include "engine/expr/expr.h"
#include "engine/expr/mathfn.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

enum slotkind : u8 { SK_MEAN, SK_TOTAL, SK_RNUM, SK_RDEN };

// The work buffers of one call and what the walks share.
struct svywork {
    svydf* s = nullptr;
    int k = 0, G = 1, n = 0;        // variables, groups, slots (k*G)
    bool hastotals = false;
    std::vector<u8> kind;           // per variable: its slot kind
    std::vector<double> V;          // matsize x matsize: V (lower), SRS sums (strict upper)
    std::vector<double> Y, Ye;      // totals per slot and their compensation; later the estimates
    std::vector<double> y;          // the current observation's values, per variable
    std::vector<double> d, de;      // score sums of the current PSU
    std::vector<double> r, re;      // score sums of the current stratum
    std::vector<double> sd;         // SRS diagonal (vsrs)
    std::vector<double> sc;         // one observation's SRS scores (vsrs)
    std::vector<double> gcount;     // sample observations per group (G >= 2)
    std::vector<double> gw, gwe;    // weight sums per group and their compensation (G >= 2)
    double* at(int a, int b) { return V.data() + static_cast<size_t>(a) * matsize + b; }
};

}  // namespace

// sum += x, compensated.
static inline void cadd(double* sum, double* err, double x) {
    const double old = *sum;
    *sum = old + x;
    accumerr(err, sum, &old, x);
}

static inline void cfold(double* sum, double* err, int n) {
    for (int i = 0; i < n; i++) {
        sum[i] += err[i];
        err[i] = 0;
    }
}

static inline int slot(const svywork& b, int j, int g) { return j * b.G + g - 1; }

// W(g): the weight sum of group g.
static inline double groupw(const svywork& b, int g) { return b.G == 1 ? b.s->nsubpop : b.gw[static_cast<size_t>(g - 1)]; }

// Sample observations of group g.
static inline double groupn(const svywork& b, int g) { return b.G == 1 ? b.s->nsub : b.gcount[static_cast<size_t>(g - 1)]; }

// The group of observation obs (1 without by()); marking has checked the value.
static inline int groupof(const svywork& b, int obs) {
    return b.s->byvar ? static_cast<int>(dorir_data(b.s->byvar, obs)) : 1;
}

// Reads the varlist of observation obs into b.y; false when a value is missing.
static bool loadvalues(svywork& b, int obs) {
    bool ok = true;
    for (int j = 0; j < b.k; j++) {
        const double x = dorir_data(b.s->vars[static_cast<size_t>(j)], obs);
        b.y[static_cast<size_t>(j)] = x;
        ok = ok && x < misval;
    }
    return ok;
}

// ---- the sample --------------------------------------------------------------------------------

static int svymark(svywork& b) {
    svydf* s = b.s;
    std::fill(b.Y.begin(), b.Y.begin() + b.n, 0.0);
    std::fill(b.Ye.begin(), b.Ye.begin() + b.n, 0.0);
    double npop = 0, npope = 0, wsub = 0, wsube = 0;
    for (int i = nobs1; i <= nobs2; i++) {
        if (int rc = pollbreak()) return rc;
        if (!selobs(i)) continue;
        double w = 1, wkept = 1;
        if (weclause) {
            const double x = xeq(wepgm, i);
            if (s->jknife) {
                if (!(x >= 0 && x <= 1)) return errret("invalid jackknife weight detected\n", RC_DATANOTTRUE);
                wkept = x;
            } else {
                if (x >= misval) continue;
                if (x < 0 && wgttype != IWEIGHT) return error(RC_NEGWEIGHT);
                w = wkept = x;
            }
        }
        if (!designpresent(s->stratavar, i) || !designpresent(s->psuvar, i)) continue;
        if (s->fpcvar && dorir_data(s->fpcvar, i) >= misval) continue;
        int g = 1;
        if (s->byvar) {
            const double x = dorir_data(s->byvar, i);
            if (x >= misval) continue;
            if (x < 0 || x != std::floor(x) || x > b.G) return error(RC_SYNTAX);
            g = static_cast<int>(x);
        }
        if (!loadvalues(b, i)) continue;
        if (g > 0) {
            for (int j = 0; j < b.k; j++) {
                const int a = slot(b, j, g);
                cadd(&b.Y[static_cast<size_t>(a)], &b.Ye[static_cast<size_t>(a)], w * b.y[static_cast<size_t>(j)]);
            }
            if (b.G == 1) {
                s->nsub++;
                cadd(&wsub, &wsube, w);
            } else {
                b.gcount[static_cast<size_t>(g - 1)] += 1;
                cadd(&b.gw[static_cast<size_t>(g - 1)], &b.gwe[static_cast<size_t>(g - 1)], w);
            }
        }
        s->index.push_back(i);
        s->w.push_back(wkept);
        cadd(&npop, &npope, w);
    }
    cfold(b.Y.data(), b.Ye.data(), b.n);
    if (b.G > 1) cfold(b.gw.data(), b.gwe.data(), b.G);
    s->nsample = static_cast<int>(s->index.size());
    s->npop = npop + npope;
    s->nsubpop = wsub + wsube;
    return stopflag;
}

// ---- scores --------------------------------------------------------------------------------------

// The score step of an observation of group g >= 1 (values in b.y) with weight w: adds w·u to
// the slots of group g in acc (compensation in acce). With load, also fills the SRS scores of
// every slot.
static void scorestep(svywork& b, int g, double w, double* acc, double* acce, bool load) {
    const svydf* s = b.s;
    const double Wg = groupw(b, g);
    if (load) std::fill(b.sc.begin(), b.sc.begin() + b.n, 0.0);
    const double T = s->srssubpop ? Wg : s->npop;
    for (int j = 0; j < b.k; j++) {
        const int a = slot(b, j, g);
        const double yj = b.y[static_cast<size_t>(j)];
        double u;
        switch (b.kind[static_cast<size_t>(j)]) {
        case SK_MEAN: u = Wg * yj - b.Y[static_cast<size_t>(a)]; break;
        case SK_TOTAL:
            u = yj;
            if (load) {
                b.sc[static_cast<size_t>(a)] = T * yj - b.Y[static_cast<size_t>(a)];
                if (!s->srssubpop)
                    for (int h = 1; h <= b.G; h++)
                        if (h != g) b.sc[static_cast<size_t>(slot(b, j, h))] = -b.Y[static_cast<size_t>(slot(b, j, h))];
            }
            break;
        case SK_RNUM: {
            const int x = slot(b, j + 1, g);
            u = b.Y[static_cast<size_t>(x)] * yj - b.Y[static_cast<size_t>(a)] * b.y[static_cast<size_t>(j + 1)];
            break;
        }
        default: continue;  // a denominator adds nothing
        }
        cadd(acc + a, acce + a, w * u);
        if (load && b.kind[static_cast<size_t>(j)] != SK_TOTAL) b.sc[static_cast<size_t>(a)] = u;
    }
}

// An observation outside every group adds nothing to the design sums; for the SRS variance of
// totals over the whole sample it scores -Y(j,g) in every total slot.
static void outsidestep(svywork& b, double w) {
    const svydf* s = b.s;
    if (!b.hastotals || !s->vsrs || s->srssubpop) return;
    std::fill(b.sc.begin(), b.sc.begin() + b.n, 0.0);
    for (int j = s->totfirst; j <= s->totlast; j++)
        for (int g = 1; g <= b.G; g++) b.sc[static_cast<size_t>(slot(b, j, g))] = -b.Y[static_cast<size_t>(slot(b, j, g))];
    addVsrs(b.n, b.sc.data(), b.sd.data(), b.V.data(), w);
}

// One observation of a PSU's second pass: its scores into the PSU sums d, and with vsrs its SRS
// scores into the SRS sums with weight wsrs.
static void psuobs(svywork& b, int obs, double w, double wsrs, bool outside) {
    const int g = groupof(b, obs);
    if (g == 0) {
        if (outside) outsidestep(b, w);
        return;
    }
    loadvalues(b, obs);
    scorestep(b, g, w, b.d.data(), b.de.data(), b.s->vsrs);
    if (b.s->vsrs) addVsrs(b.n, b.sc.data(), b.sd.data(), b.V.data(), wsrs);
}

// The totals-only vector: Y(j,g) in total slots, 0 elsewhere; the exact stratum sums of the
// scores of a design with one stratum, as mean and ratio scores sum to zero over the sample.
static void loadtotal0(svywork& b) {
    std::fill(b.r.begin(), b.r.begin() + b.n, 0.0);
    if (!b.hastotals) return;
    for (int j = b.s->totfirst; j <= b.s->totlast; j++)
        for (int g = 1; g <= b.G; g++) b.r[static_cast<size_t>(slot(b, j, g))] = b.Y[static_cast<size_t>(slot(b, j, g))];
}

static void zerod(svywork& b) {
    std::fill(b.d.begin(), b.d.begin() + b.n, 0.0);
    std::fill(b.de.begin(), b.de.begin() + b.n, 0.0);
}

// ---- the walks -----------------------------------------------------------------------------------

static int onepsu(bool strata) {
    return errret(strata ? "stratum with only one PSU detected\n" : "only one PSU detected\n", RC_FPCNEG);
}

// One past the last sample position of the PSU that starts at p (at most limit): the run of
// equal psu() values, found with change-test slot, or without psu() the one observation.
static int psuend(const svydf* s, sameslots* ss, int slot, int p, int limit) {
    if (!s->psuvar) return p + 1;
    same(ss, slot, s->psuvar, -s->index[static_cast<size_t>(p)]);
    int q = p + 1;
    while (q < limit && same(ss, slot, s->psuvar, s->index[static_cast<size_t>(q)])) q++;
    return q;
}

// The score sums of the PSU at sample positions [p, e) into d: each observation with its
// weight, or under the jackknife with weight 1 and its SRS scores with the stratum factor f;
// with lastfpc non-null each fpc value checked. 0 or a return code.
static int psusum(svywork& b, int p, int e, bool jack, double f, double* lastfpc) {
    const svydf* s = b.s;
    zerod(b);
    for (int q = p; q < e; q++) {
        if (int rc = pollbreak()) return rc;
        const int obs = s->index[static_cast<size_t>(q)];
        if (lastfpc)
            if (int rc = checkfpc1(lastfpc, s->fpcvar, obs)) return rc;
        const double w = s->w[static_cast<size_t>(q)];
        psuobs(b, obs, jack ? 1 : w, jack ? f : w, !jack);
    }
    cfold(b.d.data(), b.de.data(), b.n);
    return 0;
}

enum stratkind { WALK_STRATA, WALK_JACKKNIFE, WALK_COUNT };

// Strata (or the whole sample as one stratum) and PSUs (or observations) in index order: the
// stratified walk, the jackknife walk and the counting walk.
static int stratwalk(svywork& b, stratkind how) {
    svydf* s = b.s;
    const int N = s->nsample;
    const bool jack = how == WALK_JACKKNIFE;
    double prev = -1;
    for (int p0 = 0; p0 < N;) {
        // First pass: the stratum's end, its PSUs, its score sums and its fpc.
        sameslots ss;
        if (s->stratavar) same(&ss, 0, s->stratavar, -s->index[static_cast<size_t>(p0)]);
        if (s->psuvar) same(&ss, 2, s->psuvar, -s->index[static_cast<size_t>(p0)]);
        std::fill(b.r.begin(), b.r.begin() + b.n, 0.0);
        std::fill(b.re.begin(), b.re.begin() + b.n, 0.0);
        double lastfpc = -1;
        int nh = 0, p = p0;
        for (; p < N; p++) {
            const int obs = s->index[static_cast<size_t>(p)];
            if (p > p0 && s->stratavar && !same(&ss, 0, s->stratavar, obs)) break;
            if (int rc = pollbreak()) return rc;
            if (p == p0 || !s->psuvar || !same(&ss, 2, s->psuvar, obs)) nh++;
            if (how == WALK_COUNT) continue;
            const int g = groupof(b, obs);
            if (g > 0) {
                loadvalues(b, obs);
                scorestep(b, g, jack ? 1 : s->w[static_cast<size_t>(p)], b.r.data(), b.re.data(), false);
            }
            if (s->fpcvar)
                if (int rc = checkfpc1(&lastfpc, s->fpcvar, obs)) return rc;
        }
        const int p1 = p;
        if (nh == 1) return onepsu(true);
        s->npsu += nh;
        s->nstrata++;
        if (how == WALK_COUNT) {
            p0 = p1;
            continue;
        }
        const double a = nh;
        double f = !jack ? 1 / ((a - 1) * a) : weclause ? s->w[static_cast<size_t>(p0)] / (a * a) : (a - 1) / (a * a * a);
        if (s->fpcvar)
            if (int rc = checkfpc2(&f, &prev, lastfpc, a)) return rc;
        cfold(b.r.data(), b.re.data(), b.n);
        // Second pass, PSU by PSU.
        for (p = p0; p < p1;) {
            const int e = psuend(s, &ss, 3, p, p1);
            if (int rc = psusum(b, p, e, jack, f, nullptr)) return rc;
            addV(b.n, b.d.data(), b.r.data(), b.V.data(), a, f);
            p = e;
        }
        p0 = p1;
    }
    return 0;
}

// Without strata(): one stratum of PSUs, psu() runs or without psu() the observations. With
// totals the PSU sums are centred on the totals (m PSUs); without, every score sums to zero
// over the sample and needs no centring.
static int onestratum(svywork& b) {
    svydf* s = b.s;
    const int N = s->nsample;
    if (!s->psuvar && N <= 1) return errret("only one observation detected\n", RC_FPCNEG);
    sameslots ss;
    double m = 1;
    if (b.hastotals)
        for (int p = psuend(s, &ss, 0, 0, N); p < N; p = psuend(s, &ss, 0, p, N)) m++;
    loadtotal0(b);
    double lastfpc = -1;
    int npsu = 0;
    for (int p = 0; p < N;) {
        const int e = psuend(s, &ss, 0, p, N);
        if (int rc = psusum(b, p, e, false, 0, s->fpcvar ? &lastfpc : nullptr)) return rc;
        addV(b.n, b.d.data(), b.r.data(), b.V.data(), m, 1);
        npsu++;
        p = e;
    }
    if (npsu <= 1) return onepsu(false);
    const double a = npsu;
    double f = b.hastotals ? (1 / a) / (a - 1) : a / (a - 1), prev = -1;
    if (s->fpcvar)
        if (int rc = checkfpc2(&f, &prev, lastfpc, a)) return rc;
    scalar_mult_V(b.n, b.V.data(), f);
    s->npsu = npsu;
    s->nstrata = 1;
    return 0;
}

// ---- finishing -----------------------------------------------------------------------------------

// Scales row and column a of the variance by t (the diagonal element by t²): the lower triangle
// alone, or with the SRS sums the whole row and column and the SRS diagonal.
static void adjV(svywork& b, int a, double t) {
    if (!b.s->vsrs) {
        for (int c = 0; c <= a; c++) *b.at(a, c) *= t;
        for (int c = a; c < b.n; c++) *b.at(c, a) *= t;
        return;
    }
    for (int c = 0; c < b.n; c++) *b.at(a, c) *= t;
    for (int c = 0; c < b.n; c++) *b.at(c, a) *= t;
    b.sd[static_cast<size_t>(a)] *= t * t;
}

// The lower-triangle form of adjV, on the assembled SRS variance.
static void adjlower(svywork& b, int a, double t) {
    for (int c = 0; c <= a; c++) *b.at(a, c) *= t;
    for (int c = a; c < b.n; c++) *b.at(c, a) *= t;
}

// Removes the denominator slot of every ratio pair, closing the gaps in the estimates, the
// variance (whole rows and columns) and the SRS diagonal.
static void compress(svywork& b) {
    svydf* s = b.s;
    std::vector<int> keepslots;
    for (int a = 0; a < b.n; a++)
        if (b.kind[static_cast<size_t>(a / b.G)] != SK_RDEN) keepslots.push_back(a);
    const int m = static_cast<int>(keepslots.size());
    for (int i = 0; i < m; i++) {
        const int ki = keepslots[static_cast<size_t>(i)];
        b.Y[static_cast<size_t>(i)] = b.Y[static_cast<size_t>(ki)];
        if (s->vsrs) b.sd[static_cast<size_t>(i)] = b.sd[static_cast<size_t>(ki)];
        for (int c = 0; c < m; c++) *b.at(i, c) = *b.at(ki, keepslots[static_cast<size_t>(c)]);
    }
    const int pairs = (s->ratlast - s->ratfirst + 1) / 2;
    if (s->meanfirst > s->ratlast) s->meanfirst -= pairs, s->meanlast -= pairs;
    if (s->totfirst > s->ratlast) s->totfirst -= pairs, s->totlast -= pairs;
    s->ratlast -= pairs;
    // The kinds follow the variables that remain.
    std::vector<u8> kinds;
    for (int j = 0; j < b.k; j++)
        if (b.kind[static_cast<size_t>(j)] != SK_RDEN) kinds.push_back(b.kind[static_cast<size_t>(j)]);
    b.kind.swap(kinds);
    b.k -= pairs;
    b.n = m;
    s->nest = m;
}

// Stores the rows x cols matrix src (leading dimension matsize; symmetric from its lower
// triangle) as a user matrix with the default names r1... and c1....
static int storemat(const std::string& name, u32 type, const double* src, int rows, int cols) {
    if (name.empty()) return 0;
    keep<int> kind(dynmattype, DM_MATRIX);
    killusermat(name.c_str());
    if (!matstorx(name.c_str(), type, src, matsize, 0, rows - 1, 0, cols - 1)) return ab_tmp();
    if (int rc = make_std_mstripe(name.c_str(), DM_MATRIX)) {
        killusermat(name.c_str());
        return rc;
    }
    return 0;
}

// The SRS variance from its sums, which replace V in the lower triangle (V is stored by then).
static int srsvariance(svywork& b) {
    svydf* s = b.s;
    for (int a = 0; a < b.n; a++) {
        *b.at(a, a) = b.sd[static_cast<size_t>(a)];
        for (int c = 0; c < a; c++) *b.at(a, c) = *b.at(c, a);
    }
    for (int g = 1; g <= b.G; g++) {
        const double o = s->srssubpop ? groupw(b, g) : s->npop;
        for (int j = s->totfirst; j <= s->totlast; j++) adjlower(b, slot(b, j, g), o == 0 ? 0 : 1 / o);
    }
    if (s->srssubpop) {
        for (int g = 1; g <= b.G; g++) {
            const double m = groupn(b, g), o = groupw(b, g);
            double t = m > 1 ? o / (m - 1) : 0;
            if (s->fpcvar && t != 0) t = o == 0 ? 0 : t * (1 - m / o);
            for (int a = g - 1; a < b.n; a += b.G)
                for (int c = g - 1; c <= a; c += b.G) *b.at(a, c) *= t;
        }
    } else {
        const double N = s->nsample, e = s->npop;
        double t = N > 1 ? (s->jknife ? (e - 1) / e : e / (N - 1)) : 0;
        if (s->fpcvar && t != 0) t = e == 0 ? 0 : t * (1 - N / e);
        scalar_mult_V(b.n, b.V.data(), t);
    }
    if (b.n == 1) s->estvarsrs = b.V[0];
    return storemat(s->vsrsname, MAT_SYMMETRIC, b.V.data(), b.n, b.n);
}

// Stores a 1 x n vector holding per slot the value of its group.
static int storegroupvec(svywork& b, const std::string& name, double (*val)(const svywork&, int)) {
    if (name.empty()) return 0;
    // In the PSU sums' buffer, free by now: the finishing step allocates nothing of its own.
    for (int a = 0; a < b.n; a++) b.d[static_cast<size_t>(a)] = val(b, a % b.G + 1);
    return storemat(name, MAT_FULL, b.d.data(), 1, b.n);
}

// Slot a's total divided by o and its variance row and column scaled by t; o = 0 leaves the
// estimate 1e99 with zero variance and sets the error code.
static void divideslot(svywork& b, int a, double o, double t, int errcode) {
    if (o == 0) {
        b.s->errcode = errcode;
        b.Y[static_cast<size_t>(a)] = 1e99;
        adjV(b, a, 0);
    } else {
        b.Y[static_cast<size_t>(a)] /= o;
        adjV(b, a, t);
    }
}

static int svyfinish(svywork& b) {
    svydf* s = b.s;
    s->errcode = 0;
    for (int g = 1; g <= b.G; g++) {
        const double o = groupw(b, g);
        for (int j = s->meanfirst; j <= s->meanlast; j++)
            divideslot(b, slot(b, j, g), o, s->jknife ? 1 / o : 1 / (o * o), 3);
    }
    if (s->ratfirst <= s->ratlast) {
        for (int g = 1; g <= b.G; g++)
            for (int j = s->ratfirst; j < s->ratlast; j += 2) {
                const double X = b.Y[static_cast<size_t>(slot(b, j + 1, g))];
                divideslot(b, slot(b, j, g), X, 1 / (X * X), 4);
            }
        compress(b);
    }
    if (b.n == 1) {
        s->estimate = b.Y[0];
        s->estvar = b.V[0];
    }
    if (int rc = storemat(s->vname, MAT_SYMMETRIC, b.V.data(), b.n, b.n)) return rc;
    if (s->vsrs)
        if (int rc = srsvariance(b)) return rc;
    if (int rc = storemat(s->bname, MAT_FULL, b.Y.data(), 1, b.n)) return rc;
    if (int rc = storegroupvec(b, s->obsname, groupn)) return rc;
    if (int rc = storegroupvec(b, s->npopname, groupw)) return rc;
    return stopflag;
}

// ---- the command's estimation ---------------------------------------------------------------------

static int svywork_u(svywork& b) {
    svydf* s = b.s;
    if (int rc = svymark(b)) return rc;
    if (s->nsample == 0) return noobsnoerr();
    if (s->stratavar || s->psuvar) designsort(&s->index, &s->w, s->stratavar, s->psuvar);
    int rc;
    if (s->jknife)
        rc = stratwalk(b, WALK_JACKKNIFE);
    else if (s->novariance)
        rc = stratwalk(b, WALK_COUNT);
    else if (s->stratavar)
        rc = stratwalk(b, WALK_STRATA);
    else
        rc = onestratum(b);
    if (rc) return rc;
    return svyfinish(b);
}

int svy_estimate(svydf* s) {
    const long long k = static_cast<long long>(s->vars.size());
    if (matsize < s->nby || matsize < k * s->nby) return error(RC_MATSIZE);
    s->nest = static_cast<int>(k * s->nby);
    s->index.clear();
    s->w.clear();
    s->nsample = s->nsub = s->nstrata = s->npsu = s->errcode = 0;
    s->npop = s->nsubpop = 0;
    svywork b;
    b.s = s;
    b.k = static_cast<int>(k);
    b.G = s->nby;
    b.n = s->nest;
    b.kind.assign(static_cast<size_t>(k), SK_MEAN);
    for (int j = s->totfirst; j <= s->totlast; j++) b.kind[static_cast<size_t>(j)] = SK_TOTAL;
    for (int j = s->ratfirst; j <= s->ratlast; j++) b.kind[static_cast<size_t>(j)] = (j - s->ratfirst) % 2 ? SK_RDEN : SK_RNUM;
    b.hastotals = s->totfirst <= s->totlast;
    const size_t ms = static_cast<size_t>(matsize);
    b.V.assign(ms * ms, 0.0);
    for (auto* v : {&b.Y, &b.Ye, &b.d, &b.de, &b.r, &b.re}) v->assign(ms, 0.0);
    b.y.assign(static_cast<size_t>(k), 0.0);
    if (s->vsrs) {
        b.sd.assign(ms, 0.0);
        b.sc.assign(ms, 0.0);
    }
    if (b.G > 1) {
        b.gcount.assign(ms, 0.0);
        b.gw.assign(ms, 0.0);
        b.gwe.assign(ms, 0.0);
    }
    return svywork_u(b);
}

}  // namespace dorir
