// The real-display suite's session and helpers (see wxsession.h).
#include "wxsession.h"

#include "../qt/imagediff.h"
#include "../unit/files.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <memory>
#include <poll.h>
#include <thread>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sys/uio.h>
#include <system_error>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include "console/console.h"
#include "dialogs/dlgrt.h"
#include "dorirwx/wxsetup.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/base/loopstate.h"
#include "engine/kernel/keyio.h"
#include "engine/graphics/gi.h"
#include "engine/output/kdm.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/doedit.h"
#include "shell/graphview.h"
#include "shell/mainwindows.h"
#include "shell/resultswin.h"
#include "shell/viewerwin.h"
#include "shell/wincontroller.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"

using namespace dorir;

namespace wxt {

namespace {

// A fresh directory under /tmp, removed when the process that made it ends, however it ends
// (not by a child it forks).
std::string scratch(const char* tag) {
    // mkdtemp writes the final name over the six X's, so it gets the string's own buffer. When it
    // fails, /tmp itself is returned before gone_at_end is reached, so the shared directory is not
    // registered for removal.
    std::string t = std::string("/tmp/") + tag + "XXXXXX";
    if (!::mkdtemp(t.data())) return "/tmp";
    testkit::gone_at_end(t);
    return t;
}

std::string work;
std::vector<std::string> first_lines;   // the Results window's lines once start-up ended

// Menu texts carry '&' before the letter of their shortcut; titles are compared without it, so
// "&File" matches "File". A character outside Latin-1 becomes a zero byte here, so such a text
// cannot be matched by its title.
std::string plain(const QString& s) {
    std::string out;
    for (QChar c : s)
        if (c != '&') out += c.toLatin1();
    return out;
}

}  // namespace

const std::string& workdir() { return work; }

void start(int argc, char** argv) {
    // HOME and the preference file in it have to be in place before the session begins, since the
    // settings are read during start-up.
    const std::string home = scratch("dorirxvfbhome");
    ::setenv("HOME", home.c_str(), 1);
    // The preference store of a user who turned the automatic update checks off: no reminder
    // waits for an answer before the first line.
    std::filesystem::create_directories(home + "/.dorir10/console");
    std::ofstream(home + "/.dorir10/console/dorir10.rc") << "set_w update_query 0\n";
    work = scratch("dorirxvfbwork");
    // Tests name their logs and do-files without a directory, so the current directory has to be
    // the scratch one. Going on after a failure would write them wherever the suite was started.
    if (::chdir(work.c_str()) != 0) std::abort();
    ::setenv("DORIRWX_BACKEND", "qt", 1);
    ::unsetenv("S_ADO");
    dorirwx_install();
    // Started as a user starts it, with its banner.
    std::vector<char*> args{argv[0]};
    (void)argc;
    // Only the program's name is passed on, so options meant for the test framework do not reach
    // the session.
    console_session_begin(static_cast<int>(args.size()), args.data());
    settle(100);
    // Keys queued during start-up are dropped so that they do not run in front of the first test's
    // line. The window's lines are copied before the first command, whose own output would
    // otherwise be counted as start-up text.
    take_keys();
    first_lines = results_lines();
    // Output does not pause at --more-- (a test of the pause turns it on for itself).
    command("set more off");
}

const std::vector<std::string>& startup_lines() { return first_lines; }

// Runs the event loop for at least ms milliseconds. Events are handled at least once, even for 0,
// and a slow handler can make the call last longer than asked.
void settle(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        shell::EventLoop();
        if (t.elapsed() < ms) ::usleep(2000);
    } while (t.elapsed() < ms);
}

// The condition is tested before the clock, so one that already holds returns true without
// handling an event, and one that comes true in the last round of events still counts although the
// time is up.
bool wait_for(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        shell::EventLoop();
        ::usleep(2000);
    }
    return true;
}

QWidget* widget_of(winsys::Window* w) { return w ? static_cast<QWidget*>(winsys::qt_widget_of(w)) : nullptr; }

// Hidden windows are found too, so a caller that needs the window on the screen has to test
// isVisible itself.
QWidget* top_titled(const std::string& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle().toStdString() == title) return w;
    return nullptr;
}

// The lookup is repeated in each round because the dialog may not exist yet. The outcome of the
// wait is not returned: after a time-out the result is the last window looked up, which may be
// null or not yet active.
dialogs::dlgwindf* dialog_shown(const std::string& object) {
    dialogs::dlgwindf* w = nullptr;
    wait_for([&] {
        w = dialogs::window_of(dlg_topobject(object));
        QWidget* top = w ? widget_of(w->window) : nullptr;
        return top && top->isVisible() && QApplication::activeWindow() == top;
    });
    return w;
}

QWidget* dialog_control(dialogs::dlgwindf* w, const std::string& name) {
    for (auto& v : w->ctls)
        if (v->name == name) return static_cast<QWidget*>(winsys::qt_widget_of(v->c));
    return nullptr;
}

// The ASSERT lines end only this function; a caller that must not go on without the graph or the
// editor has to check for a fatal failure itself.
void open_working_session(int obs, const std::string& log, const std::vector<std::string>& extra) {
    command("drop _all");
    command("set obs " + std::to_string(obs));
    command("generate x = _n");
    // For example, y is 3 + 2 + 1 = 6 in the first observation and 3 + 14 + 0 = 17 in the seventh,
    // so the points lie near a line but not on it.
    command("generate y = 3 + 2 * x + mod(_n, 7)");
    // The extra lines run before the log is opened, so their output is not part of it.
    for (const std::string& line : extra) command(line);
    command("log using " + log + ".log, text replace");
    command("summarize");
    command("view " + log + ".log");
    ASSERT_NE(draw_graph({"graph7 y x"}), nullptr);
    command("doedit");
    ASSERT_FALSE(shell::doedit_documents().empty());
    auto* editor = static_cast<QWidget*>(winsys::qt_widget_of(shell::doedit_textview(shell::doedit_documents().front())));
    ASSERT_TRUE(wait_for([editor] { return editor->isVisible(); }));
    x_click(editor, QPoint(20, 10));
    x_type("summarize x");
}

// Asks the X server for the title through xprop, and so sees what other clients see and not what
// Qt holds. The result starts at the first quotation mark and keeps the quotes and the line end: a
// window called Graph gives "Graph" in quotes and a newline. Without a quotation mark the whole
// answer is returned, and it is empty if the command could not be started.
std::string x_title(QWidget* w) {
    const std::string cmd = "xprop -id " + std::to_string(w->winId()) + " _NET_WM_NAME";
    std::string out;
    if (FILE* f = ::popen(cmd.c_str(), "r")) {
        char b[512];
        while (std::fgets(b, sizeof b, f)) out += b;
        ::pclose(f);
    }
    const size_t q = out.find('"');
    return q == std::string::npos ? out : out.substr(q);
}

// The class and ado files are copied into the working directory first, because the commands below
// use the classes they define. Existing copies are overwritten, so this can be called more than
// once in a run; a file that cannot be copied throws.
shell::GraphWindowController* live_graph() {
    for (const char* f : {"grfake.class", "grglobal.class", "node.class", "_gm_dlg_edits.ado", "gr_ed_db.ado", "gr_undo.ado"})
        std::filesystem::copy_file(std::string(TEST_XVFB_DIR) + "/../wx/gedit/gedit.files/" + f, workdir() + "/" + f,
                                   std::filesystem::copy_options::overwrite_existing);
    for (const char* line : {"._Gr_Global = .grglobal.new", "._Gr_Global.current_graph = \"Graph\"", ".Graph = .grfake.new",
                             "gdi init 6 4 255 255 255, live", "gdi linergb = 0 0 0", "gdi penchange",
                             "gdi line 0 0 32000 21333", "gdi end"})
        command(line);
    return shell::controller_of(topgi());
}

// Searches the names of at most 256 frames of the calling thread. They are the linker's names, so
// part has to be a piece that survives C++ name mangling, such as a bare function name.
bool on_stack(const char* part) {
    void* frames[256];
    const int n = backtrace(frames, 256);
    char** names = backtrace_symbols(frames, n);
    bool found = false;
    for (int i = 0; names && i < n && !found; i++) found = std::strstr(names[i], part) != nullptr;
    // backtrace_symbols allocates the array and its strings as one block, so this single call
    // releases them all.
    std::free(names);
    return found;
}

QWidget* command_editor() {
    shell::CommandView* v = shell::command_view();
    return v ? static_cast<QWidget*>(winsys::qt_widget_of(v->view())) : nullptr;
}

// The keys go straight to the editor widget through Qt's test functions, not through the X server,
// so they arrive whichever window has the focus. Return puts the line into the engine's key queue;
// it is run_line that executes it.
void type_line(const std::string& line) {
    QWidget* e = command_editor();
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, QString::fromStdString(line));
    QTest::keyClick(e, Qt::Key_Return);
}

// The queue is a ring: kbtail is the next key to read, kbhead the place after the last, and equal
// values mean empty. The scan wraps at lenkeybuf, so after the last slot it goes on at 0. The low
// byte of an entry holds the character.
static bool line_waiting() {
    for (int i = kbtail; i != kbhead; i = (i + 1) % lenkeybuf)
        if ((keybuf[i] & 0xff) == 13 || (keybuf[i] & 0xff) == 10) return true;
    return false;
}

static bool ended = false;

bool run_line() {
    // A line is run only if its end is already queued. With half a line the engine would have to
    // wait for keys that nobody is going to type.
    if (!line_waiting()) return false;
    // A false result from the engine means that the session is over; run_queued_lines stops on it.
    ended = !console_session_line();
    // The engine waits for its next line: what the window system does meanwhile finds it idle,
    // as the program's own loop leaves it while it waits.
    realbusy = 0;
    settle(20);
    return true;
}

bool session_ended() { return ended; }

// Runs what earlier input left in the queue and returns the number of lines run. Line ends with
// nothing before them are skipped and not counted, and an unfinished last line stays queued: an
// empty line, then "list" with its Return, then "di" without one gives 1 and leaves "di".
int run_queued_lines() {
    int n = 0;
    while (kbhead != kbtail && !ended) {
        const int k = keybuf[kbtail] & 0xff;
        if (k == 13 || k == 10) {
            kbtail = (kbtail + 1) % lenkeybuf;
            continue;
        }
        if (!run_line()) break;
        n++;
    }
    return n;
}

// Types and runs one complete line and returns the Results lines that came after it. A block in
// braces, whose first lines do not run by themselves, is typed with type_line and then run with
// run_line.
std::vector<std::string> command(const std::string& line) {
    const int before = wins[0].lastline;
    type_line(line);
    EXPECT_TRUE(run_line()) << line;
    std::vector<std::string> out;
    for (int n = before + 1; n <= wins[0].lastline; n++)
        if (const tpldf* t = wi_findline(&wins[0], n)) out.emplace_back(tpl_text(t));
    return out;
}

// Empties the key queue without running anything. A test can thus see which command a button
// queued, and the next test does not find it waiting.
std::string take_keys() {
    std::string out;
    while (kbhead != kbtail) {
        out += static_cast<char>(keybuf[kbtail] & 0xff);
        kbtail = (kbtail + 1) % lenkeybuf;
    }
    return out;
}

std::vector<std::string> results_lines(int n) {
    std::vector<std::string> out;
    const int last = wins[0].lastline;
    // With 50 lines and n = 12 this starts at 39 and gives exactly twelve; with 5 lines, 5 - 12 +
    // 1 is negative and the start is held at 1. An n of zero or less gives every line still kept.
    for (int i = n > 0 ? std::max(1, last - n + 1) : 1; i <= last; i++)
        if (const tpldf* t = wi_findline(&wins[0], i)) out.emplace_back(tpl_text(t));
    return out;
}

// Null means that no graph window exists after the commands. The wait's result is not looked at,
// so a window that stays hidden is still returned.
shell::GraphWindowController* draw_graph(const std::vector<std::string>& commands) {
    for (const std::string& l : commands) command(l);
    shell::GraphWindowController* c = shell::controller_of(topgi());
    if (!c) return nullptr;
    QWidget* top = widget_of(c->window());
    wait_for([top] { return top->isVisible(); });
    settle(100);
    return c;
}

QWidget* text_canvas(shell::WinInfoWindowController* c) {
    return c ? static_cast<QWidget*>(winsys::qt_widget_of(c->view()->canvas())) : nullptr;
}

ResultsParts results_parts() {
    shell::ResultsWindowController* rc = shell::results_controller();
    // The values fill ResultsParts by position, so their order has to follow the order of its
    // fields. The Results window must already exist, since its controller is used without a test.
    return {rc, rc->view(), widget_of(rc->window()), text_canvas(rc), rc->findBar()};
}

// The viewer at the front of the list is taken to be the one that shows the topic. Null stands for
// no viewer at all or for one whose text did not become visible in time.
shell::ViewerWindowController* help_viewer(const std::string& topic) {
    command("help " + topic);
    const auto& list = shell::ViewerWindowController::viewer_list();
    if (list.empty()) return nullptr;
    QWidget* canvas = text_canvas(list.front());
    if (!wait_for([canvas] { return canvas->isVisible(); })) return nullptr;
    settle(100);
    return list.front();
}

// An empty target leaves the choice of type to xclip. No value means that xclip did not start, did
// not end in time or reported an error; an empty array means that it succeeded and the selection
// held no bytes.
std::optional<QByteArray> xclip_out(const std::string& selection, const std::string& target) {
    QStringList args{"-selection", QString::fromStdString(selection), "-o"};
    if (!target.empty()) args << "-t" << QString::fromStdString(target);
    QProcess p;
    p.start("xclip", args);
    if (!p.waitForStarted(3000)) return std::nullopt;
    // The selection may belong to this very process, which then has to answer xclip's request from
    // its event loop. One blocking wait would keep both sides waiting until the time-out. The
    // state is tested first because waitForFinished returns false for a process that has already
    // ended.
    if (!wait_for([&p] { return p.state() == QProcess::NotRunning || p.waitForFinished(1); }, 8000)) {
        p.kill();
        p.waitForFinished(1000);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return p.readAllStandardOutput();
}

void close_box(QWidget* top) {
    send_close_box(top);
    settle(150);
}

// Sends the message a window manager sends for the close box, so the window goes through its
// normal closing, questions included. It returns without running the event loop; close_box adds
// the wait for the message to come back and be handled.
void send_close_box(QWidget* top) {
    ASSERT_NE(top, nullptr);
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr) << "the suite runs on the xcb platform";
    xcb_connection_t* c = x11->connection();
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        xcb_atom_t a = r ? r->atom : xcb_atom_t{0};
        std::free(r);
        return a;
    };
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = static_cast<xcb_window_t>(top->winId());
    ev.type = atom("WM_PROTOCOLS");
    ev.data.data32[0] = atom("WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the X server delivers the event to the client that created the
    // window, which is this program. The flush is needed because xcb otherwise keeps the request
    // in its buffer.
    xcb_send_event(c, 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
}

// ---- input through the X server --------------------------------------------------------------

// The test extension's FakeInput request: type (2 key press, 3 key release, 4 button press,
// 5 button release, 6 motion), detail (key code, button, or 0 for an absolute motion), the
// root window and a root position for a motion.
bool x_fake_input(xcb_connection_t* c, uint8_t type, uint8_t detail, int x, int y) {
    // Returns false without a connection or without the extension. True says only that the request
    // was sent, since no reply is awaited.
    if (!c) return false;
    // The server assigns the extension's number, and it is the same for all its clients, so it is
    // asked for once. It is atomic because the connection is a parameter and callers may use this
    // from several threads; two first calls at once would store the same number.
    static std::atomic<int> major{0};
    if (!major) {
        xcb_query_extension_reply_t* r = xcb_query_extension_reply(c, xcb_query_extension(c, 5, "XTEST"), nullptr);
        const bool present = r && r->present;
        if (present) major = r->major_opcode;
        std::free(r);
        if (!present) return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    // The unset bytes stay zero, among them the delay at offset 8, so the event happens at once.
    // The root window and the position go to fixed offsets, which is why they are copied in as
    // bytes of exactly 4, 2 and 2.
    uint8_t req[36] = {};
    req[1] = 2;   // FakeInput
    req[4] = type;
    req[5] = detail;
    std::memcpy(req + 12, &root, 4);
    const int16_t rx = static_cast<int16_t>(x), ry = static_cast<int16_t>(y);
    std::memcpy(req + 24, &rx, 2);
    std::memcpy(req + 26, &ry, 2);
    iovec parts[1] = {{req, sizeof req}};
    xcb_protocol_request_t pr = {1, nullptr, static_cast<uint8_t>(major.load()), 1};
    xcb_send_request(c, 0, parts, &pr);
    xcb_flush(c);
    return true;
}

// The key code and whether Shift is needed for a character, from the server's keyboard map.
bool x_keycode(xcb_connection_t* c, uint32_t keysym, uint8_t* code, bool* shift) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint8_t lo = setup->min_keycode, hi = setup->max_keycode;
    xcb_get_keyboard_mapping_reply_t* r =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, lo, static_cast<uint8_t>(hi - lo + 1)), nullptr);
    if (!r) return false;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
    // The map is one flat table with per symbols for each key code: column 0 is the plain key,
    // column 1 the shifted one. With lo = 8 and per = 7, a match at index 211 is k = 30, i = 1,
    // thus key code 38 with Shift. Symbols in later columns are not searched, so characters that
    // need another modifier are reported as not found, and code and shift are then left unchanged.
    const int per = r->keysyms_per_keycode;
    bool found = false;
    for (int k = 0; k <= hi - lo && !found; k++)
        for (int i = 0; i < std::min(per, 2); i++)
            if (syms[k * per + i] == keysym) {
                *code = static_cast<uint8_t>(lo + k);
                *shift = i == 1;
                found = true;
                break;
            }
    std::free(r);
    return found;
}


namespace {

xcb_connection_t* xconn() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The session's own calls, on its connection.
void fake_input(uint8_t type, uint8_t detail, int x = 0, int y = 0) {
    // A failed assertion leaves only this small function; the calling helper goes on with its next
    // event.
    ASSERT_TRUE(x_fake_input(xconn(), type, detail, x, y)) << "the X server has the test extension";
}
bool keycode_of(uint32_t keysym, uint8_t* code, bool* shift) { return x_keycode(xconn(), keysym, code, shift); }

}  // namespace

namespace {

// The modifiers' keys (Shift_L, Control_L, Alt_L) pressed, and released again in the reverse
// order.
std::vector<uint8_t> hold_modifiers(unsigned mods) {
    // The keys stay down in the X server until release_modifiers is given this list. If it is
    // dropped, all later input of the session arrives with the modifiers held.
    std::vector<uint8_t> held;
    for (auto [bit, sym] : {std::pair{XMOD_SHIFT, 0xffe1u}, std::pair{XMOD_CTRL, 0xffe3u}, std::pair{XMOD_ALT, 0xffe9u}}) {
        uint8_t code = 0;
        bool unused = false;
        if (!(mods & bit)) continue;
        EXPECT_TRUE(keycode_of(sym, &code, &unused));
        held.push_back(code);
        fake_input(2, code);
    }
    return held;
}

void release_modifiers(const std::vector<uint8_t>& held) {
    for (auto it = held.rbegin(); it != held.rend(); ++it) fake_input(3, *it);
}

}  // namespace

// Presses and releases one key, with the modifiers around it. With run false the events are only
// sent and the program reads them later, which a handler needs when the key has to arrive after it
// has returned.
void x_key(uint32_t keysym, bool run, unsigned mods) {
    uint8_t code = 0;
    bool shift = false;
    ASSERT_TRUE(keycode_of(keysym, &code, &shift)) << "no key for " << keysym;
    // A character from the shifted column, such as a capital letter, brings its own Shift. The
    // modifiers are bits, so a caller that asks for Shift as well does not press it twice.
    if (shift) mods |= XMOD_SHIFT;
    const std::vector<uint8_t> held = hold_modifiers(mods);
    fake_input(2, code);
    fake_input(3, code);
    release_modifiers(held);
    if (run) settle(15);
}

// The position is relative to the widget and turned into one on the screen. The wait lets the
// widget see the pointer arrive before a button goes down.
void x_move(QWidget* w, QPoint at) {
    const QPoint g = w->mapToGlobal(at);
    fake_input(6, 0, g.x(), g.y());
    settle(30);
}

void x_wheel(QWidget* w, QPoint at, int notches) {
    x_move(w, at);
    // The X server's wheel is buttons 4 (up) and 5 (down).
    const uint8_t button = notches > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(notches); i++) {
        fake_input(4, button);
        fake_input(5, button);
    }
    settle(80);
}

// Press and release are separate so that a test can drag: x_press, one or more x_move calls, then
// x_release.
void x_press() {
    fake_input(4, 1);
    settle(30);
}

void x_release() {
    fake_input(5, 1);
    settle(60);
}

// What a window manager does when a window is clicked: the window gets the keyboard (the X
// server's input focus), and the window system makes it the active window; a window whose
// input hint asks for no focus keeps none.
static void focus_on_click(QWidget* w) {
    QWidget* top = w->window();
    // A popup or tool tip must not be given the focus, and a window that is already active needs
    // nothing.
    if (top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip || QApplication::activeWindow() == top ||
        top->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return;
    xcb_connection_t* c = xconn();
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(top->winId()), XCB_CURRENT_TIME);
    xcb_flush(c);
    // The click must not overtake the change of focus, so the window is awaited here. The wait is
    // short and its result unused: the click is sent in either case.
    wait_for([top] { return QApplication::activeWindow() == top; }, 500);
}

// The focus and the pointer are settled before the modifiers go down, and the modifiers come up
// only after the button, so the program sees them held for the whole click.
void x_click(QWidget* w, QPoint at, unsigned mods) {
    focus_on_click(w);
    x_move(w, at);
    const std::vector<uint8_t> held = hold_modifiers(mods);
    x_press();
    x_release();
    release_modifiers(held);
    // x_release has already run the event loop, but the modifiers' own releases were sent after
    // that and still have to be read.
    if (!held.empty()) settle(15);
}

void x_right_click(QWidget* w, QPoint at) {
    focus_on_click(w);
    x_move(w, at);
    fake_input(4, 3);
    settle(30);
    fake_input(5, 3);
    settle(60);
}

void x_type(const std::string& text, bool run) {
    // Each byte is used as the code of its key symbol, which is right for printable ASCII and
    // Latin-1. A letter of two bytes in UTF-8 would be sent as two characters, and a Return is
    // sent with x_return instead.
    for (char ch : text) x_key(static_cast<unsigned char>(ch), run);
}

void x_return(bool run) { x_key(0xff0d, run); }

// ---- drops from another client ----------------------------------------------------------------

namespace {

xcb_atom_t atom_of(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{0};
    std::free(r);
    return a;
}

// The drag source: its own connection and window; the messages of the protocol (version 5) to
// the target, the target's status, its request for the data and its finish.
void xdnd_source(uint32_t target, int rx, int ry, const std::string& type, const std::string& data, XDrop* out,
                 std::atomic<bool>* done) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        done->store(true);
        return;
    }
    const xcb_screen_t* scr = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t src = xcb_generate_id(c);
    // The window is never shown. It only serves as the owner of the selection and as the sender
    // named in each message.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, src, scr->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t selection = atom_of(c, "XdndSelection"), enter = atom_of(c, "XdndEnter"),
                     position = atom_of(c, "XdndPosition"), status = atom_of(c, "XdndStatus"),
                     drop = atom_of(c, "XdndDrop"), finished = atom_of(c, "XdndFinished"),
                     leave = atom_of(c, "XdndLeave"), copy = atom_of(c, "XdndActionCopy"),
                     offered = atom_of(c, type.c_str());
    // The selection is owned before the target hears of the drag, because the target fetches the
    // data by asking the selection's owner.
    xcb_set_selection_owner(c, src, selection, XCB_CURRENT_TIME);
    auto send = [&](xcb_atom_t what, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = target;
        ev.type = what;
        ev.data.data32[0] = src;
        ev.data.data32[1] = d1;
        ev.data.data32[2] = d2;
        ev.data.data32[3] = d3;
        ev.data.data32[4] = d4;
        xcb_send_event(c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        xcb_flush(c);
    };
    // The protocol's version stands in the top byte. The low bit stays 0, which says that the
    // types are listed in the message itself: the offered one and two empty places.
    send(enter, 5u << 24, offered, 0, 0);
    // Both coordinates share one word, x in the upper half: 300,200 becomes 300 * 65536 + 200 =
    // 19661000. They have to be positions on the screen, not in the window.
    send(position, 0, (static_cast<uint32_t>(rx) << 16) | static_cast<uint32_t>(ry), XCB_CURRENT_TIME, copy);
    bool dropped = false;
    const int fd = xcb_get_file_descriptor(c);
    // Only idle rounds are counted, 20 ms each, so it gives up after 500 of them, about ten
    // seconds. That is less than the 15 seconds x_drop waits.
    for (int waited = 0; waited < 10000 && !out->finished;) {
        // xcb may already have read events into its own queue, where poll on the socket would not
        // see them, so the queue is asked first and the socket is waited on only when it is empty.
        xcb_generic_event_t* ev = xcb_poll_for_event(c);
        if (!ev) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 20);
            waited += 20;
            continue;
        }
        // The top bit marks an event sent by another client, as the target's messages are; it is
        // masked off to compare the kinds.
        const uint8_t kind = ev->response_type & 0x7f;
        if (kind == XCB_CLIENT_MESSAGE) {
            auto* cm = reinterpret_cast<xcb_client_message_event_t*>(ev);
            // The target may send several status messages. Only the first one is acted on, so the
            // data is dropped at most once.
            if (cm->type == status && !dropped) {
                out->accepted = (cm->data.data32[1] & 1) != 0;
                dropped = true;
                if (out->accepted) {
                    send(drop, 0, XCB_CURRENT_TIME, 0, 0);
                } else {
                    // A refused drag is ended with a leave message, without which the target would
                    // go on treating it as being over its window. No finish message follows, so
                    // the loop ends here.
                    send(leave, 0, 0, 0, 0);
                    std::free(ev);
                    break;
                }
            } else if (cm->type == finished) {
                out->finished = true;
            }
        } else if (kind == XCB_SELECTION_REQUEST) {
            auto* rq = reinterpret_cast<xcb_selection_request_event_t*>(ev);
            xcb_selection_notify_event_t n{};
            n.response_type = XCB_SELECTION_NOTIFY;
            n.time = rq->time;
            n.requestor = rq->requestor;
            n.selection = rq->selection;
            n.target = rq->target;
            // No property in the answer means that the conversion is refused. It stays so for any
            // target but the offered type, and the target still gets a reply it can act on.
            n.property = XCB_NONE;
            if (rq->target == offered) {
                out->asked = true;
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, rq->requestor, rq->property, rq->target, 8,
                                    static_cast<uint32_t>(data.size()), data.data());
                n.property = rq->property;
            }
            // The notification follows the data, because the target reads the property as soon as
            // it is told.
            xcb_send_event(c, 0, rq->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
            xcb_flush(c);
        }
        std::free(ev);
    }
    xcb_destroy_window(c, src);
    xcb_disconnect(c);
    done->store(true);
}

}  // namespace

XDrop x_drop(QWidget* w, QPoint at, const std::string& type, const std::string& data) {
    XDrop out;
    std::atomic<bool> done{false};
    const QPoint g = w->mapToGlobal(at);
    const auto target = static_cast<uint32_t>(w->window()->winId());
    std::thread source(xdnd_source, target, g.x(), g.y(), type, data, &out, &done);
    // The event loop has to run here: the window dropped on belongs to this thread and answers the
    // source's messages from it.
    wait_for([&done] { return done.load(); }, 15000);
    // The thread writes to out and done, which are locals of this call, so it has to be over
    // before they go out of scope.
    source.join();
    settle(50);
    return out;
}

XDrop x_drop_files(QWidget* w, QPoint at, const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& p : paths) list += QUrl::fromLocalFile(QString::fromStdString(p)).toEncoded().toStdString() + "\r\n";
    return x_drop(w, at, "text/uri-list", list);
}

// The title is given without '&'. Null is returned when there is no menu bar, no such title, or no
// menu open after the click.
QMenu* open_menubar_menu(QWidget* top, const std::string& title) {
    auto* bar = top ? top->findChild<QMenuBar*>() : nullptr;
    if (!bar) return nullptr;
    for (QAction* a : bar->actions()) {
        if (plain(a->text()) != title) continue;
        x_click(bar, bar->actionGeometry(a).center());
        settle(30);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    return nullptr;
}

// The text has to match whole, with its dots, as in "Preferences...". A disabled entry is returned
// too; choose tests for that, choose_from_context_menu does not.
QAction* action_in(QMenu* menu, const std::string& title) {
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && plain(a->text()) == title) return a;
    return nullptr;
}

// These events go straight to the menu through Qt. The entry's handler runs inside the click, so
// if it opens a modal window this does not return until that window is closed; what is to be done
// in it has to be set up with when_shown beforehand.
void click_action(QMenu* menu, QAction* action) {
    QRect r = menu->actionGeometry(action);
    QTest::mouseMove(menu, r.center());
    QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
}

// Follows a path such as "File>Print>Results...", which is cut into "File", "Print" and
// "Results...". True means that the last entry was clicked. A path that is only a menu's title, or
// that ends at a submenu, gives false.
bool choose(QWidget* top, const std::string& path) {
    std::vector<std::string> steps;
    size_t at = 0;
    for (size_t gt; (gt = path.find('>', at)) != std::string::npos; at = gt + 1) steps.push_back(path.substr(at, gt - at));
    steps.push_back(path.substr(at));
    QMenu* m = open_menubar_menu(top, steps[0]);
    for (size_t i = 1; m && i < steps.size(); i++) {
        QAction* a = action_in(m, steps[i]);
        if (!a || !a->isEnabled()) {
            while (QWidget* p = QApplication::activePopupWidget()) p->close();
            return false;
        }
        if (a->menu()) {
            QRect r = m->actionGeometry(a);
            QTest::mouseClick(m, Qt::LeftButton, {}, r.center());
            settle(30);
            // The next step is looked up in the submenu itself, so the search does not depend on
            // which popup is on top.
            m = a->menu();
            continue;
        }
        click_action(m, a);
        settle(30);
        return true;
    }
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
    return false;
}

// The pointers turn null when a timer deletes itself, so those that have done their work can stay
// in the list until it is cleared.
static std::vector<QPointer<QTimer>> pending;

// A handler still waiting when its test ends would otherwise run in a later test, where the locals
// its function refers to are gone.
void cancel_pending() {
    for (QPointer<QTimer>& t : pending)
        if (t) t->deleteLater(), t->stop();
    pending.clear();
}

// Looks for the window every 20 ms from a timer, so it also works while the program sits in a
// modal loop. fn runs at most once, and not at all if no match is visible when the time is up;
// callers therefore have fn set a flag and check it.
void when_shown(const std::function<bool(QWidget*)>& match, const std::function<void(QWidget*)>& fn, int ms) {
    auto* t = new QTimer;
    pending.emplace_back(t);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(t, &QTimer::timeout, [t, clock, match, fn, ms] {
        // The window is there and the X server has made it active, as a user's window is once
        // the user can type into it.
        QWidget* found = nullptr;
        // Where several visible windows match, the last one in Qt's list is taken.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && match(w)) found = w;
        // A modal window also has to be the active one, since keys sent earlier would go
        // elsewhere. Once the time is up, a visible window is handed to fn even if it never became
        // active.
        const bool ready = found && (QApplication::activeWindow() == found || !found->isModal());
        if (!ready && clock->elapsed() < ms) return;
        // The timer is stopped before fn runs, because fn usually runs the event loop, where
        // another tick would call it a second time.
        t->stop();
        t->deleteLater();
        if (found) fn(found);
    });
    t->start(20);
}

void answer_file_panel(const std::string& path, bool* answered) {
    when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
               [path, answered](QWidget* w) {
                   // This is the name field of Qt's own file dialog, found by the object name Qt
                   // gives it.
                   auto* name = w->findChild<QLineEdit*>("fileNameEdit");
                   ASSERT_NE(name, nullptr);
                   name->setText(QString::fromStdString(path));
                   // Return is only sent here and read after this handler has returned, so the
                   // panel does not close while the handler is still working in it.
                   x_return(false);
                   *answered = true;
               });
}

// A hidden window is shown through its controller, as the program does it, and not by showing the
// widget behind its back. Null stands for no such window, no table in it, or a table that did not
// become visible.
QTableView* shown_table(const std::string& title) {
    QWidget* top = top_titled(title);
    if (!top) return nullptr;
    if (!top->isVisible())
        for (shell::WindowController* c : shell::WindowController::all())
            if (c->window() && widget_of(c->window()) == top) c->showWindow(true);
    auto* table = top->findChild<QTableView*>();
    if (!table || !wait_for([table] { return table->isVisible(); })) return nullptr;
    return table;
}

// Returns false, with the popups closed, when no menu opened or it has no such entry. An open
// popup would take the next test's clicks.
bool choose_from_context_menu(QWidget* w, QPoint at, const std::string& title) {
    x_right_click(w, at);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* a = menu ? action_in(menu, title) : nullptr;
    if (!a) {
        while (QWidget* p = QApplication::activePopupWidget()) p->close();
        return false;
    }
    click_action(menu, a);
    return true;
}

// ---- the layout check --------------------------------------------------------------------------

namespace {

std::string describe(QWidget* w) {
    std::string s = w->metaObject()->className();
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
    if (!text.isEmpty()) s += " \"" + text.toStdString() + "\"";
    if (!w->objectName().isEmpty()) s += " (" + w->objectName().toStdString() + ")";
    QRect r = w->geometry();
    s += " at " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
    return s;
}

bool is_plain_container(QWidget* w) {
    // The class names are compared exactly because labels and most controls derive from QWidget or
    // QFrame and must still count as controls. Containers are left out of the overlap check, since
    // a group box may be a sibling of the controls it surrounds.
    return qobject_cast<QGroupBox*>(w) || std::string(w->metaObject()->className()) == "QWidget" ||
           std::string(w->metaObject()->className()) == "QFrame";
}

// Inside a scroll area's viewport the contents may be larger than the view: not checked.
bool inside_scrolled(QWidget* w, QWidget* top) {
    // Only what lies under the viewport is skipped; the scroll bars are not among its children, so
    // they are still checked.
    for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (auto* sa = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); sa && sa->viewport() == p) return true;
    return false;
}

}  // namespace

void expect_laid_out(QWidget* top, const std::string& what) {
    ASSERT_NE(top, nullptr) << what;
    EXPECT_TRUE(top->isVisible()) << what << ": the window is shown";
    const QRect whole = top->rect();
    const QList<QWidget*> all = top->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // Pages that are not shown are skipped, as are child windows, whose positions are on the
        // screen and not in top.
        if (!w->isVisibleTo(top) || w->isWindow() || inside_scrolled(w, top)) continue;
        QWidget* parent = w->parentWidget();
        const QRect in_top(w->mapTo(top, QPoint(0, 0)), w->size());
        EXPECT_GT(w->width(), 0) << what << ": " << describe(w) << " has no width";
        EXPECT_GT(w->height(), 0) << what << ": " << describe(w) << " has no height";
        EXPECT_TRUE(whole.contains(in_top)) << what << ": " << describe(w) << " lies outside the window "
                                            << whole.width() << "x" << whole.height();
        // A widget may lie inside the window and still be cut off by its parent, so both are
        // tested. Here geometry is used because it is already in the parent's coordinates.
        if (parent && !parent->isWindow()) {
            EXPECT_TRUE(parent->rect().contains(w->geometry()))
                << what << ": " << describe(w) << " lies outside its parent " << describe(parent);
        }
        // Text that does not fit its control is cut off.
        int need = 0;
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) need = w->sizeHint().width();
        if (auto* b = qobject_cast<QPushButton*>(w); b && !b->text().isEmpty())
            need = b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) + 6;
        if (auto* tb = qobject_cast<QToolButton*>(w); tb && !tb->text().isEmpty() && tb->toolButtonStyle() != Qt::ToolButtonIconOnly)
            need = tb->fontMetrics().horizontalAdvance(tb->text()) + 4;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && !l->text().isEmpty()) need = l->fontMetrics().horizontalAdvance(l->text());
        // need stays 0 for widgets without text to measure, which skips the test. A push button
        // whose text, without '&', is 40 pixels wide has to be at least 46 wide.
        if (need > 0) {
            EXPECT_GE(w->width(), need) << what << ": the text of " << describe(w) << " is cut off";
        }
    }
    // Siblings that are controls do not overlap.
    for (QWidget* w : all) {
        if (!w->isVisibleTo(top) || w->isWindow() || is_plain_container(w) || inside_scrolled(w, top)) continue;
        for (QWidget* v : all) {
            // Comparing the addresses takes each pair once and leaves out a widget paired with
            // itself. Only children of one parent are compared, because their geometries share one
            // coordinate system.
            if (v <= w || v->parentWidget() != w->parentWidget() || !v->isVisibleTo(top) || v->isWindow() ||
                is_plain_container(v))
                continue;
            EXPECT_FALSE(w->geometry().intersects(v->geometry()))
                << what << ": " << describe(w) << " overlaps " << describe(v);
        }
    }
}

QImage screenshot(QWidget* top) {
    // The picture is read from the screen, so a window lying on top would appear in it. The wait
    // gives the raised window time to paint.
    top->raise();
    settle(80);
    QScreen* s = top->screen();
    QImage img = s->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return img;
}

// The tolerance: the stored picture and the window are of one size, and at most 1% of the
// pixels differ by more than 32 levels in a channel (the fonts are pinned by the build; their
// hinting and Qt's style may move a glyph's edge by a pixel, which stays well under that, while
// a control that is missing, moved or cut off changes several percent of a window).
void expect_like_stored(const QImage& picture, const std::string& name) {
    testkit::expect_like_stored(picture, std::string(TEST_XVFB_DIR) + "/golden/" + name + ".png", 32, 100);
}

}  // namespace wxt
