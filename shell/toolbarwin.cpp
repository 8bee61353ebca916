// The floating toolbar window's geometry and tracking, the toolbar box's scrolling, and the
// status overlay (toolbarwin.h).
#include "shell/toolbarwin.h"

#include <algorithm>
#include <cmath>

#include "engine/base/reset.h"
#include "shell/toolbar.h"
#include "winsys/painter.h"

namespace dorir::shell {

// ---- the floating toolbar window ----------------------------------------------------------------

Rect make_sure_is_on_a_screen(const Rect& r, const std::vector<Rect>& screens, const Rect& own, double menubar_h) {
    // A screen clears a side's flag once the window reaches more than 20 past that edge of it.
    // Clearing by one screen is enough, and the four sides are tested apart. With no screens all
    // four flags stay true, and the right and top corrections, assigned last, decide.
    const double m = 20;
    bool off_left = true, off_right = true, off_bottom = true, off_top = true;
    for (size_t i = 0; i < screens.size(); i++) {
        const Rect& v = screens[i];
        if (r.x + r.w > v.x + m) off_left = false;
        if (v.x + v.w - m > r.x) off_right = false;
        if (r.y + r.h > v.y + m) off_bottom = false;
        double top = v.y + v.h - (i == 0 ? menubar_h : 0);
        if (top - m > r.y) off_top = false;
    }
    Rect out = r;
    // Sideways the window is put back half showing: 200 wide on a screen from 0 to 1000, it goes
    // to x -100 or 900. Vertically it is put flush with the bottom or top edge.
    const double back = std::max(20.0, r.w / 2);
    if (off_left) out.x = own.x - back;
    if (off_right) out.x = own.x + own.w - back;
    if (off_bottom) out.y = own.y;
    if (off_top) out.y = own.y + own.h - r.h;
    return out;
}

void MainToolbarController::windowDidMoveOrResize(const winsys::Rect& layer) {
    winsys::App* a = winsys::app();
    winsys::Window* w = window();
    if (!a || !w) return;
    std::vector<Rect> screens;
    for (const Rect& s : a->screens()) screens.push_back(from_layer(s));
    // All the comparing is done in stored coordinates; only the result goes back to layer
    // coordinates.
    const Rect stored = from_layer(layer);
    // Its own screen: the one it overlaps most (the menu-bar screen when it overlaps none).
    Rect own = screens.empty() ? from_layer(menubar_screen()) : screens.front();
    double best = 0;
    for (const Rect& s : screens) {
        const double ow = std::min(s.x + s.w, stored.x + stored.w) - std::max(s.x, stored.x);
        const double oh = std::min(s.y + s.h, stored.y + stored.h) - std::max(s.y, stored.y);
        // Both overlaps must be positive before they are multiplied, as two negative ones would
        // give a positive area. On a tie the earlier screen stays.
        if (ow > 0 && oh > 0 && ow * oh > best) best = ow * oh, own = s;
    }
    const Rect kept = make_sure_is_on_a_screen(stored, screens, own);
    if (!(kept == stored)) w->setFrame(to_layer(kept));
}

Rect toolbar_titlebar_rect(double h) { return {0, 0, 12, h}; }
Rect toolbar_resize_rect(double w) { return {w - 9, 0, 9, 9}; }
// This box lies inside the 12-wide title strip, its top edge 2 below the panel's top.
Rect toolbar_close_rect(double h) { return {1, h - 12, 10, 10}; }

// Left and bottom edges count as inside, right and top edges do not.
static bool inside(const Rect& r, winsys::Point p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

// Keeps the frame and pointer of the press, from which each later drag is computed, so rounding or
// clamping never accumulates. Any point outside the resize corner starts a move.
void ToolbarTracker::mouseDown(const Rect& frame, winsys::Point screen, winsys::Point local) {
    startFrame = frame;
    startLocation = screen;
    if (inside(toolbar_resize_rect(frame.w), local))
        resizing = true;
    else
        dragging = true;
}

Rect ToolbarTracker::mouseDragged(const Rect& current, winsys::Point screen, const std::vector<Rect>& screen_frames,
                                  const Rect& own_visible, const Rect& own_screen) const {
    const double dx = screen.x - startLocation.x, dy = screen.y - startLocation.y;
    const Rect& s = startFrame;
    if (resizing) {
        double w = s.w + dx;
        if (minW > 0) w = std::max(w, minW);
        if (maxW > 0) w = std::min(w, maxW);
        // The lower right corner is pulled, so the top edge must stay put: y + h remains s.y +
        // s.h.
        double h = s.h - dy, y = s.y + dy;
        // Takes the excess out of y as well, to hold the top edge. With y 100, height 50, minH 40
        // and dy 20, h is 30 and y 120; they become 40 and 110, and the top stays at 150.
        if (minH > 0 && h < minH) {
            y += h - minH;
            h = minH;
        }
        if (maxH > 0 && h > maxH) {
            y += h - maxH;
            h = maxH;
        }
        return {s.x, y, w, h};
    }
    if (!dragging) return current;
    double x = s.x + dx, y = s.y + dy;
    const double visible_top = own_visible.y + own_visible.h;
    // The top may pass the visible area only where another screen lies above and the new left edge
    // falls within the width the two screens share. Otherwise y is pinned so that the top edges
    // meet.
    if (s.y + s.h + dy > visible_top) {
        bool above = false;
        for (const Rect& f : screen_frames) {
            if (f.y < own_screen.y + own_screen.h) continue;
            const double lo = std::max(f.x, own_screen.x), hi = std::min(f.x + f.w, own_screen.x + own_screen.w);
            if (x >= lo && x <= hi) above = true;
        }
        if (!above) y = visible_top - s.h;
    }
    return {x, y, s.w, s.h};
}

// The limits survive; until the next press mouseDragged returns the current frame.
void ToolbarTracker::mouseUp() {
    resizing = dragging = false;
    startFrame = {};
    startLocation = {};
}

// ---- the scrolling toolbar box -------------------------------------------------------------------

void ToolbarBoxModel::sortItems() {
    // findNextVisibleIndices stops at the first item that runs past the right edge, so it depends
    // on this order. Items with equal x keep their sequence.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Example: four items 50 wide from x 0, with 60 to 120 visible, give start 1 (begins at 50) and
// end 2 (ends at 150). Either pointer may be null.
bool ToolbarBoxModel::findNextVisibleIndices(int* start, int* end) const {
    const int n = static_cast<int>(items.size());
    if (n <= 1) {
        if (start) *start = 0;
        if (end) *end = 0;
        return false;
    }
    const double L = visibleX, R = visibleX + visibleW;
    int s = 0, e = n - 1;
    for (int i = 0; i < n; i++) {
        // Fractions are dropped, so an item ending at 119.6 counts as fully shown when the view
        // ends at 119.
        const double a = std::trunc(items[i].first), b = std::trunc(items[i].first + items[i].second);
        if (L > a) s = i;
        if (R > a) e = i;
        if (R >= b)
            e = i + 1;
        else
            break;
    }
    // When even the last item fits, e has run one past the end.
    e = std::min(e, n - 1);
    if (start) *start = s;
    if (end) *end = e;
    return true;
}

bool ToolbarBoxModel::arrowTarget(bool left, float* initial, float* amount) const {
    int s = 0, e = 0;
    if (!findNextVisibleIndices(&s, &e)) return false;
    const int n = static_cast<int>(items.size());
    const int t = left ? s : e;
    double tx = items[t].first, tw = items[t].second;
    // The first item stands for the document's left edge, so any margin before it scrolls into
    // view too.
    if (t == 0) tx = 0;
    // For the last item tx + tw becomes docWidth, which takes in the margin after it.
    if (t == n - 1) {
        tx = items[t].first + items[t].second;
        tw = docWidth - tx;
    }
    // The edge that moves depends on where the target lies: initial is the visible left edge with
    // a negative amount, or the right edge. In the example above, left gives 60 and -10, right
    // gives 120 and 30.
    if (visibleX > tx) {
        *initial = static_cast<float>(visibleX);
        *amount = static_cast<float>(tx - *initial);
    } else {
        *initial = static_cast<float>(visibleX + visibleW);
        *amount = static_cast<float>((tx + tw) - *initial);
    }
    return true;
}

// ---- the status overlay ----------------------------------------------------------------------------

namespace {

struct overlaydf {
    winsys::Window* win = nullptr;
    winsys::Canvas* canvas = nullptr;
    int parent = 0;              // the id of the window it is attached to (0: none)
    std::string text;
    int timer = 0;   // the pending hide
    int fade = 0;    // the running fade
};
overlaydf overlay;

}  // namespace

static const resetter reset_here({overlay});

// A parent narrower than 80 or lower than 28 is overhung equally on both sides.
Rect status_window_frame(const Rect& p) { return {p.x + (p.w - 80) / 2, p.y + (p.h - 28) / 2, 80, 28}; }

static void draw_overlay(winsys::Painter& p) {
    // A rounded rectangle of radius 6, dark and translucent, with a white outline and text.
    const double w = 80, h = 28, r = 6;
    p.clear(0, 0, 0, 0);
    p.newPath();
    p.arc(w - r, r, r, -90, 0);
    p.arc(w - r, h - r, r, 0, 90);
    p.arc(r, h - r, r, 90, 180);
    p.arc(r, r, r, 180, 270);
    p.closePath();
    p.setColor(0.1, 0.1, 0.1, 0.75);
    // The path must survive the fill, because the outline strokes it next.
    p.fillPreserve();
    p.setColor(1, 1, 1);
    p.setLineWidth(3);
    p.stroke();
    p.setFont("DejaVu Sans", 12);
    winsys::TextSize s = p.textSize(overlay.text);
    p.drawText((w - s.width) / 2, 6, overlay.text);
}

// The window the overlay is attached to, while that window is open.
static winsys::Window* parent_window() {
    // The parent is looked up by id among the open windows each time, so no pointer to a closed
    // window is kept.
    winsys::App* a = winsys::app();
    if (!a || !overlay.parent) return nullptr;
    for (winsys::Window* w : a->windows())
        if (w->id() == overlay.parent) return w;
    return nullptr;
}

static void refresh_overlay() {
    winsys::Window* p = parent_window();
    if (!overlay.win || !p) return;
    overlay.win->setFrame(status_window_frame(p->frame()));
    if (overlay.canvas) overlay.canvas->invalidate();
}

// Detached, then alpha falls by 0.2 every 0.05 s and the overlay is ordered out.
static void hide_overlay() {
    overlay.timer = 0;
    // Clearing the parent now, before the fade ends, makes the next status_window_show attach and
    // show the overlay again.
    overlay.parent = 0;
    winsys::App* a = winsys::app();
    if (!overlay.win || !a) return;
    overlay.fade = a->addTimer(50, true, [] {
        winsys::Window* w = overlay.win;
        // From alpha 1, five ticks bring it to about 0 and the sixth hides the window. The
        // threshold absorbs the floating-point remainder.
        if (!w || w->alpha() <= 0.001) {
            winsys::app()->cancelTimer(overlay.fade);
            overlay.fade = 0;
            if (w) w->hide();
            return;
        }
        w->setAlpha(std::max(0.0, w->alpha() - 0.2));
    });
}

void status_window_show(winsys::Window* w, const std::string& text) {
    winsys::App* a = winsys::app();
    if (!a || !w) return;
    if (!overlay.win) {
        overlay.win = a->createWindow("", winsys::WindowKind::borderless, status_window_frame(w->frame()));
        overlay.win->setCanBecome(true, false);
        overlay.canvas = a->createCanvas(overlay.win);
        overlay.canvas->draw = draw_overlay;
        // Closing the overlay window empties the record, so the next call creates a new window.
        overlay.win->willClose = [] { overlay = overlaydf{}; };
    }
    // A fade left running would keep lowering the alpha and then hide the overlay just shown.
    if (overlay.fade) a->cancelTimer(overlay.fade);
    overlay.fade = 0;
    overlay.win->setAlpha(1);
    if (!parent_window()) {
        overlay.parent = w->id();
        overlay.win->show();
    }
    // Each call restarts the countdown: calls at 0, 30 and 60 ms start the fade at about 110 ms.
    if (overlay.timer) a->cancelTimer(overlay.timer);
    overlay.timer = a->addTimer(50, false, hide_overlay);
    overlay.text = text;
    // Comes last, since it needs the parent attached above and redraws with the new text.
    refresh_overlay();
}

winsys::Window* status_window() { return overlay.win; }
// Hiding leaves the text and the window in place, so both still answer after the fade.
std::string status_window_text() { return overlay.text; }
winsys::Window* status_window_parent() { return parent_window(); }

}  // namespace dorir::shell
