// The distribution and special functions that the expression language, estimators and tests
// call: probabilities, their inverses, the first-generation routines kept for old versions, the
// special functions of the gamma family, the noncentral and hypergeometric distributions, the
// bivariate normal, and the random-variate generators (rvgen.h). Every routine takes doubles and
// returns a double; a missing, infinite or NaN argument, an argument outside the domain, a failed
// kernel or a Break during a search gives the missing value "." (DMISS, distcore.h). The
// argument order is the routine's own (the t, chi-squared and F routines take the statistic
// first); distfcn.cpp maps the user's order of each expression function onto it.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// Installs the routines of the function opcodes into the expression language (start-up).
void dist_register();

// ---- gamma, chi-squared and Poisson (gammadist.cpp, poisson.cpp) -------------------------------
double gammap2(double a, double x);        // P(a, x)
double gammaptail2(double a, double x);    // Q(a, x)
double chi2cumm2(double x, double df);
double chi2tail2(double x, double df);
double invgammap2(double a, double p);
double invgammaptail2(double a, double q);
double invchi2cumm2(double df, double p);
double invchi2tail2(double df, double q);
double poisson(double m, double k);        // P(K <= k)
double poissontail(double m, double k);    // P(K >= k)
double poissonp(double m, double k);       // P(K = k)
double invpoisson(double k, double p);     // the mean m with poisson(m, k) = p
double invpoissontail(double k, double q);

// ---- t and F (tdist.cpp, fdist.cpp) -------------------------------------------------------------
double ttest2(double t, double df);        // P(|T| >= |t|)
double ttail2(double t, double df);        // P(T > t)
double invttail2(double q, double df);
double invttest2(double p, double df);     // t >= 0 with P(|T| <= t) = p
double fcumm2(double f, double df1, double df2);
double ftail2(double f, double df1, double df2);
double invfcumm2(double df1, double df2, double p);
double invftail2(double df1, double df2, double q);
double tden(double n, double t);
double fden(double n1, double n2, double f);

// ---- beta, binomial and negative binomial (betadist.cpp, binomial.cpp, nbinomial.cpp) ----------
double ibeta2(double a, double b, double x);
double ibetatail2(double a, double b, double x);
double invibeta2(double a, double b, double p);
double invibetatail2(double a, double b, double q);
double betaden(double a, double b, double x);
double biprobcumm2(double n, double k, double p);   // P(K <= k)
double biprob2(double n, double k, double p);       // P(K >= k)
double binomialp(double n, double k, double p);     // P(K = k)
double invbiprobcumm2(double n, double k, double P);
double invbiprobtail2(double n, double k, double P);
double invbiprob2(double n, double k, double P);    // the inverse of versions before 10
double nbinomial(double n, double k, double p);
double nbinomialtail(double n, double k, double p);
double nbinomialp(double n, double k, double p);
double invnbinomial(double n, double k, double P);
double invnbinomialtail(double n, double k, double Q);

// ---- log gamma, factorials, digamma, trigamma, gamma density (lngamma.cpp) ---------------------
double lgam(double x, int* sign);   // ln |Gamma(x)|; *sign receives the sign of Gamma(x)
double stlgma(double x);            // ln Gamma(x) (of |Gamma| for negative non-integers)
double lnfact(double n);            // ln n! for a near-integer n
double stlfctrl(double x);          // ln x! for an exact integer x
double comb(double n, double k);
double digamma(double x);
double trigamma(double x);
double gammaden(double a, double b, double g, double x);

// ---- incomplete gamma with derivatives, first-generation gamma and chi-squared (gammaold.cpp) ---
double gammap_da(double a, double x);
double gammap_dx(double a, double x);
double gammap_dada(double a, double x);
double gammap_dadx(double a, double x);
double gammap_dxdx(double a, double x);
double gammap(double a, double x);
double gammaptail(double a, double x);
double invgammap(double a, double p);
double invgammaptail(double a, double p);
double chi2cumm(double x, double n);
double chi2tail(double x, double n);
double invchi2cumm(double n, double p);
double invchi2tail(double n, double p);
double invchi(double n, double p);

// ---- first-generation incomplete beta, t, F and binomial (betaold.cpp) --------------------------
double incbet(double a, double b, double x);
double incbettail(double a, double b, double x);
double ibeta(double a, double b, double x);
double ibetatail(double a, double b, double x);
double ttail(double t, double n);
double invttail(double p, double n);
double ftail(double f, double n1, double n2);
double fcumm(double f, double n1, double n2);
double invftail(double n1, double n2, double p);
double invfcumm(double n1, double n2, double p);
double invibeta(double a, double b, double p);
double biprob(double n, double k, double p);
double invbiprob(double n, double k, double p);

// ---- noncentral chi-squared, beta and F (nchi2.cpp, nbeta.cpp) ----------------------------------
double nchi(double n, double L, double x);
double npnchi2(double n, double x, double p);
double npnchi(double n, double x, double p);
double invnchi2(double n, double L, double p);
double invnchi(double n, double L, double p);
double nbetaden(double a, double b, double L, double x);
double nibeta(double a, double b, double L, double x);
double invnibeta2(double a, double b, double L, double p);
double invnibeta(double a, double b, double L, double p);
double nfden(double n1, double n2, double L, double x);
double nftail(double n1, double n2, double L, double x);
double invnftail2(double n1, double n2, double L, double p);
double invnftail(double n1, double n2, double L, double p);

// ---- hypergeometric, expected reciprocal counts, Gauss 2F1 (hypergeom.cpp, hyp2f1.cpp) ---------
double hypergeometricp(double N, double K, double n, double k);
double hypergeometric(double N, double K, double n, double k);
double E1overkHyp(double N, double K, double n);
double E1overkBin(double N, double K, double n);
double hypergm2f1(double a, double b, double c, double x);
double hyp2f1(double x);  // 2F1(2/3, 1/3; 5/3; x)

// ---- bivariate normal and Bessel polynomials (binormal.cpp, besselpoly.cpp) --------------------
double binorm(double h, double k, double r);
double lnbessk(double x, double n);
double dibessk(double x, double n);
double tribessk(double x, double n);

}  // namespace dorir
