// The gdi drawing functions: opening and closing a drawing, the register setters with their
// conversions from user, graph-metric and point units, and the drawing primitives in user
// units. The gdi command (commands/graphics/gdicmd.cpp) parses a line and calls one of them; the
// old-graphics primitives and the line styles call them directly. Every function works on CurGi and
// does nothing when no drawing is open.
#pragma once
#include <span>

#include "engine/base/base.h"
#include "engine/graphics/gdl.h"

namespace dorir {

extern ginfodf* CurGi;  // the graph being drawn; null when no drawing is open

// The current graph name kept by the class-based graph code ("" without one).
const char* get_current_gname();
void clear_current_gname();
// The class system stands above: it reads the name's string member (null when it has none) and
// empties it, through these hooks it fills while the program is loaded.
struct gdiclshooksdf {
    const char* (*getstr)(const char* path);
    void (*clearstr)(const char* path);
};
extern gdiclshooksdf gdiclshooks;

void gdiinit(int r, int g, int b, int usepens, int mode, double xsize, double ysize);
void gdiend();
void gdiupdate();
void gdiresetregs();
void gdiresetregsinit();
void gdiresetregswrk();
int gdirecord(int flag);
int gdimaybedraw(int flag);

void gdipen(int pen);
void gdilinergb(int r, int g, int b);
void gdigm_linewidth(double w);
// The dash lengths of gdi linedash (graph units) as a cumulative pattern.
void gdilinedash(const double* lengths, int k);
void gdipenchange();
void gdiscatterline_connect_type(int type);
void gdiscatterline_connect_missing(int flag);
void gdishadergb(int r, int g, int b);
void gdishadelevel(double level);
void gdishadepattern(int pattern);
void gdishadechange();
void gditextrgb(int r, int g, int b);
void gditextsize(double points);
void gdigm_textsize(double size);
void gditextangle(double degrees);
void gditexthalign(int align);
void gditextvalign(int align);
void gditextfont(const char* face);
void gditextchange();
void gdixalpha(double v);
void gdixbeta(double v);
void gdiyalpha(double v);
void gdiybeta(double v);
void gdigbeta(double v);
void gdixtransform(int t);
void gdiytransform(int t);
void gdigm_jitter(double v);
void gdijitterseed(double v);
void gdixbounds(double lo, double hi);
void gdiybounds(double lo, double hi);
void gdisymbol(int code);
void gdisymbolsize(double v);
void gdigm_symbolsize(double v);

int gdimoveto(double x, double y);
int gdilineto(double x, double y);
int gdirmoveto(double dx, double dy);
int gdirlineto(double dx, double dy);
int gdigm_rmoveto(double dx, double dy);
int gdigm_rlineto(double dx, double dy);
int gdiline(double x0, double y0, double x1, double y1);
int gdirectangle(double x0, double y0, double x1, double y1);
int gdipoint(double x, double y);
int gdicpoint();
int gdisleep(double t);
// Text at a point and at the current point; the brace codes of special characters are
// replaced first; an empty text draws nothing.
int gditext(double x, double y, const char* text);
int gdictext(const char* text);
int gdipieslice(double x, double y, double r, double a0, double a1);
int gdipolybegin();
int gdipolyend();
int gdipointcloud(int id, int xvar, int yvar, double x0, double y0, double x1, double y1);
// Serset requests; variables are 0-based here.
int gdiscatter(int id, int xvar, int yvar, int line);
int gdiscatterweight(int id, int xvar, int yvar, int wvar, double scale);
int gdiscattervalue(int id, int xvar, int yvar, int vvar, const char* format);
// labels is a label object of the class system (see gdl_labeltext).
int gdiscatterlabel(int id, int xvar, int yvar, int vvar, const void* labels);
// The nice scale of min, max and n into r() (cleared first); n <= 1 gives two ticks.
int gdinatscale(double min, double max, int n);

// The macro function ": gdi item" into dst.
void gdi_get_string(const char* item, std::span<char> dst);

}  // namespace dorir
