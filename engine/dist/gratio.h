// The regularised incomplete gamma function ratios P(a, x) and Q(a, x) = 1 - P(a, x), each
// computed directly. Source: A. R. DiDonato and A. H. Morris, "Computation of the incomplete
// gamma function ratios and their inverse", ACM TOMS 12 (1986) 377-393, Algorithm 654 (GRATIO),
// with the gamma function of the same package. Accuracy at ind = 0: about 14 significant digits
// of the smaller ratio (measured in tests/unit/test_distacc.cpp).
#pragma once
#include "engine/base/base.h"

namespace dorir {

// *ans = P(a, x), *qans = Q(a, x); *ans = 2 signals an error (qans untouched). ind selects the
// accuracy: 0 as much as possible, 1 six digits, any other value three.
void gratio(double a, double x, double* ans, double* qans, int ind);
// Gamma(a) for real a; 0 where it cannot be computed (a = 0 or a negative integer, |a| >= 1000,
// or a result beyond the range of exp).
double Xgamm(double a);

}  // namespace dorir
