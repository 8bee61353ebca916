// The data editor's grid: its state record (metrics, layout, first row and column shown, cursor,
// selection, column widths, the filter's map of rows to observations), the layout and scroll
// arithmetic, the hit test and drag steps of the mouse, the text of each cell as drawn, the
// drawing itself, and the text a copy puts on the clipboard. Nothing here owns a window: the
// editor's window (dataedwin.cpp) feeds it events and paints it into its canvas.
#pragma once
#include <string>
#include <vector>

#include "winsys/painter.h"

namespace dorir::shell {

// Selection modes.
enum : int { SEL_NONE = 0, SEL_CELLS = 1, SEL_COLS = 2, SEL_ROWS = 3 };

struct cellpos {
    int col = 1, row = 1;   // displayed column and row, 1-based (-1: none)
};

// The grid's state. "row" counts displayed rows from 1 (an observation, mapped through the
// filter when one is active); "column" counts positions in the editor's columns from 1.
struct editprojdf {
    // Metrics of the font.
    std::string fontname = "DejaVu Sans Mono";
    double fontsize = 12;
    double lineh = 14;      // the font's line height, rounded up
    double charw = 7;       // half the width of "Wg", rounded up
    double ascent = 11;     // the font's ascent
    // Layout, in pixels of the grid's area (origin at its top left).
    int width = 585, height = 303;  // the grid's area
    int top = 0;            // y of the header's top edge
    int pad = 3;            // lineh / 5, at least 3
    int nrows = 1;          // data rows that fit: (height - top) / rowh
    int headh = 0;          // header height: top + 2 pad + lineh
    int rowh = 0;           // row height: 2 pad + 1 + lineh
    int texty = 0;          // top + pad: the text's offset inside a row
    int colx[101] = {};     // right edge of the stub (0) and of displayed columns 1-100
    int ncols = 1;          // displayed columns
    int tobs = 1, lvar = 1; // first displayed row and column
    int otobs = 1, olvar = 1;  // their values before the last scroll
    int vpos = 1, vmax = 0;    // the vertical scroller's row and its largest value
    cellpos cur;            // the cursor cell (displayed coordinates)
    // Selection: where a drag started, the rectangle (absolute rows and columns, inclusive),
    // the one before the last move, and the mode (SEL_).
    int anchorobs = 1, anchorvar = 1;
    int curobs = 1, curvar = 1;   // the cursor's absolute cell at the last drag step
    int sel1obs = 0, sel1var = 0, sel2obs = 0, sel2var = 0;
    int osel1obs = 0, osel1var = 0, osel2obs = 0, osel2var = 0;
    int selected = SEL_NONE;
    bool clamp = false;     // a point outside the grid is clamped to its edge
    std::vector<int> widths;   // width in characters of each column position (index 0: column 1)
    bool editable = false, filtered = false, didpreserve = false, changed = false;
    bool showlabels = true; // values with a value label are shown through it
    bool doorder = false;   // all variables are shown: put them in the columns' order at close
    std::vector<int> rows;  // with the filter: the observations of the displayed rows, in order
    int nrowsdata = 0;      // rows: nobs, or the observations that pass the filter
};

// Colour roles of a drawn cell's text.
enum class cellcolor { plain, label, string, selected };

// The width in characters of variable var's column: the larger of its format's width and its
// name abbreviated to 12; at least 8 with a value-label set; plus 2.
int edfmtlen(int var);
// Widths of every column position (10 past the last variable).
void edupwidths(editprojdf& g);
// Metrics of the font, measured by the painter.
void edsetfont(editprojdf& g, const std::string& name, double size);
// The observation shown in absolute row r (past the filtered rows: nobs + k for row
// nrowsdata + k); the variable of absolute column c (0 for none).
int edobsof(const editprojdf& g, int r);
int edvarof(int c);
// The name of the variable of absolute column c, or the name a new variable there would get.
std::string edvarname(const editprojdf& g, int c);
// Layout (mode 2 also keeps the cursor on its cell) and the limits of the first row and column
// (mode 1 also moves down one row when the cursor is below the last displayed row).
void edupproj(editprojdf& g, int mode);
// The layout alone (metrics, column edges, rows and columns that fit); changes no position.
void edlayout(editprojdf& g);
// Puts the cursor on absolute row r and column c, scrolling so that the cell shows.
void edmoveto(editprojdf& g, int r, int c);
void edfixup(editprojdf& g, int mode);
// The smallest first column, from first upward, that shows column c fully.
int edlvarofcol(const editprojdf& g, int c, int first);
// The filter's map after a change of the observations.
void edremap(editprojdf& g, const std::vector<int>& oldofnew, int newnobs);
void edrecount(editprojdf& g);
// Observations oldnobs+1..nobs (made by an edit) join the filter's map.
void edaddnew(editprojdf& g, int oldnobs);

// The first row shown when the last row shows at the bottom of the grid (the rows that show
// fully are nrows - 1, the header taking one row's height).
int edlasttop(const editprojdf& g);
// Scroll bars: enabled, value 0-1 (the vertical one from the first row shown, 1 once the last
// row shows at the bottom) and the knob's proportion.
struct edscroll {
    bool enabled = false;
    double value = 0, knob = 1;
};
edscroll edhbar(const editprojdf& g);
edscroll edvbar(const editprojdf& g);
// Scroller parts.
enum class scrollpart { pageup, pagedown, lineup, linedown, knob };
void edvscroll(editprojdf& g, scrollpart p, double value);
void edhscroll(editprojdf& g, scrollpart p, double value);
// The wheel: deltas in rows (dy) and columns (dx), moving by -d rounded away from zero.
void edwheel(editprojdf& g, double dx, double dy);

// Hit test of a click at (x, y) in the grid's area: moves the cursor; a click in the header
// selects whole columns, in the stub whole rows. False when the point is ignored.
bool edmappoint(editprojdf& g, double x, double y);
// One step of a drag at (x, y): scrolls at the edges, moves the cursor and widens the
// selection. True when the grid scrolled or the selection changed.
bool eddragstep(editprojdf& g, double x, double y);
// Clears the selection.
void edclearsel(editprojdf& g);
bool edinsel(const editprojdf& g, int absrow, int abscol);
// Absolute row and column of the cursor.
inline int edcurrow(const editprojdf& g) { return g.tobs + g.cur.row - 1; }
inline int edcurcol(const editprojdf& g) { return g.lvar + g.cur.col - 1; }

// The text of a cell as the grid draws it (a long string cut with "..."), with its colour.
std::string edcelltext(const editprojdf& g, int var, int obs, cellcolor* color);
// Draws the grid into the painter, whose origin is the grid's top left.
void eddraw(editprojdf& g, winsys::Painter& p, const unsigned strcol[3], const unsigned labcol[3]);

// The selection as tab-separated text: names first with names, labels for labelled values with
// labels, each line ended by eol.
std::string edcopytext(const editprojdf& g, bool names, bool labels, const std::string& eol);

}  // namespace dorir::shell
