// The distribution, special and random-variate functions as routines of the expression
// language's function opcodes. Each entry takes the arguments in the user's order (a[0] the
// first) and calls the routine in its own order: the t, chi-squared and F routines take the
// statistic first. The evaluator's own rules live here too: the first-generation F functions
// are "." when any argument is missing, the first-generation binomial truncates n and k, the
// current binomial tails floor them, and invbinomial picks the routine of the version in force.
#include <cmath>

#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/dist/rvgen.h"
#include "engine/expr/expr.h"
#include "engine/kernel/version.h"

namespace dorir {

namespace {

using A = const double*;

struct routinedf {
    int op;     // function opcode
    exprfcn fn; // its routine
};

#define R(op, body) {op, [](A a, const char* const*, char*) -> double { return body; }}

const routinedf routines[] = {
    // gamma, chi-squared and Poisson
    R(296, gammap2(a[0], a[1])),
    R(297, gammaptail2(a[0], a[1])),
    R(298, invgammap2(a[0], a[1])),
    R(299, invgammaptail2(a[0], a[1])),
    R(292, chi2cumm2(a[1], a[0])),
    R(293, chi2tail2(a[1], a[0])),
    R(294, invchi2cumm2(a[0], a[1])),
    R(295, invchi2tail2(a[0], a[1])),
    R(344, poisson(a[0], a[1])),
    R(345, poissontail(a[0], a[1])),
    R(346, poissonp(a[0], a[1])),
    R(347, invpoisson(a[0], a[1])),
    R(348, invpoissontail(a[0], a[1])),
    // t and F
    R(261, ttail2(a[1], a[0])),
    R(16, ttest2(a[1], a[0])),
    R(266, invttail2(a[1], a[0])),
    R(17, invttest2(a[1], a[0])),
    R(259, dbad(a[0], a[1], a[2]) ? DMISS : fcumm2(a[2], a[0], a[1])),
    R(258, dbad(a[0], a[1], a[2]) ? DMISS : ftail2(a[2], a[0], a[1])),
    R(264, invfcumm2(a[0], a[1], a[2])),
    R(263, invftail2(a[0], a[1], a[2])),
    R(243, tden(a[0], a[1])),
    R(222, fden(a[0], a[1], a[2])),
    // beta, binomial and negative binomial
    R(257, ibeta2(a[0], a[1], a[2])),
    R(267, ibetatail2(a[0], a[1], a[2])),
    R(262, invibeta2(a[0], a[1], a[2])),
    R(268, invibetatail2(a[0], a[1], a[2])),
    R(220, betaden(a[0], a[1], a[2])),
    R(269, biprobcumm2(std::floor(a[0]), std::floor(a[1]), a[2])),
    R(260, biprob2(std::floor(a[0]), std::floor(a[1]), a[2])),
    R(349, binomialp(a[0], a[1], a[2])),
    R(270, vernum < 1000 ? invbiprob2(a[0], a[1], a[2]) : invbiprobcumm2(a[0], a[1], a[2])),
    R(265, invbiprobtail2(a[0], a[1], a[2])),
    R(350, nbinomial(a[0], a[1], a[2])),
    R(351, nbinomialtail(a[0], a[1], a[2])),
    R(352, nbinomialp(a[0], a[1], a[2])),
    R(353, invnbinomial(a[0], a[1], a[2])),
    R(354, invnbinomialtail(a[0], a[1], a[2])),
    // log gamma and its kin
    R(64, stlgma(a[0])),
    R(106, lnfact(a[0])),
    R(105, comb(a[0], a[1])),
    R(70, digamma(a[0])),
    R(71, trigamma(a[0])),
    R(219, gammaden(a[0], a[1], a[2], a[3])),
    // incomplete gamma derivatives and first-generation gamma and chi-squared
    R(230, gammap_da(a[0], a[1])),
    R(231, gammap_dx(a[0], a[1])),
    R(232, gammap_dada(a[0], a[1])),
    R(233, gammap_dadx(a[0], a[1])),
    R(234, gammap_dxdx(a[0], a[1])),
    R(15, gammap(a[0], a[1])),
    R(102, invgammap(a[0], a[1])),
    R(187, chi2cumm(a[1], a[0])),
    R(14, chi2tail(a[1], a[0])),
    R(188, invchi2cumm(a[0], a[1])),
    R(193, invchi2tail(a[0], a[1])),
    R(104, invchi(a[0], a[1])),
    // first-generation beta, t, F and binomial
    R(81, ibeta(a[0], a[1], a[2])),
    R(189, ttail(a[1], a[0])),
    R(190, invttail(a[1], a[0])),
    R(80, dbad(a[0], a[1], a[2]) ? DMISS : ftail(a[2], a[0], a[1])),
    R(191, dbad(a[0], a[1], a[2]) ? DMISS : fcumm(a[2], a[0], a[1])),
    R(101, invftail(a[0], a[1], a[2])),
    R(192, invfcumm(a[0], a[1], a[2])),
    R(221, invibeta(a[0], a[1], a[2])),
    R(82, biprob(std::trunc(a[0]), std::trunc(a[1]), a[2])),
    R(83, invbiprob(a[0], a[1], a[2])),
    // noncentral chi-squared, beta and F
    R(99, nchi(a[0], a[1], a[2])),
    R(281, npnchi2(a[0], a[1], a[2])),
    R(103, npnchi(a[0], a[1], a[2])),
    R(280, invnchi2(a[0], a[1], a[2])),
    R(100, invnchi(a[0], a[1], a[2])),
    R(223, nbetaden(a[0], a[1], a[2], a[3])),
    R(224, nibeta(a[0], a[1], a[2], a[3])),
    R(271, invnibeta2(a[0], a[1], a[2], a[3])),
    R(225, invnibeta(a[0], a[1], a[2], a[3])),
    R(226, nfden(a[0], a[1], a[2], a[3])),
    R(227, nftail(a[0], a[1], a[2], a[3])),
    R(272, invnftail2(a[0], a[1], a[2], a[3])),
    R(228, invnftail(a[0], a[1], a[2], a[3])),
    // hypergeometric, expected reciprocal counts, 2F1
    R(355, hypergeometric(a[0], a[1], a[2], a[3])),
    R(356, hypergeometricp(a[0], a[1], a[2], a[3])),
    R(250, E1overkHyp(a[0], a[1], a[2])),
    R(249, E1overkBin(a[0], a[1], a[2])),
    R(241, hyp2f1(a[0])),
    // bivariate normal and Bessel polynomials
    R(107, binorm(a[0], a[1], a[2])),
    R(215, lnbessk(a[0], a[1])),
    R(216, dibessk(a[0], a[1])),
    R(217, tribessk(a[0], a[1])),
    // random variates
    R(333, rnormal(0, 1)),
    R(334, rnormal(a[0], 1)),
    R(335, rnormal(a[0], a[1])),
    R(336, rbeta(a[0], a[1])),
    R(337, rgamma(a[0], a[1])),
    R(338, rpoisson(a[0])),
    R(339, rbinomial(a[0], a[1])),
    R(340, rhypergeometric(a[0], a[1], a[2])),
    R(341, rnbinomial(a[0], a[1])),
    R(342, rt(a[0])),
    R(343, rchi2(a[0])),
};

#undef R

}  // namespace

void dist_register() {
    for (const routinedf& r : routines) expr_register(r.op, r.fn);
}

}  // namespace dorir
