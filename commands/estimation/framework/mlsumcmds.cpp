// The sums a likelihood-evaluator program asks for over the estimation sample of the ML_ model:
// mlsum (the log likelihood Σ w·f), mlvecsum (one equation's gradient row Σ w·f·x'), mlmatsum
// (a Hessian block Σ w·f·x₁x₂') and the by-group blocks of _mlmatbysum and mlmatbysum
// (Σ over groups of (Σ w·a)(Σ b·x₁)(Σ c·x₂)'). Every total adds its terms with Neumaier's
// compensated summation (Neumaier 1974, "Rundungsfehleranalyse einiger Verfahren zur Summation
// endlicher Summen", ZAMM 54): the rounding error of each addition, found exactly by the
// two-sum step, is summed apart and added at the end, so a total is within about 2u of the
// sum of the rounded terms unless the terms cancel by a factor near 1/(n u). The tests pin
// the exact cases (1e16 + 100 ones, 2^53 + 64 ones) and agreement with exact sums.
#include <algorithm>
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
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/mlmodel.h"
#include "engine/expr/evalvec.h"
#include "engine/expr/expr.h"
#include "engine/expr/mathfn.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"

namespace dorir {

namespace {

// One call of a sum command: its names, equations and the model it read.
struct mlcalldf {
    std::string sname;  // the scalar: the sum (mlsum) or missing for an incomplete sum
    std::string mname;  // the matrix result
    int e1 = 1;         // row equation
    int e2 = 1;         // column equation
    int samp = 0;       // sample marker
    int wvar = 0;       // weight variable; 0 none
    int k1 = 0;         // entries of the first design row in model (from 0)
    int k2 = 0;         // entries of the second (from k1); 0 for one equation
    cmdline line;       // the command line as parsed
    cmdline model;      // the design rows readmodel made the command's list
};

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

// ---- parsing ------------------------------------------------------------------------------------

// The next word as a valid name; 198 when the line ends.
static int readname(std::string* out) {
    gettok(prsestd);
    if (!token[0]) return error(RC_SYNTAX);
    if (int rc = chkname(token, 1)) return rc;
    *out = token;
    return 0;
}

// eq(# [#]): the equations rounded to integers, default 1; one number names both.
static void readeqs(int most, mlcalldf* c) {
    double v[2] = {1, 1};
    int n = findoptv("equation", 2, v, most, 0);
    c->e1 = static_cast<int>(std::lround(v[0]));
    c->e2 = n >= 2 ? static_cast<int>(std::lround(v[1])) : c->e1;
}

// The model: the equations, sample, weight and the design rows (first equation, then the
// second when it differs), which replace the command's list (the operator evaluation reads
// them there) and are kept in c->model; time-series operators are prepared when the rows use
// them.
static int readmodel(mlcalldf* c) {
    if (int rc = chkeqnum(c->e1)) return rc;
    if (c->e2 != c->e1)
        if (int rc = chkeqnum(c->e2)) return rc;
    if (int rc = findsample(&c->samp)) return rc;
    if (int rc = findweight(&c->wvar)) return rc;
    publish_cmdline(cmdline{});
    recipeheap_next = 0;
    if (int rc = setvarlist2(c->e1)) return rc;
    c->k1 = current_cmdline().nvars;
    if (c->k1 >= matsize) return error(RC_MATSIZE);
    if (c->e2 != c->e1) {
        if (int rc = setvarlist2(c->e2)) return rc;
        c->k2 = current_cmdline().nvars - c->k1;
        if (c->k2 >= matsize) return error(RC_MATSIZE);
    }
    c->model = current_cmdline();
    if (recipeheap_next)
        if (int rc = rcpxeqinit()) return rc;
    return 0;
}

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

// mlsum scalarname = exp [if] [, noweight]
int mlsum() {
    mlcalldf c;
    if (int rc = readname(&c.sname)) return rc;
    wprogtype = EXP_NUMERIC;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .wgtable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .wable = ABLE_REQUIRED}, &c.line)) return rc;
    const bool weighted = findopt("weight", 3, 1) != 0;
    if (int rc = chkopt()) return rc;
    if (int rc = findsample(&c.samp)) return rc;
    bool useif = true;
    if (weighted) {
        if (int rc = findweight(&c.wvar)) return rc;
        kv_fpeerror = 0;
        if (c.line.ifgiven && macptr("ML_wtyp")) {
            for (int j = 1; j <= nobs; j++)
                if (bdata(c.samp, j) != 0 && !selobs(j))
                    return errret("mlsum must be over entire estimation sample when weights\nare specified\n", RC_CMDLIMIT);
        }
        useif = false;
    } else {
        kv_fpeerror = 0;
    }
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

// Reads "scalarname matname = exp [if] [, eq(...)]" and the model.
static int sumsetup(mlcalldf* c, int most) {
    if (int rc = readname(&c->sname)) return rc;
    if (int rc = readname(&c->mname)) return rc;
    wprogtype = EXP_NUMERIC;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .wgtable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .wable = ABLE_REQUIRED}, &c->line)) return rc;
    readeqs(most, c);
    if (int rc = chkopt()) return rc;
    return readmodel(c);
}

static int mlvecsum_u() {
    mlcalldf c;
    if (int rc = sumsetup(&c, 1)) return rc;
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

int mlvecsum() {
    return mlvecsum_u();
}

static int mlmatsum_u() {
    mlcalldf c;
    if (int rc = sumsetup(&c, 2)) return rc;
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

int mlmatsum() {
    return mlmatsum_u();
}

// ---- the by-group sums ------------------------------------------------------------------------------

namespace {
// The variables of a by-group sum.
struct byvarsdf {
    int by = 0;  // the grouping variable
    int a = 0;   // Σ w·a per group (missing a counts as 0)
    int b = 0;   // Σ b·x₁ per group
    int c = 0;   // Σ c·x₂ per group (different equations)
};
}  // namespace

// Whether observations j and j + 1 hold different values of the by() variable.
static bool newgroup(int by, int j) {
    const int t = typlist[by - 1];
    if (is_strtype(t)) return strncmp(dtaptr(by, j), dtaptr(by, j + 1), static_cast<size_t>(t)) != 0;
    return dorir_data(by, j) != dorir_data(by, j + 1);
}

// Walks the observations in their order, a group being a run of equal by() values, and
// stores Σ_groups B·s₁s₂' (the lower triangle of B·s₁s₁' for one equation).
static int bysum(mlcalldf* c, const byvarsdf& v) {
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

// Reads "scalarname matname" and the rest of the line: [varlist] [if] [, options]; no =exp.
static int bysetup(mlcalldf* c, int withlist) {
    if (int rc = readname(&c->sname)) return rc;
    if (int rc = readname(&c->mname)) return rc;
    return parse({.vable = withlist ? ABLE_REQUIRED : ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .wgtable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .wable = ABLE_NOTALLOWED, .tsok = ABLE_NOTALLOWED}, &c->line);
}

// The variable of option name(varname), or 0 when the option is absent.
static int optvar(const char* name, int minabbrev) {
    int v = 0;
    return findvlist(name, minabbrev, &v, 1) == 1 ? v : 0;
}

// _mlmatbysum scalarname matname [if], by(varname) a(varname) b(varname) [c(varname)] [eq(# [#])]
static int mlmatbysum_u() {
    mlcalldf c;
    if (int rc = bysetup(&c, 0)) return rc;
    byvarsdf v;
    v.by = optvar("by", 2);
    v.a = optvar("a", 1);
    v.b = optvar("b", 1);
    v.c = optvar("c", 1);
    readeqs(2, &c);
    if (int rc = chkopt()) return rc;
    if (!v.by) return errret("_mlmatbysum: option -by()- required\n", RC_SYNTAX);
    if (v.c && c.e1 == c.e2) return errret("_mlmatbysum: option c() not allowed when equation numbers equal\n", RC_SYNTAX);
    // Every sum needs its variable: refuse a call without one before reading anything.
    if (!v.a) return errret("_mlmatbysum: option -a()- required\n", RC_SYNTAX);
    if (!v.b) return errret("_mlmatbysum: option -b()- required\n", RC_SYNTAX);
    if (!v.c && c.e1 != c.e2) return errret("_mlmatbysum: option -c()- required\n", RC_SYNTAX);
    if (int rc = readmodel(&c)) return rc;
    return bysum(&c, v);
}

int mlmatbysum() {
    return mlmatbysum_u();
}

// mlmatbysum scalarname matname a b [c] [if], by(varname) [eq(# [#])]: the data must be sorted
// by the by() variable.
static int mlmatbysum2_u() {
    mlcalldf c;
    if (int rc = bysetup(&c, 1)) return rc;
    const int nv = c.line.nvars;
    byvarsdf v;
    v.a = nv > 0 ? c.line.var(0) : 0;
    v.b = nv > 1 ? c.line.var(1) : 0;
    v.c = nv > 2 ? c.line.var(2) : 0;
    v.by = optvar("by", 2);
    readeqs(2, &c);
    if (int rc = chkopt()) return rc;
    if (!v.by) return errret("mlmatbysum: option -by()- required\n", RC_SYNTAX);
    if (is_strtype(typlist[v.by - 1])) return errret("mlmatbysum: string variable not allowed in -by()- option\n", RC_TYPEMISMATCH);
    if (srtlist[0] != v.by) return errret("mlmatbysum: data not sorted\n", 5);
    if (nv > 3) return error(RC_TOOMANYVARS);
    if (nv < 2) return error(RC_TOOFEWVARS);
    if (c.e1 == c.e2 && nv == 3)
        return errret("mlmatbysum: only two variables allowed when equation numbers are equal\n", RC_TOOMANYVARS);
    if (c.e1 != c.e2 && nv == 2)
        return errret("mlmatbysum: three variables required when equation numbers are not equal\n", RC_TOOFEWVARS);
    if (int rc = readmodel(&c)) return rc;
    return bysum(&c, v);
}

int mlmatbysum2() {
    return mlmatbysum2_u();
}

}  // namespace dorir
