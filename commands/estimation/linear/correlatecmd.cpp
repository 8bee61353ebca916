// correlate: the correlation or covariance matrix of a variable list, or with _coef of the
// coefficients of the last estimation, printed as a lower triangle in blocks of columns that
// fit the line, and returned as r(C) with r(N), r(rho) or r(cov_12), r(Var_1), r(Var_2).
//   correlate [varlist] [if] [in] [weight] [, covariance _coef wrap means noformat]
// The cross products are accumulated without rounding error (as for regress) and taken about
// the means; the covariance divides by N - 1, N the sum of weights as the accumulation counts.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/coeftab.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "engine/matrix/accum.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {
// The matrix to show: indexes first..last of M (leading dimension ld) and their names.
struct corrdf {
    std::vector<double> M;
    int ld = 0;
    int first = 0, last = -1;
    std::vector<mstripedf> names;  // one per shown index
    bool coef = false;
};
}  // namespace

static double& at(corrdf& c, int i, int j) { return c.M[static_cast<size_t>(i) * c.ld + j]; }

// The variance of the coefficients of the last estimation; 0 or a code.
static int fromcoef(corrdf* c) {
    int n = 0;
    mstripedf* names = find_mstripe("colnames", DM_ECOLNAMES, &n);
    int cls = leclass();
    if (cls != 1 && cls != 2 && cls != 3 && cls != 4 && cls != 6 && cls != 7 && cls != 8 && cls != 9) return error(RC_NOESTIMATES);
    keep<int> kind(dynmattype, DM_ESTRESULT);
    matdf V;
    if (!matset("VCE", &V) || V.rows > matsize) return error(RC_MATSIZE);
    int k = V.rows;
    double scale = 1;
    if (cls == 1 || cls == 2 || cls == 8) {
        int kk = 0;
        s_pa* st = find_spa(&kk);
        if (st) {
            if (cls != 8) scale = st->mse;
            if (st->hascons && cls != 2 && matel(&V, k - 1, k - 1) == 0) k--;
        }
    }
    c->ld = k;
    c->M.assign(static_cast<size_t>(k) * k, 0.0);
    for (int i = 0; i < k; i++)
        for (int j = 0; j < k; j++) at(*c, i, j) = matel(&V, i, j) * scale;
    c->first = 0;
    c->last = k - 1;
    for (int i = 0; i < k; i++) c->names.push_back(names && i < n ? names[i] : mstripedf{});
    c->coef = true;
    return 0;
}

// The covariances of the variable list; 0 or a code.
static int fromvars(corrdf* c, int means, int format) {
    accumdf acc;
    acc.exact = true;
    // No sample when the accumulation fails, by a code or a failed allocation.
    bool built = false;
    onexit none([&] {
        if (built) return;
        usresult[1] = 0;
        retval_set_scalar("N", 0);
    });
    if (int rc = buildmtx(&acc, current_cmdline(), 0, 1, means, format, 1, 0)) return rc;
    built = true;
    int p = acc.k;
    double N = acc.at(0, 0);
    usresult[1] = N;
    retval_set_scalar("N", N);
    c->ld = p + 1;
    c->M.assign(static_cast<size_t>(c->ld) * c->ld, 0.0);
    for (int i = 1; i <= p; i++) {
        at(*c, 0, i) = 0;
        for (int j = 1; j <= i; j++) {
            double v = (acc.at(i, j) + acc.lowat(i, j)) / (N - 1);
            at(*c, i, j) = at(*c, j, i) = v;
        }
    }
    c->first = 1;
    c->last = p;
    std::vector<mstripedf> s(static_cast<size_t>(p));
    sysvarlist_to_mstripe(s.data(), nullptr, 0, lnvar, 0);
    c->names = s;
    return 0;
}

static int corrwrk() {
    int cov = findopt("covariance", 1, 0);
    int coef = findopt("_coef", 2, 0);
    // _coef reads no variable: the list (every variable when none is typed) is not looked at.
    if (!coef)
        if (int rc = numvarlist()) return rc;
    int wrap = findopt("wrap", 1, 0);
    int format = 1, means = 0;
    if (!coef) {
        format = findopt("format", 1, 1);
        means = findopt("means", 1, 0);
        findscal(AWEIGHT);
    }
    if (int rc = chkopt()) return rc;
    if (int rc = rcpfixvarlist()) return rc;
    killus();
    corrdf c;
    if (coef) {
        if (int rc = fromcoef(&c)) return rc;
    } else {
        // A sample of no observations ends the command here (under by, with 0: the next
        // group goes on).
        if (int rc = fromvars(&c, means, format)) return ret2000(rc);
    }
    const int f = c.first, l = c.last;
    std::vector<double> sd(static_cast<size_t>(c.ld), 0.0);
    if (!cov)
        for (int i = f; i <= l; i++) {
            double v = at(c, i, i);
            sd[static_cast<size_t>(i)] = v > 0 ? std::sqrt(v) : 0;
        }
    bool ops = false;
    for (const mstripedf& e : c.names) ops = ops || e.opname[0];
    ops = ops && (!c.coef || lastest_op);
    bool eqs = c.coef && !c.names.empty() && c.names[0].eqname[0] && std::strcmp(c.names[0].eqname, "_") != 0;
    // Correlations in place; a zero standard deviation gives missing.
    if (!cov)
        for (int j = f; j <= l; j++)
            for (int k = f; k <= j; k++) {
                double p = sd[static_cast<size_t>(j)] * sd[static_cast<size_t>(k)];
                double v = p == 0 ? misval : j == k ? 1 : at(c, j, k) / p;
                at(c, j, k) = at(c, k, j) = v;
            }
    const int n = l - f + 1;
    int per = wrap ? n : (dorir_linewidth - 14) / 9;
    if (per < 1) per = 1;
    auto name = [&](int i) -> const mstripedf& { return c.names[static_cast<size_t>(i - f)]; };
    for (int c0 = f; c0 <= l; c0 += per) {
        int c1 = std::min(l + 1, c0 + per);
        c_outlev = LEV_TEXT;
        dupblnk(13);
        spoutkdm("{c |}");
        if (eqs) {
            blnk();
            std::string prev;
            for (int k = c0; k < c1; k++) {
                std::string eq = name(k).eqname;
                if (eq != prev) {
                    std::string a = std::string(abvar(eq.c_str(), 8)) + ":";
                    spout21(tw_pad(a, 9, -1).c_str());
                } else {
                    dupblnk(9);
                }
                prev = eq;
            }
            newline();
            dupblnk(13);
            spoutkdm("{c |}");
        }
        if (ops) {
            blnk();
            for (int k = c0; k < c1; k++) {
                std::string op = name(k).opname;
                if (op.empty()) {
                    dupblnk(9);
                    continue;
                }
                if (op.size() > 7) op = op.substr(0, 6);
                op += ".";
                spoutf("%9s", op.c_str());
            }
            newline();
            dupblnk(13);
            spoutkdm("{c |}");
        }
        for (int k = c0; k < c1; k++) spout21(tw_pad(abvar(name(k).siname, 8), 9, 1).c_str());
        newline();
        spoutkdmf("{hline 13}{c +}{hline %d}\n", 9 * (c1 - c0));
        std::string preveq;
        for (int j = c0; j <= l; j++) {
            if (eqs && name(j).eqname != preveq) {
                c_outlev = LEV_RESULT;
                std::string a = abvar(name(j).eqname, 12);
                spout21(a.c_str());
                c_outlev = LEV_TEXT;
                dupblnk(13 - tw_width(a));
                spoutkdm("{c |}\n");
                preveq = name(j).eqname;
            }
            if (c.coef)
                divarstub(c.names.data(), j - f, n, 14);
            else
                divarstub(nullptr, j - f, -1, 14);
            c_outlev = LEV_RESULT;
            for (int k = c0; k <= std::min(j, c1 - 1); k++) {
                double v = at(c, j, k);
                if (cov) {
                    blnk();
                    spout21(sreforms("%8.0g", v).c_str());
                } else {
                    spout21(sreforms(v >= misval ? "%9.0f" : "%9.4f", v).c_str());
                }
            }
            newline();
            if (stopflag) return 1;
        }
        newline();
        if (stopflag) return 1;
    }
    // Results.
    int i0 = f;
    double v10 = l > i0 ? at(c, i0 + 1, i0) : misval, v00 = at(c, i0, i0), v11 = l > i0 ? at(c, i0 + 1, i0 + 1) : misval;
    usresult[4] = v10;
    usresult[3] = v00;
    usresult[5] = v11;
    if (!cov) {
        retval_set_scalar("rho", v10);
    } else {
        retval_set_scalar("cov_12", v10);
        retval_set_scalar("Var_2", v11);
        retval_set_scalar("Var_1", v00);
    }
    std::vector<double> C(static_cast<size_t>(n) * n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) C[static_cast<size_t>(i) * n + j] = at(c, f + i, f + j);
    keep<int> kind(dynmattype, DM_RMATRIX);
    if (void* p = dmfind0("C", DM_RMATRIX)) dmrm(p);
    if (!matstorx("C", MAT_SYMMETRIC, C.data(), n, 0, n - 1, 0, n - 1)) return RC_STOREMEM;
    for (int side : {DM_RMATROWS, DM_RMATCOLS}) {
        mstripedf* s = make_mstripe("C", side, n);
        if (!s) return RC_STOREMEM;
        for (int i = 0; i < n; i++) {
            s[i] = c.names[static_cast<size_t>(i)];
            if (c.coef) {
                s[i].eqname[0] = 0;
                s[i].opname[0] = 0;
            }
        }
    }
    return stopflag;
}

int correlat() {
    cmdline line;
    if (int rc = parse({.wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL}, &line)) return rc;
    if (byvar) resetopt();
    return corrwrk();
}

}  // namespace dorir
