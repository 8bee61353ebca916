// The real-display suite's session: DorirWX started in this process as the program starts it
// (the same start-up steps, the Qt backend on the xcb platform of an X server such as Xvfb, no
// window manager unless the run starts one, as the Desktop suite's does), with helpers that act
// as a user does: keys typed into the live widgets with QtTest, menus opened and chosen from
// with the mouse and keys, close boxes pressed by sending the window the window manager's
// WM_DELETE_WINDOW message through the X server. The engine reads and runs a typed line when a
// test asks for it (run_line), as its command loop does.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QMenu>
#include <QTableView>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "winsys/winsys.h"

namespace dorir::dialogs {
struct dlgwindf;
}
namespace dorir::shell {
class FindBar;
class GraphWindowController;
class ResultsWindowController;
class WinInfoView;
class ViewerWindowController;
class WinInfoWindowController;
}
struct xcb_connection_t;

namespace wxt {

// Starts the session once (main does it before the tests): HOME and the working folder are
// fresh scratch folders.
void start(int argc, char** argv);
// The scratch working folder (ends without "/").
const std::string& workdir();
// What the Results window held once start-up had ended.
const std::vector<std::string>& startup_lines();

// Runs the window system's events for about ms milliseconds (at least one pass).
void settle(int ms = 30);
// Pumps until done() holds or ms milliseconds passed; whether it held.
bool wait_for(const std::function<bool()>& done, int ms = 3000);

// The widget of a window, and the top-level widget a window's title names (null when none).
QWidget* widget_of(dorir::winsys::Window* w);
QWidget* top_titled(const std::string& title);
// The open window of a dialog object once it is shown and active (null when it is not within
// the wait), and the widget of one of its controls by name (null when it has none).
dorir::dialogs::dlgwindf* dialog_shown(const std::string& object);
QWidget* dialog_control(dorir::dialogs::dlgwindf* w, const std::string& name);
// Whether a function whose symbol contains part is running further up the stack.
bool on_stack(const char* part);

// The title bar's text as the X server holds it, read by another program (xprop), from its
// opening quote.
std::string x_title(QWidget* w);

// A live graph in a graph window, drawn through the stand-ins for the graph editor's programs
// (tests/wx/gedit/gedit.files); the window's controller, null when none opened.
dorir::shell::GraphWindowController* live_graph();

// The session a statistician has open: obs observations of x and y (and whatever the extra
// commands make of them), a text log NAME.log shown in a Viewer, a graph, and a do-file editor
// with unsaved text.
void open_working_session(int obs, const std::string& log, const std::vector<std::string>& extra = {});

// The Command window's editor.
QWidget* command_editor();
// Types a line into the Command window's editor and presses Return (the line reaches the key
// ring as a user's would).
void type_line(const std::string& line);
// The engine reads the next line of the key ring and runs it; false when the ring holds no
// line (the engine would wait for the user). session_ended: a line ran the exit command.
bool run_line();
bool session_ended();
// Runs every line the key ring holds, in order; an empty line (the one a menu item types after
// its command, which the engine answers with an empty prompt and a wait) is taken out unrun.
// The number of lines run.
int run_queued_lines();
// type_line, then run_line; the Results window's lines the command added.
std::vector<std::string> command(const std::string& line);
// What the key ring holds, taken out of it.
std::string take_keys();

// The Results window's stored lines (the last n, all with n 0).
std::vector<std::string> results_lines(int n = 0);

// Runs the commands that draw a graph and waits until its window is shown and drawn: the
// window's controller (null when no graph window came).
dorir::shell::GraphWindowController* draw_graph(const std::vector<std::string>& commands);

// The widget a text window (the Results window, a Viewer) draws its text in; null for none.
QWidget* text_canvas(dorir::shell::WinInfoWindowController* c);
// The Results window's parts that a test of its text and its find bar acts on (canvas and
// findbar null when it has none).
struct ResultsParts {
    dorir::shell::ResultsWindowController* controller;
    dorir::shell::WinInfoView* view;
    QWidget* top;
    QWidget* canvas;
    dorir::shell::FindBar* findbar;
};
ResultsParts results_parts();
// Runs help for a topic and waits until the Viewer that shows it is drawn: its controller (null
// when none came).
dorir::shell::ViewerWindowController* help_viewer(const std::string& topic);

// What another program (xclip) reads from an X selection ("clipboard" or "primary") in a target
// ("" its text), read while this program answers the X server's requests for it; nullopt when
// that failed.
std::optional<QByteArray> xclip_out(const std::string& selection, const std::string& target = "");

// The close box: the window manager's WM_DELETE_WINDOW message sent to the window through the
// X server, then the events run until the window handled it (send_close_box: only sent).
void close_box(QWidget* top);
void send_close_box(QWidget* top);

// Input made by the X server itself (its test extension), as a user's mouse and keyboard make
// it: the events reach the program through its connection like any other. A click at a point
// of a widget (moved there first, the modifiers' keys held for it; a window that takes no
// focus, Qt::WindowDoesNotAcceptFocus, is not given the keyboard, as a window manager honours
// the window's input hint); keys typed (letters, digits, '.', '/', '_' and space, with Shift
// where needed) and the Return key. The events are run before these return, unless run is
// false: then whatever loop runs next takes them, as it takes a user's (a panel's own loop,
// when a timer types into the panel).
enum : unsigned { XMOD_SHIFT = 1, XMOD_CTRL = 2, XMOD_ALT = 4 };
void x_click(QWidget* w, QPoint at, unsigned mods = 0);
// The pointer moved to a point of a widget; the left button pressed and released where the
// pointer is.
void x_move(QWidget* w, QPoint at);
// The wheel turned by notches over a point of a widget (down when notches > 0).
void x_wheel(QWidget* w, QPoint at, int notches);
void x_press();
void x_release();
// A click of the right button at a point of a widget.
void x_right_click(QWidget* w, QPoint at);
void x_type(const std::string& text, bool run = true);
void x_return(bool run = true);
// One key by its X key symbol (0xff09 Tab, 0xff1b Escape, 0xffc0 F3, a letter's code), with the
// modifiers held.
void x_key(uint32_t keysym, bool run = true, unsigned mods = 0);

// The test extension's fake input (type 2 key press, 3 key release, 4 button press, 5 button
// release, 6 pointer motion to the root position x, y; detail the key code or the button) and
// the key code of a key symbol (with whether Shift is needed), on any connection to the
// session's X server: a thread of the test that acts as a user, whether or not the program runs
// its events meanwhile, has a connection of its own. False when the server cannot.
bool x_fake_input(xcb_connection_t* c, uint8_t type, uint8_t detail, int x = 0, int y = 0);
bool x_keycode(xcb_connection_t* c, uint32_t keysym, uint8_t* code, bool* shift);

// A drop made by another client of the X server through its drag-and-drop protocol (XDND): a
// thread with a connection of its own offers the data from a window of its own, enters the
// window of the widget, moves to the point and drops there, handing the data over when the
// target asks for it, while this thread runs the program's events. type is the data's type
// ("text/uri-list" for files, "text/plain"); what the target answered comes back.
struct XDrop {
    bool accepted = false;   // the target's status took the drop
    bool asked = false;      // the target asked for the data
    bool finished = false;   // the target said the drop had ended
};
XDrop x_drop(QWidget* w, QPoint at, const std::string& type, const std::string& data);
// Files dropped that way: their addresses as text/uri-list.
XDrop x_drop_files(QWidget* w, QPoint at, const std::vector<std::string>& paths);

// A menu of the menu bar of the window (by its title as shown, "&" marks taken off), opened
// with a mouse click; the popup, or null.
QMenu* open_menubar_menu(QWidget* top, const std::string& title);
// The action of an open menu by its title ("&" marks taken off), or null.
QAction* action_in(QMenu* menu, const std::string& title);
// Clicks the action in its open menu with the mouse (the menu's own release handling runs).
void click_action(QMenu* menu, QAction* action);
// Chooses "Menu>Item>Sub" from the window's menu bar with the mouse; false when a step is
// missing or disabled.
bool choose(QWidget* top, const std::string& path);

// Runs fn once a window that match accepts is shown (and active, when it is modal): from a
// timer, while the code that opened it runs its own loop.
void when_shown(const std::function<bool(QWidget*)>& match, const std::function<void(QWidget*)>& fn, int ms = 5000);
// Drops the waits of when_shown that have not run (at the end of each test).
void cancel_pending();
// The next file panel (a QFileDialog) answered: the path put into its name field, then Return;
// *answered is set once it was (when_shown runs it).
void answer_file_panel(const std::string& path, bool* answered);
// The table of the Review or Variables window (by its title), the window shown first as the
// Window menu shows it; null when it did not show.
QTableView* shown_table(const std::string& title);
// A right click at a point of a widget and a click of the mouse on the item of that title in
// the menu that opens; false when no menu opened or it has no such item.
bool choose_from_context_menu(QWidget* w, QPoint at, const std::string& title);

// The layout check of a window: every visible widget lies inside its parent and inside the
// window, has a size, and (buttons, labels, tabs, check boxes and radio buttons) is wide
// enough for its text; no two visible controls of one parent overlap (group boxes, frames and
// plain containers excepted). Failures are reported with the widgets' class and text.
void expect_laid_out(QWidget* top, const std::string& what);
// The window as the X server shows it (raised first), and the stored picture of that name in
// tests/xvfb/golden (written instead with DORIR_WRITE_GOLDEN=1 or DORIR_WRITE_OUT=1, once the
// test has passed: tests/qt/imagediff.h); see wxsession.cpp for the tolerance.
QImage screenshot(QWidget* top);
void expect_like_stored(const QImage& picture, const std::string& name);

}  // namespace wxt
