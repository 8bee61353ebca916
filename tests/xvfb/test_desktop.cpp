// DorirWX on a desktop: the suite runs under a window manager (openbox, started on the X server
// before the test program, tests/xvfb/openbox.sh), so that stacking, transient windows,
// minimising, maximising and restoring are the window manager's own, with the mouse and keys
// made by the X server. The default layout puts no window over another's menu bar; a modal
// alert or panel stays above the program's windows and refuses the input the program cannot
// take while it waits (a beep, heard here as the X keyboard extension's bell notice), so that
// nothing typed meanwhile runs later; minimised windows come back through the Window menu and
// window manage forward; a maximised window stays on the screen and gets its old size back;
// the data editor's and browser's scroll bar follows a million rows; a sort in the browser is
// echoed; the Preferences window, password fields and the Review list read as a Linux user
// expects; a command that ends while another program has the keyboard asks for the user's
// attention, briefly unless asked to keep asking; a batch job ends with an alert unless it was
// started with -e; a termination signal ends the program at once, also while the update
// question of its first start is open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <signal.h>
#include <string>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include "dialogs/dlgrt.h"
#include "shell/appglue.h"
#include "shell/guiprefs.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/kernel/settings.h"
#include "shell/dataedgrid.h"
#include "shell/dataedwin.h"
#include "shell/doedit.h"
#include "shell/mainwindows.h"
#include "shell/panelwin.h"
#include "shell/resultswin.h"
#include "shell/review.h"
#include "shell/toolbar.h"
#include "shell/variables.h"
#include "shell/viewer.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

// ---- the X server and the window manager, as an outside client sees them ------------------------

xcb_connection_t* xc() { return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }
xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(xc())).data->root; }

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

// The values of a property of 32-bit items.
std::vector<uint32_t> property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
    std::vector<uint32_t> out;
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 1024), nullptr);
    if (r && r->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
}

std::string text_property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop) {
    std::string out;
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    if (r && r->format == 8) out.assign(static_cast<const char*>(xcb_get_property_value(r)), size_t(xcb_get_property_value_length(r)));
    std::free(r);
    return out;
}

// The window of a process that the window manager lists with that title, or (prefix) a title
// that begins so (0: none), as another program reads the list on connection c.
xcb_window_t listed_window(xcb_connection_t* c, pid_t pid, const std::string& title, bool prefix = false) {
    const xcb_window_t r = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    for (uint32_t w : property(c, r, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
        const std::vector<uint32_t> p = property(c, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
        const std::string t = text_property(c, w, atom(c, "_NET_WM_NAME"));
        if (p.size() == 1 && pid_t(p[0]) == pid && (prefix ? t.starts_with(title) : t == title)) return w;
    }
    return 0;
}

// DorirWX started as a user starts it, in a process of its own on this display: in the folder
// dir, whose home/ is its home folder, with the arguments after the program's name; the child's
// process id (below 0 when it could not be made).
pid_t start_dorirwx(const std::string& dir, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>("DorirWX")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string home = dir + "/home";
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("DORIRWX_BACKEND", "qt", 1);
    ::unsetenv("DORIR_HOME_SITE");
    if (::chdir(dir.c_str()) != 0 || !std::freopen("/dev/null", "r", stdin)) ::_exit(126);
    ::execv(DORIRWX_PROGRAM, argv.data());
    ::_exit(127);
}

// A window manager has announced itself on the root window.
bool wm_running() {
    return property(xc(), root(), atom(xc(), "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).size() == 1;
}

// The window manager's frame around a client window (the child of the root window holding it).
xcb_window_t frame_of(xcb_window_t w) {
    for (;;) {
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(xc(), xcb_query_tree(xc(), w), nullptr);
        if (!t) return w;
        const xcb_window_t p = t->parent, r = t->root;
        std::free(t);
        if (p == r || p == 0) return w;
        w = p;
    }
}
xcb_window_t xid(QWidget* top) { return static_cast<xcb_window_t>(top->winId()); }

// Where a window lies on the screen (root coordinates).
QRect on_screen(xcb_window_t w) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(xc(), xcb_get_geometry(xc(), w), nullptr);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(xc(), xcb_translate_coordinates(xc(), w, root(), 0, 0), nullptr);
    QRect r = g && t ? QRect(t->dst_x, t->dst_y, g->width, g->height) : QRect();
    std::free(g);
    std::free(t);
    return r;
}

// The stacking order of the root window's children, bottom first: a window's frame's place.
int stack_place(QWidget* top) {
    const xcb_window_t f = frame_of(xid(top));
    xcb_query_tree_reply_t* t = xcb_query_tree_reply(xc(), xcb_query_tree(xc(), root()), nullptr);
    int place = -1;
    const xcb_window_t* ch = xcb_query_tree_children(t);
    for (int i = 0; t && i < xcb_query_tree_children_length(t); i++)
        if (ch[i] == f) place = i;
    std::free(t);
    return place;
}

// The program's visible top-level windows but one.
std::vector<QWidget*> other_windows(QWidget* but) {
    std::vector<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != but && w->isVisible() && !w->isMinimized() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            out.push_back(w);
    return out;
}

// The window stands above every other window of the program.
::testing::AssertionResult above_the_others(QWidget* top) {
    const int mine = stack_place(top);
    for (QWidget* w : other_windows(top))
        if (stack_place(w) > mine)
            return ::testing::AssertionFailure() << "\"" << w->windowTitle().toStdString() << "\" stands over it";
    return ::testing::AssertionSuccess();
}

// The bells the X server rings, from the X keyboard extension's bell notices, which a
// connection of the test's own asks for: a bell of the program's arrives there as an event.
class Bells {
public:
    Bells() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        xcb_query_extension_reply_t* r = xcb_query_extension_reply(c_, xcb_query_extension(c_, 9, "XKEYBOARD"), nullptr);
        if (r && r->present) {
            major_ = r->major_opcode;
            event_ = r->first_event;
        }
        std::free(r);
        if (!major_) return;
        // UseExtension 1.0, then SelectEvents: the bell notices (bit 8) of the core keyboard.
        uint8_t use[8] = {0, 0, 0, 0, 1, 0, 0, 0};
        if (!request(use, sizeof use, false)) return;
        // deviceSpec, affectWhich, clear, selectAll, affectMap, map (16 bits each, low byte first).
        uint8_t sel[16] = {0, 1, 0, 0, 0x00, 0x01, 0x00, 0x01, 0, 0, 0x00, 0x01, 0, 0, 0, 0};
        ok_ = request(sel, sizeof sel, true);
    }
    ~Bells() {
        if (c_) xcb_disconnect(c_);
    }
    bool ok() const { return ok_; }
    // The bells rung since the last call (the program's events run a while first).
    int rung() {
        wxt::settle(150);
        xcb_flush(c_);
        int n = 0;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            if ((e->response_type & 0x7f) == event_ && reinterpret_cast<uint8_t*>(e)[1] == 8) n++;
            std::free(e);
        }
        return n;
    }

private:
    bool request(uint8_t* req, size_t len, bool isvoid) {
        iovec parts[1] = {{req, len}};
        xcb_protocol_request_t pr = {1, nullptr, major_, uint8_t(isvoid ? 1 : 0)};
        const unsigned seq = xcb_send_request(c_, isvoid ? 0 : XCB_REQUEST_CHECKED, parts, &pr);
        if (isvoid) return xcb_request_check(c_, xcb_void_cookie_t{seq}) == nullptr;
        xcb_generic_error_t* err = nullptr;
        void* reply = xcb_wait_for_reply(c_, seq, &err);
        const bool good = reply && !err;
        std::free(reply);
        std::free(err);
        return good;
    }
    xcb_connection_t* c_ = nullptr;
    uint8_t major_ = 0, event_ = 0;
    bool ok_ = false;
};

// A click made by the X server alone (no focus given first): the window manager takes it as it
// takes a user's, focusing and raising the window clicked.
void wm_click(QWidget* w, QPoint at) {
    wxt::x_move(w, at);
    wxt::x_press();
    wxt::x_release();
    wxt::settle(200);
}

// The buttons of the window manager's title bar over a window: the small square windows of its
// title, left to right (openbox's layout: the window's icon, then iconify, maximise, close).
std::vector<QRect> title_buttons(QWidget* top) {
    std::vector<QRect> out;
    const xcb_window_t f = frame_of(xid(top));
    std::function<void(xcb_window_t)> walk = [&](xcb_window_t w) {
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(xc(), xcb_query_tree(xc(), w), nullptr);
        if (!t) return;
        const xcb_window_t* ch = xcb_query_tree_children(t);
        for (int i = 0; i < xcb_query_tree_children_length(t); i++) {
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(xc(), xcb_get_window_attributes(xc(), ch[i]), nullptr);
            const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(a);
            const QRect r = on_screen(ch[i]);
            if (shown && r.width() == r.height() && r.width() >= 8 && r.width() <= 24 && r.top() < on_screen(xid(top)).top())
                out.push_back(r);
            if (ch[i] != xid(top)) walk(ch[i]);
        }
        std::free(t);
    };
    walk(f);
    std::sort(out.begin(), out.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// A click at a point of the screen (root coordinates), or two.
void screen_click(QPoint p, int times = 1) {
    QWidget* any = QApplication::topLevelWidgets().first();
    for (int i = 0; i < times; i++) {
        wxt::x_move(any, any->mapFromGlobal(p));
        wxt::x_press();
        wxt::x_release();
    }
    wxt::settle(300);
}

void iconify_by_its_button(QWidget* top) {
    const std::vector<QRect> b = title_buttons(top);
    ASSERT_GE(b.size(), 3u) << "the title bar's iconify, maximise and close buttons";
    screen_click(b[b.size() - 3].center());
    ASSERT_TRUE(wxt::wait_for([top] { return top->isMinimized(); })) << "the window manager minimised it";
}

// The title bar's middle, where a double click maximises or restores.
QPoint title_bar(QWidget* top) {
    const QRect client = on_screen(xid(top)), frame = on_screen(frame_of(xid(top)));
    return QPoint(frame.center().x(), (frame.top() + client.top()) / 2);
}

bool viewable(QWidget* top) {
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(xc(), xcb_get_window_attributes(xc(), xid(top)), nullptr);
    const bool v = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return v;
}

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }
QWidget* command_top() { return wxt::widget_of(shell::command_controller()->window()); }

// At the end of a scope (also one an assertion left), the Preferences window is cancelled and
// an alert still shown answered No, so that the program's wait for them ends.
struct cancel_prefs {
    ~cancel_prefs() {
        if (shell::PanelWindow* p = shell::panel_window("prefs"))
            if (winsys::Control* c = p->find("Cancel")) static_cast<QAbstractButton*>(winsys::qt_widget_of(c))->click();
    }
};
struct answer_no {
    QWidget* box;
    ~answer_no() {
        if (box->isVisible())
            for (QAbstractButton* b : static_cast<QMessageBox*>(box)->buttons())
                if (b->text() == "No") b->click();
    }
};

// The Preferences window (whatever its title).
bool is_preferences(QWidget* w) {
    shell::PanelWindow* p = shell::panel_window("prefs");
    return p && p->window() && wxt::widget_of(p->window()) == w;
}

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(wxt::wait_for(wm_running, 5000)) << "the suite runs under a window manager"; }
    void TearDown() override {
        wxt::take_keys();
        if (QWidget* e = wxt::command_editor()) static_cast<QPlainTextEdit*>(e)->clear();
        // Every window in its normal state again for the next test, whatever this one left.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (w->isMinimized() || w->isMaximized())) w->showNormal();
        wxt::settle(200);
    }
};

// ---- the layout ---------------------------------------------------------------------------------

// In the default layout (a fresh home folder) the window manager's frame of every window lies
// clear of the menu bar of every other.
TEST_F(Desktop, TheDefaultLayoutPutsNoWindowOverAnothersMenuBar) {
    std::vector<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) shown.push_back(w);
    int bars = 0;
    for (QWidget* w : shown) {
        auto* bar = w->findChild<QMenuBar*>();
        if (!bar || !bar->isVisible()) continue;
        bars++;
        const QRect menus(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        for (QWidget* v : shown) {
            if (v == w) continue;
            EXPECT_FALSE(on_screen(frame_of(xid(v))).intersects(menus))
                << "\"" << v->windowTitle().toStdString() << "\" stands over the menu bar of \"" << w->windowTitle().toStdString() << "\"";
        }
    }
    EXPECT_GE(bars, 2) << "the Results and Command windows carry the menus";
}

// ---- modal windows --------------------------------------------------------------------------------

// An alert the engine waits for (window stopbox asks a question) is transient for a window of
// the program and stays above every window of it; a click on the Results window and keys typed
// into the Command window are refused with a beep, and nothing typed runs once it is answered.
TEST_F(Desktop, AnAlertStaysAboveAndRefusesWhatTheProgramCannotTake) {
    Bells bells;
    ASSERT_TRUE(bells.ok()) << "the X server rings bells through its keyboard extension";
    bells.rung();
    bool seen = false;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                    [&](QWidget* box) {
                        answer_no at_end{box};
                        seen = true;
                        std::vector<xcb_window_t> mine;
                        for (QWidget* w : other_windows(box)) mine.push_back(xid(w));
                        const std::vector<uint32_t> t = property(xc(), xid(box), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
                        ASSERT_EQ(t.size(), 1u);
                        EXPECT_NE(std::find(mine.begin(), mine.end(), t[0]), mine.end()) << "transient for a window of the program";
                        // The Results window clicked: the alert comes back to the front.
                        wm_click(results_top(), QPoint(200, 200));
                        EXPECT_GE(bells.rung(), 1) << "the click is refused with a beep";
                        EXPECT_TRUE(above_the_others(box));
                        EXPECT_EQ(QApplication::activeWindow(), box);
                        // A command typed into the Command window does not reach it: the keys go
                        // to the alert (Return answers it).
                        wm_click(command_top(), QPoint(60, command_top()->height() - 20));
                        EXPECT_GE(bells.rung(), 1);
                        EXPECT_TRUE(above_the_others(box));
                        wxt::x_type("summarize");
                        wxt::x_return();
                    });
    wxt::command("window stopbox rusure \"Sure?\"");
    ASSERT_TRUE(seen);
    EXPECT_EQ(wxt::take_keys(), "") << "nothing typed meanwhile waits to run";
    EXPECT_FALSE(wxt::run_line());
    EXPECT_EQ(static_cast<QPlainTextEdit*>(wxt::command_editor())->toPlainText().toStdString(), "");
}

// A panel the program runs modally (Preferences) stands over the window it was opened from and
// above the program's other windows; a command line typed meanwhile is refused with a beep
// and does not run once the panel is closed.
TEST_F(Desktop, APanelRunModallyStaysAboveAndRefusesCommandLines) {
    Bells bells;
    ASSERT_TRUE(bells.ok());
    bells.rung();
    bool seen = false;
    wxt::when_shown(is_preferences,
                    [&](QWidget* panel) {
                        cancel_prefs at_end;
                        seen = true;
                        const std::vector<uint32_t> t = property(xc(), xid(panel), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
                        ASSERT_EQ(t.size(), 1u);
                        EXPECT_EQ(t[0], xid(results_top())) << "transient for the window it was opened from";
                        wm_click(command_top(), QPoint(60, command_top()->height() - 20));
                        EXPECT_GE(bells.rung(), 1) << "refused with a beep";
                        EXPECT_TRUE(above_the_others(panel));
                        EXPECT_EQ(QApplication::activeWindow(), panel);
                        wxt::x_type("summarize");
                        EXPECT_EQ(static_cast<QPlainTextEdit*>(wxt::command_editor())->toPlainText().toStdString(), "")
                            << "the Command window takes no keys";
                        EXPECT_EQ(wxt::take_keys(), "") << "no line waits to run";
                    });
    wm_click(results_top(), QPoint(200, 200));
    ASSERT_TRUE(wxt::choose(results_top(), "File>Preferences..."));
    ASSERT_TRUE(wxt::wait_for([&seen] { return seen; }, 8000));
    wxt::settle(100);
    EXPECT_EQ(wxt::take_keys(), "");
    EXPECT_FALSE(wxt::run_line());
}

// ---- minimising and maximising ----------------------------------------------------------------------

// Windows minimised with the window manager's button come back: the Results window with window
// manage forward results, the Review window from the Window menu.
TEST_F(Desktop, MinimisedWindowsComeBack) {
    QWidget* res = results_top();
    iconify_by_its_button(res);
    EXPECT_FALSE(viewable(res));
    wxt::command("window manage forward results");
    EXPECT_TRUE(wxt::wait_for([res] { return !res->isMinimized() && viewable(res); })) << "window manage forward results";

    QWidget* review = wxt::top_titled("Review");
    ASSERT_NE(review, nullptr);
    if (!review->isVisible()) shell::review_controller()->showWindow(true);
    ASSERT_TRUE(wxt::wait_for([review] { return viewable(review); }));
    iconify_by_its_button(review);
    ASSERT_TRUE(wxt::choose(res, "Window>Review"));
    EXPECT_TRUE(wxt::wait_for([review] { return !review->isMinimized() && viewable(review); })) << "Window > Review";
}

// Maximised with a double click on its title bar, a window fills the screen and stays on it;
// restored the same way, it has its old place and size again: the Results window, a Viewer and
// a do-file editor (the windows whose size is kept on whole rows and characters; the do-file
// editor's resize steps, which the window manager keeps to, are whole characters and lines, so
// that its old size comes back to within one of them).
TEST_F(Desktop, AMaximisedWindowStaysOnTheScreenAndRestoresItsSize) {
    wxt::command("help describe");
    wxt::command("doedit");
    struct windowdf {
        const char* what;
        std::function<QWidget*()> top;
        int slack_w, slack_h;   // how far the restored size may be from the old one
    } windows[] = {
        {"Results", results_top, 0, 0},
        {"Viewer", [] { wininfodf* wi = topwi(); return wi && wi->controller ? wxt::widget_of(wi->controller->window()) : nullptr; }, 0, 0},
        {"do-file editor", [] { return wxt::widget_of(shell::doedit_window(shell::doedit_documents().front())); }, 10, 18},
    };
    const QRect screen = QApplication::primaryScreen()->geometry();
    for (const windowdf& w : windows) {
        SCOPED_TRACE(w.what);
        QWidget* top = w.top();
        ASSERT_NE(top, nullptr);
        ASSERT_TRUE(wxt::wait_for([top] { return viewable(top); }));
        // In front, where its title bar takes the clicks.
        top->raise();
        top->activateWindow();
        wxt::settle(300);
        const QRect before = on_screen(xid(top));
        screen_click(title_bar(top), 2);
        ASSERT_TRUE(wxt::wait_for([top] { return top->isMaximized(); })) << "the window manager maximised it";
        wxt::settle(400);
        const QRect big = on_screen(frame_of(xid(top)));
        EXPECT_TRUE(screen.contains(big)) << "maximised to " << big.x() << "," << big.y() << " " << big.width() << "x" << big.height();
        EXPECT_GT(big.width(), screen.width() * 9 / 10);
        EXPECT_GT(big.height(), screen.height() * 9 / 10);
        screen_click(title_bar(top), 2);
        ASSERT_TRUE(wxt::wait_for([top] { return !top->isMaximized(); }));
        wxt::settle(400);
        const QRect after = on_screen(xid(top));
        EXPECT_NEAR(after.width(), before.width(), w.slack_w) << "restored to " << after.width() << "x" << after.height();
        EXPECT_NEAR(after.height(), before.height(), w.slack_h) << "restored to " << after.width() << "x" << after.height();
        EXPECT_EQ(after.topLeft(), before.topLeft());
    }
    wxt::close_box(wxt::widget_of(shell::doedit_window(shell::doedit_documents().front())));
}

// ---- the data editor over a million rows ---------------------------------------------------------------

// Runs steps while the editor the command opens is running, then closes it.
void while_editing(const std::string& cmd, const std::function<void(QWidget* canvas, shell::editprojdf& g)>& steps) {
    bool ran = false;
    QTimer::singleShot(300, [&] {
        QWidget* canvas = static_cast<QWidget*>(winsys::qt_widget_of(shell::dataed_canvas()));
        ASSERT_NE(canvas, nullptr);
        steps(canvas, *shell::dataed_grid());
        ran = true;
        wxt::close_box(canvas->window());
    });
    wxt::command(cmd);
    EXPECT_TRUE(ran) << cmd;
}

QPoint at(winsys::Point p) { return QPoint(int(p.x), int(p.y)); }

// Where the knob is drawn: the rows of the scroll bar's middle column painted in the knob's
// grey, from the window as the X server shows it.
std::pair<int, int> drawn_knob(QWidget* canvas) {
    const winsys::Rect k = shell::dataed_vknob();
    const QImage shot = wxt::screenshot(canvas->window());
    const QPoint o = canvas->mapTo(canvas->window(), QPoint(int(k.x + k.w / 2), 0));
    int first = -1, last = -1;
    for (int y = 0; y < canvas->height(); y++) {
        const QColor c = shot.pixelColor(o.x(), o.y() + y);
        if (std::abs(c.red() - 178) < 12 && std::abs(c.green() - 178) < 12 && std::abs(c.blue() - 178) < 12) {
            if (first < 0) first = y;
            last = y;
        }
    }
    return {first, last};
}

// Ctrl+End shows the last row at the bottom with the knob at the bottom of its track, Ctrl+Home
// the first row with the knob at the top, and the knob dragged 40% of the way down shows the
// rows 40% of the way down; in the editor and in the browser.
TEST_F(Desktop, TheDataEditorsScrollBarFollowsAMillionRows) {
    wxt::command("drop _all");
    wxt::command("set memory 40m");
    wxt::command("set obs 1000000");
    wxt::command("generate long x = _n");
    wxt::command("generate long y = -_n");
    for (const char* cmd : {"edit", "browse"}) {
        SCOPED_TRACE(cmd);
        while_editing(cmd, [](QWidget* canvas, shell::editprojdf& g) {
            wxt::x_click(canvas, at(shell::dataed_cell_point(1, 1)));
            wxt::x_key(0xff57, true, wxt::XMOD_CTRL);   // Ctrl+End
            EXPECT_EQ(shell::edcurrow(g), 1000000);
            EXPECT_EQ(g.tobs + g.nrows - 2, 1000000) << "the last row at the bottom, first row shown " << g.tobs;
            EXPECT_EQ(shell::edcurcol(g), 2) << "the last column";
            {
                const winsys::Rect k = shell::dataed_vknob();
                const auto [first, last] = drawn_knob(canvas);
                EXPECT_NEAR(last, k.y + k.h - 1, 2) << "the knob at the bottom";
                EXPECT_GT(first, canvas->height() / 2);
            }
            wxt::x_key(0xff50, true, wxt::XMOD_CTRL);   // Ctrl+Home
            EXPECT_EQ(g.tobs, 1);
            EXPECT_EQ(shell::edcurrow(g), 1);
            {
                const auto [first, last] = drawn_knob(canvas);
                EXPECT_NEAR(first, shell::DATAED_GRID_TOP, 2) << "the knob at the top";
            }
            // The knob dragged 40% of its way down.
            const winsys::Rect k = shell::dataed_vknob();
            // The way the knob can go: the track (the grid's height, the scroll bar below it
            // taken off) less the knob.
            const double way = canvas->height() - shell::DATAED_GRID_TOP - 15 - k.h;
            const QPoint grab(int(k.x + k.w / 2), int(k.y + k.h / 2));
            wxt::x_move(canvas, grab);
            wxt::x_press();
            for (int step = 1; step <= 4; step++) wxt::x_move(canvas, grab + QPoint(0, int(std::lround(way * 0.1 * step))));
            wxt::x_release();
            const int want = int(0.4 * (shell::edlasttop(g) - 1)) + 1;
            EXPECT_NEAR(g.tobs, want, 1000000 / way + 1) << "the first row shown (one pixel of the way is that many rows)";
        });
    }
    wxt::command("drop _all");
    wxt::command("set memory 10m");
}

// A sort made in the browser is echoed as a command, as the editor's is.
TEST_F(Desktop, ASortInTheBrowserIsEchoed) {
    wxt::command("drop _all");
    wxt::command("set obs 3");
    wxt::command("generate x = 4 - _n");
    const int before = wins[0].lastline;
    while_editing("browse", [](QWidget* canvas, shell::editprojdf&) {
        wxt::x_click(canvas, at(shell::dataed_cell_point(1, 1)));
        wxt::x_click(canvas, at(shell::dataed_button_point("Sort")));
    });
    std::vector<std::string> echoed;
    for (int n = before + 1; n <= wins[0].lastline; n++)
        if (const tpldf* t = wi_findline(&wins[0], n)) echoed.emplace_back(tpl_text(t));
    EXPECT_TRUE(contains(echoed, "- sort x"));
    const std::vector<std::string> first = wxt::command("display x[1]");
    EXPECT_NE(std::find(first.begin(), first.end(), "1"), first.end()) << "sorted";
    wxt::command("drop _all");
}

// ---- what a Linux user reads ------------------------------------------------------------------------------

// The Preferences window is titled Preferences on every pane, labels its colour rows in words,
// and names fonts the system has.
TEST_F(Desktop, PreferencesReadAsALinuxUserExpects) {
    bool seen = false;
    wxt::when_shown(is_preferences,
                    [&seen](QWidget* w) {
                        cancel_prefs at_end;
                        seen = true;
                        auto* bar = w->findChild<QTabBar*>();
                        ASSERT_NE(bar, nullptr);
                        const QStringList families = QFontDatabase::families();
                        for (int i = 0; i < bar->count(); i++) {
                            wxt::x_click(bar, bar->tabRect(i).center());
                            EXPECT_EQ(w->windowTitle().toStdString(), "Preferences") << "pane " << bar->tabText(i).toStdString();
                            for (QComboBox* c : w->findChildren<QComboBox*>()) {
                                if (!c->isVisible() || !c->objectName().contains("ont")) continue;
                                if (c->currentText().isEmpty() || c->currentText().at(0).isDigit()) continue;
                                EXPECT_TRUE(families.contains(c->currentText()))
                                    << c->objectName().toStdString() << " names " << c->currentText().toStdString();
                            }
                        }
                        std::vector<std::string> labels;
                        for (QLabel* l : w->findChildren<QLabel*>()) labels.push_back(l->text().toStdString());
                        for (const char* word : {"Background", "Results", "Standard text", "Errors", "Input", "Links"})
                            EXPECT_TRUE(contains(labels, word)) << word;
                        for (const std::string& l : labels) EXPECT_EQ(l.find("Color"), std::string::npos) << l;
                    });
    ASSERT_TRUE(wxt::choose(results_top(), "File>Preferences..."));
    ASSERT_TRUE(wxt::wait_for([&seen] { return seen; }, 8000));
}

// A password field shows a bullet for each character typed.
TEST_F(Desktop, APasswordFieldShowsBulletsWhileTyping) {
    std::filesystem::copy_file(std::string(TEST_XVFB_DIR) + "/files/every.dlg", wxt::workdir() + "/every.dlg",
                               std::filesystem::copy_options::overwrite_existing);
    wxt::command("_dialog show every");
    dialogs::dlgwindf* w = dialogs::window_of(dlg_topobject("every_dlg"));
    ASSERT_NE(w, nullptr);
    QLineEdit* field = nullptr;
    for (auto& v : w->ctls)
        if (v->name == "main.pw") field = qobject_cast<QLineEdit*>(static_cast<QWidget*>(winsys::qt_widget_of(v->c)));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(wxt::wait_for([field] { return field->isVisible(); }));
    wxt::x_click(field, QPoint(8, field->height() / 2));
    wxt::x_type("abc");
    EXPECT_EQ(field->text().toStdString(), "abc");
    EXPECT_EQ(field->displayText().size(), 3) << "one mark for each character";
    EXPECT_NE(field->displayText(), field->text()) << "not the characters themselves";
    wxt::command("_dialog discard");
}

// The Review list's command column runs to the right edge of its pane, each command on one line.
TEST_F(Desktop, TheReviewListsColumnFillsItsPane) {
    wxt::command("display \"a command long enough to reach past two thirds of the Review pane, and further\"");
    QTableView* table = wxt::shown_table("Review");
    ASSERT_NE(table, nullptr);
    const int last = table->model()->columnCount() - 1;
    const int right = table->horizontalHeader()->sectionViewportPosition(last) + table->horizontalHeader()->sectionSize(last);
    EXPECT_EQ(right, table->viewport()->width()) << "the command column fills the pane";
    EXPECT_FALSE(table->wordWrap()) << "a command is one line";
}

// ---- the toolbar and the default windows --------------------------------------------------------------------

// The toolbar's canvas, the panel shown first.
QWidget* toolbar_canvas() {
    shell::MainToolbarController* tb = shell::toolbar_controller();
    if (!tb->window()->visible()) tb->showWindow(true);
    auto* canvas = static_cast<QWidget*>(winsys::qt_widget_of(tb->canvas));
    return wxt::wait_for([canvas] { return canvas->isVisible(); }) ? canvas : nullptr;
}

// File > Saved Preferences > Restore Default Windows..., answered Yes with the mouse, brings the
// windows back as a first start shows them: the Review window, closed by its close box, and the
// toolbar, closed by its close widget, are shown again at their default frames, the toolbar's
// status row with them, and the windows shown all along stay on the screen.
TEST_F(Desktop, RestoreDefaultWindowsBringsBackTheWindowsClosedMeanwhile) {
    shell::ReviewWindowController* rv = shell::review_controller();
    shell::MainToolbarController* tb = shell::toolbar_controller();
    rv->showWindow(true);
    QWidget* review = wxt::widget_of(rv->window());
    QWidget* bar = wxt::widget_of(tb->window());
    QWidget* canvas = toolbar_canvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(wxt::wait_for([review] { return viewable(review); }));
    // Moved by the program's own frames before (the user's earlier session), then closed.
    rv->window()->setFrame({300, 300, 250, 239});
    wxt::close_box(review);
    wxt::x_click(canvas, QPoint(6, 7));
    ASSERT_TRUE(wxt::wait_for([review, bar] { return !viewable(review) && !viewable(bar); }));
    std::string asked;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                    [&asked](QWidget* w) {
                        auto* box = static_cast<QMessageBox*>(w);
                        asked = box->text().toStdString();
                        for (QAbstractButton* b : box->buttons())
                            if (b->text().remove('&') == "Yes") wxt::x_click(b, b->rect().center());
                    });
    ASSERT_TRUE(wxt::choose(results_top(), "File>Saved Preferences>Restore Default Windows..."));
    ASSERT_TRUE(wxt::wait_for([&asked] { return !asked.empty(); }));
    EXPECT_EQ(asked, "Are you sure you want to restore window preferences to their defaults?");
    EXPECT_TRUE(wxt::wait_for([review] { return viewable(review); })) << "the Review window stays hidden";
    EXPECT_TRUE(wxt::wait_for([bar] { return viewable(bar); })) << "the toolbar stays hidden";
    // The windows that were shown all along are on the screen still, each placed where it stood.
    for (QWidget* w : {results_top(), command_top(), wxt::widget_of(shell::variables_controller()->window())})
        EXPECT_TRUE(wxt::wait_for([w] { return viewable(w); })) << w->windowTitle().toStdString() << " left the screen";
    // The frames as the window manager reports them once it has placed the windows again.
    const double h = shell::menubar_screen().h;
    const shell::Rect review_at = shell::flip_rect({12, 318, 250, 239}, h), bar_at = shell::flip_rect({0, 77, 437, 55}, h);
    wxt::wait_for([&] { return rv->location() == review_at && tb->location() == bar_at; });
    EXPECT_EQ(rv->location(), review_at);
    EXPECT_EQ(tb->location(), bar_at);
    EXPECT_EQ(canvas->height(), 55) << "the status row is shown";
}

// A panel of the desktop across the top of the screen (a dock that reserves its strip): the
// toolbar dragged upward by its title strip with the mouse stops with its top under the panel,
// at the top of the screen's visible frame, where the window manager's work area begins.
TEST_F(Desktop, TheToolbarDraggedUpwardStopsUnderTheDesktopsPanel) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_screen_t* scr = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t strip = 30, w = scr->width_in_pixels;
    const xcb_window_t panel = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, panel, scr->root, 0, 0, uint16_t(w), uint16_t(strip), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, scr->root_visual, 0, nullptr);
    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    const uint32_t partial[12] = {0, 0, strip, 0, 0, 0, 0, 0, 0, w - 1, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, atom(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, partial);
    xcb_map_window(c, panel);
    xcb_flush(c);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(wxt::wait_for([screen, strip] { return screen->availableGeometry().top() == int(strip); }, 5000))
        << "the work area leaves out the panel: " << screen->availableGeometry().top();
    shell::MainToolbarController* tb = shell::toolbar_controller();
    QWidget* canvas = toolbar_canvas();
    ASSERT_NE(canvas, nullptr);
    QWidget* bar = wxt::widget_of(tb->window());
    const QRect before = bar->frameGeometry();
    // Placed lower down, clear of the other windows, then dragged by its title strip to the top
    // edge of the screen and on.
    tb->window()->setFrame({840, 600, 437, 55});
    ASSERT_TRUE(wxt::wait_for([bar] { return bar->geometry().top() == 600; }));
    // The pointer's path in screen points, measured against a window that stays where it is.
    QWidget* still = results_top();
    const QPoint from = canvas->mapToGlobal(QPoint(6, 40));
    wxt::x_move(still, still->mapFromGlobal(from));
    wxt::x_press();
    for (int y = from.y() - 30; y >= 0; y -= 30) wxt::x_move(still, still->mapFromGlobal(QPoint(from.x(), y)));
    wxt::x_move(still, still->mapFromGlobal(QPoint(from.x(), 0)));
    wxt::x_release();
    wxt::settle(200);
    EXPECT_EQ(bar->geometry().top(), int(strip)) << "the toolbar's top";
    xcb_destroy_window(c, panel);
    xcb_disconnect(c);
    ASSERT_TRUE(wxt::wait_for([screen] { return screen->availableGeometry().top() == 0; }, 5000));
    tb->window()->setFrame({double(before.x()), double(before.y()), double(before.width()), double(before.height())});
}

// ---- notices ----------------------------------------------------------------------------------------------

// A window of the program is in the window manager's demands-attention state.
bool asks_attention() {
    const xcb_atom_t state = atom(xc(), "_NET_WM_STATE"), wants = atom(xc(), "_NET_WM_STATE_DEMANDS_ATTENTION");
    for (QWidget* w : other_windows(nullptr)) {
        const std::vector<uint32_t> v = property(xc(), xid(w), state, XCB_ATOM_ATOM);
        if (std::find(v.begin(), v.end(), wants) != v.end()) return true;
    }
    return false;
}

// With "Notify when a command ends in the background" on, a command that ends while another
// program's window has the keyboard asks for attention: for a moment with "Keep asking for
// attention" off, until the program comes forward with it on; after set notifyuser off it asks
// nothing.
TEST_F(Desktop, ACommandEndingInTheBackgroundAsksForAttentionBrieflyUnlessToldToKeepAsking) {
    const shell::gprefsdf before = shell::gPrefs;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t other = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, other, s->root, 700, 500, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      s->root_visual, 0, nullptr);
    xcb_map_window(c, other);
    xcb_flush(c);
    auto to_the_other = [&] {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, other, XCB_CURRENT_TIME);
        xcb_flush(c);
        return wxt::wait_for([] { return shell::bInBackground == 1; }, 3000);
    };
    wxt::settle(300);
    // The program has the keyboard to begin with, and no request stands.
    wm_click(results_top(), QPoint(200, 200));
    ASSERT_TRUE(wxt::wait_for([] { return shell::bInBackground == 0 && !asks_attention(); }, 3000));
    struct casedf {
        const char* what;
        const char* setting;   // typed first, while the program has the keyboard
        bool keep;             // Keep asking for attention
        bool asks;
    };
    const casedf cases[] = {
        {"ask once", "set notifyuser on", false, true},
        {"keep asking", "set notifyuser on", true, true},
        {"set notifyuser off", "set notifyuser off", true, false},
    };
    for (const casedf& k : cases) {
        SCOPED_TRACE(k.what);
        const bool keep = k.keep;
        wxt::command(k.setting);
        ASSERT_TRUE(to_the_other()) << "the program is in the background";
        shell::gPrefs.multiBounce = keep;
        dorir::playsnd_flg = 0;
        wxt::command("display 1");
        if (k.asks) {
            EXPECT_TRUE(wxt::wait_for(asks_attention, 2000)) << "the end of the command asks for attention";
            wxt::settle(2500);
            EXPECT_EQ(asks_attention(), keep);
        } else {
            wxt::settle(2500);
            EXPECT_FALSE(asks_attention()) << "asked for attention with set notifyuser off";
        }
        // The program comes forward: no request stands.
        wm_click(results_top(), QPoint(200, 200));
        EXPECT_TRUE(wxt::wait_for([] { return shell::bInBackground == 0; }, 3000));
        EXPECT_TRUE(wxt::wait_for([] { return !asks_attention(); }, 3000));
    }
    wxt::command("set notifyuser on");
    shell::gPrefs = before;
    xcb_destroy_window(c, other);
    xcb_disconnect(c);
}

// ---- a batch job --------------------------------------------------------------------------------------------

// DorirWX started as a user starts a batch job (-b do job.do), in a process of its own on this
// display: once the do-file has run, an alert says so (and where the log is: the session test
// sessions/wxstartup reads its text over the headless backend), and the program ends when it
// is answered; -e ends without the alert.
TEST_F(Desktop, ABatchJobEndsWithAnAlertUnlessStartedWithE) {
    const std::string dir = wxt::workdir() + "/batch";
    std::filesystem::create_directories(dir + "/home/.dorir10/console");
    std::ofstream(dir + "/home/.dorir10/console/dorir10.rc") << "set_w update_query 0\n";
    std::ofstream(dir + "/job.do") << "display 6*7\n";
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    for (const char* option : {"-b", "-e"}) {
        SCOPED_TRACE(option);
        std::filesystem::remove(dir + "/job.log");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv("HOME", (dir + "/home").c_str(), 1);
            ::setenv("DORIRWX_BACKEND", "qt", 1);
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            ::execl(DORIRWX_PROGRAM, "DorirWX", option, "do", "job.do", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = -1;
        bool alert = false;
        for (int i = 0; i < 600 && status < 0; i++) {
            int st = 0;
            if (::waitpid(pid, &st, WNOHANG) == pid) {
                status = st;
                break;
            }
            if (xcb_window_t a = listed_window(c, pid, "Dorir"); a && !alert) {
                alert = true;
                // The user answers it: a click on it gives it the keyboard, Return presses OK.
                wxt::settle(300);
                xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, a, XCB_CURRENT_TIME);
                xcb_flush(c);
                wxt::settle(100);
                wxt::x_return();
            }
            ::usleep(50000);
        }
        if (status < 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end";
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(alert, std::string(option) == "-b") << "the alert at the end";
        std::ifstream in(dir + "/job.log");
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(log.find("42"), std::string::npos) << log;
    }
    xcb_disconnect(c);
}

// DorirWX started by a user on a first day (a home without settings, not -q), in a process of its
// own on this display: once the update question is shown, a termination signal (the desktop
// session ending, a kill) ends the program at once, with the status it gives while it waits for
// a command with no question open (-q, no question asked): 128 + the signal's number. The
// question goes unanswered: no check is stored.
TEST_F(Desktop, ATerminationSignalEndsTheProgramWhileTheUpdateQuestionIsOpen) {
    const std::string dir = wxt::workdir() + "/signals";
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    auto shown = [&](pid_t pid, const std::string& title) { return listed_window(c, pid, title) != 0; };
    for (int sig : {SIGTERM, SIGHUP}) {
        for (bool question : {true, false}) {
            SCOPED_TRACE(std::string(strsignal(sig)) + (question ? ", the question open" : ", no question (-q)"));
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir + "/home");
            const pid_t pid = start_dorirwx(dir, question ? std::vector<std::string>{} : std::vector<std::string>{"-q"});
            ASSERT_GE(pid, 0);
            // The question's window is "Dorir"; without it the Results window stands for a session
            // that waits for a command.
            const std::string title = question ? "Dorir" : "Results";
            int status = -1;
            bool up = false;
            for (int i = 0; i < 1200 && !up && status < 0; i++) {
                int st = 0;
                if (::waitpid(pid, &st, WNOHANG) == pid) status = st;
                up = shown(pid, title);
                if (!up) ::usleep(50000);
            }
            EXPECT_TRUE(up) << "the window " << title << " was not shown";
            if (up) {
                // Let the program settle into its wait, then signal it: it ends at once (a hang,
                // as when the question held the signal until answered, meets the bound).
                wxt::settle(500);
                ::kill(pid, sig);
                for (int i = 0; i < 600 && status < 0; i++) {
                    int st = 0;
                    if (::waitpid(pid, &st, WNOHANG) == pid) status = st;
                    else ::usleep(50000);
                }
            }
            if (status < 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "the program did not end";
                continue;
            }
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + sig) << "status " << status;
            std::ifstream in(dir + "/home/.dorir10/console/dorir10.rc");
            const std::string prefs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(prefs.find("update_query_date"), std::string::npos) << prefs;
        }
    }
    xcb_disconnect(c);
}

// DorirWX in a process of its own on this display with a window up that waits for its answer
// (the Quit request's question about changed data, which the Results window's close box asked;
// an alert a do-file's command put up): a termination signal ends the program in order all the
// same, the window unanswered, with the status it gives while it waits for a command, 128 + the
// signal's number. The running command stops there, the log keeps what was written, and the
// data file is left as it was saved: no answer saved or dropped anything on the user's behalf.
TEST_F(Desktop, ATerminationSignalEndsTheProgramWhateverWindowWaits) {
    const std::string dir = wxt::workdir() + "/waiting";
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    auto file_text = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    struct casedf {
        const char* what;
        const char* job;        // the do-file the program starts with
        bool close_results;     // the Results window's close box asks the question
    };
    const casedf cases[] = {
        {"the question about changed data",
         "log using kept.log, text replace\nset obs 3\ngenerate x = _n\nsave mydata, replace\n"
         "replace x = 10 * x\ndisplay \"ready\"\n",
         true},
        {"an alert of a running do-file",
         "log using kept.log, text replace\ndisplay \"ready\"\nwindow stopbox note \"Waiting\"\n"
         "display \"after the alert\"\n",
         false},
    };
    for (const casedf& k : cases) {
        SCOPED_TRACE(k.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/home/.dorir10/console");
        std::ofstream(dir + "/home/.dorir10/console/dorir10.rc") << "set_w update_query 0\n";
        std::ofstream(dir + "/job.do") << k.job;
        const pid_t pid = start_dorirwx(dir, {"-q", "do", "job.do"});
        ASSERT_GE(pid, 0);
        int status = -1;
        auto ended = [&] {
            int st = 0;
            if (status < 0 && ::waitpid(pid, &st, WNOHANG) == pid) status = st;
            return status >= 0;
        };
        auto within = [&](const std::function<bool()>& done, int ms) {
            for (int i = 0; i < ms / 50; i++) {
                if (done() || ended()) return done();
                ::usleep(50000);
            }
            return done();
        };
        // The do-file has run (up to its alert) once its log says so.
        const bool ready = within([&] { return file_text(dir + "/kept.log").find("ready") != std::string::npos; }, 60000);
        EXPECT_TRUE(ready) << "the do-file did not run";
        const std::string saved = file_text(dir + "/mydata.dta");
        if (ready && k.close_results) {
            xcb_window_t results = 0;
            within([&] { return (results = listed_window(c, pid, "Results", true)) != 0; }, 10000);
            EXPECT_NE(results, 0u) << "no Results window";
            // Its close box, as the window manager sends it.
            xcb_client_message_event_t ev{};
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = results;
            ev.type = atom(c, "WM_PROTOCOLS");
            ev.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
            ev.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(c, 0, results, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
            xcb_flush(c);
        }
        const bool up = ready && within([&] { return listed_window(c, pid, "Dorir") != 0; }, 10000);
        EXPECT_TRUE(up) << "the window that waits was not shown";
        if (up) {
            wxt::settle(500);
            ::kill(pid, SIGTERM);
            // It ends at once: a program that holds the signal until the window is answered
            // meets the bound.
            within([] { return false; }, 10000);
        }
        if (!ended()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << "status " << status;
        const std::string log = file_text(dir + "/kept.log");
        EXPECT_NE(log.find("ready"), std::string::npos) << log;
        EXPECT_EQ(log.find("after the alert"), std::string::npos) << "the do-file went on:\n" << log;
        EXPECT_EQ(file_text(dir + "/mydata.dta"), saved) << "the data file changed";
    }
    xcb_disconnect(c);
    // The session's own program comes forward again, as a user brings it back.
    wm_click(results_top(), QPoint(200, 200));
    EXPECT_TRUE(wxt::wait_for([] { return shell::bInBackground == 0; }, 3000));
}

}  // namespace
