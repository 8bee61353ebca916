// The least-squares kernel (see lskernel.h). The solve is the scaled Cholesky factorisation
// of the normal equations (Golub and Van Loan, Matrix Computations, 4th ed., 4.2), run in
// double-double arithmetic on cross products accumulated without rounding error: on the NIST
// StRD linear-regression sets the coefficients, standard errors, R-squared and root MSE agree
// with the certified values to 13 digits or more (Longley, Norris, Pontius, NoInt1/2,
// Wampler1-3; Wampler4/5 likewise), where a double-precision solve of the same equations
// keeps 7 to 12 (tests/unit/test_regress.cpp measures it). The pivot threshold of the
// factorisation is the double's: a pivot of the unit-diagonal matrix not above
// 1.176836507e-16 times its position counts as singular, as for a double factorisation.
#include "engine/estimation/linear/lskernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/robust.h"
#include "engine/expr/cellio.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/sweep.h"
#include "engine/matrix/usbstate.h"
#include "engine/parse/parse.h"

namespace dorir {

static ddreal& at(ddreal* A, int ld, int i, int j) { return A[static_cast<size_t>(i) * ld + j]; }
static const ddreal& at(const ddreal* A, int ld, int i, int j) { return A[static_cast<size_t>(i) * ld + j]; }

void scalemat(ddreal* scale, ddreal* A, int ld, int n) {
    for (int i = 0; i < n; i++) {
        ddreal d = at(A, ld, i, i);
        scale[i] = d.hi != 0 ? dd_sqrt(d) : ddreal{1, 0};
    }
    for (int i = 0; i < n; i++) {
        if (at(A, ld, i, i).hi == 0) continue;
        for (int j = 0; j < i; j++)
            if (at(A, ld, j, j).hi != 0) at(A, ld, i, j) = dd_div(at(A, ld, i, j), dd_mul(scale[i], scale[j]));
        at(A, ld, i, i) = ddreal{1, 0};
    }
}

int cholesky(ddreal* A, int ld, int first, int last) {
    for (int j = first; j <= last; j++) {
        if (at(A, ld, j, j).hi == 0) continue;
        double before = dd_val(at(A, ld, j, j));
        ddreal pivot{};
        for (int i = j; i <= last; i++) {
            if (at(A, ld, i, i).hi == 0) continue;
            ddreal s{};
            for (int m = first; m < j; m++) s = dd_add(s, dd_mul(at(A, ld, j, m), at(A, ld, i, m)));
            ddreal v = dd_sub(at(A, ld, i, j), s);
            if (i == j) {
                if (!(v.hi > before * 1.176836507e-16 * (j - first + 1))) return RC_NOTPOSDEF;
                pivot = dd_sqrt(v);
                at(A, ld, j, j) = pivot;
            } else {
                at(A, ld, i, j) = dd_div(v, pivot);
            }
        }
        for (int m = j + 1; m <= last; m++) at(A, ld, j, m) = ddreal{};
        if (int rc = pollbreak()) return rc;
    }
    return 0;
}

int forwardsolve(ddreal* x, int n, const ddreal* L, int ld, const ddreal* r) {
    for (int b = 0; b < n; b++) {
        if (at(L, ld, b, b).hi == 0) {
            x[b] = ddreal{};
            continue;
        }
        ddreal s{};
        for (int c = 0; c < b; c++) s = dd_add(s, dd_mul(at(L, ld, b, c), x[c]));
        x[b] = dd_div(dd_sub(r[b], s), at(L, ld, b, b));
    }
    return pollbreak();
}

int backsolve(ddreal* x, int n, const ddreal* L, int ld, const ddreal* r) {
    for (int i = n - 1; i >= 0; i--) {
        if (at(L, ld, i, i).hi == 0) {
            x[i] = ddreal{};
            continue;
        }
        ddreal s{};
        for (int h = i + 1; h < n; h++) s = dd_add(s, dd_mul(at(L, ld, h, i), x[h]));
        x[i] = dd_div(dd_sub(r[i], s), at(L, ld, i, i));
    }
    return pollbreak();
}

int calcbetabs(ddreal* b, int n, ddreal* A, int ld, const ddreal* r, ddreal* scale) {
    std::vector<bool> dropped(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) dropped[static_cast<size_t>(i)] = at(A, ld, i, i).hi == 0;
    scalemat(scale, A, ld, n);
    if (int rc = cholesky(A, ld, 0, n - 1)) return rc;
    std::vector<ddreal> rs(static_cast<size_t>(n)), s(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) rs[static_cast<size_t>(i)] = dropped[static_cast<size_t>(i)] ? ddreal{} : dd_div(r[i], scale[i]);
    if (int rc = forwardsolve(s.data(), n, A, ld, rs.data())) return rc;
    if (int rc = backsolve(b, n, A, ld, s.data())) return rc;
    for (int i = 0; i < n; i++) b[i] = dropped[static_cast<size_t>(i)] ? ddreal{} : dd_div(b[i], scale[i]);
    return stopflag;
}

void cholinverse(ddreal* V, int ldv, int n, const ddreal* L, int ld, const ddreal* scale) {
    // T = L^-1 (lower triangular; zero rows and columns stay zero), then V = S^-1 T' T S^-1.
    std::vector<ddreal> T(static_cast<size_t>(n) * n);
    auto t = [&](int i, int j) -> ddreal& { return T[static_cast<size_t>(i) * n + j]; };
    for (int j = 0; j < n; j++) {
        if (at(L, ld, j, j).hi == 0) continue;
        t(j, j) = dd_div(ddreal{1, 0}, at(L, ld, j, j));
        for (int i = j + 1; i < n; i++) {
            if (at(L, ld, i, i).hi == 0) continue;
            ddreal s{};
            for (int m = j; m < i; m++) s = dd_add(s, dd_mul(at(L, ld, i, m), t(m, j)));
            t(i, j) = dd_neg(dd_div(s, at(L, ld, i, i)));
        }
    }
    for (int i = 0; i < n; i++)
        for (int j = 0; j <= i; j++) {
            ddreal s{};
            for (int m = i; m < n; m++) s = dd_add(s, dd_mul(t(m, i), t(m, j)));
            if (s.hi != 0) s = dd_div(s, dd_mul(scale[i], scale[j]));
            V[static_cast<size_t>(i) * ldv + j] = V[static_cast<size_t>(j) * ldv + i] = s;
        }
}

void calcbetamat(ddreal* b, int n, const ddreal* V, int ld, const ddreal* r) {
    for (int i = 0; i < n; i++) {
        ddreal s{};
        for (int j = 0; j < n; j++) s = dd_add(s, dd_mul(at(V, ld, i, j), r[j]));
        b[i] = s;
    }
}

// ---- data passes ----------------------------------------------------------------------------------

namespace {
// Reads the first n variables of a command line's list from an observation's row.
struct listreader {
    std::vector<int> offs, types;
    listreader(const cmdline& cl, int n) {
        for (int i = 0; i < n; i++) {
            offs.push_back(mapi[cl.var(i) - 1]);
            types.push_back(typlist[cl.var(i) - 1]);
        }
    }
    const char* row(int j) const { return obsrow(j); }
    double get(const char* base, int i) const { return cell_get(types[static_cast<size_t>(i)], base + offs[static_cast<size_t>(i)]); }
};
}  // namespace

// The squared (weighted) residual of one sample observation at row: the fitted value summed
// over the coefficients in double-double, the residual rounded, its exact square.
// wt: the observation's weight, or null.
static ddreal sqresidual(const listreader& rd, const char* row, const ddreal* b, int k, int cons, const double* wt) {
    const int nx = k - cons;
    ddreal f = cons ? b[k - 1] : ddreal{};
    for (int h = 0; h < nx; h++) f = dd_add(f, dd_mul(b[h], rd.get(row, h + 1)));
    double r = dd_val(dd_sub(ddreal{rd.get(row, 0), 0}, f));
    ddreal sq = dd_twoprod(r, r);
    if (wt) sq = dd_mul(sq, *wt);
    return sq;
}

// The squared residuals of eight sample observations at once, on processors with FMA: the
// operations of sqresidual in the order it takes them, the products with their exact errors by
// the processor's fused multiply-add and no other product fused with an addition, so that each
// square is the one sqresidual gives; the eight are independent, so that the processor
// overlaps their additions.
[[gnu::target("avx2,fma"), gnu::optimize("fp-contract=off")]] static void sqresiduals8(const listreader& rd, const char* const* rows,
                                                                                      const ddreal* b, int k, int cons,
                                                                                      const double* wts, ddreal* sq) {
    constexpr int L = 8;
    const int nx = k - cons;
    // the fitted values, a double-double each: high and low parts apart, so that the steps of
    // the eight go into vector registers
    double fh[L], fl[L], x[L];
    const ddreal f0 = cons ? b[k - 1] : ddreal{};
    for (int q = 0; q < L; q++) {
        fh[q] = f0.hi;
        fl[q] = f0.lo;
    }
    for (int h = 0; h < nx; h++) {
        for (int q = 0; q < L; q++) x[q] = rd.get(rows[q], h + 1);
        for (int q = 0; q < L; q++) {
            const ddreal t = dd_add(ddreal{fh[q], fl[q]}, dd_mul(b[h], x[q]));
            fh[q] = t.hi;
            fl[q] = t.lo;
        }
    }
    for (int q = 0; q < L; q++) x[q] = rd.get(rows[q], 0);
    for (int q = 0; q < L; q++) {
        double r = dd_val(dd_sub(ddreal{x[q], 0}, ddreal{fh[q], fl[q]}));
        sq[q] = dd_twoprod(r, r);
        if (wts) sq[q] = dd_mul(sq[q], wts[q]);
    }
}

static bool plainpass = false;  // the residual pass one observation at a time even with FMA
static const resetter reset_here({plainpass});

void lsplainpass(bool on) { plainpass = on; }

static bool widepass() {
    static const bool wide = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return wide && !plainpass;
}

int reg2ess(const cmdline& cl, double* rss, const ddreal* b, int k, int cons) {
    const int nx = k - cons;
    listreader rd(cl, nx + 1);
    bool weighted = cl.weighted;
    ddreal sum{};
    // eight sample observations gathered at a time for sqresiduals8; the squares are added in
    // the order of the observations
    constexpr int L = 8;
    const bool wide = widepass();
    const char* rows[L];
    double wts[L];
    int have = 0;
    for (int j = cl.first; j <= cl.last; j++) {
        if (!idata(fastaccess1, j)) continue;
        rows[have] = rd.row(j);
        if (weighted) wts[have] = dorir_data(fastaccess2, j);
        if (!wide) {
            sum = dd_add(sum, sqresidual(rd, rows[0], b, k, cons, weighted ? wts : nullptr));
        } else if (++have == L) {
            ddreal sq[L];
            sqresiduals8(rd, rows, b, k, cons, weighted ? wts : nullptr, sq);
            for (int q = 0; q < L; q++) sum = dd_add(sum, sq[q]);
            have = 0;
        }
        if (int rc = pollbreak()) return rc;
    }
    for (int q = 0; q < have; q++) sum = dd_add(sum, sqresidual(rd, rows[q], b, k, cons, weighted ? wts + q : nullptr));
    *rss = dd_val(sum);
    if (!std::isfinite(*rss)) return RC_OVERFLOW;
    return stopflag;
}

int reg2score(const cmdline& cl, int var, const double* b, int k, int cons) {
    const int nx = k - cons;
    listreader rd(cl, nx + 1);
    for (int j = cl.first; j <= cl.last; j++) {
        if (!idata(fastaccess1, j)) continue;
        const char* row = rd.row(j);
        double e = rd.get(row, 0);
        for (int h = 0; h < nx; h++) e -= b[h] * rd.get(row, h + 1);
        if (cons) e -= b[k - 1];
        if (cl.weighted) e *= dorir_data(fastaccess2, j);
        store(var, j, e);
        if (int rc = pollbreak()) return rc;
    }
    return stopflag;
}

int reg2score2(const cmdline& cl, robustdf* rob, const double* b, double* x, const double* V, int ld, int k, int cons,
               const ivmapdf* map) {
    const int nx = k - cons;
    listreader rd(cl, map ? std::max(nx + 1, map->zfirst + map->nz) : nx + 1);
    std::vector<double> xh(map ? static_cast<size_t>(k) : 0), z(map ? static_cast<size_t>(map->nz) + 1 : 0);
    for (int j = cl.first; j <= cl.last; j++) {
        if (!idata(fastaccess1, j)) continue;
        const char* row = rd.row(j);
        for (int h = 0; h < nx; h++) x[h] = rd.get(row, h + 1);
        if (cons) x[k - 1] = 1;
        double e = rd.get(row, 0);
        for (int h = 0; h < k; h++) e -= b[h] * x[h];
        if (map) {
            for (int o = 0; o < map->nz; o++) z[static_cast<size_t>(o)] = rd.get(row, map->zfirst + o);
            z[static_cast<size_t>(map->nz)] = 1;
            for (int a = 0; a < nx; a++) {
                double s = 0;
                for (int o = 0; o < map->nz + cons; o++) s += map->G[static_cast<size_t>(a) * map->ld + o] * z[static_cast<size_t>(o)];
                xh[static_cast<size_t>(a)] = s;
            }
            if (cons) xh[static_cast<size_t>(k) - 1] = 1;
        }
        double h = 0;
        for (int a = 0; a < k; a++) {
            if (map) {
                // the diagonal of the two-stage hat matrix X V X-hat'
                double s = 0;
                for (int m = 0; m < k; m++) s += V[static_cast<size_t>(a) * ld + m] * xh[static_cast<size_t>(m)];
                h += x[a] * s;
                continue;
            }
            double s = x[a] * V[static_cast<size_t>(a) * ld + a];
            for (int m = 0; m < a; m++) s += 2 * x[m] * V[static_cast<size_t>(a) * ld + m];
            h += x[a] * s;
        }
        double score;
        // A leverage of one can come out a rounding above one (a dummy marking one observation);
        // either way the observation's residual is zero and it adds nothing to the sandwich.
        if (!(h < 1)) {
            rob->zerov = 1;
            score = 0;
        } else {
            double d = rob->hc2 ? std::sqrt(1 - h) : 1 - h;
            score = (cl.weighted ? e * dorir_data(fastaccess2, j) : e) / d;
        }
        store(rob->scorevar, j, score);
        if (int rc = pollbreak()) return rc;
    }
    return stopflag;
}

void consfromcentred(ddreal* V, int k, const ddreal* xbar, ddreal ybar, ddreal N, ddreal* b) {
    const int cc = k - 1;
    auto v = [&](int i, int j) -> ddreal& { return V[static_cast<size_t>(i) * k + j]; };
    for (int i = 0; i < cc; i++) {
        ddreal s{};
        for (int j = 0; j < cc; j++)
            if (v(j, j).hi != 0) s = dd_add(s, dd_mul(xbar[j], v(i, j)));
        v(i, cc) = v(cc, i) = dd_neg(s);
    }
    ddreal corner = dd_div(ddreal{1, 0}, N);
    for (int i = 0; i < cc; i++) corner = dd_sub(corner, dd_mul(xbar[i], v(i, cc)));
    v(cc, cc) = corner;
    ddreal bc = ybar;
    for (int j = 0; j < cc; j++) bc = dd_sub(bc, dd_mul(xbar[j], b[j]));
    b[cc] = bc;
}

// ---- Wald test of zero coefficients -----------------------------------------------------------------

int tzero(int* rank, double* W, int a, int k, const int* list, double* b, double* V, int ld) {
    std::vector<double> V0(static_cast<size_t>(k) * ld);
    std::memcpy(V0.data(), V, V0.size() * sizeof(double));
    std::vector<int> forced;
    for (const int* p = list; *p >= 0; p++) forced.push_back(*p);
    forced.push_back(-1);
    if (int rc = matrin_ld(V, ld, 0, k - 1, forced.data(), -1)) return rc;
    std::vector<bool> out(static_cast<size_t>(k));
    bool dropped = false;
    for (int i = 0; i < k; i++)
        if (V[static_cast<size_t>(i) * ld + i] == 0) {
            out[static_cast<size_t>(i)] = true;
            b[i] = misval;
            dropped = true;
        }
    std::memcpy(V, V0.data(), V0.size() * sizeof(double));
    for (const int* p = list; *p >= 0; p++) out[static_cast<size_t>(*p)] = true;
    for (int i = 0; i < k; i++)
        if (out[static_cast<size_t>(i)]) {
            b[i] = 0;
            for (int m = 0; m < k; m++) V[static_cast<size_t>(i) * ld + m] = V[static_cast<size_t>(m) * ld + i] = 0;
        }
    if (int rc = matrin_ld(V, ld, 0, k - 1, nullptr, -1)) return rc;
    int r = 0;
    for (int i = 0; i < k; i++)
        if (V[static_cast<size_t>(i) * ld + i] != 0) r++;
    *rank = r;
    if (a == -1 && !dropped) a = r;
    if (r < a || a == -1) {
        *W = misval;
        return 0;
    }
    double w = 0;
    for (int j = 0; j < k; j++) {
        w += b[j] * b[j] * V[static_cast<size_t>(j) * ld + j];
        for (int m = 0; m < j; m++) w += 2 * V[static_cast<size_t>(j) * ld + m] * b[j] * b[m];
    }
    *W = w;
    return 0;
}

int tzerocons(int* rank, double* W, int a, int k, int cons, double* b, double* V, int ld) {
    int list[2] = {cons ? k - 1 : -1, -1};
    return tzero(rank, W, a, k, list, b, V, ld);
}

// ---- small pieces ---------------------------------------------------------------------------------

int savevar(const double* M, int ld, int p, int centred) {
    double N = M[0];
    if (!(N > 0)) return RC_NOOBS_NOTE;
    std::vector<double> s2(static_cast<size_t>(p));
    for (int j = 1; j <= p; j++) {
        double v = M[static_cast<size_t>(j) * ld + j] / N;
        if (!centred) {
            double m = M[j] / N;
            v -= m * m;
        }
        s2[static_cast<size_t>(j - 1)] = v > 0 ? v : 0;
    }
    keep<int> kind(dynmattype, DM_ESTRESULT);
    if (!matstorx("s2", MAT_FULL, s2.data(), p, 0, 0, 0, p - 1)) return RC_STOREMEM;
    return stopflag;
}

double regrslt(const s_pa* rec) {
    usresult[1] = std::trunc(rec->N);
    usresult[2] = rec->mss;
    usresult[3] = rec->df_m;
    usresult[4] = rec->rss;
    usresult[5] = rec->df_r;
    usresult[6] = rec->F;
    usresult[7] = rec->r2;
    usresult[8] = rec->r2_a;
    double rmse = rec->mse < 0 || rec->mse >= misval ? misval : std::sqrt(rec->mse);
    usresult[9] = rmse;
    return rmse;
}

int ret2000(int rc) {
    if (rc < 0) rc = 2000;
    if ((rc == 2000 || rc == 2001) && byvar) return 0;
    return rc;
}

}  // namespace dorir
