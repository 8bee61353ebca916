// Graph windows and the graph settings on a real display: accented letters written with the
// {c} codes of the system's character set show in the window as the same letters typed in
// UTF-8 do; gprefs sets the window's settings in DorirWX, and its update draws the front graph
// window again with them (the scheme's background in the window the X server shows).
#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <string>

#include "engine/graphics/gi.h"
#include "shell/graphview.h"
#include "winsys/painter.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

struct Shown {
    QImage view;   // the graph view as the X server shows it
    QWidget* top = nullptr;
};

// The front graph window's view as the X server shows it.
Shown shown_graph() {
    Shown s;
    shell::GraphWindowController* c = shell::controller_of(topgi());
    if (!c) return s;
    s.top = wxt::widget_of(c->window());
    auto* canvas = static_cast<QWidget*>(winsys::qt_widget_of(c->view()->canvas()));
    wxt::wait_for([&s] { return s.top->isVisible(); });
    wxt::settle(150);
    const QImage shot = wxt::screenshot(s.top);
    s.view = shot.copy(QRect(canvas->mapTo(s.top, QPoint(0, 0)), canvas->size()));
    return s;
}

// A line put into the Command window as it stands (UTF-8 text included) and run.
void run_as_typed(const std::string& line) {
    auto* e = static_cast<QPlainTextEdit*>(wxt::command_editor());
    e->setPlainText(QString::fromStdString(line));
    e->moveCursor(QTextCursor::End);
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_TRUE(wxt::run_line()) << line;
}

void draw_text(const std::string& text) {
    for (const std::string& l : {std::string("gdi init 6 4 255 255 255"), std::string("gdi textrgb = 0 0 0"),
                                 std::string("gdi textsize = 40"), std::string("gdi textchange"),
                                 "gdi text 2000 10000 " + text, std::string("gdi end")})
        run_as_typed(l);
}

TEST(GraphText, AccentedLettersOfTheCharsetShowAsTheLettersTheyName) {
    wxt::command("set charset latin1");
    draw_text("Caf{c e'} na{c i:}ve");
    const QImage coded = shown_graph().view;
    draw_text("Caf\u00e9 na\u00efve");
    const QImage typed = shown_graph().view;
    draw_text("Cafe naive");
    Shown plain = shown_graph();
    ASSERT_FALSE(coded.isNull());
    EXPECT_EQ(coded, typed) << "the coded letters show as the typed ones";
    EXPECT_NE(coded, plain.view) << "with their accents";
    wxt::close_box(plain.top);
}

TEST(GraphText, GprefsUpdateDrawsTheFrontWindowWithTheScreenSettings) {
    wxt::command("gprefs reset window");
    wxt::command("gprefs query window");
    EXPECT_EQ(wxt::results_lines(4).front().find("not available"), std::string::npos);
    wxt::command("drop _all");
    wxt::command("set obs 3");
    wxt::command("generate x = _n");
    wxt::command("graph7 x x");
    const QRgb before = shown_graph().view.pixel(3, 3);
    EXPECT_LT(qGray(before), 40) << "the black background of the window's scheme";
    wxt::command("gprefs set window scheme whitebg");
    EXPECT_LT(qGray(shown_graph().view.pixel(3, 3)), 40) << "the window is drawn again only by the update";
    wxt::command("gprefs set window update");
    Shown after = shown_graph();
    EXPECT_GT(qGray(after.view.pixel(3, 3)), 215) << "the white background after the update";
    wxt::command("gprefs reset window");
    wxt::command("drop _all");
    wxt::close_box(after.top);
}

}  // namespace
