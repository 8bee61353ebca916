// The data editor over the real Qt backend (offscreen): a click and typed keys edit a cell, a
// drag over the header selects columns that Ctrl-C copies through the real clipboard, the
// close box asks the close question and Discard Changes brings the preserved data back, the
// properties panel and the delete sheet work through their widgets, holding the button below
// the grid scrolls, and the canvas on screen is the painter's picture of the grid.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "../unit/harness.h"
#include "../unit/scratchprefs.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/dataset.h"
#include "shell/dataedwin.h"
#include "shell/guiprefs.h"
#include "winsys/painter.h"
#include "winsys/qt/qtapp.h"

using namespace dorir;

namespace {

class QtDataEditor : public ::testing::Test {
protected:
    std::optional<testkit::scratch_prefs> prefs;
    decltype(dorir_console) console = 1;
    void SetUp() override {
        testkit::boot();
        prefs.emplace("dorirqtd");
        winsys::App* a = winsys::start_qt_backend();
        ASSERT_NE(a, nullptr);
        winsys::set_app(a);
        for (const char* l : {"drop _all", "set obs 2", "gen byte x = _n", "gen str1 s = cond(_n == 1, \"a\", \"b\")"})
            testkit::run(l);
        shell::gPrefs.autoPreserve = 0;
        shell::gPrefs.includeVarName = 1;
        // edit and browse are words of the window program.
        console = dorir_console;
        dorir_console = 0;
    }
    void TearDown() override {
        dorir_console = console;
        prefs.reset();
        winsys::set_app(nullptr);
        engine_reset();
    }
    // The canvas widget of the open editor.
    static QWidget* canvas() { return static_cast<QWidget*>(winsys::qt_widget_of(shell::dataed_canvas())); }
    static QPoint at(int row, int col) {
        winsys::Point p = shell::dataed_cell_point(row, col);
        return QPoint(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // A top-level window by its title, and a push button of a window by its text.
    static QWidget* top(const char* title) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == title) return w;
        return nullptr;
    }
    static QPushButton* button(QWidget* w, const char* text) {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    // Runs the command with the actions posted to run inside the editor's own loop.
    void runWith(const std::string& command, std::function<void()> actions) {
        QTimer::singleShot(50, [actions] {
            ASSERT_NE(shell::dataed_canvas(), nullptr);
            actions();
        });
        testkit::run(command);
    }
};

TEST_F(QtDataEditor, TypingIntoACellAndCopyingDraggedColumns) {
    std::string copied;
    runWith("edit", [&copied] {
        QWidget* c = canvas();
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at(2, 1));
        QTest::keyClicks(c, "40");
        QTest::keyClick(c, Qt::Key_Return);
        QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, at(0, 1));
        QTest::mouseMove(c, at(0, 2));
        QTest::mouseRelease(c, Qt::LeftButton, Qt::NoModifier, at(0, 2));
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(c, Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text().toStdString();
        c->window()->close();
    });
    EXPECT_EQ(dorir_data(1, 2), 40);
    EXPECT_EQ(copied, "x\ts\n1\ta\n40\tb\n");
    EXPECT_EQ(shell::dataed_canvas(), nullptr) << "the close box closed the editor";
}

TEST_F(QtDataEditor, TheCloseBoxAsksAndDiscardBringsTheDataBack) {
    shell::gPrefs.autoPreserve = 1;
    runWith("edit", [] {
        QWidget* c = canvas();
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at(1, 1));
        QTest::keyClicks(c, "9");
        QTest::keyClick(c, Qt::Key_Return);
        EXPECT_EQ(dorir_data(1, 1), 9);
        QTimer::singleShot(50, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                    for (QAbstractButton* b : box->buttons())
                        if (b->text() == "Discard Changes") b->click();
        });
        c->window()->close();
    });
    EXPECT_EQ(dorir_data(1, 1), 1);
    EXPECT_EQ(shell::dataed_canvas(), nullptr);
}

TEST_F(QtDataEditor, TheCanvasShowsThePaintersPicture) {
    double differ = 1;
    runWith("edit", [&differ] {
        QWidget* c = canvas();
        winsys::Canvas* cv = shell::dataed_canvas();
        QImage shot = c->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        std::unique_ptr<winsys::Painter> p = winsys::Painter::forImage(cv->width(), cv->height());
        cv->draw(*p);
        const uint32_t* px = p->data();
        long bad = 0, all = 0;
        for (int y = 0; y < std::min(shot.height(), p->height()); y++)
            for (int x = 0; x < std::min(shot.width(), p->width()); x++, all++) {
                const QRgb a = shot.pixel(x, y);
                const uint32_t b = px[static_cast<size_t>(y) * static_cast<size_t>(p->stride() / 4) + static_cast<size_t>(x)];
                if (std::abs(qRed(a) - static_cast<int>((b >> 16) & 255)) > 8 || std::abs(qGreen(a) - static_cast<int>((b >> 8) & 255)) > 8 ||
                    std::abs(qBlue(a) - static_cast<int>(b & 255)) > 8)
                    bad++;
            }
        differ = all ? static_cast<double>(bad) / static_cast<double>(all) : 1;
        c->window()->close();
    });
    EXPECT_LT(differ, 0.01);
}

// The properties panel and the delete sheet are windows of real widgets: typing into the name
// field and Apply renames; the sheet's observation choice and OK drop that observation.
TEST_F(QtDataEditor, PropertiesPanelAndDeleteSheetThroughTheirWidgets) {
    runWith("edit", [] {
        QWidget* c = canvas();
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at(1, 1));
        QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, at(1, 1));
        QWidget* panel = top("Variable Properties");
        ASSERT_NE(panel, nullptr) << "a double click opens the panel";
        QList<QLineEdit*> fields = panel->findChildren<QLineEdit*>();
        ASSERT_GE(fields.size(), 3);
        fields[0]->selectAll();
        QTest::keyClicks(fields[0], "y");
        button(panel, "Apply")->click();
        EXPECT_STREQ(var_name(1), "y");
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at(2, 2));
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(340, 12));   // Delete
        QWidget* sheet = top("Delete");
        ASSERT_NE(sheet, nullptr);
        for (QRadioButton* r : sheet->findChildren<QRadioButton*>())
            if (r->text().startsWith("Delete observation")) r->click();
        button(sheet, "OK")->click();
        EXPECT_EQ(nobs, 1);
        c->window()->close();
    });
    EXPECT_EQ(nobs, 1);
}

// Holding the button below the grid keeps scrolling on the 0.1-second timer.
TEST_F(QtDataEditor, HoldingTheButtonBelowTheGridScrolls) {
    testkit::run("set obs 200");
    int first = 0;
    runWith("edit", [&first] {
        QWidget* c = canvas();
        QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, at(1, 1));
        QTest::mouseMove(c, QPoint(at(1, 1).x(), c->height() - 20 + 30));
        for (int i = 0; i < 60; i++) winsys::app()->pumpOnce(10);
        first = shell::dataed_grid()->tobs;
        QTest::mouseRelease(c, Qt::LeftButton, Qt::NoModifier, QPoint(at(1, 1).x(), c->height() - 20 + 30));
        EXPECT_EQ(shell::dataed_grid()->selected, shell::SEL_CELLS);
        c->window()->close();
    });
    EXPECT_GT(first, 3);
}

}  // namespace
