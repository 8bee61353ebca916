// Controls that led nowhere or kept what they should not, each used with real input: the User
// menu's empty submenus show disabled until something is put into them; Tools > More is on only
// while output waits at --more--; the one-line panels of the Help menu open with the remembered
// text selected, so that what is typed replaces it; the regression dialog's last observation
// follows the data in memory unless the user set it; a Viewer opened on a log from the toolbar
// names the file in its title without the compound quotes, as the Review window names a
// do-file editor's Do, and the panel's Browse lists the kinds of file the view command shows;
// the Translate dialog's names can be chosen with Browse; the words CD and DISKETTE of the net
// command open a folder chooser and stand for the folder chosen there.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/dlgrt.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/wxhooks.h"
#include "shell/doedit.h"
#include "shell/mainwindows.h"
#include "shell/panelwin.h"
#include "shell/toolbar.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;
using winsys::Control;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t KEY_ESCAPE = 0xff1b;

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }

void close_popups() {
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
    wxt::settle(20);
}

// A command typed and run; then the engine readies the windows for its next line, as it does
// before it waits for one (the menus are published anew).
void command(const std::string& line) {
    wxt::command(line);
    if (wxhooks.before_line) wxhooks.before_line();
}

// The enabled state of a menu's item as the open menu shows it (-1: no such item).
int shown_enabled(QWidget* top, const std::string& menu, const std::string& item) {
    QMenu* m = wxt::open_menubar_menu(top, menu);
    QAction* a = wxt::action_in(m, item);
    const int on = a ? (a->isEnabled() ? 1 : 0) : -1;
    close_popups();
    return on;
}

// ---- the User menu ---------------------------------------------------------------------------------

TEST(MenusUserSubmenus, ShowDisabledWhileEmptyAndOpenOnceFilled) {
    QWidget* top = results_top();
    // Nothing in them: they open onto nothing, so they cannot be opened.
    for (const char* sub : {"Data", "Graphics", "Statistics"}) EXPECT_EQ(shown_enabled(top, "User", sub), 0) << sub;
    // An item put into one: that one opens, and its item runs; the others stay off.
    command("window menu append item kvUserData \"Say it\" \"display 6*7\"");
    EXPECT_EQ(shown_enabled(top, "User", "Data"), 1);
    EXPECT_EQ(shown_enabled(top, "User", "Graphics"), 0);
    ASSERT_TRUE(wxt::choose(top, "User>Data>Say it"));
    wxt::run_queued_lines();
    bool said = false;
    for (const std::string& l : wxt::results_lines(4)) said = said || l.rfind("42", 0) == 0;
    EXPECT_TRUE(said) << "the item's command did not run";
    // A submenu a program makes is the same: off while empty, on once it holds an item.
    command("window menu append submenu kvUser \"Mine\"");
    EXPECT_EQ(shown_enabled(top, "User", "Mine"), 0);
    command("window menu append separator Mine");
    EXPECT_EQ(shown_enabled(top, "User", "Mine"), 0) << "a separator alone is nothing to choose";
    command("window menu append item Mine \"Again\" \"display 1\"");
    EXPECT_EQ(shown_enabled(top, "User", "Mine"), 1);
    // A submenu that holds only an empty submenu has nothing to choose either.
    command("window menu append submenu kvUserStatistics \"Deeper\"");
    EXPECT_EQ(shown_enabled(top, "User", "Statistics"), 0);
    command("window menu append item Deeper \"Deepest\" \"display 2\"");
    EXPECT_EQ(shown_enabled(top, "User", "Statistics"), 1);
    // Cleared, the three are empty and off again.
    command("window menu clear");
    for (const char* sub : {"Data", "Graphics", "Statistics"}) EXPECT_EQ(shown_enabled(top, "User", sub), 0) << sub;
    EXPECT_EQ(shown_enabled(top, "User", "Mine"), -1);
}

// ---- Tools > More ---------------------------------------------------------------------------------

TEST(MenusToolsMore, IsOnOnlyWhileOutputWaitsAtMore) {
    QWidget* top = results_top();
    EXPECT_EQ(shown_enabled(top, "Tools", "More"), 0) << "More is on with nothing waiting";
    // Output that pauses at --more--: each pause is answered by choosing Tools > More with the
    // mouse, which the menu offers then.
    wxt::command("set more on");
    wxt::command("set pagesize 12");
    int pauses = 0, offered = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // The toolbar's More button is on while the output waits.
        if (!shell::toolbar_controller()->button(11)->enabled || QApplication::activePopupWidget()) return;
        answer.stop();
        pauses++;
        if (shown_enabled(top, "Tools", "More") == 1) offered++;
        if (!wxt::choose(top, "Tools>More")) morebtnpush = 1;   // the pause is answered all the same
        answer.start(60);
    });
    answer.start(60);
    wxt::command("drop _all");
    wxt::command("set obs 40");
    wxt::command("generate line = _n");
    const std::vector<std::string> said = wxt::command("list line, noobs clean");
    answer.stop();
    wxt::command("set more off");
    EXPECT_GE(pauses, 2) << (said.empty() ? std::string("no output") : said.front() + " ... " + said.back());
    EXPECT_EQ(offered, pauses) << "More was off at a --more-- prompt";
    bool last = false;
    for (const std::string& l : wxt::results_lines(6)) last = last || l.find(" 40") != std::string::npos;
    EXPECT_TRUE(last) << "the output did not go on to its end";
    EXPECT_EQ(shown_enabled(top, "Tools", "More"), 0) << "More stays on after the output";
    wxt::command("drop _all");
}

// ---- the one-line panels ---------------------------------------------------------------------------

// The panel of that title opened by the menu item: the text its field shows selected, and the
// field after the words are typed; the panel is then answered with Return (ok) or Escape.
struct lookedup {
    std::string selected, typed;
    bool shown = false;
};
lookedup through_panel(const std::string& title, const std::string& item, const std::string& words, bool ok) {
    lookedup got;
    wxt::when_shown([title](QWidget* w) { return w->windowTitle().toStdString() == title; },
                    [&got, words, ok](QWidget* w) {
                        auto* field = w->findChild<QLineEdit*>();
                        if (!field) return;
                        got.shown = true;
                        wxt::wait_for([field] { return field->hasFocus(); }, 2000);
                        got.selected = field->selectedText().toStdString();
                        wxt::x_type(words);
                        got.typed = field->text().toStdString();
                        if (ok)
                            wxt::x_return(false);
                        else
                            wxt::x_key(KEY_ESCAPE, false);
                    });
    EXPECT_TRUE(wxt::choose(results_top(), item)) << item;
    wxt::wait_for([&got] { return got.shown; });
    wxt::cancel_pending();
    wxt::settle(50);
    return got;
}

void close_viewers() {
    while (!shell::ViewerWindowController::viewer_list().empty())
        wxt::close_box(wxt::widget_of(shell::ViewerWindowController::viewer_list().front()->window()));
}

TEST(WindowsLookupPanels, OpenWithTheRememberedTextSelected) {
    struct panelcase {
        const char* title;
        const char* item;
        const char* words;
    };
    const panelcase cases[] = {{"Keyword Search", "Help>Search...", "anova"},
                               {"Dorir Command", "Help>Dorir Command...", "regress"}};
    for (const panelcase& c : cases) {
        SCOPED_TRACE(c.title);
        const lookedup first = through_panel(c.title, c.item, c.words, true);
        ASSERT_TRUE(first.shown);
        EXPECT_EQ(first.typed, c.words);
        // Opened again: the last answer stands selected, and typing replaces it.
        const lookedup again = through_panel(c.title, c.item, c.words, false);
        ASSERT_TRUE(again.shown);
        EXPECT_EQ(again.selected, c.words) << "the remembered text is not selected";
        EXPECT_EQ(again.typed, c.words) << "the typing went after the remembered text";
        close_viewers();
    }
}

// ---- the regression dialog's range --------------------------------------------------------------

// The regression dialog opened from its menu: its window, shown.
dialogs::dlgwindf* open_regress() {
    wxt::command("window manage forward results");
    if (!wxt::choose(results_top(), "Statistics>Linear regression")) return nullptr;
    return wxt::dialog_shown("regress_dlg");
}

// A spinner's number as its field shows it.
std::string spinner_text(dialogs::dlgwindf* w, const std::string& name) {
    QWidget* c = wxt::dialog_control(w, name);
    auto* field = c ? c->findChild<QLineEdit*>() : nullptr;
    return field ? field->text().toStdString() : "(no spinner)";
}

void press(dialogs::dlgwindf* w, const std::string& name) {
    QWidget* b = wxt::dialog_control(w, name);
    ASSERT_NE(b, nullptr) << name;
    wxt::x_click(b, b->rect().center());
}

TEST(DialogsRegressRange, TheLastObservationFollowsTheDataUnlessTheUserSetIt) {
    wxt::command("drop _all");
    wxt::command("set obs 10");
    wxt::command("generate y = mod(7 * _n, 10)");
    wxt::command("generate x = mod(_n, 3)");
    dialogs::dlgwindf* w = open_regress();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(spinner_text(w, "sample.sp_to"), "10");
    press(w, "can1");
    // More observations: the dialog opened again shows them all in its range.
    wxt::command("set obs 25");
    wxt::command("replace y = _n");
    wxt::command("replace x = mod(_n, 4)");
    w = open_regress();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(spinner_text(w, "sample.sp_to"), "25") << "the range ends at the old number of observations";
    // A last observation the user typed stays when the data change again.
    auto fill = [&w](const std::string& name, const std::string& text) {
        QWidget* c = wxt::dialog_control(w, name);
        ASSERT_NE(c, nullptr) << name;
        if (auto* f = c->findChild<QLineEdit*>()) c = f;
        wxt::x_click(c, QPoint(std::min(8, c->width() / 2), c->height() / 2));
        close_popups();
        if (!text.empty()) wxt::x_type(text);
    };
    fill("main.vn_dv", "y");
    fill("main.vl_iv", "x");
    auto* bar = wxt::widget_of(w->window)->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < bar->count(); i++)
        if (bar->tabText(i) == "if/in") wxt::x_click(bar, bar->tabRect(i).center());
    // The check box's own box, at its left end.
    QWidget* in = wxt::dialog_control(w, "sample.ck_in");
    ASSERT_NE(in, nullptr);
    wxt::x_click(in, QPoint(8, in->height() / 2));
    QWidget* to = wxt::dialog_control(w, "sample.sp_to");
    ASSERT_NE(to, nullptr);
    auto* edit = to->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(wxt::wait_for([edit] { return edit->isVisible() && edit->isEnabled(); })) << "the range cannot be typed";
    wxt::x_click(edit, edit->rect().center());
    wxt::x_key('a', true, wxt::XMOD_CTRL);
    wxt::x_type("7");
    EXPECT_EQ(spinner_text(w, "sample.sp_to"), "7");
    press(w, "ok1");
    wxt::run_queued_lines();
    bool ran = false;
    for (const std::string& l : wxt::results_lines(30)) ran = ran || l.find("regress y x in 1/7") != std::string::npos;
    EXPECT_TRUE(ran) << "the dialog's command did not use the range typed";
    wxt::command("set obs 30");
    w = open_regress();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(spinner_text(w, "sample.sp_to"), "7") << "the last observation the user typed was lost";
    // Reset gives the default again, the observations in memory now.
    press(w, "res1");
    w = wxt::dialog_shown("regress_dlg");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(spinner_text(w, "sample.sp_to"), "30");
    press(w, "can1");
    wxt::command("drop _all");
}

// ---- a log viewed from the toolbar ------------------------------------------------------------------

void click_toolbar(int tag) {
    shell::MainToolbarController* tb = shell::toolbar_controller();
    ASSERT_NE(tb, nullptr);
    auto* canvas = static_cast<QWidget*>(winsys::qt_widget_of(tb->canvas));
    const winsys::Rect r = tb->shownButtonRect(tag);
    wxt::x_click(canvas, QPoint(int(r.x + r.w / 2), int(r.y + r.h / 2)));
}

// The names a file panel lists in its folder.
std::vector<std::string> listed(QFileDialog* d) {
    std::vector<std::string> out;
    if (auto* view = d->findChild<QAbstractItemView*>("listView"))
        for (int i = 0; view->model() && i < view->model()->rowCount(view->rootIndex()); i++)
            out.push_back(view->model()->index(i, 0, view->rootIndex()).data().toString().toStdString());
    return out;
}

TEST(WindowsViewedLog, TitleAndReviewNameTheFileWithoutCompoundQuotes) {
    close_viewers();
    for (const char* n : {"other.dta", "notes.txt"}) std::ofstream(wxt::workdir() + "/" + n) << "x\n";
    wxt::command("log using session1.log, text replace");
    wxt::command("display \"in the log\"");
    const std::string path = wxt::workdir() + "/session1.log";
    // The toolbar's Viewer button offers the log's name; Browse lists the kinds the view
    // command shows, logs first.
    QStringList filters;
    std::vector<std::string> first;
    bool browsed = false, answered = false;
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Choose File to View"; },
                    [&](QWidget* w) {
                        auto* field = w->findChild<QLineEdit*>();
                        ASSERT_NE(field, nullptr);
                        EXPECT_EQ(field->text().toStdString(), path);
                        QAbstractButton* browse = nullptr;
                        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                            if (b->text() == "Browse...") browse = b;
                        ASSERT_NE(browse, nullptr);
                        wxt::when_shown([](QWidget* p) { return qobject_cast<QFileDialog*>(p) != nullptr; },
                                        [&](QWidget* p) {
                                            auto* d = static_cast<QFileDialog*>(p);
                                            filters = d->nameFilters();
                                            d->setDirectory(QString::fromStdString(wxt::workdir()));
                                            wxt::wait_for([d] { return !listed(d).empty(); }, 3000);
                                            first = listed(d);
                                            browsed = true;
                                            d->reject();
                                        });
                        wxt::x_click(browse, browse->rect().center());
                        wxt::wait_for([&browsed] { return browsed; });
                        wxt::x_click(field, QPoint(8, field->height() / 2));
                        wxt::x_return(false);
                        answered = true;
                    });
    click_toolbar(5);
    ASSERT_TRUE(wxt::wait_for([&answered] { return answered; }));
    ASSERT_TRUE(wxt::wait_for([] { return !shell::ViewerWindowController::viewer_list().empty(); }));
    wxt::settle(100);
    wxt::cancel_pending();
    ASSERT_TRUE(browsed) << "Browse opened no panel";
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_EQ(filters.front().toStdString(), "Logs (*.log *.zazi)");
    EXPECT_TRUE(filters.contains("Help files (*.kvhlp *.hlp)"));
    auto has = [&first](const char* n) { return std::find(first.begin(), first.end(), n) != first.end(); };
    EXPECT_TRUE(has("session1.log"));
    EXPECT_FALSE(has("other.dta")) << "Browse lists a dataset, which the Viewer does not show";
    EXPECT_FALSE(has("notes.txt")) << "the first kind lists more than the logs";
    // The Viewer's title, as the X server shows it, and its Window menu entry.
    QWidget* viewer = wxt::widget_of(shell::ViewerWindowController::viewer_list().front()->window());
    ASSERT_TRUE(wxt::wait_for([viewer] { return viewer->windowTitle().contains("session1.log"); }));
    const std::string title = viewer->windowTitle().toStdString();
    EXPECT_EQ(title.substr(title.find('[')), "[view \"" + path + "\"]");
    EXPECT_EQ(wxt::x_title(viewer).find('`'), std::string::npos) << wxt::x_title(viewer);
    // A do-file editor's Do (Ctrl+Shift+D) runs its text through a file of the program's own:
    // the command the Review window lists names it in plain double quotes too.
    const std::vector<shell::doeditdocdf*> before = shell::doedit_documents();
    wxt::command("doedit");
    shell::doeditdocdf* doc = nullptr;
    ASSERT_TRUE(wxt::wait_for([&] {
        for (shell::doeditdocdf* d : shell::doedit_documents())
            if (std::find(before.begin(), before.end(), d) == before.end()) doc = d;
        return doc != nullptr;
    }));
    auto* editor = static_cast<QWidget*>(winsys::qt_widget_of(shell::doedit_textview(doc)));
    ASSERT_TRUE(wxt::wait_for([editor] { return editor->isVisible(); }));
    wxt::x_click(editor, QPoint(20, 10));
    wxt::x_type("display 6*7");
    wxt::x_key('d', true, wxt::XMOD_CTRL | wxt::XMOD_SHIFT);
    ASSERT_GE(wxt::run_queued_lines(), 1);
    wxt::when_shown([](QWidget* m) { return m->inherits("QMessageBox"); },
                    [](QWidget* m) {
                        for (QAbstractButton* b : m->findChildren<QAbstractButton*>())
                            if (b->text().remove('&') == "Don't Save") b->click();
                    });
    wxt::close_box(wxt::widget_of(shell::doedit_window(doc)));
    wxt::cancel_pending();
    // What the Review window lists holds no compound quotes.
    if (wxhooks.before_line) wxhooks.before_line();
    QTableView* review = wxt::shown_table("Review");
    ASSERT_NE(review, nullptr);
    bool listed_do = false;
    for (int r = 0; review->model() && r < review->model()->rowCount(); r++)
        for (int c = 0; c < review->model()->columnCount(); c++) {
            const std::string line = review->model()->index(r, c).data().toString().toStdString();
            EXPECT_EQ(line.find("`\""), std::string::npos) << line;
            listed_do = listed_do || line.rfind("do \"", 0) == 0;
        }
    std::string rows;
    for (int r = 0; review->model() && r < review->model()->rowCount(); r++)
        for (int c = 0; c < review->model()->columnCount(); c++) rows += review->model()->index(r, c).data().toString().toStdString() + "|";
    EXPECT_TRUE(listed_do) << "the Review window does not list the do-file editor's Do: " << rows;
    wxt::command("log close");
    close_viewers();
    for (const char* n : {"other.dta", "notes.txt", "session1.log"}) fs::remove(wxt::workdir() + "/" + n);
}

// ---- the Translate dialog's Browse buttons -----------------------------------------------------------

TEST(PeripheryTranslateBrowse, EachNameCanBeChosenAndAChosenOutputIsReplaced) {
    wxt::command("quietly log using tr.zazi, zazi replace");
    wxt::command("display \"translated\"");
    wxt::command("quietly log close");
    std::ofstream(wxt::workdir() + "/tr.log") << "old\n";
    // The input chosen among the zazi logs, the output suggested from it and chosen (the panel
    // asks before replacing it: Yes), then OK.
    std::vector<QStringList> kinds;
    std::vector<std::string> suggested;
    int answered = 0;
    auto answer = [&](const std::string& name) {
        wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                        [&, name](QWidget* w) {
                            auto* d = static_cast<QFileDialog*>(w);
                            kinds.push_back(d->nameFilters());
                            auto* field = d->findChild<QLineEdit*>("fileNameEdit");
                            suggested.push_back(field ? field->text().toStdString() : "");
                            d->setDirectory(QString::fromStdString(wxt::workdir()));
                            if (field) field->setText(QString::fromStdString(name));
                            // The question about replacing the output is answered Yes.
                            wxt::when_shown([](QWidget* m) { return m != nullptr && m->inherits("QMessageBox"); },
                                            [](QWidget* m) {
                                                for (QAbstractButton* b : m->findChildren<QAbstractButton*>())
                                                    if (b->text().remove('&') == "Yes") b->click();
                                            },
                                            1500);
                            QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
                            answered++;
                        });
    };
    bool done = false;
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Translate"; },
                    [&](QWidget*) {
                        shell::PanelWindow* p = shell::panel_window("translate");
                        ASSERT_NE(p, nullptr);
                        auto widget = [p](const char* n) {
                            Control* c = p->find(n);
                            return c ? static_cast<QWidget*>(winsys::qt_widget_of(c)) : nullptr;
                        };
                        done = true;
                        if (!widget("browseinput") || !widget("browseoutput")) {
                            ADD_FAILURE() << "the dialog has no Browse buttons";
                            return p->stop(0);
                        }
                        answer("tr.zazi");
                        wxt::x_click(widget("browseinput"), widget("browseinput")->rect().center());
                        wxt::wait_for([&answered] { return answered == 1; });
                        answer("tr.log");
                        wxt::x_click(widget("browseoutput"), widget("browseoutput")->rect().center());
                        wxt::wait_for([&answered] { return answered == 2; });
                        wxt::settle(50);
                        EXPECT_EQ(p->find("input")->text(), wxt::workdir() + "/tr.zazi");
                        EXPECT_EQ(p->find("output")->text(), wxt::workdir() + "/tr.log");
                        wxt::x_click(widget("OK"), widget("OK")->rect().center());
                    });
    ASSERT_TRUE(wxt::choose(results_top(), "File>Translate..."));
    ASSERT_TRUE(wxt::wait_for([&done] { return done; }));
    wxt::cancel_pending();
    wxt::run_queued_lines();
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0].front().toStdString(), "Dorir ZAZI Document (*.zazi)");
    EXPECT_EQ(kinds[1].front().toStdString(), "Dorir Log (*.log)");
    EXPECT_EQ(suggested[1], "tr.log") << "the output is not named after the input";
    std::ifstream in(wxt::workdir() + "/tr.log");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("translated"), std::string::npos) << "the output chosen was not replaced: " << text;
    for (const char* n : {"tr.zazi", "tr.log"}) fs::remove(wxt::workdir() + "/" + n);
}

// ---- the folder chooser of CD and DISKETTE ----------------------------------------------------------

// The folder chooser is answered with folder (an empty one cancels it); its title and whether
// it chose folders are kept.
void answer_folder_chooser(const std::string& folder, std::string* title, bool* dirs, bool* answered) {
    wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [=](QWidget* w) {
                        auto* d = static_cast<QFileDialog*>(w);
                        *title = d->windowTitle().toStdString();
                        *dirs = d->fileMode() == QFileDialog::Directory;
                        *answered = true;
                        if (folder.empty()) {
                            wxt::x_key(KEY_ESCAPE, false);
                            return;
                        }
                        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
                        ASSERT_NE(name, nullptr);
                        d->setDirectory(QString::fromStdString(fs::path(folder).parent_path().string()));
                        name->setText(QString::fromStdString(fs::path(folder).filename().string()));
                        wxt::x_return(false);
                    });
}

bool said(const std::string& text) {
    for (const std::string& l : wxt::results_lines(12))
        if (l.find(text) != std::string::npos) return true;
    return false;
}

TEST(PeripheryFolderChooser, StandsForCdAndDisketteAndItsCancelMountsNothing) {
    const std::string site = wxt::workdir() + "/chosensite";
    fs::create_directories(site);
    std::ofstream(site + "/dorir.toc") << "v 2\nd The site in the chosen folder\np hello A package\n";
    std::string title;
    bool dirs = false, answered = false;
    answer_folder_chooser(site, &title, &dirs, &answered);
    command("net from CD");
    EXPECT_TRUE(answered) << "no folder chooser";
    EXPECT_EQ(title, "Choose a folder");
    EXPECT_TRUE(dirs) << "the chooser chose files";
    EXPECT_TRUE(said("The site in the chosen folder")) << "the chosen folder was not the site";
    answered = false;
    answer_folder_chooser("", &title, &dirs, &answered);
    command("capture noisily net from DISKETTE");
    EXPECT_TRUE(answered) << "no folder chooser";
    EXPECT_TRUE(said("QBN diskette not mounted"));
    fs::remove_all(site);
}

}  // namespace
