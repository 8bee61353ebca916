// The distribution and special functions at their edges: fixed values at the ends of the
// support, parameter bounds, missing arguments, the version-dependent names and routines, the
// numeric identities between functions (each tail computed directly, inverses handing over
// exactly), the kernels' error codes, Break during searches, and the mends of the searches.
// Values are compared through the expression language, so each name's routine and argument
// order are exercised.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/base/version.h"
#include "engine/dist/bratio.h"
#include "engine/dist/dist.h"
#include "engine/dist/gratio.h"
#include "exprkit.h"

using dorir::misval;

namespace {

const double M = 0x1p1023;  // "."
const double E = std::exp(1.0);

// A table of expressions and their values: exact unless tol (relative) is given.
struct casedf {
    const char* text;  // expression
    double want;       // its value ("." as M)
    double tol = 0;    // relative tolerance; 0 asks for the exact double
};

void expect_table(const std::vector<casedf>& cases) {
    exprkit::clear_data();
    for (const casedf& c : cases) {
        exprkit::Result r = exprkit::eval(c.text);
        ASSERT_EQ(r.rc, 0) << c.text;
        if (c.tol == 0 || c.want >= M)
            EXPECT_EQ(r.num, c.want) << c.text;
        else
            EXPECT_NEAR(r.num, c.want, c.tol * std::fabs(c.want)) << c.text;
    }
}

// A number as the expression language reads it back exactly.
std::string num(double x) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", x);
    return b;
}

double val(const std::string& text) {
    exprkit::Result r = exprkit::eval(text);
    EXPECT_EQ(r.rc, 0) << text;
    return r.num;
}

// Sets the version in force for the life of the guard.
struct version_guard {
    int saved = dorir::vernum;
    explicit version_guard(int v) { dorir::vernum = v; }
    ~version_guard() { dorir::vernum = saved; }
};

}  // namespace

TEST(DistEdges, GammaChiSquaredPoisson) {
    expect_table({
        {"chi2(3,0)", 0}, {"chi2tail(3,0)", 1}, {"chi2tail(3,-1)", 1}, {"chi2(3,-1)", 0},
        {"chi2(1e-10,5)", M}, {"chi2(2e17,1)", 0}, {"chi2(2.1e17,1)", M}, {"chi2(0,1)", M},
        {"chi2(.,1)", M}, {"chi2(2,.a)", M},
        {"gammap(1e17,1)", 0}, {"gammap(1.000001e17,1)", M}, {"gammap(1e-10,5)", 1, 1e-9}, {"gammap(9e-11,5)", M},
        {"gammap(2,0)", 0}, {"gammaptail(2,0)", 1}, {"gammap(2,.)", M},
        // Q(1, x) = e^-x through each method of the incomplete gamma ratio.
        {"gammaptail(1,0.5)", std::exp(-0.5), 1e-15}, {"gammaptail(1,3)", std::exp(-3.0), 1e-15},
        {"gammaptail(1,45)", std::exp(-45.0), 1e-14}, {"gammap(0.5,0.2)", std::erf(std::sqrt(0.2)), 1e-15},
        {"gammaptail(0.5,2)", std::erfc(std::sqrt(2.0)), 1e-15},
        {"poisson(9007199254740992,1)", M}, {"poisson(3,2.7)", std::exp(-3.0) * 8.5, 1e-15},
        {"poisson(3,-0.5)", M}, {"poissontail(3,0)", 1}, {"poissonp(3,0)", std::exp(-3.0)},
        {"poissonp(2e8,5)", M}, {"poissonp(1e8,1e9)", 0}, {"poissonp(1e8,1.1e9)", M},
        {"invgammap(2,0)", 0}, {"invgammap(2,1)", M}, {"invgammaptail(2,1)", 0}, {"invgammaptail(2,0)", M},
        {"invchi2(1e-10,.5)", M}, {"invpoissontail(0,.5)", M},
        {"invpoisson(0,.25)", std::log(4.0), 1e-14},
    });
    // Exact hand-overs of the twins and of the chi-squared inverses.
    EXPECT_EQ(val("invgammap(2,.75)"), val("invgammaptail(2,.25)"));
    EXPECT_EQ(val("invchi2(7,.3)"), 2 * val("invgammap(3.5,.3)"));
    EXPECT_EQ(val("invchi2tail(7,.3)"), 2 * val("invgammaptail(3.5,.3)"));
    // P + Q = 1 while the smaller keeps its digits far into the tail.
    for (const char* ax : {"(3,1)", "(0.3,5)", "(50,60)", "(1e5,1.01e5)"})
        EXPECT_NEAR(val(std::string("gammap") + ax) + val(std::string("gammaptail") + ax), 1, 2e-16) << ax;
    EXPECT_NEAR(val("chi2tail(2,1400)"), std::exp(-700.0), 1e-13 * std::exp(-700.0));
}

// A small shape and a tiny point, whose product underflows: P(a, x) = x^a / Gamma(a + 1) there
// (to a relative x), close to 1, not the 0 of a point at 0; and the quantile of a target below
// every such P lies below the smallest double, so the search ends at 0.
TEST(DistEdges, GammaAtATinyPointUnderASmallShape) {
    // ln Gamma(1 + a) = -gamma a + zeta(2) a^2 / 2 - ..., exact to a^3 (std::lgamma near 1 is not)
    auto lg1 = [](double a) { return -0.57721566490153286 * a + 0.82246703342411322 * a * a; };
    auto p = [&](double a, double x) { return std::exp(a * std::log(x) - lg1(a)); };
    auto q = [&](double a, double x) { return -std::expm1(a * std::log(x) - lg1(a)); };
    expect_table({
        {"gammap(1e-9,2e-315)", p(1e-9, 2e-315), 1e-14},
        {"gammaptail(1e-9,2e-315)", q(1e-9, 2e-315), 1e-14},
        {"gammap(1e-10,4.9406564584124654e-324)", p(1e-10, 4.9406564584124654e-324), 1e-14},
        {"gammap(1e-9,1e-300)", p(1e-9, 1e-300), 1e-14},
        {"chi2(2e-9,4e-315)", p(1e-9, 2e-315), 1e-14},
        {"invgammap(1e-9,1e-300)", 0}, {"invgammap(1e-9,1e-20)", 0}, {"invchi2(2e-9,1e-300)", 0},
        {"invgammaptail(1e-9,0.9999999999)", 0},
    });
}

TEST(DistEdges, StudentAndF) {
    expect_table({
        {"ttail(10,0)", 0.5}, {"tprob(10,0)", 1}, {"ttail(1e-10,1)", M}, {"ttail(10,.)", M},
        {"ttail(1,1)", 0.25, 1e-15}, {"ttail(2,1e8)", 5e-17, 1e-7}, {"ttail(10,2)", .03669401738537, 1e-12},
        {"F(2,3,0)", 0}, {"Ftail(2,3,0)", 1}, {"Ftail(2,3,-1)", 1}, {"Ftail(0,1,2)", M}, {"F(2,3,.)", M},
        // F with 2 and 2 degrees of freedom: P(F <= f) = f/(1 + f).
        {"F(2,2,3)", 0.75, 1e-15}, {"Ftail(2,2,3)", 0.25, 1e-15},
        {"invF(3,4,0)", 0}, {"invFtail(3,4,1)", 0}, {"invFtail(3,4,0)", M}, {"invttail(5,.5)", 0},
        {"tden(1,0)", 1 / M_PI, 1e-15}, {"tden(1,1)", 0.5 / M_PI, 1e-15}, {"tden(0,1)", M},
        {"Fden(2,5,0)", 1, 1e-15}, {"Fden(1,5,0)", M}, {"Fden(4,5,0)", 0}, {"Fden(2,5,-1)", 0},
    });
    EXPECT_NEAR(val("ttail(7,1.3)") + val("ttail(7,-1.3)"), 1, 2e-16);
    EXPECT_EQ(val("invttail(9,.75)"), -val("invttail(9,.25)"));
    // t^2 with df degrees of freedom is F(1, df): the two tails agree.
    EXPECT_NEAR(2 * val("ttail(6,2.5)"), val("Ftail(1,6,6.25)"), 1e-15);
    EXPECT_NEAR(val("tprob(6,2.5)"), val("Ftail(1,6,6.25)"), 1e-15);
    // A quantile far above the first bracket end 500 is found by doubling.
    double q = val("invFtail(1,1,1e-9)");
    EXPECT_NEAR(val("Ftail(1,1," + num(q) + ")"), 1e-9, 1e-15);
    EXPECT_GT(q, 1e17);
}

TEST(DistEdges, BetaBinomialNegativeBinomial) {
    expect_table({
        {"ibeta(2,3,0)", 0}, {"ibeta(2,3,1.5)", 1}, {"ibetatail(2,3,-1)", 1}, {"ibeta(0,1,.5)", M},
        {"ibeta(1,1,.3)", 0.3, 1e-15}, {"ibeta(0.5,0.5,.3)", 2 / M_PI * std::asin(std::sqrt(0.3)), 1e-14},
        {"invibeta(2,3,0)", 0}, {"invibeta(2,3,1)", 1}, {"invibetatail(2,3,0)", 1}, {"invibetatail(2,3,1)", 0},
        {"binomial(10,10,.3)", 1}, {"binomial(10,12,.3)", 1}, {"binomial(10,-1,.3)", 0},
        {"binomialtail(10,0,.3)", 1}, {"binomialtail(10,11,.3)", 0}, {"binomial(10,3.9,.5)", .171875, 1e-15},
        {"binomial(10,3,.)", M}, {"binomialp(0,0,.5)", M}, {"binomialp(5,0,0)", 1}, {"binomialp(5,1,0)", 0},
        {"binomialp(5,5,1)", 1}, {"binomialp(2e6,3,.5)", M}, {"binomialp(1e6,3,.5)", 0},
        {"binomialp(10,3,.5)", 120.0 / 1024, 1e-15}, {"binomialp(1e6,0,1e-10)", std::exp(1e6 * std::log1p(-1e-10)), 1e-15},
        {"nbinomial(3,2,1)", 1}, {"nbinomialtail(3,0,.4)", 1}, {"nbinomialtail(3,3,1)", 0},
        {"nbinomialp(3,0,.4)", 0.064, 1e-15}, {"nbinomialp(2e6,1,.5)", M},
        {"invbinomialtail(10,0,.3)", M}, {"invbinomialtail(10,10,.3)", std::pow(0.3, 0.1), 1e-15},
        {"invnbinomial(3,0,.2)", std::pow(0.2, 1.0 / 3), 1e-15}, {"invnbinomialtail(3,0,.2)", M},
        {"betaden(1,3,0)", 3, 1e-15}, {"betaden(0.5,3,0)", M}, {"betaden(2,3,1.5)", 0}, {"betaden(2,2,.5)", 1.5, 1e-15},
    });
    EXPECT_EQ(val("binomial(10,3.9,.4)"), val("binomial(10,3,.4)"));
    // Each tail is computed directly: P(K <= k) + P(K >= k + 1) = 1 and the smaller side keeps
    // its digits where 1 minus the other would lose them.
    EXPECT_NEAR(val("binomial(100,20,.4)") + val("binomialtail(100,21,.4)"), 1, 2e-16);
    EXPECT_GT(val("binomial(1000,10,.5)"), 0);
    EXPECT_NEAR(val("binomial(1000,10,.5)") / 2.48333879148963533e-278, 1, 1e-13);
    // The point probability never turns negative where its two tails cross by rounding.
    for (int k = 0; k <= 40; k++) EXPECT_GE(val("binomialp(40," + num(k) + ",.5)"), 0) << k;
    EXPECT_NEAR(val("invbinomial(10,0,.3)"), 1 - std::pow(0.3, 0.1), 1e-15);
}

TEST(DistEdges, VersionDependentNames) {
    exprkit::clear_data();
    {
        version_guard v(900);
        // Before version 10 invbinomial is the old routine: k = n gives P^(1/n) at P <= .5, 1 above.
        EXPECT_NEAR(val("invbinomial(10,10,.3)"), std::pow(0.3, 0.1), 1e-15);
        EXPECT_EQ(val("invbinomial(10,10,.7)"), 1);
        EXPECT_EQ(val("invbinomial(10,0,.3)"), 0);
        EXPECT_NEAR(val("lnfact(4)"), std::log(24.0), 1e-15);
    }
    {
        version_guard v(1000);
        EXPECT_EQ(val("invbinomial(10,10,.3)"), misval);
        EXPECT_EQ(val("Binomial(10,3,.5)"), val("binomialtail(10,3,.5)"));
        EXPECT_EQ(exprkit::eval("lnfact(4)").rc, 133);
    }
    {
        version_guard v(1010);
        EXPECT_EQ(exprkit::eval("Binomial(10,3,.5)").rc, 133);
        EXPECT_EQ(exprkit::eval("invt(10,.95)").rc, 133);
        EXPECT_EQ(exprkit::eval("invchi(2,.05)").rc, 133);
    }
    {
        version_guard v(600);
        EXPECT_NEAR(val("invchi(2,.05)"), -2 * std::log(0.05), 1e-13);
        // invt is two-sided: P(|T| <= t) = p.
        double t = val("invt(10,.95)");
        EXPECT_NEAR(val("tprob(10," + num(t) + ")"), 0.05, 1e-6);
    }
}

TEST(DistEdges, LogGammaFactorialsDigammaTrigamma) {
    expect_table({
        {"lngamma(1)", 0}, {"lngamma(2)", 0}, {"lngamma(0)", M}, {"lngamma(-1)", M}, {"lngamma(-3)", M},
        {"lngamma(-2.5)", -0.05624371649767405, 1e-14}, {"lngamma(-40.5)", std::lgamma(-40.5), 1e-14},
        {"lngamma(.)", M}, {"lngamma(3e305)", M}, {"lngamma(2e305)", M}, {"lnfactorial(2e305)", M},
        {"lnfactorial(3.000001)", std::log(6.0), 1e-15}, {"lnfactorial(3.01)", M}, {"lnfactorial(0)", 0},
        {"lnfactorial(-1)", M}, {"lnfactorial(167)", std::lgamma(168.0), 1e-15},
        {"comb(5,2)", 10}, {"comb(5,0)", 1}, {"comb(0,0)", 1}, {"comb(5,6)", M}, {"comb(-1,0)", M},
        {"comb(1e6,5e5)", M}, {"comb(5.000001,2)", 10}, {"comb(5.1,2)", M}, {"comb(60,30)", 118264581564861424.0, 1e-15},
        {"digamma(1)", -0.5772156649015329, 1e-15}, {"digamma(0)", M}, {"digamma(-2)", M}, {"digamma(-2e7)", M},
        {"digamma(-2.5)", 1.1031566406452431, 1e-10}, {"digamma(1e-160)", -1e160, 1e-15},
        {"trigamma(1)", M_PI * M_PI / 6, 1e-11}, {"trigamma(1e-160)", M}, {"trigamma(-2)", M},
        {"gammaden(1,2,0,0)", 0.5}, {"gammaden(0.5,1,0,0)", M}, {"gammaden(2,1,0,0)", 0}, {"gammaden(2,1,5,4)", 0},
        {"gammaden(2,1,0,1)", 1 / E, 1e-15}, {"gammaden(2,0,0,1)", M}, {"gammaden(3,2,1,5)", std::exp(-2.0), 1e-15},
        // at a point below the normal range the density is still the number it is (the exponent
        // there is about -368, so its rounding leaves some 1e-13 of relative error)
        {"gammaden(0.5,1,0,1e-320)", 5.6419272408376147e159, 1e-12}, {"gammaden(1.5,1,0,1e-320)", 1.1283728860584653e-160, 1e-12},
    });
}

TEST(DistEdges, GammaDerivativesAndFirstGeneration) {
    expect_table({
        {"dgammapdx(2,0)", 0}, {"dgammapdx(1,0)", M}, {"dgammapda(5,-1)", 0}, {"dgammapda(5e-8,1)", M},
        {"dgammapdx(5e-8,1)", 5e-8 * std::exp(-1.0), 1e-6}, {"dgammapdxdx(2e13,3e13)", M},
        {"dgammapdx(3,2)", 2 * std::exp(-2.0), 1e-14}, {"dgammapdxdx(3,2)", 0, 0},
        {"_gammap_old(1,1)", 1 - 1 / E, 1e-14}, {"_gammap_old(2,0)", 0}, {"_gammap_old(0,1)", M},
        {"_chi2tail_old(2,-1)", 1}, {"chiprob(2,-1)", 1}, {"_chi2_old(0,1)", M}, {"_chi2tail_old(2,2)", 1 / E, 1e-14},
        {"_invchi2tail_old(2,1)", 0}, {"_invchi2tail_old(2,0)", M}, {"_invgammap_old(1,0)", 0}, {"_invgammap_old(1,1)", M},
        {"_invgammap_old(2000,.5)", 1999.6667, 1e-7},
        {"_ibeta_old(2,3,0)", 0}, {"_ibeta_old(2,3,1)", 1}, {"_ibeta_old(0,3,.5)", M}, {"_ibeta_old(1,1,.3)", 0.3, 1e-14},
        {"_ttail_old(10,0)", 0.5}, {"_Ftail_old(2,3,0)", 1}, {"_Ftail_old(2,3,-1)", 1}, {"_F_old(2,3,0)", 0},
        {"_Ftail_old(0,3,1)", M}, {"_F_old(2,.,1)", M}, {"_invFtail_old(2,3,1)", 0}, {"_invF_old(2,3,0)", M},
        {"_invF_old(2,3,1)", M}, {"_Binomial_old(10,0,.3)", 1}, {"_Binomial_old(10,11,.3)", 0},
        {"_invbinomial_old(10,0,.3)", 0}, {"_invbinomial_old(10,10,.8)", 1},
        {"_invbinomial_old(10,10,.3)", std::pow(0.3, 0.1), 1e-15},
    });
    // dP/da at a = 1 by the series, against the 30-digit value.
    EXPECT_NEAR(val("dgammapda(1,0.5)"), -0.489457576102378417, 1e-14);
    EXPECT_NEAR(val("_ttail_old(10,-1)"), 1 - val("_ttail_old(10,1)"), 1e-15);
    EXPECT_TRUE(std::signbit(val("_invttail_old(5,.5)")));
    EXPECT_EQ(val("_invttail_old(5,.975)"), -val("_invttail_old(5,.025)"));
    EXPECT_EQ(val("_Binomial_old(10.9,3,.3)"), val("_Binomial_old(10,3,.3)"));
    // The Wilson-Hilferty derivative serves dgammapda where both arguments are beyond 1e13, but
    // not the second derivatives.
    double d = val("dgammapda(2e13,2.0000001e13)");
    EXPECT_LT(d, 0);
    EXPECT_EQ(val("dgammapda(2e13,3e13)"), 0);
    EXPECT_EQ(val("dgammapdxdx(2e13,2.0000001e13)"), misval);
}

TEST(DistEdges, Noncentral) {
    expect_table({
        {"nchi2(2,0,2)", 1 - 1 / E, 1e-14}, {"nchi2(2.5,1,2)", M}, {"nchi2(201,1,2)", M}, {"nchi2(2,1001,2)", M},
        {"nchi2(2,1,0)", 0}, {"nchi2(2,1,2000)", 1}, {"nchi2(2,-1,2)", M},
        {"nbetaden(2,3,1,1)", 0}, {"nFden(2,3,1,-1)", 0}, {"nibeta(2,3,5,0)", 0}, {"nibeta(2,3,5,1)", 1},
        {"nFtail(2,3,5,0)", 1}, {"invnchi2(2,1,0)", 0}, {"invnibeta(2,3,5,1)", 1}, {"invnibeta(2,3,5,0)", 0},
        {"_invnibeta_old(2,3,5,1)", M}, {"invnFtail(2,3,5,1)", 0}, {"_invnFtail_old(2,3,5,1)", M},
    });
    EXPECT_EQ(val("nbetaden(2,3,0,.5)"), val("betaden(2,3,.5)"));
    EXPECT_EQ(val("nFtail(2,3,0,1)"), val("Ftail(2,3,1)"));
    EXPECT_EQ(val("invnchi2(2,0,.5)"), val("invchi2(2,.5)"));
    EXPECT_EQ(val("npnchi2(2,3,chi2(2,3))"), 0);
    EXPECT_EQ(val("npnchi2(2,3,nchi2(2,1000,3)/2)"), misval);
    for (double x : {0.1, 0.5, 0.9, 0.99}) EXPECT_LE(val("nibeta(2,3,500," + num(x) + ")"), 1);
    // The quantile lies far above the old bracket [720, 1440]: widened, it is found.
    double q = val("invnchi2(200,1000,.999999)");
    EXPECT_NEAR(q, 1536.22, 0.01);
    EXPECT_NEAR(val("nchi2(200,1000," + num(q) + ")"), 0.999999, 1e-9);
    // The first-generation searches end with "." where they can no longer halve their bracket.
    EXPECT_EQ(val("_invnchi2_old(200,1000,.999999)"), misval);
    // The inverses and their forward functions agree.
    double x = val("invnibeta(2,3,4,.3)");
    EXPECT_NEAR(val("nibeta(2,3,4," + num(x) + ")"), 0.3, 1e-6);
    double L = val("npnchi2(3,5,.2)");
    EXPECT_NEAR(val("nchi2(3," + num(L) + ",5)"), 0.2, 1e-6);
}

TEST(DistEdges, HypergeometricAnd2F1) {
    expect_table({
        {"hypergeometricp(10,3,4,1)", 0.5, 1e-15}, {"hypergeometricp(10.7,3,4,1)", 0.5, 1e-15},
        {"hypergeometricp(10,3,4,4)", M}, {"hypergeometricp(10,0,4,0)", M}, {"hypergeometricp(10,3,10,3)", M},
        {"hypergeometric(10,3,4,3)", 1, 1e-15}, {"hypergeometric(100001,3,4,1)", M},
        {"E1overkHyp(10,3,10)", 1.0 / 3}, {"E1overkHyp(10,1,4)", 1}, {"E1overkHyp(10,3.5,4)", M},
        {"E1overkBin(10,10,4)", 0.25}, {"E1overkBin(10,3,1)", 1},
        {"_hyp2f1(0)", 1}, {"_hyp2f1(1.5)", M}, {"_hyp2f1(.)", M},
    });
    EXPECT_NEAR(val("hypergeometric(10,3,4,0)"), val("hypergeometricp(10,3,4,0)"), 1e-16);
    EXPECT_LT(val("hypergeometricp(100001,3,4,1)"), misval);
    // The distribution function is the sum of the point probabilities, from either tail.
    for (int k = 0; k <= 30; k += 5) {
        double s = 0;
        for (int j = 0; j <= k; j++) s += val("hypergeometricp(200,70,30," + num(j) + ")");
        EXPECT_NEAR(val("hypergeometric(200,70,30," + num(k) + ")"), s, 1e-14) << k;
    }
    // 2F1 beyond -1 through the Pfaff transformation, and at 1 by Gauss's sum.
    EXPECT_NEAR(val("_hyp2f1(-3)"), std::pow(4.0, -2.0 / 3) * dorir::hypergm2f1(2.0 / 3, 4.0 / 3, 5.0 / 3, 0.75), 1e-14);
    EXPECT_NEAR(val("_hyp2f1(1)"), std::tgamma(5.0 / 3) * std::tgamma(2.0 / 3) / std::tgamma(4.0 / 3), 1e-13);
    // 2F1(1, 1; 2; x) = -ln(1 - x)/x on every branch; 2F1(a, b; b; x) = (1 - x)^-a.
    for (double x : {-0.3, 0.5, 0.95, 0.999}) EXPECT_NEAR(dorir::hypergm2f1(1, 1, 2, x), -std::log1p(-x) / x, 1e-13) << x;
    EXPECT_NEAR(dorir::hypergm2f1(2, 0.7, 2, 0.4), std::pow(0.6, -0.7), 1e-15);
    EXPECT_EQ(dorir::hypergm2f1(0.7, 2, 2, 0.4), misval);  // c - b must be positive
    EXPECT_NEAR(dorir::hypergm2f1(-3, 1, 2, 0.5), (1 - std::pow(0.5, 4)) / (4 * 0.5), 1e-15);
}

TEST(DistEdges, BivariateNormalBesselPolynomials) {
    auto Phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
    expect_table({
        {"binormal(0,0,0)", 0.25}, {"binormal(0,0,1)", 0.5}, {"binormal(1,2,-1)", Phi(1) + Phi(2) - 1, 1e-15},
        {"binormal(-1,.5,-1)", 0}, {"binormal(9,.3,.5)", Phi(0.3), 1e-15}, {"binormal(-9,0,0)", 0},
        {"binormal(0,0,1.1)", M}, {"binorm(0,0,.5)", 1.0 / 3, 1e-15}, {"binormal(-7.9,-7.9,0)", 0},
        {"binormal(1,1,0)", Phi(1) * Phi(1), 1e-15},
        {"_lnbk(2,1)", 0}, {"_lnbk(2,0)", 0}, {"_lnbk(2,3)", std::log(19.0), 1e-15}, {"_dibk(2,2)", 1.0 / 3, 1e-15},
        {"_tribk(2,2)", -1.0 / 9, 1e-15}, {"_lnbk(-1,3)", M}, {"_lnbk(2,70000)", M}, {"_lnbk(2,3.9)", std::log(19.0), 1e-15},
        {"_lnbk(100,400)", M}, {"_dibk(100,400)", M},
    });
}

TEST(DistKernels, IncompleteRatiosErrorsAndSymmetry) {
    using namespace dorir;
    struct bcase {
        double a, b, x, y;
        int ierr;
        double w, w1;
    };
    const bcase cases[] = {
        {2, 3, 0, 1, 0, 0, 1}, {0, 3, 0, 1, BRATIO_XA, 0, 0}, {2, 0, 1, 0, BRATIO_YB, 0, 0},
        {0, 0, 0.3, 0.7, BRATIO_BOTHZERO, 0, 0}, {0.3, 2, 0.3, 0.7000001, BRATIO_XY, 0, 0},
        {-1, 2, 0.3, 0.7, BRATIO_NEGATIVE, 0, 0}, {2, 3, 1.2, -0.2, BRATIO_XRANGE, 0, 0},
    };
    for (const bcase& c : cases) {
        double w = -1, w1 = -1;
        int ierr = -1;
        bratio(c.a, c.b, c.x, c.y, &w, &w1, &ierr);
        EXPECT_EQ(ierr, c.ierr) << c.a << " " << c.b << " " << c.x;
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(w1, c.w1);
    }
    double w, w1, v, v1;
    int ierr;
    bratio(0.3, 2, 0.3, 1 - 0.3, &w, &w1, &ierr);
    EXPECT_EQ(ierr, 0);
    // Exchanging the shapes and the sides exchanges the two results exactly.
    const double shapes[][3] = {{0.3, 2, 0.3}, {5, 70, 0.1}, {150, 300, 0.35}, {1e-5, 0.5, 0.2}, {20, 0.2, 0.99}};
    for (const auto& s : shapes) {
        bratio(s[0], s[1], s[2], 1 - s[2], &w, &w1, &ierr);
        bratio(s[1], s[0], 1 - s[2], s[2], &v, &v1, &ierr);
        EXPECT_NEAR(w, v1, 4e-16 * w) << s[0];
        EXPECT_NEAR(w1, v, 4e-16 * w1) << s[0];
        EXPECT_NEAR(w + w1, 1, 3e-16);
    }
    // gratio's error value and its step values.
    double p, q;
    gratio(-1, 1, &p, &q, 0);
    EXPECT_EQ(p, 2);
    gratio(0, 0, &p, &q, 0);
    EXPECT_EQ(p, 2);
    gratio(2, 0, &p, &q, 0);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(q, 1);
    gratio(0, 3, &p, &q, 0);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(q, 0);
    gratio(20, 20, &p, &q, 0);
    EXPECT_GT(p, 0.5);
    EXPECT_LT(p, 0.53);
    // The lower accuracy requests agree with the full one to their digits.
    for (int ind : {1, 2}) {
        double p1, q1;
        for (double ax : {0.7, 8.0, 35.0, 300.0}) {
            gratio(ax, ax * 1.1, &p, &q, 0);
            gratio(ax, ax * 1.1, &p1, &q1, ind);
            EXPECT_NEAR(p1, p, ind == 1 ? 1e-6 : 1e-3) << ax;
        }
    }
    EXPECT_EQ(Xgamm(0), 0);
    EXPECT_EQ(Xgamm(-3), 0);
    EXPECT_EQ(Xgamm(1000), 0);
    EXPECT_NEAR(Xgamm(5), 24, 1e-13);
    EXPECT_NEAR(Xgamm(-2.5), std::tgamma(-2.5), 1e-14);
    EXPECT_NEAR(Xgamm(17.5), std::tgamma(17.5), 1e-13 * std::tgamma(17.5));
}

TEST(DistSearch, BreakEndsSearchesAndMixtures) {
    using namespace dorir;
    exprkit::clear_data();
    val("1");  // boots the engine
    struct stop_guard {
        ~stop_guard() { stopflag = 0; }
    } g;
    stopflag = 1;
    EXPECT_EQ(invgammap2(3, 0.3), misval);
    EXPECT_EQ(invftail2(3, 4, 0.01), misval);
    EXPECT_EQ(invibeta2(3, 4, 0.2), misval);
    EXPECT_EQ(invgammap(3, 0.3), misval);
    EXPECT_EQ(invnchi(3, 4, 0.5), misval);
    EXPECT_EQ(npnchi(3, 5, 0.2), misval);
    EXPECT_EQ(E1overkHyp(100, 30, 40), misval);
    EXPECT_EQ(nibeta(2, 3, 40, 0.5), misval);
    // Forward functions and closed-form inverses do not poll.
    EXPECT_LT(gammap2(3, 2), misval);
    EXPECT_LT(invbiprobcumm2(10, 0, 0.3), misval);
    stopflag = 0;
    EXPECT_LT(invgammap2(3, 0.3), misval);
}

TEST(DistSearch, RefinementAndBracketMends) {
    using namespace dorir;
    exprkit::clear_data();
    // Quantiles from 1e-200 to the median are found to the search's tolerances, also where the
    // last allowed refinement step is the one that meets them.
    const double ps[] = {1e-200, 1e-100, 1e-20, 1e-8, 0.3, 0.5};
    for (double p : ps) {
        double x = invgammap2(0.7, p);
        ASSERT_LT(x, misval) << p;
        EXPECT_NEAR(gammap2(0.7, x) / p, 1, 1e-12) << p;
        double y = invibeta2(0.8, 3, p);
        ASSERT_LT(y, misval) << p;
        EXPECT_NEAR(ibeta2(0.8, 3, y) / p, 1, 1e-12) << p;
    }
    // A gamma quantile beyond the cap 1e17 cannot be bracketed: "." at once.
    EXPECT_EQ(invgammaptail2(1e17, 1e-300), misval);
    EXPECT_EQ(invgammap2(1e17, 0.6), misval);
}
