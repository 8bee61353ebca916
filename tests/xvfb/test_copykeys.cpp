// Copy and Select All by their keys in the text windows on a real display: with the Results
// window or a Viewer in front, Ctrl+A selects its text and Ctrl+C copies it to the X clipboard,
// where another program (xclip) reads it, and neither key reaches the Command window. What the
// mouse selects there is also the X primary selection. Text of several bytes a character is
// drawn a character a cell and copied whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPlainTextEdit>
#include <fstream>
#include <optional>
#include <string>

#include "engine/output/kdm.h"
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

// Where a Results line stands on the canvas: the top of store line n, in the canvas's
// coordinates (-1 when it is not held).
int line_top(int n) {
    if (!wi_findline(&wins[0], n)) return -1;
    return int((n - 1 - wi_base(&wins[0])) * wins[0].lineheight - wins[0].view->scrollValue());
}
// The last store line whose text is the one given (0: none).
int line_with(const std::string& text) {
    for (int n = wins[0].lastline; n >= 1; n--)
        if (const tpldf* t = wi_findline(&wins[0], n); t && std::string(tpl_text(t)) == text) return n;
    return 0;
}
int line_containing(const std::string& part) {
    for (int n = wins[0].lastline; n >= 1; n--)
        if (const tpldf* t = wi_findline(&wins[0], n); t && std::string(tpl_text(t)).find(part) != std::string::npos) return n;
    return 0;
}

// Text of several bytes a character is drawn as a terminal draws it, each character in one
// cell with no cell left empty after it, and the columns of a table hold with such a label
// (from the window as the X server shows it); a selection made with the mouse that ends on such
// a character copies it whole, the bytes given back as they were.
TEST_F(CopyKeys, TextOfSeveralBytesACharacterIsDrawnAndCopiedWhole) {
    // A do-file's lines, as a user's editor wrote them in UTF-8.
    std::ofstream(wxt::workdir() + "/accents.do") << "drop _all\n"
                                                     "set obs 2\n"
                                                     "generate x = _n\n"
                                                     "label define lab 1 \"na\u00efve\" 2 \"plain\"\n"
                                                     "label values x lab\n"
                                                     "tabulate x\n"
                                                     "display \"na\u00efve, 3 \u00b5g\"\n";
    wxt::command("do accents.do");
    QWidget* canvas = results_canvas();
    bring_forward(canvas);
    QWidget* top = canvas->window();
    const wininfodf& wi = wins[0];
    const QImage shot = wxt::screenshot(top);
    const QPoint origin = canvas->mapTo(top, QPoint(0, 0));
    const shell::winpendf& bg = wi.pen[PEN_BG];
    // The pixels of a cell of line n unlike the background; the cell's middle column's.
    auto ink = [&](int n, int cell, bool middle_only) {
        const int y0 = origin.y() + line_top(n), x0 = origin.x() + wi.xmargin + cell * wi.charwidth;
        int count = 0;
        for (int y = y0; y < y0 + wi.charheight; y++)
            for (int x = middle_only ? x0 + wi.charwidth / 2 : x0; x < (middle_only ? x0 + wi.charwidth / 2 + 1 : x0 + wi.charwidth); x++) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - int(bg.pred)) + std::abs(c.green() - int(bg.pgreen)) + std::abs(c.blue() - int(bg.pblue)) > 90) count++;
            }
        return count;
    };
    const int prose = line_with("na\u00efve, 3 \u00b5g");
    ASSERT_GT(prose, 0);
    ASSERT_GE(line_top(prose), 0);
    const std::string shape = "aaaaaa a aa";   // a character (a) or a blank, cell by cell
    for (size_t c = 0; c < shape.size() + 2; c++) {
        const bool filled = c < shape.size() && shape[c] == 'a';
        EXPECT_EQ(ink(prose, int(c), false) > 0, filled) << "cell " << c << (filled ? " is empty" : " holds ink");
    }
    // The table's vertical rule stands in one column, whatever the label's bytes.
    auto rule = [&](int n) {
        for (int c = 0; c < 30; c++)
            if (ink(n, c, true) >= wi.charheight - 2) return c;
        return -1;
    };
    const int accented = line_containing("na\u00efve |"), plainrow = line_containing("plain |");
    ASSERT_GT(accented, 0);
    ASSERT_GT(plainrow, 0);
    EXPECT_EQ(rule(plainrow), 12);
    EXPECT_EQ(rule(accented), rule(plainrow)) << "the rule of the row with the accented label";

    // A drag from the first cell to the third selects "na\u00ef", the last character whole.
    const int y = line_top(prose) + wi.lineheight / 2;
    auto cell_x = [&wi](int c) { return wi.xmargin + c * wi.charwidth + wi.charwidth / 2; };
    struct dragcase {
        int from, to;
        const char* bytes;
    };
    for (const dragcase& d : {dragcase{0, 2, "na\u00ef"}, dragcase{2, 4, "\u00efve"}, dragcase{9, 10, "\u00b5g"}}) {
        SCOPED_TRACE(d.bytes);
        wxt::x_move(canvas, QPoint(cell_x(d.from), y));
        wxt::x_press();
        wxt::x_move(canvas, QPoint(cell_x(d.from) + 3, y));
        wxt::x_move(canvas, QPoint(cell_x(d.to), y));
        wxt::x_release();
        ASSERT_EQ(wins[0].selected, 1);
        wxt::x_key('c', true, wxt::XMOD_CTRL);
        const std::optional<std::string> got = xclip_out("clipboard");
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, d.bytes);
        const std::optional<std::string> primary = xclip_out("primary");
        ASSERT_TRUE(primary.has_value());
        EXPECT_EQ(*primary, d.bytes);
    }
    wxt::command("drop _all");
    wxt::command("label drop _all");
}

}  // namespace
