// Menu items that lead somewhere, on a real display with the mouse and keys: each Help item and
// Window > Viewer > New Viewer shows its page in a Viewer, no alert saying that a help file was
// not found; Help > Search... with its default, all, lists the help files' matches and says that
// the web was not searched, and so does the Viewer's search field; File > Save As with the
// older data type chosen in the panel writes that format; Statistics > Estimation results lists
// the results of the last estimation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/mainwindows.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/wininfo.h"
#include "winsys/controls.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;
namespace fs = std::filesystem;

namespace {

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }

// The lines a viewer holds.
std::vector<std::string> viewer_lines(wininfodf* wi) {
    std::vector<std::string> out;
    for (int i = 1; wi && i <= wi->lastline; i++)
        if (const tpldf* l = wi_findline(wi, i)) out.emplace_back(tpl_text(l), static_cast<size_t>(std::max(0, tpl_textlen(l))));
    return out;
}
bool holds(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Every alert shown while a step runs is answered with Escape, and its text kept.
struct alerts {
    std::vector<std::string> seen;
    void watch() {
        wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                        [this](QWidget* w) {
                            seen.push_back(static_cast<QMessageBox*>(w)->text().toStdString());
                            wxt::x_key(0xff1b, false);
                        },
                        1500);
    }
};

void close_viewers() {
    while (!shell::ViewerWindowController::viewer_list().empty())
        wxt::close_box(wxt::widget_of(shell::ViewerWindowController::viewer_list().front()->window()));
}

// The front viewer once it shows a page that holds the text (null when none came).
wininfodf* viewer_showing(const std::string& text) {
    wininfodf* found = nullptr;
    wxt::wait_for([&] {
        wininfodf* wi = topwi();
        if (wi && wh_haswindow(wi) && holds(viewer_lines(wi), text)) found = wi;
        return found != nullptr;
    });
    return found;
}

TEST(MenuItems, EachHelpItemAndNewViewerShowTheirPage) {
    struct itemcase {
        const char* path;
        const char* shows;   // a line of the page
    };
    const itemcase cases[] = {
        {"Help>Advice", "advice -- advice on finding help"},
        {"Help>What's New", "whatsnew -- what this release has"},
        {"Help>Net Resources", "net_mnu -- the net resources"},
        {"Help>Graph Editor", "graph_editor -- the graph window and the graph editor"},
        {"Help>Data Contents", "dta_contents -- datasets and what they contain"},
        {"Help>Viewer", "viewer -- the Viewer window"},
        {"Help>Contents", "Help is kept for every command of the system."},
        {"Window>Viewer>New Viewer", "viewer -- the Viewer window"},
    };
    for (const itemcase& c : cases) {
        SCOPED_TRACE(c.path);
        alerts a;
        a.watch();
        ASSERT_TRUE(wxt::choose(results_top(), c.path)) << "the item cannot be chosen";
        EXPECT_NE(viewer_showing(c.shows), nullptr) << "no Viewer shows the page";
        wxt::settle(50);
        EXPECT_TRUE(a.seen.empty()) << a.seen.front();
        wxt::cancel_pending();
        close_viewers();
    }
    // The Viewer's own buttons reach the same pages.
    ASSERT_TRUE(wxt::choose(results_top(), "Help>Contents"));
    ASSERT_NE(viewer_showing("Help is kept"), nullptr);
    for (const auto& [button, shows] : {std::pair{"advice", "advice -- advice on finding help"},
                                       std::pair{"whatsnew", "whatsnew -- what this release has"}}) {
        SCOPED_TRACE(button);
        QWidget* b = static_cast<QWidget*>(winsys::qt_widget_of(dynamic_cast<shell::ViewerWindowController*>(topwi()->controller)->control(button)));
        ASSERT_NE(b, nullptr);
        wxt::x_click(b, b->rect().center());
        EXPECT_NE(viewer_showing(shows), nullptr);
    }
    close_viewers();
}

TEST(MenuItems, SearchAllListsTheHelpFilesMatches) {
    alerts a;
    a.watch();
    // The keyword panel opens with all chosen: the words typed and Return search all.
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Keyword Search"; },
                    [](QWidget*) {
                        wxt::x_type("regression", false);
                        wxt::x_return(false);
                    });
    ASSERT_TRUE(wxt::choose(results_top(), "Help>Search..."));
    wininfodf* wi = viewer_showing("(end of search)");
    ASSERT_NE(wi, nullptr) << "no Viewer shows the search";
    const std::vector<std::string> lines = viewer_lines(wi);
    EXPECT_TRUE(holds(lines, "regress . . ."));
    EXPECT_TRUE(holds(lines, "linear regression"));
    EXPECT_TRUE(holds(lines, "no download site is configured: the web resources were not searched"));
    wxt::settle(50);
    EXPECT_TRUE(a.seen.empty()) << a.seen.front();
    // The Viewer's search field searches all too.
    auto* field = static_cast<QWidget*>(winsys::qt_widget_of(dynamic_cast<shell::ViewerWindowController*>(wi->controller)->control("search")));
    ASSERT_NE(field, nullptr);
    wxt::x_click(field, QPoint(8, field->height() / 2));
    wxt::x_type("logit");
    wxt::x_return();
    wininfodf* again = viewer_showing("(help logit)");
    ASSERT_NE(again, nullptr) << "the search field's search lists nothing";
    EXPECT_TRUE(holds(viewer_lines(again), "no download site is configured: the web resources were not searched"));
    wxt::settle(50);
    EXPECT_TRUE(a.seen.empty()) << a.seen.front();
    wxt::cancel_pending();
    close_viewers();
}

TEST(MenuItems, SaveAsTheOlderDataTypeWritesThatFormat) {
    wxt::command("drop _all");
    wxt::command("set obs 3");
    wxt::command("generate x = _n");
    const std::string path = wxt::workdir() + "/older.dta";
    fs::remove(path);
    // The panel: the second type chosen from its list with the mouse, a name typed, Return.
    bool typed = false;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [&typed](QWidget* w) {
                        auto* types = w->findChild<QComboBox*>("fileTypeCombo");
                        ASSERT_NE(types, nullptr);
                        ASSERT_EQ(types->count(), 2);
                        wxt::x_click(types, types->rect().center());
                        auto* list = qobject_cast<QWidget*>(QApplication::activePopupWidget());
                        ASSERT_NE(list, nullptr) << "the type list does not open";
                        wxt::x_key(0xff54);   // Down
                        wxt::x_return();
                        EXPECT_EQ(types->currentIndex(), 1);
                        auto* name = w->findChild<QLineEdit*>("fileNameEdit");
                        ASSERT_NE(name, nullptr);
                        wxt::x_click(name, QPoint(8, name->height() / 2));
                        name->selectAll();
                        wxt::x_type("older", false);
                        wxt::x_return(false);
                        typed = true;
                    });
    ASSERT_TRUE(wxt::choose(results_top(), "File>Save As..."));
    ASSERT_TRUE(wxt::wait_for([&typed] { return typed; }));
    wxt::settle(100);
    const std::string keys = wxt::take_keys();
    EXPECT_EQ(keys, "save \"" + path + "\", oldformat\r");
    wxt::command("save \"" + path + "\", oldformat");
    std::ifstream f(path, std::ios::binary);
    ASSERT_TRUE(f.good()) << "no file written";
    EXPECT_EQ(f.get(), 113) << "the release byte of the older format";
    wxt::command("drop _all");
}

TEST(MenuItems, EstimationResultsListsTheLastEstimation) {
    wxt::command("drop _all");
    wxt::command("set obs 20");
    wxt::command("generate x = _n");
    wxt::command("generate y = x + mod(_n, 3)");
    wxt::command("regress y x");
    ASSERT_TRUE(wxt::choose(results_top(), "Statistics>Estimation results"));

    wxt::settle(50);
    ASSERT_TRUE(wxt::run_line()) << "the item submitted no command";
    wxt::run_queued_lines();
    const std::vector<std::string> out = wxt::results_lines(40);
    EXPECT_TRUE(holds(out, "e(cmd) : \"regress\"")) << "the results are not listed";
    for (const std::string& l : out) EXPECT_EQ(l.find("unrecognized command"), std::string::npos) << l;
    wxt::command("drop _all");
}

}  // namespace
