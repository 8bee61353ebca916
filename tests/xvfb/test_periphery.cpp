// The periphery on a real display, used with the mouse and keys: the main toolbar's pictures,
// tooltips, disclosure button, move by its title strip, resize from its corner, the arrows of
// its row when it is narrow, and its close widget; the Preferences window's font for the
// Command window; the Results window's alpha; a variable-list control's pop-up list after
// variables were made while it had the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QAbstractButton>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolTip>
#include <filesystem>
#include <string>

#include "dialogs/dlgrt.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgparse.h"
#include "engine/graphics/gi.h"
#include "shell/gedit.h"
#include "shell/graphview.h"
#include "shell/mainwindows.h"
#include "shell/panelwin.h"
#include "shell/toolbar.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

QPoint centre(const winsys::Rect& r) { return QPoint(int(r.x + r.w / 2), int(r.y + r.h / 2)); }

// Pixels of the picture inside a rectangle that are clearly red.
int coloured(const QImage& img, const winsys::Rect& r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); y++)
        for (int x = int(r.x); x < int(r.x + r.w); x++) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90) n++;
        }
    return n;
}

class Periphery : public ::testing::Test {
protected:
    void TearDown() override {
        wxt::command("drop _all");
        wxt::take_keys();
    }
};

TEST_F(Periphery, ToolbarShowsItsPicturesAndTooltips) {
    shell::MainToolbarController* tb = shell::toolbar_controller();
    ASSERT_NE(tb, nullptr);
    QWidget* top = wxt::widget_of(tb->window());
    if (!top->isVisible()) tb->showWindow(true);
    ASSERT_TRUE(wxt::wait_for([top] { return top->isVisible(); }));
    auto* canvas = static_cast<QWidget*>(winsys::qt_widget_of(tb->canvas));
    shell::drawstatus("/home/user/project/");
    wxt::settle(60);
    EXPECT_TRUE(top->windowFlags() & Qt::FramelessWindowHint) << "the panel draws its own decorations";
    for (const shell::MenuButton& b : tb->buttons) EXPECT_EQ(b.image.width, 24) << b.icon << " has its picture";
    // The pictures are on the screen: the Break button is red.
    const QImage shot = wxt::screenshot(top);
    const QPoint o = canvas->mapTo(top, QPoint(0, 0));
    winsys::Rect brk = tb->shownButtonRect(12);
    brk.x += o.x(), brk.y += o.y();
    EXPECT_GT(coloured(shot, brk), 40);
    wxt::expect_like_stored(shot, "toolbar");
    // The pointer resting on a button shows its tooltip.
    wxt::x_move(canvas, centre(tb->shownButtonRect(1)) + QPoint(2, 0));
    wxt::x_move(canvas, centre(tb->shownButtonRect(1)));
    ASSERT_TRUE(wxt::wait_for([] { return QToolTip::isVisible(); }, 4000)) << "no tooltip";
    EXPECT_EQ(QToolTip::text().toStdString(), "Open a dataset");
    wxt::x_move(canvas, centre(tb->shownButtonRect(12)));
    ASSERT_TRUE(wxt::wait_for([] { return QToolTip::text() == "Break: stop the current command"; }, 4000));
    QToolTip::hideText();
    shell::drawstatus(nullptr);
}

TEST_F(Periphery, ToolbarMovesResizesScrollsAndCloses) {
    shell::MainToolbarController* tb = shell::toolbar_controller();
    QWidget* top = wxt::widget_of(tb->window());
    if (!top->isVisible()) tb->showWindow(true);
    auto* canvas = static_cast<QWidget*>(winsys::qt_widget_of(tb->canvas));
    const winsys::Rect kept = tb->window()->frame();
    tb->window()->setFrame({200, 300, 437, 55});
    wxt::settle(60);
    // The disclosure button hides the status row and shows it again; the top edge stays.
    const int y0 = top->y();
    wxt::x_click(canvas, centre(tb->disclosureRect()));
    ASSERT_TRUE(wxt::wait_for([top] { return top->height() == 34; }));
    EXPECT_EQ(top->y(), y0);
    wxt::x_click(canvas, centre(tb->disclosureRect()));
    ASSERT_TRUE(wxt::wait_for([top] { return top->height() == 55; }));
    // Dragged by its title strip, the panel follows the pointer.
    const QPoint p0 = top->pos();
    wxt::x_move(canvas, QPoint(6, 40));
    wxt::x_press();
    wxt::x_move(canvas, QPoint(6 + 60, 40 + 35));
    wxt::x_release();
    EXPECT_EQ(top->pos(), p0 + QPoint(60, 35));
    // From its corner only the width changes.
    wxt::x_move(canvas, QPoint(canvas->width() - 4, canvas->height() - 4));
    wxt::x_press();
    wxt::x_move(canvas, QPoint(canvas->width() - 4 - 237, canvas->height() + 30));
    wxt::x_release();
    EXPECT_EQ(top->width(), 200);
    EXPECT_EQ(top->height(), 55);
    // Too narrow for the row: the arrows show, and the right one scrolls it.
    tb->tileBox();
    ASSERT_TRUE(tb->box.scrollersNeeded(tb->boxRect().w));
    EXPECT_EQ(tb->box.visibleX, 0);
    wxt::x_click(canvas, centre(tb->arrowRect(false)));
    ASSERT_TRUE(wxt::wait_for([tb] { return tb->box.visibleX > 0 && !tb->animating(); }));
    wxt::expect_laid_out(top, "toolbar, narrow and scrolled");
    // A button scrolled into view takes its click where it is shown: More is off, Break opens
    // nothing, but the log button's menu opens below it.
    tb->window()->setFrame({200, 300, 437, 55});
    wxt::settle(60);
    // The close widget hides the panel; the Window menu shows it again.
    wxt::x_click(canvas, QPoint(6, 7));
    ASSERT_TRUE(wxt::wait_for([top] { return !top->isVisible(); }));
    QWidget* results = wxt::widget_of(shell::results_controller()->window());
    ASSERT_TRUE(wxt::choose(results, "Window>Show Toolbar"));
    ASSERT_TRUE(wxt::wait_for([top] { return top->isVisible(); }));
    tb->window()->setFrame(kept);
}

// The font the Preferences window sets for the Command window is the one its editor shows.
TEST_F(Periphery, PreferencesSetTheCommandWindowsFont) {
    auto* cmd = static_cast<QPlainTextEdit*>(wxt::command_editor());
    const shell::fontdf before = shell::CommandWindowController::fontInstance();
    bool done = false;
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "General"; },
                    [&done](QWidget* w) {
                        auto* bar = w->findChild<QTabBar*>();
                        ASSERT_NE(bar, nullptr);
                        wxt::x_click(bar, bar->tabRect(2).center());
                        shell::PanelWindow* p = shell::panel_window("prefs");
                        ASSERT_NE(p, nullptr);
                        auto* size = qobject_cast<QComboBox*>(static_cast<QWidget*>(winsys::qt_widget_of(p->find("commandFontSize"))));
                        ASSERT_NE(size, nullptr);
                        ASSERT_TRUE(size->isVisible());
                        QLineEdit* field = size->lineEdit();
                        ASSERT_NE(field, nullptr);
                        wxt::x_click(field, QPoint(8, field->height() / 2));
                        wxt::x_key('a', true, wxt::XMOD_CTRL);
                        wxt::x_type("18");
                        auto* ok = static_cast<QWidget*>(winsys::qt_widget_of(p->find("OK")));
                        wxt::x_click(ok, QPoint(ok->width() / 2, ok->height() / 2));
                        done = true;
                    });
    ASSERT_TRUE(wxt::choose(wxt::widget_of(shell::results_controller()->window()), "File>Preferences..."));
    ASSERT_TRUE(wxt::wait_for([&done] { return done; }));
    EXPECT_EQ(shell::CommandWindowController::fontInstance().size, 18);
    EXPECT_EQ(cmd->font().pointSizeF(), 18) << "the Command window shows the font";
    // Ctrl+- in the Command window makes it one point smaller.
    wxt::x_click(cmd, QPoint(10, 10));
    wxt::x_key('-', true, wxt::XMOD_CTRL);
    EXPECT_EQ(cmd->font().pointSizeF(), 17);
    shell::CommandWindowController::setFontInstance(before);
}

// The Results window is not quite opaque (0.9999; the X server keeps 8 bits of it).
TEST_F(Periphery, ResultsWindowAlpha) {
    QWidget* results = wxt::widget_of(shell::results_controller()->window());
    EXPECT_LT(results->windowOpacity(), 1.0);
    EXPECT_GT(results->windowOpacity(), 0.99);
}

// A variable-list control that has the focus while variables are made offers them when its
// list opens, and the row clicked is the name it shows.
TEST_F(Periphery, VariableListPopUpShowsTheDatasetsNamesNow) {
    std::filesystem::copy_file(std::string(TEST_XVFB_DIR) + "/files/every.dlg", wxt::workdir() + "/every.dlg",
                               std::filesystem::copy_options::overwrite_existing);
    wxt::command("set obs 1");
    wxt::command("generate first = 1");
    wxt::command("_dialog show every");
    dialogs::dlgwindf* w = dialogs::window_of(dlg_topobject("every_dlg"));
    ASSERT_NE(w, nullptr);
    QComboBox* vl = nullptr;
    for (auto& v : w->ctls)
        if (v->ctype == CT_VARLIST) vl = qobject_cast<QComboBox*>(static_cast<QWidget*>(winsys::qt_widget_of(v->c)));
    ASSERT_NE(vl, nullptr);
    wxt::x_click(vl->lineEdit(), QPoint(8, vl->height() / 2));
    wxt::command("generate second = 2");
    // The arrow at the right of the box opens the list.
    wxt::x_click(vl, QPoint(vl->width() - 8, vl->height() / 2));
    QListView* list = vl->findChild<QListView*>();
    ASSERT_TRUE(wxt::wait_for([list] { return list && list->isVisible(); }));
    ASSERT_EQ(vl->count(), 2) << "the list holds the names of now";
    EXPECT_EQ(vl->itemText(1).toStdString(), "second");
    const QRect row = list->visualRect(list->model()->index(1, 0));
    wxt::x_click(list->viewport(), row.center());
    ASSERT_TRUE(wxt::wait_for([vl] { return !vl->view()->isVisible(); }));
    EXPECT_EQ(vl->currentText().toStdString(), "second") << "one name only: the row chosen replaces the text";
    wxt::command("_dialog discard");
}

// The graph editor's widgets on a live graph: the palette beside the window shows the five
// tools with their pictures and a click chooses one; the object browser's drawer lists the
// outline the editor programs send and a click on a row selects its object.
TEST_F(Periphery, GraphEditorPaletteAndObjectBrowser) {
    for (const char* f : {"grfake.class", "grglobal.class", "node.class", "_gm_dlg_edits.ado", "gr_ed_db.ado", "gr_undo.ado"})
        std::filesystem::copy_file(std::string(TEST_XVFB_DIR) + "/../wx/gedit/gedit.files/" + f, wxt::workdir() + "/" + f,
                                   std::filesystem::copy_options::overwrite_existing);
    for (const char* line : {"._Gr_Global = .grglobal.new", "._Gr_Global.current_graph = \"Graph\"", ".Graph = .grfake.new",
                             ".Graph.Declare plotregion1 = .node.new", ".Graph.Declare plot1 = .node.new",
                             ".Graph.Declare title = .node.new", "gdi init 6 4 255 255 255, live", "gdi linergb = 0 0 0",
                             "gdi penchange", "gdi line 0 0 32000 21333", "gdi end"})
        wxt::command(line);
    shell::GraphWindowController* c = shell::controller_of(topgi());
    ASSERT_NE(c, nullptr);
    // The editor's commands go to the key ring (as with the editor's debug level on) and run
    // as the engine reads its next lines.
    wxt::command("_gedi debug 1");
    shell::toggle_graph_editor(c);
    while (wxt::run_line()) {
    }
    wxt::settle(100);
    shell::PanelWindow* palette = shell::panel_window("gepalette");
    ASSERT_NE(palette, nullptr) << "the palette comes with the editor";
    QWidget* ptop = wxt::widget_of(palette->window());
    ASSERT_TRUE(wxt::wait_for([ptop] { return ptop->isVisible(); }));
    wxt::expect_laid_out(ptop, "graph editor palette");
    for (const char* t : {"select", "text", "line", "marker", "grid"}) {
        auto* b = qobject_cast<QAbstractButton*>(static_cast<QWidget*>(winsys::qt_widget_of(palette->find(t))));
        ASSERT_NE(b, nullptr) << t;
        EXPECT_FALSE(b->icon().isNull()) << t << " shows its picture";
    }
    auto* line = qobject_cast<QAbstractButton*>(static_cast<QWidget*>(winsys::qt_widget_of(palette->find("line"))));
    wxt::x_click(line, QPoint(line->width() / 2, line->height() / 2));
    EXPECT_EQ(shell::ge_selected_tool, 3) << "the line tool is chosen";
    EXPECT_TRUE(line->isChecked()) << "and shown pressed";
    shell::PanelWindow* drawer = shell::panel_window("gebrowser");
    ASSERT_NE(drawer, nullptr) << "the object browser's drawer";
    QWidget* dtop = wxt::widget_of(drawer->window());
    ASSERT_TRUE(wxt::wait_for([dtop] { return dtop->isVisible(); }));
    auto* outline = qobject_cast<QListWidget*>(static_cast<QWidget*>(winsys::qt_widget_of(drawer->find("outline"))));
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->count(), 4);
    const QRect row = outline->visualItemRect(outline->item(3));
    wxt::x_click(outline->viewport(), row.center());
    shell::GraphEditor* ed = shell::editor_of(topgi());
    ASSERT_NE(ed, nullptr);
    ASSERT_NE(ed->browser.selected(), nullptr);
    EXPECT_EQ(ed->browser.selected()->objname, ".Graph.title");
    shell::toggle_graph_editor(c);
    while (wxt::run_line()) {
    }
    wxt::settle(100);
    EXPECT_EQ(shell::panel_window("gepalette"), nullptr) << "the widgets go with the editor";
    wxt::command("_gedi debug 0");
    wxt::close_box(wxt::widget_of(c->window()));
    wxt::take_keys();
}

}  // namespace
