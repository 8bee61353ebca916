// The matrix family inside expressions: the routine behind the evaluator's matrix opcodes
// (each operation through the matrix library on evaluation temporaries "1<n>"), the two entry
// points that run a matrix expression into a target, and the compile-time forms that reach
// stored results (r(), return(), e(), s()) and coefficients (_b[], _coef[], _se[]).
#include "engine/base/rc.h"
#include "engine/base/strutil.h"
#include "engine/matrix/matexpr.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/parse/varlist.h"
#include "engine/base/version.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/msf.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/varlist.h"
#include "engine/base/reset.h"

namespace dorir {

static int tmpmatctr = 0;  // evaluation temporaries made so far ("1" followed by the count)
static bool xeqstom = false;  // a number was turned into a 1 x 1 matrix on the right

// Filled when the program is loaded, so not among the values a reset restores.
int (*anova_coef_hook)(const char* text, int cls, int* column, int* neq) = nullptr;

static const resetter reset_here({tmpmatctr, xeqstom});

static void newtmp(std::span<char> out) { std::snprintf(out.data(), out.size(), "m1%d", ++tmpmatctr); }
static bool istmp(const char* p) { return p[1] == '1'; }
static void erasetmp(const char* p) {
    if (istmp(p)) umaterase(p + 1, mxnmt(p));
}

void killtmpmats() {
    char name[24];
    for (int k = 1; k <= tmpmatctr; k++) {
        std::snprintf(name, sizeof name, "1%d", k);
        umaterase(name, DM_MATRIX);
    }
    tmpmatctr = 0;
}

// ---- the evaluator's matrix opcodes ----------------------------------------------------------
// Each routine gets the operands' kind-prefixed names (the first argument first; of an infix
// operator the right operand first, then the left) and writes its result's name into out: the
// result overwrites the left (or only) operand when that is an evaluation temporary, else the
// right one when that is a temporary, else a new temporary; a consumed temporary is erased.
// A failure throws the operation's code (throwrc).

static void fail(int rc) {
    if (rc) throwrc(rc);
}

template <class F>
static void unary(const char* a, std::span<char> out, F f) {
    char res[34], op[34];
    std::snprintf(op, sizeof op, "%s", a);
    if (istmp(op))
        copyz(res, op);
    else
        newtmp(res);
    fail(f(res, op));
    copyz(out, res);
}

template <class F>
static void binary(const char* left, const char* right, std::span<char> out, F f) {
    char res[34], a[34], b[34];
    std::snprintf(a, sizeof a, "%s", left);
    std::snprintf(b, sizeof b, "%s", right);
    if (istmp(a))
        copyz(res, a);
    else if (istmp(b))
        copyz(res, b);
    else
        newtmp(res);
    fail(f(res, a, b));
    if (istmp(a) && istmp(b) && std::strcmp(res, b) != 0) erasetmp(b);
    copyz(out, res);
}

template <class F>
static void make(std::span<char> out, F f) {
    char res[34];
    newtmp(res);
    fail(f(res));
    copyz(out, res);
}

// A scalar function's value; a temporary operand is erased afterwards.
template <class F>
static double scalar(const char* m, F f) {
    char name[34];
    std::snprintf(name, sizeof name, "%s", m);
    double x = f(name);
    erasetmp(name);
    return x;
}

#define MATFN(fname) static double fname(const double* a, const char* const* s, std::span<char> out)

MATFN(r_mati) { make(out, [&](const char* r) { return umatmkid(r, a[0]); }); return 0; }
MATFN(r_matj) { make(out, [&](const char* r) { return umatmkj(r, a[0], a[1], a[2]); }); return 0; }
MATFN(r_matunif) { make(out, [&](const char* r) { return umatunif(r, a[0], a[1]); }); return 0; }
MATFN(r_num2mat) {
    xeqstom = true;
    make(out, [&](const char* r) { return umatmk1x1(r, 1, 1, a[0]); });
    return 0;
}
MATFN(r_numaddmat) {
    // The number is the left operand of the sum.
    char t[34], b[34];
    newtmp(t);
    std::snprintf(b, sizeof b, "%s", s[0]);
    fail(umatmk1x1(t, 0, 1, a[0]));
    fail(umatsum(t, t, b, 1));
    erasetmp(b);
    copyz(out, t);
    return 0;
}
MATFN(r_matneg) { unary(s[0], out, [](const char* r, const char* x) { return umatmults(r, x, 1, -1); }); return 0; }
MATFN(r_matdivnum) {
    double d = a[0];
    if (d == 0 || d >= misval) fail(error(RC_MATMISSING));
    unary(s[0], out, [&](const char* r, const char* x) { return umatmults(r, x, 1, 1 / d); });
    return 0;
}
MATFN(r_matmulnum) { unary(s[0], out, [&](const char* r, const char* x) { return umatmults(r, x, 1, a[0]); }); return 0; }
MATFN(r_matadd) { binary(s[1], s[0], out, [](const char* r, const char* x, const char* y) { return umatsum(r, x, y, 1); }); return 0; }
MATFN(r_matmul) { binary(s[1], s[0], out, [](const char* r, const char* x, const char* y) { return umatmult(r, x, y, 1); }); return 0; }
MATFN(r_colj) { binary(s[1], s[0], out, [](const char* r, const char* x, const char* y) { return umatcomma(r, x, y, 1); }); return 0; }
MATFN(r_rowj) { binary(s[1], s[0], out, [](const char* r, const char* x, const char* y) { return umatslash(r, x, y, 1); }); return 0; }
MATFN(r_kron) { binary(s[1], s[0], out, [](const char* r, const char* x, const char* y) { return umatkron(r, x, y, 1); }); return 0; }
MATFN(r_hadam) { binary(s[0], s[1], out, [](const char* r, const char* x, const char* y) { return umathadam(r, x, y, 1); }); return 0; }
MATFN(r_trans) { unary(s[0], out, [](const char* r, const char* x) { return umattranspose(r, x, 1); }); return 0; }
MATFN(r_syminv) { unary(s[0], out, [](const char* r, const char* x) { return umatsyminv(r, x); }); return 0; }
MATFN(r_corr) { unary(s[0], out, [](const char* r, const char* x) { return umatcorr(r, x, 1); }); return 0; }
MATFN(r_diag) { unary(s[0], out, [](const char* r, const char* x) { return umatdiag(r, x, 1); }); return 0; }
MATFN(r_vecdiag) { unary(s[0], out, [](const char* r, const char* x) { return umatvecdiag(r, x, 1); }); return 0; }
MATFN(r_chol) { unary(s[0], out, [](const char* r, const char* x) { return umatcholesky(r, x, 1); }); return 0; }
MATFN(r_inv) { unary(s[0], out, [](const char* r, const char* x) { return umatnsinv(r, x, 1); }); return 0; }
MATFN(r_vec) { unary(s[0], out, [](const char* r, const char* x) { return umatvec(r, x, 1); }); return 0; }
MATFN(r_sweep) { unary(s[0], out, [&](const char* r, const char* x) { return umatsweep(r, x, 1, a[0]); }); return 0; }
MATFN(r_get) { make(out, [&](const char* r) { return umatget(r, s[0]); }); return 0; }
MATFN(r_submatrix) {
    unary(s[0], out, [&](const char* r, const char* x) { return umatextract(r, x, a[0], a[1], a[2], a[3]); });
    return 0;
}
MATFN(r_matelem) { return scalar(s[0], [&](const char* m) { return msfelement(m, a[0], a[2]); }); }
MATFN(r_el) { return scalar(s[0], [&](const char* m) { return msfelement(m, a[0], a[1]); }); }
MATFN(r_trace) { return scalar(s[0], [](const char* m) { return msftrace(m); }); }
MATFN(r_det) { return scalar(s[0], [](const char* m) { return msfdet(m); }); }
MATFN(r_rowsof) { return scalar(s[0], [](const char* m) { return msfrowsof(0, m); }); }
MATFN(r_colsof) { return scalar(s[0], [](const char* m) { return msfrowsof(1, m); }); }
MATFN(r_diag0) { return scalar(s[0], [](const char* m) { return msfdiag0(m); }); }
MATFN(r_matmiss) { return scalar(s[0], [](const char* m) { return msfmatmiss(m); }); }
MATFN(r_issym) { return scalar(s[0], [](const char* m) { return msfissym(m); }); }
MATFN(r_rownumb) { return scalar(s[1], [&](const char* m) { return msfrownumb(0, m, s[0]); }); }
MATFN(r_colnumb) { return scalar(s[1], [&](const char* m) { return msfrownumb(1, m, s[0]); }); }
MATFN(r_mreldif) {
    char b[34];
    std::snprintf(b, sizeof b, "%s", s[1]);
    double x = scalar(s[0], [&](const char* m) { return msfmreldif(m, b); });
    erasetmp(b);
    return x;
}

#undef MATFN

static void matroutines() {
    const struct {
        int op;
        exprfcn fn;
    } table[] = {
        {OP_MATI, r_mati}, {OP_MATJ, r_matj}, {OP_MATUNIFORM, r_matunif}, {OP_NUM2MAT, r_num2mat},
        {OP_NUMADDMAT, r_numaddmat}, {OP_MATNEG, r_matneg}, {OP_MATDIVNUM, r_matdivnum}, {OP_MATMULNUM, r_matmulnum},
        {OP_MATADD, r_matadd}, {OP_MATMUL, r_matmul}, {OP_MATCOLJOIN, r_colj}, {OP_MATROWJOIN, r_rowj},
        {OP_KRONECKER, r_kron}, {OP_HADAMARD, r_hadam}, {OP_TRANSPOSE, r_trans}, {OP_SYMINV, r_syminv},
        {OP_CORR, r_corr}, {OP_DIAG, r_diag}, {OP_VECDIAG, r_vecdiag}, {OP_CHOLESKY, r_chol}, {OP_INV, r_inv},
        {OP_VEC, r_vec}, {OP_SWEEP, r_sweep}, {OP_MATGET, r_get}, {OP_SUBMATRIX, r_submatrix},
        {OP_MATELEM, r_matelem}, {OP_EL, r_el}, {OP_TRACE, r_trace}, {OP_DET, r_det}, {OP_ROWSOF, r_rowsof},
        {OP_COLSOF, r_colsof}, {OP_DIAG0CNT, r_diag0}, {OP_MATMISSING, r_matmiss}, {OP_ISSYM, r_issym},
        {OP_ROWNUMB, r_rownumb}, {OP_COLNUMB, r_colnumb}, {OP_MRELDIF, r_mreldif},
    };
    for (const auto& t : table) expr_register(t.op, t.fn);
}

// ---- running a matrix expression ----------------------------------------------------------------

int xeqmat_g(exppgmdf* pgm, const char* target, char letter, double* value) {
    tmpmatctr = 0;
    xeqstom = false;
    kv_fpeerror = 0;
    char dest[40] = "";
    pgm->obs1 = pgm->obs2 = pgm->frame1 = pgm->frame2 = 1;
    try {
        genxeq(pgm, 1, dest);
    } catch (const rcerror& a) {
        killtmpmats();
        return a.rc;
    }
    if (kv_fpeerror) {
        killtmpmats();
        return error(RC_MATMISSING);
    }
    if (pgm->restype == 0) {
        *value = outz;
        killtmpmats();
        return 1000000;
    }
    char tp[40];
    mxnmake(tp, target, letter);
    int rc = istmp(dest) ? umatrename(tp, dest, 1) : umatcopy(tp, dest, 1);
    if (!rc && xeqstom) rc = umatfixstripe(tp);
    killtmpmats();
    return rc;
}

int xeqmat_mat(exppgmdf* pgm, const char* target, char letter) {
    double x = 0;
    int rc = xeqmat_g(pgm, target, letter, &x);
    if (rc != 1000000) return rc;
    if (vernum < 800 && x >= misval) return error(RC_MATMISSING);
    char tp[40];
    return umatmk1x1(mxnmake(tp, target, letter), 0, 1, x);
}

// ---- stored results in expressions ---------------------------------------------------------------

static std::string inner(const char* b, const char* e) { return strtrim(std::string(b + 1, e - 1)); }

static bool procretval(const char* name, const char* b, const char* e) {
    int family;
    if (std::strcmp(name, "r") == 0)
        family = RF_R;
    else if (std::strcmp(name, "return") == 0)
        family = RF_RETURN;
    else if (std::strcmp(name, "e") == 0)
        family = RF_E;
    else if (std::strcmp(name, "s") == 0)
        family = RF_S;
    else
        return false;
    if (e[-1] != ')') aborterror(198);
    std::string n = inner(b, e);
    if (family == RF_E && n == "sample") {
        int v = sysfindvar(esamplename);
        if (lastest && v)
            eqsavop(OP_VAR, v, CT_NUM);
        else
            eqsavop(OP_LIT, eqaddlt(0), CT_NUM);
        return true;
    }
    if (family == RF_E && (n == "b" || n == "V")) {
        if (!allowmatops) {
            c_outlev = 3;
            spout21("matrix operators that return matrices not allowed in this context\n");
            abortout(509);
        }
        eqsavop(OP_SLIT, eqaddsl(n == "b" ? "_b" : "VCE"), CT_STR);
        pop(CT_STR, 1);
        eqsavop(OP_STR2MAT, -1, CT_MAT);
        eqsavop(OP_MATGET, -1, CT_NONE);
        compiling_program()->matflag = 1;
        return true;
    }
    int found = gretval_find(family, n.c_str());
    if (found == RFOUND_SCALAR) {
        eqsavop(OP_LIT, eqaddlt(retval_get_as_double()), CT_NUM);
    } else if (found == RFOUND_MACRO) {
        char buf[244];
        retval_get_as_string(buf, sizeof buf);
        eqsavop(OP_SLIT, eqaddsl(buf), CT_STR);
    } else if (found == RFOUND_MATRIX) {
        if (family == RF_S) aborterror(198);
        int op = family == RF_E ? OP_EMATNAME : family == RF_R ? OP_RMATNAME : OP_RRMATNAME;
        eqsavop(op, eqaddsl(n.c_str()), CT_MAT);
    } else {
        if (int rc = chkname(n.c_str(), 1)) abortout(rc);
        eqsavop(OP_LIT, eqaddlt(misval), CT_NUM);
    }
    return true;
}

static bool has_eprop(const char* name, const char* b, const char* e) {
    if (std::strcmp(name, "has_eprop") != 0) return false;
    if (e[-1] != ')') aborterror(198);
    std::string w = inner(b, e);
    if (w.size() >= 2 && w.front() == '"') {
        if (w.back() != '"') aborterror(198);
        w = w.substr(1, w.size() - 2);
    } else if (w.size() >= 4 && w.compare(0, 2, "`\"") == 0) {
        if (w.compare(w.size() - 2, 2, "\"'") != 0) aborterror(198);
        w = w.substr(2, w.size() - 4);
    }
    bool has = false;
    if (const char* props = static_cast<const char*>(dmfind("properties", DM_EMACRO, nullptr))) {
        std::string p = std::string(" ") + props + " ";
        has = p.find(" " + w + " ") != std::string::npos;
        if (has && w == "b") has = dmfind0("_b", DM_ESTRESULT) != nullptr;
        if (has && w == "V") has = dmfind0("VCE", DM_ESTRESULT) != nullptr;
    }
    eqsavop(OP_LIT, eqaddlt(has ? 1 : 0), CT_NUM);
    return true;
}

// ---- coefficients -------------------------------------------------------------------------------

static int nfmsg(const std::string& text) {
    c_outlev = 3;
    spout21(("_b" + text + " not found\n").c_str());
    return RC_NOTFOUND;
}

// "[spec] not found": a reference the coefficient names do not hold.
static int coefnotfound(const std::string& text) {
    c_outlev = 3;
    spout21((text + " not found\n").c_str());
    return RC_NOTFOUND;
}

// A coefficient name c that a reference's element e may name: a simple name under the same
// operators.
static bool samekind(const mstripedf& c, const mstripedf& e) { return c.type == 0 && std::strcmp(c.opname, e.opname) == 0; }

// The value of coefficient col of equation row: kind 1 the coefficient, 2 its standard error.
static int ldvalue(int kind, int cls, int row, int col, int* column, double* value) {
    if (row == 32767) {
        *value = 0;
        *column = 32767;
        return 0;
    }
    dynmattype = DM_ESTRESULT;
    matdf b;
    matset("_b", &b);
    if (cls == 6 || cls == 7) row = 0;
    if (row >= b.rows) {
        char buf[64];
        return veqnonf(veqno(row, buf));
    }
    *column = col + row * b.cols;
    if (kind == 1) {
        *value = matel(&b, row, col);
        return 0;
    }
    matdf v;
    matset("VCE", &v);
    if (!v.obj || *column >= v.rows) {
        *value = misval;
        return 0;
    }
    double x = matel(&v, *column, *column);
    double scale;
    if (x < misval && vce_scale(&scale) == 0) x *= scale;
    *value = x < 0 || x >= misval ? misval : std::sqrt(x);
    return 0;
}

// After manova: coefficient col of equation eq, the equations being count blocks of "_b".
static int mldvalue(int kind, int eq, int count, int col, int* column, double* value) {
    dynmattype = DM_ESTRESULT;
    matdf b;
    matset("_b", &b);
    *column = col + eq * (b.cols / (count > 0 ? count : 1));
    if (*column >= b.cols) {
        *value = misval;
        return 0;
    }
    if (kind == 1) {
        *value = matel(&b, 0, *column);
        return 0;
    }
    matdf v;
    matset("VCE", &v);
    const double x = v.obj && *column < v.rows ? matel(&v, *column, *column) : misval;
    *value = x < 0 || x >= misval ? misval : std::sqrt(x);
    return 0;
}

// The coefficient named by the bracketed text [..] (begin..end); eq is the equation of a prefix
// (-1 none).
static int findusb(const char* begin, const char* end, int kind, int eq, double* value, int* column) {
    std::string text(begin, end);
    int cls = leclass();
    if (cls == 2 || cls == 9) {
        char buf[64];
        if (cls == 2 && eq >= 0) return veqnonf(veqno(eq, buf));
        int col = 0, neq = 1;
        if (!anova_coef_hook) return nfmsg(text);
        if (int rc = anova_coef_hook(text.c_str(), cls, &col, &neq)) return rc;
        if (cls == 2) return ldvalue(kind, cls, 0, col, column, value);
        // After manova the equation (a dependent variable) selects a block of "_b".
        const int e = eq < 0 ? 0 : eq;
        if (e == 32767) {
            *value = 0;
            *column = 32767;
            return 0;
        }
        if (e >= neq) return veqnonf(veqno(e, buf));
        return mldvalue(kind, e, neq, col, column, value);
    }
    // Every other class, quantile regression (5) among them, looks its names up in "colnames".
    if (cls == 0) return nfmsg(text);
    if (text.size() < 3 || text.front() != '[' || text.back() != ']') return RC_SYNTAX;
    std::string in = text.substr(1, text.size() - 2);
    if (in.find_first_of("[]") != std::string::npos || in.empty()) return RC_SYNTAX;
    mstripedf el;
    if (int rc = parse_mstripe(in.c_str(), &el, 0, 0)) return rc;
    int e = eq < 0 ? 0 : eq;
    if (el.eqname[0]) {
        if (eq >= 0) return RC_SYNTAX;
        std::string en = std::strcmp(el.eqname, "_") == 0 ? "" : el.eqname;
        int k = getereqno(en.c_str());
        if (k < 0 || (k == 32767 && cls != 4)) return eqnotfound(el.eqname);
        e = k;
    }
    if (cls == 4) {
        // One row of "_b" per equation, each over the same coefficient names: the name is
        // looked up among the first row's columns (the base outcome's coefficients are 0).
        dynmattype = DM_ESTRESULT;
        matdf b;
        matset("_b", &b);
        int n = 0;
        mstripedf* cn = find_mstripe("colnames", DM_ECOLNAMES, &n);
        const int cols = cn ? (n < b.cols ? n : b.cols) : 0;
        auto at = [&](int i) { return samekind(cn[i], el) ? cn[i].siname : nullptr; };
        const int idx = coef_listfind(el.siname, cols, dorir_varabbrev, at);
        if (idx == -RC_NOTFOUND) return RC_NOTFOUND;
        if (idx < 0) return coefnotfound(text);
        return ldvalue(kind, cls, e, idx, column, value);
    }
    char eqbuf[64];
    veqno(e, eqbuf);
    if (eqbuf[0] == '#')
        el.eqname[0] = 0;
    else
        put_eqname(&el, eqbuf);
    char full[200];
    if (string_from_mstripe(&el, 1, 2, 0, 0, sizeof full, full)) return nfmsg(text);
    int n = 0;
    mstripedf* cn = find_mstripe("colnames", DM_ECOLNAMES, &n);
    int idx = 0;
    int mode = !dorir_varabbrev ? 0 : (el.eqname[0] ? 1 : 2);
    if (!cn) return coefnotfound(text);
    if (idx_first_mstripe(cn, n, full, mode, 1, &idx) == 0) return ldvalue(kind, cls, 0, idx, column, value);
    if (!dorir_varabbrev) return coefnotfound(text);
    // With abbreviations allowed the lookup above takes a unique one only where an equation is
    // named; a name without one abbreviates a name of equation e (the first unless a prefix
    // gave another), and several names it abbreviates are ambiguous wherever it is.
    int first = 0, last = n - 1;
    if (!el.eqname[0] && find_eqnum_mstripe(cn, n, e + 1, 1, &first, &last)) return coefnotfound(text);
    auto at = [&](int i) {
        const mstripedf& c = cn[first + i];
        const bool sameeq = !el.eqname[0] || cmp_eqnames(&c, el.eqname, 1) == 0;
        return sameeq && samekind(c, el) ? c.siname : nullptr;
    };
    idx = coef_listfind(el.siname, last - first + 1, true, at);
    if (idx == -RC_NOTFOUND) return RC_NOTFOUND;
    if (idx < 0) return coefnotfound(text);
    return ldvalue(kind, cls, 0, first + idx, column, value);
}

// Compiles the coefficient (kind 1) or standard error (kind 2) that the bracketed text b..end
// names, in equation eq of a prefix (-1 none); a failure has printed its message (but for
// invalid syntax, which is said here) and ends the compile.
static void compcoef(const char* b, const char* end, int kind, int eq) {
    if (!dmfind0("_b", DM_ESTRESULT) || (kind == 2 && !dmfind0("VCE", DM_ESTRESULT)))
        abortout(nfmsg(std::string(b, end)));
    double v = 0;
    int col = 0;
    if (int rc = findusb(b, end, kind, eq, &v, &col)) {
        if (rc == RC_SYNTAX) aborterror(RC_SYNTAX);
        abortout(rc);
    }
    if (kind == 1) eqsavop(OP_COEF, col, CT_NONE);
    eqsavop(OP_LIT, eqaddlt(compile_for_algebra_only && kind == 1 ? 0 : v), CT_NUM);
}

static bool proccoef(const char* name, const char* begin, const char* end) {
    int eq = -1;
    std::string nm = name;
    const char* b = begin;
    if (nm.empty()) {
        // [eq]_b[spec], [eq]_se[spec] or [eq]spec.
        const char* close = std::strchr(begin, ']');
        if (!close || close >= end) aborterror(198);
        std::string eqtext(begin + 1, close);
        eq = getereqno(eqtext.c_str());
        if (eq < 0) {
            c_outlev = 3;
            abortout(veqnonf(eqtext.c_str()));
        }
        const char* rest = close + 1;
        const char* q = rest;
        while (q < end && *q != '[') q++;
        nm.assign(rest, q);
        if (q >= end) {
            // [eq]spec: the coefficient spec.
            const std::string spec = "[" + nm + "]";
            compcoef(spec.c_str(), spec.c_str() + spec.size(), 1, eq);
            return true;
        }
        b = q;
    }
    int kind;
    if (nm == "_b" || nm == "_coef")
        kind = 1;
    else if (nm == "_se")
        kind = 2;
    else
        return false;
    compcoef(b, end, kind, eq);
    return true;
}

// ---- registration --------------------------------------------------------------------------------

void matrix_register() {
    matroutines();
    expr_register_matlookup(umatlookup);
    expr_register_compile(procretval);
    expr_register_compile(has_eprop);
    expr_register_bracket(proccoef);
}

}  // namespace dorir
