// Viewer windows on a real display, used with the mouse and keys: the Window menu lists every
// Viewer open, however it was opened (help, a dialog's "?" button, New Viewer), and choosing an
// entry brings that Viewer forward; a Viewer closed leaves the menu. The find bar's field shows
// a phrase found nowhere in red, and in the field's own colour again once one is found. A page
// printed is laid out for the paper: a Viewer wider than the paper loses no text at the right
// edge, and accented letters print as shown, the rest of the page with them (the job's PDF read
// back with pdftotext); the Results window printed keeps its cells, a wide letter's two among
// them, and a line wider than the paper goes on in the next lines. A Viewer that opens at a stored size wider than the window its page was
// made in, from the Help menu's Dorir Command panel as from help typed, lays the page out at its
// own width. Under a window manager (DesktopViewerPages), a
// Viewer dragged narrower or wider by its frame lays its help page out again at its new width.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QTabBar>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QImage>
#include <QPalette>
#include <xcb/xcb.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/dlgrt.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/kernel/prefs.h"
#include "engine/output/kdm.h"
#include "engine/output/viewroute.h"
#include "shell/doedit.h"
#include "shell/findbar.h"
#include "shell/mainwindows.h"
#include "shell/panelwin.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"
#include "../unit/files.h"

using namespace dorir;

namespace {

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }

std::string plain(const QString& s) { return QString(s).remove('&').toStdString(); }

// The titles the Window menu's Viewer submenu lists between its fixed items, as the menu bar of
// a window shows them when opened with the mouse.
std::vector<std::string> listed_viewers(QWidget* top) {
    std::vector<std::string> out;
    // No window manager raises the window clicked: it comes to the front first.
    top->raise();
    wxt::settle(30);
    QMenu* window = wxt::open_menubar_menu(top, "Window");
    QAction* viewer = wxt::action_in(window, "Viewer");
    if (viewer && viewer->menu())
        for (QAction* a : viewer->menu()->actions())
            if (!a->isSeparator() && plain(a->text()).rfind("Viewer (", 0) == 0) out.push_back(plain(a->text()));
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
    wxt::settle(30);
    return out;
}

std::vector<QWidget*> viewer_tops() {
    std::vector<QWidget*> out;
    for (shell::ViewerWindowController* c : shell::ViewerWindowController::viewer_list()) out.push_back(wxt::widget_of(c->window()));
    return out;
}

class ViewerPages : public ::testing::Test {
protected:
    void TearDown() override {
        wxt::cancel_pending();
        wxt::take_keys();
        wxt::command("_dialog discard");
        wxt::command("window manage close viewer _all");
        wxt::command("drop _all");
    }
};

TEST_F(ViewerPages, TheWindowMenuListsEveryViewer) {
    wxt::command("drop _all");
    wxt::command("set obs 5");
    wxt::command("generate y = _n");
    ASSERT_NE(wxt::help_viewer("summarize"), nullptr);
    // The regression dialog's "?".
    results_top()->raise();
    wxt::settle(30);
    ASSERT_TRUE(wxt::choose(results_top(), "Statistics>Linear regression"));
    dialogs::dlgwindf* w = wxt::dialog_shown("regress_dlg");
    ASSERT_NE(w, nullptr);
    QWidget* help = wxt::dialog_control(w, "hlp1");
    ASSERT_NE(help, nullptr);
    wxt::x_click(help, help->rect().center());
    ASSERT_TRUE(wxt::wait_for([] { return shell::ViewerWindowController::viewer_list().size() == 2; }));
    wxt::close_box(wxt::widget_of(w->window));
    ASSERT_TRUE(wxt::wait_for([] { return dialogs::window_of(dlg_topobject("regress_dlg")) == nullptr; }));
    // Window > Viewer > New Viewer.
    results_top()->raise();
    wxt::settle(30);
    ASSERT_TRUE(wxt::choose(results_top(), "Window>Viewer>New Viewer"));
    ASSERT_TRUE(wxt::wait_for([] { return shell::ViewerWindowController::viewer_list().size() == 3; }));
    const std::vector<std::string> all = {"Viewer (#1) [help summarize]", "Viewer (#2) [help regress]",
                                          "Viewer (#3) [help viewer]"};
    // Each window's menu bar lists the three, in the order they were opened, at once: no
    // command has run since.
    EXPECT_EQ(listed_viewers(results_top()), all);
    for (QWidget* t : viewer_tops()) EXPECT_EQ(listed_viewers(t), all) << t->windowTitle().toStdString();
    // Each entry brings its Viewer forward.
    for (const std::string& title : all) {
        SCOPED_TRACE(title);
        results_top()->raise();
        results_top()->activateWindow();
        wxt::settle(50);
        ASSERT_TRUE(wxt::choose(results_top(), "Window>Viewer>" + title));
        EXPECT_TRUE(wxt::wait_for([&title] {
            QWidget* a = QApplication::activeWindow();
            return a && a->windowTitle().toStdString() == title;
        })) << "active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
        EXPECT_EQ(wxt::x_title(QApplication::activeWindow()).find("\"" + title + "\""), 0u);
    }
    // A Viewer closed by its close box leaves the menu.
    QWidget* second = wxt::top_titled(all[1]);
    ASSERT_NE(second, nullptr);
    wxt::close_box(second);
    ASSERT_TRUE(wxt::wait_for([] { return shell::ViewerWindowController::viewer_list().size() == 2; }));
    EXPECT_EQ(listed_viewers(results_top()), (std::vector<std::string>{all[0], all[2]}));
    // A page shown in a Viewer retitles its entry in place.
    wxt::command("help describe");
    EXPECT_EQ(listed_viewers(results_top()), (std::vector<std::string>{all[0], "Viewer (#3) [help describe]"}));
}

// The do-file editors' list of the Window menu follows the same way: one opened from the menu
// is listed at once, and goes when it closes.
TEST_F(ViewerPages, TheWindowMenuListsADoFileEditorOpenedFromIt) {
    auto editors = [] {
        std::vector<std::string> out;
        results_top()->raise();
        wxt::settle(30);
        QAction* d = wxt::action_in(wxt::open_menubar_menu(results_top(), "Window"), "Do-file Editor");
        if (d && d->menu())
            for (QAction* a : d->menu()->actions())
                if (!a->isSeparator() && plain(a->text()) != "New Do-file Editor") out.push_back(plain(a->text()));
        while (QWidget* p = QApplication::activePopupWidget()) p->close();
        wxt::settle(30);
        return out;
    };
    const size_t before = shell::doedit_documents().size();
    ASSERT_TRUE(wxt::choose(results_top(), "Window>Do-file Editor>New Do-file Editor"));
    ASSERT_TRUE(wxt::wait_for([before] { return shell::doedit_documents().size() == before + 1; }));
    winsys::Window* w = shell::doedit_window(shell::doedit_documents().front());
    ASSERT_NE(w, nullptr);
    const std::string title = w->title();
    wxt::settle(100);
    std::vector<std::string> listed = editors();
    EXPECT_NE(std::find(listed.begin(), listed.end(), title), listed.end()) << title << " is not listed";
    wxt::close_box(wxt::widget_of(w));
    ASSERT_TRUE(wxt::wait_for([before] { return shell::doedit_documents().size() == before; }));
    listed = editors();
    EXPECT_EQ(std::find(listed.begin(), listed.end(), title), listed.end()) << title << " is still listed";
}

// ---- the find bar ----------------------------------------------------------------------------

// Pixels of the widget, as the X server shows its window, that are clearly red, and that are
// dark (text in black or the desktop's own dark text colour; the caret is dark too).
std::pair<int, int> red_and_dark(QWidget* w) {
    const QImage shot = wxt::screenshot(w->window());
    const QPoint o = w->mapTo(w->window(), QPoint(0, 0));
    int red = 0, dark = 0;
    for (int y = 2; y < w->height() - 2; y++)
        for (int x = 2; x < w->width() - 2; x++) {
            const QColor c = shot.pixelColor(o.x() + x, o.y() + y);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) red++;
            if (c.red() < 80 && c.green() < 80 && c.blue() < 80) dark++;
        }
    return {red, dark};
}

TEST_F(ViewerPages, TheFindFieldTurnsRedWhenThePhraseIsNowhere) {
    shell::ViewerWindowController* v = wxt::help_viewer("summarize");
    ASSERT_NE(v, nullptr);
    QWidget* top = wxt::widget_of(v->window());
    top->raise();
    auto* find = static_cast<QWidget*>(winsys::qt_widget_of(v->control("Find")));
    ASSERT_NE(find, nullptr);
    wxt::x_click(find, find->rect().center());
    ASSERT_TRUE(v->findShown());
    auto* field = static_cast<QLineEdit*>(winsys::qt_widget_of(v->findBar()->field()));
    ASSERT_TRUE(wxt::wait_for([field] { return field->isVisible() && field->hasFocus(); }));
    const QColor own = field->palette().color(QPalette::Text);
    struct stepdf {
        const char* typed;
        bool red;
    } steps[] = {{"mean", false}, {"zzq", true}, {"summ", false}};
    for (const stepdf& s : steps) {
        SCOPED_TRACE(s.typed);
        wxt::x_key('a', true, wxt::XMOD_CTRL);   // the field's text selected: typing replaces it
        wxt::x_type(s.typed);
        wxt::settle(50);
        ASSERT_EQ(field->text().toStdString(), s.typed);
        EXPECT_EQ(v->view()->status(0), s.red ? "Phrase not found" : "");
        const QColor now = field->palette().color(QPalette::Text);
        const auto [red, dark] = red_and_dark(field);
        if (s.red) {
            EXPECT_EQ(now, QColor(255, 0, 0));
            EXPECT_GT(red, 20) << "the phrase is not drawn in red";
            EXPECT_LT(dark, 20) << "the phrase is drawn dark";   // the caret alone
        } else {
            EXPECT_EQ(now, own) << "not in the field's own colour";
            EXPECT_EQ(red, 0) << "the phrase is still drawn in red";
            EXPECT_GT(dark, 20) << "the phrase is not drawn in the field's colour";
        }
    }
    wxt::x_key(0xff1b);   // Escape closes the bar
    EXPECT_FALSE(v->findShown());
}

// The page's lines as the record holds them.
std::vector<std::string> page_lines(wininfodf* wi) {
    std::vector<std::string> out;
    for (int n = 1; n <= wi->lastline; n++)
        if (const tpldf* l = wi_findline(wi, n)) out.emplace_back(tpl_text(l), size_t(tpl_textlen(l)));
    return out;
}
size_t widest(const std::vector<std::string>& lines) {
    size_t w = 0;
    for (const std::string& l : lines) w = std::max(w, l.size());
    return w;
}

// The words of the page's lines, in order.
std::vector<std::string> words(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        size_t at = 0;
        while ((at = l.find_first_not_of(' ', at)) != std::string::npos) {
            const size_t end = l.find(' ', at);
            out.push_back(l.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end;
        }
    }
    return out;
}

// ---- printing a page --------------------------------------------------------------------------

// Whether want's words appear in have's, in the same order (others may stand between them: the
// pages' headers and footers). Words of line-drawing characters alone are drawn as lines on
// paper, and no text is read back for them.
bool in_order(const std::vector<std::string>& want, const std::vector<std::string>& have, std::string* missing) {
    size_t at = 0;
    for (const std::string& w : want) {
        if (w.find_first_not_of("-|+") == std::string::npos) continue;
        while (at < have.size() && have[at] != w) at++;
        if (at == have.size()) {
            *missing = w;
            return false;
        }
        at++;
    }
    return true;
}

// The text of a PDF file as pdftotext reads it, its lines as they stand on the pages.
std::vector<std::string> pdf_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream text(testkit::run_program({"pdftotext", "-layout", path, "-"}).out);
    for (std::string l; std::getline(text, l);) {
        while (!l.empty() && l.back() == '\f') l.pop_back();
        for (char& c : l)
            if (c == '\f') c = ' ';
        lines.push_back(l);
    }
    return lines;
}
std::vector<std::string> pdf_words(const std::string& path) { return words(pdf_lines(path)); }

// A print started by start (a click or a menu item), the print panel's Print... (a font size
// chosen from the list of its output settings first, unless it is ""), and the PDF file; the
// file once written.
bool print_to(const std::function<void()>& start, const std::string& out, const std::string& size = "") {
    bool answered = false, options = false;
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Print" && !qobject_cast<QFileDialog*>(w); },
                    [&options, size](QWidget* w) {
                        if (!size.empty()) {
                            shell::PanelWindow* p = shell::panel_window("print");
                            ASSERT_NE(p, nullptr);
                            auto* tabs = static_cast<QWidget*>(winsys::qt_widget_of(p->find("accessories")))->findChild<QTabBar*>();
                            ASSERT_NE(tabs, nullptr);
                            wxt::x_click(tabs, tabs->tabRect(1).center());
                            auto* box = qobject_cast<QComboBox*>(static_cast<QWidget*>(winsys::qt_widget_of(p->find("fontsize"))));
                            ASSERT_NE(box, nullptr);
                            wxt::x_click(box, QPoint(box->width() - 8, box->height() / 2));
                            QListView* list = box->findChild<QListView*>();
                            ASSERT_TRUE(wxt::wait_for([list] { return list && list->isVisible(); }));
                            const int row = box->findText(QString::fromStdString(size));
                            ASSERT_GE(row, 0);
                            wxt::x_click(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
                            ASSERT_TRUE(wxt::wait_for([list] { return !list->isVisible(); }));
                            EXPECT_EQ(box->currentText().toStdString(), size);
                        }
                        options = true;
                        for (QPushButton* b : w->findChildren<QPushButton*>())
                            if (b->text() == "Print...") wxt::x_click(b, b->rect().center());
                    });
    wxt::answer_file_panel(out, &answered);
    start();
    if (!wxt::wait_for([&answered] { return answered; }, 8000)) return false;
    return wxt::wait_for([out] { return testkit::filled(out); }, 8000) && options;
}

// The Viewer's Print button, clicked: print_to.
bool print_viewer_to(shell::ViewerWindowController* v, const std::string& out, const std::string& size = "") {
    auto* print = static_cast<QWidget*>(winsys::qt_widget_of(v->control("Print")));
    if (!print) return false;
    return print_to(
        [v, print] {
            wxt::widget_of(v->window())->raise();
            wxt::settle(30);
            wxt::x_click(print, print->rect().center());
        },
        out, size);
}

// The Results window printed from its File menu: print_to.
bool print_results_to(const std::string& out) {
    return print_to(
        [] {
            results_top()->raise();
            wxt::settle(30);
            ASSERT_TRUE(wxt::choose(results_top(), "File>Print>Results..."));
        },
        out);
}

// The text of a PDF's pages joined in one line, one blank between words.
std::string pdf_joined(const std::string& path) {
    std::string joined;
    for (const std::string& w : pdf_words(path)) joined += w + " ";
    return joined;
}

// Accented letters print as the windows show them, and the page goes on after them to its
// footer: a help page printed from its Viewer, and the Results window printed from its File
// menu.
TEST_F(ViewerPages, AccentedLettersPrintAsShownAndThePageGoesOn) {
    if (std::system("command -v pdftotext > /dev/null") != 0) GTEST_SKIP() << "pdftotext is not installed";
    shell::ViewerWindowController* v = wxt::help_viewer("oneway");
    ASSERT_NE(v, nullptr);
    const std::string help = wxt::workdir() + "/accented-help.pdf";
    ASSERT_TRUE(print_viewer_to(v, help));
    const std::string page = pdf_joined(help);
    for (const char* want : {"scheffe Scheff\u00e9 multiple comparisons.", "sidak Sid\u00e1k multiple comparisons.", "Page 1"})
        EXPECT_NE(page.find(want), std::string::npos) << want << " is not on the page: " << page;

    wxt::command("display \"Scheff{c e'} and Cram{c e'}r, then the rest\"");
    const std::string results = wxt::workdir() + "/accented-results.pdf";
    ASSERT_TRUE(print_results_to(results));
    const std::string printed = pdf_joined(results);
    for (const char* want : {"Scheff\u00e9 and Cram\u00e9r, then the rest", "Page"})
        EXPECT_NE(printed.find(want), std::string::npos) << want << " is not on the page: " << printed;
}

// The words of a PDF's pages with their boxes, as pdftotext -bbox reads them.
struct pdfworddf {
    double pagewidth, x0, x1;
    std::string text;
};
std::vector<pdfworddf> pdf_boxes(const std::string& path) {
    std::vector<pdfworddf> out;
    const std::string xml = testkit::run_program({"pdftotext", "-enc", "UTF-8", "-bbox", path, "-"}).out;
    double width = 0;
    for (size_t at = 0; (at = xml.find('<', at)) != std::string::npos; at++) {
        double a, b, c, d;
        int n = 0;
        if (std::sscanf(xml.c_str() + at, "<page width=\"%lf\"", &width) == 1) continue;
        if (std::sscanf(xml.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%n", &a, &b, &c, &d, &n) == 4 && n > 0) {
            const size_t end = xml.find('<', at + static_cast<size_t>(n));
            out.push_back({width, a, c, xml.substr(at + static_cast<size_t>(n), end - at - static_cast<size_t>(n))});
        }
    }
    return out;
}

// The Results window printed from its File menu keeps the window's cells: labels of wide
// letters end where those of Latin letters do (within the half cell a wide glyph leaves of its
// two), and a line wider than the paper goes on in the next lines, its end on the page.
TEST_F(ViewerPages, WideLettersAndLongLinesPrintWithinTheirCells) {
    if (std::system("command -v pdftotext > /dev/null") != 0) GTEST_SKIP() << "pdftotext is not installed";
    // A do-file's lines, as a user's editor wrote them in UTF-8.
    std::ofstream(wxt::workdir() + "/wide.do") << "drop _all\n"
                                                  "set obs 4\n"
                                                  "generate str18 ville = \"\u6771\u4eac\" in 1\n"
                                                  "replace ville = \"Gen\u00e8ve\" in 2\n"
                                                  "replace ville = \"\u540d\u53e4\u5c4b\u5e02\" in 3\n"
                                                  "replace ville = \"Paris\" in 4\n"
                                                  "tabulate ville\n"
                                                  "set linesize 140\n"
                                                  "display \"d\u00e9but-\" _dup(110) \"x\" \"-fin\"\n"
                                                  "set linesize 80\n";
    wxt::command("do wide.do");
    const std::string out = wxt::workdir() + "/wide-results.pdf";
    ASSERT_TRUE(print_results_to(out));
    const std::vector<pdfworddf> boxes = pdf_boxes(out);
    auto last = [&boxes](const std::string& w) {
        const pdfworddf* found = nullptr;
        for (const pdfworddf& b : boxes)
            if (b.text == w) found = &b;
        return found;
    };
    const pdfworddf* paris = last("Paris");
    ASSERT_NE(paris, nullptr);
    const double cell = (paris->x1 - paris->x0) / 5;
    for (const char* label : {"Gen\u00e8ve", "\u6771\u4eac", "\u540d\u53e4\u5c4b\u5e02"}) {
        const pdfworddf* b = last(label);
        ASSERT_NE(b, nullptr) << label;
        EXPECT_NEAR(b->x1, paris->x1, cell / 2) << label;
    }
    std::string joined;
    for (const pdfworddf& b : boxes) {
        EXPECT_LE(b.x1, b.pagewidth) << b.text << " runs past the page's right edge";
        joined += b.text;
    }
    EXPECT_NE(joined.find("d\u00e9but-" + std::string(110, 'x') + "-fin"), std::string::npos) << joined;
}

TEST_F(ViewerPages, APagePrintedFromAWideViewerKeepsItsRightEdge) {
    if (std::system("command -v pdftotext > /dev/null") != 0) GTEST_SKIP() << "pdftotext is not installed";
    shell::ViewerWindowController* v = wxt::help_viewer("summarize");
    ASSERT_NE(v, nullptr);
    QWidget* top = wxt::widget_of(v->window());
    wininfodf* wi = v->view()->winInfo();
    const std::vector<std::string> all = words(page_lines(wi));
    // Wider than the paper's lines (about 84 characters of 9 points on A4 or Letter, within the
    // margins): the page is laid out at the window's width.
    top->resize(1000, top->height());
    ASSERT_TRUE(wxt::wait_for([wi] { return wi->cols > 120 && wi->pagecols == wi->cols && !clicksysbusy; }, 3000));
    ASSERT_GT(widest(page_lines(wi)), 110u);
    const std::string out = wxt::workdir() + "/wide-viewer.pdf";
    ASSERT_TRUE(print_viewer_to(v, out));
    const std::vector<std::string> printed = pdf_words(out);
    std::string missing;
    EXPECT_TRUE(in_order(all, printed, &missing)) << "the printed page lacks \"" << missing << "\"";
    // The first line of the description as a reader finds it on paper.
    const std::string joined = pdf_joined(out);
    EXPECT_NE(joined.find("maximum of each variable, and stores those of the last variable in r()."), std::string::npos)
        << joined.substr(0, 600);
    // The Viewer's own page is as it was.
    EXPECT_GT(widest(page_lines(wi)), 110u);
    EXPECT_EQ(wi->pagecols, wi->cols);

    // In 18 points, chosen from the print panel's list: the page is laid out for the fewer
    // characters a line of the paper holds (about 43 within the margins).
    const std::string big = wxt::workdir() + "/big-viewer.pdf";
    ASSERT_TRUE(print_viewer_to(v, big, "18"));
    prefsavenint("kdmlprn", "fontsize", 9);
    EXPECT_TRUE(in_order(all, pdf_words(big), &missing)) << "the printed page lacks \"" << missing << "\"";
    size_t longest = 0;
    for (const std::string& l : pdf_lines(big)) {
        const size_t a = l.find_first_not_of(' ');
        if (a != std::string::npos) longest = std::max(longest, l.size() - a);
    }
    EXPECT_GT(longest, 30u);
    EXPECT_LT(longest, 46u) << "the lines are not those of 18 points";
}

// ---- a Viewer opened at its stored size ------------------------------------------------------

// The Dorir Command panel of the Help menu answered with a command's name and Return, typed as
// a user types them: the Viewer that shows its help (null when none came).
shell::ViewerWindowController* help_through_the_menu(const std::string& name) {
    bool answered = false;
    wxt::when_shown([](QWidget* w) { return w->windowTitle().toStdString() == "Dorir Command"; },
                    [&answered, name](QWidget* w) {
                        auto* field = w->findChild<QLineEdit*>();
                        if (!field || !wxt::wait_for([field] { return field->hasFocus(); }, 2000)) return;
                        wxt::x_type(name);
                        wxt::x_return(false);
                        answered = true;
                    });
    results_top()->raise();
    wxt::settle(30);
    EXPECT_TRUE(wxt::choose(results_top(), "Help>Dorir Command..."));
    const bool came = wxt::wait_for([&answered] { return answered && !shell::ViewerWindowController::viewer_list().empty(); });
    wxt::cancel_pending();
    return came ? shell::ViewerWindowController::viewer_list().front() : nullptr;
}

// A Viewer that opens at the size a Viewer was last given (its stored frame, wider than the new
// hidden window the page is made in) lays its page out at its own width, whether the help was
// asked for from the Help menu's Dorir Command panel or typed in the Command window: its widest
// line stands near the window's right edge without Refresh, and the Viewer's columns are those
// the page was laid out for.
TEST_F(ViewerPages, AViewerOpenedAtItsStoredSizeLaysThePageOutAtItsWidth) {
    shell::ViewerWindowController* first = wxt::help_viewer("summarize");
    ASSERT_NE(first, nullptr);
    QWidget* top = wxt::widget_of(first->window());
    const QSize was = top->size();
    top->resize(950, was.height());
    wininfodf* wi = first->view()->winInfo();
    ASSERT_TRUE(wxt::wait_for([wi] { return wi->cols > 120 && wi->pagecols == wi->cols && !clicksysbusy; }));
    wxt::close_box(top);
    ASSERT_TRUE(wxt::wait_for([] { return shell::ViewerWindowController::viewer_list().empty(); }));

    struct waydf {
        const char* how;
        std::function<shell::ViewerWindowController*()> open;
    } const ways[] = {{"Help>Dorir Command...", [] { return help_through_the_menu("summarize"); }},
                      {"help typed", [] { return wxt::help_viewer("summarize"); }}};
    for (const waydf& w : ways) {
        SCOPED_TRACE(w.how);
        shell::ViewerWindowController* v = w.open();
        ASSERT_NE(v, nullptr);
        QWidget* shown = wxt::widget_of(v->window());
        wininfodf* page = v->view()->winInfo();
        EXPECT_GE(shown->width(), 940) << "the Viewer did not open at its stored size";
        // However the window system hands out the window's size, the page follows it.
        EXPECT_TRUE(wxt::wait_for([page] { return page->cols > 120 && page->pagecols == page->cols && !clicksysbusy; }))
            << "columns " << page->cols << ", the page's " << page->pagecols;
        const size_t wide = widest(page_lines(page));
        const int canvas = wxt::text_canvas(v)->width();
        EXPECT_GT(static_cast<int>(wide) * page->charwidth, canvas - 12 * page->charwidth)
            << "the widest line, " << wide << " characters, stops short of the window's " << canvas << " pixels";
        EXPECT_LE(static_cast<int>(wide), page->cols);
        wxt::close_box(shown);
        ASSERT_TRUE(wxt::wait_for([] { return shell::ViewerWindowController::viewer_list().empty(); }));
    }
    // The next Viewer opens at the size the others had.
    shell::ViewerWindowController* last = wxt::help_viewer("summarize");
    ASSERT_NE(last, nullptr);
    wxt::widget_of(last->window())->resize(was);
    wxt::settle(200);
}

// ---- a Viewer resized under a window manager ----------------------------------------------------

// The X server as an outside client sees it: the window manager's frame around a window (the
// child of the root window that holds it) and where a window lies on the screen.
xcb_connection_t* xc() { return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }
xcb_window_t frame_of(xcb_window_t w) {
    for (;;) {
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(xc(), xcb_query_tree(xc(), w), nullptr);
        if (!t) return w;
        const xcb_window_t p = t->parent, r = t->root;
        std::free(t);
        if (p == r || p == 0) return w;
        w = p;
    }
}
QRect on_screen(xcb_window_t w) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(xc())).data->root;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(xc(), xcb_get_geometry(xc(), w), nullptr);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(xc(), xcb_translate_coordinates(xc(), w, root, 0, 0), nullptr);
    QRect r = g && t ? QRect(t->dst_x, t->dst_y, g->width, g->height) : QRect();
    std::free(g);
    std::free(t);
    return r;
}
bool wm_running() {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(xc())).data->root;
    const char* name = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(xc(), xcb_intern_atom(xc(), 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!a) return false;
    xcb_get_property_reply_t* r = xcb_get_property_reply(xc(), xcb_get_property(xc(), 0, root, a->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool there = r && xcb_get_property_value_length(r) == 4;
    std::free(a);
    std::free(r);
    return there;
}

// The pointer at a point of the screen.
void move_to(QPoint screen) {
    QWidget* any = results_top();
    wxt::x_move(any, any->mapFromGlobal(screen));
}

// The window's frame dragged by its lower right corner, by dx, dy, with the mouse, in steps as
// a hand moves it; the window's size once the window manager and the program have settled.
QSize drag_corner(QWidget* top, int dx, int dy) {
    const QRect f = on_screen(frame_of(static_cast<xcb_window_t>(top->winId())));
    const QPoint from(f.right() - 2, f.bottom() - 2);
    move_to(from);
    wxt::x_press();
    for (int i = 1; i <= 8; i++) move_to(from + QPoint(dx * i / 8, dy * i / 8));
    wxt::x_release();
    wxt::settle(400);
    return top->size();
}

class DesktopViewerPages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(wxt::wait_for(wm_running, 5000)) << "the suite runs under a window manager"; }
    void TearDown() override { wxt::command("window manage close viewer _all"); }
};

// A help page in a Viewer dragged wider, narrower and wider again: each time the page is laid
// out for the window's columns, its lines no wider than the view and its words all there.
TEST_F(DesktopViewerPages, ADraggedViewerLaysItsPageOutAgain) {
    shell::ViewerWindowController* v = wxt::help_viewer("summarize");
    ASSERT_NE(v, nullptr);
    QWidget* top = wxt::widget_of(v->window());
    wininfodf* wi = v->view()->winInfo();
    top->raise();
    top->activateWindow();
    wxt::settle(300);
    const std::vector<std::string> all = words(page_lines(wi));
    ASSERT_GT(all.size(), 100u);
    const size_t first = widest(page_lines(wi));
    struct stepdf {
        const char* what;
        int dx;
    } steps[] = {{"wider", 320}, {"narrower", -480}, {"wider again", 240}};
    int was = wi->cols;
    for (const stepdf& s : steps) {
        SCOPED_TRACE(s.what);
        const QSize size = drag_corner(top, s.dx, 0);
        ASSERT_TRUE(s.dx > 0 ? wi->cols > was + 10 : wi->cols < was - 10)
            << "the window manager did not resize it: " << size.width() << "x" << size.height() << ", " << wi->cols << " columns";
        ASSERT_TRUE(wxt::wait_for([wi] { return wi->pagecols == wi->cols && !clicksysbusy; }, 3000))
            << "the page was not laid out again: " << wi->pagecols << " for " << wi->cols << " columns";
        wxt::settle(100);
        const std::vector<std::string> lines = page_lines(wi);
        EXPECT_LT(widest(lines), size_t(wi->cols)) << "a line runs past the view's right edge";
        EXPECT_LE(size_t(v->view()->numCols()), size_t(wi->cols));
        if (s.dx > 0) {
            EXPECT_GT(widest(lines), first) << "the lines keep their old width";
        }
        EXPECT_EQ(words(lines), all) << "the page lost or changed words";
        was = wi->cols;
    }
}

}  // namespace
