// The layout of a listing of list and flist (listlayout.h).
#include "engine/parse/listlayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/chars.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/labfmt.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/output/spout.h"
#include "engine/output/textwidth.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir::listing {

// Turns the columns of a listing into header and cell texts, fitted widths and, for the display
// layout, a byte program describing the boxes around one observation. The steps feed each other
// through the column records: sumcolumns fills the totals that setdesc measures, getobsfmt sets
// the observation width that setdesc subtracts from the line, and selmethod and distrategy work
// from the finished widths. Most functions read the settings through this shared pointer, so it
// has to be set before they are called.
const listoptsdf* O = nullptr;  // the settings of the listing being printed

static const resetter reset_here({O});

int firstobs() {
    // Only observations passing selobs count. With none selected the result is last + 1, which
    // leaves loops that start after it empty.
    for (int j = O->line.first; j <= O->line.last; j++)
        if (selobs(j)) return j;
    return O->line.last + 1;
}

// A column with an operator is computed from its recipe at j; a plain column is read straight from
// the data.
double value(const listcoldf& c, int j) { return c.rcp ? rcpxeq(c.rcp, c.var, j) : dorir_data(c.var, j); }

bool isstr(const listcoldf& c) { return is_strtype(typlist[c.var - 1]); }
static bool fmtleft(int v) { return fmtlist[v - 1][0] == '%' && fmtlist[v - 1][1] == '-'; }

static std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// The text of column c at observation j, untrimmed of nothing and uncut.
static std::string rawvalue(const listcoldf& c, int j) {
    // String values come back untrimmed, so their own leading blanks survive. Numbers are trimmed
    // below because formatting can pad them to the format's width.
    if (isstr(c)) {
        char b[256];
        return skorvi_data(c.var, j, b);
    }
    double x = value(c, j);
    // With dotz off, the 26th extended missing value shows as an empty cell; other missing values
    // are still formatted.
    if (!O->dotz && x == extmisval(26)) return "";
    return trim(sreforml(fmtlist[c.var - 1], c.set, x));
}

// Widths and cuts are in the columns the text takes (textwidth.h), so that the borders of the
// table stand in one column whatever letters the cells hold.
std::string justify(const std::string& t, int w, bool left) { return tw_pad(t, w, left ? -1 : 1); }

std::string fitcell(const listcoldf& c, std::string t) {
    if (tw_width(t) > c.width) {
        // Two columns are reserved for the dots: with width 8, a text of 10 columns keeps 6 and
        // gains "..". At width 1 nothing is kept and the two dots are themselves too wide, so the
        // second cut leaves a single dot.
        t = t.substr(0, tw_cut(t, std::max(0, c.width - 2))) + "..";
        if (tw_width(t) > c.width) t.resize(tw_cut(t, c.width));
    }
    tw_padto(t, c.width, (isstr(c) && c.trunc) || fmtleft(c.var) ? -1 : 1);
    return t;
}

std::string getvalue(const listcoldf& c, int j) { return fitcell(c, rawvalue(c, j)); }

std::string getname(const listcoldf& c) {
    std::string t = c.hdr.substr(0, tw_cut(c.hdr, c.width));
    // trunc also puts the header on the left for a numeric column whose value labels were cut,
    // while fitcell moves cells left for trunc only in string columns.
    return justify(t, c.width, c.trunc || fmtleft(c.var));
}

// Summary row k (1 Mean, 2 Sum, 3 N) of column index i: its text (raw, untrimmed).
std::string rawsum(const listsetdf& s, int i, int k) {
    const listcoldf& c = s.cols[static_cast<size_t>(i)];
    const u8 want = k == 1 ? SUM_MEAN : k == 2 ? SUM_SUM : SUM_N;
    // A summary the column did not ask for gives an empty text, so it adds nothing to the width
    // setdesc measures.
    if (!(c.sumcode & want)) return "";
    char b[600];
    if (k == 3) return trim(safereforms(b, "%20.0gc", c.count));
    // With no values counted the mean is missing, not a division by zero, while the sum is 0. A
    // sum of 10 over 4 values gives 2.5, shown in the column's own format.
    double x = k == 2 ? c.sum : c.count ? c.sum / c.count : misval;
    return trim(safereforms(b, fmtlist[c.var - 1], x));
}

const char* sumname(int k) { return k == 1 ? "Mean" : k == 2 ? "Sum" : "N"; }

// The header text of column c abbreviated to w.
static std::string header(const listcoldf& c, int w) {
    // The stored name replaces the variable's name only for plain columns; an operator column
    // keeps its spelled operator. A w outside 1..32 leaves the stored name uncut.
    if (O->subvarname && !c.rcp) {
        char b[40];
        charloadshort(varlist[c.var - 1], "varname", b, 33);
        if (b[0]) return w >= 1 && w <= 32 ? std::string(b, tw_cut(b, w)) : b;
    }
    std::string n = c.rcp ? rcpvarname(c.rcp, c.var) : varlist[c.var - 1];
    return abvar(n.c_str(), w);
}

void getobsfmt(listsetdf* s, int last, bool sums) {
    int w;
    // The width is the digits of the largest number plus one for the dot, with a minimum of 4:
    // last = 1000 gives width 5 and the format "%4d.".
    if (last < 1000) w = 4;
    else if (last <= 9999) w = 5;
    else if (last <= 99999) w = 6;
    else if (last <= 999999) w = 7;
    else if (last <= 9999999) w = 8;
    else w = 9;
    // Without a labvar column the summary names stand in the observation column, so it is kept at
    // least 5 wide, and the last line below does not shrink it to 1 even when numbers are off.
    if (sums && O->labvar < 0 && w < 5) w = 5;
    std::snprintf(s->obsfmt, sizeof s->obsfmt, "%%%dd.", w - 1);
    s->obswidth = w;
    if (!s->numbered && !(sums && O->labvar < 0)) s->obswidth = 1;
}

// Column widths, headers and label sets; with compress measured from the data.
int setdesc(listsetdf* s) {
    int limit = O->strlimit;
    if (!O->clean) {
        // Caps text so that one column and its borders fit the line: linesize 79 and obswidth 4
        // leave 70. A room of 2 or less still allows 3 columns, and a room above 245 adds no cap
        // of its own.
        int room = O->linesize - s->obswidth - 5;
        if (room <= 2) {
            if (limit == 0 || limit > 3) limit = 3;
        } else if (room <= 245 && (limit == 0 || room < limit)) {
            limit = room;
        }
    }
    for (size_t i = 0; i < s->cols.size(); i++) {
        listcoldf& c = s->cols[i];
        int w = strfmtwid(fmtlist[c.var - 1]);
        // The labels column must hold "Mean", the longest summary name, hence at least 4. The
        // constant set has no summary rows and is exempt.
        if (static_cast<int>(i) == O->labvar && !s->single) w = std::max(w, 4);
        c.set = O->label && !isstr(c) ? vlfind(lbllist[c.var - 1]) : nullptr;
        if (isstr(c) && limit && w > limit) {
            w = limit;
            c.trunc = true;
        }
        // Measuring replaces both the format's width and the trunc flag set above, so a string
        // column with a wide format but short values ends up narrow and uncut.
        if (O->compress) {
            int m = 1;
            for (int j = O->line.first; j <= O->line.last; j++) {
                if (int rc = pollbreak()) return rc;
                if (!selobs(j)) continue;
                m = std::max(m, tw_width(rawvalue(c, j)));
                // The constant set shows one observation, so the first selected one is enough to
                // measure.
                if (s->single) break;
            }
            if (!s->single)
                for (int k = 1; k <= 3; k++) m = std::max(m, tw_width(rawsum(*s, static_cast<int>(i), k)));
            if (static_cast<int>(i) == O->labvar && !s->single) m = std::max(m, 4);
            c.trunc = false;
            // Only strings and labelled values may be cut to the limit; plain numbers keep their
            // full measured width.
            if ((isstr(c) || c.set) && limit && m > limit) {
                m = limit;
                c.trunc = true;
            }
            w = m;
        }
        // The header may be wider than the data, since it is abbreviated to no less than abbrev.
        // The column then widens to hold it: values 3 wide under an 8-letter name with abbrev 8
        // give width 8.
        c.hdr = header(c, std::max(w, O->abbrev));
        c.width = std::clamp(std::max(w, tw_width(c.hdr)), 1, 255);
    }
    return 0;
}

int selmethod(const listsetdf& s) {
    if (O->layout == 0 || s.cols.empty()) return 1;
    if (O->layout == 1) return 2;
    // The table needs the observation column plus 2, then 3 more than its width for each column:
    // obswidth 4 and two columns of 8 need 28. topci counts a row the same way, so both agree on
    // what fits.
    int w = s.obswidth + 2;
    for (const listcoldf& c : s.cols) w += c.width + 3;
    return w <= O->linesize ? 1 : 2;
}

// The observation number of j as shown.
int shownobs(int j) { return byvar && !O->absolute ? j - O->line.first + 1 : j; }

// Whether a sepby variable changes between observations a and b.
bool sepby_ch(int a, int b) {
    for (int k = 0; k < O->nsepby; k++) {
        const int v = O->sepby[k];
        if (is_strtype(typlist[v - 1])) {
            if (!sametext(dtaptr(v, a), dtaptr(v, b), typlist[v - 1])) return true;
        } else {
            double x = dorir_data(v, a), y = dorir_data(v, b);
            if (!(x == y)) return true;
        }
    }
    return false;
}

static void addop(dipgmdf* p, u8 op) {
    // A full area drops the operation and sets the flag, leaving a truncated program, so over must
    // be checked before the program is used.
    if (p->code.size() >= p->cap) {
        p->over = true;
        return;
    }
    p->code.push_back(op);
}

// The template pair used while building.
namespace {
struct dilinesdf {
    int a = 0;        // observation width
    int L = 0;        // line length
    std::string up;   // upper template line
    std::string down; // lower template line
};
}  // namespace

// The first column after the row starting at k, and that row's width.
static size_t topci(const listsetdf& s, size_t k, int a, int W, int* rowwidth) {
    // The first column is taken even when it alone exceeds W, so each row advances and the loop in
    // distrategy ends. With a = 4, W = 79 and three columns of 30, the row takes two (39, then
    // 72), as a third would need 105.
    int w = a + s.cols[k].width + 5;
    size_t e = k + 1;
    while (e < s.cols.size() && w + s.cols[e].width + 3 <= W) w += s.cols[e++].width + 3;
    *rowwidth = w;
    return e;
}

static void init_line(dilinesdf* d, std::string* line, int kind) {
    *line = std::string(static_cast<size_t>(d->L), ' ');
    (*line)[0] = '%';
    // Position 0 holds one mark standing for the whole observation column; the blanks after it are
    // skipped when compiling. The box runs from a + 1 to L - 1.
    const size_t l = static_cast<size_t>(d->a + 1), r = static_cast<size_t>(d->L - 1);
    static const char edges[4][3] = {{'|', '|', ' '}, {'(', ')', '-'}, {'<', '>', '-'}, {'[', ']', '-'}};
    (*line)[l] = edges[kind][0];
    (*line)[r] = edges[kind][1];
    if (kind)
        for (size_t p = l + 1; p < r; p++) (*line)[p] = '-';
}

// strchr also finds the terminating zero of its string, so the test on c keeps a zero character
// from counting as a match.
static bool joinable_lft(char c) { return std::strchr("(+-<=T[", c) && c; }
static bool joinable_rgt(char c) { return std::strchr(")+-=>T]", c) && c; }

// Adjusts two neighbouring lines of equal length. A rule is passed first as the lower line, where
// bars above turn '-' into '=', and later as the upper line, where bars below turn '=' into '+'
// and a remaining '-' into 'T'.
static void join_lines(dilinesdf* d) {
    for (size_t i = 0; i < d->up.size(); i++) {
        char& U = d->up[i];
        char& D = d->down[i];
        if (D == '-') {
            if (U == '(') D = '[';
            else if (U == ')') D = ']';
            else if (std::strchr("+<>T|", U)) D = '=';
        }
        if (U == '=' && std::strchr("=[]|", D)) U = '+';
        else if (U == '-' && std::strchr("+<=>|", D)) U = 'T';
        else if (U == '-' && D == '[') U = '(';
        else if (U == '-' && D == ']') U = ')';
    }
}

static void fill_line1_adj0(dilinesdf* d, const listsetdf& s, size_t first, size_t end, int rowwidth) {
    init_line(d, &d->down, 0);
    // Spare width is shared out so that a short row still ends at the common right edge. With a =
    // 4, L = 33 and two columns of 8, the row needs 28; the spare 5 is split 2 and 3, and the bars
    // fall at 18 and 32, which is L - 1.
    int c = d->L - rowwidth;
    int e = static_cast<int>(end - first);
    size_t p = static_cast<size_t>(d->a + 2);
    for (size_t k = first; k < end; k++) {
        int f = c / e;
        c -= f;
        e--;
        const int w = s.cols[k].width;
        for (int i = 0; i < f / 2 + 1; i++) d->down[p++] = '_';
        // 'B' marks the start of a cell and the w - 1 positions after it stay blank; the compiler
        // skips them because the cell operation prints the full width.
        d->down[p++] = 'B';
        p += static_cast<size_t>(w - 1);
        for (int i = 0; i < f - f / 2 + 1; i++) d->down[p++] = '_';
        d->down[p++] = '|';
    }
    join_lines(d);
}

static int trans_line0(dipgmdf* p, const std::string& line, char kind) {
    for (size_t i = 0; i < line.size();) {
        const char ch = line[i];
        if (ch == ' ') {
            i++;
        } else if (std::strchr("#%()+<=>T[]", ch)) {
            addop(p, static_cast<u8>(ch));
            i++;
        } else if (ch == '-' || ch == '_') {
            size_t n = 0;
            while (i + n < line.size() && line[i + n] == ch) n++;
            // A single blank has its own operation without a count; longer runs take a count byte,
            // which holds them because a line is at most 255 long.
            if (ch == '_' && n == 1) {
                addop(p, 'c');
            } else {
                addop(p, ch == '-' ? 'd' : 'e');
                addop(p, static_cast<u8>(n));
            }
            i += n;
        } else if (ch == 'B') {
            // Kind 'f' is for rules, which hold no cells. Otherwise kind decides whether the place
            // prints a name ('V') or a value ('D'), so one template serves both lines.
            if (kind == 'f') return 91002;
            addop(p, static_cast<u8>(kind));
            i++;
        } else if (ch == '|') {
            // A bar touching a rule on both sides becomes '+', on the left only '>', and on the
            // right only '<'.
            const bool l = i > 0 && joinable_lft(line[i - 1]);
            const bool r = i + 1 < line.size() && joinable_rgt(line[i + 1]);
            addop(p, l && r ? '+' : l ? '>' : r ? '<' : '|');
            i++;
        } else {
            return 91001;
        }
    }
    addop(p, 'a');
    return 0;
}

int distrategy(const listsetdf& s, dipgmdf* p) {
    if (s.cols.empty()) {
        addop(p, 'b');
        return 0;
    }
    dilinesdf d;
    d.a = s.obswidth;
    std::vector<std::pair<size_t, int>> rows;  // end column and width of each row
    for (size_t k = 0; k < s.cols.size();) {
        int w;
        size_t e = topci(s, k, d.a, O->linesize, &w);
        rows.emplace_back(e, w);
        // All rows share the widest row's length, capped at 255 so that run lengths fit a byte.
        d.L = std::max(d.L, std::min(w, 255));
        k = e;
    }
    init_line(&d, &d.down, 1);
    size_t k = 0;
    for (size_t r = 0; r < rows.size(); r++) {
        // Compilation runs one line behind: a line's junctions depend on the line below it, so up
        // is compiled only after down has been built and joined.
        d.up = d.down;
        fill_line1_adj0(&d, s, k, rows[r].first, std::min(rows[r].second, d.L));
        // The observation column is printed on the first line of the first row only; the lines
        // after it get '%', which leaves it blank.
        if (r == 0) d.down[0] = '#';
        if (int rc = trans_line0(p, d.up, 'f')) return rc;
        d.up = d.down;
        d.down[0] = '%';
        // Without a header count each observation repeats the names above its values. The name
        // line then takes the '#', and the value line is recopied with '%'.
        if (O->hdrrep == 0) {
            if (int rc = trans_line0(p, d.up, 'V')) return rc;
            d.up = d.down;
        }
        init_line(&d, &d.down, r + 1 == rows.size() ? 3 : 2);
        join_lines(&d);
        if (int rc = trans_line0(p, d.up, 'D')) return rc;
        k = rows[r].first;
    }
    // The closing rule has no line below to join with, so it is compiled as it stands.
    if (int rc = trans_line0(p, d.down, 'f')) return rc;
    addop(p, 'b');
    if (O->debug) {
        keep lev(c_outlev, u8{LEV_RESULT});
        spoutf("using %d for dipgm\n", static_cast<int>(p->code.size()) + 1);
    }
    return 0;
}

static bool varisconstant(const listcoldf& c) {
    // Each selected observation is compared with the first one. With none selected the loop does
    // not run and the column counts as constant.
    int first = firstobs();
    for (int j = first + 1; j <= O->line.last; j++) {
        if (!selobs(j)) continue;
        if (isstr(c)) {
            if (!sametext(dtaptr(c.var, j), dtaptr(c.var, first), typlist[c.var - 1])) return false;
        } else {
            double x = value(c, j), y = value(c, first);
            if (!(x == y)) return false;
        }
    }
    return true;
}

int moveconstants(listsetdf* main, listsetdf* cons, listoptsdf* o) {
    std::vector<listcoldf> keepcols;
    int lv = o->labvar;
    for (size_t i = 0; i < main->cols.size(); i++) {
        listcoldf& c = main->cols[i];
        if (int rc = pollbreak()) return rc;
        if (!c.rcp && !c.sumcode && varisconstant(c)) {
            cons->cols.push_back(c);
            // Each column removed before labvar shifts it down by one: labvar 3 becomes 2 when
            // column 1 moves. The test uses the original index, so o->labvar is updated only after
            // the loop.
            if (static_cast<int>(i) < o->labvar) lv--;
        } else {
            keepcols.push_back(c);
        }
    }
    o->labvar = lv;
    // main is replaced only at the end; after Break it still has all its columns, though cons may
    // already hold copies of some.
    main->cols = keepcols;
    return 0;
}

int checkconstants(const listsetdf& cons, int first, const listoptsdf& o) {
    for (const listcoldf& c : cons.cols) {
        // Observation first is the reference value, so it should be a selected one, such as
        // firstobs returns.
        for (int j = first; j <= o.line.last; j++) {
            if (int rc = pollbreak()) return rc;
            if (!selobs(j)) continue;
            bool same = isstr(c) ? sametext(dtaptr(c.var, j), dtaptr(c.var, first), typlist[c.var - 1])
                                 : dorir_data(c.var, j) == dorir_data(c.var, first);
            if (!same) return errret((std::string(varlist[c.var - 1]) + " not constant\n").c_str(), RC_DATANOTTRUE);
        }
    }
    return 0;
}

int sumcolumns(listsetdf* main, const listoptsdf& o) {
    for (int j = o.line.first; j <= o.line.last; j++) {
        if (int rc = pollbreak()) return rc;
        if (!selobs(j)) continue;
        for (listcoldf& c : main->cols) {
            if (!c.sumcode) continue;
            double x = value(c, j);
            // Missing values compare at or above misval, so this test keeps them out of both the
            // sum and the count. Totals add to what the column already holds, so a second pass
            // over the same columns would double them.
            if (x < misval) {
                c.sum += x;
                c.count++;
            }
        }
    }
    return 0;
}

}  // namespace dorir::listing
