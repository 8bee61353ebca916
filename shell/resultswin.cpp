// The text-window controllers and the Results window (see resultswin.h).
#include "shell/resultswin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/reset.h"
#include "engine/kernel/logs.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/settings_standin.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "shell/hlwords.h"
#include "shell/kvutil.h"
#include "shell/toolbarwin.h"
#include "shell/viewerwin.h"

namespace dorir::shell {

using winsys::Point;

// ---- the shared controller ---------------------------------------------------------------------

WinInfoWindowController::WinInfoWindowController(winsys::Window* w, winsys::Canvas* canvas)
    : WindowController(w), view_(std::make_unique<WinInfoView>(canvas)) {}

// The snap timer's callback captures this controller, so a pending timer is cancelled before the
// object goes away. The record's back pointer is cleared only if it still names this controller,
// since another one may have taken the record over in the meantime.
WinInfoWindowController::~WinInfoWindowController() {
    if (snap_timer_)
        if (winsys::App* a = winsys::app()) a->cancelTimer(snap_timer_);
    if (wi_ && wi_->controller == this) wi_->controller = nullptr;
    view_.reset();
}

// The row and column counts are read before the font changes, because the new cell size would
// alter them; the window is then resized to show the same counts. Size 5 is the floor: from 6 the
// text goes to 5, from 5 nothing happens.
void WinInfoWindowController::makeTextSmallerAction() {
    if (!wi_) return;
    int rows = view_->numRows(), cols = view_->numCols();
    fontdf f = fontInstance();
    if (f.size - 1 < 5) return;
    f.size -= 1;
    setFontInstance(f);
    view_->resetFont(f);
    resizeUsingRows(rows, cols);
}

void WinInfoWindowController::makeTextBiggerAction() {
    if (!wi_) return;
    int rows = view_->numRows(), cols = view_->numCols();
    fontdf f = fontInstance();
    f.size += 1;
    setFontInstance(f);
    view_->resetFont(f);
    resizeUsingRows(rows, cols);
}

// The window's frame beyond the visible text: title bar, status bar and scroll bar (the canvas
// fills the rest of the window).
static void extras(const winsys::Window* w, const WinInfoView*, double* ew, double* eh) {
    *ew = SCROLLBAR_W;
    *eh = w->titlebarHeight() + STATUSBAR_H + w->insetTop() + w->insetBottom();
}

// The reverse of getConstrainedWindowSize: it turns a count of cells into a frame, adding the
// margins and the parts of the window outside the text. It does nothing until a record is
// attached, as the cell sizes come from there.
void WinInfoWindowController::resizeUsingRows(int rows, int cols) {
    winsys::Window* w = window();
    if (!w || !wi_) return;
    double ew, eh;
    extras(w, view_.get(), &ew, &eh);
    winsys::Rect f = w->frame();
    f.w = wi_->xmargin + cols * wi_->charwidth + ew;
    f.h = wi_->ymargin + rows * wi_->lineheight + eh;
    w->setFrame(f);   // the top edge stays where it was
}

void WinInfoWindowController::readPreferences() {
    WindowController::readPreferences();
    if (type_ == 0 || type_ == 1) {
        // Addressed through wins by type and not through wi_, so the colours can be read before
        // setup has attached the record to this controller.
        wi_open_colors(&wins[type_]);
        wi_copyscheme(&wins[type_]);
    }
}

void WinInfoWindowController::resetToDefaults() {
    if (!wi_) return;
    wi_init_schemes(wi_);
    wi_default_colors(wi_);
    wi_memcpyscheme(wi_);
    wi_resetfont(wi_);
    applyWindowSettings();
}

// Rounds a proposed frame to the nearest whole cells. With cells 7 wide, a margin of 3 and 560
// left after the scroll bar, (560 - 3) / 7 is 79.57, which gives 80 columns and a text width of
// 563. The proposal comes back unchanged while there is no record or its cell sizes are not
// positive, which also keeps the divisions from dividing by zero.
Point WinInfoWindowController::getConstrainedWindowSize(Point proposed) const {
    winsys::Window* w = window();
    if (!w || !wi_ || wi_->charwidth <= 0 || wi_->lineheight <= 0) return proposed;
    double ew, eh;
    extras(w, view_.get(), &ew, &eh);
    double cols = (proposed.x - ew - wi_->xmargin) / wi_->charwidth;
    Point r;
    r.x = wi_->xmargin + wi_->charwidth * static_cast<int>(cols + 0.5) + ew;
    r.y = wi_->lineheight * static_cast<int>((proposed.y - eh) / wi_->lineheight + 0.5) + eh;
    // A proposal smaller than the window's fixed parts would give a negative count of cells; the
    // result never goes below those parts.
    r.x = std::max(r.x, ew);
    r.y = std::max(r.y, eh);
    return r;
}

// The frame is set only when rounding changed it, so a window already on whole cells causes no
// further frame change; the view is redrawn either way.
void WinInfoWindowController::constrainWindowSize() {
    winsys::Window* w = window();
    if (!w || !wi_) return;
    winsys::Rect f = w->frame();
    Point s = getConstrainedWindowSize({f.w, f.h});
    if (s.x != f.w || s.y != f.h) {
        f.w = s.x;
        f.h = s.y;
        w->setFrame(f);
    }
    view_->setNeedsDisplay();
}

Point WinInfoWindowController::windowWillResize(Point proposed) {
    if (!wi_) return proposed;
    // Noted before the new size takes effect, because the layout for that size changes the largest
    // scroll value. windowDidResize uses it to keep the Results window at its last line.
    scrollEnd_ = view_->scrollValue() >= view_->maxScrollValue();
    return getConstrainedWindowSize(proposed);
}

// Resizes to whole cells in one step. Negative sizes count as 0.
void WinInfoWindowController::userResize(double w, double h) {
    winsys::Window* win = window();
    if (!win) return;
    Point s = windowWillResize({std::max(0.0, w), std::max(0.0, h)});
    winsys::Rect f = win->frame();
    f.w = s.x;
    f.h = s.y;
    // While this flag is set, windowDidMoveOrResize lays the record out but neither starts a snap
    // nor calls windowDidResize, so a frame change made here cannot set off another one.
    // windowDidResize is then called once, below.
    resizing_ = true;
    view_->setLiveResize(true);
    win->setFrame(f);
    view_->setLiveResize(false);
    resizing_ = false;
    windowDidResize();
}

void WinInfoWindowController::windowDidResize() {
    // Only the Results window (type 0) follows its end. The document bounds are renewed first so
    // that the scroll goes to the end of the new layout, and the flag is cleared so that a later
    // resize decides afresh.
    if (type_ == 0 && scrollEnd_) {
        view_->setupDocumentBounds();
        view_->scrollTo(view_->maxScrollValue());
        scrollEnd_ = false;
    } else {
        view_->setupScroll();
    }
    winsys::Window* w = window();
    if (w && w->visible() && wi_) {
        char b[64];
        // Columns come first, so 80 columns by 24 rows reads "80 x 24".
        std::snprintf(b, sizeof b, "%d x %d", view_->numCols(), view_->numRows());
        status_window_show(w, b);
    }
}

// Every change of the frame: the record is laid out for the new visible size. A size the user
// gave that is not on whole rows and columns is snapped once the toolkit's resize is over.
void WinInfoWindowController::windowDidMoveOrResize(const winsys::Rect& layer) {
    // Without a record there is nothing to lay out. The find bar is placed before the size
    // comparison, so it is laid out after a mere move too.
    if (!wi_) return;
    if (findbar_) findbar_->layout(layer.w, layer.h - (window() ? window()->titlebarHeight() : 0));
    bool resized = layer.w != last_w_ || layer.h != last_h_;
    last_w_ = layer.w, last_h_ = layer.h;
    if (!resized) return;
    // An earlier true is kept: a snap changes the frame a second time, and by then the first
    // layout may have moved the view off its end. It is sampled before wi_winreinit lays the
    // record out again.
    if (!resizing_) scrollEnd_ = scrollEnd_ || view_->scrollValue() >= view_->maxScrollValue();
    wi_winreinit(wi_, view_->visibleHeight(), view_->visibleWidth());
    view_->setupDocumentBounds();
    view_->setNeedsDisplay();
    if (resizing_) return;
    // The size the window manager gives a maximised window stands: snapped, the window would
    // leave that state and run off the screen.
    if (winsys::Window* w = window(); w && w->maximized()) {
        windowDidResize();
        return;
    }
    Point s = getConstrainedWindowSize({layer.w, layer.h});
    winsys::App* a = winsys::app();
    if ((s.x != layer.w || s.y != layer.h) && a && !snap_timer_) {
        // The snap waits for a timer of zero delay and does not change the frame from within this
        // notification. A nonzero snap_timer_ means one is already waiting, so a run of size
        // changes queues a single snap, which reads the frame as it stands when it fires.
        snap_timer_ = a->addTimer(0, false, [this] {
            snap_timer_ = 0;
            // The window may have been maximised while the timer waited, so the state is tested
            // again.
            if (winsys::Window* w = window(); w && !w->maximized()) userResize(w->frame().w, w->frame().h);
        });
    } else if (s.x == layer.w && s.y == layer.h) {
        windowDidResize();
    }
}

// ---- the Results window ------------------------------------------------------------------------

struct resultsdf {
    // Set by the constructor and cleared by the destructor; null means there is no Results window,
    // and the static entry points test for that. The font and transparency beside it live outside
    // the controller, so font_for_type can answer without a window.
    ResultsWindowController* shared = nullptr;
    fontdf font{WindowController::defaultFixedFontName(), WindowController::defaultFontSize()};
    double transparency = 1.0;
};
static resultsdf results;
static const resetter reset_here({results});

ResultsWindowController::ResultsWindowController(winsys::Window* w, winsys::Canvas* c)
    : WinInfoWindowController(w, c), canvas(c) {
    // Type 0 ties the controller to wins[0] when preferences are read and makes windowDidResize
    // follow the end of the text.
    type_ = 0;
    results.shared = this;
}

ResultsWindowController::~ResultsWindowController() {
    if (results.shared == this) results.shared = nullptr;
    // The record's pointer to the find bar is cleared before the bar is destroyed, and the bar
    // goes before the root control it was built on.
    if (wi_) wi_->findbar = nullptr;
    findbar_.reset();
    root_.reset();
    if (wi_ == &wins[0]) {
        // The scroll buffer belongs to the global record, which outlives this controller. The null
        // pointer makes a later setup open a new buffer.
        std::free(wins[0].cb);
        wins[0].cb = nullptr;
    }
}

ResultsWindowController* ResultsWindowController::sharedInstance() { return results.shared; }
double ResultsWindowController::transparency() { return results.transparency; }
void ResultsWindowController::setTransparency(double t) {
    results.transparency = t;
    if (results.shared) results.shared->view()->setTransparency(t);
}

fontdf ResultsWindowController::fontInstance() const { return results.font; }

// The font is stored even when no window exists; the view is told only once a record is attached.
void ResultsWindowController::setFontInstance(const fontdf& f) {
    if (f == results.font) return;
    results.font = f;
    if (results.shared && results.shared->wi_) results.shared->view()->setFont(f);
}

// Sets the stored values only; applyWindowSettings carries font and transparency to the view.
void ResultsWindowController::setupDefaults() {
    results.font = {defaultFixedFontName(), defaultFontSize()};
    results.transparency = 1.0;
    // 79 columns of the default font, the terminal's line size.
    location_ = flip_rect({264, 506, 571, 427}, menubar_screen().h);
    visibility_ = -1;
}

// The transparency passed in serves as the default when the store has none, so the caller must set
// it beforehand. It is stored in percent and kept between 0.1 and 1.0: 5 reads as 0.1, 150 as 1.0.
void read_font_prefs(const char* sec, fontdf* font, double* transparency) {
    char name[PREF_TEXT_MAX + 1] = {};
    if (prefH) prefget(prefH, sec, "cfontname", "", name, sizeof name);
    name[255] = 0;
    std::string fname = name[0] ? name : WindowController::defaultFixedFontName();
    const int dflt = static_cast<int>(WindowController::defaultFontSize());
    int size = prefgetnint(sec, "fontsize", dflt);
    // A size below the smallest the window allows reads as the default.
    if (size < 5 || size > 200) size = dflt;
    // A size chosen for a missing font is dropped with it, so the default family appears at its
    // default size.
    if (!font_exists(fname)) {
        fname = WindowController::defaultFixedFontName();
        size = dflt;
    }
    *font = {fname, double(size)};
    int pct = prefgetnint(sec, "transparency", static_cast<int>(100 * *transparency));
    double t = pct / 100.0;
    *transparency = t > 0.1 ? std::min(t, 1.0) : 0.1;
}

void save_font_prefs(const char* sec, const fontdf& font, double transparency) {
    prefsavenint(sec, "fontsize", static_cast<int>(font.size));
    std::string n = font.name.substr(0, 255);
    prefsave(prefH, sec, "cfontname", n.c_str());
    // The added 0.005 makes the cast round to the nearest percent. 0.29 * 100 can come out just
    // under 29 and would be cut to 28; with the addition it is about 29.5 and gives 29.
    prefsavenint(sec, "transparency", static_cast<int>((transparency + 0.005) * 100));
}

void ResultsWindowController::readPreferences() {
    WinInfoWindowController::readPreferences();
    read_font_prefs(winName().c_str(), &results.font, &results.transparency);
}

void ResultsWindowController::savePreferences() {
    WinInfoWindowController::savePreferences();
    save_font_prefs(winName().c_str(), results.font, results.transparency);
}

// Before setup there is no record, so only the base class's settings are applied; setup hands the
// font and transparency to the view itself.
void ResultsWindowController::applyWindowSettings() {
    WindowController::applyWindowSettings();
    if (!wi_) return;
    view_->resetFont(results.font);
    view_->setTransparency(results.transparency);
    view_->setNeedsDisplay();
}

// Attaches wins[0] to the window. It can run again: an existing scroll buffer and find bar are
// kept.
void ResultsWindowController::setup() {
    wininfodf* wi = &wins[0];
    wi_ = wi;
    wi->controller = this;
    wi_open_colors(wi);
    wi_copyscheme(wi);
    if (!wi->cb) {
        wi->cb = circbufopen(scrollbufsize, nullptr);
        // If the configured size cannot be opened, a buffer of 10000 is tried.
        if (!wi->cb) wi->cb = circbufopen(10000, nullptr);
    }
    wi->useib = 0;
    wi->xmargin = 3;
    wi->ymargin = 0;
    // The find bar at the bottom of the window, as the viewers have it.
    if (winsys::Window* w = window(); w && !root_) {
        root_ = winsys::createRootControl(w);
        findbar_ = std::make_unique<FindBar>(root_.get(), wi, view_.get(), nullptr);
        findbar_->layout(w->frame().w, w->frame().h - w->titlebarHeight());
    }
    // Records the present frame so that windowDidMoveOrResize compares against it and does not
    // take a later move for a resize. It is taken again below, after constrainWindowSize may have
    // changed the frame.
    if (winsys::Window* w = window()) last_w_ = w->frame().w, last_h_ = w->frame().h;
    // Record and font reach the view before constrainWindowSize, which needs the cell sizes to
    // round by.
    view_->setWinInfo(wi, results.font);
    view_->setTransparency(results.transparency);
    // Whole rows and columns from the start: a frame stored (or the default) without the menu
    // bar that a window system puts into the window would cut the last row in half.
    constrainWindowSize();
    if (winsys::Window* w = window()) last_w_ = w->frame().w, last_h_ = w->frame().h;
}

// With defaults false the current settings are just applied again; with true the stored font,
// transparency, place and colours are replaced first.
void ResultsWindowController::resetUsingDefaults(bool defaults) {
    ResultsWindowController* c = results.shared;
    if (!c) return;
    if (defaults) {
        c->setupDefaults();
        wi_init_schemes(&wins[0]);
        wi_default_colors(&wins[0]);
    }
    c->applyWindowSettings();
}

void ResultsWindowController::queueRefresh() {
    if (results.shared) results.shared->view()->setNeedsDisplay();
}

// ---- entry points ------------------------------------------------------------------------------

// The log commands show the state of the log (field 1) and of the command log (field 2) in the
// Results window's status bar.
static void log_status(const char* text, int field) { wi_setstatwintext(&wins[0], text, -1, field); }

int setupResultsWindow() {
    if (ResultsWindowController* c = results.shared) c->setup();
    // The hook is installed even when there is no window, as log_status addresses the record and
    // not the controller.
    log_statushook = log_status;
    return 0;
}

void selectResultsWindow() {
    ResultsWindowController* c = results.shared;
    if (!c) return;
    if (winsys::Window* w = c->window())
        if (winsys::App* a = winsys::app()) a->makeKeyAndFront(w);
}

void showResultsProgress() {}

// A null or empty name gives the plain title.
void append_dta_to_resultstitle(const char* name) {
    ResultsWindowController* c = results.shared;
    winsys::Window* w = c ? c->window() : nullptr;
    if (!w) return;
    if (name && *name)
        w->setTitle(std::string("Results - ") + name);
    else
        w->setTitle("Results");
}

void results_say(const char* text) {
    spout21(text);
    newline();
}

// The line gap of c(linegap) and set linegap is the Results window's.
static void set_results_linegap(int n) {
    wins[0].linegap = n;
    // The font is set up again after the gap changes, so that the record's measurements are
    // renewed with it.
    wi_resetfont(&wins[0]);
}
static int get_results_linegap() { return wins[0].linegap; }
// Filled when the program is loaded: the line gap's hooks and the window's test words.
void install_resultswin() {
    // The setter comes first, then the getter; both work on wins[0], whichever window is in front.
    linegap_hooks = {set_results_linegap, get_results_linegap};
    register_headless_words(results_headless_word);
}

}  // namespace dorir::shell

namespace dorir::shell {

// Types other than 0 and 1 have no font setting of their own here and get the default fixed font.
fontdf font_for_type(int type) {
    if (type == 0) return results.font;
    if (type == 1) return viewer_font();
    return {WindowController::defaultFixedFontName(), WindowController::defaultFontSize()};
}

bool font_exists(const std::string& name) { return winsys::font_family_exists(name); }

}  // namespace dorir::shell
