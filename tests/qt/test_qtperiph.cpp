// The Preferences window and the notes dialog over the real Qt backend (offscreen): panes are
// switched with the tab bar, text typed into the widgets reaches the settings at OK and not at
// Cancel, the colour controls of a fixed scheme are disabled widgets, and the notes dialog's
// field ends its editing with Return.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <string>

#include "../unit/harness.h"
#include "engine/data/chars.h"
#include "engine/net/webget.h"
#include "shell/appglue.h"
#include "shell/guiprefs.h"
#include "shell/notesdlg.h"
#include "shell/panelwin.h"
#include "shell/prefswin.h"
#include "shell/printwin.h"
#include "winsys/qt/qtapp.h"

using namespace dorir;
using namespace dorir::shell;

namespace {

// Finds a panel's control by name and hands back its Qt widget, so the tests can click and type as
// a user would and then compare the settings behind the panel. A missing control records a failure
// and gives null without stopping the test, and the cast is unchecked, so the caller must name the
// right widget type. The preferences tests hold their window and act on it directly. The notes and
// print dialogs block their caller, so a timer set beforehand finds the open panel by name, works
// it and presses the button that ends the run.
template <class W>
W* widget(PanelWindow& p, const char* name) {
    Control* c = p.find(name);
    EXPECT_NE(c, nullptr) << name;
    return c ? static_cast<W*>(winsys::qt_widget_of(c)) : nullptr;
}

class QtPeriph : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::boot();
        winsys::App* a = winsys::start_qt_backend();
        ASSERT_NE(a, nullptr);
        winsys::set_app(a);
        shell::run_application();
    }
    void TearDown() override { shell::EventLoop(); }
};

TEST_F(QtPeriph, PreferencesPanesTypedOkAndCancel) {
    // A known starting value, different from the typed one, lets the test tell a kept setting from
    // a changed one.
    sethttpproxyhost("before.example");
    {
        PrefsWindow w(PREFS_GENERAL);
        w.panel().window()->show();
        shell::EventLoop();
        auto* tabs = static_cast<QWidget*>(winsys::qt_widget_of(w.panel().find("panes")))->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        // The pane constant serves as the tab's index, so the tabs must stand in the order of the
        // constants.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(PREFS_INTERNET).center());
        EXPECT_EQ(w.currentPane(), PREFS_INTERNET);
        EXPECT_EQ(w.panel().window()->title(), "Preferences") << "titled Preferences on every pane";
        QLineEdit* host = widget<QLineEdit>(w.panel(), "httpproxyhost");
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->text().toStdString(), "before.example");
        // Without this the keys would be added to the old host instead of replacing it.
        host->selectAll();
        QTest::keyClicks(host, "typed.example");
        QTest::mouseClick(widget<QPushButton>(w.panel(), "Cancel"), Qt::LeftButton);
    }
    EXPECT_STREQ(httpproxyhost, "before.example");
    {
        PrefsWindow w(PREFS_INTERNET);
        w.panel().window()->show();
        shell::EventLoop();
        QLineEdit* host = widget<QLineEdit>(w.panel(), "httpproxyhost");
        host->selectAll();
        QTest::keyClicks(host, "typed.example");
        QCheckBox* use = widget<QCheckBox>(w.panel(), "usehttpproxy");
        // A click toggles the box, so it is sent only when the box is off. It lands near the left
        // edge, on the indicator, because the middle of a wide check box may lie outside the part
        // that responds.
        if (!use->isChecked()) QTest::mouseClick(use, Qt::LeftButton, {}, QPoint(4, use->height() / 2));
        QTest::mouseClick(widget<QPushButton>(w.panel(), "OK"), Qt::LeftButton);
    }
    EXPECT_STREQ(httpproxyhost, "typed.example");
    EXPECT_EQ(usehttpproxy, 1);
}

TEST_F(QtPeriph, FixedSchemesDisableTheColourWidgets) {
    set_last_window_index(0);
    wins[0].type = 0;
    wins[0].schemetype = 0;
    PrefsWindow w(PREFS_WINDOW);
    w.panel().window()->show();
    shell::EventLoop();
    QWidget* well = widget<QWidget>(w.panel(), "results.errorColor");
    ASSERT_NE(well, nullptr);
    EXPECT_FALSE(well->isEnabled());
    // Choosing entry 3 as a user would must enable the colour well at once, without OK.
    w.panel().find("results.scheme")->userSelect({3});
    shell::EventLoop();
    EXPECT_TRUE(well->isEnabled());
    // Cancel, so the scheme chosen above is not kept.
    w.cancel();
}

TEST_F(QtPeriph, NotesFieldEndsEditingWithReturn) {
    testkit::run("clear");
    testkit::run("set obs 1");
    testkit::run("generate x = 1");
    // note0 holds the number of notes and note1 the text of the first.
    charsave("_dta", "note0", "1");
    charsave("_dta", "note1", "old");
    // Set only at the end of the timer's checks; a failed ASSERT there returns from the lambda
    // alone and leaves this false.
    bool checked = false;
    // The dialog runs modally: the test acts from a timer inside its run.
    winsys::app()->addTimer(50, false, [&checked] {
        PanelWindow* p = panel_window("notes");
        ASSERT_NE(p, nullptr);
        p->find("view")->userSelect({0});
        QLineEdit* edit = widget<QLineEdit>(*p, "edit");
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "new text");
        QTest::keyClick(edit, Qt::Key_Return);
        // Read before the close button is clicked, so it is Return that must have stored the text.
        checked = note_text("_dta", 1) == "new text";
        // Ends the modal run; run_notes_dialog below returns only after the dialog closes.
        QTest::mouseClick(widget<QPushButton>(*p, "close"), Qt::LeftButton);
    });
    run_notes_dialog(0);
    EXPECT_TRUE(checked);
    testkit::run("clear");
}

TEST_F(QtPeriph, PrintAccessoriesClickedThenPrint) {
    wiprinterdf w;
    wip_from_prefs(&w, "kdmlprn");
    // Starts on, so the single click in the dialog must bring it to 0.
    w.doheader = 1;
    bool seen = false;
    winsys::app()->addTimer(50, false, [&seen] {
        PanelWindow* p = panel_window("print");
        ASSERT_NE(p, nullptr);
        QCheckBox* header = widget<QCheckBox>(*p, "doheader");
        ASSERT_NE(header, nullptr);
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(4, header->height() / 2));
        // The colour widgets are off for monochrome, on for custom2.
        QWidget* well = widget<QWidget>(*p, "linkColor");
        seen = !well->isEnabled();
        p->find("schemetype")->userSelect({3});
        shell::EventLoop();
        // True only if the well was off before the scheme changed and on after it.
        seen = seen && well->isEnabled();
        QTest::mouseClick(widget<QPushButton>(*p, "Print"), Qt::LeftButton);
    });
    // Returns true when the dialog ends with Print, with the choices written back into w.
    EXPECT_TRUE(run_print_options(&w));
    EXPECT_TRUE(seen);
    EXPECT_EQ(w.doheader, 0);
    EXPECT_EQ(w.schemetype, 3);
}

}  // namespace
