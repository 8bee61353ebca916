// _kalman1: the Kalman filter of a state-space model with one observed series over the
// selected observations of a time-series dataset (Harvey 1989, Forecasting, Structural Time
// Series Models and the Kalman Filter, ch. 3). State xi(tau+1) = F xi(tau) + v, Var(v) = Q;
// observation y(t) = x(t)'b + H'xi(t) + w, Var(w) = R. For each observation the state is
// predicted forward one step per unit of time to the observation's time, the one-step
// prediction of y, its variance and the Gaussian log-likelihood contribution are written, and
// the state is updated with the prediction error. The state and its covariance are read from
// the caller's matrices and written back into them. Syntax:
//   _kalman1 yhat var ll : y F m2 Q b H Xi m7 R P [if] [in] [, stateonly p0 primeiter(#)]
// The matrices in positions 2 and 7 must exist and take no part. The filter is
// engine/estimation/other/kalman.cpp.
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
#include "engine/estimation/other/kalman.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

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
    keep<u8> lev(c_outlev, LEV_ERROR);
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
    keep<u8> lev(c_outlev, LEV_ERROR);
    spoutf("%s + %s\n", n1, n2);
    return RC_CONFORM;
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
    if (int rc = parse_ifinopts({.vable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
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
    const int k = B.cols;
    // The variables of the observation equation from the column names of b.
    int count = 0;
    const mstripedf* names = find_mstripe(B.name.c_str(), coltype(DM_MATRIX), &count);
    lnvar = 0;
    if (names)
        if (int rc = sysvarlist_from_mstripe(names, std::min(count, k), 0, nullptr)) return rc;
    const int nx = lnvar;
    return kalman_filter(M, line, {.yh = yh, .vh = vh, .llv = llv, .yv = yv, .nx = nx, .stateonly = stateonly, .p0 = p0, .prime = prime});
}

}  // namespace dorir
