// Student t variates by the ratio of uniforms: A. J. Kinderman and J. F. Monahan, "Computer
// generation of random variables using the ratio of uniform deviates", ACM TOMS 3 (1977)
// 257-260, in the form of E. Stadlober, "The ratio of uniforms approach for generating discrete
// random variates", J. Comput. Appl. Math. 31 (1990) 181-189 (algorithm TROU, with its squeeze).
// Two uniforms per attempt.
#include <cmath>

#include "engine/base/reset.h"
#include "engine/dist/rvcore.h"
#include "engine/dist/rvgen.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

struct tcachedf {
    double df = 0;             // degrees of freedom of the set-up
    double c, a4, e16, v;      // exponent -(df+1)/4, squeeze constants, width of the region
};
tcachedf tc;

// The set-up caches start empty again when the engine is reset.
const resetter reset_here({tc});

void tsetup(double df) {
    if (!changed(df, tc.df)) return;
    tc.df = df;
    tc.c = -(df + 1) / 4;
    tc.a4 = 4 * std::pow(1 + 1 / df, (df + 1) / 4);
    tc.e16 = 16 / tc.a4;
    tc.v = df <= 1 ? 2 : 2 * std::sqrt(2 * df / (df + 1)) * std::pow((df - 1) / (df + 1), (df - 1) / 4);
}

}  // namespace

void rt_(i64 count, double* out, i64 stride, double df) {
    if (!(df >= 1 && df < TWO53)) return rvmissing(count, out, stride);
    tsetup(df);
    rvfill(count, out, stride, [&] {
        for (int k = 0; k < RV_ATTEMPTS; k++) {
            double u1 = ru(), u2 = ru();
            double x = (u2 - 0.5) * tc.v / u1, x2 = x * x;
            if (5 - x2 >= u1 * tc.a4) return x;
            if (df >= 3 && x2 >= tc.e16 / u1 - 3) continue;
            if (u1 <= std::pow(1 + x2 / df, tc.c)) return x;
        }
        return DMISS;
    });
}

double rt(double df) {
    return onedraw(rt_, df);
}

}  // namespace dorir
