// After an anova fit: the test of model terms (test a, test a / b|a, test a b*c), the
// symbolic report of how the parameters enter a hypothesis (test a, symbolic; test,
// symbolic), and the covariate vector of an observation for predict.
//   test term [term ...] [/ term [term ...]] [, symbolic]
//   version 5: test term [term ...] [, error(term [term ...]) symbolic]
#include <algorithm>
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
#include "engine/base/version.h"
#include "engine/base/reset.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/linear/anova.h"
#include "engine/estimation/linear/manova.h"
#include "engine/matrix/matexpr.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {
// One parsed test request. refute loads m and vn first, and refprse then fills the rest. The
// variable numbers in tested and errs are positions in vn. haserr means the request names its own
// error terms; without it the test is taken against the residual.
struct refdf {
    anova_struct m;
    std::vector<std::string> vn;
    anotdf tested, errs;
    bool symbolic = false, noterms = false, haserr = false;
};
}  // namespace

// The model variable a name stands for: an exact name, else the one name it abbreviates.
static int findname(const refdf& r, const char* tok, int* idx) {
    // An exact match returns at once, so with variables a and ab the name a is not ambiguous. With
    // ab and ac, the prefix a counts two matches and fails. idx is written on success alone.
    int found = -1, n = 0;
    for (int i = 0; i < static_cast<int>(r.vn.size()); i++) {
        const std::string& v = r.vn[static_cast<size_t>(i)];
        if (v == tok) {
            *idx = i;
            return 0;
        }
        if (v.compare(0, std::strlen(tok), tok) == 0) {
            found = i;
            n++;
        }
    }
    if (n > 1) return error2(NAME_AMBIGUOUS, tok);
    if (n == 0) {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21(("anova variable " + std::string(tok) + " not found\n").c_str());
        return RC_NOTFOUND;
    }
    *idx = found;
    return 0;
}

// The end of the text, a slash or a keyword closes a term list. doterms puts that token back, so
// its caller decides whether it is allowed there.
static bool iskeyorslash(const char* t) { return !*t || t[0] == '/' || iskey(t); }

// Terms up to a keyword or "/" into set.
static int doterms(const refdf& r, anotdf* set) {
    *set = anotdf{};
    // One pass of the outer loop reads one term, and the inner loop reads its variables. With
    // variables a, b, c the text "a b*c" gives tvars 0 1 2, tops 0 1 0, ends 1 3 and nt 2: an end
    // is the position just past the term's last variable.
    for (;;) {
        const char* t = gettok(prsevar);
        if (iskeyorslash(t)) {
            ungettok();
            break;
        }
        for (;;) {
            int idx = 0;
            if (int rc = findname(r, t, &idx)) return rc;
            set->tvars.push_back(static_cast<i16>(idx));
            // The operator is stored with the variable on its left, 1 for * and 2 for |. It starts
            // at 0, which stays when no operator follows and so marks the last variable of a term.
            set->tops.push_back(0);
            const char* op = gettok(prsevar);
            if (std::strcmp(op, "*") == 0 || std::strcmp(op, "|") == 0) {
                set->tops.back() = op[0] == '*' ? 1 : 2;
                t = gettok(prsevar);
                // An operator must be followed by another variable, so "a*" and "a* /" are syntax
                // errors.
                if (iskeyorslash(t)) return error(RC_SYNTAX);
                continue;
            }
            ungettok();
            break;
        }
        set->ends.push_back(static_cast<int>(set->tvars.size()));
        set->nt++;
    }
    // An empty list is refused here, which also covers a slash with nothing after it. A request
    // with no terms at all must therefore be recognised before doterms is called.
    if (set->nt == 0) return error(RC_SYNTAX);
    anoinitt(set);
    return anoverit(r.m, set);
}

// Takes the rest of the command from the current token and splits it at the first comma. The
// options are read first, because they decide how the terms are treated; the tokenizer is then
// pointed at the part before the comma.
static int refprse(refdf* r) {
    const char* line = wheretok();
    std::string text = line;
    std::string first = strtrim(text);
    if (!first.empty() && first[0] == '/') return error(RC_SYNTAX);
    // Options after the first keyword (a comma).
    size_t comma = text.find(',');
    std::string model = comma == std::string::npos ? text : text.substr(0, comma);
    std::string opts = comma == std::string::npos ? "" : text.substr(comma);
    noptn = 0;
    opable = ABLE_OPTIONAL;
    settok(opts.data());
    if (!opts.empty()) {
        gettok(prseopt);
        if (int rc = proption()) return rc;
    }
    r->symbolic = findopt("symbolic", 1, 0);
    // Before version 6 the error terms are the option error(terms); from version 6 they
    // follow a slash.
    std::string errterms;
    if (vernum < 600) {
        std::vector<char> arg(static_cast<size_t>(macrolen));
        findargasis("error", 1, arg.data(), macrolen);
        r->haserr = lastio != 0;
        errterms = arg.data();
    }
    if (int rc = chkopt()) return rc;
    if (vernum >= 600) r->haserr = model.find('/') != std::string::npos;
    // The symbolic report works from the tested terms alone, so it cannot be combined with error
    // terms, whichever syntax supplied them.
    if (r->symbolic && r->haserr) return error(RC_SYNTAX);
    settok(model.data());
    // Looks one token ahead and puts it back, so that doterms still starts at the first term.
    const char* t = gettok(prsevar);
    ungettok();
    if (!*t) {
        if (r->haserr) return error(RC_SYNTAX);
        r->noterms = true;
        return 0;
    }
    if (t[0] == '/') return error(RC_SYNTAX);
    if (int rc = doterms(*r, &r->tested)) return rc;
    if (r->haserr && vernum >= 600) {
        gettok(prsevar);  // the slash
        if (int rc = doterms(*r, &r->errs)) return rc;
    }
    // Nothing may follow the terms: a slash before version 6 (whose error terms come from
    // error()) or an if would otherwise be dropped, and the test taken against the residual.
    if (*gettok(prsevar)) return error(RC_SYNTAX);
    if (r->haserr && vernum < 600) {
        settok(errterms.data());
        if (int rc = doterms(*r, &r->errs)) return rc;
        if (*gettok(prsevar)) return error(RC_SYNTAX);
    }
    return 0;
}

// The stub of a term set in up to four lines of the width (names abbreviated to 11).
static void sethdr(const refdf& r, const anotdf& set, int width, std::string lines[4]) {
    // A piece moves to the next line when it would bring the current one to width or beyond. With
    // width 25, two 11-column names each followed by an operator take 24 columns and fit; a third
    // name starts a new line. A name too wide for an empty line is still put there, which keeps
    // the loop moving.
    for (int i = 0; i < 4; i++) lines[i].clear();
    int at = 0, from = 0;
    for (int t = 0; t < set.nt; t++) {
        int to = set.ends[static_cast<size_t>(t)];
        for (int i = from; i < to; i++) {
            std::string nm = abvar(r.vn[static_cast<size_t>(set.tvars[static_cast<size_t>(i)])].c_str(), 11);
            u8 op = i < to - 1 ? set.tops[static_cast<size_t>(i)] : 0;
            if (tw_width(lines[at]) + tw_width(nm) + (op ? 1 : 0) >= width && !lines[at].empty()) {
                if (lines[at].back() == ' ') lines[at].pop_back();
                if (at == 3) {
                    // The fourth line is replaced as a whole, not extended, when more text would
                    // need a fifth.
                    lines[3] = "etc.";
                    return;
                }
                at++;
            }
            lines[at] += nm;
            if (op == 1) lines[at] += "*";
            if (op == 2) lines[at] += "|";
        }
        if (t < set.nt - 1) lines[at] += " ";
        from = to;
    }
}

static int stubwidth(const std::string lines[4]) {
    size_t w = 0;
    for (int i = 0; i < 4; i++) w = std::max(w, lines[i].size());
    return static_cast<int>(w);
}

// anotest receives no term set, so it must directly follow the anohypo call that builds its
// hypothesis. The tested terms go through both calls before the error terms do.
static int reftest(refdf* r) {
    int k;
    s_pa* p = find_spa(&k);
    if (!p) return error(RC_NOESTIMATES);
    s_pa st = *p;
    if (k > matsize) return error(RC_MATSIZE);
    double mse = st.df_r > 0 ? st.rss / st.df_r : 0;
    double ss, F, sse = st.rss;
    // sse and dfe start as the residual figures of the fit. They stay so unless explicit error
    // terms replace them below.
    int df, n, dfe = st.df_r;
    if (int rc = anohypo(r->m, r->tested, &n)) return rc;
    if (int rc = anotest(&ss, &F, &df, mse)) return rc;
    std::string stub[4], estub[4];
    sethdr(*r, r->tested, 25, stub);
    int w = std::max(10, stubwidth(stub));
    if (r->haserr) {
        double Fe;
        if (int rc = anohypo(r->m, r->errs, &n)) return rc;
        if (int rc = anotest(&sse, &Fe, &dfe, mse)) return rc;
        // The F of the first anotest call, taken against the residual mean square, is replaced by
        // the ratio of the two mean squares. With ss 30 on 2 and sse 40 on 8 degrees of freedom it
        // is 15 / 5 = 3. A zero divisor or a missing sum of squares gives a missing F.
        F = df != 0 && dfe != 0 && sse != 0 && sse < misval && ss < misval ? ss / df / (sse / dfe) : misval;
        sethdr(*r, r->errs, 25, estub);
        w = std::max(w, stubwidth(estub));
    } else {
        estub[0] = "Residual";
    }
    if (int rc = pollbreak()) return rc;
    const int dfw = anodfw(std::max(df, dfe));
    if (prtot(1, w + 1, dfw)) return 1;
    anoline(stub, df, dfe, ss, F, dfw);
    anoline(estub, dfe, dfe, sse, misval, dfw);
    double vals[5] = {ss, static_cast<double>(df), sse, static_cast<double>(dfe), F};
    const char* names[5] = {"ss", "df", "rss", "df_r", "F"};
    for (int i = 0; i < 5; i++) {
        if (int rc = retval_set_scalar(names[i], vals[i])) return rc;
        // The same five figures go to slots 2 to 6 of usresult, in the order of names, so
        // reordering the arrays changes what those slots hold.
        usresult[2 + i] = vals[i];
    }
    return pollbreak();
}

// ---- the symbolic report ----------------------------------------------------------------------

namespace {
// One matrix entry prepared for printing. mag is the absolute value, with the sign kept in neg,
// and recip tells 1/n from n where both have the same code.
struct coefdf {
    double mag;
    int code;  // 0 zero, n an integer or reciprocal, -1 any other value
    bool neg;
    bool recip;
};
}  // namespace

// Rounds to the nearest integer and accepts it within 1e-5: 2.999999 gives 3, while 2.5 gives 0.
// Callers pass non-negative values, and 0 means that the value is no usable integer.
static int intcode(double v) {
    double g = std::trunc(v + 0.5);
    return std::fabs(g - v) < 1e-5 && g >= 1 && g < 32000 ? static_cast<int>(g) : 0;
}

// Values under 1e-5 in size count as zero. -0.5 becomes code 2 with neg and recip set; 0.4 has the
// inverse 2.5 and stays a general value with code -1. mag takes the rounded value, so that symline
// can compare magnitudes exactly.
static coefdf setval(double v) {
    coefdf c{0, 0, v < 0, false};
    if (c.neg) v = -v;
    if (v < 1e-5) return c;
    if (int g = intcode(v)) {
        c.code = g;
        c.mag = g;
        return c;
    }
    if (v < 1)
        if (int n = intcode(1 / v)) {
            c.code = n;
            c.mag = 1.0 / n;
            c.recip = true;
            return c;
        }
    c.code = -1;
    c.mag = v;
    return c;
}

// The combination of one column over the rows, as text.
static std::string symline(const std::vector<double>& M, int k, int col, int rows, const std::vector<int>& labels) {
    std::vector<coefdf> c;
    // M is stored row by row with k entries to a row, so this picks the entry of column col from
    // row i.
    for (int i = 0; i < rows; i++) c.push_back(setval(M[static_cast<size_t>(i) * k + col]));
    std::string out;
    bool first = true;
    // Rows of equal magnitude are gathered behind one factor. Entries 0.5, 0, -0.5, 1 with labels
    // 1 to 4 print as "1/2 (r1-r3) + r4" after a leading space: the zero row is passed over, and
    // the 1 ends the group.
    for (int i = 0; i < rows;) {
        if (c[static_cast<size_t>(i)].code == 0) {
            i++;
            continue;
        }
        const coefdf& a = c[static_cast<size_t>(i)];
        int end = i;  // last non-zero row of the group
        // A coefficient of plus one starts no group, so entries 1, 1 print as "r1 + r2" without
        // brackets. Minus one does start a group: -1, 1 prints as "-(r1-r2)".
        if (!(a.code == 1 && !a.neg && !a.recip)) {
            for (int j = i + 1; j < rows; j++) {
                const coefdf& b = c[static_cast<size_t>(j)];
                if (b.code == 0) continue;
                if (b.mag != a.mag) break;
                end = j;
            }
        }
        if (!first) out += " ";
        if (a.neg)
            out += first ? "-" : "- ";
        else
            out += first ? " " : "+ ";
        if (a.code != 1) {
            if (a.code == -1) {
                out += sreforms("%8.0g", a.mag);
            } else {
                if (a.recip) out += "1/";
                out += std::to_string(a.code);
            }
            out += " ";
        }
        bool many = false;
        for (int j = i + 1; j <= end; j++)
            if (c[static_cast<size_t>(j)].code) many = true;
        if (many) out += "(";
        out += "r" + std::to_string(labels[static_cast<size_t>(i)]);
        for (int j = i + 1; j <= end; j++) {
            const coefdf& b = c[static_cast<size_t>(j)];
            if (!b.code) continue;
            // The sign inside the brackets is relative to the group's first row, whose own sign
            // already stands in front of the bracket.
            out += (b.neg != a.neg) ? "-" : "+";
            out += "r" + std::to_string(labels[static_cast<size_t>(j)]);
        }
        if (many) out += ")";
        first = false;
        i = end + 1;
    }
    return first ? "0" : out;
}

static int refrpt(refdf* r) {
    std::vector<double> M;
    int rows, k;
    std::vector<int> labels;
    // Without terms the report shows the rows of L, labelled from 0. With terms it shows H, which
    // may be fetched only after anohypo has built it and supplied the row labels.
    if (r->noterms) {
        anofetch("L", &M, &rows, &k);
        for (int i = 0; i < rows; i++) labels.push_back(i);
    } else {
        int n;
        if (int rc = anohypo(r->m, r->tested, &n, &labels)) return rc;
        anofetch("H", &M, &rows, &k);
        // A hypothesis without rows still needs the number of columns, so L is fetched for k
        // alone. With rows at 0, symline never reads the emptied M and prints "0" for each column.
        if (n == 0) {
            rows = 0;
            anofetch("L", &M, &n, &k);
            M.clear();
        }
    }
    if (k > matsize || rows > matsize) return error(RC_MATSIZE);
    keep<u8> lev(c_outlev, LEV_TEXT);
    for (int col = 0; col < k; col++) {
        std::string l[3];
        anohead(r->m, col, r->vn, &l[0], &l[1], &l[2]);
        // The previous pass left the level at LEV_RESULT, so it is set back for the names; lev
        // restores the caller's level on return.
        c_outlev = LEV_TEXT;
        spout21(l[0].c_str());
        std::string lastl = l[0];
        for (int i = 1; i < 3; i++)
            if (!l[i].empty()) {
                newline();
                spout21(l[i].c_str());
                lastl = l[i];
            }
        // Combinations start after 14 columns. When the last line of the name already fills them,
        // the combination goes on a line of its own with the same indent.
        if (tw_width(lastl) < 14) {
            dupblnk(14 - tw_width(lastl));
        } else {
            newline();
            dupblnk(14);
        }
        c_outlev = LEV_RESULT;
        spout21(symline(M, k, col, rows, labels).c_str());
        if (newline()) return 1;
    }
    return stopflag;
}

int refute() {
    refdf r;
    if (!dmfind0("anova", DM_ESTRESULT)) return error(RC_NOESTIMATES);
    // The model and its names must be in place before parsing, because findname and doterms look
    // the terms up in them.
    if (!malloc_and_load_anova_struct(&r.m) || !loadvn(&r.vn)) return error(RC_NOMEM);
    if (int rc = refprse(&r)) return rc;
    if (r.symbolic) return refrpt(&r);
    // A test with neither terms nor symbolic is not carried out here; -1 reports that case without
    // a message.
    if (r.noterms) return -1;
    return reftest(&r);
}

// ---- coefficient references -------------------------------------------------------------------

// The coefficient named by "[name[level]*name[level]...]" in the model m whose variables are
// named vn: a term of the same variables (in any order) and its cell whose levels match (a
// stored level 0, that of a continuous variable, matches any level; a variable given without a
// level matches only 0). The column counts the coefficients of one equation.
static int termcoef(const char* text, const anova_struct& m, std::vector<std::string> vn, int* column) {
    auto notfound = [&]() {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21(("_b" + std::string(text) + " not found\n").c_str());
        return RC_NOTFOUND;
    };
    // The outer brackets are checked first, and end is the position of the closing one. "[a[2]*b]"
    // yields names a and b with levels 2 and -1.
    std::string t = text;
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return RC_SYNTAX;
    std::vector<std::string> names;
    std::vector<int> levels;  // -1: none given
    size_t i = 1;
    const size_t end = t.size() - 1;
    for (;;) {
        size_t j = i;
        while (j < end && t[j] != '[' && t[j] != '*') {
            if (t[j] == ']') return RC_SYNTAX;
            j++;
        }
        std::string nm = t.substr(i, j - i);
        if (nm.empty() || nm.size() > 32 || names.size() == 8) return RC_SYNTAX;
        int lev = -1;
        if (j < end && t[j] == '[') {
            size_t k = t.find(']', j);
            // A level has one to nine digits, so the largest, 999999999, fits an int and stoi
            // cannot overflow.
            if (k == std::string::npos || k >= end || k - j - 1 < 1 || k - j - 1 > 9) return RC_SYNTAX;
            std::string d = t.substr(j + 1, k - j - 1);
            if (d.find_first_not_of("0123456789") != std::string::npos) return RC_SYNTAX;
            lev = std::stoi(d);
            j = k + 1;
        }
        names.push_back(nm);
        levels.push_back(lev);
        if (j >= end) break;
        if (t[j] != '*') return RC_SYNTAX;
        i = j + 1;
    }
    // The constant is added behind the model variables, which gives it the number m.nvars() used
    // for cons below. vn is a copy, so the caller's list is unchanged.
    if (m.hascons) vn.push_back("_cons");
    if (static_cast<int>(vn.size()) > matsize) return error(RC_MATSIZE);
    std::vector<int> idx;
    for (const std::string& nm : names) {
        auto at = [&](int v) { return vn[static_cast<size_t>(v)].c_str(); };
        const int found = coef_listfind(nm.c_str(), static_cast<int>(vn.size()), true, at);
        if (found == -RC_NOTFOUND) return RC_NOTFOUND;
        if (found < 0) return notfound();
        idx.push_back(found);
    }
    const int cons = m.hascons ? m.nvars() : -1;
    // The constant by itself is column 0, the same place where anoload puts consval. Combined with
    // other variables it names no term and is not found.
    if (idx.size() == 1 && idx[0] == cons) {
        *column = 0;
        return 0;
    }
    for (int v : idx)
        if (v == cons) return notfound();
    // The numbers are sorted before the lookup, so a*b and b*a lead to the same term. idx keeps
    // the written order, because levels runs parallel to it.
    std::vector<i16> sorted(idx.begin(), idx.end());
    std::sort(sorted.begin(), sorted.end());
    int pos = interm(m, sorted.data(), static_cast<int>(sorted.size()));
    if (pos < 0) return notfound();
    const anotermdf& term = m.terms[static_cast<size_t>(pos)];
    // The given levels in the term's variable order (a repeated variable takes its turns).
    std::vector<int> given(static_cast<size_t>(term.nv()), -1);
    // For a[1]*a[2] in a term that holds a twice, the first position takes level 1 and marks it
    // used, so the second takes level 2.
    std::vector<bool> used(idx.size(), false);
    for (int a = 0; a < term.nv(); a++)
        for (size_t b = 0; b < idx.size(); b++)
            if (!used[b] && idx[b] == term.vidx[static_cast<size_t>(a)]) {
                given[static_cast<size_t>(a)] = levels[b];
                used[b] = true;
                break;
            }
    // The first matching cell wins. For "[a[2]*x]" with x continuous and stored levels (1,0) and
    // (2,0), given is (2,-1): the first row fails on a, and the second matches because its 0
    // accepts the absent level.
    for (const anorowdf& r : term.rows) {
        bool ok = true;
        for (int a = 0; a < term.nv() && ok; a++) {
            int st = r.lev[static_cast<size_t>(a)];
            int g = given[static_cast<size_t>(a)];
            ok = st == 0 || st == g;
        }
        if (ok) {
            *column = m.coefof(r.col);
            return 0;
        }
    }
    return notfound();
}

// After anova (class 2) the saved model and its names "vn"; after manova (class 9) the manova
// model, its names "mvn" and the number of its equations (the dependent variables).
static int anocoef(const char* text, int cls, int* column, int* neq) {
    *neq = 1;
    std::vector<std::string> vn;
    if (cls == 9) {
        manova_struct mm;
        if (!malloc_and_load_manova_struct(&mm) || !loadnames("mvn", &vn)) return error(RC_NOMEM);
        *neq = mm.ny();
        return termcoef(text, mm.mdl, vn, column);
    }
    anova_struct m;
    if (!malloc_and_load_anova_struct(&m) || !loadvn(&vn)) return error(RC_NOMEM);
    return termcoef(text, m, vn, column);
}

// anocoef is local to this source, and other code reaches it through this hook, so the function
// must run before a coefficient reference after anova or manova is resolved.
void install_anoafter() {
    anova_coef_hook = anocoef;
}
// The hook is filled at start-up; nothing here to restore.
static const resetter reset_here({});

// ---- predictions ------------------------------------------------------------------------------

bool anoload(const anova_struct& m, const std::vector<int>& map, int obs, double consval, std::vector<double>* x) {
    // The caller sizes x to the coefficients of one equation; fill clears it but does not resize
    // it. On a false return x may be partly filled and must not be used.
    std::fill(x->begin(), x->end(), 0.0);
    if (m.hascons) {
        if (consval >= misval) return false;
        (*x)[0] = consval;
    }
    // Holds one term's values, so a term may have at most eight variables, the same limit termcoef
    // sets for a reference.
    float vals[8];
    for (const anotermdf& t : m.terms) {
        double prod = 1;
        for (int i = 0; i < t.nv(); i++) {
            int vi = t.vidx[static_cast<size_t>(i)];
            double v = dorir_data(map[static_cast<size_t>(vi)], obs);
            if (v >= misval) return false;
            // Variables of type 1 enter the product with their value; the others just help to
            // select the cell. With a = 2 and x = 3.5 the term a*x puts 3.5 in the column of the
            // cell for a = 2, while a term without type 1 variables puts 1.
            if (m.vtype[static_cast<size_t>(vi)] == 1) prod *= v;
            // The cell values are floats, so the data value is narrowed before the comparison.
            // Compared as a double, a value such as 0.1 would not equal its stored float.
            vals[i] = static_cast<float>(v);
        }
        const anorowdf* hit = nullptr;
        for (const anorowdf& r : t.rows) {
            bool ok = true;
            for (int i = 0; i < t.nv() && ok; i++) {
                float v = r.val[static_cast<size_t>(i)];
                // fltmis in a stored cell accepts any value of that variable.
                ok = v == fltmis || v == vals[i];
            }
            if (ok) {
                hit = &r;
                break;
            }
        }
        // A combination of levels with no cell in the model gives no covariate vector, rather than
        // one that leaves the term at zero.
        if (!hit) return false;
        int at = m.coefof(hit->col);
        if (at < 0 || at >= static_cast<int>(x->size())) return false;
        (*x)[static_cast<size_t>(at)] = prod;
    }
    return true;
}

}  // namespace dorir
