// Files dropped on the program's windows by another program, through the X server's
// drag-and-drop protocol: each opens as a file handed to the program does, by its extension
// (a dataset is used, a do-file run, a graph shown), with the working directory following the
// file; the drop is taken by the window under the pointer, whatever view lies there. Text
// dropped on the Command window is typed there as before.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/dataset.h"
#include "engine/graphics/gi.h"
#include "engine/kernel/keyio.h"
#include "shell/graphview.h"
#include "shell/mainwindows.h"
#include "shell/resultswin.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;
namespace fs = std::filesystem;

namespace {

class Drops : public ::testing::Test {
protected:
    std::string folder;
    void SetUp() override {
        folder = wxt::workdir() + "/dropped files";
        fs::create_directories(folder);
        wxt::command("drop _all");
    }
    void TearDown() override {
        while (wxt::run_line()) {
        }
        wxt::command("cd \"" + wxt::workdir() + "\"");
        wxt::command("drop _all");
        if (shell::GraphWindowController* c = shell::controller_of(topgi())) wxt::close_box(wxt::widget_of(c->window()));
    }
    // The line the drop typed into the Command window, run as the engine runs a typed line.
    std::string run_dropped() {
        const std::string keys = wxt::take_keys();
        if (!keys.empty()) {
            std::string line = keys;
            if (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
            wxt::command(line);
        }
        return keys;
    }
    // What display shows of an expression, between brackets taken off.
    static std::string shown(const std::string& exp) {
        wxt::command("display \"[\" " + exp + " \"]\"");
        const std::vector<std::string> l = wxt::results_lines(1);
        const std::string s = l.empty() ? "" : l.back();
        return s.size() >= 2 ? s.substr(1, s.size() - 2) : s;
    }
};

QWidget* results_canvas() {
    return static_cast<QWidget*>(winsys::qt_widget_of(shell::results_controller()->view()->canvas()));
}

// A dataset dropped on the Results window is used, and its folder becomes the working directory.
TEST_F(Drops, ADatasetDroppedOnTheResultsWindowIsUsed) {
    wxt::command("set obs 3");
    wxt::command("generate x = _n");
    wxt::command("save \"" + folder + "/three.dta\", replace");
    wxt::command("drop _all");
    QWidget* canvas = results_canvas();
    const wxt::XDrop d = wxt::x_drop_files(canvas, QPoint(canvas->width() / 2, canvas->height() / 2), {folder + "/three.dta"});
    EXPECT_TRUE(d.accepted) << "the Results window takes the drop";
    EXPECT_TRUE(d.finished);
    ASSERT_TRUE(wxt::wait_for([] { return kbhead != kbtail; }, 2000)) << "the drop typed nothing";
    EXPECT_EQ(run_dropped(), "use \"" + folder + "/three.dta\"\r");
    EXPECT_EQ(nobs, 3);
    std::string here = shown("c(pwd)");
    if (!here.empty() && here.back() == '/') here.pop_back();
    EXPECT_EQ(here, folder) << "the working directory follows the file";
}

// A do-file dropped on the Variables window runs.
TEST_F(Drops, ADoFileDroppedOnTheVariablesWindowRuns) {
    std::ofstream(folder + "/job.do") << "global JOBRAN \"yes\"\n";
    QWidget* top = wxt::top_titled("Variables");
    ASSERT_NE(top, nullptr);
    auto* table = top->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    const wxt::XDrop d = wxt::x_drop_files(table->viewport(), QPoint(20, 20), {folder + "/job.do"});
    EXPECT_TRUE(d.accepted) << "the Variables window takes the drop";
    ASSERT_TRUE(wxt::wait_for([] { return kbhead != kbtail; }, 2000)) << "the drop typed nothing";
    EXPECT_EQ(run_dropped(), "do \"" + folder + "/job.do\"\r");
    EXPECT_EQ(shown("\"$JOBRAN\""), "yes");
}

// A graph file dropped on the Command window is shown.
TEST_F(Drops, AGraphDroppedOnTheCommandWindowIsShown) {
    wxt::command("set obs 4");
    wxt::command("generate x = _n");
    wxt::command("graph7 x x");
    wxt::command("_asis save \"" + folder + "/pic.gph\", replace");
    if (shell::GraphWindowController* c = shell::controller_of(topgi())) wxt::close_box(wxt::widget_of(c->window()));
    ASSERT_EQ(topgi(), nullptr);
    auto* editor = static_cast<QPlainTextEdit*>(wxt::command_editor());
    const wxt::XDrop d = wxt::x_drop_files(editor->viewport(), QPoint(20, 10), {folder + "/pic.gph"});
    EXPECT_TRUE(d.accepted) << "the Command window takes the drop";
    ASSERT_TRUE(wxt::wait_for([] { return kbhead != kbtail; }, 2000)) << "the drop typed nothing";
    EXPECT_EQ(run_dropped(), "graph7 using \"" + folder + "/pic.gph\"\r");
    EXPECT_NE(shell::controller_of(topgi()), nullptr) << "the graph has its window";
}

// Text dropped on the Command window (rows dragged out of another program) is typed there.
TEST_F(Drops, TextDroppedOnTheCommandWindowIsTyped) {
    auto* editor = static_cast<QPlainTextEdit*>(wxt::command_editor());
    editor->clear();
    const wxt::XDrop d = wxt::x_drop(editor->viewport(), QPoint(20, 10), "text/plain", "summarize");
    EXPECT_TRUE(d.accepted);
    EXPECT_EQ(editor->toPlainText().toStdString(), "summarize");
    EXPECT_EQ(wxt::take_keys(), "");
    editor->clear();
}

}  // namespace
