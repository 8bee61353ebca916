// The Graph Toolbar on a real display: a graph window shows its row of picture buttons above
// the graph, each with its tooltip, those that wait for the graph editor greyed, their pictures
// faded and their tooltips saying why; clicked with the mouse, Copy puts the graph on the X
// clipboard, Open opens the graph file panel and shows the file chosen there, and Edit Graph on
// a graph that is not live says so. On a live graph in the graph editor, the Object Browser's
// button is remembered from one start of the editor to the next, and keys typed in the window
// do nothing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "engine/graphics/gi.h"
#include "engine/kernel/keyio.h"
#include "shell/cmdview.h"
#include "shell/gedit.h"
#include "shell/guiprefs.h"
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
    // The toolbar's buttons by their tooltips' first lines (a greyed button's says why below).
    std::map<std::string, QToolButton*> buttons() const {
        std::map<std::string, QToolButton*> out;
        for (QToolButton* b : top->findChildren<QToolButton*>())
            if (b->isVisible()) out[b->toolTip().section('\n', 0, 0).toStdString()] = b;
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

// The darkest grey of a button's picture as the X server shows the window (0 black, 255 white).
int darkest(const QImage& shot, QWidget* top, QToolButton* b) {
    const QRect r(b->mapTo(top, QPoint(0, 0)), b->size());
    const QRect icon(r.center() - QPoint(10, 10), QSize(20, 20));
    int d = 255;
    for (int y = icon.top(); y <= icon.bottom(); y++)
        for (int x = icon.left(); x <= icon.right(); x++) d = std::min(d, qGray(shot.pixel(x, y)));
    return d;
}

// Buttons that seemed dead: on a graph that no graph editor can edit (every graph this system
// draws), the buttons that wait for the editor are greyed so that they can be told from those
// that act, grey pictures too, and the pointer resting on one shows why it cannot act.
TEST_F(GraphBar, AButtonThatCannotActIsFadedAndItsTooltipSaysWhy) {
    const std::map<std::string, QToolButton*> b = buttons();
    const QImage shot = wxt::screenshot(top);
    // Copy acts and its picture is grey lines: the measure of a grey picture that can be used.
    ASSERT_TRUE(b.at("Copy Graph")->isEnabled());
    const int acts = darkest(shot, top, b.at("Copy Graph"));
    const std::string not_live = "This is not a \"live\" graph and therefore cannot be ";
    struct {
        const char* tip;
        std::string why;
    } want[] = {{"Rename Graph", not_live + "renamed."},       {"Show Object Browser", not_live + "edited."},
                {"Deselect Object", not_live + "edited."},     {"Undo", not_live + "edited."},
                {"Redo", not_live + "edited."},               {"Start Recording", not_live + "edited."},
                {"Pause Recording", not_live + "edited."},    {"Play Recording", not_live + "edited."}};
    for (const auto& w : want) {
        SCOPED_TRACE(w.tip);
        QToolButton* t = b.at(w.tip);
        EXPECT_FALSE(t->isEnabled());
        // Faded: its darkest grey lies in the lightest third between that of a picture that
        // acts and white (the toolkit's own greying leaves a grey picture in the middle one).
        EXPECT_GT(darkest(shot, top, t), (acts + 2 * 255) / 3) << "the picture is faded beside those of buttons that act";
        // The pointer rests on the button: its tooltip shows, the reason on its second line.
        QToolTip::hideText();
        wxt::x_move(t, QPoint(t->width() / 2, t->height() / 2));
        wxt::x_move(t, QPoint(t->width() / 2 + 1, t->height() / 2 + 1));
        ASSERT_TRUE(wxt::wait_for([] { return QToolTip::isVisible(); }, 4000)) << "no tooltip shows";
        EXPECT_EQ(QToolTip::text().toStdString(), std::string(w.tip) + "\n" + w.why);
    }
    QToolTip::hideText();
    // The buttons that act say nothing more.
    for (const char* tip : {"Open Graph", "Save Graph", "Print Graph", "Copy Graph", "Start Graph Editor"}) {
        SCOPED_TRACE(tip);
        EXPECT_TRUE(b.at(tip)->isEnabled());
        EXPECT_EQ(b.at(tip)->toolTip().toStdString(), tip);
    }
    wxt::expect_like_stored(shot, "graphbar");
}

// On a live graph (the test's stand-ins for the graph editor's programs draw one) the reason
// follows the editor's state: the editor's buttons wait for it to start, and once it is on,
// Deselect Object waits for a selection.
TEST(GraphBarLive, TheReasonFollowsTheEditorsState) {
    shell::GraphWindowController* c = wxt::live_graph();
    ASSERT_NE(c, nullptr);
    QWidget* top = wxt::widget_of(c->window());
    ASSERT_TRUE(wxt::wait_for([top] { return top->isVisible(); }));
    auto tip = [top](const std::string& first) {
        for (QToolButton* b : top->findChildren<QToolButton*>())
            if (b->isVisible() && b->toolTip().section('\n', 0, 0).toStdString() == first) return b->toolTip().toStdString();
        return std::string("(no button)");
    };
    wxt::settle(300);
    EXPECT_EQ(tip("Rename Graph"), "Rename Graph") << "a live graph can be renamed";
    EXPECT_EQ(tip("Show Object Browser"), "Show Object Browser\nStart the Graph Editor first.");
    EXPECT_EQ(tip("Deselect Object"), "Deselect Object\nStart the Graph Editor first.");
    wxt::command("_gedi debug 1");
    shell::toggle_graph_editor(c);
    while (wxt::run_line()) {
    }
    ASSERT_TRUE(shell::editor_of(topgi()) && shell::editor_of(topgi())->editing);
    wxt::settle(300);
    EXPECT_EQ(tip("Deselect Object"), "Deselect Object\nNo object is selected.");
    shell::toggle_graph_editor(c);
    while (wxt::run_line()) {
    }
    wxt::command("_gedi debug 0");
    wxt::close_box(top);
    while (shell::GraphWindowController* g = shell::controller_of(topgi())) wxt::close_box(wxt::widget_of(g->window()));
}

// A live graph's window in the graph editor, worked with the mouse and keys: the Graph
// Toolbar's buttons by their tooltips' first lines, the editor started and stopped by its
// button, the window given the keyboard by a click on the graph with the editor off.
class GraphBarEditor : public ::testing::Test {
protected:
    shell::GraphWindowController* c = nullptr;
    QWidget* top = nullptr;
    QWidget* canvas = nullptr;
    void SetUp() override {
        c = wxt::live_graph();
        ASSERT_NE(c, nullptr);
        top = wxt::widget_of(c->window());
        canvas = static_cast<QWidget*>(winsys::qt_widget_of(c->view()->canvas()));
        ASSERT_TRUE(wxt::wait_for([this] { return top->isVisible(); }));
        wxt::settle(300);
    }
    void TearDown() override {
        // The browser's setting is the session's: it goes back to open for the suites after.
        shell::gPrefs.showBrowser = 1;
        if (shell::GraphEditor* ed = shell::editor_of(c->ginfo()); ed && ed->editing) editor_button();
        while (wxt::run_line()) {
        }
        while (shell::GraphWindowController* g = shell::controller_of(topgi())) wxt::close_box(wxt::widget_of(g->window()));
        if (shell::CommandView* v = shell::command_view()) v->clear();
    }
    QToolButton* button(const std::string& first) const {
        for (QToolButton* b : top->findChildren<QToolButton*>())
            if (b->isVisible() && b->toolTip().section('\n', 0, 0).toStdString() == first) return b;
        return nullptr;
    }
    // Start Graph Editor or Stop Graph Editor, clicked, and the commands it sent run.
    void editor_button() {
        QToolButton* b = button("Start Graph Editor");
        if (!b) b = button("Stop Graph Editor");
        ASSERT_NE(b, nullptr);
        wxt::x_click(b, QPoint(b->width() / 2, b->height() / 2));
        while (wxt::run_line()) {
        }
        wxt::settle(300);
    }
    bool editing() const {
        shell::GraphEditor* ed = shell::editor_of(c->ginfo());
        return ed && ed->editing;
    }
    // The browser's outline stands in the window.
    bool browser_shown() const {
        for (QTreeWidget* t : top->findChildren<QTreeWidget*>())
            if (t->isVisible()) return true;
        return false;
    }
};

// The Object Browser closed with its button stays closed: the editor stopped and started
// again opens no browser, and the button shows it closed; opened again, the next start opens
// it again.
TEST_F(GraphBarEditor, TheObjectBrowserClosedStaysClosedWhenTheEditorStartsAgain) {
    ASSERT_NO_FATAL_FAILURE(editor_button());
    ASSERT_TRUE(editing());
    ASSERT_TRUE(wxt::wait_for([this] { return browser_shown(); })) << "the editor opens with the browser";
    QToolButton* hide = button("Hide Object Browser");
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(hide->isChecked());
    wxt::x_click(hide, QPoint(hide->width() / 2, hide->height() / 2));
    ASSERT_TRUE(wxt::wait_for([this] { return !browser_shown(); })) << "the button closes the browser";
    ASSERT_NO_FATAL_FAILURE(editor_button());
    ASSERT_FALSE(editing());
    ASSERT_NO_FATAL_FAILURE(editor_button());
    ASSERT_TRUE(editing());
    EXPECT_FALSE(browser_shown()) << "the browser closed by the user opened again";
    QToolButton* show = button("Show Object Browser");
    ASSERT_NE(show, nullptr);
    EXPECT_FALSE(show->isChecked());
    wxt::x_click(show, QPoint(show->width() / 2, show->height() / 2));
    ASSERT_TRUE(wxt::wait_for([this] { return browser_shown(); })) << "the button opens the browser";
    ASSERT_NO_FATAL_FAILURE(editor_button());
    ASSERT_NO_FATAL_FAILURE(editor_button());
    EXPECT_TRUE(wxt::wait_for([this] { return browser_shown(); })) << "the browser opened by the user did not open again";
}

// Keys typed in the graph window type into the Command window while the editor is off, and do
// nothing while it is on.
TEST_F(GraphBarEditor, KeysTypedWhileTheEditorIsOnDoNothing) {
    shell::CommandView* v = shell::command_view();
    ASSERT_NE(v, nullptr);
    v->clear();
    wxt::x_click(canvas, QPoint(30, 30));
    ASSERT_TRUE(wxt::wait_for([this] { return QApplication::activeWindow() == top && canvas->hasFocus(); }));
    wxt::x_type("d");
    EXPECT_EQ(v->view()->text(), "d") << "with the editor off, typing goes into the Command window";
    v->clear();
    ASSERT_NO_FATAL_FAILURE(editor_button());
    ASSERT_TRUE(editing());
    ASSERT_TRUE(wxt::wait_for([this] { return QApplication::activeWindow() == top && canvas->hasFocus(); }))
        << "the graph keeps the keyboard";
    wxt::x_type("describe");
    wxt::x_return();
    wxt::settle(100);
    EXPECT_EQ(v->view()->text(), "") << "keys typed in the editor reached the Command window";
    EXPECT_EQ(wxt::take_keys(), "") << "keys typed in the editor reached the engine";
    EXPECT_TRUE(editing());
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

// The context menu's Start Graph Editor, too, is an item that says why it cannot act: chosen
// with the mouse on a graph that is not live, it shows the same alert as the toolbar's button.
TEST_F(GraphBar, TheContextMenusStartGraphEditorSaysWhyItCannotStart) {
    wxt::x_right_click(canvas, QPoint(canvas->width() / 2, canvas->height() / 2));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu opened";
    QAction* start = wxt::action_in(menu, "Start Graph Editor");
    ASSERT_NE(start, nullptr);
    const bool enabled = start->isEnabled();
    EXPECT_TRUE(enabled) << "the item is greyed and says nothing";
    std::string said;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                    [&said](QWidget* w) {
                        auto* m = static_cast<QMessageBox*>(w);
                        said = m->text().toStdString();
                        for (QAbstractButton* b : m->buttons()) click(b);
                    });
    if (enabled) wxt::click_action(menu, start);
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
    if (!enabled) return;
    ASSERT_TRUE(wxt::wait_for([&said] { return !said.empty(); }));
    EXPECT_EQ(said, "This is not a \"live\" graph and therefore cannot be edited.");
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
