// A dialog's variable-list controls on a real display, used with the mouse and keys: a name
// chosen from the control's drop-down list goes in at the caret with a blank on each side
// where it needs one, and what was typed before stays, in the regression dialog and in the
// scatterplot matrix's; with the one-name form (the dependent variable) the name chosen is the
// whole text; the command the dialog builds holds what the field shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTabBar>
#include <string>

#include "dialogs/dlgrt.h"
#include "engine/dialog/dlgdefaults.h"
#include "shell/mainwindows.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

constexpr uint32_t KEY_HOME = 0xff50;

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }

// The dialog a menu item opens, once it is shown and active.
dialogs::dlgwindf* open_from_menu(const std::string& path, const std::string& object) {
    // No window manager raises the window clicked: the Results window comes to the front first.
    results_top()->raise();
    wxt::settle(30);
    if (!wxt::choose(results_top(), path)) return nullptr;
    return wxt::dialog_shown(object);
}

QComboBox* combo(dialogs::dlgwindf* w, const std::string& name) { return qobject_cast<QComboBox*>(wxt::dialog_control(w, name)); }

// The list of the box opened by a click on its arrow, and the row of that name clicked; false
// when the list did not open or has no such row.
bool choose_row(QComboBox* box, const std::string& name) {
    wxt::x_click(box, QPoint(box->width() - 8, box->height() / 2));
    QListView* list = box->findChild<QListView*>();
    if (!wxt::wait_for([list] { return list && list->isVisible(); })) return false;
    const int row = box->findText(QString::fromStdString(name));
    if (row < 0) {
        wxt::x_key(0xff1b);   // Escape closes the list
        return false;
    }
    wxt::x_click(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
    return wxt::wait_for([list] { return !list->isVisible(); });
}

std::string text_of(QComboBox* box) { return box->lineEdit()->text().toStdString(); }

class VariableLists : public ::testing::Test {
protected:
    void SetUp() override {
        wxt::command("drop _all");
        wxt::command("set obs 20");
        for (const char* v : {"y = _n", "x = mod(_n, 3)", "age = 20 + _n", "female = mod(_n, 2)"})
            wxt::command(std::string("generate ") + v);
        wxt::take_keys();
    }
    void TearDown() override {
        wxt::take_keys();
        wxt::command("_dialog discard");
        wxt::command("drop _all");
    }
};

TEST_F(VariableLists, ANameChosenFromTheListGoesInAtTheCaret) {
    dialogs::dlgwindf* w = open_from_menu("Statistics>Linear regression", "regress_dlg");
    ASSERT_NE(w, nullptr);
    QComboBox* iv = combo(w, "main.vl_iv");
    ASSERT_NE(iv, nullptr);
    wxt::x_click(iv->lineEdit(), QPoint(8, iv->height() / 2));
    wxt::x_type("x");
    struct stepdf {
        const char* name;         // the row chosen
        bool home;                // the caret put at the start first (the Home key)
        const char* text;         // what the field shows then
        int caret;                // where the caret stands
    } steps[] = {
        {"age", false, "x age", 5},
        {"female", false, "x age female", 12},
        {"y", true, "y x age female", 2},
        {"age", false, "y age x age female", 6},   // a name already there goes in again
    };
    for (const stepdf& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.home) wxt::x_key(KEY_HOME);
        ASSERT_TRUE(choose_row(iv, s.name));
        wxt::settle(50);
        EXPECT_EQ(text_of(iv), s.text);
        EXPECT_EQ(iv->lineEdit()->cursorPosition(), s.caret);
        EXPECT_FALSE(iv->lineEdit()->hasSelectedText());
    }
    // Typing goes on at the caret.
    wxt::x_type(" ");
    EXPECT_EQ(text_of(iv), "y age  x age female");
    wxt::x_key(0xff08);   // BackSpace
    // The one-name field: the name chosen replaces what was typed.
    QComboBox* dv = combo(w, "main.vn_dv");
    ASSERT_NE(dv, nullptr);
    wxt::x_click(dv->lineEdit(), QPoint(8, dv->height() / 2));
    wxt::x_type("foo");
    ASSERT_TRUE(choose_row(dv, "y"));
    wxt::settle(50);
    EXPECT_EQ(text_of(dv), "y");
    // OK: the command holds what the fields show.
    QWidget* ok = wxt::dialog_control(w, "ok1");
    ASSERT_NE(ok, nullptr);
    wxt::x_click(ok, ok->rect().center());
    ASSERT_TRUE(wxt::wait_for([] { return dialogs::window_of(dlg_topobject("regress_dlg")) == nullptr; }));
    const std::string keys = wxt::take_keys();
    EXPECT_NE(keys.find("regress y y age x age female"), std::string::npos) << keys;
}

TEST_F(VariableLists, TheScatterplotMatrixKeepsWhatWasTyped) {
    dialogs::dlgwindf* w = open_from_menu("Graphics>Scatterplot matrix", "graph_matrix_dlg");
    ASSERT_NE(w, nullptr);
    QComboBox* vars = combo(w, "main.vl_vars");
    ASSERT_NE(vars, nullptr);
    wxt::x_click(vars->lineEdit(), QPoint(8, vars->height() / 2));
    wxt::x_type("x");
    ASSERT_TRUE(choose_row(vars, "age"));
    EXPECT_EQ(text_of(vars), "x age");
    ASSERT_TRUE(choose_row(vars, "female"));
    EXPECT_EQ(text_of(vars), "x age female");
    EXPECT_EQ(vars->lineEdit()->cursorPosition(), 12);
    // A name chosen over selected text takes its place.
    wxt::x_key(KEY_HOME);
    wxt::x_key(0xff57, true, wxt::XMOD_SHIFT);   // Shift+End selects to the end
    ASSERT_EQ(vars->lineEdit()->selectedText().toStdString(), "x age female");
    ASSERT_TRUE(choose_row(vars, "y"));
    EXPECT_EQ(text_of(vars), "y");
    ASSERT_TRUE(choose_row(vars, "x"));
    ASSERT_TRUE(choose_row(vars, "age"));
    ASSERT_TRUE(choose_row(vars, "female"));
    EXPECT_EQ(text_of(vars), "y x age female");
    // Escape on the open list chooses nothing: the text stays as it is.
    wxt::x_click(vars, QPoint(vars->width() - 8, vars->height() / 2));
    QListView* list = vars->findChild<QListView*>();
    ASSERT_TRUE(wxt::wait_for([list] { return list && list->isVisible(); }));
    wxt::x_key(0xff1b);
    ASSERT_TRUE(wxt::wait_for([list] { return !list->isVisible(); }));
    EXPECT_EQ(text_of(vars), "y x age female");
}

// A row's name typed whole and the field left for another tab: Qt matches the typing to the row
// and hides a list that never opened, which is no choice from it (the name once, as typed).
TEST_F(VariableLists, ANameTypedWholeGoesInOnce) {
    dialogs::dlgwindf* w = open_from_menu("Statistics>Linear regression", "regress_dlg");
    ASSERT_NE(w, nullptr);
    QComboBox* iv = combo(w, "main.vl_iv");
    ASSERT_NE(iv, nullptr);
    wxt::x_click(iv->lineEdit(), QPoint(8, iv->height() / 2));
    wxt::x_key('a', true, wxt::XMOD_CTRL);   // what an earlier showing left goes
    wxt::x_type("x");
    QTabBar* bar = wxt::widget_of(w->window)->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    wxt::x_click(bar, bar->tabRect(bar->count() - 1).center());
    wxt::settle(50);
    EXPECT_EQ(text_of(iv), "x") << "a name typed went in twice";
}

}  // namespace
