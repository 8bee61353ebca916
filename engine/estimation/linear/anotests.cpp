// The regression step of an anova fit and the tests of its terms. The regression step turns
// the generalised inverse "VCE" and X'y into the coefficients, the sums of squares and the fit
// statistics of the regress state, with compensated sums. A test of the hypothesis matrix "H"
// gives the sum of squares (Hb)' (H V H')^- (Hb) with V the unscaled inverse, its rank as the
// degrees of freedom and F against the caller's residual mean square. A term's partial test
// tests the term's own hypothesis; sequential sums of squares come from the joint test of all
// the terms that follow a term (unit rows of their estimable columns, less the earlier
// columns on which a dropped column depends).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/linear/anova.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/expr/ddreal.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/sweep.h"
#include "engine/matrix/usbstate.h"

namespace dorir {

// Z = H V H' (r x r, both triangles) for the dense rows of H (k columns), skipping zeros.
static std::vector<double> hvh(const std::vector<double>& H, int r, const std::vector<double>& V, int k) {
    std::vector<std::vector<int>> nz(static_cast<size_t>(r));
    for (int i = 0; i < r; i++)
        for (int o = 0; o < k; o++)
            if (H[static_cast<size_t>(i) * k + o] != 0) nz[static_cast<size_t>(i)].push_back(o);
    std::vector<double> Z(static_cast<size_t>(r) * r, 0.0), u(static_cast<size_t>(k));
    for (int i = 0; i < r; i++) {
        std::fill(u.begin(), u.end(), 0.0);
        for (int o : nz[static_cast<size_t>(i)]) {
            double h = H[static_cast<size_t>(i) * k + o];
            for (int j = 0; j < k; j++) u[static_cast<size_t>(j)] += h * V[static_cast<size_t>(j) * k + o];
        }
        for (int j = 0; j <= i; j++) {
            double s = 0;
            for (int o : nz[static_cast<size_t>(j)]) s += u[static_cast<size_t>(o)] * H[static_cast<size_t>(j) * k + o];
            Z[static_cast<size_t>(i) * r + j] = Z[static_cast<size_t>(j) * r + i] = s;
        }
        if (stopflag) break;
    }
    return Z;
}

// The rank and, when c is given, the quadratic form c' Z^- c of the stored "H"; r the rows.
static int testh(int* rank, double* q, bool withb, int* rows) {
    *rank = 0;
    *q = 0;
    std::vector<double> H, V, b;
    int r, k, vr, vc, br, bc;
    if (!anofetch("H", &H, &r, &k) || r == 0) {
        *rows = 0;
        return pollbreak();
    }
    *rows = r;
    if (!anofetch("VCE", &V, &vr, &vc) || vc != k) return error(RC_MATSIZE);
    if (withb && (!anofetch("_b", &b, &br, &bc) || bc != k || bc > matsize)) return error(RC_MATSIZE);
    std::vector<double> Z = hvh(H, r, V, k);
    if (int rc = pollbreak()) return rc;
    std::vector<double> c(static_cast<size_t>(r), 0.0);
    if (withb)
        for (int i = 0; i < r; i++) {
            ddreal s{};
            for (int m = 0; m < k; m++) s = dd_add(s, dd_twoprod(H[static_cast<size_t>(i) * k + m], b[static_cast<size_t>(m)]));
            c[static_cast<size_t>(i)] = dd_val(s);
        }
    std::vector<double> Z0(Z);
    if (int rc = matrin_ld(Z.data(), r, 0, r - 1, nullptr, -1)) return rc;
    for (int i = 0; i < r; i++)
        if (Z[static_cast<size_t>(i) * r + i] != 0) ++*rank;
    if (withb && *rank > 0) {
        // c' Z^- c as c' x with x = Z^- c refined once against Z.
        auto solve = [&](const std::vector<double>& rhs, std::vector<ddreal>* x) {
            for (int i = 0; i < r; i++) {
                ddreal s{};
                for (int j = 0; j < r; j++) s = dd_add(s, dd_twoprod(Z[static_cast<size_t>(i) * r + j], rhs[static_cast<size_t>(j)]));
                (*x)[static_cast<size_t>(i)] = s;
            }
        };
        std::vector<ddreal> x(static_cast<size_t>(r)), dx(static_cast<size_t>(r));
        solve(c, &x);
        std::vector<double> res(static_cast<size_t>(r));
        for (int i = 0; i < r; i++) {
            ddreal s{c[static_cast<size_t>(i)], 0};
            for (int j = 0; j < r; j++) s = dd_sub(s, dd_mul(x[static_cast<size_t>(j)], Z0[static_cast<size_t>(i) * r + j]));
            res[static_cast<size_t>(i)] = dd_val(s);
        }
        solve(res, &dx);
        ddreal s{};
        for (int i = 0; i < r; i++) s = dd_add(s, dd_mul(dd_add(x[static_cast<size_t>(i)], dx[static_cast<size_t>(i)]), c[static_cast<size_t>(i)]));
        *q = dd_val(s);
    }
    return pollbreak();
}

int anotest(double* ss, double* F, int* df, double mse) {
    *ss = *F = misval;
    *df = 0;
    int rank, rows;
    double q;
    if (int rc = testh(&rank, &q, true, &rows)) return rc;
    if (rank > 0) {
        *ss = q;
        *df = rank;
        *F = mse > 0 ? q / (rank * mse) : misval;
    }
    return 0;
}

int anoobtainf(const anova_struct& m, int pos, double* ss, double* F, int* df, double mse) {
    anotdf set;
    anosett(m, pos, &set);
    int n;
    if (int rc = anohypo(m, set, &n)) return rc;
    return anotest(ss, F, df, mse);
}

// Stores as "H" the unit rows of the estimable columns of the terms after pos, less the
// earlier columns on which a dropped column of pos or an earlier term depends; the row count.
static int ssh(const anova_struct& m, int pos, int* rows) {
    *rows = 0;
    anodrop("H");
    std::vector<double> V, L;
    int k, kc, lr, lc;
    if (!anofetch("VCE", &V, &k, &kc) || !anofetch("L", &L, &lr, &lc)) return error(RC_NOESTIMATES);
    if (k > matsize) return error(RC_MATSIZE);
    std::vector<int> excl;
    for (int t = 0; t <= pos; t++)
        for (const anorowdf& r : m.terms[static_cast<size_t>(t)].rows) {
            int j = m.coefof(r.col);
            if (L[static_cast<size_t>(j) * k + j] != 0) continue;
            for (int i = 0; i < j; i++)
                if (L[static_cast<size_t>(i) * k + j] != 0 && std::find(excl.begin(), excl.end(), i) == excl.end())
                    excl.push_back(i);
        }
    std::vector<double> H;
    int n = 0;
    for (int t = pos + 1; t < m.nterms(); t++) {
        if (int rc = pollbreak()) return rc;
        for (const anorowdf& r : m.terms[static_cast<size_t>(t)].rows) {
            int j = m.coefof(r.col);
            if (V[static_cast<size_t>(j) * k + j] == 0 || std::find(excl.begin(), excl.end(), j) != excl.end()) continue;
            if (n >= matsize) return error(RC_MATSIZE);
            H.resize(static_cast<size_t>(n + 1) * k, 0.0);
            H[static_cast<size_t>(n) * k + j] = 1;
            n++;
        }
    }
    if (n > 0 && !anostore("H", MAT_SPARSE, H.data(), k, n, k)) return RC_STOREMEM;
    *rows = n;
    return 0;
}

int anossh(const anova_struct& m, int pos, double* ss, int* df, double mse) {
    int n;
    if (int rc = ssh(m, pos, &n)) return rc;
    if (n == 0) {
        *ss = 0;
        *df = 0;
        return pollbreak();
    }
    double F;
    return anotest(ss, &F, df, mse);
}

int anosshmore(const anova_struct& m, int t, int e, int dfm, int cumdf, double* ss, double mss, double cumss, int* df) {
    double C = cumss;
    int D = cumdf;
    *ss = 0;
    *df = 0;
    for (int a = t + 1; a <= e && a < m.nterms(); a++) {
        double J;
        int d;
        if (int rc = anossh(m, a, &J, &d, 0)) return rc;
        if (J >= misval) J = 0;
        *ss = (mss - J) - C;
        *df = (dfm - d) - D;
        C = mss - J;
        D = dfm - d;
    }
    return 0;
}

int getdf(const anova_struct& m, int pos, int* df) {
    *df = 0;
    anotdf set;
    anosett(m, pos, &set);
    int n;
    if (int rc = anohypo(m, set, &n)) return rc;
    int rank, rows;
    double q;
    if (int rc = testh(&rank, &q, false, &rows)) return rc;
    *df = rank;
    return 0;
}

int anoreg2(double shift, const std::vector<double>* A) {
    int k = 0;
    s_pa* stp = find_spa(&k);
    if (!stp) return error(RC_NOESTIMATES);
    s_pa st = *stp;
    std::vector<double> xty, V;
    int r, c, vr, vc;
    if (!anofetch("xTy", &xty, &r, &c) || !anofetch("VCE", &V, &vr, &vc) || c != k || vc != k) return estfailed();
    int zeros = 0;
    for (int i = 0; i < k; i++)
        if (V[static_cast<size_t>(i) * k + i] == 0) zeros++;
    st.rank = k - zeros;
    std::vector<ddreal> b(static_cast<size_t>(k));
    for (int i = 0; i < k; i++) {
        if (int rc = pollbreak()) return rc;
        ddreal s{};
        for (int j = 0; j < k; j++) s = dd_add(s, dd_twoprod(V[static_cast<size_t>(i) * k + j], xty[static_cast<size_t>(j)]));
        b[static_cast<size_t>(i)] = s;
    }
    for (int step = 0; step < 2 && A && A->size() == static_cast<size_t>(k) * k; step++) {
        // Two steps of refinement: b += V (X'y - X'X b), the residual in double-double.
        std::vector<double> res(static_cast<size_t>(k));
        for (int i = 0; i < k; i++) {
            ddreal s{xty[static_cast<size_t>(i)], 0};
            for (int j = 0; j < k; j++) s = dd_sub(s, dd_mul(b[static_cast<size_t>(j)], (*A)[static_cast<size_t>(i) * k + j]));
            res[static_cast<size_t>(i)] = dd_val(s);
        }
        for (int i = 0; i < k; i++) {
            if (V[static_cast<size_t>(i) * k + i] == 0) continue;
            ddreal s = b[static_cast<size_t>(i)];
            for (int j = 0; j < k; j++) s = dd_add(s, dd_twoprod(V[static_cast<size_t>(i) * k + j], res[static_cast<size_t>(j)]));
            b[static_cast<size_t>(i)] = s;
        }
    }
    const int cons = st.cons;
    int nint = st.N >= 2147483647.0 ? 2147483647 : static_cast<int>(st.N);
    st.df_r = nint - st.rank;
    int nadj = nint - cons;
    st.df_t = nadj;
    st.df_m = st.rank - cons;
    ddreal fit{};
    for (int i = 0; i < k; i++) fit = dd_add(fit, dd_mul(b[static_cast<size_t>(i)], xty[static_cast<size_t>(i)]));
    ddreal yy{st.yss, 0};
    if (!cons) {
        st.tss = st.yss;
        st.rss = dd_val(dd_sub(yy, fit));
        st.mss = dd_val(fit);
        if (st.rss < 0) {
            st.rss = 0;
            st.mss = st.yss;
        }
    } else {
        ddreal cc = dd_div(dd_twoprod(st.ysum, st.ysum), ddreal{st.N, 0});
        st.tss = dd_val(dd_sub(yy, cc));
        st.rss = dd_val(dd_sub(yy, fit));
        if (st.rss >= 0) {
            st.mss = dd_val(dd_sub(fit, cc));
        } else {
            st.rss = 0;
            st.mss = st.tss;
        }
    }
    st.mss = std::max(st.mss, 0.0);
    st.mse = st.df_r > 0 ? st.rss / st.df_r : 0;
    std::vector<double> bd(static_cast<size_t>(k));
    for (int i = 0; i < k; i++) bd[static_cast<size_t>(i)] = dd_val(b[static_cast<size_t>(i)]);
    if (k > 0) bd[0] += shift;
    st.r2 = st.tss > 0 ? 1 - st.rss / st.tss : misval;
    if (st.r2 < 0) st.r2 = misval;
    st.F = st.mse > 0 && st.df_m > 0 ? st.mss / st.df_m / st.mse : misval;
    st.r2_a = st.r2 < misval && st.df_r > 0 ? 1 - (1 - st.r2) * nadj / st.df_r : misval;
    if (stopflag || !anostore("_b", MAT_FULL, bd.data(), k, 1, k)) return estfailed();
    if ((stp = find_spa(nullptr))) *stp = st;
    regrslt(&st);
    post_weight();
    int rc = 0;
    auto scalar = [&](const char* name, double x) {
        if (!rc) rc = estval_set_scalar(name, x);
    };
    auto local = [&](const char* name, const char* text) {
        if (!rc) rc = estval_set_local(name, text);
    };
    double en = std::trunc(st.N);
    scalar("N", en);
    scalar("df_m", st.df_m);
    scalar("df_r", st.df_r);
    scalar("F", st.F);
    scalar("r2", st.r2);
    scalar("rmse", std::sqrt(st.mse));
    scalar("mss", st.mss);
    scalar("rss", st.rss);
    scalar("r2_a", st.r2_a);
    local("estat_cmd", "anova_estat");
    local("model", "ols");
    local("predict", "regres_p");
    const double ln2pi = std::log(2 * M_PI);
    if (st.rss > 0 && st.rss < misval) scalar("ll", -0.5 * en * (ln2pi + std::log(st.rss / en) + 1));
    if (cons && st.rss < misval && st.mss < misval && st.rss + st.mss > 0)
        scalar("ll_0", -0.5 * en * (ln2pi + std::log((st.rss + st.mss) / en) + 1));
    if (rc) return rc;
    return pollbreak();
}

}  // namespace dorir
