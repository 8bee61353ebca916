// The Newton-Raphson optimizer on criteria whose minimum and curvature are known: the final
// coefficients and the inverse Hessian, step halving and its "(backed up)" mark, the iteration
// limit, the zero-criterion stop, a missing criterion, the layout of the iteration log and of
// the traced coefficients, and no convergence at a point of an indefinite Hessian whose dropped
// row still has a gradient.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/doopt.h"
#include "engine/matrix/usbstate.h"
#include "harness.h"

using namespace dorir;

namespace {

// The control record as the estimators fill it by default.
s_qdv record(int k) {
    s_qdv q{};
    q.k = k;
    q.tol = 1e-4;
    q.nrtol = 1e-5;
    q.iterate = 16000;
    q.log = 1;
    std::snprintf(q.crittype, sizeof q.crittype, "%s", "log likelihood");
    return q;
}

// f(b) = sum exp(b_i) - c_i b_i, minimum at b_i = log c_i, Hessian diag(exp(b_i)).
const double C[7] = {1, 2, 3, 4, 5, 6, 7};
int expcrit(s_qdv* q, double* b, double* f, double* g, double* H, int) {
    *f = 0;
    for (int i = 0; i < q->k; i++) {
        *f += std::exp(b[i]) - C[i] * b[i];
        g[i] = std::exp(b[i]) - C[i];
        for (int j = i; j < q->k; j++) H[static_cast<size_t>(i) * matsize + j] = i == j ? std::exp(b[i]) : 0;
    }
    return 0;
}

// f(b) = sqrt(1 + b^2): the Newton step from b lands on -b^3, far worse for |b| > 1.
int sqrtcrit(s_qdv*, double* b, double* f, double* g, double* H, int) {
    const double s = std::sqrt(1 + b[0] * b[0]);
    *f = s;
    g[0] = b[0] / s;
    H[0] = 1 / (s * s * s);
    return 0;
}

// f(b) = (b - 1)^2 / 2: one Newton step from anywhere lands exactly on the zero minimum.
int squarecrit(s_qdv*, double* b, double* f, double* g, double* H, int) {
    *f = (b[0] - 1) * (b[0] - 1) / 2;
    g[0] = b[0] - 1;
    H[0] = 1;
    return 0;
}

// f(b) = b^4: each Newton step keeps two thirds of b, so the run goes on as long as allowed.
int quartcrit(s_qdv*, double* b, double* f, double* g, double* H, int) {
    *f = std::pow(b[0], 4);
    g[0] = 4 * std::pow(b[0], 3);
    H[0] = 12 * b[0] * b[0];
    return 0;
}

// Missing everywhere, with a gradient that asks for a step.
int missingcrit(s_qdv*, double* b, double* f, double* g, double* H, int) {
    *f = misval;
    g[0] = 1;
    H[0] = 1;
    return 0;
}

// A start where neither the criterion nor its curvature can be computed (as a likelihood whose
// variance parameters are all 0): the Hessian holds the value of hessbad at (0, hessat).
double hessbad = misval;
int hessat = 1;
double critbad = misval;
int badhessian(s_qdv*, double* b, double* f, double* g, double* H, int) {
    *f = critbad;
    g[0] = b[0];
    g[1] = b[1];
    H[0] = 1;
    H[1] = 0;
    H[static_cast<size_t>(matsize) + 1] = 1;
    H[static_cast<size_t>(hessat == 0 ? 0 : hessat == 1 ? 1 : matsize + 1)] = hessbad;
    return 0;
}

struct run {
    int rc;
    std::vector<std::string> log;
};

// f(x, y) = (x - 1)^2 / 2 + (y^2 - 1)^2 / 4, minima at x = 1, y = +-1. For |y| < 1/sqrt(3) the
// curvature in y is negative: the sweep drops y's pivot and the Newton step leaves y alone.
int saddlecrit(s_qdv*, double* b, double* f, double* g, double* H, int) {
    const double x = b[0], y = b[1];
    *f = (x - 1) * (x - 1) / 2 + (y * y - 1) * (y * y - 1) / 4;
    g[0] = x - 1;
    g[1] = y * y * y - y;
    H[0] = 1;
    H[1] = 0;
    H[static_cast<size_t>(matsize) + 1] = 3 * y * y - 1;
    return 0;
}

// f(x, y) = (x - 1)^2 / 2 + 2 y with y held where it is: the evaluator leaves y's curvature at
// zero (as an estimator does for a parameter at its bound), though its gradient is not zero.
int heldcrit(s_qdv*, double* b, double* f, double* g, double* H, int) {
    *f = (b[0] - 1) * (b[0] - 1) / 2 + 2 * b[1];
    g[0] = b[0] - 1;
    g[1] = 2;
    H[0] = 1;
    H[1] = 0;
    H[static_cast<size_t>(matsize) + 1] = 0;
    return 0;
}

run optimise(s_qdv* q, qdvlf lf, std::vector<double>& b, std::vector<double>& H, int bysweep = 1) {
    testkit::run("display 1");
    testkit::printed();
    std::vector<double> g(static_cast<size_t>(matsize), 0.0);
    b.resize(static_cast<size_t>(matsize), 0.0);
    H.assign(static_cast<size_t>(matsize) * matsize, 0.0);
    int rc = doopt(bysweep, q, lf, b.data(), g.data(), H.data());
    return {rc, testkit::printed()};
}

}  // namespace

TEST(Doopt, ConvergesToTheMinimumWithTheInverseHessian) {
    s_qdv q = record(3);
    q.tol = 1e-12;
    q.nrtol = 1e-20;
    std::vector<double> b(3, 0.0), H;
    run r = optimise(&q, expcrit, b, H);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(q.conv, 1);
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(b[static_cast<size_t>(i)], std::log(C[i]), 1e-14 * (1 + std::log(C[i])));
        // The variance is the inverse of the Hessian, here 1 / c_i.
        EXPECT_NEAR(H[static_cast<size_t>(i) * matsize + i], 1 / C[i], 1e-12);
        EXPECT_EQ(H[static_cast<size_t>(i) * matsize + (i + 1) % 3], 0);
    }
    double ll = 0;
    for (int i = 0; i < 3; i++) ll -= C[i] - C[i] * std::log(C[i]);
    EXPECT_NEAR(q.ll, ll, 1e-12);
    EXPECT_EQ(r.log.front(), "Iteration 0:   log likelihood =         -3");
    // The last iteration's step was within tolerance: it ends the run without a line of its own.
    EXPECT_EQ(static_cast<int>(r.log.size()), q.iter);
}

TEST(Doopt, VarianceAndLogLikelihoodAreThoseOfTheReportedCoefficients) {
    // At the default tolerances the run stops on a step it takes without evaluating: the
    // inverse and the log likelihood must still be those at the final b, not at the point
    // before the step (which differ here from the fourth digit on).
    s_qdv q = record(3);
    std::vector<double> b(3, 0.0), H;
    run r = optimise(&q, expcrit, b, H);
    ASSERT_EQ(r.rc, 0);
    ASSERT_EQ(q.conv, 1);
    double ll = 0;
    for (int i = 0; i < 3; i++) {
        const double bi = b[static_cast<size_t>(i)];
        EXPECT_NEAR(H[static_cast<size_t>(i) * matsize + i], std::exp(-bi), 1e-15 * std::exp(-bi));
        ll -= std::exp(bi) - C[i] * bi;
    }
    EXPECT_NEAR(q.ll, ll, 1e-15 * std::fabs(ll));
    // The iteration log is unchanged: no line for the final evaluation.
    EXPECT_EQ(static_cast<int>(r.log.size()), q.iter);
}

TEST(Doopt, HalvesAWorseStepAndMarksLongBackups) {
    // From b = 10 the full step reaches -1000; only a step of at most 1/64 improves, so the
    // first iteration halves six times and is marked.
    s_qdv q = record(1);
    std::vector<double> b{10}, H;
    run r = optimise(&q, sqrtcrit, b, H);
    ASSERT_EQ(r.rc, 0);
    ASSERT_GE(r.log.size(), 2u);
    EXPECT_NE(r.log[1].find("  (backed up)"), std::string::npos) << r.log[1];
    EXPECT_EQ(r.log[0].find("(backed up)"), std::string::npos);
    EXPECT_NEAR(b[0], 0, 1e-3);
}

TEST(Doopt, IterationLimitZeroEvaluatesAndInvertsOnce) {
    s_qdv q = record(2);
    q.iterate = 0;
    std::vector<double> b{0, 0}, H;
    run r = optimise(&q, expcrit, b, H);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(q.conv, 3);
    EXPECT_EQ(q.iter, 0);
    EXPECT_EQ(r.log.size(), 1u);
    EXPECT_EQ(b[0], 0);
    EXPECT_NEAR(H[static_cast<size_t>(matsize) + 1], 1, 0);
}

TEST(Doopt, ZeroCriterionStopsWithStatusTwo) {
    for (int stopzero : {0, 1}) {
        s_qdv q = record(1);
        q.stopzero = static_cast<u8>(stopzero);
        q.nrtol = -1;
        std::vector<double> b{5}, H;
        run r = optimise(&q, squarecrit, b, H);
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(b[0], 1);
        EXPECT_EQ(q.conv, stopzero ? 2 : 1) << stopzero;
        EXPECT_EQ(q.ll, 0);
    }
}

TEST(Doopt, MissingCriterionIsAFlatRegion) {
    s_qdv q = record(1);
    std::vector<double> b{1}, H;
    run r = optimise(&q, missingcrit, b, H);
    EXPECT_EQ(r.rc, 430);
    bool said = false;
    for (const std::string& l : r.log) said = said || l == "flat region resulting in a missing likelihood";
    EXPECT_TRUE(said);
}

// A Hessian holding a missing value gives no step, and the ridge retrying inverse can make
// nothing of it: the run ends at once with 430, named a flat region when the criterion is
// missing too (it used to retry ridges for ever). A missing value below the diagonal, where the
// evaluators leave scratch, is not read.
TEST(Doopt, AMissingHessianEndsTheRun) {
    struct Case {
        double crit;
        double hess;
        int at;  // 0 the first diagonal element, 1 above the diagonal, 2 the second diagonal
        const char* message;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {misval, misval, 0, "flat region resulting in a missing likelihood"},
        {misval, nan, 1, "flat region resulting in a missing likelihood"},
        {nan, HUGE_VAL, 2, "flat region resulting in a missing likelihood"},
        {2, misval, 1, "Hessian has missing values"},
        {2, -HUGE_VAL, 0, "Hessian has missing values"},
    };
    for (const Case& c : cases)
        for (int bysweep : {0, 1}) {
            critbad = c.crit;
            hessbad = c.hess;
            hessat = c.at;
            s_qdv q = record(2);
            std::vector<double> b{0, 0}, H;
            run r = optimise(&q, badhessian, b, H, bysweep);
            const std::string where = std::string(c.message) + ", bysweep " + std::to_string(bysweep);
            EXPECT_EQ(r.rc, 430) << where;
            ASSERT_EQ(r.log.size(), 2u) << where;
            EXPECT_EQ(r.log[0].substr(0, 15), "Iteration 0:   ") << where;
            EXPECT_EQ(r.log[1], c.message) << where;
        }
    critbad = 2;
    hessbad = misval;
    hessat = 1;
    s_qdv q = record(2);
    std::vector<double> b{0, 0}, H;
    run r = optimise(&q, [](s_qdv* q0, double* b0, double* f, double* g, double* H0, int d) {
        badhessian(q0, b0, f, g, H0, d);
        H0[1] = 0;
        H0[matsize] = misval;
        return 0;
    }, b, H, 0);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(q.conv, 1);
}

TEST(Doopt, IterationLineAndTraceLayout) {
    struct tracecase {
        int k;
        std::vector<size_t> widths;  // the lines after each iteration line: 12 + 9 + 11 per value
    };
    const tracecase cases[] = {
        {7, {12 + 9 + 4 * 11, 12 + 9 + 11}},     // five values, then two
        {5, {12 + 9 + 4 * 11, 0}},               // a multiple of five leaves an empty line
    };
    for (const tracecase& c : cases) {
        s_qdv q = record(c.k);
        q.trace = 1;
        q.iterate = 0;
        std::vector<double> b(static_cast<size_t>(c.k), 0.0), H;
        run r = optimise(&q, expcrit, b, H);
        ASSERT_EQ(r.rc, 0);
        ASSERT_EQ(r.log.size(), 1 + c.widths.size()) << c.k;
        for (size_t i = 0; i < c.widths.size(); i++) EXPECT_EQ(r.log[i + 1].size(), c.widths[i]) << c.k << " line " << i;
        EXPECT_EQ(r.log[1].substr(0, 21), std::string(12, ' ') + "        0");
    }
    // The criterion's name starts in column 15 for one-digit and two-digit iteration counts.
    s_qdv q = record(1);
    std::vector<double> b{1}, H;
    q.tol = 0;
    q.nrtol = -1;
    q.iterate = 12;
    run r = optimise(&q, quartcrit, b, H);
    ASSERT_EQ(r.log.size(), 13u);
    EXPECT_EQ(q.conv, 3);
    EXPECT_EQ(r.log[9].substr(0, 15), "Iteration 9:   ");
    EXPECT_EQ(r.log[10].substr(0, 15), "Iteration 10:  ");
}

TEST(Doopt, NoConvergenceWhileADroppedCoefficientHasAGradient) {
    // From y = .3 the Hessian is indefinite. The sweep drops y, x reaches its minimum in one
    // step, and neither the coefficient change nor g'H^-1 g sees y's gradient of -.273: the run
    // must not call that point converged. The sweep alone cannot move y, so it runs to its limit.
    s_qdv q = record(2);
    q.iterate = 20;
    std::vector<double> b{3, .3}, H;
    run r = optimise(&q, saddlecrit, b, H);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(q.conv, 3);
    EXPECT_EQ(q.iter, 20);
    EXPECT_EQ(b[1], .3);
    // The ridge retrying inverse takes y on to its minimum; there the Hessian is positive
    // definite again, so the run converges with a gradient of zero and a whole inverse.
    for (double y0 : {.3, 0.05, -.5}) {
        s_qdv q0 = record(2);
        std::vector<double> b0{3, y0}, H0;
        run r0 = optimise(&q0, saddlecrit, b0, H0, 0);
        ASSERT_EQ(r0.rc, 0);
        EXPECT_EQ(q0.conv, 1) << y0;
        EXPECT_NEAR(b0[0], 1, 1e-9) << y0;
        EXPECT_NEAR(std::fabs(b0[1]), 1, 1e-9) << y0;
        EXPECT_NEAR(q0.ll, 0, 1e-15) << y0;
        EXPECT_NEAR(H0[static_cast<size_t>(matsize) + 1], .5, 1e-9) << y0;  // 1 / (3 y^2 - 1)
    }
    // A row of zero curvature is the evaluator's own: the coefficient stays where it is (as a
    // parameter at its bound does), and its gradient does not keep the others from converging.
    for (int bysweep : {1, 0}) {
        s_qdv q1 = record(2);
        std::vector<double> b1{3, .5}, H1;
        run r1 = optimise(&q1, heldcrit, b1, H1, bysweep);
        ASSERT_EQ(r1.rc, 0);
        EXPECT_EQ(q1.conv, 1) << bysweep;
        EXPECT_EQ(b1[0], 1) << bysweep;
        EXPECT_EQ(b1[1], .5) << bysweep;
    }
}
