// The coefficient table (see coeftab.h). Geometry: a 13-column stub (names right-aligned in
// 12 columns and a blank), the bar, then coefficient "%9.0g", 2 blanks, standard error
// "%9.0g", 1 blank, statistic "%8.2f", 3 blanks, p-value "%5.3f", 4 blanks, lower bound
// "%9.0g", 3 blanks, upper bound "%9.0g": the last digit lands in column 78. Labels and rules
// are written at the text level, numbers at the result level, all in zazi.
#include "engine/estimation/framework/coeftab.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/dist/dist.h"
#include "engine/expr/mathfn.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/output/textwidth.h"
#include "engine/parse/options.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

// The dependent variable whose name has not been printed yet. oo_depvar holds it back by one call,
// so that the last name lands on the line of column labels that oo_chdr writes.
std::string lastdep;
// Set while a name line stands open, with its bar written but no newline; oo_rchdr then continues
// that line instead of starting one.
u8 header_in_process = 0;

static const resetter reset_here({lastdep, header_in_process});

// The output level stays at text after the call, so a caller that goes on to write numbers has to
// set LEV_RESULT itself.
static void text(const char* s) {
    c_outlev = LEV_TEXT;
    spoutkdm(s);
}

// Forgets the pending name as well as drawing the rule, since a name left from an earlier table
// would be printed by the next oo_depvar. The rule is 13 + 1 + 64 = 78 columns wide.
void oo_init() {
    lastdep.clear();
    header_in_process = 0;
    text("{hline 13}{c TT}{hline 64}\n");
}

void oo_init_straightline() {
    lastdep.clear();
    header_in_process = 0;
    text("{hline 78}\n");
}

void oo_close() { text("{hline 13}{c BT}{hline 64}\n"); }
void oo_closeplus() { text("{hline 13}{c +}{hline 64}\n"); }
void drawline() { text("{hline 13}{c +}{hline 64}\n"); }

// The straight-line style writes a blank where the bar would be, so the columns after it do not
// move.
void spoutbar(int straight) {
    c_outlev = LEV_TEXT;
    if (straight)
        spout21(" ");
    else
        spoutkdm("{c |}");
}

void oo_stub(const char* name) {
    drawline();
    if (!name || !name[0]) return;
    const char* a = abvar(name, 12);
    c_outlev = LEV_RESULT;
    spout21(a);
    // Fills the stub to 13 columns: "price" is followed by 8 blanks.
    dupblnk(13 - static_cast<int>(std::strlen(a)));
    text("{c |}\n");
}

// Splits "prefix.name" at its first period.
static void splitname(const std::string& full, std::string* prefix, std::string* name) {
    size_t dot = full.find('.');
    if (dot == std::string::npos) {
        prefix->clear();
        *name = full;
    } else {
        *prefix = full.substr(0, dot);
        *name = full.substr(dot + 1);
    }
}

// With several dependent variables the names stack up in the stub. After calls for y1 and y2, y1
// is printed on an open line and y2 waits in lastdep; oo_rchdr puts the variance label on the line
// of y1 and the column labels on that of y2.
void oo_depvar(const char* name) {
    if (!lastdep.empty()) {
        if (header_in_process) newline();
        std::string prefix, nm;
        splitname(lastdep, &prefix, &nm);
        outlongname(nm.c_str(), prefix.empty() ? nullptr : prefix.c_str(), 0);
        header_in_process = 1;
    }
    lastdep = name ? name : "";
}

// The end of a name line: two blanks in the straight-line style, else " {c |}".
static void nameend(int straight) { text(straight ? "  " : " {c |}"); }

// Writes one stub, 12 columns of name, a blank and the bar, and leaves the line open. A prefix
// that does not fit beside the name goes on lines of its own above it. Without lastest_op the
// prefix is ignored.
void outlongname(const char* name, const char* prefix, int straight) {
    std::string nm = abvar(name, 12);
    int L = tw_width(nm);
    c_outlev = LEV_TEXT;
    if (!lastest_op) {
        spout21((tw_pad(nm, 12, 1) + " ").c_str());
        spoutbar(straight);
        return;
    }
    if (!prefix || !prefix[0]) {
        dupblnk(12 - L);
        spout21(nm.c_str());
        nameend(straight);
        return;
    }
    std::string pre = prefix;
    for (;;) {
        int n = tw_width(pre);
        // The 1 is the period: "L2" and "gdp" need 2 + 1 + 3 = 6 columns, so 6 blanks go in front.
        if (n + 1 + L <= 12) {
            dupblnk(12 - (n + 1 + L));
            spout21((pre + "." + nm).c_str());
            nameend(straight);
            return;
        }
        // The prefix fits on a line but not together with the name. It stands at the left with its
        // period, which is dropped when the prefix fills all 12 columns; the blanks then bring the
        // line to column 13, where the bar follows.
        if (n <= 12) {
            spout21(pre.c_str());
            if (n != 12) spout21(".");
            if (!straight) {
                dupblnk(13 - (n + (n != 12 ? 1 : 0)));
                text("{c |}");
            }
            newline();
            dupblnk(12 - L);
            spout21(nm.c_str());
            blnk();
            spoutbar(straight);
            return;
        }
        // A prefix wider than the stub is written 12 columns at a time. With 20 columns the first
        // pass prints 12, and the second treats the other 8 as an ordinary prefix.
        const size_t cut = tw_cut(pre, 12);
        spout21(pre.substr(0, cut).c_str());
        blnk();
        spoutbar(straight);
        newline();
        pre = pre.substr(cut);
    }
}

std::string levelstr() {
    char b[32];
    cistrofz(b, cilevel);
    // The decimal comma replaces a period in third place, after two whole digits: "97.5" becomes
    // "97,5", while "95" has nothing to replace.
    if (dorir_dpc && std::strlen(b) > 2 && b[2] == '.') b[2] = ',';
    return b;
}

// The df argument also selects the layout: 0 or more labels the statistic t, a negative value z,
// and -2 leaves out everything after the coefficient label. With beta set the last heading is
// "Beta" instead of the confidence interval.
void oo_rchdr(int df, const char* label, const char* name, const char* prefix, int straight, int beta) {
    char letter = df < 0 ? 'z' : 't';
    char vce[250];
    estval_use_vcetype(vce);
    c_outlev = LEV_TEXT;
    if (vce[0]) {
        if (!header_in_process) {
            dupblnk(13);
            spoutbar(straight);
        }
        // Centres the variance label over "Std. Err.", which takes columns 15 to 23 after the bar.
        // "Robust" gets 18 - 3 = 15 blanks and takes columns 16 to 21.
        dupblnk(18 - static_cast<int>(std::strlen(vce)) / 2);
        spout21(vce);
        newline();
    } else if (header_in_process) {
        newline();
    }
    outlongname(name, prefix, straight);
    c_outlev = LEV_TEXT;
    spoutf("%11s", label);
    if (df != -2) {
        spoutf("   Std. Err.      %c    P>|%c|", letter, letter);
        if (beta) {
            dupblnk(21);
            spout21("Beta");
        } else {
            std::string lv = levelstr();
            // Longer levels get fewer blanks, so the heading keeps its right edge: 5 blanks and
            // "[95% Conf. Interval]" take 25 columns, as do 3 blanks and the text with 97.5. The
            // 21 blanks before "Beta" lead to the same edge.
            dupblnk(7 - static_cast<int>(lv.size()));
            spoutf("[%s%% Conf. Interval]", lv.c_str());
        }
    }
    newline();
}

void oo_chdr(const char* label) {
    double d = estval_get_double("df_r");
    // A missing df_r means that there are no residual degrees of freedom, and the table uses the
    // normal distribution.
    int df = d >= misval ? -1 : static_cast<int>(d);
    std::string prefix, name;
    splitname(lastdep, &prefix, &name);
    oo_rchdr(df, label, name.c_str(), prefix.empty() ? nullptr : prefix.c_str(), 0, 0);
}

void oo_chdr_noV(const char* label) {
    std::string prefix, name;
    splitname(lastdep, &prefix, &name);
    oo_rchdr(-2, label, name.c_str(), prefix.empty() ? nullptr : prefix.c_str(), 0, 0);
}

void old_oo_chdr(int df, const char* label) { oo_rchdr(df, label, lastdep.c_str(), nullptr, 0, 0); }

// The caller sets r->crit and r->df beforehand; the other fields are filled here. The test and the
// limits are worked out on the scale of b and converted afterwards, so eform changes neither the
// statistic nor the p-value.
void fillcoef(int eform, coefrowdf* r, double b, double var) {
    r->se = r->stat = r->pval = r->lower = r->upper = misval;
    r->coef = eform ? std::exp(b) : b;
    // Written as a negation so that a variance that is not a number is caught along with zero and
    // negative ones. Such a row keeps its coefficient and has everything else missing.
    if (!(var > 0) || var >= misval) {
        if (eform && !(r->coef < misval)) r->coef = misval;
        return;
    }
    double s = std::sqrt(var);
    r->stat = b / s;
    r->pval = r->df < 0 ? 2 * stnormal(-std::fabs(r->stat)) : ttest2(r->stat, r->df);
    // Has to come after the p-value, which is computed from the true statistic; a value this large
    // would not fit the %8.2f column.
    if (std::fabs(r->stat) > 9999) r->stat = misval;
    if (r->crit < misval) {
        r->lower = b - r->crit * s;
        r->upper = b + r->crit * s;
    }
    if (eform) {
        if (r->coef < misval && std::isfinite(r->coef)) {
            // The standard error of exp(b) is approximated as exp(b) * s, while the limits are the
            // exponentiated limits of b, so the interval is not symmetric. For b = 0.6931, s = 0.1
            // and crit = 1.96 the row reads 2, 0.2, 1.644 and 2.433.
            r->se = r->coef * s;
            if (r->lower < misval) r->lower = std::exp(r->lower);
            if (r->upper < misval) r->upper = std::exp(r->upper);
        } else {
            // exp(b) overflowed; the statistic and p-value computed from b remain.
            r->coef = r->se = r->lower = r->upper = misval;
        }
    } else {
        r->se = s;
    }
}

// ---- row stubs: a name right-aligned before the bar, operators on lines of their own -------------

namespace {

struct stubname {
    std::string eq, op, name;
};

// Tells whether the stubs need operator lines. A matrix stripe goes by lastest_op; a variable list
// needs them as soon as one of its first count variables has a recipe.
bool usesops(const mstripedf* stripe, int count) {
    if (stripe) return lastest_op != 0;
    if (!recipeheap_next) return false;
    for (int i = 0; i < count; i++)
        if (realrcp(i)) return true;
    return false;
}

// Brings both sources of names into one form, so that divarstub need not tell them apart. eq stays
// empty for a variable list.
stubname nameof(const mstripedf* stripe, int i) {
    stubname s;
    if (stripe) {
        char eq[64] = "", op[64] = "", name[64] = "";
        get_eqname_mstripe(stripe, i, eq);
        get_opname_mstripe(stripe, i, op);
        get_siname_mstripe(stripe, i, "c", name);
        s.eq = eq;
        s.op = op;
        s.name = name;
        return s;
    }
    s.name = var_name(realvarlist(i));
    if (const rcpdf* r = realrcp(i)) s.op = rcpstr(r, 0);
    return s;
}

void nameline(const std::string& name, int width) {
    const char* ab = abvar(name.c_str(), 12);
    // width counts the blank and the bar too, so a width of 14 leaves 12 columns for the name.
    int pad = width - 2 - tw_width(ab, std::strlen(ab));
    dupblnk(pad > 0 ? pad : 0);
    spout21(ab);
    spoutkdm(" {c |}");
}

// The operator is left out on purpose: rows that differ in nothing else form a group under one
// name line.
bool alike(const stubname& a, const stubname& b) { return a.eq == b.eq && a.name == b.name; }

}  // namespace

void display_operator(const char* op, int width) {
    // An empty operator, the plain variable within a group, is shown as "--.", and a bare letter
    // gets its implied 1, so that "L" appears as "L1.".
    std::string t = *op ? op : "--";
    if (t == "D" || t == "F" || t == "L" || t == "S") t += "1";
    // The 3 columns are the period, the blank and the bar. At width 14, "L1" gets 9 blanks.
    int room = width - static_cast<int>(t.size()) - 3;
    if (room >= 0) {
        dupblnk(room);
        spout21((t + ".").c_str());
        spoutkdm(" {c |}");
        return;
    }
    // Each full piece has a blank before it and two after it, then the bar, which leaves width - 4
    // characters. At width 14 an operator of 25 characters is split into 10, 10 and 5, and the
    // period follows the last piece.
    size_t piece = static_cast<size_t>(width > 4 ? width - 4 : 1);
    while (t.size() > piece) {
        blnk();
        spout21(t.substr(0, piece).c_str());
        blnk();
        spoutkdm(" {c |}\n");
        t.erase(0, piece);
    }
    int pad = width - 3 - static_cast<int>(t.size());
    dupblnk(pad > 0 ? pad : 0);
    spout21((t + ".").c_str());
    spoutkdm(" {c |}");
}

// Writes the stub of row i and leaves its last line open for the numbers. Neighbouring rows with
// the same name share one name line: gdp, L.gdp and L2.gdp give the lines "gdp", "--.", "L1." and
// "L2.". The rows have to be printed in order, since a later row of a group relies on the name
// line written for the first.
void divarstub(const mstripedf* stripe, int i, int count, int width) {
    if (!stripe && count == -1) count = lnvar;
    stubname me = nameof(stripe, i);
    if (!usesops(stripe, count)) {
        nameline(me.name, width);
        return;
    }
    bool likeprev = i > 0 && alike(nameof(stripe, i - 1), me);
    bool likenext = i + 1 < count && alike(nameof(stripe, i + 1), me);
    // A row with no such neighbour gets an operator line only if it has an operator.
    if (!likeprev && !likenext) {
        nameline(me.name, width);
        if (me.op.empty()) return;
        newline();
        display_operator(me.op.c_str(), width);
        return;
    }
    if (!likeprev) {
        nameline(me.name, width);
        newline();
    }
    display_operator(me.op.c_str(), width);
}


// A plain "offset" result takes precedence over the numbered ones, which count from 1: eq = 0 and
// eq = -1 both look for offset1, eq = 1 for offset2. A value such as "ln(pop)" is reported as the
// exposure pop, with *isexp set. The string is empty when nothing is found.
std::string getoffsetstr(int* isexp, int eq) {
    char buf[250] = "";
    *isexp = 0;
    if (estval_find("offset") == RFOUND_MACRO) {
        retval_get_as_string(buf, sizeof buf);
    } else {
        std::string nm = "offset" + std::to_string(eq == -1 ? 1 : eq + 1);
        if (estval_find(nm.c_str()) == RFOUND_MACRO) retval_get_as_string(buf, sizeof buf);
    }
    std::string t = strtrim(buf);
    if (t.compare(0, 3, "ln(") == 0) {
        size_t close = t.find(')');
        t = strtrim(t.substr(3, close == std::string::npos ? std::string::npos : close - 3));
        *isexp = 1;
    }
    return t;
}

void outputoffset(int eq) {
    int isexp;
    std::string name = getoffsetstr(&isexp, eq);
    if (name.empty()) return;
    std::string a = abvar(name.c_str(), 12);
    c_outlev = LEV_TEXT;
    spout21(tw_pad(a, 12, lastest_op ? -1 : 1).c_str());
    text(" {c |}");
    // Both labels are 11 columns wide and so end flush with the coefficients, which take 2 blanks
    // and 9 columns. They also end the line.
    spout21(isexp ? " (exposure)\n" : "   (offset)\n");
}

// Prints the coefficient rows first to end - 1 of equation row. first = -1 stands for the whole
// vector, whose last nanc entries are ancillary parameters. Without hasV the coefficients stand
// alone.
int old_oo_ccoef2(int eform, int nanc, int df, int row, int first, int end, int offeq, int hasV) {
    keep<int> kind(dynmattype, DM_ESTRESULT);
    matdf V{}, b{};
    if (hasV) matset("VCE", &V);
    matset("_b", &b);
    int n = 0;
    mstripedf* stripe = find_mstripe("colnames", DM_ECOLNAMES, &n);
    if (!stripe) return RC_STOREMEM;
    int a = -1;
    if (first == -1) {
        first = 0;
        // With n = 7 and nanc = 2, eform ends the table after row 4, since the ancillary
        // parameters are not exponentiated; otherwise all 7 rows are printed and the ancillary
        // block starts at a = 5.
        if (eform) {
            end = n - nanc;
        } else {
            end = n;
            if (nanc > 0) a = n - nanc;
        }
    }
    double crit = misval;
    if (hasV)
        crit = df < 0 ? inormal(1 - (1 - cilevel / 100) / 2) : invttest2(cilevel / 100, df);
    else
        df = -1;
    bool ancseen = false;
    for (int i = first; i < end; i++) {
        bool anc = a >= 0 && i >= a;
        // The offset belongs to the main coefficients and so goes above the rule; ancseen keeps it
        // from being printed again after the loop.
        if (anc && i == a) {
            outputoffset(offeq);
            drawline();
            ancseen = true;
        }
        char nm[40];
        nameel_mstripe(stripe, i, nm);
        if (eform && std::strcmp(nm, "_cons") == 0) continue;
        divarstub(stripe, i, end, 14);
        c_outlev = LEV_TEXT;
        spout21("  ");
        if (hasV && b.obj) {
            // The variance matrix runs through the equations one after the other, so row 1, column
            // 2 of a _b with 4 columns has its variance at position 6. A position beyond the
            // matrix gives variance 0, which fillcoef turns into a row without a standard error.
            int col = row * b.cols + i;
            double var = col < V.rows ? matel(&V, col, col) : 0;
            double bv = matel(&b, row, i);
            coefrowdf r{};
            r.crit = crit;
            r.df = df;
            fillcoef(eform, &r, bv, var);
            c_outlev = LEV_RESULT;
            if (r.coef == 0 && r.se >= misval) {
                spout21("(dropped)");
            } else {
                reformsb("%9.0g", 2, r.coef);
                reformsb("%9.0g", 1, r.se);
                if (!anc) {
                    reformsb("%8.2f", 3, r.stat);
                    reformsb("%5.3f", 4, r.pval);
                    reformsb("%9.0g", 3, r.lower);
                    reformsb("%9.0g", 0, r.upper);
                } else if (i == a) {
                    c_outlev = LEV_TEXT;
                    bool plural = i + 1 < end;
                    // The blanks make up for the plural s, so both captions end in the same
                    // column: 9 + 22 = 10 + 21.
                    dupblnk(plural ? 9 : 10);
                    spout21(plural ? "(Ancillary parameters)" : "(Ancillary parameter)");
                }
            }
        } else if (b.obj) {
            c_outlev = LEV_RESULT;
            reformsb("%9.0g", 2, matel(&b, row, i));
        }
        newline();
        if (stopflag) return 1;
    }
    if (!ancseen) outputoffset(offeq);
    return stopflag;
}

int oo_ccoef2(int eform, int nanc, int row, int first, int end, int offeq, int hasV) {
    int df = -1;
    if (hasV) {
        double d = estval_get_double("df_r");
        if (d < misval) df = static_cast<int>(d);
    }
    return old_oo_ccoef2(eform, nanc, df, row, first, end, offeq, hasV);
}

// Prints the whole vector and looks up the offset under the equation's own number.
int oo_ccoef(int eform, int nanc, int row) { return oo_ccoef2(eform, nanc, row, -1, -1, row, 1); }

int old_oo_ccoef(int eform, int nanc, int df, int row) { return old_oo_ccoef2(eform, nanc, df, row, -1, -1, 0, 1); }

void reformsb(const char* fmt, int n, double x) {
    spout21(sreforms(fmt, x).c_str());
    dupblnk(n);
}

// Returns the columns written, the leading blank and the closing parenthesis included, so that
// oo_ml2 can pad up to its right-hand block.
int prtol(double x) {
    std::string t = " " + strtrim(sreforms("%9.0g", x)) + ")";
    spout21(t.c_str());
    return static_cast<int>(t.size());
}

int displayll(const char* label, double x) {
    std::string l = label;
    if (!l.empty()) l[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(l[0])));
    c_outlev = LEV_TEXT;
    spout21((l + " = ").c_str());
    c_outlev = LEV_RESULT;
    std::string v = sreforms("%10.0g", x);
    spout21(v.c_str());
    // The width goes back to the caller, which fills the line up to column 50.
    return static_cast<int>(l.size() + 3 + v.size());
}

void oo_ml1(const s_qdv* rec, const char* title) {
    c_outlev = LEV_TEXT;
    newline();
    int col = 0;
    // On these two codes the title moves to a line of its own, because the notice takes its place.
    // Its 24 columns count the visible text without the markup.
    if (rec->conv == 3 || rec->conv == 4) {
        if (title && title[0]) {
            spout21(title);
            newline();
        }
        spoutkdm("{bf:convergence not achieved}");
        col = 24;
    } else if (title && title[0]) {
        spout21(title);
        col = static_cast<int>(std::strlen(title));
    }
    dupblnk(50 - col);
    spout21("Number of obs   = ");
    c_outlev = LEV_RESULT;
    spoutf("%10d", rec->N);
    newline();
}

void oo_ml2(const s_qdv* rec) {
    double stat = estval_get_double("chi2");
    if (stat >= misval) stat = estval_get_double("F");
    double dm = estval_get_double("df_m");
    int df = dm < misval ? static_cast<int>(dm) : 0;
    bool pseudo = estval_find("r2_p") == RFOUND_SCALAR;
    char ctype[250] = "";
    if (estval_find("chi2type") == RFOUND_MACRO) retval_get_as_string(ctype, sizeof ctype);
    // A Wald test without a usable statistic turns its label into a help link. The brace opened
    // before the label is closed after "chi2(df)", so both places have to test the same flag.
    bool wald = std::strcmp(ctype, "Wald") == 0 && stat >= misval;
    c_outlev = LEV_TEXT;
    int col = 0;
    char b[64];
    switch (rec->conv) {
    case 1:
        if (rec->tolgiven) {
            spout21("(coefficient tolerance");
            col = 22 + prtol(rec->tol);
        }
        break;
    case 2:
        if (rec->ltolgiven) {
            spout21("(log-likelihood tolerance");
            col = 25 + prtol(rec->ltol);
        }
        break;
    case 3:
        std::snprintf(b, sizeof b, "(stopped after %d iterations)", rec->iter);
        spout21(b);
        col = static_cast<int>(std::strlen(b));
        break;
    case 4:
        spout21("(estimated coefficients questionable)");
        col = 37;
        break;
    default: break;
    }
    dupblnk(50 - col);
    if (wald) spoutkdm("{help j_robustsingular:");
    int w = 0;
    if (ctype[0]) {
        spout21(ctype);
        blnk();
        w = static_cast<int>(std::strlen(ctype)) + 1;
    }
    std::snprintf(b, sizeof b, "%d", df);
    int n = static_cast<int>(std::strlen(b));
    spout21("chi2(");
    spout21(b);
    spoutkdm(wald ? ")}" : ")");
    // Keeps the equals sign under that of "Number of obs". For type "LR" and 3 degrees of freedom,
    // w = 3 and n = 1 leave 6 blanks, and the label takes 16 columns.
    dupblnk(10 - n - w);
    spout21("= ");
    c_outlev = LEV_RESULT;
    spout21(sreforms(std::fabs(stat) > 10000000 && stat < misval ? "%10.0e" : "%10.2f", stat).c_str());
    newline();
    double p = chi2tail2(stat, df);
    // With a pseudo R2 the probability gets a line of its own and the R2 stands beside the log
    // likelihood; without one the probability takes that place.
    if (pseudo) {
        c_outlev = LEV_TEXT;
        dupblnk(50);
        spout21("Prob > chi2     = ");
        c_outlev = LEV_RESULT;
        spout21(sreforms("%10.4f", p).c_str());
        newline();
        int used = displayll(rec->crittype[0] ? rec->crittype : "log likelihood", rec->ll);
        c_outlev = LEV_TEXT;
        dupblnk(50 - used);
        spout21("Pseudo R2       = ");
        double r2p = estval_get_double("r2_p");
        c_outlev = LEV_RESULT;
        spout21(sreforms(std::fabs(r2p) > 1000 && r2p < misval ? "%10.0e" : "%10.4f", r2p).c_str());
    } else {
        int used = displayll(rec->crittype[0] ? rec->crittype : "log likelihood", rec->ll);
        c_outlev = LEV_TEXT;
        dupblnk(50 - used);
        spout21("Prob > chi2     = ");
        c_outlev = LEV_RESULT;
        spout21(sreforms("%10.4f", p).c_str());
    }
    newline();
    newline();
}

}  // namespace dorir
