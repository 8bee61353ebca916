// Two-stage least squares behind regress depvar regressors (instruments) (see reg.h).
//
// The list is sorted first: y, the endogenous regressors (those absent from the instrument
// list) in their order, the exogenous ones (present in both), then the excluded instruments.
// One exact pass gives every cross product (about the means with an automatic constant, which
// is then in both X and Z and drops out of the solve). In double-double: G = X'Z (Z'Z)^-1 (the
// first-stage coefficients), X-hat'X-hat = G Z'X and X-hat'y = G Z'y; collinear instruments
// and regressors are decided by the sweep of the rounded matrices (zero rows and columns, shown
// as dropped), never divided by. The coefficients solve the projected normal equations; the
// residuals, the residual sum of squares and the scores use the regressors themselves, not
// their projections. The robust variance maps each observation's vector through G.
//
// Saved state: "regress" (s_pa), "colnames", "mns" (sums of the regressors and instruments, N
// for the constant), "xrx" and "xry" (X'X and X'y; their presence marks the fit as
// instrumental variables for the display), "s2", "xTy" (X-hat'y), "VCE" ((X-hat'X-hat)^-1
// unscaled, or the finished robust variance) and "_b". "z'z" (G) lives only while the robust
// variance is made. A failure after the cross products leaves e() empty (regress's transaction,
// esttxn.h).
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/robust.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/linear/reg.h"
#include "engine/expr/ddreal.h"
#include "engine/matrix/accum.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/sweep.h"
#include "engine/matrix/usbstate.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {
// A square or rectangular double-double matrix, row-major.
struct ddmat {
    int rows = 0, cols = 0;
    std::vector<ddreal> v;
    ddmat(int r, int c) : rows(r), cols(c), v(static_cast<size_t>(r) * c) {}
    ddreal& operator()(int i, int j) { return v[static_cast<size_t>(i) * cols + j]; }
    const ddreal& operator()(int i, int j) const { return v[static_cast<size_t>(i) * cols + j]; }
};
}  // namespace

// Positions i and j of the parsed list name the same variable (with the same operators).
static bool samevar(int i, int j) {
    const rcpvardf &a = varlist_rcp[i], &b = varlist_rcp[j];
    if (!a.recipe && !b.recipe) return varlist_vr[i] == varlist_vr[j];
    if (!a.recipe || !b.recipe) return false;
    return a.var == b.var && std::memcmp(a.recipe, b.recipe, sizeof(rcpdf)) == 0;
}

static bool inrange(int i, int from, int to) {
    for (int j = from; j < to; j++)
        if (samevar(i, j)) return true;
    return false;
}

static void swapvlels(int i, int j) {
    std::swap(varlist_vr[i], varlist_vr[j]);
    std::swap(varlist_rcp[i], varlist_rcp[j]);
}

// Sorts the list as the file's head says; *K the first exogenous position, *L the first
// excluded instrument; the list ends at the new lnvar.
static void idlist(int* K, int* L) {
    const int reg_end = blist[0], ins_end = blist[1];
    int k = 1;
    for (int i = 1; i < reg_end; i++)
        if (!inrange(i, reg_end, ins_end)) swapvlels(i, k++);
    int c = reg_end;
    for (int j = reg_end; j < ins_end; j++)
        if (!inrange(j, 1, reg_end)) {
            varlist_vr[c] = varlist_vr[j];
            varlist_rcp[c] = varlist_rcp[j];
            c++;
        }
    *K = k;
    *L = reg_end;
    lnvar = c;
    blist[0] = reg_end;
    blist[1] = c;
}

// The indexes of A (n x n) that the sweep keeps (pivots below the tolerance are dropped);
// defer: an index swept last, or -1.
static int keptof(const ddmat& A, int defer, std::vector<bool>* kept) {
    const int n = A.rows;
    std::vector<double> S(A.v.size());
    for (size_t i = 0; i < S.size(); i++) S[i] = dd_val(A.v[i]);
    if (n > 0)
        if (int e = matrin_ld(S.data(), n, 0, n - 1, nullptr, defer)) return e;
    kept->assign(static_cast<size_t>(n), false);
    for (int i = 0; i < n; i++) (*kept)[static_cast<size_t>(i)] = S[static_cast<size_t>(i) * n + i] != 0;
    return 0;
}

// The kept block of A with the rest zero.
static ddmat keptblock(const ddmat& A, const std::vector<bool>& kept) {
    ddmat T(A.rows, A.cols);
    for (int i = 0; i < A.rows; i++)
        for (int j = 0; j < A.cols; j++)
            if (kept[static_cast<size_t>(i)] && kept[static_cast<size_t>(j)]) T(i, j) = A(i, j);
    return T;
}

// Solves A b = r over the kept indexes and gives the inverse (zero at dropped indexes).
// 0, 506 (not positive definite) or 1 (Break).
static int ddsolve(const ddmat& A, const std::vector<bool>& kept, const ddreal* r, ddreal* b, ddmat* inv) {
    const int n = A.rows;
    ddmat T = keptblock(A, kept);
    std::vector<ddreal> rr(static_cast<size_t>(n)), scale(static_cast<size_t>(n)), bb(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) rr[static_cast<size_t>(i)] = r ? r[i] : ddreal{};
    if (int rc = calcbetabs(bb.data(), n, T.v.data(), n, rr.data(), scale.data())) return rc;
    if (b)
        for (int i = 0; i < n; i++) b[i] = bb[static_cast<size_t>(i)];
    cholinverse(inv->v.data(), n, n, T.v.data(), n, scale.data());
    return 0;
}

namespace {
// What the first step hands the second.
struct ivworkdf {
    int k = 0;              // coefficients: the regressors, then the constant
    int K = 0, L = 0, c = 0;  // list positions: exogenous, excluded instruments, end
    int cons = 0, centred = 0;
    ddreal N, ysum, yss;
    std::vector<ddreal> b;  // coefficients
    std::vector<double> V;  // (X-hat'X-hat)^-1, k x k
    ddmat Hc{0, 0};         // X-hat'X-hat about the means, over the regressors (for the F test)
    std::vector<double> G;  // k x m: the first-stage coefficients, the constant's column last
    int m = 0;              // instruments, the constant included
};
}  // namespace

static int reg1iv(regoptdf* o, const robustdf* rob, ivworkdf* w) {
    if (nblist != 1 || blist[0] < 2) return error(RC_SYNTAX);
    if (o->checkorder && blist[1] - blist[0] < blist[0] - 1) return error(RC_NOTIDENTIFIED);
    idlist(&w->K, &w->L);
    o->line = current_cmdline();  // the list as idlist left it
    const int K = w->K, L = w->L, c = lnvar;
    w->c = c;
    if (c > matsize - 2) return error(RC_MATSIZE);
    w->centred = o->constant && !o->hascons;
    w->cons = o->constant;
    accumdf acc;
    if (int rc = regaccum(o, rob, w->centred, &acc)) return rc;
    const bool ccol = w->cons && !w->centred;  // the constant is an index of the solve
    auto dd = [&](int i, int j) {
        // index c + 1 is the constant of an uncentred fit: its row is row 0
        if (i == c + 1) i = 0;
        if (j == c + 1) j = 0;
        return ddreal{acc.at(i, j), acc.lowat(i, j)};
    };
    w->N = dd(0, 0);
    w->ysum = dd(0, 1);
    w->yss = dd(1, 1);
    // Index lists: regressors 2..L, instruments K+1..c, then the constant's c+1 when uncentred.
    std::vector<int> xi, zi;
    for (int i = 2; i <= L; i++) xi.push_back(i);
    for (int i = K + 1; i <= c; i++) zi.push_back(i);
    if (ccol) {
        xi.push_back(c + 1);
        zi.push_back(c + 1);
    }
    const int nx = static_cast<int>(xi.size()), nz = static_cast<int>(zi.size());
    const int k = L - 1 + w->cons;
    w->k = k;
    ddmat Szz(nz, nz), Sxz(nx, nz);
    std::vector<ddreal> Szy(static_cast<size_t>(nz));
    for (int a = 0; a < nz; a++) {
        Szy[static_cast<size_t>(a)] = dd(1, zi[static_cast<size_t>(a)]);
        for (int b = 0; b < nz; b++) Szz(a, b) = dd(zi[static_cast<size_t>(a)], zi[static_cast<size_t>(b)]);
        for (int i = 0; i < nx; i++) Sxz(i, a) = dd(xi[static_cast<size_t>(i)], zi[static_cast<size_t>(a)]);
    }
    const int defer_z = o->hascons && ccol ? nz - 1 : -1, defer_x = o->hascons && ccol ? nx - 1 : -1;
    std::vector<bool> keptz, keptx;
    if (int rc = keptof(Szz, defer_z, &keptz)) {
        return rc;
    }
    ddmat Zi(nz, nz);
    if (int rc = ddsolve(Szz, keptz, nullptr, nullptr, &Zi)) {
        return rc == RC_NOTPOSDEF ? error(RC_NOTPOSDEF) : rc;
    }
    // G = X'Z (Z'Z)^-1, X-hat'X-hat = G Z'X, X-hat'y = G Z'y.
    ddmat A(nx, nz), H(nx, nx);
    std::vector<ddreal> g(static_cast<size_t>(nx));
    for (int i = 0; i < nx; i++)
        for (int j = 0; j < nz; j++) {
            ddreal s{};
            for (int t = 0; t < nz; t++) s = dd_add(s, dd_mul(Sxz(i, t), Zi(t, j)));
            A(i, j) = s;
        }
    for (int i = 0; i < nx; i++) {
        ddreal s{};
        for (int t = 0; t < nz; t++) s = dd_add(s, dd_mul(A(i, t), Szy[static_cast<size_t>(t)]));
        g[static_cast<size_t>(i)] = s;
        for (int j = 0; j <= i; j++) {
            ddreal h{};
            for (int t = 0; t < nz; t++) h = dd_add(h, dd_mul(A(i, t), Sxz(j, t)));
            H(i, j) = H(j, i) = h;
        }
    }
    if (int rc = pollbreak()) {
        return rc;
    }
    if (int rc = keptof(H, defer_x, &keptx)) {
        return rc;
    }
    std::vector<ddreal> bn(static_cast<size_t>(nx));
    ddmat Vn(nx, nx);
    if (int rc = ddsolve(H, keptx, g.data(), bn.data(), &Vn)) {
        return rc == RC_NOTPOSDEF ? error(RC_NOTPOSDEF) : rc;
    }
    if (o->bmat) calcbetamat(bn.data(), nx, Vn.v.data(), nx, g.data());
    // The coefficients and the inverse over k, the constant made from the means when centred.
    std::vector<ddreal> Vk(static_cast<size_t>(k) * k);
    w->b.assign(static_cast<size_t>(k), ddreal{});
    for (int i = 0; i < nx; i++) {
        w->b[static_cast<size_t>(i)] = bn[static_cast<size_t>(i)];
        for (int j = 0; j < nx; j++) Vk[static_cast<size_t>(i) * k + j] = Vn(i, j);
    }
    std::vector<ddreal> xbar(static_cast<size_t>(L - 1));
    for (int j = 0; j < L - 1; j++) xbar[static_cast<size_t>(j)] = dd_div(dd(0, j + 2), w->N);
    if (w->centred) consfromcentred(Vk.data(), k, xbar.data(), dd_div(w->ysum, w->N), w->N, w->b.data());
    w->V.assign(Vk.size(), 0.0);
    for (size_t i = 0; i < Vk.size(); i++) w->V[i] = dd_val(Vk[i]);
    // X-hat'X-hat about the means over the regressors: the centred block as it stands, or the
    // uncentred one less the constant's part (the Schur complement of its corner).
    const int ns = L - 1;
    w->Hc = ddmat(ns, ns);
    for (int i = 0; i < ns; i++)
        for (int j = 0; j < ns; j++) {
            ddreal h = H(i, j);
            if (ccol) h = dd_sub(h, dd_div(dd_mul(H(i, nx - 1), H(j, nx - 1)), H(nx - 1, nx - 1)));
            w->Hc(i, j) = h;
        }
    // The first-stage coefficients, k x m, the constant's column last (for the centred fit the
    // intercepts xbar_i - sum_j G_ij zbar_j), the constant's row (0, ..., 0, 1).
    const int m = c - K + w->cons;
    w->m = m;
    w->G.assign(static_cast<size_t>(k) * m, 0.0);
    for (int i = 0; i < nx; i++)
        for (int j = 0; j < nz; j++) w->G[static_cast<size_t>(i) * m + j] = dd_val(A(i, j));
    if (w->centred) {
        for (int i = 0; i < ns; i++) {
            ddreal s = xbar[static_cast<size_t>(i)];
            for (int j = 0; j < nz; j++) s = dd_sub(s, dd_mul(A(i, j), dd_div(dd(0, zi[static_cast<size_t>(j)]), w->N)));
            w->G[static_cast<size_t>(i) * m + m - 1] = dd_val(s);
        }
        w->G[static_cast<size_t>(k - 1) * m + m - 1] = 1;
    }
    // The saved state.
    s_pa st{};
    st.centred = static_cast<u8>(w->centred);
    st.N = dd_val(w->N);
    st.ysum = dd_val(w->ysum);
    st.yss = dd_val(w->yss);
    if (int e = savespa(o, &st, k, L)) return e;
    // "mns" over indexes 2..c, "xrx" and "xry" over the regressors, each with the constant
    // (sums, or 0 about the means; the corner N) when the model has one.
    const int nm = c - 1 + w->cons, nr = L - 1 + w->cons;
    auto raw = [&](int i, int j) {
        if (w->centred && (i == 0) != (j == 0)) return 0.0;
        return acc.at(i, j);
    };
    std::vector<double> mns(static_cast<size_t>(nm)), xrx(static_cast<size_t>(nr) * nr), xry(static_cast<size_t>(nr));
    for (int q = 0; q < nm; q++) mns[static_cast<size_t>(q)] = q < c - 1 ? acc.at(0, q + 2) : acc.at(0, 0);
    auto ridx = [&](int q) { return q < L - 1 ? q + 2 : 0; };
    for (int a = 0; a < nr; a++) {
        xry[static_cast<size_t>(a)] = raw(1, ridx(a));
        for (int b = 0; b < nr; b++) xrx[static_cast<size_t>(a) * nr + b] = raw(ridx(a), ridx(b));
    }
    std::vector<double> xty(static_cast<size_t>(k));
    for (int i = 0; i < nx; i++) xty[static_cast<size_t>(i)] = dd_val(g[static_cast<size_t>(i)]);
    // "s2": y, the regressors and a 0 in the constant's place.
    std::vector<double> M2(static_cast<size_t>(L + 2) * (L + 2), 0.0);
    for (int i = 0; i <= L; i++)
        for (int j = 0; j <= L; j++) M2[static_cast<size_t>(i) * (L + 2) + j] = acc.at(i, j);
    if (int e = savevar(M2.data(), L + 2, L + 1, w->centred)) {
        return error(e);
    }
    if (!storeestmat("mns", MAT_FULL, mns.data(), nm, 1, nm) || !storeestmat("xrx", MAT_SYMMETRIC, xrx.data(), nr, nr, nr) ||
        !storeestmat("xry", MAT_FULL, xry.data(), nr, 1, nr) || !storeestmat("xTy", MAT_FULL, xty.data(), k, 1, k) ||
        !storeestmat("VCE", MAT_SYMMETRIC, w->V.data(), k, k, k))
        return estfailed();
    if (rob->isrobust && !storeestmat("z'z", MAT_FULL, w->G.data(), m, k, m)) return estfailed();
    if (int rc = pollbreak()) {
        return rc;
    }
    return 0;
}

static int reg2iv(const regoptdf* o, robustdf* rob, ivworkdf* w) {
    s_pa* stp = find_spa(nullptr);
    if (!stp) return estfailed();
    s_pa st = *stp;
    const int k = w->k, cons = w->cons;
    int zeros = 0;
    for (int q = 0; q < k; q++)
        if (w->V[static_cast<size_t>(q) * k + q] == 0) zeros++;
    st.rank = k - zeros;
    const double N = st.N;
    const int Nint = N >= 2147483647.0 ? 2147483647 : N <= -2147483647.0 ? -2147483647 : static_cast<int>(N);
    st.df_r = o->dof >= 0 ? o->dof : (o->mse1 ? Nint : Nint - st.rank);
    const int tc = cons || o->tsscons ? 1 : 0;
    st.df_t = Nint - tc;
    st.df_m = st.rank - tc;
    double rss = 0;
    if (int rc = reg2ess(o->line, &rss, w->b.data(), k, cons)) {
        return rc == RC_OVERFLOW ? error(RC_OVERFLOW) : rc;
    }
    if (rss < 0) rss = 0;
    ddreal tss = (w->centred || !tc) ? w->yss : dd_sub(w->yss, dd_div(dd_mul(w->ysum, w->ysum), w->N));
    st.tss = dd_val(tss);
    st.rss = rss;
    st.mss = dd_val(dd_sub(tss, ddreal{rss, 0}));  // negative when the fit is worse than the mean
    st.mse = o->mse1 ? 1 : st.df_r > 0 ? rss / st.df_r : 0;
    st.r2 = st.tss > 0 ? 1 - rss / st.tss : misval;
    if (st.r2 < 0) st.r2 = misval;
    if (cons && st.tss > 0 && st.df_m >= 1) {
        // The Wald F that the slopes are zero: b' (X-hat'X-hat about the means) b over mse.
        const int ns = w->Hc.rows;
        ddreal q{};
        for (int i = 0; i < ns; i++)
            for (int j = 0; j < ns; j++)
                q = dd_add(q, dd_mul(dd_mul(w->b[static_cast<size_t>(i)], w->b[static_cast<size_t>(j)]), w->Hc(i, j)));
        st.F = st.mse > 0 ? dd_val(q) / (st.df_m * st.mse) : misval;
        if (!(st.F >= 0)) st.F = misval;
    } else {
        st.r2 = st.F = misval;
    }
    ivmapdf map;
    map.G = w->G.data();
    map.ld = w->m;
    map.zfirst = w->K;
    map.nz = w->c - w->K;
    return regfinish(o->line, &st, rob, w->b.data(), w->V, k, cons, &map);
}

int reg12iv(regoptdf* opts, robustdf* rob) {
    ivworkdf w;
    if (int rc = reg1iv(opts, rob, &w)) return rc;
    return reg2iv(opts, rob, &w);
}

}  // namespace dorir
