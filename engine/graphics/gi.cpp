// Graph records of dorir-wx: the single record gwnds, its renderer that marks the start and end
// of a drawing and pauses on the sleep opcode, the copy of the active scheme into a record,
// and the user-to-graph and colour maps shared with the PostScript renderer.
#include "engine/graphics/gi.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/graphics/gschemes.h"

namespace dorir {

ginfodf gwnds;
u8 graphics = 0;
int dorir_printcolor = 0;
int dorir_copycolor = 0;

static void release() { close_gio(&gwnds.gio); }

static const resetter reset_here({gwnds, graphics, dorir_printcolor, dorir_copycolor}, release);

ginfodf* newgi() { return &gwnds; }
ginfodf* topgi() { return &gwnds; }
ginfodf* topgi_or_base() { return &gwnds; }
ginfodf* gifromname(const char* name) { return std::strcmp(name, gwnds.gname) == 0 ? &gwnds : nullptr; }
int topgiinstance() { return 1; }
void freegi(ginfodf*) {}
void gi_closegraph(const char*) {}

void gi_set_renderer(ginfodf* gi, gdlrenderfn fn, void* data) {
    gi->ownrender = fn;
    gi->ownrenderdata = data;
}

void gi_zap_ginfo(ginfodf* gi) {
    gi->gname[0] = 0;
    gi_set_renderer(gi, gwin_renderer, gi);
    gi->render = nullptr;
    gi->renderdata = nullptr;
    gi->finished = 0;
    gi->instance = -1;
}

void gi_zap_wins() {
    gi_zap_ginfo(&gwnds);
    gwnds.instance = 0;
    copyz(gwnds.wintype, "Gwind");
    copyz(gwnds.gname, "Graph");
    if (!gwnds.gio.gio_is_on) gwnds.gio.fd = -1;
}

void gi_drawing_graph(ginfodf* gi) {
    gi->finished = 0;
    gi->bounds[0] = 0;
    gi->bounds[1] = 0;
    gi->bounds[2] = gi->reg.y_metric;
    gi->bounds[3] = gi->reg.x_metric;
}

void gi_finished_graph(ginfodf* gi) { gi->finished = 1; }

namespace {

void xgdlinit(ginfodf* gi) {
    if (!gi->printing) gi_drawing_graph(gi);
}

void xgdlclos(ginfodf* gi) {
    if (!gi->printing) gi_finished_graph(gi);
}

// Waits ms milliseconds in short steps; Break ends the wait.
void xgdlsleep(int ms) {
    for (int left = ms; left > 0 && !stopflag; left -= 10) {
        timespec ts{0, (left < 10 ? left : 10) * 1000000L};
        nanosleep(&ts, nullptr);
    }
}

}  // namespace

int gwin_renderer(void* data, int code) {
    ginfodf* gi = static_cast<ginfodf*>(data);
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
    if (!graphics) return 0;
    switch (code) {
    case 0: xgdlinit(gi); break;
    case 53: xgdlsleep(gi->opt.time); break;
    case GDL_RSTART: gi->rclosed = 0; break;
    default: break;  // nothing is drawn on a terminal
    }
    return 0;
}

void gi_copyscheme(ginfodf* gi) {
    gipendf& p = gi->gipen;
    int scheme;
    if (gi->printing) {
        const gprnprefdf& s = gsch_prn;
        scheme = s.scheme;
        p.xsize = s.xsize, p.ysize = s.ysize;
        p.usegphsize = s.usegphsize;
        p.tmargin = s.tmargin, p.lmargin = s.lmargin;
        p.scale = s.mag, p.xscale = s.xmag, p.yscale = s.ymag;
        p.prlogo = s.prlogo;
        p.preview = s.preview;
        p.orientation = s.orientation;
        p.korvifonts = s.korvifonts;
        copyz(p.fontface, s.fontface);
        p.dithick = 1;
    } else {
        const gscrprefdf& s = gsch_scr;
        scheme = s.scheme;
        p.xsize = s.xsize, p.ysize = s.ysize;
        p.usegphsize = s.usegphsize;
        p.dithick = s.dithick;
        p.korvifonts = s.korvifonts;
        copyz(p.fontface, s.fontface);
        p.tmargin = p.lmargin = 0;
        p.scale = p.xscale = p.yscale = 100;
        p.prlogo = p.preview = 0;
    }
    p.resx = p.resy = 300;
    const gschemedf& sch = gsch[scheme >= 0 && scheme < GSCH_N ? scheme : 0];
    gsch_topens(sch, p.rpen, &p.ptmag, p.dithick);
    p.usepens = sch.usepens;
}

// ---- maps ------------------------------------------------------------------------------------

static double trans(double v, int t) {
    if (t == 2) return v > 0 ? std::log(v) : -749.5;
    return v;
}

double gdi_x(const ginfodf* gi, double v) { return trans(v, gi->reg.xtransform) * gi->reg.xbeta + gi->reg.xalpha; }
double gdi_y(const ginfodf* gi, double v) { return trans(v, gi->reg.ytransform) * gi->reg.ybeta + gi->reg.yalpha; }
double gdi_xsize(const ginfodf* gi, double v) { return trans(v, gi->reg.xtransform) * gi->reg.xbeta; }
double gdi_ysize(const ginfodf* gi, double v) { return trans(v, gi->reg.ytransform) * gi->reg.ybeta; }
double gdi_sizesize(const ginfodf* gi, double v) { return v * gi->reg.gbeta; }
double gdi_umtopt(const ginfodf* gi, double v) { return v * 72 * gi->reg.ysize / gi->reg.y_metric; }

void maprgb(const ginfodf* gi, int* r, int* g, int* b, int type) {
    bool inv = gi->reg.gctype == 2;
    int v;
    switch (type) {
    case 1: return;
    case 0:
        if (!inv) return;
        v = static_cast<int>(std::floor((*r + *g + *b) / 3.0 + 0.5));
        break;
    case 3:
        v = static_cast<int>(std::floor(0.299 * *r + 0.587 * *g + 0.114 * *b + 0.5));
        if (v > 254) v = 255;
        break;
    case 4:
        v = *r > *g ? *r : *g;
        if (*b > v) v = *b;
        break;
    default: v = static_cast<int>(std::floor((*r + *g + *b) / 3.0 + 0.5)); break;
    }
    if (inv) v = 255 - v;
    *r = *g = *b = v;
}

bool gdl_coord(double v, int* out) {
    if (std::isnan(v)) return false;
    double r = std::floor(v + 0.5);
    *out = r < -32768 ? -32768 : r > 32767 ? 32767 : static_cast<int>(r);
    return true;
}

int gdl_trunc(double v) {
    if (std::isnan(v)) return 0;
    double t = std::trunc(v);
    return t < -32768 ? -32768 : t > 32767 ? 32767 : static_cast<int>(t);
}

}  // namespace dorir
