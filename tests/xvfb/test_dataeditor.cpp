// The data editor on a real display: a float cell is shown at float precision in the entry
// field, the wheel moves the view and leaves the current cell where it is, and an entry the
// cell refuses keeps the cursor on it. The editor runs until it is closed, so the test acts on
// it from a timer while the engine waits in it.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>

#include "shell/dataedgrid.h"
#include "shell/dataedwin.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

// Runs steps while the editor the command opens is running, then closes it.
void while_editing(const std::string& cmd, const std::function<void(QWidget* canvas, shell::editprojdf& g)>& steps) {
    bool ran = false;
    QTimer::singleShot(200, [&] {
        QWidget* top = wxt::top_titled("Data Editor");
        ASSERT_NE(top, nullptr);
        ASSERT_NE(shell::dataed_canvas(), nullptr);
        steps(static_cast<QWidget*>(winsys::qt_widget_of(shell::dataed_canvas())), *shell::dataed_grid());
        ran = true;
        wxt::close_box(top);
    });
    wxt::command(cmd);
    EXPECT_TRUE(ran);
}

QPoint cell(int row, int col) {
    winsys::Point p = shell::dataed_cell_point(row, col);
    return QPoint(int(p.x), int(p.y));
}

TEST(DataEditor, FloatCellTheWheelAndARefusedEntry) {
    wxt::command("drop _all");
    wxt::command("set obs 60");
    wxt::command("generate float x = 21.4");
    wxt::command("generate y = _n");
    while_editing("edit", [](QWidget* canvas, shell::editprojdf& g) {
        wxt::x_click(canvas, cell(1, 1));
        EXPECT_EQ(shell::dataed_entry_text(), "21.4") << "the float as a float, not 21.399999618530273";
        EXPECT_EQ(shell::edcurrow(g), 1);

        // Five notches down: the view moves on, the current cell and its entry stay.
        wxt::x_wheel(canvas, cell(3, 2), 5);
        EXPECT_GT(g.tobs, 1) << "the view scrolled";
        EXPECT_EQ(shell::edcurrow(g), 1) << "the current cell stays at observation 1";
        EXPECT_EQ(shell::dataed_entry_text(), "21.4");
        // The keys bring it back into view.
        wxt::x_key(0xff54);   // Down
        EXPECT_EQ(shell::edcurrow(g), 2);
        EXPECT_LE(g.tobs, 2) << "the current cell is in view again";

        // Text into a numeric cell is refused (an alert says why): the cursor stays there with
        // the text to mend.
        wxt::x_click(canvas, cell(2, 2));
        const int row = shell::edcurrow(g);
        wxt::x_type("abc");
        std::string said;
        wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                        [&said](QWidget* w) {
                            said = static_cast<QMessageBox*>(w)->text().toStdString();
                            wxt::x_return(false);
                        });
        wxt::x_return();
        ASSERT_TRUE(wxt::wait_for([&said] { return !said.empty(); }));
        wxt::settle(50);
        EXPECT_EQ(said, "No; y is a numeric variable");
        EXPECT_EQ(shell::edcurrow(g), row) << "the cursor did not move on";
        wxt::x_key(0xff1b);   // Escape puts the cell's value back
    });
    wxt::command("drop _all");
}

}  // namespace
