// The screen renderer's side of the graph windows: the hooks the window-system front end fills
// when the program is loaded (gwinhooks; all null in dorir-wx, which has no graph windows), the
// drawing port the renderer draws through (XCreatePort ... XPaintRect, each a thin call of its
// hook that does nothing for a graph without a view), and the device arithmetic of the screen
// renderer (graph units to pixels and back).
//
// Device space: pixels of the graph's view, origin at the top left, y down, inside the record's
// bounds (top, left, bottom, right). Graph y grows upward, so get_y counts down from bottom.
#pragma once
#include "engine/base/base.h"
#include "engine/graphics/gdl.h"

namespace dorir {

// A device rectangle (top, left, bottom, right), as the record's bounds hold it.
struct gvrectdf {
    int top, left, bottom, right;
};

// Shapes the renderer fills and strokes through the port (gwinhooksdf::shape).
enum gshapekind : int {
    GSHAPE_OVAL = 0,      // pts: left, top, right, bottom; filled, then outlined
    GSHAPE_POLYGON = 1,   // pts: x0, y0, x1, y1, ...; closed, filled, then outlined
    GSHAPE_PIE = 2,       // pts: cx, cy, r, start, end (degrees, flipped view); filled, outlined
    GSHAPE_PIXEL = 3,     // pts: x, y; one pixel in the line colour
};

// Text alignment bits of the port's text (gregdf::text.mode).
enum : int { GTXT_LEFT = 1, GTXT_CENTRE = 2, GTXT_RIGHT = 4, GTXT_TOP = 8, GTXT_BASE = 16, GTXT_BOTTOM = 32 };

struct gwinhooksdf {
    // Windows.
    int (*setup)(ginfodf* gi, const char* title);   // makes the graph's window; 0 when made
    void (*destroy)(ginfodf* gi);                   // tears the window down
    void (*redraw)(ginfodf* gi);                    // the window's view shows the graph again
    void (*size_display)(ginfodf* gi, int focus);   // reshapes the window, brings it forward
    void (*focus)(ginfodf* gi);                     // brings the window forward
    void (*set_title)(ginfodf* gi, const char* title);
    void (*refresh_image)(ginfodf* gi);             // drops the view's image
    void (*add_menu)(ginfodf* gi, const char* title);   // the graph's entry in the Graph menu
    void (*del_menu)(ginfodf* gi);
    // The drawing port.
    void (*create_port)(ginfodf* gi);
    void (*close_port)(ginfodf* gi);
    void (*pen_size)(ginfodf* gi, double width);
    void (*text_font)(ginfodf* gi, const char* face, double size);
    void (*draw_text)(ginfodf* gi, int x, int y, const char* text);
    void (*move_to)(ginfodf* gi, int x, int y);
    void (*draw_line)(ginfodf* gi, int x0, int y0, int x1, int y1, unsigned cap);
    void (*frame_rect)(ginfodf* gi, const gvrectdf* r);
    void (*paint_rect)(ginfodf* gi, const gvrectdf* r);
    double (*font_ascent)(ginfodf* gi);
    void (*view_bounds)(ginfodf* gi, double* x, double* y, double* w, double* h);
    void (*disp)(ginfodf* gi, int now);
    void (*path_begin)(ginfodf* gi);                // opens a new empty path
    void (*path_close)(ginfodf* gi);                // closes the open path's figure
    void (*path_end)(ginfodf* gi);                  // fills and strokes the path, releases it
    void (*shape)(ginfodf* gi, int kind, const double* pts, int n);
    // Output of a graph with a window.
    int (*savetopdf)(ginfodf* gi, giodf* gio, const char* path);                   // 0 written
    int (*savetobitmap)(ginfodf* gi, const char* path, int w, int h, int code);    // 0 written
    int (*to_clipboard)(ginfodf* gi);
    int (*print)(ginfodf* gi);                      // the print panel of the graph
    // Prints gio on gi with the pens and sizes gi holds (its printing flag set by the caller):
    // to the printer when pdfpath is empty, else into that PDF file; 0 printed or cancelled,
    // -1 failed.
    int (*printlist)(ginfodf* gi, giodf* gio, const char* pdfpath);
};
extern gwinhooksdf gwinhooks;

// True when graphs go to windows: the front end filled the hooks and graphics is on.
bool gwin_present();

// The window hooks, each nothing without the hook (or the window).
void SetupGraphWindow(ginfodf* gi, const char* title);
void DestroyGraphWindow(ginfodf* gi);
void redrawGraph(ginfodf* gi);
void disp_graph(ginfodf* gi);
void disp_graph_now(ginfodf* gi);

// The drawing port: nothing for a null graph or a graph without a view.
void XCreatePort(ginfodf* gi);
void XClosePort(ginfodf* gi);
void XPenSize(ginfodf* gi, double width);
void XTextFont(ginfodf* gi, const char* face, double size);
void XDrawText(ginfodf* gi, int x, int y, const char* text);
void XMoveTo(ginfodf* gi, int x, int y);
void XDrawLine(ginfodf* gi, int x0, int y0, int x1, int y1, unsigned cap);
void XFrameRect(ginfodf* gi, const gvrectdf* r);
void XPaintRect(ginfodf* gi, const gvrectdf* r);
// The view's font ascent plus leading; 0 without a view.
double gi_font_ascent(ginfodf* gi);
// bounds (top, left, bottom, right) from the view's bounds, each truncated and held to
// 0..32767; untouched for a null graph or one without a view.
void gi_get_view_bounds(ginfodf* gi, int* bounds);

// Device arithmetic (graph units <-> pixels of bounds).
int get_x_size(const ginfodf* gi, int g);
int get_y_size(const ginfodf* gi, int g);
int get_x(const ginfodf* gi, int g);
int get_y(const ginfodf* gi, int g);
double x2gdl(const ginfodf* gi, double dx);
double y2gdl(const ginfodf* gi, double dy);
// Records the box of the text just drawn (pixels, rotated by angle radians about cx, cy) in the
// operation record's text box, graph units.
void xgdltextextents(ginfodf* gi, double cx, double cy, double x0, double y0, double x1, double y1, double angle);

}  // namespace dorir
