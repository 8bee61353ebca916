// Smaller things of DorirWX on a desktop (openbox, as the Desktop suite runs), each used as a
// user uses it: what a menu item or a window writes while the program waits at its prompt
// begins on a line of its own, below the prompt, and the prompt follows it; a graph window made
// again and again keeps the size of the one before; the do-file editor's save panel carries its
// own title; the Review window's save panel stands on the screen clear of its corner; the
// Graph preferences' Scheme pop-up shows the scheme in force; and printing without a printing
// system writes pages of the paper the locale names.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "engine/base/loopstate.h"
#include "engine/graphics/gi.h"
#include "engine/kernel/keyio.h"
#include "shell/doedit.h"
#include "shell/graphview.h"
#include "shell/panelwin.h"
#include "shell/review.h"
#include "shell/variables.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"
#include "../unit/files.h"

using namespace dorir;

namespace {

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The engine waits at its prompt for a line, as the program does between commands, while act
// (run from a timer, as a user acts meanwhile) does what a user does, and after it the user
// types the command display "after" (then_type); the lines that came run. The Results
// window's lines from the prompt on come back.
void then_type() {
    QTimer::singleShot(300, [] { wxt::type_line("display \"after\""); });
}
std::vector<std::string> while_waiting(const std::function<void()>& act) {
    while (wxt::run_line()) {
    }
    const int before = wins[0].lastline;
    QTimer::singleShot(200, act);
    (void)console_session_line();
    realbusy = 0;
    wxt::settle(50);
    while (wxt::run_line()) {
    }
    std::vector<std::string> out;
    for (int n = before; n <= wins[0].lastline; n++)
        if (const tpldf* t = wi_findline(&wins[0], n)) out.emplace_back(tpl_text(t));
    return out;
}

// The line of lines that holds text, or -1.
int find_line(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < lines.size(); i++)
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "|" + l + "|\n";
    return s;
}

// Output written while the program waits stands below the prompt's line, never on it, and the
// prompt comes again after it, with the command typed next.
void expect_below_the_prompt(const std::vector<std::string>& lines, const std::string& text) {
    const int at = find_line(lines, text);
    ASSERT_GT(at, 0) << text << " not written:\n" << joined(lines);
    EXPECT_NE(trimmed(lines[static_cast<size_t>(at)]).rfind(".", 0), 0u) << "glued to the prompt:\n" << joined(lines);
    EXPECT_EQ(trimmed(lines[static_cast<size_t>(at - 1)]), ".") << "the prompt's line above it:\n" << joined(lines);
    const int next = find_line(lines, "display \"after\"", at);
    ASSERT_GT(next, at) << joined(lines);
    EXPECT_EQ(lines[static_cast<size_t>(next)].rfind(". display", 0), 0u) << "the prompt follows:\n" << joined(lines);
    EXPECT_EQ(trimmed(lines[static_cast<size_t>(next - 1)]), "") << "after a blank line:\n" << joined(lines);
}

class DesktopDetails : public ::testing::Test {
protected:
    void TearDown() override {
        wxt::cancel_pending();
        while (wxt::run_line()) {
        }
        while (shell::GraphWindowController* g = shell::controller_of(topgi())) wxt::close_box(wxt::widget_of(g->window()));
    }
    static QWidget* results() { return wxt::top_titled("Results"); }
};

TEST_F(DesktopDetails, AMenusCommandWritesBelowThePromptAndThePromptFollows) {
    for (const char* l : {"drop _all", "set obs 5", "generate x = _n", "generate y = x * x"}) wxt::command(l);
    const std::vector<std::string> lines = while_waiting([] {
        EXPECT_TRUE(wxt::choose(results(), "Statistics>Summaries and tables>Correlations"));
        then_type();
    });
    expect_below_the_prompt(lines, "(obs=5)");
}

TEST_F(DesktopDetails, ANoteAddedInTheNotesDialogIsReportedBelowThePrompt) {
    for (const char* l : {"drop _all", "set obs 2", "generate x = _n"}) wxt::command(l);
    QTableView* table = wxt::shown_table("Variables");
    ASSERT_NE(table, nullptr);
    bool typed = false;
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Define notes for Data"; },
                    [&typed](QWidget* w) {
                        QPushButton* add = nullptr;
                        QPushButton* close = nullptr;
                        for (QPushButton* b : w->findChildren<QPushButton*>()) {
                            if (b->text() == "Add") add = b;
                            if (b->text() == "Close") close = b;
                        }
                        ASSERT_NE(add, nullptr);
                        ASSERT_NE(close, nullptr);
                        wxt::x_click(add, QPoint(add->width() / 2, add->height() / 2));
                        wxt::x_type("hello there");
                        wxt::x_return();
                        typed = true;
                        wxt::x_click(close, QPoint(close->width() / 2, close->height() / 2));
                        then_type();
                    });
    const std::vector<std::string> lines = while_waiting([table] {
        EXPECT_TRUE(wxt::choose_from_context_menu(table->viewport(), QPoint(20, 8), "Define Notes for Data..."));
    });
    EXPECT_TRUE(typed);
    expect_below_the_prompt(lines, "- note 1 for '_dta' added: \"hello there\"");
}

// The frame a graph window is made with is the last one's: drawn, closed and drawn again, the
// window keeps its size (it grew by a few pixels at every creation).
TEST_F(DesktopDetails, AGraphWindowMadeAgainKeepsItsSize) {
    std::optional<QRect> first;
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        shell::GraphWindowController* c =
            wxt::draw_graph({"drop _all", "set obs 5", "generate x = _n", "generate y = x * x", "graph7 y x"});
        ASSERT_NE(c, nullptr);
        QWidget* top = wxt::widget_of(c->window());
        wxt::settle(300);
        const QRect g = top->geometry();
        if (i == 1) first = g;   // the first one takes the graph's shape; from then on it holds
        if (i > 1) {
            EXPECT_EQ(g.size(), first->size());
        }
        wxt::close_box(top);
        wxt::settle(100);
    }
}

TEST_F(DesktopDetails, TheDoFileEditorsSavePanelHasItsOwnTitle) {
    wxt::command("doedit");
    ASSERT_TRUE(wxt::wait_for([] { return !shell::doedit_documents().empty(); }));
    shell::doeditdocdf* d = shell::doedit_documents().back();
    auto* editor = static_cast<QWidget*>(winsys::qt_widget_of(shell::doedit_textview(d)));
    ASSERT_TRUE(wxt::wait_for([editor] { return editor->isVisible(); }));
    std::string title;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [&title](QWidget* w) {
                        title = w->windowTitle().toStdString();
                        wxt::x_key(0xff1b, false);   // Escape
                    });
    wxt::x_click(editor, QPoint(20, 10));
    wxt::x_type("display 1");
    wxt::x_key('s', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(wxt::wait_for([&title] { return !title.empty(); }, 5000));
    EXPECT_EQ(title, "Save Do-file");
    wxt::settle(100);
    // Closed without saving what was typed.
    wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                    [](QWidget* w) {
                        for (QAbstractButton* b : static_cast<QMessageBox*>(w)->buttons())
                            if (b->text() == "Don't Save") wxt::x_click(b, QPoint(b->width() / 2, b->height() / 2));
                    });
    wxt::close_box(editor->window());
    EXPECT_TRUE(wxt::wait_for([d] {
        for (shell::doeditdocdf* e : shell::doedit_documents())
            if (e == d) return false;
        return true;
    }));
}

// The Review window stands at the screen's left edge, narrower than a file panel: its Save
// All... panel is not pushed into the screen's corner, and lies wholly on the screen.
TEST_F(DesktopDetails, TheReviewWindowsSavePanelStandsClearOfTheScreensCorner) {
    wxt::command("display 1");
    QTableView* table = wxt::shown_table("Review");
    ASSERT_NE(table, nullptr);
    QRect where;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [&where](QWidget* w) {
                        wxt::settle(200);
                        where = w->frameGeometry();
                        wxt::x_key(0xff1b, false);
                    });
    ASSERT_TRUE(wxt::choose_from_context_menu(table->viewport(), QPoint(20, 8), "Save All..."));
    ASSERT_TRUE(wxt::wait_for([&where] { return !where.isNull(); }, 5000));
    const QRect screen = table->window()->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(where)) << "on the screen";
    EXPECT_GT(where.left(), screen.left()) << "not in the corner";
    EXPECT_GT(where.top(), screen.top()) << "not in the corner";
}

// No scheme file is installed: the pop-up shows the scheme in force (the built-in default that
// set scheme and c(scheme) report), selected.
TEST_F(DesktopDetails, TheGraphPreferencesSchemePopUpShowsTheSchemeInForce) {
    shell::GraphWindowController* c =
        wxt::draw_graph({"drop _all", "set obs 5", "generate x = _n", "graph7 x x"});
    ASSERT_NE(c, nullptr);
    const std::string now = [] {
        for (const std::string& l : wxt::command("display c(scheme)"))
            if (!l.empty() && l[0] != '.') return trimmed(l);
        return std::string();
    }();
    ASSERT_FALSE(now.empty());
    QStringList items;
    QString shown;
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Preferences"; },
                    [&](QWidget*) {
                        shell::PanelWindow* p = shell::panel_window("prefs");
                        ASSERT_NE(p, nullptr);
                        winsys::Control* ctl = p->find("windowScheme");
                        ASSERT_NE(ctl, nullptr);
                        auto* box = static_cast<QComboBox*>(winsys::qt_widget_of(ctl));
                        ASSERT_NE(box, nullptr);
                        for (int i = 0; i < box->count(); i++) items << box->itemText(i);
                        shown = box->currentText();
                        wxt::x_key(0xff1b, false);
                    });
    QWidget* canvas = static_cast<QWidget*>(winsys::qt_widget_of(c->view()->canvas()));
    ASSERT_TRUE(wxt::choose_from_context_menu(canvas, QPoint(40, 40), "Preferences..."));
    ASSERT_TRUE(wxt::wait_for([&items] { return !items.isEmpty(); }, 5000)) << "the pop-up is empty";
    EXPECT_TRUE(items.contains(QString::fromStdString(now))) << items.join(",").toStdString();
    EXPECT_EQ(shown.toStdString(), now);
    wxt::settle(200);
    if (QWidget* w = wxt::top_titled("Preferences"); w && w->isVisible()) wxt::close_box(w);
}

// Printing with no printing system writes the pages to the PDF file the panel names, on the
// paper of the locale: A4 for most, Letter for the United States and Canada (installed or not:
// this machine may have no locale but C). Page sizes as poppler reads them.
TEST_F(DesktopDetails, PrintingWithoutAPrintingSystemTakesTheLocalesPaper) {
    if (std::system("command -v pdfinfo > /dev/null") != 0) GTEST_SKIP() << "pdfinfo is not installed";
    shell::GraphWindowController* c =
        wxt::draw_graph({"drop _all", "set obs 5", "generate x = _n", "graph7 x x"});
    ASSERT_NE(c, nullptr);
    const char* was_all = std::getenv("LC_ALL");
    const std::string saved_all = was_all ? was_all : "";
    const char* was_paper = std::getenv("LC_PAPER");
    const std::string saved_paper = was_paper ? was_paper : "";
    ::unsetenv("LC_ALL");
    struct {
        const char* locale;
        const char* what;   // where the job starts
        const char* page;   // pdfinfo's page size
    } cases[] = {{"de_DE.UTF-8", "graph", "595.276 x 841.89 pts (A4)"},
                 {"en_US.UTF-8", "graph", "612 x 792 pts (letter)"},
                 {"fr_CA.UTF-8", "results", "612 x 792 pts (letter)"},
                 {"C", "results", "595.276 x 841.89 pts (A4)"}};
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.locale);
        ::setenv("LC_PAPER", k.locale, 1);
        const std::string out = wxt::workdir() + "/paper" + std::to_string(n++) + ".pdf";
        bool answered = false;
        wxt::answer_file_panel(out, &answered);
        // The Results window's print panel (its headers and output settings) comes first.
        if (std::string(k.what) == "results")
            wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Print" && !qobject_cast<QFileDialog*>(w); },
                            [](QWidget* w) {
                                for (QPushButton* b : w->findChildren<QPushButton*>())
                                    if (b->text() == "Print...") wxt::x_click(b, QPoint(b->width() / 2, b->height() / 2));
                            });
        if (std::string(k.what) == "graph") {
            QWidget* top = wxt::widget_of(c->window());
            wxt::x_click(top, QPoint(60, 90));
            ASSERT_TRUE(wxt::choose(top, "File>Print Window..."));
        } else {
            // A point of the Results window that no graph window covers.
            wxt::x_click(results(), QPoint(results()->width() - 40, results()->height() - 40));
            ASSERT_TRUE(wxt::choose(results(), "File>Print Window..."));
        }
        ASSERT_TRUE(wxt::wait_for([&answered] { return answered; }, 8000));
        ASSERT_TRUE(wxt::wait_for([out] { return testkit::filled(out); }, 8000)) << out << " was not written";
        const std::string info = testkit::run_program({"pdfinfo", out}).out;
        EXPECT_NE(info.find(k.page), std::string::npos) << info;
    }
    if (was_all) ::setenv("LC_ALL", saved_all.c_str(), 1);
    if (was_paper) ::setenv("LC_PAPER", saved_paper.c_str(), 1);
    else ::unsetenv("LC_PAPER");
}

}  // namespace
