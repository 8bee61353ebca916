// Normal variates. Single draws by the rectangle-wedge-tail method: G. Marsaglia, M. D.
// MacLaren and T. A. Bray, "A fast procedure for generating normal random variables", CACM 7
// (1964) 4-10, in the table form of D. E. Knuth's Algorithm M (The Art of Computer Programming
// 2, 3.4.1) with 64 slots, wedges of width 1/8 and the tail beyond 3.875; the tables are
// derived by scripts/dist/normtables.py. One 32-bit word (sign and slot) and one uniform per
// draw outside wedges and tail, two more uniforms per wedge or tail attempt, at most 100
// attempts. Pairs by Marsaglia's polar method (G. Marsaglia and T. A. Bray, SIAM Review 6
// (1964) 260-264) for the symmetric beta generator.
#include <cmath>

#include "engine/data/vartype.h"
#include "engine/dist/rvcore.h"
#include "engine/dist/rvgen.h"

namespace dorir {

namespace {

#include "engine/dist/rvnormal.inc"

constexpr double TAIL = 3.875, TAIL2 = 15.015625;  // tail start 31/8 and its square
constexpr int TRIES = 100;                           // wedge and tail attempts

// One standard normal draw, or ".".
double rwt() {
    u32 word = iurnuni();
    bool neg = word & 1;
    int j = static_cast<int>((word >> 1) & 63);
    double u = ru(), z;
    if (u >= NP[j]) {
        z = NY[j] + u * NZ[j];
    } else if (j < 32) {
        z = NS[j] + u * NQ[j];
    } else if (j < 63) {
        int w = j - 31;
        double s = w / 8.0;
        int k = 0;
        for (;; k++) {
            if (k == TRIES) return DMISS;
            double u1 = ru(), u2 = ru();
            if (u1 > u2) std::swap(u1, u2);
            z = (w - 1) / 8.0 + u1 / 8;
            if (u2 <= ND[w] || u2 <= u1 + NE[w] * (std::exp((s * s - z * z) / 2) - 1)) break;
        }
    } else {
        int k = 0;
        for (;; k++) {
            if (k == TRIES) return DMISS;
            double u1 = ru(), u2 = ru();
            z = std::sqrt(TAIL2 - 2 * std::log(u2));
            if (u1 * z < TAIL) break;
        }
    }
    return neg ? -z : z;
}

}  // namespace

int rnormal_rpolar(double pair[2]) {
    for (int k = 1;; k++) {
        double v1 = 2 * (ru() - 0.5), v2 = 2 * (ru() - 0.5);
        double s = v1 * v1 + v2 * v2;
        // S = 0 (both uniforms exactly 1/2) would divide by zero: it is rejected with S >= 1.
        if (s >= 1 || s == 0) continue;
        double f = std::sqrt(-2 * std::log(s) / s);
        pair[0] = v1 * f;
        pair[1] = v2 * f;
        return k;
    }
}

void rnormal_(i64 count, double* out, i64 stride, double m, double s) {
    if (!(m >= min_stdouble && m < DMISS) || !(s >= DTINY && s < DMISS)) return rvmissing(count, out, stride);
    rvfill(count, out, stride, [&] {
        double z = rwt();
        if (z >= DMISS) return DMISS;
        if (std::fabs(s - 1) > RV_TOL) z *= s;
        if (m != 0) z += m;
        return dres(z);
    });
}

double rnormal(double m, double s) {
    return onedraw(rnormal_, m, s);
}

}  // namespace dorir
