// What the engine throws inside a window-system callback ends at the dispatcher's guard: its
// message and return code show in the Results window and the session goes on. Each kind of
// callback is made to throw where it enters the engine: a menu action, a dialog's program (its
// note's alert), an edit in the data editor (the echo of the edit) and a Viewer's link (the
// help request it makes).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <string>

#include "dialogs/dlgrt.h"
#include "engine/base/errors.h"
#include "engine/base/rc.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgseam.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/output/viewroute.h"
#include "shell/dataedwin.h"
#include "shell/mainwindows.h"
#include "shell/usermenu.h"
#include "shell/viewer.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

const char* const MESSAGE = "something that should be true of your data is not";

// The engine's failure: the message of r(459), then the throw.
[[noreturn]] void fail459() { throwrc(error(459)); }

bool shown(const std::string& part) {
    for (const std::string& l : wxt::results_lines(12))
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// The session goes on: a command typed next runs.
void session_goes_on() {
    const std::vector<std::string> out = wxt::command("display 2+3");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "5");
}

TEST(Callbacks, AMenuActionThatThrows) {
    shell::Menu* user = shell::predefined_menu("kvUser");
    ASSERT_NE(user, nullptr);
    user->addItem("Fails", [] { fail459(); });
    shell::publish_menubar();
    ASSERT_TRUE(wxt::choose(wxt::widget_of(shell::results_controller()->window()), "User>Fails"));
    wxt::settle(50);
    EXPECT_TRUE(shown(MESSAGE));
    EXPECT_TRUE(shown("r(459);"));
    user->items.pop_back();
    shell::menus_changed();
    session_goes_on();
}

TEST(Callbacks, ADialogsProgramThatThrows) {
    std::filesystem::copy_file(std::string(TEST_XVFB_DIR) + "/files/fails.dlg", wxt::workdir() + "/fails.dlg",
                               std::filesystem::copy_options::overwrite_existing);
    wxt::command("_dialog show fails");
    dialogs::dlgwindf* w = dialogs::window_of(dlg_topobject("fails_dlg"));
    ASSERT_NE(w, nullptr);
    QWidget* button = nullptr;
    for (auto& v : w->ctls)
        if (v->name == "main.b") button = static_cast<QWidget*>(winsys::qt_widget_of(v->c));
    ASSERT_NE(button, nullptr);
    // The program's note asks for an alert, and the alert fails.
    auto alert = dlgseam.alert;
    dlgseam.alert = [](int, const char*, const char*) -> int { fail459(); };
    wxt::x_click(button, QPoint(20, button->height() / 2));
    dlgseam.alert = alert;
    EXPECT_TRUE(shown(MESSAGE));
    EXPECT_TRUE(shown("r(459);"));
    EXPECT_NE(dialogs::window_of(dlg_topobject("fails_dlg")), nullptr) << "the dialog is still there";
    wxt::command("_dialog discard");
    session_goes_on();
}

// The Results window's renderer fails once, on the line that echoes an edit.
bool failed_once = false;
int failing_renderer(void* user, const tpldf* line, int code) {
    if (!failed_once && code == KDMRTN_LINE && std::string(tpl_text(line)).find("replace") != std::string::npos) {
        failed_once = true;
        fail459();
    }
    return wi_renderer(user, line, code);
}

TEST(Callbacks, AnEditInTheDataEditorThatThrows) {
    wxt::command("drop _all");
    wxt::command("set obs 3");
    wxt::command("generate x = _n");
    bool edited = false;
    QTimer::singleShot(200, [&edited] {
        QWidget* top = wxt::top_titled("Data Editor");
        ASSERT_NE(top, nullptr);
        auto* canvas = static_cast<QWidget*>(winsys::qt_widget_of(shell::dataed_canvas()));
        const winsys::Point p = shell::dataed_cell_point(1, 1);
        wxt::x_click(canvas, QPoint(int(p.x), int(p.y)));
        failed_once = false;
        kdmset_user(kdm_reswin, failing_renderer, &wins[0]);
        wxt::x_type("7");
        wxt::x_return();
        kdmset_user(kdm_reswin, wi_renderer, &wins[0]);
        EXPECT_TRUE(failed_once);
        EXPECT_TRUE(shown("r(459);"));
        EXPECT_NE(wxt::top_titled("Data Editor"), nullptr) << "the editor is still open";
        edited = true;
        wxt::close_box(top);
    });
    // The editor asks about the change when it closes: its changes are kept.
    wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                    [](QWidget* w) { static_cast<QMessageBox*>(w)->buttons().front()->click(); }, 8000);
    wxt::command("edit");
    EXPECT_TRUE(edited);
    EXPECT_TRUE(shown(MESSAGE));
    wxt::command("drop _all");
    session_goes_on();
}

// A help page with a link to the topic "boom", whose request fails.
int page(const char* text, int) {
    if (std::string(text) == "boom") fail459();
    spoutkdm("{txt}A page\n{help boom:follow this}\n");
    return 1;
}

TEST(Callbacks, AViewersLinkThatThrows) {
    auto request = viewerhooks.request[12];
    viewerhooks.request[12] = page;
    wxt::command("help start");
    wininfodf* wi = topwi();
    ASSERT_NE(wi, nullptr);
    auto* canvas = static_cast<QWidget*>(winsys::qt_widget_of(wi->view->canvas()));
    wxt::settle(300);
    // The link's line, third character.
    wxt::x_click(canvas, QPoint(wi->xmargin + int(2.5 * wi->charwidth), int(1.5 * wi->lineheight)));
    wxt::settle(100);
    viewerhooks.request[12] = request;
    EXPECT_TRUE(shown(MESSAGE));
    EXPECT_TRUE(shown("r(459);"));
    ASSERT_NE(topwi(), nullptr) << "the viewer is still there";
    wxt::close_box(wxt::widget_of(topwi()->controller->window()));
    session_goes_on();
}

}  // namespace
