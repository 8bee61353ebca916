// manova: multivariate analysis of variance by least squares over the full cell design.
//   manova depvar [depvar ...] = term [term ...] [/ term ...] [if] [in] [weight] [, options]
//   manova [, level() [no]dev [no]output [no]manova detail]     replays the last manova fit
// Terms are anova's (a variable or up to eight joined by * or |; a / makes the next term the
// error term of those waiting for one). Options of a fit: category() class() continuous()
// [no]constant [no]scale and the replay options; aweights and fweights. The fit posts e()
// (the coefficient matrix B, the residual SSCP E, e(b), e(V) = (E/df_r) kron (X'X)^-, and the
// four multivariate statistics of the model and of every term) and the saved state "manova".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/estimation/linear/anovacmd.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/linear/manova.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {
// Display switches of one run, for a fit and a replay alike. The table shows by default and the
// level listing does not; manorp fills them, and output at 0 forces the other two to 0.
struct manoptdf {
    u8 table = 1, output = 1, detail = 0;
};

// Prints text at error level and hands rc straight back, so a caller can refuse a line with a
// single return statement.
int errmsg(const char* text, int rc) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21(text);
    return rc;
}
}  // namespace

// The dependent variables, "=" and the terms (a new model).
static int manop(manova_struct* m, const cmdline& line) {
    m->yvars.clear();
    m->ymeans.clear();
    // Ends only at "=" or on an error. manoprse has already checked that the first keyword-like
    // token of the line is "=", so the loop can't run past the model.
    for (;;) {
        if (int rc = pollbreak()) return rc;
        const char* t = gettok(prsevar);
        if (std::strcmp(t, "=") == 0) break;
        int v;
        if (int rc = anofindv(t, &v)) return rc;
        // The table of dependent variables holds at most matsize of them.
        if (m->ny() + 1 >= matsize) return error(RC_TOOMANYVARVALS);
        m->yvars.push_back(static_cast<i16>(v));
        // A placeholder, one per dependent variable in the order of yvars; anodesign gets the
        // vector to fill and fixvandb uses it later.
        m->ymeans.push_back(0.0);
    }
    // The anova routines called from here and from build receive only mdl, so the number of
    // dependent variables must be in it as well.
    m->mdl.ny = static_cast<i16>(m->ny());
    // A peek at the first token after "=": a / there would have no term before it to serve. Any
    // other token is pushed back for anoparseterms.
    if (std::strcmp(gettok(prsevar), "/") == 0) return errmsg("Invalid use of /\n", 198);
    ungettok();
    if (int rc = anoparseterms(&m->mdl)) return rc;
    // A model of the constant alone is refused too, since the constant is not a term.
    if (m->mdl.nterms() == 0) return errmsg("at least one independent variable required\n", 198);
    sortterm(&m->mdl);
    // 1 without weights or with aweights, 0 with fweights. It reads the weight kind from the
    // parsed line, so manop has to run after anoparseline.
    m->mdl.scalewgt = !line.weighted || line.wgttype == AWEIGHT;
    m->mdl.hascons = static_cast<u8>(findopt("constant", 4, 1));
    return 0;
}

// The options of a fit and of a replay.
static int manorp(manova_struct* m, manoptdf* o) {
    // chkopt closes the reading of options, so a new option must be looked up above it. Options of
    // the model itself are read earlier, in manop.
    if (int rc = findlevel(1)) return rc;
    m->mdl.sstype = 1;
    m->mdl.dev = static_cast<u8>(findopt("dev", 3, 1));
    o->output = static_cast<u8>(findopt("output", 1, 1));
    o->table = static_cast<u8>(findopt("manova", 4, 1));
    o->detail = static_cast<u8>(findopt("detail", 1, 0));
    // nooutput wins over the others: "nooutput detail" prints neither the table nor the listing.
    if (!o->output) o->table = o->detail = 0;
    return chkopt();
}

// Reads the line twice. The first pass skips the model so that anoparseline can take if, in,
// weights and options; then settok goes back to start and manop reads the model with those already
// known. A replay has no model and goes straight to manorp.
static int manoprse(manova_struct* m, manoptdf* o, int* replay) {
    const char* start = wheretok();
    const char* t = gettok(prsevar);
    *replay = iskeyorb(t);
    // iskeyorb also accepts "=", so without this test a line such as "= a b" would be taken for a
    // replay.
    if (*replay && std::strcmp(t, "=") == 0) return errmsg("at least one dependent variable required\n", 198);
    ungettok();
    std::string rest = start;
    if (*replay) {
        if (lastest != LASTEST_MANOVA) return error(RC_NOESTIMATES);
        if (!malloc_and_load_manova_struct(m)) return error(RC_NOMEM);
    } else {
        manonew(m);
        m->cmdline = "manova" + rest;
        // For "y1 y2 = a b if z" this loop stops at "=" and the second one at "if", which is
        // pushed back so that the parse starts there.
        for (;;) {
            t = gettok(prsevar);
            if (iskeyorb(t)) break;
        }
        if (std::strcmp(t, "=") != 0) return errmsg("= required\n", 198);
        for (;;) {
            t = gettok(prsevar);
            if (iskeyorb(t)) break;
        }
        ungettok();
    }
    cmdline line;
    if (int rc = anoparseline(*replay != 0, &line)) return rc;
    settok(start);
    if (!*replay)
        if (int rc = manop(m, line)) return rc;
    return manorp(m, o);
}

// Saved state, X'X, its generalised inverse, B and E (the cross products xx, leading
// dimension ld, in final column order).
static int manohermi(manova_struct* m, const std::vector<double>& xx, int ld) {
    // Rows and columns of xx are the q dependent variables (0 to q-1), the constant (q), then the
    // c design columns. With q = 2, c = 5 and a constant, first = 2, last = 7 and p = 6; without
    // one, first = 3 and p = 5.
    const anova_struct& a = m->mdl;
    const int q = m->ny(), c = a.ncols, first = a.hascons ? q : q + 1, last = q + c, p = last - first + 1;
    auto X = [&](int i, int j) { return xx[static_cast<size_t>(i) * ld + j]; };
    ab_est(0);
    mstripedf* mvn = make_mstripe("mvn", DM_ECOLNAMES, a.nvars());
    mstripedf* bn = mvn ? make_mstripe("_bn", DM_ECOLNAMES, q) : nullptr;
    if (!bn) {
        return estfailed();
    }
    // Both stripes are looked up again once both exist, so the pointer to mvn taken before _bn was
    // made is not relied on. A replay and anovadef read the names from mvn.
    mvn = find_mstripe("mvn", DM_ECOLNAMES, nullptr);
    for (int i = 0; i < a.nvars(); i++) put_simple_siname(&mvn[i], var_name(a.vars[static_cast<size_t>(i)]));
    bn = find_mstripe("_bn", DM_ECOLNAMES, nullptr);
    for (int i = 0; i < q; i++) put_simple_siname(&bn[i], var_name(m->yvars[static_cast<size_t>(i)]));
    std::vector<double> mns(static_cast<size_t>(p)), xty(static_cast<size_t>(p) * q), yy(static_cast<size_t>(q) * q),
        A(static_cast<size_t>(p) * p);
    for (int i = 0; i < p; i++) {
        // Row q is the constant's row, so with a constant in the model the first element is the
        // count that build takes as nobs.
        mns[static_cast<size_t>(i)] = X(q, first + i);
        for (int j = 0; j < q; j++) xty[static_cast<size_t>(i) * q + j] = X(first + i, j);
        for (int j = 0; j < p; j++) A[static_cast<size_t>(i) * p + j] = X(first + i, first + j);
    }
    for (int i = 0; i < q; i++)
        for (int j = 0; j < q; j++) yy[static_cast<size_t>(i) * q + j] = X(i, j);
    if (!mstore("mns", DM_ESTRESULT, MAT_FULL, mns.data(), p, 1, p) ||
        !mstore("xTy", DM_ESTRESULT, MAT_FULL, xty.data(), q, p, q) ||
        !mstore("Sigma", DM_ESTRESULT, MAT_SYMMETRIC, yy.data(), q, q, q)) {
        return estfailed();
    }
    // The inversion works in place, and A is still needed below for mL.
    std::vector<double> V(A);
    {
        // Pivots in column order, so that the later of dependent columns is the one dropped.
        keep<int> piv(matrinpivot, 0);
        keep<double> tol(matrintol, matrintol2);
        if (int rc = matrin_ld(V.data(), p, 0, p - 1, nullptr, -1)) {
            return rc;
        }
    }
    if (!mstore("xpxinv", DM_EMATRIX, MAT_SYMMETRIC, V.data(), p, p, p)) {
        return estfailed();
    }
    // A dropped column leaves a zero on the diagonal of the inverse. One factor of 3 levels plus
    // the constant gives p = 4 with one dependent column, so zeros = 1 and the rank is 3.
    int zeros = 0;
    for (int i = 0; i < p; i++)
        if (V[static_cast<size_t>(i) * p + i] == 0) zeros++;
    m->rank = static_cast<i16>(a.hascons + c - zeros);
    // Saved only now because the state a replay loads must include the rank.
    if (dynsave_manova_struct(*m, p)) {
        return estfailed();
    }
    // mL = (X'X)^- X'X with near-integers snapped; B = (X'X)^- X'Y; E = Y'Y - (X'Y)' B.
    std::vector<double> L(static_cast<size_t>(p) * p, 0.0), B(static_cast<size_t>(p) * q, 0.0);
    for (int i = 0; i < p; i++) {
        if (int rc = pollbreak()) {
            return rc;
        }
        for (int j = 0; j < p; j++) {
            double v = V[static_cast<size_t>(i) * p + j];
            if (v == 0) continue;
            for (int k = 0; k < p; k++) L[static_cast<size_t>(i) * p + k] += v * A[static_cast<size_t>(j) * p + k];
            for (int k = 0; k < q; k++) B[static_cast<size_t>(i) * q + k] += v * xty[static_cast<size_t>(j) * q + k];
        }
        // Snapping waits until row i has received its last term; rounding partial sums would
        // change the result.
        for (int k = 0; k < p; k++) L[static_cast<size_t>(i) * p + k] = anoclean(L[static_cast<size_t>(i) * p + k]);
    }
    std::vector<double> E(yy);
    for (int i = 0; i < q; i++)
        for (int k = 0; k < q; k++) {
            double s = 0;
            for (int j = 0; j < p; j++) s += xty[static_cast<size_t>(j) * q + i] * B[static_cast<size_t>(j) * q + k];
            E[static_cast<size_t>(i) * q + k] -= s;
        }
    // Rounding can leave the two triangles slightly apart, and E is stored as symmetric, so each
    // pair is replaced by its mean.
    for (int i = 0; i < q; i++)
        for (int k = 0; k < i; k++)
            E[static_cast<size_t>(i) * q + k] = E[static_cast<size_t>(k) * q + i] =
                0.5 * (E[static_cast<size_t>(i) * q + k] + E[static_cast<size_t>(k) * q + i]);
    std::vector<std::string> yn = ynames(*m);
    if (!mstore("mL", DM_ESTRESULT, MAT_SPARSE, L.data(), p, p, p) ||
        !mstore("B", DM_EMATRIX, MAT_FULL, B.data(), q, p, q, nullptr, &yn) ||
        !mstore("E", DM_EMATRIX, MAT_SYMMETRIC, E.data(), q, q, q, &yn, &yn)) {
        return estfailed();
    }
    return 0;
}

// e(b) and e(V) from e(B), e(E) and e(xpxinv).
static int fixvandb(const manova_struct& m) {
    std::vector<double> B, E, V;
    int pr, q, er, ec, vr, vc;
    if (!mfetch("B", DM_EMATRIX, &B, &pr, &q) || !mfetch("E", DM_EMATRIX, &E, &er, &ec) ||
        !mfetch("xpxinv", DM_EMATRIX, &V, &vr, &vc))
        return RC_STOREMEM;
    const int p = pr;
    // Row 0 of B is the constant's only when the model has one. A mean of 50 and a stored constant
    // of -3 give 47.
    if (m.mdl.hascons)
        for (int i = 0; i < q; i++) B[static_cast<size_t>(i)] += m.ymeans[static_cast<size_t>(i)];
    if (static_cast<long>(p) * q > matsize) return error(RC_MATSIZE);
    std::vector<double> b(static_cast<size_t>(p) * q);
    // Lays B out equation by equation: with p = 6, coefficient 2 of dependent variable 1 goes to 1
    // * 6 + 2 = 8. VCE and make_colnames use the same order.
    for (int i = 0; i < q; i++)
        for (int a = 0; a < p; a++) b[static_cast<size_t>(i) * p + a] = B[static_cast<size_t>(a) * q + i];
    const double d = m.nobs - m.rank;
    const int n = p * q;
    std::vector<double> K(static_cast<size_t>(n) * n);
    for (int i = 0; i < q; i++)
        for (int j = 0; j < q; j++) {
            double e = E[static_cast<size_t>(i) * q + j] / d;
            for (int a = 0; a < p; a++)
                for (int c = 0; c < p; c++) {
                    double x = V[static_cast<size_t>(a) * p + c];
                    // A missing factor gives a missing product; multiplied out, it could fall
                    // below misval and pass for a number.
                    K[static_cast<size_t>(i * p + a) * n + j * p + c] = e >= misval || x >= misval ? misval : e * x;
                }
        }
    if (!mstore("_b", DM_ESTRESULT, MAT_FULL, b.data(), n, 1, n) ||
        !mstore("VCE", DM_ESTRESULT, MAT_SYMMETRIC, K.data(), n, n, n))
        return stopflag ? 1 : 950;
    std::vector<std::string> yn = ynames(m);
    return mstore("B", DM_EMATRIX, MAT_FULL, B.data(), q, p, q, nullptr, &yn) ? 0 : 950;
}

static int build(manova_struct* m, const manoptdf& o) {
    anova_struct& a = m->mdl;
    const int ny = m->ny();
    if (ny + a.nvars() + 1 >= matsize || ny + a.nterms() + 1 >= matsize) return error(RC_TOOMANYVARVALS);
    std::vector<double> xx;
    std::vector<int> sample;
    std::vector<double> wfac;
    int ld = 0;
    if (int rc = anodesign(current_cmdline(), &a, m->yvars, &m->ymeans, &xx, &ld, false, &sample, &wfac)) return rc;
    // The constant's diagonal element, at index ny. It is read even when the model has no
    // constant, and fixvandb needs it for the residual degrees of freedom.
    m->nobs = xx[static_cast<size_t>(ny) * ld + ny];
    if (int rc = anonumb(&a)) return rc;
    if (o.detail) {
        std::vector<std::string> vn;
        for (i16 v : a.vars) vn.push_back(var_name(v));
        if (int rc = anorptlv(a, vn, true)) return rc;
    }
    if (int rc = anormat(&a, &xx, ld)) return rc;
    // The order matters: manohermi stores B, E and xpxinv, manoextrabld runs while B is still
    // without the means, and fixvandb then fetches all three and changes B.
    if (int rc = manohermi(m, xx, ld)) return rc;
    if (int rc = manoextrabld(*m)) {
        return rc;
    }
    if (int rc = fixvandb(*m)) {
        return rc;
    }
    return 0;
}

// Stores the names joined by blanks; an empty list stores nothing and counts as success.
static int eset_names(const char* name, const std::vector<i16>& vars) {
    if (vars.empty()) return 0;
    std::string s;
    for (i16 v : vars) {
        if (!s.empty()) s += ' ';
        s += var_name(v);
    }
    return estval_set_local(name, s.c_str());
}

// "colnames": the columns of e(b), equation the dependent variable, names c1..ck.
static int make_colnames(const manova_struct& m) {
    const int k = m.k(), q = m.ny();
    if (void* old = dmfind0("colnames", DM_ECOLNAMES)) dmrm(old);
    mstripedf* s = make_mstripe("colnames", DM_ECOLNAMES, k * q);
    if (!s) return RC_STOREMEM;
    for (int d = 0; d < q; d++)
        for (int i = 0; i < k; i++)
            put_simple(&s[d * k + i], var_name(m.yvars[static_cast<size_t>(d)]), "", ("c" + std::to_string(i + 1)).c_str());
    return 0;
}

static int manova_u(manova_struct* m, manoptdf* o) {
    if (int rc = dclestcmd()) return rc;
    int replay = 0;
    if (int rc = manoprse(m, o, &replay)) return rc;
    if (!replay) {
        esttxn post;  // a failure before the fit clears the previous results puts them back
        if (int rc = build(m, *o)) {
            if (rc == RC_NOOBS_NOTE || rc == RC_INSUFFOBS) errsay(rc);
            // ret2000 decides the code for an empty sample, which under by may let the next group
            // go on.
            return ret2000(rc);
        }
        for (auto [name, list] : {std::pair<const char*, const std::vector<i16>*>{"indepvars", &m->mdl.vars},
                                  {"depvars", &m->yvars}})
            if (int rc = eset_names(name, *list)) {
                return rc;
            }
        if (int rc = make_colnames(*m)) return rc;
        post_weight();
        if (int rc = estval_set_local("properties", "b_nonames V_nonames")) return rc;
        if (int rc = estval_set_local("estat_cmd", "manova_estat")) return rc;
        if (int rc = estval_set_local("predict", "manova_p")) return rc;
        if (int rc = estval_set_local("cmd", "manova")) return rc;
        // Set only after the matrices and names are in place, because a replay is accepted on the
        // strength of this value.
        lastest = LASTEST_MANOVA;
        lastest_op = 0;
        if (int rc = estval_set_local("cmdline", m->cmdline.c_str())) return rc;
        // Each return above leaves post uncommitted. The table is printed after this point, so an
        // error or Break there keeps the new fit.
        post.commit();
    } else if (o->detail) {
        std::vector<std::string> vn;
        // The names come from the saved stripe, not from the dataset, which may have changed since
        // the fit.
        loadnames("mvn", &vn);
        if (int rc = anorptlv(m->mdl, vn, true)) return rc;
    }
    if (o->table)
        if (int rc = manotab(*m)) return rc;
    return pollbreak();
}

int manova() {
    manova_struct m;
    manoptdf o;
    return manova_u(&m, &o);
}

}  // namespace dorir
