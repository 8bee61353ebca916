// Small things a user meets on a real display, each shown with real input: the find bar of the
// Results window takes what its search said (and a link's request) out of the status line when
// it closes, and shows its last phrase selected when it opens again; undo that brings a
// do-file back to its saved text takes the edited mark off the title; the data editor's Restore
// question shows the question icon; File > Open lists the dataset files first, and a type lists
// only the names with its extension in its own letter case.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <xcb/xcb.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "shell/dataedgrid.h"
#include "shell/dataedwin.h"
#include "shell/doedit.h"
#include "shell/findbar.h"
#include "shell/mainwindows.h"
#include "shell/resultswin.h"
#include "shell/wininfo.h"
#include "shell/wiview.h"
#include "winsys/controls.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t KEY_ESCAPE = 0xff1b, KEY_END = 0xff57;

// ---- the Results window's find bar -------------------------------------------------------------

// The dark pixels of the status line's text (the left half of the band below the text), as the
// X server shows the window.
int status_ink(QWidget* top, QWidget* canvas, shell::WinInfoView* view) {
    const QImage shot = wxt::screenshot(top);
    const QPoint o = canvas->mapTo(top, QPoint(0, view->visibleHeight()));
    int n = 0;
    for (int y = o.y() + 2; y < o.y() + shell::STATUSBAR_H - 2 && y < shot.height(); y++)
        for (int x = o.x() + 2; x < o.x() + canvas->width() / 2; x++)
            if (qGray(shot.pixel(x, y)) < 128) n++;
    return n;
}

TEST(WindowsFindBarClosed, TheStatusLineClearsAndTheLastPhraseStandsSelected) {
    wxt::command("display \"{help regress}\"");
    wxt::command("display \"al\" \"pha one\"");
    const auto [rc, view, top, canvas, f] = wxt::results_parts();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(f, nullptr);
    auto* field = static_cast<QLineEdit*>(winsys::qt_widget_of(f->field()));
    // The keyboard to the Results window: a click at the right end of a line holds no link.
    wxt::x_click(canvas, QPoint(canvas->width() - 40, 10));
    wxt::x_key('f', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(f->shown());
    // A phrase that is nowhere: the status line says so; Escape closes the bar and the words go.
    wxt::x_type("zzq");
    EXPECT_EQ(view->status(0), "Phrase not found");
    EXPECT_GT(status_ink(top, canvas, view), 20) << "the status line shows the words";
    wxt::x_key(KEY_ESCAPE);
    ASSERT_FALSE(f->shown());
    EXPECT_EQ(view->status(0), "") << "the search's words stay after the bar closed";
    EXPECT_EQ(status_ink(top, canvas, view), 0) << "the status line still shows words";

    // Opened again: the last phrase stands selected, and what is typed replaces it.
    wxt::x_key('f', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(f->shown());
    EXPECT_EQ(field->text().toStdString(), "zzq");
    EXPECT_EQ(field->selectedText().toStdString(), "zzq") << "the old phrase is not selected";
    wxt::x_type("alpha");
    EXPECT_EQ(field->text().toStdString(), "alpha") << "the typing went after the old phrase";
    EXPECT_EQ(view->status(0), "");

    // The pointer on the link shows its request in the status line; moved on to the bar (off
    // the text) it leaves it there, and closing the bar takes it away.
    const int lh = std::max(1, wins[0].lineheight);
    bool over = false;
    for (int y = view->visibleHeight() - lh / 2; y > 0 && !over; y -= lh) {
        wxt::x_move(canvas, QPoint(wins[0].xmargin + 3 * std::max(1, wins[0].charwidth), y));
        over = view->status(0) == "help regress";
    }
    ASSERT_TRUE(over) << "the link's request did not show";
    wxt::x_move(field, QPoint(field->width() / 2, field->height() / 2));
    EXPECT_EQ(view->status(0), "help regress");
    wxt::x_click(field, QPoint(field->width() / 2, field->height() / 2));
    wxt::x_key(KEY_ESCAPE);
    ASSERT_FALSE(f->shown());
    EXPECT_EQ(view->status(0), "") << "the link's request stays after the bar closed";
    EXPECT_EQ(status_ink(top, canvas, view), 0);
    wins[0].selected = 0;
}

// ---- the do-file editor's edited mark ------------------------------------------------------------

TEST(DoEditToolsUndoToSaved, TheTitleLosesItsMarkWhenTheTextIsTheSavedOneAgain) {
    const std::string path = wxt::workdir() + "/undone.do";
    {
        std::ofstream(path) << "display 1\n";
    }
    wxt::command("doedit \"" + path + "\"");
    shell::doeditdocdf* d = nullptr;
    for (shell::doeditdocdf* x : shell::doedit_documents())
        if (shell::doedit_window(x)->title() == "undone.do") d = x;
    ASSERT_NE(d, nullptr);
    QWidget* top = wxt::widget_of(shell::doedit_window(d));
    ASSERT_TRUE(wxt::wait_for([top] { return top->isVisible(); }));
    auto* editor = static_cast<QPlainTextEdit*>(winsys::qt_widget_of(shell::doedit_textview(d)));
    auto click = [d](const char* name) {
        auto* b = static_cast<QWidget*>(winsys::qt_widget_of(shell::doedit_control(d, name)));
        ASSERT_NE(b, nullptr) << name;
        wxt::x_click(b, QPoint(b->width() / 2, b->height() / 2));
    };
    const std::string plain = "\"undone.do\"", marked = "\"undone.do*\"";
    wxt::settle(50);
    EXPECT_EQ(wxt::x_title(top).find(plain), 0u) << wxt::x_title(top);
    wxt::x_click(editor, QPoint(20, 10));
    wxt::x_key(KEY_END, true, wxt::XMOD_CTRL);
    wxt::x_type("0");
    wxt::settle(50);
    EXPECT_EQ(editor->toPlainText().toStdString(), "display 1\n0");
    EXPECT_EQ(wxt::x_title(top).find(marked), 0u) << wxt::x_title(top);
    // Ctrl+Z: the text is the saved one again, and the title says so.
    wxt::x_key('z', true, wxt::XMOD_CTRL);
    wxt::settle(50);
    EXPECT_EQ(editor->toPlainText().toStdString(), "display 1\n");
    EXPECT_EQ(wxt::x_title(top).find(plain), 0u) << wxt::x_title(top);
    EXPECT_FALSE(shell::doedit_dirty(d));
    // The toolbar's Redo brings the edit back and the mark with it; its Undo takes both away.
    click("Redo");
    wxt::settle(50);
    EXPECT_EQ(wxt::x_title(top).find(marked), 0u) << wxt::x_title(top);
    click("Undo");
    wxt::settle(50);
    EXPECT_EQ(wxt::x_title(top).find(plain), 0u) << wxt::x_title(top);
    // The close box closes it without a question: nothing is unsaved.
    bool asked = false;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                    [&asked](QWidget* w) {
                        asked = true;
                        static_cast<QMessageBox*>(w)->reject();
                    },
                    1000);
    wxt::close_box(top);
    wxt::settle(100);
    EXPECT_FALSE(asked) << "closing asked about changes that undo took back";
    if (asked)
        for (shell::doeditdocdf* x : shell::doedit_documents()) shell::doedit_window(x)->close();
    wxt::settle(50);
}

// ---- the data editor's Restore question ------------------------------------------------------------

// Pixels of the picture at the box's left whose red stands clearly above their blue, and the
// other way round, as the X server shows the box.
std::pair<int, int> red_and_blue(QWidget* box) {
    const QImage shot = wxt::screenshot(box);
    int red = 0, blue = 0;
    for (int y = 0; y < std::min(shot.height(), 90); y++)
        for (int x = 0; x < std::min(shot.width(), 80); x++) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > c.blue() + 60 && c.red() > c.green() + 60) red++;
            if (c.blue() > c.red() + 60) blue++;
        }
    return {red, blue};
}

TEST(DataEditorRestoreQuestion, RestoreAsksWithTheQuestionIcon) {
    wxt::command("drop _all");
    wxt::command("set obs 3");
    wxt::command("generate x = _n");
    bool ran = false;
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::pair<int, int> colours{-1, -1};
    // The editor is looked at once it is shown, however long a loaded machine takes to open it,
    // and closed on every path, so that the command waiting in it ends.
    auto look = [&](QWidget* top) {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        EXPECT_NE(x11, nullptr);
        EXPECT_TRUE(wxt::wait_for([] { return shell::dataed_canvas() != nullptr; }, 30000));
        if (x11 && shell::dataed_canvas()) {
            wxt::settle(100);
            auto* canvas = static_cast<QWidget*>(winsys::qt_widget_of(shell::dataed_canvas()));
            auto at = [](const char* title) {
                const winsys::Point p = shell::dataed_button_point(title);
                return QPoint(int(p.x), int(p.y));
            };
            wxt::x_click(canvas, at("Preserve"));
            wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                            [&](QWidget* w) {
                                auto* m = static_cast<QMessageBox*>(w);
                                text = m->text().toStdString();
                                icon = m->icon();
                                colours = red_and_blue(m);
                                for (QAbstractButton* b : m->buttons())
                                    if (b->text().remove('&') == "No") wxt::x_click(b, b->rect().center());
                            },
                            30000);
            // The button acts as it is pressed: the release follows at once, as a user's does,
            // before the question's own loop runs.
            wxt::x_move(canvas, at("Restore"));
            wxt::x_fake_input(x11->connection(), 4, 1);
            wxt::x_fake_input(x11->connection(), 5, 1);
            EXPECT_TRUE(wxt::wait_for([&text] { return !text.empty(); }, 30000));
            wxt::settle(50);
            ran = true;
        }
        wxt::close_box(top);
    };
    wxt::when_shown([](QWidget* w) { return w->windowTitle().toStdString() == "Data Editor"; }, look, 60000);
    wxt::command("edit");
    wxt::cancel_pending();
    EXPECT_TRUE(ran);
    EXPECT_EQ(text, "Restore data as it was before the last Preserve?");
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(colours.first, 0) << "the box shows red (the error icon)";
    EXPECT_GT(colours.second, 40) << "the box shows no blue question icon";
    wxt::command("drop _all");
}

// ---- File > Open -------------------------------------------------------------------------------------

// The names the file panel's list shows in its folder (once the folder is read).
std::set<std::string> listed(QFileDialog* d) {
    std::set<std::string> out;
    auto* list = d->findChild<QListView*>("listView");
    if (!list || !list->model()) return out;
    const QModelIndex root = list->rootIndex();
    for (int r = 0; r < list->model()->rowCount(root); r++)
        out.insert(list->model()->index(r, 0, root).data().toString().toStdString());
    return out;
}

TEST(MenusOpenPanel, TheDatasetTypeComesFirstAndEachKindHasItsType) {
    const fs::path here = fs::current_path();
    wxt::command("drop _all");
    wxt::command("set obs 1");
    wxt::command("generate x = 1");
    wxt::command("save opened, replace");
    wxt::command("drop _all");
    for (const char* n : {"opened.do", "opened.txt", "opened.log"}) std::ofstream(here / n) << "display 1\n";
    std::vector<std::string> filters;
    std::string selected;
    std::set<std::string> first, all;
    bool seen = false;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [&](QWidget* w) {
                        auto* d = static_cast<QFileDialog*>(w);
                        for (const QString& s : d->nameFilters()) filters.push_back(s.toStdString());
                        selected = d->selectedNameFilter().toStdString();
                        d->setDirectory(QString::fromStdString(here.string()));
                        wxt::wait_for([d] { return listed(d).count("opened.dta") > 0; }, 3000);
                        first = listed(d);
                        if (!filters.empty()) {
                            d->selectNameFilter(QString::fromStdString(filters.back()));
                            wxt::wait_for([d] { return listed(d).count("opened.do") > 0; }, 3000);
                            all = listed(d);
                        }
                        seen = true;
                        d->reject();
                    });
    ASSERT_TRUE(wxt::choose(wxt::widget_of(shell::results_controller()->window()), "File>Open..."));
    ASSERT_TRUE(wxt::wait_for([&seen] { return seen; }));
    ASSERT_FALSE(filters.empty());
    EXPECT_EQ(filters.front(), "Dorir Data (*.dta)");
    EXPECT_EQ(selected, "Dorir Data (*.dta)");
    const std::vector<std::string> want = {"Dorir Data (*.dta)", "Graphs (*.gph)", "Logs (*.log *.zazi)",
                                           "Do-files (*.do)", "Ado-files (*.ado)", "Help files (*.kvhlp *.hlp)",
                                           "Dialog files (*.dlg *.idlg)", "Vuro files (*.vuro)",
                                           "All Dorir files (*.dta *.gph *.log *.zazi *.do *.ado *.kvhlp *.hlp *.dlg *.idlg *.vuro)"};
    EXPECT_EQ(filters, want);
    EXPECT_TRUE(first.count("opened.dta"));
    EXPECT_FALSE(first.count("opened.do")) << "the dataset type lists only datasets";
    EXPECT_TRUE(all.count("opened.do"));
    EXPECT_TRUE(all.count("opened.log"));
    EXPECT_FALSE(all.count("opened.txt")) << "a file the program cannot open is listed";
    EXPECT_EQ(wxt::take_keys(), "");
    for (const char* n : {"opened.dta", "opened.do", "opened.txt", "opened.log"}) fs::remove(here / n);
}

// Letter case counts in a file type: Log > Begin's "*.log" lists a.log but not B.LOG, and the
// open panel's datasets c.dta but not D.DTA.
TEST(MenusOpenPanel, ATypeListsItsExtensionInItsOwnLetterCaseOnly) {
    const fs::path here = fs::current_path();
    for (const char* n : {"a.log", "B.LOG", "c.dta", "D.DTA"}) std::ofstream(here / n) << "x\n";
    struct row {
        const char* item;
        const char* filter;   // the type chosen in the panel
        const char* shown;
        const char* hidden;
    };
    for (const row& r : {row{"File>Log>Begin...", "Dorir Log (*.log)", "a.log", "B.LOG"},
                         row{"File>Open...", "Dorir Data (*.dta)", "c.dta", "D.DTA"}}) {
        SCOPED_TRACE(r.item);
        std::set<std::string> names;
        bool seen = false;
        wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                        [&](QWidget* w) {
                            auto* d = static_cast<QFileDialog*>(w);
                            d->setDirectory(QString::fromStdString(here.string()));
                            d->selectNameFilter(r.filter);
                            wxt::wait_for([&] { return listed(d).count(r.shown) > 0; }, 3000);
                            wxt::settle(200);
                            names = listed(d);
                            seen = true;
                            d->reject();
                        });
        ASSERT_TRUE(wxt::choose(wxt::widget_of(shell::results_controller()->window()), r.item));
        ASSERT_TRUE(wxt::wait_for([&seen] { return seen; }));
        EXPECT_TRUE(names.count(r.shown));
        EXPECT_FALSE(names.count(r.hidden)) << "a name whose extension differs in letter case is listed";
    }
    EXPECT_EQ(wxt::take_keys(), "");
    for (const char* n : {"a.log", "B.LOG", "c.dta", "D.DTA"}) fs::remove(here / n);
}

}  // namespace
