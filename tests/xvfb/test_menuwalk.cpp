// Every menu item and toolbar button chosen on a real display, with the mouse through the X
// server, in a session with data, a graph, a Viewer, a do-file editor and an estimation in
// memory: for each window kind (each suite runs in a session of its own) the window is made the
// key window and every item of every menu of its menu bar is chosen in turn; the main toolbar's
// and the Graph Toolbar's buttons are clicked. Panels and alerts an item opens are answered
// with Escape (their Cancel), the windows it opens are closed and what it changed is put back
// before the next item. An item fails on "unrecognized command", a help file not found, a dialog
// that cannot be opened, an error alert, or when it shows nothing and changes nothing: neither
// the screen, the windows shown, the key window, the clipboard, the dataset, the working
// folder's files, the menus nor the key ring differ, and no window came and went. A short list
// names the items that rightly change nothing visible, and another the alerts that are an
// item's rightful answer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

#include "engine/data/dataset.h"
#include "engine/graphics/gi.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/logs.h"
#include "engine/kernel/wxhooks.h"
#include "engine/parse/macro.h"
#include "shell/cmdview.h"
#include "shell/dataedwin.h"
#include "shell/doedit.h"
#include "shell/graphview.h"
#include "shell/guiprefs.h"
#include "shell/mainwindows.h"
#include "shell/review.h"
#include "shell/toolbar.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;
namespace fs = std::filesystem;

namespace {

// ---- the window kinds ------------------------------------------------------------------------

enum class kind { results, command, review, variables, viewer, doedit, graph, dataeditor, browser };

const char* kind_name(kind k) {
    static const char* const names[] = {"Results", "Command", "Review", "Variables", "Viewer",
                                        "do-file editor", "graph", "Data Editor", "Data Browser"};
    return names[static_cast<int>(k)];
}

// Items that rightly show nothing and change nothing: in every window kind, and in the kind
// named (an item that brings forward the window that is in front already).
// (Tools > More is on only at a --more-- prompt, which the walk never waits at.)
const std::set<std::string> quiet_everywhere = {"Tools>Break", "toolbar:Break: stop the current command"};
const std::map<kind, std::set<std::string>> quiet_in = {
    // Nothing is selected there: Copy copies nothing.
    {kind::results, {"Window>Results", "Edit>Copy", "toolbar:Bring the Results window to the front"}},
    {kind::command, {"Window>Command", "Edit>Copy"}},
    {kind::doedit, {"Window>Do-file Editor>Untitled*", "Edit>Copy"}},
    {kind::review, {"Window>Review"}},
    {kind::variables, {"Window>Variables"}},
    {kind::viewer, {"Window>Viewer>Viewer (#1) [help describe]"}},
    {kind::graph, {"Window>Graphs>Bring Graph to Front", "Window>Graphs>Graph"}},
    // The open editor or browser comes forward for either item.
    {kind::dataeditor, {"Window>Data Editor", "Window>Data Browser"}},
    {kind::browser, {"Window>Data Editor", "Window>Data Browser"}},
};

// Critical alerts that are an item's rightful answer: the item and the alert's text.
const std::map<std::string, std::string> rightful_alerts = {
    // The graph editor edits only live graphs, which the system cannot make.
    {"toolbar:Start Graph Editor", "This is not a \"live\" graph and therefore cannot be edited."},
    // While the Data Editor is open the program does not end, nor reach the net.
    {"File>Exit", "Unable to exit Dorir."},
    {"Help>News", "This task cannot be performed while the Data Editor is open."},
    {"Help>Official Updates", "This task cannot be performed while the Data Editor is open."},
};

// Failures known and awaiting their mend: an item's failure that is expected until then, by the
// window kind ("" every kind), the item and a part of the failure's text. Each entry that does
// not fail fails the walk, so that the mark is taken out once it is mended. None is known now.
struct expected {
    const char* kind;   // kind_name, or "" for every kind
    const char* item;
    const char* failure;
    const char* mended_by;
};
const std::vector<expected> expected_failures = {};

// With DORIR_WALK_TRACE set, each item, what it opened and what it changed are written to
// standard error as the walk goes.
bool tracing() { return std::getenv("DORIR_WALK_TRACE") != nullptr; }

// ---- input through the X server ------------------------------------------------------------------

xcb_connection_t* xc() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
void pointer_to(QPoint g) { wxt::x_fake_input(xc(), 6, 0, g.x(), g.y()); }
void button(bool down) { wxt::x_fake_input(xc(), down ? 4 : 5, 1); }

// A click at a point of the screen; then the events run until done() holds (false when it did
// not within ms).
bool click_at(QPoint g, const std::function<bool()>& done, int ms = 5000) {
    pointer_to(g);
    wxt::settle(3);
    button(true);
    button(false);
    return wxt::wait_for(done, ms);
}

// The window made the key window as a window manager makes it on a click of its frame: raised
// above the others, and the X server gives it the keyboard.
void activate(QWidget* top) {
    if (!top) return;
    top->raise();
    if (QApplication::activeWindow() == top) return wxt::settle(5);
    xcb_set_input_focus(xc(), XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(top->winId()), XCB_CURRENT_TIME);
    xcb_flush(xc());
    wxt::wait_for([top] { return QApplication::activeWindow() == top; }, 3000);
}

std::string plain(const QString& s) { return QString(s).remove('&').toStdString(); }

// The close box pressed: the events run until the window is gone (or a question it asks is up).
void close_window(QWidget* top) {
    wxt::send_close_box(top);
    QPointer<QWidget> alive(top);
    wxt::wait_for([&alive] { return !alive || !alive->isVisible() || QApplication::activeModalWidget(); }, 1500);
    wxt::settle(5);
}

// ---- the menus -------------------------------------------------------------------------------------

struct itemdf {
    std::vector<std::string> path;   // the titles from the menu bar's menu down
    std::string name;                // the titles joined by ">"
};

bool has_items(QMenu* m) {
    for (QAction* a : m->actions())
        if (!a->isSeparator()) return true;
    return false;
}

// The items under a menu; a submenu with nothing in it is an item of its own, which must show
// disabled (opened, it would show nothing to choose).
void items_of(QMenu* m, std::vector<std::string> path, std::vector<itemdf>& out) {
    emit m->aboutToShow();
    for (QAction* a : m->actions()) {
        if (a->isSeparator()) continue;
        std::vector<std::string> p = path;
        p.push_back(plain(a->text()));
        if (a->menu()) {
            emit a->menu()->aboutToShow();
            if (has_items(a->menu())) {
                items_of(a->menu(), p, out);
                continue;
            }
        }
        itemdf it{p, ""};
        for (const std::string& s : p) it.name += (it.name.empty() ? "" : ">") + s;
        out.push_back(it);
    }
}

std::vector<itemdf> menu_items(QWidget* top) {
    std::vector<itemdf> out;
    auto* bar = top->findChild<QMenuBar*>();
    if (!bar) return out;
    for (QAction* a : bar->actions())
        if (a->menu()) items_of(a->menu(), {plain(a->text())}, out);
    return out;
}

void close_popups() {
    if (!QApplication::activePopupWidget()) return;
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
    wxt::settle(10);
}

QAction* action_titled(QMenu* m, const std::string& title) {
    for (QAction* a : m->actions())
        if (!a->isSeparator() && plain(a->text()) == title) return a;
    return nullptr;
}

enum class pick { chosen, disabled, missing, empty };

QMenu* shown_menu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// From the open menu m down the item's path (from its step i): submenus opened and the item
// clicked, with the mouse.
pick down_the_path(QMenu* m, const itemdf& it, size_t i) {
    for (; i < it.path.size(); i++) {
        QAction* a = action_titled(m, it.path[i]);
        if (!a) {
            if (tracing())
                for (QAction* x : m->actions()) std::fprintf(stderr, "   has [%s]\n", x->text().toStdString().c_str());
            close_popups();
            return pick::missing;
        }
        if (!a->isEnabled()) {
            close_popups();
            return pick::disabled;
        }
        const QPoint at = m->mapToGlobal(m->actionGeometry(a).center());
        if (a->menu() && i + 1 == it.path.size()) {
            // An empty submenu that can be opened: a dead end.
            close_popups();
            return pick::empty;
        }
        if (a->menu()) {
            if (!click_at(at, [m] { return shown_menu() && shown_menu() != m; })) {
                close_popups();
                return pick::missing;
            }
            m = shown_menu();
            continue;
        }
        // The click's own handling may run the item's panels and commands: it returns when
        // they are answered.
        click_at(at, [] { return QApplication::activePopupWidget() == nullptr; });
        return pick::chosen;
    }
    close_popups();
    return pick::missing;
}

// A click at a point of the screen that opens a menu which may run a loop of its own while it
// is open (a tool button's menu): inside() runs from a timer, polled until the menu shows,
// inside that loop, and its answer is returned.
// With held, the button is held down until the menu shows (a button whose click has an action
// of its own and whose menu opens when held).
pick click_into_menu(QPoint g, const std::function<pick(QMenu*)>& inside, bool held = false) {
    pick result = pick::missing;
    bool finished = false, down = false;
    QElapsedTimer since;
    since.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMenu* m = shown_menu();
        if (!m && since.elapsed() < 5000) return;
        poll.stop();
        if (down) {
            button(false);
            down = false;
            wxt::settle(20);
        }
        if (m && m->isVisible()) result = inside(m);
        close_popups();
        finished = true;
    });
    pointer_to(g);
    wxt::settle(3);
    poll.start(15);
    button(true);
    down = held;
    if (!held) button(false);
    wxt::wait_for([&finished] { return finished; }, 15000);
    poll.stop();
    if (down) button(false);
    return result;
}

// The item's menus opened and the item clicked, with the mouse.
pick choose(QWidget* top, const itemdf& it) {
    auto* bar = top->findChild<QMenuBar*>();
    QAction* head = nullptr;
    for (QAction* a : bar ? bar->actions() : QList<QAction*>())
        if (plain(a->text()) == it.path[0]) head = a;
    if (!head || !head->menu()) return pick::missing;
    // The menu is made anew as it opens: the one shown is the popup.
    const QRect r = bar->actionGeometry(head);
    if (!r.isEmpty() && bar->rect().contains(r)) {
        if (!click_at(bar->mapToGlobal(r.center()), [] { return shown_menu() != nullptr; })) {
            close_popups();
            return pick::missing;
        }
        return down_the_path(shown_menu(), it, 1);
    }
    // A window too narrow for its menu bar shows the menus that do not fit behind the bar's
    // extension button, each as a submenu of its list (which runs a loop of its own).
    auto* ext = bar->findChild<QToolButton*>("qt_menubar_ext_button");
    if (!ext || !ext->isVisible()) return pick::missing;
    return click_into_menu(ext->mapToGlobal(ext->rect().center()), [&it](QMenu* list) {
        QAction* a = action_titled(list, it.path[0]);
        if (!a || !a->menu() ||
            !click_at(list->mapToGlobal(list->actionGeometry(a).center()), [list] { return shown_menu() && shown_menu() != list; }))
            return pick::missing;
        return down_the_path(shown_menu(), it, 1);
    });
}

// ---- what the session shows and holds ---------------------------------------------------------------

std::string describe(QWidget* w) {
    std::string s = w->metaObject()->className();
    s += " \"" + w->windowTitle().toStdString() + "\"";
    if (auto* b = qobject_cast<QMessageBox*>(w)) s += ": " + b->text().toStdString();
    return s;
}

std::set<QWidget*> shown_tops() {
    std::set<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) out.insert(w);
    return out;
}

std::string files_here() {
    std::string out;
    for (const auto& e : fs::directory_iterator(wxt::workdir())) {
        out += e.path().filename().string();
        if (e.is_regular_file()) out += ":" + std::to_string(e.file_size()) + ":" +
                                        std::to_string(e.last_write_time().time_since_epoch().count());
        out += "\n";
    }
    return out;
}

std::string clipboard_now() {
    const QMimeData* d = QApplication::clipboard()->mimeData();
    if (!d) return "";
    std::string out;
    for (const QString& f : d->formats()) out += f.toStdString() + ":" + std::to_string(d->data(f).size()) + ";";
    return out + QCryptographicHash::hash(d->text().toUtf8(), QCryptographicHash::Md5).toHex().toStdString();
}

std::string menus_now() {
    std::string out;
    for (shell::Menu* m : shell::menubar_menus())
        for (const std::string& l : shell::menu_lines(m)) out += l + "\n";
    return out;
}

std::string data_now() {
    const char* fn = macptr("S_FN");
    return std::to_string(nvar) + "/" + std::to_string(nobs) + "/" + std::to_string(updata) + "/" + (fn ? fn : "");
}

std::string ring_now() {
    std::string out;
    for (int i = kbtail; i != kbhead; i = (i + 1) % lenkeybuf) out += static_cast<char>(keybuf[i] & 0xff);
    return out;
}

// A point of the screen that no window covers, where the pointer rests while the screen is
// looked at (no widget under it shows the pointer's hover).
QPoint resting_place() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (int y = screen.bottom() - 2; y > screen.top(); y -= 40)
        for (int x = screen.right() - 2; x > screen.left(); x -= 40) {
            bool covered = false;
            for (QWidget* w : shown_tops()) covered = covered || w->frameGeometry().contains(QPoint(x, y));
            if (!covered) return {x, y};
        }
    return screen.bottomRight();
}

struct snapdf {
    std::set<QWidget*> tops;
    std::map<QWidget*, QRect> frames;
    QWidget* key = nullptr;
    QImage screen;
    int results = 0;
    std::string clip, files, menus, data, ring, pwd;
    bool log = false;
    int status = 0;
};

snapdf snapshot() {
    snapdf s;
    pointer_to(resting_place());
    wxt::settle(6);
    s.tops = shown_tops();
    for (QWidget* w : s.tops) s.frames[w] = w->frameGeometry();
    s.key = QApplication::activeWindow();
    s.screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    s.results = wins[0].lastline;
    s.clip = clipboard_now();
    s.files = files_here();
    s.menus = menus_now();
    s.data = data_now();
    s.ring = ring_now();
    s.pwd = fs::current_path().string();
    s.log = log_m.open();
    s.status = shell::gPrefs.status;
    return s;
}

// What differs between two looks (empty: nothing).
std::vector<std::string> differences(const snapdf& a, const snapdf& b) {
    std::vector<std::string> out;
    if (a.tops != b.tops) out.push_back("windows shown");
    for (const auto& [w, r] : a.frames)
        if (b.frames.count(w) && b.frames.at(w) != r) out.push_back("a window's frame");
    if (a.key != b.key) out.push_back("key window");
    if (a.screen != b.screen) out.push_back("screen");
    if (a.results != b.results) out.push_back("Results");
    if (a.clip != b.clip) out.push_back("clipboard");
    if (a.files != b.files) out.push_back("files");
    if (a.menus != b.menus) out.push_back("menus");
    if (a.data != b.data) out.push_back("data");
    if (a.ring != b.ring) out.push_back("key ring");
    if (a.pwd != b.pwd) out.push_back("working folder");
    if (a.log != b.log) out.push_back("log");
    if (a.status != b.status) out.push_back("status");
    return out;
}

// ---- answering what an item opens ------------------------------------------------------------------

bool is_modal(QWidget* w) { return w->isModal() || w->windowModality() != Qt::NonModal; }

// While an item runs: each modal window (panel, alert, sheet) that comes is noted and answered
// with Escape, as a user cancels it; one that stays is closed by its Cancel (or Close, No)
// button and at last by the window system. The Data Editor or Browser that a command opens,
// which holds the command until it closes, is noted and closed with its close box.
struct answerer {
    std::set<QWidget*> known;          // what was shown before the item
    std::vector<std::string> seen;     // what came: its description
    std::vector<std::string> critical; // the texts of the critical alerts that came
    std::map<QWidget*, int> ticks;
    QTimer* timer = nullptr;
    bool close_editors = true;
    int came = 0;

    void start(const std::set<QWidget*>& before) {
        known = before;
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this] { tick(); });
        timer->start(15);
    }
    void stop() {
        delete timer;
        timer = nullptr;
    }
    void tick() {
        for (QWidget* w : shown_tops()) {
            if (known.count(w)) continue;
            const bool modal = is_modal(w);
            const std::string title = w->windowTitle().toStdString();
            const bool editor = close_editors && (title == "Data Editor" || title == "Browse");
            if (!modal && !editor) continue;
            int& n = ticks[w];
            if (n == 0) {
                came++;
                seen.push_back(describe(w));
                if (tracing()) std::fprintf(stderr, "  came %s modal=%d\n", describe(w).c_str(), modal);
                if (auto* b = qobject_cast<QMessageBox*>(w); b && b->icon() == QMessageBox::Critical)
                    critical.push_back(b->text().toStdString());
            }
            n++;
            if (editor) {
                // Its command returns once it has closed, after this.
                if (n == 3) wxt::send_close_box(w);
                continue;
            }
            if (n == 2) {
                if (QApplication::activeWindow() != w) activate(w);
                wxt::x_key(0xff1b, false);   // Escape
            } else if (n == 25) {
                for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                    if (b->isVisible() && b->isEnabled() && (plain(b->text()) == "Cancel" || plain(b->text()) == "Close" ||
                                                              plain(b->text()) == "No")) {
                        b->click();
                        break;
                    }
            } else if (n == 50) {
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                else
                    w->close();
            }
        }
    }
};

// ---- the base state and putting it back -------------------------------------------------------------

const char* const data_commands[] = {"drop _all", "set obs 40", "generate x = _n", "generate y = mod(7 * _n, 11) + x / 4",
                                     "generate str8 s = \"a\" + string(_n)"};

struct walker {
    kind k;
    std::string base_file;
    QWidget* viewer = nullptr;
    QWidget* doedit = nullptr;
    QWidget* graph = nullptr;
    std::set<QWidget*> base_tops;
    std::string base_data;
    static inline int base_status = 1;   // the status row's flag as the base has it
    int base_results = 0;   // the Results window's last line
    bool ran = false;       // a command ran since the engine last waited for a line
    std::vector<std::string> failures;
    std::vector<std::string> considered;   // the items walked, chosen or not
    int offered = 0;                       // of them, those that could be chosen

    explicit walker(kind kk) : k(kk), base_file(wxt::workdir() + "/walk.dta") {}

    // A command typed and run, as the walk puts the session back.
    void run(const std::string& line) {
        wxt::command(line);
        ran = true;
    }

    bool in_editor() const { return k == kind::dataeditor || k == kind::browser; }

    QWidget* window_of_kind() const {
        switch (k) {
        case kind::results: return wxt::widget_of(shell::results_controller()->window());
        case kind::command: return wxt::widget_of(shell::command_controller()->window());
        case kind::review: return wxt::widget_of(shell::review_controller()->window());
        case kind::variables: return wxt::widget_of(shell::variables_controller()->window());
        case kind::viewer: return viewer;
        case kind::doedit: return doedit;
        case kind::graph: return graph;
        case kind::dataeditor: return wxt::top_titled("Data Editor");
        case kind::browser: return wxt::top_titled("Browse");
        }
        return nullptr;
    }

    // Data with unsaved changes (so that Exit and Clear data ask first), saved once under a
    // name; a regression's results; a graph; a Viewer; a do-file editor with text; the Review
    // and Variables windows shown.
    void make_base() {
        for (const char* c : data_commands) wxt::command(c);
        wxt::command("save \"" + base_file + "\", replace");
        wxt::command("regress y x");
        wxt::command("replace y = y + 1 in 1");
        restore_windows();
        base_status = shell::gPrefs.status;
        restore_text();
        if (wxhooks.before_line) wxhooks.before_line();
        take_base();
    }

    // Text on the clipboard to paste, and in the Command window a command begun, which Select
    // All selects.
    void restore_text() {
        if (QApplication::clipboard()->text() != "list in 1") QApplication::clipboard()->setText("list in 1");
        if (k != kind::command) return;
        auto* e = qobject_cast<QPlainTextEdit*>(wxt::command_editor());
        if (!e || e->toPlainText() == "summarize") return;
        e->clear();
        QTest::keyClicks(e, "summarize");
    }

    void take_base() {
        base_tops = shown_tops();
        base_data = data_now();
        base_results = wins[0].lastline;
    }

    // The Viewer, the graph and the do-file editor of the base, made again where they went.
    void restore_windows() {
        if (!shell::results_controller()->window()->visible()) shell::results_controller()->showWindow(true);
        if (!shell::command_controller()->window()->visible()) shell::show_command_window(1);
        if (!shell::review_controller()->window()->visible()) shell::review_controller()->showWindow(true);
        if (!shell::variables_controller()->window()->visible()) shell::variables_controller()->showWindow(true);
        if (winsys::Window* t = shell::toolbar_controller()->window(); !t->visible()) t->show();
        if (shell::ViewerWindowController::viewer_list().empty()) {
            wxt::help_viewer("describe");
            ran = true;
        }
        viewer = shell::ViewerWindowController::viewer_list().empty()
                     ? nullptr
                     : wxt::widget_of(shell::ViewerWindowController::viewer_list().front()->window());
        if (!shell::controller_of(topgi())) {
            wxt::draw_graph({"graph7 y x"});
            ran = true;
        }
        graph = shell::controller_of(topgi()) ? wxt::widget_of(shell::controller_of(topgi())->window()) : nullptr;
        if (shell::doedit_documents().empty()) {
            run("doedit");
            wxt::wait_for([] { return !shell::doedit_documents().empty(); });
            QWidget* w = wxt::widget_of(shell::doedit_window(shell::doedit_documents().front()));
            wxt::wait_for([w] { return w && w->isVisible(); });
            // The do-file editor's own walk has text to save (and to be asked about).
            if (auto* e = w && k == kind::doedit ? w->findChild<QPlainTextEdit*>() : nullptr) {
                activate(w);
                QTest::keyClicks(e, "display 1");
            }
        }
        doedit = wxt::widget_of(shell::doedit_window(shell::doedit_documents().front()));
    }

    // Closes what the item left open; the close box's questions are answered so that nothing
    // is kept (Don't Save), as the walk's own windows go.
    void close_new_windows() {
        for (int round = 0; round < 4; round++) {
            std::vector<QWidget*> extra;
            for (QWidget* w : shown_tops())
                if (!base_tops.count(w)) extra.push_back(w);
            if (extra.empty()) return;
            for (QWidget* w : extra) {
                QPointer<QWidget> alive(w);
                wxt::when_shown([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                                [](QWidget* m) {
                                    auto* b = static_cast<QMessageBox*>(m);
                                    for (QAbstractButton* x : b->buttons())
                                        if (plain(x->text()) == "Don't Save" || plain(x->text()) == "No") return x->click();
                                    b->reject();
                                },
                                600);
                if (is_modal(w)) {
                    if (auto* d = qobject_cast<QDialog*>(w))
                        d->reject();
                    else
                        w->close();
                } else {
                    close_window(w);
                }
                wxt::settle(20);
                wxt::cancel_pending();
                if (alive && alive->isVisible()) alive->close();
            }
            wxt::settle(30);
        }
    }

    void restore() {
        close_new_windows();
        // The commands below are typed into an empty Command window.
        if (auto* e = qobject_cast<QPlainTextEdit*>(wxt::command_editor()); e && !in_editor() && !e->toPlainText().isEmpty())
            e->clear();
        if (!in_editor()) {
            // Commands left in the ring run; the state is put back by commands, as typed.
            if (wxt::run_queued_lines()) ran = true;
            if (log_m.open()) run("log close");
            if (fs::current_path().string() != wxt::workdir()) run("cd \"" + wxt::workdir() + "\"");
            if (data_now() != base_data) {
                run("use \"" + base_file + "\", clear");
                run("regress y x");
                run("replace y = y + 1 in 1");
            }
            restore_windows();
        } else {
            wxt::take_keys();
        }
        if (shell::gPrefs.status != base_status) {
            shell::gPrefs.status = static_cast<u8>(base_status);
            shell::toolbar_controller()->adjustSize();
        }
        close_popups();
        restore_text();
        // After a command the engine waits for its next line, and readies the windows for it.
        if ((ran || wins[0].lastline != base_results) && wxhooks.before_line) wxhooks.before_line();
        ran = false;
        take_base();
    }

    // The walk's own windows go (the do-file editor's text unsaved), and the data is the
    // base's, so that the session ends as it began.
    void finish() {
        base_tops.clear();
        for (QWidget* w : {wxt::widget_of(shell::results_controller()->window()),
                           wxt::widget_of(shell::command_controller()->window()),
                           wxt::widget_of(shell::review_controller()->window()),
                           wxt::widget_of(shell::variables_controller()->window()),
                           wxt::widget_of(shell::toolbar_controller()->window())})
            base_tops.insert(w);
        close_new_windows();
        wxt::take_keys();
        wxt::command("drop _all");
    }

    bool quiet_ok(const std::string& item) const {
        if (quiet_everywhere.count(item)) return true;
        auto it = quiet_in.find(k);
        if (it == quiet_in.end()) return false;
        for (const std::string& q : it->second)
            if (q == item || (q.back() == '*' && item.rfind(q.substr(0, q.size() - 1), 0) == 0)) return true;
        return false;
    }

    // One item: chosen with what it opens answered, judged, and the session put back.
    void judge(const std::string& item, const snapdf& before, const answerer& a) {
        // The Results window's new lines and the Viewers' pages.
        std::vector<std::string> said;
        for (int n = before.results + 1; n <= wins[0].lastline; n++)
            if (const tpldf* t = wi_findline(&wins[0], n)) said.emplace_back(tpl_text(t));
        std::vector<std::string> wrong;
        for (const std::string& l : said) {
            if (l.find("unrecognized command") != std::string::npos) wrong.push_back("Results: " + l);
            if (l.find("not found") != std::string::npos && l.find("help for") != std::string::npos)
                wrong.push_back("Results: " + l);
        }
        for (const std::string& s : a.seen) {
            if (s.find("help file for") != std::string::npos && s.find("not found") != std::string::npos)
                wrong.push_back("alert: " + s);
            if (s.find("Unable to invoke") != std::string::npos) wrong.push_back("alert: " + s);
        }
        for (const std::string& c : a.critical) {
            auto r = rightful_alerts.find(item);
            if (r == rightful_alerts.end() || r->second != c) wrong.push_back("error alert: " + c);
        }
        std::vector<std::string> diff = differences(before, snapshot());
        // A busy machine draws late: what seems to show nothing is looked at again.
        if (diff.empty() && a.came == 0 && !quiet_ok(item)) {
            wxt::settle(250);
            diff = differences(before, snapshot());
        }
        if (tracing()) {
            std::string d;
            for (const std::string& x : diff) d += x + ",";
            std::fprintf(stderr, "  came %d; differs: %s\n", a.came, d.c_str());
        }
        if (diff.empty() && a.came == 0 && !quiet_ok(item)) wrong.push_back("shows nothing and changes nothing");
        for (const std::string& w : wrong) failures.push_back(std::string(kind_name(k)) + ": " + item + ": " + w);
    }

    // An item chosen and not yet judged: what the session held before, and what answers it.
    struct flightdf {
        bool active = false;
        std::string item;
        snapdf before;
        std::unique_ptr<answerer> a;
        QElapsedTimer since;
    } flight;

    // The window made key, the session looked at, and the item chosen by act(); an item that
    // could not be chosen is done with at once.
    void begin_item(const std::string& item, const std::function<pick()>& act) {
        considered.push_back(item);
        QWidget* w = window_of_kind();
        if (!w) {
            failures.push_back(std::string(kind_name(k)) + ": " + item + ": the window is not there");
            return;
        }
        activate(w);
        if (tracing()) std::fprintf(stderr, "item %s\n", item.c_str());
        flight.before = snapshot();
        flight.a = std::make_unique<answerer>();
        flight.a->close_editors = !in_editor();
        flight.a->start(flight.before.tops);
        const pick p = act();
        if (p == pick::chosen) {
            offered++;
            flight.item = item;
            flight.active = true;
            flight.since.start();
            return;
        }
        if (p == pick::missing)
            failures.push_back(std::string(kind_name(k)) + ": " + item + ": the item is not there to choose");
        if (p == pick::empty)
            failures.push_back(std::string(kind_name(k)) + ": " + item + ": an empty submenu that opens onto nothing");
        flight.a->stop();
        restore();
    }

    // The chosen item's commands run and what it opens shown; it is judged and the session put
    // back.
    void end_item() {
        if (!flight.active) return;
        wxt::settle(8);
        if (!in_editor() && wxt::run_queued_lines()) ran = true;
        wxt::settle(15);
        judge(flight.item, flight.before, *flight.a);
        flight.a->stop();
        flight.active = false;
        restore();
    }

    void run_item(const std::string& item, const std::function<pick()>& act) {
        begin_item(item, act);
        end_item();
    }

    // The items of the key window's menu bar under the menu of that title.
    static std::vector<itemdf> items_under(QWidget* w, const std::string& menu) {
        std::vector<itemdf> out;
        for (const itemdf& it : menu_items(w))
            if (it.path[0] == menu) out.push_back(it);
        return out;
    }

    void walk_menus(const std::string& menu) {
        QWidget* w = window_of_kind();
        ASSERT_NE(w, nullptr) << kind_name(k);
        activate(w);
        const std::vector<itemdf> items = items_under(w, menu);
        for (const itemdf& it : items) {
            QWidget* top = window_of_kind();
            run_item(it.name, [top, it] { return choose(top, it); });
        }
    }

    // The main toolbar's buttons, clicked on its canvas; the log button's menu, each item.
    void walk_toolbar() {
        shell::MainToolbarController* tb = shell::toolbar_controller();
        ASSERT_NE(tb, nullptr);
        for (int tag = 1; tag <= shell::TOOLBAR_BUTTONS; tag++) {
            shell::MenuButton* b = tb->button(tag);
            ASSERT_NE(b, nullptr);
            const std::string name = "toolbar:" + b->tooltip;
            auto at = [tb, tag] {
                auto* canvas = static_cast<QWidget*>(winsys::qt_widget_of(tb->canvas));
                const winsys::Rect r = tb->shownButtonRect(tag);
                return canvas->mapToGlobal(QPoint(int(r.x + r.w / 2), int(r.y + r.h / 2)));
            };
            if (!b->menu || b->action) {
                run_item(name, [b, at] {
                    if (!b->enabled) return pick::disabled;
                    click_at(at(), [] { return true; });
                    return pick::chosen;
                });
            }
            if (!b->menu || !b->enabled) continue;
            const bool held = b->action != nullptr;
            // The menu's items, as its spec lists them now.
            std::vector<std::string> titles;
            for (const auto& i : b->menu().items)
                if (!i.separator) titles.push_back(i.title);
            for (const std::string& t : titles)
                run_item(name + ">" + t, [at, t, held] {
                    return click_into_menu(
                        at(),
                        [&t](QMenu* m) {
                            itemdf it{{"", t}, t};
                            return down_the_path(m, it, 1);
                        },
                        held);
                });
        }
    }

    // The Graph Toolbar's buttons, each clicked.
    void walk_graph_toolbar() {
        std::vector<std::string> tips;
        for (QToolButton* b : graph->findChildren<QToolButton*>())
            if (b->isVisible() && !b->toolTip().isEmpty()) tips.push_back(b->toolTip().toStdString());
        ASSERT_GE(tips.size(), 10u) << "the Graph Toolbar is not there";
        for (const std::string& t : tips)
            run_item("toolbar:" + t, [this, t] {
                for (QToolButton* b : graph->findChildren<QToolButton*>())
                    if (b->isVisible() && b->toolTip().toStdString() == t) {
                        if (!b->isEnabled()) return pick::disabled;
                        click_at(b->mapToGlobal(b->rect().center()), [] { return true; });
                        return pick::chosen;
                    }
                return pick::missing;
            });
    }

    // The Data Editor and Browser hold the engine in their command until they close: the
    // items are chosen from a timer while the editor runs, each judged at the next tick (after
    // the editor's own loop has run: an item that closes it is judged once its command has
    // returned), and the walk goes on in a new editor when an item closed it.
    void walk_editor(const std::string& menu) {
        const char* cmd = k == kind::dataeditor ? "edit" : "browse";
        std::vector<itemdf> items;
        size_t next = 0;
        for (int rounds = 0; rounds < 20; rounds++) {
            bool opened = false, busy = false;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QWidget* e = window_of_kind();
                if (busy || !e || !e->isVisible()) return;
                busy = true;
                if (!opened) {
                    opened = true;
                    take_base();
                    if (next == 0) items = items_under(e, menu);
                }
                if (flight.active && flight.since.elapsed() >= 60) end_item();
                if (!flight.active) {
                    if (next < items.size()) {
                        const itemdf it = items[next++];
                        begin_item(it.name, [e, it] { return choose(e, it); });
                    } else {
                        poll.stop();
                        wxt::send_close_box(e);
                    }
                }
                busy = false;
            });
            poll.start(30);
            wxt::command(cmd);
            poll.stop();
            ASSERT_TRUE(opened) << "the editor did not open";
            end_item();
            wxt::take_keys();
            restore();
            if (next >= items.size()) break;
        }
        EXPECT_EQ(next, items.size()) << "the walk did not reach every item";
    }

    // The failures, less those expected; an expected one that did not come is a failure too.
    void report() {
        std::vector<std::string> left;
        std::vector<bool> met(std::size(expected_failures), false);
        for (const std::string& f : failures) {
            bool known = false;
            for (size_t i = 0; i < std::size(expected_failures); i++) {
                const expected& e = expected_failures[i];
                const std::string head = std::string(kind_name(k)) + ": " + e.item + ": ";
                if ((e.kind[0] == 0 || kind_name(k) == std::string(e.kind)) && f.rfind(head, 0) == 0 &&
                    f.find(e.failure) != std::string::npos) {
                    known = true;
                    met[i] = true;
                }
            }
            if (!known) left.push_back(f);
        }
        for (size_t i = 0; i < std::size(expected_failures); i++) {
            const expected& e = expected_failures[i];
            const bool here = e.kind[0] == 0 || kind_name(k) == std::string(e.kind);
            bool walked = false;
            for (const std::string& c : considered) walked = walked || c == e.item;
            if (here && walked && !met[i])
                left.push_back(std::string(kind_name(k)) + ": " + e.item + ": expected to fail (" + e.mended_by +
                               ") but holds or is not offered: take it out of the expected failures");
        }
        for (const std::string& f : left) ADD_FAILURE() << f;
        std::fprintf(stderr, "%s: %d items chosen, %zu failures\n", kind_name(k), offered, left.size());
    }
};

enum class what { menus, toolbar, graph_toolbar };

// One part of a kind's walk: the items of one menu, or a toolbar. The base is made by the
// session's first part and put back by each; the last part of the do-file editor's walk (whose
// editor holds unsaved text) closes its windows, so that the session ends without a question.
void walk_kind(kind k, what part, const std::string& menu = "", bool last = false) {
    QApplication::setCursorFlashTime(0);   // no caret blinks between two looks at the screen
    static bool made = false;
    walker w(k);
    if (!made) {
        w.make_base();
        made = true;
    } else {
        w.take_base();
        w.restore_windows();
    }
    if (part == what::toolbar)
        w.walk_toolbar();
    else if (part == what::graph_toolbar)
        w.walk_graph_toolbar();
    else if (w.in_editor())
        w.walk_editor(menu);
    else
        w.walk_menus(menu);
    if (last) w.finish();
    w.report();
}

// The menus of the menu bar, in its order (User holds only its submenus, empty and disabled
// until a site's menu file or a program fills them), for each window kind.
#define MENU_WALK(Suite, k)                                                      \
    TEST(Suite, File) { walk_kind(k, what::menus, "File"); }                     \
    TEST(Suite, Edit) { walk_kind(k, what::menus, "Edit"); }                     \
    TEST(Suite, Data) { walk_kind(k, what::menus, "Data"); }                     \
    TEST(Suite, Graphics) { walk_kind(k, what::menus, "Graphics"); }             \
    TEST(Suite, Statistics) { walk_kind(k, what::menus, "Statistics"); }         \
    TEST(Suite, User) { walk_kind(k, what::menus, "User"); }                     \
    TEST(Suite, Tools) { walk_kind(k, what::menus, "Tools"); }                   \
    TEST(Suite, Window) { walk_kind(k, what::menus, "Window"); }                 \
    TEST(Suite, Help) { walk_kind(k, what::menus, "Help", true); }

MENU_WALK(MenuWalkResults, kind::results)
MENU_WALK(MenuWalkCommand, kind::command)
MENU_WALK(MenuWalkReview, kind::review)
MENU_WALK(MenuWalkVariables, kind::variables)
MENU_WALK(MenuWalkViewer, kind::viewer)
MENU_WALK(MenuWalkDoEdit, kind::doedit)
MENU_WALK(MenuWalkGraph, kind::graph)
MENU_WALK(MenuWalkDataEditor, kind::dataeditor)
MENU_WALK(MenuWalkBrowser, kind::browser)
TEST(MenuWalkToolbar, EveryButton) { walk_kind(kind::results, what::toolbar, "", true); }
TEST(MenuWalkGraphBar, EveryButton) { walk_kind(kind::graph, what::graph_toolbar, "", true); }

}  // namespace
