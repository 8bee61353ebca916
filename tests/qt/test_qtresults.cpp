// The Results window over the real Qt backend: a selection dragged with the mouse and copied with
// Ctrl-C, a resize by the corner that ends on whole rows and columns, the wheel scrolling by
// rows, and a fixed session whose window, grabbed from Qt, matches the painter's own picture of
// it pixel for pixel and a stored picture within a tolerance.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../unit/files.h"
#include "../unit/harness.h"
#include "imagediff.h"
#include "../unit/scratchprefs.h"
#include "engine/kernel/prefs.h"
#include "engine/output/kdm.h"
#include "shell/appglue.h"
#include "shell/mainwindows.h"
#include "shell/resultswin.h"
#include "shell/wininfo.h"
#include "shell/wiview.h"
#include "winsys/painter.h"
#include "winsys/qt/qtapp.h"

using namespace dorir;
namespace fs = std::filesystem;

namespace {

int keep_lines(void* user, const tpldf* line, int code) {
    if (code == KDMRTN_LINE) static_cast<std::vector<std::vector<u8>>*>(user)->emplace_back(line->b, line->b + tpl_total(line));
    return 0;
}

// Renders zazi text and stores every line in the Results window.
void show(const std::string& zazi) {
    std::vector<std::vector<u8>> recs;
    kdmdf* k = kdmopen();
    kdmset_maxwidth(k, 79);
    kdmset_user(k, keep_lines, &recs);
    kdmsend(k, zazi.data(), static_cast<int>(zazi.size()));
    kdmflush(k);
    kdmclose(k);
    for (const auto& r : recs) wi_renderer(&wins[0], reinterpret_cast<const tpldf*>(r.data()), KDMRTN_LINE);
}

class QtResults : public ::testing::Test {
protected:
    std::optional<testkit::scratch_prefs> prefs;
    shell::ResultsWindowController* rc = nullptr;
    QWidget* canvas = nullptr;
    QWidget* top = nullptr;
    void SetUp() override {
        testkit::boot();
        prefs.emplace("dorirqtres");
        winsys::App* a = winsys::start_qt_backend();
        ASSERT_NE(a, nullptr);
        winsys::set_app(a);
        shell::run_application();
        wi_zap_wins();
        shell::setup_main_windows();
        shell::setupResultsWindow();
        shell::ShowWindows();
        rc = shell::results_controller();
        canvas = static_cast<QWidget*>(winsys::qt_widget_of(rc->view()->canvas()));
        top = static_cast<QWidget*>(winsys::qt_widget_of(rc->window()));
        settle();
    }
    void TearDown() override {
        shell::close_main_windows();
        prefs.reset();
        winsys::set_app(nullptr);
        engine_reset();
    }
    // Pumps until the scroll check and the snap have run.
    void settle() {
        for (int i = 0; i < 20; i++) winsys::app()->pumpOnce(10);
    }
    // The centre of a cell of the view, in the canvas widget's coordinates.
    QPoint cell(int line_index, int col) {
        wininfodf* wi = &wins[0];
        double y = (line_index - wi_base(wi) + 0.5) * wi->lineheight - rc->view()->scrollValue();
        return QPoint(static_cast<int>(wi->xmargin + (col + 0.5) * wi->charwidth), static_cast<int>(y));
    }
};

TEST_F(QtResults, DragSelectsAndCtrlCCopies) {
    show("line one\n  a      b\n  1      2\nlast line here\n");
    settle();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, cell(1, 4));
    QTest::mouseMove(canvas, cell(2, 3));
    QTest::mouseMove(canvas, cell(3, 9));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, cell(3, 9));
    EXPECT_EQ(wins[0].selected, 1);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "     b\n  1      2\nlast line \n");
}

// The right button opens the contextual menu: the copy items follow the selection, and the
// chosen item acts on the window.
TEST_F(QtResults, RightButtonOpensTheContextualMenu) {
    show("first line\nsecond line\n");
    settle();
    auto popup_action = [](const char* title) -> QAction* {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!m) return nullptr;
        for (QAction* a : m->actions())
            if (a->text() == title) return a;
        return nullptr;
    };
    QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, cell(0, 2));
    QAction* copy = popup_action("Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isEnabled());
    QAction* all = popup_action("Select All");
    ASSERT_NE(all, nullptr);
    // A chosen item acts once the menu's own handling has ended (the next pass of the pump).
    all->trigger();
    QApplication::activePopupWidget()->close();
    settle();
    EXPECT_EQ(wins[0].selected, 1);
    QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, cell(1, 2));
    copy = popup_action("Copy");
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isEnabled());
    QGuiApplication::clipboard()->clear();
    copy->trigger();
    QApplication::activePopupWidget()->close();
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString().rfind("first line\nsecond line", 0), 0u);
}

TEST_F(QtResults, ResizingByTheCornerEndsOnWholeRowsAndColumns) {
    const wininfodf& wi = wins[0];
    top->resize(603, 409 - 22);   // the client area; the frame adds the title bar
    settle();
    winsys::Rect f = rc->window()->frame();
    EXPECT_EQ(static_cast<int>(f.w - shell::SCROLLBAR_W - wi.xmargin) % wi.charwidth, 0);
    // The title bar counts the menu bar the window carries.
    EXPECT_EQ(static_cast<int>(f.h - rc->window()->titlebarHeight() - shell::STATUSBAR_H) % wi.lineheight, 0);
    EXPECT_EQ(wi.cols, rc->view()->numCols());
    EXPECT_EQ(wi.rows, rc->view()->numRows());
}

TEST_F(QtResults, TheWheelScrollsByRows) {
    std::string z;
    for (int i = 1; i <= 200; i++) z += "line " + std::to_string(i) + "\n";
    show(z);
    settle();
    shell::WinInfoView* v = rc->view();
    const double end = v->scrollValue();
    ASSERT_GT(end, 0);
    QPointF at(50, 50);
    QWheelEvent up(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
    QApplication::sendEvent(canvas, &up);
    EXPECT_LT(v->scrollValue(), end);
    EXPECT_EQ(static_cast<int>(v->scrollValue()) % wins[0].lineheight, 0);
    EXPECT_EQ(wins[0].viewtop, static_cast<int>(v->scrollValue()) / wins[0].lineheight + wi_base(&wins[0]));
}

using testkit::differing;

TEST_F(QtResults, ScreenshotMatchesThePainterAndTheStoredPicture) {
    // A fixed session: scheme 0, a box table, an error line, a selection, a line gap of 3, the
    // default size of the window.
    rc->userResize(571, 427);
    wins[0].linegap = 3;
    wi_resetfont(&wins[0]);
    show("{txt}{hline 13}{c TT}{hline 24}\n"
         "{txt}    Variable {c |}{res}       Obs        Mean\n"
         "{txt}{hline 13}{c +}{hline 24}\n"
         "{txt}       price {c |}{res}        74    6165.257\n"
         "{txt}      weight {c |}{res}        74    3019.459\n"
         "{txt}{hline 13}{c BT}{hline 24}\n"
         "{err}variable nosuch not found\n"
         "{txt}r(111);\n"
         "{com}. {help regress} and {it:italic} {bf:bold}\n");
    settle();
    wininfodf* wi = &wins[0];
    wi->selected = 1, wi->anchorline = 3, wi->anchorcol = 4, wi->curline = 4, wi->curcol = 20;
    rc->view()->setNeedsDisplay();
    settle();
    // The painter's own picture of the canvas, as the headless backend paints it.
    winsys::Canvas* c = rc->view()->canvas();
    std::unique_ptr<winsys::Painter> p = winsys::Painter::forImage(c->width(), c->height());
    c->draw(*p);
    QImage painted(reinterpret_cast<const uchar*>(p->data()), p->width(), p->height(), p->stride(),
                   QImage::Format_ARGB32_Premultiplied);
    QImage grabbed = canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(grabbed.size(), painted.size());
    EXPECT_EQ(differing(grabbed, painted, 0), 0);
    // The stored picture, with the fonts this build pins.
    const std::string golden = std::string(TEST_QT_DIR) + "/results-golden.png";
    if (testkit::writing_golden()) painted.save(QString::fromStdString(golden), "PNG");
    QImage stored(QString::fromStdString(golden));
    ASSERT_FALSE(stored.isNull());
    stored = stored.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(stored.size(), painted.size());
    long bad = differing(stored, grabbed, 24);
    EXPECT_LE(bad, painted.width() * painted.height() / 200) << bad << " pixels differ";
}

// A writing run (DORIR_WRITE_OUT=1) stores a test's picture only once the test has passed: the
// two disabled cases below, each run by this test in a child program with the switch set, take
// one picture at the path DORIR_PICTURE_AT names; the second fails after its picture.
TEST(StoredPictures, DISABLED_TakenByAPassingTest) {
    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    testkit::expect_like_stored(picture, std::getenv("DORIR_PICTURE_AT"));
}

TEST(StoredPictures, DISABLED_TakenByATestThatFailsAfterIt) {
    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    testkit::expect_like_stored(picture, std::getenv("DORIR_PICTURE_AT"));
    ADD_FAILURE() << "the failure planted after the picture";
}

TEST(StoredPictures, AWritingRunStoresThePictureOfAPassingTestOnly) {
    const std::string folder = testkit::scratchfolder("pictures");
    const char* before = std::getenv("DORIR_WRITE_OUT");
    const std::string kept = before ? before : "";
    ::setenv("DORIR_WRITE_OUT", "1", 1);
    struct {
        const char* test;
        bool stored;
    } cases[] = {{"DISABLED_TakenByAPassingTest", true}, {"DISABLED_TakenByATestThatFailsAfterIt", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.test);
        const std::string path = folder + "/" + c.test + ".png";
        ::setenv("DORIR_PICTURE_AT", path.c_str(), 1);
        const testkit::ran r = testkit::run_program({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                                     std::string("--gtest_filter=StoredPictures.") + c.test}, true);
        EXPECT_EQ(r.status == 0, c.stored) << r.out;
        EXPECT_EQ(std::filesystem::exists(path), c.stored) << r.out;
        EXPECT_FALSE(std::filesystem::exists(path + ".new")) << "the picture taken is left beside the stored one";
        if (!c.stored) {
            EXPECT_NE(r.out.find("not written: " + path + " (the test failed)"), std::string::npos) << r.out;
        }
    }
    ::unsetenv("DORIR_PICTURE_AT");
    if (before) ::setenv("DORIR_WRITE_OUT", kept.c_str(), 1);
    else ::unsetenv("DORIR_WRITE_OUT");
}

}  // namespace
