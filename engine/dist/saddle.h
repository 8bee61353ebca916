// Binomial and Poisson probabilities in the saddle-point form of C. Loader, "Fast and accurate
// computation of binomial probabilities" (2000): Stirling remainders and the deviance term
// bd0(x, np) = x ln(x/np) + np - x summed as a series where it would cancel. They carry full
// relative precision where a sum of large log-gammas keeps only its absolute error, and serve
// the densities and the hypergeometric point probability. Internal to engine/dist.
#pragma once

namespace dorir {

// ln Gamma(n + 1) - ((n + 1/2) ln n - n + ln sqrt(2 pi)) for n > 0.
double stirlerr(double n);
// x ln(x/np) + np - x for x >= 0, np > 0.
double bd0(double x, double np);
// C(n, x) p^x q^(n - x) for real 0 <= x <= n (q = 1 - p given by the caller).
double dbinom_raw(double x, double n, double p, double q);
// e^-lambda lambda^x / Gamma(x + 1) for real x >= 0.
double dpois_raw(double x, double lambda);

}  // namespace dorir
