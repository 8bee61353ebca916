// The shell over the real Qt backend (offscreen, or a display when one is given): keys clicked
// into the Command window's editor reach the key ring, the history, completion and function
// keys act on the real widget, an alert opened without a nested loop is answered by a click
// posted from a timer, frames survive a second start, and canvases blit the painter's image.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../unit/datakit.h"
#include "../unit/harness.h"
#include "../unit/scratchprefs.h"
#include "engine/base/guards.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/prefs.h"
#include "engine/parse/macro.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/kvutil.h"
#include "shell/mainwindows.h"
#include "winsys/painter.h"
#include "winsys/qt/qtapp.h"

using namespace dorir;
namespace fs = std::filesystem;

namespace {

std::vector<int> drain() {
    std::vector<int> out;
    while (kbhead != kbtail) {
        out.push_back(keybuf[kbtail] & 0xff);
        kbtail = (kbtail + 1) % lenkeybuf;
    }
    return out;
}

std::vector<int> line(const std::string& s) {
    std::vector<int> v(s.begin(), s.end());
    v.push_back(13);
    return v;
}

// The Qt application, the main windows and a scratch HOME for the preference store.
class QtShell : public ::testing::Test {
protected:
    std::optional<testkit::scratch_prefs> prefs;
    QPlainTextEdit* editor = nullptr;
    void SetUp() override {
        testkit::boot();
        prefs.emplace("dorirqt");
        winsys::App* a = winsys::start_qt_backend();
        ASSERT_NE(a, nullptr);
        winsys::set_app(a);
        shell::run_application();
        shell::setup_main_windows();
        shell::ShowWindows();
        editor = static_cast<QPlainTextEdit*>(winsys::qt_widget_of(shell::command_view()->view()));
        shell::EventLoop();
        drain();
    }
    void TearDown() override {
        shell::close_main_windows();
        shell::EventLoop();
        prefs.reset();
    }
    std::string text() const { return editor->toPlainText().toStdString(); }
};

TEST_F(QtShell, TypedLinesReachTheKeyRing) {
    QTest::keyClicks(editor, "summarize price");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(drain(), line("summarize price"));
    EXPECT_EQ(text(), "");

    // At --more-- a letter answers the pause and the line stays; Page Down is a space.
    QTest::keyClicks(editor, "list");
    {
        keep more(dorir_waiting, u8{1});
        QTest::keyClicks(editor, "q");
        QTest::keyClick(editor, Qt::Key_PageDown);
    }
    EXPECT_EQ(drain(), (std::vector<int>{'q', ' '}));
    EXPECT_EQ(text(), "list");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(text(), "");
}

TEST_F(QtShell, HistoryCompletionAndFunctionKeys) {
    rollin("describe", 0);
    rollin("summarize", 0);
    QTest::keyClick(editor, Qt::Key_PageUp);
    EXPECT_EQ(text(), "summarize");
    QTest::keyClick(editor, Qt::Key_PageUp);
    EXPECT_EQ(text(), "describe");
    QTest::keyClick(editor, Qt::Key_PageDown);
    EXPECT_EQ(text(), "summarize");
    QTest::keyClick(editor, Qt::Key_Escape);

    datakit::cleardata();
    datakit::mkvars("price weight");
    QTest::keyClicks(editor, "list we");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(text(), "list weight ");
    QTest::keyClick(editor, Qt::Key_Escape);

    testkit::run("global F3 \"describe;\"");
    QTest::keyClick(editor, Qt::Key_F3);
    EXPECT_EQ(drain(), line("describe"));
    testkit::run("macro drop F3");
}

TEST_F(QtShell, PastesOfOtherTextStayInTheView) {
    QApplication::clipboard()->setText("list\ndrop _all");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), "list\ndrop _all");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(drain().empty()) << "a pasted line end never runs a second command";
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(QtShell, AlertAnsweredByATimerPostedClick) {
    QTimer::singleShot(20, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == "Don't Save") b->click();
    });
    EXPECT_EQ(shell::ask_save_changes("Do you want to save the changes you made to your data?"), -1);
    QTimer::singleShot(20, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(shell::bigalert(3, "Uninstall package?", nullptr, nullptr, nullptr), 1) << "Escape is No";
}

TEST_F(QtShell, FramesComeBackOnTheNextStart) {
    winsys::Window* w = shell::results_controller()->window();
    w->setFrame(shell::to_layer({120, 150, 500, 300}));
    shell::EventLoop();
    shell::results_controller()->savePreferences();
    write_prefs();
    shell::close_main_windows();
    shell::EventLoop();
    close_prefs();
    open_prefs();
    shell::setup_main_windows();
    shell::ShowWindows();
    shell::EventLoop();
    winsys::Rect r = shell::from_layer(shell::results_controller()->window()->frame());
    EXPECT_EQ(r, (winsys::Rect{120, 150, 500, 300}));
}

TEST_F(QtShell, CanvasesBlitThePaintersImage) {
    winsys::Canvas* c = shell::results_controller()->canvas;
    c->draw = [](winsys::Painter& p) {
        p.clear(1, 1, 1);
        p.setColor255(255, 0, 0);
        p.fillRect({0, 0, 20, 20});
        p.setColor255(0, 0, 0);
        p.setFont("Monaco", 12);
        p.drawText(30, 5, ". summarize price");
    };
    auto* widget = static_cast<QWidget*>(winsys::qt_widget_of(c));
    QImage img = widget->grab().toImage();
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(widget->width() - 2, widget->height() - 2), QColor(255, 255, 255));
    if (const char* shot = std::getenv("DORIR_SCREENSHOT")) {
        QWidget* top = static_cast<QWidget*>(winsys::qt_widget_of(shell::results_controller()->window()));
        EXPECT_TRUE(top->grab().save(shot, "PNG"));
    }
    c->draw = nullptr;
}

}  // namespace
