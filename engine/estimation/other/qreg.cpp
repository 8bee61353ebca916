// The exchange iterations of quantile regression (see qreg.h).
#include "engine/estimation/other/qreg.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/numfmt.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {
// The factors of the basis: row r (basis position) and regressor column c, both from 1. Row r
// holds the multipliers in the columns pi[1..r-1], the pivot in pi[r] and the entries divided
// by the pivot in pi[r+1..K], so that the basis rows with columns permuted by pi are L U with L
// lower triangular (multipliers and pivots) and U unit upper triangular.
struct basisdf {
    int K;
    std::vector<double> a;  // (K + 1) x (K + 1), row-major, index 0 unused
    // A single column order serves every row, so a swap made while pivoting row j also reorders
    // the U entries of the earlier rows without moving any numbers.
    std::vector<int> pi;    // 1..K
    std::vector<int> B;     // 1..K: the sample place of each basis position
    double& A(int r, int c) { return a[static_cast<size_t>(r) * (K + 1) + c]; }
};
}  // namespace

// T of a sign class.
static inline double Tof(double q, int s) { return s < 0 ? 2 * (q - 1) : s > 0 ? 2 * q : 0; }

// Factorises positions start..K. With scan the observations are taken in order from the one
// after *last; without, position j starts from its own observation B[j]. The last observation
// examined, or -1 when the sample ran out.
static int qrupdate(qregdf* f, basisdf* bs, int start, bool scan, double tol) {
    const int K = f->K;
    int i = 0;
    for (int j = start; j <= K; j++) {
        // With scan, i runs on from one position to the next, so the basis takes its observations
        // in increasing order and none twice. Without it, i restarts just before B[j], so that the
        // increment below lands on B[j] itself.
        if (!scan) i = bs->B[static_cast<size_t>(j)] - 1;
        for (;;) {
            i++;
            if (i > f->n) return -1;
            const double wi = f->w[static_cast<size_t>(i - 1)];
            const double* x = &f->X[static_cast<size_t>(i - 1) * K];
            // Rows enter multiplied by their weight, so a fit solved from these factors needs w y
            // on the right-hand side, as fitbasis supplies, and not y.
            for (int c = 1; c <= K; c++) bs->A(j, c) = wi * x[c - 1];
            // Eliminates the earlier basis rows. h stays in its column as the multiplier of L,
            // because only the columns after position l are changed.
            for (int l = 1; l < j; l++) {
                const double h = bs->A(j, bs->pi[static_cast<size_t>(l)]);
                for (int m = l + 1; m <= K; m++) bs->A(j, bs->pi[static_cast<size_t>(m)]) -= h * bs->A(l, bs->pi[static_cast<size_t>(m)]);
            }
            // The pivot is the largest remaining entry in magnitude and must exceed tol. While
            // scanning, an observation that depends on the rows already chosen, such as a multiple
            // of the first one, leaves a remainder near 0 in these columns and is passed over.
            int best = -1;
            double big = tol;
            for (int m = j; m <= K; m++) {
                const double v = std::fabs(bs->A(j, bs->pi[static_cast<size_t>(m)]));
                if (v > big) {
                    big = v;
                    best = m;
                }
            }
            if (best < 0) continue;
            std::swap(bs->pi[static_cast<size_t>(j)], bs->pi[static_cast<size_t>(best)]);
            bs->B[static_cast<size_t>(j)] = i;
            const double piv = bs->A(j, bs->pi[static_cast<size_t>(j)]);
            // Dividing the rest of the row gives U its unit diagonal; the pivot itself stays
            // behind as the diagonal of L, which is why calbet and luset divide by it only in
            // their L step.
            for (int m = j + 1; m <= K; m++) bs->A(j, bs->pi[static_cast<size_t>(m)]) /= piv;
            break;
        }
    }
    return i;
}

// Solves X_B x = rhs (x and rhs from 1); rhs is taken as 0 in the positions before start.
static void calbet(basisdf* bs, int start, double* x, const double* rhs) {
    const int K = bs->K;
    std::vector<double> yv(static_cast<size_t>(K) + 1, 0.0);
    // Forward substitution with L. Positions before start have a zero right-hand side and
    // therefore a zero solution here, so for a unit vector in position jb the work can begin at
    // jb.
    for (int j = start < 1 ? 1 : start; j <= K; j++) {
        double s = rhs[j];
        for (int l = 1; l < j; l++) s -= bs->A(j, bs->pi[static_cast<size_t>(l)]) * yv[static_cast<size_t>(l)];
        yv[static_cast<size_t>(j)] = s / bs->A(j, bs->pi[static_cast<size_t>(j)]);
    }
    std::vector<double> z(static_cast<size_t>(K) + 1, 0.0);
    // Back substitution with U needs no division because its diagonal is 1. It has to run over all
    // positions, since zeros before start do not remain zeros here.
    for (int m = K; m >= 1; m--) {
        double s = yv[static_cast<size_t>(m)];
        for (int m2 = m + 1; m2 <= K; m2++) s -= bs->A(m, bs->pi[static_cast<size_t>(m2)]) * z[static_cast<size_t>(m2)];
        z[static_cast<size_t>(m)] = s;
    }
    // z is in pivot order; this puts each value back under its own regressor.
    for (int m = 1; m <= K; m++) x[bs->pi[static_cast<size_t>(m)]] = z[static_cast<size_t>(m)];
}

// Solves X_B' u = g (u and g from 1).
static void luset(basisdf* bs, double* u, const double* g) {
    const int K = bs->K;
    std::vector<double> v(static_cast<size_t>(K) + 1, 0.0);
    // The transposed system takes the factors in the opposite order: first U' v = g with g read in
    // pivot order, then L' u = v from the last position down. The result u is indexed by basis
    // position, not by regressor.
    for (int m = 1; m <= K; m++) {
        double s = g[bs->pi[static_cast<size_t>(m)]];
        for (int l = 1; l < m; l++) s -= bs->A(l, bs->pi[static_cast<size_t>(m)]) * v[static_cast<size_t>(l)];
        v[static_cast<size_t>(m)] = s;
    }
    for (int j = K; j >= 1; j--) {
        double s = v[static_cast<size_t>(j)];
        for (int l = j + 1; l <= K; l++) s -= bs->A(l, bs->pi[static_cast<size_t>(j)]) * u[l];
        u[j] = s / bs->A(j, bs->pi[static_cast<size_t>(j)]);
    }
}

static void logline(int it, double crit, const qregdf* f, const double* b) {
    {
        keep<u8> lev(c_outlev, LEV_TEXT);
        spoutf("Iteration %2d: sum of abs. weighted deviations = ", it);
    }
    {
        keep<u8> lev(c_outlev, LEV_RESULT);
        spout21(sreforms("%10.0g", crit).c_str());
    }
    newline();
    if (f->trace) {
        keep<u8> lev(c_outlev, LEV_RESULT);
        for (int c = 1; c <= f->K; c++) {
            // Five coefficients go on a line; with K = 7 the lines end after c = 5 and c = 7.
            dupblnk(c % 5 == 1 ? 12 : 2);
            spout21(sreforms("%9.0g", b[c]).c_str());
            if (c % 5 == 0 || c == f->K) newline();
        }
    }
    spoutflush();
}

int qregfit(qregdf* f) {
    const int K = f->K, n = f->n;
    if (K > matsize) return error(RC_MATSIZE);
    const double q = f->q;
    basisdf bs{K, std::vector<double>(static_cast<size_t>(K + 1) * (K + 1), 0.0), std::vector<int>(static_cast<size_t>(K) + 1),
               std::vector<int>(static_cast<size_t>(K) + 1, 0)};
    for (int c = 1; c <= K; c++) bs.pi[static_cast<size_t>(c)] = c;
    std::vector<double> rhs(static_cast<size_t>(K) + 1, 0.0), b(static_cast<size_t>(K) + 1, 0.0), g(static_cast<size_t>(K) + 1, 0.0),
        d(static_cast<size_t>(K) + 1, 0.0), u(static_cast<size_t>(K) + 1, 0.0);
    std::vector<float>& R = f->R;
    R.assign(static_cast<size_t>(n), 0.0f);
    std::vector<float> D(static_cast<size_t>(n), 0.0f);
    std::vector<int> S(static_cast<size_t>(n), 0);
    std::vector<std::pair<float, int>> heap;  // the crossings below the candidate: ratio, observation
    f->conv = 0;
    auto xrow = [&](int i) { return &f->X[static_cast<size_t>(i - 1) * K]; };
    auto W = [&](int i) { return f->w[static_cast<size_t>(i - 1)]; };
    auto fitbasis = [&]() {
        // The coefficients that pass exactly through the K basis observations. This overwrites
        // rhs, which the iterations need to be all zero between solves.
        for (int j = 1; j <= K; j++) {
            const int i = bs.B[static_cast<size_t>(j)];
            rhs[static_cast<size_t>(j)] = W(i) * f->y[static_cast<size_t>(i - 1)];
        }
        calbet(&bs, 0, b.data(), rhs.data());
    };
    // The start: the first K independent observations.
    double tol = f->accuracy;
    if (qrupdate(f, &bs, 1, true, tol) < 0) return error(RC_INSUFFOBS);
    fitbasis();
    double crit = 0;
    for (int i = 1; i <= n; i++) {
        if (int rc = pollbreak()) return rc;
        const double* x = xrow(i);
        double fit = 0;
        for (int c = 1; c <= K; c++) fit += x[c - 1] * b[static_cast<size_t>(c)];
        const double r = f->y[static_cast<size_t>(i - 1)] - fit;
        R[static_cast<size_t>(i - 1)] = static_cast<float>(r);
        // A zero residual is classed as positive here. Class 0 is reserved for basis observations,
        // which the next loop marks.
        S[static_cast<size_t>(i - 1)] = r < 0 ? -1 : 1;
        crit += W(i) * r * Tof(q, S[static_cast<size_t>(i - 1)]);
    }
    // Clearing rhs prepares it for the unit vectors of the iterations, and class 0 takes the basis
    // observations out of the gradient that follows.
    for (int j = 1; j <= K; j++) {
        rhs[static_cast<size_t>(j)] = 0;
        S[static_cast<size_t>(bs.B[static_cast<size_t>(j)] - 1)] = 0;
    }
    // g is the sum of w T(s) x over the observations outside the basis, which is minus the
    // gradient of the criterion. From here on it is only updated, so each later change of a class
    // in S needs a matching change in g.
    for (int i = 1; i <= n; i++) {
        const double t = W(i) * Tof(q, S[static_cast<size_t>(i - 1)]);
        if (t == 0) continue;
        const double* x = xrow(i);
        for (int c = 1; c <= K; c++) g[static_cast<size_t>(c)] += t * x[c - 1];
    }
    // The tolerance becomes relative to the starting criterion: an accuracy of 1e-10 and a
    // criterion of 5000 give 5e-7. It then bounds the gain, the slopes and the pivots of later
    // refactorisations.
    tol = f->accuracy * crit;
    int it = 0;
    for (;;) {
        it++;
        if (it > f->iterate) {
            f->conv = 3;
            break;
        }
        logline(it, crit, f, b.data());
        if (stopflag) return pollbreak();
        luset(&bs, u.data(), g.data());
        double best = tol;
        int jb = 0, sigma = 1;
        // Releasing basis observation j in direction s lowers the criterion at the rate s (u_j +
        // T(-s)), the second term being the cost of its own new residual. For q = .5, where T is
        // -1 or 1, u_j = 1.5 gives s = 1 and a gain of 0.5, while u_j = 0.7 gives -0.3 and is no
        // candidate. When no gain reaches tol the basis is optimal.
        for (int j = 1; j <= K; j++) {
            const int s = u[static_cast<size_t>(j)] >= 0 ? 1 : -1;
            const double v = s * (u[static_cast<size_t>(j)] + Tof(q, -s));
            if (v >= best) {
                best = v;
                sigma = s;
                jb = j;
            }
        }
        if (!jb) {
            f->conv = 1;
            break;
        }
        // d solves X_B d = e_jb, so moving b along d changes the fit of observation jb and leaves
        // the other basis observations fitted. The 1 is removed at once to keep rhs zero for the
        // next iteration.
        rhs[static_cast<size_t>(jb)] = 1;
        calbet(&bs, jb, d.data(), rhs.data());
        rhs[static_cast<size_t>(jb)] = 0;
        for (int i = 1; i <= n; i++) {
            if (int rc = pollbreak()) return rc;
            if (S[static_cast<size_t>(i - 1)] == 0) {
                D[static_cast<size_t>(i - 1)] = 0;
                continue;
            }
            // D is the rate at which the weighted fit changes along the direction, so after a step
            // t the residual is r - D t / w. The step, the crossing ratios and the residual update
            // all rely on this scaling.
            const double* x = xrow(i);
            double s = 0;
            for (int c = 1; c <= K; c++) s += x[c - 1] * d[static_cast<size_t>(c)];
            D[static_cast<size_t>(i - 1)] = static_cast<float>(sigma * W(i) * s);
        }
        // The ratio test: the weighted median of the crossings along the direction. The
        // crossings below the current candidate are kept in a heap on their ratio, so that the
        // largest is dropped (or exchanged) as the accumulated slope passes half.
        const double half = best / 2;
        double acc = tol, prev = 0, tstar = 1e38, tmin = 1e38;
        int enter = 0, smallest = 0;
        heap.clear();
        for (int i = 1; i <= n; i++) {
            if (int rc = pollbreak()) return rc;
            const double hs = static_cast<double>(D[static_cast<size_t>(i - 1)]) * S[static_cast<size_t>(i - 1)];
            // Only residuals that shrink along the direction can cross zero; the others put no
            // limit on the step.
            if (!(hs > tol)) continue;
            // The step at which this residual reaches zero, from r - D t / w = 0.
            double ratio = static_cast<double>(R[static_cast<size_t>(i - 1)]) / D[static_cast<size_t>(i - 1)];
            if (f->weighted) ratio *= W(i);
            if (ratio > 0 && ratio < tmin) {
                tmin = ratio;
                smallest = i;
            }
            // Crossings at or beyond the current candidate cannot change the choice. For the rest,
            // acc - prev is the starting tol plus the sum over the heap, that is, the slope used
            // up before the candidate is reached.
            if (!(ratio < tstar)) continue;
            acc += hs;
            double e = acc - prev;
            if (e < half) {
                heap.emplace_back(static_cast<float>(ratio), i);
                std::push_heap(heap.begin(), heap.end());
                continue;
            }
            // The crossings before the old candidate now reach half without it, so it is dropped.
            // The loop takes the largest ratio among the heap and the new observation as the
            // candidate, and repeats while the sum without that one still reaches half.
            for (;;) {
                acc = e;
                tstar = ratio;
                if (heap.empty() || !(heap.front().first > tstar)) {
                    enter = i;
                    prev = hs;
                    break;
                }
                tstar = heap.front().first;
                const int po = heap.front().second;
                prev = static_cast<double>(D[static_cast<size_t>(po - 1)]) * S[static_cast<size_t>(po - 1)];
                e -= prev;
                std::pop_heap(heap.begin(), heap.end());
                if (e < half) {
                    enter = po;
                    // The popped entry has become the candidate, so its slot at the back is reused
                    // for the new observation, which lies below it.
                    heap.back() = {static_cast<float>(ratio), i};
                    std::push_heap(heap.begin(), heap.end());
                    break;
                }
                heap.pop_back();
            }
        }
        // Leaves conv at 0: no residual reaches zero at a positive step, so there is nothing to
        // exchange.
        if (!smallest) break;
        double t = tstar;
        // The crossings together never reached half, so no weighted median exists. The step then
        // goes only to the nearest positive crossing, and the heap is emptied because no class may
        // be flipped for observations that are not passed.
        if (!enter) {
            const int i = smallest;
            t = static_cast<double>(R[static_cast<size_t>(i - 1)]) / D[static_cast<size_t>(i - 1)];
            if (f->weighted) t *= W(i);
            {
                keep<u8> lev(c_outlev, LEV_RESULT);
                spout21("(small step)\n");
            }
            enter = smallest;
            heap.clear();
        }
        // What remains in the heap has been passed by the step. Changing a class from s to -s
        // changes w T by -2 s w, so an observation with s = 1 and w = 3 takes 6 x off g.
        for (const auto& [ratio, h] : heap) {
            const double c = 2.0 * S[static_cast<size_t>(h - 1)] * W(h);
            const double* x = xrow(h);
            for (int cc = 1; cc <= K; cc++) g[static_cast<size_t>(cc)] -= c * x[cc - 1];
            S[static_cast<size_t>(h - 1)] = -S[static_cast<size_t>(h - 1)];
        }
        const int old = bs.B[static_cast<size_t>(jb)];
        bs.B[static_cast<size_t>(jb)] = enter;
        // The leaving observation had D = 0 as a member of the basis. Its true rate is sigma,
        // since its weighted row times d is 1, and the residual update below needs it.
        D[static_cast<size_t>(old - 1)] = static_cast<float>(sigma);
        {
            // Must come before the classes are changed: the entering observation leaves g with its
            // old class, while the leaving one joins with class -sigma, the sign its residual
            // takes on.
            const double co = W(old) * Tof(q, -sigma), cn = W(enter) * Tof(q, S[static_cast<size_t>(enter - 1)]);
            const double *xo = xrow(old), *xn = xrow(enter);
            for (int c = 1; c <= K; c++) g[static_cast<size_t>(c)] += co * xo[c - 1] - cn * xn[c - 1];
        }
        S[static_cast<size_t>(old - 1)] = -sigma;
        S[static_cast<size_t>(enter - 1)] = 0;
        // A later basis row found dependent would leave a stale basis behind.
        if (qrupdate(f, &bs, jb, false, tol) < 0) return error(RC_INSUFFOBS);
        crit = 0;
        for (int i = 1; i <= n; i++) {
            // R still holds the residuals from before the step, and S already the classes after
            // it.
            const double r = R[static_cast<size_t>(i - 1)] - static_cast<double>(D[static_cast<size_t>(i - 1)]) * t / W(i);
            crit += W(i) * r * Tof(q, S[static_cast<size_t>(i - 1)]);
            R[static_cast<size_t>(i - 1)] = static_cast<float>(r);
        }
        for (int c = 1; c <= K; c++) b[static_cast<size_t>(c)] += sigma * t * d[static_cast<size_t>(c)];
        // What is left is half the slope just beyond the chosen crossing. If it is about zero, the
        // criterion stays flat up to the next crossing, and other coefficients fit equally well.
        acc -= half;
        if (acc < tol) {
            keep<u8> lev(c_outlev, LEV_TEXT);
            spout21("note:  alternate solutions exist\n");
        }
    }
    fitbasis();
    // The criterion and residuals of the exact final fit: the running values carry the
    // single-precision residuals of the iterations.
    crit = 0;
    for (int i = 1; i <= n; i++) {
        const double* x = xrow(i);
        double fit = 0;
        for (int c = 1; c <= K; c++) fit += x[c - 1] * b[static_cast<size_t>(c)];
        const double r = f->y[static_cast<size_t>(i - 1)] - fit;
        // Basis observations have class 0, which would give their rounding residuals no weight, so
        // the sign of r is used for them.
        crit += W(i) * r * Tof(q, S[static_cast<size_t>(i - 1)] != 0 ? S[static_cast<size_t>(i - 1)] : (r < 0 ? -1 : 1));
        R[static_cast<size_t>(i - 1)] = static_cast<float>(r);
    }
    f->ic = it;
    f->crit = crit;
    // The working vectors count from 1; the results drop the unused element 0.
    f->b.assign(b.begin() + 1, b.end());
    f->g.assign(g.begin() + 1, g.end());
    return 0;
}

}  // namespace dorir
