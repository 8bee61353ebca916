// Dialog windows on a real display: every control family of a dialog file is drawn where the
// file puts it, visible inside the window, and looks as its stored picture does; a click gives
// each control that takes the keyboard the focus; Tab goes through them in the file's order;
// Return presses OK (the default button) and Escape Cancel wherever the focus is; the Help and
// Reset buttons show pictures, not cut names; a modal child dialog, and the file panel of a
// browse control, stand as sheets over their dialog's top edge and block its input alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QAbstractButton>
#include <algorithm>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <filesystem>
#include <string>

#include "dialogs/dlgrt.h"
#include "engine/dialog/dlgdefaults.h"
#include "shell/viewer.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

class Dialogs : public ::testing::Test {
protected:
    dialogs::dlgwindf* w = nullptr;
    QWidget* top = nullptr;
    void SetUp() override {
        for (const char* f : {"every.dlg", "sheetkid.dlg"})
            std::filesystem::copy_file(std::string(TEST_XVFB_DIR) + "/files/" + f, wxt::workdir() + "/" + f,
                                       std::filesystem::copy_options::overwrite_existing);
        open();
    }
    void open() {
        wxt::command("_dialog show every");
        w = dialogs::window_of(dlg_topobject("every_dlg"));
        ASSERT_NE(w, nullptr);
        top = wxt::widget_of(w->window);
        ASSERT_TRUE(wxt::wait_for([this] { return top->isVisible() && QApplication::activeWindow() == top; }));
    }
    void TearDown() override {
        wxt::command("_dialog discard");
        wxt::take_keys();
    }
    // A control's record: its frame in the window.
    winsys::Rect record(const std::string& name) {
        for (auto& v : w->ctls)
            if (v->name == "main." + name || v->name == name) return v->c->frameInWindow();
        return {};
    }
    // The widget of a control of the page "main", or of a command button by its member name.
    QWidget* ctl(const std::string& name) {
        for (auto& v : w->ctls)
            if (v->name == "main." + name || v->name == name) return static_cast<QWidget*>(winsys::qt_widget_of(v->c));
        return nullptr;
    }
};

// The families, each with its name in the file and where the file puts it (a height of 0: the
// family's own height).
struct placed {
    const char* family;
    const char* name;
    int x, y, w, h;
};
const placed families[] = {
    {"text", "tx", 10, 10, 300, 0},        {"edit", "ed", 10, 30, 100, 0},
    {"password", "pw", 10, 55, 100, 0},     {"checkbox", "ck", 10, 80, 100, 0},
    {"radio", "r1", 200, 30, 100, 0},       {"spinner", "sp", 10, 105, 0, 0},
    {"listbox", "lb", 10, 135, 100, 60},    {"dropdownlist", "dl", 230, 135, 100, 0},
    {"dropdown", "dd", 230, 165, 100, 0},   {"combo", "cb", 120, 135, 100, 80},
    {"color", "co", 10, 205, 40, 0},        {"button", "b", 120, 225, 80, 0},
    {"browse", "br", 10, 255, 200, 0},      {"expression", "ex", 10, 280, 200, 0},
    {"varname", "vn", 10, 305, 200, 0},     {"groupbox", "gb", 220, 205, 180, 45},
    {"checkgroup", "cg", 230, 260, 170, 45}, {"textbox", "tb", 10, 330, 300, 30},
};

TEST_F(Dialogs, EveryFamilyIsDrawnWhereItsFileSaysAndLooksAsStored) {
    wxt::expect_laid_out(top, "the dialog");
    const QImage shot = wxt::screenshot(top);
    wxt::expect_like_stored(shot, "dialog");
    for (const placed& p : families) {
        SCOPED_TRACE(p.family);
        QWidget* c = ctl(p.name);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isVisible());
        // The widget lies where the control's record is, and the record where the file puts the
        // control (the runtime moves each family by a few points, as its field or box needs).
        const QPoint at = c->mapTo(top, QPoint(0, 0));
        const winsys::Rect rec = record(p.name);
        EXPECT_EQ(QRect(at, c->size()), QRect(int(rec.x), int(rec.y), int(rec.w), int(rec.h)));
        EXPECT_NEAR(rec.x, p.x, 4);
        EXPECT_NEAR(rec.y, p.y, 4);
        if (p.w) {
            EXPECT_NEAR(rec.w, p.w, 4);
        }
        if (p.h) {
            EXPECT_NEAR(rec.h, p.h, 4);
        }
        EXPECT_GE(c->height(), 12) << "drawn with a height";
        // The family's own picture: the window's pixels where the control lies.
        const QRect r(at, c->size());
        wxt::expect_like_stored(shot.copy(r.intersected(shot.rect())), std::string("dialog-") + p.family);
    }
    // Help and Reset show pictures with their names as tooltips, not names cut to fit.
    for (const char* b : {"hlp1", "res1"}) {
        auto* tb = qobject_cast<QToolButton*>(ctl(b));
        ASSERT_NE(tb, nullptr) << b;
        EXPECT_FALSE(tb->icon().isNull()) << b;
        EXPECT_TRUE(tb->text().isEmpty() || tb->toolButtonStyle() == Qt::ToolButtonIconOnly) << b;
        EXPECT_FALSE(tb->toolTip().isEmpty()) << b;
    }
}

// The widget that takes the keyboard for a control (a field inside a spinner or a combo; an
// editable drop-down takes it itself for its field).
QWidget* keyboard_part(QWidget* c) {
    if (qobject_cast<QComboBox*>(c)) return c;
    if (auto* e = c->findChild<QLineEdit*>()) return e;
    return c;
}
// Where a click goes to give it the keyboard: the field, when the control has one.
QWidget* click_part(QWidget* c) {
    if (auto* e = c->findChild<QLineEdit*>()) return e;
    return c;
}

TEST_F(Dialogs, AClickGivesEachControlTheFocus) {
    for (const char* name : {"ed", "pw", "ck", "r2", "sp", "lb", "dd", "cb", "b", "br", "ex", "vn", "dl"}) {
        SCOPED_TRACE(name);
        QWidget* c = ctl(name);
        ASSERT_NE(c, nullptr);
        QWidget* k = keyboard_part(c);
        QWidget* at = click_part(c);
        wxt::x_click(at, QPoint(std::min(8, at->width() / 2), at->height() / 2));
        // A drop-down list opens its rows on the click; they are closed again.
        if (QWidget* p = QApplication::activePopupWidget()) {
            p->close();
            wxt::settle(30);
        }
        EXPECT_EQ(QApplication::focusWidget(), k) << "focus is on "
                                                   << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    }
}

TEST_F(Dialogs, TabGoesThroughTheControlsInTheFilesOrder) {
    QWidget* ed = ctl("ed");
    wxt::x_click(ed, QPoint(5, 5));
    ASSERT_EQ(QApplication::focusWidget(), ed);
    for (const char* next : {"pw", "ck", "r1"}) {
        wxt::x_key(0xff09);   // Tab
        EXPECT_EQ(QApplication::focusWidget(), keyboard_part(ctl(next))) << "Tab to " << next;
    }
    wxt::x_key(0xff09, true, wxt::XMOD_SHIFT);   // Shift-Tab goes back
    EXPECT_EQ(QApplication::focusWidget(), ctl("ck"));
}

TEST_F(Dialogs, ReturnPressesOKAndEscapeCancel) {
    QWidget* ed = ctl("ed");
    wxt::x_click(ed, QPoint(5, 5));
    wxt::x_type("6*7");
    wxt::x_return();
    EXPECT_EQ(wxt::take_keys(), "display \"6*7\"\r");
    EXPECT_EQ(dialogs::window_of(dlg_topobject("every_dlg")), nullptr) << "OK closes the dialog";
    open();
    wxt::x_click(ctl("ck"), QPoint(5, 5));
    wxt::x_key(0xff1b);   // Escape
    EXPECT_EQ(wxt::take_keys(), "");
    EXPECT_EQ(dialogs::window_of(dlg_topobject("every_dlg")), nullptr) << "Escape cancels";
    open();
}

// Return presses OK (drawn as the default button) and Escape Cancel wherever the keyboard focus
// is in the window: right after it opens, after Submit, on a push button and on each control
// that takes the keyboard; in a password field only Shift-Return acts (Submit), and Escape.
TEST_F(Dialogs, ReturnAndEscapeActWhereverTheFocusIs) {
    const std::string built = "display \"\"\r";
    auto closed = [] { return dialogs::window_of(dlg_topobject("every_dlg")) == nullptr; };
    auto* ok = qobject_cast<QPushButton*>(ctl("ok1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault()) << "OK is not drawn as the default button";
    for (const char* b : {"can1", "sub1"}) {
        auto* other = qobject_cast<QPushButton*>(ctl(b));
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(other->isDefault()) << b;
    }
    // Right after the window opened, before any click.
    wxt::x_return();
    EXPECT_EQ(wxt::take_keys(), built) << "Return right after the dialog opened";
    EXPECT_TRUE(closed());
    open();
    wxt::x_key(0xff1b);
    EXPECT_EQ(wxt::take_keys(), "");
    EXPECT_TRUE(closed()) << "Escape right after the dialog opened";
    open();
    // After Submit (clicked with the mouse: the button has the focus), Return is OK.
    wxt::x_click(ctl("sub1"), ctl("sub1")->rect().center());
    EXPECT_EQ(wxt::take_keys(), built);
    ASSERT_FALSE(closed()) << "Submit keeps the window";
    wxt::x_return();
    EXPECT_EQ(wxt::take_keys(), built) << "Return after Submit";
    EXPECT_TRUE(closed());
    open();
    // With each control that takes the keyboard focused, Return is OK and Escape Cancel.
    for (const char* name : {"b", "ed", "ck", "r1", "sp", "lb", "dd", "dl", "cb", "br", "ex", "vn"}) {
        for (const bool escape : {false, true}) {
            SCOPED_TRACE(std::string(name) + (escape ? " Escape" : " Return"));
            QWidget* c = ctl(name);
            ASSERT_NE(c, nullptr);
            QWidget* at = click_part(c);
            wxt::x_click(at, QPoint(std::min(8, at->width() / 2), at->height() / 2));
            if (QWidget* p = QApplication::activePopupWidget()) {
                p->close();
                wxt::settle(30);
            }
            wxt::x_key(escape ? 0xff1b : 0xff0d);
            EXPECT_EQ(wxt::take_keys(), escape ? "" : built);
            EXPECT_TRUE(closed());
            if (!closed()) wxt::command("_dialog discard every_dlg");
            open();
        }
    }
    // The password field: Return does nothing, Shift-Return is Submit, Escape is Cancel.
    wxt::x_click(ctl("pw"), QPoint(5, 5));
    wxt::x_return();
    EXPECT_EQ(wxt::take_keys(), "");
    EXPECT_FALSE(closed()) << "Return in a password field";
    wxt::x_key(0xff0d, true, wxt::XMOD_SHIFT);
    EXPECT_EQ(wxt::take_keys(), built) << "Shift-Return in a password field";
    EXPECT_FALSE(closed());
    wxt::x_key(0xff1b);
    EXPECT_TRUE(closed()) << "Escape in a password field";
    open();
}

// The browse control's file panel stands as a sheet on its dialog: a window-modal dialog of the
// dialog's window, over its top edge and centred across it, that blocks the dialog alone (the
// Command window takes a command meanwhile); the file chosen goes into the field.
TEST_F(Dialogs, ABrowsePanelIsASheetOnItsDialog) {
    QWidget* br = ctl("br");
    ASSERT_NE(br, nullptr);
    auto* button = br->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    // A panel that holds the program in a loop of its own until it is answered is answered
    // (cancelled) after a while, so that the test fails instead of waiting on it.
    QTimer::singleShot(20000, [] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(t); d && d->isVisible()) d->reject();
    });
    wxt::x_click(button, button->rect().center());
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(wxt::wait_for([&panel] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(t); d && d->isVisible()) panel = d;
        return panel != nullptr;
    }));
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->parentWidget(), top);
    ASSERT_NE(panel->windowHandle(), nullptr);
    EXPECT_EQ(panel->windowHandle()->transientParent(), top->windowHandle());
    EXPECT_EQ(panel->geometry().top(), top->geometry().top());
    EXPECT_NEAR(panel->geometry().center().x(), top->geometry().center().x(), 1);
    // The dialog takes no click while the sheet stands; the Command window runs a line.
    auto* ck = qobject_cast<QAbstractButton*>(ctl("ck"));
    ASSERT_NE(ck, nullptr);
    const bool was = ck->isChecked();
    wxt::x_click(ck, QPoint(5, ck->height() / 2));
    EXPECT_EQ(ck->isChecked(), was) << "the dialog took a click through its sheet";
    wxt::x_click(wxt::command_editor(), QPoint(10, 10));
    wxt::x_type("display 6*7");
    wxt::x_return();
    ASSERT_TRUE(wxt::run_line()) << "the engine waits on the panel";
    const std::vector<std::string> out = wxt::results_lines(3);
    EXPECT_NE(std::find(out.begin(), out.end(), "42"), out.end());
    // A name typed into the panel and Return: the field holds the path, with the extension.
    panel->activateWindow();
    ASSERT_TRUE(wxt::wait_for([panel] { return QApplication::activeWindow() == panel; }));
    auto* name = panel->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    wxt::x_click(name, QPoint(5, name->height() / 2));
    wxt::x_key('a', true, wxt::XMOD_CTRL);
    wxt::x_type("chosen");
    wxt::x_return();
    ASSERT_TRUE(wxt::wait_for([] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<QFileDialog*>(t) && t->isVisible()) return false;
        return true;
    }));
    auto* field = br->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text().toStdString(), wxt::workdir() + "/chosen.txt");
    EXPECT_EQ(wxt::command("display \"`.every_dlg.main.br.value'\"").back(), wxt::workdir() + "/chosen.txt");
    wxt::x_click(ck, QPoint(5, ck->height() / 2));
    EXPECT_NE(ck->isChecked(), was) << "the dialog takes clicks again";
}

// The child's window record, once it is open (null otherwise).
dialogs::dlgwindf* kid_window() {
    for (dialogs::dlgwindf* d : dialogs::dialog_list())
        if (d->window && d->window->title() == "Kid" && !d->closing) return d;
    return nullptr;
}

QWidget* kid_control(dialogs::dlgwindf* k, const std::string& name) {
    for (auto& v : k->ctls)
        if (v->name == "main." + name || v->name == name) return static_cast<QWidget*>(winsys::qt_widget_of(v->c));
    return nullptr;
}

TEST_F(Dialogs, AModalChildIsASheetThatBlocksItsParentAlone) {
    wxt::command(".every_dlg.create STRING kidcmd");
    auto open_kid = [this]() -> dialogs::dlgwindf* {
        wxt::command(".every_dlg.create CHILD sheetkid AS kid");
        wxt::command(".every_dlg.kid.setExitString kidcmd");
        dialogs::dlgwindf* k = kid_window();
        if (!k) return nullptr;
        QWidget* sheet = wxt::widget_of(k->window);
        EXPECT_TRUE(wxt::wait_for([sheet] { return sheet->isVisible() && QApplication::activeWindow() == sheet; }))
            << "the sheet is shown and takes the keyboard";
        return k;
    };
    dialogs::dlgwindf* k = open_kid();
    ASSERT_NE(k, nullptr);
    QWidget* sheet = wxt::widget_of(k->window);
    // A window-modal child window of the parent's, over the parent's top edge, centred across it.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_NE(sheet->windowHandle(), nullptr);
    EXPECT_EQ(sheet->windowHandle()->transientParent(), top->windowHandle());
    EXPECT_EQ(k->window->sheetParent(), w->window);
    EXPECT_EQ(sheet->geometry().top(), top->geometry().top());
    EXPECT_NEAR(sheet->geometry().center().x(), top->geometry().center().x(), 1);
    wxt::expect_laid_out(sheet, "the sheet");
    wxt::expect_like_stored(wxt::screenshot(sheet), "dialog-sheet");

    // A click on the parent does nothing while the sheet stands: its check box stays as it was,
    // its OK builds and closes nothing.
    auto* ck = qobject_cast<QAbstractButton*>(ctl("ck"));
    ASSERT_NE(ck, nullptr);
    const bool was = ck->isChecked();
    wxt::x_click(ck, QPoint(5, ck->height() / 2));
    EXPECT_EQ(ck->isChecked(), was) << "the parent took a click through its sheet";
    wxt::x_click(ctl("ok1"), ctl("ok1")->rect().center());
    EXPECT_EQ(wxt::take_keys(), "");
    EXPECT_NE(dialogs::window_of(dlg_topobject("every_dlg")), nullptr);
    EXPECT_TRUE(sheet->isVisible());

    // Another window takes input all the while: a line typed into the Command window runs.
    QWidget* ed = wxt::command_editor();
    wxt::x_click(ed, QPoint(10, 10));
    wxt::x_type("display 6*7");
    wxt::x_return();
    ASSERT_TRUE(wxt::run_line());
    const std::vector<std::string> out = wxt::results_lines(3);
    EXPECT_NE(std::find(out.begin(), out.end(), "42"), out.end());

    // The child's OK ends the sheet: its command goes into the parent, which takes clicks again.
    QWidget* kid_ed = kid_control(k, "ed");
    ASSERT_NE(kid_ed, nullptr);
    wxt::x_click(kid_ed, QPoint(5, 5));
    wxt::x_type("hi");
    wxt::x_click(kid_control(k, "ok1"), kid_control(k, "ok1")->rect().center());
    EXPECT_TRUE(wxt::wait_for([] { return kid_window() == nullptr; }));
    EXPECT_EQ(wxt::command("display \"`.every_dlg.kidcmd.value'\"").back(), "kid hi");
    EXPECT_TRUE(wxt::wait_for([this] { return QApplication::activeWindow() == top; })) << "the parent is key again";
    wxt::x_click(ck, QPoint(5, ck->height() / 2));
    EXPECT_NE(ck->isChecked(), was) << "the parent takes clicks again";

    // The child's Cancel ends it as well; then the parent's OK works.
    k = open_kid();
    ASSERT_NE(k, nullptr);
    wxt::x_click(ctl("ok1"), ctl("ok1")->rect().center());
    EXPECT_EQ(wxt::take_keys(), "");
    wxt::x_click(kid_control(k, "can1"), kid_control(k, "can1")->rect().center());
    EXPECT_TRUE(wxt::wait_for([] { return kid_window() == nullptr; }));
    wxt::x_click(ctl("ed"), QPoint(5, 5));
    wxt::x_type("ok");
    wxt::x_click(ctl("ok1"), ctl("ok1")->rect().center());
    EXPECT_EQ(wxt::take_keys(), "display \"ok\"\r");
    EXPECT_EQ(dialogs::window_of(dlg_topobject("every_dlg")), nullptr) << "OK closes the parent";
    open();
}

// The parent closing (here by the program) ends its sheet and closes the child with it.
TEST_F(Dialogs, AParentClosingEndsItsSheet) {
    wxt::command(".every_dlg.create CHILD sheetkid AS kid");
    dialogs::dlgwindf* k = kid_window();
    ASSERT_NE(k, nullptr);
    QPointer<QWidget> sheet = wxt::widget_of(k->window);
    ASSERT_TRUE(wxt::wait_for([sheet] { return sheet && sheet->isVisible(); }));
    wxt::command("_dialog discard every_dlg");
    EXPECT_EQ(kid_window(), nullptr);
    EXPECT_TRUE(wxt::wait_for([sheet] { return !sheet || !sheet->isVisible(); }));
    EXPECT_EQ(dialogs::window_of(dlg_topobject("every_dlg")), nullptr);
    open();
}

}  // namespace
