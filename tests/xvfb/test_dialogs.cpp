// Dialog windows on a real display: every control family of a dialog file is drawn where the
// file puts it, visible inside the window, and looks as its stored picture does; a click gives
// each control that takes the keyboard the focus; Tab goes through them in the file's order;
// Return presses OK (the default button) and Escape Cancel; the Help and Reset buttons show
// pictures, not cut names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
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
        std::filesystem::copy_file(std::string(TEST_XVFB_DIR) + "/files/every.dlg", wxt::workdir() + "/every.dlg",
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

}  // namespace
