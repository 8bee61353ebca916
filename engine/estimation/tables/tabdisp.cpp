// The model of the table display engine (tabdisp.h): formats for a width, the sample, the
// distinct values of each stub and by role (sorted, with the total marker "." — or .z under
// dotz — after every other value), the texts of values and headers, the minimum widths, the
// choice of widths and separators that fits the line, and the panels. A cell is the first
// sample observation with the cell's stub and by values; an index of the combinations met
// replaces a scan of the sample per cell.
#include "engine/estimation/tables/tabdisp.h"

#include <algorithm>
#include <cstring>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/datefmt.h"
#include "engine/data/labfmt.h"
#include "engine/data/vlabel.h"
#include "engine/estimation/tables/tabmach.h"
#include "engine/estimation/tables/tabout.h"
#include "engine/output/textwidth.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// Works out the layout of a display table of one to three stub variables and hands it to table1,
// table2 or table3. tabdisp_run drives the steps, which share one tblctxdf and depend on their
// order. The value lists need the sample, the widths need the lists and formats, and the cell
// index needs finished lists because its keys are positions in them. Lists and index hold
// observation numbers, not values, so the data must stay as they are while the context is in use.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

bool isdatefmt(const char* fmt) {
    fmtinfodf f;
    return chkfmt(fmt, 3, &f) == 0 && f.letter == 't';
}

// The format of a numeric variable for a width, with an override for non-date formats.
std::string makeformat(int var, int width, const std::string& override) {
    std::string f = fmtlist[var - 1];
    // A date keeps its own format, as a numeric override would show it as a bare number.
    if (!override.empty() && !isdatefmt(f.c_str())) f = override;
    fmtinfodf info;
    // A format that does not parse or is already narrow enough is returned unchanged.
    if (chkfmt(f.c_str(), 3, &info) != 0 || info.width <= width) return f;
    if (info.letter == 't') {
        char buf[16];
        return fmttchopped(buf, info.datekind, width);
    }
    const size_t dot = f.find('.');
    if (dot != std::string::npos) {
        // Keeps what follows the point and replaces the width: %12.2f at width 9 becomes %9.2f.
        // The result is checked, as a small width may not go with the decimals.
        std::string g = "%" + std::to_string(width) + f.substr(dot);
        if (chkfmt(g.c_str(), 3, &info) == 0) return g;
    }
    // The last resort is a general format of at most 9 columns: width 6 gives %6.0g, width 15
    // gives %9.0g.
    return "%" + std::to_string(std::min(width, 9)) + ".0g";
}

// The order of the values of role k in observations a and b: <0, 0, >0.
int cmpvals(const tblctxdf& t, int k, int a, int b) {
    const tblvardf& r = t.role[k];
    if (r.isstr) {
        const std::string x = tbstrval(r.var, a), y = tbstrval(r.var, b);
        // strcmp would put the empty string first; as the total marker it has to come last.
        if (x.empty() != y.empty()) return x.empty() ? 1 : -1;
        return std::strcmp(x.c_str(), y.c_str());
    }
    const double x = dorir_data(r.var, a), y = dorir_data(r.var, b);
    if (x == y) return 0;
    // Under dotz plain numeric order will do, because .z is already the largest value.
    if (!t.dotz) {
        // "." after every other value, the extended missing values included.
        if (x == misval) return 1;
        if (y == misval) return -1;
    }
    return x < y ? -1 : 1;
}

// Bisection in role k's list: the position of obs's value, or -1 - insertion point.
int marginfind(const tblctxdf& t, int k, int obs) {
    const std::vector<int>& l = t.role[k].list;
    // The result -1 - p keeps insertion point 0 apart from a find at 0. With values 10, 20, 30 and
    // an observation of 25 the search ends between 20 and 30 and returns -3, which setmargin turns
    // back into position 2.
    int lo = 0, hi = static_cast<int>(l.size()) - 1;
    if (hi < 0) return -1;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        const int c = cmpvals(t, k, obs, l[static_cast<size_t>(mid)]);
        if (c == 0) return mid;
        if (c < 0)
            hi = mid;
        else
            lo = mid;
    }
    int c = cmpvals(t, k, obs, l[static_cast<size_t>(lo)]);
    if (c == 0) return lo;
    if (c < 0) return -1 - lo;
    // With one value in the list lo and hi are the same, so the second comparison is left out.
    if (hi == lo) return -1 - (lo + 1);
    c = cmpvals(t, k, obs, l[static_cast<size_t>(hi)]);
    if (c == 0) return hi;
    return c < 0 ? -1 - hi : -1 - (hi + 1);
}

// Builds the sorted list of a role by insertion. Each value is represented by the first sample
// observation that has it, and an unused role keeps an empty list.
int setmargin(tblctxdf* t, int k) {
    if (!t->role[k].var) return 0;
    for (int obs : t->sample) {
        if (int rc = pollbreak()) return rc;
        const int p = marginfind(*t, k, obs);
        if (p >= 0) continue;
        // The pool is shared by the roles, so it limits the sum of their distinct values and not
        // each list by itself.
        if (t->pool <= 0) return error(RC_TOOMANYVALUES);
        t->pool--;
        t->role[k].list.insert(t->role[k].list.begin() + (-1 - p), obs);
    }
    return 0;
}

// The widest stub-kind text of role k's values.
int findtvarwid(const tblctxdf& t, int k) {
    int w = 0;
    for (int obs : t.role[k].list) {
        tblvaluedf v = loadtvar(t, true, k, obs);
        // Filled in before measuring, so that "Total" counts towards the width.
        patchtotal(t, k, &v);
        w = std::max(w, tw_width(v.text));
    }
    return w;
}

int clampi(int x, int lo, int hi) { return std::max(lo, std::min(hi, x)); }

// Row and by values share the stub, so the widest text of either sets its smallest width, kept
// within 4 to 40.
void setminstubwid(tblctxdf* t) {
    int w = t->role[TR_ROW].var ? findtvarwid(*t, TR_ROW) : 0;
    for (int b = 0; b < 4; b++)
        if (t->role[TR_BY + b].var) w = std::max(w, findtvarwid(*t, TR_BY + b));
    t->minstubw = clampi(w, 4, 40);
}

// Measures the cell variables over the whole sample, so an observation that ends up in no cell can
// still widen the columns.
int setmincellwid(tblctxdf* t) {
    int w = 0;
    for (int k = TR_CELL; k < TR_CELL + t->ncell; k++)
        for (int obs : t->sample) {
            if (int rc = pollbreak()) return rc;
            w = std::max(w, tw_width(loadtvar(*t, false, k, obs).text));
        }
    // Kept before the column values are added in and the limits applied, so it is the true width
    // of the widest cell text.
    t->widest = w;
    if (t->role[TR_COL].var) w = std::max(w, findtvarwid(*t, TR_COL));
    t->mincellw = clampi(w, 4, 20);
    return 0;
}

// Columns of width w with separator sep that fit beside the stub (at least 0).
int fitcols(const tblctxdf& t, int w, int sep) { return std::max(0, (t.linesize - t.stubw - w - 3) / (w + sep) + 1); }

// For one stub variable the columns are the n cell variables, and the aim is to fit them all on
// the line. Only widths the user did not give are changed.
void tab1strategy(tblctxdf* t) {
    const int n = t->ncell;
    if (!t->cellgiven) {
        int H = 0;
        for (int k = 0; k < n; k++) H = std::max(H, tw_width(getheader(t->role[TR_CELL + k].var, 80)));
        const int w = std::min(20, std::max({t->cellw, t->mincellw, H}));
        auto fit = [&](int x) { return (t->linesize - 3 - x - t->stubw) / (x + t->csep) + 1; };
        t->cellw = w;
        // When the preferred width is too wide for n columns but the smallest is not, takes the
        // widest that still fits. With a line of 80, a stub of 9, a separator of 1 and n = 7, a
        // width of 8 gives 60 / 9 + 1 = 7 columns and 9 gives only 6, so the width becomes 8.
        if (fit(w) < n && fit(t->mincellw) >= n) {
            int x = t->mincellw;
            while (x + 1 <= w && fit(x + 1) >= n) x++;
            t->cellw = x;
        }
    }
    if (!t->csepgiven) {
        auto fit = [&](int sep) { return (t->linesize - 3 - t->cellw - t->stubw) / (t->cellw + sep) + 1; };
        // A second blank between columns is used only if all n columns still fit.
        t->csep = fit(1) >= n && fit(2) >= n ? 2 : 1;
    }
}

int cur2cols(const tblctxdf& t) {
    return std::min(static_cast<int>(t.role[TR_COL].list.size()), fitcols(t, t.cellw, t.csep));
}

// Widens a stub that was not given one character at a time, up to 9, while the columns shown
// stay the same.
template <class Shown>
void widenstub(tblctxdf* t, Shown shown) {
    if (t->stubgiven) return;
    // shown reads the widths through t, so each step is tried for real and the last one taken back
    // if it changes the number of columns.
    const int have = shown();
    while (t->stubw < 9) {
        t->stubw++;
        if (shown() != have) {
            t->stubw--;
            break;
        }
    }
}

// Starts from the smallest widths, which show the most columns, and then spends spare room on the
// separator and the stub as long as no column is lost.
void tab2strategy(tblctxdf* t) {
    if (!t->cellgiven) t->cellw = t->mincellw;
    if (!t->stubgiven) t->stubw = t->minstubw;
    if (!t->csepgiven) {
        t->csep = 1;
        const int one = cur2cols(*t);
        t->csep = 2;
        if (cur2cols(*t) < one) t->csep = 1;
    }
    widenstub(t, [&] { return cur2cols(*t); });
}

// Supercolumn groups that fit.
int cur3cols(const tblctxdf& t) {
    const int m = static_cast<int>(t.role[TR_COL].list.size());
    // G is the width of one group with its separator, first that of a table with a single group.
    // With 3 columns of 8, separators of 1 and a stub of 9, G = 27 and first = 38, so a line of 80
    // holds 1 + 42 / 27 = 2 groups.
    const int G = t.scsep + t.cellw + (m - 1) * (t.cellw + t.csep);
    const int first = G + t.stubw - t.scsep + 3;
    const int fit = t.linesize < first ? 0 : 1 + (t.linesize - first) / G;
    return std::min(static_cast<int>(t.role[TR_SUPER].list.size()), fit);
}

void tab3strategy(tblctxdf* t) {
    if (!t->cellgiven) t->cellw = t->mincellw;
    if (!t->stubgiven) t->stubw = t->minstubw;
    if (!t->scsepgiven) t->scsep = 1;
    if (!t->csepgiven) t->csep = 1;
    // b is the number of groups at the tightest separators allowed; each widening below is kept
    // only if it still shows b.
    const int b = cur3cols(*t);
    if (!t->scsepgiven) {
        t->scsep = 2;
        if (cur3cols(*t) < b) t->scsep = 1;
        if (t->scsep == 2 && !t->csepgiven) {
            t->csep = 2;
            if (cur3cols(*t) < b) t->csep = 1;
        }
        // Groups should stand further apart than columns, so 4 and 3 are tried first. The value 2
        // was tested above, so the loop ends on one that keeps b groups.
        if (t->scsep > 1 && t->csep > 1) {
            for (int s : {4, 3, 2}) {
                t->scsep = s;
                if (cur3cols(*t) >= b) break;
            }
        }
    }
    widenstub(t, [&] { return cur3cols(*t); });
}

// The index tuple of obs over the stub and by roles (-1 for an empty role).
std::vector<int> tupleof(const tblctxdf& t, int obs) {
    // An unused role stays at -1, a key part that findcell builds in the same way; the two have to
    // agree for a lookup to match.
    std::vector<int> key(7, -1);
    for (int k = 0; k < 7; k++)
        if (t.role[k].var) key[static_cast<size_t>(k)] = marginfind(t, k, obs);
    return key;
}

int indexcells(tblctxdf* t) {
    t->cells.clear();
    for (int obs : t->sample) {
        if (int rc = pollbreak()) return rc;
        // emplace leaves an existing key alone, so the first observation of a combination stays
        // the cell.
        t->cells.emplace(tupleof(*t, obs), obs);
    }
    return 0;
}

}  // namespace

// Turns a value into text with its label or format. An early return leaves the text empty: for an
// unused role, for the total marker in a stub, and for a missing cell value unless missing is set.
tblvaluedf loadtvar(const tblctxdf& t, bool stub, int k, int obs) {
    tblvaluedf v;
    const tblvardf& r = t.role[k];
    v.isstr = r.isstr;
    if (!r.var) return v;
    if (r.isstr) {
        v.text = tbstrval(r.var, obs);
        v.missing = v.text.empty();
        return v;
    }
    const double x = dorir_data(r.var, obs);
    v.value = x;
    if (stub) {
        // Only the total marker is left without text here; other missing values are ordinary stub
        // values and get their own.
        if (x == (t.dotz ? misval_z : misval)) return v;
    } else if (x >= misval && !t.missing) {
        return v;
    }
    v.missing = false;
    v.text = trim(sreforms(r.fmt.c_str(), x));
    // A label replaces the formatted number and counts as text; without one textkind is cleared,
    // which also keeps patchtotal away.
    const char* lab = r.labset && x != misval ? vlfindzval(r.labset, x) : nullptr;
    if (lab)
        v.text = std::string(lab, strnlen(lab, 245));
    else
        v.textkind = false;
    return v;
}

// Acts only on empty text, that is on the total marker and on empty strings, and gives it a
// visible name.
void patchtotal(const tblctxdf& t, int k, tblvaluedf* v) {
    if (!v->textkind || !v->text.empty()) return;
    if (t.totals)
        v->text = "Total";
    else
        v->text = !t.role[k].isstr && t.dotz ? ".z" : ".";
}

int findcell(const tblctxdf& t, const tblidx& x) {
    std::vector<int> key(7, -1);
    for (int k = 0; k < 7; k++)
        if (t.role[k].var) key[static_cast<size_t>(k)] = x.i[k];
    // 0 can stand for an empty cell because observation numbers start at 1.
    auto it = t.cells.find(key);
    return it == t.cells.end() ? 0 : it->second;
}

// Gives the variable label if it fits in n columns, otherwise the name, abbreviated when n is
// above 4 and cut to n columns in either case.
std::string getheader(int var, int n) {
    const std::string lab = getvarlab(var_name(var));
    if (!lab.empty() && tw_width(lab) <= n) return lab;
    std::string s = n > 4 ? abvar(var_name(var), n) : var_name(var);
    s.resize(tw_cut(s, n));
    return s;
}

std::string getstubheader(const tblctxdf& t) {
    std::string s;
    for (int b = 0; b < 4; b++) {
        if (!t.role[TR_BY + b].var) continue;
        if (!s.empty()) s += ", ";
        s += getheader(t.role[TR_BY + b].var, 80);
    }
    const std::string row = getheader(t.role[TR_ROW].var, 80);
    return s.empty() ? row : s + " and " + row;
}

std::string getcolheader(const tblctxdf& t) {
    const std::string col = getheader(t.role[TR_COL].var, 80);
    if (!t.role[TR_SUPER].var) return col;
    return getheader(t.role[TR_SUPER].var, 80) + " and " + col;
}

// Fills each line with as many words as fit: "annual income" at width 8 gives two lines. A word
// too long for a line is split, so "extraordinary" at width 5 becomes "extra", "ordin" and "ary".
std::vector<std::string> breakintolines(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    const std::string s = trim(text);
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') i++;
        size_t e = i;
        while (e < s.size() && s[e] != ' ') e++;
        std::string word = s.substr(i, e - i);
        i = e;
        if (word.empty()) break;
        for (;;) {
            const int need = tw_width(line) + (line.empty() ? 0 : 1) + tw_width(word);
            if (need <= width) {
                if (!line.empty()) line += ' ';
                line += word;
                break;
            }
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
                // The same word is tried again on the empty line.
                continue;
            }
            // A word wider than the line, cut between characters (at least one taken).
            size_t cut = tw_cut(word, width);
            // A character two columns wide does not fit in a width of 1; taking it anyway keeps
            // the loop moving.
            if (cut == 0) cut = tw_cut(word, 2);
            lines.push_back(word.substr(0, cut));
            word.erase(0, cut);
            if (word.empty()) break;
        }
    }
    // Empty text still gives one empty line, so the result has at least one element.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

int tabdisp_run(tblctxdf* t, const cmdline& line) {
    int nstub = line.nvars;  // the stub variables; a supercolumn that does not fit moves to by()
    for (int k = 0; k < nstub; k++) {
        t->role[k].var = line.var(k);
        t->role[k].isstr = is_strtype(typlist[line.var(k) - 1]);
    }
    // Width seeds for the formats.
    auto fmtwidth = [](int var) {
        fmtinfodf f;
        return chkfmt(fmtlist[var - 1], 3, &f) == 0 ? f.width : 0;
    };
    if (!t->stubgiven) {
        // Role 0 and roles 3 to 6 are the row and by variables, which share the stub.
        for (int k : {0, 3, 4, 5, 6})
            if (t->role[k].var && !t->role[k].isstr) t->stubw = std::max(t->stubw, std::min(40, fmtwidth(t->role[k].var)));
    }
    if (!t->cellgiven) {
        for (int k = TR_CELL; k < TR_CELL + t->ncell; k++)
            if (!is_strtype(typlist[t->role[k].var - 1])) t->cellw = std::max(t->cellw, std::min(20, fmtwidth(t->role[k].var)));
    }
    for (int k = 0; k < TR_N; k++) {
        tblvardf& r = t->role[k];
        if (!r.var) continue;
        r.isstr = is_strtype(typlist[r.var - 1]);
        if (r.isstr) continue;
        r.labset = tblabset(r.var);
        r.fmt = k >= TR_CELL ? makeformat(r.var, t->cellw, t->format) : makeformat(r.var, t->stubw, "");
    }
    // Until here the widths served only to pick the formats; the layout itself starts from 9 and
    // 10, so this must come after the loop above.
    if (!t->stubgiven) t->stubw = 9;
    if (!t->cellgiven) t->cellw = 10;
    // The sample.
    for (int j = line.first; j <= line.last; j++) {
        if (int rc = pollbreak()) return rc;
        if (!line.ifgiven || selobs(j)) t->sample.push_back(j);
    }
    if (t->sample.empty()) {
        errsay(RC_NOOBS_NOTE);
        return RC_NOOBS_NOTE;
    }
    // Only the stub and by roles get lists; the cell variables are measured but not sorted.
    for (int k = 0; k < 7; k++)
        if (int rc = setmargin(t, k)) return rc;
    if (int rc = setmincellwid(t)) return rc;
    setminstubwid(t);
    if (!t->stubgiven) t->stubw = std::max(9, t->minstubw);
    if (nstub == 3) {
        tab3strategy(t);
        if (cur3cols(*t) < 1) {
            tbtext(LEV_TEXT, std::string("note: table too wide, ") + var_name(t->role[TR_SUPER].var) + " moved to by()\n");
            if (t->nby >= 4) return errret("too many by() variables\n", RC_TOOMANYVARS);
            // The supercolumn takes the first free by place, its list moving along, and its old
            // role is cleared so that keys and headers no longer count it.
            t->role[TR_BY + t->nby] = t->role[TR_SUPER];
            t->role[TR_SUPER] = tblvardf{};
            t->nby++;
            nstub = 2;
            // The moved values now stand in the stub, so its smallest width is worked out again
            // before tab2strategy uses it.
            setminstubwid(t);
        }
    }
    if (nstub == 1) tab1strategy(t);
    if (nstub == 2) tab2strategy(t);
    // Must follow the move, since a key holds one position per role and would otherwise keep the
    // supercolumn in its old place.
    if (int rc = indexcells(t)) return rc;
    // At least one column is written, even when the widths given do not fit the line.
    if (nstub == 1) return table1(t, std::max(1, fitcols(*t, t->cellw, t->csep)));
    if (nstub == 2) return table2(t, std::max(1, fitcols(*t, t->cellw, t->csep)));
    return table3(t, std::max(1, cur3cols(*t)));
}

}  // namespace dorir
