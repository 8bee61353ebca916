// The exact treatments of tied failures (see cox.h). exactp: the exact partial likelihood,
// which conditions on the number m of failures at a time and sums the risk products over every
// m-subset of the p observations at risk: the elementary symmetric polynomial e_m(r_1..r_p),
// its gradient and Hessian carried through the recursion e_k(j) = e_k(j-1) + r_j e_{k-1}(j-1)
// (Gail, Lubin and Rubinstein 1981), trimmed to the degrees that can still reach m and scaled
// so that e_m stays near 1. exactm: the exact marginal likelihood (Kalbfleisch and Prentice
// 1973), the integral over t of prod_i (1 - exp(-r_i t / S))^w_i exp(-t), S the risk of those
// at risk that do not fail, by the 15-point Gauss-Laguerre rule with its exact derivatives.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/platform.h"
#include "engine/data/vartype.h"
#include "engine/estimation/other/cox.h"
#include "engine/expr/mathfn.h"

namespace dorir {

// ---- exact partial likelihood ------------------------------------------------------------------

int exactp(coxaccdf& acc, int a, int end, const double* b, bool deriv, double* g) {
    const coxdf& c = *cox_p;
    const int K = acc.K, m = end - a;
    const size_t kk = static_cast<size_t>(K) * (K + 1) / 2;
    // The pool: positions at risk (the run's failures included).
    std::vector<int>& members = acc.members;
    members.clear();
    for (int p = acc.head; p >= 0; p = acc.next[static_cast<size_t>(p)]) members.push_back(p);
    const int np = static_cast<int>(members.size());
    if (m < np) {
        // Members in position order, so the sums do not depend on the pool's history.
        std::sort(members.begin(), members.end());
        std::vector<double>& xbs = acc.xbs;
        xbs.resize(static_cast<size_t>(np));
        double top = -misval;
        for (int j = 0; j < np; j++) {
            xbs[static_cast<size_t>(j)] = setindex(members[static_cast<size_t>(j)], b, 0);
            top = std::max(top, xbs[static_cast<size_t>(j)]);
        }
        // The risk scores are divided by exp(top) times their mean times C(p, m)^(1/m), so that
        // e_m is near 1 however many subsets a large tie group has.
        double mean = 0;
        for (int j = 0; j < np; j++) mean += std::exp(xbs[static_cast<size_t>(j)] - top);
        top += std::log(mean / np) + (std::lgamma(np + 1.0) - std::lgamma(m + 1.0) - std::lgamma(np - m + 1.0)) / m;
        std::vector<double>& E = acc.E;
        std::vector<double>& E1 = acc.E1;
        std::vector<double>& E2 = acc.E2;
        E.assign(static_cast<size_t>(m) + 1, 0.0);
        E[0] = 1;
        if (deriv) {
            E1.assign((static_cast<size_t>(m) + 1) * K, 0.0);
            E2.assign((static_cast<size_t>(m) + 1) * kk, 0.0);
        }
        double* x = acc.x.data();
        for (int j = 0; j < np; j++) {
            if (int rc = pollbreak()) return rc;
            const int p = members[static_cast<size_t>(j)];
            if (deriv) setvals(p, b, x, 0);
            const double r = std::exp(xbs[static_cast<size_t>(j)] - top);
            const int hi = std::min(j + 1, m), lo = std::max(1, m - (np - 1 - j));
            for (int d = hi; d >= lo; d--) {
                if (deriv) {
                    const double* P1 = E1.data() + static_cast<size_t>(d - 1) * K;
                    const double* P2 = E2.data() + static_cast<size_t>(d - 1) * kk;
                    double* A1 = E1.data() + static_cast<size_t>(d) * K;
                    double* A2 = E2.data() + static_cast<size_t>(d) * kk;
                    const double P = E[static_cast<size_t>(d - 1)];
                    for (int k = 0; k < K; k++) {
                        for (int l = 0; l <= k; l++)
                            A2[tri(k, l)] += r * (P2[tri(k, l)] + x[k] * P1[l] + x[l] * P1[k] + x[k] * x[l] * P);
                        A1[k] += r * (P1[k] + x[k] * P);
                    }
                }
                E[static_cast<size_t>(d)] += r * E[static_cast<size_t>(d - 1)];
            }
        }
        const double B = E[static_cast<size_t>(m)];
        acc.ll += acc.XB - (stlog(B) + m * top);
        if (deriv) {
            const double* B1 = E1.data() + static_cast<size_t>(m) * K;
            const double* B2 = E2.data() + static_cast<size_t>(m) * kk;
            for (int k = 0; k < K; k++) {
                const double hk = B1[k] / B;
                g[k] -= acc.X[static_cast<size_t>(k)] - hk;
                double* hrow = acc.hess.data() + tri(k, 0);
                for (int l = 0; l <= k; l++) hrow[l] += B2[tri(k, l)] / B - hk * B1[l] / B;
            }
        }
    }
    for (int i = a; i < end; i++) {
        const int p = recpos(c.rec[static_cast<size_t>(i)]);
        const double xb = setvals(p, b, acc.x.data(), 0);
        acc.add(acc.x.data(), xb, -c.w[static_cast<size_t>(p)]);
        acc.poolrm(p);
    }
    return 0;
}

// ---- exact marginal likelihood -----------------------------------------------------------------

namespace {
// The 15-point Gauss-Laguerre rule for the weight exp(-x) on [0, inf): nodes are the zeros of
// the Laguerre polynomial L_15, found by Newton's method in long double from the usual
// starting guesses (Press et al., Numerical Recipes, gaulag), weights x / (16 L_16(x))^2.
struct laguerredf {
    double x[15], w[15];
    laguerredf() {
        const int n = 15;
        long double z = 0;
        long double xs[15];
        for (int i = 0; i < n; i++) {
            if (i == 0)
                z = 3.0L / (1 + 2.4L * n);
            else if (i == 1)
                z += 15.0L / (1 + 2.5L * n);
            else {
                const long double ai = i - 1;
                z += (1 + 2.55L * ai) / (1.9L * ai) * (z - xs[i - 2]);
            }
            long double p1 = 0, p2 = 0, dp = 0;
            for (int it = 0; it < 100; it++) {
                p1 = 1;
                p2 = 0;
                for (int j = 0; j < n; j++) {
                    const long double p3 = p2;
                    p2 = p1;
                    p1 = ((2 * j + 1 - z) * p2 - j * p3) / (j + 1);
                }
                dp = n * (p1 - p2) / z;
                const long double z1 = z;
                z = z1 - p1 / dp;
                if (std::fabs(static_cast<double>(z - z1)) <= 1e-19L * std::fabs(static_cast<double>(z))) break;
            }
            xs[i] = z;
            // L_16(z) from the recurrence with L_15(z) = 0: 16 L_16 = (31 - z) L_15 - 15 L_14.
            const long double l16 = -15 * p2 / 16;
            x[i] = static_cast<double>(z);
            w[i] = static_cast<double>(z / (256.0L * l16 * l16));
        }
    }
};
const laguerredf& laguerre() {
    static const laguerredf rule;
    return rule;
}
}  // namespace

int exactm(coxaccdf& acc, int a, int end, const double* b, bool deriv, double* g) {
    const coxdf& c = *cox_p;
    const int K = acc.K, m = end - a;
    const size_t kk = static_cast<size_t>(K) * (K + 1) / 2;
    // The failures leave the sums first: S covers those at risk that do not fail now.
    std::vector<double>& xs = acc.E1;  // the failures' covariates, m rows
    std::vector<double>& rs = acc.E;   // their risk scores exp(xb), then weights
    xs.assign(static_cast<size_t>(m) * K, 0.0);
    rs.assign(2 * static_cast<size_t>(m), 0.0);
    for (int i = 0; i < m; i++) {
        const int p = recpos(c.rec[static_cast<size_t>(a + i)]);
        double* x = xs.data() + static_cast<size_t>(i) * K;
        const double xb = setvals(p, b, x, 0);
        const double w = c.w[static_cast<size_t>(p)];
        acc.add(x, xb, -w);
        rs[static_cast<size_t>(i)] = stexp(xb);
        rs[static_cast<size_t>(m + i)] = w;
    }
    const double S = acc.s0();
    if (!(S > 0)) return 0;
    const laguerredf& L = laguerre();
    double F = 0;
    std::vector<double>& F1 = acc.F1;
    std::vector<double>& F2 = acc.F2;
    std::vector<double>& A = acc.X;  // per node: the first-derivative sum
    std::vector<double>& abar = acc.abar;
    std::vector<double>& C = acc.C;
    std::vector<double>& dk = acc.dk;
    abar.resize(static_cast<size_t>(K));
    dk.resize(static_cast<size_t>(K));
    C.resize(kk);
    if (deriv) {
        std::fill(F1.begin(), F1.end(), 0.0);
        std::fill(F2.begin(), F2.end(), 0.0);
        for (int k = 0; k < K; k++) abar[static_cast<size_t>(k)] = (acc.S1[static_cast<size_t>(k)] + acc.e1[static_cast<size_t>(k)]) / S;
    }
    for (int nd = 0; nd < 15; nd++) {
        if (int rc = pollbreak()) return rc;
        const double X = L.x[nd], W = L.w[nd];
        double P = 1;
        if (deriv) {
            std::fill(A.begin(), A.begin() + K, 0.0);
            std::fill(C.begin(), C.end(), 0.0);
        }
        for (int i = 0; i < m; i++) {
            const double u = rs[static_cast<size_t>(i)] * X / S, t = std::exp(-u), D = 1 - t, wi = rs[static_cast<size_t>(m + i)];
            P *= stpow(D, wi);
            if (!deriv) continue;
            const double E = u * t;
            const double* x = xs.data() + static_cast<size_t>(i) * K;
            for (int k = 0; k < K; k++) {
                dk[static_cast<size_t>(k)] = x[k] - abar[static_cast<size_t>(k)];
                A[static_cast<size_t>(k)] += wi * dk[static_cast<size_t>(k)] * E / D;
            }
            for (int k = 0; k < K; k++)
                for (int l = 0; l <= k; l++) {
                    const double s = (acc.S2[static_cast<size_t>(tri(k, l))] + acc.e2[static_cast<size_t>(tri(k, l))]) / S;
                    const double cc = abar[static_cast<size_t>(k)] * abar[static_cast<size_t>(l)];
                    const double al = dk[static_cast<size_t>(k)] * E / D, be = dk[static_cast<size_t>(l)] * E / D;
                    C[static_cast<size_t>(tri(k, l))] += wi * (E * (dk[static_cast<size_t>(k)] * dk[static_cast<size_t>(l)] * (1 - u) - s + cc) / D - al * be);
                }
        }
        F += W * P;
        if (!deriv) continue;
        for (int k = 0; k < K; k++) {
            F1[static_cast<size_t>(k)] += W * P * A[static_cast<size_t>(k)];
            for (int l = 0; l <= k; l++)
                F2[static_cast<size_t>(tri(k, l))] += W * P * (A[static_cast<size_t>(k)] * A[static_cast<size_t>(l)] + C[static_cast<size_t>(tri(k, l))]);
        }
    }
    if (!(F > 0)) return 0;
    acc.ll += std::log(F);
    if (deriv)
        for (int k = 0; k < K; k++) {
            const double hk = F1[static_cast<size_t>(k)] / F;
            g[k] -= hk;
            double* hrow = acc.hess.data() + tri(k, 0);
            for (int l = 0; l <= k; l++) hrow[l] -= F2[static_cast<size_t>(tri(k, l))] / F - hk * F1[static_cast<size_t>(l)] / F;
        }
    return 0;
}

}  // namespace dorir
