// The Edit menu's keys in the windows that hold no text of the user's, on a real display: with
// the Results window or a Viewer in front, Ctrl+V (and Edit > Paste) pastes the clipboard into
// the Command window; in the Review and Variables windows Ctrl+C copies the selected rows
// (commands one a line, variable names as they are typed), Ctrl+A selects every row, Ctrl+V
// pastes into the Command window, and a Ctrl key that means nothing there types nothing into
// the Command window; the rows that the arrow keys select are those that Return and Delete
// then take.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/mainwindows.h"
#include "shell/resultswin.h"
#include "shell/review.h"
#include "shell/variables.h"
#include "shell/viewerwin.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

QPlainTextEdit* command_text() { return static_cast<QPlainTextEdit*>(wxt::command_editor()); }
QWidget* command_top() { return wxt::widget_of(shell::command_controller()->window()); }
std::string command_line() { return command_text()->toPlainText().toStdString(); }

// What another program reads from the X clipboard.
std::string clipboard_out() {
    std::optional<QByteArray> got = wxt::xclip_out("clipboard");
    return got ? got->toStdString() : "(unreadable)";
}

class EditKeys : public ::testing::Test {
protected:
    void SetUp() override { command_text()->clear(); }
    void TearDown() override {
        wins[0].selected = 0;
        command_text()->clear();
        wxt::cancel_pending();
    }
};

// A text window in front (a click on its text, which selects nothing), then the clipboard's
// text pasted by the key or by the window's own Edit menu: it lands in the Command window,
// which has the keyboard, and nothing runs.
TEST_F(EditKeys, PasteInTheResultsWindowOrAViewerGoesToTheCommandWindow) {
    shell::ViewerWindowController* v = wxt::help_viewer("help");
    ASSERT_NE(v, nullptr);
    QWidget* viewer = wxt::text_canvas(v);
    QWidget* results = wxt::text_canvas(shell::results_controller());
    struct pastecase {
        const char* what;
        QWidget* canvas;
        bool by_menu;
        const char* clip;
    };
    const pastecase cases[] = {
        {"Results, Ctrl+V", results, false, "summarize price"},
        {"Results, Edit > Paste", results, true, "list in 1/2"},
        {"Viewer, Ctrl+V", viewer, false, "describe"},
        {"Viewer, Edit > Paste", viewer, true, "tabulate turn"},
    };
    for (const pastecase& c : cases) {
        SCOPED_TRACE(c.what);
        command_text()->clear();
        QApplication::clipboard()->setText(c.clip);
        wxt::x_click(c.canvas, QPoint(c.canvas->width() / 2, 8));
        ASSERT_TRUE(wxt::wait_for([&c] { return QApplication::activeWindow() == c.canvas->window(); }));
        if (c.by_menu)
            ASSERT_TRUE(wxt::choose(c.canvas->window(), "Edit>Paste"));
        else
            wxt::x_key('v', true, wxt::XMOD_CTRL);
        ASSERT_TRUE(wxt::wait_for([] { return QApplication::activeWindow() == command_top(); }));
        EXPECT_EQ(command_line(), c.clip);
        // Typing goes on at the end of the pasted text.
        wxt::x_type(" x");
        EXPECT_EQ(command_line(), std::string(c.clip) + " x");
        EXPECT_EQ(wxt::take_keys(), "") << "nothing was submitted";
    }
    wxt::close_box(viewer->window());
}

// A list window in front, its Edit menu looked at with no row selected; then two of its rows
// picked by the mouse (a click, then a Ctrl+click), and the Edit menu's keys.
struct listcase {
    const char* title;
    const char* forward;                         // the command that brings the window forward
    std::function<winsys::ListView*()> list;
    std::function<int(const std::string&)> row; // the row that shows a text
    const char* first;                           // the rows picked
    const char* second;
    const char* copied;                          // what Ctrl+C copies of them
    std::function<std::string()> all;            // what Copy gives with every row selected
};

QTableView* table_of(winsys::ListView* l) { return static_cast<QTableView*>(winsys::qt_widget_of(l)); }

void click_row(QTableView* t, int row, unsigned mods) {
    ASSERT_GE(row, 0);
    t->scrollTo(t->model()->index(row, 0));
    wxt::settle(20);
    wxt::x_click(t->viewport(), t->visualRect(t->model()->index(row, 0)).center(), mods);
}

// Variables price, weight and turn, and the lines display "first", "second" and "third" in the
// Review window.
void three_variables_three_lines() {
    wxt::command("drop _all");
    wxt::command("set obs 2");
    for (const char* v : {"price", "weight", "turn"}) wxt::command(std::string("generate ") + v + " = _n");
    for (const char* d : {"first", "second", "third"}) wxt::command(std::string("display \"") + d + "\"");
}

// The row of the Review window that holds the line text, and of the Variables window that holds
// the variable name (-1 where none does).
int review_row(const std::string& text) {
    const auto& items = shell::review_view()->model().items;
    for (size_t i = 0; i < items.size(); i++)
        if (items[i].command == text) return static_cast<int>(i);
    return -1;
}

int variable_row(const std::string& name) {
    winsys::ListView* l = shell::variables_view()->list();
    for (int r = 0; r < l->rowCount(); r++)
        if (l->cell(r, "name") == name) return r;
    return -1;
}

TEST_F(EditKeys, TheReviewAndVariablesWindowsCopySelectAndPasteByTheirKeys) {
    if (std::system("command -v xclip > /dev/null") != 0) GTEST_SKIP() << "xclip is not installed";
    three_variables_three_lines();
    const listcase cases[] = {
        {"Review", "window manage forward review", [] { return shell::review_view()->list(); }, review_row,
         "display \"first\"", "display \"third\"", "display \"first\"\ndisplay \"third\"",
         [] {
             std::string t;
             for (const shell::reviewrowdf& r : shell::review_view()->model().items) t += (t.empty() ? "" : "\n") + r.command;
             return t;
         }},
        {"Variables", "window manage forward variables", [] { return shell::variables_view()->list(); }, variable_row,
         "price", "turn", "price turn", [] { return std::string("price weight turn"); }},
    };
    for (const listcase& c : cases) {
        SCOPED_TRACE(c.title);
        c.list()->setSelection({});
        wxt::command(c.forward);
        QTableView* table = table_of(c.list());
        QWidget* top = table->window();
        ASSERT_TRUE(wxt::wait_for([top] { return QApplication::activeWindow() == top; }));
        // Nothing selected: the window's Edit menu offers Select All, not Copy.
        QMenu* edit = wxt::open_menubar_menu(top, "Edit");
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(wxt::action_in(edit, "Copy"), nullptr);
        EXPECT_FALSE(wxt::action_in(edit, "Copy")->isEnabled());
        EXPECT_TRUE(wxt::action_in(edit, "Select All")->isEnabled());
        while (QWidget* p = QApplication::activePopupWidget()) p->close();
        wxt::settle(20);
        click_row(table, c.row(c.first), 0);
        click_row(table, c.row(c.second), wxt::XMOD_CTRL);
        ASSERT_TRUE(wxt::wait_for([top] { return QApplication::activeWindow() == top; }));
        ASSERT_EQ(c.list()->selection().size(), 2u);
        // Whatever the clicks typed into the Command window stays as it is.
        const std::string typed = command_line();

        QApplication::clipboard()->setText("before");
        wxt::x_key('c', true, wxt::XMOD_CTRL);
        EXPECT_EQ(clipboard_out(), c.copied);
        EXPECT_EQ(command_line(), typed);
        EXPECT_EQ(QApplication::activeWindow(), top) << "the key was the window's own";

        // Ctrl+A selects every row; the window's Edit menu copies them.
        wxt::x_key('a', true, wxt::XMOD_CTRL);
        EXPECT_EQ(static_cast<int>(c.list()->selection().size()), c.list()->rowCount());
        EXPECT_EQ(table->selectionModel()->selectedRows().size(), c.list()->rowCount()) << "the table shows it";
        ASSERT_TRUE(wxt::choose(top, "Edit>Copy"));
        EXPECT_EQ(clipboard_out(), c.all());
        EXPECT_EQ(command_line(), typed);

        // Ctrl+V pastes into the Command window, which takes the keyboard.
        command_text()->clear();
        QApplication::clipboard()->setText("regress price");
        wxt::x_key('v', true, wxt::XMOD_CTRL);
        ASSERT_TRUE(wxt::wait_for([] { return QApplication::activeWindow() == command_top(); }));
        EXPECT_EQ(command_line(), "regress price");

        // A Ctrl key with no meaning here goes on to the Command window and types nothing.
        command_text()->clear();
        wxt::command(c.forward);
        ASSERT_TRUE(wxt::wait_for([top] { return QApplication::activeWindow() == top; }));
        wxt::x_key('e', true, wxt::XMOD_CTRL);
        EXPECT_EQ(command_line(), "");
        EXPECT_EQ(wxt::take_keys(), "");
    }
    wxt::command("drop _all");
}

// A row clicked, then the keyboard moves the selection: Up or Down selects the next row, Shift
// with it adds that row. Return then takes the rows selected now (the Review window types and
// submits their lines, each as a command line of its own, the Variables window their names),
// and Delete asks about dropping the variables selected now.
TEST_F(EditKeys, TheRowsTheArrowKeysSelectAreTheRowsReturnAndDeleteTake) {
    three_variables_three_lines();
    struct keycase {
        const char* what;
        const char* forward;
        std::function<winsys::ListView*()> list;
        std::function<int(const std::string&)> row;
        const char* clicked;
        uint32_t arrow;       // X key symbol: 0xff52 Up, 0xff54 Down
        unsigned mods;        // held with the arrow
        uint32_t then;        // 0xff0d Return, 0xffff Delete
        const char* typed;    // what reaches the key ring (Return)
        const char* asked;    // the question asked (Delete)
    };
    const keycase cases[] = {
        {"Review, Up, Return", "window manage forward review", [] { return shell::review_view()->list(); }, review_row,
         "display \"third\"", 0xff52, 0, 0xff0d, "display \"second\"\r", ""},
        {"Review, Shift+Up, Return", "window manage forward review", [] { return shell::review_view()->list(); },
         review_row, "display \"third\"", 0xff52, wxt::XMOD_SHIFT, 0xff0d, "display \"second\"\rdisplay \"third\"\r", ""},
        {"Variables, Down, Return", "window manage forward variables", [] { return shell::variables_view()->list(); },
         variable_row, "price", 0xff54, 0, 0xff0d, "weight\r", ""},
        {"Variables, Shift+Down, Delete", "window manage forward variables",
         [] { return shell::variables_view()->list(); }, variable_row, "weight", 0xff54, wxt::XMOD_SHIFT, 0xffff, "",
         "Are you sure you want to drop 2 variables?"},
    };
    for (const keycase& c : cases) {
        SCOPED_TRACE(c.what);
        c.list()->setSelection({});
        wxt::command(c.forward);
        QTableView* table = table_of(c.list());
        QWidget* top = table->window();
        ASSERT_TRUE(wxt::wait_for([top] { return QApplication::activeWindow() == top; }));
        click_row(table, c.row(c.clicked), 0);
        // The click typed its line or name into the Command window, which came forward.
        command_text()->clear();
        wxt::command(c.forward);
        ASSERT_TRUE(wxt::wait_for([top] { return QApplication::activeWindow() == top; }));
        wxt::x_key(c.arrow, true, c.mods);
        std::string asked = "(none)";
        if (*c.asked)
            wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                            [&asked](QWidget* w) {
                                asked = static_cast<QMessageBox*>(w)->text().toStdString();
                                wxt::x_key(0xff1b, false);   // No
                            });
        wxt::x_key(c.then);
        if (*c.asked) {
            ASSERT_TRUE(wxt::wait_for([&asked] { return asked != "(none)"; }));
            wxt::settle(50);
            EXPECT_EQ(asked, c.asked);
            EXPECT_EQ(wxt::take_keys(), "") << "No drops nothing";
        } else {
            EXPECT_EQ(wxt::take_keys(), c.typed);
        }
        command_text()->clear();
    }
    wxt::command("drop _all");
}

}  // namespace
