// The _ktau command: the Kendall score (concordant less discordant pairs) of two variables over
// a range of observations, and the tie-correction sums of both from the tie counts the calling
// program passes as the third and fourth variables.
#include <cmath>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

// _ktau x y tx ty [in] [, N(#)]
int _ktau() {
    cmdline line;
    if (int rc = parse({.vable = 1, .oable = 0, .ifable = 3, .opable = 0}, &line)) return rc;
    if (line.nvars < 4) return error(RC_TOOFEWVARS);
    if (line.nvars > 4) return error(RC_TOOMANYVARS);
    const int a = line.first;
    const int b = findopta("N", 1, line.last);
    if (int rc = chkopt()) return rc;
    if (b < a) return 0;
    if (b > nobs) return errret("N() must not exceed the number of observations\n", 198);
    const int x = line.var(0), y = line.var(1), tx = line.var(2), ty = line.var(3);
    double xt = 0, yt = 0, xt2 = 0, yt2 = 0, xt3 = 0, yt3 = 0;
    for (int j = a; j <= b; j++) {
        const double s = dorir_data(tx, j), t = dorir_data(ty, j);
        xt2 += s - 1;
        xt += (2 * s + 5) * (s - 1);
        xt3 += (s - 2) * (s - 1);
        yt2 += t - 1;
        yt += (2 * t + 5) * (t - 1);
        yt3 += (t - 2) * (t - 1);
    }
    const double eps = 10 * eps_stdouble;
    double score = 0;
    for (int i = a + 1; i <= b; i++) {
        if (pollbreak()) return 1;  // Break: nothing is posted
        const double xi = dorir_data(x, i), yi = dorir_data(y, i);
        const double ex = eps * std::fabs(xi), ey = eps * std::fabs(yi);
        for (int j = a; j < i; j++) {
            const double dx = dorir_data(x, j) - xi, dy = dorir_data(y, j) - yi;
            if (std::fabs(dx) > ex && std::fabs(dy) > ey) score += dy * dx > 0 ? 1 : -1;
        }
    }
    // Other results in r() stay; these replace those of an earlier call.
    const char* const names[7] = {"score", "xt", "yt", "xt2", "yt2", "xt3", "yt3"};
    const double vals[7] = {score, xt, yt, xt2, yt2, xt3, yt3};
    for (int k = 0; k < 7; k++) {
        retval_erase(names[k]);
        retval_set_scalar(names[k], vals[k]);
    }
    return 0;
}

}  // namespace dorir
