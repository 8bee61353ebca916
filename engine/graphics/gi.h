// Graph records and the maps every output shares. dorir-wx has no graph windows: it keeps one
// static record, gwnds, which every request for a graph gets, and its screen renderer draws
// nothing (it only marks the start and the end of a drawing). The user-to-graph maps
// (gdi_x ... gdi_umtopt) and the colour mapping maprgb serve the gdi command and the PostScript
// renderer.
#pragma once
#include "engine/base/base.h"
#include "engine/graphics/gdl.h"

namespace dorir {

extern ginfodf gwnds;         // the base record: the one graph of dorir-wx
extern u8 graphics;           // set graphics: 1 graphs are shown (start-up turns it on)
extern int dorir_printcolor;  // colour mapping of printed graphs: 0 automatic, 1 asis, 2-4 gs1-gs3
extern int dorir_copycolor;   // the same for copied graphs (no pasteboard in dorir-wx)

ginfodf* newgi();
ginfodf* topgi();
ginfodf* topgi_or_base();
// The record whose name is name, or null.
ginfodf* gifromname(const char* name);
int topgiinstance();
void freegi(ginfodf* gi);
// Closes the named graph's window (all with null or "_all"); there are none in dorir-wx.
void gi_closegraph(const char* name);
void gi_zap_ginfo(ginfodf* gi);
// Start-up: the base record reset, instance 0, named "Graph".
void gi_zap_wins();
void gi_set_renderer(ginfodf* gi, gdlrenderfn fn, void* data);
void gi_drawing_graph(ginfodf* gi);
void gi_finished_graph(ginfodf* gi);
// Copies the screen preferences (the printer's while printing) and the scheme they name into
// the record's pens and settings.
void gi_copyscheme(ginfodf* gi);
// The graph's own renderer (data: the record).
int gwin_renderer(void* data, int code);

// User value to display-list units: t(v) * beta + alpha, t the natural log when the transform
// register is 2 (a value <= 0 maps to -749.5).
double gdi_x(const ginfodf* gi, double v);
double gdi_y(const ginfodf* gi, double v);
double gdi_xsize(const ginfodf* gi, double v);
double gdi_ysize(const ginfodf* gi, double v);
double gdi_sizesize(const ginfodf* gi, double v);
// Display-list units to points.
double gdi_umtopt(const ginfodf* gi, double v);
// Maps a colour for output: type 0 automatic, 1 asis, 2 gs1, 3 gs2, 4 gs3 (inverted for a
// graph whose colour type is 2).
void maprgb(const ginfodf* gi, int* r, int* g, int* b, int type);

// A display-list coordinate from a mapped value: rounded halves up, clamped to the 16-bit
// range the stream holds; false for a value that is not a number (nothing is drawn then).
bool gdl_coord(double v, int* out);
// trunc(v) clamped to the 16-bit range (NaN gives 0).
int gdl_trunc(double v);

}  // namespace dorir
