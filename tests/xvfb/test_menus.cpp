// The menus and the keyboard on a real display: every main window carries the menu bar, whose
// menus and items have mnemonics that Alt reaches; Ctrl+O, Ctrl+S and Ctrl+Q act; the Edit
// menu copies, pastes and selects; Exit with unsaved data saves them to their own file, and Save
// As's panel starts in the dataset's own folder with its name; an item whose dialog is not there
// is disabled.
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

#include "engine/data/dataset.h"
#include "engine/graphics/gi.h"
#include "shell/doedit.h"
#include "shell/graphview.h"
#include "shell/mainwindows.h"
#include "shell/review.h"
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

// Exit with unsaved data that have a file, answered Save: the dataset is saved to its own file
// (once the question whether to replace it is answered), with no panel, before the program
// exits. Save As's panel starts in the dataset's own folder with its name.
TEST(Menus, ExitSaveWritesTheDatasetsOwnFileAndSaveAsStartsThere) {
    const std::string folder = wxt::workdir() + "/data";
    const std::string file = folder + "/mine.dta";
    fs::create_directories(folder);
    wxt::command("drop _all");
    wxt::command("set obs 2");
    wxt::command("generate x = _n");
    wxt::command("save \"" + file + "\", replace");
    wxt::command("replace x = 3 in 1");
    // The questions, answered with the mouse: Save, then Yes.
    std::vector<std::string> asked;
    auto click = [](QWidget* w, const QString& title) {
        for (QAbstractButton* b : static_cast<QMessageBox*>(w)->buttons())
            if (b->text().remove('&') == title) wxt::x_click(b, b->rect().center(), 0);
    };
    auto box_saying = [](const char* start) {
        return [start](QWidget* w) {
            auto* m = qobject_cast<QMessageBox*>(w);
            return m && m->text().startsWith(start);
        };
    };
    wxt::when_shown(box_saying("Do you want to save"), [&](QWidget* w) {
        asked.push_back(static_cast<QMessageBox*>(w)->text().toStdString());
        wxt::when_shown(box_saying("Overwrite existing file"), [&](QWidget* m) {
            asked.push_back(static_cast<QMessageBox*>(m)->text().toStdString());
            click(m, "Yes");
        });
        click(w, "Save");
    });
    // A panel would ask for a file the data have already: it is noted and cancelled.
    bool panel = false;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [&panel](QWidget* w) {
                        panel = true;
                        static_cast<QFileDialog*>(w)->reject();
                    });
    ASSERT_TRUE(wxt::choose(results_top(), "File>Exit"));
    ASSERT_TRUE(wxt::wait_for([&asked, &panel] { return asked.size() == 2 || panel; }));
    wxt::settle(50);
    EXPECT_FALSE(panel) << "Save opened a panel for data that have a file";
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Do you want to save the changes you made to your data?");
    EXPECT_EQ(asked[1].rfind("Overwrite existing file \"", 0), 0u) << asked[1];
    EXPECT_NE(asked[1].find("mine.dta"), std::string::npos) << asked[1];
    // The save runs first; the exit command after it is taken out unrun.
    ASSERT_TRUE(wxt::run_line());
    EXPECT_EQ(wxt::take_keys(), "exit\r") << "the exit command follows the save";
    EXPECT_EQ(updata, 0) << "the data were saved";
    wxt::command("use \"" + file + "\", clear");
    EXPECT_EQ(wxt::command("display x[1]").back(), "3") << "the file holds the change";

    // Save As: the panel starts in the dataset's own folder with its name.
    wxt::cancel_pending();
    std::string dir, name;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [&dir, &name](QWidget* w) {
                        auto* d = static_cast<QFileDialog*>(w);
                        dir = d->directory().absolutePath().toStdString();
                        auto* field = d->findChild<QLineEdit*>("fileNameEdit");
                        name = field ? field->text().toStdString() : "";
                        d->reject();
                    });
    ASSERT_TRUE(wxt::choose(results_top(), "File>Save As..."));
    ASSERT_TRUE(wxt::wait_for([&dir] { return !dir.empty(); }));
    EXPECT_EQ(dir, folder);
    EXPECT_EQ(name, "mine.dta");
    EXPECT_EQ(wxt::take_keys(), "");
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

}  // namespace
