// _kalman1: the Kalman filter of a state-space model with one observed series over the
// selected observations of a time-series dataset (Harvey 1989, Forecasting, Structural Time
// Series Models and the Kalman Filter, ch. 3). State xi(tau+1) = F xi(tau) + v, Var(v) = Q;
// observation y(t) = x(t)'b + H'xi(t) + w, Var(w) = R. For each observation the state is
// predicted forward one step per unit of time to the observation's time, the one-step
// prediction of y, its variance and the Gaussian log-likelihood contribution are written, and
// the state is updated with the prediction error. The state and its covariance are read from
// the caller's matrices and written back into them. Syntax:
//   _kalman1 yhat var ll : y F m2 Q b H Xi m7 R P [if] [in] [, stateonly p0 primeiter(#)]
// The matrices in positions 2 and 7 must exist and take no part.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/expr/mathfn.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {
// One of the nine matrices, copied densely (row-major, its own shape).
struct kmatdf {
    std::string name;
    int rows = 0, cols = 0;
    std::vector<double> v;
    double& at(int i, int j) { return v[static_cast<size_t>(i) * cols + j]; }
};
}  // namespace

// The next word as an existing variable.
static int read_var(int* var) {
    gettok(prsestd);
    if (!token[0]) return error(RC_SYNTAX);
    if (int rc = chkname(token, 1)) return rc;
    const int v = dorir_findvar(token, 1, !dorir_varabbrev);
    if (v < 0) return RC_DEFINED;
    *var = v;
    return 0;
}

static int get_matrix(kmatdf* m) {
    gettok(prsestd);
    matdf h{};
    if (int rc = ismatname(token, &h)) return rc;
    m->name = token;
    m->rows = h.rows;
    m->cols = h.cols;
    m->v.assign(static_cast<size_t>(h.rows) * static_cast<size_t>(h.cols), 0.0);
    if (h.cols > 0) matexpand(&h, m->v.data(), h.cols);
    return 0;
}

static int conform_fail(const char* text, const kmatdf* A, const kmatdf* B) {
    keep<u8> lev(c_outlev, 3);
    spout21(text);
    newline();
    if (A && A->rows == 1 && A->cols == 1)
        spout21("matrix 1 wants to be a scalar\n");
    else if (B && B->rows == 1 && B->cols == 1)
        spout21("matrix 2 wants to be a scalar\n");
    else
        return error(RC_CONFORM);
    return RC_CONFORM;
}

// A product can be formed: form 0 A B, 1 A'B, 2 A B'.
static int conform_mult(const char* n1, const char* n2, int form, const kmatdf& A, const kmatdf& B) {
    bool ok;
    std::string text;
    switch (form) {
    case 0: ok = A.cols == B.rows; text = "(" + std::string(n1) + ")(" + n2 + ")"; break;
    case 1: ok = A.rows == B.rows; text = "(" + std::string(n1) + "')(" + n2 + ")"; break;
    case 2: ok = A.cols == B.cols; text = "(" + std::string(n1) + ")(" + n2 + "')"; break;
    default: return 9828;
    }
    return ok ? 0 : conform_fail(text.c_str(), &A, &B);
}

static int conform_add(int r1, int c1, int r2, int c2, const char* n1, const char* n2) {
    if (r1 == r2 && c1 == c2) return 0;
    keep<u8> lev(c_outlev, 3);
    spoutf("%s + %s\n", n1, n2);
    return RC_CONFORM;
}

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

int kalman1() {
    if (int rc = rcpxeqinit()) return rc;
    keep<int> kind(dynmattype, DM_MATRIX);
    int yh = 0, vh = 0, llv = 0, yv = 0;
    if (int rc = read_var(&yh)) return rc;
    if (int rc = read_var(&vh)) return rc;
    if (int rc = read_var(&llv)) return rc;
    if (int rc = gtokis(':')) return rc;
    if (int rc = read_var(&yv)) return rc;
    kmatdf M[9];
    for (kmatdf& m : M)
        if (int rc = get_matrix(&m)) return rc;
    kmatdf &F = M[0], &Q = M[2], &B = M[3], &H = M[4], &Xi = M[5], &R = M[7], &P = M[8];
    cmdline line;
    if (int rc = parse_ifinopts({.vable = 3, .opable = 0}, &line)) return rc;
    const bool stateonly = findopt("stateonly", 1, 0);
    const bool p0 = findopt("p0", 1, 0);
    const int prime = findopta("primeiter", 5, 0);
    if (int rc = chkopt()) return rc;
    if (int rc = conform_mult("H", "Xi", 1, H, Xi)) return rc;
    if (int rc = conform_mult("P", "H", 0, P, H)) return rc;
    if (int rc = conform_mult("P", "H", 1, H, P)) return rc;
    if (int rc = conform_mult("F", "P", 0, F, P)) return rc;
    if (int rc = conform_mult("F", "Xi", 0, F, Xi)) return rc;
    if (int rc = conform_add(R.rows, R.cols, H.cols, H.cols, "H", "R")) return rc;
    if (int rc = conform_add(Q.rows, Q.cols, F.cols, F.cols, "F", "Q")) return rc;
    if (B.rows != 1) return error(RC_CONFORM);
    if (B.cols > matsize) return error(RC_MATSIZE);
    const int n = Q.rows, p = R.rows, k = B.cols;
    // The variables of the observation equation from the column names of b.
    int count = 0;
    const mstripedf* names = find_mstripe(B.name.c_str(), coltype(DM_MATRIX), &count);
    lnvar = 0;
    if (names)
        if (int rc = sysvarlist_from_mstripe(names, std::min(count, k), 0, nullptr)) return rc;
    const int nx = lnvar;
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
