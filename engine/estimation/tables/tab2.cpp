// The two-way table (tab2): counts of every combination of a row value and a column value,
// written in panels of columns, each cell showing any of seven items (frequency, expected
// frequency, Pearson and likelihood-ratio contributions, row, column and cell percentages),
// with a key box, result matrices and the tests and measures of association.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/data/datefmt.h"
#include "engine/data/labfmt.h"
#include "engine/estimation/tables/tab.h"
#include "engine/estimation/tables/tabmach.h"
#include "engine/estimation/tables/tabout.h"
#include "engine/estimation/tables/tabstats.h"
#include "engine/matrix/matstore.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// The options of a two-way table.
struct tabopt2df {
    // exact is more than a switch: it is 1 for the plain option, or the number from 1 to 1000
    // given with it, and is handed to fexact.
    int chi2 = 0, lrchi2 = 0, exact = 0, nolog = 0, gamma = 0, taub = 0, V = 0;
    int anystat = 0;    // any of the seven above
    int row = 0, column = 0, cell = 0, freq = 1, expected = 0, cchi2 = 0, clrchi2 = 0;
    int key = 2;        // 0 off, 1 on, 2 shown when two or more items
    int items = 0;      // cell items shown
    int label = 1, missing = 0, wrap = 0;
    int subpop = 0;     // variable, 0 none
    name_t matcell = "", matrow = "", matcol = "";
};

// Reads the options; 0, an error code, or -1 when nothing is asked for.
int tab2prse(const cmdline& line, tabopt2df* o, int rowvar, int colvar) {
    // With other weights the options of the statistics are not looked for and stay 0, so scaled
    // fractional counts do not reach the tests.
    if (!line.weighted || line.wgttype == FWEIGHT) {
        // all serves as the default of chi2, lrchi2, gamma, taub and V. It does not turn on exact,
        // which has to be asked for by itself.
        const int all = findopt("all", 1, 0);
        o->chi2 = findopt("chi2", 2, all);
        o->lrchi2 = findopt("lrchi2", 2, all);
        o->exact = findopt("exact", 1, 0);
        if (!o->exact) {
            // The plain word was not found, so the form with a number is tried; lastio tells
            // whether it was there, and exact stays 0 otherwise.
            const int k = findopta("exact", 1, 0);
            if (lastio) {
                if (int rc = chkrange("exact", k, 1, 1000)) return rc;
                o->exact = k;
            }
        }
        if (o->exact) o->nolog = findopt("nolog", 4, 0);
        o->gamma = findopt("gamma", 1, all);
        o->taub = findopt("taub", 1, all);
        o->V = findopt("V", 1, all);
        o->anystat = o->chi2 || o->lrchi2 || o->exact || o->nolog || o->gamma || o->taub || o->V;
    }
    o->key = findopt("key", 3, 2);
    o->expected = findopt("expected", 3, 0);
    o->cchi2 = findopt("cchi2", 4, 0);
    o->clrchi2 = findopt("clrchi2", 3, 0);
    o->row = findopt("row", 1, 0);
    o->column = findopt("column", 2, 0);
    o->cell = findopt("cell", 2, 0);
    o->freq = findopt("freq", 1, 1);
    o->label = findopt("label", 1, 1);
    o->missing = findopt("missing", 1, 0);
    o->wrap = findopt("wrap", 1, 0);
    int sub[2];
    if (findvlist("subpop", 3, sub, 1)) o->subpop = sub[0];
    findargname("matcell", 7, o->matcell);
    // The values of a string variable cannot go into a matrix, so matrow() and matcol() are each
    // looked for only when their variable is numeric.
    if (!is_strtype(typlist[rowvar - 1])) findargname("matrow", 6, o->matrow);
    if (!is_strtype(typlist[colvar - 1])) findargname("matcol", 6, o->matcol);
    if (int rc = chkopt()) return rc;
    for (const char* name : {o->matcell, o->matrow, o->matcol})
        if (name[0])
            if (int rc = chkname(name, 1)) return rc;
    // Frequencies with row and column percentages make 3 items. Without frequencies but with chi2
    // the number is 0 while anystat is set: no table is drawn, but the test is still made.
    o->items = o->row + o->column + o->cell + o->expected + o->cchi2 + o->clrchi2 + (o->freq ? 1 : 0);
    if (o->items == 0 && !o->anystat) return -1;
    return 0;
}

// The key box naming the cell items.
void dokey(const tabopt2df& o) {
    // The order of the names has to match the order of items in drawtable, as the reader finds the
    // lines of a cell by it.
    std::vector<const char*> keys;
    if (o.freq) keys.push_back("frequency");
    if (o.expected) keys.push_back("expected frequency");
    if (o.cchi2) keys.push_back("chi2 contribution");
    if (o.clrchi2) keys.push_back("LR chi2 contribution");
    if (o.row) keys.push_back("row percentage");
    if (o.column) keys.push_back("column percentage");
    if (o.cell) keys.push_back("cell percentage");
    if (o.key == 0 || (o.key == 2 && keys.size() <= 1)) return;
    int c = 0;
    for (const char* k : keys) c = std::max(c, static_cast<int>(std::strlen(k)));
    // The box is two columns wider than the longest name, and its right bar stands two further on.
    // With "row percentage" (14) the rule is 16 wide and the bar is in column 18; "frequency" (9)
    // is centred after (16 - 9) / 2 = 3 blanks.
    const std::string w2 = std::to_string(c + 2), w4 = std::to_string(c + 4);
    tbendl();
    tbkdm(LEV_TEXT, "{c TLC}{hline " + w2 + "}{c TRC}\n");
    tbkdm(LEV_TEXT, "{c |} Key{col " + w4 + "}{c |}\n");
    tbkdm(LEV_TEXT, "{c LT}{hline " + w2 + "}{c RT}\n");
    for (const char* k : keys)
        tbkdm(LEV_TEXT, "{c |}{space " + std::to_string((c + 2 - static_cast<int>(std::strlen(k))) / 2) + "}{it:" + k +
                            "}{col " + w4 + "}{c |}\n");
    tbkdm(LEV_TEXT, "{c BLC}{hline " + w2 + "}{c BRC}\n");
}

// The counts of a two-way table in display order with their margins: cell (i, j) for i < r and
// j < c, row totals at j = c, column totals at i = r.
struct tab2grid {
    // Stored row by row with c + 1 cells to a row, so r and c must be set and v sized before at()
    // is used.
    std::vector<double> v;
    int r = 0, c = 0;
    double& at(int i, int j) { return v[static_cast<size_t>(i) * static_cast<size_t>(c + 1) + static_cast<size_t>(j)]; }
    double at(int i, int j) const { return v[static_cast<size_t>(i) * static_cast<size_t>(c + 1) + static_cast<size_t>(j)]; }
};

// Which figure writeitem puts in a cell; drawtable keeps the list of those asked for.
enum item { I_FREQ, I_EXP, I_CCHI2, I_CLR, I_ROW, I_COL, I_CELL };

// The contribution sums of the margins (rows at j = c, columns at i = r, all at [r][c]).
tab2grid contribs(const tab2grid& g, bool lr) {
    // Copied for its shape only; the loop below clears all cells, margins included.
    tab2grid s = g;
    const double N = g.at(g.r, g.c);
    for (int i = 0; i <= g.r; i++)
        for (int j = 0; j <= g.c; j++) s.at(i, j) = 0;
    for (int i = 0; i < g.r; i++)
        for (int j = 0; j < g.c; j++) {
            const double x = lr ? lrchi2of(g.at(i, j), g.at(i, g.c), g.at(g.r, j), N)
                                : chi2of(g.at(i, j), g.at(i, g.c), g.at(g.r, j), N);
            // Each contribution goes into its cell, its row sum, its column sum and the grand sum
            // in one go, so the margins are sums of contributions and not contributions computed
            // from totals.
            s.at(i, j) = x;
            sumit(&s.at(i, g.c), x);
            sumit(&s.at(g.r, j), x);
            sumit(&s.at(g.r, g.c), x);
        }
    return s;
}

// One item of cell (i, j) (i = r: totals row; j = c: total column) in 10 columns.
void writeitem(int it, const tab2grid& g, const tab2grid& cs, const tab2grid& cl, int i, int j) {
    // The same formulas serve the margins. In the totals row R is N, so the expected frequency is
    // N * C / N = C and the row percentage is the column's share of the table. In the total column
    // O equals R and the row percentage is 100.
    const double N = g.at(g.r, g.c), O = g.at(i, j), R = g.at(i, g.c), C = g.at(g.r, j);
    // A row or column total can be 0 when subpop() leaves a value without counts; the percentage
    // is then missing.
    auto pct = [](double num, double den) { return den == 0 ? misval : 100 * num / den; };
    c_outlev = LEV_RESULT;
    switch (it) {
    case I_FREQ: tabcomma(10, O); break;
    case I_EXP: tbnum(LEV_RESULT, "%10.1fc", N == 0 ? misval : R * C / N); break;
    case I_CCHI2: tbnum(LEV_RESULT, "%10.1f", cs.at(i, j)); break;
    case I_CLR: tbnum(LEV_RESULT, "%10.1f", cl.at(i, j)); break;
    case I_ROW: tbnum(LEV_RESULT, "%10.2f", pct(O, R)); break;
    case I_COL: tbnum(LEV_RESULT, "%10.2f", pct(O, C)); break;
    default: tbnum(LEV_RESULT, "%10.2f", pct(O, N)); break;
    }
    // The blank brings an item to 11 columns, the width that the rules and the panel size count
    // on.
    tbblanks(LEV_RESULT, 1);
}

// Writes the grid in panels of at most t columns, each with its own header, all rows and the total
// column. ro and co lead from display positions back to the indexes of rows and cols; g is already
// in display order.
int drawtable(const tab2grid& g, const tbvals& rows, const tbvals& cols, const std::vector<int>& ro,
              const std::vector<int>& co, const tabopt2df& o, int linesize) {
    const int rowvar = rows.var(), colvar = cols.var();
    void* rset = o.label && !rows.isstr() ? tblabset(rowvar) : nullptr;
    void* cset = o.label && !cols.isstr() ? tblabset(colvar) : nullptr;
    const int cw = rows.isstr() ? typlist[rowvar - 1] : tblabmax(rset);
    // The stub is 10 columns for texts up to 9, and otherwise as wide as the widest text but at
    // most 21.
    const int S = cw <= 9 ? 10 : std::min(cw, 21);
    int t = g.c;
    // 14 is what a line needs beside the stub and the columns: a blank, two bars and 11 for the
    // total column. A line of 80 with S = 10 leaves 56, so t = 5 and the lines are 79 wide. A
    // narrow line still gets one column, and with wrap a single panel takes them all.
    if (!o.wrap) t = std::max(1, ((linesize < 40 ? 26 : std::min(linesize, 254) - 14) - S) / 11);
    char Fr[sizeof(fmt_t)], Fc[sizeof(fmt_t)];
    suformd("%9.0g", fmtlist[rowvar - 1], Fr);
    suformd("%9.0g", fmtlist[colvar - 1], Fc);
    std::vector<int> items;
    if (o.freq) items.push_back(I_FREQ);
    if (o.expected) items.push_back(I_EXP);
    if (o.cchi2) items.push_back(I_CCHI2);
    if (o.clrchi2) items.push_back(I_CLR);
    if (o.row) items.push_back(I_ROW);
    if (o.column) items.push_back(I_COL);
    if (o.cell) items.push_back(I_CELL);
    // Without the option the grid is just a copy of g that is not read, since the matching item is
    // not in the list.
    const tab2grid cs = o.cchi2 ? contribs(g, false) : g, cl = o.clrchi2 ? contribs(g, true) : g;
    auto rule = [&](int tp) {
        tbkdm(LEV_TEXT, "{hline " + std::to_string(S + 1) + "}{c +}{hline " + std::to_string(11 * tp) + "}{c +}{hline 10}\n");
    };
    // Twelve columns with t = 5 make panels of 5, 5 and 2.
    for (int p0 = 0; p0 < g.c; p0 += t) {
        const int tp = std::min(t, g.c - p0);
        if (int rc = tbendl()) return rc;
        tabstub(rowvar, S + 1, tblabel(colvar), 11 * tp);
        for (int q = p0; q < p0 + tp; q++) {
            tbblanks(LEV_TEXT, 1);
            tbvalue(cols, co[static_cast<size_t>(q)], Fc, cset, 9);
            tbblanks(LEV_TEXT, 1);
        }
        tbkdm(LEV_TEXT, "{c |}");
        tbtext(LEV_TEXT, "     Total");
        if (int rc = tbendl()) return rc;
        rule(tp);
        // Rows in display order, then the totals row (i = g.r).
        for (int i = 0; i <= g.r; i++) {
            if (i == g.r) {
                rule(tp);
                // S - 5 blanks and the six characters of "Total " fill the S + 1 columns of the
                // stub.
                tbblanks(LEV_TEXT, S - 5);
                tbtext(LEV_TEXT, "Total ");
            } else {
                // Rows are set apart by a rule only when a cell takes several lines; the first row
                // already has the rule under the header.
                if (items.size() >= 2 && i > 0) rule(tp);
                tbvalue(rows, ro[static_cast<size_t>(i)], Fr, rset, S);
                tbtext(LEV_TEXT, " ");
            }
            tbkdm(LEV_TEXT, "{c |}");
            for (size_t k = 0; k < items.size(); k++) {
                // Each item is a line of its own, and only the first line of a row carries the row
                // value.
                if (k > 0) {
                    tbblanks(LEV_TEXT, S + 1);
                    tbkdm(LEV_TEXT, "{c |}");
                }
                for (int q = p0; q < p0 + tp; q++) writeitem(items[k], g, cs, cl, i, q);
                tbkdm(LEV_TEXT, "{c |}");
                writeitem(items[k], g, cs, cl, i, g.c);
                if (int rc = tbendl()) return rc;
            }
        }
    }
    return 0;
}

// Counts into cnt in first-met order, copies that into a sorted grid with margins, then writes the
// key, the table, the results, the matrices and the statistics in that order. The flag is cleared
// only after the counting and the table have gone through, so earlier errors leave it as it was.
int tab2_u(const cmdline& line, u8* flag, int linesize) {
    const int rowvar = line.var(0), colvar = line.var(1);
    tabopt2df o;
    // -1 means that no item and no statistic was asked for, which ends the command without output
    // and without an error.
    if (int rc = tab2prse(line, &o, rowvar, colvar)) return rc < 0 ? 0 : rc;
    tbvals rows(rowvar, TB_MAXROWS), cols(colvar, TB_MAXCOLS);
    // Counts in first-met order, a row of TB_MAXCOLS cells per row value.
    std::vector<double> cnt;
    int used = 0;
    if (!rows.isstr() && !cols.isstr() && !line.ifgiven && !line.weighted && !o.subpop) {
        // every observation counts once: whole counts, added in one pass of typed reads
        int rc = 0;
        withcol(rowvar, [&](const auto& rcol) {
            withcol(colvar, [&](const auto& ccol) {
                rc = tbcount2(line.first, line.last, o.missing, rows, rcol, cols, ccol, [&](int a, int b, double n) {
                    // The table grows by whole rows of fixed length, so a new column value does
                    // not move the counts already stored.
                    if (static_cast<size_t>(a + 1) * TB_MAXCOLS > cnt.size())
                        cnt.resize(static_cast<size_t>(a + 1) * TB_MAXCOLS, 0);
                    cnt[static_cast<size_t>(a) * TB_MAXCOLS + static_cast<size_t>(b)] += n;
                    used += static_cast<int>(n);
                });
            });
        });
        if (rc) return rc;
    } else {
        const colread sub0(o.subpop ? o.subpop : rowvar);
        for (int j = line.first; j <= line.last; j++) {
            double w;
            const int r = tbuse(line, o.missing, j, &w);
            if (r < 0) continue;
            if (r > 0) return r;
            const int a = rows.add(j);
            if (a < 0) return -a;
            const int b = cols.add(j);
            if (b < 0) return -b;
            if (static_cast<size_t>(a + 1) * TB_MAXCOLS > cnt.size()) cnt.resize(static_cast<size_t>(a + 1) * TB_MAXCOLS, 0);
            // Comes after both values are added, so values met only outside the subpopulation keep
            // a row or column of zeros in the table.
            if (o.subpop && sub0(j) == 0) continue;
            cnt[static_cast<size_t>(a) * TB_MAXCOLS + static_cast<size_t>(b)] += w;
            used++;
        }
    }
    if (rows.size() == 0 || cols.size() == 0) {
        killus();
        *flag = 0;
        for (const char* name : {"N", "r", "c"}) retval_set_scalar(name, 0);
        usresult[1] = usresult[2] = usresult[3] = 0;
        return noobsnoerr();
    }
    dokey(o);
    const std::vector<int> ro = tbsrt(rows), co = tbsrt(cols);
    tab2grid g;
    g.r = rows.size();
    g.c = cols.size();
    // One row and one column more than the values, for the margins, which the loop sums as it
    // fills the cells.
    g.v.assign(static_cast<size_t>(g.r + 1) * static_cast<size_t>(g.c + 1), 0);
    for (int i = 0; i < g.r; i++)
        for (int j = 0; j < g.c; j++) {
            const double x =
                cnt[static_cast<size_t>(ro[static_cast<size_t>(i)]) * TB_MAXCOLS + static_cast<size_t>(co[static_cast<size_t>(j)])];
            g.at(i, j) = x;
            g.at(i, g.c) += x;
            g.at(g.r, j) += x;
        }
    // Summed from the row totals only; adding the column totals as well would count each cell
    // twice.
    for (int i = 0; i < g.r; i++) g.at(g.r, g.c) += g.at(i, g.c);
    if (line.weighted && line.wgttype == AWEIGHT) {
        const double N = g.at(g.r, g.c);
        // Cells and margins are scaled alike so that they sum to the number of observations. With
        // used = 0 there is nothing to scale, and N would be 0.
        if (used > 0)
            for (double& x : g.v) x *= used / N;
        // Set outright, so that rounding in the scaling does not show in N.
        g.at(g.r, g.c) = used;
    }
    // The whole counts of the statistics and of the exact test.
    auto whole = [&] {
        tbcounts t;
        t.v.assign(static_cast<size_t>(TB_MAXROWS + 1) * TB_STRIDE, 0);
        t.r = g.r;
        t.c = g.c;
        for (int i = 0; i <= g.r; i++)
            for (int j = 0; j <= g.c; j++) t.at(i, j) = static_cast<i64>(g.at(i, j));
        // rmzeros can leave fewer rows and columns than the grid has, so the code that uses this
        // copy checks t.r and t.c again.
        if (o.subpop) rmzeros(&t);
        return t;
    };
    // The exact test for tables beyond 2 by 2 runs before the table is drawn. Its result is taken
    // out of usresult at once, because killus and tab2stats run before it is reported, and its
    // error code is held back so that the table and the other statistics still appear.
    int exactrc = 0;
    double pexact = misval;
    if (o.exact && g.r >= 2 && g.c >= 2 && !(g.r == 2 && g.c == 2)) {
        tbcounts t = whole();
        if (t.r >= 2 && t.c >= 2 && !(t.r == 2 && t.c == 2)) {
            exactrc = fexact(&t, o.exact, o.nolog);
            pexact = usresult[8];
        }
    }
    if (o.items)
        if (int rc = drawtable(g, rows, cols, ro, co, o, linesize)) return rc;
    killus();
    *flag = 0;
    retval_set_scalar("N", g.at(g.r, g.c));
    retval_set_scalar("r", g.r);
    retval_set_scalar("c", g.c);
    usresult[1] = g.at(g.r, g.c);
    usresult[2] = g.r;
    usresult[3] = g.c;
    matdf h;
    // The matrix holds the cells in display order without the margins, and matches matrow() by row
    // and matcol() by column.
    if (o.matcell[0]) {
        if (int rc = makeusermat(&h, o.matcell, MAT_FULL, g.r, g.c)) return rc;
        for (int i = 0; i < g.r; i++)
            for (int j = 0; j < g.c; j++) matstel(&h, i, j, g.at(i, j));
    }
    if (o.matrow[0]) {
        if (int rc = makeusermat(&h, o.matrow, MAT_FULL, g.r, 1)) return rc;
        for (int i = 0; i < g.r; i++) matstel(&h, i, 0, rows.num(ro[static_cast<size_t>(i)]));
    }
    if (o.matcol[0]) {
        // One row with g.c columns, so that each value stands over its column of matcell().
        if (int rc = makeusermat(&h, o.matcol, MAT_FULL, 1, g.c)) return rc;
        for (int j = 0; j < g.c; j++) matstel(&h, 0, j, cols.num(co[static_cast<size_t>(j)]));
    }
    if (g.r > 1 && g.c > 1 && o.anystat) {
        tbcounts t = whole();
        if (t.r >= 2 && t.c >= 2) {
            tab2stats(t, tbstatopts{o.chi2, o.lrchi2, o.V, o.gamma, o.taub});
            if (o.exact) {
                // Reached also when a larger grid shrinks to 2 by 2: a 3 by 2 grid with an empty
                // row passes the first test above but not the one after rmzeros, so fexact was not
                // run for it.
                if (t.r == 2 && t.c == 2) return fet(&t);
                // A stop request comes before the error kept from fexact, and either one leaves
                // p_exact unset.
                if (stopflag) return stopflag;
                if (exactrc) return exactrc;
                retval_set_scalar("p_exact", pexact);
                usresult[8] = pexact;
                tab2prl("Fisher's exact", 0, -1, 3, misval, pexact);
            }
        }
    }
    return stopflag;
}

}  // namespace

int tab2(const cmdline& line, u8* flag, int linesize) { return tab2_u(line, flag, linesize); }

}  // namespace dorir
