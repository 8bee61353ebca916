// The drawing port over the painter and the graph window's view (graphview.h). The port draws
// device points as they come: the renderer has already mapped graph units into the view's
// bounds, with the origin at the top left and y growing down.
#include "shell/graphview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/graphics/gdl.h"
#include "engine/graphics/gio.h"
#include "engine/graphics/gphfile.h"
#include "engine/output/kdm.h"
#include "shell/cmdview.h"
#include "shell/gedit.h"

namespace dorir::shell {

using winsys::Painter;
using winsys::Point;
using winsys::Rect;

// ---- GraphDrawView ---------------------------------------------------------------------------

GraphDrawView::~GraphDrawView() {
    // Another view may have taken the graph over since, as GraphPDFView does, so the pointer is
    // cleared only while it still names this view.
    if (gi_ && gi_->view == this) gi_->view = nullptr;
}

void GraphDrawView::setGInfo(ginfodf* gi) {
    gi_ = gi;
    if (gi) gi->view = this;
}

// Maps a 16-bit colour channel onto the painter's 0 to 1 scale, so 65535 gives exactly 1.0.
static double chan(unsigned short c) { return c / 65535.0; }

void GraphDrawView::strokeColor() {
    const grgbdf& c = gi_->greg.linepen.rgb;
    painter_->setColor(chan(c.red), chan(c.green), chan(c.blue), 1.0);
}

// Opacity applies to fills alone; strokeColor passes a fixed 1.0, so outlines stay solid around a
// translucent fill.
void GraphDrawView::fillColor() {
    const grgbdf& c = gi_->greg.shade.fillfg;
    painter_->setColor(chan(c.red), chan(c.green), chan(c.blue), gi_->greg.shade.opacity);
}

// Only remembers the font. The drawing and measuring calls set it on whichever painter is current,
// so the choice outlives a change of painter.
void GraphDrawView::fontWithName(const char* face, double size) {
    face_ = face ? face : "";
    size_ = size;
    fontset_ = true;
}

double GraphDrawView::fontAscent() {
    if (!painter_ || !fontset_) return 0;
    painter_->setFont(face_, size_);
    return painter_->textSize("X").ascent;
}

void GraphDrawView::drawText(const char* text, int x, int y) {
    if (!painter_ || !gi_ || !text) return;
    // The display list holds the engine's bytes: the painter draws and measures their UTF-8.
    const std::string t = charset_text_utf8(text, std::strlen(text));
    if (fontset_) painter_->setFont(face_, size_);
    winsys::TextSize ts = painter_->textSize(t);
    // The descent is kept negative: with an ascent of 12 and a height of 16, desc is -4.
    double w = ts.width, asc = ts.ascent, desc = -(ts.height - ts.ascent);
    int mode = gi_->greg.text.mode;
    double dx = mode & GTXT_CENTRE ? -w / 2 : mode & GTXT_RIGHT ? -w : 0;
    // dy is the baseline's offset from the anchor, y growing down. With asc 12 and desc -4, top
    // alignment gives 12 (the text hangs below the anchor), bottom gives -4, and the middle
    // default gives 4, so the text spans -8 to 8 around the anchor.
    double dy = mode & GTXT_TOP ? asc : mode & GTXT_BOTTOM ? desc : mode & GTXT_BASE ? 0 : (asc + desc) / 2;
    // Graph angles turn counter-clockwise; on the screen (y down) that is minus the angle.
    double deg = -gi_->greg.text.angle / 10.0, rad = deg * M_PI / 180;
    const grgbdf& c = gi_->greg.text.rgb;
    // A text that would pass an edge of the picture by less than its own height is moved back
    // inside: the old graphs put a bottom title's baseline 0.215 of the text's height above the
    // edge, less than the descender of the fonts on the screen, which would be cut off there.
    {
        const winsys::Rect vb = viewBounds();
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (double cx : {dx, dx + w})
            for (double cy : {dy - asc, dy - asc + ts.height}) {
                // Turns each corner of the text box the way the translate and rotate below will. A
                // graph angle of 900 is tenths of a degree and gives deg -90, so a corner at (cx,
                // 0) lands at (x, y - cx) and the text runs up the screen.
                const double px = x + std::cos(rad) * cx - std::sin(rad) * cy, py = y + std::sin(rad) * cx + std::cos(rad) * cy;
                lo[0] = std::min(lo[0], px), hi[0] = std::max(hi[0], px);
                lo[1] = std::min(lo[1], py), hi[1] = std::max(hi[1], py);
            }
        // A pixel more each way for the glyphs' smoothed edges.
        for (double& v : lo) v -= 1;
        for (double& v : hi) v += 1;
        // Gives the shift that brings the span a..b inside from..to along one axis. With bounds 0
        // to 300 and a height of 16, a span of 250 to 306 yields -6. An overrun of 16 or more
        // yields 0, and so does a span that is not shorter than the bounds, which no shift could
        // fit.
        auto back = [&](double a, double b, double from, double to) {
            if (b - a >= to - from) return 0.0;
            if (b > to && to - b > -ts.height) return to - b;
            if (a < from && from - a < ts.height) return from - a;
            return 0.0;
        };
        // Rounds away from zero because x and y are integers: a shift of -0.3 becomes -1, so the
        // move never falls short of the edge.
        auto whole = [](double d) { return static_cast<int>(d < 0 ? std::floor(d) : std::ceil(d)); };
        if (vb.w > 0 && vb.h > 0) {
            x += whole(back(lo[0], hi[0], vb.x, vb.x + vb.w));
            y += whole(back(lo[1], hi[1], vb.y, vb.y + vb.h));
        }
    }
    painter_->save();
    painter_->translate(x, y);
    painter_->rotate(deg);
    painter_->setColor(chan(c.red), chan(c.green), chan(c.blue), 1.0);
    painter_->drawText(dx, dy - asc, t);
    painter_->restore();
    // The baseline's start is worked out from x and y after the edge shift, so the extents
    // reported match where the text was drawn. The box passed on is unrotated, with the angle
    // beside it.
    double px = x + std::cos(rad) * dx - std::sin(rad) * dy, py = y + std::sin(rad) * dx + std::cos(rad) * dy;
    xgdltextextents(gi_, px, py, px, py - desc, px + std::round(w), py - asc, rad);
}

void GraphDrawView::moveTo(double x, double y) {
    cur_ = {x, y};
    if (pathopen_) {
        // An empty last figure, such as pathClose leaves, is reused, so no second empty one piles
        // up.
        if (figures_.empty() || !figures_.back().empty()) figures_.emplace_back();
        figures_.back().push_back(cur_);
    }
}

void GraphDrawView::lineFrom(double x0, double y0, double x1, double y1, unsigned cap) {
    cur_ = {x1, y1};
    if (pathopen_) {
        if (figures_.empty()) figures_.emplace_back();
        // Within a path the start point is stored only for a figure's first segment. Later
        // segments continue from the last stored point, and their x0, y0 are ignored.
        if (figures_.back().empty()) figures_.back().push_back({x0, y0});
        figures_.back().push_back({x1, y1});
        return;
    }
    if (!painter_) return;
    painter_->setLineCap(cap ? winsys::LineCap::round : winsys::LineCap::butt);
    painter_->setLineWidth(linewidth_);
    strokeColor();
    painter_->strokeLine(x0, y0, x1, y1);
}

static Rect rectof(const gvrectdf& r) {
    return {double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
}

void GraphDrawView::frameRect(const gvrectdf& r) {
    if (!painter_) return;
    painter_->setLineWidth(linewidth_);
    painter_->setLineCap(winsys::LineCap::butt);
    strokeColor();
    painter_->rect(rectof(r));
    painter_->stroke();
}

void GraphDrawView::paintRect(const gvrectdf& r) {
    if (!painter_) return;
    fillColor();
    painter_->fillRect(rectof(r));
}

void GraphDrawView::pathBegin() {
    figures_.clear();
    pathopen_ = true;
}

void GraphDrawView::pathClose() {
    // Draws nothing. The empty figure makes the next lineFrom record its own start point instead
    // of joining on to the finished figure; closing twice in a row adds nothing more.
    if (pathopen_ && !figures_.empty() && !figures_.back().empty()) figures_.emplace_back();
}

// Puts the collected figures into a single painter path, filled once and then outlined; figures of
// fewer than two points are skipped. The fill has to preserve the path, or the stroke would have
// nothing to draw. The figures are dropped even without a painter, so none leak into the next
// path.
void GraphDrawView::pathEnd() {
    if (painter_ && pathopen_) {
        painter_->newPath();
        for (const auto& f : figures_)
            if (f.size() > 1) {
                painter_->polygon(f);
            }
        fillColor();
        painter_->fillPreserve();
        painter_->setLineWidth(linewidth_);
        strokeColor();
        painter_->stroke();
    }
    figures_.clear();
    pathopen_ = false;
}

// n counts numbers, not points. An oval takes left, top, right, bottom; a polygon takes x, y
// pairs, an odd last number being ignored; a pie takes its centre and then the arc's three
// remaining values. Too few numbers for an oval, pie or pixel draw nothing.
void GraphDrawView::shape(int kind, const double* pts, int n) {
    if (!painter_) return;
    painter_->newPath();
    switch (kind) {
    case GSHAPE_OVAL:
        if (n < 4) return;
        painter_->ellipse({pts[0], pts[1], pts[2] - pts[0], pts[3] - pts[1]});
        break;
    case GSHAPE_POLYGON: {
        std::vector<Point> p;
        for (int i = 0; i + 1 < n; i += 2) p.push_back({pts[i], pts[i + 1]});
        painter_->polygon(p);
        break;
    }
    case GSHAPE_PIE:
        if (n < 5) return;
        painter_->moveTo(pts[0], pts[1]);
        painter_->arc(pts[0], pts[1], pts[2], pts[3], pts[4]);
        painter_->closePath();
        break;
    // A pixel is a 1 by 1 square in the pen's colour, not the fill's, and returns before the
    // shared fill and outline. The save and restore keep that colour from staying on the painter.
    case GSHAPE_PIXEL: {
        if (n < 2) return;
        painter_->save();
        strokeColor();
        painter_->fillRect({pts[0], pts[1], 1, 1});
        painter_->restore();
        return;
    }
    default: return;
    }
    fillColor();
    painter_->fillPreserve();
    painter_->setLineWidth(linewidth_);
    strokeColor();
    painter_->stroke();
}

int GraphDrawView::readGDL() {
    if (!gi_ || !gi_->finished) return 0;
    if (rewind_gio(&gi_->gio)) {
        makeabeep();
        return 1;
    }
    gdl_set_renderer(gi_->ownrender, gi_->ownrenderdata, gi_);
    gi_copyscheme(gi_);
    gdl_init_renderer(gi_);
    gi_zap_regs(gi_);
    // While the flag is 0, a nested call, possible when events are served during the replay,
    // returns at the top instead of rewinding the list under this loop.
    gi_->finished = 0;
    for (;;) {
        int op = getgiob(&gi_->gio);
        // Called once per opcode; GraphView counts these calls and shows the picture only now and
        // then.
        dispGraphNow(false);
        if (gi_exec_opcode(gi_, &gi_->gio, op)) break;
    }
    gdl_end_renderer(gi_);
    return 0;
}

// ---- GraphView -----------------------------------------------------------------------------------

int GraphView::shown = 0;
int GraphView::counter = 0;

GraphView::GraphView(winsys::Canvas* canvas) : canvas_(canvas) {
    // The callbacks hold this view's address, so the destructor takes them off again. The canvas
    // must therefore outlive the view.
    canvas_->draw = [this](Painter& p) { paint(p); };
    canvas_->onMouse = [this](const winsys::MouseEvent& e) { mouse(e); };
    canvas_->onKey = [this](const winsys::KeyEvent& k) { key(k); };
}

GraphView::~GraphView() {
    // A pending timer would call back into a destroyed view.
    if (timer_ && winsys::app()) winsys::app()->cancelTimer(timer_);
    canvas_->draw = nullptr;
    canvas_->onMouse = nullptr;
    canvas_->onKey = nullptr;
}

// The image's size wins over the canvas's, so after a window resize the bounds still match the
// pixels being drawn until a new image is made.
Rect GraphView::viewBounds() const {
    if (image_) return {0, 0, double(image_->width()), double(image_->height())};
    return {0, 0, double(canvas_->width()), double(canvas_->height())};
}

void GraphView::createContext() {
    destroyContext();
    // A graph being printed, pasted or exported gets no new image. locked_ then stays false and
    // painter_ null, so the port draws nothing here and an image already made is kept.
    if (gi_ && !gi_->printing && !gi_->pasting && !gi_->exporting) {
        image_ = Painter::forImage(canvas_->width(), canvas_->height());
        image_->clear(1, 1, 1, 1);
        locked_ = true;
    }
    if (locked_) painter_ = image_.get();
}

void GraphView::destroyContext() {
    locked_ = false;
    painter_ = nullptr;
}

void GraphView::dispGraphNow(bool now) {
    if (!gi_ || !gi_->controller || !graphics || gi_->view != this) return;
    // Unforced calls are held back until the 501st since the last reset. A forced call passes at
    // once and restarts the count.
    if (!now && ++counter <= 500) return;
    if (image_) {
        shown++;
        canvas_->invalidate();
    }
    counter = 0;
}

void GraphView::refreshImage() {
    // painter_ may point into the image without owning it, so it is detached before the image is
    // freed.
    destroyContext();
    image_.reset();
    canvas_->invalidate();
}

void GraphView::ensureImage() {
    if (image_ || !gi_ || !gi_->finished || gi_->view != this) return;
    readGDL();
}

void GraphView::paint(Painter& p) {
    p.clear(1, 1, 1, 1);
    if (!gi_ || !gi_->finished) return;
    // A nonzero timer_ marks a replay already scheduled, so repeated paints queue just one.
    if (!image_) {
        // The display list is replayed outside the paint (the replay may serve events).
        if (!timer_ && winsys::app())
            timer_ = winsys::app()->addTimer(0, false, [this] {
                // Cleared first because the one-shot timer has fired: a later paint may schedule
                // again, and the destructor won't cancel a spent timer.
                timer_ = 0;
                ensureImage();
                canvas_->invalidate();
            });
        return;
    }
    winsys::Image img = image_->image();
    // During a live resize the old image is stretched instead of redrawn: 400 by 300 on a 600 by
    // 450 canvas is scaled by 1.5 each way. The overlay is left out of that picture.
    if (gi_->liveresize && (img.width != canvas_->width() || img.height != canvas_->height())) {
        p.save();
        p.scale(double(canvas_->width()) / img.width, double(canvas_->height()) / img.height);
        p.drawImage(img, 0, 0);
        p.restore();
        return;
    }
    p.drawImage(img, 0, 0);
    overlay_paint(gi_, p);
}

int drag_starts = 0;
static const resetter reset_here({GraphView::shown, GraphView::counter, drag_starts});

void GraphView::mouse(const winsys::MouseEvent& e) {
    // While the graph editor is on, its overlay takes the mouse.
    if (overlay_mouse(gi_, e)) return;
    switch (e.kind) {
    case winsys::MouseKind::down:
        // The right button opens the context menu; the left one may start a drag.
        if (e.button == 1) dragPosition = {e.x, e.y};
        if (e.button == 3 && gi_) winsys::popup_menu(contextMenu(), canvas_->window(), e.x, e.y);
        break;
    case winsys::MouseKind::drag: {
        // dragged stays set until dragItems returns, so drag events arriving meanwhile cannot
        // start a second drag.
        if (e.button != 1 || !image_ || dragged) return;
        long dx = static_cast<long>(e.x - dragPosition.x), dy = static_cast<long>(e.y - dragPosition.y);
        // A drag starts once the pointer is 16 or more from the press along either axis. The casts
        // drop fractions, so 15.9 still counts as 15.
        if (std::labs(dx) <= 15 && std::labs(dy) <= 15) return;
        dragged = true;
        GraphPasteboard pb;
        if (gi_to_pasteboard(gi_, pb) == 0) {   // a failed copy drags nothing
            // The picture under the pointer: the view's image at half strength, placed over the
            // view as it stands.
            winsys::Image pic = image_->image();
            // Halves the four bytes of a pixel at once; the mask removes the bit each byte would
            // shift into its neighbour. 0xff804020 becomes 0x7f402010.
            for (uint32_t& px : pic.pixels) px = (px >> 1) & 0x7f7f7f7fu;
            drag_starts++;
            (void)winsys::app()->dragItems(canvas_->window(), pb.items(), pic, e.x, e.y);
        }
        dragged = false;
        break;
    }
    default: break;
    }
}

// The order matters: copying is tested first, so it works even while the graph editor is on, and
// only what remains goes on to the Command window.
void GraphView::key(const winsys::KeyEvent& k) {
    // Copy's key copies the graph, as the Edit menu's Copy does with the window in front.
    if (k.key == winsys::Key::none && (k.mods & (winsys::MOD_CTRL | winsys::MOD_CMD)) && k.ch == 3) {
        copy();
        return;
    }
    // While the graph editor is on, typing in its window does nothing.
    if (GraphEditor* ed = editor_of(gi_); ed && ed->editing) return;
    // Typing with a graph in front types into the Command window.
    CommandView* cv = command_view();
    if (!cv) return;
    if (cv->onKey(k)) return;
    // Text that onKey did not consume is inserted only if shouldChange accepts it.
    if (!k.text.empty() && cv->shouldChange(k.text)) cv->view()->insert(k.text);
}

winsys::MenuSpec GraphView::contextMenu() {
    winsys::MenuSpec m;
    GraphWindowController* c = controller_of(gi_);
    if (!c) return m;
    m.title = "Contextual Menu";
    for (const std::string& t : GraphWindowController::contextMenuItems()) {
        winsys::MenuItemSpec s;
        s.title = t;
        s.separator = t == "-";
        if (!s.separator) {
            s.enabled = c->contextItemEnabled(t);
            // Keeps the graph and the title, not the controller, and looks the controller up when
            // the item is chosen: the window may have gone by then, and the item does nothing.
            s.action = [gi = gi_, t] {
                if (GraphWindowController* k = controller_of(gi)) k->runItem(t);
            };
        }
        m.items.push_back(std::move(s));
    }
    return m;
}

void GraphView::copy() {
    if (gi_) (void)gi_to_clipboard(gi_);  // a failed copy leaves the clipboard as it was
}

// ---- GraphPDFView ----------------------------------------------------------------------------------

GraphPDFView::GraphPDFView(ginfodf* gi, giodf* gio, Rect frame) : gio_(gio), frame_(frame) {
    // Must be read before setGInfo, which overwrites the graph's view with this one.
    saved_ = gi ? static_cast<GraphDrawView*>(gi->view) : nullptr;
    setGInfo(gi);
}

GraphPDFView::~GraphPDFView() {
    // The former view goes back before the base destructor runs, which would otherwise find this
    // view still bound and leave the graph with none.
    if (gi_) gi_->view = saved_;
    gi_ = nullptr;
}

// Unlike the base version, this replays the list given to the constructor, leaves the graph's
// finished flag alone, makes no progress calls, and turns the code that ended the loop into
// readerr_ for the caller.
int GraphPDFView::readGDL() {
    readerr_ = 0;
    if (rewind_gio(gio_)) {
        makeabeep();
        readerr_ = 692;
        return 1;
    }
    gdl_set_renderer(gi_->ownrender, gi_->ownrenderdata, gi_);
    gdl_init_renderer(gi_);
    int code = 0;
    for (;;) {
        int op = getgiob(gio_);
        code = gi_exec_opcode(gi_, gio_, op);
        if (code) break;
    }
    gdl_end_renderer(gi_);
    readerr_ = graphreaderr(code, nullptr);
    return readerr_ ? 1 : 0;
}

// With a null painter the whole list still runs and the port's drawing calls return early. The
// painter is borrowed for this one call: its scale is undone and the pointer dropped whether or
// not the replay succeeded.
int GraphPDFView::render(Painter* p, double sx, double sy) {
    painter_ = p;
    if (p) {
        p->save();
        p->scale(sx, sy);
    }
    int rc = readGDL();
    if (p) p->restore();
    painter_ = nullptr;
    return rc;
}

}  // namespace dorir::shell
