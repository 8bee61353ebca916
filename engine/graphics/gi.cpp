// Graph records: the base record gwnds (the one graph without graph windows), the records of
// the graph list when the window system's hooks are filled (gwin.h), the copy of the active
// scheme into a record, and the user-to-graph and colour maps shared with the renderers.
#include "engine/graphics/gi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/graphics/gedi.h"
#include "engine/graphics/gschemes.h"
#include "engine/graphics/gwin.h"

namespace dorir {

ginfodf gwnds;
u8 graphics = 0;
int dorir_printcolor = 0;
int dorir_copycolor = 0;
// Graphs with windows, front-most first. Kept on the heap for the whole run: the records stay
// reachable through it until the end of the program.
static std::vector<ginfodf*>& glist = *new std::vector<ginfodf*>;

extern ginfodf* CurGi;

// Each display list is closed before its record is deleted, since the handle lives in the record.
// gwnds is static, so only its display list is closed.
static void release() {
    close_gio(&gwnds.gio);
    for (ginfodf* gi : glist) {
        close_gio(&gi->gio);
        delete gi;
    }
    glist.clear();
}

static const resetter reset_here({gwnds, graphics, dorir_printcolor, dorir_copycolor}, release);

// Without graph windows each call returns the same gwnds, with whatever it holds; only a record
// made on the heap is reset here.
ginfodf* newgi() {
    if (!gwin_present()) return &gwnds;
    auto* gi = new ginfodf{};
    gi_zap_ginfo(gi);
    // Has to follow gi_zap_ginfo, which sets the instance to -1. Only listed graphs are counted,
    // so a record must be listed before the next is made if their numbers are to differ.
    gi->instance = topgiinstance();
    copyz(gi->wintype, "Gwind");
    gi->gname[0] = 0;
    // -1 marks no open file, as 0 is a valid descriptor.
    gi->gio.fd = -1;
    return gi;
}

ginfodf* topgi() {
    if (!gwin_present()) return &gwnds;
    return glist.empty() ? nullptr : glist.front();
}

ginfodf* topgi_or_base() {
    ginfodf* gi = topgi();
    return gi ? gi : &gwnds;
}

// name must not be null. With graph windows gwnds is not searched, and of two graphs with the same
// name the one nearer the front is found.
ginfodf* gifromname(const char* name) {
    if (!gwin_present()) return std::strcmp(name, gwnds.gname) == 0 ? &gwnds : nullptr;
    for (ginfodf* gi : glist)
        if (std::strcmp(name, gi->gname) == 0) return gi;
    return nullptr;
}

int topgiinstance() {
    int top = 0;
    for (const ginfodf* gi : glist) top = std::max(top, gi->instance);
    // Gaps are not filled: instances 1 and 4 give 5.
    return top + 1;
}

void freegi(ginfodf* gi) {
    if (!gi || gi == &gwnds) return;
    // CurGi is cleared and the list entry removed before the delete, so neither keeps a pointer to
    // freed memory. The display list is not closed here; gi_onwm_destroy does that before it calls
    // this.
    if (CurGi == gi) CurGi = nullptr;
    gi_list_remove(gi);
    delete gi;
}

const std::vector<ginfodf*>& gi_list() { return glist; }

void gi_list_front(ginfodf* gi) {
    // Removing first keeps a graph in the list at most once, so adding and moving are the same
    // operation.
    gi_list_remove(gi);
    glist.insert(glist.begin(), gi);
}

void gi_list_append(ginfodf* gi) {
    gi_list_remove(gi);
    glist.push_back(gi);
}

void gi_list_remove(ginfodf* gi) { glist.erase(std::remove(glist.begin(), glist.end(), gi), glist.end()); }

void gi_closegraph(const char* name) {
    if (!gwin_present()) return;
    if (!name || std::strcmp(name, "_all") == 0) {
        // Front first, until no graph with a window is left.
        while (!glist.empty()) {
            ginfodf* gi = glist.front();
            if (!gi->controller) {
                // A record without a window is only unlisted, not freed.
                gi_list_remove(gi);
                continue;
            }
            DestroyGraphWindow(gi);
            // Destroying the window may already have unlisted and freed the record, so gi is only
            // compared and not followed. If it is still at the front it is taken off, as the loop
            // would otherwise never end.
            if (!glist.empty() && glist.front() == gi) gi_list_remove(gi);
        }
        return;
    }
    ginfodf* gi = *name ? gifromname(name) : topgi();
    if (gi && gi->controller) DestroyGraphWindow(gi);
}

void gi_renamegraph(const char* oldname, const char* newname) {
    ginfodf* gi = gifromname(oldname);
    if (!gi) return;
    copyz(gi->gname, newname);
    // The title is built from the stored name, so it shows the name as cut to the field.
    gi_set_title(gi, gi_create_winname(gi->gname).c_str());
}

void gi_focus(ginfodf* gi) {
    if (gi && gi->controller && gwinhooks.focus) gwinhooks.focus(gi);
}

std::string gi_create_winname(const char* name) {
    if (!name || !*name) return "Graph";
    return std::string("Graph (") + name + ")";
}

void show_graph(ginfodf* gi, int force) {
    if (!force || !gwin_present() || gi->windowclosed) return;
    if (!gi->controller) {
        // While this is set gi_onwm_size returns at once, so sizes reported during the set-up do
        // not touch a half-made view.
        gi->settingup = 1;
        SetupGraphWindow(gi, gi_create_winname(gi->gname).c_str());
        gi->settingup = 0;
    }
    // Tested again because the set-up may have left the record without a window.
    if (gi->controller && gwinhooks.size_display) gwinhooks.size_display(gi, 1);
}

void gi_onwm_size(ginfodf* gi) {
    if (!gi || gi->settingup) return;
    if (gi->view && gwinhooks.refresh_image) gwinhooks.refresh_image(gi);
    gi_get_view_bounds(gi, gi->bounds);
}

// The order matters: the menu entry goes while the record still exists, the display list is closed
// before its handle is lost, and freegi comes last because gi may not be used afterwards.
void gi_onwm_destroy(ginfodf* gi) {
    if (!gi) return;
    gi_delmenu(gi);
    gi_list_remove(gi);
    close_gio(&gi->gio);
    // Needed for gwnds, which freegi leaves alive: it must not keep handles of a window that has
    // gone.
    gi->controller = nullptr;
    gi->view = nullptr;
    freegi(gi);
}

void gi_set_title(ginfodf* gi, const char* title) {
    if (!gi || !gi->controller) return;
    if (gwinhooks.set_title) gwinhooks.set_title(gi, title);
    gi_addmenu(gi);
}

void gi_addmenu(ginfodf* gi) {
    if (gi && gi->controller && gwinhooks.add_menu) gwinhooks.add_menu(gi, gi_create_winname(gi->gname).c_str());
}

void gi_delmenu(ginfodf* gi) {
    if (gi && gwinhooks.del_menu) gwinhooks.del_menu(gi);
}

void gi_set_renderer(ginfodf* gi, gdlrenderfn fn, void* data) {
    gi->ownrender = fn;
    gi->ownrenderdata = data;
}

// Resets the record in place but leaves gio alone, so an open display list survives. Callers set
// the instance and the name afterwards, because both are wiped here.
void gi_zap_ginfo(ginfodf* gi) {
    gi->gname[0] = 0;
    // The record's own address is the renderer's data, so a plain copy of the record would still
    // draw the one it was copied from.
    gi_set_renderer(gi, gwin_renderer, gi);
    gi->render = nullptr;
    gi->renderdata = nullptr;
    gi->finished = 0;
    gi->instance = -1;
    gi->controller = nullptr;
    gi->view = nullptr;
    gi->pathopen = gi->settingup = gi->nofocus = gi->keepsize = 0;
    gi->reshaped = gi->liveresize = gi->closepending = gi->windowclosed = 0;
    gi->savedname[0] = 0;
    gi_zap_regs(gi);
    _gedi_init(gi);
}

void gi_zap_wins() {
    gi_zap_ginfo(&gwnds);
    gwnds.instance = 0;
    copyz(gwnds.wintype, "Gwind");
    copyz(gwnds.gname, "Graph");
    // An open display list keeps its descriptor; overwriting it would lose the file.
    if (!gwnds.gio.gio_is_on) gwnds.gio.fd = -1;
}

void gi_drawing_graph(ginfodf* gi) {
    // Lets gi_finished_graph act once for the new drawing.
    gi->finished = 0;
    if (gwin_present() && gi != &gwnds) {
        // The window is made first, so that there is a view whose bounds can be taken.
        show_graph(gi, 1);
        gi->printing = gi->pasting = gi->exporting = 0;
        gi_get_view_bounds(gi, gi->bounds);
        return;
    }
    gi->bounds[0] = 0;
    gi->bounds[1] = 0;
    // The vertical extent comes before the horizontal one in bounds.
    gi->bounds[2] = gi->reg.y_metric;
    gi->bounds[3] = gi->reg.x_metric;
}

void gi_finished_graph(ginfodf* gi) {
    // A second call for the same drawing does nothing, so the cleanup and the redraw happen once.
    if (gi->finished) return;
    gi->finished = 1;
    if (gwin_present()) {
        gi_reg_cleanup(gi);
        redrawGraph(gi);
    }
}

void gi_copyscheme(ginfodf* gi) {
    gipendf& p = gi->gipen;
    int scheme;
    // Printing is tested first and wins over pasting and exporting when several flags are set.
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
    } else if (gi->pasting || gi->exporting) {
        const gwmfprefdf& s = gsch_wmf;
        scheme = s.scheme;
        p.xsize = s.xsize, p.ysize = s.ysize;
        p.usegphsize = s.usegphsize;
        p.scale = s.mag, p.xscale = s.xmag, p.yscale = s.ymag;
        p.korvifonts = s.korvifonts;
        copyz(p.fontface, s.fontface);
        // These preferences have no margins, so they are zeroed lest those of an earlier print
        // remain.
        p.tmargin = p.lmargin = 0;
        p.prlogo = p.preview = 0;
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
    // Tested apart from the branches above: a record flagged for export gets this resolution even
    // if the printer's preferences were taken.
    if (gi->pasting || gi->exporting) p.resx = gsch_wmf.resx, p.resy = gsch_wmf.resy;
    else p.resx = p.resy = 300;
    // A scheme number outside 0..GSCH_N - 1 falls back to scheme 0 instead of indexing past the
    // table.
    const gschemedf& sch = gsch[scheme >= 0 && scheme < GSCH_N ? scheme : 0];
    gsch_topens(sch, p.rpen, &p.ptmag, p.dithick);
    p.usepens = sch.usepens;
}

void gi_export_pens(ginfodf* gi) {
    gipendf& p = gi->gipen;
    const int scheme = gsch_wmf.scheme;
    const gschemedf& sch = gsch[scheme >= 0 && scheme < GSCH_N ? scheme : 0];
    // Uses the dithick already in the record, so gi_copyscheme has to run first; sizes, margins
    // and fonts stay as it set them.
    gsch_topens(sch, p.rpen, &p.ptmag, p.dithick);
    p.usepens = sch.usepens;
}

// ---- maps ------------------------------------------------------------------------------------

static double trans(double v, int t) {
    // -749.5 lies below the log of the smallest positive double (about -744.4), so values without
    // a log map beyond all that have one. NaN also fails v > 0 and lands here, while without the
    // log it passes through.
    if (t == 2) return v > 0 ? std::log(v) : -749.5;
    return v;
}

double gdi_x(const ginfodf* gi, double v) { return trans(v, gi->reg.xtransform) * gi->reg.xbeta + gi->reg.xalpha; }
double gdi_y(const ginfodf* gi, double v) { return trans(v, gi->reg.ytransform) * gi->reg.ybeta + gi->reg.yalpha; }
// The size maps leave out alpha: a length has no origin to be shifted by.
double gdi_xsize(const ginfodf* gi, double v) { return trans(v, gi->reg.xtransform) * gi->reg.xbeta; }
double gdi_ysize(const ginfodf* gi, double v) { return trans(v, gi->reg.ytransform) * gi->reg.ybeta; }
double gdi_sizesize(const ginfodf* gi, double v) { return v * gi->reg.gbeta; }
// There are 72 points to the inch: with ysize 4 and y_metric 20000, 1000 units give 1000 * 72 * 4
// / 20000 = 14.4 points.
double gdi_umtopt(const ginfodf* gi, double v) { return v * 72 * gi->reg.ysize / gi->reg.y_metric; }

// Each path that does not return early ends in a grey with three equal parts. The inversion comes
// last, on the finished grey, so 20 becomes 235.
void maprgb(const ginfodf* gi, int* r, int* g, int* b, int type) {
    bool inv = gi->reg.gctype == 2;
    int v;
    switch (type) {
    case 1: return;
    case 0:
        // Automatic mapping keeps the colours unless the graph is inverted; only then are they
        // averaged, so (10, 20, 31) gives 20.
        if (!inv) return;
        v = static_cast<int>(std::floor((*r + *g + *b) / 3.0 + 0.5));
        break;
    case 3:
        // The weights add up to 1, so white stays 255, while pure green gives 149.685, rounded to
        // 150.
        v = static_cast<int>(std::floor(0.299 * *r + 0.587 * *g + 0.114 * *b + 0.5));
        if (v > 254) v = 255;
        break;
    case 4:
        // The grey is the largest of the three parts.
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
    // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2. The range is tested on
    // the double, since casting a value beyond int is undefined.
    double r = std::floor(v + 0.5);
    *out = r < -32768 ? -32768 : r > 32767 ? 32767 : static_cast<int>(r);
    return true;
}

int gdl_trunc(double v) {
    if (std::isnan(v)) return 0;
    // Cuts towards zero, so -2.7 gives -2 where gdl_coord gives -3.
    double t = std::trunc(v);
    return t < -32768 ? -32768 : t > 32767 ? 32767 : static_cast<int>(t);
}

}  // namespace dorir
