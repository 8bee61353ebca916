// Constraint rows and the Wald test (see testrows.h). A written equation arrives as two
// programs compiled in algebra-only mode, where a coefficient reference compiles to its
// position; each program is run symbolically over linear forms (K weights and a constant), so
// that left - right gives the row R | r; anything not linear in the coefficients is refused
// (131). The Wald statistic is W = d' (R V R')^- d with d = r - R b, the generalised inverse
// by the sweep, whose zero pivots mark dependent rows ("Constraint # dropped"); it is reported
// as F = W / (q c) on the estimation's residual degrees of freedom, or as chi2 = W without
// them.
#include "engine/estimation/framework/testrows.h"
#include "engine/estimation/linear/anova.h"
#include "engine/estimation/linear/manova.h"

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
#include "engine/base/rc.h"
#include "engine/base/version.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/dist/dist.h"
#include "engine/expr/expr.h"
#include "engine/expr/opcodes.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/tsops.h"

namespace dorir {

using rowsdf = std::vector<std::vector<double>>;

// ---- classifying ------------------------------------------------------------------------------

int constrcl(const std::string& text) {
    // The result is the form that tlwrk later branches on: 7 no text of its own, 3 "[a]", 4 "[a]:
    // list", 5 "[a=b]", 6 "[a=b]: list", 1 a written equation, 2 a list of coefficients. 0 means
    // the bracket is not closed, or "[a=b]" is followed by something other than a comma or a
    // colon.
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos || text[i] == ',') return 7;
    if (text[i] == '[') {
        size_t close = text.find(']', i);
        if (close == std::string::npos) return 0;
        std::string inside = text.substr(i + 1, close - i - 1);
        size_t after = text.find_first_not_of(' ', close + 1);
        bool optsonly = after == std::string::npos || text[after] == ',';
        bool colon = after != std::string::npos && text[after] == ':';
        bool two = inside.find('=') != std::string::npos;
        if (two) return optsonly ? 5 : colon ? 6 : 0;
        if (optsonly) return 3;
        if (colon) return 4;
        // Here the bracket only qualifies the first coefficient, so an equals sign behind it
        // decides: "[a]x = 0" is an equation (1), "[a]x [b]x" a list (2).
        return text.find('=', close) != std::string::npos ? 1 : 2;
    }
    return text.find('=') != std::string::npos ? 1 : 2;
}

// ---- stored rows ----------------------------------------------------------------------------------

static int loadrows(const testdf* rec, rowsdf* rows) {
    keep<int> kind(dynmattype, DM_ESTRESULT);
    matdf h;
    // No stored matrix is not an error: the caller goes on with an empty set, so a first
    // accumulating call works like a plain one.
    if (!matset(rec->matname, &h)) return 0;
    if (h.rows > matsize) return error(RC_MATSIZE);
    for (int i = 0; i < h.rows; i++) {
        // Each row in memory has K+1 values, the weights and then the constant at index K. A
        // stored row with fewer columns is padded with zeros, and columns beyond K are not read.
        std::vector<double> r(static_cast<size_t>(rec->K) + 1, 0.0);
        for (int j = 0; j < h.cols && j <= rec->K; j++) r[static_cast<size_t>(j)] = matel(&h, i, j);
        rows->push_back(r);
    }
    return 0;
}

// Writes the whole set as one q x (K+1) matrix in row order, the layout useconst expects when it
// takes K as the column count less one. Both callers pass at least one row, since q - 1 is the
// last row index given to matstorx.
static int storerows(const testdf* rec, const rowsdf& rows) {
    const int q = static_cast<int>(rows.size()), c = rec->K + 1;
    std::vector<double> flat(static_cast<size_t>(q) * c);
    for (int i = 0; i < q; i++)
        for (int j = 0; j < c; j++) flat[static_cast<size_t>(i) * c + j] = rows[static_cast<size_t>(i)][static_cast<size_t>(j)];
    keep<int> kind(dynmattype, DM_ESTRESULT);
    // The old matrix goes before the new one is stored, so callers must have finished every check
    // that can refuse the new rows. A failed store returns 950.
    if (void* p = dmfind0(rec->matname, DM_ESTRESULT)) dmrm(p);
    return matstorx(rec->matname, MAT_FULL, flat.data(), c, 0, q - 1, 0, c - 1) ? 0 : 950;
}

// ---- display ----------------------------------------------------------------------------------

static std::string coefname(const testdf* rec, int j) {
    // The class-specific names are tried first. When the saved model cannot be loaded, control
    // falls through to the column names below and at last to "#" with the 1-based position, so a
    // name is always returned.
    if (rec->cls == 2) {
        // After anova a coefficient is named by its term and levels.
        anova_struct m;
        std::vector<std::string> vn;
        if (malloc_and_load_anova_struct(&m) && loadvn(&vn) && j < m.k()) return anoterm(m, j, vn);
    }
    if (rec->cls == 9) {
        // After manova a coefficient is named by its equation (a dependent variable) and the
        // term and levels of its design column within that equation.
        manova_struct m;
        std::vector<std::string> vn, bn;
        if (malloc_and_load_manova_struct(&m) && loadnames("mvn", &vn) && m.k() > 0) {
            // Coefficients are numbered equation by equation, with m.k() columns in each. With 3
            // columns, j = 7 gives equation 2 and column 1, both counted from 0; without a stored
            // name that equation is shown as "#3".
            const int e = j / m.k(), c = j % m.k();
            loadnames("_bn", &bn);
            std::string eq = e < static_cast<int>(bn.size()) ? bn[static_cast<size_t>(e)] : "#" + std::to_string(e + 1);
            return "[" + eq + "]" + anoterm(m.mdl, c, vn);
        }
    }
    // After a multi-equation fit the names cover every equation's coefficients.
    int n = rec->k;
    // The lookup sets n to the number of names it finds. If it finds none, n is put back to
    // rec->k, because the call may have changed it and the next test relies on it as the bound for
    // rec->names.
    if (rec->cls == 4 && rec->names && !find_mstripe("colnames", DM_ECOLNAMES, &n)) n = rec->k;
    if (!rec->names || j >= n) return "#" + std::to_string(j + 1);
    const mstripedf& e = rec->names[j];
    std::string s;
    if (e.eqname[0]) s = std::string(e.eqname) + ":";
    if (e.opname[0]) s += std::string(e.opname) + ".";
    return s + e.siname;
}

// Serves two outputs with one loop: with rec->lines null each constraint is printed with its
// number, otherwise its trimmed text is appended to rec->lines and neither the number nor the text
// is printed.
static int dspconst(const testdf* rec, const rowsdf& rows) {
    if (rec->blankline && !rec->lines) {
        c_outlev = LEV_TEXT;
        newline();
    }
    // The texts returned in r() keep more digits and write the product as a*name.
    const char* fmt = rec->lines ? "%18.0g" : "%9.0g";
    for (size_t i = 0; i < rows.size(); i++) {
        if (!rec->lines) {
            c_outlev = LEV_TEXT;
            spoutf(" (%2d) ", static_cast<int>(i + 1));
            c_outlev = LEV_RESULT;
        }
        std::string line;
        bool first = true;
        for (int j = 0; j < rec->K; j++) {
            double v = rows[i][static_cast<size_t>(j)];
            // Coefficients with weight 0 are left out. Weights 1 and -2 on x and z with constant 3
            // print as "x - 2 z = 3", and go into rec->lines as "x - 2*z = 3". A row with no
            // weights shows just "=" and its constant.
            if (v == 0) continue;
            if (v < 0)
                line += "-";
            else if (!first)
                line += "+";
            // The sign is already in the line, so the magnitude alone is formatted, and a
            // magnitude of 1 is not written.
            double m = std::fabs(v);
            line += " ";
            if (m != 1) line += strtrim(sreforms(fmt, m)) + (rec->lines ? "*" : " ");
            line += coefname(rec, j) + " ";
            first = false;
        }
        line += "= " + strtrim(sreforms(fmt, rows[i][static_cast<size_t>(rec->K)]));
        if (rec->lines) {
            rec->lines->push_back(strtrim(line));
            continue;
        }
        spout21(line.c_str());
        newline();
        if (int rc = pollbreak()) return rc;
    }
    spoutflush();
    return stopflag;
}

// ---- lists --------------------------------------------------------------------------------------

// The position of the coefficient named like column col in equation eq, or -1; report prints
// the not-found message.
static int lu(const testdf* rec, int eq, int col, int report) {
    keep<int> kind(dynmattype, DM_ESTRESULT);
    // Outside class 7 the equations are the rows of _b and share one set of columns, so the
    // position is computed: column 1 of equation 2 with 4 columns is 1 + 2*4 = 9. This path never
    // returns -1.
    if (rec->cls != 7) {
        matdf b;
        matset("_b", &b);
        return col + eq * b.cols;
    }
    int nbn = 0;
    mstripedf* bn = find_mstripe("_bn", DM_ECOLNAMES, &nbn);
    // In class 7 an equation may lack a coefficient or hold it at another place, so the position
    // cannot be computed. A copy of the name gets the other equation's name and is searched for
    // among all k names; rec->names itself stays unchanged.
    mstripedf e = rec->names[col];
    put_eqname(&e, bn && eq < nbn ? bn[eq].siname : "");
    for (int i = 0; i < rec->k; i++)
        if (cmp_mstripe(&rec->names[i], &e, 2, 0) == 0) return i;
    if (report) {
        c_outlev = LEV_ERROR;
        spout21((std::string(e.eqname) + ":" + e.siname + " not found\n").c_str());
    }
    return -1;
}

// Reads a bracketed equation reference at text[*at] ("[" already there): one equation, or two
// joined by "=" when two is set. 0 or a code.
static int p_reqno(const std::string& text, size_t* at, int* eq1, int* eq2, bool two) {
    size_t close = text.find(']', *at);
    if (close == std::string::npos) return error(RC_SYNTAX);
    std::string inside = text.substr(*at + 1, close - *at - 1);
    *at = close + 1;
    // With two set, text without an equals sign leaves b empty and is refused below as a syntax
    // error. An equals sign is refused when a single equation is expected.
    std::string a = inside, b;
    size_t eqs = inside.find('=');
    if (eqs != std::string::npos) {
        if (!two) return error(RC_SYNTAX);
        a = inside.substr(0, eqs);
        b = inside.substr(eqs + 1);
    }
    a = strtrim(a);
    b = strtrim(b);
    *eq1 = getereqno(a.c_str());
    // A negative number or 32767 from getereqno counts as an unknown equation. The check must come
    // before the number is used, since callers turn it into coefficient positions.
    if (*eq1 < 0 || *eq1 == 32767) return veqnonf(a.c_str());
    if (two) {
        if (b.empty()) return error(RC_SYNTAX);
        *eq2 = getereqno(b.c_str());
        if (*eq2 < 0 || *eq2 == 32767) return veqnonf(b.c_str());
    }
    return 0;
}

// The column of a name among the first k names (exact, else a unique abbreviation), or a code.
static int vfind(const testdf* rec, const std::string& name, int first, int end, int* col) {
    int idx = -1;
    // The search runs over names [first, end), so its index is relative to first and is shifted
    // back before it is returned. Restricting the range is what lets one name stand for different
    // coefficients in different equations.
    int rc = idx_first_mstripe(rec->names + first, end - first, name.c_str(), 1, 0, &idx);
    if (rc) return rc;
    *col = first + idx;
    return 0;
}

namespace {
// One item of a list: its equation (-1 none) and name.
struct itemdf {
    // Stays -1 for a name without a bracket, which tlwrk takes as a request for every equation
    // when the form is 2.
    int eq = -1;
    std::string name;
};
}  // namespace

// Splits a list into items; allowEq: an item may carry its own equation. 0 or a code.
static int items(const std::string& text, bool alloweq, std::vector<itemdf>* out) {
    size_t at = 0;
    // One item is read per turn. "x [a]z _b[w]" gives x without an equation, z with the number of
    // equation a, and w without an equation. An empty text gives no items and returns 0.
    for (;;) {
        while (at < text.size() && text[at] == ' ') at++;
        if (at >= text.size()) return 0;
        itemdf it;
        if (text[at] == '[') {
            if (!alloweq) return error(RC_SYNTAX);
            int e2;
            if (int rc = p_reqno(text, &at, &it.eq, &e2, false)) return rc;
        }
        size_t b = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '[') at++;
        std::string w = text.substr(b, at - b);
        // Behind _b or _coef the bracket holds a coefficient name, not an equation, so its content
        // replaces the word. This test must precede the next one, which refuses any other word
        // with a bracket directly behind it, such as "x[2]".
        if ((w == "_b" || w == "_coef") && at < text.size() && text[at] == '[') {
            size_t close = text.find(']', at);
            if (close == std::string::npos) return error(RC_SYNTAX);
            w = strtrim(text.substr(at + 1, close - at - 1));
            at = close + 1;
        } else if (at < text.size() && text[at] == '[') {
            return error(RC_SYNTAX);
        }
        // The name must follow its equation without a space: "[a] x" ends up here with an empty
        // word and is refused.
        if (w.empty()) return error(RC_SYNTAX);
        it.name = w;
        out->push_back(it);
    }
}

// The number of equations an unqualified name is spread over, at least 1. Class 7 counts the
// equation names, the other classes the rows of _b, which matches how lu computes positions.
static int neqs(const testdf* rec) {
    if (rec->cls == 7) {
        int n = 0;
        return find_mstripe("_bn", DM_ECOLNAMES, &n) ? n : 1;
    }
    keep<int> kind(dynmattype, DM_ESTRESULT);
    matdf b;
    matset("_b", &b);
    return b.rows > 0 ? b.rows : 1;
}

// The column range of equation eq among the names.
static void eqrange(const testdf* rec, int eq, int* first, int* end) {
    *first = 0;
    *end = rec->k;
    // A nonzero return from umlrange gives the empty range [0, 0), over which the loops of tlwrk
    // do nothing. In the other classes the k names serve every equation, so the full range stands.
    if (rec->cls == 7 && umlrange(eq, first, end)) *first = *end = 0;
}

// Turns a list into rows with constant 0. Forms 3 and 5 take every coefficient of an equation,
// forms 2, 4 and 6 the named ones. Rows already in the set are kept, and new ones are appended
// behind them.
static int tlwrk(testdf* rec, const std::string& text, rowsdf* rows, bool* added) {
    const int K = rec->K;
    auto newrow = [&]() -> std::vector<double>& {
        // The returned reference points into the vector and holds just until the next row is
        // appended, which may move the rows. The code below therefore finishes one row before it
        // asks for another.
        rows->emplace_back(static_cast<size_t>(K) + 1, 0.0);
        *added = true;
        return rows->back();
    };
    if (rec->form == 3 || rec->form == 5) {
        size_t at = text.find('[');
        int e1 = 0, e2 = 0;
        if (int rc = p_reqno(text, &at, &e1, &e2, rec->form == 5)) return rc;
        if (text.find_first_not_of(' ', at) != std::string::npos) return error(RC_SYNTAX);
        int f1, l1, f2 = 0, l2 = 0;
        eqrange(rec, e1, &f1, &l1);
        if (rec->form == 5) eqrange(rec, e2, &f2, &l2);
        // This compares the number of coefficients, not their names. Equal counts with different
        // names pass here and are caught by the lookup in the second equation further down.
        if (rec->form == 5 && !rec->common && vernum >= 800 && rec->cls == 7 && l1 - f1 != l2 - f2) {
            c_outlev = LEV_ERROR;
            spoutkdm("{p}variables differ between equations{break}\n");
            spoutkdm("(to test equality of coefficients in common, specify option -common-)\n");
            spoutkdm("{p_end}\n");
            return RC_NOTFOUND;
        }
        for (int c = f1; c < l1; c++) {
            if (!rec->constant && std::strcmp(rec->names[c].siname, "_cons") == 0) continue;
            int p1 = lu(rec, e1, c, 1);
            if (p1 < 0) return RC_NOTFOUND;
            if (rec->form == 3) {
                newrow()[static_cast<size_t>(p1)] = 1;
                continue;
            }
            // The second position is looked up before the row is created, so a coefficient skipped
            // under common leaves no empty row behind. The message is printed just when common is
            // off.
            int p2 = lu(rec, e2, c, !rec->common);
            if (p2 < 0) {
                if (rec->common && vernum >= 800) continue;
                return RC_NOTFOUND;
            }
            std::vector<double>& r = newrow();
            // Adding and subtracting, instead of assigning, matters when both sides name the same
            // equation: the two entries fall on one position and give 1 - 1 = 0 instead of -1.
            r[static_cast<size_t>(p1)] += 1;
            r[static_cast<size_t>(p2)] -= 1;
        }
        return 0;
    }
    int e1 = -1, e2 = -1;
    std::string list = text;
    if (rec->form == 4 || rec->form == 6) {
        size_t at = text.find('[');
        if (int rc = p_reqno(text, &at, &e1, &e2, rec->form == 6)) return rc;
        size_t colon = text.find(':', at);
        list = colon == std::string::npos ? "" : text.substr(colon + 1);
    }
    std::vector<itemdf> its;
    if (int rc = items(list, rec->form == 2, &its)) return rc;
    for (const itemdf& it : its) {
        std::vector<int> eqs;
        // Forms 4 and 6 use the equation of the leading bracket for every item. In form 2 an item
        // uses its own equation, or without one gets a row for each equation.
        if (rec->form != 2)
            eqs.push_back(e1);
        else if (it.eq >= 0)
            eqs.push_back(it.eq);
        else
            for (int e = 0; e < neqs(rec); e++) eqs.push_back(e);
        // A name spread over all equations need not occur in each: in class 7 an equation without
        // it is passed over. With an equation given, the same failed search ends the call.
        bool all = rec->form == 2 && it.eq < 0;
        for (int e : eqs) {
            int f, l;
            eqrange(rec, e, &f, &l);
            int col;
            if (rec->cls == 7) {
                if (int rc = vfind(rec, it.name, f, l, &col)) {
                    if (all) continue;
                    return rc;
                }
            } else if (int rc = vfind(rec, it.name, 0, rec->k, &col)) {
                return rc;
            }
            // In class 7 rec->names spans the equations, so the column found is already the
            // coefficient's position. Elsewhere it is a column within one equation and lu adds the
            // equation's offset.
            int p1 = rec->cls == 7 ? col : lu(rec, e, col, 1);
            if (p1 < 0) return RC_NOTFOUND;
            std::vector<double>& r = newrow();
            r[static_cast<size_t>(p1)] = 1;
            if (rec->form == 6) {
                int p2 = lu(rec, e2, col, 1);
                // The row is half built at this point, but rows is a local set of testlist that is
                // stored only after tlwrk returns 0, so the error leaves the stored matrix as it
                // was.
                if (p2 < 0) return RC_NOTFOUND;
                r[static_cast<size_t>(p2)] -= 1;
            }
        }
    }
    return 0;
}

int testlist(testdf* rec, const std::string& text) {
    if (rec->K > matsize) return error(RC_MATSIZE);
    rowsdf rows;
    // Without accumulate the set starts empty and the store below replaces the earlier rows.
    if (rec->accumulate)
        if (int rc = loadrows(rec, &rows)) return rc;
    size_t before = rows.size();
    bool added = false;
    if (rec->form != 7)
        if (int rc = tlwrk(rec, text, &rows, &added)) return rc;
    if (static_cast<int>(rows.size()) > matsize) return error(RC_MATSIZE);
    // Reached with no rows when the text is of form 7 and nothing was accumulated. With stored
    // rows, form 7 passes and merely shows them again, without a new store.
    if (rows.empty()) return error(RC_NOTEST);
    if (added || rows.size() != before)
        if (int rc = storerows(rec, rows)) return rc;
    if (rec->display) return dspconst(rec, rows);
    return stopflag;
}

// ---- equations ----------------------------------------------------------------------------------

// The position of the coefficient named (with its operator text) among the first k names.
static int getidx(const testdf* rec, const std::string& name, int* pos) {
    for (int i = 0; i < rec->k; i++) {
        // The comparison is exact on operator and name together, for example "L.x", and the first
        // match wins. Unlike vfind it accepts no abbreviation.
        std::string full = rec->names[i].opname[0] ? std::string(rec->names[i].opname) + "." + rec->names[i].siname : rec->names[i].siname;
        if (full == name) {
            *pos = i;
            return 0;
        }
    }
    return regrnotfound(name.c_str());
}

// Runs one program over linear forms and adds (side 0) or subtracts (side 1) its result to row.
static int pseconst(std::vector<double>& row, const exppgmdf* pgm, const testdf* rec, int side) {
    // A stack machine whose values are linear forms: K weights followed by a constant at index K.
    // For 2*x + 3 the literal 2 is (0 | 2) and x is (1 | 0); their product is (2 | 0), and adding
    // 3 gives (2 | 3).
    const int K = rec->K;
    using formdf = std::vector<double>;
    std::vector<formdf> stack;
    auto push = [&]() -> formdf& {
        // The lambda returns a reference and has no way to hand back a code, so it throws; the
        // handler at the end of the loop turns the exception into an ordinary return code.
        if (static_cast<int>(stack.size()) >= matsize) throw rcerror{RC_MATSIZE};
        stack.emplace_back(static_cast<size_t>(K) + 1, 0.0);
        return stack.back();
    };
    auto scalar = [&](const formdf& f) {
        for (int j = 0; j < K; j++)
            if (f[static_cast<size_t>(j)] != 0) return false;
        return true;
    };
    // In these classes a coefficient must be written as a coefficient reference. A bare variable,
    // constant or operated variable is refused as a syntax error.
    bool coefonly = rec->cls == 2 || rec->cls == 4 || rec->cls == 9;
    try {
        for (int w = 0; w <= pgm->lastword;) {
            int op = pgm->words[w];
            int nops = opoperands(op);
            const i16* arg = &pgm->words[w + 1];
            // The position moves past the operands before the switch, so arg still points at this
            // operation's operands while w already stands on the next operation.
            w += 1 + nops;
            switch (op) {
            // Literal operands count from 1, hence the - 1 into systak.
            case OP_LIT: push()[static_cast<size_t>(K)] = systak[arg[0] - 1]; break;
            case OP_VAR:
            case OP_CONS:
            case OP_TSOP: {
                if (coefonly) return error(RC_SYNTAX);
                std::string name = op == OP_CONS ? "_cons" : var_name(op == OP_VAR ? arg[0] : arg[1]);
                if (op == OP_TSOP) name = std::string(&ssystak[arg[0]]) + "." + name;
                int pos = 0;
                if (int rc = getidx(rec, name, &pos)) return rc;
                push()[static_cast<size_t>(pos)] = 1;
                break;
            }
            case OP_COEF: {
                // A reference at 32767 (a coefficient the model does not have) is a zero form.
                formdf& f = push();
                if (arg[0] != 32767 && arg[0] >= 0 && arg[0] < K) f[static_cast<size_t>(arg[0])] = 1;
                if (w <= pgm->lastword && pgm->words[w] == OP_LIT) w += 1 + opoperands(OP_LIT);
                break;
            }
            case OP_ADD:
            case OP_SUB: {
                if (stack.size() < 2) return error(RC_NOTWITHTEST);
                // The top is copied before the pop, since a reference to it would not survive the
                // removal of the element.
                formdf top = stack.back();
                stack.pop_back();
                formdf& below = stack.back();
                for (int j = 0; j <= K; j++) below[static_cast<size_t>(j)] += op == OP_ADD ? top[static_cast<size_t>(j)] : -top[static_cast<size_t>(j)];
                break;
            }
            case OP_MUL: {
                if (stack.size() < 2) return error(RC_NOTWITHTEST);
                formdf top = stack.back();
                stack.pop_back();
                formdf& below = stack.back();
                // A product stays linear if at least one factor has no weights. Two constants take
                // the first branch and are simply multiplied; two factors that both carry
                // coefficients are refused.
                if (scalar(top)) {
                    for (double& x : below) x *= top[static_cast<size_t>(K)];
                } else if (scalar(below)) {
                    double c = below[static_cast<size_t>(K)];
                    below = top;
                    for (double& x : below) x *= c;
                } else {
                    return error(RC_NOTWITHTEST);
                }
                break;
            }
            case OP_DIV: {
                if (stack.size() < 2) return error(RC_NOTWITHTEST);
                formdf top = stack.back();
                stack.pop_back();
                // The divisor must be a nonzero constant: x/2 halves the weights, while 2/x is not
                // linear and is refused.
                if (!scalar(top) || top[static_cast<size_t>(K)] == 0) return error(RC_NOTWITHTEST);
                for (double& x : stack.back()) x /= top[static_cast<size_t>(K)];
                break;
            }
            case OP_NEG:
                if (stack.empty()) return error(RC_NOTWITHTEST);
                for (double& x : stack.back()) x = -x;
                break;
            default: return error(RC_NOTWITHTEST);
            }
        }
    } catch (const rcerror& e) {
        return error(e.rc);
    }
    if (stack.empty()) return error(RC_NOTWITHTEST);
    const formdf& f = stack.front();
    // Weights collect on the left and constants on the right, so the constant takes the opposite
    // sign. For 2*x + 3 = 5, side 0 gives weight 2 and constant -3, then side 1 adds 5: the row
    // reads 2*x = 2.
    double sgn = side == 0 ? 1 : -1;
    for (int j = 0; j < K; j++) row[static_cast<size_t>(j)] += sgn * f[static_cast<size_t>(j)];
    row[static_cast<size_t>(K)] -= sgn * f[static_cast<size_t>(K)];
    return 0;
}

int testexp(testdf* rec, const exppgmdf* left, const exppgmdf* right) {
    if (rec->K >= matsize) return error(RC_MATSIZE);
    // Both programs add into this one row, which must start at zero. A failure in either returns
    // before the stored rows are read or replaced.
    std::vector<double> row(static_cast<size_t>(rec->K) + 1, 0.0);
    if (int rc = pseconst(row, left, rec, 0)) return rc;
    if (int rc = pseconst(row, right, rec, 1)) return rc;
    rowsdf rows;
    if (rec->accumulate)
        if (int rc = loadrows(rec, &rows)) return rc;
    // The appended row must fit before anything is written.
    if (static_cast<int>(rows.size()) >= matsize) return error(RC_MATSIZE);
    rows.push_back(row);
    if (int rc = storerows(rec, rows)) return rc;
    if (rec->display) return dspconst(rec, rows);
    return stopflag;
}

// ---- the Wald test ----------------------------------------------------------------------------------

int useconst(int minimum, const char* matvlc) {
    int cls = leclass();
    // dfr = -1 stands for no residual degrees of freedom and selects the chi2 report below. c
    // scales the stored VCE: the model's mse in classes 1 and 2, otherwise 1.
    double dfr = -1, c = 1;
    int n = 0;
    if (cls == 1 || cls == 2 || cls == 8) {
        s_pa* st = find_spa(&n);
        if (!st) return error(RC_NOESTIMATES);
        dfr = st->df_r;
        c = cls == 8 ? 1 : st->mse;
    } else {
        const char* state = cls == 3 || cls == 4 ? "probit" : cls == 6 || cls == 7 ? "gamma" : cls == 9 ? "manova" : nullptr;
        if (!state || !dmfind(state, DM_ESTRESULT, &n)) return error(RC_NOESTIMATES);
        double d = estval_get_double("df_r");
        dfr = d < misval ? d : -1;
    }
    keep<int> kind(dynmattype, DM_ESTRESULT);
    matdf hb, hr, hv;
    if (!matset("_b", &hb) || !matset("VCE", &hv)) return error(RC_NOTAFTEREST);
    if (!matset("Rr", &hr)) return error(RC_NOTEST);
    std::vector<double> b = matdense(&hb), R = matdense(&hr), V = matdense(&hv);
    const int K = hr.cols - 1, q = hr.rows, nv = hv.rows;
    if (static_cast<int>(b.size()) > matsize || nv > matsize) return error(RC_MATSIZE);
    // The loops below index b and V with the constraint columns, so a constraint matrix wider than
    // either is refused before they read past the end.
    if (K > static_cast<int>(b.size()) || K > nv) return error(RC_CONFORM);
    std::vector<bool> use(static_cast<size_t>(K), true);
    if (minimum) {
        // The sweep works in place and V is needed again for R V R', so it runs on a copy.
        std::vector<double> Vi(V);
        std::vector<int> forced;
        for (int j = 0; j < K; j++) {
            bool zero = true;
            for (int i = 0; i < q; i++)
                if (R[static_cast<size_t>(i) * hr.cols + j] != 0) zero = false;
            // Collects the coefficients that have weight 0 in every constraint; the -1 appended
            // afterwards ends the list.
            if (zero) forced.push_back(j);
        }
        forced.push_back(-1);
        if (int rc = matrin_ld(Vi.data(), nv, 0, nv - 1, forced.data(), -1)) return rc;
        // A coefficient whose diagonal element is 0 after the sweep is left out of R V R' below.
        // Without minimum, every coefficient takes part.
        for (int j = 0; j < K; j++) use[static_cast<size_t>(j)] = Vi[static_cast<size_t>(j) * nv + j] != 0;
    }
    std::vector<double> d(static_cast<size_t>(q)), W(static_cast<size_t>(q) * q);
    auto r = [&](int i, int j) { return R[static_cast<size_t>(i) * hr.cols + j]; };
    for (int i = 0; i < q; i++) {
        double s = r(i, K);
        for (int j = 0; j < K; j++) s -= r(i, j) * b[static_cast<size_t>(j)];
        d[static_cast<size_t>(i)] = s;
    }
    for (int i = 0; i < q; i++)
        for (int m = 0; m <= i; m++) {
            double s = 0;
            for (int a = 0; a < K; a++) {
                if (!use[static_cast<size_t>(a)] || r(i, a) == 0) continue;
                for (int e = 0; e < K; e++)
                    if (use[static_cast<size_t>(e)]) s += r(i, a) * V[static_cast<size_t>(a) * nv + e] * r(m, e);
            }
            W[static_cast<size_t>(i) * q + m] = W[static_cast<size_t>(m) * q + i] = s;
        }
    // This must happen before the inversion, which overwrites W. The stored matrix is multiplied
    // by c, whereas W itself stays unscaled and c enters the statistic later.
    if (matvlc && matvlc[0]) {
        std::vector<double> cw(W);
        for (double& x : cw) x *= c;
        keep<int> k2(dynmattype, DM_MATRIX);
        killusermat(matvlc);
        if (!matstorx(matvlc, MAT_SYMMETRIC, cw.data(), q, 0, q - 1, 0, q - 1)) return error(RC_STOREMEM);
        make_std_mstripe(matvlc, DM_MATRIX);
    }
    if (int rc = matrin_ld(W.data(), q, 0, q - 1, nullptr, -1)) return rc;
    int qk = 0, ndrop = 0;
    for (int i = 0; i < q; i++) {
        // A zero on the diagonal marks a constraint that depends on others. Two identical rows
        // with variance 4 give a matrix of four 4s, and sweeping one leaves 4 - 4*4/4 = 0 for the
        // other. The number shown and stored is the 1-based row.
        if (W[static_cast<size_t>(i) * q + i] == 0) {
            c_outlev = LEV_TEXT;
            spoutf("       Constraint %d dropped\n", i + 1);
            retval_set_scalar(("dropped_" + std::to_string(++ndrop)).c_str(), i + 1);
        } else {
            qk++;
        }
    }
    retval_set_scalar("drop", ndrop ? 1 : 0);
    usresult[3] = qk;
    usresult[5] = dfr;
    // With every constraint dropped there is nothing to divide by: df is 0, the statistic and p
    // are set to missing, and no test is printed.
    if (qk == 0) {
        retval_set_scalar("df", 0);
        if (dfr >= 0) {
            retval_set_scalar("df_r", dfr);
            retval_set_scalar("F", misval);
        } else {
            retval_set_scalar("chi2", misval);
        }
        retval_set_scalar("p", misval);
        usresult[6] = misval;
        return 0;
    }
    double t = 0;
    for (int i = 0; i < q; i++)
        for (int m = 0; m < q; m++) t += d[static_cast<size_t>(i)] * W[static_cast<size_t>(i) * q + m] * d[static_cast<size_t>(m)];
    // The statistic is per constraint and scaled by c: t = 12 with 2 constraints and c = 1.5 gives
    // 12/3 = 4. If c is 0 the result is missing instead of a division by zero.
    double stat = qk * c > 0 ? t / (qk * c) : misval;
    double p;
    c_outlev = LEV_TEXT;
    newline();
    if (dfr < 0) {
        // Multiplying by qk undoes the division above: with c = 1, t = 12 and 2 constraints stat
        // is 6 and chi2 is 12 again. A missing statistic is passed on as missing, not multiplied.
        double chi2 = stat < misval ? stat * qk : misval;
        spoutf("           chi2(%3d) =", qk);
        c_outlev = LEV_RESULT;
        spout21(sreforms("%8.2f", chi2).c_str());
        newline();
        p = chi2tail2(chi2, qk);
        c_outlev = LEV_TEXT;
        spout21("         Prob > chi2 =");
        c_outlev = LEV_RESULT;
        spout21(sreforms("%10.4f", p).c_str());
        retval_set_scalar("chi2", chi2);
        usresult[6] = chi2;
    } else {
        // The degrees of freedom are cut to an integer for the display alone; the p-value and the
        // stored df_r use dfr as it is.
        spoutf("       F(%3d,%6d) =", qk, static_cast<int>(dfr));
        c_outlev = LEV_RESULT;
        spout21(sreforms("%8.2f", stat).c_str());
        newline();
        p = ftail2(stat, qk, dfr);
        c_outlev = LEV_TEXT;
        spout21("            Prob > F =");
        c_outlev = LEV_RESULT;
        spout21(sreforms("%10.4f", p).c_str());
        retval_set_scalar("df_r", dfr);
        retval_set_scalar("F", stat);
        usresult[6] = stat;
    }
    newline();
    newline();
    retval_set_scalar("df", qk);
    retval_set_scalar("p", p);
    return stopflag;
}

}  // namespace dorir
