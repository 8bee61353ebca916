// Graph records and the maps every output shares. Without graph windows (dorir-wx, or graphics
// off) there is one static record, gwnds, which every request for a graph gets, and the screen
// renderer draws nothing (it only marks the start and the end of a drawing). With the window
// system's hooks filled (gwin.h) every graph gets a record of its own and a window; the records
// with windows form the graph list, front-most first. The user-to-graph maps
// (gdi_x ... gdi_umtopt) and the colour mapping maprgb serve the gdi command and the renderers.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/graphics/gdl.h"

namespace dorir {

extern ginfodf gwnds;         // the base record: the one graph of dorir-wx
extern u8 graphics;           // set graphics: 1 graphs are shown (start-up turns it on)
extern int dorir_printcolor;  // colour mapping of printed graphs: 0 automatic, 1 asis, 2-4 gs1-gs3
extern int dorir_copycolor;   // the same for copied graphs (no pasteboard in dorir-wx)

// A new record: gwnds without graph windows, else a record of its own (not yet listed).
ginfodf* newgi();
// The front graph (null when no graph has a window); gwnds without graph windows.
ginfodf* topgi();
ginfodf* topgi_or_base();
// The record whose name is name, or null.
ginfodf* gifromname(const char* name);
// 1 + the largest instance of the listed graphs (1 when none).
int topgiinstance();
void freegi(ginfodf* gi);
// Closes the named graph's window (all with null or "_all"; the front graph with "").
void gi_closegraph(const char* name);
// The graph named oldname takes the name newname and its window the title of that name.
void gi_renamegraph(const char* oldname, const char* newname);
// Brings the graph's window to the front (nothing without a window).
void gi_focus(ginfodf* gi);
void gi_zap_ginfo(ginfodf* gi);

// ---- the graph list (graphs with windows, front-most first) ------------------------------
const std::vector<ginfodf*>& gi_list();
// Puts a graph at the front of the list (adding it when it is not there).
void gi_list_front(ginfodf* gi);
// Puts a graph at the end of the list (a new window behind the others).
void gi_list_append(ginfodf* gi);
// Takes a graph off the list.
void gi_list_remove(ginfodf* gi);
// The window's title: "Graph", or "Graph (name)" for a named graph.
std::string gi_create_winname(const char* name);
// With force: makes the graph's window when it has none, then sizes and shows it.
void show_graph(ginfodf* gi, int force);
// The window was resized: the view's image dropped and the bounds taken again (not while the
// window is being made).
void gi_onwm_size(ginfodf* gi);
// The window has gone: the display list is closed and the record freed.
void gi_onwm_destroy(ginfodf* gi);
// Retitles the graph's window and its Graph-menu entry (nothing without a window).
void gi_set_title(ginfodf* gi, const char* title);
// The graph's entry in the Graph menu, titled by gi_create_winname: made or retitled; removed.
void gi_addmenu(ginfodf* gi);
void gi_delmenu(ginfodf* gi);
// Device registers from the drawing registers; and the device handles released.
void gi_zap_regs(ginfodf* gi);
void gi_reg_cleanup(ginfodf* gi);
// Start-up: the base record reset, instance 0, named "Graph".
void gi_zap_wins();
void gi_set_renderer(ginfodf* gi, gdlrenderfn fn, void* data);
void gi_drawing_graph(ginfodf* gi);
void gi_finished_graph(ginfodf* gi);
// Copies the screen preferences (the printer's while printing) and the scheme they name into
// the record's pens and settings.
void gi_copyscheme(ginfodf* gi);
// The pens of the scheme that exports and copies use, over whatever the record holds: a picture
// file written at the window's size (PNG, GIF, JPEG, TIFF) has the colours of the PDF export.
void gi_export_pens(ginfodf* gi);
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
