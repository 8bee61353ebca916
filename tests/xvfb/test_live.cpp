// The windows stay live while a command runs, and the toolbar leaves the keyboard alone. While
// a long loop of a do-file, a long listing or a long estimation runs, a user acting at the X
// server from a thread of the test (whether or not the program runs its events meanwhile) sees
// the echo of the command drawn in the Results window, opens a menu of its menu bar and closes
// it with Escape, and clicks the toolbar's Break button: each is answered within 0.2 s, the
// command ends with one --Break-- and r(1), and the do-file's lines after it do not run. A
// click on the toolbar's buttons leaves the keyboard with the Command window, where the next
// typed command and Ctrl+Q go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

#include "shell/mainwindows.h"
#include "shell/toolbar.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }
QWidget* command_top() { return wxt::command_editor()->window(); }

shell::MainToolbarController* shown_toolbar() {
    shell::MainToolbarController* tb = shell::toolbar_controller();
    if (!tb) return nullptr;
    if (!tb->window()->visible()) tb->showWindow(true);
    wxt::wait_for([tb] { return tb->window()->visible(); });
    return tb;
}
QWidget* toolbar_canvas(shell::MainToolbarController* tb) { return static_cast<QWidget*>(winsys::qt_widget_of(tb->canvas)); }
QPoint centre(const winsys::Rect& r) { return QPoint(int(r.x + r.w / 2), int(r.y + r.h / 2)); }

std::vector<std::string> lines_since(int first) {
    std::vector<std::string> out;
    for (int n = first + 1; n <= wins[0].lastline; n++)
        if (const tpldf* t = wi_findline(&wins[0], n)) out.emplace_back(tpl_text(t));
    return out;
}

using steady = std::chrono::steady_clock;
long long ms_between(steady::time_point a, steady::time_point b) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

// A user at the X server, on a connection of its own, acting from a thread of the test at set
// times after start(): it reads the pixels of the window it watches as the server holds them
// (nothing the program has not sent yet), clicks at points of the screen and presses keys.
class XUser {
public:
    XUser() : c_(xcb_connect(nullptr, nullptr)) {}
    ~XUser() {
        join();
        xcb_disconnect(c_);
    }
    bool connected() const { return !xcb_connection_has_error(c_); }
    void at(int ms, std::function<void()> step) { steps_.emplace_back(ms, std::move(step)); }
    void start() {
        const steady::time_point t0 = steady::now();
        thread_ = std::thread([this, t0] {
            for (auto& [ms, step] : steps_) {
                std::this_thread::sleep_until(t0 + std::chrono::milliseconds(ms));
                step();
            }
        });
    }
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    // The window's id and size are the ones it has when the user is made (read by the main thread).
    void watch(QWidget* top) {
        window_ = static_cast<xcb_window_t>(top->winId());
        w_ = static_cast<uint16_t>(top->width());
        h_ = static_cast<uint16_t>(top->height());
    }
    std::vector<uint8_t> pixels() {
        std::vector<uint8_t> out;
        xcb_get_image_reply_t* r =
            xcb_get_image_reply(c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0, w_, h_, ~0u), nullptr);
        if (r) {
            const uint8_t* d = xcb_get_image_data(r);
            out.assign(d, d + xcb_get_image_data_length(r));
            std::free(r);
        }
        return out;
    }
    void click(QPoint global) {
        wxt::x_fake_input(c_, 6, 0, global.x(), global.y());
        wxt::x_fake_input(c_, 4, 1);
        wxt::x_fake_input(c_, 5, 1);
    }
    void key(uint32_t keysym) {
        uint8_t code = 0;
        bool shift = false;
        if (!wxt::x_keycode(c_, keysym, &code, &shift)) return;
        wxt::x_fake_input(c_, 2, code);
        wxt::x_fake_input(c_, 3, code);
    }

private:
    xcb_connection_t* c_;
    xcb_window_t window_ = 0;
    uint16_t w_ = 0, h_ = 0;
    std::vector<std::pair<int, std::function<void()>>> steps_;
    std::thread thread_;
};

// The moment the first event of a type reaches an object (or, watching the application, any
// object that match accepts).
class Arrival : public QObject {
public:
    Arrival(QObject* o, QEvent::Type type, std::function<bool(QObject*)> match = nullptr)
        : o_(o), type_(type), match_(std::move(match)) {
        o->installEventFilter(this);
    }
    ~Arrival() override {
        if (o_) o_->removeEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == type_ && !seen && (!match_ || match_(o))) {
            when = steady::now();
            seen = true;
        }
        return QObject::eventFilter(o, e);
    }
    // The milliseconds from a moment to the arrival; -1 when none came.
    long long after(steady::time_point from) const { return seen ? ms_between(from, when) : -1; }

private:
    QPointer<QObject> o_;
    QEvent::Type type_;
    std::function<bool(QObject*)> match_;
    steady::time_point when;
    std::atomic<bool> seen{false};
};

// What the user saw while the command ran, and the milliseconds from each of the user's
// actions to the program's answer: the File menu shown after its click and hidden after
// Escape, the click on Break taken by the toolbar, the command ended.
struct seendf {
    bool repainted = false;  // the Results window's pixels had changed on the server
    long long menu_shown = -1, menu_hidden = -1, answered = -1, ended = -1;
};

struct casedf {
    const char* name;
    std::vector<std::string> setup;  // commands run before
    std::string dofile;              // the long command, then a line that must not run
};

// Runs "do live.do" as typed into the Command window; while it runs, the user looks at the
// Results window (0.4 s), opens its File menu (0.5 s), closes it with Escape (1 s) and clicks
// Break (1.4 s).
seendf run_and_break(const casedf& c) {
    seendf seen;
    for (const std::string& s : c.setup) wxt::command(s);
    std::ofstream(wxt::workdir() + "/live.do") << c.dofile;
    shell::MainToolbarController* tb = shown_toolbar();
    QWidget* results = results_top();
    auto* bar = results->findChild<QMenuBar*>();
    QAction* file = bar ? bar->actions().value(0) : nullptr;
    if (!tb || !file || !file->menu()) {
        ADD_FAILURE() << "the toolbar and the Results window's File menu are there";
        return seen;
    }
    results->raise();
    // The command is typed; the engine takes it once the test runs the line.
    wxt::x_click(wxt::command_editor(), QPoint(10, 10));
    wxt::x_type("do live.do");
    wxt::x_return();
    wxt::settle(100);
    XUser user;
    EXPECT_TRUE(user.connected());
    user.watch(results);
    const std::vector<uint8_t> before = user.pixels();
    QWidget* canvas = toolbar_canvas(tb);
    const QPoint file_at = bar->mapToGlobal(bar->actionGeometry(file).center());
    const QPoint break_at = canvas->mapToGlobal(centre(tb->shownButtonRect(12)));
    // The menus are made anew as the program's state changes: any menu shown counts.
    auto menu = [](QObject* o) { return qobject_cast<QMenu*>(o) != nullptr; };
    Arrival shown(qApp, QEvent::Show, menu), hidden(qApp, QEvent::Hide, menu), release(canvas, QEvent::MouseButtonRelease);
    steady::time_point menu_click, escape, break_click;
    user.at(400, [&] {
        const std::vector<uint8_t> now = user.pixels();
        seen.repainted = !now.empty() && now.size() == before.size() && now != before;
    });
    user.at(500, [&] {
        menu_click = steady::now();
        user.click(file_at);
    });
    user.at(1000, [&] {
        escape = steady::now();
        user.key(0xff1b);
    });
    user.at(1400, [&] {
        break_click = steady::now();
        user.click(break_at);
    });
    user.start();
    EXPECT_TRUE(wxt::run_line());
    const steady::time_point end = steady::now();
    user.join();
    wxt::settle(50);
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
    seen.menu_shown = shown.after(menu_click);
    seen.menu_hidden = hidden.after(escape);
    seen.answered = release.after(break_click);
    seen.ended = ms_between(break_click, end);
    return seen;
}

class Live : public ::testing::TestWithParam<casedf> {
protected:
    void TearDown() override {
        wxt::command("drop _all");
        wxt::take_keys();
    }
};

TEST_P(Live, WindowsStayLiveAndBreakStopsTheCommandAtOnce) {
    const casedf& c = GetParam();
    const int first = wins[0].lastline;
    const seendf seen = run_and_break(c);
    const std::vector<std::string> out = lines_since(first);
    std::string all;
    for (const std::string& l : out) all += l + "\n";
    EXPECT_TRUE(seen.repainted) << "the echo of the command is drawn while it runs";
    EXPECT_GE(seen.menu_shown, 0) << "the menu opens while the command runs";
    EXPECT_LT(seen.menu_shown, 200);
    EXPECT_GE(seen.menu_hidden, 0) << "Escape closes the menu while the command runs";
    EXPECT_LT(seen.menu_hidden, 200);
    EXPECT_GE(seen.answered, 0) << "the click on Break reaches the toolbar";
    EXPECT_LT(seen.answered, 200) << "the click on Break is taken within 0.2 s";
    // The command then stops at once; what it must put back (the working variables of an
    // estimator over a million observations) comes on top.
    EXPECT_LT(seen.ended, 1000);
    // The broken command is reported once and the do-file stops there; the do command is then
    // reported as a failing do-file is.
    EXPECT_EQ(all.find("after the command"), std::string::npos) << "the do-file stops at the Break:\n" << all;
    const auto end = std::find(out.begin(), out.end(), std::string("end of do-file"));
    ASSERT_NE(end, out.end()) << all;
    const auto brk = std::find(out.begin(), end, std::string("--Break--"));
    ASSERT_NE(brk, end) << all;
    EXPECT_EQ(std::count(out.begin(), end, std::string("--Break--")), 1) << all;
    EXPECT_EQ(*std::next(brk), "r(1);") << all;
    std::vector<std::string> after;
    std::copy_if(std::next(end), out.end(), std::back_inserter(after), [](const std::string& l) { return !l.empty(); });
    EXPECT_EQ(after, (std::vector<std::string>{"--Break--", "r(1);"})) << all;
}

INSTANTIATE_TEST_SUITE_P(
    LiveWhile, Live,
    ::testing::Values(casedf{"ForvaluesLoop", {}, "forvalues i = 1/4000000 {\n}\ndisplay \"after the command\"\n"},
                      casedf{"LongListing", {"set obs 300000", "generate x = _n"}, "list x\ndisplay \"after the command\"\n"},
                      casedf{"LongEstimation",
                             {"set memory 60m", "set obs 1000000", "generate x1 = uniform()", "generate x2 = uniform()",
                              "generate x3 = uniform()", "generate y = x1 + x2 - x3 + uniform() > 1"},
                             "logit y x1 x2 x3\ndisplay \"after the command\"\n"}),
    [](const ::testing::TestParamInfo<casedf>& i) { return std::string(i.param.name); });

// A window manager that ignores a window's input hint: at a press of the button in the window it
// gives the window the X server's focus, with the time of the press.
class ForcedFocus : public QObject {
public:
    explicit ForcedFocus(QWidget* w) : w_(w) { w->installEventFilter(this); }
    ~ForcedFocus() override {
        if (w_) w_->removeEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress && w_) {
            auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
            const auto time = static_cast<xcb_timestamp_t>(static_cast<QMouseEvent*>(e)->timestamp());
            xcb_connection_t* c = x11->connection();
            const auto win = static_cast<xcb_window_t>(w_->window()->winId());
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, win, time);
            // The server took it: the toolbar has the focus now.
            if (xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
                forced = r->focus == win;
                std::free(r);
            }
        }
        return QObject::eventFilter(o, e);
    }
    bool forced = false;

private:
    QPointer<QWidget> w_;
};

// Types a command into the Command window with the X server's keys, runs it and tells whether
// its result line came.
bool typed_command_shows(const std::string& line, const std::string& result) {
    wxt::x_type(line);
    wxt::x_return();
    const int first = wins[0].lastline;
    if (!wxt::run_line()) return false;
    const std::vector<std::string> out = lines_since(first);
    return std::find(out.begin(), out.end(), result) != out.end();
}

// A click on the toolbar (a button that acts, one that is off, the disclosure button) leaves
// the keyboard with the Command window: the next command typed runs, and Ctrl+Q asks to quit.
// When a window manager makes the toolbar active all the same, the keyboard comes back.
TEST(LiveToolbar, ClicksLeaveTheKeyboardWithTheCommandWindow) {
    shell::MainToolbarController* tb = shown_toolbar();
    ASSERT_NE(tb, nullptr);
    QWidget* canvas = toolbar_canvas(tb);
    QWidget* editor = wxt::command_editor();
    wxt::x_click(editor, QPoint(10, 10));
    ASSERT_TRUE(wxt::wait_for([editor] { return QApplication::focusWidget() == editor; }));
    wxt::take_keys();
    struct clickdf {
        const char* what;
        winsys::Rect where;
    };
    const clickdf clicks[] = {{"Break", tb->shownButtonRect(12)},
                              {"More (off)", tb->shownButtonRect(11)},
                              {"the disclosure button", tb->disclosureRect()},
                              {"the disclosure button again", tb->disclosureRect()}};
    int n = 0;
    for (const clickdf& c : clicks) {
        SCOPED_TRACE(c.what);
        wxt::x_click(canvas, centre(c.where));
        wxt::settle(60);
        EXPECT_EQ(QApplication::activeWindow(), command_top());
        EXPECT_EQ(QApplication::focusWidget(), editor);
        const std::string value = std::to_string(42 + n++);
        EXPECT_TRUE(typed_command_shows("display " + value + "0/10", value)) << "the typed command ran";
    }
    {
        ForcedFocus wm(canvas);
        wxt::x_click(canvas, centre(tb->shownButtonRect(12)));
        ASSERT_TRUE(wm.forced);
        EXPECT_TRUE(wxt::wait_for([editor] { return QApplication::focusWidget() == editor; }, 1000));
        EXPECT_TRUE(typed_command_shows("display 460/10", "46"));
    }
    // Ctrl+Q reaches the menu of the Command window: with no data to lose, the exit command.
    wxt::command("drop _all");
    wxt::x_click(canvas, centre(tb->shownButtonRect(12)));
    wxt::x_key('q', true, wxt::XMOD_CTRL);
    wxt::settle(50);
    EXPECT_EQ(wxt::take_keys().substr(0, 4), "exit");
}

}  // namespace
