// The graph editor over the real Qt backend: the overlay of a selection grabbed from the graph
// window against a stored picture, mouse presses and releases from QTest turned into the
// editor's commands, the palette, and exports of the edited graph (PNG, and PDF rendered by
// pdftoppm) that never show the overlay.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../unit/files.h"
#include "../unit/harness.h"
#include "../unit/scratchprefs.h"
#include "imagediff.h"
#include "engine/base/loopstate.h"
#include "engine/graphics/gedi.h"
#include "engine/graphics/gi.h"
#include "shell/appglue.h"
#include "shell/gedit.h"
#include "shell/graphview.h"
#include "winsys/qt/qtapp.h"

using namespace dorir;
namespace fs = std::filesystem;

namespace {

std::vector<std::string>& sent() {
    static std::vector<std::string> s;
    return s;
}

bool reddish(QRgb c) { return qRed(c) > 200 && qGreen(c) < 120 && qBlue(c) < 120; }

long count_red(const QImage& img) {
    long n = 0;
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++) n += reddish(img.pixel(x, y));
    return n;
}

class QtGedit : public ::testing::Test {
protected:
    std::optional<testkit::scratch_prefs> prefs;
    fs::path home, was_dir;
    ginfodf* gi = nullptr;
    shell::GraphWindowController* c = nullptr;
    QWidget* canvas = nullptr;
    u8 was_console = 0, was_graphics = 0;
    void SetUp() override {
        testkit::boot();
        prefs.emplace("dorirqtgedit");
        home = prefs->home;
        winsys::App* a = winsys::start_qt_backend();
        ASSERT_NE(a, nullptr);
        winsys::set_app(a);
        shell::graph_windows_install();
        shell::graph_editor_install();
        was_console = dorir_console, was_graphics = graphics;
        dorir_console = 0;
        graphics = 1;
        was_dir = fs::current_path();
        fs::current_path(home);
        std::ofstream("classes.do") << "class gedglobal {\n    string current_graph = \"\"\n}\n"
                                       "class gedgraph {\n    double dirty = 0\n}\n";
        testkit::run("do classes.do");
        testkit::run("._Gr_Global = .gedglobal.new");
        testkit::run("._Gr_Global.current_graph = \"Graph\"");
        testkit::run(".Graph = .gedgraph.new");
        testkit::run("gdi init 6 4 255 255 255, live");
        testkit::run("gdi linergb = 0 0 0");
        testkit::run("gdi penchange");
        testkit::run("gdi line 0 0 32000 21333");
        testkit::run("gdi end");
        gi = gifromname("Graph");
        ASSERT_NE(gi, nullptr);
        c = shell::controller_of(gi);
        ASSERT_NE(c, nullptr);
        canvas = static_cast<QWidget*>(winsys::qt_widget_of(c->view()->canvas()));
        sent().clear();
        gedi_cmd_observer = [](const std::string& t, int) { sent().push_back(t); };
        settle();
    }
    void TearDown() override {
        gedi_cmd_observer = nullptr;
        gi_closegraph("_all");
        settle();
        gwinhooks = gwinhooksdf{};
        gedihooks = gedihooksdf{};
        dorir_console = was_console;
        graphics = was_graphics;
        shell::sstate = 0;
        fs::current_path(was_dir);
        prefs.reset();
        winsys::set_app(nullptr);
        engine_reset();
    }
    void settle() {
        for (int i = 0; i < 20; i++) winsys::app()->pumpOnce(10);
    }
    // Pumps until the canvas shows red (shown) or none (!shown), at most five seconds: the
    // view builds the graph's image on a timer after its first paint, which a loaded machine
    // runs late.
    void settle_until_red(bool shown) {
        for (int i = 0; i < 500 && (count_red(grabbed()) > 0) != shown; i++) winsys::app()->pumpOnce(10);
    }
    void start_with_selection() {
        ASSERT_TRUE(shell::setup_graph_editor(c, true));
        settle();
        testkit::run("_gedi mode 1");
        testkit::run("_gedi extent textbox .Graph 8000 8000 24000 16000");
        testkit::run("_gedi dragable 1");
        c->view()->canvas()->invalidate();
        settle();
        settle_until_red(true);
    }
    QImage grabbed() { return canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
};

TEST_F(QtGedit, TheOverlayDrawsTheSelectionsBoxInRed) {
    start_with_selection();
    QImage img = grabbed();
    int x0 = get_x(gi, 8000), x1 = get_x(gi, 24000), y0 = get_y(gi, 16000), y1 = get_y(gi, 8000);
    int my = (y0 + y1) / 2, mx = (x0 + x1) / 2;
    // The reddest pixel within one of a point (the stroke falls on one side of the edge).
    auto near = [&](int x, int y) {
        QRgb best = img.pixel(x, y);
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if (qRed(img.pixel(x + dx, y + dy)) - qGreen(img.pixel(x + dx, y + dy)) > qRed(best) - qGreen(best))
                    best = img.pixel(x + dx, y + dy);
        return best;
    };
    EXPECT_TRUE(reddish(near(x0, my))) << "left edge";
    EXPECT_TRUE(reddish(near(x1, my))) << "right edge";
    EXPECT_TRUE(reddish(near(mx, y0))) << "top edge";
    EXPECT_FALSE(reddish(near(x0 + 4, my + 4))) << "inside";
    // Red at 0.75 over white, drawn without antialiasing: one colour throughout.
    EXPECT_NEAR(qGreen(near(x0, my)), 64, 2);
    EXPECT_NEAR(qGreen(near(x1, my)), 64, 2);
    // The stored picture (the graph's line and the box).
    const std::string golden = std::string(TEST_QT_DIR) + "/gedit-golden.png";
    if (testkit::writing_golden()) img.save(QString::fromStdString(golden), "PNG");
    QImage stored(QString::fromStdString(golden));
    ASSERT_FALSE(stored.isNull());
    stored = stored.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(stored.size(), img.size());
    long bad = 0;
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++) {
            QRgb a = img.pixel(x, y), b = stored.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 24 || std::abs(qGreen(a) - qGreen(b)) > 24 ||
                std::abs(qBlue(a) - qBlue(b)) > 24)
                bad++;
        }
    EXPECT_LE(bad, img.width() * img.height() / 200) << bad << " pixels differ";
    // Leaving the editor takes the overlay away.
    ASSERT_TRUE(shell::setup_graph_editor(c, false));
    settle();
    settle_until_red(false);
    EXPECT_EQ(count_red(grabbed()), 0);
}

// A graph window closed while its view waits to draw the graph anew (its image dropped, a paint
// asked for it): the wait ends on a canvas without a widget, which draws nothing.
TEST_F(QtGedit, AWindowClosedWhileItsViewWaitsToDraw) {
    c->view()->refreshImage();
    canvas->repaint();
    gi_closegraph("_all");
    settle();
    EXPECT_EQ(gifromname("Graph"), nullptr) << "the graph and its window are gone";
}

TEST_F(QtGedit, MousePressesBecomeTheEditorsCommands) {
    start_with_selection();
    int w = canvas->width(), h = canvas->height();
    int ix = get_x(gi, 16000), iy = get_y(gi, 12000);
    sent().clear();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_FALSE(sent().empty());
    EXPECT_EQ(sent().front(), ".Graph.LeftClick 20 20 " + std::to_string(w) + " " + std::to_string(h) + " ");
    // Inside the selection the click waits for the release.
    sent().clear();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(ix, iy));
    EXPECT_TRUE(sent().empty());
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(ix, iy));
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[0].rfind(".Graph.LeftClick", 0), 0u);
    EXPECT_EQ(sent()[1].rfind(".Graph.ButtonUp", 0), 0u);
    // The palette tells the engine of a new tool.
    sent().clear();
    shell::ge_select_button_tag(c, 3);
    EXPECT_EQ(gi->gedi.mode, 3);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], ".Graph.ModeChange");
}

TEST_F(QtGedit, ExportsOfTheEditedGraphLeaveTheOverlayOut) {
    start_with_selection();
    ASSERT_GT(count_red(grabbed()), 0);
    testkit::run("translate @Graph g.png");
    testkit::run("translate @Graph g.pdf");
    QImage png(QString::fromStdString((home / "g.png").string()));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(count_red(png.convertToFormat(QImage::Format_ARGB32)), 0);
    ASSERT_TRUE(fs::exists(home / "g.pdf"));
    const testkit::ran drawn =
        testkit::run_program({"pdftoppm", "-png", "-r", "72", "-singlefile", (home / "g.pdf").string(), (home / "p").string()}, true);
    ASSERT_EQ(drawn.status, 0) << drawn.out;
    QImage pdf(QString::fromStdString((home / "p.png").string()));
    ASSERT_FALSE(pdf.isNull());
    pdf = pdf.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(count_red(pdf), 0);
    long dark = 0;
    for (int y = 0; y < pdf.height(); y++)
        for (int x = 0; x < pdf.width(); x++) dark += qGray(pdf.pixel(x, y)) < 100;
    EXPECT_GT(dark, 0) << "the graph's line is there";
}

}  // namespace
