// Random real input from a printed seed: a session with data, a graph, a log shown in a Viewer,
// a do-file editor with unsaved text and dialogs open is driven by a user who acts at random
// through the X server (its test extension): menu items, toolbar buttons, clicks, double
// clicks, right clicks, drags and the wheel in every window kind, keys and words typed, dialog
// fields and their OK, Cancel, Submit, Reset, "?" and copy buttons, close boxes, Ctrl+W,
// commands typed into the Command window and Break while one runs. The run fails on a crash or a
// sanitizer report (the process ends), when the program stops handling its windows' events
// (its windows stop answering), when it waits for a window that is not shown, and when its
// windows cannot be brought back to the command line once the time is up. A quit is followed
// through to its end (the exit command runs), and a fresh session starts there; lines that
// would leave the session's folder (a shell, cd) are read as empty lines.
//
// Each step is printed as it is made ("monkey step N +MS: ACTION", MS the pause before it), so
// that a run that died can be replayed from its output: DORIR_MONKEY_REPLAY names a file of
// "+MS ACTION" lines, which are made in that order with those pauses instead of random ones
// (tests/xvfb/monkey.py runs long runs and reduces a failing one to the steps that fail).
// DORIR_MONKEY_SEED (default 1) and DORIR_MONKEY_SECONDS (default 75) choose the run.
//
// The actions, with the window named by its title ("#popup" for an open pop-up menu or list)
// and points in the window's own coordinates:
//   click TITLE X Y [BUTTON] [MODS]   double TITLE X Y   drag TITLE X Y X2 Y2   wheel TITLE X Y N
//   key NAME [MODS]   type TEXT   close TITLE   command TEXT   break
// A click, a drag and a wheel first raise the window and give it the keyboard, as a window
// manager does for a click.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabBar>
#include <QTimer>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

#include "dialogs/dlgrt.h"
#include "engine/base/loopstate.h"
#include "engine/kernel/keyio.h"
#include "shell/cmdview.h"
#include "shell/doedit.h"
#include "shell/mainwindows.h"
#include "shell/review.h"
#include "shell/toolbar.h"
#include "shell/variables.h"
#include "shell/viewerwin.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

// ---- the random source: splitmix64 ----------------------------------------------------------

class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T& pick(const std::vector<T>& v) { return v[static_cast<size_t>(below(static_cast<int>(v.size())))]; }

private:
    uint64_t s_;
};

// ---- the X server ---------------------------------------------------------------------------

xcb_connection_t* xconn() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{0};
    std::free(r);
    return a;
}

// Named keys and their X key symbols; any other key is a character typed as itself.
struct namedkey {
    const char* name;
    uint32_t sym;
};
const namedkey named_keys[] = {
    {"Return", 0xff0d}, {"Escape", 0xff1b}, {"Tab", 0xff09},   {"BackSpace", 0xff08}, {"Delete", 0xffff},
    {"Up", 0xff52},     {"Down", 0xff54},   {"Left", 0xff51},  {"Right", 0xff53},     {"Home", 0xff50},
    {"End", 0xff57},    {"Prior", 0xff55},  {"Next", 0xff56},  {"F1", 0xffbe},        {"F2", 0xffbf},
    {"F3", 0xffc0},     {"F4", 0xffc1},     {"F5", 0xffc2},    {"F6", 0xffc3},        {"F7", 0xffc4},
    {"F8", 0xffc5},     {"F9", 0xffc6},     {"F10", 0xffc7},   {"space", 0x20},
};

uint32_t keysym_of(const std::string& name) {
    for (const namedkey& k : named_keys)
        if (name == k.name) return k.sym;
    return name.size() == 1 ? static_cast<unsigned char>(name[0]) : 0;
}

unsigned mods_of(const std::string& word) {
    unsigned m = 0;
    if (word.find("shift") != std::string::npos) m |= wxt::XMOD_SHIFT;
    if (word.find("ctrl") != std::string::npos) m |= wxt::XMOD_CTRL;
    if (word.find("alt") != std::string::npos) m |= wxt::XMOD_ALT;
    return m;
}

void fake(uint8_t type, uint8_t detail, int x = 0, int y = 0) { wxt::x_fake_input(xconn(), type, detail, x, y); }

// A key pressed and released with the modifiers held (none of these waits for the program).
void press_key(uint32_t sym, unsigned mods) {
    uint8_t code = 0;
    bool shift = false;
    if (!wxt::x_keycode(xconn(), sym, &code, &shift)) return;
    if (shift) mods |= wxt::XMOD_SHIFT;
    std::vector<uint8_t> held;
    for (auto [bit, msym] : {std::pair{wxt::XMOD_SHIFT, 0xffe1u}, std::pair{wxt::XMOD_CTRL, 0xffe3u},
                             std::pair{wxt::XMOD_ALT, 0xffe9u}}) {
        uint8_t mc = 0;
        bool unused = false;
        if ((mods & bit) && wxt::x_keycode(xconn(), msym, &mc, &unused)) {
            fake(2, mc);
            held.push_back(mc);
        }
    }
    fake(2, code);
    fake(3, code);
    for (auto it = held.rbegin(); it != held.rend(); ++it) fake(3, *it);
}

// ---- the program's windows ------------------------------------------------------------------

bool is_popup(QWidget* w) { return w->windowType() == Qt::Popup; }

// A window's title as the steps name it: "#popup" for a pop-up, the session's working folder
// (a scratch folder of its own in each run) written "~work".
std::string title_of(QWidget* top) {
    if (is_popup(top)) return "#popup";
    std::string t = top->windowTitle().toStdString();
    const std::string& work = wxt::workdir();
    for (size_t at; !work.empty() && (at = t.find(work)) != std::string::npos;) t.replace(at, work.size(), "~work");
    return t;
}

// The windows a user sees: shown top-level widgets, no tooltips.
std::vector<QWidget*> shown_windows() {
    std::vector<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Desktop && w->width() > 0) out.push_back(w);
    return out;
}

// The window of a title: the pop-up open for "#popup"; else the shown window of that title, or
// one whose title begins as it does up to a '(' or '[' (a Viewer's number and topic).
QWidget* window_titled(const std::string& title) {
    if (title == "#popup") return QApplication::activePopupWidget();
    for (QWidget* w : shown_windows())
        if (!is_popup(w) && title_of(w) == title) return w;
    const std::string stem = title.substr(0, title.find_first_of("(["));
    for (QWidget* w : shown_windows())
        if (!is_popup(w) && !stem.empty() && title_of(w).rfind(stem, 0) == 0) return w;
    return nullptr;
}

// What a window manager does for a click: the window comes to the front and gets the keyboard
// (unless it asks for none).
void raise_and_focus(QWidget* top) {
    if (is_popup(top)) return;
    xcb_connection_t* c = xconn();
    const auto id = static_cast<xcb_window_t>(top->winId());
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    if (!top->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(c);
}

void move_to(QWidget* top, int x, int y) {
    const QPoint g = top->mapToGlobal(QPoint(x, y));
    fake(6, 0, g.x(), g.y());
}

// ---- the actions ----------------------------------------------------------------------------

// The rest of a line after its first n words (a title in double quotes is one word).
struct words {
    std::vector<std::string> w;
    std::string rest_after(size_t n) const { return n < tail.size() ? tail[n] : std::string(); }
    std::vector<std::string> tail;   // tail[i]: the text after word i - 1
};

words split(const std::string& line) {
    words out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') i++;
        out.tail.push_back(line.substr(i));
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            word = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            const size_t end = line.find(' ', i);
            word = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? line.size() : end;
        }
        out.w.push_back(word);
    }
    return out;
}

int num(const words& w, size_t i, int dflt = 0) { return i < w.w.size() ? std::atoi(w.w[i].c_str()) : dflt; }

void type_text(const std::string& text) {
    for (char ch : text) press_key(static_cast<unsigned char>(ch), 0);
}

// The toolbar's Break button, clicked; false while the toolbar is hidden.
// The engine waits for a line typed in the session's line reader (read_line_kept, below); an
// empty line makes it wait for the next.
bool reading_line = false;

// A click on a button of the toolbar (11 More, 12 Break); false when the toolbar is hidden.
bool click_toolbar_button(int tag) {
    shell::MainToolbarController* tb = shell::toolbar_controller();
    if (!tb || !tb->window()->visible()) return false;
    auto* canvas = static_cast<QWidget*>(winsys::qt_widget_of(tb->canvas));
    const winsys::Rect r = tb->shownButtonRect(tag);
    const QPoint g = canvas->mapToGlobal(QPoint(int(r.x + r.w / 2), int(r.y + r.h / 2)));
    raise_and_focus(canvas->window());
    fake(6, 0, g.x(), g.y());
    fake(4, 1);
    fake(5, 1);
    return true;
}

// Makes one action; false when its window is not there (the step is passed over).
bool perform(const std::string& line) {
    const words w = split(line);
    if (w.w.empty()) return false;
    const std::string& what = w.w[0];
    if (what == "key") {
        if (w.w.size() < 2) return false;
        const uint32_t sym = keysym_of(w.w[1]);
        if (!sym) return false;
        press_key(sym, w.w.size() > 2 ? mods_of(w.w[2]) : 0);
        return true;
    }
    if (what == "type") {
        type_text(w.rest_after(1));
        return true;
    }
    if (what == "break") return click_toolbar_button(12);
    if (what == "more") return click_toolbar_button(11);
    if (what == "command") {
        QWidget* editor = wxt::command_editor();
        if (!editor || !editor->isVisible()) return false;
        raise_and_focus(editor->window());
        const QPoint at = editor->mapTo(editor->window(), QPoint(10, 10));
        move_to(editor->window(), at.x(), at.y());
        fake(4, 1);
        fake(5, 1);
        type_text(w.rest_after(1));
        press_key(0xff0d, 0);
        return true;
    }
    if (w.w.size() < 2) return false;
    QWidget* top = window_titled(w.w[1]);
    if (!top) return false;
    if (what == "close") {
        if (is_popup(top)) return false;
        xcb_connection_t* c = xconn();
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = static_cast<xcb_window_t>(top->winId());
        ev.type = atom(c, "WM_PROTOCOLS");
        ev.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        xcb_flush(c);
        return true;
    }
    raise_and_focus(top);
    const int x = num(w, 2), y = num(w, 3);
    move_to(top, x, y);
    if (what == "click") {
        const int button = std::clamp(num(w, 4, 1), 1, 3);
        const unsigned mods = w.w.size() > 5 ? mods_of(w.w[5]) : 0;
        std::vector<uint8_t> held;
        for (auto [bit, msym] : {std::pair{wxt::XMOD_SHIFT, 0xffe1u}, std::pair{wxt::XMOD_CTRL, 0xffe3u}}) {
            uint8_t mc = 0;
            bool unused = false;
            if ((mods & bit) && wxt::x_keycode(xconn(), msym, &mc, &unused)) {
                fake(2, mc);
                held.push_back(mc);
            }
        }
        fake(4, static_cast<uint8_t>(button));
        fake(5, static_cast<uint8_t>(button));
        for (auto it = held.rbegin(); it != held.rend(); ++it) fake(3, *it);
        return true;
    }
    if (what == "double") {
        for (int i = 0; i < 2; i++) {
            fake(4, 1);
            fake(5, 1);
        }
        return true;
    }
    if (what == "drag") {
        fake(4, 1);
        const int x2 = num(w, 4), y2 = num(w, 5);
        move_to(top, (x + x2) / 2, (y + y2) / 2);
        move_to(top, x2, y2);
        fake(5, 1);
        return true;
    }
    if (what == "wheel") {
        const int n = num(w, 4);
        for (int i = 0; i < std::abs(n); i++) {
            fake(4, n > 0 ? 5 : 4);
            fake(5, n > 0 ? 5 : 4);
        }
        return true;
    }
    return false;
}

// ---- the random user ------------------------------------------------------------------------

// Places worth a click in a window, in its coordinates: each shown widget that has no shown
// widget inside it (a button, a field, a canvas, a list's viewport), each item of a menu bar or a
// pop-up menu (not the ones that end the program), each tab of a tab bar.
std::vector<QRect> targets_in(QWidget* top) {
    std::vector<QRect> out;
    auto add = [&](QWidget* w, QRect r) {
        r = QRect(w->mapTo(top, r.topLeft()), r.size()).intersected(top->rect());
        if (r.width() > 1 && r.height() > 1) out.push_back(r);
    };
    auto actions = [&](QWidget* w, const QList<QAction*>& list, auto geometry) {
        for (QAction* a : list) {
            const std::string t = a->text().remove('&').toStdString();
            if (a->isSeparator() || t.find("Exit") != std::string::npos || t.find("Quit") != std::string::npos) continue;
            add(w, geometry(a));
        }
    };
    if (auto* m = qobject_cast<QMenu*>(top)) {
        actions(m, m->actions(), [m](QAction* a) { return m->actionGeometry(a); });
        if (out.empty()) out.push_back(top->rect());
        return out;
    }
    const QList<QWidget*> all = top->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisibleTo(top) || w->isWindow() || w->width() <= 1 || w->height() <= 1) continue;
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            actions(bar, bar->actions(), [bar](QAction* a) { return bar->actionGeometry(a); });
            continue;
        }
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); i++) add(tabs, tabs->tabRect(i));
            continue;
        }
        bool inner = false;
        for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(top) && !c->isWindow() && c->width() > 1 && c->height() > 1) inner = true;
        if (!inner || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w))
            add(w, w->rect());
    }
    if (out.empty()) out.push_back(top->rect());
    return out;
}

const std::vector<std::string> commands = {
    "summarize", "describe", "list in 1/5", "regress y x", "regress foo x", "regress y x g", "graph7 y x",
    "graph7 y x, b2title(\"a title\")", "help regress", "help summarize", "view monkey.log", "doedit", "db regress",
    "db histogram", "db graph_matrix", "db insheet", "generate z = uniform()", "drop z", "replace y = y + 1", "sleep 2500",
    "forvalues i = 1/1500 { quietly summarize x }", "count", "tabulate g", "sort x", "browse", "edit", "set more on",
    "set more off", "capture log close", "log using monkey2.log, text replace", "clear", "use monkeydata, clear",
    "save monkeydata2, replace", "correlate x y", "display 1+1", "list", "predict p", "drop p", "label variable x \"the x\"",
    "rename foo bar", "rename bar foo", "ereturn list", "window manage forward results",
};
const std::vector<std::string> vocabulary = {"x", "y", "foo", "g", "s", "in 1/3", "if x > 2", "12", "0.5", "abc", "summarize",
                                             "regress", "a b c", "zz", "(1)", "x*2", "price", "list", "_n", ""};
const std::vector<std::string> plain_keys = {"Return", "Escape", "Tab", "BackSpace", "Delete", "Up", "Down", "Left",
                                             "Right", "Home", "End", "Prior", "Next", "space", "a", "x", "1", "."};
const std::vector<std::string> ctrl_keys = {"a", "c", "v", "x", "z", "w", "f", "s", "o", "p", "j", "d", "r"};
const std::vector<std::string> fkeys = {"F1", "F2", "F3", "F4", "F7", "F8", "F9", "F10"};

std::string quoted(const std::string& title) { return "\"" + title + "\""; }

class Monkey {
public:
    Monkey(uint64_t seed, int seconds) : rng_(seed), seconds_(seconds) {}

    // The next random step, made from what is on the screen now.
    std::string choose() {
        // Break while a command runs, now and then.
        if (dorir_busy && rng_.chance(8)) return "break";
        if (QWidget* p = QApplication::activePopupWidget()) {
            if (rng_.chance(35)) return "key Escape";
            return point_action(p);
        }
        // A file panel: a name typed and Return, or Escape (no clicks: they would go through
        // the file system).
        for (QWidget* w : shown_windows())
            if (qobject_cast<QFileDialog*>(w) && w->isActiveWindow()) {
                if (rng_.chance(40)) return "key Escape";
                if (rng_.chance(50)) return "key Return";
                return "type monkey" + std::to_string(rng_.below(5));
            }
        const int r = rng_.below(100);
        if (r < 6) return "command " + rng_.pick(commands);
        if (r < 10) return "type " + rng_.pick(vocabulary);
        if (r < 18) return "key " + rng_.pick(plain_keys);
        if (r < 22) return "key " + rng_.pick(ctrl_keys) + " ctrl";
        if (r < 24) return "key " + rng_.pick(fkeys);
        if (r < 25) return "key Return shift";
        if (r < 26) return "key Left alt";
        if (r < 28) return "key w ctrl";
        if (r < 30) return "break";
        std::vector<QWidget*> windows = shown_windows();
        if (windows.empty()) return "key Escape";
        QWidget* top = rng_.chance(40) && QApplication::activeWindow() ? QApplication::activeWindow() : rng_.pick(windows);
        if (qobject_cast<QFileDialog*>(top)) return "key Escape";
        if (r < 34) {
            // Never the Results window's, which is the Quit request.
            if (top != wxt::widget_of(shell::results_controller()->window())) return "close " + quoted(title_of(top));
        }
        // A dialog's command buttons are pressed more often than its other parts.
        for (dialogs::dlgwindf* d : dialogs::dialog_list())
            if (d->window && wxt::widget_of(d->window) == top && rng_.chance(35)) {
                std::vector<QWidget*> buttons;
                for (dialogs::dctldf* b : d->buttons)
                    if (b && b->c) buttons.push_back(static_cast<QWidget*>(winsys::qt_widget_of(b->c)));
                if (!buttons.empty()) {
                    QWidget* b = rng_.pick(buttons);
                    const QPoint at = b->mapTo(top, b->rect().center());
                    return "click " + quoted(title_of(top)) + " " + std::to_string(at.x()) + " " + std::to_string(at.y());
                }
            }
        return point_action(top);
    }

    // Once the time is up: whatever waits for the user is answered or closed, so that the
    // program comes back to its command line.
    std::string wind_down() {
        winding_++;
        if (QWidget* p = QApplication::activePopupWidget()) {
            // Tools > Break or More, opened below while the toolbar is hidden.
            if (auto* m = qobject_cast<QMenu*>(p); m && (dorir_busy || wi_more_waiting()))
                for (QAction* a : m->actions())
                    if (a->isEnabled() && a->text().remove('&') == (dorir_busy ? "Break" : "More"))
                        return click_at(m, m->actionGeometry(a).center());
            return "key Escape";
        }
        for (QWidget* w : shown_windows()) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                QAbstractButton* b = box->escapeButton() ? box->escapeButton() : box->buttons().value(box->buttons().size() - 1);
                if (b) return click_at(box, b->mapTo(box, b->rect().center()));
            }
        }
        if (QWidget* m = QApplication::activeModalWidget()) {
            if (winding_ % 2) return "close " + quoted(title_of(m));
            return "key Escape";
        }
        // The data editor and browser run a loop of their own until they are closed.
        for (QWidget* w : shown_windows())
            if (title_of(w) == "Data Editor" || title_of(w) == "Browse") return "close " + quoted(title_of(w));
        // A command that runs is broken off; output that waits at --more-- (set more on, typed
        // earlier) is let go on: the toolbar's button, or Tools > More, or Break, under the
        // Results window's Tools menu while the toolbar is hidden.
        if (dorir_busy || wi_more_waiting()) {
            shell::MainToolbarController* tb = shell::toolbar_controller();
            if (tb && tb->window()->visible()) return dorir_busy ? "break" : "more";
            QWidget* results = wxt::widget_of(shell::results_controller()->window());
            if (auto* bar = results->findChild<QMenuBar*>())
                for (QAction* a : bar->actions())
                    if (a->text().remove('&') == "Tools") return click_at(results, bar->mapTo(results, bar->actionGeometry(a).center()));
        }
        // The engine read an empty line (or one the user does not run) and waits for the next
        // one: a line typed brings it back.
        if (reading_line) return "command display";
        return "key Escape";
    }

    bool past_deadline() const { return clock_.isValid() && clock_.elapsed() > seconds_ * 1000LL; }
    void start() { clock_.start(); }
    int pause() {
        const int r = rng_.below(100);
        if (r < 10) return 700 + rng_.below(900);   // the user reads
        if (r < 40) return 20 + rng_.below(80);
        return 100 + rng_.below(300);
    }

private:
    static std::string click_at(QWidget* top, QPoint at) {
        return "click " + quoted(title_of(top)) + " " + std::to_string(at.x()) + " " + std::to_string(at.y());
    }
    // A click (or another use of the mouse) at a point of one of the window's places.
    std::string point_action(QWidget* top) {
        const std::vector<QRect> places = targets_in(top);
        const QRect& p = rng_.pick(places);
        auto pt = [this](const QRect& q) {
            const int x = q.x() + (q.width() > 8 ? 2 + rng_.below(q.width() - 4) : q.width() / 2);
            const int y = q.y() + (q.height() > 8 ? 2 + rng_.below(q.height() - 4) : q.height() / 2);
            return std::to_string(x) + " " + std::to_string(y);
        };
        const std::string t = quoted(title_of(top));
        const int r = rng_.below(100);
        if (r < 62 || is_popup(top)) return "click " + t + " " + pt(p);
        if (r < 70) return "double " + t + " " + pt(p);
        if (r < 80) return "click " + t + " " + pt(p) + " 3";
        if (r < 83) return "click " + t + " " + pt(p) + " 1 " + (rng_.chance(50) ? "shift" : "ctrl");
        if (r < 91) return "drag " + t + " " + pt(p) + " " + pt(rng_.pick(places));
        return "wheel " + t + " " + pt(p) + " " + std::to_string(rng_.below(7) - 3);
    }

    Rng rng_;
    int seconds_;
    QElapsedTimer clock_;
    int winding_ = 0;
};

// ---- the watch over the program ------------------------------------------------------------

// A thread watches the program's event handling: a timer of the program's notes each pass of
// whatever loop runs its events (the command line's wait, a command's own pumping, a modal
// window's loop); when no pass came for limit seconds the program has stopped answering its
// windows, and the run ends with its stack (when DORIR_MONKEY_GDB is set).
class Watch {
public:
    Watch(int limit, std::atomic<int>* step) : limit_(limit), step_(step) {
        beat_.setInterval(50);
        QObject::connect(&beat_, &QTimer::timeout, [this] { last_ = now_ms(); });
    }
    ~Watch() { stop(); }
    void start() {
        last_ = now_ms();
        beat_.start();
        thread_ = std::thread([this] { run(); });
    }
    void stop() {
        beat_.stop();
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    static long long now_ms() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void run() {
        while (!stop_) {
            if (now_ms() - last_ > limit_ * 1000LL) {
                std::fprintf(stderr, "monkey: FAILED: the program has not handled its windows' events for %d seconds (after step %d)\n",
                             limit_, step_->load());
                if (std::getenv("DORIR_MONKEY_GDB")) {
                    const std::string cmd = "gdb -p " + std::to_string(::getpid()) +
                                            " -batch -ex 'thread apply 1 bt 60' 2>/dev/null | grep '^#' >&2";
                    if (std::system(cmd.c_str()) != 0) std::fputs("monkey: no stack\n", stderr);
                }
                std::fflush(stderr);
                std::_Exit(4);
            }
            ::usleep(100000);
        }
    }
    int limit_;
    std::atomic<int>* step_;
    QTimer beat_;
    std::atomic<long long> last_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// ---- the session ----------------------------------------------------------------------------

int env_int(const char* name, int dflt) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : dflt;
}

// The command word of a line: after the blanks and the prefixes that run a command quietly
// or catch its failure, the letters, digits and underscores that begin it ("!" for the shell's
// own mark): "exit" in "exit, clear", "cd" in "capture cd ..".
std::string command_word(const std::string& line) {
    size_t at = 0;
    for (;;) {
        while (at < line.size() && line[at] == ' ') at++;
        if (at < line.size() && line[at] == '!') return "!";
        size_t end = at;
        while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) end++;
        const std::string w = line.substr(at, end - at);
        if (w.empty() || end >= line.size() || line[end] != ' ') return w;
        static const char* const prefixes[] = {"capture", "cap", "quietly", "qui", "noisily", "noi"};
        bool prefix = false;
        for (const char* p : prefixes) prefix = prefix || w == p;
        if (!prefix) return w;
        at = end;
    }
}

// A line that would run a shell or change the working folder: the random user means to stay
// in its folder. (A line that ends the session runs: the user follows a quit through to its
// end, and a fresh session starts there.)
bool leaves_folder(const std::string& line) {
    const std::string first = command_word(line);
    if (first.empty()) return false;
    return first == "!" || (first.size() >= 2 && (std::string("shell").rfind(first, 0) == 0 || std::string("xshell").rfind(first, 0) == 0)) ||
           first == "cd" || first == "winexec" || first.rfind("sysdir", 0) == 0;
}

// The line reader of the session: each line typed (by the user, a menu item, a dialog or the
// Quit request), whether the command loop or a command reading on asks for it, goes through
// leaves_folder, and such a line is read as an empty one.
int (*read_line_before)(int, int) = nullptr;
int read_line_kept(int length, int newline) {
    reading_line = true;
    const int n = read_line_before(length, newline);
    reading_line = false;
    if (n > 0 && leaves_folder(console)) {
        std::fprintf(stderr, "monkey: the line \"%s\" is not run\n", console);
        console[0] = 0;
        return 0;
    }
    return n;
}

void open_session() {
    wxt::command("set more off");
    ASSERT_NO_FATAL_FAILURE(wxt::open_working_session(20000, "monkey",
                                                      {"generate foo = mod(_n, 5)", "generate g = mod(_n, 3)",
                                                       "generate str8 s = \"a\" + string(_n)", "save monkeydata, replace"}));
    wxt::command("db regress");
    wxt::command("db histogram");
    wxt::settle(200);
}

// What the exit at the end of the suite would ask about goes first: the do-file editors'
// changes are dropped, the dialogs, Viewers and the log closed.
void close_session() {
    for (int i = 0; i < 20 && QApplication::activePopupWidget(); i++) QApplication::activePopupWidget()->close();
    for (shell::doeditdocdf* d : shell::doedit_documents()) {
        wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                        [](QWidget* w) {
                            for (QAbstractButton* b : static_cast<QMessageBox*>(w)->buttons())
                                if (b->text().remove('&') == "Don't Save") b->click();
                        });
        wxt::close_box(wxt::widget_of(shell::doedit_window(d)));
        wxt::cancel_pending();
    }
    wxt::take_keys();
    wxt::command("set more off");
    wxt::command("_dialog discard");
    for (int i = 0; i < 50 && !shell::ViewerWindowController::viewer_list().empty(); i++)
        wxt::close_box(wxt::widget_of(shell::ViewerWindowController::viewer_list().front()->window()));
    EXPECT_TRUE(shell::ViewerWindowController::viewer_list().empty()) << "the Viewers' close boxes do not close them";
    wxt::command("capture log close");
    wxt::command("drop _all");
    wxt::take_keys();
}

// A quit followed through to its end (the exit command ran): the user starts the program
// again. What the ended program's windows held goes, as it would with the program: the
// do-file editors' text is dropped, the Viewers, graphs, dialogs and log are closed and the
// data cleared; the program's own windows are shown as at its start, and the working session
// is made again.
void fresh_session() {
    close_session();
    wxt::command("window manage close graph _all");
    shell::results_controller()->showWindow(true);
    shell::show_command_window(1);
    shell::review_controller()->showWindow(true);
    shell::variables_controller()->showWindow(true);
    if (shell::MainToolbarController* tb = shell::toolbar_controller(); tb && !tb->window()->visible()) tb->window()->show();
    open_session();
}

// The steps of a replay: "+MS ACTION" lines.
std::vector<std::pair<int, std::string>> read_replay(const char* path) {
    std::vector<std::pair<int, std::string>> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '+') continue;
        const size_t sp = line.find(' ');
        if (sp == std::string::npos) continue;
        out.emplace_back(std::atoi(line.c_str() + 1), line.substr(sp + 1));
    }
    return out;
}

TEST(Monkey, RandomInput) {
    const uint64_t seed = static_cast<uint64_t>(env_int("DORIR_MONKEY_SEED", 1));
    const int seconds = env_int("DORIR_MONKEY_SECONDS", 75);
    const char* replay_path = std::getenv("DORIR_MONKEY_REPLAY");
    const std::vector<std::pair<int, std::string>> replay = replay_path ? read_replay(replay_path) : decltype(replay){};
    if (replay_path) {
        ASSERT_FALSE(replay.empty()) << "no steps in " << replay_path;
        std::fprintf(stderr, "monkey: replaying %zu steps of %s\n", replay.size(), replay_path);
    }
    else
        std::fprintf(stderr, "monkey: seed %llu for %d seconds\n", static_cast<unsigned long long>(seed), seconds);
    open_session();
    if (HasFatalFailure()) return;

    read_line_before = linereader.getcons ? linereader.getcons : getcons_ring;
    linereader.getcons = read_line_kept;
    Monkey monkey(seed, replay_path ? 0 : seconds);
    std::atomic<int> step{0};
    Watch watch(env_int("DORIR_MONKEY_HANG_SECONDS", 30), &step);
    watch.start();
    bool done = false;   // the steps are over (the time is up, or the replay's steps made)
    size_t next_replay = 0;
    QElapsedTimer since_done, unanswered;
    int waited = replay.empty() ? 100 : replay.front().first;   // the pause before the next step
    QTimer tick;
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // A modal wait whose window is not on the screen leaves the user nothing to answer.
        winsys::App* a = winsys::app();
        const bool stuck = a && a->waitsForModal() && !QApplication::activeModalWidget();
        if (!stuck) unanswered.invalidate();
        else if (!unanswered.isValid()) unanswered.start();
        if (unanswered.isValid() && unanswered.elapsed() > 15000) {
            std::fprintf(stderr, "monkey: FAILED: the program waits for a window that is not shown (after step %d)\n", step.load());
            std::fflush(stderr);
            std::_Exit(5);
        }
        if (!done && (replay_path ? next_replay >= replay.size() : monkey.past_deadline())) {
            done = true;
            since_done.start();
        }
        std::string action;
        int pause;
        if (done) {
            action = monkey.wind_down();
            pause = 150;
        } else if (replay_path) {
            action = replay[next_replay++].second;
            pause = next_replay < replay.size() ? replay[next_replay].first : 150;
        } else {
            action = monkey.choose();
            pause = monkey.pause();
        }
        if (done && since_done.elapsed() > 60000) {
            std::fprintf(stderr, "monkey: FAILED: the windows could not be brought back to the command line in 60 seconds; shown:\n");
            for (QWidget* w : shown_windows()) std::fprintf(stderr, "  %s \"%s\"\n", w->metaObject()->className(), title_of(w).c_str());
            if (QWidget* p = QApplication::activePopupWidget()) {
                std::fprintf(stderr, "  the pop-up %s \"%s\"", p->metaObject()->className(), p->objectName().toStdString().c_str());
                if (auto* m = qobject_cast<QMenu*>(p))
                    for (QAction* act : m->actions()) std::fprintf(stderr, " [%s]", act->text().toStdString().c_str());
                std::fprintf(stderr, "\n");
            }
            if (QWidget* m = QApplication::activeModalWidget()) std::fprintf(stderr, "  the modal window \"%s\"\n", title_of(m).c_str());
            std::fprintf(stderr, "  busy %d, waiting for a modal window %d, at --more-- %d\n", static_cast<int>(dorir_busy),
                         winsys::app() && winsys::app()->waitsForModal() ? 1 : 0, wi_more_waiting() ? 1 : 0);
            std::fflush(stderr);
            std::_Exit(6);
        }
        const int n = ++step;
        std::fprintf(stderr, "monkey step %d +%d: %s\n", n, waited, action.c_str());
        waited = pause;
        if (!perform(action)) std::fprintf(stderr, "monkey step %d: no such window\n", n);
        std::fflush(stderr);
        tick.start(pause);
    });
    monkey.start();
    tick.start(waited);
    // The program's command loop: each line the user typed (or an item or a dialog typed) runs.
    // The empty line a menu item types after its command is taken out unrun, as the engine
    // would wait for the next line after it.
    auto next_line = [] {
        while (kbtail != kbhead && ((keybuf[kbtail] & 0xff) == 13 || (keybuf[kbtail] & 0xff) == 10)) kbtail = (kbtail + 1) % lenkeybuf;
        return !wxt::session_ended() && wxt::run_line();
    };
    int sessions = 1;
    while (!done || QApplication::activeModalWidget() || dorir_busy) {
        wxt::settle(20);
        while (next_line()) {
        }
        if (wxt::session_ended()) {
            // The steps wait while the user starts the program again.
            tick.stop();
            std::fprintf(stderr, "monkey: the session ended after step %d; a fresh session starts\n", step.load());
            fresh_session();
            if (HasFatalFailure()) break;
            sessions++;
            tick.start(100);
        }
    }
    tick.stop();
    watch.stop();
    linereader.getcons = read_line_before;
    if (HasFatalFailure()) return;
    std::fprintf(stderr, "monkey: %d steps made in %d session%s, the program answered throughout\n", step.load(), sessions,
                 sessions == 1 ? "" : "s");
    close_session();
}

}  // namespace
