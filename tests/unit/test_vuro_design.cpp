// The design-based built-ins _robust() and _svy(): against the engine commands _robust and _svy
// on one-stage designs (arrays and dataset views alike), against values worked by hand for the
// rules of multi-stage designs, lone units, fpc and poststrata, and the bad-input table (codes
// raised before any output is touched, nothing read outside a table).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/data/dataset.h"
#include "engine/matrix/matstore.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/voview.h"
#include "vurokit.h"

using namespace dorir;

namespace {

struct VuroDesign : vurokit::StackTest {};

using vec = std::vector<double>;

// An argument: a real array (rows x cols, row-major), or a view of variables.
struct arg {
    int rows = 0, cols = 0;
    vec v;
    std::vector<int> vars;  // non-empty: a view of these variables over every observation
    mmatdf* make() const {
        if (!vars.empty()) {
            mmatdf* m = m_mktview(MT_REAL, VW_LIST, nobs, static_cast<int>(vars.size()));
            std::copy(vars.begin(), vars.end(), m_vw(m));
            for (int j = 0; j < nobs; j++) m_vw(m)[vars.size() + j] = j + 1;
            return m;
        }
        mmatdf* m = m_mkmat(m_tname, MT_REAL, rows, cols);
        std::copy(v.begin(), v.end(), m_dbl(m));
        return m;
    }
};
arg col(const vec& v) { return {static_cast<int>(v.size()), 1, v, {}}; }
arg scal(double x) { return {1, 1, {x}, {}}; }
arg none() { return {0, 0, {}, {}}; }
arg want() { return {1, 1, {0}, {}}; }
arg view(std::vector<int> vars) { return {0, 0, {}, std::move(vars)}; }
// Columns side by side.
arg cols(const std::vector<vec>& c) {
    arg a{static_cast<int>(c[0].size()), static_cast<int>(c.size()), {}, {}};
    for (int i = 0; i < a.rows; i++)
        for (const vec& x : c) a.v.push_back(x[i]);
    return a;
}

// Calls a built-in with the arguments; returns m_xrc and the values of every argument after the
// call (the outputs as re-made).
struct result {
    int rc = 0;
    std::vector<vec> out;
    std::vector<std::pair<int, int>> dims;
};
result call(const char* name, const std::vector<arg>& args) {
    std::vector<mmatdf*> m;
    for (const arg& a : args) {
        m.push_back(a.make());
        m.back()->refcnt++;  // held by the test, as by a variable
    }
    mmatdf** base = m_stak;
    for (mmatdf* x : m) EXPECT_TRUE(m_push(x));
    const int slot = bi_record(m_findbuiltin(name)).slot;
    m_bihandler(slot)(static_cast<int>(args.size()), slot);
    result r;
    r.rc = m_xrc == MX_CUSTOM ? m_xrc_first : m_xrc;  // a code shown with its own message
    clearstack(base);
    m_xrc = m_xrc_first = 0;
    m_xeqerrid = nullptr;
    for (mmatdf* x : m) {
        vec v(static_cast<size_t>(m_nel(x)));
        for (size_t k = 0; k < v.size(); k++) v[k] = m_realel(x, static_cast<i64>(k));
        r.out.push_back(v);
        r.dims.emplace_back(x->rows, x->cols);
        m_release(x);
    }
    return r;
}

// ---- _robust() -----------------------------------------------------------------------------

// The arguments of _robust() by role; the outputs start as requests (1 x 1) or as none.
struct robargs {
    arg V = want(), Vsrs = none(), Vsrssub = none(), counts = want(), psize = want(), pwsum = want();
    arg nstr = want(), nsing = want(), ncen = want();
    arg score, X, eqend, mark = none(), sub, wt;
    arg wtype = scal(0), L = scal(1), fpc = none(), strata = none(), unit = none(), post = none();
    arg lone = scal(1), minus = scal(1);
    std::vector<arg> list() const {
        return {V, Vsrs, Vsrssub, counts, psize, pwsum, nstr, nsing, ncen, score, X, eqend,
                mark, sub, wt, wtype, L, fpc, strata, unit, post, lone, minus};
    }
};
result robust(const robargs& a) { return call("_robust", a.list()); }

// One score per observation and k = 1 (X = 1): the variance of the weighted score total.
robargs scalarcase(const vec& s, const vec& w) {
    robargs a;
    a.score = col(s);
    a.X = col(vec(s.size(), 1));
    a.eqend = scal(1);
    a.sub = col(vec(s.size(), 1));
    a.wt = col(w);
    return a;
}

// The data of the comparisons with the engine: 30 observations sorted by stratum (three) and
// PSU (two to four per stratum), weights, a score, a covariate, an fpc per stratum, a
// subpopulation.
struct survey {
    vec st, p, s, x, w, f, rate, sub, y, z, g;
    survey() {
        const int psus[3] = {2, 3, 4};
        int i = 0;
        for (int h = 0; h < 3; h++)
            for (int j = 0; j < psus[h]; j++)
                for (int t = 0; t < 2 + (i % 3 == 0 ? 1 : 0) + (j % 2); t++, i++) {
                    st.push_back(h + 1);
                    p.push_back(10 * (h + 1) + j);
                    s.push_back(std::sin(1.3 * i) * 3 + 0.5 * h);
                    x.push_back(1 + (i * 7) % 5);
                    w.push_back(1 + (i * 3) % 4);
                    f.push_back(10.0 * (h + 2));
                    rate.push_back(0.1 * (h + 1));
                    sub.push_back((i % 4) != 1);
                    y.push_back(2 + std::cos(0.7 * i) + (i % 3));
                    z.push_back(3 + (i * 5) % 7);
                    g.push_back(1 + (i % 2));
                }
    }
    int n() const { return static_cast<int>(st.size()); }
    // The variables in the dataset, in this order; their numbers from 1.
    void load() const {
        datakit::cleardata();
        const char* names[] = {"st", "p", "s", "x", "w", "f", "rate", "sub", "y", "z", "g"};
        const vec* v[] = {&st, &p, &s, &x, &w, &f, &rate, &sub, &y, &z, &g};
        for (int k = 0; k < 11; k++) datakit::mkvar(names[k], *v[k]);
        ASSERT_EQ(testkit::rcof(testkit::run("generate one = 1")), 0);
    }
};
enum { VST = 1, VP, VS, VX, VW, VF, VRATE, VSUB, VY, VZ, VG, VONE };

// The engine's matrix name (rows x cols) as a row-major vector.
vec engmat(const char* name, int rows, int cols) {
    vec v(static_cast<size_t>(rows) * cols, misval);
    EXPECT_EQ(matloadx(name, v.data(), cols), 0) << name;
    return v;
}

void expectclose(const vec& got, const vec& want, double tol, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    double scale = 0;
    for (double x : want) scale = std::max(scale, std::fabs(x));
    for (size_t k = 0; k < got.size(); k++)
        EXPECT_LE(std::fabs(got[k] - want[k]), tol * std::max(scale, 1e-300)) << what << " element " << k << ": " << got[k] << " vs " << want[k];
}

TEST_F(VuroDesign, RobustMatchesTheEngineOnOneStage) {
    const survey d;
    d.load();
    // The engine's V with D = I is the middle matrix: coefficients x and _cons.
    auto rpost = [] {
        for (const char* line : {"matrix b = (0,0)", "matrix D = I(2)", "matrix colnames b = x _cons", "matrix colnames D = x _cons",
                                 "matrix rownames D = x _cons", "ereturn post b D"})
            ASSERT_EQ(testkit::rcof(testkit::run(line)), 0) << line;
    };
    struct rcase {
        const char* engine;      // the options of the engine command
        bool strata, psu, fpc, weights, subpop;
        double minus;
    } cases[] = {
        {"_robust s [pw=w], strata(st) psu(p)", true, true, false, true, false, 1},
        {"_robust s [pw=w], strata(st) psu(p) fpc(f)", true, true, true, true, false, 1},
        {"_robust s, strata(st) psu(p) fpc(rate) subpop(sub)", true, true, true, false, true, 1},
        {"_robust s [pw=w], strata(st)", true, false, false, true, false, 1},
        {"_robust s [pw=w], psu(p) minus(0)", false, true, false, true, false, 0},
        {"_robust s [pw=w], strata(st) fpc(f) subpop(sub)", true, false, true, true, true, 1},
        {"_robust s", false, false, false, false, false, 1},
    };
    for (const rcase& c : cases) {
        rpost();
        ASSERT_EQ(testkit::rcof(testkit::run(c.engine)), 0) << c.engine;
        ASSERT_EQ(testkit::rcof(testkit::run("matrix EV = e(V)")), 0);
        const vec want = engmat("EV", 2, 2);
        for (bool views : {false, true}) {
            robargs a;
            a.score = views ? view({VS}) : col(d.s);
            a.X = views ? view({VX, VONE}) : cols({d.x, vec(d.n(), 1)});
            a.eqend = scal(2);
            a.sub = c.subpop ? (views ? view({VSUB}) : col(d.sub)) : col(vec(d.n(), 1));
            a.wt = c.weights ? (views ? view({VW}) : col(d.w)) : col(vec(d.n(), 1));
            if (c.strata) a.strata = views ? view({VST}) : col(d.st);
            if (c.psu) a.unit = views ? view({VP}) : col(d.p);
            if (c.fpc) a.fpc = std::string(c.engine).find("rate") != std::string::npos ? col(d.rate) : col(d.f);
            a.minus = scal(c.minus);
            const result r = robust(a);
            ASSERT_EQ(r.rc, 0) << c.engine;
            expectclose(r.out[0], want, 1e-12, std::string(c.engine) + (views ? " (views)" : ""));
        }
    }
}

TEST_F(VuroDesign, RobustStageRulesWorkedByHand) {
    // One stratum of two clusters whose weighted score totals are 3 and 1: 2/(2-1) ((3-2)^2 +
    // (1-2)^2) = 4; an fpc of 4 units halves it; a rate of .25 takes three quarters.
    {
        robargs a = scalarcase({1, 2, 0.5, 0.5}, {1, 1, 1, 1});
        a.strata = col({1, 1, 1, 1});
        a.unit = col({1, 1, 2, 2});
        EXPECT_EQ(robust(a).out[0], vec{4});
        a.fpc = col({4, 4, 4, 4});
        EXPECT_EQ(robust(a).out[0], vec{2});
        a.fpc = col({.25, .25, .25, .25});
        EXPECT_EQ(robust(a).out[0], vec{3});
        a.fpc = col({1, 1.00000005, 1, 1});  // within the tolerance: a census stratum
        const result r = robust(a);
        EXPECT_EQ(r.out[0], vec{0});
        EXPECT_EQ(r.out[8], vec{1});          // census strata of the stage
        EXPECT_EQ(r.out[3][6], 1.0 - 1);     // count 7: not every fpc equals 1 exactly
        a.fpc = col({1, 1, 1, 1});
        EXPECT_EQ(robust(a).out[3][6], 1);
    }
    // Strata with one unit: a stratum of clusters (totals 3, 1) and a lone cluster of total 5.
    // The mean score over all observations is (3 + 1 + 5) / 6 = 1.5.
    struct lcase {
        double rule;
        vec V;
    } lone[] = {
        {0, {0}},
        {1, {4}},
        {2, {8}},                   // two strata, one lone: 2/(2-1) x 4
        {3, {4 + (5 - 1.5) * (5 - 1.5)}},
    };
    for (const lcase& c : lone) {
        robargs a = scalarcase({1, 2, 0.5, 0.5, 2.5, 2.5}, vec(6, 1));
        a.strata = col({1, 1, 1, 1, 2, 2});
        a.unit = col({1, 1, 2, 2, 3, 3});
        a.lone = scal(c.rule);
        const result r = robust(a);
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.out[0], c.V) << "loneunit " << c.rule;
        EXPECT_EQ(r.out[7], vec{1});
        EXPECT_EQ(r.out[3], (vec{6, 2, 3, 6, 6, 6, 0, 1, 0})) << "loneunit " << c.rule;
    }
    // Two stages with an fpc per stage: the second stage's strata lie within the first stage's
    // units and take the first stage's sampling rate. Stage 1: one stratum of two PSUs (totals
    // 6 and 2), rate .5: 2 x (4 + 4) x .5 = 8. Stage 2: in PSU 1 two units (totals 4 and 2:
    // 2 x 2 x .5 x (1 - 2/4) = 1); in PSU 2 two units (totals 1.5 and .5: 2 x .5 x .5 x .5 = .25).
    {
        robargs a = scalarcase({4, 2, 1.5, 0.5}, vec(4, 1));
        a.L = scal(2);
        a.strata = col({1, 1, 1, 1});
        a.unit = cols({{1, 1, 2, 2}, {1, 2, 1, 2}});
        a.fpc = cols({{.5, .5, .5, .5}, {4, 4, 4, 4}});
        a.nstr = a.nsing = a.ncen = want();
        const result r = robust(a);
        ASSERT_EQ(r.rc, 0);
        EXPECT_DOUBLE_EQ(r.out[0][0], 8 + 1 + 0.25);
        EXPECT_EQ(r.out[6], (vec{1, 2}));
        // An fpc that varies within a second-stage stratum, and one below the units sampled.
        a.fpc = cols({{.5, .5, .5, .5}, {4, 4, 4, 5}});
        EXPECT_EQ(robust(a).rc, 461);
        a.fpc = cols({{.5, .5, .5, .5}, {4, 4, 1.5, 1.5}});
        EXPECT_EQ(robust(a).rc, 462);
        a.fpc = cols({{-.5, -.5, -.5, -.5}, {4, 4, 4, 4}});
        EXPECT_EQ(robust(a).rc, 460);
    }
    // Frequency weights 3 and 1 without units: m is 4, each observation adds w f (u - mean)^2.
    {
        robargs a = scalarcase({2, 6}, {3, 1});
        a.strata = col({1, 1});
        a.wtype = scal(1);
        const result r = robust(a);
        const double mean = (3 * 2 + 6) / 4.0, f = 4 / 3.0;
        EXPECT_DOUBLE_EQ(r.out[0][0], 3 * f * (2 - mean) * (2 - mean) + f * (6 - mean) * (6 - mean));
        EXPECT_EQ(r.out[3][0], 4);
    }
    // An omitted stratum: none of its observations in the subpopulation; its markers become 0.
    {
        robargs a = scalarcase({1, 2, 3, 4}, {1, 2, 1, 1});
        a.strata = col({1, 1, 2, 2});
        a.sub = col({1, 1, 0, 0});
        a.mark = col({1, 1, 1, 1});
        const result r = robust(a);
        EXPECT_EQ(r.out[12], (vec{1, 1, 0, 0}));
        EXPECT_EQ(r.out[3], (vec{2, 1, 2, 3, 2, 3, 0, 0, 1}));
    }
}

TEST_F(VuroDesign, RobustEquationsPoststrataAndSrs) {
    // Two equations: columns 1-2 take score column 1, column 3 score column 2. Without a design
    // V = sum (u_i u_i') n/(n-1), u_i = (s1 x1, s1 x2, s2 x3).
    {
        robargs a;
        a.score = cols({{1, -1, 2}, {0.5, 1, -1}});
        a.X = cols({{1, 2, 3}, {1, 1, 1}, {2, 0, 1}});
        a.eqend = {1, 2, {2, 3}, {}};
        a.sub = col({1, 1, 1});
        a.wt = col({1, 1, 1});
        const result r = robust(a);
        ASSERT_EQ(r.rc, 0);
        vec want(9, 0);
        for (int i = 0; i < 3; i++) {
            const double u[3] = {a.score.v[2 * i] * a.X.v[3 * i], a.score.v[2 * i] * a.X.v[3 * i + 1], a.score.v[2 * i + 1] * a.X.v[3 * i + 2]};
            for (int p = 0; p < 3; p++)
                for (int q = 0; q < 3; q++) want[3 * p + q] += 1.5 * u[p] * u[q];
        }
        expectclose(r.out[0], want, 1e-15, "two equations");
    }
    // Poststrata with every weight 1: the weight totals are scaled by the population over n, so
    // each observation stands for Np / np; two poststrata of sizes 100 and 50.
    {
        robargs a = scalarcase({1, 2, 3, 4}, vec(4, 1));
        a.post = cols({{1, 1, 2, 2}, {100, 100, 50, 50}});
        a.Vsrs = a.Vsrssub = want();
        const result r = robust(a);
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.out[4], (vec{100, 50}));
        EXPECT_EQ(r.out[5], (vec{75, 75}));  // 2 x 150/4 each
        EXPECT_EQ(r.out[3][3], 150);
        // The poststratified scores: (s Wp - T_p) Np / Wp^2, T_p = 37.5 (1 + 2) and 37.5 (3 + 4).
        vec u = {(75 - 112.5) * 100 / 5625, (150 - 112.5) * 100 / 5625, (225 - 262.5) * 50 / 5625, (300 - 262.5) * 50 / 5625};
        double v = 0;
        for (double x : u) v += 37.5 * 37.5 * x * x;
        EXPECT_NEAR(r.out[0][0], v * 4 / 3, 1e-12 * v);
        ASSERT_EQ(r.dims[1], std::make_pair(1, 1));
    }
    // Vsrs with V not wanted: both SRS matrices come back as zero k x k; positions 2, 3, 8, 9 of
    // the counts are 0.
    {
        robargs a = scalarcase({1, 2}, {2.5, 3.7});
        a.V = none();
        a.Vsrs = a.Vsrssub = want();
        a.wtype = scal(1);
        const result r = robust(a);
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.dims[0], std::make_pair(0, 0));
        EXPECT_EQ(r.out[1], vec{0});
        EXPECT_EQ(r.out[2], vec{0});
        EXPECT_EQ(r.out[3], (vec{6, 0, 0, 6.2, 6, 6.2, 0, 0, 0}));
    }
    // The SRS variance of a weighted total: sum w W^2 u^2 / ((N - 1) W).
    {
        robargs a = scalarcase({1, -2, 3}, {1, 2, 3});
        a.strata = col({1, 1, 1});
        a.Vsrs = a.Vsrssub = want();
        const result r = robust(a);
        const double W = 6, srs = (1 + 2 * 4 + 3 * 9) * W * W / (2 * W);
        EXPECT_DOUBLE_EQ(r.out[1][0], srs);
        EXPECT_DOUBLE_EQ(r.out[2][0], srs);
    }
}

TEST_F(VuroDesign, RobustRefusesBadInputBeforeTouchingOutputs) {
    struct bcase {
        const char* what;
        std::function<void(robargs&)> spoil;
        int rc;
    } cases[] = {
        {"no observations", [](robargs& a) { a.score = {0, 1, {}, {}}; }, 2000},
        {"no coefficients", [](robargs& a) { a.X = {4, 0, {}, {}}; }, 100},
        {"X rows", [](robargs& a) { a.X = col({1, 1, 1}); }, 3200},
        {"equation ends not 1 x neq", [](robargs& a) { a.eqend = {1, 2, {1, 1}, {}}; }, 3200},
        {"first end 0", [](robargs& a) { a.eqend = scal(0); }, 3200},
        {"last end below k", [](robargs& a) { a.X = cols({{1, 1, 1, 1}, {1, 1, 1, 1}}); }, 3200},
        {"weights not a column", [](robargs& a) { a.wt = cols({{1, 1, 1, 1}, {1, 1, 1, 1}}); }, 3203},
        {"weight rows", [](robargs& a) { a.wt = col({1, 1}); }, 3200},
        {"weight type 3", [](robargs& a) { a.wtype = scal(3); }, 3300},
        {"weight type not 1 x 1", [](robargs& a) { a.wtype = col({0, 0}); }, 3204},
        {"loneunit 1.5", [](robargs& a) { a.lone = scal(1.5); }, 3300},
        {"loneunit 4", [](robargs& a) { a.lone = scal(4); }, 3300},
        {"minus -1", [](robargs& a) { a.minus = scal(-1); }, 3300},
        {"stages 0", [](robargs& a) { a.L = scal(0); }, 3300},
        {"strata beyond the stages", [](robargs& a) { a.strata = cols({{1, 1, 1, 1}, {1, 1, 1, 1}}); }, 3200},
        {"units columns", [](robargs& a) { a.L = scal(3); a.unit = col({1, 1, 1, 1}); }, 3200},
        {"fpc without columns", [](robargs& a) { a.fpc = {4, 0, {}, {}}; }, 3200},
        {"poststratum id 0", [](robargs& a) { a.post = cols({{1, 0, 1, 1}, {5, 5, 5, 5}}); }, 3300},
        {"poststratum id missing", [](robargs& a) { a.post = cols({{1, 1, misval, 1}, {5, 5, 5, 5}}); }, 3300},
        {"poststratum not n x 2", [](robargs& a) { a.post = col({1, 1, 1, 1}); }, 3200},
        {"marker rows", [](robargs& a) { a.mark = col({1}); }, 3200},
        {"a view for V", [](robargs& a) { a.V = view({1}); }, 3103},
        {"output is an input", [](robargs&) {}, 0},
    };
    datakit::cleardata();
    datakit::mkvar("v1", {1, 2, 3, 4});
    for (const bcase& c : cases) {
        robargs a = scalarcase({1, 2, 3, 4}, vec(4, 1));
        c.spoil(a);
        std::vector<arg> l = a.list();
        if (std::string(c.what) == "output is an input") {
            // The same object as V and as the equation ends: the ends are read before V is
            // written, so V is the variance of the scores 1..4 without a design, 4/3 x 30.
            std::vector<mmatdf*> m;
            for (const arg& x : l) m.push_back(x.make()), m.back()->refcnt++;
            m_release(m[0]);
            m[0] = m[11];
            m[11]->refcnt++;
            mmatdf** top = m_stak;
            for (mmatdf* x : m) ASSERT_TRUE(m_push(x));
            const int slot = bi_record(m_findbuiltin("_robust")).slot;
            m_bihandler(slot)(23, slot);
            EXPECT_EQ(m_xrc, c.rc) << c.what;
            EXPECT_EQ(m_dbl(m[0])[0], 40) << c.what;
            clearstack(top);
            m_xrc = 0;
            for (mmatdf* x : m) m_release(x);
            continue;
        }
        const result r = call("_robust", l);
        EXPECT_EQ(r.rc, c.rc) << c.what;
        for (int k : {3, 6}) EXPECT_EQ(r.dims[k], std::make_pair(1, 1)) << c.what << ": output " << k + 1 << " touched";
    }
    // Poststratum sizes: negative, or not constant within the poststratum (beyond 1e-7 of size + 1).
    robargs a = scalarcase({1, 2, 3, 4}, vec(4, 1));
    a.post = cols({{1, 1, 2, 2}, {1000, 1000.00005, 5, 5}});
    EXPECT_EQ(robust(a).rc, 0);
    a.post = cols({{1, 1, 2, 2}, {1000, 1000.01, 5, 5}});
    EXPECT_EQ(robust(a).rc, 464);
    a.post = cols({{1, 1, 2, 2}, {0, 0, -5, 5}});
    EXPECT_EQ(robust(a).rc, 465);
}

// ---- _svy() --------------------------------------------------------------------------------

struct svyargs {
    arg b = want(), V = want(), Vsrs = none(), Vsrssub = none(), counts = want(), status = want(), nobs = want(),
        wsum = want(), psize = want(), pwsum = want(), stdw = want(), stdW = want(), nstr = want(), nsing = want(),
        ncen = want();
    arg type = scal(2), Y, mark = none(), group, std = none(), stdbygroup = scal(1), wt, L = scal(1), fpc = none(),
        strata = none(), unit = none(), post = none(), lone = scal(1), multmode = scal(0);
    std::vector<arg> list() const {
        return {b, V, Vsrs, Vsrssub, counts, status, nobs, wsum, psize, pwsum, stdw, stdW, nstr, nsing, ncen,
                type, Y, mark, group, std, stdbygroup, wt, L, fpc, strata, unit, post, lone, multmode};
    }
};
result svy(const svyargs& a) { return call("_svy", a.list()); }
enum { SB, SV, SVSRS, SVSRSSUB, SCOUNTS, SSTATUS, SNOBS, SWSUM, SPSIZE, SPWSUM, SSTDW, SSTDWT, SNSTR, SNSING, SNCEN };

// One variable, one group, unit weights.
svyargs onevar(const vec& y, double type = 2) {
    svyargs a;
    a.type = scal(type);
    a.Y = col(y);
    a.group = col(vec(y.size(), 1));
    a.wt = col(vec(y.size(), 1));
    return a;
}

TEST_F(VuroDesign, SvyMatchesTheEngineOnOneStage) {
    const survey d;
    d.load();
    struct scase {
        const char* engine;
        double type;
        std::vector<int> Y;   // variables of Y
        int G;                // 1, or 2 with by(g)
        bool strata, psu, weights;
        int fpc;              // 0 none, VF counts, VRATE rates
    } cases[] = {
        {"_svy y [pw=w], strata(st) psu(p) b(B) variance(EV)", 2, {VY}, 1, true, true, true, 0},
        {"_svy y z [pw=w], strata(st) psu(p) by(g) nby(2) b(B) variance(EV)", 2, {VY, VZ}, 2, true, true, true, 0},
        {"_svy y [pw=w], type(t) strata(st) psu(p) fpc(f) b(B) variance(EV)", 1, {VY}, 1, true, true, true, VF},
        {"_svy y x, type(t) by(g) nby(2) b(B) variance(EV)", 1, {VY, VX}, 2, false, false, false, 0},
        {"_svy y z [pw=w], type(r) strata(st) psu(p) by(g) nby(2) b(B) variance(EV)", 3, {VY, VZ}, 2, true, true, true, 0},
        {"_svy sub [pw=w], psu(p) by(g) nby(2) b(B) variance(EV)", 2, {VSUB}, 2, false, true, true, 0},
        {"_svy y [pw=w], strata(st) fpc(rate) b(B) variance(EV)", 2, {VY}, 1, true, false, true, VRATE},
    };
    for (const scase& c : cases) {
        {
            const auto out = testkit::run(c.engine);
            ASSERT_EQ(testkit::rcof(out), 0) << c.engine;
        }
        const int K = static_cast<int>(c.type == 3 ? c.Y.size() / 2 : c.Y.size()) * c.G;
        ASSERT_EQ(testkit::rcof(testkit::run("matrix EB = B")), 0);
        ASSERT_EQ(testkit::rcof(testkit::run("matrix EW = EV")), 0);
        const vec wantb = engmat("EB", 1, K), wantv = engmat("EW", K, K);
        for (bool views : {false, true}) {
            svyargs a;
            a.type = scal(c.type);
            a.Y = view(c.Y);
            if (!views) {
                std::vector<vec> y;
                for (int v : c.Y) y.push_back(v == VY ? d.y : v == VZ ? d.z : v == VX ? d.x : d.sub);
                a.Y = cols(y);
            }
            a.group = c.G == 2 ? (views ? view({VG}) : col(d.g)) : col(vec(d.n(), 1));
            a.wt = c.weights ? (views ? view({VW}) : col(d.w)) : col(vec(d.n(), 1));
            if (c.strata) a.strata = views ? view({VST}) : col(d.st);
            if (c.psu) a.unit = views ? view({VP}) : col(d.p);
            if (c.fpc) a.fpc = view({c.fpc});
            const result r = svy(a);
            ASSERT_EQ(r.rc, 0) << c.engine;
            const std::string what = std::string(c.engine) + (views ? " (views)" : "");
            expectclose(r.out[SB], wantb, 1e-12, what);
            expectclose(r.out[SV], wantv, 1e-12, what);
        }
    }
}

TEST_F(VuroDesign, SvyStrataFactorsLoneUnitsAndMultipliers) {
    // One stratum of four units (one observation each) of totals 1, 2, 3, 6; mean 3, sum of
    // squares 14: the fpc multiplies (4/3) 14 by 1 - rate.
    struct fcase {
        double fpc;
        int rc;
        double V;
        double census;
    } fpcs[] = {
        {0.25, 0, 4 / 3.0 * 14 * 0.75, 0},
        {40, 0, 4 / 3.0 * 14 * 0.9, 0},
        {3, 462, 0, 0},
        {4, 0, 0, 1},
        {1, 0, 0, 1},
    };
    for (const fcase& c : fpcs) {
        svyargs a = onevar({1, 2, 3, 6}, 1);
        a.strata = col({1, 1, 1, 1});
        a.fpc = col(vec(4, c.fpc));
        const result r = svy(a);
        ASSERT_EQ(r.rc, c.rc) << c.fpc;
        if (c.rc) continue;
        EXPECT_NEAR(r.out[SV][0], c.V, 1e-12) << c.fpc;
        EXPECT_EQ(r.out[SNCEN], vec{c.census}) << c.fpc;
    }
    // Rules for a lone unit: stratum 1 of units 1, 2, 3, 6 as above and stratum 2 of one unit of
    // total 4. The mean score (totals: the weighted mean of y) is 16/5.
    struct lcase {
        double rule;
        double V;
    } lone[] = {{0, 0}, {1, 4 / 3.0 * 14}, {2, 2 * 4 / 3.0 * 14}, {3, 4 / 3.0 * 14 + (4 - 3.2) * (4 - 3.2)}};
    for (const lcase& c : lone) {
        svyargs a = onevar({1, 2, 3, 6, 4}, 1);
        a.strata = col({1, 1, 1, 1, 2});
        a.lone = scal(c.rule);
        const result r = svy(a);
        ASSERT_EQ(r.rc, 0);
        EXPECT_NEAR(r.out[SV][0], c.V, 1e-12) << "loneunit " << c.rule;
        EXPECT_EQ(r.out[SCOUNTS], (vec{5, 1, 2, 5, 5, 5, 5, 0, 1, 0})) << "loneunit " << c.rule;
    }
    // Multiplier mode: every weight acts as 1 in the passes, the weight of a stratum's first
    // observation is its multiplier, and a multiplier of 1 gives (n-1)/n.
    {
        svyargs a = onevar({1, 2, 3, 6, 4, 8}, 1);
        a.strata = col({1, 1, 1, 1, 2, 2});
        a.wt = col({0.5, 9, 9, 9, 1, 9});
        a.multmode = scal(1);
        const result r = svy(a);
        ASSERT_EQ(r.rc, 0);
        EXPECT_NEAR(r.out[SV][0], 0.5 * 14 + 0.5 * 8, 1e-12);
        a.type = scal(2);
        EXPECT_EQ(svy(a).rc, 198);
        a.multmode = scal(misval);  // missing: off
        EXPECT_EQ(svy(a).rc, 0);
    }
    // Two stages with an fpc per stage: the second stage's strata take the first stage's rate.
    // Totals, unit weights: stage 1 one stratum of two PSUs (totals 6, 2), rate .5: 8; stage 2
    // units (4, 2) and (1.5, .5) in PSUs of 4 units: 1 and .25.
    {
        svyargs a = onevar({4, 2, 1.5, 0.5}, 1);
        a.L = scal(2);
        a.strata = col({1, 1, 1, 1});
        a.unit = cols({{1, 1, 2, 2}, {1, 2, 1, 2}});
        a.fpc = cols({{.5, .5, .5, .5}, {4, 4, 4, 4}});
        const result r = svy(a);
        ASSERT_EQ(r.rc, 0);
        EXPECT_DOUBLE_EQ(r.out[SV][0], 9.25);
        EXPECT_EQ(r.out[SNSTR], (vec{1, 2}));
        a.fpc = cols({{.5, .5, .5, .5}, {4, 4, 4, 4.001}});
        EXPECT_EQ(svy(a).rc, 461);
    }
}

TEST_F(VuroDesign, SvyGroupsStatusPoststrataAndStandardization) {
    // A group with no weight: status 3, estimate 0, zero variance and covariance with the
    // estimates before it; a zero denominator: status 4.
    {
        svyargs a = onevar({1, 2, 3, 4});
        a.group = col({1, 1, 2, 2});
        a.wt = col({1, 2, 0, 0});
        const result r = svy(a);
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.out[SSTATUS], (vec{0, 3}));
        EXPECT_EQ(r.out[SB][1], 0);
        EXPECT_EQ(r.out[SV][3], 0);
        EXPECT_EQ(r.out[SV][1], 0);
        EXPECT_EQ(r.out[SNOBS], (vec{2, 0}));
        svyargs q = onevar({1, 0, 3, 0}, 3);
        q.Y = cols({{1, 2, 3, 4}, {1, 1, 0, 0}});
        q.group = col({1, 1, 2, 2});
        const result rq = svy(q);
        ASSERT_EQ(rq.rc, 0);
        EXPECT_EQ(rq.out[SSTATUS], (vec{0, 4}));
        EXPECT_EQ(rq.out[SB], (vec{1.5, 0}));
    }
    // Poststrata with unit weights: each observation stands for Np / np; the mean is the
    // poststratum-weighted mean, 100/150 x 1.5 + 50/150 x 3.5.
    {
        svyargs a = onevar({1, 2, 3, 4});
        a.post = cols({{1, 1, 2, 2}, {100, 100, 50, 50}});
        const result r = svy(a);
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.out[SPWSUM], (vec{75, 75}));
        EXPECT_DOUBLE_EQ(r.out[SB][0], (100 * 1.5 + 50 * 3.5) / 150);
        // The poststratum means are known exactly within each poststratum: only the variation
        // inside them is left. Scores (y - ybar_p) Np / (N Wp) with Wp = 75, N = 150.
        double v = 0;
        for (double u : {-0.5 * 100, 0.5 * 100, -0.5 * 50, 0.5 * 50}) v += (37.5 * u / 75 / 150) * (37.5 * u / 75 / 150);
        EXPECT_NEAR(r.out[SV][0], v * 4 / 3, 1e-12 * v);
    }
    // Direct standardization: two standard strata with weights .25 and .75 (rescaled from 1 and
    // 3): the mean is .25 x 1.5 + .75 x 3.5.
    {
        svyargs a = onevar({1, 2, 3, 4});
        a.std = cols({{1, 1, 2, 2}, {1, 1, 3, 3}});
        const result r = svy(a);
        ASSERT_EQ(r.rc, 0);
        EXPECT_DOUBLE_EQ(r.out[SB][0], 0.25 * 1.5 + 0.75 * 3.5);
        EXPECT_EQ(r.out[SSTDW], (vec{0.25, 0.75}));
        a.std = cols({{1, 1, 2, 2}, {1, 1, 3, 3.1}});
        EXPECT_EQ(svy(a).rc, 466);
        a.std = cols({{1, 1, 2, 2}, {1, 1, -3, -3}});
        EXPECT_EQ(svy(a).rc, 467);
    }
    // An omitted first-stage stratum: every observation outside the groups; the marker falls.
    {
        svyargs a = onevar({1, 2, 3, 4});
        a.group = col({1, 1, 0, 0});
        a.strata = col({1, 1, 2, 2});
        a.mark = col({1, 1, 1, 1});
        const result r = svy(a);
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.out[17], (vec{1, 1, 0, 0}));
        EXPECT_EQ(r.out[SCOUNTS], (vec{2, 1, 1, 2, 2, 2, 2, 0, 0, 1}));
        EXPECT_EQ(r.out[SNSTR], vec{1});
    }
}

TEST_F(VuroDesign, SvyRefusesBadInputBeforeTouchingOutputs) {
    struct bcase {
        const char* what;
        std::function<void(svyargs&)> spoil;
        int rc;
    } cases[] = {
        {"no rows", [](svyargs& a) { a.Y = {0, 1, {}, {}}; }, 2000},
        {"no columns", [](svyargs& a) { a.Y = {4, 0, {}, {}}; }, 100},
        {"type 0", [](svyargs& a) { a.type = scal(0); }, 198},
        {"type 4", [](svyargs& a) { a.type = scal(4); }, 198},
        {"ratio of an odd column count", [](svyargs& a) { a.type = scal(3); }, 3300},
        {"loneunit 1.5", [](svyargs& a) { a.lone = scal(1.5); }, 3300},
        {"no group", [](svyargs& a) { a.group = col({0, -1, 0, 0}); }, 2000},
        {"group missing", [](svyargs& a) { a.group = col({1, misval, 1, 1}); }, 3300},
        {"group rows", [](svyargs& a) { a.group = col({1, 1}); }, 3200},
        {"weights not a column", [](svyargs& a) { a.wt = cols({{1, 1, 1, 1}, {1, 1, 1, 1}}); }, 3203},
        {"stages 0", [](svyargs& a) { a.L = scal(0); }, 3300},
        {"fpc without columns", [](svyargs& a) { a.fpc = {4, 0, {}, {}}; }, 3200},
        {"strata beyond the stages", [](svyargs& a) { a.strata = cols({{1, 1, 1, 1}, {1, 1, 1, 1}}); }, 3200},
        {"poststratum id 0", [](svyargs& a) { a.post = cols({{1, 0, 1, 1}, {5, 5, 5, 5}}); }, 3300},
        {"standard stratum 0 in a group", [](svyargs& a) { a.std = cols({{1, 0, 1, 1}, {5, 5, 5, 5}}); }, 3300},
        {"standard strata not n x 2", [](svyargs& a) { a.std = col({1, 1, 1, 1}); }, 3200},
        {"a view for b", [](svyargs& a) { a.b = view({1}); }, 3103},
        {"stages not 1 x 1", [](svyargs& a) { a.L = col({1, 1}); }, 3204},
        {"poststratum size negative", [](svyargs& a) { a.post = cols({{1, 1, 1, 1}, {5, 5, -5, 5}}); }, 465},
    };
    datakit::cleardata();
    datakit::mkvar("v1", {1, 2, 3, 4});
    for (const bcase& c : cases) {
        svyargs a = onevar({1, 2, 3, 4});
        c.spoil(a);
        const result r = svy(a);
        EXPECT_EQ(r.rc, c.rc) << c.what;
        if (r.rc >= 3000) {
            EXPECT_EQ(r.dims[SV], std::make_pair(1, 1)) << c.what << ": V touched";
        }
    }
}

// ---- multi-stage designs against the survey package of R ---------------------------------------

// The data that fixtures/vurosurvey.R builds: 3,000 observations in 10 strata of 6 PSUs of 5
// second-stage units of 10; an fpc per stage (PSUs per stratum, units per PSU); weights; two
// groups; four poststrata.
struct multistage {
    vec st, psu, ssu, y, x, w, fpc1, fpc2, g, ps, pssize;
    multistage() {
        const double pop[4] = {5000, 7000, 6000, 9000};
        for (int i = 0; i < 3000; i++) {
            const int s = i / 300 + 1, j = i % 300;
            st.push_back(s);
            psu.push_back(s * 100 + j / 50);
            ssu.push_back(psu.back() * 10 + (j % 50) / 10);
            y.push_back(std::sin(i * 0.37) * 3 + s * 0.5 + (i % 7));
            x.push_back(2 + std::cos(i * 0.11) + (i % 5) * 0.3);
            w.push_back(1 + (i % 9) * 0.25);
            fpc1.push_back(12 + s);
            fpc2.push_back(8 + (j / 50) % 3);
            g.push_back(1 + (i % 3 == 0));
            ps.push_back(1 + i % 4);
            pssize.push_back(pop[i % 4]);
        }
    }
};

// The fixture's lines: a name and its values.
std::map<std::string, vec> rvalues() {
    std::map<std::string, vec> m;
    std::ifstream in(std::string(TEST_FIXTURES) + "/vurosurvey.txt");
    EXPECT_TRUE(in.good());
    for (std::string line; std::getline(in, line);) {
        std::istringstream w(line);
        std::string name;
        w >> name;
        for (double v; w >> v;) m[name].push_back(v);
    }
    return m;
}

TEST_F(VuroDesign, MultiStageMatchesTheSurveyPackage) {
    const multistage d;
    auto ref = rvalues();
    struct mcase {
        const char* name;
        double type;
        bool groups, post;
    } cases[] = {
        {"mean", 2, false, false},     {"total", 1, false, false},   {"ratio", 3, false, false},
        {"bymean", 2, true, false},    {"postmean", 2, false, true}, {"posttotal", 1, false, true},
    };
    for (const mcase& c : cases) {
        svyargs a;
        a.type = scal(c.type);
        a.Y = c.type == 3 ? cols({d.y, d.x}) : col(d.y);
        a.group = c.groups ? col(d.g) : col(vec(d.y.size(), 1));
        a.wt = col(d.w);
        a.L = scal(2);
        a.strata = col(d.st);
        a.unit = cols({d.psu, d.ssu});
        a.fpc = cols({d.fpc1, d.fpc2});
        if (c.post) a.post = cols({d.ps, d.pssize});
        const result r = svy(a);
        ASSERT_EQ(r.rc, 0) << c.name;
        expectclose(r.out[SB], ref[std::string(c.name) + ".b"], 1e-12, std::string(c.name) + " estimates");
        expectclose(r.out[SV], ref[std::string(c.name) + ".V"], 1e-12, std::string(c.name) + " variance");
    }
    // _robust() of the scores y with the same weights is the variance of the weighted total.
    robargs a = scalarcase(d.y, d.w);
    a.L = scal(2);
    a.strata = col(d.st);
    a.unit = cols({d.psu, d.ssu});
    a.fpc = cols({d.fpc1, d.fpc2});
    const result r = robust(a);
    ASSERT_EQ(r.rc, 0);
    expectclose(r.out[0], ref["total.V"], 1e-12, "_robust() total");
}

}  // namespace
