// Graph windows on a real display: a resize by the window system draws the graph again at the
// new size; Save As... and Print... open the real panels and write what is chosen there; a
// picture export and a PDF export share one colour scheme; the bottom title of an old graph
// lies inside the window, the PNG and the PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/graphics/gi.h"
#include "shell/graphview.h"
#include "winsys/painter.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;
namespace fs = std::filesystem;

namespace {

class Graphs : public ::testing::Test {
protected:
    shell::GraphWindowController* c = nullptr;
    QWidget* top = nullptr;
    QWidget* canvas = nullptr;
    void SetUp() override {
        wxt::command("drop _all");
        wxt::command("set obs 5");
        wxt::command("generate x = _n");
        wxt::command("generate y = _n * _n");
        wxt::command("graph7 y x, b2title(\"Weight (kg), by group yjpq\") t1title(\"A graph\")");
        c = shell::controller_of(topgi());
        ASSERT_NE(c, nullptr);
        top = wxt::widget_of(c->window());
        canvas = static_cast<QWidget*>(winsys::qt_widget_of(c->view()->canvas()));
        ASSERT_TRUE(wxt::wait_for([this] { return top->isVisible(); }));
        wxt::settle(100);
    }
    void TearDown() override {
        if (shell::controller_of(topgi())) wxt::close_box(top);
        wxt::command("drop _all");
    }
    QImage image() {
        c->view()->ensureImage();
        const winsys::Painter* p = c->view()->image();
        if (!p) return {};
        return QImage(reinterpret_cast<const uchar*>(const_cast<winsys::Painter*>(p)->data()), p->width(), p->height(),
                      p->stride(), QImage::Format_ARGB32_Premultiplied)
            .copy();
    }
    // The first context-menu item of that title, chosen with the mouse.
    void choose_in_context_menu(const std::string& title) {
        wxt::x_move(canvas, QPoint(40, 40));
        QTest::mouseClick(canvas, Qt::RightButton, {}, QPoint(40, 40));
        wxt::settle(30);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* a = wxt::action_in(menu, title);
        ASSERT_NE(a, nullptr) << title;
        wxt::click_action(menu, a);
    }
};

// The rows at the bottom of a picture hold no ink of the title: it is not cut by the edge.
// Ink: a pixel that differs from the background (the picture's corner) by more than 64 levels.
int last_ink_row(const QImage& img) {
    const QRgb bg = img.pixel(0, img.height() - 1);
    for (int y = img.height() - 1; y >= 0; y--)
        for (int x = 0; x < img.width(); x++) {
            const QRgb p = img.pixel(x, y);
            if (std::abs(qGray(p) - qGray(bg)) > 64) return y;
        }
    return -1;
}

TEST_F(Graphs, AResizeDrawsTheGraphAgainAtTheNewSize) {
    const QSize before = image().size();
    top->resize(top->width() + 160, top->height() + 110);
    // The resize ends once no new size has come for a fifth of a second.
    ASSERT_TRUE(wxt::wait_for([this] { return !topgi()->liveresize; }, 3000));
    wxt::settle(50);
    const QImage after = image();
    EXPECT_EQ(after.size(), canvas->size()) << "drawn at the view's new size";
    EXPECT_NE(after.size(), before);
    // The picture fills the window: ink in its right and lower quarters, not only the old corner.
    EXPECT_GT(last_ink_row(after), after.height() * 3 / 4);
    const QImage shot = wxt::screenshot(top);
    const QImage view = shot.copy(QRect(canvas->mapTo(top, QPoint(0, 0)), canvas->size()));
    EXPECT_GT(last_ink_row(view), view.height() * 3 / 4) << "the window shows the new picture";
}

TEST_F(Graphs, TheBottomTitleLiesInsideTheWindowThePNGAndThePDF) {
    const QImage shown = image();
    const int last = last_ink_row(shown);
    EXPECT_GT(last, 0);
    EXPECT_LT(last, shown.height() - 1) << "the title's descenders are not cut by the edge";
    const std::string png = wxt::workdir() + "/g.png", pdf = wxt::workdir() + "/g.pdf";
    wxt::command("translate @Graph " + png + ", replace");
    wxt::command("translate @Graph " + pdf + ", replace");
    QImage pic(QString::fromStdString(png));
    ASSERT_FALSE(pic.isNull());
    EXPECT_LT(last_ink_row(pic), pic.height() - 1);
    // The PNG's background is the PDF's: white, where the window's screen scheme is black.
    EXPECT_EQ(qGray(pic.pixel(2, 2)), 255);
    EXPECT_EQ(qGray(shown.pixel(2, 2)), 0);
    // The PDF's page drawn back by poppler's pdftoppm, when it is there.
    if (std::system("command -v pdftoppm > /dev/null") == 0) {
        ASSERT_EQ(std::system(("pdftoppm -png -r 72 -singlefile " + pdf + " " + wxt::workdir() + "/gpdf").c_str()), 0);
        QImage page(QString::fromStdString(wxt::workdir() + "/gpdf.png"));
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(qGray(page.pixel(2, 2)), 255);
        EXPECT_LT(last_ink_row(page), page.height() - 1);
    }
}

TEST_F(Graphs, SaveAsOpensTheSavePanelAndWritesTheChosenType) {
    bool answered = false;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [&answered](QWidget* w) {
                        auto* d = static_cast<QFileDialog*>(w);
                        // The graph's types are the panel's filters; PNG is chosen.
                        const QStringList filters = d->nameFilters();
                        for (const QString& f : filters)
                            if (f.contains("png")) d->selectNameFilter(f);
                        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
                        ASSERT_NE(name, nullptr);
                        name->setText(QString::fromStdString(wxt::workdir() + "/saved.png"));
                        wxt::x_return(false);
                        answered = true;
                    });
    choose_in_context_menu("Save As...");
    ASSERT_TRUE(wxt::wait_for([&answered] { return answered; }));
    wxt::settle(100);
    for (const std::string& l : wxt::results_lines(5)) EXPECT_EQ(l.find("no answer queued"), std::string::npos) << l;
    QImage saved(QString::fromStdString(wxt::workdir() + "/saved.png"));
    EXPECT_FALSE(saved.isNull()) << "the panel's file is written as PNG";
}

TEST_F(Graphs, PrintOpensThePrintPanelAndWritesThePages) {
    bool answered = false;
    const std::string out = wxt::workdir() + "/printed.pdf";
    wxt::when_shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [&answered, out](QWidget* w) {
                        auto* name = w->findChild<QLineEdit*>("fileNameEdit");
                        ASSERT_NE(name, nullptr);
                        name->setText(QString::fromStdString(out));
                        wxt::x_return(false);
                        answered = true;
                    });
    choose_in_context_menu("Print...");
    ASSERT_TRUE(wxt::wait_for([&answered] { return answered; }));
    wxt::settle(100);
    std::ifstream in(out, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

}  // namespace
