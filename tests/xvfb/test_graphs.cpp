// Graph windows on a real display: a resize by the window system draws the graph again at the
// new size; Save As... and Print... open the real panels and write what is chosen there; a
// picture export and a PDF export share one colour scheme; the bottom title of an old graph
// lies inside the window, the PNG and the PDF. A copy reaches the X clipboard, where another
// program reads it; a drag of the picture drops on another window. While the graph editor holds
// unsaved edits the window's title carries the edited mark.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/graphics/gi.h"
#include "shell/gedit.h"
#include "shell/graphview.h"
#include "winsys/painter.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"
#include "../unit/files.h"

using namespace dorir;
namespace fs = std::filesystem;

namespace {

class Graphs : public ::testing::Test {
protected:
    shell::GraphWindowController* c = nullptr;
    QWidget* top = nullptr;
    QWidget* canvas = nullptr;
    void SetUp() override {
        c = wxt::draw_graph({"drop _all", "set obs 5", "generate x = _n", "generate y = _n * _n",
                             "graph7 y x, b2title(\"Weight (kg), by group yjpq\") t1title(\"A graph\")"});
        ASSERT_NE(c, nullptr);
        top = wxt::widget_of(c->window());
        canvas = static_cast<QWidget*>(winsys::qt_widget_of(c->view()->canvas()));
        ASSERT_TRUE(top->isVisible());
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
        const testkit::ran drawn =
            testkit::run_program({"pdftoppm", "-png", "-r", "72", "-singlefile", pdf, wxt::workdir() + "/gpdf"}, true);
        ASSERT_EQ(drawn.status, 0) << drawn.out;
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
    wxt::answer_file_panel(out, &answered);
    choose_in_context_menu("Print...");
    ASSERT_TRUE(wxt::wait_for([&answered] { return answered; }));
    wxt::settle(100);
    std::ifstream in(out, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

// Copy puts the graph on the X clipboard: another program lists PDF and TIFF among its targets
// and reads a PDF that Ghostscript draws back as a page with the graph's ink.
TEST_F(Graphs, CopyPutsThePDFAndTIFFOnTheXClipboard) {
    if (std::system("command -v xclip > /dev/null") != 0) GTEST_SKIP() << "xclip is not installed";
    choose_in_context_menu("Copy");
    wxt::settle(100);
    std::optional<QByteArray> targets = wxt::xclip_out("clipboard", "TARGETS");
    ASSERT_TRUE(targets.has_value());
    EXPECT_TRUE(targets->contains("application/pdf")) << targets->constData();
    EXPECT_TRUE(targets->contains("image/tiff")) << targets->constData();
    std::optional<QByteArray> pdf = wxt::xclip_out("clipboard", "application/pdf");
    ASSERT_TRUE(pdf.has_value());
    ASSERT_TRUE(pdf->startsWith("%PDF-"));
    std::optional<QByteArray> tiff = wxt::xclip_out("clipboard", "image/tiff");
    ASSERT_TRUE(tiff.has_value());
    EXPECT_TRUE(tiff->startsWith("II*") || tiff->startsWith("MM")) << "a TIFF image";
    const std::string file = wxt::workdir() + "/clip.pdf", png = wxt::workdir() + "/clip.png";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(pdf->constData(), pdf->size());
    }
    const testkit::ran drawn =
        testkit::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r36", "-o", png, file}, true);
    ASSERT_EQ(drawn.status, 0) << drawn.out;
    QImage page(QString::fromStdString(png));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(last_ink_row(page), 0) << "the page holds the graph";
}

// A window that takes drops of PDF data: what the last drop carried.
class DropTarget : public QWidget {
public:
    DropTarget() { setAcceptDrops(true); }
    QStringList formats;
    QByteArray pdf;
    int drops = 0;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (e->mimeData()->hasFormat("application/pdf")) e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent* e) override {
        formats = e->mimeData()->formats();
        pdf = e->mimeData()->data("application/pdf");
        drops++;
        e->acceptProposedAction();
    }
};

// The picture dragged with the mouse out of the graph window and dropped on another window:
// the drop carries the graph as PDF and TIFF. A move of 15 points starts no drag.
TEST_F(Graphs, ADragOfThePictureDropsThePDFOnAnotherWindow) {
    DropTarget target;
    target.setWindowTitle("drop here");
    target.setGeometry(top->geometry().right() + 60, top->geometry().top(), 220, 220);
    target.show();
    ASSERT_TRUE(wxt::wait_for([&target] { return target.isVisible(); }));
    wxt::settle(100);
    const int before = shell::drag_starts;
    wxt::x_move(canvas, QPoint(40, 40));
    wxt::x_press();
    wxt::x_move(canvas, QPoint(55, 55));
    EXPECT_EQ(shell::drag_starts, before) << "15 points start nothing";
    // The drag runs its own loop once it starts: the pointer's way to the target and the
    // release come from a timer inside it.
    bool moved = false;
    QTimer::singleShot(300, [&target, &moved] {
        wxt::x_move(&target, QPoint(100, 100));
        wxt::x_move(&target, QPoint(110, 110));
        wxt::x_release();
        moved = true;
    });
    wxt::x_move(canvas, QPoint(40, 90));
    ASSERT_TRUE(wxt::wait_for([&moved] { return moved; }, 5000));
    ASSERT_TRUE(wxt::wait_for([&target] { return target.drops > 0; }, 3000)) << "the drop reached the target";
    EXPECT_EQ(shell::drag_starts, before + 1);
    EXPECT_TRUE(target.formats.contains("application/pdf"));
    EXPECT_TRUE(target.formats.contains("image/tiff"));
    EXPECT_TRUE(target.pdf.startsWith("%PDF-"));
    target.hide();
}

// A live graph in the graph editor: an edit marks the window's title edited; the editor
// programs reporting the graph saved take the mark away; leaving with unsaved edits asks, and
// Don't Save, pressed with the mouse, leaves the editor without the mark.
TEST(GraphsEdited, TheTitleCarriesTheEditedMarkWhileEditsAreUnsaved) {
    shell::GraphWindowController* c = wxt::live_graph();
    ASSERT_NE(c, nullptr);
    QWidget* gtop = wxt::widget_of(c->window());
    ASSERT_TRUE(wxt::wait_for([gtop] { return gtop->isVisible(); }));
    wxt::command("_gedi debug 1");
    shell::toggle_graph_editor(c);
    while (wxt::run_line()) {
    }
    wxt::settle(100);
    ASSERT_NE(shell::editor_of(topgi()), nullptr);
    ASSERT_TRUE(shell::editor_of(topgi())->editing);
    const std::string plain = "\"Graph Editor (Graph)\"", marked = "\"Graph Editor (Graph)*\"";
    EXPECT_NE(wxt::x_title(gtop).find(plain), std::string::npos) << wxt::x_title(gtop);
    // An edit: the programs mark the graph dirty and tell the window.
    wxt::command(".Graph.dirty = 1");
    wxt::command("_gedi dirtychanged");
    wxt::settle(60);
    EXPECT_TRUE(gtop->isWindowModified());
    EXPECT_NE(wxt::x_title(gtop).find(marked), std::string::npos) << wxt::x_title(gtop);
    // Saved: the mark goes.
    wxt::command(".Graph.dirty = 0");
    wxt::command("_gedi dirtychanged");
    wxt::settle(60);
    EXPECT_NE(wxt::x_title(gtop).find(plain), std::string::npos) << wxt::x_title(gtop);
    // Edited again, then the editor is left: the alert's Don't Save clears the mark.
    wxt::command(".Graph.dirty = 1");
    wxt::command("_gedi dirtychanged");
    wxt::settle(60);
    EXPECT_NE(wxt::x_title(gtop).find(marked), std::string::npos) << wxt::x_title(gtop);
    bool asked = false;
    wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                    [&asked](QWidget* w) {
                        for (QAbstractButton* b : static_cast<QMessageBox*>(w)->buttons())
                            if (b->text() == "Don't Save") {
                                asked = true;
                                wxt::x_click(b, QPoint(b->width() / 2, b->height() / 2));
                            }
                    });
    shell::toggle_graph_editor(c);
    ASSERT_TRUE(wxt::wait_for([&asked] { return asked; }));
    while (wxt::run_line()) {
    }
    wxt::settle(100);
    EXPECT_FALSE(shell::editor_of(topgi())->editing);
    EXPECT_FALSE(gtop->isWindowModified());
    EXPECT_EQ(wxt::x_title(gtop).find('*'), std::string::npos) << wxt::x_title(gtop);
    wxt::command("_gedi debug 0");
    wxt::close_box(gtop);
}

}  // namespace
