// The Graph Toolbar on a real display: a graph window shows its row of picture buttons above
// the graph, each with its tooltip, those that wait for the graph editor greyed; clicked with
// the mouse, Copy puts the graph on the X clipboard, Open opens the graph file panel and shows
// the file chosen there, and Edit Graph on a graph that is not live says so.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <filesystem>
#include <map>
#include <string>

#include "engine/graphics/gi.h"
#include "engine/kernel/keyio.h"
#include "shell/graphview.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

class GraphBar : public ::testing::Test {
protected:
    shell::GraphWindowController* c = nullptr;
    QWidget* top = nullptr;
    QWidget* canvas = nullptr;
    void SetUp() override {
        c = wxt::draw_graph({"drop _all", "set obs 5", "generate x = _n", "generate y = _n * _n", "graph7 y x"});
        ASSERT_NE(c, nullptr);
        top = wxt::widget_of(c->window());
        canvas = static_cast<QWidget*>(winsys::qt_widget_of(c->view()->canvas()));
        // The toolbar's buttons take their states from the validation that follows.
        wxt::settle(300);
    }
    void TearDown() override {
        while (wxt::run_line()) {
        }
        while (shell::GraphWindowController* g = shell::controller_of(topgi())) wxt::close_box(wxt::widget_of(g->window()));
        wxt::command("drop _all");
    }
    // The toolbar's buttons by their tooltips.
    std::map<std::string, QToolButton*> buttons() const {
        std::map<std::string, QToolButton*> out;
        for (QToolButton* b : top->findChildren<QToolButton*>())
            if (b->isVisible()) out[b->toolTip().toStdString()] = b;
        return out;
    }
    static void click(QAbstractButton* b) { wxt::x_click(b, QPoint(b->width() / 2, b->height() / 2)); }
};

TEST_F(GraphBar, TheButtonsStandInARowAboveTheGraphWithTheirTooltips) {
    const std::map<std::string, QToolButton*> b = buttons();
    struct {
        const char* tip;
        bool enabled;
    } want[] = {{"Open Graph", true},        {"Save Graph", true},        {"Print Graph", true},
                {"Copy Graph", true},        {"Rename Graph", false},     {"Start Graph Editor", true},
                {"Show Object Browser", false}, {"Deselect Object", false}, {"Undo", false},
                {"Redo", false},             {"Start Recording", false},  {"Pause Recording", false},
                {"Play Recording", false}};
    ASSERT_EQ(b.size(), std::size(want));
    int x = -1;
    const int canvas_top = canvas->mapTo(top, QPoint(0, 0)).y();
    for (const auto& w : want) {
        SCOPED_TRACE(w.tip);
        auto it = b.find(w.tip);
        ASSERT_NE(it, b.end());
        QToolButton* t = it->second;
        EXPECT_EQ(t->isEnabled(), w.enabled);
        EXPECT_FALSE(t->icon().isNull()) << "the button shows its picture";
        const QRect r(t->mapTo(top, QPoint(0, 0)), t->size());
        EXPECT_GT(r.x(), x) << "in the toolbar's order, left to right";
        x = r.x();
        EXPECT_LE(r.bottom(), canvas_top) << "above the graph";
    }
    wxt::expect_laid_out(top, "graph");
}

TEST_F(GraphBar, CopyPutsTheGraphOnTheXClipboard) {
    if (std::system("command -v xclip > /dev/null") != 0) GTEST_SKIP() << "xclip is not installed";
    QApplication::clipboard()->setText("before");
    click(buttons().at("Copy Graph"));
    wxt::settle(100);
    const std::optional<QByteArray> targets = wxt::xclip_out("clipboard", "TARGETS");
    ASSERT_TRUE(targets.has_value());
    EXPECT_TRUE(targets->contains("application/pdf")) << targets->constData();
    EXPECT_TRUE(targets->contains("image/png")) << targets->constData();
}

TEST_F(GraphBar, OpenShowsTheGraphFileChosenInThePanel) {
    const std::string file = wxt::workdir() + "/saved graph.gph";
    wxt::command("_asis save \"" + file + "\", replace");
    std::string title;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [&title, file](QWidget* w) {
                        title = w->windowTitle().toStdString();
                        auto* name = w->findChild<QLineEdit*>("fileNameEdit");
                        ASSERT_NE(name, nullptr);
                        name->setText(QString::fromStdString(file));
                        wxt::x_return(false);
                    });
    click(buttons().at("Open Graph"));
    ASSERT_TRUE(wxt::wait_for([&title] { return !title.empty(); }));
    EXPECT_EQ(title, "Open Graph");
    ASSERT_TRUE(wxt::wait_for([] { return kbhead != kbtail; }, 3000)) << "the panel's file typed nothing";
    const std::string keys = wxt::take_keys();
    EXPECT_EQ(keys, "graph7 using \"" + file + "\"\r");
    wxt::command(keys.substr(0, keys.size() - 1));
    EXPECT_NE(shell::controller_of(topgi()), nullptr);
}

TEST_F(GraphBar, EditGraphOnAGraphThatIsNotLiveSaysSo) {
    std::string said;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                    [&said](QWidget* w) {
                        auto* m = static_cast<QMessageBox*>(w);
                        said = m->text().toStdString();
                        for (QAbstractButton* b : m->buttons()) click(b);
                    });
    click(buttons().at("Start Graph Editor"));
    ASSERT_TRUE(wxt::wait_for([&said] { return !said.empty(); }));
    EXPECT_EQ(said, "This is not a \"live\" graph and therefore cannot be edited.");
    EXPECT_FALSE(buttons().at("Start Graph Editor")->isChecked());
}

}  // namespace
