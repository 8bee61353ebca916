// The regression dialog's steps that lost a session, on a real display with real input: the
// dialog from its menu item, its copy-command button, Help ("?") and Ctrl+W in the Viewer it
// opened, Reset, OK on the empty fields and the alert's OK, then a dependent and an independent
// variable typed and OK, again and again in one process with the session's other windows open
// (a log and a Viewer showing it, a graph, a changed do-file, the data editor opened and
// closed). The shard runs with freed memory overwritten (MALLOC_PERTURB_, and the sanitizers'
// fill of freed memory), so that a widget or connection used after it went crashes at once; and
// every widget of the dialog's windows is watched as it goes: none may go while the window
// system is handing it (or any widget) an event, as Reset's own click once took its dialog's
// widgets apart under the click, whose handling went on in freed memory.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dlgrt.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/graphics/gi.h"
#include "shell/doedit.h"
#include "shell/graphview.h"
#include "shell/mainwindows.h"
#include "shell/viewerwin.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }

// The widgets that went while an event was being handed out (Qt's QCoreApplication::
// notifyInternal2 on the stack), by class.
std::vector<std::string> gone_under_an_event;

// Every widget of a window is watched as it goes.
void watch_widgets(QWidget* top) {
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.push_back(top);
    for (QWidget* w : all) {
        const std::string what = w->metaObject()->className();
        QObject::connect(w, &QObject::destroyed, [what] {
            if (wxt::on_stack("QCoreApplication15notifyInternal2")) gone_under_an_event.push_back(what);
        });
    }
}

// The regression dialog's window once it is shown and active (null otherwise).
dialogs::dlgwindf* regress_window() { return wxt::dialog_shown("regress_dlg"); }

// A click at the middle of a control of the dialog (its field, when it has one).
void click(dialogs::dlgwindf* w, const std::string& name) {
    QWidget* c = wxt::dialog_control(w, name);
    ASSERT_NE(c, nullptr) << name;
    if (auto* f = c->findChild<QLineEdit*>()) c = f;
    wxt::x_click(c, c->rect().center());
}

// The session a statistician has open: data, a log shown in a Viewer, a graph, a do-file
// editor with unsaved text, the data editor opened and closed.
void open_session() {
    ASSERT_NO_FATAL_FAILURE(wxt::open_working_session(40, "steps"));
    bool closed = false;
    QTimer::singleShot(300, [&closed] {
        if (QWidget* top = wxt::top_titled("Data Editor")) wxt::close_box(top);
        closed = true;
    });
    wxt::command("edit");
    EXPECT_TRUE(closed);
}

// The alert that OK on empty fields raises, answered by a click on its OK.
void answer_alert(std::string* text) {
    wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                    [text](QWidget* w) {
                        auto* box = static_cast<QMessageBox*>(w);
                        *text = box->text().toStdString();
                        QAbstractButton* ok = box->buttons().front();
                        wxt::x_click(ok, ok->rect().center());
                    });
}

// The dependent and the independent variable typed into the dialog's fields, and OK: the
// dialog closes and hands the engine its command.
void fill_and_ok(dialogs::dlgwindf* w) {
    click(w, "main.vn_dv");
    wxt::x_type("foo");
    click(w, "main.vl_iv");
    wxt::x_type("x");
    click(w, "ok1");
    EXPECT_TRUE(wxt::wait_for([] { return dialogs::window_of(dlg_topobject("regress_dlg")) == nullptr; }))
        << "OK closes the dialog";
    const std::string keys = wxt::take_keys();
    EXPECT_NE(keys.find("regress foo x"), std::string::npos) << keys;
}

dialogs::dlgwindf* open_dialog() {
    // No window manager raises the window the user clicks: the Results window comes to the front
    // first, so that the click on its menu bar reaches it.
    results_top()->raise();
    wxt::settle(30);
    if (!wxt::choose(results_top(), "Statistics>Linear regression")) return nullptr;
    return regress_window();
}

// One round of the steps; settle_ms is the pause after each (the user's speed).
void one_round(int settle_ms) {
    dialogs::dlgwindf* w = open_dialog();
    ASSERT_NE(w, nullptr) << "the dialog opens";
    watch_widgets(wxt::widget_of(w->window));
    click(w, "copy1");
    wxt::settle(settle_ms);
    const size_t viewers = shell::ViewerWindowController::viewer_list().size();
    click(w, "hlp1");
    ASSERT_TRUE(wxt::wait_for([viewers] { return shell::ViewerWindowController::viewer_list().size() > viewers; }))
        << "Help opens a Viewer";
    shell::ViewerWindowController* v = shell::ViewerWindowController::viewer_list().front();
    QWidget* vtop = wxt::widget_of(v->window());
    ASSERT_TRUE(wxt::wait_for([vtop] { return vtop->isVisible() && QApplication::activeWindow() == vtop; }));
    wxt::settle(settle_ms);
    wxt::x_key('w', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(wxt::wait_for([viewers] { return shell::ViewerWindowController::viewer_list().size() == viewers; }))
        << "Ctrl+W closes the Viewer";
    w = regress_window();
    ASSERT_NE(w, nullptr);
    wxt::settle(settle_ms);
    click(w, "res1");
    w = regress_window();
    ASSERT_NE(w, nullptr) << "Reset brings the dialog back";
    watch_widgets(wxt::widget_of(w->window));
    wxt::settle(settle_ms);
    std::string alert;
    answer_alert(&alert);
    click(w, "ok1");
    ASSERT_TRUE(wxt::wait_for([&alert] { return !alert.empty(); }));
    EXPECT_EQ(alert, "On the \"Model\" tab,\n\"Dependent variable\" must be filled in.");
    w = regress_window();
    ASSERT_NE(w, nullptr) << "the dialog stays after the alert";
    wxt::settle(settle_ms);
    fill_and_ok(w);
    // The idle wait after the last OK, where the closed dialog's widgets go.
    wxt::settle(1600);
    EXPECT_EQ(gone_under_an_event, std::vector<std::string>{}) << "widgets deleted inside the handling of an event";
    gone_under_an_event.clear();
}

// The session's windows closed again: the do-file editor's text dropped, the Viewers and the
// graph closed, the log closed.
class RegressSteps : public ::testing::Test {
protected:
    void TearDown() override {
        wxt::cancel_pending();
        for (shell::doeditdocdf* d : shell::doedit_documents()) {
            wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                            [](QWidget* w) {
                                for (QAbstractButton* b : static_cast<QMessageBox*>(w)->buttons())
                                    if (b->text().remove('&') == "Don't Save") b->click();
                            });
            wxt::close_box(wxt::widget_of(shell::doedit_window(d)));
        }
        while (!shell::ViewerWindowController::viewer_list().empty())
            wxt::close_box(wxt::widget_of(shell::ViewerWindowController::viewer_list().front()->window()));
        wxt::command("capture log close");
        if (shell::GraphWindowController* g = shell::controller_of(topgi())) wxt::close_box(wxt::widget_of(g->window()));
        wxt::command("drop _all");
        wxt::take_keys();
    }
};

TEST_F(RegressSteps, ResetAlertAndOkAgainAndAgainWithFreedMemoryOverwritten) {
    // The shard's own environment: freed memory is overwritten.
    EXPECT_NE(std::getenv("MALLOC_PERTURB_"), nullptr);
    open_session();
    const char* env = std::getenv("DORIR_REGRESS_ROUNDS");
    const int rounds = env ? std::atoi(env) : 14;
    // The dialog remembers the fields of its last OK.
    dialogs::dlgwindf* w = open_dialog();
    ASSERT_NE(w, nullptr);
    fill_and_ok(w);
    wxt::settle(300);
    for (int i = 0; i < rounds; i++) {
        SCOPED_TRACE("round " + std::to_string(i + 1));
        one_round(100 + 100 * (i % 4));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
