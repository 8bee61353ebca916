// The program's end with a field holding the keyboard: the Results window's find field is
// focused when the suite's main types the exit command, and the session must end cleanly, its
// windows closed while the toolkit still stands (the run fails if the end crashes).
#include <gtest/gtest.h>

#include <QWidget>

#include "shell/findbar.h"
#include "shell/mainwindows.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

TEST(Ending, TheSessionEndsWithTheFindFieldFocused) {
    shell::ResultsWindowController* rc = shell::results_controller();
    QWidget* canvas = wxt::text_canvas(rc);
    ASSERT_NE(canvas, nullptr);
    wxt::x_click(canvas, QPoint(canvas->width() / 2, 20));
    wxt::x_key('f', true, wxt::XMOD_CTRL);
    ASSERT_NE(rc->findBar(), nullptr);
    ASSERT_TRUE(rc->findBar()->shown()) << "Ctrl+F shows the find bar";
    auto* field = static_cast<QWidget*>(winsys::qt_widget_of(rc->findBar()->field()));
    ASSERT_TRUE(wxt::wait_for([field] { return field->hasFocus(); })) << "the find field takes the keyboard";
}

}  // namespace
