// The window controller base (see wincontroller.h).
#include "shell/wincontroller.h"

#include <algorithm>
#include <cmath>

#include "engine/base/reset.h"
#include "engine/kernel/prefs.h"

namespace dorir::shell {

static std::vector<WindowController*> controllers;  // live controllers, in creation order
static const resetter reset_here({controllers});

const char* defaultCFixedFontName() { return WindowController::defaultFixedFontName(); }

const std::vector<WindowController*>& WindowController::all() { return controllers; }

WindowController::WindowController(winsys::Window* w) : win_(w) { controllers.push_back(this); }

WindowController::~WindowController() {
    controllers.erase(std::remove(controllers.begin(), controllers.end(), this), controllers.end());
    if (winsys::Window* w = window()) {
        w->didMoveOrResize = nullptr;
        if (hides_) w->shouldClose = nullptr;
    }
}

winsys::Window* WindowController::window() const {
    winsys::App* a = winsys::app();
    if (!a || !win_) return nullptr;
    for (winsys::Window* w : a->windows())
        if (w == win_) return win_;
    return nullptr;
}

// An integer of the store from a double: truncated toward zero, kept inside int's range.
static int trunc_int(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

void WindowController::setupWindow() {
    winsys::Window* w = window();
    if (!w) return;
    std::string t = w->title();
    // A title that does not fit 255 bytes, or is no valid text, leaves the section as it was.
    if (t.size() <= 255 && valid_utf8(t) && t.find('\0') == std::string::npos) win_name_ = t;
    visibility_ = 0;
    readPreferences();
    w->didMoveOrResize = [this](const winsys::Rect& layer) {
        // The frame kept (and saved) is the one a maximised window goes back to.
        winsys::Window* win = window();
        if (!win || !win->maximized()) followFrame(layer);
        windowDidMoveOrResize(layer);
    };
    applyWindowSettings();
}

void WindowController::followFrame(const winsys::Rect& layer) { location_ = from_layer(layer); }

void WindowController::setupDefaults() { location_ = {0, 0, -1, -1}; }

void WindowController::readPreferences() {
    setupDefaults();
    dflt_ = location_;
    if (location_.w == -1) {
        has_prefs_ = false;
        return;
    }
    has_prefs_ = true;
    const char* s = win_name_.c_str();
    Rect r;
    r.x = prefgetnint(s, "x", trunc_int(location_.x));
    r.y = prefgetnint(s, "y", trunc_int(location_.y));
    r.w = prefgetnint(s, "width", trunc_int(location_.w));
    r.h = prefgetnint(s, "height", trunc_int(location_.h));
    location_ = sane_frame(r, dflt_);
    if (visibility_ != -1) visibility_ = prefgetnint(s, "visible", visibility_) ? 1 : 0;
}

void WindowController::savePreferences() {
    winsys::Window* w = window();
    if (!has_prefs_) return;
    const char* s = win_name_.c_str();
    prefsavenint(s, "x", trunc_int(location_.x));
    prefsavenint(s, "y", trunc_int(location_.y));
    prefsavenint(s, "width", trunc_int(location_.w));
    prefsavenint(s, "height", trunc_int(location_.h));
    if (visibility_ != -1) prefsavenint(s, "visible", w && w->visible() ? 1 : 0);
}

void WindowController::applyWindowSettings() {
    winsys::Window* w = window();
    if (!w) return;
    // The window keeps its visibility and is placed where it stands: one taken off the screen
    // and shown again at once can be left off it by a window manager, while the program takes
    // it for shown.
    bool was_visible = w->visible();
    if (location_.w != -1) {
        // Placing the window must not feed back into location through the move hook.
        Rect keep = location_;
        w->setFrame(to_layer(location_));
        location_ = keep;
    }
    if (was_visible)
        if (winsys::App* a = winsys::app()) a->makeKeyAndFront(w);
}

void WindowController::showWindow(bool show) {
    winsys::Window* w = window();
    if (!w) return;
    if (show) {
        if (winsys::App* a = winsys::app()) a->makeKeyAndFront(w);
    } else {
        w->hide();
    }
}

void WindowController::hideOnCloseBox() {
    winsys::Window* w = window();
    if (!w) return;
    hides_ = true;
    w->shouldClose = [this] {
        winsys::Window* win = window();
        if (!win) return true;
        // The key and main window move on as they do when a window closes.
        if (winsys::App* a = winsys::app(); a && a->windowWillClose) a->windowWillClose(win);
        win->hide();
        return false;
    };
}

void WindowController::performClose() {
    if (winsys::Window* w = window(); w && w->visible()) w->closeBox();
}

void WindowController::erasePreferencesForWindowName(const char* name) {
    for (const char* key : {"x", "y", "width", "height", "visible"}) prefsave(prefH, name, key, nullptr);
}

}  // namespace dorir::shell
