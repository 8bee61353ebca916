// The Kalman filter of _kalman1 (see kalman.h).
#include "engine/estimation/other/kalman.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/expr/mathfn.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/sweep.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

// C (m x q) = A (m x n) B (n x q).
static void m_mult(double* C, const double* A, int m, int n, const double* B, int q) {
    for (int i = 0; i < m; i++)
        for (int j = 0; j < q; j++) {
            double s = 0.0;
            for (int l = 0; l < n; l++) s += A[static_cast<size_t>(i) * n + l] * B[static_cast<size_t>(l) * q + j];
            C[static_cast<size_t>(i) * q + j] = s;
        }
}

// C (a x b) = A' B with A (n x a) and B (n x b).
static void m_mult_tp1(double* C, const double* A, int a, const double* B, int n, int b) {
    for (int i = 0; i < a; i++)
        for (int j = 0; j < b; j++) {
            double s = 0.0;
            for (int l = 0; l < n; l++) s += A[static_cast<size_t>(l) * a + i] * B[static_cast<size_t>(l) * b + j];
            C[static_cast<size_t>(i) * b + j] = s;
        }
}

// C (m x r) = A (m x n) B' with B (r x n).
static void m_mult_tp2(double* C, const double* A, int m, int n, const double* B, int r) {
    for (int i = 0; i < m; i++)
        for (int j = 0; j < r; j++) {
            double s = 0.0;
            for (int l = 0; l < n; l++) s += A[static_cast<size_t>(i) * n + l] * B[static_cast<size_t>(j) * n + l];
            C[static_cast<size_t>(i) * r + j] = s;
        }
}

int kalman_filter(kmatdf (&M)[9], const cmdline& line, const kalmanrundf& r) {
    kmatdf &F = M[0], &Q = M[2], &B = M[3], &H = M[4], &Xi = M[5], &R = M[7], &P = M[8];
    const int n = Q.rows, p = R.rows;
    const int yh = r.yh, vh = r.vh, llv = r.llv, yv = r.yv, nx = r.nx, prime = r.prime;
    const bool stateonly = r.stateonly, p0 = r.p0;
    const double ln2pi = std::log(2 * M_PI);
    std::vector<double> xi(Xi.v), PP(P.v), t1(static_cast<size_t>(std::max(n, p)) * std::max(n, p)),
        t2(static_cast<size_t>(std::max(n, p)) * std::max(n, p)), S(static_cast<size_t>(p) * p), G(static_cast<size_t>(n) * p);
    std::vector<double> Ft(F.v), Hv(H.v);
    bool first = true;
    double tau = 0;
    for (int i = line.first; i <= line.last; i++) {
        if (int rc = pollbreak()) return rc;
        if (!selobs(i)) continue;
        const double t = dorir_data(rcp_tvar, i);
        // A time the unit steps cannot reach (missing, or beyond 2^53 where adding 1 no longer
        // changes it) is refused at once: stepping towards it would run for ever, and the
        // step test below would end it with the same code only after some 2^53 steps.
        if (!(t < 9007199254740992.0) || !(t > -9007199254740992.0)) return error(RC_TIMEVALUES);
        if (first) {
            tau = p0 ? t - prime : t - prime - 1;
            first = false;
        }
        while (tau < t) {
            // xi = F xi; P = F P F' + Q.
            m_mult(t1.data(), Ft.data(), n, n, xi.data(), 1);
            std::copy(t1.begin(), t1.begin() + n, xi.begin());
            m_mult(t1.data(), Ft.data(), n, n, PP.data(), n);
            m_mult_tp2(t2.data(), t1.data(), n, n, Ft.data(), n);
            for (int a = 0; a < n * n; a++) PP[static_cast<size_t>(a)] = t2[static_cast<size_t>(a)] + Q.v[static_cast<size_t>(a)];
            if (int rc = pollbreak()) return rc;
            const double before = tau;
            tau = tau + 1;
            if (tau == before) return error(RC_TIMEVALUES);
        }
        double xb = 0;
        for (int j = 0; j < nx && xb < misval; j++) {
            const int v = varlist_vr[j];
            double x;
            if (v <= 0)
                x = 1;
            else if (varlist_rcp[j].recipe)
                x = rcpxeq(varlist_rcp[j].recipe, varlist_rcp[j].var, i);
            else
                x = dorir_data(v, i);
            xb = x >= misval ? misval : xb + B.v[static_cast<size_t>(j)] * x;
        }
        m_mult_tp1(t1.data(), Hv.data(), p, xi.data(), n, 1);
        const double yhat = xb >= misval ? misval : xb + t1[0];
        store(yh, i, yhat);
        // S = H'PH + R.
        m_mult_tp1(t1.data(), Hv.data(), p, PP.data(), n, n);
        m_mult(S.data(), t1.data(), p, n, Hv.data(), p);
        for (int a = 0; a < p * p; a++) S[static_cast<size_t>(a)] += R.v[static_cast<size_t>(a)];
        store(vh, i, S[0]);
        const double y = dorir_data(yv, i);
        if (yhat >= misval || y >= misval) {
            store(llv, i, 0);
        } else {
            const double e = y - yhat;
            const double ls = stlog(S[0]);
            store(llv, i, ls >= misval ? misval : -(ls + ln2pi + e * e / S[0]) / 2);
            if (!stateonly) {
                for (int a = 0; a < p; a++)
                    for (int b = 0; b < a; b++) {
                        const double m = (S[static_cast<size_t>(a) * p + b] + S[static_cast<size_t>(b) * p + a]) / 2;
                        S[static_cast<size_t>(a) * p + b] = S[static_cast<size_t>(b) * p + a] = m;
                    }
                if (int rc = matrin_ld(S.data(), p, 0, p - 1, nullptr, -1)) return rc;
                // G = P H S^-1; xi += e G[.,0]; P -= G H'P.
                m_mult(t1.data(), PP.data(), n, n, Hv.data(), p);
                m_mult(G.data(), t1.data(), n, p, S.data(), p);
                for (int a = 0; a < n; a++) xi[static_cast<size_t>(a)] += e * G[static_cast<size_t>(a) * p];
                m_mult_tp1(t1.data(), Hv.data(), p, PP.data(), n, n);
                m_mult(t2.data(), G.data(), n, p, t1.data(), n);
                for (int a = 0; a < n * n; a++) PP[static_cast<size_t>(a)] -= t2[static_cast<size_t>(a)];
            }
        }
        tau = t;
    }
    // The final state and covariance back into the caller's matrices, storage kept.
    matdf hx{}, hp{};
    if (!matset(Xi.name.c_str(), &hx) || !matset(P.name.c_str(), &hp)) return RC_STOREMEM;
    for (int a = 0; a < n; a++) matstel(&hx, Xi.rows == 1 ? 0 : a, Xi.rows == 1 ? a : 0, xi[static_cast<size_t>(a)]);
    for (int a = 0; a < n; a++)
        for (int b = 0; b < n; b++) matstel(&hp, a, b, PP[static_cast<size_t>(a) * n + b]);
    return 0;
}

}  // namespace dorir
