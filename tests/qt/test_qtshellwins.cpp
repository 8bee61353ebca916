// The shell's Review and Variables windows and menus over the real Qt backend (offscreen):
// clicks on table rows type lines and names into the Command window, a double click runs the
// line, a red row is drawn red, and a user-menu item chosen in the menu bar runs its command.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../unit/harness.h"
#include "../unit/scratchprefs.h"
#include "engine/base/loopstate.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/prefs.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/mainwindows.h"
#include "shell/menuactions.h"
#include "shell/review.h"
#include "shell/toolbar.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"

using namespace dorir;
namespace fs = std::filesystem;

namespace {

// Empties the key ring from its tail up to its head, oldest key first, wrapping the index at
// lenkeybuf. The tail is moved for good, so a second call returns only keys that came in between.
// The mask keeps each entry in 0 to 255, which lets the menu test compare against 255.
std::vector<int> drain() {
    std::vector<int> out;
    while (kbhead != kbtail) {
        out.push_back(keybuf[kbtail] & 0xff);
        kbtail = (kbtail + 1) % lenkeybuf;
    }
    return out;
}

// Fixture that starts the Qt backend and opens the main, Review and Variables windows over scratch
// preferences. The widget pointers it hands out are borrowed from those windows, so they must not
// be used after TearDown has closed them.
class QtShellWins : public ::testing::Test {
protected:
    std::optional<testkit::scratch_prefs> prefs;
    QPlainTextEdit* editor = nullptr;
    void SetUp() override {
        testkit::boot();
        prefs.emplace("dorirqtw");
        winsys::App* a = winsys::start_qt_backend();
        ASSERT_NE(a, nullptr);
        winsys::set_app(a);
        shell::run_application();
        shell::setup_main_windows();
        shell::setup_review_window();
        shell::setup_variables_window();
        shell::ShowWindows();
        shell::review_controller()->showWindow(true);
        shell::variables_controller()->showWindow(true);
        shell::set_command_window_target();
        editor = static_cast<QPlainTextEdit*>(winsys::qt_widget_of(shell::command_view()->view()));
        shell::EventLoop();
        // Throws away keys queued during start-up, so that a test's first drain sees only what the
        // test caused.
        drain();
    }
    void TearDown() override {
        shell::close_review_window();
        shell::close_variables_window();
        shell::close_main_windows();
        shell::EventLoop();
        // Dropped last, so the scratch preferences outlive the windows and the events their
        // closing leaves behind.
        prefs.reset();
    }
    static QTableView* table(winsys::ListView* l) { return static_cast<QTableView*>(winsys::qt_widget_of(l)); }
    // visualRect answers in viewport coordinates, which is why clicks at this point are sent to
    // t->viewport() and not to the table itself.
    static QPoint rowPoint(QTableView* t, int row) { return t->visualRect(t->model()->index(row, 1)).center(); }
};

TEST_F(QtShellWins, ReviewRowsAreTypedAndRun) {
    shell::ReviewView* v = shell::review_view();
    v->append("describe", false);
    v->append("summarize nosuch", true);
    v->recordRC(111);
    shell::EventLoop();
    QTableView* t = table(v->list());
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, rowPoint(t, 0));
    EXPECT_EQ(editor->toPlainText().toStdString(), "describe");
    // The single click is checked through the editor's text; emptying the ring here means the
    // check below sees only keys from the double click.
    drain();
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, rowPoint(t, 0));
    const std::string line = "describe";
    // One copy of the line and one return, nine entries in all, although the editor already held
    // "describe" from the first click.
    std::vector<int> want(line.begin(), line.end());
    want.push_back(13);
    EXPECT_EQ(drain(), want);
    // The failed row is drawn in red once it is not selected.
    v->list()->setSelection({});
    shell::EventLoop();
    QImage img = t->viewport()->grab(t->visualRect(t->model()->index(1, 1))).toImage();
    int red = 0;
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++) {
            QColor c = img.pixelColor(x, y);
            // Strong red only: a half-blended edge pixel such as (255, 128, 128) does not count,
            // and more than five must pass, so a stray pixel is not enough.
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) red++;
        }
    EXPECT_GT(red, 5);
}

TEST_F(QtShellWins, VariableClickTypesItsName) {
    testkit::run("clear");
    testkit::run("set obs 1");
    testkit::run("generate price = 1");
    shell::reload_variables();
    shell::EventLoop();
    editor->setPlainText("summarize");
    // setPlainText leaves the cursor at the start; at the end, the click has to add both the
    // separating space and the name.
    editor->moveCursor(QTextCursor::End);
    QTableView* t = table(shell::variables_view()->list());
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(0, 0)).center());
    EXPECT_EQ(editor->toPlainText().toStdString(), "summarize price");
    // The dataset belongs to the engine, not to the fixture, and TearDown does not clear it.
    testkit::run("clear");
}

TEST_F(QtShellWins, UserMenuItemRunsFromTheMenuBar) {
    shell::setup_menus();
    shell::macadditem("Run it", "Run it", "display 6*7", shell::predefined_menu("kvUser"));
    shell::publish_menubar();
    auto* top = static_cast<QWidget*>(winsys::qt_widget_of(shell::results_controller()->window()));
    QMenuBar* bar = top->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* run = nullptr;
    for (QAction* m : bar->actions())
        if (m->text() == "&User" && m->menu())
            for (QAction* a : m->menu()->actions())
                if (a->text() == "Run it") run = a;
    ASSERT_NE(run, nullptr);
    run->trigger();
    shell::EventLoop();
    // The ring should hold 14 entries: 255, the 11 characters of the command, then two returns.
    std::vector<int> want = {255};
    for (char c : std::string("display 6*7")) want.push_back(c);
    want.push_back(13);
    want.push_back(13);
    EXPECT_EQ(drain(), want);
}

// The toolbar takes clicks: a plain button runs its action on release, the more button is
// off until output waits at --more--, and the log button opens its menu below it at once.
TEST_F(QtShellWins, ToolbarButtonsTakeClicks) {
    shell::setupMainToolbar();
    shell::setup_menu_actions();
    shell::MainToolbarController* t = shell::toolbar_controller();
    ASSERT_NE(t, nullptr);
    t->window()->show();
    shell::EventLoop();
    auto* c = static_cast<QWidget*>(winsys::qt_widget_of(t->canvas));
    auto centre = [](int tag) {
        winsys::Rect r = shell::MainToolbarController::buttonRect(tag);
        return QPoint(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
    };
    stopflag = 0;
    QTest::mouseClick(c, Qt::LeftButton, {}, centre(12));
    EXPECT_NE(stopflag, 0);
    // Both flags go back to zero, or the check after the release elsewhere would see the first
    // click's result.
    stopflag = altstopflag = 0;
    // Released away from the button: nothing runs.
    QTest::mousePress(c, Qt::LeftButton, {}, centre(12));
    QTest::mouseRelease(c, Qt::LeftButton, {}, centre(10));
    EXPECT_EQ(stopflag, 0);
    morebtnpush = 0;
    QTest::mouseClick(c, Qt::LeftButton, {}, centre(11));
    EXPECT_EQ(morebtnpush, 0);
    wi_more_controls(true);
    QTest::mouseClick(c, Qt::LeftButton, {}, centre(11));
    EXPECT_EQ(morebtnpush, 1);
    wi_more_controls(false);
    morebtnpush = 0;
    // Only a press is sent, and the popup is looked up without running the event loop, so the menu
    // has to open during the press itself.
    QTest::mousePress(c, Qt::LeftButton, {}, centre(4));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first()->text().toStdString(), "Begin...");
    // The menu's top may lie no higher than 13 pixels below the button's centre: 14 down, less one
    // of tolerance.
    QPoint below = c->mapToGlobal(centre(4) + QPoint(0, 14));
    EXPECT_GE(menu->geometry().top(), below.y() - 1);
    menu->close();
    QTest::mouseRelease(c, Qt::LeftButton, {}, centre(4));
    // TearDown does not close the toolbar, so the test that set it up does.
    shell::close_toolbar();
}

}  // namespace
