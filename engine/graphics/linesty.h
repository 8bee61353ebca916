// Line styles: dash patterns (linestydf) in a pattern space 65000 units wide, built from dash
// strings or carried by the display list, and the dash tracker (lstrackdf) that walks a polyline
// along a pattern and hands each visible piece back to the device as a solid line.
#pragma once
#include "engine/base/base.h"

namespace dorir {

constexpr int LS_NPAT = 20;        // entries of a pattern
constexpr int LS_SPACE = 65000;    // width of the pattern space

// A dash pattern: cumulative boundaries, pat[0] = 0, dashes end at odd indexes and gaps at
// even ones; the first 0 after pat[0] ends the period. n = 0 is a solid line; otherwise n is
// the index of the closing 0 (one less in the cut case of ls_mkpat).
struct linestydf {
    int n;              // 0 solid; else the pattern is used
    int pat[LS_NPAT];   // the boundaries
};

using lsmovefn = void (*)(void* data, int x, int y, int dash);
using lslinefn = void (*)(void* data, int x0, int y0, int x1, int y1, int dash);

// The tracker of one device pen.
struct lstrackdf {
    double ax, bx, invax;  // X = x * ax + bx maps a device x into pattern space
    double ay, by, invay;  // the same for y
    int lx, ly;            // last point received (pattern space while patterned)
    int pos;               // distance travelled in the current period
    int posidx;            // index in pat of the last boundary passed
    int status;            // 0 no point yet, 1 a first point recorded, 2 drawing has begun
    linestydf ls;          // the pattern in use
    lsmovefn usrmoveto;    // device callbacks (null: the gdi command's line functions)
    lsmovefn usrlineto;
    lslinefn usrline;
    void* usrdata;         // handed to the callbacks
};

// Builds a pattern from a dash string ("-", ".", "_", "l", "#"; anything else is solid).
void ls_mkpat(linestydf* pattern, const char* text);
// Prepares a tracker for a new polyline over the y range ylo..yhi and x range xlo..xhi; the
// callbacks are cleared.
void ls_init(lstrackdf* t, const linestydf* pattern, double ylo, double yhi, double xlo, double xhi);
void ls_setusrmoveto(lstrackdf* t, lsmovefn fn);
void ls_setusrlineto(lstrackdf* t, lsmovefn fn);
void ls_setusrline(lstrackdf* t, lslinefn fn);
void ls_setusrdata(lstrackdf* t, void* data);
// The next point of the polyline, y first.
void ls_line(lstrackdf* t, double y, double x);
void ls_gciinit(lstrackdf* t, const char* text);
void ls_finish(lstrackdf* t);
// True when a pattern can be walked: solid, or a first dash longer than 0 with boundaries that
// never fall and n at most 19. A pattern from a stream that fails is drawn solid.
bool ls_walkable(const linestydf* pattern);

}  // namespace dorir
