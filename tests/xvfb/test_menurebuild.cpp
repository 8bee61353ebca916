// The menu bar rebuilt on a real display: each window that carries it holds one set of menus
// and actions however often the menus change (user items added and cleared, items chosen), a
// menu held open while the bar is rebuilt closes without harm, and the rebuilt bar works.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <string>

#include "shell/mainwindows.h"
#include "shell/review.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "shell/wininfo.h"
#include "wxsession.h"

using namespace dorir;

namespace {

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }

// The windows that carry the menu bar from the start, by name.
std::map<std::string, QWidget*> bar_windows() {
    return {{"Results", results_top()},
            {"Command", wxt::widget_of(shell::command_controller()->window())},
            {"Review", wxt::widget_of(shell::review_controller()->window())},
            {"Variables", wxt::widget_of(shell::variables_controller()->window())}};
}

// The actions and menus each window holds.
std::map<std::string, std::pair<qsizetype, qsizetype>> held() {
    std::map<std::string, std::pair<qsizetype, qsizetype>> out;
    for (const auto& [name, top] : bar_windows())
        out[name] = {top->findChildren<QAction*>().size(), top->findChildren<QMenu*>().size()};
    return out;
}

// The menus are published as the engine comes back for its next line.
void rebuild() { shell::publish_menus_if_changed(); }

TEST(MenuRebuild, EachWindowHoldsOneSetOfActionsOverRepeatedRebuilds) {
    wxt::command("window menu clear");
    rebuild();
    const auto before = held();
    for (const auto& [name, counts] : before) EXPECT_GT(counts.first, 20) << name << " carries the menus";
    for (int round = 1; round <= 4; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        wxt::command("window menu append submenu kvUser \"Extra\"");
        wxt::command("window menu append item \"Extra\" \"Say &" + std::to_string(round) + "\" \"display " +
                     std::to_string(round) + "\"");
        rebuild();
        for (const auto& [name, counts] : held()) EXPECT_GT(counts.first, before.at(name).first) << name;
        wxt::command("window menu clear");
        rebuild();
        EXPECT_EQ(held(), before);
    }
    // Choosing items changes the menus too (their states are asked again).
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(wxt::choose(results_top(), "Edit>Select All"));
        wxt::settle(20);
        rebuild();
    }
    EXPECT_EQ(held(), before);
    wins[0].selected = 0;
}

// The user has the File menu open when the menus change: it closes, and the rebuilt bar's
// menus open and act.
TEST(MenuRebuild, AMenuHeldOpenWhileTheBarIsRebuiltCloses) {
    QMenu* file = wxt::open_menubar_menu(results_top(), "File");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->isVisible());
    shell::menus_changed();
    rebuild();
    wxt::settle(50);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_TRUE(wxt::choose(results_top(), "Edit>Select All"));
    EXPECT_EQ(wins[0].selected, 1);
    wins[0].selected = 0;
}

}  // namespace
