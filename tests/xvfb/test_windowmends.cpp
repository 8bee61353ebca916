// What a user meets in the windows of the shell, each shown with real input on a real display:
// the matches that Highlight all marks in the Results window are drawn in dark text on their
// yellow whatever the colour scheme's pen; window manage close passes the keyboard and the main
// window on to the Command window as the close box does; the width a user drags the Variables
// window's Label column to stays after the data editor has come and gone; a header divider held
// down in the Variables and Review windows' tables leaves the program live, the table drawn once
// per move of the mouse; and the Review window follows the new lines while its end is shown,
// also across a close, and keeps the rows a user scrolled back to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <xcb/xcb.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/output/kdm.h"
#include "shell/cmdview.h"
#include "shell/findbar.h"
#include "shell/mainwindows.h"
#include "shell/resultswin.h"
#include "shell/review.h"
#include "shell/variables.h"
#include "shell/wininfo.h"
#include "shell/wiview.h"
#include "winsys/controls.h"
#include "winsys/qt/qtapp.h"
#include "winsys/shellui.h"
#include "wxsession.h"

using namespace dorir;

namespace {

constexpr uint32_t KEY_ESCAPE = 0xff1b;

// ---- the find highlight -------------------------------------------------------------------------

// The line index of the Results window's line that begins with text, -1 when there is none.
int line_starting(wininfodf* wi, const std::string& text) {
    const int lo = wi_base(wi), hi = wi->cb ? wi->cb->nextline - 1 : 0;
    for (int i = hi - 1; i >= lo; i--)
        if (const tpldf* l = wi_findline(wi, i + 1))
            if (std::string(tpl_text(l), static_cast<size_t>(std::max(0, tpl_textlen(l)))).rfind(text, 0) == 0) return i;
    return -1;
}

// The pen a line's text at column col is drawn in (codes 0 and 3 take pen 3).
const shell::winpendf& pen_at(wininfodf* wi, int line, int col) {
    u8 attr = 0;
    tpl_renpiece(tpl_pieces(wi_findline(wi, line + 1)), col, &attr);
    const int code = attr & ATTR_COLOR;
    return wi->pen[code == 0 || code == 3 ? PEN_PLAIN : code];
}

struct schemecasedf {
    const char* what;
    unsigned scheme;
    bool white_pens;   // every pen of the custom scheme made white first
    const char* word;  // a word found nowhere else in the session's output
};

TEST(WindowsFindMarks, AMatchOnYellowIsDrawnInTextThatStandsOutFromTheYellow) {
    const auto [rc, view, top, canvas, f] = wxt::results_parts();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(f, nullptr);
    wininfodf* wi = rc->wininfo();
    ASSERT_TRUE(wi->highlight) << "Highlight all is on by default";
    const unsigned old_scheme = wi->schemetype;
    winschemedf old_custom[WI_NPENS];
    std::copy(wi->scheme[3], wi->scheme[3] + WI_NPENS, old_custom);
    const schemecasedf cases[] = {
        {"black background: results in yellow", 0, false, "quokka"},
        {"blue background: results in yellow", 2, false, "wombat"},
        {"custom: every pen white", 3, true, "numbat"},
    };
    const QColor yellow(shell::HIGHLIGHT_YELLOW.r, shell::HIGHLIGHT_YELLOW.g, shell::HIGHLIGHT_YELLOW.b);
    for (const schemecasedf& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.white_pens)
            for (int p = 1; p < WI_NPENS; p++) wi->scheme[3][p].pred = wi->scheme[3][p].pgreen = wi->scheme[3][p].pblue = 255;
        wi->schemetype = c.scheme;
        wi_copyscheme(wi);
        view->setNeedsDisplay();
        // The word is split in the commands, so that only the output holds it.
        const std::string w = c.word, head = w.substr(0, 3), tail = w.substr(3);
        wxt::command("display \"" + head + "\" \"" + tail + " one\"");
        wxt::command("display \"" + head + "\" \"" + tail + " two\"");
        wxt::x_click(canvas, QPoint(canvas->width() - 40, 10));
        wxt::x_key('f', true, wxt::XMOD_CTRL);
        ASSERT_TRUE(wxt::wait_for([f] { return f->shown(); })) << "Ctrl+F shows the find bar";
        wxt::x_type(w);
        ASSERT_TRUE(wi->selected) << "the word was not found";
        // One match stands selected; the other is the one on yellow.
        const int one = line_starting(wi, w + " one"), two = line_starting(wi, w + " two");
        ASSERT_GE(one, 0);
        ASSERT_GE(two, 0);
        const int line = wi->anchorline == one ? two : one;
        const shell::winpendf& pen = pen_at(wi, line, 0);
        ASSERT_GE(qGray(pen.pred, pen.pgreen, pen.pblue), 180) << "the case's text is not drawn in a light pen";
        wxt::settle(60);
        const QImage shot = wxt::screenshot(top);
        const int row_y = (line - wi_base(wi)) * wi->lineheight - static_cast<int>(view->scrollValue());
        const QPoint o = canvas->mapTo(top, QPoint(wi->xmargin, row_y));
        ASSERT_GE(o.y(), canvas->mapTo(top, QPoint(0, 0)).y()) << "the match's line is out of the view";
        const int width = static_cast<int>(w.size()) * wi->charwidth, height = wi->lineheight;
        int fill = 0, ink = 0;
        for (int y = o.y(); y < o.y() + height; y++)
            for (int x = o.x(); x < o.x() + width; x++) {
                const QColor px = shot.pixelColor(x, y);
                if (px == yellow) fill++;
                // Legible on the yellow: far from its brightness, not merely of another hue.
                if (std::abs(qGray(px.rgb()) - qGray(yellow.rgb())) > 100) ink++;
            }
        EXPECT_GT(fill, width * height / 3) << "the match lost its yellow";
        EXPECT_GT(ink, width * height / 20) << "the match's letters do not stand out from the yellow";
        wxt::x_key(KEY_ESCAPE);
        EXPECT_TRUE(wxt::wait_for([f] { return !f->shown(); }));
        wi->selected = 0;
    }
    std::copy(old_custom, old_custom + WI_NPENS, wi->scheme[3]);
    wi->schemetype = old_scheme;
    wi_copyscheme(wi);
    view->setNeedsDisplay();
}

// ---- window manage close ------------------------------------------------------------------------

struct closecasedf {
    const char* title;   // the window's
    const char* word;    // its word in window manage
    bool close_box;      // closed by its close box, else by the command
};

TEST(WindowsManageClose, TheKeyboardAndTheMainWindowPassToTheCommandWindowAsWithTheCloseBox) {
    winsys::App* a = winsys::app();
    winsys::Window* cmd = shell::command_controller()->window();
    shell::CommandView* cv = shell::command_view();
    ASSERT_NE(cv, nullptr);
    const closecasedf cases[] = {
        {"Review", "review", false},
        {"Review", "review", true},
        {"Variables", "variables", false},
        {"Variables", "variables", true},
    };
    std::pair<const char*, const char*> shown_before[2] = {};
    for (int i = 0; i < 2; i++)
        if (QWidget* w = wxt::top_titled(cases[2 * i].title); w && w->isVisible())
            shown_before[i] = {cases[2 * i].title, cases[2 * i].word};
    for (const closecasedf& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.close_box ? ", close box" : ", window manage close"));
        // The user works in the Command window and brings the window forward from there.
        QWidget* editor = wxt::command_editor();
        wxt::x_click(editor, QPoint(editor->width() / 2, editor->height() / 2));
        ASSERT_EQ(a->keyWindow(), cmd);
        wxt::command(std::string("window manage forward ") + c.word);
        QWidget* top = wxt::top_titled(c.title);
        ASSERT_NE(top, nullptr);
        ASSERT_TRUE(wxt::wait_for([top] { return top->isVisible(); }));
        ASSERT_EQ(wxt::widget_of(a->keyWindow()), top);
        if (c.close_box)
            wxt::close_box(top);
        else
            wxt::command(std::string("window manage close ") + c.word);
        EXPECT_TRUE(wxt::wait_for([top] { return !top->isVisible(); })) << "the window stays";
        EXPECT_EQ(a->keyWindow(), cmd) << "the key window is not the Command window";
        EXPECT_EQ(a->mainWindow(), cmd) << "the main window is not the Command window";
        // What the keyboard types next reaches the Command window.
        cv->view()->setText("");
        wxt::x_type("display 6");
        EXPECT_TRUE(wxt::wait_for([cv] { return cv->view()->text() == "display 6"; }))
            << "the keys went elsewhere: \"" << cv->view()->text() << "\"";
        cv->view()->setText("");
    }
    // The windows shown before are shown again.
    for (const auto& [title, word] : shown_before)
        if (title) wxt::command(std::string("window manage forward ") + word);
}

// ---- the Variables window's column widths ---------------------------------------------------------

// One variable with a label, for the Variables window to list.
void make_labelled_variable() {
    wxt::command("drop _all");
    wxt::command("set obs 3");
    wxt::command("generate price = _n");
    wxt::command("label variable price \"Price in dollars of the car\"");
}

// A column of a window's table, by its title, and the divider at its right edge.
struct dividerdf {
    QTableView* table = nullptr;
    QHeaderView* header = nullptr;
    int col = -1;    // the column
    int width = 0;   // its width when found
    QPoint at;       // the divider, in the screen's coordinates
};

// The window shown and raised, the column found (not the last, which stretches) and the
// pointer put on its divider.
void find_divider(const char* title, const char* column, dividerdf* d) {
    d->table = wxt::shown_table(title);
    ASSERT_NE(d->table, nullptr);
    d->table->window()->raise();
    wxt::settle(60);
    d->header = d->table->horizontalHeader();
    for (int i = 0; i < d->header->count(); i++)
        if (d->table->model()->headerData(i, Qt::Horizontal).toString() == column) d->col = i;
    ASSERT_GE(d->col, 0) << "no column " << column;
    ASSERT_LT(d->col, d->header->count() - 1) << "the " << column << " column is the last one, which stretches";
    d->width = d->header->sectionSize(d->col);
    d->at = d->header->mapToGlobal(
        QPoint(d->header->sectionViewportPosition(d->col) + d->width - 1, d->header->height() / 2));
    wxt::x_move(d->header, d->header->mapFromGlobal(d->at));
}

TEST(DataEditorVariablesWidths, TheLabelColumnKeepsTheWidthTheUserDragged) {
    make_labelled_variable();
    dividerdf d;
    ASSERT_NO_FATAL_FAILURE(find_divider("Variables", "Label", &d));
    QHeaderView* header = d.header;
    const int col = d.col, before = d.width;
    // The divider at the column's right edge, dragged to the right with the mouse's button held:
    // the press, the moves and the release go to the X server together and reach the program as
    // one gesture.
    const QPoint from = d.at;
    xcb_connection_t* x = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    ASSERT_TRUE(wxt::x_fake_input(x, 4, 1));
    for (int dx = 10; dx <= 60; dx += 10) ASSERT_TRUE(wxt::x_fake_input(x, 6, 0, from.x() + dx, from.y()));
    ASSERT_TRUE(wxt::x_fake_input(x, 5, 1));
    wxt::settle(100);
    ASSERT_TRUE(wxt::wait_for([&] { return header->sectionSize(col) >= before + 40; })) << "the drag did not widen the column";
    const int given = header->sectionSize(col);

    // The data editor opens and is closed by its close box, while the engine waits in it.
    bool closed = false;
    QTimer::singleShot(300, [&closed] {
        QWidget* ed = nullptr;
        if (!wxt::wait_for([&ed] { return (ed = wxt::top_titled("Data Editor")) && ed->isVisible(); })) return;
        wxt::close_box(ed);
        closed = true;
    });
    wxt::command("edit");
    ASSERT_TRUE(closed) << "the data editor did not show";
    wxt::settle(60);
    EXPECT_EQ(header->sectionSize(col), given) << "the Label column went back to " << header->sectionSize(col);
    // The width the preferences keep at the end is the one shown.
    const winsys::ListColumn* label = shell::variables_view()->list()->column("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(static_cast<int>(label->width), given);

    shell::variables_view()->list()->setColumnWidth("label", before);
    wxt::command("drop _all");
}

// The paints of a widget, counted, and the way out of a pump that never returns: once the pump
// has run longer than a step may (or the table has been drawn far more often than any step
// draws it), the header is handed the release of its button, which ends its drag, so that the
// test fails instead of waiting for ever.
class HeldDragWatch : public QObject {
public:
    HeldDragWatch(QWidget* painted, QWidget* header) : painted_(painted), header_(header) {
        qApp->installEventFilter(this);
        clock_.start();
    }
    ~HeldDragWatch() override { qApp->removeEventFilter(this); }
    // A step begins: its paints are counted from naught and its time from now.
    void step() {
        paints = 0;
        clock_.restart();
    }
    int paints = 0;        // the painted widget's paints in this step
    bool broke = false;    // the way out was taken

    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == painted_ && e->type() == QEvent::Paint) paints++;
        if (!broke && header_ && (clock_.elapsed() > STEP_MS || paints > STEP_PAINTS)) {
            broke = true;
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
            QApplication::sendEvent(header_, &up);
        }
        return false;
    }

private:
    static constexpr int STEP_MS = 5000;      // far longer than any step of the test takes
    static constexpr int STEP_PAINTS = 200;   // far more than any step draws
    QPointer<QWidget> painted_, header_;
    QElapsedTimer clock_;
};

struct heldcasedf {
    const char* title;    // the window
    const char* column;   // the column whose right divider is dragged (not the last, which stretches)
};

TEST(DataEditorVariablesWidths, AHeldDividerLeavesTheProgramLiveAndTheTableDrawnOncePerMove) {
    make_labelled_variable();
    xcb_connection_t* x = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const heldcasedf cases[] = {{"Variables", "Label"}, {"Review", "#"}};
    for (const heldcasedf& c : cases) {
        SCOPED_TRACE(c.title);
        dividerdf d;
        ASSERT_NO_FATAL_FAILURE(find_divider(c.title, c.column, &d));
        QTableView* table = d.table;
        QHeaderView* header = d.header;
        const int col = d.col, before = d.width;
        const QPoint from = d.at;

        HeldDragWatch watch(table->viewport(), header->viewport());
        // Each step is the mouse's own, and the events are run between the steps as the
        // program runs them while the button stays down.
        ASSERT_TRUE(wxt::x_fake_input(x, 4, 1));
        wxt::settle(40);
        int moved = 0;
        for (int dx = 20; dx <= 80 && !watch.broke; dx += 20) {
            SCOPED_TRACE("moved by " + std::to_string(dx));
            watch.step();
            ASSERT_TRUE(wxt::x_fake_input(x, 6, 0, from.x() + dx, from.y()));
            moved = dx;
            wxt::settle(40);
            EXPECT_FALSE(watch.broke) << "the events did not stop coming while the button was held";
            EXPECT_EQ(header->sectionSize(col), before + dx) << "the column does not follow the mouse";
            EXPECT_GE(watch.paints, 1) << "the table was not drawn anew";
            EXPECT_LE(watch.paints, 3) << "the table was drawn " << watch.paints << " times for one move";
        }
        // The mouse is still, the button held: nothing is drawn.
        watch.step();
        wxt::settle(300);
        EXPECT_FALSE(watch.broke) << "the events did not stop coming while the button was held";
        EXPECT_EQ(watch.paints, 0) << "the table was drawn " << watch.paints << " times with the mouse still";

        // A command run meanwhile runs to its end, and its output is drawn in the Results window.
        if (!watch.broke) {
            HeldDragWatch results(wxt::results_parts().canvas, header->viewport());
            wxt::command("sleep 200");
            wxt::command("display \"held divider " + std::string(c.title) + "\"");
            EXPECT_FALSE(results.broke) << "the command stalled while the button was held";
            const std::vector<std::string> last = wxt::results_lines(4);
            EXPECT_NE(std::find(last.begin(), last.end(), "held divider " + std::string(c.title)), last.end())
                << "the output did not reach the Results window";
            EXPECT_GE(results.paints, 1) << "the Results window was not drawn while the command ran";
        }

        ASSERT_TRUE(wxt::x_fake_input(x, 5, 1));
        wxt::settle(100);
        EXPECT_EQ(header->sectionSize(col), before + moved) << "the release moved the divider";
        // The scroll bar follows the columns once the divider is let go: it scrolls when they
        // are wider than the pane (the Variables window's), not when the stretched last one
        // gave up the width (the Review window's).
        int total = 0;
        for (int i = 0; i < header->count(); i++) total += header->sectionSize(i);
        EXPECT_EQ(table->horizontalScrollBar()->maximum() > 0, total > table->viewport()->width())
            << "the columns span " << total << " of a pane of " << table->viewport()->width() << ", the scroll bar "
            << table->horizontalScrollBar()->maximum();
        header->resizeSection(col, before);
        wxt::settle(60);
    }
    wxt::command("drop _all");
}

}  // namespace

// ---- the Review window's end ----------------------------------------------------------------------

// Whether the table shows its last row whole in its viewport.
bool last_row_shown(QTableView* t) {
    const int n = t->model()->rowCount();
    if (n == 0) return true;
    const QRect r = t->visualRect(t->model()->index(n - 1, 0));
    return r.isValid() && t->viewport()->rect().contains(r);
}

// The Review window follows the new lines while its end is shown, also when it was closed while
// they came and brought forward afterwards; scrolled back by the user it stays where it was.
TEST(WindowsReviewEnd, TheReviewWindowFollowsNewLinesAfterItWasClosedAndBroughtForward) {
    QTableView* table = wxt::shown_table("Review");
    ASSERT_NE(table, nullptr);
    // More lines than the window shows.
    for (int i = 0; i < 40; i++) wxt::command("display " + std::to_string(i));
    wxt::settle(100);
    ASSERT_TRUE(last_row_shown(table)) << "the end is not shown to begin with";
    struct stepdf {
        const char* what;
        std::vector<std::string> before;   // commands before the new lines
    };
    const stepdf steps[] = {
        {"closed and brought forward", {"window manage close review", "window manage forward review"}},
        {"closed while the lines come", {"window manage close review"}},
    };
    for (const stepdf& s : steps) {
        SCOPED_TRACE(s.what);
        for (const std::string& c : s.before) wxt::command(c);
        for (int i = 0; i < 12; i++) wxt::command("display " + std::to_string(100 + i));
        wxt::command("window manage forward review");
        ASSERT_TRUE(wxt::wait_for([table] { return table->isVisible(); }));
        wxt::settle(100);
        EXPECT_TRUE(last_row_shown(table)) << "the Review window stopped at "
                                           << table->rowAt(0) + 1 << " of " << table->model()->rowCount();
    }
    // The user scrolls back with the wheel: the new lines leave the rows shown where they are.
    wxt::x_wheel(table->viewport(), table->viewport()->rect().center(), -5);
    ASSERT_TRUE(wxt::wait_for([table] { return !last_row_shown(table); }));
    const int top = table->rowAt(0);
    for (int i = 0; i < 3; i++) wxt::command("display " + std::to_string(200 + i));
    wxt::settle(100);
    EXPECT_EQ(table->rowAt(0), top);
    EXPECT_FALSE(last_row_shown(table));
    table->scrollToBottom();
}
