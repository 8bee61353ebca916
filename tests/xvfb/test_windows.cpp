// Every kind of window on a real display, each with known contents: its widgets lie inside
// their frames (the layout check of wxsession.h) and the window looks as its stored picture
// does (the tolerance is stated in wxsession.cpp). With them, what the user does in them: the
// Viewer's request field takes what is typed and Ctrl+F shows its find bar (Escape closes it),
// the Results window finds in its output with the same bar, the do-file editor's Do button runs
// the text, the start-up banner is in the Results window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "engine/graphics/gi.h"
#include "engine/kernel/settings.h"
#include "engine/output/kdm.h"
#include "shell/dataedwin.h"
#include "shell/doedit.h"
#include "shell/findbar.h"
#include "shell/graphview.h"
#include "shell/mainwindows.h"
#include "shell/review.h"
#include "shell/toolbar.h"
#include "shell/variables.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/wininfo.h"
#include "winsys/controls.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Answers a question the program asks on the way (do you want to save...) with a button.
void answer_next_alert(const std::string& button) {
    wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                    [button](QWidget* w) {
                        for (QAbstractButton* b : static_cast<QMessageBox*>(w)->buttons())
                            if (b->text().toStdString() == button) b->click();
                    });
}

TEST(Windows, TheBannerAndTheNotesOfStartUpAreInTheResultsWindow) {
    const std::vector<std::string>& first = wxt::startup_lines();
    EXPECT_TRUE(contains(first, "Statistics/Data Analysis"));
    EXPECT_TRUE(contains(first, "Notes:"));
    EXPECT_TRUE(contains(first, "(-set memory-)"));
    EXPECT_TRUE(contains(first, "(-set maxvar-)"));
    EXPECT_FALSE(contains(first, "Command line editing")) << "the terminal program's note";
    EXPECT_FALSE(contains(first, "batch mode"));
    // The suite's user turned the update reminder off in the preference store: the window
    // system's settings, read at start-up, keep that (else the reminder would wait for an
    // answer before the first line).
    EXPECT_EQ(dorir::update_query, 0);
}

TEST(Windows, ResultsAndCommand) {
    // Enough known lines that the Results window shows nothing else.
    wxt::type_line("forvalues i = 1/30 {");
    wxt::type_line("display \"line `i'\" _col(20) %9.2f `i'/7");
    wxt::type_line("}");
    ASSERT_TRUE(wxt::run_line());
    QWidget* top = results_top();
    wxt::expect_laid_out(top, "Results");
    wxt::expect_like_stored(wxt::screenshot(top), "results");

    QWidget* cmd = wxt::widget_of(shell::command_controller()->window());
    QTest::keyClicks(wxt::command_editor(), "summarize price");
    wxt::expect_laid_out(cmd, "Command");
    wxt::expect_like_stored(wxt::screenshot(cmd), "command");
    QTest::keyClick(wxt::command_editor(), Qt::Key_Escape);
}

TEST(Windows, ReviewAndVariables) {
    wxt::command("drop _all");
    wxt::command("set obs 2");
    for (const char* v : {"price", "weight", "length", "turn"}) wxt::command(std::string("generate ") + v + " = _n");
    wxt::command("label variable price \"Price in dollars\"");
    for (int i = 1; i <= 12; i++) wxt::command("display " + std::to_string(i));
    wxt::command("nosuchcommand");
    for (const char* title : {"Review", "Variables"}) {
        SCOPED_TRACE(title);
        QWidget* top = wxt::top_titled(title);
        ASSERT_NE(top, nullptr);
        if (!top->isVisible()) {
            ASSERT_TRUE(wxt::choose(results_top(), std::string("Window>") + title));
        }
        top->findChild<QTableView*>()->scrollToBottom();
        wxt::expect_laid_out(top, title);
        wxt::expect_like_stored(wxt::screenshot(top), title == std::string("Review") ? "review" : "variables");
    }
    wxt::command("drop _all");
}

TEST(Windows, Toolbar) {
    shell::MainToolbarController* tb = shell::toolbar_controller();
    QWidget* top = wxt::widget_of(tb->window());
    if (!top->isVisible()) tb->showWindow(true);
    shell::drawstatus("/home/user/project/");
    wxt::expect_laid_out(top, "toolbar");
    wxt::expect_like_stored(wxt::screenshot(top), "toolbar");
    shell::drawstatus(nullptr);
}

shell::ViewerWindowController* front_viewer() {
    wininfodf* wi = topwi();
    return wi ? dynamic_cast<shell::ViewerWindowController*>(wi->controller) : nullptr;
}

QWidget* viewer_field(shell::ViewerWindowController* v, const char* name) {
    winsys::Control* c = v->control(name);
    return c ? static_cast<QWidget*>(winsys::qt_widget_of(c)) : nullptr;
}

// The Viewer's toolbar is laid out at the window's width; what is typed into its request field
// is the request that runs; Ctrl+F shows the find bar, Escape closes it.
TEST(Windows, ViewerRequestFieldAndFindBar) {
    wxt::command("help describe");
    shell::ViewerWindowController* v = front_viewer();
    ASSERT_NE(v, nullptr);
    QWidget* top = wxt::widget_of(v->window());
    ASSERT_TRUE(wxt::wait_for([top] { return top->isVisible(); }));
    wxt::settle(300);   // the resize overlay fades
    wxt::expect_laid_out(top, "Viewer");
    wxt::expect_like_stored(wxt::screenshot(top), "viewer");

    QWidget* request = viewer_field(v, "request");
    ASSERT_NE(request, nullptr);
    EXPECT_GT(request->width(), 150) << "the field stretches with the toolbar";
    wxt::x_click(request, QPoint(10, request->height() / 2));
    wxt::x_key('a', true, wxt::XMOD_CTRL);
    wxt::x_type("help summarize");
    wxt::x_return();
    ASSERT_TRUE(wxt::wait_for([v] { return v->window()->title().find("summarize") != std::string::npos; }))
        << "the viewer shows " << v->window()->title();

    EXPECT_FALSE(v->findShown());
    wxt::x_click(top, QPoint(top->width() / 2, top->height() / 2));
    wxt::x_key('f', true, wxt::XMOD_CTRL);
    EXPECT_TRUE(v->findShown()) << "Ctrl+F shows the find bar";
    QWidget* bar = viewer_field(v, "findbar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    wxt::expect_laid_out(top, "Viewer with its find bar");
    // Escape in the find field closes the bar and gives the keyboard back to the request field.
    QWidget* field = viewer_field(v, "find");
    ASSERT_TRUE(field->hasFocus()) << "the find field takes the keyboard";
    wxt::x_type("syntax");
    wxt::x_key(0xff1b);
    EXPECT_FALSE(v->findShown()) << "Escape closes the find bar";
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(request->hasFocus());
    wxt::close_box(top);
}

// The Results window has the Viewer's find bar: Ctrl+F and Edit > Find... show it at the bottom
// of the window, what is typed is searched in the output (Return the next match, Shift+Return
// the previous one, the field red where the phrase is nowhere), and Escape closes it.
TEST(Windows, FindInTheResultsWindow) {
    // The phrases are joined as the lines run, so that the echoed commands do not hold them.
    wxt::command("display \"al\" \"pha one\"");
    wxt::command("display \"be\" \"ta two\"");
    wxt::command("display \"al\" \"pha three\"");
    shell::ResultsWindowController* rc = shell::results_controller();
    QWidget* top = results_top();
    QWidget* canvas = wxt::text_canvas(rc);
    ASSERT_NE(canvas, nullptr);
    const int full = canvas->height();
    wxt::x_click(canvas, QPoint(canvas->width() / 2, 20));
    wxt::x_key('f', true, wxt::XMOD_CTRL);
    shell::FindBar* f = rc->findBar();
    ASSERT_NE(f, nullptr);
    // The key goes through the X server: the bar shows once the program has read it.
    ASSERT_TRUE(wxt::wait_for([f] { return f->shown(); })) << "Ctrl+F shows the find bar";
    auto* bar = static_cast<QWidget*>(winsys::qt_widget_of(f->bar()));
    auto* field = static_cast<QWidget*>(winsys::qt_widget_of(f->field()));
    ASSERT_TRUE(wxt::wait_for([bar] { return bar->isVisible(); }));
    EXPECT_TRUE(field->hasFocus()) << "the find field takes the keyboard";
    EXPECT_EQ(canvas->height(), full - shell::FINDBAR_H) << "the text makes room for the bar";
    EXPECT_EQ(bar->mapTo(top, QPoint(0, bar->height())).y(), top->height()) << "the bar lies at the bottom";
    wxt::expect_laid_out(top, "Results with its find bar");
    // The line a match is on, as the window's selection shows it.
    auto selected = [] {
        const tpldf* l = wins[0].selected ? wi_findline(&wins[0], wins[0].anchorline + 1) : nullptr;
        return l ? std::string(tpl_text(l)) : std::string();
    };
    wxt::x_type("alpha");
    EXPECT_EQ(selected(), "alpha one") << "typing finds the first match";
    wxt::x_return();
    EXPECT_EQ(selected(), "alpha three");
    wxt::x_key(0xff0d, true, wxt::XMOD_SHIFT);
    EXPECT_EQ(selected(), "alpha one") << "Shift+Return finds the previous match";
    // The match is drawn in the selection's colour.
    const QImage shot = wxt::screenshot(top);
    int marked = 0;
    for (int y = 0; y < shot.height(); y++)
        for (int x = 0; x < shot.width(); x++)
            if (shot.pixelColor(x, y) == QColor(shell::SELECTED_TEXT_BG.r, shell::SELECTED_TEXT_BG.g, shell::SELECTED_TEXT_BG.b)) marked++;
    EXPECT_GT(marked, 20) << "the match is shown selected";
    wxt::x_type("zz");
    EXPECT_TRUE(wxt::wait_for([f] { return f->red(); })) << "a phrase found nowhere turns the field red";
    EXPECT_EQ(selected(), "");
    // Escape closes the bar; the text takes the whole window again.
    wxt::x_key(0xff1b);
    EXPECT_TRUE(wxt::wait_for([f] { return !f->shown(); })) << "Escape closes the find bar";
    EXPECT_TRUE(wxt::wait_for([canvas, full] { return canvas->height() == full; }));
    // Edit > Find... shows it too, and again Escape closes it.
    ASSERT_TRUE(wxt::choose(top, "Edit>Find..."));
    EXPECT_TRUE(f->shown()) << "Edit > Find... shows the find bar";
    wxt::x_key(0xff1b);
    EXPECT_TRUE(wxt::wait_for([f] { return !f->shown(); }));
    wins[0].selected = 0;
}

// The do-file editor's toolbar and placard lie inside the window, and its Do button, clicked,
// runs the text.
TEST(Windows, DoFileEditorDoButton) {
    wxt::command("doedit");
    std::vector<shell::doeditdocdf*> docs = shell::doedit_documents();
    ASSERT_FALSE(docs.empty());
    shell::doeditdocdf* d = docs.front();
    QWidget* top = wxt::widget_of(shell::doedit_window(d));
    ASSERT_TRUE(wxt::wait_for([top] { return top->isVisible(); }));
    auto* text = static_cast<QPlainTextEdit*>(winsys::qt_widget_of(shell::doedit_textview(d)));
    wxt::x_click(text, QPoint(20, 10));
    wxt::x_type("display 6*7");
    wxt::x_return();
    wxt::expect_laid_out(top, "do-file editor");
    wxt::expect_like_stored(wxt::screenshot(top), "doedit");
    QWidget* doit = static_cast<QWidget*>(winsys::qt_widget_of(shell::doedit_control(d, "Do")));
    ASSERT_TRUE(doit->isVisible());
    wxt::x_click(doit, QPoint(doit->width() / 2, doit->height() / 2));
    EXPECT_NE(wxt::take_keys().find("do "), std::string::npos) << "Do runs the text as a do-file";
    // Resized, the placard stays in the band at the bottom.
    top->resize(top->width() + 80, top->height() + 60);
    wxt::settle(60);
    wxt::expect_laid_out(top, "do-file editor, resized");
    answer_next_alert("Don't Save");
    wxt::close_box(top);
}

TEST(Windows, DataEditor) {
    wxt::command("drop _all");
    wxt::command("set obs 3");
    wxt::command("generate float x = 21.4 * _n");
    wxt::command("generate str3 s = \"a\" + string(_n)");
    bool checked = false;
    // The editor runs until it is closed: it is looked at while the engine waits in it.
    QTimer::singleShot(300, [&checked] {
        QWidget* top = wxt::top_titled("Data Editor");
        ASSERT_NE(top, nullptr);
        wxt::settle(100);
        wxt::expect_laid_out(top, "data editor");
        wxt::expect_like_stored(wxt::screenshot(top), "dataeditor");
        wxt::close_box(top);
        checked = true;
    });
    wxt::command("edit");
    EXPECT_TRUE(checked);
    wxt::command("drop _all");
}

TEST(Windows, GraphWindow) {
    wxt::command("drop _all");
    wxt::command("set obs 5");
    wxt::command("generate x = _n");
    wxt::command("generate y = _n * _n");
    wxt::command("graph7 y x, b2title(\"Weight (kg), by group\") t1title(\"A graph\")");
    shell::GraphWindowController* c = shell::controller_of(topgi());
    ASSERT_NE(c, nullptr);
    QWidget* top = wxt::widget_of(c->window());
    ASSERT_TRUE(wxt::wait_for([top] { return top->isVisible(); }));
    wxt::settle(100);
    wxt::expect_laid_out(top, "graph");
    wxt::expect_like_stored(wxt::screenshot(top), "graph");
    wxt::close_box(top);
    wxt::command("drop _all");
}

// The Preferences window and the print panel: the pages lie below the tab bar, whose tabs can
// be clicked.
TEST(Windows, PreferencesAndPrintPanel) {
    bool seen = false;
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Preferences"; },
                    [&seen](QWidget* w) {
                        wxt::expect_laid_out(w, "Preferences");
                        wxt::expect_like_stored(wxt::screenshot(w), "preferences");
                        // Every pane, and every tab of the Window pane, clicked and checked.
                        auto* bar = w->findChild<QTabBar*>();
                        ASSERT_NE(bar, nullptr);
                        for (int i = 0; i < bar->count(); i++) {
                            wxt::x_click(bar, bar->tabRect(i).center());
                            EXPECT_EQ(bar->currentIndex(), i) << "the tab takes the click";
                            wxt::expect_laid_out(w, "Preferences, pane " + bar->tabText(i).toStdString());
                        }
                        wxt::x_click(bar, bar->tabRect(2).center());
                        for (QTabBar* inner : w->findChildren<QTabBar*>()) {
                            if (inner == bar || !inner->isVisible()) continue;
                            for (int i = 0; i < inner->count(); i++) {
                                wxt::x_click(inner, inner->tabRect(i).center());
                                EXPECT_EQ(inner->currentIndex(), i);
                                wxt::expect_laid_out(w, "Preferences, Window pane, tab " + inner->tabText(i).toStdString());
                            }
                        }
                        wxt::close_box(w);
                        seen = true;
                    });
    ASSERT_TRUE(wxt::choose(results_top(), "File>Preferences..."));
    ASSERT_TRUE(wxt::wait_for([&seen] { return seen; }));

    seen = false;
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Print"; },
                    [&seen](QWidget* w) {
                        wxt::expect_laid_out(w, "print panel");
                        wxt::expect_like_stored(wxt::screenshot(w), "printpanel");
                        auto* bar = w->findChild<QTabBar*>();
                        ASSERT_NE(bar, nullptr);
                        wxt::x_click(bar, bar->tabRect(1).center());
                        // The click comes back from the X server; a loaded machine may take a while.
                        EXPECT_TRUE(wxt::wait_for([bar] { return bar->currentIndex() == 1; }));
                        wxt::close_box(w);
                        seen = true;
                    });
    ASSERT_TRUE(wxt::choose(results_top(), "File>Print>Results..."));
    ASSERT_TRUE(wxt::wait_for([&seen] { return seen; }));
}

// A table whose labels hold accented letters, drawn in the Results window: the engine lays each
// line out in the columns its letters take and the window draws the cells as laid out, so the
// right border of a list and the bars after a display format's blanks, each drawn a line at a
// time, join into one unbroken vertical line, whatever letters stand before them.
TEST(Windows, ATablesBordersLineUpAsDrawn) {
    {
        std::ofstream d(wxt::workdir() + "/names.do");
        d << "drop _all\ninput str10 name str11 city x\n"
             "caf\u00e9 Z\u00fcrich 1\nDvo\u0159\u00e1k \u00de\u00f3rsh\u00f6fn 2\n\u00c5ngstr\u00f6m Z\u00fcrich 3\nplain Bern 4\nend\n";
        std::ofstream f(wxt::workdir() + "/columns.do");
        f << "set more off\nrun names.do\nlist\n"
             "display \"{c |}\" %8s \"\u00e9\" \"{c |}\" _n \"{c |}\" %8s \"e\" \"{c |}\" _n \"{c |}\" %8s \"\u00de\u00f3\" \"{c |}\" _n "
             "\"{c |}\" %8s \"ab\" \"{c |}\"\n";
    }
    // The Results window made tall enough for the whole output.
    QWidget* top = results_top();
    // (and given back its size however the test ends)
    struct sizeback {
        QWidget* w;
        QSize size;
        ~sizeback() {
            w->resize(size);
            wxt::settle();
        }
    } back{top, top->size()};
    top->resize(top->width(), std::max(top->height(), 40 * wins[0].lineheight));
    ASSERT_TRUE(wxt::wait_for([] { return wins[0].rows >= 32; })) << "the window is " << wins[0].rows << " rows high";
    wxt::x_click(wxt::command_editor(), QPoint(10, 10));
    wxt::x_type("do columns.do");
    wxt::x_return();
    ASSERT_TRUE(wxt::run_line());
    const std::vector<std::string> ran = wxt::results_lines(12);
    ASSERT_TRUE(contains(ran, "\u00de\u00f3")) << "the do-file ran: " << (ran.empty() ? "" : ran.back());
    shell::ResultsWindowController* rc = shell::results_controller();
    QWidget* canvas = wxt::text_canvas(rc);
    ASSERT_NE(canvas, nullptr);
    const QImage shot = wxt::screenshot(top);
    const QRect area(canvas->mapTo(top, QPoint(0, 0)), canvas->size());
    // The background is the colour most of the canvas has; a line is a run of other pixels.
    std::map<QRgb, int> seen;
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x <= area.right(); x += 3) seen[shot.pixel(x, y)]++;
    const QColor bg(std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
    auto ink = [&](int x, int y) {
        const QColor c = shot.pixelColor(x, y);
        return std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) + std::abs(c.blue() - bg.blue()) > 96;
    };
    // The longest unbroken vertical run of each column of pixels, and the columns holding one
    // taller than lines lines of text (letters are never that tall).
    const int lh = wins[0].lineheight;
    auto tall = [&](int lines) {
        std::vector<int> xs;
        // The text's cells only, not the scroll bar beside them.
        const int right = std::min(area.right(), area.left() + wins[0].xmargin + wins[0].cols * wins[0].charwidth - 1);
        for (int x = area.left(); x <= right; x++) {
            int run = 0, best = 0;
            for (int y = area.top(); y <= area.bottom(); y++) {
                run = ink(x, y) ? run + 1 : 0;
                best = std::max(best, run);
            }
            if (best >= lines * lh - 2) xs.push_back(x);
        }
        return xs;
    };
    // The list: its left and right borders run through its seven lines. The display: the bars
    // of its four lines, the left ones in the first cell and the right ones nine cells further,
    // where the letters were laid out in their columns.
    const std::vector<int> list = tall(7);
    auto where = [&](const std::vector<int>& xs) {
        std::string t;
        for (int x : xs) t += " " + std::to_string(x - area.left());
        return t;
    };
    ASSERT_EQ(list.size(), 2u) << "the list's two borders, each unbroken, at" << where(list);
    const std::vector<int> shown = tall(4);
    ASSERT_EQ(shown.size(), 4u) << "the display's two rows of bars, each unbroken, and the list's borders, at" << where(shown);
    EXPECT_EQ(shown[1], list[0]);
    EXPECT_EQ(shown[3], list[1]);
    EXPECT_EQ(shown[2] - shown[0], 9 * wins[0].charwidth) << "the display's bars stand nine cells apart";
    EXPECT_EQ(list[1] - list[0], 26 * wins[0].charwidth) << "the list is 27 cells wide, border to border";
}

}  // namespace
