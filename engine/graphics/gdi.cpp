// The gdi drawing functions (gdi.h): a drawing opens with gdiinit and closes with gdiend; in
// between each setter converts its value and calls the encoder's register setter on CurGi,
// and each primitive maps its user-unit coordinates through the current registers. Mapped
// coordinates are rounded halves up and held to the stream's 16-bit range; a point that is not
// a number is not drawn.
#include "engine/graphics/gdi.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/natscale.h"
#include "engine/graphics/pfont.h"
#include "engine/graphics/serdraw.h"
#include "engine/graphics/gwin.h"

namespace dorir {

// Directs drawing calls to one current graph, held in CurGi from gdiinit to gdiend. Setters store
// values in that graph's registers, and primitives convert positions with the registers as they
// stand at that moment, so scales must be set before the calls that depend on them. The gdigm_
// functions scale by gbeta instead of the x and y registers. Without a current graph, setters and
// primitives do nothing, while gdinatscale still works because it only computes results.
ginfodf* CurGi = nullptr;

static const resetter reset_here({CurGi});

namespace {

// Rounded halves up, then truncated (the conversion of every register value).
int rnd(double v) {
    // NaN becomes 0 and large values are held at the limits, because casting a double outside the
    // int range is undefined. Halves go upward for negative values too: -2.5 becomes -2.
    if (std::isnan(v)) return 0;
    double r = std::floor(v + 0.5);
    if (r < -2147483647.0) return -2147483647;
    if (r > 2147483647.0) return 2147483647;
    return static_cast<int>(r);
}

bool mapxy(double x, double y, int* X, int* Y) {
    // Y is left unset when x fails, so callers must test the result before using either output.
    return gdl_coord(gdi_x(CurGi, x), X) && gdl_coord(gdi_y(CurGi, y), Y);
}

}  // namespace

// Both hooks start out null. Until they are filled in, the current graph name reads as an empty
// string and clearing it does nothing.
gdiclshooksdf gdiclshooks{};

static const char current_graph[] = "._Gr_Global.current_graph";

const char* get_current_gname() {
    // The name lives in a member of the class system's global graph object.
    const char* s = gdiclshooks.getstr ? gdiclshooks.getstr(current_graph) : nullptr;
    return s ? s : "";
}

void clear_current_gname() {
    if (gdiclshooks.clearstr) gdiclshooks.clearstr(current_graph);
}

void gdiinit(int r, int g, int b, int usepens, int mode, double xsize, double ysize) {
    // Mode 2 keeps the current graph name and so draws into the graph of that name. Other modes
    // clear it first, and the lookup below then normally uses the empty name. A graph is created
    // only when the lookup finds none.
    if (mode != 2) clear_current_gname();
    const char* name = get_current_gname();
    ginfodf* gi = gifromname(name);
    if (!gi) {
        gi = newgi();
        copyz(gi->gname, name);
    }
    CurGi = gi;
    // A graph being drawn is no finished graph: it can be neither saved nor translated until
    // its drawing ends.
    gi->finished = 0;
    gdlregsetrecord(gi, 1);
    gdlregsetmaybedraw(gi, 1);
    gdl_set_renderer(gi->ownrender, gi->ownrenderdata, gi);
    gi_copyscheme(gi);
    gdl_init_renderer(gi);
    // This raises the initreg flag before gdlinit runs, and gdiresetregswrk lowers it after the
    // last default is set. The defaults have to follow gdlinit, which receives the graph's
    // dimensions, because some are converted with the registers.
    gdiresetregsinit();
    gdlinit(gi, 32000, 32000, r, g, b, xsize, ysize, usepens, mode);
    gdiresetregswrk();
}

void gdiend() {
    if (!CurGi) return;
    ginfodf* gi = CurGi;
    // Recording and drawing are switched back on in case gdirecord or gdimaybedraw turned them
    // off, so the closing steps run with both enabled. CurGi is cleared last, which makes a second
    // gdiend harmless.
    gdlregsetrecord(gi, 1);
    gdlregsetmaybedraw(gi, 1);
    gdlupdate(gi);
    gdlclos(gi);
    gdl_end_renderer(gi);
    CurGi = nullptr;
}

void gdiupdate() {
    if (CurGi) gdlupdate(CurGi);
}

void gdiresetregs() {
    gdiresetregsinit();
    gdiresetregswrk();
}

void gdiresetregsinit() {
    if (CurGi) gdlsetinitreg(CurGi, 1);
}

void gdiresetregswrk() {
    if (!CurGi) return;
    // The scales come first because later defaults use them: jitter and line width are multiplied
    // by gbeta, and the symbol size is converted through the x registers. Moving those lines up
    // would apply the scales of the previous drawing.
    gdixalpha(0);
    gdixbeta(1);
    gdiyalpha(0);
    gdiybeta(1);
    gdigbeta(1);
    gdixtransform(1);
    gdiytransform(1);
    gdigm_jitter(0);
    gdijitterseed(0);
    gdixbounds(0, 1);
    gdiybounds(0, 1);
    gdisymbol(255);
    gdisymbolsize(500.0 / 3);
    gdipen(1);
    gdilinergb(255, 255, 255);
    gdigm_linewidth(1);
    gdipenchange();
    gdiscatterline_connect_type(1);
    gdiscatterline_connect_missing(0);
    gditextrgb(255, 255, 255);
    gditextsize(12);
    gditextangle(0);
    gditexthalign(0);
    gditextvalign(0);
    gditextfont("default");
    gditextchange();
    gdishadergb(255, 255, 255);
    gdishadelevel(100);
    gdishadepattern(99);
    gdishadechange();
    gdlsetinitreg(CurGi, 0);
}

int gdirecord(int flag) {
    if (CurGi) gdlregsetrecord(CurGi, flag);
    // The flag is returned as given, even when there is no current graph to store it in.
    return flag;
}

int gdimaybedraw(int flag) {
    if (CurGi) gdlregsetmaybedraw(CurGi, flag);
    return flag;
}

// ---- register setters -----------------------------------------------------------------------

#define ON_CURGI(call) \
    do {               \
        if (CurGi) call; \
    } while (0)

void gdipen(int pen) { ON_CURGI(gdlregsetpen(CurGi, pen)); }
void gdilinergb(int r, int g, int b) { ON_CURGI(gdlregsetlinergb(CurGi, r, g, b)); }
// The width is multiplied by gbeta now, so a later gdigbeta does not change it: 10 at gbeta 1.5 is
// stored as 15.
void gdigm_linewidth(double w) { ON_CURGI(gdlregsetlinewidth(CurGi, w * CurGi->reg.gbeta)); }

void gdilinedash(const double* lengths, int k) {
    if (!CurGi) return;
    linestydf ls{};
    if (k > 0) {
        // Dash lengths are taken relative to the longer side of the graph, whatever direction the
        // line runs in.
        int m = CurGi->reg.x_metric > CurGi->reg.y_metric ? CurGi->reg.x_metric : CurGi->reg.y_metric;
        double total = 0;
        ls.pat[0] = 0;
        for (int i = 0; i < k && i < LS_NPAT - 2; i++) {
            total += lengths[i] / m * LS_SPACE;
            // Entries are running positions, not single lengths, and rounding the total keeps
            // errors from adding up. With a longer side of 20000 and gbeta 1, lengths 200 and 100
            // give marks at 1% and 1.5% of LS_SPACE.
            ls.pat[i + 1] = rnd(total * CurGi->reg.gbeta);
        }
        ls.n = k + 1;
        ls.pat[k + 1] = 0;
    }
    gdlregsetlinedash(CurGi, &ls);
}

void gdipenchange() { ON_CURGI(gdlregsetpenchange(CurGi)); }
void gdiscatterline_connect_type(int type) { ON_CURGI(gdlregsetscatterline_connect_type(CurGi, type)); }
void gdiscatterline_connect_missing(int flag) { ON_CURGI(gdlregsetscatterline_connect_missing(CurGi, flag)); }
void gdishadergb(int r, int g, int b) { ON_CURGI(gdlregsetshadergb(CurGi, r, g, b)); }
void gdishadelevel(double level) { ON_CURGI(gdlregsetshadelevel(CurGi, level)); }
void gdishadepattern(int pattern) { ON_CURGI(gdlregsetshadepattern(CurGi, pattern)); }
void gdishadechange() { ON_CURGI(gdlregsetshadechange(CurGi)); }
void gditextrgb(int r, int g, int b) { ON_CURGI(gdlregsettextrgb(CurGi, r, g, b)); }
void gditextsize(double points) { ON_CURGI(gdlregsettextsize(CurGi, points)); }
void gdigm_textsize(double size) {
    // Converts graph units to points, 72 to the inch, the reverse of the step in fnt_setstick.
    // With gbeta 1, ysize 4 and y_metric 20000, a size of 300 becomes 4.32 points.
    ON_CURGI(gdlregsettextsize(CurGi, size * CurGi->reg.gbeta * 72 * CurGi->reg.ysize / CurGi->reg.y_metric));
}
// The register holds tenths of a degree, the unit of fnt_angle: 90 is stored as 900.
void gditextangle(double degrees) { ON_CURGI(gdlregsettextangle(CurGi, rnd(degrees * 10))); }
void gditexthalign(int align) { ON_CURGI(gdlregsettexthalign(CurGi, align)); }
void gditextvalign(int align) { ON_CURGI(gdlregsettextvalign(CurGi, align)); }
void gditextfont(const char* face) { ON_CURGI(gdlregsettextfont(CurGi, face)); }
void gditextchange() { ON_CURGI(gdlregsettextchange(CurGi)); }
void gdixalpha(double v) { ON_CURGI(gdlregsetxalpha(CurGi, v)); }
void gdixbeta(double v) { ON_CURGI(gdlregsetxbeta(CurGi, v)); }
void gdiyalpha(double v) { ON_CURGI(gdlregsetyalpha(CurGi, v)); }
void gdiybeta(double v) { ON_CURGI(gdlregsetybeta(CurGi, v)); }
void gdigbeta(double v) { ON_CURGI(gdlregsetgbeta(CurGi, v)); }
void gdixtransform(int t) { ON_CURGI(gdlregsetxtransform(CurGi, t)); }
void gdiytransform(int t) { ON_CURGI(gdlregsetytransform(CurGi, t)); }
void gdigm_jitter(double v) { ON_CURGI(gdlregsetjitter(CurGi, v * CurGi->reg.gbeta)); }
void gdijitterseed(double v) { ON_CURGI(gdlregsetjitterseed(CurGi, v)); }
void gdixbounds(double lo, double hi) { ON_CURGI(gdlregsetxbounds(CurGi, lo, hi)); }
void gdiybounds(double lo, double hi) { ON_CURGI(gdlregsetybounds(CurGi, lo, hi)); }
void gdisymbol(int code) { ON_CURGI(gdlregsetsym(CurGi, code)); }
// The size is in x user units and is converted at once, so gdixbeta has to be called before this.
void gdisymbolsize(double v) { ON_CURGI(gdlregsetsymsize(CurGi, rnd(gdi_xsize(CurGi, v)))); }
// Half of v is stored, unlike in gdisymbolsize: 10 at gbeta 1.5 gives 7.5, rounded to 8.
void gdigm_symbolsize(double v) { ON_CURGI(gdlregsetsymsize(CurGi, rnd(v / 2 * CurGi->reg.gbeta))); }

#undef ON_CURGI

// ---- drawing ------------------------------------------------------------------------------------

int gdimoveto(double x, double y) {
    int X, Y;
    // A point that cannot be mapped ends the call with 0 before the encoder sees it; the other
    // primitives follow the same pattern.
    if (!CurGi || !mapxy(x, y, &X, &Y)) return 0;
    return gdlmoveto(CurGi, X, Y);
}

int gdilineto(double x, double y) {
    int X, Y;
    if (!CurGi || !mapxy(x, y, &X, &Y)) return 0;
    return gdllineto(CurGi, X, Y);
}

int gdirmoveto(double dx, double dy) {
    int X, Y;
    // These are distances, not positions, so they go through the size conversions rather than
    // gdi_x and gdi_y.
    if (!CurGi || !gdl_coord(gdi_xsize(CurGi, dx), &X) || !gdl_coord(gdi_ysize(CurGi, dy), &Y)) return 0;
    return gdlrmoveto(CurGi, X, Y);
}

int gdirlineto(double dx, double dy) {
    int X, Y;
    if (!CurGi || !gdl_coord(gdi_xsize(CurGi, dx), &X) || !gdl_coord(gdi_ysize(CurGi, dy), &Y)) return 0;
    return gdlrlineto(CurGi, X, Y);
}

int gdigm_rmoveto(double dx, double dy) {
    int X, Y;
    // One factor serves both directions, so equal dx and dy stay equal whatever the x and y scales
    // are.
    if (!CurGi || !gdl_coord(CurGi->reg.gbeta * dx, &X) || !gdl_coord(CurGi->reg.gbeta * dy, &Y)) return 0;
    return gdlrmoveto(CurGi, X, Y);
}

int gdigm_rlineto(double dx, double dy) {
    int X, Y;
    if (!CurGi || !gdl_coord(CurGi->reg.gbeta * dx, &X) || !gdl_coord(CurGi->reg.gbeta * dy, &Y)) return 0;
    return gdlrlineto(CurGi, X, Y);
}

int gdiline(double x0, double y0, double x1, double y1) {
    int X0, Y0, X1, Y1;
    // Both ends must map. If one fails, the whole line is dropped rather than cut short.
    if (!CurGi || !mapxy(x0, y0, &X0, &Y0) || !mapxy(x1, y1, &X1, &Y1)) return 0;
    return gdlline(CurGi, X0, Y0, X1, Y1);
}

int gdirectangle(double x0, double y0, double x1, double y1) {
    // The test uses user units, before mapping: a rectangle from x = 5 to x = 5 is skipped, but a
    // very thin one is still passed on even if rounding gives both sides the same mapped value.
    // NaN gets past this test and is left to mapxy.
    if (x1 - x0 == 0 || y1 - y0 == 0) return 0;
    int X0, Y0, X1, Y1;
    if (!CurGi || !mapxy(x0, y0, &X0, &Y0) || !mapxy(x1, y1, &X1, &Y1)) return 0;
    return gdlrectangle(CurGi, X0, Y0, X1, Y1);
}

int gdipoint(double x, double y) {
    int X, Y;
    if (!CurGi || !mapxy(x, y, &X, &Y)) return 0;
    return gdlpoint(CurGi, X, Y);
}

int gdicpoint() { return CurGi ? gdlcpoint(CurGi) : 0; }

// t is rounded to a whole number, so 0.4 becomes 0 and 2.5 becomes 3.
int gdisleep(double t) { return CurGi ? gdlsleep(CurGi, rnd(t)) : 0; }

int gditext(double x, double y, const char* text) {
    int X, Y;
    // text must not be null, since its first byte is read here. An empty string draws nothing.
    if (!CurGi || !*text || !mapxy(x, y, &X, &Y)) return 0;
    char sub[GDL_TEXTMAX + 2];
    // The substituted text lives in a local buffer, valid only until this function returns.
    pfont_sub(sub, text);
    return gdltextout(CurGi, X, Y, sub);
}

int gdictext(const char* text) {
    if (!CurGi || !*text) return 0;
    char sub[GDL_TEXTMAX + 2];
    pfont_sub(sub, text);
    return gdlctextout(CurGi, sub);
}

int gdipieslice(double x, double y, double r, double a0, double a1) {
    int X, Y, R;
    // The radius uses the x scale alone, so the slice stays circular when the x and y scales
    // differ. The angles are passed on unchanged.
    if (!CurGi || !mapxy(x, y, &X, &Y) || !gdl_coord(gdi_xsize(CurGi, r), &R)) return 0;
    return gdlpieslice(CurGi, X, Y, R, a0, a1);
}

int gdipolybegin() { return CurGi ? gdlpolybegin(CurGi) : 0; }
int gdipolyend() { return CurGi ? gdlpolyend(CurGi) : 0; }

int gdipointcloud(int id, int xvar, int yvar, double x0, double y0, double x1, double y1) {
    gboxdf box;
    // The corners are stored in the order given, not sorted: ymin is the mapped y0 even where a
    // negative ybeta makes it the larger of the two.
    if (!CurGi || !mapxy(x0, y0, &box.xmin, &box.ymin) || !mapxy(x1, y1, &box.xmax, &box.ymax)) return 0;
    return gdlpointcloud(CurGi, id, xvar, yvar, &box);
}

int gdiscatter(int id, int xvar, int yvar, int line) {
    if (!CurGi) return 0;
    // Only the dataset id and variable numbers are passed on; unlike single points, the data are
    // not mapped here.
    return line ? gdlscatterline(CurGi, id, xvar, yvar) : gdlscatter(CurGi, id, xvar, yvar);
}

int gdiscatterweight(int id, int xvar, int yvar, int wvar, double scale) {
    return CurGi ? gdlscatterweight(CurGi, id, xvar, yvar, wvar, scale) : 0;
}

int gdiscattervalue(int id, int xvar, int yvar, int vvar, const char* format) {
    return CurGi ? gdlscattervalue(CurGi, id, xvar, yvar, vvar, format) : 0;
}

int gdiscatterlabel(int id, int xvar, int yvar, int vvar, const void* labels) {
    return CurGi ? gdlscatterlabel(CurGi, id, xvar, yvar, vvar, labels) : 0;
}

int gdinatscale(double min, double max, int n) {
    double delta;
    if (n > 1) {
        double lo, hi;
        // natscale2 may change the number of ticks as well as the ends, so n is replaced by its
        // result. With n of 1 or less the range is kept as it is: 0 to 10 reports delta 10 and n
        // 2.
        n = natscale2(n, &lo, &hi, &delta, min, max);
        min = lo;
        max = hi;
    } else {
        n = 2;
        delta = max - min;
    }
    // Earlier results are cleared first, so that the four scalars stored here stand alone.
    retval_clear();
    retval_set_scalar("delta", delta);
    retval_set_scalar("max", max);
    retval_set_scalar("min", min);
    retval_set_scalar("n", n);
    return 0;
}

// ---- : gdi ------------------------------------------------------------------------------------

void gdi_get_string(const char* item, std::span<char> dst) {
    std::string it = item;
    // This item is answered before the CurGi test because it concerns the front window and needs
    // no open drawing.
    if (it == "topwindow") {
        // The front graph window's graph name; nothing without graph windows.
        ginfodf* top = gwin_present() ? topgi() : nullptr;
        copyz(dst, top ? top->gname : "");
        return;
    }
    if (!CurGi) {
        // Without a current graph, the remaining items, even unknown ones, answer 1.
        copyz(dst, "1");
        return;
    }
    const regdf& r = CurGi->reg;
    const goptdf& o = CurGi->opt;
    std::string v;
    if (it == "xalpha") v = sendbackasstr(r.xalpha);
    else if (it == "xbeta") v = sendbackasstr(r.xbeta);
    else if (it == "yalpha") v = sendbackasstr(r.yalpha);
    else if (it == "ybeta") v = sendbackasstr(r.ybeta);
    else if (it == "gbeta") v = sendbackasstr(r.gbeta);
    else if (it == "jitterseed") v = sendbackasstr(r.jitterseed);
    else if (it == "xsize") v = sendbackasstr(r.xsize);
    else if (it == "ysize") v = sendbackasstr(r.ysize);
    else if (it == "xmetric") v = sendbackasstr(r.x_metric);
    else if (it == "ymetric") v = sendbackasstr(r.y_metric);
    else if (it == "xcur") v = sendbackasstr(o.gcurx);
    else if (it == "ycur") v = sendbackasstr(o.gcury);
    else if (it == "x0text") v = sendbackasstr(o.x0text);
    else if (it == "y0text") v = sendbackasstr(o.y0text);
    else if (it == "x1text") v = sendbackasstr(o.x1text);
    else if (it == "y1text") v = sendbackasstr(o.y1text);
    else if (it == "newjitterseed") v = sendbackasstr(jseed());
    else if (it == "xtransform" || it == "ytransform") {
        // The first letter is enough to choose the axis, since the name has already been matched
        // in full.
        int t = it[0] == 'x' ? r.xtransform : r.ytransform;
        v = t == 1 ? "linear" : t == 2 ? "ln" : "unknown";
    } else if (it == "xreverse") v = r.xbounds0 > r.xbounds1 ? "1" : "0";
    else if (it == "yreverse") v = r.ybounds0 > r.ybounds1 ? "1" : "0";
    else if (it == "maybedraw") v = r.maybedraw ? "yes" : "no";
    else if (it == "record") v = r.render_only ? "no" : "yes";
    // An item that matched no branch leaves v empty, so the caller gets an empty string rather
    // than an error.
    copyz(dst, v);
}

}  // namespace dorir
