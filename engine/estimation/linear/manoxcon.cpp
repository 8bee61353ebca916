// The user's matrices of manovatest: a transformation of the dependent variables (t x ny,
// t <= ny, stored as "ytransform") and a test matrix over the design columns (r x k, r <= k,
// stored as "mH"), each checked, copied and echoed as equations; and the listing of the design
// columns of an anova or manova model (anovadef, manovatest's showorder).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/platform.h"
#include "engine/matrix/matlib.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/estimation/linear/manova.h"
#include "engine/matrix/matstore.h"
#include "engine/output/spout.h"

namespace dorir {

// Trimming drops the padding of the nine-wide format, so the number can sit directly against a
// space, an operator or a closing parenthesis in the text built around it.
static std::string num9(double x) { return strtrim(sreforms("%9.0g", x)); }

// The equation of one row: coefficients h over the names, zero ones skipped.
static void equation(const double* h, int n, const std::vector<std::string>& names) {
    keep<u8> lev(c_outlev, LEV_RESULT);
    // This tracks the first term printed, not column 0, because leading zeros are skipped. The row
    // (0, 1, -2) over a, b, c gives " b - 2 c": b opens without a plus sign, and c gets its sign
    // as an operator followed by the absolute value. A row of zeros prints nothing.
    bool first = true;
    for (int j = 0; j < n; j++) {
        const double x = h[j];
        if (x == 0) continue;
        std::string s;
        if (first) {
            // A leading coefficient other than 1 or -1 carries its own sign through num9, whereas
            // later terms take the sign from the operator and print only the magnitude.
            s = x == -1 ? " - " : x == 1 ? " " : num9(x) + " ";
        } else {
            s = x > 0 ? " + " : " - ";
            if (std::fabs(x) != 1) s += num9(std::fabs(x)) + " ";
        }
        // A name list shorter than the row shows "?" for the columns beyond it and avoids reading
        // past its end.
        s += j < static_cast<int>(names.size()) ? names[static_cast<size_t>(j)] : "?";
        spout21(s.c_str());
        first = false;
    }
}

// Opens a paragraph that the caller must close with {p_end} after the equation. The spacing keeps
// the label six characters wide up to 999, so equations line up: "(9)" plus 3, "(10)" plus 2,
// "(100)" plus 1.
static void rownumber(int n) {
    keep<u8> lev(c_outlev, LEV_TEXT);
    spoutkdm("{p 1 8}\n");
    spoutkdmf(n <= 9 ? "(%d){space 3}" : n <= 99 ? "(%d){space 2}" : "(%d){space 1}", n);
}

// The user matrix name checked for presence and missing values; a dense copy.
static int usermatrix(const char* name, std::vector<double>* v, int* r, int* c) {
    keep<int> kind(dynmattype, DM_MATRIX);
    matdf h;
    if (!matset(name, &h)) {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21(("matrix " + std::string(name) + " not found\n").c_str());
        return RC_NOTFOUND;
    }
    if (mathasmissing(&h)) {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21((std::string(name) + ": ").c_str());
        return error(RC_MATMISSING);
    }
    *r = h.rows;
    *c = h.cols;
    // The cast comes before the multiplication so that the element count is computed in size_t and
    // not in the type of the dimensions.
    v->assign(static_cast<size_t>(h.rows) * h.cols, 0.0);
    // The leading dimension equals the column count, so row i starts at element i * cols. Both
    // callers index the copy that way when they print and store it.
    matexpand(&h, v->data(), h.cols);
    return 0;
}

int ytransinternal(const manova_struct& m, const char* matname, const char* storename) {
    std::vector<double> A;
    int r, c;
    if (int rc = usermatrix(matname, &A, &r, &c)) return rc;
    // Each row is one transformed variable and needs one coefficient per dependent variable. With
    // ny = 3, a 2 x 3 matrix passes, while 2 x 2 and 4 x 3 are refused.
    if (c != m.ny() || r > m.ny()) return error(RC_CONFORM);
    // Storing comes before the echo, so a break reported by the final poll leaves the matrix
    // already in place.
    if (!mstore(storename, DM_ESTRESULT, MAT_FULL, A.data(), c, r, c)) return RC_STOREMEM;
    std::vector<std::string> yn;
    if (!loadnames("_bn", &yn)) return error(RC_NOESTIMATES);
    keep<u8> lev(c_outlev, LEV_TEXT);
    newline();
    spout21(r > 1 ? " Transformations of the dependent variables\n" : " Transformation of the dependent variables\n");
    for (int i = 0; i < r; i++) {
        rownumber(i + 1);
        equation(&A[static_cast<size_t>(i) * c], c, yn);
        c_outlev = LEV_TEXT;
        spoutkdm("{p_end}\n");
    }
    return pollbreak();
}

int xcontrastin(const manova_struct& m, const char* matname, const char* storename) {
    std::vector<double> C;
    int r, c;
    if (int rc = usermatrix(matname, &C, &r, &c)) return rc;
    std::vector<double> L;
    int lr, lc;
    mfetch("mL", DM_ESTRESULT, &L, &lr, &lc);
    if (lr != lc) return 9332;
    // Only the order of "mL" matters here: it gives the number of design columns. With lc = 5, a 2
    // x 5 matrix passes, while 2 x 4 and 6 x 5 are refused.
    if (c != lc || r > c) return error(RC_CONFORM);
    if (!mstore(storename, DM_ESTRESULT, MAT_FULL, C.data(), c, r, c)) return RC_STOREMEM;
    std::vector<std::string> vn, names;
    loadnames("mvn", &vn);
    // One name is made per design column, in column order, so that equation can pair coefficient j
    // with name j.
    for (int i = 0; i < c; i++) names.push_back(anoterm(m.mdl, i, vn));
    keep<u8> lev(c_outlev, LEV_TEXT);
    newline();
    spout21(r >= 2 ? " Test constraints\n" : " Test constraint\n");
    for (int i = 0; i < r; i++) {
        rownumber(i + 1);
        equation(&C[static_cast<size_t>(i) * c], c, names);
        // The right-hand side is printed at the same output level as the equation before it, then
        // the level returns to text for the closing directive and the next row number.
        c_outlev = LEV_RESULT;
        spout21(" = 0");
        c_outlev = LEV_TEXT;
        spoutkdm("{p_end}\n");
    }
    return pollbreak();
}

// ---- the design-column listing ------------------------------------------------------------------

static std::string vname(const std::vector<std::string>& vn, int i) {
    return i >= 0 && i < static_cast<int>(vn.size()) ? vn[static_cast<size_t>(i)] : std::string("?");
}

// Walks the columns in design order, turning each into a term position and a row within that term
// through colof and findterm2, then joins the term's variables with "*". Numbers shown or stored
// are one-based, so column 0 becomes 1 or tid1.
int mdoit(const anova_struct& m, int ncols, int ny, bool print, bool trailer, const std::vector<std::string>& vn) {
    keep<u8> dpc(dorir_dpc, 0);
    keep<u8> lev(c_outlev, LEV_TEXT);
    if (print) {
        newline();
        spout21(" Order of columns in the design matrix\n");
    }
    char rn[24];
    for (int i = 0; i < ncols; i++) {
        if (int rc = pollbreak()) return rc;
        // A column for which findterm2 finds no term keeps an empty name but is still listed, so
        // the numbering stays in step with the matrix.
        std::string name;
        int pos, row;
        if (i == 0 && m.hascons) {
            name = print ? "_cons" : "1";
        } else if (findterm2(m, m.colof(i), &pos, &row)) {
            const anotermdf& t = m.terms[static_cast<size_t>(pos)];
            const anorowdf& cell = t.rows[static_cast<size_t>(row)];
            for (int v = 0; v < t.nv(); v++) {
                if (v) name += "*";
                std::string nm = vname(vn, t.vidx[static_cast<size_t>(v)]);
                // A nonzero lev marks a variable held at a level, and the text shows the level's
                // value, not lev itself. With a at value 2 and x having lev 0, the column reads
                // "(a==2)*x".
                if (cell.lev[static_cast<size_t>(v)] != 0)
                    name += "(" + nm + "==" + num9(cell.val[static_cast<size_t>(v)]) + ")";
                else
                    name += nm;
            }
        }
        if (print) {
            c_outlev = LEV_TEXT;
            spoutkdmf("{ralign 8:%d:}", i + 1);
            c_outlev = LEV_RESULT;
            spoutkdm("{col 10}");
            spout21(name.c_str());
            newline();
        } else {
            std::snprintf(rn, sizeof rn, "tid%d", i + 1);
            if (int rc = retval_set_local(rn, name.c_str())) return rc;
        }
    }
    if (print && trailer && ny > 1) {
        c_outlev = LEV_TEXT;
        spoutf(" repeated for each of the %d dependent variables\n", ny);
    }
    return pollbreak();
}

// Splits what mdoit writes as one name into two parallel word lists per column. The column
// "(a==2)*x" gives tn "a x" and tl "2 c", so word n of the levels belongs to word n of the names;
// "c" stands for a variable without a level, and for the constant.
int mdoalt(const anova_struct& m, int ncols, const std::vector<std::string>& vn) {
    keep<u8> dpc(dorir_dpc, 0);
    char rn[24];
    for (int i = 0; i < ncols; i++) {
        if (int rc = pollbreak()) return rc;
        std::string names, levels;
        int pos, row;
        if (i == 0 && m.hascons) {
            names = "1";
            levels = "c";
        } else if (findterm2(m, m.colof(i), &pos, &row)) {
            const anotermdf& t = m.terms[static_cast<size_t>(pos)];
            const anorowdf& cell = t.rows[static_cast<size_t>(row)];
            for (int v = 0; v < t.nv(); v++) {
                if (v) {
                    names += " ";
                    levels += " ";
                }
                names += vname(vn, t.vidx[static_cast<size_t>(v)]);
                levels += cell.lev[static_cast<size_t>(v)] != 0 ? num9(cell.val[static_cast<size_t>(v)]) : "c";
            }
        }
        std::snprintf(rn, sizeof rn, "tn%d", i + 1);
        if (int rc = retval_set_local(rn, strtrim(names).c_str())) return rc;
        std::snprintf(rn, sizeof rn, "tl%d", i + 1);
        if (int rc = retval_set_local(rn, strtrim(levels).c_str())) return rc;
    }
    return pollbreak();
}

}  // namespace dorir
