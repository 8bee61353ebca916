// The data editor's grid: layout and scroll arithmetic, the mouse's hit test and drag steps,
// the text and colour of each cell, the drawing, and the text of a copy. The record and its
// fields are described in dataedgrid.h.
#include "shell/dataedgrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/data/dataset.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/labfmt.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"
#include "shell/dataed.h"

namespace dorir::shell {

namespace {

// Keeps two coordinate systems in step: absolute rows and columns, which hold the selection, and
// displayed positions counted from tobs and lvar, which hold the cursor. Scrolling changes tobs or
// lvar, and edupproj in mode 2 then redoes the layout and shifts the cursor by the distance
// scrolled, known from otobs and olvar. Drawing and copying turn rows into observations through
// edobsof and columns into variables through edvarof before they read the dataset's globals.
// Because the selection is absolute, scrolling the view leaves its rectangle alone.
int ncolumns() { return static_cast<int>(edit_columns().size()); }

int width_of(const editprojdf& g, int c) {
    return c >= 1 && c <= static_cast<int>(g.widths.size()) ? g.widths[static_cast<size_t>(c - 1)] : 10;
}

// Right edge of absolute column c when column first is the first displayed.
double right_edge(const editprojdf& g, int c, int first) {
    double x = g.colx[0];
    // Each column takes its text width plus one pixel for the dividing line, the same sum edlayout
    // makes for colx, so the scroll arithmetic agrees with what is drawn.
    for (int k = first; k <= c; k++) x += 1 + std::floor(width_of(g, k) * g.charw);
    return x;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Rows to scroll for a drag d pixels past the edge: 30 pixels out moves 1 row a step, 50 moves 2,
// 100 moves 8.
int step_of(double d) { return d < 40 ? 1 : d < 80 ? 2 : 8; }

}  // namespace

int edfmtlen(int var) {
    int w = stfmtwidth(fmtlist[var - 1]);
    // A negative width from the format counts as 9 columns.
    if (w < 0) w = 9;
    const char* ab = abvar(var_name(var), 12);
    w = std::max(w, tw_width(ab, std::strlen(ab)));
    if (lbllist[var - 1][0]) w = std::max(w, 8);
    // A width 9 format under a name 12 columns wide gives 14. The header later abbreviates the
    // name to this width less 2.
    return w + 2;
}

void edupwidths(editprojdf& g) {
    const int n = ncolumns();
    // The layout looks up to 99 columns past lvar, so the table runs on past the last variable
    // with the default width.
    g.widths.assign(static_cast<size_t>(n) + 101, 10);
    for (int c = 1; c <= n; c++) g.widths[static_cast<size_t>(c - 1)] = edfmtlen(edit_columns()[static_cast<size_t>(c - 1)]);
}

void edsetfont(editprojdf& g, const std::string& name, double size) {
    g.fontname = name;
    g.fontsize = size;
    // Text can be measured only through a painter, so a one-pixel image stands in for the canvas.
    std::unique_ptr<winsys::Painter> p = winsys::Painter::forImage(1, 1);
    p->setFont(name, size);
    winsys::TextSize t = p->textSize("Wg");
    // All column arithmetic multiplies a character count by this one width, so it fits a font
    // whose characters are equally wide. Rounding up keeps text from outgrowing its column.
    g.charw = std::ceil(t.width / 2);
    g.lineh = std::ceil(t.height);
    g.ascent = t.ascent;
}

int edobsof(const editprojdf& g, int r) {
    if (!g.filtered) return r;
    if (r >= 1 && r <= static_cast<int>(g.rows.size())) return g.rows[static_cast<size_t>(r - 1)];
    // Rows past the filtered ones stand for observations still to be made: with 3 filtered rows
    // and nobs 10, row 4 gives 11.
    return nobs + (r - static_cast<int>(g.rows.size()));
}

int edvarof(int c) { return column_var(c); }

std::string edvarname(const editprojdf&, int c) {
    if (int v = edvarof(c)) return var_name(v);
    // The name a new variable there would get: the candidates after the existing ones.
    const int past = c - ncolumns();
    // Taken names are skipped without being counted. With 3 variables in 3 columns, one of them
    // named var4, column 5 is the second past the end: var5 is the first free name and var6 the
    // result. The loop ends only when found reaches past, so c must lie beyond the last column
    // here.
    for (int k = nvar + 1, found = 0;; k++) {
        std::string name = "var" + std::to_string(k);
        bool taken = false;
        for (int v = 1; v <= nvar && !taken; v++) taken = name == var_name(v);
        if (!taken && ++found == past) return name;
    }
}

void edlayout(editprojdf& g) {
    g.pad = std::max(3, static_cast<int>(g.lineh / 5));
    g.rowh = 2 * g.pad + 1 + static_cast<int>(g.lineh);
    g.headh = g.top + 2 * g.pad + static_cast<int>(g.lineh);
    // One of these rows is the header's. With lineh 14 the pad is 3 and rowh 21, so a height of
    // 303 gives 14: the header and 13 full rows, with data row 14 cut off at the bottom.
    g.nrows = std::max(1, (g.height - g.top) / g.rowh);
    g.texty = g.top + g.pad;
    g.colx[0] = static_cast<int>(10 * g.charw);
    g.ncols = 1;
    for (int i = 1; i <= 100; i++) {
        g.colx[i] = g.colx[i - 1] + 1 + static_cast<int>(width_of(g, g.lvar + i - 1) * g.charw);
        // A column counts as displayed as soon as its left edge is inside the grid, so the last
        // one may be cut off. With charw 7, widths of 10 and a grid 585 wide, edges fall every 71
        // pixels from 70; column 8 starts at 568 and is counted, though it ends at 638.
        if (g.colx[i - 1] + 1 < g.width) g.ncols = i;
    }
}

void edupproj(editprojdf& g, int mode) {
    edlayout(g);
    if (mode == 2) {
        if (g.cur.col == -1) g.cur.col = 1;
        else g.cur.col += g.olvar - g.lvar;
        g.cur.col = std::clamp(g.cur.col, 1, g.ncols);
        if (g.cur.row == -1) g.cur.row = 1;
        else g.cur.row += g.otobs - g.tobs;
        g.cur.row = std::clamp(g.cur.row, 1, g.nrows);
        g.olvar = g.lvar;
    }
    g.vmax = g.nrowsdata;
    // Recorded in every mode, while olvar is recorded only in mode 2. A call in another mode after
    // a change of tobs therefore uses up the shift, and a later mode 2 call no longer moves the
    // cursor's row for it.
    g.otobs = g.tobs;
}

void edfixup(editprojdf& g, int mode) {
    if (mode == 1 && g.cur.row > g.nrows) g.tobs++;
    // The upper limits are at least 1, so an empty dataset still has a first row and column. otobs
    // and olvar are left alone for the edupproj that follows.
    g.lvar = std::clamp(g.lvar, 1, std::max(1, ncolumns()));
    g.tobs = std::clamp(g.tobs, 1, std::max(1, g.nrowsdata));
    g.vpos = std::clamp(g.tobs, 0, std::max(0, g.vmax));
}

int edlvarofcol(const editprojdf& g, int c, int first) {
    // With 71-pixel columns after a stub of 70 and a grid 585 wide, seven fit fully, so showing
    // column 10 from first 1 gives 4. A column too wide to fit even alone is returned itself, and
    // its left part shows.
    for (int f = std::min(first, c); f < c; f++)
        if (right_edge(g, c, f) < g.width) return f;
    return c;
}

void edmoveto(editprojdf& g, int r, int c) {
    r = std::max(1, r);
    c = std::max(1, c);
    edlayout(g);
    if (c < g.lvar) g.lvar = c;
    else g.lvar = edlvarofcol(g, c, g.lvar);
    if (r < g.tobs) g.tobs = r;
    else if (r > g.tobs + g.nrows - 2 && g.nrows > 1) g.tobs = r - g.nrows + 2;
    else if (g.nrows <= 1) g.tobs = r;
    g.tobs = std::max(1, g.tobs);
    edlayout(g);
    g.cur = {c - g.lvar + 1, r - g.tobs + 1};
    // The cursor is already placed for the new view, so the old positions are brought level;
    // otherwise the next edupproj in mode 2 would shift it a second time.
    g.olvar = g.lvar;
    g.otobs = g.tobs;
    g.vmax = g.nrowsdata;
    g.vpos = std::clamp(g.tobs, 0, std::max(0, g.vmax));
}

void edrecount(editprojdf& g) {
    g.nrowsdata = g.filtered ? static_cast<int>(g.rows.size()) : nobs;
    g.vmax = g.nrowsdata;
}

// newofold is indexed by the old observation number and gives the new one, 0 for a dropped
// observation.
void edremap(editprojdf& g, const std::vector<int>& newofold, int /*newnobs*/) {
    if (g.filtered) {
        std::vector<int> out;
        for (int o : g.rows)
            if (o >= 1 && o < static_cast<int>(newofold.size()) && newofold[static_cast<size_t>(o)] > 0)
                out.push_back(newofold[static_cast<size_t>(o)]);
        // Displayed rows follow the order of the data, which a sort may have changed: rows {2, 5}
        // with 2 moved to 4 and 5 to 1 become {1, 4}.
        std::sort(out.begin(), out.end());
        g.rows = std::move(out);
    }
    edrecount(g);
}

void edaddnew(editprojdf& g, int oldnobs) {
    if (g.filtered)
        for (int j = oldnobs + 1; j <= nobs; j++) g.rows.push_back(j);
    edrecount(g);
}

edscroll edhbar(const editprojdf& g) {
    edscroll s;
    const int n = ncolumns();
    // With fewer than two columns there is nothing to scroll, and n - 1 could not be divided by;
    // the bar stays disabled.
    if (n >= 2) {
        s.value = static_cast<double>(g.lvar - 1) / (n - 1);
        s.knob = static_cast<double>(g.ncols) / (n + g.ncols);
        s.enabled = s.knob < 1;
    }
    return s;
}

int edlasttop(const editprojdf& g) { return std::max(1, g.nrowsdata - g.nrows + 2); }

edscroll edvbar(const editprojdf& g) {
    edscroll s;
    if (g.vmax >= 2) {
        // The knob follows the first row shown, at the bottom once the last row shows there.
        const int top = edlasttop(g);
        // With 100 rows and nrows 14 the last top is 88, so tobs 88 gives 1. Line and page steps
        // can take tobs further, up to the last data row, and the clamp holds the value at 1
        // there.
        s.value = top > 1 ? std::clamp(static_cast<double>(g.tobs - 1) / (top - 1), 0.0, 1.0) : 0;
        s.knob = static_cast<double>(g.nrows) / (g.vmax + g.nrows);
        s.enabled = s.knob < 1;
    }
    return s;
}

void edvscroll(editprojdf& g, scrollpart p, double value) {
    const int last = std::max(1, g.nrowsdata);
    switch (p) {
    case scrollpart::pageup:
        if (g.tobs > 1) g.tobs = std::max(1, g.tobs - g.nrows + 2);
        break;
    // A page is nrows - 2 rows, one less than show fully, so the last full row becomes the first:
    // with nrows 14, tobs goes from 1 to 13.
    case scrollpart::pagedown: g.tobs = std::min(last, g.tobs + std::max(1, g.nrows - 2)); break;
    case scrollpart::lineup: g.tobs = std::max(1, g.tobs - 1); break;
    case scrollpart::linedown: g.tobs = std::min(last, g.tobs + 1); break;
    case scrollpart::knob:
        // The inverse of edvbar's value: with 100 rows and nrows 14, a value of 0.5 gives 87 * 0.5
        // = 43.5, rounded to 44, so tobs becomes 45.
        g.tobs = std::clamp(static_cast<int>(std::lround((edlasttop(g) - 1) * std::clamp(value, 0.0, 1.0))) + 1, 1, last);
        break;
    }
    g.vpos = std::clamp(g.tobs, 0, std::max(0, g.vmax));
    edupproj(g, 2);
}

void edhscroll(editprojdf& g, scrollpart p, double value) {
    const int n = std::max(1, ncolumns());
    switch (p) {
    case scrollpart::pageup: {
        // Back until the old first column stands at the right edge.
        int f = g.lvar;
        while (f > 1 && right_edge(g, g.lvar, f - 1) < g.width) f--;
        // Moves back at least one column, even when the old first column is too wide for the loop
        // to step at all.
        g.lvar = std::max(1, std::min(f, g.lvar - 1));
        break;
    }
    case scrollpart::pagedown: g.lvar = std::min(n, g.lvar + std::max(1, g.ncols - 2)); break;
    case scrollpart::lineup: g.lvar = std::max(1, g.lvar - 1); break;
    case scrollpart::linedown: g.lvar = std::min(n, g.lvar + 1); break;
    case scrollpart::knob: g.lvar = std::clamp(static_cast<int>((n - 1) * value) + 1, 1, n); break;
    }
    edfixup(g, 2);
    edupproj(g, 2);
}

void edwheel(editprojdf& g, double dx, double dy) {
    // A fraction still scrolls a whole step: 0.2 moves by 1 and -0.2 by -1.
    auto away = [](double d) { return static_cast<int>(d < 0 ? std::floor(d) : std::ceil(d)); };
    if (dy != 0) {
        // The wheel moves the view, not the current cell: the cursor keeps its row, also when
        // that row is scrolled out of sight (the keys bring it back into view).
        const int row = edcurrow(g);
        g.tobs = std::clamp(g.tobs + away(dy), 1, std::max(1, g.nrowsdata));
        // May fall outside 1 to nrows, which is how a cursor out of sight is held. Setting otobs
        // as well keeps edupproj from applying the same shift again.
        g.cur.row = row - g.tobs + 1;
        g.otobs = g.tobs;
    }
    if (dx != 0) {
        g.lvar = std::clamp(g.lvar + away(dx), 1, std::max(1, ncolumns()));
        edfixup(g, 2);
    }
    g.vpos = std::clamp(g.tobs, 0, std::max(0, g.vmax));
    // Mode 0 for a purely vertical move, because mode 2 would clamp the cursor's row back into the
    // displayed ones.
    edupproj(g, dx != 0 ? 2 : 0);
}

void edclearsel(editprojdf& g) {
    g.selected = SEL_NONE;
    g.sel1obs = g.sel1var = g.sel2obs = g.sel2var = 0;
}

bool edinsel(const editprojdf& g, int r, int c) {
    return g.selected != SEL_NONE && r >= g.sel1obs && r <= g.sel2obs && c >= g.sel1var && c <= g.sel2var;
}

bool edmappoint(editprojdf& g, double x, double y) {
    edlayout(g);
    if (x < 0 || y < g.top) return false;
    int i = 0;
    // Finds the first column whose right edge is not left of the point; a point in the stub gives
    // column 1.
    for (int k = 1; k <= g.ncols && !i; k++)
        if (x <= g.colx[k] - 1) i = k;
    // A click right of the last column, or on a column that is cut off, is refused before the
    // cursor changes.
    if (!i || g.colx[i] + 1 > g.width) return false;
    // The header counts as row 0, so data row m starts at top + m * rowh, as eddraw places it.
    int m = static_cast<int>((y - g.top) / g.rowh);
    if (m > g.nrows) return false;
    const bool header = m == 0;
    g.cur = {i, std::max(1, m)};
    if (header) {
        g.selected = SEL_COLS;
        // Whole columns cover the data rows, at least one, so the rectangle is never empty; the
        // stub does the same with columns below.
        g.sel1obs = 1;
        g.sel2obs = std::max(1, g.nrowsdata);
        g.sel1var = g.sel2var = edcurcol(g);
        g.cur.row = 1;
    } else if (x < g.colx[0]) {
        g.selected = SEL_ROWS;
        g.sel1var = 1;
        g.sel2var = std::max(1, ncolumns());
        g.sel1obs = g.sel2obs = edcurrow(g);
    } else {
        edfixup(g, 1);
        edupproj(g, 2);
    }
    // The anchor is the fixed corner from which eddragstep measures, so a drag must begin with a
    // successful call here.
    g.anchorobs = g.curobs = edcurrow(g);
    g.anchorvar = g.curvar = edcurcol(g);
    return true;
}

bool eddragstep(editprojdf& g, double x, double y) {
    edlayout(g);
    bool scrolled = false;
    const int n = std::max(1, ncolumns()), last = std::max(1, g.nrowsdata);
    // A selection of whole rows has no reason to scroll sideways, nor one of whole columns to
    // scroll up or down.
    if (g.selected != SEL_ROWS) {
        if (x > g.width && g.lvar < n) g.lvar++, scrolled = true;
        else if (x < g.colx[0] && g.lvar > 1) g.lvar--, scrolled = true;
    }
    if (g.selected != SEL_COLS) {
        if (y > g.height && g.tobs < last) {
            g.tobs = std::min(last, g.tobs + step_of(y - g.height));
            scrolled = true;
        } else if (y < g.headh && g.tobs > 1) {
            g.tobs = std::max(1, g.tobs - step_of(g.headh - y));
            scrolled = true;
        }
    }
    if (scrolled) {
        // This must come before the cursor is set from the point: it brings otobs and olvar level,
        // so that the second edupproj below does not shift the new cursor.
        edfixup(g, 2);
        edupproj(g, 2);
        // Stays set after this step, so later points outside the cells are also taken to the
        // nearest edge instead of being ignored.
        g.clamp = true;
    }
    // The cursor under the point.
    int col = 0, row = 0;
    const bool clamped = g.clamp || g.selected == SEL_COLS || g.selected == SEL_ROWS;
    for (int k = 1; k <= g.ncols && !col; k++)
        if (x <= g.colx[k] - 1) col = k;
    const int m = static_cast<int>(std::floor((y - g.top) / g.rowh));
    if (clamped) {
        if (!col) col = g.ncols;
        if (x < g.colx[0]) col = 1;
        row = std::clamp(m, 1, g.nrows);
        if (g.selected == SEL_COLS) row = g.cur.row;
        if (g.selected == SEL_ROWS) col = g.cur.col;
    } else {
        if (x < g.colx[0] || y < g.top + g.rowh || !col || g.colx[col] + 1 > g.width || m > g.nrows) return scrolled;
        row = m;
    }
    g.cur = {col, row};
    edfixup(g, 1);
    edupproj(g, 2);
    const int r = edcurrow(g), c = edcurcol(g);
    // The pointer is still in the same absolute cell, so nothing needs redrawing.
    if (r == g.curobs && c == g.curvar && !scrolled) return false;
    g.curobs = r;
    g.curvar = c;
    // Keeps the rectangle as it was before this step, for comparison with the new one.
    g.osel1obs = g.sel1obs, g.osel1var = g.sel1var, g.osel2obs = g.sel2obs, g.osel2var = g.sel2var;
    if (g.selected == SEL_COLS) {
        g.sel1var = std::min(g.anchorvar, c);
        g.sel2var = std::max(g.anchorvar, c);
    } else if (g.selected == SEL_ROWS) {
        g.sel1obs = std::min(g.anchorobs, r);
        g.sel2obs = std::max(g.anchorobs, r);
    } else if (r != g.anchorobs || c != g.anchorvar || g.selected == SEL_CELLS) {
        g.selected = SEL_CELLS;
        g.sel1obs = std::min(g.anchorobs, r);
        g.sel2obs = std::max(g.anchorobs, r);
        g.sel1var = std::min(g.anchorvar, c);
        g.sel2var = std::max(g.anchorvar, c);
    }
    return true;
}

std::string edcelltext(const editprojdf& g, int var, int obs, cellcolor* color) {
    if (color) *color = cellcolor::plain;
    if (var < 1 || var > nvar || obs < 1 || obs > nobs) return "";
    const char* fmt = fmtlist[var - 1];
    if (is_strtype(typlist[var - 1])) {
        if (color) *color = cellcolor::string;
        char b[256];
        std::string s = skorvi_data(var, obs, b);
        // The cell's width in columns, a long text cut between characters.
        const int w = std::max(1, stfmtwidth(fmt));
        if (tw_width(s) > w) {
            // Narrow formats get extra room so that some text remains beside the dots: width 3
            // keeps 3 columns, width 6 keeps 5, width 10 keeps 7, each followed by "...".
            const int n = w <= 4 ? w + 3 : w <= 7 ? 8 : w;
            s = s.substr(0, tw_cut(s, n - 3)) + "...";
        }
        return s;
    }
    void* set = g.showlabels && lbllist[var - 1][0] ? vlfind(lbllist[var - 1]) : nullptr;
    // The colour depends on the variable having a label set that is found, not on this value
    // having a label in it.
    if (set && color) *color = cellcolor::label;
    // The format's padding is dropped because eddraw aligns by the text's own width.
    return trim(sreforml(fmt, set, dorir_data(var, obs)));
}

namespace {

void grey(winsys::Painter& p, double v) { p.setColor(v, v, v); }

void hline(winsys::Painter& p, double x0, double x1, double y) { p.fillRect({x0, y, x1 - x0, 1}); }
void vline(winsys::Painter& p, double x, double y0, double y1) { p.fillRect({x, y0, 1, y1 - y0}); }

}  // namespace

void eddraw(editprojdf& g, winsys::Painter& p, const unsigned strcol[3], const unsigned labcol[3]) {
    edlayout(g);
    const double W = g.width, H = g.height;
    p.save();
    p.clip({0, 0, W, H});
    p.setAntialias(false);
    p.setColor(1, 1, 1);
    p.fillRect({0, 0, W, H});
    grey(p, 0.92);
    p.fillRect({0, static_cast<double>(g.top), W, static_cast<double>(g.headh - g.top)});
    p.fillRect({0, static_cast<double>(g.headh), static_cast<double>(g.colx[0]), H - g.headh});
    p.setFont(g.fontname, g.fontsize);
    // Displayed columns that hold a variable; those after them get an empty header.
    const int shown = std::min(g.ncols, ncolumns() - g.lvar + 1);
    // The cells, selected and cursor cells painted first.
    for (int m = 1; m <= g.nrows; m++) {
        const int r = g.tobs + m - 1;
        const int obs = edobsof(g, r);
        const double y0 = g.top + m * g.rowh;
        for (int i = 1; i <= g.ncols; i++) {
            const int c = g.lvar + i - 1;
            // The cursor cell is highlighted only while there is no selection.
            const bool sel = edinsel(g, r, c) || (g.selected == SEL_NONE && g.cur.row == m && g.cur.col == i);
            const double x0 = g.colx[i - 1] + 1;
            if (sel) {
                p.setColor(0.71, 0.84, 1.0);
                p.fillRect({x0, y0, g.colx[i] - x0, static_cast<double>(g.rowh - 1)});
            }
            const int var = edvarof(c);
            if (!var || r > g.nrowsdata || obs > nobs) continue;
            cellcolor col;
            std::string t = edcelltext(g, var, obs, &col);
            if (t.empty()) continue;
            if (sel) p.setColor(0, 0, 0);
            else if (col == cellcolor::string) p.setColor255(strcol[0], strcol[1], strcol[2]);
            else if (col == cellcolor::label) p.setColor255(labcol[0], labcol[1], labcol[2]);
            else p.setColor(0, 0, 0);
            p.setAntialias(true);
            // Right-aligned, ending one character and one pixel before the column's edge.
            // Antialiasing is on for text only, so the one-pixel lines stay sharp.
            p.drawText(g.colx[i] - 1 - (static_cast<double>(tw_width(t)) + 1) * g.charw, y0 + g.pad, t);
            p.setAntialias(false);
        }
    }
    // Stub: observation numbers.
    for (int m = 1; m <= g.nrows; m++) {
        const int r = g.tobs + m - 1;
        const double y0 = g.top + m * g.rowh;
        grey(p, 0.97);
        hline(p, 0, g.colx[0], y0);
        vline(p, 0, y0, y0 + g.rowh - 1);
        grey(p, 0.85);
        hline(p, 0, g.colx[0], y0 + g.rowh - 2);
        grey(p, 0.5);
        hline(p, 0, g.colx[0], y0 + g.rowh - 1);
        const int obs = edobsof(g, r);
        if (r > g.nrowsdata || obs < 1 || obs > nobs) continue;
        std::string t = std::to_string(obs);
        p.setColor(0, 0, 0);
        p.setAntialias(true);
        p.drawText(g.colx[0] - (static_cast<double>(t.size()) + 1) * g.charw, y0 + g.pad, t);
        p.setAntialias(false);
    }
    // Header: names, centred.
    grey(p, 0.97);
    hline(p, 0, W, g.top);
    for (int i = 1; i <= g.ncols; i++) {
        const double x0 = g.colx[i - 1] + 1, x1 = g.colx[i];
        grey(p, 0.97);
        vline(p, x0, g.top, g.headh);
        grey(p, 0.85);
        vline(p, x1 - 1, g.top, g.headh);
        if (i > shown) continue;
        std::string t = abvar(var_name(edvarof(g.lvar + i - 1)), std::max(1, width_of(g, g.lvar + i - 1) - 2));
        p.setColor(0, 0, 0);
        p.setAntialias(true);
        p.drawText(x0 + ((x1 - x0) - static_cast<double>(tw_width(t)) * g.charw) / 2, g.texty, t);
        p.setAntialias(false);
    }
    // Lines between rows and columns, under the header and right of the stub.
    grey(p, 0.75);
    // Drawn last, on the pixel row that the cell fill left free under each row, so highlights do
    // not cover the lines.
    for (int m = 1; m <= g.nrows; m++) hline(p, g.colx[0], W, g.top + (m + 1) * g.rowh - 1);
    for (int i = 1; i <= g.ncols; i++) vline(p, g.colx[i], g.headh, H);
    grey(p, 0.5);
    hline(p, 0, W, g.headh);
    vline(p, g.colx[0], g.top, H);
    p.restore();
}

std::string edcopytext(const editprojdf& g, bool names, bool labels, const std::string& eol) {
    std::string out;
    if (g.selected == SEL_NONE) return out;
    if (names) {
        for (int c = g.sel1var; c <= g.sel2var; c++) {
            if (c > g.sel1var) out += '\t';
            if (int v = edvarof(c)) out += var_name(v);
        }
        out += eol;
    }
    for (int r = g.sel1obs; r <= g.sel2obs; r++) {
        // Rows past the data map to nobs + 1, which the test below turns into empty fields; the
        // tabs are still written, so each line has the same number of fields.
        const int obs = r <= g.nrowsdata ? edobsof(g, r) : nobs + 1;
        for (int c = g.sel1var; c <= g.sel2var; c++) {
            if (c > g.sel1var) out += '\t';
            const int v = edvarof(c);
            if (!v || obs > nobs) continue;
            std::string f;
            if (is_strtype(typlist[v - 1])) {
                char b[256];
                f = skorvi_data(v, obs, b);
            } else {
                char pf[sizeof(fmt_t)];
                portablefmt(pf, fmtlist[v - 1]);
                void* set = labels && lbllist[v - 1][0] ? vlfind(lbllist[v - 1]) : nullptr;
                f = sreforml(pf, set, dorir_data(v, obs));
            }
            f = trim(f);
            // A lone "." is copied as an empty field, in string cells too, while a missing value
            // such as .a keeps its text.
            if (f != ".") out += f;
        }
        out += eol;
    }
    return out;
}

}  // namespace dorir::shell
