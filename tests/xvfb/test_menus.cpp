// The menus and the keyboard on a real display: every main window carries the menu bar, whose
// menus and items have mnemonics that Alt reaches; Ctrl+O, Ctrl+S and Ctrl+Q act; the Edit
// menu copies, pastes and selects; Exit with unsaved data saves through a panel that starts in
// the dataset's own folder with its name; an item whose dialog is not there is disabled, and so
// is Close All Viewers while no viewer is open; the log_dlg command opens the toolbar's log menu
// below its button, and its items act.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>

#include "engine/graphics/gi.h"
#include "shell/doedit.h"
#include "shell/graphview.h"
#include "shell/mainwindows.h"
#include "shell/review.h"
#include "shell/toolbar.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "shell/viewer.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;
namespace fs = std::filesystem;

namespace {

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }
QWidget* command_top() { return wxt::widget_of(shell::command_controller()->window()); }

std::vector<std::string> bar_titles(QWidget* top) {
    std::vector<std::string> out;
    auto* bar = top ? top->findChild<QMenuBar*>() : nullptr;
    if (bar)
        for (QAction* a : bar->actions()) out.push_back(a->text().toStdString());
    return out;
}

// Closes whatever pop-up menu is open.
void close_popups() {
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
    wxt::settle(20);
}

TEST(Menus, EveryMainWindowCarriesTheMenuBar) {
    wxt::command("drop _all");
    wxt::command("set obs 3");
    wxt::command("generate x = _n");
    wxt::command("help describe");
    wxt::command("doedit");
    wxt::command("graph7 x x");
    const std::vector<std::string> want = bar_titles(results_top());
    ASSERT_GE(want.size(), 8u);
    EXPECT_EQ(want[0], "&File");
    EXPECT_EQ(want[1], "&Edit");
    struct win {
        const char* what;
        winsys::Window* w;
    };
    std::vector<win> wins_ = {{"Command", shell::command_controller()->window()},
                              {"Review", shell::review_controller()->window()},
                              {"Variables", shell::variables_controller()->window()},
                              {"Viewer", topwi() && topwi()->controller ? topwi()->controller->window() : nullptr},
                              {"do-file editor", shell::doedit_window(shell::doedit_documents().front())},
                              {"graph", shell::controller_of(topgi())->window()}};
    for (const win& w : wins_) {
        SCOPED_TRACE(w.what);
        ASSERT_NE(w.w, nullptr);
        std::vector<std::string> got = bar_titles(wxt::widget_of(w.w));
        ASSERT_GE(got.size(), want.size());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin()));
    }
    wxt::close_box(wxt::widget_of(shell::controller_of(topgi())->window()));
    wxt::close_box(wxt::widget_of(shell::doedit_window(shell::doedit_documents().front())));
    wxt::close_box(wxt::widget_of(topwi()->controller->window()));
    wxt::command("drop _all");
}

TEST(Menus, AltReachesTheMenusAndTheirItemsByMnemonic) {
    wxt::x_click(wxt::command_editor(), QPoint(10, 10));
    // Alt and the menu's letter opens it; every item but separators has a mnemonic, and no two
    // items of one menu the same letter.
    for (const char key : {'f', 'w', 'h'}) {
        SCOPED_TRACE(std::string("Alt+") + key);
        wxt::x_key(key, true, wxt::XMOD_ALT);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "the menu opens";
        std::string letters;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            const QString t = a->text();
            const int at = t.indexOf('&');
            ASSERT_GE(at, 0) << t.toStdString() << " has no mnemonic";
            const char l = static_cast<char>(std::tolower(t.at(at + 1).toLatin1()));
            EXPECT_EQ(letters.find(l), std::string::npos) << t.toStdString() << ": the letter is taken";
            letters += l;
        }
        close_popups();
    }
}

TEST(Menus, KeyEquivalentsOpenSaveAndQuit) {
    wxt::command("drop _all");
    wxt::command("set obs 2");
    wxt::command("generate x = _n");
    // Ctrl+O: the open panel; cancelled with Escape.
    std::string seen;
    auto cancel_panel = [&seen](QWidget* w) {
        seen = w->windowTitle().toStdString();
        static_cast<QFileDialog*>(w)->reject();
    };
    wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; }, cancel_panel);
    wxt::x_click(wxt::command_editor(), QPoint(10, 10));
    wxt::x_key('o', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(wxt::wait_for([&seen] { return !seen.empty(); }));
    EXPECT_EQ(seen, "Open");
    // Ctrl+S with a dataset of no name: the save panel.
    seen.clear();
    wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; }, cancel_panel);
    wxt::x_click(wxt::command_editor(), QPoint(10, 10));
    wxt::x_key('s', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(wxt::wait_for([&seen] { return !seen.empty(); }));
    EXPECT_EQ(seen, "Save Data");
    // Ctrl+Q with unsaved data: the question, answered Cancel; nothing is run.
    seen.clear();
    wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                    [&seen](QWidget* w) {
                        seen = static_cast<QMessageBox*>(w)->text().toStdString();
                        for (QAbstractButton* b : static_cast<QMessageBox*>(w)->buttons())
                            if (b->text() == "Cancel") b->click();
                    });
    wxt::x_click(wxt::command_editor(), QPoint(10, 10));
    wxt::x_key('q', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(wxt::wait_for([&seen] { return !seen.empty(); }));
    EXPECT_EQ(seen, "Do you want to save the changes you made to your data?");
    wxt::settle(50);
    EXPECT_EQ(wxt::take_keys(), "");
    wxt::command("drop _all");
}

TEST(Menus, EditMenuCopiesPastesAndSelects) {
    wxt::command("display \"copied words\"");
    // Select All and Copy in the Results window, Paste in the Command window.
    ASSERT_TRUE(wxt::choose(results_top(), "Edit>Select All"));
    EXPECT_EQ(wins[0].selected, 1);
    QApplication::clipboard()->clear();
    ASSERT_TRUE(wxt::choose(results_top(), "Edit>Copy"));
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_NE(copied.find("copied words"), std::string::npos);
    QApplication::clipboard()->setText("describe");
    wxt::x_click(wxt::command_editor(), QPoint(10, 10));
    ASSERT_TRUE(wxt::choose(command_top(), "Edit>Paste"));
    EXPECT_EQ(static_cast<QPlainTextEdit*>(wxt::command_editor())->toPlainText().toStdString(), "describe");
    QTest::keyClick(wxt::command_editor(), Qt::Key_Escape);
}

// Exit with unsaved data, answered Save: the save panel starts in the dataset's own folder with
// its name, and the dataset is saved there before the program exits.
TEST(Menus, ExitSaveStartsInTheDatasetsFolderWithItsName) {
    const std::string folder = wxt::workdir() + "/data";
    fs::create_directories(folder);
    wxt::command("drop _all");
    wxt::command("set obs 2");
    wxt::command("generate x = _n");
    wxt::command("save \"" + folder + "/mine.dta\", replace");
    wxt::command("replace x = 3 in 1");
    std::string dir, name;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                    [](QWidget* w) {
                        for (QAbstractButton* b : static_cast<QMessageBox*>(w)->buttons())
                            if (b->text() == "Save") b->click();
                    });
    // The panel is looked at, then accepted as it is; the panel's own question about the file
    // that is there already is answered Yes.
    auto look = [&dir, &name](QWidget* w) {
        auto* d = static_cast<QFileDialog*>(w);
        dir = d->directory().absolutePath().toStdString();
        auto* field = d->findChild<QLineEdit*>("fileNameEdit");
        name = field ? field->text().toStdString() : "";
        wxt::when_shown([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                        [](QWidget* m) {
                            for (QAbstractButton* b : static_cast<QMessageBox*>(m)->buttons())
                                if (b->text().remove('&') == "Yes") b->click();
                        });
        wxt::x_return(false);
    };
    QTimer::singleShot(300, [look] {
        wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; }, look);
    });
    ASSERT_TRUE(wxt::choose(results_top(), "File>Exit"));
    ASSERT_TRUE(wxt::wait_for([&dir] { return !dir.empty(); }));
    wxt::settle(50);
    EXPECT_EQ(dir, folder);
    EXPECT_EQ(name, "mine.dta");
    const std::string keys = wxt::take_keys();
    EXPECT_NE(keys.find("save \"" + folder + "/mine.dta\", replace"), std::string::npos) << keys;
    EXPECT_NE(keys.find("exit"), std::string::npos) << keys;
    wxt::command("drop _all");
}

// An item whose dialog file is not on the ado path is drawn disabled, and enabled again once the
// file is there.
TEST(Menus, AnItemWhoseDialogIsNotThereIsDisabled) {
    wxt::command("window menu append item kvUser \"&Not there\" \"DB notthere\"");
    // The menu bar shows the item once the engine waits for its next line.
    shell::publish_menus_if_changed();
    EXPECT_FALSE(wxt::choose(results_top(), "User>Not there")) << "offered though its dialog is not there";
    close_popups();
    fs::copy_file(std::string(TEST_XVFB_DIR) + "/files/every.dlg", wxt::workdir() + "/notthere.dlg",
                  fs::copy_options::overwrite_existing);
    QMenu* m = wxt::open_menubar_menu(results_top(), "User");
    ASSERT_NE(m, nullptr);
    QAction* a = wxt::action_in(m, "Not there");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled());
    close_popups();
    fs::remove(wxt::workdir() + "/notthere.dlg");
    wxt::command("window menu clear");
}

// log_dlg opens the toolbar's log menu just below the log button, as holding the button does,
// and the item clicked in it acts: Begin... asks for the new log's name.
TEST(Menus, LogDlgOpensTheLogButtonsMenuBelowIt) {
    shell::MainToolbarController* tb = shell::toolbar_controller();
    ASSERT_NE(tb, nullptr);
    if (!tb->window()->visible()) tb->showWindow(true);
    auto* canvas = static_cast<QWidget*>(winsys::qt_widget_of(tb->canvas));
    ASSERT_TRUE(wxt::wait_for([canvas] { return canvas->isVisible(); }));
    std::string panel;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [&panel](QWidget* w) {
                        panel = w->windowTitle().toStdString();
                        static_cast<QFileDialog*>(w)->reject();
                    });
    wxt::command("log_dlg");
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu popped up";
    const winsys::Rect r = tb->shownButtonRect(4);
    const QPoint below = canvas->mapToGlobal(QPoint(int(r.x), int(r.y + r.h)));
    EXPECT_LE(std::abs(menu->geometry().top() - below.y()), 4);
    EXPECT_LE(std::abs(menu->geometry().left() - below.x()), 4);
    QAction* begin = wxt::action_in(menu, "Begin...");
    ASSERT_NE(begin, nullptr);
    wxt::x_click(menu, menu->actionGeometry(begin).center());
    EXPECT_TRUE(wxt::wait_for([&panel] { return !panel.empty(); }));
    EXPECT_EQ(panel, "Create New Log");
    EXPECT_EQ(wxt::take_keys(), "") << "cancelled: no log command";
}

// Window > Viewer > Close All Viewers closes every viewer while one is open, and is drawn
// disabled while none is.
TEST(Menus, CloseAllViewersIsOfferedOnlyWhileAViewerIsOpen) {
    ASSERT_NE(wxt::help_viewer("describe"), nullptr);
    wxt::command("help summarize##|_new");
    ASSERT_TRUE(wxt::choose(results_top(), "Window>Viewer>Close All Viewers"));
    EXPECT_TRUE(wxt::wait_for([] { return topwi() == nullptr; })) << "a viewer is still open";
    EXPECT_FALSE(wxt::choose(results_top(), "Window>Viewer>Close All Viewers")) << "offered with no viewer open";
    close_popups();
}

}  // namespace
