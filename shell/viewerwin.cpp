// The Viewer window controller (see viewerwin.h): builds the window's controls and text view,
// places new viewers (the first of a run centred, later ones cascaded from the front viewer),
// runs the find bar and the keys of the three fields, and keeps the viewers' font,
// transparency and find options in the preference store.
#include "shell/viewerwin.h"
#include "shell/findbar.h"
#include "shell/kvutil.h"

#include <algorithm>
#include <cstring>

#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/kernel/prefs.h"
#include "engine/output/viewroute.h"
#include "shell/mainwindows.h"
#include "shell/viewer.h"
#include "shell/windowcmds.h"
#include "winsys/shellui.h"

namespace dorir::shell {

using winsys::Control;
using winsys::ControlKind;
using winsys::Key;

namespace {
struct viewerclassdf {
    std::vector<ViewerWindowController*> list;   // listed viewers, most recently activated first
    fontdf font{WindowController::defaultFixedFontName(), WindowController::defaultFontSize()};
    double transparency = 1.0;
    u8 center = 1;   // the next new viewer is centred
};
viewerclassdf vc;
const resetter reset_here({vc});

const char* const SECTION = "Viewer";
constexpr double CASCADE = 22;   // the offset of a cascaded window
constexpr int RELAYOUT_MS = 120;  // a page is laid out again once its window kept a size so long
}  // namespace

void set_viewer_title(wininfodf* wi, const std::string& title);   // viewwin.cpp

fontdf viewer_font() { return vc.font; }
std::vector<ViewerWindowController*>& ViewerWindowController::viewer_list() { return vc.list; }
double ViewerWindowController::transparency() { return vc.transparency; }

void ViewerWindowController::moveToFront(ViewerWindowController* c) {
    removeFromList(c);
    vc.list.insert(vc.list.begin(), c);
}

void ViewerWindowController::removeFromList(ViewerWindowController* c) {
    vc.list.erase(std::remove(vc.list.begin(), vc.list.end(), c), vc.list.end());
}

ViewerWindowController::ViewerWindowController(winsys::Window* w, winsys::Canvas* c, wininfodf* wi)
    : WinInfoWindowController(w, c) {
    type_ = 1;
    wi_ = wi;
    wi->controller = this;
}

ViewerWindowController* ViewerWindowController::create(wininfodf* wi) {
    winsys::App* a = winsys::app();
    if (!a) return nullptr;
    winsys::Window* w = a->createWindow(SECTION, winsys::WindowKind::document, {264, 80, 585, 439});
    w->setContentInsets(VW_TOOLBAR_H, 0);
    winsys::add_menubar_to(w);
    auto* c = new ViewerWindowController(w, a->createCanvas(w), wi);
    c->build();
    return c;
}

ViewerWindowController::~ViewerWindowController() {
    savePreferences();
    if (winsys::App* a = winsys::app()) {
        if (progress_timer_) a->cancelTimer(progress_timer_);
        if (relayout_timer_) a->cancelTimer(relayout_timer_);
    }
    removeFromList(this);
    if (view_) view_->columnsChanged = nullptr;
    root_.reset();
    if (winsys::Window* w = window()) {
        w->willClose = nullptr;
        w->shouldClose = nullptr;
        w->didBecomeKey = nullptr;
    }
}

Control* ViewerWindowController::add(const std::string& name, ControlKind kind, const winsys::Rect& r,
                                     const std::string& title) {
    Control* c = root_->add(kind, r);
    if (!title.empty()) c->setTitle(title);
    named_.emplace_back(name, c);
    return c;
}

Control* ViewerWindowController::control(const std::string& name) const {
    for (const auto& [n, c] : named_)
        if (n == name) return c;
    return nullptr;
}

// The initialisation of a viewer window: the view on the record, the controls, the place, the
// find options, then the record laid out for the window.
void ViewerWindowController::build() {
    winsys::Window* w = window();
    wi_->keyfield = nullptr;
    view_->setWinInfo(wi_, vc.font);
    view_->columnsChanged = [this] { followColumns(); };
    root_ = winsys::createRootControl(w);
    struct buttondf {
        const char* name;
        int slot;
        const char* tip;
        const char* icon;   // the picture looked up on the ado path
    };
    static const buttondf buttons[] = {{"Back", 0, "Go back one page", "back24"},
                                       {"Forward", 1, "Go forward one page", "forward24"},
                                       {"Refresh", 2, "Reload page", "refresh24"},
                                       {"Print", 3, "Print page", "print24"},
                                       {"Find", 8, "Find text in page", "find24"}};
    double x = 6;
    for (const buttondf& b : buttons) {
        Control* c = add(b.name, ControlKind::iconbutton, {x, 4, 24, 24}, b.name);
        c->setToolTip(b.tip);
        c->setImage(getImageFromName(b.icon));
        wi_->btn.button[b.slot] = c;
        wi_->btn.btnon[b.slot] = 1;
        x += 28;
        const int slot = b.slot;
        c->onAction = [this, slot] {
            if (slot == 3) {
                if (windowactions.print) windowactions.print("viewer");
            } else if (slot == 8) {
                showFindPanelAction();
            } else {
                wh_onwm_command(wi_, 1000 + slot);
            }
        };
    }
    request_ = add("request", ControlKind::edit, {x + 4, 5, 200, 22});
    search_ = add("search", ControlKind::edit, {x + 210, 5, 130, 22});
    search_->setToolTip("Search");
    progressmark_ = add("progress", ControlKind::progress, {x + 346, 9, 40, 14});
    static const char* const links[4][2] = {{"advice", "Advice"}, {"contents", "Contents"}, {"whatsnew", "What's New"},
                                            {"news", "News"}};
    // Each button as wide as its title needs.
    static const double widths[4] = {60, 70, 88, 56};
    double lx = 6;
    for (int i = 0; i < 4; i++) {
        Control* c = add(links[i][0], ControlKind::pushbutton, {lx, 32, widths[i], 20}, links[i][1]);
        lx += widths[i] + 4;
        wi_->btn.button[4 + i] = c;
        wi_->btn.btnon[4 + i] = 1;
        const int code = 1004 + i;
        c->onAction = [this, code] { wh_onwm_command(wi_, code); };
    }
    findbar_ = std::make_unique<FindBar>(root_.get(), wi_, view_.get(), &named_);
    findbar_->topInset = VW_TOOLBAR_H;
    findbar_->onHidden = [this] {
        if (request_) request_->focus();
    };
    for (Control* f : {request_, search_, findbar_->field()}) f->onKey = [this, f](const winsys::KeyEvent& k) { return fieldKey(f, k); };
    wi_->keyfield = request_;

    w->shouldClose = [] { return !clicksysbusy; };
    w->willClose = [this] {
        if (closing_) return;
        closing_ = true;
        forgetControls();
        DestroyHelpWindow(wi_);
    };
    w->didBecomeKey = [this] {
        if (wi_ && !wi_->measuring && wh_haswindow(wi_)) moveToFront(this);
    };

    setupWindow();
    if (vc.center) {
        winsys::Rect s = menubar_screen();
        winsys::Rect f = w->frame();
        f.x = s.x + (s.w - f.w) / 2;
        f.y = s.y + (s.h - f.h) / 2;
        w->setFrame(f);
        vc.center = 0;
        prefsavenint(SECTION, "center", 0);
    }
    view_->setTransparency(vc.transparency);
    layout();
    request_->focus();
    wh_onwm_create(wi_);
}

// The toolbar's controls follow the window's width (the find bar follows as the base lays it out).
void ViewerWindowController::layout() {
    winsys::Window* w = window();
    if (!w || !root_) return;
    const winsys::Rect f = w->frame();
    const double cw = f.w;
    const double sw = 130, pw = 40;
    const double rx = 6 + 5 * 28 + 4;
    // The request field takes what the progress mark and the search field leave.
    request_->setFrame({rx, 5, std::max(60.0, cw - rx - sw - pw - 20), 22});
    progressmark_->setFrame({cw - sw - pw - 12, 9, pw, 14});
    search_->setFrame({cw - sw - 6, 5, sw, 22});
}

void ViewerWindowController::windowDidMoveOrResize(const winsys::Rect& layer) {
    WinInfoWindowController::windowDidMoveOrResize(layer);
    layout();
    followColumns();
}

// Help and viewed pages are laid out again at the view's columns, once the window keeps its size
// (a drag of its frame lays the page out once, where the drag ends). The view takes its new
// columns before or after the frame's event, as the window system delivers the two, and a page
// made before its window was shown was laid out in the hidden window's columns: so each of the
// frame's event, the view's new columns and the window's first showing compares the view's
// columns with those the page was laid out for.
void ViewerWindowController::followColumns() {
    if (!wi_ || closing_ || !wh_haswindow(wi_) || wi_->cols == wi_->pagecols) return;
    relayoutSoon();
}

void ViewerWindowController::relayoutSoon() {
    winsys::App* a = winsys::app();
    if (!a) return;
    if (relayout_timer_) a->cancelTimer(relayout_timer_);
    relayout_timer_ = a->addTimer(RELAYOUT_MS, false, [this] {
        relayout_timer_ = 0;
        if (!wi_ || closing_ || !wh_haswindow(wi_) || wi_->cols == wi_->pagecols) return;
        // A request being shown lays its page out at the columns it finds; this one comes after.
        if (clicksysbusy) {
            relayoutSoon();
            return;
        }
        // A page of another kind (a search, a net page) keeps its lines.
        wh_safe_refresh(wi_);
    });
}

void ViewerWindowController::setTitle(const std::string& title) {
    if (winsys::Window* w = window()) w->setTitle(title);
    if (wi_ && wh_haswindow(wi_)) set_viewer_title(wi_, title);
}

void ViewerWindowController::enableSlot(int slot, bool on) {
    if (!wi_ || slot < 0 || slot > 8 || !root_) return;
    if (auto* c = static_cast<Control*>(wi_->btn.button[slot])) c->setEnabled(on);
}

void ViewerWindowController::animateProgress(bool on) {
    progress_ = on;
    if (!on && progress_timer_) {
        if (winsys::App* a = winsys::app()) a->cancelTimer(progress_timer_);
        progress_timer_ = 0;
    }
    if (progressmark_) progressmark_->setChecked(on);
}

// The controls go with the root; the record keeps no pointer to them.
void ViewerWindowController::forgetControls() {
    findbar_.reset();
    root_.reset();
    named_.clear();
    request_ = search_ = progressmark_ = nullptr;
}

void ViewerWindowController::closeWindow() {
    if (closing_) return;
    closing_ = true;
    forgetControls();
    if (wi_) wi_->keyfield = wi_->findbar = nullptr;
    if (winsys::Window* w = window()) w->close();
}

// ---- the find bar ----------------------------------------------------------------------------------

bool ViewerWindowController::findShown() const { return findbar_ && findbar_->shown(); }

void ViewerWindowController::showFindPanelAction() {
    if (findbar_) findbar_->toggle();
}

bool ViewerWindowController::historyKey(const winsys::KeyEvent& k) {
    if ((k.mods & (winsys::MOD_ALT | winsys::MOD_CTRL | winsys::MOD_SHIFT)) != winsys::MOD_ALT ||
        (k.key != Key::left && k.key != Key::right))
        return false;
    if (wi_) wh_onwm_command(wi_, k.key == Key::left ? 1000 : 1001);
    return true;
}

bool ViewerWindowController::fieldKey(Control* field, const winsys::KeyEvent& k) {
    if (historyKey(k)) return true;
    if (findbar_ && field == findbar_->field()) return findbar_->key(k);
    if (k.key == Key::ret || k.key == Key::enter) {
        std::string t = field->text().substr(0, field == request_ ? 499 : VW_TOPIC - 1);
        if (field == search_) {
            copyz(looksrchtopic, t.c_str());
            donewtopic(wi_, t.c_str(), 27);
        } else {
            donewtopic(wi_, t.c_str(), -1);
        }
        return true;
    }
    if (k.key == Key::escape) {
        if (CommandWindowController* c = command_controller()) c->showWindow(true);
        return true;
    }
    switch (k.key) {
    case Key::end: view_->scrollEnd(); return true;
    case Key::home: view_->scrollHome(); return true;
    case Key::pgdn: view_->scrollPageDown(); return true;
    case Key::pgup: view_->scrollPageUp(); return true;
    default: return false;
    }
}

// ---- preferences ---------------------------------------------------------------------------------

void ViewerWindowController::setupDefaults() {
    vc.transparency = 1.0;
    location_ = flip_rect({264, 504, 585, 439}, menubar_screen().h);
    visibility_ = -1;
}

void ViewerWindowController::readPreferences() {
    WinInfoWindowController::readPreferences();
    readClassPreferences();
    vc.center = prefgetnint(SECTION, "center", vc.center) ? 1 : 0;
}

void ViewerWindowController::savePreferences() {
    WinInfoWindowController::savePreferences();
    saveClassPreferences();
}

void ViewerWindowController::applyWindowSettings() {
    winsys::Window* w = window();
    if (!w) return;
    if (location_.w != -1) {
        Rect keep = location_;
        w->setFrame(to_layer(location_));
        location_ = keep;
    }
    view_->resetFont(vc.font);
    view_->setTransparency(vc.transparency);
    view_->setNeedsDisplay();
}

fontdf ViewerWindowController::fontInstance() const { return vc.font; }

void ViewerWindowController::setFontInstance(const fontdf& f) {
    if (f == vc.font) return;
    vc.font = f;
    for (ViewerWindowController* c : vc.list)
        if (c != this) c->view()->setFont(f);
}

void ViewerWindowController::setClassFont(const fontdf& f) {
    if (f == vc.font) return;
    vc.font = f;
    for (ViewerWindowController* c : vc.list) c->view()->setFont(f);
}

void ViewerWindowController::setTransparency(double t) {
    vc.transparency = t;
    for (ViewerWindowController* c : vc.list) c->view()->setTransparency(t);
}

void ViewerWindowController::readClassPreferences() {
    vc.transparency = 1.0;
    read_font_prefs(SECTION, &vc.font, &vc.transparency);
}

void ViewerWindowController::saveClassPreferences() { save_font_prefs(SECTION, vc.font, vc.transparency); }

void ViewerWindowController::resetUsingDefaults(bool defaults) {
    prefsavenint(SECTION, "center", 1);
    if (defaults) {
        vc.font = {defaultFixedFontName(), defaultFontSize()};
        vc.transparency = 1.0;
        erasePreferencesForWindowName(SECTION);
        wi_init_schemes(&wins[1]);
        wi_default_colors(&wins[1]);
    }
    saveClassPreferences();
    winsys::Rect prev{};
    bool first = true;
    for (ViewerWindowController* c : vc.list) {
        if (defaults) {
            c->setupDefaults();
            wi_init_schemes(c->wi_);
            wi_default_colors(c->wi_);
        }
        wi_memcpyscheme(c->wi_);
        c->applyWindowSettings();
        winsys::Window* w = c->window();
        if (!w) continue;
        winsys::Rect f = w->frame();
        if (first) {
            winsys::Rect s = menubar_screen();
            f.x = s.x + (s.w - f.w) / 2;
            f.y = s.y + (s.h - f.h) / 2;
            prefsavenint(SECTION, "center", 0);
        } else {
            f.x = prev.x + CASCADE;
            f.y = prev.y + CASCADE;
        }
        w->setFrame(f);
        prev = f;
        first = false;
    }
}

}  // namespace dorir::shell

namespace dorir {

// Lists a new viewer: cascaded from the front viewer, then at the front of the list.
void viewer_list_new(wininfodf* wi) {
    auto* c = static_cast<shell::ViewerWindowController*>(wi->controller);
    if (!c) return;
    auto& l = shell::ViewerWindowController::viewer_list();
    if (!l.empty() && l.front()->window() && c->window()) {
        winsys::Rect front = l.front()->window()->frame();
        winsys::Rect f = c->window()->frame();
        f.x = front.x + shell::CASCADE;
        f.y = front.y + shell::CASCADE;
        c->window()->setFrame(f);
    }
    shell::ViewerWindowController::moveToFront(c);
    // Shown now, perhaps at another size than the hidden window the page was made in.
    c->followColumns();
}

}  // namespace dorir
