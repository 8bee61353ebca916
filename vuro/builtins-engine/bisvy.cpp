// The built-in _svy(): survey totals, means and ratios of several variables in several groups,
// with their linearized design-based variance over a multi-stage design (bidesign.h),
// poststratification, direct standardization of means and ratios, and the variances under
// simple random sampling. Every result goes into the matrices the caller passes.
//
// Estimates: with k columns of Y and G groups, estimate j G + h is column j in group h (0-based)
// for totals and means; for ratios the columns come in (numerator, denominator) pairs and
// estimate i G + h is pair i in group h. The work totals T hold column j of group h at j G + h.
//
// Arguments: 1 b, 2 V, 3 Vsrs, 4 Vsrssub, 5 counts (1 x 10), 6 status, 7 nobs, 8 wsum, 9
// poststratum sizes, 10 poststratum weight totals, 11 standardizing weights (S x G), 12 standard
// stratum weight totals, 13-15 strata, singleton strata and census strata per stage, 16 type
// (1 total, 2 mean, 3 ratio), 17 Y, 18 marker, 19 group, 20 standard strata (id 1..S, weight),
// 21 rescale the standardizing weights within each group, 22 weights, 23 stages, 24 fpc, 25
// strata, 26 units, 27 poststrata (id 1..P, population size), 28 loneunit rule, 29 multiplier
// mode (totals only: every weight acts as 1 and the weight of a stratum's first observation is
// its multiplier).
#include <cmath>
#include <new>

#include "engine/base/reset.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/robsvy.h"
#include "vuro/builtins-engine/bidesign.h"
#include "vuro/compiler/vomat.h"

namespace dorir {

namespace {

using vec = std::vector<double>;

constexpr int NARGS = 29;
enum { TOTAL = 1, MEAN = 2, RATIO = 3 };

struct svywk : designwalk {
    const mmatdf *Y = nullptr, *group = nullptr, *stdm = nullptr, *wt = nullptr, *post = nullptr;
    int type = 0, k = 0, G = 0, S = 0, P = 0, stdbygroup = 0;
    bool multmode = false;
    vec T;                         // work totals, G k
    vec DT, PT, PG;                // standard-stratum, poststratum and poststratum-by-group tables
    vec stdw, stdW;                // S x G
    vec postsize, postwsum;        // P
    vec status, nobs, wsum;        // K
    vec Vsrs, Vsrssub, zbuf;       // K x K lower triangles
    double c = 1;                  // the post scale factor
    double Ttot = 0;               // the weight of every observation
    double ingroupnz = 0, ingroupz = 0, ingroupwt = 0;

    int gid(int i) const { return bd_id(bd_el(group, i, 0)) - 1; }
    int pid(int i) const { return bd_id(bd_el(post, i, 0)) - 1; }
    int sid(int i) const { return bd_id(bd_el(stdm, i, 0)) - 1; }
    double y(int i, int j) const { return bd_el(Y, i, j); }
    int prow(int p, int s) const { return stdm ? p + P * s : p; }
    size_t gk() const { return static_cast<size_t>(G) * k; }

    double weight(int i) const override { return multmode ? 1 : post ? bd_el(wt, i, 0) * c : bd_el(wt, i, 0); }
    bool member(int i) const override { return gid(i) >= 0 && weight(i) != 0; }
    bool inunits(int i) const override {
        const int g = gid(i);
        return g < 0 || wsum[g] != 0;
    }
    double factor(int first, double m) const override {
        if (!multmode) return m >= 2 ? m / (m - 1) : 1;
        const double a = bd_el(wt, first, 0);
        return a == 1 && m >= 2 ? (m - 1) / m : a;
    }
    bool nostrcentre(double m, double* centre) const override {
        if (multmode) return false;
        for (int e = 0; e < K; e++) centre[e] = meanscore[e] * Ttot / m;
        return true;
    }
    void srs(int i, double w, const double* z) override {
        if (type != TOTAL) {
            addV0(K, z, Vsrs.data(), w, K);
            return;
        }
        zbuf.assign(z, z + K);
        addV(K, zbuf.data(), T.data(), Vsrs.data(), Ttot, w, K);
        const int g = gid(i);
        if (g < 0) return;
        zbuf.assign(z, z + K);
        vec a(K, 0.0);
        for (int e = 0; e < K; e++)
            if ((G > 1 ? e % G : 0) == g) a[e] = T[e];
        addV(K, zbuf.data(), a.data(), Vsrssub.data(), wsum[g], w, K);
    }
    void score(int i, double* u) override;
};

// The linearized contribution of observation i to every estimate.
void svywk::score(int i, double* u) {
    std::fill(u, u + K, 0.0);
    const int g = gid(i);
    double F = 0, Wp = 0;
    int p = 0;
    if (post) {
        p = pid(i);
        Wp = postwsum[p];
        if (Wp == 0) return;
        F = postsize[p] / (Wp * Wp);
    } else if (g < 0) {
        return;
    }
    const int s = stdm && g >= 0 ? sid(i) : -1;
    auto pt = [&](int row, size_t e) { return PT[row * gk() + e]; };
    auto dt = [&](int q, size_t e) { return DT[q * gk() + e]; };
    if (type == TOTAL) {
        for (int j = 0; j < k; j++)
            for (int h = 0; h < G; h++) {
                const size_t e = static_cast<size_t>(j) * G + h;
                if (!post) {
                    u[e] = h == g ? y(i, j) : 0;
                    continue;
                }
                // The poststratum's total over every standard stratum.
                double tp = 0;
                for (int q = 0; q < (stdm ? S : 1); q++) tp += pt(prow(p, q), e);
                u[e] = ((h == g ? y(i, j) * Wp : 0) - tp) * F;
            }
        return;
    }
    if (type == MEAN) {
        for (int j = 0; j < k; j++)
            for (int h = 0; h < G; h++) {
                const size_t e = static_cast<size_t>(j) * G + h;
                const bool own = h == g;
                if (!post && !own) continue;
                if (!post && !stdm) {
                    const double W = wsum[g];
                    if (W != 0) u[e] = (y(i, j) * W - T[e]) / (W * W);
                } else if (!post) {
                    const double W = stdW[s * G + g];
                    if (W != 0) u[e] = stdw[s * G + g] * (y(i, j) * W - dt(s, e)) / (W * W);
                } else if (!stdm) {
                    const double W = wsum[h];
                    if (W == 0) continue;
                    const double t = own ? y(i, j) * Wp - pt(p, e) : -pt(p, e);
                    const double o = own ? Wp - PG[p * G + h] : -PG[p * G + h];
                    u[e] = (t * W - o * T[e]) * F / (W * W);
                } else {
                    double sum = 0;
                    for (int q = 0; q < S; q++) {
                        const double W = stdW[q * G + h];
                        if (W == 0) continue;
                        const int row = prow(p, q);
                        const bool mine = q == s && own;
                        const double t = mine ? y(i, j) * Wp - pt(row, e) : -pt(row, e);
                        const double o = mine ? Wp - PG[row * G + h] : -PG[row * G + h];
                        sum += F * stdw[q * G + h] * (t * W - o * dt(q, e)) / (W * W);
                    }
                    u[e] = sum;
                }
            }
        return;
    }
    for (int r = 0; r < k / 2; r++)
        for (int h = 0; h < G; h++) {
            const size_t e = static_cast<size_t>(r) * G + h, en = static_cast<size_t>(2 * r) * G + h,
                         ed = static_cast<size_t>(2 * r + 1) * G + h;
            const bool own = h == g;
            if (!post && !own) continue;
            const double yn = y(i, 2 * r), yd = y(i, 2 * r + 1);
            if (!post && !stdm) {
                // A zero denominator total (status 4) gives no score.
                const double D = T[ed];
                if (D != 0) u[e] = (D * yn - yd * T[en]) / (D * D);
            } else if (!post) {
                const double D = dt(s, ed);
                if (D != 0) u[e] = stdw[s * G + g] * (D * yn - yd * dt(s, en)) / (D * D);
            } else if (!stdm) {
                const double D = T[ed];
                if (D == 0) continue;
                const double a = own ? yn * Wp - pt(p, en) : -pt(p, en);
                const double b = own ? yd * Wp - pt(p, ed) : -pt(p, ed);
                u[e] = (a * D - b * T[en]) * F / (D * D);
            } else {
                double sum = 0;
                for (int q = 0; q < S; q++) {
                    const double D = dt(q, ed);
                    if (D == 0) continue;
                    const int row = prow(p, q);
                    const bool mine = q == s && own;
                    const double a = mine ? Wp * yn - pt(row, en) : -pt(row, en);
                    const double b = mine ? Wp * yd - pt(row, ed) : -pt(row, ed);
                    sum += F * stdw[q * G + h] * (a * D - b * dt(q, en)) / (D * D);
                }
                u[e] = sum;
            }
        }
}

bool kinds() {
    for (int a = 1; a <= NARGS; a++) {
        const mmatdf* m = bi_arg(NARGS, a - 1);
        const bool scalar = a == 16 || a == 21 || a == 23 || a == 28 || a == 29;
        const bool viewok = (a >= 17 && a <= 20) || a == 22 || (a >= 24 && a <= 27);
        if (!bi_check(m, {B_MAT})) return false;
        if (!viewok && !bi_check(m, {B_ARRAY})) return false;
        if (!bi_check(m, {B_REAL})) return false;
        if (scalar && !bi_check(m, {B_SCALAR})) return false;
        if (a == 22 && !bi_check(m, {B_COLVEC})) return false;
    }
    return true;
}

// Differs beyond the relative tolerance of the constancy checks.
bool differs(double x, double v) { return std::fabs(x - v) / (x + 1) > 1e-7; }

// The finished matrix of a lower triangle L (order K), with the invalid estimates' entries.
vec finish(const vec& L, int K, const std::vector<bool>& invalid) {
    vec out(L.size());
    double* d = out.data();
    for (int i = 0; i < K; i++) {
        for (int J = 0; J < i; J++) {
            const double v = invalid[i] ? 0 : L[static_cast<size_t>(i) * K + J];
            d[J * K + i] = v;
            d[i * K + J] = v;
        }
        d[i * K + i] = invalid[i] ? 0 : L[static_cast<size_t>(i) * K + i];
    }
    return out;
}

void svy(svywk& r) {
    auto a = [](int k) { return bi_arg(NARGS, k - 1); };
    if (!kinds()) return;
    m_xrc = 0;
    const double lone = bi_scalar(a(28));
    if (!(lone == std::trunc(lone) && lone >= 0 && lone <= 3)) return void(bi_fail(3300));
    r.loneunit = static_cast<int>(lone);
    const double dtype = bi_scalar(a(16));
    if (!(dtype >= 1 && dtype < 4)) return void(bi_fail(198));
    r.type = static_cast<int>(dtype);
    r.Y = a(17);
    r.n = r.Y->rows;
    r.k = r.Y->cols;
    if (r.n == 0) return void(bi_fail(2000));
    if (r.k == 0) return void(bi_fail(100));
    if (r.type == RATIO && r.k % 2) return void(bi_fail(3300));
    const mmatdf* mark = a(18);
    r.group = a(19);
    if ((mark->rows && (mark->rows != r.n || mark->cols != 1)) || r.group->rows != r.n || r.group->cols != 1)
        return void(bi_fail(3200));
    r.G = bd_maxid(r.group, 0);
    if (m_xrc) return;
    if (r.G <= 0) return void(bi_fail(2000));
    if (!bd_tmpok(r.G, r.k)) return;
    r.K = r.type == RATIO ? r.G * (r.k / 2) : r.G * r.k;
    const mmatdf* stdarg = a(20);
    if (stdarg->rows) {
        if (stdarg->rows != r.n || stdarg->cols != 2) return void(bi_fail(3200));
        const double bg = bi_scalar(a(21));
        r.stdbygroup = bg != 0;
        r.S = bd_maxid(stdarg, 0);
        if (m_xrc) return;
        // Every observation inside a group needs a standard stratum from 1 to S.
        for (int i = 0; i < r.n; i++)
            if (bd_id(bd_el(r.group, i, 0)) >= 1 && !(bd_el(stdarg, i, 0) >= 1)) return void(bi_fail(3300));
        if (!bd_tmpok(r.S, static_cast<i64>(r.G) * r.k)) return;
    }
    r.wt = a(22);
    if (r.wt->rows != r.n) return void(bi_fail(3200));
    const double dL = bi_scalar(a(23));
    if (!(dL >= 1 && dL < 2147483648.0)) return void(bi_fail(3300));
    r.L = static_cast<int>(dL);
    const mmatdf *fpc = a(24), *strata = a(25), *unit = a(26), *post = a(27);
    auto stagecols = [&](const mmatdf* m) { return m->rows == r.n && (m->cols == r.L || m->cols == r.L - 1); };
    if ((strata->rows && (strata->rows != r.n || strata->cols > r.L)) || (unit->rows && !stagecols(unit)) ||
        (fpc->rows && (!stagecols(fpc) || fpc->cols == 0)))
        return void(bi_fail(3200));
    if (post->rows) {
        if (post->rows != r.n || post->cols != 2) return void(bi_fail(3200));
        r.P = bd_maxid(post, 0);
        if (m_xrc) return;
        for (int i = 0; i < r.n; i++)
            if (!(bd_el(post, i, 0) >= 1)) return void(bi_fail(3300));
        if (!bd_tmpok(static_cast<i64>(r.P) * std::max(r.S, 1), static_cast<i64>(r.G) * r.k)) return;
    }
    const double mm = bi_scalar(a(29));
    r.multmode = mm != 0 && mm < misval;
    if (r.multmode && r.type != TOTAL) return void(bi_fail(198));
    mmatdf *b = a(1), *V = a(2), *Vsrs = a(3), *Vsrssub = a(4), *counts = a(5);
    if (!bd_tmpok(r.K, r.K)) return;

    // The checks are done: the work tables. The outputs are written at the end, when every
    // input has been read (an output may be the same object as an input or another output).
    const bool wantsrs = Vsrs->rows > 0, wantv = V->rows > 0 || wantsrs;
    r.T.assign(r.gk(), 0);
    r.status.assign(r.K, 0);
    r.nobs.assign(r.K, 0);
    r.wsum.assign(r.K, 0);
    if (stdarg->rows) {
        r.stdm = stdarg;
        r.DT.assign(static_cast<size_t>(r.S) * r.gk(), 0);
        r.stdw.assign(static_cast<size_t>(r.S) * r.G, 0);
        r.stdW = r.stdw;
    }
    r.fpc = fpc->rows ? fpc : nullptr;
    r.strata = strata->rows ? strata : nullptr;
    r.unit = unit->rows ? unit : nullptr;
    r.mark = mark->rows ? mark : nullptr;
    double census1 = 0;
    if (r.fpc) {
        census1 = 1;
        for (int i = 0; i < r.n && census1; i++) census1 = bd_el(fpc, i, 0) == 1;
    }
    if (wantv) {
        if (!r.start()) return;
        if (r.loneunit == LONE_CENTRE || !r.strata) r.meanscore.assign(r.K, 0);
        r.wantsrs = wantsrs;
    }
    if (post->rows) {
        r.post = post;
        const size_t rows = static_cast<size_t>(r.P) * std::max(r.S, 1);
        r.PT.assign(rows * r.gk(), 0);
        r.PG.assign(rows * r.G, 0);
        r.postsize.assign(r.P, 0);
        r.postwsum.assign(r.P, 0);
    }
    r.Vsrs.assign(wantsrs ? static_cast<size_t>(r.K) * r.K : 0, 0);
    r.Vsrssub = r.Vsrs;

    // Poststratification: the sizes and weight totals; unweighted data stand for the population.
    if (r.post) {
        bool allones = true;
        for (int i = 0; i < r.n; i++) {
            const int p = r.pid(i);
            const double size = bd_el(post, i, 1), w = bd_el(r.wt, i, 0);
            if (size < 0) return void(bi_fail(465));
            if (r.postsize[p] == 0)
                r.postsize[p] = size;
            else if (differs(size, r.postsize[p]))
                return void(bi_fail(464));
            r.postwsum[p] += w;
            allones = allones && w == 1;
        }
        if (bi_break()) return;
        if (allones) {
            double tot = 0;
            for (double x : r.postsize) tot += x;
            r.c = tot / r.n;
            for (double& x : r.postwsum) x *= r.c;
        }
    }
    // The first pass: totals, group sizes and the standard-stratum and poststratum tables.
    for (int i = 0; i < r.n; i++) {
        const double w = bd_el(r.wt, i, 0);
        const int g = r.gid(i);
        int p = 0, s = 0;
        double adj = w;
        if (r.post) {
            p = r.pid(i);
            // A poststratum whose weights total 0 adds nothing.
            adj = r.postwsum[p] != 0 ? r.c * r.postsize[p] / r.postwsum[p] * w : 0;
        }
        if (g >= 0) {
            if (w != 0)
                r.nobs[g]++, r.ingroupnz++;
            else
                r.ingroupz++;
            if (r.stdm) {
                s = r.sid(i);
                const double sw = bd_el(stdarg, i, 1);
                if (sw < 0) return void(bi_fail(467));
                double& cell = r.stdw[static_cast<size_t>(s) * r.G + g];
                if (cell != 0 && differs(sw, cell)) return void(bi_fail(466));
                if (cell == 0) cell = sw;
                r.stdW[static_cast<size_t>(s) * r.G + g] += adj;
            }
            const int row = r.prow(p, s);
            if (r.post) r.PG[static_cast<size_t>(row) * r.G + g] += w * r.c;
            r.wsum[g] += adj;
            for (int j = 0; j < r.k; j++) {
                const size_t e = static_cast<size_t>(j) * r.G + g;
                const double yj = r.y(i, j);
                r.T[e] += yj * adj;
                if (r.post) r.PT[row * r.gk() + e] += yj * w * r.c;
                if (r.stdm) r.DT[s * r.gk() + e] += yj * adj;
            }
            r.ingroupwt += adj;
        }
        r.Ttot += adj;
    }
    if (bi_break()) return;
    if (r.stdm) {
        // Standardizing weights that sum to 1 within each group, or over the whole table.
        auto rescale = [&](int h0, int h1) {
            double m = 0;
            for (int s = 0; s < r.S; s++)
                for (int h = h0; h < h1; h++) m += r.stdw[static_cast<size_t>(s) * r.G + h];
            for (int s = 0; s < r.S; s++)
                for (int h = h0; h < h1; h++) {
                    double& x = r.stdw[static_cast<size_t>(s) * r.G + h];
                    x = m != 0 ? x / m : 1;
                }
        };
        if (r.stdbygroup) {
            for (int h = 0; h < r.G; h++) rescale(h, h + 1);
        } else {
            if (bi_break()) return;
            rescale(0, r.G);
        }
    }
    // Groups without weight; the group values copied to every block of estimates.
    const int B = r.type == RATIO ? r.k / 2 : r.k;
    for (int h = 0; h < r.G; h++) {
        if (r.wsum[h] == 0) r.status[h] = 3;
        for (int v = 1; v < B; v++) {
            r.nobs[v * r.G + h] = r.nobs[h];
            r.wsum[v * r.G + h] = r.wsum[h];
            r.status[v * r.G + h] = r.status[h];
        }
    }

    if (wantv) {
        r.memberwt = r.ingroupwt;
        if (!r.meanscore.empty()) {
            vec u(r.K);
            for (int i = 0; i < r.n; i++) {
                const double x = r.post ? bd_el(r.wt, i, 0) * r.c : bd_el(r.wt, i, 0);
                if (x == 0) continue;
                r.score(i, u.data());
                for (int e = 0; e < r.K; e++) r.meanscore[e] += x * u[e];
            }
            if (bi_break()) return;
            for (double& x : r.meanscore) x = r.Ttot != 0 ? x / r.Ttot : 0;
        }
        if (int rc = r.run()) return void(bi_fail(rc));
        // Finishing: invalid estimates, the SRS scales, the mirror.
        const double N1 = r.n - 1 - r.ingroupz;
        const double D = r.type == TOTAL ? r.Ttot * N1 : r.Ttot / N1;
        std::vector<bool> invalid(r.K);
        const int K = r.K;
        for (int i = 0; i < K; i++) {
            invalid[i] = r.status[i] != 0 || (r.loneunit == LONE_ZERO && r.singleton);
            const int h = i % r.G;
            const double nh = r.G > 1 ? r.nobs[h] : r.ingroupnz, Wh = r.G > 1 ? r.wsum[h] : r.ingroupwt;
            const double q = nh - 1;
            if (!wantsrs) continue;
            // Column i of the upper triangle is row i of the lower one, up to the diagonal. A
            // group with fewer than two observations has no SRS variance within it.
            for (int J = 0; J <= i; J++) {
                double& s = r.Vsrs[static_cast<size_t>(i) * K + J];
                double& t = r.Vsrssub[static_cast<size_t>(i) * K + J];
                if (r.type == TOTAL) {
                    s /= D;
                    t = q < 1 ? 0 : t / (Wh * q);
                } else {
                    t = q < 1 ? 0 : Wh * s / q;
                    s *= D;
                }
            }
        }
        r.V = finish(r.V, K, invalid);
        if (wantsrs) {
            r.Vsrs = finish(r.Vsrs, K, invalid);
            r.Vsrssub = finish(r.Vsrssub, K, invalid);
        }
    }
    // The point estimates.
    vec est(r.K, 0.0);
    for (int e = 0; e < r.K; e++) {
        const int h = e % r.G, v = e / r.G;
        if (r.type == TOTAL) {
            est[e] = r.T[e];
        } else if (r.type == MEAN && !r.stdm) {
            est[e] = r.wsum[e] != 0 ? r.T[e] / r.wsum[e] : 0;
        } else if (r.type == MEAN) {
            double sum = 0;
            for (int s = 0; s < r.S; s++) {
                const double W = r.stdW[static_cast<size_t>(s) * r.G + h];
                if (W != 0) sum += r.stdw[static_cast<size_t>(s) * r.G + h] * r.DT[s * r.gk() + e] / W;
            }
            est[e] = sum;
        } else {
            const size_t en = static_cast<size_t>(2 * v) * r.G + h, ed = static_cast<size_t>(2 * v + 1) * r.G + h;
            if (!r.stdm) {
                if (r.T[ed] != 0)
                    est[e] = r.T[en] / r.T[ed];
                else if (r.status[e] == 0)
                    r.status[e] = 4;
            } else {
                double sum = 0;
                for (int s = 0; s < r.S; s++) {
                    const double Dd = r.DT[s * r.gk() + ed];
                    if (Dd != 0) sum += r.stdw[static_cast<size_t>(s) * r.G + h] * r.DT[s * r.gk() + en] / Dd;
                }
                est[e] = sum;
            }
        }
    }
    const vec cnt = {r.n - r.omitobs, static_cast<double>(r.G), r.strata1, r.units1, r.Ttot - r.omitwt,
                     r.ingroupnz, r.ingroupwt, census1, static_cast<double>(r.singleton), r.omitted};
    const int K = r.K;
    if (!bd_put(b, 1, K, est) || !bd_put(a(6), 1, K, r.status) || !bd_put(a(7), 1, K, r.nobs) ||
        !bd_put(a(8), 1, K, r.wsum) ||
        (wantv && (!bd_put(V, K, K, r.V) || !bd_put(a(13), 1, r.L, r.nstrata) || !bd_put(a(14), 1, r.L, r.nsingle) ||
                   !bd_put(a(15), 1, r.L, r.ncensus))) ||
        (wantsrs && (!bd_put(Vsrs, K, K, r.Vsrs) || !bd_put(Vsrssub, K, K, r.Vsrssub))) ||
        (r.post && (!bd_put(a(9), 1, r.P, r.postsize) || !bd_put(a(10), 1, r.P, r.postwsum))) ||
        (r.stdm && (!bd_put(a(11), r.S, r.G, r.stdw) || !bd_put(a(12), r.S, r.G, r.stdW))) || !bd_put(counts, 1, 10, cnt))
        return;
}

void bisvy(int n, int) { bd_run<svywk>("_svy()", n, svy); }

}  // namespace

// The handler is installed at start-up and stays.
static const resetter reset_bisvy({});

void install_bisvy() {
    bi_install("_svy", bisvy);
}

}  // namespace dorir
