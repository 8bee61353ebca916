// list and flist: the values of variables observation by observation, as a boxed table (one
// line per observation) or, when the table would be wider than the line, as one box per
// observation whose rows of names and values fit the line. Summary rows (mean, sum, count),
// variables constant over the listed observations pulled out into a table of their own,
// separator lines and repeated headers come on top. The data are never changed.
//
// Grammar: list [varlist] [if exp] [in range] [, options]   (flist: fast on by default)
//
// The display layout is computed once per listing: template lines of plain characters are
// joined so that rules meet bars in the right junctions, each is compiled into a short byte
// program, and the program is run once per observation (and per header box and summary row).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/reset.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/platform.h"
#include "engine/base/version.h"
#include "engine/data/chars.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/labfmt.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

constexpr u8 SUM_MEAN = 1, SUM_SUM = 2, SUM_N = 4;  // summary codes of a column
constexpr int MAXSEPBY = 10;                       // sepby() variables

// The settings of one listing.
struct listoptsdf {
    cmdline line;        // the parsed command line: the list and the observation range
    int separator = 5;   // a separator line every # observations; 0 none
    int strlimit = 0;    // longest string column; 0 no limit
    int abbrev = 8;      // names are abbreviated to no fewer characters
    int hdrrep = 0;      // -1 header or noheader given as a word; # of header(#); 0 not given
    int linesize = 79;   // width used for layout decisions
    int alloc2 = 0;      // display-program area; 0 computed
    int labvar = -1;     // column (in the main set) that carries the summary-row names, or -1
    bool label = true, obs = true, dotz = true, header = true, divider = false, clean = false;
    bool compress = true, subvarname = false, absolute = false, debug = false;
    bool anysum = false;
    int layout = -1;     // 0 table, 1 display, -1 automatic
    int nsepby = 0;      // sepby() variables
    int sepby[MAXSEPBY] = {};
};

// One column.
struct listcoldf {
    int var = 0;                 // the variable
    const rcpdf* rcp = nullptr;  // its time-series operator, or null
    int width = 1;               // 1..255
    bool trunc = false;          // cut to the string limit: header (and string cells) left-justified
    void* set = nullptr;         // the value-label set shown, or null
    u8 sumcode = 0;              // SUM_MEAN | SUM_SUM | SUM_N
    double sum = 0;              // accumulated sum of the shown values
    int count = 0;               // non-missing values accumulated
    std::string hdr;             // the header text
};

// One set of columns: the main list or the constant variables.
struct listsetdf {
    std::vector<listcoldf> cols;
    int obswidth = 4;   // width of the observation column
    bool single = false;    // only the first selected observation (the constant set)
    bool numbered = true;   // observation numbers shown
    char obsfmt[8] = "%3d.";
};

const listoptsdf* O = nullptr;  // the settings of the listing being printed

const resetter reset_here({O});

int firstobs() {
    for (int j = O->line.first; j <= O->line.last; j++)
        if (selobs(j)) return j;
    return O->line.last + 1;
}

double value(const listcoldf& c, int j) { return c.rcp ? rcpxeq(c.rcp, c.var, j) : dorir_data(c.var, j); }

bool isstr(const listcoldf& c) { return is_strtype(typlist[c.var - 1]); }
bool fmtleft(int v) { return fmtlist[v - 1][0] == '%' && fmtlist[v - 1][1] == '-'; }

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// The text of column c at observation j, untrimmed of nothing and uncut.
std::string rawvalue(const listcoldf& c, int j) {
    if (isstr(c)) {
        char b[256];
        return skorvi_data(c.var, j, b);
    }
    double x = value(c, j);
    if (!O->dotz && x == extmisval(26)) return "";
    return trim(sreforml(fmtlist[c.var - 1], c.set, x));
}

std::string justify(const std::string& t, int w, bool left) {
    if (static_cast<int>(t.size()) >= w) return t;
    std::string pad(static_cast<size_t>(w) - t.size(), ' ');
    return left ? t + pad : pad + t;
}

std::string fitcell(const listcoldf& c, std::string t) {
    if (static_cast<int>(t.size()) > c.width) t = t.substr(0, static_cast<size_t>(std::max(0, c.width - 2))) + "..";
    if (static_cast<int>(t.size()) > c.width) t.resize(static_cast<size_t>(c.width));
    return justify(t, c.width, (isstr(c) && c.trunc) || fmtleft(c.var));
}

std::string getvalue(const listcoldf& c, int j) { return fitcell(c, rawvalue(c, j)); }

std::string getname(const listcoldf& c) {
    std::string t = c.hdr.substr(0, static_cast<size_t>(c.width));
    return justify(t, c.width, c.trunc || fmtleft(c.var));
}

// Summary row k (1 Mean, 2 Sum, 3 N) of column index i: its text (raw, untrimmed).
std::string rawsum(const listsetdf& s, int i, int k) {
    const listcoldf& c = s.cols[static_cast<size_t>(i)];
    const u8 want = k == 1 ? SUM_MEAN : k == 2 ? SUM_SUM : SUM_N;
    if (!(c.sumcode & want)) return "";
    char b[600];
    if (k == 3) return trim(safereforms(b, "%20.0gc", c.count));
    double x = k == 2 ? c.sum : c.count ? c.sum / c.count : misval;
    return trim(safereforms(b, fmtlist[c.var - 1], x));
}

const char* sumname(int k) { return k == 1 ? "Mean" : k == 2 ? "Sum" : "N"; }

// The header text of column c abbreviated to w.
std::string header(const listcoldf& c, int w) {
    if (O->subvarname && !c.rcp) {
        char b[40];
        charloadshort(varlist[c.var - 1], "varname", b, 33);
        if (b[0]) return w >= 1 && w <= 32 ? std::string(b).substr(0, static_cast<size_t>(w)) : b;
    }
    std::string n = c.rcp ? rcpvarname(c.rcp, c.var) : varlist[c.var - 1];
    return abvar(n.c_str(), w);
}

void getobsfmt(listsetdf* s, int last, bool sums) {
    int w;
    if (last < 1000) w = 4;
    else if (last <= 9999) w = 5;
    else if (last <= 99999) w = 6;
    else if (last <= 999999) w = 7;
    else if (last <= 9999999) w = 8;
    else w = 9;
    if (sums && O->labvar < 0 && w < 5) w = 5;
    std::snprintf(s->obsfmt, sizeof s->obsfmt, "%%%dd.", w - 1);
    s->obswidth = w;
    if (!s->numbered && !(sums && O->labvar < 0)) s->obswidth = 1;
}

// Column widths, headers and label sets; with compress measured from the data.
int setdesc(listsetdf* s) {
    int limit = O->strlimit;
    if (!O->clean) {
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
        if (static_cast<int>(i) == O->labvar && !s->single) w = std::max(w, 4);
        c.set = O->label && !isstr(c) ? vlfind(lbllist[c.var - 1]) : nullptr;
        if (isstr(c) && limit && w > limit) {
            w = limit;
            c.trunc = true;
        }
        if (O->compress) {
            int m = 1;
            for (int j = O->line.first; j <= O->line.last; j++) {
                if (int rc = pollbreak()) return rc;
                if (!selobs(j)) continue;
                m = std::max(m, static_cast<int>(rawvalue(c, j).size()));
                if (s->single) break;
            }
            if (!s->single)
                for (int k = 1; k <= 3; k++) m = std::max(m, static_cast<int>(rawsum(*s, static_cast<int>(i), k).size()));
            if (static_cast<int>(i) == O->labvar && !s->single) m = std::max(m, 4);
            c.trunc = false;
            if ((isstr(c) || c.set) && limit && m > limit) {
                m = limit;
                c.trunc = true;
            }
            w = m;
        }
        c.hdr = header(c, std::max(w, O->abbrev));
        c.width = std::clamp(std::max(w, static_cast<int>(c.hdr.size())), 1, 255);
    }
    return 0;
}

int selmethod(const listsetdf& s) {
    if (O->layout == 0 || s.cols.empty()) return 1;
    if (O->layout == 1) return 2;
    int w = s.obswidth + 2;
    for (const listcoldf& c : s.cols) w += c.width + 3;
    return w <= O->linesize ? 1 : 2;
}

// The observation number of j as shown.
int shownobs(int j) { return byvar && !O->absolute ? j - O->line.first + 1 : j; }

void obscolumn(const listsetdf& s, int j, int sumk) {
    c_outlev = LEV_TEXT;
    if (sumk && O->labvar < 0) {
        spout21(justify(sumname(sumk), s.obswidth, false).c_str());
    } else if (j > 0 && s.numbered) {
        spoutf("%*d.", s.obswidth - 1, shownobs(j));
    } else {
        dupblnk(s.obswidth);
    }
}

// Writes the cell of column i: the value at observation j (> 0), the name (0), or summary row
// -k (the row's name in the labvar column).
void writecell(const listsetdf& s, size_t i, int j) {
    const listcoldf& c = s.cols[i];
    const int sumk = j < 0 ? -j : 0;
    c_outlev = LEV_TEXT;
    if (j == 0) {
        spout21(getname(c).c_str());
    } else if (sumk && static_cast<int>(i) == O->labvar) {
        spout21(justify(sumname(sumk), c.width, false).c_str());
    } else {
        c_outlev = LEV_RESULT;
        spout21((sumk ? fitcell(c, rawsum(s, static_cast<int>(i), sumk)) : getvalue(c, j)).c_str());
    }
}

// ---- the table layout ----------------------------------------------------------------------

enum { RULE_TOP, RULE_MID, RULE_BOT };

int output_hline(const listsetdf& s, int kind) {
    if (O->clean) return 0;
    static const char* const piece[3][4] = {{"{c TLC}", "{c -}", "{c TT}", "{c TRC}"},
                                            {"{c LT}", "{c -}", "{c +}", "{c RT}"},
                                            {"{c BLC}", "{c -}", "{c BT}", "{c BRC}"}};
    c_outlev = LEV_TEXT;
    dupblnk(s.obswidth + 1);
    std::string t = piece[kind][0];
    for (size_t i = 0; i < s.cols.size(); i++) {
        t += "{hline " + std::to_string(s.cols[i].width + 2) + "}";
        t += i + 1 == s.cols.size() ? piece[kind][3] : piece[kind][O->divider ? 2 : 1];
    }
    spoutkdm(t.c_str());
    return newline();
}

void bar() {
    c_outlev = LEV_TEXT;
    if (O->clean)
        spout21(" ");
    else
        spoutkdm("{c |}");
}

// One row: j > 0 an observation, 0 the names, -k summary row k.
int line1(const listsetdf& s, int j) {
    const int sumk = j < 0 ? -j : 0;
    obscolumn(s, j, sumk);
    c_outlev = LEV_TEXT;
    spout21(" ");
    bar();
    for (size_t i = 0; i < s.cols.size(); i++) {
        c_outlev = LEV_TEXT;
        spout21(" ");
        writecell(s, i, j);
        c_outlev = LEV_TEXT;
        spout21(" ");
        if (i + 1 < s.cols.size()) {
            if (O->divider)
                bar();
            else
                spout21(" ");
        }
    }
    bar();
    return newline();
}

int header1(const listsetdf& s) {
    if (!O->header || O->clean) {
        if (O->clean && O->header) {
            newline();
            return line1(s, 0);
        }
        return output_hline(s, RULE_TOP);
    }
    newline();
    if (int rc = output_hline(s, RULE_TOP)) return rc;
    if (int rc = line1(s, 0)) return rc;
    return output_hline(s, RULE_MID);
}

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

int display1(const listsetdf& s) {
    if (int rc = header1(s)) return rc;
    int printed = 0, since = 0, group = 0;
    for (int j = O->line.first; j <= O->line.last; j++) {
        if (int rc = pollbreak()) return rc;
        if (!selobs(j)) continue;
        if (O->hdrrep > 0 && since == O->hdrrep) {
            if (int rc = output_hline(s, RULE_BOT)) return rc;
            if (int rc = header1(s)) return rc;
            since = 0;
            group = j;
        } else if (printed) {
            if (O->nsepby) {
                if (sepby_ch(j, group)) {
                    if (int rc = output_hline(s, RULE_MID)) return rc;
                    group = j;
                }
            } else if (O->separator && since % O->separator == 0) {
                if (int rc = output_hline(s, RULE_MID)) return rc;
            }
        }
        if (!printed) group = j;
        if (int rc = line1(s, j)) return rc;
        printed++;
        since++;
        if (s.single) break;
    }
    if (O->anysum && !s.single) {
        if (int rc = output_hline(s, RULE_MID)) return rc;
        for (int k = 1; k <= 3; k++) {
            const u8 want = k == 1 ? SUM_MEAN : k == 2 ? SUM_SUM : SUM_N;
            bool any = false;
            for (const listcoldf& c : s.cols) any = any || (c.sumcode & want);
            if (any)
                if (int rc = line1(s, -k)) return rc;
        }
    }
    return output_hline(s, RULE_BOT);
}

// ---- the display layout --------------------------------------------------------------------

// A display program: one-byte operations, two of which take a count byte.
struct dipgmdf {
    std::vector<u8> code;  // the operations
    size_t cap = 0;        // the area's capacity
    bool over = false;     // the program grew beyond the area
};

void addop(dipgmdf* p, u8 op) {
    if (p->code.size() >= p->cap) {
        p->over = true;
        return;
    }
    p->code.push_back(op);
}

// The template pair used while building.
struct dilinesdf {
    int a = 0;        // observation width
    int L = 0;        // line length
    std::string up;   // upper template line
    std::string down; // lower template line
};

// The first column after the row starting at k, and that row's width.
size_t topci(const listsetdf& s, size_t k, int a, int W, int* rowwidth) {
    int w = a + s.cols[k].width + 5;
    size_t e = k + 1;
    while (e < s.cols.size() && w + s.cols[e].width + 3 <= W) w += s.cols[e++].width + 3;
    *rowwidth = w;
    return e;
}

void init_line(dilinesdf* d, std::string* line, int kind) {
    *line = std::string(static_cast<size_t>(d->L), ' ');
    (*line)[0] = '%';
    const size_t l = static_cast<size_t>(d->a + 1), r = static_cast<size_t>(d->L - 1);
    static const char edges[4][3] = {{'|', '|', ' '}, {'(', ')', '-'}, {'<', '>', '-'}, {'[', ']', '-'}};
    (*line)[l] = edges[kind][0];
    (*line)[r] = edges[kind][1];
    if (kind)
        for (size_t p = l + 1; p < r; p++) (*line)[p] = '-';
}

bool joinable_lft(char c) { return std::strchr("(+-<=T[", c) && c; }
bool joinable_rgt(char c) { return std::strchr(")+-=>T]", c) && c; }

void join_lines(dilinesdf* d) {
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

void fill_line1_adj0(dilinesdf* d, const listsetdf& s, size_t first, size_t end, int rowwidth) {
    init_line(d, &d->down, 0);
    int c = d->L - rowwidth;
    int e = static_cast<int>(end - first);
    size_t p = static_cast<size_t>(d->a + 2);
    for (size_t k = first; k < end; k++) {
        int f = c / e;
        c -= f;
        e--;
        const int w = s.cols[k].width;
        for (int i = 0; i < f / 2 + 1; i++) d->down[p++] = '_';
        d->down[p++] = 'B';
        p += static_cast<size_t>(w - 1);
        for (int i = 0; i < f - f / 2 + 1; i++) d->down[p++] = '_';
        d->down[p++] = '|';
    }
    join_lines(d);
}

int trans_line0(dipgmdf* p, const std::string& line, char kind) {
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
            if (ch == '_' && n == 1) {
                addop(p, 'c');
            } else {
                addop(p, ch == '-' ? 'd' : 'e');
                addop(p, static_cast<u8>(n));
            }
            i += n;
        } else if (ch == 'B') {
            if (kind == 'f') return 91002;
            addop(p, static_cast<u8>(kind));
            i++;
        } else if (ch == '|') {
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
        d.L = std::max(d.L, std::min(w, 255));
        k = e;
    }
    init_line(&d, &d.down, 1);
    size_t k = 0;
    for (size_t r = 0; r < rows.size(); r++) {
        d.up = d.down;
        fill_line1_adj0(&d, s, k, rows[r].first, std::min(rows[r].second, d.L));
        if (r == 0) d.down[0] = '#';
        if (int rc = trans_line0(p, d.up, 'f')) return rc;
        d.up = d.down;
        d.down[0] = '%';
        if (O->hdrrep == 0) {
            if (int rc = trans_line0(p, d.up, 'V')) return rc;
            d.up = d.down;
        }
        init_line(&d, &d.down, r + 1 == rows.size() ? 3 : 2);
        join_lines(&d);
        if (int rc = trans_line0(p, d.up, 'D')) return rc;
        k = rows[r].first;
    }
    if (int rc = trans_line0(p, d.down, 'f')) return rc;
    addop(p, 'b');
    if (O->debug) {
        keep lev(c_outlev, u8{LEV_RESULT});
        spoutf("using %d for dipgm\n", static_cast<int>(p->code.size()) + 1);
    }
    return 0;
}

// Runs the program for observation obs (> 0), the header box (0) or summary row -k.
int display2_obs(const dipgmdf& p, const listsetdf& s, int obs) {
    newline();
    size_t vcol = 0, dcol = 0;
    const int sumk = obs < 0 ? -obs : 0;
    for (size_t i = 0; i < p.code.size(); i++) {
        const u8 op = p.code[i];
        c_outlev = LEV_TEXT;
        switch (op) {
        case '#':
            obscolumn(s, obs, sumk);
            spout21(" ");
            break;
        case '%': dupblnk(s.obswidth + 1); break;
        case 'c': spout21(" "); break;
        case 'e': dupblnk(p.code[++i]); break;
        case 'd': spoutkdmf("{hline %d}", p.code[++i]); break;
        case '(': spoutkdm("{c TLC}"); break;
        case ')': spoutkdm("{c TRC}"); break;
        case '[': spoutkdm("{c BLC}"); break;
        case ']': spoutkdm("{c BRC}"); break;
        case '<': spoutkdm("{c LT}"); break;
        case '>': spoutkdm("{c RT}"); break;
        case 'T': spoutkdm("{c TT}"); break;
        case '=': spoutkdm("{c BT}"); break;
        case '+': spoutkdm("{c +}"); break;
        case '|': spoutkdm("{c |}"); break;
        case 'V': {
            if (int rc = pollbreak()) return rc;
            const listcoldf& c = s.cols[vcol];
            spout21(sumk && static_cast<int>(vcol) == O->labvar ? std::string(static_cast<size_t>(c.width), ' ').c_str()
                                                                 : getname(c).c_str());
            vcol++;
            break;
        }
        case 'D': {
            if (int rc = pollbreak()) return rc;
            writecell(s, dcol++, obs);
            break;
        }
        case 'a':
            if (int rc = newline()) return rc;
            break;
        case 'b': return 0;
        default: return 91003;
        }
    }
    return 0;
}

int display2(listsetdf s) {
    // A numeric format wider than the line is cut so that every row fits the 255 columns of
    // a template line.
    for (listcoldf& c : s.cols) c.width = std::min(c.width, 250 - s.obswidth);
    dipgmdf p;
    const size_t ncols = s.cols.size();
    p.cap = O->alloc2 > 0 ? static_cast<size_t>(O->alloc2) : ncols * (O->hdrrep ? 18 : 27) + 510;
    if (O->debug) {
        keep lev(c_outlev, u8{LEV_RESULT});
        spoutf("allocating %d to dipgm\n", static_cast<int>(p.cap));
    }
    int rc = distrategy(s, &p);
    if (!rc && p.over) {
        keep lev(c_outlev, u8{LEV_ERROR});
        const int n = static_cast<int>(p.code.size());
        spoutkdmf("{p}Area for internal area alloc2 needs to be larger than %d.\nThis should not happen but, to get "
                  "around the problem, you can specify\noption ALLOC2(#) with a value larger than %d.\n{p_end}\n",
                  n, n);
        return RC_SYSLIMIT;
    }
    if (rc) return rc;
    int count = 0;
    if (O->hdrrep != 0 && O->header)
        if ((rc = display2_obs(p, s, 0))) return rc;
    for (int j = O->line.first; j <= O->line.last; j++) {
        if ((rc = pollbreak())) return rc;
        if (!selobs(j)) continue;
        if (O->hdrrep > 0 && count == O->hdrrep) {
            newline();
            if ((rc = display2_obs(p, s, 0))) return rc;
            count = 0;
        }
        count++;
        if ((rc = display2_obs(p, s, j))) return rc;
        if (s.single) break;
    }
    if (O->anysum && !s.single) {
        if (O->hdrrep > 0 && count == O->hdrrep) {
            newline();
            if ((rc = display2_obs(p, s, 0))) return rc;
        }
        for (int k = 1; k <= 3; k++) {
            const u8 want = k == 1 ? SUM_MEAN : k == 2 ? SUM_SUM : SUM_N;
            bool any = false;
            for (const listcoldf& c : s.cols) any = any || (c.sumcode & want);
            if (any && (rc = display2_obs(p, s, -k))) return rc;
        }
    }
    return 0;
}

int listset(listsetdf* s) {
    if (int rc = setdesc(s)) return rc;
    return selmethod(*s) == 1 ? display1(*s) : display2(*s);
}

// ---- options --------------------------------------------------------------------------------

// The variables of an option's list into vars (findvlist), the command's own parsed list left
// as it was; their count.
int optionvars(const char* name, int minabbrev, std::vector<int>* vars) {
    keep n(lnvar);
    const std::vector<int> saved(varlist_vr, varlist_vr + lnvar);
    onexit back([&] { std::copy(saved.begin(), saved.end(), varlist_vr); });
    vars->assign(static_cast<size_t>(maxmaxvar) + 1, 0);
    return findvlist(name, minabbrev, vars->data(), maxmaxvar);
}

// sum, mean or N: the plain word marks every numeric column, a list the named columns.
int findsumopt(const char* name, int minabbrev, u8 code, listsetdf* s, listoptsdf* o) {
    if (workopt(name, minabbrev, 0)) {
        for (listcoldf& c : s->cols)
            if (!isstr(c)) c.sumcode |= code;
        o->anysum = true;
        return 0;
    }
    std::vector<int> vars;
    int n = optionvars(name, minabbrev, &vars);
    for (int k = 0; k < n; k++) {
        const int v = vars[static_cast<size_t>(k)];
        listcoldf* hit = nullptr;
        for (listcoldf& c : s->cols)
            if (c.var == v && !c.rcp) {
                hit = &c;
                break;
            }
        if (!hit) return errret((std::string(name) + "() variable " + varlist[v - 1] + " not in varlist\n").c_str(), RC_NOTFOUND);
        if (isstr(*hit))
            return errret((std::string("may not specify ") + name + "() for string variable " + varlist[v - 1] + "\n").c_str(), RC_TYPEMISMATCH);
        hit->sumcode |= code;
        o->anysum = true;
    }
    return 0;
}

bool varisconstant(const listcoldf& c) {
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

int listcmd_u(int fast_default) {
    listoptsdf o;
    if (int rc = parse({.opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL}, &o.line)) return rc;
    if (byvar) resetopt();
    o.linesize = std::min(dorir_linewidth, 255);
    o.label = findopt("label", 1, 1);
    o.obs = findopt("obs", 1, 1);
    o.dotz = findopt("dotz", 4, 1);
    o.divider = findopt("divider", 3, 0);
    o.clean = findopt("clean", 5, 0);
    o.subvarname = findopt("subvarname", 6, 0);
    o.absolute = findopt("absolute", 3, 0);
    o.debug = findopt("DEBUG", 5, 0);
    const int trim_ = findopt("trim", 2, 1);
    o.alloc2 = findopta("ALLOC2", 6, 0);
    name_t labvarname;
    findargname("labvar", 4, labvarname);
    const int hdrword = findopt("header", 1, -1);
    const int hdrnum = findopta("header", 1, -1);
    const int fastopt = findopt("fast", 1, -1);
    const int compopt = findopt("compress", 1, -1);
    o.abbrev = findopta("abbreviate", 2, -1);
    const int dispopt = findopt("display", 1, -1);
    const int tabopt = findopt("table", 1, -1);
    const int sepopt = findopta("separator", 3, -1);
    o.nsepby = findvlist("sepby", 5, o.sepby, MAXSEPBY);
    const int stropt = findopta("string", 3, -1);
    const int lsopt = findopta("linesize", 4, -1);
    const int dbl = findopt("doublespace", 2, 0);
    // The columns of the main set, before the summary options name them.
    listsetdf main;
    for (int i = 0; i < o.line.nvars; i++) {
        listcoldf c;
        c.var = realvarlist(i);
        c.rcp = realrcp(i);
        main.cols.push_back(c);
    }
    if (fastopt == 1 && compopt == 1) return errret("may not combine -fast- and -compress- options\n", RC_SYNTAX);
    const bool fast = fastopt == -1 ? fast_default : fastopt == 1;
    o.compress = compopt == 1 || (compopt == -1 && !fast);
    if (o.abbrev == -1) o.abbrev = compopt == 1 ? 1 : 8;
    if (!trim_) o.clean = true;
    if (o.clean && dispopt == 1) return errret("may not specify both -clean- and -display- options\n", RC_SYNTAX);
    if (dispopt != -1 && tabopt != -1) return errret("may not specify both -table- and -display- options\n", RC_SYNTAX);
    if (dispopt == 1 || tabopt == 0) o.layout = 1;
    if (dispopt == 0 || tabopt == 1) o.layout = 0;
    if (o.clean) {
        o.layout = 0;
        o.divider = false;
    }
    if (sepopt != -1) o.separator = sepopt;
    if (dbl && vernum < 800 && sepopt == -1) o.separator = 1;
    if (o.nsepby && sepopt != -1) return errret("options sep() and sepby() may not be combined\n", RC_SYNTAX);
    if (o.nsepby) o.separator = 5;
    if (o.clean) o.separator = 0;
    if (int rc = findsumopt("sum", 3, SUM_SUM, &main, &o)) return rc;
    if (int rc = findsumopt("mean", 4, SUM_MEAN, &main, &o)) return rc;
    if (int rc = findsumopt("N", 1, SUM_N, &main, &o)) return rc;
    listsetdf cons;
    cons.single = true;
    cons.numbered = false;
    bool autoconst = workopt("constant", 3, 0) != 0;
    {
        std::vector<int> vars;
        int n = optionvars("constant", 3, &vars);
        for (int k = 0; k < n; k++) {
            listcoldf c;
            c.var = vars[static_cast<size_t>(k)];
            cons.cols.push_back(c);
        }
    }
    if (int rc = chkopt()) return rc;
    if (int rc = chkrange("abbreviate", o.abbrev, 1, 33)) return rc;
    if (lsopt != -1) {
        if (int rc = chkrange("linesize", lsopt, 30, 255)) return rc;
        o.linesize = lsopt;
    }
    if (sepopt != -1)
        if (int rc = chkrange("separator", sepopt, 0, 100000)) return rc;
    if (stropt != -1) {
        if (int rc = chkrange("string", stropt, 1, 100000)) return rc;
        o.strlimit = stropt >= 242 ? 0 : stropt + 2;
    }
    if (hdrnum != -1) {
        if (int rc = chkrange("header", hdrnum, 0, 100000)) return rc;
        o.hdrrep = hdrnum;
    } else if (hdrword != -1) {
        o.hdrrep = -1;
        o.header = hdrword == 1;
    }
    O = &o;
    if (nobs == 0 || (main.cols.empty() && cons.cols.empty())) return 0;
    const int first = firstobs();
    if (first > o.line.last) return 0;
    // Labvar: the position of the first plain column holding it.
    if (labvarname[0] && o.anysum) {
        int v = genfindvar(labvarname);
        if (v < 0) return -v;
        for (size_t i = 0; i < main.cols.size() && o.labvar < 0; i++)
            if (main.cols[i].var == v && !main.cols[i].rcp) o.labvar = static_cast<int>(i);
        if (o.labvar < 0) return errret("labvar() not found in varlist\n", RC_NOTFOUND);
    }
    // Automatic constants move out of the main list.
    if (autoconst) {
        std::vector<listcoldf> keepcols;
        int lv = o.labvar;
        for (size_t i = 0; i < main.cols.size(); i++) {
            listcoldf& c = main.cols[i];
            if (int rc = pollbreak()) return rc;
            if (!c.rcp && !c.sumcode && varisconstant(c)) {
                cons.cols.push_back(c);
                if (static_cast<int>(i) < o.labvar) lv--;
            } else {
                keepcols.push_back(c);
            }
        }
        o.labvar = lv;
        main.cols = keepcols;
    } else {
        for (const listcoldf& c : cons.cols) {
            for (int j = first; j <= o.line.last; j++) {
                if (int rc = pollbreak()) return rc;
                if (!selobs(j)) continue;
                bool same = isstr(c) ? sametext(dtaptr(c.var, j), dtaptr(c.var, first), typlist[c.var - 1])
                                     : dorir_data(c.var, j) == dorir_data(c.var, first);
                if (!same) return errret((std::string(varlist[c.var - 1]) + " not constant\n").c_str(), RC_DATANOTTRUE);
            }
        }
    }
    const int lastshown = byvar && !o.absolute ? o.line.last - o.line.first + 1 : o.line.last;
    main.numbered = o.obs;
    if (!cons.cols.empty()) {
        const bool savedsum = o.anysum;
        const int savedlv = o.labvar;
        o.anysum = false;
        o.labvar = -1;
        getobsfmt(&cons, lastshown, false);
        int rc = listset(&cons);
        o.anysum = savedsum;
        o.labvar = savedlv;
        if (rc) return rc;
        if (main.cols.empty()) {
            int n = 0;
            for (int j = o.line.first; j <= o.line.last; j++) n += selobs(j);
            keep lev(c_outlev, u8{LEV_TEXT});
            dupblnk(cons.obswidth + 1);
            spoutf("(no variables vary in %d observation%s)\n", n, n == 1 ? "" : "s");
            return 0;
        }
    }
    if (o.anysum) {
        for (int j = o.line.first; j <= o.line.last; j++) {
            if (int rc = pollbreak()) return rc;
            if (!selobs(j)) continue;
            for (listcoldf& c : main.cols) {
                if (!c.sumcode) continue;
                double x = value(c, j);
                if (x < misval) {
                    c.sum += x;
                    c.count++;
                }
            }
        }
    }
    getobsfmt(&main, lastshown, o.anysum);
    return listset(&main);
}

}  // namespace

int listcmd(int flag) {
    keep lev(c_outlev);
    return listcmd_u(flag);
}

}  // namespace dorir
