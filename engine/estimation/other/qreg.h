// Quantile regression by exchange (simplex-type) iterations on the weighted check function:
// b minimises sum w_i r_i T(sign r_i), r_i = y_i - x_i'b, T(-1) = 2(q - 1), T(+1) = 2q (twice
// the usual check function; for q = .5 the sum of absolute weighted deviations). A basis is K
// sample observations fitted exactly; each iteration releases the basis observation whose
// release lowers the criterion fastest and moves to the weighted median of the crossings along
// that direction (Barrodale and Roberts 1974, Communications of the ACM 17:319-320, in the
// reduced-gradient form of Bartels and Conn 1980, ACM Transactions on Mathematical Software
// 6:594-608). Residuals, directions and ratios are kept in single precision between
// iterations; the final coefficients are solved exactly from the final basis.
#pragma once
#include <vector>

#include "engine/base/base.h"

namespace dorir {

// One fit's data and state; observations are numbered by their place in the sample (1..n).
struct qregdf {
    int n = 0;                 // sample observations
    int K = 0;                 // regressors (covariates, then the constant)
    double q = 0.5;            // the quantile
    double accuracy = 1e-10;   // pivot and convergence tolerance (made relative by the start)
    int iterate = 16000;       // iteration limit
    u8 trace = 0;              // show the coefficients at each iteration
    u8 weighted = 0;           // weights in force
    std::vector<int> obs;      // by sample place: the observation number
    std::vector<double> X;     // by sample place: the K regressors
    std::vector<double> y, w;  // by sample place: the outcome and weight (1 without weights)
    // Results.
    std::vector<double> b;     // coefficients
    std::vector<double> g;     // final gradient
    std::vector<float> R;      // residuals (single precision)
    double crit = 0;           // criterion
    int conv = 0;              // 0 no positive ratio, 1 optimal, 3 iteration limit
    int ic = 0;                // the number of the last iteration begun
};

// The start basis and the iterations. 0, 2001 (no K independent observations at the start or
// after an exchange), 908 or the Break code.
int qregfit(qregdf* f);

}  // namespace dorir
