// The least-squares fit, its variances and the constraint machinery against independent
// computations: the sandwich variances (robust, HC2, HC3, cluster) from the textbook formulas
// evaluated here; the Wald test of zero coefficients; the filter of "no observations"; the
// pivot threshold of the Cholesky solve; and the bounds of the constraint rows (a stored
// matrix already at matsize rows, a stack deeper than matsize, a coefficient reference the
// model does not have).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/estimation/framework/testrows.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/expr/expr.h"
#include "engine/expr/opcodes.h"
#include "engine/matrix/accum.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"

using namespace dorir;

namespace {

// y, x1, x2 and a cluster variable over seven observations.
const std::vector<double> Y = {3, 1, 4, 1, 5, 9, 2}, X1 = {1, 2, 3, 4, 5, 6, 7}, X2 = {2, 7, 1, 8, 2, 8, 1},
                          G = {1, 1, 2, 2, 2, 3, 3};

void load() {
    datakit::cleardata();
    datakit::mkvar("y", Y);
    datakit::mkvar("x1", X1);
    datakit::mkvar("x2", X2);
    datakit::mkvar("g", G);
}

using Mat = std::vector<std::vector<double>>;

Mat inverse(Mat a) {
    size_t n = a.size();
    Mat inv(n, std::vector<double>(n, 0.0));
    for (size_t i = 0; i < n; i++) inv[i][i] = 1;
    for (size_t c = 0; c < n; c++) {
        size_t p = c;
        for (size_t r = c + 1; r < n; r++)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        std::swap(a[c], a[p]);
        std::swap(inv[c], inv[p]);
        double d = a[c][c];
        for (size_t j = 0; j < n; j++) {
            a[c][j] /= d;
            inv[c][j] /= d;
        }
        for (size_t r = 0; r < n; r++) {
            if (r == c) continue;
            double f = a[r][c];
            for (size_t j = 0; j < n; j++) {
                a[r][j] -= f * a[c][j];
                inv[r][j] -= f * inv[c][j];
            }
        }
    }
    return inv;
}

// The variance by the textbook formulas: kind 0 HC1 (N/(N-k)), 2 HC2, 3 HC3, 4 clustered by G
// with Mc/(Mc-1) (N-1)/(N-k).
Mat sandwich(int kind) {
    const size_t n = Y.size(), k = 3;
    Mat X(n, std::vector<double>(k));
    for (size_t i = 0; i < n; i++) X[i] = {X1[i], X2[i], 1};
    Mat XtX(k, std::vector<double>(k, 0.0));
    std::vector<double> Xty(k, 0.0);
    for (size_t i = 0; i < n; i++)
        for (size_t a = 0; a < k; a++) {
            Xty[a] += X[i][a] * Y[i];
            for (size_t b = 0; b < k; b++) XtX[a][b] += X[i][a] * X[i][b];
        }
    Mat D = inverse(XtX);
    std::vector<double> beta(k, 0.0), e(n), h(n, 0.0);
    for (size_t a = 0; a < k; a++)
        for (size_t b = 0; b < k; b++) beta[a] += D[a][b] * Xty[b];
    for (size_t i = 0; i < n; i++) {
        double f = 0;
        for (size_t a = 0; a < k; a++) f += X[i][a] * beta[a];
        e[i] = Y[i] - f;
        for (size_t a = 0; a < k; a++)
            for (size_t b = 0; b < k; b++) h[i] += X[i][a] * D[a][b] * X[i][b];
    }
    Mat M(k, std::vector<double>(k, 0.0));
    double F = 1;
    if (kind == 4) {
        for (double c : {1.0, 2.0, 3.0}) {
            std::vector<double> u(k, 0.0);
            for (size_t i = 0; i < n; i++)
                if (G[i] == c)
                    for (size_t a = 0; a < k; a++) u[a] += e[i] * X[i][a];
            for (size_t a = 0; a < k; a++)
                for (size_t b = 0; b < k; b++) M[a][b] += u[a] * u[b];
        }
        F = 3.0 / 2.0 * (n - 1.0) / (n - k);
    } else {
        for (size_t i = 0; i < n; i++) {
            double s = e[i];
            if (kind == 2) s /= std::sqrt(1 - h[i]);
            if (kind == 3) s /= 1 - h[i];
            for (size_t a = 0; a < k; a++)
                for (size_t b = 0; b < k; b++) M[a][b] += s * s * X[i][a] * X[i][b];
        }
        if (kind == 0) F = static_cast<double>(n) / (n - k);
    }
    Mat V(k, std::vector<double>(k, 0.0));
    for (size_t a = 0; a < k; a++)
        for (size_t b = 0; b < k; b++)
            for (size_t c = 0; c < k; c++)
                for (size_t d = 0; d < k; d++) V[a][b] += F * D[a][c] * M[c][d] * D[d][b];
    return V;
}

double vce(int i, int j) {
    keep<int> kind(dynmattype, DM_ESTRESULT);
    matdf v;
    EXPECT_TRUE(matset("VCE", &v));
    return matel(&v, i, j);
}

}  // namespace

TEST(Regress, SandwichVariancesMatchTheirFormulas) {
    struct Case {
        const char* options;
        int kind;
        const char* vcetype;
        double df_r;
    };
    const Case cases[] = {
        {"robust", 0, "Robust", 4},
        {"hc2", 2, "Robust HC2", 4},
        {"hc3", 3, "Robust HC3", 4},
        {"cluster(g)", 4, "Robust", 2},
    };
    for (const Case& c : cases) {
        load();
        testkit::run(std::string("quietly _regress y x1 x2, ") + c.options);
        ASSERT_EQ(globalrc, 0) << c.options;
        Mat want = sandwich(c.kind);
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                EXPECT_NEAR(vce(i, j), want[static_cast<size_t>(i)][static_cast<size_t>(j)], 1e-12 * std::fabs(want[static_cast<size_t>(i)][static_cast<size_t>(j)]) + 1e-15)
                    << c.options << " V[" << i << "," << j << "]";
        char vt[250];
        EXPECT_STREQ(estval_use_vcetype(vt), c.vcetype) << c.options;
        EXPECT_EQ(estval_get_double("df_r"), c.df_r) << c.options;
        EXPECT_EQ(lastest, 20);
    }
}

// Frequency weights count observations: the fit equals the one on the expanded data.
TEST(Regress, FrequencyWeightsEqualExpandedData) {
    load();
    datakit::mkvar("f", std::vector<double>{1, 2, 1, 3, 1, 1, 2});
    testkit::run("quietly _regress y x1 x2 [fweight = f]");
    ASSERT_EQ(globalrc, 0);
    double b1 = 0, v11 = vce(0, 0), N = estval_get_double("N"), rss = estval_get_double("rss");
    {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        matdf b;
        ASSERT_TRUE(matset("_b", &b));
        b1 = matel(&b, 0, 0);
    }
    std::vector<double> y, x1, x2;
    const std::vector<int> f = {1, 2, 1, 3, 1, 1, 2};
    for (size_t i = 0; i < Y.size(); i++)
        for (int r = 0; r < f[i]; r++) {
            y.push_back(Y[i]);
            x1.push_back(X1[i]);
            x2.push_back(X2[i]);
        }
    datakit::cleardata();
    datakit::mkvar("y", y);
    datakit::mkvar("x1", x1);
    datakit::mkvar("x2", x2);
    testkit::run("quietly _regress y x1 x2");
    EXPECT_EQ(N, estval_get_double("N"));
    EXPECT_NEAR(rss, estval_get_double("rss"), 1e-12 * rss);
    keep<int> kind(dynmattype, DM_ESTRESULT);
    matdf b;
    ASSERT_TRUE(matset("_b", &b));
    EXPECT_NEAR(b1, matel(&b, 0, 0), 1e-13 * std::fabs(b1));
    EXPECT_NEAR(v11, vce(0, 0), 1e-13 * v11);
}

TEST(Regress, Ret2000FiltersNoObservations) {
    testkit::boot();
    struct Case {
        int rc, by, want;
    };
    const Case cases[] = {{-5, 0, 2000}, {-2, 1, 0}, {2000, 0, 2000}, {2000, 1, 0}, {2001, 1, 0}, {2001, 0, 2001}, {198, 1, 198}, {0, 0, 0}};
    for (const Case& c : cases) {
        keep<int> by(byvar, c.by);
        EXPECT_EQ(ret2000(c.rc), c.want) << c.rc << " under by " << c.by;
    }
}

// A pivot of the unit-diagonal matrix that falls to the double's rounding level is refused.
TEST(Regress, CholeskyRefusesANumericallySingularPivot) {
    const double eps = 1e-17;
    ddreal A[4] = {{1, 0}, {1 - eps, 0}, {1 - eps, 0}, {1, 0}};
    ddreal scale[2], b[2], r[2] = {{1, 0}, {1, 0}};
    EXPECT_EQ(calcbetabs(b, 2, A, 2, r, scale), 506);
    ddreal B[4] = {{4, 0}, {2, 0}, {2, 0}, {3, 0}};
    ddreal rb[2] = {{2, 0}, {1, 0}};
    ASSERT_EQ(calcbetabs(b, 2, B, 2, rb, scale), 0);
    EXPECT_DOUBLE_EQ(dd_val(b[0]), .5);
    EXPECT_DOUBLE_EQ(dd_val(b[1]), 0);
}

TEST(Regress, TzeroRanksAndStatistic) {
    testkit::boot();
    // V = diag(4, 1, 2); b = (2, 3, 1): W = b'V^-1 b over the unlisted coefficients.
    double V[9] = {4, 0, 0, 0, 1, 0, 0, 0, 2}, b[3] = {2, 3, 1};
    int rank = 0;
    double W = 0;
    ASSERT_EQ(tzerocons(&rank, &W, -1, 3, 1, b, V, 3), 0);
    EXPECT_EQ(rank, 2);
    EXPECT_DOUBLE_EQ(W, 4.0 / 4 + 9.0 / 1);
    // A coefficient the inversion drops makes the statistic missing when no df is expected.
    double V2[9] = {1, 1, 0, 1, 1, 0, 0, 0, 1}, b2[3] = {1, 1, 1};
    ASSERT_EQ(tzerocons(&rank, &W, -1, 3, 1, b2, V2, 3), 0);
    EXPECT_EQ(rank, 1);
    EXPECT_GE(W, misval);
}

// The rows of test: a stored matrix already at matsize rows takes no more (908, unchanged);
// a coefficient the model does not have (position 32767) is a zero row; a program deeper
// than matsize is refused.
TEST(Regress, ConstraintRowsKeepTheirBounds) {
    load();
    testkit::run("quietly _regress y x1 x2");
    ASSERT_EQ(globalrc, 0);
    keep<int> ms(matsize, 12);
    testkit::run("quietly _test x1");
    for (int i = 1; i < 12; i++) testkit::run("quietly _test x1, accumulate");
    auto rows = [] {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        matdf h;
        return matset("Rr", &h) ? h.rows : 0;
    };
    EXPECT_EQ(rows(), 12);
    testkit::run("quietly _test x1, accumulate");
    EXPECT_EQ(globalrc, 908);
    testkit::run("quietly _test x1 = 1, accumulate");
    EXPECT_EQ(globalrc, 908);
    EXPECT_EQ(rows(), 12);

    testdf rec;
    int n = 0;
    rec.names = find_mstripe("colnames", DM_ECOLNAMES, &n);
    rec.k = rec.K = n;
    rec.cls = 1;
    rec.display = 0;
    exppgmdf left{}, right{};
    int zero = eqaddlt(0) , one = eqaddlt(1);
    left.words[0] = OP_COEF;
    left.words[1] = 32767;
    left.words[2] = OP_LIT;
    left.words[3] = static_cast<i16>(zero);
    left.lastword = 3;
    right.words[0] = OP_LIT;
    right.words[1] = static_cast<i16>(one);
    right.lastword = 1;
    ASSERT_EQ(testexp(&rec, &left, &right), 0);
    {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        matdf h;
        ASSERT_TRUE(matset("Rr", &h));
        ASSERT_EQ(h.rows, 1);
        for (int j = 0; j < n; j++) EXPECT_EQ(matel(&h, 0, j), 0);
        EXPECT_EQ(matel(&h, 0, n), 1);
    }
    exppgmdf deep{};
    int w = 0;
    for (int i = 0; i < 13; i++) {
        deep.words[w++] = OP_LIT;
        deep.words[w++] = static_cast<i16>(one);
    }
    deep.lastword = w - 1;
    EXPECT_EQ(testexp(&rec, &deep, &right), 908);
}

// Where the processor has the instructions for it, the exact cross products of a block are
// summed several at a time in vector registers and the residual pass takes eight observations
// at a time; every result must be bit for bit that of the sums one product at a time and the
// pass one observation at a time. Over 1,237 observations (two whole blocks of 512 and a part
// one whose length is no multiple of eight), regressors of every storage type with missing
// values, zeros and a wide range of magnitudes, a collinear one, each weight, no constant, a
// constant among the regressors, an if condition, instruments and correlate: the coefficients,
// the variance and the statistics, written out as hexadecimal doubles.
TEST(Regress, WideSumsAndPassGiveThePlainResults) {
    const char* fits[] = {
        "_regress y x1 x2 x3 x4 x5",
        "_regress y x1 x2 x3 x4 x5 [aweight = w]",
        "_regress y x1 x2 x3 x4 x5 [fweight = f]",
        "_regress y x1 x2 x3 x4 x5 [iweight = w]",
        "_regress y x1 x2 x3 x4 x5 [pweight = w]",
        "_regress y x1 x2 x3, noconstant",
        "_regress y x1 x2 one, hascons",
        "_regress y x1 x2 x3 x4 x5 if x5 != 2",
        "_regress y x1 x2 x6 x3",
        "_regress y x1 x4 x2 (x1 x4 x3 x5 x6)",
        "_regress y x1 x4 x2 (x1 x4 x3 x5) [aweight = w]",
        "_regress y x1 x4 x2 (x1 x4 x3 x5), robust",
        "correlate y x1 x2 x3 x4 x5",
        "correlate y x1 x2 [aweight = w], covariance",
    };
    const char* show[] = {
        "matrix list e(b), format(%21x)", "matrix list e(V), format(%21x)",
        "display %21x e(rss) %21x e(mss) %21x e(r2) %21x e(F) %21x e(rmse) %21x e(ll)", "matrix list r(C), format(%21x)",
    };
    datakit::cleardata();
    const int n = 1237;
    datakit::setobs(n);
    const int y = datakit::mkvar("y", ST_DOUBLE), x1 = datakit::mkvar("x1", ST_DOUBLE), x2 = datakit::mkvar("x2", ST_FLOAT);
    const int x3 = datakit::mkvar("x3", ST_LONG), x4 = datakit::mkvar("x4", ST_INT), x5 = datakit::mkvar("x5", ST_BYTE);
    const int x6 = datakit::mkvar("x6", ST_DOUBLE), w = datakit::mkvar("w", ST_DOUBLE), f = datakit::mkvar("f", ST_INT);
    const int one = datakit::mkvar("one", ST_BYTE);
    u32 z = 4242;
    auto draw = [&z]() {
        z = z * 1103515245u + 12345u;
        return static_cast<double>((z >> 8) & 0xffff) / 65536.0;
    };
    for (int j = 1; j <= n; j++) {
        const double a = draw(), b = draw(), c = draw();
        store(x1, j, 1e8 + a * 1e-3 * j);
        store(x2, j, b * 100 - 50);
        store(x3, j, std::floor(c * 2e6) - 1e6);
        store(x4, j, j % 17 == 0 ? misval : std::floor(a * 3000));
        store(x5, j, j % 5);
        store(x6, j, 2 * (1e8 + a * 1e-3 * j) - 3 * (j % 5));
        store(w, j, 0.5 + b);
        store(f, j, 1 + j % 3);
        store(one, j, 1);
        store(y, j, j % 101 == 0 ? extmisval(3) : 3 + 2e-7 * (1e8 + a * 1e-3 * j) - 0.01 * (b * 100 - 50) + 1e-6 * c * j + draw());
    }
    // The sums themselves, both parts of each double-double, raw and about the means.
    for (const char* line : {"y x1 x2 x3 x4 x5", "y x1 x2 x3 x4 x5 [aweight = w]", "y x1 x2 x3 x4 x5 [fweight = f] if x5 != 2",
                             "y x1 x2 x3 x4 x5 [iweight = w]", "y x1", "x5 x2 one x6 x1 x4 x3 y w f"}) {
        for (const int deviations : {0, 1}) {
            std::vector<double> m[2], lo[2];
            for (const bool plain : {false, true}) {
                accumplainsums(plain);
                cmdinit();
                datakit::attok(line);
                cmdline cl;
                ASSERT_EQ(parse({.vable = ABLE_REQUIRED, .ifable = ABLE_OPTIONAL, .wgtable = ABLE_OPTIONAL, .wgtallowt = ANYWEIGHT}, &cl), 0) << line;
                accumdf acc;
                acc.exact = true;
                ASSERT_EQ(buildmtx(&acc, cl, 0, 0, 0, 0, deviations, 0), 0) << line;
                m[plain ? 1 : 0] = acc.m;
                lo[plain ? 1 : 0] = acc.lo;
            }
            accumplainsums(false);
            ASSERT_EQ(m[0].size(), m[1].size()) << line;
            EXPECT_EQ(std::memcmp(m[0].data(), m[1].data(), m[0].size() * sizeof(double)), 0) << line << " " << deviations;
            EXPECT_EQ(std::memcmp(lo[0].data(), lo[1].data(), lo[0].size() * sizeof(double)), 0) << line << " " << deviations;
        }
    }
    for (const char* fit : fits) {
        std::vector<std::string> got[2];
        for (const bool plain : {false, true}) {
            accumplainsums(plain);
            lsplainpass(plain);
            std::vector<std::string>& out = got[plain ? 1 : 0];
            out = testkit::run(fit);
            ASSERT_EQ(testkit::rcof(out), 0) << fit;
            for (const char* line : show) {
                if ((std::string(fit).rfind("correlate", 0) == 0) != (std::string(line).find("r(C)") != std::string::npos)) continue;
                for (const std::string& l : testkit::run(line)) out.push_back(l);
            }
        }
        accumplainsums(false);
        lsplainpass(false);
        EXPECT_EQ(got[0], got[1]) << fit;
        EXPECT_GT(got[0].size(), 12u) << fit;
    }
}
