// The random-effects machinery: the Gauss-Hermite rule against a Newton solution in 64-bit
// mantissa arithmetic; the panel likelihoods' analytic gradient and Hessian against
// Richardson-extrapolated central differences of the log likelihood, for the six models, the
// ordinary and the adaptive rule, one and eight points; the Mills ratio's tail series; the
// accuracy of the evaluators and the fits against the same quadrature sum in long double; Break
// and refused memory in the commands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/estimation/panel/ghquad.h"
#include "engine/estimation/panel/reinteg.h"
#include "engine/estimation/panel/relik.h"
#include "datakit.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/matrix/matstore.h"
#include "harness.h"

using namespace dorir;

namespace {

// The log relative error: the number of agreeing significant digits of x against ref.
double lre(double x, double ref) {
    if (x == ref) return 17;
    const double d = ref == 0 ? std::fabs(x) : std::fabs(x - ref) / std::fabs(ref);
    return std::min(17.0, -std::log10(d));
}

// The n-point rule by Newton's method in long double on the same recurrence, from the double
// roots.
void refrule(int n, const std::vector<double>& x0, std::vector<long double>& x, std::vector<long double>& w) {
    x.assign(static_cast<size_t>(n), 0);
    w.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; i++) {
        long double z = x0[static_cast<size_t>(i)], pp = 0;
        for (int it = 0; it < 8; it++) {
            long double p0 = 0, p1 = std::pow(static_cast<long double>(M_PI), -0.25L);
            for (int j = 1; j <= n; j++) {
                const long double p2 = std::sqrt(2.0L / j) * z * p1 - std::sqrt((j - 1.0L) / j) * p0;
                p0 = p1;
                p1 = p2;
            }
            pp = std::sqrt(2.0L * n) * p0;
            z -= p1 / pp;
        }
        x[static_cast<size_t>(i)] = z;
        w[static_cast<size_t>(i)] = 2 / (pp * pp);
    }
}

}  // namespace

TEST(XtreQuad, NodesAndWeightsAgreeWithExtendedPrecision) {
    double worst = 17;
    for (int n = 1; n <= 100; n++) {
        std::vector<double> x, w;
        ASSERT_EQ(getquad(n, x, w), 0) << n;
        std::vector<long double> rx, rw;
        refrule(n, x, rx, rw);
        long double sum = 0;
        for (int i = 0; i < n; i++) {
            if (i > 0) {
                EXPECT_LT(x[static_cast<size_t>(i)], x[static_cast<size_t>(i) - 1]) << n;
            }
            if (2 * i + 1 != n) {
                EXPECT_EQ(x[static_cast<size_t>(i)], -x[static_cast<size_t>(n - 1 - i)]) << n;
            }
            if (2 * i + 1 != n) worst = std::min(worst, lre(x[static_cast<size_t>(i)], static_cast<double>(rx[static_cast<size_t>(i)])));
            worst = std::min(worst, lre(w[static_cast<size_t>(i)], static_cast<double>(rw[static_cast<size_t>(i)])));
            sum += w[static_cast<size_t>(i)];
        }
        EXPECT_NEAR(static_cast<double>(sum), std::sqrt(M_PI), 4e-15) << n;
        if (n % 2 == 1) {
            EXPECT_LT(std::fabs(x[static_cast<size_t>(n / 2)]), 1e-15) << n;
        }
    }
    EXPECT_GE(worst, 13) << "worst LRE of the rule over n = 1..100";
    RecordProperty("worst_lre", std::to_string(worst));
    // Known rules: n = 1, 2, 3.
    std::vector<double> x, w;
    ASSERT_EQ(getquad(1, x, w), 0);
    EXPECT_EQ(x[0], 0);
    EXPECT_NEAR(w[0], std::sqrt(M_PI), 1e-15);
    ASSERT_EQ(getquad(2, x, w), 0);
    EXPECT_NEAR(x[0], 1 / std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(w[1], std::sqrt(M_PI) / 2, 1e-15);
    ASSERT_EQ(getquad(3, x, w), 0);
    EXPECT_NEAR(x[0], std::sqrt(1.5), 1e-15);
    EXPECT_NEAR(w[1], 2 * std::sqrt(M_PI) / 3, 1e-15);
    ASSERT_EQ(getquad(0, x, w), 0);
    EXPECT_TRUE(x.empty());
}

TEST(XtreMills, SeriesTailAndCentre) {
    EXPECT_NEAR(millsratio(1, 0), 0.7978845608028654, 1e-15);
    EXPECT_NEAR(millsratio(1, -40), 40.02495, 1e-4);
    EXPECT_NEAR(millsratio(-1, 40), -40.02495, 1e-4);
    // Both sides of the switch to the series agree.
    EXPECT_NEAR(millsratio(1, -30.0000001) / millsratio(1, -29.9999999), 1, 1e-8);
}

namespace {

// Three panels of 3, 2 and 4 observations with a covariate and a constant.
redatadf panels(int model) {
    redatadf d;
    const std::vector<double> x = {.5, -1, 1.5, .2, -.4, 1, 2, -.5, .3};
    const std::vector<double> y = {1, 0, 1, 0, 2, 1, 3, 0, 1};
    d.n = 9;
    d.nb = 2;
    d.pstart = {0, 3, 5, 9};
    d.pw = {1, 2, 0.5};
    d.plogf = {0, 0, 0};
    for (int t = 0; t < d.n; t++) {
        const double yy = y[static_cast<size_t>(t)];
        d.y.push_back(model == RE_INTREG || model == RE_REGRESS ? yy + x[static_cast<size_t>(t)] : yy);
        d.y2.push_back(yy + x[static_cast<size_t>(t)] + 0.75);
        d.lgy.push_back(std::lgamma(yy + 1));
        d.q.push_back(yy == 0 ? -1 : 1);
        d.ctype.push_back(static_cast<i8>(t % 4));
        d.Z.push_back(x[static_cast<size_t>(t)]);
        d.Z.push_back(1);
    }
    d.eta.assign(static_cast<size_t>(d.n), 0);
    return d;
}

// The total over the panels: ll = sum w lnS, with g and H of ll (H full, npar x npar).
struct total {
    double ll = 0;
    std::vector<double> g, H;
    int status = 0;
};

total evaluate(redfdf& r, const std::vector<double>& b, const renodedf& nd, int floormode) {
    redatadf& d = *r.data;
    relinpred(&d, b.data(), 0);
    const int npar = static_cast<int>(b.size());
    total t;
    t.g.assign(static_cast<size_t>(npar), 0);
    t.H.assign(static_cast<size_t>(npar * npar), 0);
    if (r.model == RE_REGRESS) {
        std::vector<double> V(static_cast<size_t>(npar * npar), 0);
        for (int p = 0; p < d.npanels(); p++) funcregress(r, p, b.data(), 1, &t.ll, t.g.data(), V.data(), npar);
        for (int i = 0; i < npar; i++) {
            t.g[static_cast<size_t>(i)] = -t.g[static_cast<size_t>(i)];
            for (int j = 0; j < npar; j++) t.H[static_cast<size_t>(i * npar + j)] = -V[static_cast<size_t>(std::min(i, j) * npar + std::max(i, j))];
        }
        return t;
    }
    repaneldf o;
    for (int p = 0; p < d.npanels(); p++) {
        EXPECT_EQ(repanel(r, p, b.data(), nd, 1, floormode, false, &o), 0);
        if (o.status) {
            t.status = o.status;
            continue;
        }
        const double w = d.pw[static_cast<size_t>(p)];
        t.ll += w * o.lnS;
        for (int i = 0; i < npar * npar; i++) t.H[static_cast<size_t>(i)] += w * o.H[static_cast<size_t>(i)];
        for (int i = 0; i < npar; i++) t.g[static_cast<size_t>(i)] += w * o.g[static_cast<size_t>(i)];
    }
    return t;
}

// Richardson-extrapolated central difference of f at b along i.
double diff(const std::function<double(const std::vector<double>&)>& f, std::vector<double> b, int i, double h) {
    auto cd = [&](double s) {
        std::vector<double> bp = b, bm = b;
        bp[static_cast<size_t>(i)] += s;
        bm[static_cast<size_t>(i)] -= s;
        return (f(bp) - f(bm)) / (2 * s);
    };
    return (4 * cd(h / 2) - cd(h)) / 3;
}

}  // namespace

// For each model, rule and size, the analytic gradient and Hessian equal the differences.
TEST(XtreLik, DerivativesEqualDifferences) {
    testkit::boot();
    for (int model : {RE_PROBIT, RE_LOGIT, RE_CLOGLOG, RE_POISSON, RE_INTREG, RE_REGRESS}) {
        for (int nq : {1, 8}) {
            for (int adaptive : {0, 1}) {
                if (model == RE_REGRESS && (nq == 1 || adaptive)) continue;
                SCOPED_TRACE("model " + std::to_string(model) + " quad " + std::to_string(nq) + " adaptive " + std::to_string(adaptive));
                redatadf d = panels(model);
                redfdf r;
                r.model = model;
                r.anc = 2;
                r.nquad = nq;
                ASSERT_EQ(getquad(nq, r.node, r.wt), 0);
                r.data = &d;
                keep<redfdf*> cur(redf_p, &r);
                renodedf nd;
                if (adaptive) {
                    nd.adaptive = 1;
                    nd.s = 0.7;
                    nd.mu = 0.2;
                }
                std::vector<double> b = {0.4, -0.3, 0.2};
                if (model == RE_INTREG || model == RE_REGRESS) b = {0.4, -0.3, 0.8, -1.1};
                const int npar = static_cast<int>(b.size());
                const total t = evaluate(r, b, nd, 0);
                ASSERT_EQ(t.status, 0);
                auto ll = [&](const std::vector<double>& bb) { return evaluate(r, bb, nd, 0).ll; };
                for (int i = 0; i < npar; i++) {
                    const double gi = diff(ll, b, i, 1e-3);
                    EXPECT_NEAR(t.g[static_cast<size_t>(i)], gi, 1e-7 * (1 + std::fabs(gi))) << "g " << i;
                    auto gj = [&](int j) { return [&, j](const std::vector<double>& bb) { return evaluate(r, bb, nd, 0).g[static_cast<size_t>(j)]; }; };
                    for (int j = 0; j < npar; j++) {
                        const double hij = diff(gj(j), b, i, 1e-3);
                        EXPECT_NEAR(t.H[static_cast<size_t>(i * npar + j)], hij, 1e-7 * (1 + std::fabs(hij))) << "H " << i << "," << j;
                    }
                }
            }
        }
    }
}

// ---- accuracy against the same quadrature sum in 64-bit mantissa arithmetic -------------------

namespace {

using LD = long double;

// The quadrature log likelihood of the panels in long double: the engine's rule, the ordinary
// or the adaptive nodes, the same model; nothing of the engine's likelihood code is used.
struct ldsum {
    const redatadf* d;
    int model;
    std::vector<LD> node, wt;
    bool adaptive = false;
    LD s = 1, mu = 0;

    static LD lnPhi(LD z) { return std::log(0.5L * std::erfc(-z / std::sqrt(2.0L))); }
    LD logp(size_t t, LD z) const {
        const LD q = d->q[t];
        switch (model) {
        case RE_PROBIT:
            return lnPhi(q * z);
        case RE_LOGIT:
            return -std::log1p(std::exp(-q * z));
        case RE_CLOGLOG:
            return q > 0 ? std::log(-std::expm1(-std::exp(z))) : -std::exp(z);
        default: {
            const LD y = d->y[t];
            return y * z - std::exp(z) - std::lgamma(y + 1);
        }
        }
    }
    LD operator()(const std::vector<LD>& b) const {
        const size_t nb = static_cast<size_t>(d->nb);
        const LD sigu = std::exp(b[nb] / 2), pi = 3.14159265358979323846264338327950288L;
        LD total = 0;
        for (int p = 0; p < d->npanels(); p++) {
            LD S = 0;
            for (size_t k = 0; k < node.size(); k++) {
                const LD x = adaptive ? mu + std::sqrt(2.0L) * s * node[k] : std::sqrt(2.0L) * sigu * node[k];
                LD l = 0;
                for (int t = d->pstart[static_cast<size_t>(p)]; t < d->pstart[static_cast<size_t>(p) + 1]; t++) {
                    LD eta = 0;
                    for (size_t j = 0; j < nb; j++) eta += b[j] * static_cast<LD>(d->Z[static_cast<size_t>(t) * nb + j]);
                    l += logp(static_cast<size_t>(t), eta + x);
                }
                LD term = wt[k] * std::exp(l);
                if (adaptive) term *= s * std::exp(node[k] * node[k]) * std::exp(-x * x / (2 * sigu * sigu)) / sigu;
                S += term;
            }
            total += static_cast<LD>(d->pw[static_cast<size_t>(p)]) * std::log(S / std::sqrt(pi));
        }
        return total;
    }
};

// Richardson's table over central differences of steps h = 1/32 ... 1/256: error of order h^8,
// with rounding of order 1e-19 |f| / h^2.
template <typename F>
LD rich(F d) {
    LD t[4];
    for (int i = 0; i < 4; i++) t[i] = d(std::ldexp(1.0L, -5 - i));
    for (int level = 1; level < 4; level++) {
        const LD m = std::ldexp(1.0L, 2 * level);
        for (int i = 3; i >= level; i--) t[i] = (m * t[i] - t[i - 1]) / (m - 1);
    }
    return t[3];
}

// Central differences of f at b, extrapolated: the gradient and the Hessian.
void lddiff(const ldsum& f, const std::vector<LD>& b, std::vector<LD>* g, std::vector<LD>* H) {
    const size_t n = b.size();
    g->assign(n, 0);
    H->assign(n * n, 0);
    auto at = [&](size_t i, LD hi, size_t j, LD hj) {
        std::vector<LD> c = b;
        c[i] += hi;
        c[j] += hj;
        return f(c);
    };
    for (size_t i = 0; i < n; i++) {
        auto d1 = [&](LD h) { return (at(i, h, i, 0) - at(i, -h, i, 0)) / (2 * h); };
        (*g)[i] = rich(d1);
        for (size_t j = i; j < n; j++) {
            auto d2 = [&](LD h) { return (at(i, h, j, h) - at(i, h, j, -h) - at(i, -h, j, h) + at(i, -h, j, -h)) / (4 * h * h); };
            (*H)[i * n + j] = (*H)[j * n + i] = rich(d2);
        }
    }
}

// The LRE of x against ref, an element of a vector or matrix of the given scale (so that an
// element near 0 is judged by its absolute error against the scale).
double lrescaled(double x, LD ref, LD scale) {
    const LD den = std::max(std::fabs(ref), scale * 1e-3L);
    const LD d = std::fabs(static_cast<LD>(x) - ref);
    return d == 0 ? 17.0 : std::min(17.0, static_cast<double>(-std::log10(d / den)));
}

// Fifty panels of four observations with two covariates and the constant.
redatadf accdata(int model) {
    redatadf d;
    d.nb = 3;
    d.n = 200;
    for (int t = 0; t < d.n; t++) {
        const double i = t + 1, x1 = std::fmod(i * std::sqrt(2.0), 1) - .5, x2 = std::fmod(i * std::sqrt(3.0), 1) - .5;
        const double u = std::fmod(std::ceil(i / 4) * std::sqrt(31.0), 1) - .5, e = std::fmod(i * i * std::sqrt(37.0), 1);
        double y;
        if (model == RE_POISSON)
            y = std::floor(3 * e * std::exp(.4 * x1 + u));
        else
            y = .3 + x1 - .6 * x2 + 1.5 * u + (e - .5) * 3 > 0;
        d.y.push_back(y);
        d.lgy.push_back(std::lgamma(y + 1));
        d.q.push_back(y == 0 ? -1 : 1);
        d.Z.insert(d.Z.end(), {x1, x2, 1});
        if (t % 4 == 0) {
            d.pstart.push_back(t);
            d.pw.push_back(1 + (t % 3));
            d.plogf.push_back(0);
        }
    }
    d.pstart.push_back(d.n);
    d.eta.assign(static_cast<size_t>(d.n), 0);
    return d;
}

}  // namespace

// _XTLLCalc's log likelihood, gradient and negative Hessian against the same quadrature sum in
// long double, differentiated numerically: LRE >= 10, for four links, both rules.
TEST(XtreAccuracy, EvaluatorsAgreeWithExtendedPrecision) {
    testkit::boot();
    double worst = 17;
    for (int model : {RE_PROBIT, RE_LOGIT, RE_CLOGLOG, RE_POISSON}) {
        for (int adaptive : {0, 1}) {
            SCOPED_TRACE("model " + std::to_string(model) + " adaptive " + std::to_string(adaptive));
            redatadf d = accdata(model);
            redfdf r;
            r.model = model;
            r.anc = 3;
            r.nquad = 12;
            ASSERT_EQ(getquad(12, r.node, r.wt), 0);
            r.data = &d;
            keep<redfdf*> cur(redf_p, &r);
            renodedf nd;
            ldsum f{&d, model, {}, {}};
            f.node.assign(r.node.begin(), r.node.end());
            f.wt.assign(r.wt.begin(), r.wt.end());
            if (adaptive) {
                nd.adaptive = 1;
                nd.s = 0.6;
                nd.mu = 0.1;
                f.adaptive = true;
                f.s = 0.6L;
                f.mu = 0.1L;
            }
            const std::vector<double> b = {0.4, -0.3, 0.2, -0.5};
            const total t = evaluate(r, b, nd, 0);
            ASSERT_EQ(t.status, 0);
            const std::vector<LD> bl(b.begin(), b.end());
            std::vector<LD> g, H;
            lddiff(f, bl, &g, &H);
            LD gs = 0, hs = 0;
            for (LD x : g) gs = std::max(gs, std::fabs(x));
            for (LD x : H) hs = std::max(hs, std::fabs(x));
            double w = lre(t.ll, static_cast<double>(f(bl)));
            double wl = w, wg = 17, wh = 17;
            for (size_t i = 0; i < g.size(); i++) wg = std::min(wg, lrescaled(t.g[i], g[i], gs));
            for (size_t i = 0; i < H.size(); i++) wh = std::min(wh, lrescaled(t.H[i], H[i], hs));
            w = std::min({w, wg, wh});
            RecordProperty("lre_model" + std::to_string(model) + (adaptive ? "_adaptive" : "_ordinary"), std::to_string(wl) + " " + std::to_string(wg) + " " + std::to_string(wh));
            EXPECT_GE(w, 10);
            worst = std::min(worst, w);
        }
    }
    RecordProperty("worst_lre", std::to_string(worst));
}

// _XTRENORM at quad(12) with tight tolerances against a Newton maximisation of the same
// likelihood in long double: coefficients, standard errors and log likelihood to LRE >= 9.
TEST(XtreAccuracy, FitsAgreeWithExtendedPrecisionNewton) {
    for (int model : {RE_PROBIT, RE_LOGIT, RE_POISSON}) {
        SCOPED_TRACE("model " + std::to_string(model));
        const redatadf d = accdata(model);
        datakit::cleardata();
        std::vector<double> y, x1, x2, id, w;
        for (int t = 0; t < d.n; t++) {
            y.push_back(d.y[static_cast<size_t>(t)]);
            x1.push_back(d.Z[static_cast<size_t>(t) * 3]);
            x2.push_back(d.Z[static_cast<size_t>(t) * 3 + 1]);
            id.push_back(t / 4);
            w.push_back(d.pw[static_cast<size_t>(t / 4)]);
        }
        datakit::mkvar("y", y);
        datakit::mkvar("x1", x1);
        datakit::mkvar("x2", x2);
        datakit::mkvar("id", id);
        datakit::mkvar("w", w);
        const char* word = model == RE_PROBIT ? "probit" : model == RE_LOGIT ? "logit" : "poisson";
        testkit::run("matrix b0 = (0, 0, 0, 0)");
        const auto out = testkit::run(std::string("quietly _XTRENORM y x1 x2, i(id) w(w) b(b0) quad(12) tolerance(1e-12) nrtolerance(1e-18) ") + word);
        ASSERT_EQ(testkit::rcof(out), 0) << datakit::joined(out);
        testkit::run("matrix eb = e(b)");
        testkit::run("matrix eV = e(V)");
        testkit::run("scalar ell = e(ll)");
        std::vector<double> b(4), se(4);
        {
            keep<int> kind(dynmattype, DM_MATRIX);
            for (int j = 0; j < 4; j++) {
                b[static_cast<size_t>(j)] = matij("eb", 0, j);
                se[static_cast<size_t>(j)] = std::sqrt(matij("eV", j, j));
            }
        }
        double ll = 0;
        ASSERT_EQ(sclrld("ell", &ll, 0), 0);
        // Newton in long double from the fit.
        std::vector<double> node, wt;
        ASSERT_EQ(getquad(12, node, wt), 0);
        ldsum f{&d, model, {node.begin(), node.end()}, {wt.begin(), wt.end()}};
        std::vector<LD> bl(b.begin(), b.end()), g, H;
        for (int it = 0; it < 6; it++) {
            lddiff(f, bl, &g, &H);
            // Solve H d = g by Gauss-Jordan on the 4 x 4 system.
            std::vector<LD> A = H, rhs = g;
            const int n = 4;
            for (int c = 0; c < n; c++) {
                const LD piv = A[static_cast<size_t>(c * n + c)];
                for (int j = 0; j < n; j++) A[static_cast<size_t>(c * n + j)] /= piv;
                rhs[static_cast<size_t>(c)] /= piv;
                for (int r2 = 0; r2 < n; r2++) {
                    if (r2 == c) continue;
                    const LD m = A[static_cast<size_t>(r2 * n + c)];
                    for (int j = 0; j < n; j++) A[static_cast<size_t>(r2 * n + j)] -= m * A[static_cast<size_t>(c * n + j)];
                    rhs[static_cast<size_t>(r2)] -= m * rhs[static_cast<size_t>(c)];
                }
            }
            for (int j = 0; j < n; j++) bl[static_cast<size_t>(j)] -= rhs[static_cast<size_t>(j)];
        }
        lddiff(f, bl, &g, &H);
        // The variance: the inverse of minus the Hessian.
        std::vector<LD> A = H, inv(16, 0);
        for (int j = 0; j < 4; j++) inv[static_cast<size_t>(j * 4 + j)] = 1;
        for (int c = 0; c < 4; c++) {
            const LD piv = A[static_cast<size_t>(c * 4 + c)];
            for (int j = 0; j < 4; j++) {
                A[static_cast<size_t>(c * 4 + j)] /= piv;
                inv[static_cast<size_t>(c * 4 + j)] /= piv;
            }
            for (int r2 = 0; r2 < 4; r2++) {
                if (r2 == c) continue;
                const LD m = A[static_cast<size_t>(r2 * 4 + c)];
                for (int j = 0; j < 4; j++) {
                    A[static_cast<size_t>(r2 * 4 + j)] -= m * A[static_cast<size_t>(c * 4 + j)];
                    inv[static_cast<size_t>(r2 * 4 + j)] -= m * inv[static_cast<size_t>(c * 4 + j)];
                }
            }
        }
        double worst = lre(ll, static_cast<double>(f(bl)));
        for (int j = 0; j < 4; j++) {
            worst = std::min(worst, lre(b[static_cast<size_t>(j)], static_cast<double>(bl[static_cast<size_t>(j)])));
            worst = std::min(worst, lre(se[static_cast<size_t>(j)], static_cast<double>(std::sqrt(-inv[static_cast<size_t>(j * 4 + j)]))));
        }
        EXPECT_GE(worst, 9);
        RecordProperty(std::string("worst_lre_") + word, std::to_string(worst));
    }
}

// ---- Break and refused memory ------------------------------------------------------------------

namespace {

int pumps_left = 0;
void pump_then_break() {
    if (--pumps_left == 0) stopflag = 1;
}

// The 40-observation set of the Poisson example, its binary outcome and a coefficient vector.
void fortyobs() {
    datakit::cleardata();
    std::vector<double> id, x, cnt, y, w;
    for (int i = 1; i <= 40; i++) {
        const int p = (i + 3) / 4;
        const double xx = std::fmod(i * 7.0, 11) / 5 - 1, u = std::fmod(p * 5.0, 7) / 3 - 1;
        id.push_back(p);
        x.push_back(xx);
        cnt.push_back(std::floor(std::fmod(i * 13.0, 17) / 17 * 4 * std::exp(.3 * xx + .5 * u)));
        y.push_back(std::fmod(i * 13.0, 17) / 17 + .6 * u + .3 * xx > .55);
        w.push_back(1);
    }
    datakit::mkvar("id", id);
    datakit::mkvar("x", x);
    datakit::mkvar("cnt", cnt);
    datakit::mkvar("y", y);
    datakit::mkvar("w", w);
    testkit::run("generate double xb = .3*x - .2");
    testkit::run("generate double L = .");
    testkit::run("matrix b0 = (0, 0, 0)");
}

}  // namespace

// A Break anywhere in a fit (the grid search, the quadrature, the optimizer) ends it with code 1
// and no e() results; in _XTLLCalc no g() or negH() is stored; in _GetRho b and the scalar stay.
TEST(XtreFailures, BreakLeavesNothingHalfDone) {
    fortyobs();
    const std::vector<std::string> lines = {"_XTRENORM cnt x, i(id) w(w) b(b0) poisson nolog",
                                            "_XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(b0) g(G) negH(NH) ivar(id) probit noadapt",
                                            "_GetRho y x, w(w) b(b0) rho(r0) ivar(id) logit nolog"};
    int broken = 0;
    for (const std::string& line : lines) {
        for (int pumps : {1, 7, 60, 400}) {
            SCOPED_TRACE(line + " after " + std::to_string(pumps));
            testkit::run("ereturn clear");
            testkit::run("capture matrix drop G NH");
            testkit::run("capture scalar drop r0");
            {
                keep<u8> console(dorir_console);
                keep<int> rate(poll_rate), time(poll_time);
                keep<frontenddf> front(frontend);
                dorir_console = 0;
                poll_rate = 1;
                poll_time = 0;
                frontend.pump_events = pump_then_break;
                pumps_left = pumps;
                const auto out = testkit::run(line);
                stopflag = 0;
                if (pumps_left > 0) continue;  // finished before the Break
                broken++;
                EXPECT_EQ(testkit::rcof(out), 1) << datakit::joined(out);
            }
            EXPECT_EQ(datakit::joined(testkit::run("display \"`e(cmd)'\" e(N)")), ".");
            EXPECT_EQ(testkit::rcof(testkit::run("matrix list G")), 111);
            EXPECT_EQ(testkit::rcof(testkit::run("display r0")), 111);
            keep<int> kind(dynmattype, DM_MATRIX);
            EXPECT_EQ(matij("b0", 0, 2), 0);
        }
    }
    EXPECT_GE(broken, 10);
}

// Memory refused at each allocation in turn: the command reports 909, or 950 after the store's
// message when the refused block stands for a named object (the inversion's copy of its input),
// or, past its last allocation, succeeds; a failed fit leaves no e() results. Each command runs
// once first, so that the tables the parser builds on first use are there whatever ran before,
// and the refusals reach the fit's own allocations.
TEST(XtreFailures, RefusedMemoryIsReported) {
    fortyobs();
    for (const char* line : {"_XTRENORM cnt x, i(id) w(w) b(b0) poisson nolog", "_XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(b0) g(G) negH(NH) ivar(id) probit shat(x) hh(w) madapt quad(4)",
                             "_GetAdap y x, shat(L) hh(xb) ivar(id) b(b0) logit"}) {
        ASSERT_EQ(testkit::rcof(testkit::run(line)), 0) << line;
        for (long n = 1;; n++) {
            SCOPED_TRACE(std::string(line) + " allocation " + std::to_string(n));
            testkit::run("ereturn clear");
            std::snprintf(console, static_cast<size_t>(conslen), "%s", line);
            settok(console);
            testkit::fail_allocation(n);
            doreq();
            const bool failed = testkit::allocation_failed();
            const int rc = globalrc;
            const auto out = testkit::printed();
            if (!failed) {
                EXPECT_EQ(rc, 0) << datakit::joined(out);
                break;
            }
            if (rc == 950)
                EXPECT_NE(datakit::joined(out).find("insufficient memory for "), std::string::npos) << datakit::joined(out);
            else
                EXPECT_EQ(rc, 909) << datakit::joined(out);
            EXPECT_EQ(datakit::joined(testkit::run("display \"`e(cmd)'\"")), "");
            ASSERT_LT(n, 2000);
        }
    }
}
