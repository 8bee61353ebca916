// Tables of summary statistics (tas): the mean, standard deviation, frequency and number of
// observations of a variable in each group of one or two group variables, behind tabulate with
// summarize() and oneway. Cells are kept sorted by (row value, column value) and found by
// bisection. The squared deviations of every cell, row and column margin and of the whole
// table are summed about their own means in a pass of their own (compensated), so a large
// mean costs no digits: an error δ in a mean enters such a sum only as n·δ².
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/exprhooks.h"
#include "engine/data/results.h"
#include "engine/data/datefmt.h"
#include "engine/data/labfmt.h"
#include "engine/estimation/tables/sumstats.h"
#include "engine/estimation/tables/tab.h"
#include "engine/estimation/tables/tabmach.h"
#include "engine/estimation/tables/tabout.h"
#include "engine/output/textwidth.h"
#include "engine/estimation/tables/tas.h"
#include "engine/expr/mathfn.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

constexpr int TAS_MAXCELLS = 375;  // group combinations of a summary table

// An accumulator: normalized weights, weighted values, squared deviations about its own mean.
struct tasacc {
    double w = 0;   // sum of normalized weights (observations when unweighted)
    double x = 0;   // sum of weight × value
    double ss = 0;  // sum of weight × squared deviation from the mean
    int count = 0;  // observations
    double mean() const { return w > 0 ? x / w : 0; }
};

// The sums of a cell or a margin while the table is built.
struct tassums {
    csum w, x, ss;  // normalized weights, weight × value, weight × squared deviation
    int count = 0;  // observations
    double mean() const { return x.value() / w.value(); }
};

struct tascelldf : tassums {
    int first = 0;  // the observation that created the cell
    int row = 0;    // its row value's index among the distinct row values
    int col = 0;    // its column value's index among the distinct column values
};

// The group values of one observation.
struct tasvals {
    double r = 0, c = 0;  // numeric row and column values
    std::string rs, cs;   // string row and column values
};

struct tastabdf {
    double W = 0;      // total unnormalized weight
    int used = 0;      // observations used
    int rowvar = 0, colvar = 0, sumvar = 0;
    bool rowstr = false, colstr = false;
    bool missing = false, weighted = false, analytic = false;
    int first = 1, last = 0;       // the observation range of the command
    bool ifgiven = false;          // its if clause applies
    std::vector<tascelldf> cells;  // sorted by (row value, column value)
    std::vector<size_t> rowstart;  // first cell of each distinct row value, then the cell count
    std::vector<int> colobs;       // an observation of each distinct column value, in order
    std::vector<tassums> rowm, colm;  // the margins
    tassums all;                   // the whole table
};

struct tasoptdf {
    tasanoopts ano;
    int tabulate = 0, means = 0, standard = 0, freq = 0, obs = 0, wrap = 0, missing = 0, label = 1;
    int anyano = 0;  // anova or a comparison
    int show = 0;    // the table is shown
};

void loadvals(const tastabdf& t, int obs, tasvals* v) {
    if (t.rowstr)
        v->rs = tbstrval(t.rowvar, obs);
    else
        v->r = dorir_data(t.rowvar, obs);
    if (!t.colvar)
        v->c = misval;
    else if (t.colstr)
        v->cs = tbstrval(t.colvar, obs);
    else
        v->c = dorir_data(t.colvar, obs);
}

int cmpnum(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

// The observation's group values against those of cell k: <0, 0, >0.
int cmpcell(const tastabdf& t, const tasvals& v, int k) {
    const int obs = t.cells[static_cast<size_t>(k)].first;
    int c = t.rowstr ? std::strcmp(v.rs.c_str(), tbstrval(t.rowvar, obs).c_str()) : cmpnum(v.r, dorir_data(t.rowvar, obs));
    if (c || !t.colvar) return c;
    return t.colstr ? std::strcmp(v.cs.c_str(), tbstrval(t.colvar, obs).c_str()) : cmpnum(v.c, dorir_data(t.colvar, obs));
}

// The cell of v, or its insertion point as -1 - point.
int tasfind(const tastabdf& t, const tasvals& v) {
    const int n = static_cast<int>(t.cells.size());
    if (n == 0) return -1;
    int lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        const int c = cmpcell(t, v, mid);
        if (c == 0) return mid;
        if (c < 0)
            hi = mid;
        else
            lo = mid;
    }
    int c = cmpcell(t, v, lo);
    if (c == 0) return lo;
    if (c < 0) return -1 - lo;
    if (hi == lo) return -1 - (lo + 1);
    c = cmpcell(t, v, hi);
    if (c == 0) return hi;
    return c < 0 ? -1 - hi : -1 - (hi + 1);
}

// Whether obs enters the table: its weight and value (0), -1 not used, or a code.
int tasload(const tastabdf& t, int obs, const colread& sum, double* w, double* x, tasvals* v) {
    if (t.ifgiven && !selobs(obs)) return -1;
    *w = 1;
    if (t.weighted) {
        *w = exprhooks.eval(exprhooks.wepgm, obs);
        if (*w >= misval || *w == 0) return -1;
        if (*w < 0) return error(RC_NEGWEIGHT);
    }
    *x = sum(obs);
    if (*x >= misval) return -1;
    loadvals(t, obs, v);
    if (!t.missing) {
        if (t.rowstr ? v->rs.empty() : v->r >= misval) return -1;
        if (t.colvar && (t.colstr ? v->cs.empty() : v->c >= misval)) return -1;
    }
    return 0;
}

// The rows (runs of cells sharing the row value), the distinct column values in order, and the
// weights, weighted values and counts of the margins and of the whole table.
void tasmargins(tastabdf* t) {
    const size_t n = t->cells.size();
    t->rowstart.clear();
    for (size_t k = 0; k < n; k++) {
        bool same = false;
        if (k > 0) {
            const int a = t->cells[k - 1].first, b = t->cells[k].first;
            same = t->rowstr ? tbstrval(t->rowvar, a) == tbstrval(t->rowvar, b) : dorir_data(t->rowvar, a) == dorir_data(t->rowvar, b);
        }
        if (!same) t->rowstart.push_back(k);
        t->cells[k].row = static_cast<int>(t->rowstart.size()) - 1;
    }
    t->rowstart.push_back(n);
    t->colobs.clear();
    if (t->colvar) {
        auto cmpcol = [&](size_t a, size_t b) {
            const int oa = t->cells[a].first, ob = t->cells[b].first;
            return t->colstr ? std::strcmp(tbstrval(t->colvar, oa).c_str(), tbstrval(t->colvar, ob).c_str())
                             : cmpnum(dorir_data(t->colvar, oa), dorir_data(t->colvar, ob));
        };
        std::vector<size_t> idx(n);
        for (size_t k = 0; k < n; k++) idx[k] = k;
        std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return cmpcol(a, b) < 0; });
        for (size_t k = 0; k < n; k++) {
            if (k == 0 || cmpcol(idx[k - 1], idx[k]) != 0) t->colobs.push_back(t->cells[idx[k]].first);
            t->cells[idx[k]].col = static_cast<int>(t->colobs.size()) - 1;
        }
    }
    t->rowm.assign(t->rowstart.size() - 1, tassums{});
    t->colm.assign(t->colobs.size(), tassums{});
    t->all = tassums{};
    for (const tascelldf& c : t->cells) {
        for (tassums* m : {&t->rowm[static_cast<size_t>(c.row)], t->colvar ? &t->colm[static_cast<size_t>(c.col)] : nullptr, &t->all}) {
            if (!m) continue;
            m->w.add(c.w.value());
            m->x.add(c.x.value());
            m->count += c.count;
        }
    }
}

int tasbuild(tastabdf* t) {
    const colread sum(t->sumvar);
    double wbar = 1;
    double w, x;
    tasvals v;
    if (t->weighted) {
        csum W;
        int n = 0;
        for (int j = t->first; j <= t->last; j++) {
            if (int rc = pollbreak()) return rc;
            const int r = tasload(*t, j, sum, &w, &x, &v);
            if (r > 0) return r;
            if (r < 0) continue;
            if (!t->analytic && w != std::floor(w)) return error(RC_NONINTFWEIGHT);
            W.add(w);
            n++;
        }
        t->W = W.value();
        wbar = n > 0 ? t->W / n : 0;
    }
    for (int j = t->first; j <= t->last; j++) {
        if (int rc = pollbreak()) return rc;
        if (tasload(*t, j, sum, &w, &x, &v)) continue;
        int k = tasfind(*t, v);
        if (k < 0) {
            if (static_cast<int>(t->cells.size()) >= TAS_MAXCELLS) return error(RC_TOOMANYVALUES);
            k = -1 - k;
            tascelldf cell;
            cell.first = j;
            t->cells.insert(t->cells.begin() + k, cell);
        }
        tascelldf& c = t->cells[static_cast<size_t>(k)];
        const double vw = t->weighted ? w / wbar : 1;
        c.count++;
        c.w.add(vw);
        c.x.add(vw * x);
    }
    tasmargins(t);
    // The squared deviations of each cell, margin and of the table about their own means.
    for (int j = t->first; j <= t->last; j++) {
        if (int rc = pollbreak()) return rc;
        if (tasload(*t, j, sum, &w, &x, &v)) continue;
        tascelldf& c = t->cells[static_cast<size_t>(tasfind(*t, v))];
        const double vw = t->weighted ? w / wbar : 1;
        for (tassums* m : {static_cast<tassums*>(&c), &t->rowm[static_cast<size_t>(c.row)],
                           t->colvar ? &t->colm[static_cast<size_t>(c.col)] : nullptr, &t->all}) {
            if (!m) continue;
            const double d = x - m->mean();
            m->ss.add(vw * d * d);
        }
    }
    t->used = t->all.count;
    if (!t->weighted) t->W = t->used;
    return 0;
}

tasacc accof(const tassums& c) {
    tasacc a;
    a.w = c.w.value();
    a.x = c.x.value();
    a.ss = c.ss.value();
    a.count = c.count;
    return a;
}

tasstatdf fillstat(const tasacc& a, const tastabdf& t) {
    tasstatdf s{misval, misval, 0, 0, 0};
    if (a.w <= 0) return s;
    s.mean = fixnan(a.x / a.w);
    double var = a.ss / a.w;
    s.ss = a.ss;
    double c;
    if (t.weighted) {
        s.freq = a.w / t.used * t.W;
        if (t.analytic) {
            s.count = a.count;
            c = a.count;
        } else {
            s.count = std::trunc(stround(s.freq, 1));
            c = s.freq;
            s.ss *= s.freq / a.w;
        }
    } else {
        s.freq = s.count = a.count;
        c = a.w;
    }
    if (c >= 2) var *= c / (c - 1);
    s.sd = var >= 0 ? fixnan(std::sqrt(var)) : misval;
    s.ss = fixnan(s.ss);
    return s;
}

// ---- reports ---------------------------------------------------------------------------------

struct tasfmt {
    char stat[sizeof(fmt_t)];  // the statistics
    char row[sizeof(fmt_t)];   // numeric row values
    char col[sizeof(fmt_t)];   // numeric column values
    void* rowset = nullptr;    // value labels of the group variables
    void* colset = nullptr;
};

void setform(const tastabdf& t, const tasoptdf& o, tasfmt* f) {
    suform("%10.0g", fmtlist[t.sumvar - 1], f->stat);
    suformd("%9.0g", fmtlist[t.rowvar - 1], f->row);
    if (t.colvar) suformd("%9.0g", fmtlist[t.colvar - 1], f->col);
    if (o.label && !t.rowstr) f->rowset = tblabset(t.rowvar);
    if (o.label && t.colvar && !t.colstr) f->colset = tblabset(t.colvar);
}

// A group value: a string cut and right-justified to width, a number in 9 columns after
// width - 9 blanks.
void groupvalue(int var, bool str, int obs, const char* fmt, void* set, int width) {
    c_outlev = LEV_TEXT;
    if (str) {
        tbreformstr(var, obs, width);
        return;
    }
    tbblanks(LEV_TEXT, width - 9);
    c_outlev = LEV_TEXT;
    reformld(fmt, set, 9, dorir_data(var, obs));
}

// The statistics of one line of the one-way report.
void stats1line(const tasstatdf& s, const tasoptdf& o, const tasfmt& f) {
    if (o.means) tbblanks(LEV_RESULT, 2), tbnum(LEV_RESULT, f.stat, s.mean);
    if (o.standard) tbblanks(LEV_RESULT, 2), tbnum(LEV_RESULT, f.stat, s.sd);
    if (o.freq) tbblanks(LEV_RESULT, 2), tbnum(LEV_RESULT, "%10.0g", s.freq);
    if (o.obs) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%12d", static_cast<int>(s.count));
        tbtext(LEV_RESULT, buf);
    }
}

int nshown(const tasoptdf& o) { return o.means + o.standard + o.freq + o.obs; }

// The one-way report; the cells' statistics and the within-group sum of squares are returned.
int rpt1(const tastabdf& t, const tasoptdf& o, std::vector<tasstatdf>* cells, tasstatdf* whole, double* ssw) {
    *ssw = 0;
    cells->clear();
    for (const tascelldf& c : t.cells) {
        cells->push_back(fillstat(accof(c), t));
        *ssw += cells->back().ss;
    }
    tasacc all = accof(t.all);
    all.w = t.used;
    all.count = t.used;
    *whole = fillstat(all, t);
    if (!o.show || s_outlev > SHOW_NOTES) return 0;
    tasfmt f;
    setform(t, o, &f);
    const int m = nshown(o);
    int S = 12;
    if (t.rowstr) {
        S = std::min(static_cast<int>(typlist[t.rowvar - 1]), 70 - 12 * m);
        if (S <= 11) S = 12;
    }
    tbendl();
    tabstub(t.rowvar, S, "Summary of " + tblabel(t.sumvar), 12 * m);
    if (o.means) tbtext(LEV_TEXT, "        Mean");
    if (o.standard) tbtext(LEV_TEXT, "   Std. Dev.");
    if (o.freq) tbtext(LEV_TEXT, "       Freq.");
    if (o.obs) tbtext(LEV_TEXT, "        Obs.");
    tbendl();
    const std::string rule = "{hline " + std::to_string(S) + "}{c +}{hline " + std::to_string(12 * m) + "}\n";
    tbkdm(LEV_TEXT, rule);
    for (size_t k = 0; k < t.cells.size(); k++) {
        groupvalue(t.rowvar, t.rowstr, t.cells[k].first, f.row, f.rowset, S - 1);
        tbtext(LEV_TEXT, " ");
        tbkdm(LEV_TEXT, "{c |}");
        stats1line((*cells)[k], o, f);
        if (tbendl()) return 1;
    }
    tbkdm(LEV_TEXT, rule);
    tbblanks(LEV_TEXT, S - 6);
    tbtext(LEV_TEXT, "Total ");
    tbkdm(LEV_TEXT, "{c |}");
    stats1line(*whole, o, f);
    return tbendl() ? 1 : 0;
}

// The title of the two-way report, centred in 75 columns.
void tabhead(const tastabdf& t, const tasoptdf& o) {
    std::vector<const char*> names;
    if (o.means) names.push_back("Means");
    if (o.standard) names.push_back("Standard Deviations");
    if (o.freq) names.push_back("Frequencies");
    if (o.obs) names.push_back("Number of Observations");
    std::string stats;
    for (size_t k = 0; k < names.size(); k++) {
        if (k > 0) stats += k + 1 == names.size() ? " and " : ", ";
        stats += names[k];
    }
    const std::string of = "of " + tblabel(t.sumvar);
    auto centred = [](const std::string& s) {
        tbblanks(LEV_TEXT, (75 - tw_width(s)) / 2);
        tbtext(LEV_TEXT, s);
        tbendl();
    };
    if (tw_width(stats) + 1 + tw_width(of) > 74) {
        centred(stats);
        centred(of);
    } else {
        centred(stats + " " + of);
    }
}

// The two-way report.
int rpt2(const tastabdf& t, const tasoptdf& o) {
    tasfmt f;
    setform(t, o, &f);
    const int nc = static_cast<int>(t.colobs.size()), nr = static_cast<int>(t.rowstart.size()) - 1;
    // Every combination (empty ones included), the margins and the table.
    std::vector<tasacc> grid(static_cast<size_t>(nr) * static_cast<size_t>(nc)), rowm, colm;
    for (const tascelldf& c : t.cells)
        grid[static_cast<size_t>(c.row) * static_cast<size_t>(nc) + static_cast<size_t>(c.col)] = accof(c);
    for (const tassums& m : t.rowm) rowm.push_back(accof(m));
    for (const tassums& m : t.colm) colm.push_back(accof(m));
    tasacc all = accof(t.all);
    all.w = t.used;
    all.count = t.used;
    int R = 10;
    if (t.rowstr && typlist[t.rowvar - 1] > 9) R = std::min(static_cast<int>(typlist[t.rowvar - 1]), 40);
    const int per = o.wrap ? 10 : (66 - R) / 11;
    std::vector<int> lines;
    if (o.means) lines.push_back(0);
    if (o.standard) lines.push_back(1);
    if (o.freq) lines.push_back(2);
    if (o.obs) lines.push_back(3);
    auto stat = [&](int which, const tasacc& a) {
        const tasstatdf s = fillstat(a, t);
        if (which == 0) tbnum(LEV_RESULT, f.stat, s.mean);
        if (which == 1) tbnum(LEV_RESULT, f.stat, s.sd);
        if (which == 2) tbnum(LEV_RESULT, "%10.0g", s.freq);
        if (which == 3) tbnum(LEV_RESULT, "%10.0g", s.count);
    };
    tbendl();
    tabhead(t, o);
    for (int p0 = 0; p0 < nc; p0 += per) {
        const int cp = std::min(per, nc - p0);
        const std::string rule = "{hline " + std::to_string(R + 1) + "}{c +}{hline " + std::to_string(11 * cp) + "}{c +}{hline 10}\n";
        if (tbendl()) return 1;
        tabstub(t.rowvar, R + 1, tblabel(t.colvar), 10 * cp);
        for (int q = p0; q < p0 + cp; q++) {
            tbblanks(LEV_TEXT, 1);
            if (t.colstr)
                tbreformstr(t.colvar, t.colobs[static_cast<size_t>(q)], 9);
            else
                c_outlev = LEV_TEXT, reformld(f.col, f.colset, 9, dorir_data(t.colvar, t.colobs[static_cast<size_t>(q)]));
            tbblanks(LEV_TEXT, 1);
        }
        tbkdm(LEV_TEXT, "{c |}");
        tbtext(LEV_TEXT, "     Total");
        if (tbendl()) return 1;
        tbkdm(LEV_TEXT, rule);
        for (int i = 0; i <= nr; i++) {
            if (i == nr) {
                tbkdm(LEV_TEXT, rule);
                tbblanks(LEV_TEXT, R - 5);
                tbtext(LEV_TEXT, "Total ");
            } else {
                if (lines.size() > 1 && i > 0) tbkdm(LEV_TEXT, rule);
                groupvalue(t.rowvar, t.rowstr, t.cells[t.rowstart[static_cast<size_t>(i)]].first, f.row, f.rowset, R);
                tbtext(LEV_TEXT, " ");
            }
            tbkdm(LEV_TEXT, "{c |}");
            for (size_t l = 0; l < lines.size(); l++) {
                if (l > 0) {
                    tbblanks(LEV_TEXT, R + 1);
                    tbkdm(LEV_TEXT, "{c |}");
                }
                for (int q = p0; q < p0 + cp; q++) {
                    const tasacc& a = i == nr ? colm[static_cast<size_t>(q)]
                                              : grid[static_cast<size_t>(i) * static_cast<size_t>(nc) + static_cast<size_t>(q)];
                    stat(lines[l], a);
                    tbblanks(LEV_RESULT, 1);
                }
                tbkdm(LEV_TEXT, "{c |}");
                stat(lines[l], i == nr ? all : rowm[static_cast<size_t>(i)]);
                if (tbendl()) return 1;
            }
        }
    }
    return 0;
}

// Reads the options into o; 0 or an error code.
int tasopt(cmdline* line, tasoptdf* o, bool oneway, bool twogroups) {
    if (!twogroups) {
        o->ano.anova = findopt("anova", 1, oneway ? 1 : 0);
        o->ano.bonferroni = findopt("bonferroni", 1, 0);
        o->ano.scheffe = findopt("scheffe", 2, 0);
        o->ano.sidak = findopt("sidak", 2, 0);
    }
    o->tabulate = findopt("tabulate", 1, oneway ? 0 : 1);
    int means = findopt("means", 2, -1);
    int standard = findopt("standard", 2, -1);
    int freq = findopt("freq", 1, -1);
    const int obs = findopt("obs", 1, -1);
    o->wrap = o->ano.wrap = findopt("wrap", 1, 0);
    o->missing = findopt("missing", 2, 0);
    o->label = o->ano.label = findopt("label", 1, 1);
    findscal(AWEIGHT, line);
    if (int rc = chkopt()) return rc;
    if (means < 0 && standard < 0 && freq < 0) {
        means = standard = freq = o->tabulate;
    } else {
        const bool anypos = means == 1 || standard == 1 || freq == 1;
        const int fill = anypos ? 0 : 1;
        if (means < 0) means = fill;
        if (standard < 0) standard = fill;
        if (freq < 0) freq = fill;
    }
    o->means = means;
    o->standard = standard;
    o->freq = freq;
    o->show = means || standard || freq || obs == 1;
    o->obs = obs < 0 ? (o->show && line->weighted ? 1 : 0) : obs;
    o->anyano = o->ano.anova || o->ano.bonferroni || o->ano.scheffe || o->ano.sidak;
    return 0;
}

int tas_u(cmdline line, const char* name, u8* flag) {
    const bool oneway = name[0] == 0;
    tastabdf t;
    if (oneway) {
        t.sumvar = line.var(0);
        t.rowvar = line.var(1);
    } else {
        const int v = dorir_findvar(name, 1, dorir_varabbrev ? 0 : 1);
        if (v < 0) return -v;
        t.sumvar = v;
        t.rowvar = line.var(0);
        t.colvar = line.nvars > 1 ? line.var(1) : 0;
    }
    tasoptdf o;
    if (int rc = tasopt(&line, &o, oneway, t.colvar != 0)) return rc;
    t.rowstr = is_strtype(typlist[t.rowvar - 1]);
    t.colstr = t.colvar && is_strtype(typlist[t.colvar - 1]);
    t.missing = o.missing;
    t.first = line.first;
    t.last = line.last;
    t.ifgiven = line.ifgiven;
    t.weighted = line.weighted;
    t.analytic = t.weighted && line.wgttype == AWEIGHT;
    if (int rc = tasbuild(&t)) return rc;
    if (t.cells.empty()) return noobsnoerr();
    killus();
    *flag = 0;
    if (t.colvar) return o.show && s_outlev <= SHOW_NOTES ? rpt2(t, o) : 0;
    std::vector<tasstatdf> cells;
    tasstatdf whole;
    double ssw;
    if (int rc = rpt1(t, o, &cells, &whole, &ssw)) return rc;
    if (!o.anyano) return 0;
    std::vector<int> first;
    for (const tascelldf& c : t.cells) first.push_back(c.first);
    return tasano(cells, first, t.rowvar, t.sumvar, whole, ssw, o.ano);
}

}  // namespace

int tas(const cmdline& line, const char* name, u8* flag) { return tas_u(line, name, flag); }

}  // namespace dorir
