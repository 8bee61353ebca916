// The do-file editor's tools over the real Qt backend (offscreen): the caret keys before Do to
// Bottom, the contextual menu that a right click opens, the fixed-pitch class font and the text
// size, a key equivalent, the toolbar's Cut and Paste, the find panel; and the Viewer's progress
// indicator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../unit/harness.h"
#include "../unit/scratchprefs.h"
#include "shell/appglue.h"
#include "shell/doedit.h"
#include "shell/guiprefs.h"
#include "shell/mainwindows.h"
#include "shell/panelwin.h"
#include "shell/prefswin.h"
#include "shell/resultswin.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/wininfo.h"
#include "winsys/controls.h"
#include "winsys/qt/qtapp.h"

using namespace dorir;

namespace {

// The fixture opens one do-file document under a known class font, and each editor test drives it
// through real Qt events or named actions. Commands that run text are not executed here: they
// leave a command in the key ring, and submitted_file follows the file name in it to the text that
// would run. Menus are found among the application's top-level widgets and searched through their
// submenus. The last test leaves the document alone and works on a viewer window of its own.
class QtDoEditTools : public ::testing::Test {
protected:
    std::unique_ptr<testkit::scratch_prefs> prefs;
    shell::doeditdocdf* d = nullptr;
    QPlainTextEdit* editor = nullptr;
    void SetUp() override {
        testkit::boot();
        prefs = std::make_unique<testkit::scratch_prefs>("dorirqtt");
        winsys::App* a = winsys::start_qt_backend();
        ASSERT_NE(a, nullptr);
        winsys::set_app(a);
        shell::run_application();
        wi_zap_wins();
        shell::setup_main_windows();
        shell::setupResultsWindow();
        shell::doedit_install();
        // Set before the document opens, since the font test expects the new editor to start at 12
        // points.
        shell::class_set_font(shell::doedit_class(), {"Monaco", 12});
        d = shell::doedit_open("");
        ASSERT_NE(d, nullptr);
        editor = static_cast<QPlainTextEdit*>(winsys::qt_widget_of(shell::doedit_textview(d)));
        editor->setFocus();
        shell::EventLoop();
        // Drops anything queued during setup, so submitted_file sees only the command the test
        // causes.
        testkit::drain_keys();
    }
    void TearDown() override {
        // A context menu is a top-level widget of its own, so one left open by a test is closed
        // here, before the documents.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w)) m->close();
        for (shell::doeditdocdf* x : shell::doedit_documents()) shell::doedit_window(x)->close();
        shell::close_main_windows();
        shell::EventLoop();
        prefs.reset();
    }
    std::string text() const { return editor->toPlainText().toStdString(); }
    // The text of the file the command typed into the key ring names.
    static std::string submitted_file() {
        const std::string c = testkit::drain_keys();
        // The name stands between `" and "'. In do `"/tmp/x.do"' the opening is at 3 and the
        // closing at 14, so the name starts at 5 and has 14 - 3 - 2 = 9 characters.
        const size_t a = c.find("`\""), b = c.rfind("\"'");
        // No quoted name gives an empty string, as does a file that can't be opened, so either one
        // fails the caller's comparison.
        if (a == std::string::npos || b == std::string::npos || b <= a) return "";
        std::ifstream f(c.substr(a + 2, b - a - 2));
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    static QMenu* open_menu() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) return m;
        return nullptr;
    }
    // Searches depth first and tests an entry's own title before its submenu, so "Find" or "Tools"
    // may match the entry that opens a submenu. Titles must match exactly; null means no entry at
    // any depth has the title.
    static QAction* action(QMenu* m, const QString& title) {
        for (QAction* a : m->actions()) {
            if (a->text() == title) return a;
            if (a->menu())
                if (QAction* s = action(a->menu(), title)) return s;
        }
        return nullptr;
    }
};

TEST_F(QtDoEditTools, ArrowKeysPlaceTheCaretForDoToBottom) {
    QTest::keyClicks(editor, "display 1");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "display 2");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "display 3");
    QTest::keyClick(editor, Qt::Key_Up);
    QTest::keyClick(editor, Qt::Key_Up);
    QTest::keyClick(editor, Qt::Key_Down);
    ASSERT_TRUE(shell::doedit_action(d, "Do to Bottom", 0));
    // The last line was typed without Return, yet the submitted file ends in a newline.
    EXPECT_EQ(submitted_file(), "display 2\ndisplay 3\n");
}

TEST_F(QtDoEditTools, RightClickOpensTheContextualMenuWhoseItemsAct) {
    QTest::keyClicks(editor, "a");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "b");
    // A right click reaches the text's viewport.
    QWidget* vp = editor->viewport();
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), vp->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(vp, &ev);
    shell::EventLoop();
    QMenu* m = open_menu();
    ASSERT_NE(m, nullptr);
    for (const char* t : {"Select Line", "Delete Line", "Shift Left", "Shift Right", "Find", "Tools", "Print..."})
        EXPECT_NE(action(m, t), nullptr) << t;
    QAction* run = action(m, "Run");
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->isEnabled());
    QAction* shift = action(m, "Shift Right");
    ASSERT_NE(shift, nullptr);
    shift->trigger();
    shell::EventLoop();
    // Nothing is selected, so the shift applies to the caret's line. The caret is still on "b"
    // where typing ended: the right click near the top left did not move it.
    EXPECT_EQ(text(), "a\n\tb");
}

TEST_F(QtDoEditTools, FixedPitchFontTheTextSizeAndTabStops) {
    const QFont f = editor->font();
    EXPECT_TRUE(QFontInfo(f).fixedPitch()) << f.family().toStdString();
    EXPECT_EQ(f.pointSizeF(), 12);
    shell::doedit_action(d, "Make Text Bigger", 0);
    // One step adds one point to the 12 set in SetUp.
    EXPECT_EQ(editor->font().pointSizeF(), 13);
    // Tab stops every 4 blanks of the font.
    const double blank = QFontMetricsF(editor->font()).horizontalAdvance(QLatin1Char(' '));
    // Measured with the enlarged font, so the tab distance must follow the change of size.
    EXPECT_NEAR(editor->tabStopDistance(), 4 * blank, 0.01);
    // Ctrl+L, the key equivalent of Select Line.
    QTest::keyClicks(editor, "one");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "two");
    QTest::keyClick(editor, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(editor->textCursor().selectedText().toStdString(), "two");
}

TEST_F(QtDoEditTools, ToolbarCutAndPasteAndTheFindPanel) {
    QTest::keyClicks(editor, "alpha beta alpha");
    QTextCursor c = editor->textCursor();
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection of characters 0 to 5, "alpha", takes effect
    // only once it is set back.
    editor->setTextCursor(c);
    // An ASSERT inside the lambda leaves only the lambda, not the test.
    auto click = [this](const char* name) {
        auto* b = static_cast<QWidget*>(winsys::qt_widget_of(shell::doedit_control(d, name)));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        shell::EventLoop();
    };
    click("Cut");
    EXPECT_EQ(text(), " beta alpha");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "alpha");
    // Cut left the caret at the start; moving it to the end makes the pasted word follow the
    // remaining "alpha".
    editor->moveCursor(QTextCursor::End);
    click("Paste");
    EXPECT_EQ(text(), " beta alphaalpha");
    // The find panel: a window with its fields; Next selects the next match.
    click("Find");
    shell::PanelWindow* p = shell::panel_window("find");
    ASSERT_NE(p, nullptr);
    auto* panel = static_cast<QWidget*>(winsys::qt_widget_of(p->window()));
    EXPECT_TRUE(panel->isVisible());
    auto* field = static_cast<QLineEdit*>(winsys::qt_widget_of(p->find("find")));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, "beta");
    // The search goes on from the editor's caret, which Paste left at the end, so it is moved
    // ahead of "beta" first.
    editor->moveCursor(QTextCursor::Start);
    QTest::mouseClick(static_cast<QWidget*>(winsys::qt_widget_of(p->find("next"))), Qt::LeftButton);
    shell::EventLoop();
    EXPECT_EQ(editor->textCursor().selectedText().toStdString(), "beta");
    p->window()->closeBox();
}

TEST_F(QtDoEditTools, ViewerProgressIndicatorTurnsWhileARequestRuns) {
    wininfodf* wi = newwi();
    ASSERT_NE(wi, nullptr);
    // The controller is read only after this call, and the progress bar is then looked up in the
    // controller's window.
    fakecreatewin(wi);
    auto* c = static_cast<shell::ViewerWindowController*>(wi->controller);
    ASSERT_NE(c, nullptr);
    QProgressBar* bar = nullptr;
    for (QProgressBar* b : static_cast<QWidget*>(winsys::qt_widget_of(c->window()))->findChildren<QProgressBar*>()) bar = b;
    ASSERT_NE(bar, nullptr);
    // Idle is a range of 0 to 1. Qt shows the busy indicator when minimum and maximum are both 0,
    // so the maximum alone tells the two states apart.
    EXPECT_EQ(bar->maximum(), 1);
    animateProgress(wi, 1);
    EXPECT_EQ(bar->maximum(), 0);   // busy: Qt's turning indicator
    animateProgress(wi, 0);
    EXPECT_EQ(bar->maximum(), 1);
    // TearDown's loop closes do-file documents only, so the viewer is closed here.
    wi_closeviewer("_all");
}

}  // namespace
