// One plotted series of an old graph and the numeric helpers around it: nice axis values (a
// variant of Lewart's SCALE2, ACM Algorithm 463, CACM 16(10), 1973), data ranges, quartiles and
// adjacent values, median bands, the natural cubic spline, the scatter routine, and the box
// plots drawn on a graph's margins or in its data region.
#pragma once
#include "engine/base/base.h"
#include "engine/oldgraph/spbox.h"

namespace dorir {

struct cmdline;

// The series record, filled by a graph type and read by the drawing routines.
struct seriesdf {
    double ymin, ymax;    // y range (after log) onto the plot box, ymin at the bottom row
    double xmin, xmax;    // x range, xmin at the left column
    double wmin, wmax;    // smallest and largest positive weight of the sample (wmin missing: none)
    double ay, by, ax, bx;  // row = ay y + by, column = ax x + bx (set by scatter)
    gphboxdf box;         // the plot box
    int connect;          // 0 none, 1 l, 2 m, 3 s, 4 J, 5 ||, 6 II, 7 L
    char pat[8];          // dash pattern of the line
    int sym;              // symbol code, or with symvar the label variable (0 _n)
    void* symlbl;         // value-label set of the label variable
    u8 symvar;            // the symbol is a label variable
    int first, last;      // observations (or positions of the sort index), inclusive
    const cmdline* line;  // the graph command: its if condition's sample and its weight
    int yvar, xvar;       // variables
    int y2var;            // second y of || and II
    int sortidx;          // long work variable listing observations in x order; 0 stored order
    int jitter;           // percent of the plot width, 0 to 30
    u8 oneway;            // ticks per point in the margins
    int mrow[2];          // top margin strip: top and bottom row
    int mcol[2];          // right margin strip: left and right column
    int density;          // spline sub-steps per interval
    int bands;            // x bands of m and s
    int pen;
    int trim;             // characters of a label
    int symsize;          // percent
    u8 ylog, xlog;
};

// Five values of a box plot: lower adjacent, 25th, 50th, 75th percentile, upper adjacent; a
// first value that is missing means not computed.
struct quartdf {
    double q[5];
};

extern int spwrkidx;  // the graph command's long work variables for index sorts (0 none): one
extern int spwrkx;    // for quartiles, one for the x order of the two-way and matrix graphs

// ---- scales ----
int natscale1(int maxn, double* start, double* end, double* step, double min, double max);
double adjto0(double v, double step);
// Automatic values of an axis with a bare label, tick or line option: 1 when made.
int setnatl(axisoptdf* a, int logscale);

// ---- ranges ----
void spclean(double* min, double* max);
// The ranges of y variables ys[0..ny-1] and x over first..last (selected observations with x
// and some y not missing); 0 or the Break code.
int pltrnge(int first, int last, const int* ys, int ny, int x, double* ymin, double* ymax, double* xmin,
            double* xmax);
void pltcln(double* ymin, double* ymax, int ny);
void pltclps(double* ymin, double* ymax, int ny);
double zmap(int logflag, double v);

// ---- weights ----
// The weight of observation j under the weight of line: 0 and w when usable (above 0, not
// missing; 1 without a weight), 1 when not usable.
int spweight(const cmdline& line, int j, double* w);

// ---- quartiles ----
int quart(const cmdline& line, int var, int idx, int first, int last, double out[3]);
int quarte(const cmdline& line, int first, int var, int idx, quartdf* q);
// Sorts the series' observations by var (dropping its x order) and fills q: 0, or 1 when fewer
// than two values are usable.
int spquartiles(seriesdf* s, int var, quartdf* q);

// ---- drawing ----
int splwgt(seriesdf* s, int first, int last);
int scatter(seriesdf* s);
int plotbox(seriesdf* s, int axis, quartdf* q);
int plotrbox(seriesdf* s, quartdf* qx, quartdf* qy);

// Observation at position i of a series (through its sort index).
int spobs(const seriesdf* s, int i);

}  // namespace dorir
