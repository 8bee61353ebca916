// Closing the program's windows on a real display, with changed data in memory: the close box of
// every window but the Results window closes (or hides) that window alone; the Results window's
// close box, and that of the last window shown, is the Quit request with its question, which
// Cancel answers by keeping every window and the data, and Don't Save by ending the session; a
// termination signal asks the same question first. Each window's state is read from the X
// server (mapped or not), the close boxes are the window manager's WM_DELETE_WINDOW, the
// answers clicks of the mouse.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>
#include <xcb/xcb.h>

#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "shell/doedit.h"
#include "shell/graphview.h"
#include "shell/mainwindows.h"
#include "shell/review.h"
#include "shell/toolbar.h"
#include "shell/variables.h"
#include "shell/viewer.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }

// Whether the X server shows the window (mapped and viewable), as the window manager sees it.
bool mapped(QWidget* top) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !top) return false;
    xcb_connection_t* c = x11->connection();
    xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(top->winId())), nullptr);
    const bool shown = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(r);
    return shown;
}

// The question the next alert asks, answered by a click on its button of that title.
struct answered {
    std::vector<std::string> asked;
    void next(const std::string& button) {
        wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                        [this, button](QWidget* w) {
                            auto* box = static_cast<QMessageBox*>(w);
                            asked.push_back(box->text().toStdString());
                            for (QAbstractButton* b : box->buttons())
                                if (b->text().remove('&').toStdString() == button) wxt::x_click(b, b->rect().center());
                        });
    }
};

const char* const DATA_QUESTION = "Do you want to save the changes you made to your data?";

// The data a user loaded and changed: mydata used, x renamed xx.
void changed_data() {
    wxt::command("drop _all");
    wxt::command("set obs 5");
    wxt::command("generate x = _n");
    wxt::command("save mydata, replace");
    wxt::command("use mydata, clear");
    wxt::command("rename x xx");
    ASSERT_NE(updata, 0);
}

// The session's windows shown again (those a test closed).
void show_all() {
    shell::command_controller()->showWindow(true);
    shell::review_controller()->showWindow(true);
    shell::variables_controller()->showWindow(true);
    shell::toolbar_controller()->showWindow(true);
    wxt::settle(100);
}

class Quit : public ::testing::Test {
protected:
    void TearDown() override {
        wxt::cancel_pending();
        show_all();
        wxt::take_keys();
    }
};

// The path: every window but the Results window closed by its close box, the do-file
// editor answering its own question; none of them asks to quit, and the Results window stays.
// Then the Results window's close box asks about the data, and Cancel keeps everything.
TEST_F(Quit, ClosingEveryOtherWindowLeavesTheResultsWindowAndCancelKeepsIt) {
    changed_data();
    show_all();
    shell::GraphWindowController* g = wxt::draw_graph({"graph7 xx xx"});
    ASSERT_NE(g, nullptr);
    wxt::command("doedit");
    shell::doeditdocdf* d = shell::doedit_documents().front();
    QWidget* editor_top = wxt::widget_of(shell::doedit_window(d));
    ASSERT_TRUE(wxt::wait_for([editor_top] { return editor_top->isVisible(); }));
    auto* editor = static_cast<QWidget*>(winsys::qt_widget_of(shell::doedit_textview(d)));
    wxt::x_click(editor, QPoint(20, 10));
    wxt::x_type("summarize");
    ASSERT_TRUE(shell::doedit_dirty(d));

    answered a;
    struct closing {
        const char* what;
        QPointer<QWidget> top;   // a window that closes goes with its widget
        const char* answer;   // the window's own question, answered so (null: none)
    };
    const closing windows[] = {
        {"graph", wxt::widget_of(g->window()), nullptr},
        {"Command", wxt::widget_of(shell::command_controller()->window()), nullptr},
        {"Variables", wxt::widget_of(shell::variables_controller()->window()), nullptr},
        {"Review", wxt::widget_of(shell::review_controller()->window()), nullptr},
        {"do-file editor", editor_top, "Don't Save"},
    };
    for (const closing& w : windows) {
        SCOPED_TRACE(w.what);
        ASSERT_TRUE(mapped(w.top));
        a.asked.clear();
        if (w.answer) a.next(w.answer);
        wxt::close_box(w.top);
        ASSERT_TRUE(wxt::wait_for([&w] { return !w.top || !mapped(w.top); }));
        wxt::settle(50);
        EXPECT_EQ(a.asked.size(), w.answer ? 1u : 0u) << "only the editor asks, about its own text";
        if (!a.asked.empty()) {
            EXPECT_EQ(a.asked[0].find(DATA_QUESTION), std::string::npos);
        }
        EXPECT_TRUE(mapped(results_top())) << "the Results window stays";
        EXPECT_EQ(wxt::take_keys(), "") << "nothing is typed: the program goes on";
    }
    // The toolbar's own close widget.
    shell::MainToolbarController* tb = shell::toolbar_controller();
    QWidget* bar = wxt::widget_of(tb->window());
    ASSERT_TRUE(mapped(bar));
    wxt::x_click(static_cast<QWidget*>(winsys::qt_widget_of(tb->canvas)), QPoint(6, 7));
    ASSERT_TRUE(wxt::wait_for([bar] { return !mapped(bar); }));
    EXPECT_TRUE(mapped(results_top()));
    EXPECT_EQ(wxt::take_keys(), "");

    // The Results window's close box is the Quit request: Cancel keeps the window and the data.
    a.asked.clear();
    a.next("Cancel");
    wxt::close_box(results_top());
    ASSERT_TRUE(wxt::wait_for([&a] { return !a.asked.empty(); }));
    wxt::settle(100);
    EXPECT_EQ(a.asked, std::vector<std::string>{DATA_QUESTION});
    EXPECT_TRUE(mapped(results_top())) << "Cancel keeps the Results window";
    EXPECT_EQ(wxt::take_keys(), "") << "Cancel types no exit command";
    EXPECT_FALSE(wxt::session_ended());
    EXPECT_NE(updata, 0) << "the change is still there, unsaved";
    wxt::command("capture confirm variable xx");
    EXPECT_EQ(wxt::command("display _rc").back(), "0") << "the renamed variable is there";
}

// A termination signal with changed data asks the Quit request's question first; Cancel keeps
// the program, and the next signal asks again.
TEST_F(Quit, ATerminationSignalAsksAboutChangedDataFirst) {
    changed_data();
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        answered a;
        a.next("Cancel");
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_TRUE(wxt::wait_for([&a] { return !a.asked.empty(); }));
        wxt::settle(100);
        EXPECT_EQ(a.asked, std::vector<std::string>{DATA_QUESTION});
        EXPECT_EQ(termrequest, 0) << "the signal is answered";
        EXPECT_EQ(termsignal, 0) << "no end in order is under way";
        EXPECT_EQ(wxt::take_keys(), "");
        EXPECT_TRUE(mapped(results_top()));
    }
    EXPECT_EQ(wxt::command("display 6*7").back(), "42") << "the session goes on";
}

// With the Results window hidden (the windows minimised by the window command), the close box
// of the one window shown is the Quit request too; Cancel keeps that window.
TEST_F(Quit, TheCloseBoxOfTheLastWindowShownAsksToo) {
    changed_data();
    wxt::command("window manage minimize");
    ASSERT_TRUE(wxt::wait_for([] { return !mapped(results_top()); }));
    wxt::command("help describe");
    ASSERT_NE(topwi(), nullptr);
    QWidget* viewer = wxt::widget_of(topwi()->controller->window());
    ASSERT_TRUE(wxt::wait_for([viewer] { return mapped(viewer); }));
    answered a;
    a.next("Cancel");
    wxt::close_box(viewer);
    ASSERT_TRUE(wxt::wait_for([&a] { return !a.asked.empty(); }));
    wxt::settle(100);
    EXPECT_EQ(a.asked, std::vector<std::string>{DATA_QUESTION});
    EXPECT_TRUE(mapped(viewer)) << "Cancel keeps the window";
    EXPECT_EQ(wxt::take_keys(), "");
    wxt::command("window manage restore");
    ASSERT_TRUE(wxt::wait_for([] { return mapped(results_top()); }));
    // With the Results window back, the viewer's close box closes the viewer alone.
    wxt::close_box(viewer);
    EXPECT_TRUE(wxt::wait_for([] { return topwi() == nullptr; }));
    EXPECT_EQ(wxt::take_keys(), "");
}

// Don't Save: the exit command is typed and ends the session (the last of the suite).
TEST_F(Quit, DontSaveEndsTheSession) {
    changed_data();
    answered a;
    a.next("Don't Save");
    wxt::close_box(results_top());
    ASSERT_TRUE(wxt::wait_for([&a] { return !a.asked.empty(); }));
    EXPECT_EQ(a.asked, std::vector<std::string>{DATA_QUESTION});
    ASSERT_TRUE(wxt::run_line());
    EXPECT_TRUE(wxt::session_ended()) << "the exit command ran";
    EXPECT_EQ(wxt::results_lines(1), std::vector<std::string>{". exit, clear"});
}

}  // namespace
