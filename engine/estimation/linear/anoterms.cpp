// The terms of an anova model: appending terms with their error-term links, numbering them by
// size, the term sets of hypotheses and how a model term stands to a set, and the labels and
// stubs of terms and coefficients (see anova.h).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/estimation/linear/anova.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

// The size grows with the variables and with the level rows: 2 variables and 3 rows count 14 + 6 +
// 3 * 14 = 62. This is a count held against termcap, not the memory the vectors take.
int termbytes(const anotermdf& t) { return 14 + 3 * t.nv() + t.nlev() * (2 + 6 * t.nv()); }

int termstotallength(const anova_struct& m) {
    int n = 4;
    for (const anotermdf& t : m.terms) n += termbytes(t);
    return n;
}

// Follows matsize between a floor and a ceiling: matsize 400 gives 35200, raised to 40000, while
// 800 gives 70400.
int getmaxdtasiz() { return std::min(std::max(88 * matsize, 40000), 4194304); }

// Clears the whole model first, then takes the capacities from the current matsize. A later change
// of matsize does not reach varcap, wsize or termcap.
void anonew(anova_struct* m) {
    *m = anova_struct{};
    m->varcap = m->wsize = matsize;
    m->termcap = getmaxdtasiz();
}

// Turns a dataset variable number into its index in m.vars, the numbering that vidx and vtype use,
// or -1 when the model lacks it.
int ano_stvn(const anova_struct& m, int varnum) {
    for (int i = 0; i < m.nvars(); i++)
        if (m.vars[static_cast<size_t>(i)] == varnum) return i;
    return -1;
}

// Compares variables without regard to order or operators, so a*b equals b|a. Each position of the
// term can be matched only once, which keeps a*a apart from a*b.
int anosamevar(const anova_struct& m, int pos, const int* varnums, int n) {
    const anotermdf& t = m.terms[static_cast<size_t>(pos)];
    if (t.nv() != n) return 0;
    std::vector<bool> used(static_cast<size_t>(n), false);
    for (int i = 0; i < n; i++) {
        bool found = false;
        for (int j = 0; j < n && !found; j++)
            if (!used[static_cast<size_t>(j)] && m.vars[static_cast<size_t>(t.vidx[static_cast<size_t>(j)])] == varnums[i]) {
                used[static_cast<size_t>(j)] = true;
                found = true;
            }
        if (!found) return 0;
    }
    return 1;
}

// The error-term links when the term at list position p follows a slash.
static void seterr(anova_struct* m, int p) {
    // Terms still at -1 since the last slash take p as their error term. A pure error term does so
    // only when it stands directly before p: in A / B / C, B is first -2 and gets 2 when C
    // arrives, while A keeps 1. A -2 further back stays as it is.
    for (int i = 0; i < p; i++) {
        anotermdf& t = m->terms[static_cast<size_t>(i)];
        if (t.errterm == -1 || (t.errterm == -2 && i == p - 1)) t.errterm = p;
    }
}

// varnums are dataset variable numbers and ops[i] is the operator after variable i. Variables new
// to the model are added with type 2, not yet classified, which settype resolves later.
int postterm(anova_struct* m, const int* varnums, int n, const u8* ops, int afterslash) {
    int p = termstotallength(*m) - 4;
    // 9 * n + 16 is what termbytes gives for a term of n variables with one level row: 14 + 3n + 2
    // + 6n.
    if (p + 9 * n + 16 > m->termcap - 1) return error(RC_TOOMANYVARVALS);
    if (m->nterms() >= matsize - 2) return error(RC_TOOMANYVARVALS);
    anotermdf t;
    t.termno = static_cast<i16>(m->nterms());
    for (int i = 0; i < n; i++) {
        int idx = ano_stvn(*m, varnums[i]);
        if (idx < 0) {
            if (m->nvars() >= matsize - 2) return error(RC_TOOMANYVARVALS);
            m->vars.push_back(static_cast<i16>(varnums[i]));
            m->vtype.push_back(2);
            idx = m->nvars() - 1;
        }
        t.vidx.push_back(static_cast<i16>(idx));
        t.op.push_back(ops[i]);
    }
    m->terms.push_back(t);
    if (afterslash) {
        // The term has to be in the list already, since its position is the link the earlier terms
        // receive. Its own code is set afterwards, so seterr sees only the terms before it.
        seterr(m, m->nterms() - 1);
        m->terms.back().errterm = -2;
    }
    return pollbreak();
}

void setlasterr(anova_struct* m, int value) {
    if (!m->terms.empty()) m->terms.back().errterm = value;
}

// Numbers terms by their count of variables while the list keeps its order, so positions held in
// errterm stay valid. The exchange sort does not keep ties in order: sizes 2, 2, 1 get the numbers
// 2, 1, 0. Another sort could therefore number equal terms differently.
void sortterm(anova_struct* m) {
    std::vector<std::pair<int, int>> pr;
    for (int i = 0; i < m->nterms(); i++) pr.emplace_back(i, m->terms[static_cast<size_t>(i)].nv());
    for (size_t j = 0; j < pr.size(); j++)
        for (size_t c = j + 1; c < pr.size(); c++)
            if (pr[c].second < pr[j].second) std::swap(pr[c], pr[j]);
    for (size_t j = 0; j < pr.size(); j++) m->terms[static_cast<size_t>(pr[j].first)].termno = static_cast<i16>(j);
}

// Goes from the size-ordered number back to the list position; -1 when no term has that number.
int termfind(const anova_struct& m, int number) {
    for (int i = 0; i < m.nterms(); i++)
        if (m.terms[static_cast<size_t>(i)].termno == number) return i;
    return -1;
}

// A variable named by the current token; 0 or the code of its failure (printed). The model's
// variables are read as numbers: a string variable is refused.
int anofindv(const char* name, int* var) {
    // Variable numbers start at 1, hence the v - 1 into typlist, and a negative result carries the
    // error code with its sign turned. On failure *var is not set.
    int v = genfindvar(name);
    if (v < 0) return -v;
    if (is_strtype(typlist[v - 1])) return vartypeerr("", v, 1);
    *var = v;
    return 0;
}

// The words of an option into a list; 0 or a code.
int anooptwords(const char* name, int minabbrev, int maxwords, int size, std::vector<std::string>* out) {
    std::vector<char> buf(static_cast<size_t>(size) + 1);
    findargn(name, minabbrev, buf.data(), size, maxwords);
    out->clear();
    std::string s = buf.data(), w;
    // The added blank closes the last word, which would otherwise be lost when the text does not
    // end in one. Runs of blanks give no empty words.
    for (char c : s + " ") {
        if (c == ' ') {
            if (!w.empty()) out->push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    return 0;
}

// category()/class() and continuous(): the classes of the model variables.
int settype(anova_struct* m) {
    std::vector<std::string> cat, cont;
    anooptwords("category", 2, m->nvars(), macrolen, &cat);
    // lastio tells whether the option just looked up was given, so it has to be read before the
    // next anooptwords call.
    bool hascat = lastio != 0;
    if (!hascat) {
        anooptwords("class", 2, m->nvars(), macrolen, &cat);
        hascat = lastio != 0;
    }
    anooptwords("continuous", 4, m->nvars(), macrolen, &cont);
    bool hascont = lastio != 0;
    auto mark = [&](const std::vector<std::string>& words, u8 type) {
        for (const std::string& w : words) {
            int v;
            if (int rc = anofindv(w.c_str(), &v)) return rc;
            int i = ano_stvn(*m, v);
            // The option names a variable that exists but is in no term. Naming one twice with the
            // same class is accepted; with both classes it is an error.
            if (i < 0) return error(RC_EXTRANEOUS);
            u8& t = m->vtype[static_cast<size_t>(i)];
            if (t != 2 && t != type) return error(RC_INCONSISTENT);
            t = type;
        }
        return 0;
    };
    if (int rc = mark(cat, 0)) return rc;
    if (int rc = mark(cont, 1)) return rc;
    // Variables not named take the class that was not listed: continuous when only the categorical
    // ones were given, categorical when only the continuous ones or neither were. With both lists
    // given nothing can be inferred, so a leftover is an error.
    for (u8& t : m->vtype) {
        if (t != 2) continue;
        if (hascat && hascont) return error(RC_UNCLASSIFIED);
        t = hascat ? 1 : 0;
    }
    return 0;
}

// The terms up to the first keyword: term [/ term ...] [/].
int anoparseterms(anova_struct* m) {
    for (;;) {
        if (int rc = pollbreak()) return rc;
        const char* t = gettok(prsevar);
        if (iskeyorb(t)) {
            ungettok();
            break;
        }
        int afterslash = 0;
        if (std::strcmp(t, "/") == 0) {
            t = gettok(prsevar);
            if (iskeyorb(t)) {
                // A closing slash gives the last term the code -1 in place of -2, so it is tested
                // against the residual as well as serving as an error term. The keyword is put
                // back and ends the loop on the next round.
                setlasterr(m, -1);
                ungettok();
                continue;
            }
            afterslash = 1;
        }
        int vars[9];
        u8 ops[9] = {0};
        int n = 0;
        for (;;) {
            // Checked before each variable is read, so eight are accepted and a ninth is refused
            // before it is looked up.
            if (n == 8) return error(RC_TERMTOOLONG);
            if (int rc = anofindv(t, &vars[n])) return rc;
            n++;
            const char* op = gettok(prsevar);
            if (std::strcmp(op, "*") == 0 || std::strcmp(op, "|") == 0) {
                // The operator belongs to the variable before it: a*b|c gives ops 1, 2, 0.
                ops[n - 1] = op[0] == '*' ? 1 : 2;
                t = gettok(prsevar);
                continue;
            }
            ungettok();
            break;
        }
        // Because anosamevar ignores order, b*a after a*b is refused as a repeat.
        for (int p = 0; p < m->nterms(); p++)
            if (anosamevar(*m, p, vars, n)) return error(RC_REPEATEDTERM);
        if (int rc = postterm(m, vars, n, ops, afterslash)) return rc;
    }
    // Classes can be settled only once every term has added its variables, and chkdup needs the
    // classes to tell which repeats are allowed.
    if (int rc = settype(m)) return rc;
    return chkdup(m);
}

// hascont of every term; 140 when a categorical variable repeats within a term.
int chkdup(anova_struct* m) {
    // A continuous variable may repeat, as in x*x, and sets hascont; a categorical one may not.
    // Every term gets a fresh value, so a second call gives the same result.
    for (anotermdf& t : m->terms) {
        t.hascont = 0;
        for (int i = 0; i < t.nv(); i++) {
            int v = t.vidx[static_cast<size_t>(i)];
            if (m->vtype[static_cast<size_t>(v)] == 1) {
                t.hascont = 1;
                continue;
            }
            for (int j = i + 1; j < t.nv(); j++)
                if (t.vidx[static_cast<size_t>(j)] == v) return error(RC_REPEATEDCAT);
        }
    }
    return 0;
}

// ---- term sets -----------------------------------------------------------------------------

void anosett(const anova_struct& m, int pos, anotdf* set) {
    const anotermdf& t = m.terms[static_cast<size_t>(pos)];
    // ends holds the position just past each term's variables, so a set of one term has the single
    // end nv.
    set->nt = 1;
    set->ends.assign(1, t.nv());
    set->tvars = t.vidx;
    set->tops = t.op;
    anoinitt(set);
}

// Derives the sorted views that comparisons use and leaves tvars and tops in written order. With
// ends 1, 3 and tvars 2, 1, 0, svars becomes 2, 0, 1, sorted within each term, while uvars becomes
// 0, 1, 2 and nu 3. Call it again after changing tvars or ends.
void anoinitt(anotdf* set) {
    set->svars = set->tvars;
    int from = 0;
    for (int i = 0; i < set->nt; i++) {
        int to = set->ends[static_cast<size_t>(i)];
        std::sort(set->svars.begin() + from, set->svars.begin() + to);
        from = to;
    }
    set->uvars = set->tvars;
    std::sort(set->uvars.begin(), set->uvars.end());
    set->uvars.erase(std::unique(set->uvars.begin(), set->uvars.end()), set->uvars.end());
    set->nu = static_cast<int>(set->uvars.size());
}

static std::vector<i16> sortedvidx(const anotermdf& t) {
    std::vector<i16> s = t.vidx;
    std::sort(s.begin(), s.end());
    return s;
}

// The n indexes passed in must be sorted, since they are compared element by element with the
// term's sorted copy. Returns the list position, or -1.
int interm(const anova_struct& m, const i16* sorted, int n) {
    for (int i = 0; i < m.nterms(); i++) {
        std::vector<i16> s = sortedvidx(m.terms[static_cast<size_t>(i)]);
        if (static_cast<int>(s.size()) == n && std::equal(s.begin(), s.end(), sorted)) return i;
    }
    return -1;
}

// Needs the svars from anoinitt. Each term found is rewritten in the model's own variable order
// and operators, so a request for b*a works on the stored a*b. The variables are the same, so
// svars and ends still hold.
int anoverit(const anova_struct& m, anotdf* set) {
    int from = 0;
    for (int i = 0; i < set->nt; i++) {
        if (int rc = pollbreak()) return rc;
        int to = set->ends[static_cast<size_t>(i)];
        int pos = interm(m, set->svars.data() + from, to - from);
        if (pos < 0) return error(RC_TERMNOTINMODEL);
        const anotermdf& t = m.terms[static_cast<size_t>(pos)];
        for (int j = 0; j < t.nv(); j++) {
            set->tvars[static_cast<size_t>(from + j)] = t.vidx[static_cast<size_t>(j)];
            set->tops[static_cast<size_t>(from + j)] = t.op[static_cast<size_t>(j)];
        }
        from = to;
    }
    return 0;
}

// Returns 1 when the term equals a term of the set, 2 when it holds all the set's variables plus
// others that are all categorical, and 0 otherwise. For the set a, with b categorical and x
// continuous, a gives 1, a*b gives 2 and a*x gives 0.
int compterm(const anova_struct& m, int pos, const anotdf& set) {
    std::vector<i16> s = sortedvidx(m.terms[static_cast<size_t>(pos)]);
    int from = 0;
    for (int i = 0; i < set.nt; i++) {
        int to = set.ends[static_cast<size_t>(i)];
        if (to - from == static_cast<int>(s.size()) && std::equal(s.begin(), s.end(), set.svars.begin() + from)) return 1;
        from = to;
    }
    // Repeats such as x*x are reduced to one entry so that the count compares with nu, which also
    // counts distinct variables.
    s.erase(std::unique(s.begin(), s.end()), s.end());
    if (set.nu >= static_cast<int>(s.size())) return 0;
    std::vector<bool> struck(s.size(), false);
    for (i16 u : set.uvars) {
        auto it = std::find(s.begin(), s.end(), u);
        if (it == s.end()) return 0;
        struck[static_cast<size_t>(it - s.begin())] = true;
    }
    for (size_t i = 0; i < s.size(); i++)
        if (!struck[i] && m.vtype[static_cast<size_t>(s[i])] == 1) return 0;
    return 2;
}

// Collects coefficient indexes in order of term number, so smaller terms come first: rows1 from
// terms in the set, rows2 from terms that contain it. It counts on a term's rows having
// consecutive coefficients, as only the first is looked up.
int anosettv(const anova_struct& m, const anotdf& set, std::vector<int>* rows1, std::vector<int>* rows2) {
    rows1->clear();
    rows2->clear();
    for (int n = 0; n < m.nterms(); n++) {
        if (int rc = pollbreak()) return rc;
        int pos = termfind(m, n);
        if (pos < 0) continue;
        const anotermdf& t = m.terms[static_cast<size_t>(pos)];
        int c = compterm(m, pos, set);
        if (c == 0 || t.rows.empty()) continue;
        std::vector<int>* dst = c == 1 ? rows1 : rows2;
        int first = m.coefof(t.rows[0].col);
        for (int r = 0; r < t.nlev(); r++) dst->push_back(first + r);
    }
    return 0;
}

// ---- labels --------------------------------------------------------------------------------

bool findterm2(const anova_struct& m, int col, int* pos, int* row) {
    for (int i = 0; i < m.nterms(); i++) {
        const anotermdf& t = m.terms[static_cast<size_t>(i)];
        // Skips a term whose last column lies before col, which relies on the columns of a term
        // ascending.
        if (t.rows.empty() || t.rows.back().col < col) continue;
        for (int r = 0; r < t.nlev(); r++)
            if (t.rows[static_cast<size_t>(r)].col == col) {
                *pos = i;
                *row = r;
                return true;
            }
    }
    return false;
}

static std::string vname(const std::vector<std::string>& vn, int i) {
    return i >= 0 && i < static_cast<int>(vn.size()) ? vn[static_cast<size_t>(i)] : std::string("?");
}

static std::string abv(const std::string& name, int w) { return std::string(abvar(name.c_str(), w)); }

// Builds a label such as a[2]*x; a level of 0 adds no bracket. Factors are joined with * even
// where the term was written with |, unlike termname.
std::string anoterm(const anova_struct& m, int coef, const std::vector<std::string>& vn) {
    if (coef == 0 && m.hascons) return "_cons";
    int pos, row;
    if (!findterm2(m, m.colof(coef), &pos, &row)) return "";
    const anotermdf& t = m.terms[static_cast<size_t>(pos)];
    std::string s;
    for (int i = 0; i < t.nv(); i++) {
        if (i) s += "*";
        s += vname(vn, t.vidx[static_cast<size_t>(i)]);
        int lev = t.rows[static_cast<size_t>(row)].lev[static_cast<size_t>(i)];
        if (lev) s += "[" + std::to_string(lev) + "]";
    }
    return s;
}

void anohead(const anova_struct& m, int coef, const std::vector<std::string>& vn, std::string* l1, std::string* l2,
             std::string* l3) {
    l1->clear();
    l2->clear();
    l3->clear();
    if (coef == 0 && m.hascons) {
        *l1 = "_cons";
        return;
    }
    int pos, row;
    if (!findterm2(m, m.colof(coef), &pos, &row)) return;
    const anotermdf& t = m.terms[static_cast<size_t>(pos)];
    std::string* lines[3] = {l1, l2, l3};
    int at = 0;
    // The first row of a term also carries its title, which moves the levels one line down; later
    // rows start with the levels on the first line.
    if (row == 0) {
        std::string st[4];
        anostub(m, pos, vn, 78, st);
        *l1 = st[0];
        at = 1;
    }
    std::string* cur = lines[at];
    if (t.nv() == 1) *cur += std::string(10, ' ');
    if (t.nv() == 2) *cur += std::string(7, ' ');
    bool any = false;
    const anorowdf& r = t.rows[static_cast<size_t>(row)];
    for (int i = 0; i < t.nv(); i++) {
        int lev = r.lev[static_cast<size_t>(i)];
        if (lev) {
            char b[16];
            std::snprintf(b, sizeof b, "%2d", lev);
            *cur += b;
            any = true;
        } else {
            *cur += "  ";
        }
        if (i == t.nv() - 1) break;
        // Four levels fit on a line. The title line and two level lines hold the eight variables
        // that the parser allows.
        if (i == 3 && at < 2) {
            cur = lines[++at];
        } else {
            *cur += " ";
        }
    }
    // A row without a single level has nothing to show below the title, so the blank padding is
    // dropped.
    if (!any) {
        l2->clear();
        l3->clear();
    }
}

void anostub(const anova_struct& m, int pos, const std::vector<std::string>& vn, int width, std::string lines[4]) {
    for (int i = 0; i < 4; i++) lines[i].clear();
    const anotermdf& t = m.terms[static_cast<size_t>(pos)];
    int at = 0;
    for (int i = 0; i < t.nv(); i++) {
        std::string nm = abv(vname(vn, t.vidx[static_cast<size_t>(i)]), 11);
        bool last = i == t.nv() - 1;
        // A name moves to the next line when it and its operator would reach width. At width 24,
        // two 11-column names with an operator between take 23 and stay together, but a further
        // operator makes 24 and wraps. An empty line always takes its name, however narrow the
        // width.
        if (tw_width(lines[at]) + tw_width(nm) + (last ? 0 : 1) >= width && !lines[at].empty()) {
            if (at == 3) {
                // A fifth line would be needed, so the fourth is overwritten and the remaining
                // variables are not shown.
                lines[3] = "etc.";
                return;
            }
            at++;
        }
        lines[at] += nm;
        if (!last) {
            u8 op = t.op[static_cast<size_t>(i)];
            if (op == 1) lines[at] += "*";
            if (op == 2) lines[at] += "|";
        }
    }
}

// Gives the full names and the operators as written, without the shortening and wrapping of
// anostub; anotabcomp posts this form.
std::string termname(const anova_struct& m, int pos, const std::vector<std::string>& vn) {
    const anotermdf& t = m.terms[static_cast<size_t>(pos)];
    std::string s;
    for (int i = 0; i < t.nv(); i++) {
        s += vname(vn, t.vidx[static_cast<size_t>(i)]);
        u8 op = t.op[static_cast<size_t>(i)];
        if (op == 1) s += "*";
        if (op == 2) s += "|";
    }
    return s;
}

}  // namespace dorir
