// The shell over the real Qt backend (offscreen, or a display when one is given): keys clicked
// into the Command window's editor reach the key ring, the history, completion and function
// keys act on the real widget, an alert opened without a nested loop is answered by a click
// posted from a timer, frames survive a second start, and canvases blit the painter's image.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../unit/datakit.h"
#include "../unit/harness.h"
#include "../unit/scratchprefs.h"
#include "imagediff.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gwin.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/wxhooks.h"
#include "engine/kernel/prefs.h"
#include "engine/parse/macro.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/graphview.h"
#include "shell/kvutil.h"
#include "shell/mainwindows.h"
#include "shell/windowcmds.h"
#include "winsys/painter.h"
#include "winsys/qt/qtapp.h"

using namespace dorir;
namespace fs = std::filesystem;

namespace {

std::vector<int> drain() {
    std::vector<int> out;
    while (kbhead != kbtail) {
        out.push_back(keybuf[kbtail] & 0xff);
        kbtail = (kbtail + 1) % lenkeybuf;
    }
    return out;
}

std::vector<int> line(const std::string& s) {
    std::vector<int> v(s.begin(), s.end());
    v.push_back(13);
    return v;
}

// The Qt application, the main windows and a scratch HOME for the preference store.
class QtShell : public ::testing::Test {
protected:
    std::optional<testkit::scratch_prefs> prefs;
    QPlainTextEdit* editor = nullptr;
    void SetUp() override {
        testkit::boot();
        prefs.emplace("dorirqt");
        winsys::App* a = winsys::start_qt_backend();
        ASSERT_NE(a, nullptr);
        winsys::set_app(a);
        shell::run_application();
        shell::setup_main_windows();
        shell::ShowWindows();
        editor = static_cast<QPlainTextEdit*>(winsys::qt_widget_of(shell::command_view()->view()));
        shell::EventLoop();
        drain();
    }
    void TearDown() override {
        shell::close_main_windows();
        shell::EventLoop();
        prefs.reset();
    }
    std::string text() const { return editor->toPlainText().toStdString(); }
};

TEST_F(QtShell, TypedLinesReachTheKeyRing) {
    QTest::keyClicks(editor, "summarize price");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(drain(), line("summarize price"));
    EXPECT_EQ(text(), "");

    // At --more-- a letter answers the pause and the line stays; Page Down is a space.
    QTest::keyClicks(editor, "list");
    {
        keep more(dorir_waiting, u8{1});
        QTest::keyClicks(editor, "q");
        QTest::keyClick(editor, Qt::Key_PageDown);
    }
    EXPECT_EQ(drain(), (std::vector<int>{'q', ' '}));
    EXPECT_EQ(text(), "list");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(text(), "");
}

TEST_F(QtShell, HistoryCompletionAndFunctionKeys) {
    rollin("describe", 0);
    rollin("summarize", 0);
    QTest::keyClick(editor, Qt::Key_PageUp);
    EXPECT_EQ(text(), "summarize");
    QTest::keyClick(editor, Qt::Key_PageUp);
    EXPECT_EQ(text(), "describe");
    QTest::keyClick(editor, Qt::Key_PageDown);
    EXPECT_EQ(text(), "summarize");
    QTest::keyClick(editor, Qt::Key_Escape);

    datakit::cleardata();
    datakit::mkvars("price weight");
    QTest::keyClicks(editor, "list we");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(text(), "list weight ");
    QTest::keyClick(editor, Qt::Key_Escape);

    testkit::run("global F3 \"describe;\"");
    QTest::keyClick(editor, Qt::Key_F3);
    EXPECT_EQ(drain(), line("describe"));
    testkit::run("macro drop F3");
}

TEST_F(QtShell, PastesOfOtherTextStayInTheView) {
    QApplication::clipboard()->setText("list\ndrop _all");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), "list\ndrop _all");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(drain().empty()) << "a pasted line end never runs a second command";
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(QtShell, AlertAnsweredByATimerPostedClick) {
    QTimer::singleShot(20, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == "Don't Save") b->click();
    });
    EXPECT_EQ(shell::ask_save_changes("Do you want to save the changes you made to your data?"), -1);
    QTimer::singleShot(20, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(shell::bigalert(3, "Uninstall package?", nullptr, nullptr, nullptr), 1) << "Escape is No";
}

TEST_F(QtShell, FramesComeBackOnTheNextStart) {
    winsys::Window* w = shell::results_controller()->window();
    w->setFrame(shell::to_layer({120, 150, 500, 300}));
    shell::EventLoop();
    shell::results_controller()->savePreferences();
    write_prefs();
    shell::close_main_windows();
    shell::EventLoop();
    close_prefs();
    open_prefs();
    shell::setup_main_windows();
    shell::ShowWindows();
    shell::EventLoop();
    winsys::Rect r = shell::from_layer(shell::results_controller()->window()->frame());
    EXPECT_EQ(r, (winsys::Rect{120, 150, 500, 300}));
}

TEST_F(QtShell, CanvasesBlitThePaintersImage) {
    winsys::Canvas* c = shell::results_controller()->canvas;
    c->draw = [](winsys::Painter& p) {
        p.clear(1, 1, 1);
        p.setColor255(255, 0, 0);
        p.fillRect({0, 0, 20, 20});
        p.setColor255(0, 0, 0);
        p.setFont("Monaco", 12);
        p.drawText(30, 5, ". summarize price");
    };
    auto* widget = static_cast<QWidget*>(winsys::qt_widget_of(c));
    QImage img = widget->grab().toImage();
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(widget->width() - 2, widget->height() - 2), QColor(255, 255, 255));
    if (const char* shot = std::getenv("DORIR_SCREENSHOT")) {
        QWidget* top = static_cast<QWidget*>(winsys::qt_widget_of(shell::results_controller()->window()));
        EXPECT_TRUE(top->grab().save(shot, "PNG"));
    }
    c->draw = nullptr;
}

bool dark_pixel(QRgb v) { return qGray(v) < 128; }

// Pixels dark in one image with no dark pixel within one pixel in the other (both ways).
long differing_dilated(const QImage& a, const QImage& b) {
    auto near = [](const QImage& m, int x, int y) {
        for (int j = std::max(0, y - 1); j <= std::min(m.height() - 1, y + 1); j++)
            for (int i = std::max(0, x - 1); i <= std::min(m.width() - 1, x + 1); i++)
                if (dark_pixel(m.pixel(i, j))) return true;
        return false;
    };
    long n = 0;
    for (int y = 0; y < a.height(); y++)
        for (int x = 0; x < a.width(); x++)
            if ((dark_pixel(a.pixel(x, y)) && !near(b, x, y)) || (dark_pixel(b.pixel(x, y)) && !near(a, x, y))) n++;
    return n;
}

// Graphs go to windows for the life of a test: the window program's settings and hooks, every
// graph window closed at the end.
struct graph_windows {
    keep<u8> con{dorir_console, u8{0}};
    keep<u8> gr{graphics, u8{1}};
    keep<gwinhooksdf> hooks{gwinhooks};
    graph_windows() { shell::graph_windows_install(); }
    ~graph_windows() {
        gi_closegraph("_all");
        shell::EventLoop();
    }
};

// A graph window on the real widgets: the grab of its view is the port's picture pixel for pixel
// and the stored picture within a tolerance; a resize draws the graph again at the new size; a
// zoom keeps the size; a mouse drag past 15 points puts the graph on the drag pasteboard; a right
// click opens the context menu, whose Copy fills the pasteboard; the editor's toolbar items are
// refused; the close box frees the graph.
TEST_F(QtShell, GraphWindowShowsThePortsPictureAndFollowsTheMouse) {
    graph_windows on;
    for (const char* l : {"gdi init 6 4 255 255 255", "gdi linergb = 0 0 0", "gdi penchange", "gdi line 0 0 32000 21333",
                          "gdi rectangle 4000 4000 12000 9000", "gdi textrgb = 0 0 0", "gdi textsize = 24",
                          "gdi textchange", "gdi text 18000 4000 Dorir", "gdi end"})
        testkit::run(l);
    ginfodf* gi = topgi();
    shell::GraphWindowController* c = shell::controller_of(gi);
    ASSERT_NE(c, nullptr);
    shell::EventLoop();
    auto* w = static_cast<QWidget*>(winsys::qt_widget_of(c->view()->canvas()));
    c->view()->ensureImage();
    ASSERT_NE(c->view()->image(), nullptr);
    const winsys::Painter& pic = *c->view()->image();
    QImage painted(reinterpret_cast<const uchar*>(const_cast<winsys::Painter&>(pic).data()), pic.width(), pic.height(),
                   pic.stride(), QImage::Format_ARGB32_Premultiplied);
    QImage grab = w->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(grab.size(), painted.size());
    long inked = 0;
    for (int y = 0; y < grab.height(); y++)
        for (int x = 0; x < grab.width(); x++) inked += dark_pixel(grab.pixel(x, y));
    EXPECT_GT(inked, 500) << "the graph is on the screen";
    EXPECT_EQ(differing_dilated(grab, painted), 0) << "the screen shows the port's picture";
    // The stored picture (fonts pinned by the build), within a tolerance.
    const std::string golden = std::string(TEST_QT_DIR) + "/graph-golden.png";
    if (testkit::writing_golden()) painted.save(QString::fromStdString(golden), "PNG");
    QImage stored(QString::fromStdString(golden));
    ASSERT_FALSE(stored.isNull());
    stored = stored.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(stored.size(), grab.size());
    // At most 2% of the pixels, and (the graph inks about 1% of the picture) 5% of its ink.
    EXPECT_LE(differing_dilated(stored, grab), std::min<long>(grab.width() * grab.height() / 50, inked / 20));

    // Resized: drawn again at the new size; zoomed: the size is kept from then on.
    winsys::Rect f = c->window()->frame();
    c->window()->setFrame({f.x, f.y, f.w + 60, f.h + 40});
    c->endLiveResize();
    shell::EventLoop();
    c->view()->ensureImage();
    EXPECT_EQ(c->view()->image()->width(), w->width());
    EXPECT_EQ(c->view()->image()->height(), w->height());
    c->zoom();
    EXPECT_TRUE(gi->keepsize);

    // A drag of 15 points starts nothing; 16 starts one (what it carries: the real-display suite).
    shell::EventLoop();
    c->view()->ensureImage();
    int before = shell::drag_starts;
    auto move = [w](QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(w, &e);
    };
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10));
    move({25, 25});
    EXPECT_EQ(shell::drag_starts, before);
    // The drag runs its own loop until the button comes up.
    QTimer::singleShot(50, [w] {
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(10, 26), w->mapToGlobal(QPointF(10, 26)), Qt::LeftButton,
                       Qt::NoButton, {});
        QApplication::sendEvent(w, &up);
    });
    move({10, 26});
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10, 26));
    EXPECT_EQ(shell::drag_starts, before + 1);

    // A right click opens the context menu; its Copy puts the graph on the clipboard as PDF and
    // TIFF, its editor item is there to say why the graph cannot be edited.
    QGuiApplication::clipboard()->clear();
    QTest::mousePress(w, Qt::RightButton, {}, QPoint(30, 30));
    QTest::mouseRelease(w, Qt::RightButton, {}, QPoint(30, 30));
    shell::EventLoop();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> titles;
    QAction* copy = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        titles.push_back(a->text().toStdString());
        if (a->text() == "Copy") copy = a;
        if (a->text() == "Start Graph Editor") {
            EXPECT_TRUE(a->isEnabled());
        }
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Save As...", "Copy", "Start Graph Editor", "Preferences...", "Print..."}));
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    menu->close();
    shell::EventLoop();
    const QMimeData* md = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(md, nullptr);
    EXPECT_TRUE(md->data("application/pdf").startsWith("%PDF-"));
    EXPECT_TRUE(md->data("image/tiff").startsWith("II*") || md->data("image/tiff").startsWith("MM"));

    c->window()->closeBox();
    shell::EventLoop();
    EXPECT_EQ(topgi(), nullptr);
}

// window manage on real graph windows: rename retitles the Qt window, forward raises the named
// window over the other and makes it the key window, close takes the named one away and discard
// the front one.
TEST_F(QtShell, WindowManageRetitlesRaisesAndClosesGraphWindows) {
    graph_windows on;
    keep<wxhooksdf> words(wxhooks);
    wxhooks.window_cmd = shell::window_cmd;
    const auto rc = [](const std::string& l) { return testkit::rcof(testkit::run(l)); };
    // An unnamed graph, named here, then a second one, which needs a window of its own.
    auto draw = [] {
        for (const char* l : {"gdi init 6 4 255 255 255", "gdi linergb = 0 0 0", "gdi penchange",
                              "gdi line 0 0 32000 21333", "gdi end"})
            testkit::run(l);
        shell::EventLoop();
    };
    draw();
    ginfodf* first = topgi();
    ASSERT_NE(first, nullptr);
    std::snprintf(first->gname, sizeof first->gname, "%s", "g1");
    draw();
    ginfodf* second = topgi();
    ASSERT_NE(second, first);
    auto* w1 = static_cast<QWidget*>(winsys::qt_widget_of(shell::controller_of(first)->window()));
    auto* w2 = static_cast<QWidget*>(winsys::qt_widget_of(shell::controller_of(second)->window()));
    EXPECT_TRUE(w1->isVisible() && w2->isVisible());

    EXPECT_EQ(rc("window manage rename graph g1 h1"), 0);
    shell::EventLoop();
    EXPECT_EQ(w1->windowTitle().toStdString(), "Graph (h1)");
    EXPECT_STREQ(first->gname, "h1");

    EXPECT_EQ(rc("window manage forward graph h1"), 0);
    shell::EventLoop();
    EXPECT_EQ(topgi(), first);
    EXPECT_EQ(winsys::app()->keyWindow(), shell::controller_of(first)->window());
    EXPECT_EQ(QApplication::activeWindow(), w1);

    // close graph by name: the other stays; discard: the front one goes.
    EXPECT_EQ(rc("window manage close graph h1"), 0);
    shell::EventLoop();
    EXPECT_EQ(topgi(), second);
    EXPECT_TRUE(w2->isVisible());
    EXPECT_EQ(rc("discard"), 0);
    shell::EventLoop();
    EXPECT_EQ(topgi(), nullptr);
}

}  // namespace
