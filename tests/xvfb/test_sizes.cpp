// Every window of controls at its default size on a real display, at the desktop's default font:
// each shipped dialog file (every tab of it) and each of the program's own small panels is
// opened as a user opens it (its menu item, its button, its command), and every control it
// shows lies inside the window's content with its text, no control over another (the layout
// check of wxsession.h); the window is then closed as a user closes it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dialogs/dlgrt.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgtable.h"
#include "shell/appglue.h"
#include "shell/dataedwin.h"
#include "shell/doedit.h"
#include "shell/mainwindows.h"
#include "shell/panelwin.h"
#include "shell/viewer.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }

// The layout check of the window as it is, and on every tab of each tab bar it shows (clicked
// with the mouse; a bar inside a tab's page is walked on that page).
void check_tabs(QWidget* top, const std::string& what, std::set<QTabBar*>* walked) {
    wxt::settle(50);
    wxt::expect_laid_out(top, what);
    for (QTabBar* bar : top->findChildren<QTabBar*>()) {
        if (!bar->isVisible() || walked->count(bar)) continue;
        walked->insert(bar);
        for (int i = 0; i < bar->count(); i++) {
            wxt::x_click(bar, bar->tabRect(i).center());
            check_tabs(top, what + ", tab " + bar->tabText(i).toStdString(), walked);
        }
    }
}
void check_tabs(QWidget* top, const std::string& what) {
    std::set<QTabBar*> walked;
    wxt::settle(50);
    check_tabs(top, what, &walked);
}

// The window titled so that is shown (and active when it is modal), checked on every tab and
// closed by its close box, while open() (which may run the window's own loop until it closes)
// brings it up.
void check_window(const std::string& title, const std::function<void()>& open) {
    SCOPED_TRACE(title);
    bool seen = false;
    wxt::when_shown([title](QWidget* w) { return w->windowTitle().toStdString() == title; },
                    [&seen, title](QWidget* w) {
                        seen = true;
                        check_tabs(w, title);
                        wxt::close_box(w);
                    });
    open();
    EXPECT_TRUE(wxt::wait_for([&seen] { return seen; }, 8000)) << title << " was not shown";
    wxt::cancel_pending();
    wxt::settle(50);
}

void choose(const std::string& path) {
    wxt::command("window manage forward results");
    EXPECT_TRUE(wxt::choose(results_top(), path)) << path;
}

class Sizes : public ::testing::Test {
protected:
    void SetUp() override {
        wxt::command("drop _all");
        wxt::command("set obs 5");
        wxt::command("generate x = _n");
        wxt::command("generate y = 2 * _n");
        wxt::take_keys();
    }
    void TearDown() override {
        wxt::cancel_pending();
        wxt::take_keys();
        wxt::command("_dialog discard");
        wxt::command("drop _all");
        wxt::command("label drop _all");
    }
};

// Each shipped dialog file, opened as the menus and the Variables window open it.
TEST_F(Sizes, EveryShippedDialogShowsAllItsControls) {
    struct dialogcase {
        const char* name;
        const char* message;   // the arguments its opener hands it
    };
    const dialogcase dialogs_[] = {
        {"regress", ""},          {"histogram", ""},       {"graph_matrix", ""},  {"insheet", ""},
        {"outsheet", ""},         {"xmlsave", ""},         {"xmluse", ""},        {"variable_rename", "x"},
        {"variable_relabel", "x `\"\"'"}, {"format_chooser", "x"},
    };
    // Every dialog file the system directory ships is in the table.
    std::vector<std::string> shipped;
    for (const auto& e : std::filesystem::recursive_directory_iterator(DORIR_SYSDIR_DEFAULT))
        if (e.path().extension() == ".dlg") shipped.push_back(e.path().stem().string());
    EXPECT_EQ(shipped.size(), std::size(dialogs_));
    for (const std::string& s : shipped) {
        bool listed = false;
        for (const dialogcase& c : dialogs_) listed = listed || s == c.name;
        EXPECT_TRUE(listed) << s << ".dlg is not checked";
    }
    for (const dialogcase& c : dialogs_) {
        SCOPED_TRACE(c.name);
        dialog_cr_and_run(c.name, "", 0, c.message, nullptr, 0);
        dialogs::dlgwindf* w = nullptr;
        ASSERT_TRUE(wxt::wait_for([&] {
            w = dialogs::window_of(dlg_topobject(std::string(c.name) + "_dlg"));
            QWidget* top = w ? wxt::widget_of(w->window) : nullptr;
            return top && top->isVisible();
        })) << "the dialog opened";
        QWidget* top = wxt::widget_of(w->window);
        check_tabs(top, c.name);
        wxt::close_box(top);
        EXPECT_TRUE(wxt::wait_for([&] { return dialogs::window_of(dlg_topobject(std::string(c.name) + "_dlg")) == nullptr; }));
    }
}

// The one-line panels of the Help and Window menus and of the viewer's requests.
TEST_F(Sizes, EveryLookupPanelShowsAllItsControls) {
    check_window("Keyword Search", [] { choose("Help>Search..."); });
    check_window("Dorir Command", [] { choose("Help>Dorir Command..."); });
    check_window("Choose File to View", [] { choose("Window>Viewer>View File..."); });
    std::string arg;
    check_window("Choose Download Site", [&arg] { netfrom_dialog(&arg); });
    check_window("Choose Official Update Site", [&arg] { updfrom_dialog(&arg); });
    check_window("Search Installed Programs", [&arg] { adosrch_dialog(&arg); });
}

// The panels of the File menu and the update reminder.
TEST_F(Sizes, ThePanelsOfTheFileMenuShowAllTheirControls) {
    check_window("Translate", [] { choose("File>Translate..."); });
    check_window("About DorirWX", [] { choose("File>About DorirWX"); });
    check_window("Preferences", [] { choose("File>Preferences..."); });
    check_window("Print", [] { choose("File>Print>Results..."); });
    check_window("Dorir", [] { shell::cocoa_update_prompt_dialog(); });
}

// The do-file editor's Find panel and Go to Line sheet.
TEST_F(Sizes, TheDoFileEditorsPanelsShowAllTheirControls) {
    wxt::command("doedit");
    shell::doeditdocdf* d = shell::doedit_documents().front();
    QWidget* top = wxt::widget_of(shell::doedit_window(d));
    ASSERT_TRUE(wxt::wait_for([top] { return top->isVisible(); }));
    check_window("Find", [top] { EXPECT_TRUE(wxt::choose(top, "Edit>Find...")); });
    check_window("Go to Line", [top] { EXPECT_TRUE(wxt::choose(top, "Edit>Go to Line...")); });
    shell::doedit_window(d)->close();
    wxt::settle(50);
}

// The value-label dialog and its two sheets, the notes dialog and the expression builder.
TEST_F(Sizes, TheDialogsOwnPanelsShowAllTheirControls) {
    wxt::command("label define yesno 1 \"yes\"");
    bool labels = false;
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Value Labels"; },
                    [&labels](QWidget* w) {
                        labels = true;
                        check_tabs(w, "Value Labels");
                        auto button = [w](const char* title) -> QPushButton* {
                            for (QPushButton* b : w->findChildren<QPushButton*>())
                                if (b->text() == title) return b;
                            return nullptr;
                        };
                        QPushButton* define = button("Define...");
                        ASSERT_NE(define, nullptr);
                        check_window("Define Label", [define] { wxt::x_click(define, define->rect().center()); });
                        // A label's row chosen, + adds a value to it.
                        auto* rows = w->findChild<QListWidget*>();
                        ASSERT_NE(rows, nullptr);
                        ASSERT_GT(rows->count(), 0);
                        wxt::x_click(rows->viewport(), rows->visualItemRect(rows->item(0)).center());
                        QPushButton* add = button("+");
                        ASSERT_NE(add, nullptr);
                        ASSERT_TRUE(wxt::wait_for([add] { return add->isEnabled(); }));
                        check_window("Add Value", [add] { wxt::x_click(add, add->rect().center()); });
                    });
    wxt::command("labeldefine_dlg");
    ASSERT_TRUE(wxt::wait_for([&labels] { return labels; }));
    if (QWidget* w = wxt::top_titled("Value Labels")) wxt::close_box(w);
    wxt::settle(50);
    check_window("Define notes for Data", [] { wxt::command("notes_dlg"); });
    // The expression builder of the regression dialog's if expression.
    dialog_cr_and_run("regress", "", 0, "", nullptr, 0);
    dialogs::dlgwindf* w = nullptr;
    ASSERT_TRUE(wxt::wait_for([&] { return (w = dialogs::window_of(dlg_topobject("regress_dlg"))) != nullptr; }));
    QWidget* top = wxt::widget_of(w->window);
    ASSERT_TRUE(wxt::wait_for([top] { return top->isVisible(); }));
    auto* bar = top->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    wxt::x_click(bar, bar->tabRect(1).center());
    QWidget* exp = nullptr;
    for (auto& v : w->ctls)
        if (v->name == "sample.ex_if") exp = static_cast<QWidget*>(winsys::qt_widget_of(v->c));
    ASSERT_NE(exp, nullptr);
    auto* create = exp->findChild<QPushButton*>();
    ASSERT_NE(create, nullptr);
    check_window("Expression builder", [create] { wxt::x_click(create, create->rect().center()); });
    wxt::close_box(top);
}

// The data editor's Delete sheet and its Variable Properties panel.
TEST_F(Sizes, TheDataEditorsPanelsShowAllTheirControls) {
    bool ran = false;
    QTimer::singleShot(300, [&ran] {
        QWidget* canvas = static_cast<QWidget*>(winsys::qt_widget_of(shell::dataed_canvas()));
        ASSERT_NE(canvas, nullptr);
        const winsys::Point c = shell::dataed_cell_point(1, 1);
        wxt::x_click(canvas, QPoint(int(c.x), int(c.y)));
        const winsys::Point del = shell::dataed_button_point("Delete");
        check_window("Delete", [canvas, del] { wxt::x_click(canvas, QPoint(int(del.x), int(del.y))); });
        // A double click on a cell shows the variable's properties.
        check_window("Variable Properties", [canvas, c] {
            wxt::x_click(canvas, QPoint(int(c.x), int(c.y)));
            wxt::x_click(canvas, QPoint(int(c.x), int(c.y)));
        });
        ran = true;
        wxt::close_box(canvas->window());
    });
    wxt::command("edit");
    EXPECT_TRUE(ran);
}

}  // namespace
