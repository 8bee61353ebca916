// The do-file editor over the real Qt backend (offscreen): typing with auto-indent, Shift Right
// and Left with one Undo step each, and Do, whose command runs and shows in the Results window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "../unit/harness.h"
#include "../unit/scratchprefs.h"
#include "imagediff.h"
#include "shell/appglue.h"
#include "shell/doedit.h"
#include "shell/guiprefs.h"
#include "shell/mainwindows.h"
#include "shell/resultswin.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"

using namespace dorir;

namespace {

// The fixture boots the engine and the Qt backend, opens one empty do-file document and keeps the
// QPlainTextEdit behind it. Tests send keys to that widget as Qt events and give editor commands
// by name through doedit_action. They read results from the widget's text, the dirty flag, the key
// ring that drain empties, or the lines of the Results window. The backend has to be set as the
// app before windows are made, and TearDown closes documents before the main windows.
class QtDoEdit : public ::testing::Test {
protected:
    std::unique_ptr<testkit::scratch_prefs> prefs;
    shell::doeditdocdf* d = nullptr;
    QPlainTextEdit* editor = nullptr;
    void SetUp() override {
        testkit::boot();
        prefs = std::make_unique<testkit::scratch_prefs>("dorirqtd");
        winsys::App* a = winsys::start_qt_backend();
        ASSERT_NE(a, nullptr);
        winsys::set_app(a);
        shell::run_application();
        wi_zap_wins();
        shell::setup_main_windows();
        shell::setupResultsWindow();
        // The typing test depends on this: its second line gets its blanks from auto-indent, not
        // from the keys sent.
        shell::gPrefs.teAutoIndent = 1;
        d = shell::doedit_open("");
        ASSERT_NE(d, nullptr);
        editor = static_cast<QPlainTextEdit*>(winsys::qt_widget_of(shell::doedit_textview(d)));
        editor->setFocus();
        shell::EventLoop();
    }
    void TearDown() override {
        for (shell::doeditdocdf* x : shell::doedit_documents()) shell::doedit_window(x)->close();
        shell::close_main_windows();
        shell::EventLoop();
        prefs.reset();
    }
    std::string text() const { return editor->toPlainText().toStdString(); }
    static std::string drain() { return testkit::drain_keys(); }
};

TEST_F(QtDoEdit, TypingIndentsAndShiftsUndoInOneStep) {
    QTest::keyClicks(editor, "    x = 1");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "y");
    // Only "y" was typed after Return, so its four blanks were copied from the line above.
    EXPECT_EQ(text(), "    x = 1\n    y");
    EXPECT_TRUE(shell::doedit_dirty(d));
    shell::doedit_action(d, "Select All", 0);
    shell::doedit_action(d, "Shift Right", 0);
    EXPECT_EQ(text(), "\t    x = 1\n\t    y");
    shell::doedit_action(d, "Undo", 0);
    EXPECT_EQ(text(), "    x = 1\n    y");
    shell::doedit_action(d, "Select All", 0);
    shell::doedit_action(d, "Shift Left", 0);
    // One level to the left strips four leading blanks just as it would a tab, and a single Undo
    // then restores both lines.
    EXPECT_EQ(text(), "x = 1\ny");
    shell::doedit_action(d, "Undo", 0);
    EXPECT_EQ(text(), "    x = 1\n    y");
}

TEST_F(QtDoEdit, DoRunsTheTextAndTheResultsShowIt) {
    QTest::keyClicks(editor, "display \"from the editor\"");
    // Empties the ring first, so the next drain returns just what doedit_run puts there.
    drain();
    ASSERT_TRUE(shell::doedit_run(d, 0));
    std::string line = drain();
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), 13);
    // The command ends in a carriage return (13), the Return key that would submit it;
    // testkit::run gets the line without it.
    line.pop_back();
    EXPECT_EQ(line.rfind("do \"", 0), 0u) << line;
    // The command runs as typed, its output going to the Results window.
    kdmset_user(kdm_reswin, wi_renderer, &wins[0]);
    testkit::run(line);
    // Flush while the window is still the receiver; after the next line, output goes to the test's
    // capture instead.
    kdmflush(kdm_reswin);
    kdmset_user(kdm_reswin, testkit::collect, &testkit::capture());
    bool seen = false;
    // Whole lines are compared, so an echoed command that merely contains the words in quotes does
    // not count. Line numbers without a stored line give null and are skipped.
    for (int n = wi_base(&wins[0]) + 1; n <= wins[0].lastline; n++)
        if (const tpldf* l = wi_findline(&wins[0], n)) seen = seen || std::string(tpl_text(l)) == "from the editor";
    EXPECT_TRUE(seen);
}

// A do-file window's text, grabbed from Qt in a pinned font and size, against the stored
// picture within a tolerance.
TEST_F(QtDoEdit, ScreenshotMatchesTheStoredPicture) {
    QFont f("DejaVu Sans Mono");
    f.setPixelSize(13);
    editor->setFont(f);
    winsys::Window* w = shell::doedit_window(d);
    w->setFrame({100, 100, 540, 405});
    shell::EventLoop();
    for (const char* line : {"* a do-file", "forvalues i = 1/3 {", "    display i", "}"}) {
        QTest::keyClicks(editor, line);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Puts the caret on a fixed line, away from where typing left it, before the grab.
    shell::doedit_action(d, "Go to Line", 2);
    shell::EventLoop();
    QImage grabbed = editor->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    testkit::expect_like_stored(grabbed, std::string(TEST_QT_DIR) + "/doedit-golden.png");
}

}  // namespace
