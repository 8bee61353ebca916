// The do-file editor's tools on a real display, used as a user uses them: the arrow keys place
// the caret before Do to Bottom, a right click opens the contextual menu whose items act, the
// class font is fixed-pitch and Ctrl+= makes it bigger, Ctrl+L selects the line, the toolbar's
// buttons show their pictures and their Cut, Paste and Find act, the find panel's Next finds and
// Escape closes the panel, Go to Line asks in a sheet on the editor; and the Viewer's progress indicator turns while a
// request runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QWindow>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/doedit.h"
#include "shell/panelwin.h"
#include "shell/prefswin.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/wininfo.h"
#include "winsys/controls.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

constexpr uint32_t KEY_UP = 0xff52, KEY_DOWN = 0xff54;

class DoEditTools : public ::testing::Test {
protected:
    shell::doeditdocdf* d = nullptr;
    QWidget* top = nullptr;
    QPlainTextEdit* editor = nullptr;
    void SetUp() override {
        shell::class_set_font(shell::doedit_class(), {"Monaco", 12});
        wxt::command("doedit");
        std::vector<shell::doeditdocdf*> docs = shell::doedit_documents();
        ASSERT_FALSE(docs.empty());
        d = docs.back();
        top = wxt::widget_of(shell::doedit_window(d));
        ASSERT_TRUE(wxt::wait_for([this] { return top->isVisible(); }));
        editor = static_cast<QPlainTextEdit*>(winsys::qt_widget_of(shell::doedit_textview(d)));
        wxt::x_click(editor, QPoint(20, 10));
        wxt::take_keys();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) m->close();
        // Closed without saving: the text is thrown away.
        editor->document()->setModified(false);
        for (shell::doeditdocdf* x : shell::doedit_documents()) shell::doedit_window(x)->close();
        wxt::settle(60);
        wxt::take_keys();
    }
    std::string text() const { return editor->toPlainText().toStdString(); }
    // The text of the file the command put into the key ring names.
    static std::string submitted_file() {
        const std::string c = wxt::take_keys();
        const size_t a = c.find('"'), b = c.rfind('"');
        if (a == std::string::npos || b == std::string::npos || b <= a) return "";
        std::ifstream f(c.substr(a + 1, b - a - 1));
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    QWidget* button(const char* name) const {
        return static_cast<QWidget*>(winsys::qt_widget_of(shell::doedit_control(d, name)));
    }
    void click(const char* name) {
        QWidget* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        wxt::x_click(b, QPoint(b->width() / 2, b->height() / 2));
    }
};

TEST_F(DoEditTools, ArrowKeysPlaceTheCaretForDoToBottom) {
    for (const char* line : {"display 1", "display 2"}) {
        wxt::x_type(line);
        wxt::x_return();
    }
    wxt::x_type("display 3");
    wxt::x_key(KEY_UP);
    wxt::x_key(KEY_UP);
    wxt::x_key(KEY_DOWN);
    ASSERT_TRUE(shell::doedit_action(d, "Do to Bottom", 0));
    EXPECT_EQ(submitted_file(), "display 2\ndisplay 3\n");
}

// Go to Line asks for the line in a sheet over the top edge of the editor's content,
// window-modal on the editor's window alone; Return in its field goes there.
TEST_F(DoEditTools, GoToLineAsksInASheetOnTheEditor) {
    for (const char* line : {"display 1", "display 2", "display 3"}) {
        wxt::x_type(line);
        wxt::x_return();
    }
    bool seen = false;
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Go to Line"; },
                    [this, &seen](QWidget* s) {
                        seen = true;
                        EXPECT_EQ(s->windowModality(), Qt::WindowModal);
                        ASSERT_NE(s->windowHandle(), nullptr);
                        EXPECT_EQ(s->windowHandle()->transientParent(), top->windowHandle());
                        // Its top edge is where the editor's content begins, below its menu bar.
                        auto* bar = top->findChild<QMenuBar*>();
                        const int below = bar && bar->isVisible() ? bar->geometry().bottom() + 1 : 0;
                        EXPECT_EQ(s->geometry().top(), top->geometry().top() + below);
                        EXPECT_NEAR(s->geometry().center().x(), top->geometry().center().x(), 1);
                        auto* field = s->findChild<QLineEdit*>();
                        ASSERT_NE(field, nullptr);
                        field->selectAll();
                        wxt::x_type("2", false);
                        wxt::x_return(false);
                    });
    ASSERT_TRUE(shell::doedit_action(d, "Go to Line...", 0));
    EXPECT_TRUE(seen);
    EXPECT_EQ(editor->textCursor().blockNumber(), 1) << "the caret went to line 2";
    QWidget* gone = wxt::top_titled("Go to Line");
    EXPECT_TRUE(!gone || !gone->isVisible()) << "the sheet ended with its Return";
}

TEST_F(DoEditTools, RightClickOpensTheContextualMenuWhoseItemsAct) {
    wxt::x_type("a");
    wxt::x_return();
    wxt::x_type("b");
    wxt::x_right_click(editor->viewport(), QPoint(8, 8));
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(m, nullptr) << "a right click opens the contextual menu";
    EXPECT_TRUE(m->isVisible());
    for (const char* t : {"Select Line", "Delete Line", "Shift Left", "Shift Right", "Find", "Tools", "Print..."})
        EXPECT_NE(wxt::action_in(m, t), nullptr) << t;
    QAction* shift = wxt::action_in(m, "Shift Right");
    ASSERT_NE(shift, nullptr);
    // Chosen from the open menu with the keyboard: Down to the item, Return.
    m->setActiveAction(shift);
    wxt::x_return();
    wxt::settle(60);
    EXPECT_EQ(text(), "a\n\tb");
}

TEST_F(DoEditTools, FixedPitchFontTextSizeKeysAndTabStops) {
    EXPECT_TRUE(QFontInfo(editor->font()).fixedPitch()) << editor->font().family().toStdString();
    EXPECT_EQ(editor->font().pointSizeF(), 12);
    wxt::x_key('=', true, wxt::XMOD_CTRL);
    EXPECT_EQ(editor->font().pointSizeF(), 13) << "Ctrl+= makes the text bigger";
    const double blank = QFontMetricsF(editor->font()).horizontalAdvance(QLatin1Char(' '));
    EXPECT_NEAR(editor->tabStopDistance(), 4 * blank, 0.01) << "tab stops every 4 blanks of the font";
    wxt::x_type("one");
    wxt::x_return();
    wxt::x_type("two");
    wxt::x_key('l', true, wxt::XMOD_CTRL);
    EXPECT_EQ(editor->textCursor().selectedText().toStdString(), "two") << "Ctrl+L selects the line";
    shell::class_set_font(shell::doedit_class(), {"Monaco", 12});
}

TEST_F(DoEditTools, ToolbarButtonsShowPicturesAndCutPasteAndFindAct) {
    for (const char* name : {"New", "Open", "Save", "Print", "Find", "Cut", "Copy", "Paste", "Undo", "Redo", "Preview", "Run", "Do"}) {
        auto* b = qobject_cast<QAbstractButton*>(button(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->icon().isNull()) << name << " shows a picture";
        EXPECT_TRUE(b->text().isEmpty()) << name;
        EXPECT_FALSE(b->toolTip().isEmpty()) << name;
    }
    EXPECT_EQ(button("Cut")->toolTip().toStdString(), "Cut selection from document");
    wxt::x_type("alpha beta alpha");
    QTextCursor c = editor->textCursor();
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    click("Cut");
    EXPECT_EQ(text(), " beta alpha");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "alpha");
    editor->moveCursor(QTextCursor::End);
    click("Paste");
    EXPECT_EQ(text(), " beta alphaalpha");
    // The find panel: its field takes what is typed; Next selects the next match.
    click("Find");
    shell::PanelWindow* p = shell::panel_window("find");
    ASSERT_NE(p, nullptr);
    QWidget* panel = wxt::widget_of(p->window());
    ASSERT_TRUE(wxt::wait_for([panel] { return panel->isVisible(); }));
    wxt::expect_laid_out(panel, "find panel");
    auto* field = static_cast<QLineEdit*>(winsys::qt_widget_of(p->find("find")));
    ASSERT_NE(field, nullptr);
    wxt::x_click(field, QPoint(10, field->height() / 2));
    wxt::x_type("beta");
    editor->moveCursor(QTextCursor::Start);
    auto* next = static_cast<QWidget*>(winsys::qt_widget_of(p->find("next")));
    wxt::x_click(next, QPoint(next->width() / 2, next->height() / 2));
    EXPECT_EQ(editor->textCursor().selectedText().toStdString(), "beta");
    wxt::close_box(panel);
}

// Escape closes the find panel, from its field and from its buttons, and the panel keeps what
// was typed for the next time.
TEST_F(DoEditTools, EscapeClosesTheFindPanel) {
    for (const char* where : {"find", "next"}) {
        SCOPED_TRACE(where);
        click("Find");
        shell::PanelWindow* p = shell::panel_window("find");
        ASSERT_NE(p, nullptr);
        QWidget* panel = wxt::widget_of(p->window());
        ASSERT_TRUE(wxt::wait_for([panel] { return panel->isVisible() && QApplication::activeWindow() == panel; }));
        auto* field = static_cast<QLineEdit*>(winsys::qt_widget_of(p->find("find")));
        if (std::string(where) == "find") {
            wxt::x_click(field, QPoint(10, field->height() / 2));
            wxt::x_key('a', true, wxt::XMOD_CTRL);
            wxt::x_type("beta");
        } else {
            static_cast<QWidget*>(winsys::qt_widget_of(p->find("next")))->setFocus();
        }
        wxt::x_key(0xff1b);
        EXPECT_TRUE(wxt::wait_for([panel] { return !panel->isVisible(); })) << "Escape closes the panel";
        EXPECT_EQ(field->text().toStdString(), "beta");
    }
}

TEST_F(DoEditTools, ViewerProgressIndicatorTurnsWhileARequestRuns) {
    wxt::command("help describe");
    wininfodf* wi = topwi();
    ASSERT_NE(wi, nullptr);
    auto* v = dynamic_cast<shell::ViewerWindowController*>(wi->controller);
    ASSERT_NE(v, nullptr);
    QWidget* vtop = wxt::widget_of(v->window());
    ASSERT_TRUE(wxt::wait_for([vtop] { return vtop->isVisible(); }));
    QProgressBar* bar = vtop->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 1);
    animateProgress(wi, 1);
    wxt::settle(60);
    EXPECT_EQ(bar->maximum(), 0) << "busy: the turning indicator";
    EXPECT_TRUE(bar->isVisible());
    animateProgress(wi, 0);
    EXPECT_EQ(bar->maximum(), 1);
    wxt::close_box(vtop);
}

}  // namespace
