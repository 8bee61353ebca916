// Dialog windows over the real Qt widgets (offscreen): a dialog with a control of every family
// is built, typed into, clicked and chosen from with QtTest; the values reach the class
// objects, Return, Shift-Return and Escape press OK, Submit and Cancel, and the command OK
// builds reaches the Command window's key ring.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../unit/datakit.h"
#include "../unit/files.h"
#include "../unit/harness.h"
#include "../unit/scratchprefs.h"
#include "dialogs/dlgrt.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/kernel/keyio.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/mainwindows.h"
#include "shell/variables.h"
#include "winsys/qt/qtapp.h"

using namespace dorir;
using namespace dorir::dialogs;

namespace {

// Empties the keyboard ring from kbtail up to kbhead, wrapping at lenkeybuf, and keeps the low
// byte of each entry. Reading consumes the keys, so a second call returns an empty string unless
// something was queued in between; the tests rely on that to tell one command from the next.
std::string drained() {
    std::string out;
    while (kbhead != kbtail) {
        out += static_cast<char>(keybuf[kbtail] & 0xff);
        kbtail = (kbtail + 1) % lenkeybuf;
    }
    return out;
}

// The expectations below depend on this text: max(5) cuts what is typed into ed, rows gives lb and
// dl the items a, b, c at indexes 0 to 2, and the command program puts "display " in front of the
// contents of ed.
const char* const DLG = R"(VERSION 10
POSITION . . 400 300
OK ok1
CANCEL can1
SUBMIT sub1
DIALOG main, title("Every family") tabtitle("Main")
BEGIN
  EDIT ed 10 10 100 ., max(5)
  CHECKBOX ck 10 40 100 ., label("Check") option(robust)
  RADIO r1 10 70 100 ., first label("one")
  RADIO r2 10 90 100 ., last label("two")
  SPINNER sp 10 120 . ., min(1) max(20) default(5)
  LISTBOX lb 150 10 100 80, contents(rows) multiselect
  COMBOBOX dl 150 100 100 ., contents(rows) dropdownlist
  VARLIST vl 150 130 200 .
END
DIALOG more, tabtitle("More")
BEGIN
  TEXT tx 10 10 100 ., label("Second page")
  COLOR co 10 40 40 .
  BROWSE br 10 70 300 ., label("Browse...")
END
LIST rows
BEGIN
  a
  b
  c
END
PROGRAM command
BEGIN
  put "display " main.ed
END
)";

// Each test starts with the dialog freshly shown over a two-variable dataset and an empty key
// ring, and reaches widgets and class objects by the same "page.control" names.
class QtDialogs : public ::testing::Test {
protected:
    std::optional<testkit::scratch_prefs> prefs;
    void SetUp() override {
        testkit::boot();
        dorir_console = 0;
        prefs.emplace("dorirqtd");
        winsys::App* a = winsys::start_qt_backend();
        ASSERT_NE(a, nullptr);
        winsys::set_app(a);
        shell::run_application();
        shell::setup_main_windows();
        shell::ShowWindows();
        shell::EventLoop();
        // Drops whatever startup left in the ring, so that later reads hold only what the dialog
        // queued.
        drained();
        // The dialog is looked up by name, so the scratch directory has to be on the search path
        // and every.dlg written there before _dialog show runs.
        testkit::run("global S_ADO \"" + testkit::scratchdir() + "\"");
        testkit::writefile("every.dlg", DLG);
        datakit::cleardata();
        // The variables must exist before the dialog is shown: the test of vl expects exactly
        // these two in its list.
        datakit::mkvars("price weight");
        ASSERT_EQ(testkit::rcof(testkit::run("_dialog show every")), 0);
        w = window_of(dlg_topobject("every_dlg"));
        ASSERT_TRUE(w);
    }
    void TearDown() override {
        testkit::run("_dialog discard");
        shell::close_main_windows();
        shell::EventLoop();
        prefs.reset();
        dorir_console = 1;
    }
    // The cast is unchecked, so T must be the class of the widget the backend made for that
    // control. An unknown name gives nullptr.
    template <typename T>
    T* widget(const std::string& name) {
        for (auto& v : w->ctls)
            if (v->name == name) return static_cast<T*>(winsys::qt_widget_of(v->c));
        return nullptr;
    }
    // For a control whose widget is a container, such as the spinner: finds the first T among its
    // descendants.
    template <typename T>
    T* inner(const std::string& name) {
        QWidget* box = widget<QWidget>(name);
        return box ? box->findChild<T*>() : nullptr;
    }
    // Splits at the first dot, so "main.ed" looks up main in the dialog and then ed in main. The
    // dot is required: without one, npos + 1 wraps to 0 and the whole name is looked up at both
    // levels.
    clskey object(const std::string& path) {
        const size_t dot = path.find('.');
        return dlg_member(dlg_member(w->dialog, path.substr(0, dot).c_str()), path.substr(dot + 1).c_str());
    }
    std::string value(const std::string& path) { return get_text(object(path), "value"); }
    double number(const std::string& path) { return get_num(object(path), "value"); }
    // Belongs to the dialog now on screen; after a close and a new show it has to be fetched again
    // with window_of.
    dlgwindf* w = nullptr;
};

TEST_F(QtDialogs, TypingClickingAndChoosingReachTheObjects) {
    auto* ed = widget<QLineEdit>("main.ed");
    ASSERT_TRUE(ed);
    // Seven characters are typed but max(5) stops at "abcde", in the field and in its object
    // alike.
    QTest::keyClicks(ed, "abcdefg");
    EXPECT_EQ(ed->text().toStdString(), "abcde");
    EXPECT_EQ(value("main.ed"), "abcde");

    auto* ck = widget<QCheckBox>("main.ck");
    // The point is near the left edge, over the indicator; the default centre of a wide box can
    // lie past its short label, where a click does nothing.
    QTest::mouseClick(ck, Qt::LeftButton, {}, QPoint(6, 7));
    EXPECT_TRUE(ck->isChecked());
    EXPECT_EQ(number("main.ck"), 1);

    auto* r2 = widget<QRadioButton>("main.r2");
    auto* r1 = widget<QRadioButton>("main.r1");
    EXPECT_TRUE(r1->isChecked());
    QTest::mouseClick(r2, Qt::LeftButton, {}, QPoint(6, 7));
    EXPECT_TRUE(r2->isChecked());
    EXPECT_FALSE(r1->isChecked());
    EXPECT_EQ(number("main.r2"), 1);
    EXPECT_EQ(number("main.r1"), 0);
    QTest::mouseClick(r2, Qt::LeftButton, {}, QPoint(6, 7));   // the button that is on stays on
    EXPECT_TRUE(r2->isChecked());

    auto* sp = inner<QLineEdit>("main.sp");
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->text().toStdString(), "5");
    auto* lb = widget<QListWidget>("main.lb");
    // Selected in the order c, a, yet the value is "a c": it follows list order, not the order of
    // selection.
    lb->item(2)->setSelected(true);
    lb->item(0)->setSelected(true);
    EXPECT_EQ(value("main.lb"), "a c");

    auto* dl = widget<QComboBox>("main.dl");
    dl->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so the test
    // emits it itself.
    emit dl->activated(1);
    EXPECT_EQ(value("main.dl"), "b");

    auto* vl = widget<QComboBox>("main.vl");
    EXPECT_EQ(vl->count(), 2);
    QTest::keyClicks(vl->lineEdit(), "price");
    EXPECT_EQ(value("main.vl"), "price");
}

TEST_F(QtDialogs, TabsSwitchPages) {
    auto* bar = w->tabs ? static_cast<QWidget*>(winsys::qt_widget_of(w->tabs))->findChild<QTabBar*>() : nullptr;
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->tabText(1).toStdString(), "More");
    bar->setCurrentIndex(1);
    EXPECT_EQ(get_num(w->dialog, "_dlg_activetab"), 1);
    // isVisibleTo asks whether the page would show if that ancestor did, so the result does not
    // hinge on the window itself being visible.
    EXPECT_TRUE(static_cast<QWidget*>(winsys::qt_widget_of(w->pages[1].view))->isVisibleTo(bar->parentWidget()));
    EXPECT_FALSE(static_cast<QWidget*>(winsys::qt_widget_of(w->pages[0].view))->isVisibleTo(bar->parentWidget()));
}

TEST_F(QtDialogs, ReturnShiftReturnAndEscape) {
    auto* ed = widget<QLineEdit>("main.ed");
    QTest::keyClicks(ed, "1+2");
    QTest::keyClick(ed, Qt::Key_Return, Qt::ShiftModifier);
    // Submit queues the command with its closing carriage return and leaves the dialog open. This
    // read also empties the ring, so the same text after Return must come from OK.
    EXPECT_EQ(drained(), "display 1+2\r");
    EXPECT_TRUE(window_of(w->dialog));
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(drained(), "display 1+2\r");
    // Looked up by name, because w is not to be used once OK has closed the dialog.
    EXPECT_FALSE(window_of(dlg_topobject("every_dlg")));
    // Shown again, the field keeps its text; Escape cancels.
    ASSERT_EQ(testkit::rcof(testkit::run("_dialog show every")), 0);
    w = window_of(dlg_topobject("every_dlg"));
    ASSERT_TRUE(w);
    ed = widget<QLineEdit>("main.ed");
    EXPECT_EQ(ed->text().toStdString(), "1+2");
    QTest::keyClick(ed, Qt::Key_Escape);
    EXPECT_FALSE(window_of(dlg_topobject("every_dlg")));
    // An empty ring shows that Cancel queued no command.
    EXPECT_EQ(drained(), "");
}

TEST_F(QtDialogs, TheFocusedVarlistTakesNamesClickedInTheVariablesWindow) {
    auto* vl = widget<QComboBox>("main.vl");
    ASSERT_TRUE(vl && vl->lineEdit());
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    // The event is delivered straight to the line edit, so the control learns of the focus without
    // the window having to be active on the offscreen platform.
    QApplication::sendEvent(vl->lineEdit(), &in);
    shell::add_to_var_control("price");
    // The second name is appended after a space instead of replacing the first.
    shell::add_to_var_control("weight");
    EXPECT_EQ(vl->lineEdit()->text().toStdString(), "price weight");
    EXPECT_EQ(value("main.vl"), "price weight");
    // The closed dialog hands the clicks back to the Command window.
    QTest::keyClick(widget<QLineEdit>("main.ed"), Qt::Key_Escape);
    shell::vwtargetdf t;
    shell::vwin_get_target(&t);
    EXPECT_STREQ(t.label, "Command Window");
}
}  // namespace
