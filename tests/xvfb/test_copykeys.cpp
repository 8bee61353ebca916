// Copy and Select All by their keys in the text windows on a real display: with the Results
// window or a Viewer in front, Ctrl+A selects its text and Ctrl+C copies it to the X clipboard,
// where another program (xclip) reads it, and neither key reaches the Command window. What the
// mouse selects there is also the X primary selection. Text of several bytes a character is
// drawn a character a cell and copied whole; the letters of the system's character set are
// copied as the characters shown.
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

// The letters of the system's own character set ({c e'}, and a help page's) are copied as the
// characters the window shows, in UTF-8: the copy is not refused as text that is no UTF-8.
TEST_F(CopyKeys, LettersOfTheCharacterSetCopyAsTheCharactersShown) {
    wxt::command("display \"Scheff{c e'} and Sid{c a'}k\"");
    select_all_and_copy(results_canvas(), &wins[0], "Scheff\u00e9 and Sid\u00e1k");
    shell::ViewerWindowController* v = wxt::help_viewer("oneway");
    ASSERT_NE(v, nullptr);
    QWidget* canvas = wxt::text_canvas(v);
    select_all_and_copy(canvas, v->wininfo(), "Scheff\u00e9 multiple comparisons");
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
    // Where it stands in the view as scrolled (the tests before this one may have filled more
    // than the window shows).
    const int y = int(row * wi.lineheight - wi.view->scrollValue()) + wi.lineheight / 2, x0 = wi.xmargin + 1,
              x1 = wi.xmargin + 10 * wi.charwidth - 2;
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

// A text window's lines as the X server shows them: where a line stands on the window's canvas
// and which of its cells hold ink.
struct drawnlines {
    wininfodf* wi;
    QWidget* canvas;
    QImage shot;
    QPoint origin;   // the canvas in the shot
    drawnlines(wininfodf* w, QWidget* c) : wi(w), canvas(c) {
        shot = wxt::screenshot(c->window());
        origin = c->mapTo(c->window(), QPoint(0, 0));
    }
    // The top of store line n in the canvas (-1 when it is not held).
    int top(int n) const {
        if (!wi_findline(wi, n)) return -1;
        return int((n - 1 - wi_base(wi)) * wi->lineheight - wi->view->scrollValue());
    }
    // The last line whose text is the one given, or holds it (0: none).
    int line(const std::string& text, bool part = false) const {
        const int last = wi->useib ? (wi->ib ? wi->ib->nextline - 1 : 0) : wi->lastline;
        for (int n = last; n >= 1; n--)
            if (const tpldf* t = wi_findline(wi, n)) {
                const std::string s = tpl_text(t);
                if (part ? s.find(text) != std::string::npos : s == text) return n;
            }
        return 0;
    }
    // The pixels of a cell of line n unlike the background (its middle column's alone).
    int ink(int n, int cell, bool middle_only = false) const {
        const shell::winpendf& bg = wi->pen[PEN_BG];
        const int y0 = origin.y() + top(n), x0 = origin.x() + wi->xmargin + cell * wi->charwidth;
        const int xa = middle_only ? x0 + wi->charwidth / 2 : x0, xb = middle_only ? xa + 1 : x0 + wi->charwidth;
        int count = 0;
        for (int y = y0; y < y0 + wi->charheight; y++)
            for (int x = xa; x < xb; x++) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - int(bg.pred)) + std::abs(c.green() - int(bg.pgreen)) + std::abs(c.blue() - int(bg.pblue)) > 90)
                    count++;
            }
        return count;
    }
    // Line n's cells, a character (a) or a blank, checked against the shape.
    void expect_shape(int n, const std::string& shape) const {
        ASSERT_GT(n, 0);
        ASSERT_GE(top(n), 0);
        for (size_t c = 0; c < shape.size() + 2; c++) {
            const bool filled = c < shape.size() && shape[c] == 'a';
            EXPECT_EQ(ink(n, int(c)) > 0, filled) << "cell " << c << (filled ? " is empty" : " holds ink");
        }
    }
    // The cell of line n's vertical rule (-1: none in its first 30).
    int rule(int n) const {
        for (int c = 0; c < 30; c++)
            if (ink(n, c, true) >= wi->charheight - 2) return c;
        return -1;
    }
};

// Text of several bytes a character is drawn as a terminal draws it, each character in one
// cell with no cell left empty after it, in the Results window and in a Viewer, and the columns
// of a table hold with such a label (from the windows as the X server shows them); a selection
// made with the mouse that ends on such a character copies it whole, the bytes given back as
// they were.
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
    const drawnlines results(&wins[0], canvas);
    const int prose = results.line("na\u00efve, 3 \u00b5g");
    results.expect_shape(prose, "aaaaaa a aa");
    // The table's vertical rule stands in one column, whatever the label's bytes.
    const int accented = results.line("na\u00efve |", true), plainrow = results.line("plain |", true);
    ASSERT_GT(accented, 0);
    ASSERT_GT(plainrow, 0);
    EXPECT_EQ(results.rule(plainrow), 12);
    EXPECT_EQ(results.rule(accented), results.rule(plainrow)) << "the rule of the row with the accented label";
    // The do-file in a Viewer: its line drawn the same way.
    {
        SCOPED_TRACE("viewer");
        wxt::command("view accents.do");
        ASSERT_FALSE(shell::ViewerWindowController::viewer_list().empty());
        shell::ViewerWindowController* v = shell::ViewerWindowController::viewer_list().front();
        QWidget* vc = wxt::text_canvas(v);
        ASSERT_TRUE(wxt::wait_for([vc] { return vc->isVisible(); }));
        wxt::settle(300);   // the resize overlay fades
        const drawnlines viewer(v->wininfo(), vc);
        viewer.expect_shape(viewer.line("display \"na\u00efve, 3 \u00b5g\""), "aaaaaaa aaaaaaa a aaa");
        wxt::close_box(vc->window());
        bring_forward(canvas);
    }

    // A drag from the first cell to the third selects "na\u00ef", the last character whole.
    const wininfodf& wi = wins[0];
    const int y = results.top(prose) + wi.lineheight / 2;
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
