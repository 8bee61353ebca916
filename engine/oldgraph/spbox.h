// Layout of the old graphs in their fixed space of 23063 rows by 32000 columns (rows from the
// top): the box record, the integer scaling every old graph uses, strips cut from boxes for
// titles, labels and ticks (the layout request), the grid of panels, the axis option record
// kept in step with its data range, and the width of a text in the stroke font.
#pragma once
#include "engine/base/base.h"

namespace dorir {

constexpr int SP_ROWS = 23063;  // rows of the old space
constexpr int SP_COLS = 32000;  // columns of the old space

// A box of the old space.
struct gphboxdf {
    int top, left, bottom, right;  // rows and columns of the edges
    int th, tw;                    // text height (rows) and width (columns per character)
    int vert;                      // 1 text rotated by 90 degrees
};

// Sides and slots of the layout request: sides 0 top, 1 left, 2 bottom, 3 right; slots from
// the outer edge in: 0 first title line, 1 second title line, 2 axis labels, 3 margin box
// plots, 4 ticks.
enum : int { S_TOP = 0, S_LEFT = 1, S_BOTTOM = 2, S_RIGHT = 3 };

// The layout request: what strips a graph wants, and (after spcrbox) their boxes.
struct spoptdf {
    int lblwid;             // characters reserved for the labels of a vertical axis (8)
    int mag[4][5];          // magnification of each slot in percent, 0 the default
    u8 present[4][5];       // 1 the slot gets a box
    gphboxdf slot[4][5];    // the slot boxes
    gphboxdf area;          // what is left after every strip was cut
    gphboxdf plot;          // the area inset on every side
};

// The options of one axis (scale, tick, line, label), kept consistent with the data range the
// graph type owns (min and max point into it).
struct axisoptdf {
    int any;            // any of the options given
    int nscale;         // scale values given (0 or 2)
    int tickbare;       // tick given without values
    int linebare;       // line given without values
    int lblbare;        // label given without values
    u8 autolbl;         // the labels are automatic (made by dfltlbl or setnatl)
    u8 autotick;        // the ticks are automatic
    int ntick, nline, nlbl;  // values held
    double* min;        // the axis range, owned by the graph type
    double* max;
    double scale[2];
    double tick[25], line[25], lbl[25];
};

// round(a x b / c) in integers (halves away from zero for positive products only).
int spaxboc(int a, int b, int c);
int lencoor(int align, int lo, int hi);
// A double to an int: truncated toward zero, held to the int range; NaN gives 0.
int sptrunc(double v);

void boxsplit(const gphboxdf& box, int side, int amount, gphboxdf* strip, gphboxdf* rest);
void boxset(gphboxdf* box, gphboxdf* strip, int height, int width);
void boxmtxt(gphboxdf* box, int pct);
void boxind(gphboxdf* dst, const gphboxdf& src, int pct);
void boxlin(const gphboxdf& box, int pos, int dir);
void boxtxt(const gphboxdf& box, const char* text, int align);
void boxlbl(const gphboxdf& box, const char* text, int pos, int align);

void spopinit(spoptdf* req);
int dfltmag(int mag, int side, int slot);
void spcrbox(const gphboxdf& box, spoptdf* req);

// The grid of panels: cell k (1-based) of n panels, the last a total taking a cell of its own.
struct gridcelldf {
    int n, total, dim, row, col;
};
void setarr(int k, gridcelldf* cell);
void setsubd(int k, int n, int lo, int hi, int* first, int* last);
// Panel k of n in box; edges (top, left, bottom, right) say which sides lie on the grid's edge.
void boxsub(int k, int n, int total, const gphboxdf& box, gphboxdf* panel, u8 edges[4]);

void fixauto(axisoptdf* a);
void dfltlbl(axisoptdf* a, int quarter);
void adjminmax(axisoptdf* a, const double* v, int n);
void clean2(axisoptdf* a);
void updminmax(double range[2], double v);

// Closes the drawing unless it was open before the graph began; returns rc.
int done(int rc, u8 wasopen);

// The width of text in the stroke font at the old text size, in old columns (rows when
// vertical).
int fntswid(const char* text, int vertical);

// The text-size setting in percent.
int sptextsize();

}  // namespace dorir
