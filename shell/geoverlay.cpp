// The graph editor's overlay (gedit.h): the feedback drawn over the graph view (the selected
// object's box, the points of a selected plot or of its marker labels, the line being drawn,
// the layout grid and its target cell), the mouse logic between the overlay's events and the
// editor programs' commands, and the cursors. Everything is in device units of the graph view:
// origin top left, y down, one unit per pixel.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/data/vartype.h"
#include "engine/dialog/gedisend.h"
#include "engine/expr/mathfn.h"
#include "engine/graphics/serset.h"
#include "shell/alerts.h"
#include "shell/gedit.h"

namespace dorir::shell {

// ---- the selection path --------------------------------------------------------------------------

void SelPath::setRGBA(double r, double g, double b, double a) {
    // The colour is kept as current style. paint() copies it into each call, so a change affects
    // later strokes and fills and leaves the recorded ones as they were.
    rgba_[0] = r, rgba_[1] = g, rgba_[2] = b, rgba_[3] = a;
}

// Segments are stored with a kind: 0 starts a subpath, 1 adds a line to it, 2 is a rectangle whose
// last two numbers are width and height. Nothing removes them after a stroke, so the path keeps
// growing for the life of the object.
void SelPath::moveTo(double x, double y) { segs_.push_back({0, x, y, 0, 0}); }
void SelPath::lineTo(double x, double y) { segs_.push_back({1, x, y, 0, 0}); }
void SelPath::rectangle(int x, int y, int w, int h) { segs_.push_back({2, double(x), double(y), double(w), double(h)}); }

// The painter is saved here and restored in the destructor, so two such paths on one painter have
// to be nested or follow each other. Antialiasing must be off for the saturation argument in
// replay() to hold.
PainterSelPath::PainterSelPath(winsys::Painter& p) : p_(p) {
    p_.save();
    p_.setAntialias(false);
}

// Nothing reaches the painter until this point: strokes and fills are only recorded, and
// destroying the object draws them. That is why the drawing routines reset their pointer before
// they make the next path.
PainterSelPath::~PainterSelPath() {
    replay();
    p_.restore();
}

// Records the path length at the time of the call together with the style, which lets replay()
// rebuild what this stroke or fill covered.
void PainterSelPath::paint(bool fill) {
    calls_.push_back({fill, segs_.size(), {rgba_[0], rgba_[1], rgba_[2], rgba_[3]}, width_, cap_});
}

// Draws elements [from, to) of the path with the style of call c (alpha a).
void PainterSelPath::draw(size_t from, size_t to, const calldf& c, double a) {
    // The alpha comes as a separate argument so that replay() can draw a recorded colour opaque.
    p_.newPath();
    for (size_t i = from; i < to; i++) {
        const segdf& s = segs_[i];
        if (s.kind == 0) p_.moveTo(s.a, s.b);
        else if (s.kind == 1) p_.lineTo(s.a, s.b);
        else p_.rect({s.a, s.b, s.c, s.d});
    }
    p_.setColor(c.rgba[0], c.rgba[1], c.rgba[2], a);
    if (c.fill) {
        p_.fill();
        return;
    }
    p_.setLineWidth(c.width);
    p_.setLineCap(c.cap);
    p_.stroke();
}

// Every call draws the whole path accumulated so far. Strokes of one colour with an alpha of at
// least 0.7 saturate a pixel after six of them (antialiasing is off, so a pixel is covered fully
// or not at all): the elements that six or more calls draw are drawn once, opaque, and only the
// last five calls are drawn as they are, with what they added. The picture is the same; the
// work grows with the path instead of with its square.
void PainterSelPath::replay() {
    // At alpha 0.7 one stroke leaves 0.3 of the background and six leave 0.3 to the sixth, about
    // 0.0007, less than half a step of an 8-bit channel. The shortcut needs more than six calls,
    // all strokes of one width, cap and colour; otherwise each call is drawn in full.
    const size_t C = calls_.size();
    bool uniform = C > 6;
    for (size_t i = 0; uniform && i < C; i++) {
        const calldf& c = calls_[i];
        uniform = !c.fill && c.width == calls_[0].width && c.cap == calls_[0].cap && c.rgba[3] >= 0.7 &&
                  std::equal(c.rgba, c.rgba + 4, calls_[0].rgba);
    }
    if (!uniform) {
        for (const calldf& c : calls_) draw(0, c.n, c, c.rgba[3]);
        return;
    }
    // Elements before cut belong to the last six calls or more. With 8 calls, cut is the length at
    // call 2, and calls 3 to 7 are then drawn singly. The loop steps from back to the start of the
    // subpath, since a line without its moveTo would have no starting point.
    size_t cut = calls_[C - 6].n, from = cut;
    while (from > 0 && from < segs_.size() && segs_[from].kind == 1) from--;
    draw(0, cut, calls_[0], 1.0);
    for (size_t i = C - 5; i < C; i++) draw(from, calls_[i].n, calls_[i], calls_[i].rgba[3]);
}

// ---- drawing routines ------------------------------------------------------------------------------

namespace {

// A 4 by 4 square centred on the point.
void draw_handle(SelPath& p, int x, int y) {
    p.rectangle(x - 2, y - 2, 4, 4);
    p.stroke();
}

void draw_boundbox(SelPath& p, int x0, int y0, int x1, int y1) {
    p.rectangle(x0, y0, x1 - x0, y1 - y0);
    p.stroke();
}

void draw_plus(SelPath& p, int x, int y, int r) {
    p.moveTo(x - r, y);
    p.lineTo(x + r, y);
    p.stroke();
    p.moveTo(x, y - r);
    p.lineTo(x, y + r);
    p.stroke();
}

// Used for a selected line and for one being drawn. The line and its two handles share one path,
// so the earlier parts are stroked again with each handle.
void draw_line(const SelPathMaker& make, int x0, int y0, int x1, int y1) {
    auto p = make();
    if (!p) return;
    p->moveTo(x0, y0);
    p->lineTo(x1, y1);
    p->stroke();
    draw_handle(*p, x0, y0);
    draw_handle(*p, x1, y1);
}

// Draws the box from the given corners, except when neither object name contains a dot: then the
// corners are replaced by the graph's bounds. With skip set nothing is drawn, which lets callers
// pass their condition along.
void draw_rect(ginfodf* gi, const SelPathMaker& make, int x0, int y0, int x1, int y1, bool skip) {
    const gedistatedf& s = gi->gedi;
    if (!std::strchr(s.e_objname, '.') && !std::strchr(s.b_objname, '.')) {
        // A top-level object: the whole graph area, inset by one pixel.
        x0 = gi->bounds[1] + 1, y0 = gi->bounds[0] + 1;
        x1 = gi->bounds[3] - 1, y1 = gi->bounds[2] - 1;
    }
    if (skip) return;
    auto p = make();
    if (p) draw_boundbox(*p, x0, y0, x1, y1);
}

struct runbox {
    // The box starts inside out, minimum above maximum, so that the points widen it from nothing
    // as they are added.
    int minx = 32000, miny = 32000, maxx = 0, maxy = 0;
};

double logged(double v, int transform) { return transform == 2 ? stlog(v) : v; }

// Marks one observation with a plus and adds it to the running box. A negative variable index
// means that the plot has no such pair, which is how callers can pass xvar2 and yvar2 without a
// test.
void draw_plotextent_wrk(ginfodf* gi, SelPath& p, int xv, int yv, int r, int i, runbox& b, int dx, int dy) {
    const gedistatedf& s = gi->gedi;
    if (xv < 0 || yv < 0) return;
    double x = logged(serset_data(xv, i), s.xtransform), y = logged(serset_data(yv, i), s.ytransform);
    // Missing values compare at or above misval, so one test drops them; they must reach neither
    // the drawing nor the box.
    if (x >= misval || y >= misval) return;
    // The logarithm has been taken already: the linear scale applies to the transformed value. dy
    // is subtracted because device y grows downwards, so a positive dy moves the mark up.
    int px = get_x(gi, gedi_coord(x * s.xscb + s.xsca)) + dx;
    int py = get_y(gi, gedi_coord(y * s.yscb + s.ysca)) - dy;
    draw_plus(p, px, py, r);
    b.maxx = std::max(b.maxx, px), b.maxy = std::max(b.maxy, py);
    b.minx = std::min(b.minx, px), b.miny = std::min(b.miny, py);
}

// The observations drawn: every s-th (s = ceil(n / 300)) or the one selected.
template <typename F>
bool each_drawn(const gedistatedf& s, F f) {
    int saved;
    // The engine's current set is borrowed and put back whatever happens in between, so painting
    // does not change which set the engine works on. The result is false when the set cannot be
    // selected or is empty, and the callers then draw no box.
    serset_borrow(&saved);
    bool ok = serset_set(s.serset_id) == 0;
    int n = ok ? serset_no() : 0;
    if (n > 0) {
        // With 1000 observations the step is 4 and 250 are marked; up to 300 the step is 1 and all
        // are. A serset_index other than -1 marks that single observation.
        int step = static_cast<int>(std::ceil(n / 300.0));
        for (int i = 0; i < n; i++)
            if (s.serset_index == -1 ? i % step == 0 : i == s.serset_index) f(i);
    }
    serset_return(saved);
    return n > 0;
}

void draw_plotextent(ginfodf* gi, const SelPathMaker& make, bool box) {
    const gedistatedf& s = gi->gedi;
    auto p = make();
    if (!p) return;
    // The marks follow the marker size but never get an arm shorter than 4 pixels.
    int r = std::max(4, get_x_size(gi, gedi_coord(s.msz)));
    runbox b;
    bool any = each_drawn(s, [&](int i) {
        draw_plotextent_wrk(gi, *p, s.xvar, s.yvar, r, i, b, 0, 0);
        draw_plotextent_wrk(gi, *p, s.xvar2, s.yvar2, r, i, b, 0, 0);
    });
    // Resetting draws the marks now, before draw_rect opens its own path on the same painter. The
    // box is left out for a single selected observation.
    p.reset();
    if (!any) return;
    draw_rect(gi, make, b.minx - r, b.miny - r, b.maxx + r, b.maxy + r, !box || s.serset_index != -1);
}

void draw_mlabelextent(ginfodf* gi, const SelPathMaker& make) {
    const gedistatedf& s = gi->gedi;
    auto p = make();
    if (!p) return;
    runbox b;
    bool any = each_drawn(s, [&](int i) {
        int dx = 0, dy = 0;
        // A negative posdex means one fixed offset for all labels, a positive one names the
        // variable holding each label's clock position, and zero means no offset.
        if (s.posdex < 0) {
            dx = get_x_size(gi, gedi_coord(s.xoffset));
            dy = get_y_size(gi, gedi_coord(s.yoffset));
        } else if (s.posdex > 0) {
            int pos = gedi_coord(serset_data(s.posdex, i));
            if (pos != 0) {
                // Turns a clock position into steps of 30 degrees counted from nine o'clock.
                // Position 12 gives k = 3 and a = 90 degrees, so the offset is straight up;
                // position 3 gives k = 6, where the cosine is -1 and the minus sign below makes dx
                // point right. Position 0 leaves the label on its point.
                int k = pos < 9 ? pos + 3 : pos - 9;
                double a = k * M_PI / 6;
                int g = gedi_coord(s.xoffset);
                dx = -get_x_size(gi, gedi_coord(stcos(a) * g));
                dy = get_y_size(gi, gedi_coord(stsin(a) * g));
            }
        }
        draw_plotextent_wrk(gi, *p, s.xvar, s.yvar, 4, i, b, dx, dy);
        draw_plotextent_wrk(gi, *p, s.xvar2, s.yvar2, 4, i, b, dx, dy);
    });
    p.reset();
    if (!any) return;
    draw_rect(gi, make, b.minx - 4, b.miny - 4, b.maxx + 4, b.maxy + 4, s.serset_index != -1);
}

void draw_grid(ginfodf* gi, const SelPathMaker& make) {
    const gedistatedf& s = gi->gedi;
    if (s.rows.empty() || s.cols.empty()) return;
    auto p = make();
    if (!p) return;
    p->setRGBA(1, 0, 0, 1);
    // load_grid_lines stores the smallest and largest position after the nrows real ones, so these
    // indexes are inside the vectors. Each row line spans the columns' extremes and each column
    // line the rows'.
    int r0 = s.rows[s.nrows], r1 = s.rows[s.nrows + 1], c0 = s.cols[s.ncols], c1 = s.cols[s.ncols + 1];
    for (int i = 0; i < s.nrows; i++) {
        p->moveTo(get_x(gi, c0), get_y(gi, s.rows[i]));
        p->lineTo(get_x(gi, c1), get_y(gi, s.rows[i]));
        p->stroke();
    }
    for (int i = 0; i < s.ncols; i++) {
        p->moveTo(get_x(gi, s.cols[i]), get_y(gi, r0));
        p->lineTo(get_x(gi, s.cols[i]), get_y(gi, r1));
        p->stroke();
    }
    // The selected cells are tinted last. The fill covers the whole path so far, but the grid
    // lines in it enclose no area, so only the rectangle shows.
    p->setRGBA(1, 0, 0, 0.25);
    int x = get_x(gi, s.ep1.x), y = get_y(gi, s.ep1.y);
    p->rectangle(x, y, get_x(gi, s.ep2.x) - x, get_y(gi, s.ep2.y) - y);
    p->fill();
}

int FindUpperNeighbor(const ginfodf* gi, int c, int n, const std::vector<int>& pos, bool isx, bool again = true);

// Finds the nearest line strictly below c in device units. With none on that side it takes the
// nearest on the other side, and again is false in that second search so that the two functions
// cannot call each other forever. With rows at 10 and 50, c = 5 gives 10. No lines at all gives c
// itself.
int FindLowerNeighbor(const ginfodf* gi, int c, int n, const std::vector<int>& pos, bool isx, bool again = true) {
    bool found = false;
    int best = 0;
    for (int i = 0; i < n; i++) {
        int m = isx ? get_x(gi, pos[i]) : get_y(gi, pos[i]);
        if (m < c && (!found || m > best)) best = m, found = true;
    }
    if (found) return best;
    return again ? FindUpperNeighbor(gi, c, n, pos, isx, false) : c;
}

int FindUpperNeighbor(const ginfodf* gi, int c, int n, const std::vector<int>& pos, bool isx, bool again) {
    bool found = false;
    int best = 0;
    for (int i = 0; i < n; i++) {
        int m = isx ? get_x(gi, pos[i]) : get_y(gi, pos[i]);
        if (m > c && (!found || m < best)) best = m, found = true;
    }
    if (found) return best;
    return again ? FindLowerNeighbor(gi, c, n, pos, isx, false) : c;
}

// Shows where a dragged object would land: a thick line on one side of the cell under the pointer
// or a filled cell, with the grid over it. Returns 0 when there is nothing to target, so that the
// caller can fall back to the plain grid.
int draw_grid_target(ginfodf* gi, GraphEditor* ed, const SelPathMaker& make, int x, int y) {
    const gedistatedf& s = gi->gedi;
    if (!s.dragable || s.rows.empty() || s.cols.empty()) return 0;
    gvrectdf r = gridrect_from_pt(gi, x, y);
    int side = get_grid_dir(x, y, r);
    // The cell and side drawn are remembered here, and query_draw_grid_target compares later moves
    // with them to avoid needless redraws.
    ed->gridcell = r;
    ed->gridside = side;
    auto p = make();
    if (!p) return 0;
    p->setRGBA(1, 0, 0, 0.5);
    p->setWidth(5);
    p->setCap(winsys::LineCap::butt);
    auto seg = [&](int a, int b, int c, int d) {
        p->moveTo(a, b);
        p->lineTo(c, d);
        p->stroke();
    };
    switch (side) {
    case 1: seg(r.left, r.bottom, r.right, r.bottom); break;
    case 2: seg(r.left, r.top, r.right, r.top); break;
    case 3: seg(r.right, r.top, r.right, r.bottom); break;
    case 4: seg(r.left, r.top, r.left, r.bottom); break;
    default:
        p->rectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
        p->fill();
    }
    p.reset();
    draw_grid(gi, make);
    return 1;
}

}  // namespace

// Gives the cell around a device point. A point exactly on a grid line gets a cell of no height or
// width. A point outside the grid does too: with rows at 10 and 50, y = 70 finds 50 as lower
// neighbour and, having none above, 50 again as upper.
gvrectdf gridrect_from_pt(const ginfodf* gi, int x, int y) {
    const gedistatedf& s = gi->gedi;
    gvrectdf r{};
    auto on = [&](const std::vector<int>& pos, int n, int c, bool isx) {
        for (int i = 0; i < n; i++)
            if ((isx ? get_x(gi, pos[i]) : get_y(gi, pos[i])) == c) return true;
        return false;
    };
    if (on(s.rows, s.nrows, y, false)) r.top = r.bottom = y;
    else {
        r.top = FindLowerNeighbor(gi, y, s.nrows, s.rows, false);
        r.bottom = FindUpperNeighbor(gi, y, s.nrows, s.rows, false);
    }
    if (on(s.cols, s.ncols, x, true)) r.left = r.right = x;
    else {
        r.left = FindLowerNeighbor(gi, x, s.ncols, s.cols, true);
        r.right = FindUpperNeighbor(gi, x, s.ncols, s.cols, true);
    }
    return r;
}

int get_grid_dir(int x, int y, const gvrectdf& r) {
    int t = r.top, l = r.left, b = r.bottom, rt = r.right;
    int h = b - t, w = rt - l;
    // Picks the nearest side within a quarter of the cell's size: 1 bottom, 2 top, 3 right, 4
    // left, 5 for the middle. In a cell 200 wide and 100 high, the point (20, 90) is 10 from the
    // bottom, under the limit of 25, and 20 from the left, which is not nearer, so the side is 1.
    // A flat cell starts from 1, and one of no width from 4.
    int best = std::max(h, w), side = 5;
    if ((std::abs(b - y) < best && std::abs(b - y) < h / 4) || t == b) best = std::abs(b - y), side = 1;
    if (std::abs(t - y) < best && std::abs(t - y) < h / 4) best = std::abs(t - y), side = 2;
    if ((std::abs(l - x) < best && std::abs(l - x) < w / 4) || l == rt) best = std::abs(l - x), side = 4;
    if (std::abs(rt - x) < best && std::abs(rt - x) < w / 4) side = 3;
    return side;
}

// Reads the grid positions from the engine into the selection state. Returns 0 if either list
// cannot be read; rows may then be filled with cols still empty, so users of the grid test both
// vectors.
int load_grid_lines(ginfodf* gi) {
    gedistatedf& s = gi->gedi;
    s.rows.clear(), s.cols.clear();
    s.nrows = s.ncols = 0;
    auto load = [](const char* path, std::vector<int>& out, int& n) {
        int k = gedi_cls_nels(path);
        if (k < 0) return false;
        int lo = 32000, hi = 0;
        for (int i = 1; i <= k; i++) {
            double v = 0;
            gedi_cls_num(std::string(path) + "[" + std::to_string(i) + "]", &v);
            int iv = gedi_coord(v);
            out.push_back(iv);
            lo = std::min(lo, iv), hi = std::max(hi, iv);
        }
        // Two extra entries go after the k positions: for 0, 5000 and 10000 the vector ends in 0
        // and 10000 while n stays 3. Loops must therefore run to n, not to the size of the vector.
        out.push_back(lo);
        out.push_back(hi);
        n = k;
        return true;
    };
    if (!load("._Gr_Global.grid_rowpos", s.rows, s.nrows)) return 0;
    if (!load("._Gr_Global.grid_colpos", s.cols, s.ncols)) return 0;
    return 1;
}

// Chooses the feedback by mode and object type. The coordinates are device units and matter for
// lines and plain boxes; the plot and label routines work out their own from the data. force skips
// the selection test, which a line being drawn needs because nothing may be selected yet.
void gr_edit_draw_object(ginfodf* gi, GraphEditor* ed, const SelPathMaker& make, int x0, int y0, int x1, int y1,
                         bool force) {
    const gedistatedf& s = gi->gedi;
    if (!ed || !ed->editing || !gi->finished) return;
    if (!force && !_gedi_has_selection(gi)) return;
    switch (s.mode) {
    case 2:
        // In this mode the first two numbers of dragrect are the pointer position, not the corner
        // of a box.
        if (s.dragged && draw_grid_target(gi, ed, make, static_cast<int>(ed->dragrect[0]),
                                          static_cast<int>(ed->dragrect[1])))
            return;
        if (!s.pending && s.dragable) draw_grid(gi, make);
        return;
    case 3:
        if (s.et == 10 && s.dragged) draw_line(make, x0, y0, x1, y1);
        return;
    case 1:
        if (s.pending) return;
        switch (s.et) {
        case 1: case 2: case 6: case 16: case 19: case 27: draw_plotextent(gi, make, true); return;
        case 3: case 4: case 5: case 18: draw_plotextent(gi, make, false); return;
        case 7: draw_mlabelextent(gi, make); return;
        case 10: case 17: draw_line(make, x0, y0, x1, y1); return;
        default: draw_rect(gi, make, x0, y0, x1, y1, false); return;
        }
    default: return;
    }
}

void overlay_draw(ginfodf* gi, GraphEditor* ed, const SelPathMaker& make) {
    if (!gi || !ed || gi->liveresize) return;
    const gedistatedf& s = gi->gedi;
    // During a drag the stored rectangle is drawn; otherwise the selection's end points are
    // converted from graph to device units at every paint, so the box follows a change of the
    // view's size.
    if (s.dragged) {
        const double* d = ed->dragrect;
        gr_edit_draw_object(gi, ed, make, int(d[0]), int(d[1]), int(d[0] + d[2]), int(d[1] + d[3]), true);
        return;
    }
    gr_edit_draw_object(gi, ed, make, get_x(gi, s.ep1.x), get_y(gi, s.ep1.y), get_x(gi, s.ep2.x), get_y(gi, s.ep2.y),
                        false);
}

void overlay_paint(ginfodf* gi, winsys::Painter& p) {
    GraphEditor* ed = gi ? editor_of(gi) : nullptr;
    if (!ed || !ed->overlay) return;
    // Each call of the maker opens a new path on the same painter, which draws when it is
    // destroyed.
    overlay_draw(gi, ed, [&p]() -> std::unique_ptr<SelPath> { return std::make_unique<PainterSelPath>(p); });
}

// ---- the mouse logic --------------------------------------------------------------------------------

namespace {

int echo() { return ge_level > 2; }

void redraw(ginfodf* gi) {
    if (GraphWindowController* c = controller_of(gi))
        if (c->view()) c->view()->canvas()->invalidate();
}

void erase_overlay(ginfodf* gi) {
    int m = gi->gedi.mode;
    // While a command is pending in these modes the paint routine would leave out the usual
    // selection feedback, so the canvas is not invalidated from here.
    if ((m == 1 || m == 2) && gi->gedi.pending) return;
    redraw(gi);
}

struct dbox {
    int xmin, xmax, ymin, ymax;
};

// The end points can be in any order, so the corners are sorted for the hit tests and the drag
// limits.
dbox extent_box(const ginfodf* gi) {
    const gedistatedf& s = gi->gedi;
    int x1 = get_x(gi, s.ep1.x), x2 = get_x(gi, s.ep2.x), y1 = get_y(gi, s.ep1.y), y2 = get_y(gi, s.ep2.y);
    return {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
}

void start_shift_timer(ginfodf* gi, GraphEditor* ed);

}  // namespace

void constrain_drag(ginfodf* gi, int* cx, int* cy, int x, int y, int w, int h) {
    GraphEditor* ed = editor_of(gi);
    int lx = 0, hx = w, ly = 0, hy = h;
    // Without a grab point the whole box moves with the pointer, so the limits keep the box, not
    // just the pointer, inside the view. For a box from 100 to 150 pressed at 120 in a view 400
    // wide, x stays within 20 to 370; at 370 the box ends at 400.
    if (ed && gi->gedi.mode == 1 && (ed->grabpt.x == -1 || ed->grabpt.y == -1)) {
        dbox b = extent_box(gi);
        lx = ed->presspt.x - b.xmin, hx = w + ed->presspt.x - b.xmax;
        ly = ed->presspt.y - b.ymin, hy = h + ed->presspt.y - b.ymax;
    }
    // The lower limit is applied last, so it wins when the box is larger than the view.
    x = std::min(x, hx), x = std::max(x, lx);
    y = std::min(y, hy), y = std::max(y, ly);
    *cx = x, *cy = y;
}

// Moves the point to a line through the anchor (ax, ay). Bit 1 holds x, bit 2 holds y, and both
// together hold whichever coordinate is closer to the anchor's. Bit 4 adds the diagonals, and 7
// gives horizontal, vertical and 45 degree lines.
void constrain_endpoints(int* x, int* y, int ax, int ay, int bits) {
    // Distances and directions are those of the unconstrained point.
    const int x0 = *x, y0 = *y;
    int dx = std::abs(ax - x0), dy = std::abs(ay - y0);
    if ((bits & 2) && (bits & 1)) {
        if (dx < dy) *x = ax;
        else *y = ay;
    } else if (bits & 2) {
        *y = ay;
    } else if (bits & 1) {
        *x = ax;
    }
    if (bits & 4) {
        if (dx < dy / 4) {
            *x = ax;
        } else if (dx / 4 < dy) {
            // f is 1 when the point lies up and right or down and left of the anchor, otherwise
            // -1. From (100, 100) to (130, 160), dx is 30 and dy 60: too far from vertical to snap
            // to it, so f = -1 and x becomes 100 + (-60)(-1) = 160, on the diagonal.
            int f = (ax - x0 < 0 && ay - y0 > 0) || (ax - x0 > 0 && ay - y0 < 0) ? 1 : -1;
            if (dx < dy) *x = ax + (ay - y0) * f;
            else *y = ay + (ax - x0) * f;
        } else {
            *y = ay;
        }
    }
}

bool pt_in_extents(ginfodf* gi, int x, int y) {
    if (!_gedi_has_selection(gi)) return false;
    dbox b = extent_box(gi);
    return x >= b.xmin && x <= b.xmax && y >= b.ymin && y <= b.ymax;
}

bool pt_on_line(ginfodf* gi, int x, int y) {
    if (!pt_in_extents(gi, x, y)) return false;
    const gedistatedf& s = gi->gedi;
    int x1 = get_x(gi, s.ep1.x), y1 = get_y(gi, s.ep1.y), x2 = get_x(gi, s.ep2.x), y2 = get_y(gi, s.ep2.y);
    // The extent of a vertical or horizontal line is the line itself, so the box test was enough,
    // and the slope below is not divided by zero.
    if (x1 == x2 || y1 == y2) return true;
    double sl = double(y1 - y2) / double(x1 - x2), c = y1 - x1 * sl;
    // A steep line either way (|slope| above 1) is hit by its x for the row; a flat one by its y.
    if (std::fabs(sl) > 1) {
        double v = (y - c) / sl;
        return x == std::floor(v) || x == std::ceil(v);
    }
    // For a line from (0, 0) to (100, 50), x = 31 gives 15.5, so rows 15 and 16 both count as
    // hits.
    double v = x * sl + c;
    return y == std::floor(v) || y == std::ceil(v);
}

// Returns 0 when there is no grid target, 2 when the point gives the same cell and side as the
// last one drawn, and 1 when the feedback has to change.
int query_draw_grid_target(ginfodf* gi, int x, int y) {
    const gedistatedf& s = gi->gedi;
    GraphEditor* ed = editor_of(gi);
    if (!ed || !s.dragable || s.rows.empty() || s.cols.empty()) return 0;
    gvrectdf r = gridrect_from_pt(gi, x, y);
    int side = get_grid_dir(x, y, r);
    const gvrectdf& g = ed->gridcell;
    bool same = side == ed->gridside && r.top == g.top && r.left == g.left && r.bottom == g.bottom && r.right == g.right;
    return same ? 2 : 1;
}

// The code is stored even when the graph has no view, so the state can still be reported. Codes
// outside 0 to 4 are ignored.
static void set_cursor_code(ginfodf* gi, int code) {
    GraphEditor* ed = editor_of(gi);
    if (!ed || code < 0 || code > 4) return;
    ed->cursor = code;
    static const winsys::Cursor kinds[] = {winsys::Cursor::arrow, winsys::Cursor::watch, winsys::Cursor::crosshair,
                                           winsys::Cursor::ibeam, winsys::Cursor::move};
    if (GraphWindowController* c = controller_of(gi))
        if (c->view()) c->view()->canvas()->setCursor(kinds[code]);
}

void gi_set_cursor(ginfodf* gi) {
    const gedistatedf& s = gi->gedi;
    int code = 0;
    // Being busy outranks the mode, and the mode outranks a drag.
    if (s.busy) code = 1;
    else if (s.mode == 3 || s.mode == 6) code = 2;
    else if (s.mode == 4) code = 3;
    else if (s.dragged && s.hasselection && !s.pending) code = 4;
    set_cursor_code(gi, code);
}

void gi_set_cursor_from_pt(ginfodf* gi, int x, int y) {
    const gedistatedf& s = gi->gedi;
    if (s.busy) return set_cursor_code(gi, 1);
    if (s.mode != 3 && s.mode != 4 && s.mode != 6 && !s.dragged && s.hasselection && pt_in_extents(gi, x, y) &&
        s.dragable && !s.pending) {
        // Types 1 and 10 show the move cursor only on the line between their end points; for the
        // others the whole box counts.
        if ((s.et != 1 && s.et != 10) || pt_on_line(gi, x, y)) return set_cursor_code(gi, 4);
    }
    gi_set_cursor(gi);
}

// Starts a press. A press inside the current selection in modes 1 and 2 is not sent yet, since it
// may begin a drag; the move or the release decides. Any other press goes to the engine at once.
int gr_edit_button_press(ginfodf* gi, int x, int y, int w, int h, bool timer, bool alt) {
    GraphEditor* ed = editor_of(gi);
    if (!ed || !ed->editing) return 0;
    gedistatedf& s = gi->gedi;
    s.dragged = 0;
    // (-1, -1) means no point. Clearing lastpt makes the first move count even if it is at the old
    // position.
    ed->grabpt = {-1, -1};
    ed->lastpt = {-1, -1};
    ed->presspt = {x, y};
    if (timer && (s.mode == 1 || s.mode == 3)) start_shift_timer(gi, ed);
    if ((s.mode == 1 || s.mode == 2) && pt_in_extents(gi, x, y)) {
        s.pending = 1;
        ed->deferclick = true;
    } else {
        send_leftclick_cmd(gi, x, y, w, h, alt, echo(), 1);
    }
    return 1;
}

int gr_edit_mouse_moved(ginfodf* gi, int x, int y, int w, int h, bool alt, bool constrain, bool down, int threshold) {
    GraphEditor* ed = editor_of(gi);
    if (!ed) return 0;
    gedistatedf& s = gi->gedi;
    int cx, cy;
    constrain_drag(gi, &cx, &cy, x, y, w, h);
    // Repeated events at one point are dropped unless forcemove is set, as overlay_shift_check
    // does when a changed modifier may alter the result at the same position.
    if (!ed->forcemove && GPoint{cx, cy} == ed->lastpt) return 1;
    ed->forcemove = false;
    ed->lastpt = {cx, cy};
    if (!down) {
        gi_set_cursor_from_pt(gi, cx, cy);
        return 0;
    }
    int px = ed->presspt.x, py = ed->presspt.y, ex = px, ey = py;
    if (s.mode == 2) {
        if (!s.dragged && std::abs(px - cx) < 8 && std::abs(py - cy) < 8) return 1;
        if (!s.dragged) {
            s.dragged = 1;
            // The deferred click is sent with the press point, not the current one, so that it
            // refers to the object pressed. The event ends there, and feedback begins with a later
            // move.
            if (ed->deferclick) {
                ed->deferclick = false;
                send_leftclick_cmd(gi, px, py, w, h, alt, echo(), 1);
                return 1;
            }
        }
        int q = query_draw_grid_target(gi, cx, cy);
        if (q == 0) erase_overlay(gi);
        else if (q == 2) return 1;
    } else if (s.mode == 3) {
        s.dragged = 1;
        if (constrain) constrain_endpoints(&cx, &cy, px, py, 7);
        s.et = 10;
    } else if (s.mode == 1) {
        if (!s.dragged) {
            // With the threshold of 7 the drag starts at a distance of 8. Until then the point is
            // set back to the press point, so the box stays where it is.
            if (std::abs(px - cx) > threshold || std::abs(py - cy) > threshold) {
                s.dragged = 1;
                if (ed->deferclick) {
                    s.pending = 1;
                    ed->deferclick = false;
                    send_leftclick_cmd(gi, px, py, w, h, alt, echo(), 1);
                    return 1;
                }
            } else {
                cx = px, cy = py;
            }
        }
        int bits = 0;
        // dragable 0 refuses the drag, 2 allows horizontal and 3 vertical movement; other values
        // move freely unless constrain is on. With a grab point, a constrained drag is anchored
        // there and uses both bits.
        switch (s.dragable) {
        case 0: return 1;
        case 2: bits = 2; break;
        case 3: bits = 1; break;
        default: bits = constrain ? 3 : 0;
        }
        bool grabbed = ed->grabpt.x != -1 && ed->grabpt.y != -1;
        if (bits) {
            int ax = px, ay = py;
            if (grabbed) ax = ed->grabpt.x, ay = ed->grabpt.y, bits = 3;
            constrain_endpoints(&cx, &cy, ax, ay, bits);
        }
        // Both end points are shifted by the distance from the press, so the box keeps its size.
        // With a grab point the rectangle runs from the pointer to the press point instead.
        if (!grabbed) {
            ex = get_x(gi, s.ep2.x) + cx - px, ey = get_y(gi, s.ep2.y) + cy - py;
            int nx = get_x(gi, s.ep1.x) + cx - px, ny = get_y(gi, s.ep1.y) + cy - py;
            cx = nx, cy = ny;
        }
    }
    ed->dragrect[0] = cx, ed->dragrect[1] = cy, ed->dragrect[2] = ex - cx, ed->dragrect[3] = ey - cy;
    redraw(gi);
    return 1;
}

int gr_edit_button_release(ginfodf* gi, int x, int y, int w, int h, bool alt, bool constrain) {
    GraphEditor* ed = editor_of(gi);
    if (!ed) return 0;
    gedistatedf& s = gi->gedi;
    int cx, cy;
    constrain_drag(gi, &cx, &cy, x, y, w, h);
    // The timer is stopped before the editing test, so it does not outlive the press even if the
    // editor was turned off meanwhile.
    if (ed->shifttimer && winsys::app()) winsys::app()->cancelTimer(ed->shifttimer);
    ed->shifttimer = 0;
    if (!ed->editing) return 0;
    int px = ed->presspt.x, py = ed->presspt.y;
    // In modes 1 and 2 a release with neither a deferred click nor a drag has nothing more to tell
    // the engine: the press was sent already.
    if (s.mode == 2 && !ed->deferclick && !s.dragged) {
        ed->grabpt = {-1, -1};
        return 0;
    }
    if (s.mode == 3) {
        if (constrain) constrain_endpoints(&cx, &cy, px, py, 7);
        erase_overlay(gi);
    }
    if (s.mode == 1) {
        if (!ed->deferclick && !s.dragged) {
            ed->grabpt = {-1, -1};
            return 0;
        }
        if (constrain) {
            bool grabbed = ed->grabpt.x != -1 && ed->grabpt.y != -1;
            constrain_endpoints(&cx, &cy, grabbed ? ed->grabpt.x : px, grabbed ? ed->grabpt.y : py, 3);
        }
    }
    if (ed->deferclick) {
        ed->deferclick = false;
        // A click still deferred goes out only if the release is at the press point, and before
        // the button-up, so the engine sees them in order.
        if (cx == px && cy == py) send_leftclick_cmd(gi, px, py, w, h, alt, echo(), 1);
    }
    send_buttonup_cmd(gi, cx, cy, w, h, echo(), 0);
    if (s.mode == 3) s.dragged = 0;
    ed->grabpt = {-1, -1};
    return 1;
}

// ---- the overlay view's events ----------------------------------------------------------------------

namespace {

void start_shift_timer(ginfodf* gi, GraphEditor* ed) {
    winsys::App* a = winsys::app();
    if (!a) return;
    // The old timer is cancelled first, so an editor has at most one. Drags outside mode 2 restart
    // it, which puts off the check while the pointer keeps moving.
    if (ed->shifttimer) a->cancelTimer(ed->shifttimer);
    ed->shifttimer = a->addTimer(100, true, [gi] { overlay_shift_check(gi); });
}

void view_size(ginfodf* gi, int* w, int* h) {
    *w = *h = 0;
    if (GraphWindowController* c = controller_of(gi))
        if (c->view()) *w = c->view()->canvas()->width(), *h = c->view()->canvas()->height();
}

}  // namespace

bool overlay_mouse(ginfodf* gi, const winsys::MouseEvent& e, int clicks) {
    GraphEditor* ed = gi ? editor_of(gi) : nullptr;
    if (!ed || !ed->overlay) return false;
    int w, h;
    view_size(gi, &w, &h);
    int x = static_cast<int>(e.x), y = static_cast<int>(e.y);
    bool shift = e.mods & winsys::MOD_SHIFT, option = e.mods & winsys::MOD_ALT;
    // Modifiers and position are kept for overlay_shift_check, which has no event of its own to
    // read them from.
    ed->mods = e.mods;
    ed->mouse = {x, y};
    winsys::App* a = winsys::app();
    bool modal = a && a->modalWindow();
    switch (e.kind) {
    case winsys::MouseKind::down:
        if (e.button == 3) {
            // The contextual click: the menu is started here, the engine fills and shows it.
            if (ed->contextMenuCreating) return true;
            ed->contextMenuCreating = true;
            ed->contextMenuShown = false;
            ed->contextMenu.clear();
            ed->contextMenu.push_back({"Stop Graph Editor"});
            send_rightclick_cmd(gi, x, y, w, h, echo());
            return true;
        }
        if (modal) return true;
        ed->contextMenuCreating = false;
        ed->mousedown = true;
        // A double click counts only if its first click was seen here. In mode 1 it is sent as a
        // command of its own and skips the press; in other modes it is handled as an ordinary
        // press.
        if (clicks == 2 && ed->firstClicked) {
            ed->firstClicked = false;
            if (gi->gedi.mode == 1) {
                if (ed->shifttimer && a) a->cancelTimer(ed->shifttimer);
                ed->shifttimer = 0;
                send_doubleclick_cmd(gi, echo());
                return true;
            }
        } else {
            ed->firstClicked = clicks == 1;
        }
        gr_edit_button_press(gi, x, y, w, h, true, shift);
        return true;
    case winsys::MouseKind::drag:
        if (modal || !ed->mousedown) return true;
        if (gi->gedi.mode != 2) start_shift_timer(gi, ed);
        gr_edit_mouse_moved(gi, x, y, w, h, option, shift, true, 7);
        return true;
    case winsys::MouseKind::up:
        // Unlike press and drag, the release does not ask for a modal window: a press begun before
        // one opened must still be finished, or mousedown would stay set.
        if (!ed->mousedown) return true;
        ed->mousedown = false;
        gr_edit_button_release(gi, x, y, w, h, option, shift);
        return true;
    case winsys::MouseKind::move:
        gr_edit_mouse_moved(gi, x, y, w, h, option, shift, false, 7);
        return true;
    case winsys::MouseKind::exit:
        set_cursor_code(gi, 0);
        return true;
    default: return true;
    }
}

void overlay_shift_check(ginfodf* gi) {
    GraphEditor* ed = editor_of(gi);
    if (!ed) return;
    // Without this the repeated position would be dropped. The stored point is run again as a
    // drag, so pressing or releasing shift can change the feedback while the mouse rests.
    ed->forcemove = true;
    int w, h;
    view_size(gi, &w, &h);
    gr_edit_mouse_moved(gi, ed->mouse.x, ed->mouse.y, w, h, ed->mods & winsys::MOD_ALT, ed->mods & winsys::MOD_SHIFT,
                        true, 7);
}

void overlay_busy_check(ginfodf* gi) {
    GraphEditor* ed = editor_of(gi);
    if (!ed) return;
    if (!gi->gedi.busy || dorir_busy) {
        ed->busycount = 0;
        return;
    }
    // Counts checks in a row that find the graph busy while the engine is not. The first three
    // pass silently; the fourth resets the count, puts the cursor back and shows the alert. One
    // check that finds things in order starts the count again.
    if (++ed->busycount > 3) {
        ed->busycount = 0;
        gedicursor(gi, 0);
        show_alert(0, "An internal error has occured (error #w1210).",
                   "Please report this error code to technical support.");
    }
}

}  // namespace dorir::shell
