// The screen renderer (gwin_renderer): every executed display-list operation of a graph becomes
// drawing on its window's view through the drawing port (gwin.h), with the same code for the
// printed, copied and exported forms (the record's printing, pasting and exporting flags).
// Without graph windows it only marks the start and the end of a drawing and pauses on the
// sleep opcode.
#include "engine/graphics/gwin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/graphics/fnt.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gschemes.h"
#include "engine/graphics/serdraw.h"

namespace dorir {

// Filled by the window-system front end when the program is loaded; not reset.
gwinhooksdf gwinhooks;
static const resetter reset_here({});

// The setup hook stands for the whole window system here. Other hooks are still tested one by one
// before they are called, so a front end may leave some of them empty.
bool gwin_present() { return graphics && gwinhooks.setup; }

// ---- window hooks and the port -----------------------------------------------------------------

void SetupGraphWindow(ginfodf* gi, const char* title) {
    if (gi && gwinhooks.setup) gwinhooks.setup(gi, title);
}
void DestroyGraphWindow(ginfodf* gi) {
    if (gi && gi->controller && gwinhooks.destroy) gwinhooks.destroy(gi);
}
void redrawGraph(ginfodf* gi) {
    if (gi && gi->view && gwinhooks.redraw) gwinhooks.redraw(gi);
}
void disp_graph(ginfodf* gi) {
    if (gi && gi->view && gwinhooks.disp) gwinhooks.disp(gi, 0);
}
void disp_graph_now(ginfodf* gi) {
    if (gi && gi->view && gwinhooks.disp) gwinhooks.disp(gi, 1);
}

// Drops the call when there is no graph, no view or no such hook. The macro refers to gi by name,
// so a function that uses it must call its parameter gi.
#define PORT(hook, ...)                                        \
    do {                                                       \
        if (gi && gi->view && gwinhooks.hook) gwinhooks.hook(__VA_ARGS__); \
    } while (0)

void XCreatePort(ginfodf* gi) { PORT(create_port, gi); }
void XClosePort(ginfodf* gi) { PORT(close_port, gi); }
void XPenSize(ginfodf* gi, double width) { PORT(pen_size, gi, width); }
void XTextFont(ginfodf* gi, const char* face, double size) { PORT(text_font, gi, face, size); }
void XDrawText(ginfodf* gi, int x, int y, const char* text) { PORT(draw_text, gi, x, y, text); }
void XMoveTo(ginfodf* gi, int x, int y) { PORT(move_to, gi, x, y); }
void XDrawLine(ginfodf* gi, int x0, int y0, int x1, int y1, unsigned cap) { PORT(draw_line, gi, x0, y0, x1, y1, cap); }
void XFrameRect(ginfodf* gi, const gvrectdf* r) { PORT(frame_rect, gi, r); }
void XPaintRect(ginfodf* gi, const gvrectdf* r) { PORT(paint_rect, gi, r); }

#undef PORT

double gi_font_ascent(ginfodf* gi) {
    if (!gi || !gi->view || !gwinhooks.font_ascent) return 0;
    return gwinhooks.font_ascent(gi);
}

// Fills bounds in the order top, left, bottom, right. Without a view or the hook the array is left
// as it was, so the caller's earlier values stay in force.
void gi_get_view_bounds(ginfodf* gi, int* bounds) {
    if (!gi || !gi->view || !gwinhooks.view_bounds) return;
    double x = 0, y = 0, w = 0, h = 0;
    gwinhooks.view_bounds(gi, &x, &y, &w, &h);
    // Held to the 16-bit range the device rectangle keeps, never wrapped.
    auto clamp = [](double v) {
        // Written as a negated test so that NaN, which fails every ordered comparison, also gives
        // 0 and never reaches the cast.
        if (!(v > 0)) return 0;
        if (v >= 32767) return 32767;
        return static_cast<int>(v);
    };
    bounds[1] = clamp(x);
    bounds[0] = clamp(y);
    bounds[3] = clamp(x + w);
    bounds[2] = clamp(y + h);
}

// ---- device arithmetic -----------------------------------------------------------------------

static int scaled(long long g, long long span, long long metric) {
    // An unset metric would divide by zero; everything then collapses to size 0.
    if (metric <= 0) return 0;
    // Rounds to the nearest device unit in integers. With g 1000, span 639 and metric 20000
    // (exactly 31.95) it computes 1278000 / 20000 = 63, then 64 / 2 = 32. The result is limited
    // before it is narrowed to int, so a huge coordinate does not wrap.
    long long v = ((2 * g * span) / metric + 1) / 2;
    return static_cast<int>(std::clamp<long long>(v, -2000000000LL, 2000000000LL));
}

// The span is one less than the width, so that the full metric lands on the last column: with
// bounds 0 to 640, x_metric maps to 639.
int get_x_size(const ginfodf* gi, int g) { return scaled(g, gi->bounds[3] - gi->bounds[1] - 1, gi->reg.x_metric); }
int get_y_size(const ginfodf* gi, int g) { return scaled(g, gi->bounds[2] - gi->bounds[0] - 1, gi->reg.y_metric); }
int get_x(const ginfodf* gi, int g) { return gi->bounds[1] + get_x_size(gi, g); }
// Graph y grows upward and device y downward, so the offset is taken from the bottom edge. With
// bounds 0 to 480, y 0 maps to 480 and y_metric to 1.
int get_y(const ginfodf* gi, int g) { return gi->bounds[2] - get_y_size(gi, g); }

// Inverse of get_x_size without rounding. x2gdl and y2gdl both go through the horizontal span and
// metric, so a device distance gives the same number of units on either axis. An empty span gives
// 0.
static double x2gdl_size(const ginfodf* gi, double d) {
    double span = (gi->bounds[3] - gi->bounds[1]) - 1.0;
    return span > 0 ? d / span * gi->reg.x_metric : 0;
}
double x2gdl(const ginfodf* gi, double dx) { return x2gdl_size(gi, dx - gi->bounds[1]); }
double y2gdl(const ginfodf* gi, double dy) { return x2gdl_size(gi, gi->bounds[2] - dy); }

// Turns the four corners of a text box about (cx, cy) by a radians and stores the enclosing box in
// graph units. As device y grows downward, a positive angle turns clockwise: with a quarter turn
// about (100, 100), corner (150, 100) goes to (100, 150). The largest device y therefore gives
// y0text, the lower limit. The x limits round outward, the y limits inward.
void xgdltextextents(ginfodf* gi, double cx, double cy, double x0, double y0, double x1, double y1, double a) {
    double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y1, y1, y0};
    double lox = 1e300, hix = -1e300, loy = 1e300, hiy = -1e300;
    for (int i = 0; i < 4; i++) {
        double x = std::trunc(cx + std::cos(a) * (xs[i] - cx) - std::sin(a) * (ys[i] - cy));
        double y = std::trunc(cy + std::sin(a) * (xs[i] - cx) + std::cos(a) * (ys[i] - cy));
        lox = std::min(lox, x), hix = std::max(hix, x), loy = std::min(loy, y), hiy = std::max(hiy, y);
    }
    goptdf& o = gi->opt;
    o.x0text = gdl_trunc(std::floor(x2gdl(gi, lox)));
    o.x1text = gdl_trunc(std::ceil(x2gdl(gi, hix)));
    o.y0text = gdl_trunc(std::ceil(y2gdl(gi, hiy)));
    o.y1text = gdl_trunc(std::floor(y2gdl(gi, loy)));
}

// ---- device registers -------------------------------------------------------------------------

namespace {

// Widens 0-255 to 16 bits: times 257 takes 255 to exactly 65535 and 128 to 32896. Clamping first
// keeps an out-of-range channel from wrapping in the unsigned short.
grgbdf myrgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<unsigned short>(std::clamp(v, 0, 255) * 257); };
    return {c(r), c(g), c(b)};
}

// A pen number outside 0-9 falls back to pen 0, which keeps the index into rpen in range.
int penix(int pen) { return pen >= 0 && pen <= 9 ? pen : 0; }

// Half up to an integer (stround with unit 1).
long rndl(double v) { return std::isfinite(v) ? static_cast<long>(std::floor(v + 0.5)) : 0; }

}  // namespace

// Loads the device registers straight from the graph's registers, with no pen or print colour
// mapping and with a solid line of width 1. The mapped values come later, from xgdlinit for the
// background and from the register-change functions for line, shade and text.
void gi_zap_regs(ginfodf* gi) {
    gregdf& d = gi->greg;
    const regdf& r = gi->reg;
    d.shade.rgb = d.shade.fillfg = myrgb(r.shade.r, r.shade.g, r.shade.b);
    d.shade.opacity = 1.0;
    d.linepen.rgb = myrgb(r.linepen.r, r.linepen.g, r.linepen.b);
    d.linepen.r = r.linepen.r, d.linepen.g = r.linepen.g, d.linepen.b = r.linepen.b;
    d.linepen.width = 1.0;
    d.linepen.lsty.n = 0;
    d.text.rgb = myrgb(r.text.r, r.text.g, r.text.b);
    d.text.r = r.text.r, d.text.g = r.text.g, d.text.b = r.text.b;
    d.bg.rgb = myrgb(r.bg.r, r.bg.g, r.bg.b);
}

void gi_reg_cleanup(ginfodf* gi) { gi->pathopen = 0; }

namespace {

// With pens in use the incoming colour is ignored and the scheme's pen colour replaces it, with no
// print or copy mapping on top. Otherwise printing and exporting share one mapping, pasting has
// its own, and a colour for the screen passes through unchanged.
void xgdlmaprgb(ginfodf* gi, int pen, int* r, int* g, int* b) {
    if (gi->reg.usepens) {
        const winpendf& p = gi->gipen.rpen[penix(pen)];
        *r = static_cast<int>(p.pred), *g = static_cast<int>(p.pgreen), *b = static_cast<int>(p.pblue);
        return;
    }
    if (gi->printing || gi->exporting) maprgb(gi, r, g, b, dorir_printcolor);
    else if (gi->pasting) maprgb(gi, r, g, b, dorir_copycolor);
}

// A pen's thickness is taken as device units already, while a register width is in graph units and
// is scaled: 60 units with span 639 and metric 20000 gives 1.917. Anything below 1, and any
// non-finite result, becomes 1 so that lines stay visible.
double xgdlmapwidth(ginfodf* gi, int pen, double width) {
    double w;
    if (gi->reg.usepens) w = gi->gipen.rpen[penix(pen)].thick;
    else w = gi->reg.x_metric > 0 ? width * (gi->bounds[3] - gi->bounds[1] - 1) / gi->reg.x_metric : 1.0;
    return w < 1.0 || !std::isfinite(w) ? 1.0 : w;
}

// Keeps the current point in both systems. Relative opcodes add to the graph position, and
// xgdllineto starts from the device position, so the two must be changed together.
void setpos(ginfodf* gi, int x, int y) {
    goptdf& o = gi->opt;
    o.gcurx = x, o.gcury = y;
    o.curx = get_x(gi, x), o.cury = get_y(gi, y);
}

// ---- start and end -------------------------------------------------------------------------------

void xgdlinit(ginfodf* gi, double dx, double dy, int r, int g, int b) {
    gi_zap_regs(gi);
    gregdf& d = gi->greg;
    const gipendf& p = gi->gipen;
    // The size that came with the opcode gives way to the preferred one when pens are in use and
    // the graph's own size is not wanted.
    if (gi->reg.usepens && !p.usegphsize) dx = p.xsize, dy = p.ysize;
    d.xsize = dx, d.ysize = dy;
    bool windows = gwin_present();
    if (gi->printing) {
        double x = 0, y = 0, vw = 0, vh = 0;
        if (gi->view && gwinhooks.view_bounds) gwinhooks.view_bounds(gi, &x, &y, &vw, &vh);
        // When printing, the view fixes the width and the height follows from the proportions: a
        // view 600 wide and a 6 by 4 inch graph at 100 percent give w 432, h 288 and a height of
        // 600 * 288 / 432 = 400.
        double w = dx * 72 * p.scale / 100.0 * p.xscale / 100.0, h = dy * 72 * p.scale / 100.0 * p.yscale / 100.0;
        int W = static_cast<int>(std::clamp(vw, 0.0, 32767.0));
        gi->bounds[3] = gi->bounds[1] + W;
        gi->bounds[2] = gi->bounds[0] + (w > 0 ? static_cast<int>(std::clamp(W * h / w, 0.0, 32767.0)) : 0);
    } else if (gi->pasting || gi->exporting) {
        // An export starts at the origin, while a paste keeps its top left corner. The size comes
        // from the resolution: 72 dots per inch, 6 inches and a scale of 50 percent make 216 dots.
        if (gi->exporting) gi->bounds[0] = gi->bounds[1] = 0;
        auto side = [](double v) { return static_cast<int>(std::clamp<double>(rndl(v), 0, 32767)); };
        gi->bounds[3] = gi->bounds[1] + side(p.resx * dx * p.scale / 100.0 * p.xscale / 100.0);
        gi->bounds[2] = gi->bounds[0] + side(p.resy * dy * p.scale / 100.0 * p.yscale / 100.0);
    } else {
        gi_drawing_graph(gi);
    }
    if (!windows) return;
    XCreatePort(gi);
    // The background is mapped as pen 0, so with pens in use the scheme's first pen replaces the
    // colour from the opcode.
    int R = r, G = g, B = b;
    xgdlmaprgb(gi, 0, &R, &G, &B);
    d.bg.rgb = myrgb(R, G, B);
    d.linepen.width = xgdlmapwidth(gi, 0, gi->reg.linepen.width);
    if (gi->view && gwinhooks.view_bounds) {
        double x = 0, y = 0, w = 0, h = 0;
        gwinhooks.view_bounds(gi, &x, &y, &w, &h);
        // The far edges are rounded up so that a partly covered last row or column is painted too.
        gvrectdf all{static_cast<int>(y), static_cast<int>(x), static_cast<int>(std::ceil(y + h)),
                     static_cast<int>(std::ceil(x + w))};
        // XPaintRect takes no colour, so the background is put into the fill registers for this
        // one call. The earlier fill has to be restored, or the next shape would be filled with
        // the background.
        grgbdf fg = d.shade.fillfg;
        double op = d.shade.opacity;
        d.shade.fillfg = d.bg.rgb, d.shade.opacity = 1.0;
        XPaintRect(gi, &all);
        d.shade.fillfg = fg, d.shade.opacity = op;
    }
}

void xgdlclos(ginfodf* gi) {
    bool windows = gwin_present();
    if (windows) XClosePort(gi);
    // Matches the start: gi_drawing_graph is called just for a screen drawing, so printing,
    // pasting and exporting do not report an end either.
    if (!gi->printing && !gi->pasting && !gi->exporting) gi_finished_graph(gi);
    if (windows) ls_finish(&gi->greg.linepen.lt);
}

// Waits ms milliseconds in short steps, the window system served meanwhile; Break ends it.
void xgdlsleep(int ms) {
    // Each step is at most 10 ms so that stopflag is noticed quickly: 25 ms is waited as 10, 10
    // and 5. Zero or a negative time returns at once.
    for (int left = ms; left > 0 && !stopflag; left -= 10) {
        if (frontend.pump_events) frontend.pump_events();
        timespec ts{0, (left < 10 ? left : 10) * 1000000L};
        nanosleep(&ts, nullptr);
    }
}

// ---- registers ------------------------------------------------------------------------------------

void xgdlregsetpenchange(ginfodf* gi) {
    const regdf& reg = gi->reg;
    gregdf& d = gi->greg;
    int r = reg.linepen.r, g = reg.linepen.g, b = reg.linepen.b;
    xgdlmaprgb(gi, reg.pen, &r, &g, &b);
    d.linepen.r = r, d.linepen.g = g, d.linepen.b = b;
    d.linepen.rgb = myrgb(r, g, b);
    d.linepen.width = xgdlmapwidth(gi, reg.pen, reg.linepen.width);
    d.linepen.lsty = reg.linepen.lsty;
    // A pattern the tracker cannot walk is drawn solid, since n 0 means no dashes.
    if (!ls_walkable(&d.linepen.lsty)) d.linepen.lsty.n = 0;
    XPenSize(gi, d.linepen.width);
}

void xgdlregsetshadechange(ginfodf* gi) {
    const regdf& reg = gi->reg;
    gregdf& d = gi->greg;
    int r = reg.shade.r, g = reg.shade.g, b = reg.shade.b;
    xgdlmaprgb(gi, reg.pen, &r, &g, &b);
    // The level is a percentage applied to each channel: level 50 turns 200 into 100. myrgb limits
    // results above 255.
    auto lv = [&](int c) { return static_cast<int>(rndl(c * reg.shade.level / 100)); };
    d.shade.rgb = myrgb(lv(r), lv(g), lv(b));
    // Patterns up to 9 fill with the shade, 99 makes the fill invisible and 100 fills with the
    // background. Any other number leaves the previous fill colour and opacity in force, although
    // d.shade.rgb has already changed.
    int p = reg.shade.pattern;
    if (p <= 9) {
        d.shade.fillfg = d.shade.rgb;
        d.shade.opacity = 1.0;
    } else if (p == 99) {
        d.shade.opacity = 0.0;
    } else if (p == 100) {
        d.shade.fillfg = d.bg.rgb;
        d.shade.opacity = 1.0;
    }
}

void xgdlregsettextchange(ginfodf* gi) {
    const regdf& reg = gi->reg;
    gregdf& d = gi->greg;
    int r = reg.text.r, g = reg.text.g, b = reg.text.b;
    xgdlmaprgb(gi, reg.pen, &r, &g, &b);
    d.text.r = r, d.text.g = g, d.text.b = b;
    d.text.rgb = myrgb(r, g, b);
    d.text.angle = reg.text.angle;
    d.text.halign = reg.text.halign;
    d.text.valign = reg.text.valign;
    // The stroke font gets its angle, alignment and size here, and no window font is selected for
    // it.
    if (gi->gipen.korvifonts) {
        fnt_setstick(gi, reg.text.angle, reg.text.halign, reg.text.valign, reg.text.size);
        return;
    }
    int mode;
    switch (reg.text.halign) {
    case 0: mode = GTXT_LEFT; break;
    case 1: mode = GTXT_CENTRE; break;
    case 2: mode = GTXT_RIGHT; break;
    default: mode = 9; break;
    }
    switch (reg.text.valign) {
    // Vertical centring (1) is set as top alignment here; xgdltextout then moves the text by half
    // the font's ascent.
    case 0: case 1: mode += GTXT_TOP; break;
    case 2: mode += GTXT_BASE; break;
    case 3: mode += GTXT_BOTTOM; break;
    default: break;
    }
    d.text.mode = mode;
    // Converts points to device units through the graph's height in inches: 400 units high, 4
    // inches and 12 points give 400 * 12 / 4 / 72 = 16.67, then * 0.9 + 0.5 = 15.5. The negated
    // test below also turns NaN into 1.
    double size = reg.ysize > 0 ? (gi->bounds[2] - gi->bounds[0]) * reg.text.size / reg.ysize / 72 * 0.9 + 0.5 : 1.0;
    if (!(size >= 1.0)) size = 1.0;
    XTextFont(gi, gi->gipen.fontface, size);
}

// ---- moves, lines and dashes --------------------------------------------------------------------

void xgdlmoveto(ginfodf* gi, int x, int y, int dash);
void xgdllineto(ginfodf* gi, int x, int y, int dash);
void xgdlline(ginfodf* gi, int x0, int y0, int x1, int y1, int dash);

// The dash tracker draws its pieces through these three callbacks. The dash flag it passes decides
// the route: 0 draws the piece solid, anything else would lead back into the tracker while a
// pattern is set.
void cb_moveto(void* d, int x, int y, int dash) { xgdlmoveto(static_cast<ginfodf*>(d), x, y, dash); }
void cb_lineto(void* d, int x, int y, int dash) { xgdllineto(static_cast<ginfodf*>(d), x, y, dash); }
void cb_line(void* d, int x0, int y0, int x1, int y1, int dash) {
    xgdlline(static_cast<ginfodf*>(d), x0, y0, x1, y1, dash);
}

// Restarts the pattern. This happens at a dashed move and at a dashed single line, while
// xgdllineto just continues, so dashes run on around the corners of a connected line. The larger
// metric is the limit for both axes.
void xgdlls_init(ginfodf* gi) {
    const regdf& r = gi->reg;
    double m = std::max(r.x_metric, r.y_metric);
    lstrackdf& t = gi->greg.linepen.lt;
    ls_init(&t, &gi->greg.linepen.lsty, 0, m, 0, m);
    ls_setusrmoveto(&t, cb_moveto);
    ls_setusrlineto(&t, cb_lineto);
    ls_setusrline(&t, cb_line);
    ls_setusrdata(&t, gi);
}

bool dashed(const ginfodf* gi, int dash) { return dash && gi->greg.linepen.lsty.n > 0; }

void xgdlmoveto(ginfodf* gi, int x, int y, int dash) {
    if (dashed(gi, dash)) {
        xgdlls_init(gi);
        // The tracker takes y before x. This first point after the restart is where the pattern
        // begins.
        ls_line(&gi->greg.linepen.lt, y, x);
        // The tracker's callbacks move the current point themselves, so it is set to the requested
        // point afterwards.
        setpos(gi, x, y);
        return;
    }
    setpos(gi, x, y);
    if (!gi->pathopen) XMoveTo(gi, gi->opt.curx, gi->opt.cury);
}

void xgdllineto(ginfodf* gi, int x, int y, int dash) {
    if (dashed(gi, dash)) {
        ls_line(&gi->greg.linepen.lt, y, x);
        setpos(gi, x, y);
        return;
    }
    // The old device position has to be read before setpos overwrites it.
    int x0 = gi->opt.curx, y0 = gi->opt.cury;
    setpos(gi, x, y);
    XDrawLine(gi, x0, y0, gi->opt.curx, gi->opt.cury, 1);
}

void xgdlline(ginfodf* gi, int x0, int y0, int x1, int y1, int dash) {
    if (dashed(gi, dash)) {
        xgdlls_init(gi);
        ls_line(&gi->greg.linepen.lt, y0, x0);
        ls_line(&gi->greg.linepen.lt, y1, x1);
    } else {
        XDrawLine(gi, get_x(gi, x0), get_y(gi, y0), get_x(gi, x1), get_y(gi, y1), 0);
    }
    setpos(gi, x1, y1);
}

// ---- shapes --------------------------------------------------------------------------------------

void shape(ginfodf* gi, int kind, std::initializer_list<double> pts) {
    // The points exist just for the duration of this call, so a hook must copy whatever it wants
    // to keep.
    if (gi->view && gwinhooks.shape) gwinhooks.shape(gi, kind, pts.begin(), static_cast<int>(pts.size()));
}

void xgdlrectangle(ginfodf* gi, int x0, int y0, int x1, int y1) {
    int X0 = get_x(gi, x0), X1 = get_x(gi, x1), Y0 = get_y(gi, y0), Y1 = get_y(gi, y1);
    // The corners may come in either order, and y flips in the conversion, so the edges are
    // sorted. The current point still becomes the second corner as it was given.
    gvrectdf r{std::min(Y0, Y1), std::min(X0, X1), std::max(Y0, Y1), std::max(X0, X1)};
    XPaintRect(gi, &r);
    XFrameRect(gi, &r);
    gi->opt.gcurx = x1, gi->opt.gcury = y1;
    gi->opt.curx = X1, gi->opt.cury = Y1;
}

void xgdlpieslice(ginfodf* gi, int x, int y, int radius, double a0, double a1) {
    // Mirroring y reverses the direction of angles, so each is subtracted from 360 and the two
    // swap places to stay ascending: 30 to 90 becomes 270 to 330.
    shape(gi, GSHAPE_PIE,
          {static_cast<double>(get_x(gi, x)), static_cast<double>(get_y(gi, y)),
           static_cast<double>(get_x_size(gi, radius)), 360 - a1, 360 - a0});
}

void xgdlpathbgn(ginfodf* gi) {
    if (gi->view && gwinhooks.path_begin) gwinhooks.path_begin(gi);
    gi->pathopen = 1;
}

void xgdlpathend(ginfodf* gi) {
    // Closes the figure but leaves pathopen set; xgdlpolyend is what ends the path and clears the
    // flag.
    if (gi->pathopen && gi->view && gwinhooks.path_close) gwinhooks.path_close(gi);
}

void xgdlpolyend(ginfodf* gi) {
    if (!gi->pathopen) return;
    if (gi->view && gwinhooks.path_end) gwinhooks.path_end(gi);
    gi->pathopen = 0;
}

// Markers (sizes in graph units).
void xgdlspt(ginfodf* gi, int x, int y, long s, int k) {
    setpos(gi, x, y);
    // Kinds 4 to 7 are the small markers, at two thirds of the size: 300 becomes 200.
    if (k >= 4 && k <= 7) s = (2 * s) / 3;
    // Limits the size before the casts to int and the products below.
    s = std::clamp(s, -1000000L, 1000000L);
    const gphptscaledf& m = gi->gipen.ptmag;
    // Indexed by marker kind, 1 to 7, which is not the order of the scheme's magnifications. The
    // values already include the overall magnification.
    int mags[8] = {0, m.O, m.S, m.T, m.o, m.d, m.p, m.x};
    if (k >= 1 && k <= 7) s = axboc(static_cast<int>(s), mags[k], 100);
    else if (k == 8) s = rndl(std::sqrt(static_cast<double>(s) * 2 * s));
    int r = get_x_size(gi, static_cast<int>(s));
    int cx = get_x(gi, x), cy = get_y(gi, y);
    // A marker too small for one device unit is drawn as a single pixel instead of vanishing.
    if (r <= 0) k = 0, r = 1;
    // The box uses the horizontal scale in both directions, so circles and squares keep their
    // shape when the axes are scaled differently.
    int left = cx - r, right = cx + r, top = cy - r, bottom = cy + r;
    // These kinds shrink to s * sqrt(2) / 2, which puts the corners of a square on a circle of
    // radius s: 100 gives 71. Kind 17 is reduced by the same factor again, to 50.
    if (k == 11 || k == 13 || k == 14 || k == 16 || k == 17) {
        long h = rndl(s * std::sqrt(2.0) / 2);
        if (k == 17) h = rndl(h * std::sqrt(2.0) / 2);
        int H = static_cast<int>(h);
        left = get_x(gi, x - H), right = get_x(gi, x + H), top = get_y(gi, y + H), bottom = get_y(gi, y - H);
    }
    auto D = [](int v) { return static_cast<double>(v); };
    auto lines = [&](int a, int b, int c, int e) { XDrawLine(gi, a, b, c, e, 0); };
    switch (k) {
    case 0: shape(gi, GSHAPE_PIXEL, {D(cx), D(cy)}); break;
    case 1: case 4: case 14: shape(gi, GSHAPE_OVAL, {D(left), D(top), D(right), D(bottom)}); break;
    case 2: case 13: {
        gvrectdf rr{top, left, bottom, right};
        XPaintRect(gi, &rr);
        XFrameRect(gi, &rr);
        break;
    }
    case 3: case 9: case 15: {
        int S = static_cast<int>(s);
        if (k == 9) {
            // An equilateral triangle with its centre on the point: for s 300 the top is 400
            // above, the base 200 below and each half of the base 346 wide.
            top = get_y(gi, y + axboc(S, 4, 3)), bottom = get_y(gi, y - axboc(S, 2, 3));
            int w = static_cast<int>(rndl(2 * s / std::sqrt(3.0)));
            left = get_x(gi, x - w), right = get_x(gi, x + w);
        } else if (k == 15) {
            // The smaller equilateral triangle, with its corners on a circle of radius s: for s
            // 100 the top is 100 above, the base 50 below and half the base 87.
            top = get_y(gi, y + S), bottom = get_y(gi, y - S / 2);
            int w = static_cast<int>(rndl(s * std::sqrt(3.0) / 2));
            left = get_x(gi, x - w), right = get_x(gi, x + w);
        }
        shape(gi, GSHAPE_POLYGON, {D(left), D(bottom), D(right), D(bottom), D(get_x(gi, x)), D(top)});
        break;
    }
    case 5: case 8: case 12:
        shape(gi, GSHAPE_POLYGON, {D(cx), D(top), D(left), D(cy), D(cx), D(bottom), D(right), D(cy)});
        break;
    case 6: case 10: case 16:
        lines(cx, top, cx, bottom);
        lines(left, cy, right, cy);
        break;
    case 7: case 11: case 17: case 18:
        lines(left, top, right, bottom);
        lines(right, top, left, bottom);
        break;
    default: break;
    }
}

void xgdlspoint(ginfodf* gi, int x, int y, int size) { xgdlspt(gi, x, y, size, gi->reg.symtype); }
void xgdlpoint(ginfodf* gi, int x, int y) { xgdlspoint(gi, x, y, gi->reg.symsize); }

// ---- text ------------------------------------------------------------------------------------------

int gwin_renderer_wrk(ginfodf* gi, int code);
// Handed to the stroke font, whose drawing operations come back through it into the same renderer
// on the same graph.
int stick_renderer(void* data, int code) { return gwin_renderer_wrk(static_cast<ginfodf*>(data), code); }

void xgdltextout(ginfodf* gi, int x, int y, int length, const char* text) {
    setpos(gi, x, y);
    if (gi->gipen.korvifonts) {
        regdf& reg = gi->reg;
        gregdf& d = gi->greg;
        // Stroke text is made of lines, so the line pen is borrowed for it. Both the register and
        // its device copy are saved, the text colour is put in with a solid pattern, and use-pens
        // is off during the change so that the scheme's pen does not replace that colour.
        linependf savedreg = reg.linepen;
        auto savedpen = d.linepen;
        reg.linepen.r = d.text.r, reg.linepen.g = d.text.g, reg.linepen.b = d.text.b;
        reg.linepen.lsty.n = 0;
        bool usepens = reg.usepens;
        reg.usepens = 0;
        u8 pr = gi->printing, pa = gi->pasting, ex = gi->exporting;
        gi->printing = gi->pasting = gi->exporting = 0;   // the text colour is mapped already
        xgdlregsetpenchange(gi);
        gi->printing = pr, gi->pasting = pa, gi->exporting = ex;
        reg.usepens = usepens;
        // The pen change above has recomputed the width, so the width of the current line pen is
        // put back for the strokes.
        d.linepen.width = savedpen.width;
        XPenSize(gi, d.linepen.width);
        fnt_drawstick(gi, x, y, length, text, gi, stick_renderer);
        reg.linepen = savedreg;
        d.linepen = savedpen;
        XPenSize(gi, d.linepen.width);
        // The strokes have moved the current point; it returns to the start of the text.
        setpos(gi, x, y);
        return;
    }
    if (gi->greg.text.valign == 1) {
        // Centres the text by moving it half an ascent at right angles to its baseline. The ascent
        // is first converted to graph units: 16 with y_metric 20000 and span 399 gives 802, so
        // level text moves up 401. The angle is in tenths of a degree, so at 900 the same shift
        // goes to the left.
        long a = static_cast<long>(gi_font_ascent(gi));
        int span = gi->bounds[2] - gi->bounds[0] - 1;
        int hg = span > 0 ? axboc(static_cast<int>(a), gi->reg.y_metric, span) : 0;
        double th = gi->greg.text.angle / 10.0 * M_PI / 180;
        x = static_cast<int>(rndl(x - std::sin(th) * hg / 2));
        y = static_cast<int>(rndl(y + std::cos(th) * hg / 2));
    }
    XDrawText(gi, get_x(gi, x), get_y(gi, y), text);
}

// ---- serset opcodes ----------------------------------------------------------------------------

void xgdlpointcloud(ginfodf* gi, const goptdf& o) {
    pointcloud(o, [gi](int y, int x) {
        xgdlpoint(gi, y, x);
        disp_graph(gi);
    });
}

void serset_opcode(ginfodf* gi, int code) {
    goptdf& o = gi->opt;
    serwalk w{gi, o.id, o.xvar, o.yvar};
    switch (code) {
    case 146: xgdlpointcloud(gi, o); break;
    case 147:
        w.points(true, [&](int, int X, int Y) {
            xgdlpoint(gi, X, Y);
            disp_graph(gi);
        });
        break;
    case 149:
        w.line([&](int X, int Y) { xgdlmoveto(gi, X, Y, 1); },
               [&](int X, int Y) {
                   xgdllineto(gi, X, Y, 1);
                   disp_graph(gi);
               });
        break;
    case 152: {
        if (!o.fmt[0]) break;
        char fmtc[GDL_FMTMAX + 1];
        // The format and the variable are taken out of gi->opt before the walk, since drawing each
        // text writes to that record. The copy takes the whole buffer, so o.fmt must hold at least
        // GDL_FMTMAX + 1 bytes.
        std::memcpy(fmtc, o.fmt, sizeof fmtc);
        int vvar = o.vvar;
        char text[512];
        w.points(false, [&](int i, int X, int Y) {
            ser_valuetext(vvar, i, fmtc, text);
            xgdltextout(gi, X, Y, static_cast<int>(std::strlen(text)), text);
            disp_graph(gi);
        });
        break;
    }
    case 153: {
        // The operation carries the label table's address as an integer. Without a table or a
        // lookup function nothing is drawn, and points whose value has no label are skipped.
        const void* labels = reinterpret_cast<const void*>(static_cast<uintptr_t>(o.ptr));
        if (!gdl_labeltext || !labels) break;
        int vvar = o.vvar;
        w.points(false, [&](int i, int X, int Y) {
            const char* t = gdl_labeltext(labels, gdl_labelname(serset_data(vvar, i)).c_str());
            if (!t || !*t) return;
            xgdltextout(gi, X, Y, static_cast<int>(std::strlen(t)), t);
            disp_graph(gi);
        });
        break;
    }
    case 154: {
        int wvar = o.wvar;
        double scale = o.scale;
        w.points(true, [&](int i, int X, int Y) {
            double wt = serset_data(wvar, i);
            // The square root makes a marker's area follow its weight: weight 4 with scale 0.5 and
            // symbol size 100 gives 2 * 0.5 * 100 = 100, and weight 1 gives 50. Negative, missing
            // and NaN weights become misval, and the point is left out.
            wt = wt >= 0 && wt < misval ? std::sqrt(wt) : misval;
            if (wt >= misval) return;
            xgdlspoint(gi, X, Y, static_cast<int>(rndl(gi->reg.symsize * (wt * scale))));
            disp_graph(gi);
        });
        break;
    }
    default: break;
    }
}

void xgdlupdate(ginfodf* gi) {
    disp_graph_now(gi);
    if (frontend.pump_events) frontend.pump_events();
}

// The renderer with the window system present.
int gwin_renderer_wrk(ginfodf* gi, int code) {
    goptdf& o = gi->opt;
    switch (code) {
    case 0: xgdlinit(gi, o.dx, o.dy, o.r, o.g, o.b); break;
    case 48: xgdlline(gi, o.x0, o.y0, o.x1, o.y1, 1); break;
    case 49: xgdllineto(gi, o.x1, o.y1, 1); break;
    case 50: xgdlmoveto(gi, o.x0, o.y0, 1); break;
    case 51: xgdlrectangle(gi, o.x0, o.y0, o.x1, o.y1); break;
    case 52: xgdlpoint(gi, o.x0, o.y0); break;
    case 53: xgdlsleep(o.time); break;
    // Returns early because xgdlupdate has already shown the graph at once, so the ordinary
    // display request below is not needed.
    case 54: xgdlupdate(gi); return 0;
    case 55: xgdlpoint(gi, o.gcurx, o.gcury); break;
    case 56: xgdltextout(gi, o.gcurx, o.gcury, o.tlen, o.tstring); break;
    // Codes 57 and 58 hold offsets, which are added to the current point in graph units, so device
    // rounding does not build up over a chain of them.
    case 57: xgdllineto(gi, o.gcurx + o.x1, o.gcury + o.y1, 1); break;
    case 58: xgdlmoveto(gi, o.gcurx + o.x0, o.gcury + o.y0, 1); break;
    case 59: xgdlpathbgn(gi); break;
    case 60: xgdlpolyend(gi); break;
    case 61: xgdlspoint(gi, o.x0, o.y0, o.radius); break;
    case 144: xgdlpathbgn(gi); break;
    case 145: xgdlpathend(gi); break;
    case 146: case 147: case 149: case 152: case 153: case 154: serset_opcode(gi, code); break;
    case 148:
        // The graph's registers already hold the new values; this carries them to the device.
        // Other subops change nothing on the device here.
        if (o.subop == 5) xgdlregsetpenchange(gi);
        if (o.subop == 9) xgdlregsetshadechange(gi);
        if (o.subop == 15) xgdlregsettextchange(gi);
        break;
    case 150: xgdltextout(gi, o.x0, o.y0, o.tlen, o.tstring); break;
    case 151: xgdlpieslice(gi, o.x0, o.y0, o.radius, o.da0, o.da1); break;
    default: break;
    }
    disp_graph(gi);
    return 0;
}

}  // namespace

int gwin_renderer(void* data, int code) {
    ginfodf* gi = static_cast<ginfodf*>(data);
    // An explicit close sets rclosed, so the GDL_REND that follows does not close the port a
    // second time. GDL_RSTART clears the flag for the next playback.
    if (code == 15) {
        xgdlclos(gi);
        gi->rclosed = 1;
        return 1;
    }
    if (code == GDL_REND) {
        if (!gi->rclosed) {
            gi->rclosed = 1;
            xgdlclos(gi);
        }
        return 0;
    }
    if (code == GDL_RSTART) {
        gi->rclosed = 0;
        return 0;
    }
    // Tested after the start and end codes, so a drawing is still closed when graphics are off.
    if (!graphics) return 0;
    if (!gwin_present()) {
        // Nothing is drawn on a terminal: the start of a graph sets its bounds, sleep pauses.
        if (code == 0) {
            if (!gi->printing) gi_drawing_graph(gi);
        } else if (code == 53) {
            xgdlsleep(gi->opt.time);
        }
        return 0;
    }
    return gwin_renderer_wrk(gi, code);
}

}  // namespace dorir
