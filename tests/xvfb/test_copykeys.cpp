// Copy and Select All by their keys in the text windows on a real display: with the Results
// window or a Viewer in front, Ctrl+A selects its text and Ctrl+C copies it to the X clipboard,
// where another program (xclip) reads it, and neither key reaches the Command window. What the
// mouse selects there is also the X primary selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <optional>
#include <string>

#include "shell/mainwindows.h"
#include "shell/resultswin.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

QWidget* results_canvas() { return wxt::text_canvas(shell::results_controller()); }

QPlainTextEdit* command_text() { return static_cast<QPlainTextEdit*>(wxt::command_editor()); }

// What another program reads from an X selection as text.
std::optional<std::string> xclip_out(const char* selection) {
    std::optional<QByteArray> got = wxt::xclip_out(selection);
    if (!got) return std::nullopt;
    return got->toStdString();
}

class CopyKeys : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xclip > /dev/null") != 0) GTEST_SKIP() << "xclip is not installed";
        QApplication::clipboard()->setText("before");
        command_text()->clear();
    }
    void TearDown() override {
        wins[0].selected = 0;
        command_text()->clear();
    }
    // The window in front with the keyboard, as a click on its text makes it (the click itself
    // selects nothing).
    static void bring_forward(QWidget* canvas) {
        wxt::x_click(canvas, QPoint(canvas->width() / 2, 8));
        ASSERT_TRUE(wxt::wait_for([canvas] { return QApplication::activeWindow() == canvas->window(); }));
    }
    // With the window in front, Ctrl+A selects the text of its record and Ctrl+C copies it: the
    // X clipboard holds the text, and the keys were the window's (the Command window got
    // nothing and stayed behind).
    static void select_all_and_copy(QWidget* canvas, const wininfodf* wi, const std::string& part) {
        bring_forward(canvas);
        wxt::x_key('a', true, wxt::XMOD_CTRL);
        EXPECT_EQ(wi->selected, 1) << "Ctrl+A selected the window's text";
        wxt::x_key('c', true, wxt::XMOD_CTRL);
        const std::optional<std::string> got = xclip_out("clipboard");
        ASSERT_TRUE(got.has_value());
        EXPECT_NE(got->find(part), std::string::npos) << *got;
        EXPECT_EQ(command_text()->toPlainText().toStdString(), "");
        EXPECT_EQ(QApplication::activeWindow(), canvas->window());
        EXPECT_EQ(wxt::take_keys(), "");
    }
};

TEST_F(CopyKeys, CtrlAAndCtrlCInTheResultsWindowCopyItsText) {
    wxt::command("display \"marked words\"");
    select_all_and_copy(results_canvas(), &wins[0], "marked words");
}

TEST_F(CopyKeys, CtrlAAndCtrlCInAViewerCopyItsText) {
    shell::ViewerWindowController* v = wxt::help_viewer("help");
    ASSERT_NE(v, nullptr);
    QWidget* canvas = wxt::text_canvas(v);
    select_all_and_copy(canvas, v->wininfo(), "help");
    wxt::close_box(canvas->window());
}

TEST_F(CopyKeys, AMouseSelectionIsThePrimarySelection) {
    wxt::command("display \"first\" _newline \"picked by the mouse\"");
    QWidget* canvas = results_canvas();
    bring_forward(canvas);
    // The line "picked by the mouse" is the last one: a drag along it from its first column.
    const wininfodf& wi = wins[0];
    int row = -1;
    for (int n = wi.lastline; n >= 1 && row < 0; n--)
        if (const tpldf* t = wi_findline(&wins[0], n); t && std::string(tpl_text(t)) == "picked by the mouse")
            row = n - 1 - wi_base(&wins[0]);
    ASSERT_GE(row, 0);
    const int y = row * wi.lineheight + wi.lineheight / 2, x0 = wi.xmargin + 1, x1 = wi.xmargin + 10 * wi.charwidth - 2;
    wxt::x_move(canvas, QPoint(x0, y));
    wxt::x_press();
    wxt::x_move(canvas, QPoint(x0 + 20, y));
    wxt::x_move(canvas, QPoint(x1, y));
    wxt::x_release();
    EXPECT_EQ(wins[0].selected, 1);
    const std::optional<std::string> got = xclip_out("primary");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, "picked by ");
    // The clipboard is left as it was: only Copy fills it.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "before");
}

}  // namespace
