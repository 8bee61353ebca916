// The periphery on a real display, used with the mouse and keys: the main toolbar's pictures,
// tooltips, disclosure button, move by its title strip, resize from its corner, the arrows of
// its row when it is narrow, and its close widget; the Preferences window's font for the
// Command window and the colour panel of its swatches; the Results window's alpha; a variable-list control's pop-up list after
// variables were made while it had the focus; the dark-panel buttons; the graph editor's
// palette, contextual toolbar and object browser inside the graph window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QAbstractButton>
#include <QColorDialog>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTreeWidget>
#include <QToolTip>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
using winsys::Control;
using winsys::ControlKind;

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
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Preferences"; },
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

// The colour panel a swatch of the Preferences window opens (the Results window's Custom 1
// scheme, reached from the Results window's contextual menu) is drawn in the desktop's colours,
// whatever the swatch's colour: only the panel's own colour samples show it, and its buttons
// read as buttons. Escape closes it and leaves the swatch as it was.
TEST_F(Periphery, TheColourPanelOfASwatchKeepsTheDesktopsColours) {
    struct wellcase {
        const char* well;
        QColor colour;   // the Custom 1 scheme's
    };
    const wellcase wells[] = {{"results.backgroundColor", QColor(0, 0, 0)}, {"results.resultsColor", QColor(255, 255, 0)}};
    bool seen = false;
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Preferences"; },
                    [&](QWidget* prefs) {
                        seen = true;
                        shell::PanelWindow* p = shell::panel_window("prefs");
                        ASSERT_NE(p, nullptr);
                        auto widget = [p](const char* name) { return static_cast<QWidget*>(winsys::qt_widget_of(p->find(name))); };
                        // Scheme Custom 1, chosen from the pop-up list with the mouse.
                        auto* scheme = qobject_cast<QComboBox*>(widget("results.scheme"));
                        ASSERT_NE(scheme, nullptr);
                        ASSERT_TRUE(scheme->isVisible()) << "the Window pane's Results tab is shown";
                        wxt::x_click(scheme, scheme->rect().center());
                        auto* list = scheme->view();
                        ASSERT_TRUE(wxt::wait_for([list] { return list->isVisible(); }));
                        wxt::x_click(list->viewport(), list->visualRect(list->model()->index(3, 0)).center());
                        ASSERT_TRUE(wxt::wait_for([scheme] { return scheme->currentText() == "Custom 1"; }));
                        for (const wellcase& c : wells) {
                            SCOPED_TRACE(c.well);
                            QWidget* well = widget(c.well);
                            ASSERT_TRUE(well->isEnabled());
                            wxt::x_click(well, well->rect().center());
                            QColorDialog* panel = nullptr;
                            ASSERT_TRUE(wxt::wait_for([&panel] {
                                for (QWidget* w : QApplication::topLevelWidgets())
                                    if (auto* d = qobject_cast<QColorDialog*>(w); d && d->isVisible()) panel = d;
                                return panel != nullptr;
                            }));
                            EXPECT_EQ(panel->currentColor(), c.colour) << "the panel starts at the swatch's colour";
                            EXPECT_EQ(panel->parentWidget(), prefs) << "the panel stands on the Preferences window";
                            // The panel as the X server shows it: the swatch's colour is in its
                            // samples, not in its face.
                            const QImage shot = wxt::screenshot(panel);
                            long same = 0;
                            for (int y = 0; y < shot.height(); y++)
                                for (int x = 0; x < shot.width(); x++) {
                                    const QColor px = shot.pixelColor(x, y);
                                    if (std::abs(px.red() - c.colour.red()) < 12 && std::abs(px.green() - c.colour.green()) < 12 &&
                                        std::abs(px.blue() - c.colour.blue()) < 12)
                                        same++;
                                }
                            EXPECT_LT(same, long(shot.width()) * shot.height() / 5)
                                << same << " of " << shot.width() * shot.height() << " pixels in the swatch's colour";
                            for (QAbstractButton* b : panel->findChildren<QAbstractButton*>()) {
                                if (!b->isVisible() || b->text().isEmpty()) continue;
                                EXPECT_NE(b->palette().color(b->backgroundRole()), c.colour) << b->text().toStdString();
                                const QImage face = shot.copy(QRect(b->mapTo(panel, QPoint(0, 0)), b->size()));
                                EXPECT_NE(face.pixelColor(face.width() / 2, 2), c.colour) << b->text().toStdString() << " is drawn";
                            }
                            QPointer<QColorDialog> gone(panel);
                            wxt::x_key(0xff1b);
                            ASSERT_TRUE(wxt::wait_for([&gone] { return !gone || !gone->isVisible(); }));
                        }
                        static_cast<QAbstractButton*>(widget("Cancel"))->click();
                    });
    // The Results window's contextual menu opens the Preferences at the Results window's tab.
    QWidget* canvas = wxt::text_canvas(shell::results_controller());
    ASSERT_NE(canvas, nullptr);
    wxt::x_right_click(canvas, QPoint(40, 40));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* item = wxt::action_in(menu, "Preferences...");
    ASSERT_NE(item, nullptr);
    wxt::click_action(menu, item);
    ASSERT_TRUE(wxt::wait_for([&seen] { return seen; }, 8000));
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

// Grey level of a pixel (the mean of its channels).
int grey(const QImage& img, QPoint at) {
    const QColor c = img.pixelColor(at);
    return (c.red() + c.green() + c.blue()) / 3;
}

// The dark-panel buttons in a dark panel: drawn from their pictures (the background shows
// beside the caps, the light rim along the middle, a dark inside that lights up while the
// mouse holds the button, a white title), the button clicked and the pop-up opened and a row
// chosen with the mouse.
TEST_F(Periphery, HudButtonsInADarkPanel) {
    shell::PanelWindow panel("hudpanel", "HUD", 280, 70, winsys::WindowKind::floating);
    Control* button = panel.add(nullptr, ControlKind::hudbutton, {20, 24, 100, 22}, "apply", "Apply");
    Control* popup = panel.add(nullptr, ControlKind::hudpopup, {140, 24, 120, 22}, "colour");
    popup->setItems({"Red", "Green", "Blue"});
    popup->setSelected({0});
    int clicks = 0, chosen = -1;
    button->onAction = [&clicks] { clicks++; };
    popup->onAction = [&chosen, popup] { chosen = popup->firstSelected(); };
    QWidget* top = wxt::widget_of(panel.window());
    QPalette pal = top->palette();
    pal.setColor(QPalette::Window, QColor(32, 32, 36));
    top->setPalette(pal);
    top->setAutoFillBackground(true);
    panel.window()->setAlpha(0.92);
    panel.window()->show();
    ASSERT_TRUE(wxt::wait_for([top] { return top->isVisible(); }));
    wxt::settle(100);
    wxt::expect_laid_out(top, "dark panel");
    auto* bw = static_cast<QWidget*>(winsys::qt_widget_of(button));
    auto* pw = static_cast<QWidget*>(winsys::qt_widget_of(popup));
    ASSERT_TRUE(bw->isVisible() && pw->isVisible());
    ASSERT_TRUE(button->hudPictures() && popup->hudPictures()) << "the controls found their pictures";
    const int lw = button->hudPictures()->left[0].width, ph = button->hudPictures()->left[0].height;
    // The pictures' top row: centred, a button's one point higher.
    const int btop = (22 - ph) / 2 - 1;
    auto at = [top](QWidget* w, int x, int y) { return w->mapTo(top, QPoint(x, y)); };
    const QImage shot = wxt::screenshot(top);
    const int ground = grey(shot, at(bw, 1, 11));
    EXPECT_LT(ground, 50) << "the panel is dark";
    EXPECT_EQ(grey(shot, at(bw, lw / 2 - 2, 11)), ground) << "the left cap stands half its width inside";
    EXPECT_GT(grey(shot, at(bw, 20, btop)), ground + 60) << "the light rim along the middle";
    const int inside = grey(shot, at(bw, 20, 11));
    EXPECT_LT(inside, 60) << "a dark inside";
    int white = 0;
    for (int y = 4; y < 18; y++)
        for (int x = 30; x < 70; x++) white += grey(shot, at(bw, x, y)) > 230;
    EXPECT_GT(white, 10) << "a white title";
    // The pop-up's right cap (its arrows drawn in it) stands half its width inside the end.
    const int rw = popup->hudPictures()->right[0].width;
    EXPECT_GT(grey(shot, at(pw, 120 - rw - rw / 2 + rw - 10, (22 - ph) / 2 + 7)), 200) << "the pop-up's arrows";
    // Pressed: all the pictures switch to their pressed variant until the release.
    wxt::x_move(bw, QPoint(20, 11));
    wxt::x_press();
    wxt::settle(60);
    const QImage down = wxt::screenshot(top);
    EXPECT_GT(grey(down, at(bw, 20, 11)), inside + 40) << "the inside lights up while pressed";
    EXPECT_GT(grey(down, at(bw, lw + 2, 11)), inside + 40) << "the left cap too";
    EXPECT_GT(grey(down, at(bw, 100 - lw - 2, 11)), inside + 40) << "and the right cap";
    EXPECT_EQ(clicks, 0);
    wxt::x_release();
    wxt::settle(60);
    EXPECT_EQ(clicks, 1) << "the button clicked";
    EXPECT_LT(grey(wxt::screenshot(top), at(bw, 20, 11)), 60) << "released, dark again";
    // The pop-up: a click opens its list, drawn pressed meanwhile; a row clicked is chosen.
    auto* combo = qobject_cast<QComboBox*>(pw);
    ASSERT_NE(combo, nullptr);
    wxt::x_click(pw, QPoint(pw->width() / 2, pw->height() / 2));
    QListView* list = combo->findChild<QListView*>();
    ASSERT_TRUE(wxt::wait_for([list] { return list && list->isVisible(); })) << "the list opens";
    EXPECT_GT(grey(pw->grab().toImage(), QPoint(20, 11)), inside + 40) << "pressed while its list is open";
    const QRect row = list->visualRect(list->model()->index(2, 0));
    wxt::x_click(list->viewport(), row.center());
    ASSERT_TRUE(wxt::wait_for([list] { return !list->isVisible(); }));
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(popup->firstSelected(), 2);
    wxt::settle(60);
    int titled = 0;
    const QImage after = wxt::screenshot(top);
    for (int y = 4; y < 18; y++)
        for (int x = 10; x < 60; x++) titled += grey(after, at(pw, x, y)) > 230;
    EXPECT_GT(titled, 8) << "the chosen row's title in white";
    panel.close();
}

// The graph editor's widgets on a live graph, inside the graph window: the contextual toolbar a
// strip across the top, the palette of the five tools at the left below it, the object browser
// at the right, the graph view between them. A click on a tool chooses it; the browser is an
// outline whose triangles fold and unfold its rows, with lock pictures and greyed hidden rows;
// a click on a browser's row selects its object, an object selected in the graph unfolds its
// ancestors; a right click on a row opens the menu the editor programs
// build for it, and its item acts. Stopping the editor gives the view its room back.
// A live graph whose class object and editor programs are the stand-ins of the headless
// editor's tests, with the graph editor started on it; its window's controller.
shell::GraphWindowController* editor_on_stand_ins() {
    for (const char* f : {"grfake.class", "grglobal.class", "node.class", "_gm_dlg_edits.ado", "gr_ed_db.ado", "gr_undo.ado"})
        std::filesystem::copy_file(std::string(TEST_XVFB_DIR) + "/../wx/gedit/gedit.files/" + f, wxt::workdir() + "/" + f,
                                   std::filesystem::copy_options::overwrite_existing);
    for (const char* line : {"._Gr_Global = .grglobal.new", "._Gr_Global.current_graph = \"Graph\"", ".Graph = .grfake.new",
                             ".Graph.Declare plotregion1 = .node.new", ".Graph.Declare plot1 = .node.new",
                             ".Graph.Declare title = .node.new", "gdi init 6 4 255 255 255, live", "gdi linergb = 0 0 0",
                             "gdi penchange", "gdi line 0 0 32000 21333", "gdi end"})
        wxt::command(line);
    shell::GraphWindowController* c = shell::controller_of(topgi());
    if (!c) return nullptr;
    // The editor's commands go to the key ring (as with the editor's debug level on) and run
    // as the engine reads its next lines.
    wxt::command("_gedi debug 1");
    shell::toggle_graph_editor(c);
    while (wxt::run_line()) {
    }
    wxt::settle(100);
    return c;
}

TEST_F(Periphery, GraphEditorPaletteAndObjectBrowser) {
    shell::GraphWindowController* c = editor_on_stand_ins();
    ASSERT_NE(c, nullptr);
    QWidget* gtop = wxt::widget_of(c->window());
    auto* view = static_cast<QWidget*>(winsys::qt_widget_of(c->view()->canvas()));
    ASSERT_NE(view, nullptr);
    shell::PanelWindow* palette = shell::panel_window("gepalette");
    shell::PanelWindow* strip = shell::panel_window("getoolbar");
    shell::PanelWindow* drawer = shell::panel_window("gebrowser");
    ASSERT_NE(palette, nullptr) << "the palette comes with the editor";
    ASSERT_NE(strip, nullptr) << "and the contextual toolbar";
    ASSERT_NE(drawer, nullptr) << "and the object browser";
    for (shell::PanelWindow* p : {palette, strip, drawer}) EXPECT_EQ(p->window(), c->window()) << p->name() << " is inside the graph window";
    ASSERT_TRUE(wxt::wait_for([gtop] { return gtop->isVisible(); }));
    wxt::expect_laid_out(gtop, "graph editor");
    // Where each stands in the window: the view between the palette and the browser, below the
    // strip.
    auto rect_in = [gtop](QWidget* w) { return QRect(w->mapTo(gtop, QPoint(0, 0)), w->size()); };
    auto* pbox = static_cast<QWidget*>(winsys::qt_widget_of(palette->root()));
    auto* sbox = static_cast<QWidget*>(winsys::qt_widget_of(strip->root()));
    auto* dbox = static_cast<QWidget*>(winsys::qt_widget_of(drawer->root()));
    for (QWidget* w : {pbox, sbox, dbox, view}) EXPECT_TRUE(w->isVisible());
    const QRect vr = rect_in(view), pr = rect_in(pbox), sr = rect_in(sbox), dr = rect_in(dbox);
    EXPECT_LE(sr.bottom(), vr.top()) << "the strip above the view";
    EXPECT_GE(sr.width(), gtop->width() - 1) << "the strip across the window";
    EXPECT_LE(pr.right(), vr.left()) << "the palette left of the view";
    EXPECT_GE(dr.left(), vr.right()) << "the browser right of the view";
    EXPECT_GE(pr.top(), sr.bottom());
    EXPECT_LE(dr.right(), gtop->width());
    EXPECT_LE(pr.bottom(), gtop->height());
    EXPECT_GT(vr.width(), 300);
    EXPECT_EQ(c->view()->canvas()->width(), vr.width()) << "the graph is drawn for the view's new size";
    for (const char* t : {"select", "text", "line", "marker", "grid"}) {
        auto* b = qobject_cast<QAbstractButton*>(static_cast<QWidget*>(winsys::qt_widget_of(palette->find(t))));
        ASSERT_NE(b, nullptr) << t;
        EXPECT_TRUE(b->isVisible()) << t;
        EXPECT_FALSE(b->icon().isNull()) << t << " shows its picture";
        EXPECT_TRUE(pr.contains(rect_in(b))) << t << " in the palette";
    }
    auto* line = qobject_cast<QAbstractButton*>(static_cast<QWidget*>(winsys::qt_widget_of(palette->find("line"))));
    wxt::x_click(line, QPoint(line->width() / 2, line->height() / 2));
    EXPECT_EQ(shell::ge_selected_tool, 3) << "the line tool is chosen";
    EXPECT_TRUE(line->isChecked()) << "and shown pressed";
    while (wxt::run_line()) {
    }
    // The browser is an outline: the graph's row unfolded, the locked plot region's row with its
    // lock picture and folded, so the scatter under it is not shown.
    auto* outline = qobject_cast<QTreeWidget*>(static_cast<QWidget*>(winsys::qt_widget_of(drawer->find("outline"))));
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->isVisible());
    EXPECT_TRUE(dr.contains(rect_in(outline)));
    // The tree's items by row (every node, depth-first), read anew each time.
    auto item = [outline](int row) -> QTreeWidgetItem* {
        std::vector<QTreeWidgetItem*> all;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* it) {
            all.push_back(it);
            for (int i = 0; i < it->childCount(); i++) walk(it->child(i));
        };
        for (int i = 0; i < outline->topLevelItemCount(); i++) walk(outline->topLevelItem(i));
        return row < static_cast<int>(all.size()) ? all[static_cast<size_t>(row)] : nullptr;
    };
    auto row_rect = [outline](QTreeWidgetItem* it) { return outline->visualItemRect(it); };
    ASSERT_EQ(outline->topLevelItemCount(), 1);
    ASSERT_NE(item(3), nullptr);
    EXPECT_EQ(item(0)->text(0).toStdString(), "Graph");
    EXPECT_TRUE(item(0)->isExpanded());
    EXPECT_EQ(item(1)->text(0).toStdString(), "plotregion1");
    EXPECT_FALSE(item(1)->isExpanded());
    EXPECT_TRUE(item(2)->isHidden() || !item(1)->isExpanded());
    EXPECT_FALSE(row_rect(item(1)).isEmpty());
    EXPECT_FALSE(item(1)->icon(1).isNull()) << "the locked object's lock picture";
    EXPECT_TRUE(item(3)->icon(1).isNull());
    // A click on the folded row's triangle (left of its label) unfolds it: the scatter's row
    // shows with the faded lock and a greyed label, as its parent is locked and it is hidden.
    shell::GraphEditor* ed = shell::editor_of(topgi());
    ASSERT_NE(ed, nullptr);
    auto triangle = [outline, &row_rect](QTreeWidgetItem* it) {
        const QRect r = row_rect(it);
        return QPoint(r.left() - outline->indentation() / 2, r.center().y());
    };
    wxt::x_click(outline->viewport(), triangle(item(1)));
    ASSERT_TRUE(wxt::wait_for([&] { return item(1)->isExpanded(); })) << "the triangle unfolds the row";
    EXPECT_TRUE(ed->browser.root()->children[0]->expanded) << "and the browser knows";
    wxt::settle(30);
    ASSERT_FALSE(row_rect(item(2)).isEmpty()) << "the scatter's row shows";
    EXPECT_FALSE(item(2)->icon(1).isNull()) << "with the faded lock";
    EXPECT_EQ(item(2)->foreground(0).color(), outline->palette().color(QPalette::Disabled, QPalette::Text)) << "greyed";
    EXPECT_NE(item(3)->foreground(0).color(), outline->palette().color(QPalette::Disabled, QPalette::Text));
    // A second click (not so soon that it makes a double click) folds it.
    wxt::settle(QApplication::doubleClickInterval() + 100);
    wxt::x_click(outline->viewport(), triangle(item(1)));
    ASSERT_TRUE(wxt::wait_for([&] { return !item(1)->isExpanded(); })) << "a second click folds it";
    EXPECT_FALSE(ed->browser.root()->children[0]->expanded);
    // A click on a row selects its object.
    wxt::x_click(outline->viewport(), row_rect(item(3)).center());
    ASSERT_NE(ed->browser.selected(), nullptr);
    EXPECT_EQ(ed->browser.selected()->objname, ".Graph.title");
    EXPECT_TRUE(item(3)->isSelected());
    while (wxt::run_line()) {
    }
    // An object selected in the graph (the editor programs name it) shows its row: the folded
    // plot region unfolds and the scatter's row is selected; another selection folds it again.
    wxt::command("_gedi browser selected .Graph.plot1");
    wxt::settle(30);
    EXPECT_TRUE(item(1)->isExpanded()) << "the ancestor unfolded";
    EXPECT_TRUE(item(2)->isSelected());
    EXPECT_FALSE(row_rect(item(2)).isEmpty());
    wxt::command("_gedi browser selected .Graph.title");
    wxt::settle(30);
    EXPECT_FALSE(item(1)->isExpanded()) << "folded again";
    EXPECT_TRUE(item(3)->isSelected());
    // The contextual toolbar shows the panel of a scatter: its colour pop-up stands in the strip
    // and a row chosen with the mouse is the editor's edit.
    for (const char* l : {".__STYLES = .node.new", ".__STYLES.Declare color = {\"black\", \"red\", \"blue\"}",
                          ".__STYLES_LABEL = .node.new", ".__STYLES_LABEL.Declare color = {\"Black\", \"Red\", \"Blue\"}",
                          ".Graph.plot1.Declare array obs_styles = {}", ".Graph.plot1.obs_styles[3] = .node.new",
                          ".Graph.plot1.obs_styles[3].Declare marker = .node.new",
                          ".Graph.plot1.obs_styles[3].marker.Declare fillcolor = .node.new",
                          ".Graph.plot1.obs_styles[3].marker.fillcolor.Declare styledex = 1",
                          ".Graph.plot1.obs_styles[3].marker.Declare linestyle = .node.new",
                          ".Graph.plot1.obs_styles[3].marker.linestyle.Declare color = .node.new",
                          ".Graph.plot1.obs_styles[3].marker.linestyle.color.Declare styledex = 1",
                          "_gedi toolbar scatter .Graph.plot1 3"})
        wxt::command(l);
    wxt::settle(60);
    strip = shell::panel_window("getoolbar");
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->find("tb1001"), nullptr);
    auto* colour = qobject_cast<QComboBox*>(static_cast<QWidget*>(winsys::qt_widget_of(strip->find("tb1001"))));
    ASSERT_NE(colour, nullptr);
    EXPECT_TRUE(colour->isVisible());
    EXPECT_TRUE(rect_in(static_cast<QWidget*>(winsys::qt_widget_of(strip->root()))).contains(rect_in(colour))) << "in the strip";
    wxt::expect_laid_out(gtop, "graph editor with a panel");
    wxt::x_click(colour, QPoint(colour->width() / 2, colour->height() / 2));
    QListView* rows = colour->findChild<QListView*>();
    ASSERT_TRUE(wxt::wait_for([rows] { return rows && rows->isVisible(); })) << "the pop-up opens";
    wxt::x_click(rows->viewport(), rows->visualRect(rows->model()->index(2, 0)).center());
    ASSERT_TRUE(wxt::wait_for([rows] { return !rows->isVisible(); }));
    EXPECT_TRUE(wxt::wait_for([] {
        wxt::run_line();
        for (const std::string& l : wxt::results_lines(6))
            if (l.rfind("got: _gm_dlg_edits", 0) == 0 && l.find("fillcolor(blue)") != std::string::npos) return true;
        return false;
    })) << "the choice is the editor's edit";
    // A right click on a row: the row is selected and the editor programs build its menu,
    // which opens where the click was.
    const QRect row1 = row_rect(item(1));
    wxt::x_right_click(outline->viewport(), row1.center());
    EXPECT_EQ(ed->browser.selected()->objname, ".Graph.plotregion1");
    QMenu* menu = nullptr;
    ASSERT_TRUE(wxt::wait_for([&menu] {
        wxt::run_line();
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    })) << "the row's menu opens";
    EXPECT_TRUE(menu->isVisible());
    const QPoint clicked = outline->viewport()->mapToGlobal(row1.center());
    EXPECT_LE((menu->geometry().topLeft() - clicked).manhattanLength(), 40) << "where the click was";
    for (const char* t : {"Stop Graph Editor", "Hide", "Properties"}) EXPECT_NE(wxt::action_in(menu, t), nullptr) << t;
    QPointer<QMenu> open(menu);
    wxt::x_click(menu, menu->actionGeometry(wxt::action_in(menu, "Hide")).center());
    bool hid = false;
    EXPECT_TRUE(wxt::wait_for([&hid] {
        wxt::run_line();
        for (const std::string& l : wxt::results_lines(6)) hid = hid || l == "9";
        return hid;
    })) << "the item ran its command";
    EXPECT_TRUE(!open || !open->isVisible()) << "and the menu closed";
    // A right click on the graph's own row selects it and opens no menu.
    wxt::x_right_click(outline->viewport(), row_rect(item(0)).center());
    while (wxt::run_line()) {
    }
    wxt::settle(60);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(ed->browser.selected()->objname, ".");
    // The browser closed from the Graph menu's item gives the view its room on the right.
    shell::toggle_object_browser(c);
    wxt::settle(60);
    EXPECT_EQ(shell::panel_window("gebrowser"), nullptr);
    EXPECT_GE(rect_in(view).right(), gtop->width() - 2) << "the view reaches the right edge";
    shell::toggle_graph_editor(c);
    while (wxt::run_line()) {
    }
    wxt::settle(100);
    EXPECT_EQ(shell::panel_window("gepalette"), nullptr) << "the widgets go with the editor";
    EXPECT_EQ(shell::panel_window("getoolbar"), nullptr);
    EXPECT_EQ(view->x(), 0) << "the view takes the whole width again";
    EXPECT_EQ(view->width(), gtop->width());
    wxt::command("_gedi debug 0");
    wxt::close_box(gtop);
    wxt::take_keys();
}

// The contextual toolbar's text entry of a text box, used with the keys: it shows the box's
// lines (an array of strings) as one quoted string; Return on the text as it stands sends
// nothing; a text typed over it is the editor's edit; Escape shows the lines again; a new
// population of the panel shows its object's lines in the entry that has the keys, several
// each in double quotes.
TEST_F(Periphery, GraphEditorTextEntryShowsTheLinesAndSendsOnlyAChange) {
    shell::GraphWindowController* c = editor_on_stand_ins();
    ASSERT_NE(c, nullptr);
    QWidget* gtop = wxt::widget_of(c->window());
    static std::vector<std::string> sent;
    sent.clear();
    gedi_cmd_observer = [](const std::string& t, int) { sent.push_back(t); };
    auto edits = [] {
        std::vector<std::string> e;
        for (const std::string& t : sent)
            if (t.rfind("_gm_dlg_edits", 0) == 0) e.push_back(t);
        return e;
    };
    wxt::command(".Graph.title.Declare text = {\"Old title\"}");
    wxt::command("_gedi toolbar textbox .Graph.title");
    wxt::settle(60);
    shell::PanelWindow* strip = shell::panel_window("getoolbar");
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->find("tb1035"), nullptr) << "the text box's panel has its text entry";
    auto* entry = qobject_cast<QLineEdit*>(static_cast<QWidget*>(winsys::qt_widget_of(strip->find("tb1035"))));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->text().toStdString(), "Old title") << "the one line as it is";
    wxt::x_click(entry, QPoint(entry->width() / 2, entry->height() / 2));
    ASSERT_TRUE(wxt::wait_for([entry] { return entry->hasFocus(); })) << "the click gives the entry the keys";
    wxt::x_return();
    while (wxt::run_line()) {
    }
    wxt::settle(60);
    EXPECT_TRUE(edits().empty()) << "the text unchanged sends nothing: " << (edits().empty() ? "" : edits()[0]);
    // A new title typed over the old one.
    wxt::x_key('a', true, wxt::XMOD_CTRL);
    wxt::x_type("New title");
    EXPECT_EQ(entry->text().toStdString(), "New title");
    wxt::x_return();
    EXPECT_TRUE(wxt::wait_for([&edits] {
        wxt::run_line();
        const std::vector<std::string> e = edits();
        return e.size() == 1 && e[0] == "_gm_dlg_edits, object(.Graph.title) setstrarray(text New title)";
    })) << "the new text is the editor's edit";
    // Escape shows the text again.
    wxt::x_key('a', true, wxt::XMOD_CTRL);
    wxt::x_type("junk");
    wxt::x_key(0xff1b);
    EXPECT_EQ(entry->text().toStdString(), "Old title") << "Escape";
    // Several lines, each in double quotes; unchanged, they send nothing either.
    sent.clear();
    wxt::command(".Graph.title.text = {\"First line\", \"second\"}");
    wxt::command("_gedi toolbar textbox .Graph.title");
    wxt::settle(60);
    strip = shell::panel_window("getoolbar");
    ASSERT_NE(strip, nullptr);
    entry = qobject_cast<QLineEdit*>(static_cast<QWidget*>(winsys::qt_widget_of(strip->find("tb1035"))));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text().toStdString(), "\"First line\" \"second\"");
    wxt::x_click(entry, QPoint(entry->width() / 2, entry->height() / 2));
    ASSERT_TRUE(wxt::wait_for([entry] { return entry->hasFocus(); }));
    wxt::x_return();
    while (wxt::run_line()) {
    }
    wxt::settle(60);
    EXPECT_TRUE(edits().empty()) << "the lines unchanged send nothing: " << (edits().empty() ? "" : edits()[0]);
    gedi_cmd_observer = nullptr;
    shell::toggle_graph_editor(c);
    while (wxt::run_line()) {
    }
    wxt::command("_gedi debug 0");
    wxt::close_box(gtop);
    wxt::take_keys();
}

}  // namespace
