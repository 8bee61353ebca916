// Return and Escape in alerts and in the small panels of the program on a real display: an
// alert takes Return for its default button and Escape for its cancel button right after it
// opens and with a button focused; the update reminder of the first start takes Return for OK,
// which is drawn as the default button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <string>

#include "engine/kernel/settings.h"
#include "shell/appglue.h"
#include "winsys/winsys.h"
#include "wxsession.h"

using namespace dorir;

namespace {

bool is_box(QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; }

// The alert's answer when the keys are typed into it once it is shown (Tab first moves the focus
// to the next button); a box still open after two seconds is answered by its last button, so
// that a key it did not take fails the test instead of hanging it.
int answer_by_keys(const std::vector<uint32_t>& keys) {
    wxt::when_shown(is_box, [keys](QWidget*) {
        for (uint32_t k : keys) wxt::x_key(k, false);
    });
    QTimer::singleShot(2000, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) b->buttons().back()->click();
    });
    return winsys::app()->alert(winsys::AlertKind::question, "Go on?", "");
}

TEST(AlertKeys, ReturnAndEscapeAnswerAnAlert) {
    struct keyed {
        const char* what;
        std::vector<uint32_t> keys;
        int answer;
    };
    const keyed cases[] = {
        {"Return right after it opens: the default button, Yes", {0xff0d}, 0},
        {"Escape: the cancel button, No", {0xff1b}, 1},
        {"Escape with the other button focused", {0xff09, 0xff1b}, 1},
    };
    for (const keyed& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(answer_by_keys(c.keys), c.answer);
        wxt::settle(30);
    }
}

TEST(AlertKeys, TheUpdateReminderTakesReturn) {
    const int interval = update_interval;
    const u8 prompt = update_prompt;
    bool defaulted = false, by_return = true;
    auto is_reminder = [](QWidget* w) {
        for (auto* r : w->findChildren<QRadioButton*>())
            if (r->text() == "Check for updates now") return true;
        return false;
    };
    wxt::when_shown(is_reminder, [&defaulted](QWidget* w) {
        for (auto* b : w->findChildren<QPushButton*>())
            if (b->text() == "OK") defaulted = b->isDefault();
        // The second row chosen with the mouse, then Return.
        for (auto* r : w->findChildren<QRadioButton*>())
            if (r->text() == "Check next time Dorir is launched") wxt::x_click(r, QPoint(6, r->height() / 2));
        wxt::x_return(false);
    });
    QTimer::singleShot(3000, [&by_return, is_reminder] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && is_reminder(w))
                for (auto* b : w->findChildren<QPushButton*>())
                    if (b->text() == "OK") {
                        by_return = false;
                        b->click();
                    }
    });
    const int row = shell::cocoa_update_prompt_dialog();
    EXPECT_TRUE(by_return) << "Return did not answer the reminder";
    EXPECT_TRUE(defaulted) << "OK is not drawn as the default button";
    EXPECT_EQ(row, 1);
    update_interval = interval;
    update_prompt = prompt;
}

}  // namespace
