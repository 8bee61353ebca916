// The coefficients of Temme's uniform expansion of the incomplete gamma ratio as ACM TOMS
// Algorithm 654 (DiDonato and Morris, 1986) publishes them, for gratio.cpp. With lambda = x/a and
// z = eta, sign(lambda - 1) sqrt(2 (lambda - 1 - ln lambda)), the expansion's terms are
// c_k(z) a^-k with c_k(z) = dk0 + sum over n >= 1 of dk[n - 1] z^n (d00 = -third); c_0(z) =
// 1/(lambda - 1) - 1/z and c_k(z) = c_(k-1)'(z)/z + (-1)^k g_k/(lambda - 1), g_k the
// coefficients of Stirling's series of Gamma (Temme 1979, SIAM J. Math. Anal. 10:757-766).
// Each value is that exact rational rounded to 15 significant digits, which
// tests/unit/test_distkern.cpp checks by recomputing the series.
#pragma once

namespace dorir::temmecoef {

inline constexpr double d0[13] = {.0833333333333333, -.0148148148148148, .00115740740740741,
                                  3.52733686067019e-4, -1.78755144032922e-4, 3.91926317852244e-5,
                                  -2.18544851067999e-6, -1.85406221071516e-6, 8.29671134095309e-7,
                                  -1.76659527368261e-7, 6.7078535434015e-9, 1.02618097842403e-8,
                                  -4.38203601845335e-9};
inline constexpr double d10 = -.00185185185185185;
inline constexpr double d1[12] = {-.00347222222222222, .00264550264550265, -9.9022633744856e-4,
                                  2.05761316872428e-4, -4.01877572016461e-7, -1.809855033449e-5,
                                  7.64916091608111e-6, -1.61209008945634e-6, 4.64712780280743e-9,
                                  1.37863344691572e-7, -5.7525456035177e-8, 1.19516285997781e-8};
inline constexpr double d20 = .00413359788359788;
inline constexpr double d2[10] = {-.00268132716049383, 7.71604938271605e-4, 2.0093878600823e-6,
                                  -1.07366532263652e-4, 5.29234488291201e-5, -1.27606351886187e-5,
                                  3.42357873409614e-8, 1.37219573090629e-6, -6.29899213838006e-7,
                                  1.42806142060642e-7};
inline constexpr double d30 = 6.49434156378601e-4;
inline constexpr double d3[8] = {2.29472093621399e-4, -4.69189494395256e-4, 2.67720632062839e-4,
                                 -7.56180167188398e-5, -2.3965051138673e-7, 1.10826541153473e-5,
                                 -5.6749528269916e-6, 1.42309007324359e-6};
inline constexpr double d40 = -8.61888290916712e-4;
inline constexpr double d4[6] = {7.84039221720067e-4, -2.9907248030319e-4, -1.46384525788434e-6,
                                 6.64149821546512e-5, -3.96836504717943e-5, 1.13757269706784e-5};
inline constexpr double d50 = -3.36798553366358e-4;
inline constexpr double d5[4] = {-6.97281375836586e-5, 2.77275324495939e-4, -1.99325705161888e-4,
                                 6.79778047793721e-5};
inline constexpr double d60 = 5.31307936463992e-4;
inline constexpr double d6[2] = {-5.92166437353694e-4, 2.70878209671804e-4};
inline constexpr double d70 = 3.44367606892378e-4;
inline constexpr double third = .333333333333333;  // -d00

}  // namespace dorir::temmecoef
