// What lost the data in memory on a real display: each case is a user's way through the
// windows that crashed the program, and what the user sees instead.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <xcb/xcb.h>
#include <QPointer>

#include "engine/graphics/gi.h"
#include "engine/kernel/logs.h"
#include "shell/graphview.h"
#include "shell/mainwindows.h"
#include "shell/review.h"
#include "shell/toolbar.h"
#include "shell/variables.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }
QWidget* command_top() { return wxt::widget_of(shell::command_controller()->window()); }

// The toolbar's log drop-down, Begin..., a name typed into the save panel and Return, all
// through the X server: the log is opened under that name. The menu is freed as it closes,
// so the item's action (which runs the panel's loop) must not run inside the menu's own
// handling of the click, which would go on in freed memory once the action returned.
TEST(Crashes, ToolbarLogMenuBeginTypesANameAndReturn) {
    shell::MainToolbarController* tb = shell::toolbar_controller();
    ASSERT_NE(tb, nullptr);
    QWidget* canvas = static_cast<QWidget*>(winsys::qt_widget_of(tb->canvas));
    ASSERT_TRUE(canvas->isVisible());
    winsys::Rect r = shell::MainToolbarController::buttonRect(4);
    wxt::x_click(canvas, QPoint(int(r.x + r.w / 2), int(r.y + r.h / 2)));
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the log button opens its menu";
    QAction* begin = wxt::action_in(menu, "Begin...");
    ASSERT_NE(begin, nullptr);
    const std::string log = wxt::workdir() + "/session1.zazi";
    bool typed = false, inside_menu = false;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [&](QWidget* w) {
                        inside_menu = wxt::on_stack("_ZN7QAction8activate");
                        auto* name = w->findChild<QLineEdit*>("fileNameEdit");
                        ASSERT_NE(name, nullptr);
                        name->selectAll();
                        // Typed for the panel's own loop to take, as a user types.
                        wxt::x_type("session1", false);
                        wxt::x_return(false);
                        typed = true;
                    });
    wxt::x_click(menu, menu->actionGeometry(begin).center());
    ASSERT_TRUE(wxt::wait_for([&typed] { return typed; }));
    wxt::settle(50);
    EXPECT_FALSE(inside_menu) << "the panel ran inside the menu's handling of the click";
    EXPECT_TRUE(menu.isNull()) << "the closed pop-up menu is freed";
    EXPECT_EQ(wxt::take_keys(), "log using \"" + log + "\"\r");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The Results window's close box is the Quit request: with nothing to ask about, it types the
// exit command at once, and the window stays (to go with the program). Taken out of the key ring
// unrun, the exit leaves the session going: commands typed afterwards run and their output is
// shown in the window.
TEST(Crashes, ResultsClosedByItsCloseBoxThenACommand) {
    QPointer<QWidget> top = results_top();
    ASSERT_TRUE(top->isVisible());
    wxt::command("drop _all");
    wxt::close_box(top);
    EXPECT_EQ(wxt::take_keys(), "exit\r") << "the Quit request's exit command";
    EXPECT_FALSE(top.isNull()) << "the window is kept";
    EXPECT_TRUE(top && top->isVisible()) << "the window stays until the program ends";
    std::vector<std::string> out = wxt::command("display 6*7");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "42");
    ASSERT_TRUE(wxt::choose(command_top(), "Window>Results"));
    ASSERT_FALSE(top.isNull());
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(wxt::results_lines(1), std::vector<std::string>{"42"});
}

// Review and Variables closed by their close boxes come back from the Window menu with their
// rows.
TEST(Crashes, ReviewAndVariablesClosedThenShownFromTheWindowMenu) {
    wxt::command("drop _all");
    wxt::command("set obs 3");
    wxt::command("generate x = _n");
    struct pane {
        const char* title;
        QPointer<QWidget> top;
        std::string first_cell;
    };
    QWidget* review = wxt::widget_of(shell::review_controller()->window());
    QWidget* variables = wxt::widget_of(shell::variables_controller()->window());
    for (const pane& p : {pane{"Review", review, ""}, pane{"Variables", variables, "x"}}) {
        SCOPED_TRACE(p.title);
        ASSERT_NE(p.top, nullptr);
        if (!p.top->isVisible()) {
            ASSERT_TRUE(wxt::choose(command_top(), std::string("Window>") + p.title));
        }
        wxt::close_box(p.top);
        EXPECT_FALSE(p.top.isNull()) << "the window is kept";
        EXPECT_FALSE(p.top && p.top->isVisible());
        wxt::command("display 1");
        ASSERT_TRUE(wxt::choose(command_top(), std::string("Window>") + p.title));
        ASSERT_FALSE(p.top.isNull());
        EXPECT_TRUE(p.top->isVisible());
        auto* table = p.top->findChild<QTableView*>();
        ASSERT_NE(table, nullptr);
        EXPECT_GT(table->model()->rowCount(), 0);
        if (!p.first_cell.empty()) {
            EXPECT_EQ(table->model()->index(0, 0).data().toString().toStdString(), p.first_cell);
        }
    }
    wxt::command("drop _all");
}

// The Command window and the toolbar closed by their close boxes come back from the Window
// menu, whose toolbar item says what it will do.
TEST(Crashes, CommandAndToolbarClosedThenShownFromTheWindowMenu) {
    QPointer<QWidget> cmd = command_top();
    wxt::close_box(cmd);
    ASSERT_FALSE(cmd.isNull()) << "the window is kept";
    EXPECT_FALSE(cmd->isVisible());
    ASSERT_TRUE(wxt::choose(results_top(), "Window>Command"));
    EXPECT_TRUE(cmd->isVisible());
    EXPECT_EQ(wxt::command("display 2+2").back(), "4") << "the Command window takes lines again";

    QPointer<QWidget> tb = wxt::widget_of(shell::toolbar_controller()->window());
    ASSERT_TRUE(tb->isVisible());
    wxt::close_box(tb);
    ASSERT_FALSE(tb.isNull()) << "the window is kept";
    EXPECT_FALSE(tb->isVisible());
    QMenu* win = wxt::open_menubar_menu(results_top(), "Window");
    ASSERT_NE(win, nullptr);
    EXPECT_NE(wxt::action_in(win, "Show Toolbar"), nullptr);
    win->close();
    ASSERT_TRUE(wxt::choose(results_top(), "Window>Show Toolbar"));
    EXPECT_TRUE(tb->isVisible());
}

// The graph window's close box pressed while the toolbar's Copy of a large graph runs (the copy
// runs the window system's events as it reads the graph, and takes the close box among them):
// the window closes, and the graph's record goes only once the copy has read it to its end.
TEST(Crashes, TheGraphWindowClosedWhileItsCopyRuns) {
    shell::GraphWindowController* g = wxt::draw_graph(
        {"drop _all", "set obs 20000", "generate x = _n", "generate y = mod(7 * _n, 101)", "graph7 y x"});
    ASSERT_NE(g, nullptr);
    QPointer<QWidget> top = wxt::widget_of(g->window());
    wxt::settle(300);
    QToolButton* copy = nullptr;
    for (QToolButton* b : top->findChildren<QToolButton*>())
        if (b->isVisible() && b->toolTip() == "Copy Graph") copy = b;
    ASSERT_NE(copy, nullptr);
    wxt::x_move(copy, copy->rect().center());
    wxt::x_press();
    // The release and the close box reach the program one after the other, and run together.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(wxt::x_fake_input(x11->connection(), 5, 1));
    wxt::send_close_box(top);
    wxt::settle(500);
    EXPECT_TRUE(wxt::wait_for([&top] { return top.isNull(); })) << "the window closed";
    EXPECT_EQ(topgi(), nullptr);
    wxt::command("drop _all");
}

}  // namespace
