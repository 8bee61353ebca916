// The graph window controller (graphview.h) and the engine's graph-window hooks: one window per
// graph with a window, kept in the graph's aspect ratio, in the engine's graph list order
// (front-most first), cascading as windows appear.
#include <algorithm>
#include <cmath>

#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/dialog/gedisend.h"
#include "engine/graphics/gdi.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/startup.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/gedit.h"
#include "shell/graphview.h"
#include "shell/kvutil.h"
#include "shell/menuactions.h"
#include "shell/prefswin.h"
#include "shell/wincontroller.h"
#include "winsys/shellui.h"

namespace dorir::shell {

using winsys::Point;
using winsys::Rect;

bool GraphWindowController::resetting = false;
static Rect last_frame{0, 0, -1, -1};   // the frame of the graph window last moved or resized
static bool app_hidden = false;
// Controllers whose windows were to come forward while the application was hidden.
static std::vector<GraphWindowController*> held_back;

// Every controller made and not yet deleted: a closed window's controller goes after the events
// of its pass (its window may still be dispatching).
static std::vector<GraphWindowController*>& controllers = *new std::vector<GraphWindowController*>;

static void release() {
    for (GraphWindowController* c : controllers) delete c;
    controllers.clear();
}

static const resetter reset_here({GraphWindowController::resetting, last_frame, app_hidden, held_back}, release);

// ---- arithmetic --------------------------------------------------------------------------------

Size constrained_window_size(Size p, double dw, double dh, double xsize, double ysize) {
    if (!(xsize > 0) || !(ysize > 0)) return p;
    double w, h;
    if (p.w > p.h) {
        h = p.h - dh;
        w = h * xsize / ysize;
    } else {
        w = p.w - dw;
        h = w * ysize / xsize;
    }
    return {w + dw, h + dh};
}

Size same_diagonal(double W, double H, double xsize, double ysize, bool* reshape) {
    double d = std::sqrt(W * W + H * H);
    double r = xsize > 0 ? ysize / xsize : 1;
    double w = d / std::sqrt(r * r + 1), h = r * w;
    if (reshape) *reshape = std::trunc(std::fabs(W - w)) > 1 || std::trunc(std::fabs(H - h)) > 1;
    return {w, h};
}

Point cascade_frame(Rect* frame, Point point) {
    if (point.x != 0 || point.y != 0) frame->x = point.x, frame->y = point.y;
    return {frame->x + 22, frame->y + 22};
}

// ---- the controller ----------------------------------------------------------------------------

GraphWindowController* controller_of(const ginfodf* gi) {
    return gi ? static_cast<GraphWindowController*>(gi->controller) : nullptr;
}

std::vector<GraphWindowController*> GraphWindowController::list() {
    std::vector<GraphWindowController*> out;
    for (ginfodf* gi : gi_list())
        if (GraphWindowController* c = controller_of(gi)) out.push_back(c);
    return out;
}

static constexpr double DEFAULT_W = 550, DEFAULT_H = 400;
static constexpr const char* FRAME_SECTION = "GraphWindow";

// The frame graph windows start from: the one last moved or resized, in this run or kept in the
// preference store from an earlier one.
static Rect start_frame() {
    if (last_frame.w > 0) return last_frame;
    Rect scr = menubar_screen();
    Rect dflt{scr.x + 60, scr.y + 60, DEFAULT_W, DEFAULT_H + 22 + GraphWindowController::TOOLBAR_H};
    Rect stored{double(prefgetnint(FRAME_SECTION, "x", -1)), double(prefgetnint(FRAME_SECTION, "y", -1)),
                double(prefgetnint(FRAME_SECTION, "width", -1)), double(prefgetnint(FRAME_SECTION, "height", -1))};
    if (stored.w <= 0 || stored.h <= 0) return dflt;
    return to_layer(sane_frame(stored, from_layer(dflt)));
}

static void keep_frame(const Rect& f) {
    last_frame = f;
    Rect s = from_layer(f);
    prefsavenint(FRAME_SECTION, "x", static_cast<int>(std::lround(s.x)));
    prefsavenint(FRAME_SECTION, "y", static_cast<int>(std::lround(s.y)));
    prefsavenint(FRAME_SECTION, "width", static_cast<int>(std::lround(s.w)));
    prefsavenint(FRAME_SECTION, "height", static_cast<int>(std::lround(s.h)));
}

GraphWindowController::GraphWindowController(ginfodf* gi) {
    winsys::App* a = winsys::app();
    Rect frame = start_frame();
    win_ = a->createWindow(gi_create_winname(gi->gname), winsys::WindowKind::document, frame);
    winsys::add_menubar_to(win_);
    // The toolbar's band across the top; the view takes the rest.
    win_->setContentInsets(TOOLBAR_H, 0);
    view_ = std::make_unique<GraphView>(a->createCanvas(win_));
    gi->controller = this;
    view_->setGInfo(gi);
    win_->setAlpha(0.9999);
    win_->willClose = [this] { destroyGraphWindow(); };
    win_->shouldClose = [this] { return windowShouldClose(); };
    win_->didMoveOrResize = [this](const Rect& f) {
        if (!resetting) keep_frame(f);
        layoutToolbar();
    };
    // The window that becomes key holds the front graph.
    win_->didBecomeKey = [this] {
        if (ginfodf* g = ginfo()) gi_list_front(g);
        validateToolbar();
    };
    buildToolbar();
    // Windows cascade as they appear: a new one goes below and right of the front one, and joins
    // the end of the list until it is brought forward.
    if (!gi_list().empty())
        if (GraphWindowController* front = controller_of(gi_list().front()); front && front->window()) {
            Rect f = win_->frame();
            Rect ff = front->window()->frame();
            cascade_frame(&f, cascade_frame(&ff, {ff.x, ff.y}));
            win_->setFrame(f);
        }
    gi_list_append(gi);
    sizeGraphWindowAndDisplay(false);
    view_->canvas()->onResize = [this] { resizedByWindowSystem(); };
}

GraphWindowController::~GraphWindowController() {
    if (winsys::App* a = winsys::app()) {
        if (resize_timer_) a->cancelTimer(resize_timer_);
        if (validate_timer_) a->cancelTimer(validate_timer_);
    }
    // The editor's panels stand in the window's controls: they go first.
    if (ginfodf* gi = ginfo()) graph_editor_release(gi);
    if (view_ && view_->canvas() && win_) view_->canvas()->onResize = nullptr;
}

// The window system resizes the view without telling when a resize ends (a user dragging a
// window edge, a window manager): the picture stretches while sizes keep coming, and once none
// has come for a fifth of a second the resize ends and the graph is drawn at the new size.
void GraphWindowController::resizedByWindowSystem() {
    ginfodf* gi = ginfo();
    winsys::App* a = winsys::app();
    if (!gi || !gi->finished || !a || !win_) return;
    gi->liveresize = 1;
    if (resize_timer_) a->cancelTimer(resize_timer_);
    resize_timer_ = a->addTimer(200, false, [this] {
        resize_timer_ = 0;
        endLiveResize();
        if (view_) view_->canvas()->invalidate();
    });
}

Size GraphWindowController::getConstrainedWindowSize(Size proposed) const {
    ginfodf* gi = ginfo();
    if (!gi || !win_) return proposed;
    Rect f = win_->frame();
    double dw = f.w - view_->canvas()->width(), dh = f.h - view_->canvas()->height();
    return constrained_window_size(proposed, dw, dh, gi->greg.xsize, gi->greg.ysize);
}

void GraphWindowController::sizeGraphWindowAndDisplay(bool focus) {
    ginfodf* gi = ginfo();
    if (!gi || !win_) return;
    Rect f = win_->frame();
    double W = view_->canvas()->width(), H = view_->canvas()->height();
    double dw = f.w - W, dh = f.h - H;
    bool reshape = false;
    Size s = same_diagonal(W, H, gi->greg.xsize > 0 ? gi->greg.xsize : 6, gi->greg.ysize > 0 ? gi->greg.ysize : 4,
                           &reshape);
    if (reshape) {
        gi->reshaped = 1;
        if (!gi->keepsize) {
            win_->setFrame({f.x, f.y, std::round(s.w + dw), std::round(s.h + dh)});
            view_->canvas()->invalidate();
            gi_onwm_size(gi);
        }
    }
    if (focus) {
        if (!gi->nofocus) focusWindow();
        gi->nofocus = 0;
    }
}

void GraphWindowController::focusWindow() {
    ginfodf* gi = ginfo();
    if (!gi || !win_) return;
    if (app_hidden) {
        std::erase(held_back, this);
        held_back.push_back(this);
    } else {
        if (resetting || is_dorir_modal()) return;
        winsys::app()->makeKeyAndFront(win_);
    }
    gi_list_front(gi);
}

void GraphWindowController::setApplicationHidden(bool hidden) { app_hidden = hidden; }
bool GraphWindowController::applicationHidden() { return app_hidden; }
const std::vector<GraphWindowController*>& GraphWindowController::heldBack() { return held_back; }

void GraphWindowController::showHiddenGraphs() {
    std::vector<GraphWindowController*> l;
    l.swap(held_back);
    Point pt;
    bool first = true;
    for (GraphWindowController* c : l) {
        winsys::Window* w = c->window();
        if (!w) continue;
        Rect f = w->frame();
        if (first) pt = {f.x, f.y}, first = false;
        pt = cascade_frame(&f, pt);
        w->setFrame(f);
        winsys::app()->makeKeyAndFront(w);
    }
}

void GraphWindowController::destroyGraphWindow() {
    if (torn_) return;
    torn_ = true;
    std::erase(held_back, this);
    ginfodf* gi = ginfo();
    if (!gi) return;
    graph_editor_release(gi);
    if (validate_timer_) winsys::app()->cancelTimer(validate_timer_);
    validate_timer_ = 0;
    // The controls go with this controller, before their window (a toolbar button's own click
    // may be running this).
    buttons_.clear();
    toolbar_ = nullptr;
    view_->setGInfo(nullptr);
    gi->view = nullptr;
    gi->controller = nullptr;
    winsys::Window* w = win_;
    win_ = nullptr;
    if (w) {
        w->willClose = nullptr;
        w->shouldClose = nullptr;
        w->didBecomeKey = nullptr;
        w->didMoveOrResize = nullptr;
        w->close();
    }
    // No command finds the graph from now on; the graph's record and this controller go at the
    // pump's next pass outside every callback: a copy, save or print of the graph that pumps the
    // events (and took this close box among them) reads the graph to its end first.
    gi_list_remove(gi);
    if (CurGi == gi) CurGi = nullptr;
    gi->windowclosed = 1;
    GraphWindowController* self = this;
    winsys::app()->releaseLater([gi, self] {
        gi_onwm_destroy(gi);
        self->root_.reset();
        auto it = std::find(controllers.begin(), controllers.end(), self);
        if (it == controllers.end()) return;
        controllers.erase(it);
        delete self;
    });
}

bool GraphWindowController::windowShouldClose() {
    ginfodf* gi = ginfo();
    if (!gi) return true;
    if (!gi->finished) return false;
    gi->closepending = 1;
    // The graph editor is left first; a save question answered Cancel keeps the window.
    return graph_editor_window_should_close(this);
}

void GraphWindowController::zoom() {
    ginfodf* gi = ginfo();
    if (!gi || !win_) return;
    gi->keepsize = 1;
    view_->refreshImage();
    Rect scr = menubar_screen();
    Size s = getConstrainedWindowSize({scr.w, scr.h});
    win_->setFrame({scr.x, scr.y, std::round(s.w), std::round(s.h)});
    gi_onwm_size(gi);
}

void GraphWindowController::liveResize(Size proposed) {
    ginfodf* gi = ginfo();
    if (!gi || !win_) return;
    gi->liveresize = 1;
    Size s = getConstrainedWindowSize(proposed);
    Rect f = win_->frame();
    win_->setFrame({f.x, f.y, std::round(s.w), std::round(s.h)});
    view_->canvas()->invalidate();
}

void GraphWindowController::endLiveResize() {
    ginfodf* gi = ginfo();
    if (!gi) return;
    gi_onwm_size(gi);
    gi->liveresize = 0;
}

void GraphWindowController::resetUsingDefaults() {
    last_frame = {0, 0, -1, -1};
    WindowController::erasePreferencesForWindowName(FRAME_SECTION);
    resetting = true;
    Point pt;
    bool first = true;
    for (GraphWindowController* c : list()) {
        winsys::Window* w = c->window();
        if (!w) continue;
        // 550 x 400 is the whole frame: the title bar and the toolbar come out of it.
        Size s = c->getConstrainedWindowSize({DEFAULT_W, DEFAULT_H});
        Rect f{w->frame().x, w->frame().y, std::round(s.w), std::round(s.h)};
        if (first) {
            Rect scr = menubar_screen();
            f.x = std::round(scr.x + (scr.w - f.w) / 2);
            f.y = std::round(scr.y + (scr.h - f.h) / 2);
            pt = {f.x, f.y};
            first = false;
        }
        pt = cascade_frame(&f, pt);
        w->setFrame(f);
        gi_onwm_size(c->ginfo());
    }
    resetting = false;
}

// ---- items: the context menu and the Graph Toolbar -------------------------------------------

std::vector<std::string> GraphWindowController::contextMenuItems() {
    return {"Save As...", "Copy", "-", "Start Graph Editor", "-", "Preferences...", "-", "Print..."};
}

std::vector<std::string> GraphWindowController::toolbarItems() {
    return {"Open", "Save", "Print", "Copy", "Rename Graph", "-", "Edit Graph", "Show Graph Browser",
            "Deselect Object", "Undo", "Redo", "-", "Record", "Pause", "Play"};
}

bool GraphWindowController::itemEnabled(const std::string& item) {
    // The editor's items wait for the graph editor; a graph is opened outside a modal editor.
    if (item == "Open") return sstate == 0;
    static const char* const on[] = {"Save As...", "Copy", "Print...", "Save", "Print", "Preferences..."};
    for (const char* o : on)
        if (item == o) return true;
    return false;
}

bool GraphWindowController::contextItemEnabled(const std::string& item) {
    return itemEnabled(item) || (ginfo() && graph_editor_item(this, item, false));
}

// ---- the Graph Toolbar ------------------------------------------------------------------------

namespace {

// A button of the Graph Toolbar: its item name, tooltip, picture (found along the ado path),
// the picture shown while it is pressed ("" the same), and whether it shows a state.
struct tooldf {
    const char *name, *tip, *icon, *pressed;
    bool toggle;
};
constexpr tooldf graph_tools[] = {
    {"Open", "Open Graph", "open24", "", false},
    {"Save", "Save Graph", "save24", "", false},
    {"Print", "Print Graph", "print24", "", false},
    {"Copy", "Copy Graph", "copy24", "", false},
    {"Rename Graph", "Rename Graph", "renamegraph24", "", false},
    {"Edit Graph", "Start Graph Editor", "grapheditor24", "", true},
    {"Show Graph Browser", "Show Graph Browser", "objectbrowser24", "", true},
    {"Deselect Object", "Deselect Object", "deselect24", "", false},
    {"Undo", "Undo", "undo24", "", false},
    {"Redo", "Redo", "redo24", "", false},
    {"Record", "Start Recording", "record24", "recordToggled32", true},
    {"Pause", "Pause Recording", "pause24", "pauseToggled32", true},
    {"Play", "Play Recording", "play24", "", false},
};

const tooldf* tool_named(const std::string& name) {
    for (const tooldf& t : graph_tools)
        if (name == t.name) return &t;
    return nullptr;
}

constexpr double TOOL_SIZE = 32, TOOL_STEP = 34, TOOL_GAP = 12;

// Why a button that waits for something cannot act now, said on the line below its tooltip
// ("" when nothing more needs saying): greyed and silent, a button of the graph editor would
// seem to be one that does nothing.
std::string why_disabled(ginfodf* gi, const GraphEditor* ed, const std::string& name) {
    const std::string modal = sstate == 1   ? "Close the Data Editor first."
                              : sstate == 3 ? "Stop the Graph Editor first."
                                            : "";
    if (name == "Open") return modal;
    if (name == "Save" || name == "Print" || name == "Copy") return "";
    if (!has_live_graph(gi))
        return std::string("This is not a \"live\" graph and therefore cannot be ") +
               (name == "Rename Graph" ? "renamed." : "edited.");
    if (!ed) return "";
    if (name == "Edit Graph") return ed->editing ? "" : modal;
    if (!ed->editing) return "Start the Graph Editor first.";
    if (name == "Deselect Object" && !_gedi_has_selection(gi)) return "No object is selected.";
    return "";
}

}  // namespace

void GraphWindowController::buildToolbar() {
    root_ = winsys::createRootControl(win_);
    toolbar_ = root_->add(winsys::ControlKind::container, {0, 0, win_->frame().w, TOOLBAR_H});
    double x = 6;
    for (const std::string& item : toolbarItems()) {
        const tooldf* t = tool_named(item);
        if (!t) {
            x += TOOL_GAP;
            continue;
        }
        winsys::Control* b = toolbar_->add(winsys::ControlKind::iconbutton, {x, (TOOLBAR_H - TOOL_SIZE) / 2, TOOL_SIZE, TOOL_SIZE});
        b->setTitle(t->name);
        b->setToolTip(t->tip);
        b->setImage(getImageFromName(t->icon));
        if (t->toggle) b->setChecked(false);
        b->onAction = [this, b, name = std::string(t->name)] {
            if (name == "Play") {
                // The play menu opens at once, below the button.
                const Rect r = b->frameInWindow();
                if (b->enabled()) winsys::popup_menu(playMenu(), win_, r.x, r.y + r.h);
            } else {
                runItem(name);
            }
            validateToolbar();
        };
        buttons_.emplace_back(t->name, b);
        x += TOOL_STEP;
    }
    validateToolbar();
    // The buttons follow the window's state as the menus do each time they open, while the
    // engine waits for the user (the editor's rules read the graph's objects, which a running
    // command may be changing).
    validate_timer_ = winsys::app()->addTimer(250, true, [this] {
        if (!dorir_busy || dorir_waiting) validateToolbar();
    });
}

void GraphWindowController::layoutToolbar() {
    if (toolbar_ && win_) toolbar_->setFrame({0, 0, win_->frame().w, TOOLBAR_H});
}

winsys::Control* GraphWindowController::toolbarButton(const std::string& item) const {
    for (const auto& [name, b] : buttons_)
        if (name == item) return b;
    return nullptr;
}

void GraphWindowController::validateToolbar() {
    ginfodf* gi = ginfo();
    GraphEditor* ed = gi ? editor_of(gi) : nullptr;
    for (const auto& [name, b] : buttons_) {
        const tooldf* t = tool_named(name);
        std::string title;
        bool on = false, pressed = false;
        std::string tip = t->tip;
        if (!gi) {
            on = false;
        } else if (itemEnabled(name)) {
            on = true;
        } else if (name != "Open") {
            on = graph_editor_item(this, name, false, &title);
            if (ed) {
                if (name == "Edit Graph") tip = title, pressed = ed->editing;
                else if (name == "Show Graph Browser") tip = title, pressed = ed->drawerOpen;
                else if (name == "Record") tip = ed->recordTip, pressed = ed->recordButton;
                else if (name == "Pause") tip = ed->pauseTip, pressed = ed->pauseButton;
            }
        }
        if (!on && gi) {
            const std::string why = why_disabled(gi, ed, name);
            if (!why.empty()) tip += "\n" + why;
        }
        if (b->enabled() != on) b->setEnabled(on);
        if (b->toolTip() != tip) b->setToolTip(tip);
        if (t->toggle && b->checked() != pressed) {
            b->setChecked(pressed);
            if (*t->pressed) b->setImage(getImageFromName(pressed ? t->pressed : t->icon));
        }
    }
}

winsys::MenuSpec GraphWindowController::playMenu() {
    winsys::MenuSpec m;
    m.title = "Play";
    auto add = [&m](const std::string& title, bool enabled, std::function<void()> run) {
        winsys::MenuItemSpec i;
        i.title = title;
        i.enabled = enabled;
        i.action = std::move(run);
        m.items.push_back(std::move(i));
    };
    auto separator = [&m] {
        winsys::MenuItemSpec i;
        i.separator = true;
        m.items.push_back(std::move(i));
    };
    add("Browse Recordings...", graph_editor_item(this, "Browse Recordings", false),
        [this] { graph_editor_item(this, "Browse Recordings", true); });
    separator();
    std::string last;
    const bool playLast = graph_editor_item(this, "Play Last Recording", false, &last);
    add(last, playLast, [this] { graph_editor_item(this, "Play Last Recording", true); });
    separator();
    const bool play = graph_editor_item(this, "Play", false);
    for (const auto& [name, path] : play_menu_recordings()) add(name, play, [this, path = path] { play_recording(this, path); });
    return m;
}

bool GraphWindowController::runItem(const std::string& item) {
    // The graph editor's items.
    if (item == "Start Graph Editor" || item == "Edit Graph" || item == "Show Graph Browser" ||
        item == "Deselect Object" || item == "Undo" || item == "Redo" || item == "Record" || item == "Pause" ||
        item == "Play" || item == "Rename Graph")
        return graph_editor_item(this, item, true);
    if (!itemEnabled(item)) return false;
    if (item == "Save As...") saveDocument(true);
    else if (item == "Save") saveDocument(false);
    else if (item == "Copy") view_->copy();
    else if (item == "Print..." || item == "Print") printDocument();
    else if (item == "Preferences...") run_preferences(PREFS_GRAPH);
    else if (item == "Open") open_and_output_filename("Open Graph", "", {"gph"}, nullptr);
    return true;
}

void GraphWindowController::printDocument() {
    ginfodf* gi = ginfo();
    if (gi) print_graph(gi, "");
}

// ---- the engine's hooks -------------------------------------------------------------------------

namespace {

int hook_setup(ginfodf* gi, const char* title) {
    if (!winsys::app()) return 1;
    auto* c = new GraphWindowController(gi);
    controllers.push_back(c);
    if (!batchmode) c->focusWindow();
    gi_set_title(gi, title);
    c->window()->setTitle(title);
    // While the application is hidden the window waits for it to come back.
    if (app_hidden) {
        if (std::find(held_back.begin(), held_back.end(), c) == held_back.end()) held_back.push_back(c);
    } else if (!c->window()->visible()) {
        c->window()->show();
    }
    return 0;
}

void hook_destroy(ginfodf* gi) {
    if (GraphWindowController* c = controller_of(gi)) c->destroyGraphWindow();
}

void hook_redraw(ginfodf* gi) {
    if (GraphWindowController* c = controller_of(gi))
        if (gi->view == c->view()) c->view()->canvas()->invalidate();
}

void hook_size_display(ginfodf* gi, int focus) {
    // Not while a rendering stands in for the window's view.
    if (GraphWindowController* c = controller_of(gi); c && gi->view == c->view())
        c->sizeGraphWindowAndDisplay(focus != 0);
}

void hook_focus(ginfodf* gi) {
    if (GraphWindowController* c = controller_of(gi)) c->focusWindow();
}

void hook_set_title(ginfodf* gi, const char* title) {
    if (GraphWindowController* c = controller_of(gi))
        if (c->window()) c->window()->setTitle(title);
}

void hook_refresh(ginfodf* gi) {
    if (GraphWindowController* c = controller_of(gi))
        if (gi->view == c->view()) c->view()->refreshImage();
}

GraphDrawView* V(ginfodf* gi) { return static_cast<GraphDrawView*>(gi->view); }

void view_bounds(ginfodf* gi, double* x, double* y, double* w, double* h) {
    Rect r = V(gi)->viewBounds();
    *x = r.x, *y = r.y, *w = r.w, *h = r.h;
}

int hook_print(ginfodf* gi) { return print_graph(gi, ""); }

int hook_clipboard(ginfodf* gi) { return gi_to_clipboard(gi); }

}  // namespace

void graph_windows_install() {
    gwinhooksdf& h = gwinhooks;
    h.setup = hook_setup;
    h.destroy = hook_destroy;
    h.redraw = hook_redraw;
    h.size_display = hook_size_display;
    h.focus = hook_focus;
    h.set_title = hook_set_title;
    h.refresh_image = hook_refresh;
    install_graph_window_menu_hooks();
    h.create_port = [](ginfodf* gi) { V(gi)->createContext(); };
    h.close_port = [](ginfodf* gi) { V(gi)->destroyContext(); };
    h.pen_size = [](ginfodf* gi, double w) { V(gi)->setLineWidth(w); };
    h.text_font = [](ginfodf* gi, const char* face, double size) { V(gi)->fontWithName(face, size); };
    h.draw_text = [](ginfodf* gi, int x, int y, const char* t) { V(gi)->drawText(t, x, y); };
    h.move_to = [](ginfodf* gi, int x, int y) { V(gi)->moveTo(x, y); };
    h.draw_line = [](ginfodf* gi, int x0, int y0, int x1, int y1, unsigned cap) { V(gi)->lineFrom(x0, y0, x1, y1, cap); };
    h.frame_rect = [](ginfodf* gi, const gvrectdf* r) { V(gi)->frameRect(*r); };
    h.paint_rect = [](ginfodf* gi, const gvrectdf* r) { V(gi)->paintRect(*r); };
    h.font_ascent = [](ginfodf* gi) { return V(gi)->fontAscent(); };
    h.view_bounds = view_bounds;
    h.disp = [](ginfodf* gi, int now) { V(gi)->dispGraphNow(now != 0); };
    h.path_begin = [](ginfodf* gi) { V(gi)->pathBegin(); };
    h.path_close = [](ginfodf* gi) { V(gi)->pathClose(); };
    h.path_end = [](ginfodf* gi) { V(gi)->pathEnd(); };
    h.shape = [](ginfodf* gi, int kind, const double* p, int n) { V(gi)->shape(kind, p, n); };
    h.savetopdf = savetopdf;
    h.savetobitmap = savetobitmap;
    h.to_clipboard = hook_clipboard;
    h.print = hook_print;
    h.printlist = print_graph_list;
}

}  // namespace dorir::shell
