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
#include "engine/base/version.h"

namespace dorir {

namespace {

using A = const double*;

struct routinedf {
    int op;     // function opcode
    exprfcn fn; // its routine
};

#define R(op, body) {op, [](A a, const char* const*, std::span<char>) -> double { return body; }}

const routinedf routines[] = {
    // gamma, chi-squared and Poisson
    R(OP_GAMMAP, gammap2(a[0], a[1])),
    R(OP_GAMMAPTAIL, gammaptail2(a[0], a[1])),
    R(OP_INVGAMMAP, invgammap2(a[0], a[1])),
    R(OP_INVGAMMAPTAIL, invgammaptail2(a[0], a[1])),
    R(OP_CHI2, chi2cumm2(a[1], a[0])),
    R(OP_CHI2TAIL, chi2tail2(a[1], a[0])),
    R(OP_INVCHI2, invchi2cumm2(a[0], a[1])),
    R(OP_INVCHI2TAIL, invchi2tail2(a[0], a[1])),
    R(OP_POISSON, poisson(a[0], a[1])),
    R(OP_POISSONTAIL, poissontail(a[0], a[1])),
    R(OP_POISSONP, poissonp(a[0], a[1])),
    R(OP_INVPOISSON, invpoisson(a[0], a[1])),
    R(OP_INVPOISSONTAIL, invpoissontail(a[0], a[1])),
    // t and F
    R(OP_TTAIL, ttail2(a[1], a[0])),
    R(OP_TPROB, ttest2(a[1], a[0])),
    R(OP_INVTTAIL, invttail2(a[1], a[0])),
    R(OP_INVT, invttest2(a[1], a[0])),
    R(OP_F, dbad(a[0], a[1], a[2]) ? DMISS : fcumm2(a[2], a[0], a[1])),
    R(OP_FTAIL, dbad(a[0], a[1], a[2]) ? DMISS : ftail2(a[2], a[0], a[1])),
    R(OP_INVF, invfcumm2(a[0], a[1], a[2])),
    R(OP_INVFTAIL, invftail2(a[0], a[1], a[2])),
    R(OP_TDEN, tden(a[0], a[1])),
    R(OP_FDEN, fden(a[0], a[1], a[2])),
    // beta, binomial and negative binomial
    R(OP_IBETA, ibeta2(a[0], a[1], a[2])),
    R(OP_IBETATAIL, ibetatail2(a[0], a[1], a[2])),
    R(OP_INVIBETA, invibeta2(a[0], a[1], a[2])),
    R(OP_INVIBETATAIL, invibetatail2(a[0], a[1], a[2])),
    R(OP_BETADEN, betaden(a[0], a[1], a[2])),
    R(OP_BINOMIAL, biprobcumm2(std::floor(a[0]), std::floor(a[1]), a[2])),
    R(OP_BINOMIALTAIL, biprob2(std::floor(a[0]), std::floor(a[1]), a[2])),
    R(OP_BINOMIALP, binomialp(a[0], a[1], a[2])),
    R(OP_INVBINOMIAL, vernum < 1000 ? invbiprob2(a[0], a[1], a[2]) : invbiprobcumm2(a[0], a[1], a[2])),
    R(OP_INVBINOMIALTAIL, invbiprobtail2(a[0], a[1], a[2])),
    R(OP_NBINOMIAL, nbinomial(a[0], a[1], a[2])),
    R(OP_NBINOMIALTAIL, nbinomialtail(a[0], a[1], a[2])),
    R(OP_NBINOMIALP, nbinomialp(a[0], a[1], a[2])),
    R(OP_INVNBINOMIAL, invnbinomial(a[0], a[1], a[2])),
    R(OP_INVNBINOMIALTAIL, invnbinomialtail(a[0], a[1], a[2])),
    // log gamma and its kin
    R(OP_LNGAMMA, stlgma(a[0])),
    R(OP_LNFACTORIAL, lnfact(a[0])),
    R(OP_COMB, comb(a[0], a[1])),
    R(OP_DIGAMMA, digamma(a[0])),
    R(OP_TRIGAMMA, trigamma(a[0])),
    R(OP_GAMMADEN, gammaden(a[0], a[1], a[2], a[3])),
    // incomplete gamma derivatives and first-generation gamma and chi-squared
    R(OP_DGAMMAPDA, gammap_da(a[0], a[1])),
    R(OP_DGAMMAPDX, gammap_dx(a[0], a[1])),
    R(OP_DGAMMAPDADA, gammap_dada(a[0], a[1])),
    R(OP_DGAMMAPDADX, gammap_dadx(a[0], a[1])),
    R(OP_DGAMMAPDXDX, gammap_dxdx(a[0], a[1])),
    R(OP_GAMMAP_OLD, gammap(a[0], a[1])),
    R(OP_INVGAMMAP_OLD, invgammap(a[0], a[1])),
    R(OP_CHI2_OLD, chi2cumm(a[1], a[0])),
    R(OP_CHI2TAIL_OLD, chi2tail(a[1], a[0])),
    R(OP_INVCHI2_OLD, invchi2cumm(a[0], a[1])),
    R(OP_INVCHI2TAIL_OLD, invchi2tail(a[0], a[1])),
    R(OP_INVCHI, invchi(a[0], a[1])),
    // first-generation beta, t, F and binomial
    R(OP_IBETA_OLD, ibeta(a[0], a[1], a[2])),
    R(OP_TTAIL_OLD, ttail(a[1], a[0])),
    R(OP_INVTTAIL_OLD, invttail(a[1], a[0])),
    R(OP_FTAIL_OLD, dbad(a[0], a[1], a[2]) ? DMISS : ftail(a[2], a[0], a[1])),
    R(OP_F_OLD, dbad(a[0], a[1], a[2]) ? DMISS : fcumm(a[2], a[0], a[1])),
    R(OP_INVFTAIL_OLD, invftail(a[0], a[1], a[2])),
    R(OP_INVF_OLD, invfcumm(a[0], a[1], a[2])),
    R(OP_INVIBETA_OLD, invibeta(a[0], a[1], a[2])),
    R(OP_BINOMIAL_OLD, biprob(std::trunc(a[0]), std::trunc(a[1]), a[2])),
    R(OP_INVBINOMIAL_OLD, invbiprob(a[0], a[1], a[2])),
    // noncentral chi-squared, beta and F
    R(OP_NCHI2, nchi(a[0], a[1], a[2])),
    R(OP_NPNCHI2, npnchi2(a[0], a[1], a[2])),
    R(OP_NPNCHI2_OLD, npnchi(a[0], a[1], a[2])),
    R(OP_INVNCHI2, invnchi2(a[0], a[1], a[2])),
    R(OP_INVNCHI2_OLD, invnchi(a[0], a[1], a[2])),
    R(OP_NBETADEN, nbetaden(a[0], a[1], a[2], a[3])),
    R(OP_NIBETA, nibeta(a[0], a[1], a[2], a[3])),
    R(OP_INVNIBETA, invnibeta2(a[0], a[1], a[2], a[3])),
    R(OP_INVNIBETA_OLD, invnibeta(a[0], a[1], a[2], a[3])),
    R(OP_NFDEN, nfden(a[0], a[1], a[2], a[3])),
    R(OP_NFTAIL, nftail(a[0], a[1], a[2], a[3])),
    R(OP_INVNFTAIL, invnftail2(a[0], a[1], a[2], a[3])),
    R(OP_INVNFTAIL_OLD, invnftail(a[0], a[1], a[2], a[3])),
    // hypergeometric, expected reciprocal counts, 2F1
    R(OP_HYPERGEOMETRIC, hypergeometric(a[0], a[1], a[2], a[3])),
    R(OP_HYPERGEOMETRICP, hypergeometricp(a[0], a[1], a[2], a[3])),
    R(OP_E1OVERKHYP, E1overkHyp(a[0], a[1], a[2])),
    R(OP_E1OVERKBIN, E1overkBin(a[0], a[1], a[2])),
    R(OP_HYP2F1, hyp2f1(a[0])),
    // bivariate normal and Bessel polynomials
    R(OP_BINORMAL, binorm(a[0], a[1], a[2])),
    R(OP_LNBK, lnbessk(a[0], a[1])),
    R(OP_DIBK, dibessk(a[0], a[1])),
    R(OP_TRIBK, tribessk(a[0], a[1])),
    // random variates
    R(OP_RNORMAL0, rnormal(0, 1)),
    R(OP_RNORMAL1, rnormal(a[0], 1)),
    R(OP_RNORMAL2, rnormal(a[0], a[1])),
    R(OP_RBETA, rbeta(a[0], a[1])),
    R(OP_RGAMMA, rgamma(a[0], a[1])),
    R(OP_RPOISSON, rpoisson(a[0])),
    R(OP_RBINOMIAL, rbinomial(a[0], a[1])),
    R(OP_RHYPERGEOMETRIC, rhypergeometric(a[0], a[1], a[2])),
    R(OP_RNBINOMIAL, rnbinomial(a[0], a[1])),
    R(OP_RT, rt(a[0])),
    R(OP_RCHI2, rchi2(a[0])),
};

#undef R

}  // namespace

void dist_register() {
    for (const routinedf& r : routines) expr_register(r.op, r.fn);
}

}  // namespace dorir
