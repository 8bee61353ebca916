// The main toolbar (see toolbar.h). The window is a canvas painted from the model: a row of
// twelve buttons and, when the status row is shown, the status line (or the progress bar).
#include "shell/toolbar.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/files/paths.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/prefs.h"
#include "shell/appglue.h"
#include "shell/guiprefs.h"
#include "shell/kvutil.h"
#include "shell/mainwindows.h"
#include "winsys/painter.h"

namespace dorir::shell {

// Made at start-up, after the controller list it joins, so that it goes before that list.
static std::unique_ptr<MainToolbarController>& shared_ref() {
    static std::unique_ptr<MainToolbarController> p;
    return p;
}
// The pictures of the panel's own decorations, found on the ado path once.
struct decorationsdf {
    bool loaded = false;
    winsys::Image close, resize, left, right;
};
static decorationsdf decorations;

static void release() { shared_ref().reset(); }
static const resetter reset_here({decorations}, release);

MainToolbarController* toolbar_controller() { return shared_ref().get(); }

bool toolbar_visible() {
    winsys::Window* w = shared_ref() ? shared_ref()->window() : nullptr;
    return w && w->visible();
}

// ---- buttons -----------------------------------------------------------------------------------

bool MenuButton::press(double held, winsys::MenuSpec* opened) {
    if (!enabled) return false;
    if (!menu || (action && held < delay)) {
        if (action) action();
        return false;
    }
    // The tooltip is held aside while the menu is open, then put back.
    tmpTooltip = tooltip;
    tooltip.clear();
    *opened = menu();
    tooltip = tmpTooltip;
    tmpTooltip.clear();
    return true;
}

static const char* const icon_names[TOOLBAR_BUTTONS] = {"open",    "save",   "print", "log",        "viewer", "results",
                                                         "graph",   "doedit", "dataeditor", "browse", "more", "break"};
static const char* const tooltips[TOOLBAR_BUTTONS] = {"Open a dataset",
                                                      "Save the dataset",
                                                      "Print the Results window",
                                                      "Begin, close, suspend or resume a log",
                                                      "Open a Viewer window",
                                                      "Bring the Results window to the front",
                                                      "Bring the Graph window to the front",
                                                      "Open the Do-file Editor",
                                                      "Open the Data Editor",
                                                      "Open the Data Browser",
                                                      "Show more of the output",
                                                      "Break: stop the current command"};

std::string icon_path(const std::string& name, int size) {
    std::string path;
    return srchado((name + std::to_string(size)).c_str(), "png", 1, &path) ? path : "";
}

// ---- the controller ----------------------------------------------------------------------------

MainToolbarController::MainToolbarController(winsys::Window* w) : WindowController(w) {
    for (int i = 0; i < TOOLBAR_BUTTONS; i++) {
        buttons[i].tag = i + 1;
        buttons[i].icon = icon_names[i];
        buttons[i].tooltip = tooltips[i];
    }
}

void MainToolbarController::setupDefaults() {
    gPrefs.status = 1;
    location_ = flip_rect({0, 77, 437, 55}, menubar_screen().h);
    visibility_ = 1;
}

void MainToolbarController::readPreferences() {
    WindowController::readPreferences();
    int s = prefgetnint(winName().c_str(), "status", gPrefs.status);
    if (s == 0 || s == 1) gPrefs.status = static_cast<u8>(s);
}

void MainToolbarController::savePreferences() {
    WindowController::savePreferences();
    if (hasPrefs()) prefsavenint(winName().c_str(), "status", disclosure ? 1 : 0);
}

void MainToolbarController::resetUsingDefaults(bool factory) {
    if (factory) setupDefaults();
    applyWindowSettings();
    showWindow(true);
    adjustSize();
}

void MainToolbarController::adjustSize() {
    winsys::Window* w = window();
    double h = gPrefs.status ? 55 : 34;
    disclosure = gPrefs.status != 0;
    if (!w) return;
    Rect f = w->frame();
    minSize = {0, 0, std::max(minSize.w, 120.0), h};
    maxSize = {0, 0, 1e6, h};
    // Layer frames are measured from the top: the top edge stays by keeping y.
    w->setFrame({f.x, f.y, f.w, h + w->titlebarHeight()});
    if (canvas) canvas->invalidate();
}

void MainToolbarController::drawStatus(const char* text) {
    if (text) {
        curstat = std::string(text).substr(0, 498);
        status = curstat;
    } else {
        char cd[PATH_MAX];
        get_apple_cd(cd, sizeof cd);
        status = cd;
        if (status.empty() || status.back() != '/') status += '/';
    }
    if (canvas) canvas->invalidate();
}

void MainToolbarController::showProgress(bool indeterminate) {
    if (progressShown) return;
    progressShown = true;
    progressIndeterminate = indeterminate;
    if (canvas) canvas->invalidate();
}

void MainToolbarController::hideProgress() {
    progressShown = false;
    if (canvas) canvas->invalidate();
}

void MainToolbarController::setProgressValue(double v) {
    progressValue = std::clamp(v, 0.0, 40.0);
    if (canvas) canvas->invalidate();
}

MenuButton* MainToolbarController::button(int tag) {
    return tag >= 1 && tag <= TOOLBAR_BUTTONS ? &buttons[tag - 1] : nullptr;
}

void MainToolbarController::setEnabled(int tag, bool on) {
    if (MenuButton* b = button(tag)) b->enabled = on;
    if (canvas) canvas->invalidate();
}

// ---- the panel's regions -------------------------------------------------------------------------

// The row: buttons of 30 x 28 points, 32 apart, in a box that begins right of the title strip
// and ends left of the disclosure button.
constexpr double BOX_X = 14, BOX_Y = 2, BOX_H = 30, BUTTON_W = 30, BUTTON_H = 28, BUTTON_STEP = 32;
constexpr double ROW_W = TOOLBAR_BUTTONS * BUTTON_STEP - (BUTTON_STEP - BUTTON_W);
constexpr double ARROW_W = 18;

static double canvas_w(const MainToolbarController& c) {
    if (c.canvas && c.canvas->width() > 0) return c.canvas->width();
    return c.window() ? c.window()->frame().w : 437;
}
static double canvas_h(const MainToolbarController& c) {
    if (c.canvas && c.canvas->height() > 0) return c.canvas->height();
    return gPrefs.status ? 55 : 34;
}
static bool inside(const winsys::Rect& r, double x, double y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

winsys::Rect MainToolbarController::buttonRect(int tag) {
    return {BOX_X + (tag - 1) * BUTTON_STEP, BOX_Y + 1, BUTTON_W, BUTTON_H};
}
winsys::Rect MainToolbarController::closeRect() const { return {1, 2, 10, 10}; }
winsys::Rect MainToolbarController::resizeRect() const { return {canvas_w(*this) - 9, canvas_h(*this) - 9, 9, 9}; }
winsys::Rect MainToolbarController::disclosureRect() const { return {canvas_w(*this) - 25, 10, 13, 13}; }
winsys::Rect MainToolbarController::boxRect() const { return {BOX_X, BOX_Y, std::max(0.0, canvas_w(*this) - BOX_X - 28), BOX_H}; }

winsys::Rect MainToolbarController::arrowRect(bool left) const {
    const winsys::Rect b = boxRect();
    return {left ? b.x - 1 : b.x + b.w - ARROW_W + 1, b.y - 1, ARROW_W, b.h + 2};
}

winsys::Rect MainToolbarController::clipRect() const {
    winsys::Rect b = boxRect();
    if (!box.scrollersNeeded(b.w)) return b;
    const double x0 = arrowRect(true).x + ARROW_W, x1 = arrowRect(false).x;
    return {x0, b.y, std::max(0.0, x1 - x0), b.h};
}

winsys::Rect MainToolbarController::shownButtonRect(int tag) const {
    const winsys::Rect clip = clipRect();
    return {clip.x + (tag - 1) * BUTTON_STEP - box.visibleX, BOX_Y + 1, BUTTON_W, BUTTON_H};
}

int MainToolbarController::buttonAt(double x, double y) const {
    if (!inside(clipRect(), x, y)) return 0;
    for (int tag = 1; tag <= TOOLBAR_BUTTONS; tag++)
        if (inside(shownButtonRect(tag), x, y)) return tag;
    return 0;
}

std::string MainToolbarController::toolTipAt(double x, double y) const {
    if (int tag = buttonAt(x, y)) return buttons[tag - 1].tooltip;
    if (inside(disclosureRect(), x, y)) return disclosure ? "Hide the status line" : "Show the status line";
    if (inside(closeRect(), x, y)) return "Close";
    return "";
}

// ---- the toolbar box ----------------------------------------------------------------------------

void MainToolbarController::tileBox() {
    box.items.clear();
    for (int i = 0; i < TOOLBAR_BUTTONS; i++) box.items.emplace_back(i * BUTTON_STEP, BUTTON_W);
    box.sortItems();
    box.docWidth = ROW_W;
    box.visibleW = clipRect().w;
    // The row never scrolls past its ends.
    box.visibleX = std::clamp(box.visibleX, 0.0, std::max(0.0, box.docWidth - box.visibleW));
}

void MainToolbarController::stopAnimation() {
    if (anim_timer_)
        if (winsys::App* a = winsys::app()) a->cancelTimer(anim_timer_);
    anim_timer_ = 0;
}

// One tick: the position the animation has reached is scrolled into view (a 1 x 1 rectangle
// there); it goes on while the view moved and the distance is not yet covered.
void MainToolbarController::animateStep(bool extra) {
    winsys::App* a = winsys::app();
    if (!a) return stopAnimation();
    // A second step at the same moment (an arrow's repeat and a tick together) has nothing to do.
    if (!extra && a->nowMs() == animLast_) return;
    animLast_ = a->nowMs();
    const float secs = static_cast<float>(a->nowMs() - animStart_) / 1000.0f;
    const float p = animInitial_ + secs * animSpeed_;
    const double before = box.visibleX;
    double x = box.visibleX;
    if (p < x) x = p;
    else if (p + 1 > x + box.visibleW) x = p + 1 - box.visibleW;
    box.visibleX = std::clamp(x, 0.0, std::max(0.0, box.docWidth - box.visibleW));
    if (canvas) canvas->invalidate();
    // An extra step at the moment of a tick moves nothing and ends nothing.
    const bool moved = box.visibleX != before || extra;
    if (moved && std::fabs(std::trunc(p - animInitial_)) < std::fabs(std::trunc(animAmount_))) return;
    // The distance covered, the row ends where the item in view begins (or ends): whole
    // points, as a view scrolls.
    if (moved) {
        const double end = animInitial_ + animAmount_;
        const double target = animAmount_ < 0 ? end : end - box.visibleW;
        box.visibleX = std::clamp(target, 0.0, std::max(0.0, box.docWidth - box.visibleW));
    }
    stopAnimation();
}

void MainToolbarController::arrowScroll(bool left) {
    winsys::App* a = winsys::app();
    tileBox();
    float initial = 0, amount = 0;
    if (!a || !box.arrowTarget(left, &initial, &amount)) return;
    if (anim_timer_) {
        animateStep(true);
        return;
    }
    animInitial_ = initial;
    animAmount_ = amount;
    animSpeed_ = amount / 0.3f;
    animStart_ = animLast_ = a->nowMs();
    anim_timer_ = a->addTimer(33, true, [this] { animateStep(false); });
}

// ---- the mouse ----------------------------------------------------------------------------------

// The canvas's point as a point of the screen, measured as stored frames are (kvutil.h).
static winsys::Point screen_point(winsys::Window* w, double x, double y) {
    const Rect f = w->frame();
    const Rect p = from_layer({f.x + x, f.y + w->titlebarHeight() + y, 0, 0});
    return {p.x, p.y};
}

void MainToolbarController::trackDrag(const winsys::MouseEvent& m) {
    winsys::App* a = winsys::app();
    winsys::Window* w = window();
    if (!a || !w) return;
    std::vector<Rect> screens, visible;
    for (const Rect& s : a->screens()) screens.push_back(from_layer(s));
    for (const Rect& s : a->visibleScreens()) visible.push_back(from_layer(s));
    const Rect current = from_layer(w->frame());
    // Its own screen: the one its centre is on. The top it may rise to is that of the screen's
    // visible frame, below the menu bar and the desktop's panels.
    size_t own = 0;
    for (size_t i = 0; i < screens.size(); i++) {
        const Rect& s = screens[i];
        if (current.x + current.w / 2 >= s.x && current.x + current.w / 2 < s.x + s.w && current.y + current.h / 2 >= s.y &&
            current.y + current.h / 2 < s.y + s.h)
            own = i;
    }
    const Rect own_frame = own < screens.size() ? screens[own] : from_layer(menubar_screen());
    const Rect own_visible = own < visible.size() ? visible[own] : own_frame;
    const Rect next = tracker.mouseDragged(current, screen_point(w, m.x, m.y), screens, own_visible, own_frame);
    if (!(next == current)) w->setFrame(to_layer(next));
}

void MainToolbarController::mouse(const winsys::MouseEvent& m) {
    winsys::App* a = winsys::app();
    if (m.kind == winsys::MouseKind::drag && pressedPart_ == 5) return trackDrag(m);
    if (m.button != 1) return;
    if (m.kind == winsys::MouseKind::down) {
        tileBox();
        pressedPart_ = 0;
        if (inside(closeRect(), m.x, m.y)) {
            pressedPart_ = 1;
            return;
        }
        if (inside(disclosureRect(), m.x, m.y)) {
            pressedPart_ = 2;
            return;
        }
        if (box.scrollersNeeded(boxRect().w))
            for (bool left : {true, false}) {
                if (!inside(arrowRect(left), m.x, m.y)) continue;
                const bool on = left ? box.leftEnabled() : box.rightEnabled();
                if (!on) return;
                pressedPart_ = left ? 3 : 4;
                arrowScroll(left);
                // Held, the arrow repeats after 0.3 s every 1/30 s.
                if (a)
                    repeat_timer_ = a->addTimer(300, false, [this, left] {
                        repeat_timer_ = winsys::app()->addTimer(33, true, [this, left] { arrowScroll(left); });
                    });
                return;
            }
        int tag = buttonAt(m.x, m.y);
        MenuButton* b = button(tag);
        if (!b) {
            // The background or the title strip moves the panel; the corner resizes it.
            if (winsys::Window* w = window()) {
                pressedPart_ = 5;
                tracker.minW = minSize.w;
                tracker.maxW = maxSize.w;
                tracker.minH = tracker.maxH = w->frame().h;
                const winsys::Point sp = screen_point(w, m.x, m.y);
                // The tracker's regions measure from the panel's lower left.
                tracker.mouseDown(from_layer(w->frame()), sp, {m.x, canvas_h(*this) - m.y});
            }
            return;
        }
        if (!b->enabled) return;
        if (b->menu && (!b->action || b->delay <= 0)) {
            openMenu(tag);
            return;
        }
        pressed_ = tag;
        if (b->menu && a)
            hold_timer_ = a->addTimer(static_cast<int>(b->delay * 1000), false, [this, tag] {
                hold_timer_ = 0;
                pressed_ = 0;
                openMenu(tag);
            });
        return;
    }
    if (m.kind != winsys::MouseKind::up) return;
    const int part = pressedPart_;
    pressedPart_ = 0;
    if (repeat_timer_ && a) a->cancelTimer(repeat_timer_);
    repeat_timer_ = 0;
    if (part == 5) tracker.mouseUp();
    // The close widget and the disclosure button act when released over themselves.
    if (part == 1 && inside(closeRect(), m.x, m.y)) {
        if (winsys::Window* w = window()) w->closeBox();
        return;
    }
    if (part == 2 && inside(disclosureRect(), m.x, m.y)) return setStatusRowShown(!disclosure);
    if (!pressed_) return;
    int tag = pressed_;
    pressed_ = 0;
    if (hold_timer_ && a) a->cancelTimer(hold_timer_);
    hold_timer_ = 0;
    // Released away from the button: nothing happens.
    MenuButton* b = button(tag);
    winsys::MenuSpec none;
    if (b && buttonAt(m.x, m.y) == tag) b->press(0, &none);
}

void MainToolbarController::setStatusRowShown(bool shown) {
    gPrefs.status = shown ? 1 : 0;
    adjustSize();
}

// The canvas stays with its window: it no longer draws or hands the mouse to this controller.
MainToolbarController::~MainToolbarController() {
    if (winsys::App* a = winsys::app()) {
        for (int t : {hold_timer_, repeat_timer_, anim_timer_})
            if (t) a->cancelTimer(t);
    }
    // Only while its window is there (the application may have gone first).
    if (canvas && window()) {
        canvas->draw = nullptr;
        canvas->onMouse = nullptr;
        canvas->toolTipAt = nullptr;
        canvas->onResize = nullptr;
    }
}

// The menu opens just below the button's lower-left corner.
void MainToolbarController::popUpMenu(int tag) {
    MenuButton* b = button(tag);
    if (!b || !b->menu || !b->enabled) return;
    winsys::Window* w = window();
    if (w && w->visible()) {
        const winsys::Rect r = shownButtonRect(tag);
        winsys::popup_menu(b->menu(), w, r.x - 1, r.y + r.h + 2);
    } else if (ResultsWindowController* c = results_controller(); c && c->window()) {
        winsys::popup_menu(b->menu(), c->window(), 0, 0);
    }
}

void MainToolbarController::openMenu(int tag) {
    MenuButton* b = button(tag);
    winsys::MenuSpec m;
    if (!b || !b->press(b->delay, &m)) return;
    winsys::Rect r = shownButtonRect(tag);
    winsys::popup_menu(m, window(), r.x - 1, r.y + r.h + 2);
}

// ---- drawing --------------------------------------------------------------------------------------

winsys::Image load_image(const std::string& path) {
    if (path.empty()) return {};
    std::unique_ptr<winsys::Painter> p = winsys::Painter::fromPng(path);
    return p ? p->image() : winsys::Image{};
}

static const decorationsdf& pictures() {
    if (!decorations.loaded) {
        decorations.loaded = true;
        decorations.close = load_image(getImageFromName("close_button"));
        decorations.resize = load_image(getImageFromName("resize_indicator"));
        decorations.left = load_image(getImageFromName("leftArrow"));
        decorations.right = load_image(getImageFromName("rightArrow"));
    }
    return decorations;
}

// An image centred in a rectangle; false when there is none.
static bool draw_centred(winsys::Painter& p, const winsys::Image& img, const winsys::Rect& r) {
    if (img.width <= 0) return false;
    p.drawImage(img, r.x + std::floor((r.w - img.width) / 2), r.y + std::floor((r.h - img.height) / 2));
    return true;
}

static void paint_button(const MenuButton& b, winsys::Painter& p, const winsys::Rect& r, bool pressed) {
    const double g = pressed ? 0.82 : b.enabled ? 0.98 : 0.9;
    p.setColor(g, g, g);
    p.fillRect(r);
    p.setColor(0.68, 0.68, 0.68);
    p.setLineWidth(1);
    p.rect({r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1});
    p.stroke();
    if (!draw_centred(p, b.image, r)) {
        p.setFont("DejaVu Sans", 7);
        p.setColor(b.enabled ? 0.1 : 0.55, b.enabled ? 0.1 : 0.55, b.enabled ? 0.1 : 0.55);
        p.drawText(r.x + 2, r.y + 9, b.icon.substr(0, 6));
    } else if (!b.enabled) {
        // A switched-off button is washed out.
        p.setColor(0.9, 0.9, 0.9, 0.6);
        p.fillRect(r);
    }
    if (b.menu) {
        // The menu triangle of a regular-size button.
        p.setColor(0, 0, 0, 0.75);
        p.polygon({{r.x + r.w - 8, r.y + r.h - 6}, {r.x + r.w - 2, r.y + r.h - 6}, {r.x + r.w - 5, r.y + r.h - 3}});
        p.fill();
    }
}

// The title strip with its close widget, the box of buttons with its arrows, the disclosure
// button, the status row and the resize corner.
static void paint(MainToolbarController& c, winsys::Painter& p, int pressed) {
    const double W = canvas_w(c), H = canvas_h(c);
    const decorationsdf& pics = pictures();
    p.clear(0.93, 0.93, 0.93);
    // The strip: a gradient from white 0.764 at the top to 0.596 at the bottom, its right edge
    // a line of the shadow colour.
    const int steps = std::max(1, static_cast<int>(H));
    for (int i = 0; i < steps; i++) {
        const double g = 0.764 + (0.596 - 0.764) * i / std::max(1, steps - 1);
        p.setColor(g, g, g);
        p.fillRect({0, double(i), 12, 1});
    }
    p.setColor(0.55, 0.55, 0.55);
    p.fillRect({12, 0, 1, H});
    if (!draw_centred(p, pics.close, c.closeRect())) {
        p.setColor(0.45, 0.45, 0.45);
        p.ellipse(c.closeRect());
        p.fill();
    }
    c.tileBox();
    const winsys::Rect clip = c.clipRect();
    p.save();
    p.clip(clip);
    for (int tag = 1; tag <= TOOLBAR_BUTTONS; tag++) {
        const winsys::Rect r = c.shownButtonRect(tag);
        if (r.x + r.w <= clip.x || r.x >= clip.x + clip.w) continue;
        paint_button(c.buttons[tag - 1], p, r, pressed == tag);
    }
    p.restore();
    if (c.box.scrollersNeeded(c.boxRect().w))
        for (bool left : {true, false}) {
            const winsys::Rect r = c.arrowRect(left);
            const bool on = left ? c.box.leftEnabled() : c.box.rightEnabled();
            p.setColor(0.86, 0.86, 0.86);
            p.fillRect(r);
            p.setColor(0.6, 0.6, 0.6);
            p.rect({r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1});
            p.stroke();
            if (!draw_centred(p, left ? pics.left : pics.right, r)) {
                const double cx = r.x + r.w / 2, cy = r.y + r.h / 2;
                p.setColor(0, 0, 0);
                if (left) p.polygon({{cx - 3, cy}, {cx + 3, cy - 4}, {cx + 3, cy + 4}});
                else p.polygon({{cx + 3, cy}, {cx - 3, cy - 4}, {cx - 3, cy + 4}});
                p.fill();
            }
            if (!on) {
                p.setColor(0.86, 0.86, 0.86, 0.6);
                p.fillRect(r);
            }
        }
    // The disclosure button: a triangle pointing down while the status row shows, right while
    // it is hidden.
    const winsys::Rect d = c.disclosureRect();
    p.setColor(0.35, 0.35, 0.35);
    if (c.disclosure) p.polygon({{d.x + 1.5, d.y + 3}, {d.x + d.w - 1.5, d.y + 3}, {d.x + d.w / 2, d.y + d.h - 2}});
    else p.polygon({{d.x + 3, d.y + 1.5}, {d.x + 3, d.y + d.h - 1.5}, {d.x + d.w - 2, d.y + d.h / 2}});
    p.fill();
    if (c.disclosure) {
        if (c.progressShown) {
            p.setColor(0.7, 0.7, 0.7);
            p.fillRect({BOX_X + 2, 38, W - BOX_X - 30, 10});
            p.setColor(0.2, 0.4, 0.8);
            p.fillRect({BOX_X + 2, 38, c.progressIndeterminate ? 60 : (W - BOX_X - 30) * c.progressValue / 40, 10});
        } else {
            p.save();
            p.clip({BOX_X, 34, std::max(0.0, W - BOX_X - 12), H - 34});
            p.setColor(0, 0, 0);
            p.setFont("DejaVu Sans", 10);
            p.drawText(BOX_X + 2, 37, c.status);
            p.restore();
        }
    }
    if (!draw_centred(p, pics.resize, c.resizeRect())) {
        p.setColor(0.5, 0.5, 0.5);
        const winsys::Rect r = c.resizeRect();
        for (double k : {2.0, 5.0, 8.0}) p.strokeLine(r.x + k, r.y + 9, r.x + 9, r.y + k);
    }
}

void setupMainToolbar() {
    winsys::App* a = winsys::app();
    if (!a || shared_ref()) return;
    winsys::Window* w = a->createWindow(TOOLBAR_TITLE, winsys::WindowKind::borderless, {0, 0, 437, 55});
    // The panel is clicked, never typed into: the keyboard stays with the window that had it.
    w->setCanBecome(false, false);
    shared_ref() = std::make_unique<MainToolbarController>(w);
    shared_ref()->canvas = a->createCanvas(w);
    MainToolbarController* c = shared_ref().get();
    // Each button's picture, from the icon file of its name and the regular size.
    for (MenuButton& b : c->buttons) b.image = load_image(icon_path(b.icon, 24));
    c->canvas->draw = [c](winsys::Painter& p) { paint(*c, p, c->pressedButton()); };
    c->canvas->onMouse = [c](const winsys::MouseEvent& m) { c->mouse(m); };
    c->canvas->toolTipAt = [c](double x, double y) { return c->toolTipAt(x, y); };
    c->canvas->onResize = [c] {
        c->tileBox();
        c->canvas->invalidate();
    };
    c->minSize = {0, 0, 120, 55};
    c->setupWindow();
    c->hideOnCloseBox();
    w->setAlpha(0.9999);
    c->curstat.clear();
    // The log button opens its menu at once.
    c->button(4)->delay = 0;
    c->adjustSize();
    c->drawStatus(nullptr);
}

void close_toolbar() { shared_ref().reset(); }

void drawstatus(const char* text) {
    if (shared_ref()) shared_ref()->drawStatus(text);
}

std::string getcurstat() { return shared_ref() ? shared_ref()->curstat : std::string(); }

void enable_toolbar_button(long tag, int on) {
    if (shared_ref()) shared_ref()->setEnabled(static_cast<int>(tag), on != 0);
}

}  // namespace dorir::shell
