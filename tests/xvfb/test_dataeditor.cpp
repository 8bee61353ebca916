// The data editor on a real display: a float cell is shown at float precision in the entry
// field, the wheel moves the view and leaves the current cell where it is, an entry the cell
// refuses keeps the cursor on it, and a whole number shows as its digits and, typed back,
// changes nothing. The editor runs until it is closed, so the test acts on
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

// The entry field shows a whole number as its digits (70, not 7e+01); typed back with the keys,
// unchanged, it changes nothing: no replace is echoed and the data stay as saved.
TEST(DataEditor, ANumberTypedBackAsShownChangesNothing) {
    wxt::command("drop _all");
    wxt::command("set obs 2");
    wxt::command("generate byte age = 70");
    wxt::command("generate int n = 60");
    wxt::command("quietly save dataed-entry, replace");
    std::vector<std::string> shown;
    bool changed = true;
    while_editing("edit", [&](QWidget* canvas, shell::editprojdf& g) {
        for (int col : {1, 2}) {
            wxt::x_click(canvas, cell(1, col));
            shown.push_back(shell::dataed_entry_text());
            wxt::x_type(shown.back());
            wxt::x_return();
            wxt::settle(50);
        }
        changed = g.changed;
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"70", "60"}));
    EXPECT_FALSE(changed) << "the editor counted an unchanged cell as a change";
    for (const std::string& l : wxt::results_lines(12))
        EXPECT_EQ(l.find("- replace"), std::string::npos) << l;
    EXPECT_EQ(wxt::command("display c(changed)").back(), "0");
    wxt::command("drop _all");
}

}  // namespace
