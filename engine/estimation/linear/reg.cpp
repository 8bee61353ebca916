// The least-squares fit of regress (see reg.h). Step 1 marks the sample and accumulates the
// cross products in one pass (about the means when the model has an automatic constant),
// decides the collinear regressors by the sweep of the rounded matrix (pivots below 1e-9 of
// their diagonal stay unswept), and factors and inverts the kept block in double-double.
// Step 2 takes the coefficients from the factor (or from the inverse under bmat), the residual
// sum of squares from a second pass over the data, the statistics, the conventional or
// sandwich variance, and posts e() and the saved state: "regress" (s_pa), "colnames", "_b",
// "VCE" (the unscaled inverse of X'X after an ordinary fit, the finished variance after a
// robust one), "mns", "xTy" and "s2". Index layout of the cross products (as accumulated): 0
// the constant (counts and sums), 1 the dependent variable, 2..p the regressors; coefficient
// q is index q + 2, the constant last.
#include "engine/estimation/linear/reg.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/robust.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/expr/ddreal.h"
#include "engine/matrix/accum.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/matrix/usbstate.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {
// The scratch of one fit, shared by the two steps.
struct regworkdf {
    int k = 0;                 // coefficients (regressors, then the constant)
    int centred = 0;           // cross products about the means
    int cons = 0;              // the model has a constant
    ddreal N, ysum, yss;       // from the cross products, in double-double
    std::vector<ddreal> b;     // coefficients
    std::vector<ddreal> xty;   // X'y over the coefficients
    std::vector<double> V;     // the unscaled inverse of X'X, k x k
};
}  // namespace

// The matrices of the saved state are written under the saved-state kind.
bool storeestmat(const char* name, u32 type, const double* src, int ld, int rows, int cols) {
    keep<int> kind(dynmattype, DM_ESTRESULT);
    return matstorx(name, type, src, ld, 0, rows - 1, 0, cols - 1) != nullptr;
}

// The posted dependent-variable name: depname split at its last period, else the first
// variable with its operators.
static int depnames(const regoptdf* o, s_pa* st) {
    if (o->depname[0]) {
        std::string d = o->depname;
        size_t dot = d.rfind('.');
        if (dot != std::string::npos) {
            char pre[40], nm[40];
            if (int rc = rcpparsevar(pre, nm, o->depname)) return rc;
            copyz(st->depops, pre);
            copyz(st->depvar, nm);
        } else {
            copyz(st->depvar, d);
            st->depops[0] = 0;
        }
        return 0;
    }
    const rcpdf* r = varlist_rcp[0].recipe;
    if (r) {
        copyz(st->depvar, var_name(varlist_rcp[0].var));
        std::string op = rcpstr(r, 0);
        copyz(st->depops, op);
    } else {
        copyz(st->depvar, var_name(o->line.var(0)));
        st->depops[0] = 0;
    }
    return 0;
}

int regaccum(const regoptdf* o, const robustdf* rob, int centred, accumdf* acc) {
    acc->exact = true;
    acc->have_e = true;
    acc->oneisnone = true;
    int rc = buildmtx(acc, o->line, 0, o->means, o->means, o->format, centred, rob->clustvar);
    if (rc && rc != RC_NOOBS_NOTE) return rc;
    ab_est(0);
    if (rc) return RC_NOOBS_NOTE;
    for (double x : acc->m)
        if (!std::isfinite(x)) return error(RC_OVERFLOW);
    return 0;
}

int savespa(const regoptdf* o, s_pa* st, int k, int end) {
    st->nonfreq = o->line.weighted && o->line.wgttype != FWEIGHT;
    st->cons = o->constant;
    st->hascons = o->hascons;
    st->stepwise = -1;
    if (int e = depnames(o, st)) return e;
    mstripedf* names = make_mstripe("colnames", DM_ECOLNAMES, k);
    if (!names) return estfailed();
    if (!dmsave2("regress", DM_ESTRESULT, k, USB_SPA, st, sizeof *st)) return estfailed();
    names = find_mstripe("colnames", DM_ECOLNAMES, nullptr);
    sysvarlist_to_mstripe(names, nullptr, 1, end, o->constant);
    return 0;
}

// Step 1: the cross products, the dropped regressors, the factor, the inverse and the
// coefficients; the saved state but for "_b".
static int reg1(const regoptdf* o, const robustdf* rob, regworkdf* w) {
    int p = o->line.nvars;
    if (p > matsize - 2) return error(RC_MATSIZE);
    w->centred = o->constant && !o->hascons;
    w->cons = o->constant;
    accumdf acc;
    int rc = regaccum(o, rob, w->centred, &acc);
    if (rc) return rc;
    // The cross products with room for the constant's index: M rounded, D in double-double.
    const int ld = p + 2;
    std::vector<double> M(static_cast<size_t>(ld) * ld, 0.0);
    std::vector<ddreal> D(M.size());
    auto m = [&](int i, int j) -> double& { return M[static_cast<size_t>(i) * ld + j]; };
    auto d = [&](int i, int j) -> ddreal& { return D[static_cast<size_t>(i) * ld + j]; };
    for (int i = 0; i <= p; i++)
        for (int j = 0; j <= p; j++) {
            m(i, j) = acc.at(i, j);
            d(i, j) = ddreal{acc.at(i, j), acc.lowat(i, j)};
        }
    w->N = d(0, 0);
    w->ysum = d(0, 1);
    w->yss = d(1, 1);
    int c;  // the constant's index
    std::vector<double> S(M);
    if (w->centred) {
        c = p + 1;
        if (int e = savevar(M.data(), ld, c, 1)) return error(e);
        if (int e = matrin_ld(S.data(), ld, 2, p, nullptr, -1)) return e;
    } else {
        if (o->constant) {
            p++;
            for (int j = 0; j < p; j++) {
                m(p, j) = m(j, p) = m(0, j);
                d(p, j) = d(j, p) = d(0, j);
            }
            m(p, p) = m(0, 0);
            d(p, p) = d(0, 0);
            S = M;
        }
        c = p;
        if (int e = savevar(M.data(), ld, p, 0)) return error(e);
        if (int e = matrin_ld(S.data(), ld, 2, p, nullptr, o->hascons ? p : -1)) return e;
    }
    const int k = p - 1 + (w->centred ? 1 : 0);
    w->k = k;
    const int n = k - w->centred;  // coefficients of the solve
    std::vector<bool> kept(static_cast<size_t>(k), true);
    for (int q = 0; q < n; q++) kept[static_cast<size_t>(q)] = S[static_cast<size_t>(q + 2) * ld + q + 2] != 0;
    // The kept block of X'X and X'y in double-double; dropped rows and columns are zero.
    std::vector<ddreal> A(static_cast<size_t>(n) * n), scale(static_cast<size_t>(n));
    w->xty.assign(static_cast<size_t>(k), ddreal{});
    for (int q = 0; q < n; q++) {
        w->xty[static_cast<size_t>(q)] = d(1, q + 2);
        if (!kept[static_cast<size_t>(q)]) continue;
        for (int r = 0; r < n; r++)
            if (kept[static_cast<size_t>(r)]) A[static_cast<size_t>(q) * n + r] = d(q + 2, r + 2);
    }
    std::vector<ddreal> bn(static_cast<size_t>(n));
    rc = calcbetabs(bn.data(), n, A.data(), n, w->xty.data(), scale.data());
    if (rc) {
        return rc == RC_NOTPOSDEF ? error(RC_NOTPOSDEF) : rc;
    }
    std::vector<ddreal> Vdd(static_cast<size_t>(k) * k);
    cholinverse(Vdd.data(), k, n, A.data(), n, scale.data());
    if (o->bmat) calcbetamat(bn.data(), n, Vdd.data(), k, w->xty.data());
    w->b.assign(static_cast<size_t>(k), ddreal{});
    for (int q = 0; q < n; q++) w->b[static_cast<size_t>(q)] = bn[static_cast<size_t>(q)];
    if (w->centred) {
        // The constant's row and column of the inverse and its coefficient, from the means.
        std::vector<ddreal> xbar(static_cast<size_t>(n));
        for (int j = 0; j < n; j++) xbar[static_cast<size_t>(j)] = dd_div(d(0, j + 2), w->N);
        consfromcentred(Vdd.data(), k, xbar.data(), dd_div(w->ysum, w->N), w->N, w->b.data());
    }
    w->V.assign(Vdd.size(), 0.0);
    for (size_t i = 0; i < Vdd.size(); i++) w->V[i] = dd_val(Vdd[i]);
    // The saved state.
    s_pa st{};
    st.centred = static_cast<u8>(w->centred);
    st.N = dd_val(w->N);
    st.ysum = dd_val(w->ysum);
    st.yss = dd_val(w->yss);
    if (int e = savespa(o, &st, k, o->line.nvars)) return e;
    std::vector<double> mns(static_cast<size_t>(k)), xty(static_cast<size_t>(k));
    for (int q = 0; q < k; q++) {
        int idx = q + 2 > p ? c : q + 2;
        mns[static_cast<size_t>(q)] = w->centred && q == k - 1 ? dd_val(w->N) : m(0, idx);
        xty[static_cast<size_t>(q)] = dd_val(w->xty[static_cast<size_t>(q)]);
    }
    if (!storeestmat("mns", MAT_FULL, mns.data(), k, 1, k) || !storeestmat("xTy", MAT_FULL, xty.data(), k, 1, k) ||
        !storeestmat("VCE", MAT_SYMMETRIC, w->V.data(), k, k, k))
        return estfailed();
    return pollbreak();
}

// Step 2: statistics, variance, postings.
static int reg2(const regoptdf* o, robustdf* rob, regworkdf* w) {
    int klen = 0;
    s_pa* stp = find_spa(&klen);
    if (!stp) return estfailed();
    s_pa st = *stp;
    const int k = w->k;
    const int cons = w->cons;
    const int n = k - w->centred;
    int zeros = 0;
    for (int q = 0; q < k; q++)
        if (w->V[static_cast<size_t>(q) * k + q] == 0) zeros++;
    st.rank = k - zeros;
    double N = st.N;
    int Nint = N >= 2147483647.0 ? 2147483647 : N <= -2147483647.0 ? -2147483647 : static_cast<int>(N);
    st.df_r = o->dof >= 0 ? o->dof : (o->mse1 ? Nint : Nint - st.rank);
    bool tcons = cons || o->tsscons;
    st.df_t = tcons ? Nint - 1 : Nint;
    st.df_m = tcons ? st.rank - 1 : st.rank;
    // Sums of squares in double-double where they come from the matrices.
    ddreal tss = (tcons && !w->centred) ? dd_sub(w->yss, dd_div(dd_mul(w->ysum, w->ysum), w->N)) : w->yss;
    double rss, mss;
    if (o->rssmat || o->tsscons) {
        ddreal s{};
        for (int q = 0; q < n; q++) s = dd_add(s, dd_mul(w->b[static_cast<size_t>(q)], w->xty[static_cast<size_t>(q)]));
        ddreal r = dd_sub(w->yss, s);
        ddreal mm = (tcons && !w->centred) ? dd_sub(s, dd_div(dd_mul(w->ysum, w->ysum), w->N)) : s;
        rss = dd_val(r);
        mss = dd_val(mm);
        if (rss < 0) {
            rss = 0;
            mss = dd_val(tcons && !w->centred ? tss : w->yss);
        }
        if (mss < 0) mss = 0;
    } else if (st.df_m == 0) {
        mss = 0;
        rss = dd_val(tss);
    } else {
        if (int rc = reg2ess(o->line, &rss, w->b.data(), k, cons)) {
            return rc == RC_OVERFLOW ? error(RC_OVERFLOW) : rc;
        }
        if (rss < 0) rss = 0;
        ddreal mm = dd_sub(tss, ddreal{rss, 0});
        mss = dd_val(mm);
        if (mss < 0) {
            mss = 0;
            rss = dd_val(tss);
        }
    }
    st.tss = dd_val(tss);
    st.rss = rss;
    st.mss = mss;
    st.mse = o->mse1 ? 1 : st.df_r > 0 ? rss / st.df_r : 0;
    if (st.tss > 0) {
        st.r2 = 1 - rss / st.tss;
        // A perfect fit, R-squared 1 included: what is left of rss is rounding, and F has no
        // residual variance to divide by.
        if (st.r2 > 0.99999999999999) {
            st.r2 = 1;
            st.mss = st.tss;
            st.rss = 0;
            st.mse = o->mse1 ? 1 : 0;
        } else if (st.r2 < 0) {
            st.r2 = misval;
        }
    } else {
        st.r2 = misval;
    }
    if (st.df_m == 0)
        st.F = 0;
    else
        st.F = (st.mse > 0 && st.df_m > 0) ? st.mss / st.df_m / st.mse : misval;
    if (st.F < 0) st.F = misval;
    return regfinish(o->line, &st, rob, w->b.data(), w->V, k, cons, nullptr);
}

static int regvariance(const cmdline& line, robustdf* rob, s_pa* st, double N, double* b, double* V, int k, int cons,
                       const ivmapdf* map, double Fnone) {
    if (rob->isrobust) {
        resetrobust(line, rob);
        std::vector<double> x(static_cast<size_t>(k) + 1);
        int rc;
        if (rob->hc2 || rob->hc3) {
            rob->nofactor = 1;
            rc = reg2score2(line, rob, b, x.data(), V, k, k, cons, map);
        } else {
            rc = reg2score(line, rob->scorevar, b, k, cons);
        }
        if (rc) {
            return rc;
        }
        rob->dfadj = 1;
        rob->kdf = st->rank;
        rob->nsamp = std::floor(N + 0.5);
        rob->cons = static_cast<u8>(cons);
        rob->k = k - cons;
        if (map) {
            // The score vectors go through the first-stage coefficients: x-hat_i = G z_i.
            rob->mapped = 1;
            rob->mapfirst = map->zfirst;
            rob->mapend = map->zfirst + map->nz;
            rob->gammaname = "z'z";
        }
        if ((rc = robust(line, rob, V, k, x.data()))) {
            return rc;
        }
        if (rob->hc2) estval_resave_vcetype("Robust HC2");
        if (rob->hc3) estval_resave_vcetype("Robust HC3");
        st->df_r = rob->df_r;
        if (map) {
            if (void* g = dmfind0("z'z", DM_ESTRESULT)) dmrm(g);
        }
        if (!storeestmat("VCE", MAT_SYMMETRIC, V, k, k, k)) return estfailed();
    } else if (rob->userscore) {
        if (int rc = reg2score(line, rob->scorevar, b, k, cons)) {
            return rc;
        }
    }
    if (!storeestmat("_b", MAT_FULL, b, k, 1, k)) return estfailed();
    if (rob->isrobust) {
        if (st->df_m == 0) {
            st->F = Fnone;
        } else {
            std::vector<double> bc(b, b + k), Vc(V, V + static_cast<size_t>(k) * k);
            int r = 0;
            double W = misval;
            if (int rc = tzerocons(&r, &W, -1, k, cons, bc.data(), Vc.data(), k)) {
                return rc;
            }
            st->df_m = r;
            st->F = (W < misval && st->df_m != 0) ? W / st->df_m : misval;
        }
    }
    return 0;
}

static int regpost(const s_pa* st, double N, const robustdf* rob, bool iv) {
    regrslt(st);
    post_weight();
    double rmse = st->mse < 0 ? misval : std::sqrt(st->mse);
    int rc = 0;
    auto scalar = [&](const char* name, double x) {
        if (!rc) rc = estval_set_scalar(name, x);
    };
    auto local = [&](const char* name, const char* text) {
        if (!rc) rc = estval_set_local(name, text);
    };
    scalar("N", std::trunc(N));
    scalar("df_m", st->df_m);
    scalar("df_r", st->df_r);
    scalar("F", st->F);
    scalar("r2", st->r2);
    scalar("rmse", rmse);
    scalar("mss", st->mss);
    scalar("rss", st->rss);
    scalar("r2_a", st->r2_a);
    if (rob->userscore) local("scorevars", var_name(rob->scorevar));
    if (iv) {
        local("predict", "regriv_p");
        local("model", "iv");
        return rc;
    }
    local("estat_cmd", "regress_estat");
    local("model", "ols");
    local("predict", "regres_p");
    double en = std::trunc(N);
    const double ln2pi = std::log(2 * M_PI);
    if (st->rss < misval && st->rss > 0) scalar("ll", -0.5 * en * (ln2pi + std::log(st->rss / en) + 1));
    if (st->cons && st->rss < misval && st->mss < misval && st->rss + st->mss > 0)
        scalar("ll_0", -0.5 * en * (ln2pi + std::log((st->rss + st->mss) / en) + 1));
    return rc;
}

int regfinish(const cmdline& line, s_pa* st, robustdf* rob, const ddreal* bdd, std::vector<double> V, int k, int cons,
              const ivmapdf* map) {
    st->r2_a = (st->r2 < misval && st->df_r > 0) ? 1 - (1 - st->r2) * st->df_t / st->df_r : misval;
    if (int rc = pollbreak()) {
        return rc;
    }
    std::vector<double> b(static_cast<size_t>(k));
    for (int q = 0; q < k; q++) b[static_cast<size_t>(q)] = dd_val(bdd[q]);
    const double N = st->N;
    // no slope left: an F of 0 for least squares, missing for instrumental variables
    if (int rc = regvariance(line, rob, st, N, b.data(), V.data(), k, cons, map, map ? misval : 0)) return rc;
    if (s_pa* stp = find_spa(nullptr)) *stp = *st;
    return regpost(st, N, rob, map != nullptr);
}

int reg12(regoptdf* opts, robustdf* rob) {
    if (nblist) return reg12iv(opts, rob);
    regworkdf w;
    if (int rc = reg1(opts, rob, &w)) return rc;
    return reg2(opts, rob, &w);
}

}  // namespace dorir
