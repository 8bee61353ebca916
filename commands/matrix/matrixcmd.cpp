// The matrix command: the dispatcher of its subcommands, the assignments matrix name = exp and
// matrix name[i,j] = exp, matrix rename, dir and drop, mat_put_rr, and posting a user matrix as
// a result (return matrix, ereturn matrix). The extended names r(), e() and return() and the
// matrices of the result listings are services of the matrix floor (engine/matrix/exmatname.cpp).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/objnames.h"
#include "engine/data/vartype.h"
#include "engine/estimation/cluster/cluster.h"
#include "engine/estimation/framework/constraint.h"
#include "engine/expr/expr.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/dofile.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/version.h"
#include "engine/matrix/estsvc.h"
#include "commands/matrix/matrixsubs.h"
#include "engine/kernel/exmatparse.h"
#include "engine/matrix/matcmd.h"
#include "engine/matrix/matexpr.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/mstripe.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/output/textwidth.h"

namespace dorir {

// ---- assignment ------------------------------------------------------------------------------------

static exppgmdf& matpgm() {
    // One program object serves both forms of assignment and lives between commands. Each compile
    // overwrites it, so a compiled expression has to be executed before the next one is compiled
    // here.
    static exppgmdf p{};
    return p;
}

// Evaluates a compiled subscript once: its value less 1, rounded, within 0..10999.
static int getrowcolnumb(exppgmdf* pgm, int* out) {
    double x = xeq(pgm, 1);
    // Missing values compare at or above misval, so this test keeps them out of the integer
    // conversion.
    if (x >= misval) return error(RC_CONFORM);
    int k = int4ofdouble(x) - 1;
    // Subscript 1 gives 0 and 11000 gives 10999, the two ends accepted; 0 gives -1 and is refused.
    // Whether the element exists in the target matrix is left to subin.
    if (k < 0 || k > 10999) return error(RC_CONFORM);
    *out = k;
    return 0;
}

// Stores a scalar, or the matrix evaluated into "<matsub>", into an existing matrix with its upper
// left corner at the zero-based row and col. The target is not enlarged: anything reaching past
// its edge is a conformability error.
static int subin(const char* name, int row, int col, bool scalar, double value) {
    matdf h;
    if (int rc = umatmustset(name, DM_MATRIX, &h)) return rc;
    // A scalar on the diagonal cannot break symmetry, so the matrix keeps its symmetric storage.
    // Row and column are equal and the matrix is square, so one bound check is enough.
    if (scalar && row == col && h.type == MAT_SYMMETRIC) {
        if (row >= h.cols) return error(RC_CONFORM);
        matstel(&h, row, col, value);
        return 0;
    }
    // Any other store could make the matrix asymmetric, so it is converted to full storage first.
    // The handle is bound again because h still describes the matrix before the conversion.
    if (h.type != MAT_FULL) {
        if (int rc = umatcnvto(MAT_FULL, name, DM_MATRIX)) return rc;
        umatmustset(name, DM_MATRIX, &h);
    }
    if (scalar) {
        if (row >= h.rows || col >= h.cols) return error(RC_CONFORM);
        matstel(&h, row, col, value);
        return 0;
    }
    dynmattype = DM_MATRIX;
    matdf s;
    matset("<matsub>", &s);
    // A 2 by 2 block at zero-based row 2, column 3 just fits a 4 by 5 matrix, since 2 + 2 is 4 and
    // 3 + 2 is 5.
    if (!s.obj || row + s.rows > h.rows || col + s.cols > h.cols) return error(RC_CONFORM);
    // The block is copied out before the target is bound again, so the writes do not read through
    // the source handle. The copy is row by row: in a 2 by 3 block, element (1,2) is at 1 * 3 + 2
    // = 5.
    std::vector<double> v = matdense(&s);
    dynmattype = DM_MATRIX;
    matset(name, &h);
    for (int i = 0; i < s.rows; i++)
        for (int j = 0; j < s.cols; j++) matstel(&h, row + i, col + j, v[static_cast<size_t>(i) * s.cols + j]);
    return 0;
}

// matrix name[i,j] = exp, the tokenizer after "[".
static int newmatsub(const char* name) {
    // The subscripts have programs of their own, apart from matpgm, which the right-hand side
    // uses.
    static exppgmdf rowp{}, colp{};
    initialize_compexp_xeq();
    if (int rc = compexp(&rowp, EXP_NUMERIC, 0, 0)) return rc;
    if (std::strcmp(gettok(prsestd), ",") != 0) return error(RC_SYNTAX);
    int row = 0, col = 0;
    // The row is evaluated before the column is compiled, so a bad row subscript is reported ahead
    // of an error in the column.
    if (int rc = getrowcolnumb(&rowp, &row)) return rc;
    if (int rc = compexp(&colp, EXP_NUMERIC, 1, 0)) return rc;
    if (std::strcmp(gettok(prsestd), "]") != 0) return error(RC_SYNTAX);
    if (int rc = getrowcolnumb(&colp, &col)) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(RC_SYNTAX);
    exppgmdf& p = matpgm();
    if (int rc = compmatexp(&p, EXP_NUMMAT, 0, 0, 1)) return rc;
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    double x = 0;
    int rc = xeqmat_g(&p, "<matsub>", 'm', &x);
    // The code 1000000 is not an error: it says the expression gave a scalar, delivered in x
    // instead of as a matrix under "<matsub>".
    bool scalar = rc == 1000000;
    if (scalar) rc = 0;
    if (!rc) rc = subin(name, row, col, scalar, x);
    // Reached after success and failure alike. The returns further up happen before the temporary
    // can exist.
    umaterase("<matsub>", DM_MATRIX);
    return rc;
}

// Version 5 and earlier: "B, C" or "B\C" with B no matrix stands for C.
static bool oldcatnull(std::string& text) {
    // Only the first separator splits the text, and both sides must be plain names. "B, C" becomes
    // "C" when there is no B, while "B, C, D" is left alone because "C, D" is not a name.
    size_t p = text.find_first_of(",\\");
    if (p == std::string::npos) return false;
    std::string a = strtrim(text.substr(0, p)), b = strtrim(text.substr(p + 1));
    if (chkname(a.c_str(), 0) || chkname(b.c_str(), 0)) return false;
    dynmattype = DM_MATRIX;
    matdf h;
    // A left operand that exists and has elements is a real concatenation, so the text stays as it
    // is.
    if (matset(a.c_str(), &h) && h.rows > 0 && h.cols > 0) return false;
    text = b;
    return true;
}

// matrix name = exp and matrix name[i,j] = exp, the tokenizer before the target name (no token
// pushed back). The old-style extraction gets the line from the target name on, whatever came
// before it (a prefix, the word define, a version prefix).
static int newxeq() {
    // Taken before the name is read, so that umat_extract can parse the assignment again from its
    // target.
    tokposdf target;
    stattok(&target);
    char name[40];
    if (int rc = gettargetname(name)) return rc;
    gettok(prsestd);
    if (std::strcmp(token, "[") == 0) return newmatsub(name);
    if (std::strcmp(token, "=") != 0) return error(RC_SYNTAX);
    // Declared outside the branch so that the text given to settok lives until the expression has
    // been compiled and run.
    std::string rest;
    if (vernum <= 500) {
        const char* r = wheretok();
        while (*r == ' ') r++;
        const char* q = r;
        while (*q && *q != '[' && *q != ' ' && *q != ',' && *q != '\\') q++;
        // A first word directly followed by a bracket, as in A[1,2], is an old-style extraction if
        // the part before the bracket is a valid name. The scan stops at a blank, comma or
        // backslash, so a bracket later in the expression does not count.
        if (*q == '[' && q > r && chkname(std::string(r, q).c_str(), 0) == 0) {
            resettok(&target);
            return umat_extract();
        }
        rest = r;
        if (oldcatnull(rest)) settok(rest.c_str());
    }
    initialize_compexp_xeq();
    exppgmdf& p = matpgm();
    if (int rc = compmatexp(&p, EXP_NUMMAT, 0, 0, 1)) return rc;
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    return xeqmat_mat(&p, name, 'm');
}

// ---- rename, dir, drop ----------------------------------------------------------------------------

int matrename() {
    char oldn[40], newn[40];
    if (int rc = parseexmatname(oldn, 1)) return rc;
    if (int rc = parseexmatname(newn, 2)) return rc;
    // Only the new name is tested against the reserved words; the old one merely has to exist.
    if (int rc = chkreserved(newn + 1)) return rc;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    int replace = findopt("replace", 7, 0);
    if (int rc = chkopt()) return rc;
    // Each lookup uses the kind belonging to its own name, so an equal bare name of another kind
    // is no clash. An occupied new name is reported before a missing old one.
    if (!replace && dmfind0(newn + 1, mxnmt(newn))) return exmatexists(newn);
    if (!dmfind0(oldn + 1, mxnmt(oldn))) return exmatnotfound(oldn);
    return umatrename(newn, oldn, 1);
}

int matdir() {
    if (int rc = gtokis(0)) return rc;
    char name[40];
    int len = 0;
    // Each step continues from the object p points to, so the loop body must not remove or rename
    // matrices.
    for (void* p = dmnext(nullptr, name, DM_MATRIX, &len); p; p = dmnext(p, name, DM_MATRIX, &len)) {
        if (stopflag) return stopflag;
        matdf h;
        matfromobj(p, static_cast<u32>(len), &h);
        c_outlev = LEV_RESULT;
        spoutf("    %s[%d,%d]\n", tw_pad(name, 9, 1).c_str(), h.rows, h.cols);
    }
    return stopflag;
}

int matdrop() {
    int rc = chkdvlist(DM_MATRIX, 0, 0, "matrix");
    if (rc > 0) return rc;
    // The code -1 asks for everything to go. Row and column names are stored as objects of their
    // own kinds, so all three kinds are cleared together; otherwise names would outlive their
    // matrices.
    if (rc == -1) {
        for (int k : {DM_MATRIX, DM_MATROWS, DM_MATCOLS}) dmzap(k);
        return 0;
    }
    while (*gettok(prsestd)) killusermat(token);
    return 0;
}

// ---- mat_put_rr --------------------------------------------------------------------------------------

int copymatrr() {
    // The rest of the line is copied before settok replaces it with an empty one, which marks it
    // as consumed.
    std::string name = wheretok();
    name = strtrim(name);
    settok("");
    return copymatinternal(name.c_str(), "Rr");
}

// ---- posting a user matrix as a result ---------------------------------------------------------

int postmatrixcmd(char letter) {
    gettok(prsestd);
    if (!token[0]) return error(RC_SYNTAX);
    char rname[40];
    // Copied out because the next gettok overwrites token; the precision keeps the text within the
    // 40-byte buffer.
    std::snprintf(rname, sizeof rname, "%.39s", token);
    if (int rc = chkname(rname, 1)) return rc;
    // e(b) and e(V) belong to the saved estimation state, so they cannot be set through this
    // command.
    if (letter == 'e' && (std::strcmp(rname, "b") == 0 || std::strcmp(rname, "V") == 0)) return error(RC_SYNTAX);
    gettok(prsestd);
    if (!token[0]) return error(RC_SYNTAX);
    // The equal sign is optional: "name = src" and "name src" mean the same.
    if (std::strcmp(token, "=") == 0) {
        gettok(prsestd);
        if (!token[0]) return error(RC_SYNTAX);
    }
    char src[40];
    std::snprintf(src, sizeof src, "%.39s", token);
    if (int rc = chkname(src, 1)) return rc;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    int copy = findopt("copy", 4, 0);
    if (int rc = chkopt()) return rc;
    // The source is checked before the old result is erased, so a mistyped source name leaves the
    // existing result in place.
    if (!dmfind0(src, DM_MATRIX)) return gnrnotfound(src);
    if (letter == 'R')
        myretval_erase(rname);
    else
        estval_erase(rname);
    char d[40], s[40];
    mxnmake(d, rname, letter);
    mxnmake(s, src, 'm');
    // With copy the user's matrix remains; without it the matrix itself is renamed into the result
    // and its old name is gone.
    return copy ? umatcopy(d, s, 1) : umatrename(d, s, 1);
}

// ---- the dispatcher -----------------------------------------------------------------------------

// matrix dispCns [, r]: shows the constraint matrix of the last estimation, or with r returns
// its rows as r(cns1), r(cns2), ... and their count as r(k).
static int userdicns() {
    std::string opts = wheretok();
    // With nothing after the word, proption is not called, so the option count is cleared here to
    // keep an earlier command's options from being seen.
    noptn = 0;
    if (opts.find_first_not_of(' ') != std::string::npos) {
        settok(opts.data());
        gettok(prseopt);
        if (std::strcmp(token, ",") != 0) return error(RC_SYNTAX);
        if (int rc = proption({.opable = ABLE_OPTIONAL})) return rc;
    }
    const int r = findopt("r", 1, 0);
    if (int rc = chkopt()) return rc;
    const int cls = leclass();
    // Classes 6 and 7 qualify, and so does any other nonzero class when lastest is 10.
    if (!(cls == 6 || cls == 7 || (cls != 0 && lastest == 10))) return error(RC_NOESTIMATES);
    keep<int> kind(dynmattype, DM_ESTRESULT);
    return diconstr(lastest, r != 0);
}

// matrix makeCns [list]: builds the constraint matrix of the last estimation from the numbered
// constraints (or a user matrix); a failure leaves no constraint matrix.
static int usermkcns() {
    const int cls = leclass();
    if (cls != 6 && cls != 7) return error(RC_NOESTIMATES);
    std::string text = wheretok();
    // These guards put lastest, lastest_op and dynmattype back on every way out, whatever mkconstr
    // does to them.
    keep<int> est(lastest, lastest);
    keep<u8> estop(lastest_op, lastest_op);
    keep<int> kind(dynmattype, DM_ESTRESULT);
    // The old constraint matrix goes before the build, so a failed build cannot leave the previous
    // one looking current.
    if (void* p = dmfind0("Cns", DM_ESTRESULT)) dmrm(p);
    int rc = mkconstr(lastest, text);
    if (rc)
        if (void* p = dmfind0("Cns", DM_ESTRESULT)) dmrm(p);
    return rc;
}

static int matif2_u() {
    dynmattype = DM_MATRIX;
    // The observation range is opened to the whole dataset before any subcommand runs.
    nobs1 = 1;
    nobs2 = nobs;
    tokposdf start;
    stattok(&start);
    std::string w = gettok(prsestd);
    if (w.size() > 503) w.resize(503);
    tokposdf afterword;
    stattok(&afterword);
    gettok(prsestd);
    // The token after the first word decides before the word itself is looked at, so a matrix may
    // be named like a subcommand: "matrix list = A" assigns to list.
    if (std::strcmp(token, "=") == 0 || std::strcmp(token, "[") == 0) {
        resettok(&start);
        return newxeq();
    }
    // The token looked at ahead goes back, since the handlers expect to start right after the
    // subcommand word.
    ungettok();
    const char* s = w.c_str();
    // The number is the shortest abbreviation accepted, which keeps similar words apart: "d" is
    // dir, "dis" is dissimilarity, and dispCns must be written in full.
    if (cmdcmp(s, "input", 2)) return umat_input();
    if (cmdcmp(s, "define", 3)) {
        // newxeq saves the tokenizer position itself and needs it without a pushed-back token, so
        // the position after the word is restored instead of relying on ungettok.
        resettok(&afterword);
        return newxeq();
    }
    if (cmdcmp(s, "accum", 2)) return mtxaccum();
    if (w == "cat") return matcat();
    if (cmdcmp(s, "coleq", 4)) return matrcnam(1, 1);
    if (cmdcmp(s, "colnames", 4)) return matrcnam(0, 1);
    if (cmdcmp(s, "dir", 1)) return matdir();
    if (cmdcmp(s, "dispCns", 7)) return userdicns();
    if (cmdcmp(s, "dissimilarity", 3)) return matdissim();
    if (cmdcmp(s, "drop", 4)) return matdrop();
    if (cmdcmp(s, "eigenvalues", 8)) return geigen_v();
    if (cmdcmp(s, "list", 1)) return matlist();
    if (cmdcmp(s, "glsaccum", 4)) return glsaccum();
    if (cmdcmp(s, "opaccum", 7)) return opaccum();
    if (cmdcmp(s, "makeCns", 6)) return usermkcns();
    if (cmdcmp(s, "mlout", 4)) return matout();
    if (cmdcmp(s, "post", 4)) return mlpost();
    if (cmdcmp(s, "roweq", 4)) return matrcnam(1, 0);
    if (cmdcmp(s, "rownames", 4)) return matrcnam(0, 0);
    if (cmdcmp(s, "score", 3)) return matscore();
    if (cmdcmp(s, "substitute", 3)) {
        resettok(&afterword);
        return newxeq();
    }
    if (cmdcmp(s, "svd", 3)) return matsvd();
    if (cmdcmp(s, "symeigen", 4)) return matceigen();
    if (cmdcmp(s, "vecaccum", 4)) return vecaccum();
    if (cmdcmp(s, "repost", 6)) return mlrepost();
    if (cmdcmp(s, "rename", 3)) return matrename();
    return error(RC_NOMATOP);
}

// A subcommand that fails, by a code or a failed allocation, leaves none of the temporaries it
// built its results under.
int matif2() {
    // Starts false and turns true only after a zero return, so an exception passing through also
    // triggers the cleanup. It is declared before the guard and therefore still exists when the
    // guard runs.
    bool ok = false;
    onexit drop([&] {
        if (ok) return;
        killusermat(mattemp);
        killusermat(mattemp2);
        killusermat(mattemp3);
    });
    int rc = matif2_u();
    ok = rc == 0;
    return rc;
}

}  // namespace dorir
