// The compensated sums of the likelihood evaluators' sum commands (see mlsum.h).
#include "engine/estimation/framework/mlsum.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/expr/evalvec.h"
#include "engine/expr/expr.h"
#include "engine/expr/mathfn.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"

namespace dorir {

namespace {

// Totals with their compensation: the value of total i is sum[i] + err[i].
struct compsum {
    std::vector<double> sum, err;
    explicit compsum(size_t n) : sum(n), err(n) {}
    std::vector<double> total() const {
        std::vector<double> r(sum.size());
        for (size_t i = 0; i < r.size(); i++) r[i] = sum[i] + err[i];
        return r;
    }
};

// Adds the terms z·x[0..n-1]·y (y null: z·x[b]) to the totals s, e, each with its exact
// rounding error (Knuth's branch-free two-sum) kept in e.
inline void csaxpy(double* __restrict s, double* __restrict e, const double* __restrict x, double z, int n) {
    for (int b = 0; b < n; b++) {
        const double p = z * x[b];
        const double t = s[b] + p;
        const double bp = t - s[b];
        e[b] += (s[b] - (t - bp)) + (p - bp);
        s[b] = t;
    }
}

}  // namespace

// ---- reading observations -----------------------------------------------------------------------

// Entries from..from+n-1 of the design rows (model) in observation j into x (the constant 1);
// false when a covariate is missing.
static bool readrow(const cmdline& model, int j, int from, int n, double* x) {
    for (int i = 0; i < n; i++) {
        int k = from + i;
        if (model.var(k) == 0) {
            x[i] = 1;
            continue;
        }
        double t = recipeheap_next ? rkorvi_data(k, j) : dorir_data(model.var(k), j);
        if (t >= misval) return false;
        x[i] = t;
    }
    return true;
}

// Runs use(obs, f, m) over the sample observations that satisfy the if condition (when
// useif: the command has one), in order, at most XEQ_BLOCK at a time, f holding the values of the =exp clause.
// The expression and condition run a block at a time when both can; the Break code (tested
// after each block when poll is set) or 0.
template <class Use>
static int samplepass(int samp, bool useif, bool poll, Use use) {
    const bool blocks = vecplan(wepgm).ok && (!useif || vecplan(ifpgm).ok);
    int obs[XEQ_BLOCK];
    i32 rows[XEQ_BLOCK] = {};
    double f[XEQ_BLOCK], cond[XEQ_BLOCK];
    for (int j0 = 1; j0 <= nobs; j0 += XEQ_BLOCK) {
        const int j1 = std::min(nobs, j0 + XEQ_BLOCK - 1);
        int m = 0;
        for (int j = j0; j <= j1; j++)
            if (bdata(samp, j) != 0) obs[m++] = j;
        bool rowsknown = false;
        if (m && useif) {
            if (blocks) {
                xeq_block(ifpgm, obs, rows, false, m, cond);
                rowsknown = true;
            } else {
                for (int i = 0; i < m; i++) cond[i] = selobs(obs[i]) ? 1 : 0;
            }
            int n = 0;
            for (int i = 0; i < m; i++) {
                if (cond[i] == 0) continue;
                obs[n] = obs[i];
                rows[n++] = rows[i];
            }
            m = n;
        }
        if (m) {
            if (blocks) {
                xeq_block(wepgm, obs, rows, rowsknown, m, f);
            } else {
                for (int i = 0; i < m; i++) f[i] = xeq(wepgm, obs[i]);
            }
            use(obs, f, m);
        }
        if (poll)
            if (int rc = pollsteps(m)) return rc;
    }
    return 0;
}

// ---- storing results ------------------------------------------------------------------------------

// Sets the caller's scalar to missing.
static int setmissing(const std::string& name) {
    double x = misval;
    return sclrsv(name.c_str(), &x);
}

// Stores the rows x cols array src (leading dimension cols; for MAT_SYMMETRIC the lower
// triangle is read) as user matrix name, replacing an earlier one; the columns are named by the
// design rows' entries colfirst.., the rows by rowfirst.. or, with rowfirst < 0, "r1".
static int storeresult(const cmdline& model, const std::string& name, u32 type, const double* src, int rows, int cols,
                       int rowfirst, int colfirst) {
    killusermat(name.c_str());
    dynmattype = DM_MATRIX;
    if (!matstorx(name.c_str(), type, src, cols, 0, rows - 1, 0, cols - 1)) return RC_STOREMEM;
    mstripedf* cs = make_mstripe(name.c_str(), DM_MATCOLS, cols);
    mstripedf* rs = cs ? make_mstripe(name.c_str(), DM_MATROWS, rows) : nullptr;
    if (!rs) {
        killusermat(name.c_str());
        return RC_STOREMEM;
    }
    sysvarlist_to_mstripe(model, cs, "", colfirst, colfirst + cols, 0);
    if (rowfirst < 0)
        put_simple_siname(rs, "r1");
    else
        sysvarlist_to_mstripe(model, rs, "", rowfirst, rowfirst + rows, 0);
    return 0;
}

// ---- mlsum ------------------------------------------------------------------------------------------

int mlsum_run(mlcalldf& c, bool useif) {
    double sum = 0, err = 0;
    bool missing = false;
    samplepass(c.samp, useif && c.line.ifgiven, false, [&](const int* obs, const double* f, int m) {
        for (int i = 0; i < m && !missing; i++) {
            double v = f[i];
            if (v >= misval) {
                missing = true;
                break;
            }
            if (c.wvar) {
                double w = dorir_data(c.wvar, obs[i]);
                if (w >= misval) {
                    missing = true;
                    break;
                }
                v *= w;
            }
            double t = sum + v;
            accumerr(&err, &t, &sum, v);
            sum = t;
        }
    });
    double result = sum + err;
    if (missing || kv_fpeerror || !std::isfinite(result)) result = misval;
    return sclrsv(c.sname.c_str(), &result);
}

// ---- mlvecsum and mlmatsum --------------------------------------------------------------------------

int mlvecsum_run(mlcalldf& c) {
    const int k = c.k1;
    compsum g(static_cast<size_t>(k));
    std::vector<double> x(static_cast<size_t>(k));
    bool incomplete = false;
    int rc = samplepass(c.samp, c.line.ifgiven, true, [&](const int* obs, const double* f, int m) {
        for (int i = 0; i < m; i++) {
            double w = c.wvar ? dorir_data(c.wvar, obs[i]) : 1;
            if (f[i] >= misval || w >= misval || !readrow(c.model, obs[i], 0, k, x.data())) {
                incomplete = true;
                continue;
            }
            csaxpy(g.sum.data(), g.err.data(), x.data(), w * f[i], k);
        }
    });
    if (rc) return rc;
    std::vector<double> t = g.total();
    if (int r = storeresult(c.model, c.mname, MAT_FULL, t.data(), 1, k, -1, 0)) return r;
    return incomplete ? setmissing(c.sname) : 0;
}

int mlmatsum_run(mlcalldf& c) {
    const int k1 = c.k1, k2 = c.k2, k = k1 + k2;
    const bool same = k2 == 0;
    const int cols = same ? k1 : k2;
    compsum h(static_cast<size_t>(k1) * static_cast<size_t>(cols));
    std::vector<double> x(static_cast<size_t>(k));
    bool incomplete = false;
    int rc = samplepass(c.samp, c.line.ifgiven, true, [&](const int* obs, const double* f, int m) {
        const double* xv = x.data();
        for (int i = 0; i < m; i++) {
            double w = c.wvar ? dorir_data(c.wvar, obs[i]) : 1;
            if (f[i] >= misval || w >= misval || !readrow(c.model, obs[i], 0, k, x.data())) {
                incomplete = true;
                continue;
            }
            const double z = w * f[i];
            // One observation's x₁x₂' times z: the lower triangle for one equation.
            for (int a = 0; a < k1; a++) {
                const size_t at = static_cast<size_t>(a) * static_cast<size_t>(cols);
                csaxpy(h.sum.data() + at, h.err.data() + at, same ? xv : xv + k1, z * xv[a], same ? a + 1 : k2);
            }
        }
    });
    if (rc) return rc;
    std::vector<double> t = h.total();
    if (int r = storeresult(c.model, c.mname, same ? MAT_SYMMETRIC : MAT_FULL, t.data(), k1, cols, 0, same ? 0 : k1)) return r;
    return incomplete ? setmissing(c.sname) : 0;
}

// ---- the by-group sums ------------------------------------------------------------------------------

// Whether observations j and j + 1 hold different values of the by() variable.
static bool newgroup(int by, int j) {
    const int t = typlist[by - 1];
    if (is_strtype(t)) return strncmp(dtaptr(by, j), dtaptr(by, j + 1), static_cast<size_t>(t)) != 0;
    return dorir_data(by, j) != dorir_data(by, j + 1);
}

// Walks the observations in their order, a group being a run of equal by() values, and
// stores Σ_groups B·s₁s₂' (the lower triangle of B·s₁s₁' for one equation).
int bysum(mlcalldf* c, const byvarsdf& v) {
    const int k1 = c->k1, k2 = c->k2;
    const bool same = k2 == 0;
    const int cols = same ? k1 : k2;
    compsum h(static_cast<size_t>(k1) * static_cast<size_t>(cols));
    std::vector<double> x1(static_cast<size_t>(k1)), x2(static_cast<size_t>(k2));
    std::vector<double> s1(static_cast<size_t>(k1)), s2(static_cast<size_t>(k2));
    double B = 0;
    bool used = false, incomplete = false;
    for (int j = 1; j <= nobs; j++) {
        if (bdata(c->samp, j) != 0 && selobs(j)) {
            if (int rc = pollbreak()) return rc;
            double w = c->wvar ? dorir_data(c->wvar, j) : 1;
            double a = dorir_data(v.a, j);
            double b = dorir_data(v.b, j);
            double cc = same ? 0 : dorir_data(v.c, j);
            if (a >= misval) a = 0;
            if (w < misval && b < misval && cc < misval && readrow(c->model, j, 0, k1, x1.data()) &&
                (same || readrow(c->model, j, k1, k2, x2.data()))) {
                B += w * a;
                for (int i = 0; i < k1; i++) s1[static_cast<size_t>(i)] += b * x1[static_cast<size_t>(i)];
                for (int i = 0; i < k2; i++) s2[static_cast<size_t>(i)] += cc * x2[static_cast<size_t>(i)];
                used = true;
            } else {
                incomplete = true;
            }
        }
        if (j < nobs && !newgroup(v.by, j)) continue;
        if (used) {
            const std::vector<double>& r = same ? s1 : s2;
            for (int p = 0; p < k1; p++) {
                const size_t at = static_cast<size_t>(p) * static_cast<size_t>(cols);
                csaxpy(h.sum.data() + at, h.err.data() + at, r.data(), B * s1[static_cast<size_t>(p)], same ? p + 1 : k2);
            }
        }
        B = 0;
        std::fill(s1.begin(), s1.end(), 0.0);
        std::fill(s2.begin(), s2.end(), 0.0);
        used = false;
    }
    std::vector<double> t = h.total();
    if (int r = storeresult(c->model, c->mname, same ? MAT_SYMMETRIC : MAT_FULL, t.data(), k1, cols, 0, same ? 0 : k1)) return r;
    return incomplete ? setmissing(c->sname) : 0;
}

}  // namespace dorir
