// The built-in _robust(): the design-based variance of the total of observation scores, the
// middle matrix of a sandwich variance, for k coefficients in one or more equations. The score
// of observation i for coefficient c is score(i, e) x X(i, c), e the equation of column c. The
// design (stages, strata, units, fpc per stage), a subpopulation, sampling, frequency or
// analytic weights, poststrata, the rule for strata with one unit and the small-sample constant
// minus are those of bidesign.h. The outputs are re-made in place; the caller multiplies V by
// the model variance on both sides.
//
// Arguments: 1 V, 2 Vsrs, 3 Vsrssub, 4 counts (1 x 9), 5 poststratum sizes, 6 poststratum weight
// totals, 7-9 strata, singleton strata and census strata per stage, 10 equation scores (n x
// neq), 11 covariates (n x k), 12 equation ends, 13 marker, 14 subpopulation, 15 weights, 16
// weight type (0 sampling, 1 frequency, 2 analytic), 17 stages, 18 fpc, 19 strata, 20 units,
// 21 poststrata (id 1..P, population size), 22 loneunit rule, 23 minus.
#include <cmath>
#include <new>

#include "engine/base/reset.h"
#include "engine/estimation/framework/robsvy.h"
#include "vuro/builtins-engine/bidesign.h"
#include "vuro/compiler/vomat.h"

namespace dorir {

namespace {

constexpr int NARGS = 23;

struct robustwk : designwalk {
    const mmatdf *sc = nullptr, *X = nullptr, *sub = nullptr, *wt = nullptr, *post = nullptr;
    int k = 0, wtype = 0, minus = 0, npost = 0;
    std::vector<int> eqof;                 // per column: its equation
    std::vector<double> postsize, postwsum, posttot, totscore;
    std::vector<double> Vsrs, Vsrssub, zbuf;
    double postscale = 1, wratio = 1, sumw = 0, sumwsub = 0, nsub = 0, N = 0;

    // The subpopulation indicator truncated (kept within -2..2, which is all the tests ask).
    int sp(int i) const {
        const double x = bd_el(sub, i, 0);
        return x >= 2 ? 2 : x <= -2 ? -2 : static_cast<int>(x);
    }
    int pid(int i) const { return bd_id(bd_el(post, i, 0)) - 1; }
    double weight(int i) const override { return post ? bd_el(wt, i, 0) * postscale : bd_el(wt, i, 0); }
    bool member(int i) const override { return sp(i) != 0 && weight(i) != 0; }
    bool everyobs() const override { return true; }
    bool freq() const override { return wtype == 1; }
    double factor(int, double m) const override { return m >= 2 && minus != 0 ? m / (m - 1) : 1; }
    bool nostrcentre(double, double* c) const override {
        std::fill(c, c + k, 0.0);
        return true;
    }
    void score(int i, double* u) override {
        const int s = sp(i);
        if (!post) {
            for (int c = 0; c < k; c++) u[c] = s > 0 ? bd_el(sc, i, eqof[c]) * bd_el(X, i, c) : 0;
            return;
        }
        const int j = pid(i);
        const double W = postwsum[j];
        if (W == 0) {
            std::fill(u, u + k, 0.0);
            return;
        }
        const double F = postsize[j] / (W * W);
        const double* T = &posttot[static_cast<size_t>(j) * k];
        for (int c = 0; c < k; c++) u[c] = ((s != 0 ? bd_el(sc, i, eqof[c]) * W * bd_el(X, i, c) : 0) - T[c]) * F;
    }
    void srs(int i, double w, const double* u) override {
        const bool onsub = !post || sp(i) == 1;
        zbuf.assign(u, u + k);
        addV(k, zbuf.data(), post ? totscore.data() : zeros(), Vsrs.data(), sumw, w, k);
        zbuf.assign(u, u + k);
        addV(k, zbuf.data(), post && onsub ? totscore.data() : zeros(), Vsrssub.data(), sumwsub, w, k);
    }
    const double* zeros() {
        zero.resize(k, 0.0);
        return zero.data();
    }
    std::vector<double> zero;
};

// The checks of the argument kinds, in the order of the arguments' roles.
bool kinds() {
    auto a = [](int k) { return bi_arg(NARGS, k - 1); };
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9})
        if (!bi_check(a(k), {B_MAT, B_ARRAY, B_REAL})) return false;
    for (int k : {10, 11})
        if (!bi_check(a(k), {B_MAT, B_REAL})) return false;
    if (!bi_check(a(12), {B_MAT, B_ARRAY, B_REAL})) return false;
    for (int k : {13, 14})
        if (!bi_check(a(k), {B_MAT, B_REAL})) return false;
    if (!bi_check(a(15), {B_MAT, B_REAL, B_COLVEC})) return false;
    for (int k : {16, 17})
        if (!bi_check(a(k), {B_MAT, B_ARRAY, B_REAL, B_SCALAR})) return false;
    for (int k : {18, 19, 20, 21})
        if (!bi_check(a(k), {B_MAT, B_REAL})) return false;
    for (int k : {23, 22})
        if (!bi_check(a(k), {B_MAT, B_ARRAY, B_REAL, B_SCALAR})) return false;
    return true;
}

// A whole number from lo to hi, else -1.
int wholein(double x, int lo, int hi) { return x == std::trunc(x) && x >= lo && x <= hi ? static_cast<int>(x) : -1; }

void robust(robustwk& r) {
    auto a = [](int k) { return bi_arg(NARGS, k - 1); };
    if (!kinds()) return;
    m_xrc = 0;
    const double dminus = bi_scalar(a(23));
    if (!(dminus >= 0 && dminus == std::trunc(dminus) && dminus < 2147483648.0)) return void(bi_fail(3300));
    r.minus = static_cast<int>(dminus);
    r.loneunit = wholein(bi_scalar(a(22)), 0, 3);
    if (r.loneunit < 0) return void(bi_fail(3300));
    r.sc = a(10);
    r.n = r.sc->rows;
    if (r.n == 0) return void(bi_fail(2000));
    const int neq = r.sc->cols;
    const mmatdf* eqend = a(12);
    if (eqend->rows != 1 || eqend->cols != neq) return void(bi_fail(3200));
    r.X = a(11);
    r.k = r.K = r.X->cols;
    if (r.k == 0) return void(bi_fail(100));
    if (r.X->rows != r.n) return void(bi_fail(3200));
    // Every column belongs to an equation: the ends rise from above 0 to exactly k.
    r.eqof.assign(r.k, 0);
    double last = 0;
    for (int e = 0; e < neq; e++) {
        const double x = bd_el(eqend, 0, e);
        if (!(x > last && x <= r.k)) return void(bi_fail(3200));
        for (int c = static_cast<int>(last); c < static_cast<int>(x); c++) r.eqof[c] = e;
        last = std::trunc(x);
    }
    if (last != r.k) return void(bi_fail(3200));
    const mmatdf* mark = a(13);
    if (mark->rows && (mark->rows != r.n || mark->cols != 1)) return void(bi_fail(3200));
    r.sub = a(14);
    if (r.sub->rows != r.n || r.sub->cols != 1) return void(bi_fail(3200));
    r.wt = a(15);
    if (r.wt->rows != r.n) return void(bi_fail(3200));
    r.wtype = wholein(bi_scalar(a(16)), 0, 2);
    if (r.wtype < 0) return void(bi_fail(3300));
    const double dL = bi_scalar(a(17));
    if (!(dL >= 1 && dL < 2147483648.0)) return void(bi_fail(3300));
    r.L = static_cast<int>(dL);
    const mmatdf *fpc = a(18), *strata = a(19), *unit = a(20), *post = a(21);
    if (strata->rows && (strata->rows != r.n || strata->cols > r.L)) return void(bi_fail(3200));
    auto stagecols = [&](const mmatdf* m) { return m->rows == r.n && (m->cols == r.L || m->cols == r.L - 1); };
    if (unit->rows && !stagecols(unit)) return void(bi_fail(3200));
    if (fpc->rows && (!stagecols(fpc) || fpc->cols == 0)) return void(bi_fail(3200));
    if (post->rows) {
        if (post->rows != r.n || post->cols != 2) return void(bi_fail(3200));
        r.npost = bd_maxid(post, 0);
        if (m_xrc) return;
        for (int i = 0; i < r.n; i++)
            if (!(bd_el(post, i, 0) >= 1)) return void(bi_fail(3300));
    }
    mmatdf *V = a(1), *Vsrs = a(2), *Vsrssub = a(3), *counts = a(4);
    if (!bd_tmpok(r.npost, r.k)) return;

    // The checks are done: the work vectors. The outputs are written at the end, when every
    // input has been read (an output may be the same object as an input or another output).
    const bool wantsrs = Vsrs->rows > 0, wantv = V->rows > 0;
    r.wantsrs = wantsrs && wantv;
    r.fpc = fpc->rows ? fpc : nullptr;
    r.strata = strata->rows ? strata : nullptr;
    r.unit = unit->rows ? unit : nullptr;
    r.mark = mark->rows ? mark : nullptr;
    r.post = post->rows ? post : nullptr;
    double census1 = 0;
    if (r.fpc) {
        census1 = 1;
        for (int i = 0; i < r.n && census1; i++) census1 = bd_el(fpc, i, 0) == 1;
    }
    if (wantv) {
        if (!r.start()) return;
        if (r.loneunit == LONE_CENTRE || !r.strata) r.meanscore.assign(r.k, 0);
    }
    r.totscore.assign(r.k, 0);
    if (r.post) {
        r.postsize.assign(r.npost, 0);
        r.postwsum.assign(r.npost, 0);
        r.posttot.assign(static_cast<size_t>(r.npost) * r.k, 0);
    }
    r.Vsrs.assign(wantsrs ? static_cast<size_t>(r.k) * r.k : 0, 0);
    r.Vsrssub = r.Vsrs;
    r.N = r.n;

    // The first pass: the weight totals (and the poststratum tables).
    if (!r.post) {
        for (int i = 0; i < r.n; i++) {
            const double w = bd_el(r.wt, i, 0);
            r.sumw += w;
            if (r.sp(i) > 0) {
                r.sumwsub += w;
                if (w != 0) r.nsub++;
            }
        }
    } else {
        bool allones = true;
        for (int i = 0; i < r.n; i++) {
            const int j = r.pid(i);
            const double size = bd_el(post, i, 1), w = bd_el(r.wt, i, 0);
            if (size < 0) return void(bi_fail(465));
            if (r.postsize[j] == 0)
                r.postsize[j] = size;
            else if (std::fabs(size - r.postsize[j]) / (size + 1) > 1e-7)
                return void(bi_fail(464));
            r.postwsum[j] += w;
            allones = allones && w == 1;
        }
        if (bi_break()) return;
        if (allones) {
            double tot = 0;
            for (double x : r.postsize) tot += x;
            r.postscale = tot / r.n;
            for (double& x : r.postwsum) x *= r.postscale;
        }
        for (int i = 0; i < r.n; i++) {
            const int j = r.pid(i);
            const double w = bd_el(r.wt, i, 0);
            // A poststratum whose weights total 0 adds nothing (its scores are 0 as well).
            const double f = r.postwsum[j] != 0 ? r.postscale * r.postsize[j] / r.postwsum[j] : 0;
            r.sumw += w * f;
            if (r.sp(i) > 0) {
                if (w != 0) r.nsub++;
                r.sumwsub += w * f;
                double* T = &r.posttot[static_cast<size_t>(j) * r.k];
                for (int c = 0; c < r.k; c++) {
                    const double y = bd_el(r.sc, i, r.eqof[c]) * bd_el(r.X, i, c);
                    r.totscore[c] += y * (f * w);
                    T[c] += y * (w * r.postscale);
                }
            }
        }
    }
    if (bi_break()) return;
    if (r.wtype == 1) {
        r.N = std::trunc(r.sumw);
        r.nsub = std::trunc(r.sumwsub);
    } else if (r.wtype == 2) {
        r.wratio = r.sumw / r.N;
    }
    r.memberwt = r.sumwsub;

    if (wantv) {
        if (!r.meanscore.empty()) {
            std::vector<double> u(r.k);
            for (int i = 0; i < r.n; i++) {
                const double w = r.weight(i);
                r.score(i, u.data());
                for (int c = 0; c < r.k; c++) r.meanscore[c] += w * u[c];
            }
            if (bi_break()) return;
            for (double& x : r.meanscore) x = r.sumw != 0 ? x / r.sumw : 0;
        }
        if (int rc = r.run()) return void(bi_fail(rc));
        // Finishing: the small-sample and weight scales, or zeros after a lone unit under rule 0.
        if (r.loneunit == LONE_ZERO && r.singleton) {
            std::fill(r.V.begin(), r.V.end(), 0.0);
            std::fill(r.Vsrs.begin(), r.Vsrs.end(), 0.0);
            std::fill(r.Vsrssub.begin(), r.Vsrssub.end(), 0.0);
        } else {
            double dof = r.minus > 1 ? (r.N - 1) / (r.N - r.minus) : 1;
            double srsdiv = (r.N - 1) * r.sumw, subdiv = r.sumwsub * (r.nsub - 1);
            if (r.wtype == 2) {
                const double q = r.wratio * r.wratio;
                dof /= q;
                srsdiv *= q;
                subdiv *= q;
            }
            for (double& x : r.V) x *= dof;
            for (double& x : r.Vsrs) x /= srsdiv;
            for (double& x : r.Vsrssub) x = r.nsub - 1 == 0 ? 0 : x / subdiv;
        }
    }
    if (r.wtype == 1) r.omitobs = std::trunc(r.omitwt);
    const std::vector<double> c = {r.N - r.omitobs, r.strata1, r.units1, r.sumw - r.omitwt, r.nsub, r.sumwsub,
                                   census1, static_cast<double>(r.singleton), r.omitted};
    const std::vector<double> zero(static_cast<size_t>(r.k) * r.k, 0.0);
    const int k = r.k;
    if ((wantv && (!bd_put(V, k, k, bd_full(r.V, k)) || !bd_put(a(7), 1, r.L, r.nstrata) ||
                   !bd_put(a(8), 1, r.L, r.nsingle) || !bd_put(a(9), 1, r.L, r.ncensus))) ||
        (wantsrs && (!bd_put(Vsrs, k, k, wantv ? bd_full(r.Vsrs, k) : zero) ||
                     !bd_put(Vsrssub, k, k, wantv ? bd_full(r.Vsrssub, k) : zero))) ||
        (r.post && (!bd_put(a(5), 1, r.npost, r.postsize) || !bd_put(a(6), 1, r.npost, r.postwsum))) ||
        !bd_put(counts, 1, 9, c))
        return;
}

void birobust(int n, int) { bd_run<robustwk>("_robust()", n, robust); }

}  // namespace

// The handler is installed at start-up and stays.
static const resetter reset_birobust({});

void install_birobust() {
    bi_install("_robust", birobust);
}

}  // namespace dorir
