// The parts of the window-system layer every backend shares: the window list with the key and
// main window, timers, modal sessions, the paint guard and the pump's one pass.
#include "winsys/winsys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/base/reset.h"

namespace dorir::winsys {

bool intersects(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Installed by the program before the engine starts; like the engine's other hooks filled at
// load time it is not reset.
static App* current = nullptr;
void (*hook_guard)(const std::function<void()>& call) = nullptr;
static int next_window_id = 1;

// The backend stays installed across an engine reset, like the engine's other loaded hooks;
// window numbers start again.
static const resetter reset_here({next_window_id});

App* app() { return current; }
void set_app(App* a) { current = a; }

void paint_pump_refused() {
#ifndef NDEBUG
    std::fputs("winsys: a paint callback pumped events\n", stderr);
    std::abort();
#endif
}

// ---- windows ---------------------------------------------------------------------------------

Window::Window(WindowKind kind) : kind_(kind), id_(next_window_id++) {}
// A window that goes leaves no pointer to itself behind: not in its parent's sheets, not as
// its sheets' parent.
Window::~Window() {
    if (sheet_parent_) std::erase(sheet_parent_->sheets_, this);
    for (Window* s : sheets_) s->sheet_parent_ = nullptr;
}
TextView::~TextView() = default;
void TextView::beep() {
    if (App* a = app()) a->beep();
}
Rect TextView::visibleRect() const {
    Window* w = window();
    if (!w) return {};
    const Rect f = w->frame();
    return {w->insetLeft(), w->insetTop(), std::max(0.0, f.w - w->insetLeft() - w->insetRight()),
            std::max(0.0, f.h - w->titlebarHeight() - w->insetTop() - w->insetBottom())};
}
void TextView::copy() {
    App* a = app();
    if (!a || selEnd() <= selStart()) return;
    a->setClipboardText(text().substr(selStart(), selEnd() - selStart()));
}
void TextView::cut() {
    if (selEnd() <= selStart()) return;
    copy();
    if (shouldChange && !shouldChange("")) return;
    insert("");
    if (onSelectionChanged) onSelectionChanged();
}
void TextView::paste() {
    App* a = app();
    if (!a) return;
    const std::string t = a->clipboardText();
    if (shouldChange && !shouldChange(t)) return;
    insert(t);
    if (onSelectionChanged) onSelectionChanged();
}
Canvas::~Canvas() = default;

void Window::notifyFrame() {
    if (didMoveOrResize) didMoveOrResize(frame());
}

void Window::close() {
    // Marked first: a hook that closes the window again finds it closing.
    if (closed_) return;
    closed_ = true;
    App* a = app();
    // Its sheets close before it, the last one begun first; a sheet itself ends.
    const std::vector<Window*> sheets = sheets_;
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) (*it)->close();
    if (a) a->endSheet(this);
    if (a && a->windowWillClose) a->windowWillClose(this);
    // A copy runs: the hook may set the window's hooks anew.
    if (std::function<void()> hook = willClose) hook();
    hide();
    if (a) a->forget(this);
}

bool Window::refusesInput() const {
    if (!sheets_.empty()) return true;
    return sheet_parent_ && sheet_parent_->sheets_.back() != this;
}

void Window::detachSheet() {
    if (!is_sheet_) return;
    if (sheet_parent_) std::erase(sheet_parent_->sheets_, this);
    sheet_parent_ = nullptr;
    is_sheet_ = false;
    sheetEnded();
}

void Window::setContentInsets(double top, double bottom) {
    if (top == inset_top_ && bottom == inset_bottom_) return;
    inset_top_ = top;
    inset_bottom_ = bottom;
    insetsChanged();
}

void Window::setContentSideInsets(double left, double right) {
    if (left == inset_left_ && right == inset_right_) return;
    inset_left_ = left;
    inset_right_ = right;
    insetsChanged();
}

void Window::closeBox() {
    if (refusesInput()) {
        if (App* a = app()) a->beep();
        return;
    }
    if (App* a = app(); a && a->closeBoxPressed && !a->closeBoxPressed(this)) return;
    if (shouldClose && !shouldClose()) return;
    close();
}

// ---- the application -------------------------------------------------------------------------

App::~App() = default;

void App::adopt(Window* w) { windows_.push_back(w); }

void App::forget(Window* w) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
    if (key_ == w) key_ = nullptr;
    if (main_ == w) main_ = nullptr;
    if (modal_ == w) modal_ = nullptr;
    std::replace(modal_waits_.begin(), modal_waits_.end(), w, static_cast<Window*>(nullptr));
    dead_.push_back(w);
}

Window* App::findWindow(const std::string& title) const {
    for (Window* w : windows_)
        if (w->title() == title) return w;
    return nullptr;
}

// The window that takes the input for w: the last sheet standing on it, on that one's, ...
static Window* top_sheet(Window* w) {
    while (w->sheet()) w = w->sheet();
    return w;
}

void App::makeKey(Window* w) {
    if (!w || !w->canBecomeKey()) return;
    const bool was = key_ == w;
    key_ = w;
    w->raiseAndFocus();
    if (!was && w->didBecomeKey) w->didBecomeKey();
}

void App::makeMain(Window* w) {
    if (w && w->canBecomeMain()) main_ = w;
}

void App::makeKeyAndFront(Window* w) {
    if (!w) return;
    w->show();
    // The window moves to the front of the list, which is kept front to back.
    auto it = std::find(windows_.begin(), windows_.end(), w);
    if (it != windows_.end()) std::rotate(windows_.begin(), it, it + 1);
    // The keyboard goes to the sheet standing on the window, when there is one.
    makeKey(top_sheet(w));
    if (w->canBecomeMain()) main_ = w;
}

void App::activated(Window* w) {
    if (!w || std::find(windows_.begin(), windows_.end(), w) == windows_.end()) return;
    if (!w->canBecomeKey()) {
        // Activated by the window system all the same: the keyboard goes back to the key window.
        if (key_ && key_ != w && key_->visible()) key_->refocus();
        return;
    }
    // A window a sheet stands on leaves the keyboard with its sheet.
    Window* k = top_sheet(w);
    const bool was = key_ == k;
    auto it = std::find(windows_.begin(), windows_.end(), w);
    std::rotate(windows_.begin(), it, it + 1);
    key_ = k;
    if (w->canBecomeMain()) main_ = w;
    if (!was && k->didBecomeKey) k->didBecomeKey();
}

void App::beginModal(Window* w) {
    modal_ = w;
    modal_code_ = -1002;
}

void App::endModal() {
    modal_ = nullptr;
    modal_code_ = -1002;
}

void App::beginModalWait(Window* w) {
    modal_waits_.push_back(w);
    if (!w) return;
    Window* parent = key_ != w ? key_ : nullptr;
    if (!parent && main_ != w) parent = main_;
    modalWaitBegun(w, parent);
}

void App::endModalWait() {
    if (modal_waits_.empty()) return;
    Window* w = modal_waits_.back();
    modal_waits_.pop_back();
    if (w) modalWaitEnded(w);
}

void App::beginSheet(Window* sheet, Window* parent) {
    if (!sheet || sheet->closed_) return;
    // A parent that is the sheet, or stands on it, would make a ring.
    for (Window* p = parent; p; p = p->sheet_parent_)
        if (p == sheet) return;
    if (parent && parent->closed_) parent = nullptr;
    sheet->hide();
    sheet->detachSheet();
    sheet->is_sheet_ = true;
    sheet->sheet_parent_ = parent;
    if (parent) parent->sheets_.push_back(sheet);
    sheet->sheetBegun(parent);
    if (parent) {
        // Over the parent's top edge: the sheet's content begins where the parent's does,
        // centred across the parent.
        const Rect p = parent->frame();
        Rect f = sheet->frame();
        f.x = p.x + (p.w - f.w) / 2;
        f.y = p.y + parent->titlebarHeight() - sheet->titlebarHeight();
        sheet->setFrame(f);
    }
    makeKeyAndFront(sheet);
}

void App::endSheet(Window* sheet) {
    if (!sheet || !sheet->is_sheet_) return;
    Window* parent = sheet->sheet_parent_;
    const bool was_key = key_ == sheet;
    sheet->hide();
    sheet->detachSheet();
    if (!was_key) return;
    key_ = nullptr;
    // The input goes back to the parent, or to the sheet still standing on it.
    Window* next = parent ? top_sheet(parent) : nullptr;
    if (next && next->visible() && !next->closed_) makeKey(next);
}

int App::addTimer(int ms, bool repeat, std::function<void()> fn) {
    int id = next_timer_++;
    timers_.push_back({id, nowMs() + std::max(ms, 0), repeat ? std::max(ms, 1) : 0, std::move(fn)});
    return id;
}

void App::cancelTimer(int id) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [id](const timerdf& t) { return t.id == id; }),
                  timers_.end());
}

long long App::nextTimerDue() const {
    long long due = -1;
    for (const timerdf& t : timers_)
        if (due < 0 || t.due < due) due = t.due;
    return due;
}

bool App::fireDueTimer(long long now) {
    auto it = std::min_element(timers_.begin(), timers_.end(),
                               [](const timerdf& a, const timerdf& b) { return a.due < b.due; });
    if (it == timers_.end() || it->due > now) return false;
    std::function<void()> fn = it->fn;
    if (it->period > 0) {
        it->due = now + it->period;
    } else {
        timers_.erase(it);
    }
    guarded(fn);
    return true;
}

int App::alert(AlertKind kind, const std::string& message, const std::string& informative) {
    AlertSpec spec;
    spec.message = message;
    spec.info = informative;
    if (kind == AlertKind::question) {
        spec.style = AlertStyle::question;
        spec.buttons = {"Yes", "No"};
        spec.escape = 1;
        return runAlert(spec).button == 0 ? 0 : 1;
    }
    spec.style = kind == AlertKind::critical ? AlertStyle::critical : AlertStyle::informational;
    spec.buttons = {"OK"};
    runAlert(spec);
    return 0;
}

void App::pump(int wait_ms) {
    while (pumpOnce(wait_ms)) wait_ms = 0;
}

void App::releaseLater(std::function<void()> fn) { released_.push_back(std::move(fn)); }

void App::releaseDead() {
    while (!released_.empty() || !dead_.empty()) {
        std::vector<std::function<void()>> work;
        work.swap(released_);
        for (std::function<void()>& fn : work) fn();
        if (!released_.empty()) continue;
        std::vector<Window*> gone;
        gone.swap(dead_);
        for (Window* w : gone)
            owned_.erase(std::remove_if(owned_.begin(), owned_.end(),
                                        [w](const std::unique_ptr<Window>& p) { return p.get() == w; }),
                         owned_.end());
    }
}

bool App::pumpOnce(int wait_ms) {
    if (paint_depth_ > 0) {
        paint_pump_refused();
        return false;
    }
    // What closed during the last passes goes now, when no call of the window system into the
    // program is running: a modal loop that a click runs pumps inside that click, whose window
    // and controls must stay until it has returned.
    if (dispatch_depth_ == 0) releaseDead();
    struct depthdf {
        int& d;
        explicit depthdf(int& x) : d(x) { d++; }
        ~depthdf() { d--; }
    } inside(dispatch_depth_);
    if (fireDueTimer(nowMs())) return true;
    long long due = nextTimerDue();
    int wait = wait_ms;
    if (due >= 0) wait = static_cast<int>(std::clamp<long long>(due - nowMs(), 0, wait_ms));
    if (dispatchNative(wait)) return true;
    return fireDueTimer(nowMs());
}

}  // namespace dorir::winsys
