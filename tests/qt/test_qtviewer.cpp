// The Viewer over the real Qt backend (offscreen), with pages made by a stand-in renderer of
// help requests: a link clicked on the page, Back, Forward and Refresh pressed, a request typed
// into the request field and Return, the find bar with Return and Shift-Return.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "../unit/harness.h"
#include "../unit/scratchprefs.h"
#include "imagediff.h"
#include "engine/output/viewroute.h"
#include "shell/appglue.h"
#include "shell/mainwindows.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/wiview.h"
#include "winsys/painter.h"
#include "winsys/qt/qtapp.h"

using namespace dorir;

namespace {

// "page TOPIC", a link to the page "next" on line 2, then ten lines that hold the topic's name.
int page(const char* text, int) {
    std::string t = text, z = "{txt}page " + t + "\n{help next:go on}\n";
    for (int i = 1; i <= 10; i++) z += "line " + std::to_string(i) + " about " + t + "\n";
    spoutkdm(z.c_str());
    return 1;
}

class QtViewer : public ::testing::Test {
protected:
    // Made before the backend starts and reset last in TearDown, so it outlives the windows opened
    // in between.
    std::unique_ptr<testkit::scratch_prefs> prefs;
    wininfodf* wi = nullptr;
    // A failed ASSERT here skips the test body, but TearDown still runs, perhaps with wi null, so
    // TearDown must not go through wi.
    void SetUp() override {
        testkit::boot();
        prefs = std::make_unique<testkit::scratch_prefs>("dorirqtv");
        winsys::App* a = winsys::start_qt_backend();
        ASSERT_NE(a, nullptr);
        winsys::set_app(a);
        shell::run_application();
        wi_zap_wins();
        shell::setup_main_windows();
        viewer_install_hooks();
        viewerhooks.request[12] = page;
        wi = newwi();
        ASSERT_TRUE(donewtopic(wi, "first", 12));
        shell::EventLoop();
    }
    void TearDown() override {
        wi_closeviewer("_all");
        // The table outlives the test, so the slot is emptied whether it holds page or a test's
        // own function.
        viewerhooks.request[12] = nullptr;
        shell::close_main_windows();
        shell::EventLoop();
        prefs.reset();
    }
    // The cast is unchecked, and the pointer is read afresh from wi on each call, so wi must still
    // be open.
    shell::ViewerWindowController* controller() const { return static_cast<shell::ViewerWindowController*>(wi->controller); }
    QWidget* widget(const std::string& name) const {
        return static_cast<QWidget*>(winsys::qt_widget_of(controller()->control(name)));
    }
    // The control's widget may be the line edit itself or a container around it; in the second
    // case the first line edit among its descendants is taken.
    QLineEdit* field(const std::string& name) const {
        QWidget* w = widget(name);
        auto* e = qobject_cast<QLineEdit*>(w);
        return e ? e : w->findChild<QLineEdit*>();
    }
    // Running the event loop after the click lets the work it queued finish before the caller
    // checks the page.
    void press(const std::string& button) {
        QTest::mouseClick(static_cast<QAbstractButton*>(widget(button)), Qt::LeftButton);
        shell::EventLoop();
    }
};

TEST_F(QtViewer, LinkBackForwardRefresh) {
    auto* canvas = static_cast<QWidget*>(winsys::qt_widget_of(wi->view->canvas()));
    EXPECT_EQ(keywindowtext(wi), "help first");
    // the link's line, third character
    QPoint at(wi->xmargin + int(2.5 * wi->charwidth), int(1.5 * wi->lineheight));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
    shell::EventLoop();
    EXPECT_EQ(keywindowtext(wi), "help next");
    EXPECT_TRUE(widget("Back")->isEnabled());
    EXPECT_FALSE(widget("Forward")->isEnabled());
    press("Back");
    EXPECT_EQ(keywindowtext(wi), "help first");
    EXPECT_FALSE(widget("Back")->isEnabled());
    press("Forward");
    EXPECT_EQ(keywindowtext(wi), "help next");
    // Kept only to compare addresses; the old buffer must not be read after Refresh.
    infbufdf* before = wi->ib;
    press("Refresh");
    EXPECT_NE(wi->ib, before);
    // "first" is entry 0 and "next" entry 1, so Refresh has to reload in place, not add an entry.
    EXPECT_EQ(wi->lproj->cur, 1);
    EXPECT_EQ(static_cast<QWidget*>(winsys::qt_widget_of(controller()->window()))->windowTitle().toStdString(),
              "Viewer (#1) [help next]");
}

TEST_F(QtViewer, RequestFieldAndReturn) {
    QLineEdit* e = field("request");
    e->setFocus();
    // With the old text selected, the typed word replaces it instead of being inserted into it.
    e->selectAll();
    QTest::keyClicks(e, "third");
    QTest::keyClick(e, Qt::Key_Return);
    shell::EventLoop();
    EXPECT_EQ(keywindowtext(wi), "help third");
    EXPECT_EQ(wi->lproj->cur, 1);
}

TEST_F(QtViewer, FindBarReturnAndShiftReturn) {
    press("Find");
    EXPECT_TRUE(controller()->findShown());
    QLineEdit* e = field("find");
    QTest::keyClicks(e, "ABOUT");
    shell::EventLoop();
    EXPECT_EQ(wi->selected, 1);
    EXPECT_EQ(wi->anchorline, 2);   // "line 1 about first", case ignored
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(wi->anchorline, 3);
    QTest::keyClick(e, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(wi->anchorline, 2);
    press("Find");
    EXPECT_FALSE(controller()->findShown());
}

// One page of the viewer, grabbed from Qt: the painter's own picture pixel for pixel, and the
// stored picture (this build's pinned fonts) within a tolerance.
TEST_F(QtViewer, ScreenshotMatchesThePainterAndTheStoredPicture) {
    viewerhooks.request[12] = [](const char*, int) {
        spoutkdm("{title:A page}\n{p 4 4}Some {it:italic} and {bf:bold} words, {help regress:a link}.{p_end}\n"
                 "{txt}{hline 13}{c TT}{hline 24}\n{txt}    Variable {c |}{res}       Obs        Mean\n"
                 "{txt}{hline 13}{c BT}{hline 24}\n{err}an error line\n");
        return 1;
    };
    ASSERT_TRUE(donewtopic(wi, "shot", 12));
    wi->selected = 1, wi->anchorline = 3, wi->anchorcol = 4, wi->curline = 3, wi->curcol = 11;
    // The selection fields were written directly, so the redraw has to be asked for.
    wi->view->setNeedsDisplay();
    shell::EventLoop();
    winsys::Canvas* c = wi->view->canvas();
    std::unique_ptr<winsys::Painter> p = winsys::Painter::forImage(c->width(), c->height());
    c->draw(*p);
    // QImage wraps the painter's memory without copying it, so p must live as long as painted.
    QImage painted(reinterpret_cast<const uchar*>(p->data()), p->width(), p->height(), p->stride(),
                   QImage::Format_ARGB32_Premultiplied);
    auto* canvas = static_cast<QWidget*>(winsys::qt_widget_of(c));
    // Brought to the same pixel format as painted, so that the exact comparison sees no difference
    // of encoding.
    QImage grabbed = canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(grabbed.size(), painted.size());
    EXPECT_EQ(testkit::differing(grabbed, painted, 0), 0);
    testkit::expect_like_stored(grabbed, std::string(TEST_QT_DIR) + "/viewer-golden.png");
}

}  // namespace
