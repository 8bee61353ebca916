// The main toolbar (see toolbar.h). The window is a canvas painted from the model: a row of
// twelve buttons and, when the status row is shown, the status line (or the progress bar).
#include "shell/toolbar.h"

#include <algorithm>
#include <climits>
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
#include "winsys/painter.h"

namespace dorir::shell {

// Made at start-up, after the controller list it joins, so that it goes before that list.
static std::unique_ptr<MainToolbarController>& shared_ref() {
    static std::unique_ptr<MainToolbarController> p;
    return p;
}
static void release() { shared_ref().reset(); }
static const resetter reset_here({}, release);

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

std::string icon_path(const std::string& name, int size) {
    std::string path;
    return srchado((name + std::to_string(size)).c_str(), "png", 1, &path) ? path : "";
}

// ---- the controller ----------------------------------------------------------------------------

MainToolbarController::MainToolbarController(winsys::Window* w) : WindowController(w) {
    for (int i = 0; i < TOOLBAR_BUTTONS; i++) {
        buttons[i].tag = i + 1;
        buttons[i].icon = icon_names[i];
        buttons[i].tooltip = icon_names[i];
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
    minSize = {0, 0, 0, h};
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

// Buttons of 32 x 28 points from the left, 4 apart; the status row below them.
winsys::Rect MainToolbarController::buttonRect(int tag) { return {4.0 + (tag - 1) * 36, 3, 32, 28}; }

int MainToolbarController::buttonAt(double x, double y) {
    for (int tag = 1; tag <= TOOLBAR_BUTTONS; tag++) {
        winsys::Rect r = buttonRect(tag);
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return tag;
    }
    return 0;
}

// The canvas stays with its window: it no longer draws or hands the mouse to this controller.
MainToolbarController::~MainToolbarController() {
    if (hold_timer_)
        if (winsys::App* a = winsys::app()) a->cancelTimer(hold_timer_);
    // Only while its window is there (the application may have gone first).
    if (canvas && window()) {
        canvas->draw = nullptr;
        canvas->onMouse = nullptr;
    }
}

// The menu opens just below the button's lower-left corner.
void MainToolbarController::openMenu(int tag) {
    MenuButton* b = button(tag);
    winsys::MenuSpec m;
    if (!b || !b->press(b->delay, &m)) return;
    winsys::Rect r = buttonRect(tag);
    winsys::popup_menu(m, window(), r.x - 1, r.y + r.h + 2);
}

void MainToolbarController::mouse(const winsys::MouseEvent& m) {
    winsys::App* a = winsys::app();
    if (m.button != 1) return;
    if (m.kind == winsys::MouseKind::down) {
        int tag = buttonAt(m.x, m.y);
        MenuButton* b = button(tag);
        if (!b || !b->enabled) return;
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
    if (m.kind != winsys::MouseKind::up || !pressed_) return;
    int tag = pressed_;
    pressed_ = 0;
    if (hold_timer_ && a) a->cancelTimer(hold_timer_);
    hold_timer_ = 0;
    // Released away from the button: nothing happens.
    MenuButton* b = button(tag);
    winsys::MenuSpec none;
    if (b && buttonAt(m.x, m.y) == tag) b->press(0, &none);
}

// The buttons from the left; the status row below them.
static void paint(MainToolbarController& c, winsys::Painter& p) {
    p.clear(0.93, 0.93, 0.93);
    p.setFont("DejaVu Sans", 7);
    for (int i = 0; i < TOOLBAR_BUTTONS; i++) {
        const MenuButton& b = c.buttons[i];
        winsys::Rect r = MainToolbarController::buttonRect(i + 1);
        double x = r.x, y = r.y;
        p.setColor(b.enabled ? 0.98 : 0.88, b.enabled ? 0.98 : 0.88, b.enabled ? 0.98 : 0.88);
        p.fillRect({x, y, 32, 28});
        p.setColor(0.6, 0.6, 0.6);
        p.setLineWidth(1);
        p.rect({x + 0.5, y + 0.5, 31, 27});
        p.stroke();
        p.setColor(b.enabled ? 0.1 : 0.55, b.enabled ? 0.1 : 0.55, b.enabled ? 0.1 : 0.55);
        p.drawText(x + 2, y + 17, b.icon.substr(0, 6));
        if (b.menu) {
            // The triangle of a button with a menu.
            p.setColor(0, 0, 0, 0.75);
            p.polygon({{x + 24, y + 22}, {x + 30, y + 22}, {x + 27, y + 25}});
            p.fill();
        }
    }
    if (!c.disclosure) return;
    if (c.progressShown) {
        p.setColor(0.7, 0.7, 0.7);
        p.fillRect({4, 36, 300, 12});
        p.setColor(0.2, 0.4, 0.8);
        p.fillRect({4, 36, c.progressIndeterminate ? 60 : 300 * c.progressValue / 40, 12});
        return;
    }
    p.setColor(0, 0, 0);
    p.setFont("DejaVu Sans", 10);
    p.drawText(6, 47, c.status);
}

void setupMainToolbar() {
    winsys::App* a = winsys::app();
    if (!a || shared_ref()) return;
    winsys::Window* w = a->createWindow(TOOLBAR_TITLE, winsys::WindowKind::floating, {0, 0, 437, 77});
    shared_ref() = std::make_unique<MainToolbarController>(w);
    shared_ref()->canvas = a->createCanvas(w);
    MainToolbarController* c = shared_ref().get();
    c->canvas->draw = [c](winsys::Painter& p) { paint(*c, p); };
    c->canvas->onMouse = [c](const winsys::MouseEvent& m) { c->mouse(m); };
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

void getcurstat(char* buf) {
    copyz(buf, 499, shared_ref() ? shared_ref()->curstat : std::string());
}

void enable_toolbar_button(long tag, int on) {
    if (shared_ref()) shared_ref()->setEnabled(static_cast<int>(tag), on != 0);
}

}  // namespace dorir::shell
