// Drawing of the table display engine (table1, table2, table3): for each panel the header
// block, the by groups, the rows with their cells, and the dividers. Rules and bars are zazi;
// every text that comes from the data (values, labels, variable labels) is written as plain
// text, so no data can act as markup.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/estimation/tables/tabdisp.h"
#include "engine/estimation/tables/tabout.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {

// One column of a panel: a cell variable (one-way), or a column value within a supercolumn
// value (two- and three-way).
struct pcol {
    int super = 0;  // supercolumn index (three-way)
    int col = 0;    // column index (two- and three-way)
    int cell = 0;   // cell role (one-way)
};

// text cut to width and placed in it: centred (the odd blank after) or right-justified. Widths
// and cuts here are in the columns a text takes (textwidth.h), cut between characters.
void dspstr(int lev, std::string text, int width, bool centre) {
    text.resize(tw_cut(text, std::max(0, width)));
    const int r = width - tw_width(text);
    const int before = centre ? r - r / 2 : r;
    tbblanks(lev, before);
    tbtext(lev, text);
    tbblanks(lev, r - before);
}

enum divkind { DIV_TOP, DIV_MID, DIV_BOT };

void dspdivline(const tblctxdf& t, divkind k) {
    tbkdm(LEV_TEXT, "{hline " + std::to_string(t.stubw + 1) + "}" +
                        (k == DIV_TOP ? "{c TT}" : k == DIV_MID ? "{c +}" : "{c BT}") + "{hline " + std::to_string(t.body) +
                        "}\n");
}

void bar() { tbkdm(LEV_TEXT, "{c |}"); }

// The stub header lines (bottom-aligned in h lines): line L (1 … h) of the block.
void stubheaderline(const tblctxdf& t, const std::vector<std::string>& lines, int h, int L) {
    const int n = static_cast<int>(lines.size());
    const int k = L - (h - n);
    if (k < 1) {
        tbblanks(LEV_TEXT, t.stubw);
    } else {
        const std::string& s = lines[static_cast<size_t>(k - 1)];
        const int pad = t.stubw - tw_width(s);
        if (n == 1) tbblanks(LEV_TEXT, pad);
        tbtext(LEV_TEXT, s);
        if (n > 1) tbblanks(LEV_TEXT, pad);
    }
    tbtext(LEV_TEXT, " ");
    bar();
}

void dspblankstub(const tblctxdf& t) {
    tbblanks(LEV_TEXT, t.stubw + 1);
    bar();
    tbtext(LEV_TEXT, " ");
}

// The stub-kind text of role k's value at index i, with the total marker made visible.
tblvaluedf stubtext(const tblctxdf& t, int k, int i) {
    tblvaluedf v = loadtvar(t, true, k, t.role[k].list[static_cast<size_t>(i)]);
    patchtotal(t, k, &v);
    return v;
}

void dspcolhead(const tblctxdf& t, int q) { dspstr(LEV_TEXT, stubtext(t, TR_COL, q).text, t.cellw, t.center); }

// A cell: the value of cell role k in the observation of the index vector.
void dspcell(const tblctxdf& t, const tblidx& x, int k) {
    const int obs = findcell(t, x);
    tblvaluedf v;
    if (obs) v = loadtvar(t, false, k, obs);
    if (obs && !v.missing) {
        if (v.textkind) {
            dspstr(LEV_RESULT, v.text, t.cellw, t.center);
        } else {
            const int len = tw_width(v.text);
            const int d = t.center ? std::max(0, (t.cellw - t.widest) / 2) : 0;
            tbblanks(LEV_RESULT, t.cellw - len - d);
            tbtext(LEV_RESULT, v.text);
            tbblanks(LEV_RESULT, d);
        }
        return;
    }
    dspstr(LEV_RESULT, t.missing && !t.role[k].isstr ? "." : "", t.cellw, t.center);
}

bool cellismiss(const tblctxdf& t, const tblidx& x, int k) {
    const int obs = findcell(t, x);
    return !obs || loadtvar(t, false, k, obs).missing;
}

// The row stub of row index r; single says the row shows one line.
void dsprowstub(const tblctxdf& t, int r, bool single) {
    const tblvaluedf v = stubtext(t, TR_ROW, r);
    if (single && t.totals && v.textkind && v.text == "Total" && v.missing) {
        dspblankstub(t);
        tbendl();
    }
    std::string s = v.text;
    if (v.textkind) s.resize(tw_cut(s, t.stubw));
    const int pad = std::max(0, t.stubw - tw_width(s));
    if (v.textkind && t.left) {
        tbtext(LEV_TEXT, s);
        tbblanks(LEV_TEXT, pad);
    } else {
        tbblanks(LEV_TEXT, pad);
        tbtext(LEV_TEXT, s);
    }
    tbtext(LEV_TEXT, " ");
    bar();
    tbtext(LEV_TEXT, " ");
}

// The by lines of a combination.
void dspby(const tblctxdf& t, const tblidx& x) {
    for (int b = 0; b < t.nby; b++) {
        const tblvaluedf v = stubtext(t, TR_BY + b, x.i[TR_BY + b]);
        std::string s = v.text;
        if (v.textkind) s.resize(tw_cut(s, t.stubw));
        tbtext(LEV_TEXT, s);
        tbblanks(LEV_TEXT, t.stubw + 1 - tw_width(s));
        bar();
        tbendl();
    }
}

// Steps the by indices like an odometer (the last fastest); false after the last combination.
bool nextby(const tblctxdf& t, tblidx* x) {
    for (int b = t.nby - 1; b >= 0; b--) {
        if (++x->i[TR_BY + b] < static_cast<int>(t.role[TR_BY + b].list.size())) return true;
        x->i[TR_BY + b] = 0;
    }
    return false;
}

// The by groups and rows of a panel. oneway: the columns are cell roles on one line.
int dsprows(const tblctxdf& t, const std::vector<pcol>& cols, bool oneway) {
    tblidx x;
    const int nrows = static_cast<int>(t.role[TR_ROW].list.size());
    const bool single = oneway || t.ncell == 1;
    bool firstby = true;
    do {
        if (!firstby) dspdivline(t, DIV_MID);
        firstby = false;
        dspby(t, x);
        for (int r = 0; r < nrows; r++) {
            if (int rc = pollbreak()) return rc;
            x.i[TR_ROW] = r;
            auto at = [&](const pcol& c) {
                tblidx y = x;
                y.i[TR_COL] = c.col;
                y.i[TR_SUPER] = c.super;
                return y;
            };
            if (t.concise) {
                bool empty = true;
                for (const pcol& c : cols)
                    for (int k = 0; k < (oneway ? 1 : t.ncell) && empty; k++)
                        if (!cellismiss(t, at(c), oneway ? c.cell : TR_CELL + k)) empty = false;
                if (empty) continue;
            }
            if (oneway) {
                dsprowstub(t, r, single);
                for (size_t q = 0; q < cols.size(); q++) {
                    if (q > 0) tbblanks(LEV_RESULT, t.csep);
                    dspcell(t, at(cols[q]), cols[q].cell);
                }
                if (int rc = tbendl()) return rc;
                continue;
            }
            for (int k = 0; k < t.ncell; k++) {
                if (k == 0)
                    dsprowstub(t, r, single);
                else
                    dspblankstub(t);
                for (size_t q = 0; q < cols.size(); q++) {
                    if (q > 0) tbblanks(LEV_RESULT, cols[q].super != cols[q - 1].super ? t.scsep : t.csep);
                    dspcell(t, at(cols[q]), TR_CELL + k);
                }
                if (int rc = tbendl()) return rc;
            }
            if (t.ncell > 1 && r < nrows - 1) {
                dspblankstub(t);
                if (int rc = tbendl()) return rc;
            }
        }
    } while (t.nby > 0 && nextby(t, &x));
    return stopflag;
}

}  // namespace

int table1(tblctxdf* t, int perpanel) {
    const std::vector<std::string> stub = breakintolines(getstubheader(*t), t->stubw);
    const int h = static_cast<int>(stub.size());
    for (int p0 = 0; p0 < t->ncell; p0 += perpanel) {
        const int k = std::min(perpanel, t->ncell - p0);
        t->body = 1 + k * t->cellw + (k - 1) * t->csep;
        tbendl();
        dspdivline(*t, DIV_TOP);
        for (int L = 1; L <= h; L++) {
            stubheaderline(*t, stub, h, L);
            if (L < h) tbendl();
        }
        tbtext(LEV_TEXT, " ");
        std::vector<pcol> cols;
        for (int q = p0; q < p0 + k; q++) {
            if (q > p0) tbblanks(LEV_TEXT, t->csep);
            dspstr(LEV_TEXT, getheader(t->role[TR_CELL + q].var, t->cellw), t->cellw, t->center);
            cols.push_back(pcol{0, 0, TR_CELL + q});
        }
        tbendl();
        dspdivline(*t, DIV_MID);
        if (int rc = dsprows(*t, cols, true)) return rc;
        dspdivline(*t, DIV_BOT);
    }
    return stopflag;
}

int table2(tblctxdf* t, int perpanel) {
    const int m = static_cast<int>(t->role[TR_COL].list.size());
    const std::vector<std::string> stub = breakintolines(getstubheader(*t), t->stubw);
    for (int p0 = 0; p0 < m; p0 += perpanel) {
        const int k = std::min(perpanel, m - p0);
        t->body = 1 + k * t->cellw + (k - 1) * t->csep;
        const std::vector<std::string> head = breakintolines(getcolheader(*t), t->body);
        const int nh = static_cast<int>(head.size());
        const int H = std::max(static_cast<int>(stub.size()), nh + 1);
        tbendl();
        dspdivline(*t, DIV_TOP);
        for (int L = 1; L <= H; L++) {
            stubheaderline(*t, stub, H, L);
            const int j = L - (H - 1 - nh);
            if (L < H) {
                if (j >= 1 && j <= nh) dspstr(LEV_TEXT, head[static_cast<size_t>(j - 1)], t->body, true);
                tbendl();
            }
        }
        tbtext(LEV_TEXT, " ");
        std::vector<pcol> cols;
        for (int q = p0; q < p0 + k; q++) {
            if (q > p0) tbblanks(LEV_TEXT, t->csep);
            dspcolhead(*t, q);
            cols.push_back(pcol{0, q, 0});
        }
        tbendl();
        dspdivline(*t, DIV_MID);
        if (int rc = dsprows(*t, cols, false)) return rc;
        dspdivline(*t, DIV_BOT);
    }
    return stopflag;
}

int table3(tblctxdf* t, int perpanel) {
    const int m = static_cast<int>(t->role[TR_COL].list.size());
    const int ng = static_cast<int>(t->role[TR_SUPER].list.size());
    const int W = t->cellw + (m - 1) * (t->cellw + t->csep);
    const std::vector<std::string> stub = breakintolines(getstubheader(*t), t->stubw);
    for (int g0 = 0; g0 < ng; g0 += perpanel) {
        const int g = std::min(perpanel, ng - g0);
        t->body = g * (t->scsep + W) - t->scsep + 1;
        const std::vector<std::string> head = breakintolines(getcolheader(*t), t->body);
        const int nh = static_cast<int>(head.size());
        const int H = std::max(static_cast<int>(stub.size()), nh + 2);
        tbendl();
        dspdivline(*t, DIV_TOP);
        for (int L = 1; L <= H - 1; L++) {
            stubheaderline(*t, stub, H, L);
            const int j = L - (H - 2 - nh);
            if (L < H - 1) {
                if (j >= 1 && j <= nh) dspstr(LEV_TEXT, head[static_cast<size_t>(j - 1)], t->body, true);
                tbendl();
            }
        }
        // The supercolumn line: each value set in a rule as wide as its group.
        tbtext(LEV_TEXT, " ");
        for (int s = g0; s < g0 + g; s++) {
            if (s > g0) tbblanks(LEV_TEXT, t->scsep);
            std::string text = stubtext(*t, TR_SUPER, s).text;
            int F = W - tw_width(text);
            if (F <= 3) {
                if (W <= 4) {
                    text.resize(tw_cut(text, std::max(0, W)));
                    F = 2;
                } else {
                    text.resize(tw_cut(text, W - 4));
                    F = 4;
                }
            }
            if (F - F / 2 - 1 > 0) tbkdm(LEV_TEXT, "{hline " + std::to_string(F - F / 2 - 1) + "}");
            tbtext(LEV_TEXT, " " + text + " ");
            if (F / 2 - 1 > 0) tbkdm(LEV_TEXT, "{hline " + std::to_string(F / 2 - 1) + "}");
        }
        tbendl();
        stubheaderline(*t, stub, H, H);
        tbtext(LEV_TEXT, " ");
        std::vector<pcol> cols;
        for (int s = g0; s < g0 + g; s++)
            for (int q = 0; q < m; q++) {
                if (s > g0 && q == 0) tbblanks(LEV_TEXT, t->scsep);
                if (q > 0) tbblanks(LEV_TEXT, t->csep);
                dspcolhead(*t, q);
                cols.push_back(pcol{s, q, 0});
            }
        tbendl();
        dspdivline(*t, DIV_MID);
        if (int rc = dsprows(*t, cols, false)) return rc;
        dspdivline(*t, DIV_BOT);
    }
    return stopflag;
}

}  // namespace dorir
