// Each window's document on a real display, used as a user uses it: Ctrl+S, Ctrl+Shift+S,
// Ctrl+P and Ctrl+W typed through the X server act on the window in front (a do-file editor
// saves its do-file, a graph window its graph, a viewer prints and closes itself), and the File
// menu draws Save as that window's document allows; the do-file editor's title carries the
// edited mark while its text is unsaved; Ctrl+Q and a typed exit ask about every editor with
// unsaved text and Cancel keeps the session; the editor's Find and Go to Line are reached from its menus and
// keys; Alt+Left and Alt+Right go back and forward in the Viewer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <xcb/xcb.h>

#include "engine/graphics/gi.h"
#include "shell/doedit.h"
#include "shell/graphview.h"
#include "shell/mainwindows.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/wininfo.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t KEY_LEFT = 0xff51, KEY_RIGHT = 0xff53;

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }

std::string file_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The window's name as the X server holds it for the window manager (_NET_WM_NAME).
std::string x_title(QWidget* top) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !top) return "";
    xcb_connection_t* c = x11->connection();
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        xcb_atom_t a = r ? r->atom : xcb_atom_t{0};
        std::free(r);
        return a;
    };
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(top->winId()), atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024),
        nullptr);
    std::string t = r ? std::string(static_cast<const char*>(xcb_get_property_value(r)),
                                    static_cast<size_t>(xcb_get_property_value_length(r)))
                      : "";
    std::free(r);
    return t;
}

// The alert's button of that title, clicked; the alert's text.
std::string answer_alert(QWidget* w, const QString& button) {
    auto* box = static_cast<QMessageBox*>(w);
    const std::string text = box->text().toStdString();
    for (QAbstractButton* b : box->buttons())
        if (b->text().remove('&') == button) {
            b->click();
            break;
        }
    return text;
}
bool is_alert(QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; }
bool is_panel(QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; }

// A file panel answered with a path typed into its name field and Return.
void answer_panel(QWidget* w, const std::string& path) {
    auto* name = w->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(path));
    wxt::x_return(false);
}

class Documents : public ::testing::Test {
protected:
    void SetUp() override {
        wxt::command("drop _all");
        wxt::take_keys();
    }
    void TearDown() override {
        wxt::cancel_pending();
        while (QWidget* p = QApplication::activePopupWidget()) p->close();
        // The editors go without their questions: their text is thrown away.
        for (shell::doeditdocdf* d : shell::doedit_documents()) shell::doedit_window(d)->close();
        wxt::settle(60);
        wxt::take_keys();
        wxt::command("drop _all");
    }
    // A new do-file editor with the line typed into it through the X server.
    static shell::doeditdocdf* editor_with(const std::string& line) {
        wxt::command("doedit");
        shell::doeditdocdf* d = shell::doedit_documents().front();
        QWidget* top = wxt::widget_of(shell::doedit_window(d));
        EXPECT_TRUE(wxt::wait_for([top] { return top->isVisible(); }));
        auto* editor = static_cast<QWidget*>(winsys::qt_widget_of(shell::doedit_textview(d)));
        wxt::x_click(editor, QPoint(20, 10));
        if (!line.empty()) wxt::x_type(line);
        wxt::take_keys();
        return d;
    }
    static QWidget* top_of(shell::doeditdocdf* d) { return wxt::widget_of(shell::doedit_window(d)); }
    // The enabled state of a File menu item as the menu draws it when opened on the window.
    static bool drawn_enabled(QWidget* top, const std::string& item) {
        QMenu* m = wxt::open_menubar_menu(top, "File");
        EXPECT_NE(m, nullptr);
        QAction* a = m ? wxt::action_in(m, item) : nullptr;
        EXPECT_NE(a, nullptr) << item;
        const bool on = a && a->isEnabled();
        while (QWidget* p = QApplication::activePopupWidget()) p->close();
        wxt::settle(20);
        return on;
    }
};

// The session: a dataset saved under a name and changed since, then Ctrl+S in a
// do-file editor. The editor's Save panel comes (no question about the dataset), the do-file
// is written, the dataset's file stays as it was and no save command reaches the engine; the
// title carries the edited mark until the save.
TEST_F(Documents, CtrlSInTheDoFileEditorSavesTheDoFile) {
    wxt::command("set obs 3");
    wxt::command("generate x = 1");
    wxt::command("save mydata, replace");
    wxt::command("generate y = 2");
    const std::string data = wxt::workdir() + "/mydata.dta";
    const auto stamp = fs::last_write_time(data);
    shell::doeditdocdf* d = editor_with("display 1");
    QWidget* top = top_of(d);
    EXPECT_EQ(x_title(top), shell::doedit_window(d)->title() + "*") << "the edited mark";
    std::string alert, panel;
    const std::string path = wxt::workdir() + "/first.do";
    wxt::when_shown(is_alert, [&alert](QWidget* w) { alert = answer_alert(w, "No"); });
    wxt::when_shown(is_panel, [&panel, path](QWidget* w) {
        panel = "shown";
        answer_panel(w, path);
    });
    wxt::x_key('s', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(wxt::wait_for([&] { return !alert.empty() || !panel.empty(); }));
    wxt::settle(100);
    ASSERT_EQ(alert, "") << "the dataset's question came";
    EXPECT_EQ(file_text(path), "display 1\n");
    EXPECT_FALSE(shell::doedit_dirty(d));
    EXPECT_EQ(x_title(top), "first.do");
    EXPECT_EQ(fs::last_write_time(data), stamp);
    EXPECT_EQ(wxt::take_keys(), "");

    // Changed again, Ctrl+S writes in place; Ctrl+Shift+S asks for a new name.
    wxt::x_type(" 2");
    EXPECT_EQ(x_title(top), "first.do*");
    wxt::x_key('s', true, wxt::XMOD_CTRL);
    wxt::settle(50);
    EXPECT_EQ(file_text(path), "display 1 2\n");
    const std::string other = wxt::workdir() + "/second.do";
    panel.clear();
    wxt::when_shown(is_panel, [&panel, other](QWidget* w) {
        panel = "shown";
        answer_panel(w, other);
    });
    wxt::x_key('s', true, wxt::XMOD_CTRL | wxt::XMOD_SHIFT);
    ASSERT_TRUE(wxt::wait_for([&] { return !panel.empty(); }));
    wxt::settle(100);
    EXPECT_EQ(file_text(other), "display 1 2\n");
    EXPECT_EQ(x_title(top), "second.do");
    EXPECT_EQ(fs::last_write_time(data), stamp);
    EXPECT_EQ(wxt::take_keys(), "");
}

// The same in a graph window: Ctrl+S and File > Save As... of its own menu bar save the graph.
TEST_F(Documents, SaveInAGraphWindowSavesTheGraph) {
    wxt::command("set obs 3");
    wxt::command("generate x = _n");
    wxt::command("save mydata, replace");
    wxt::command("generate y = 2");
    wxt::command("graph7 x x");
    shell::GraphWindowController* c = shell::controller_of(topgi());
    ASSERT_NE(c, nullptr);
    QWidget* top = wxt::widget_of(c->window());
    ASSERT_TRUE(wxt::wait_for([top] { return top->isVisible(); }));
    auto* canvas = static_cast<QWidget*>(winsys::qt_widget_of(c->view()->canvas()));
    struct way {
        const char* what;
        bool key;
        const char* file;
    };
    for (const way& w : {way{"Ctrl+S", true, "/g1.gph"}, way{"File>Save As...", false, "/g2.gph"}}) {
        SCOPED_TRACE(w.what);
        wxt::x_click(canvas, QPoint(30, 30));
        std::string alert, panel;
        const std::string path = wxt::workdir() + w.file;
        wxt::when_shown(is_alert, [&alert](QWidget* a) { alert = answer_alert(a, "No"); });
        wxt::when_shown(is_panel, [&panel, path](QWidget* p) {
            panel = p->windowTitle().toStdString();
            answer_panel(p, path);
        });
        if (w.key)
            wxt::x_key('s', true, wxt::XMOD_CTRL);
        else
            ASSERT_TRUE(wxt::choose(top, w.what));
        ASSERT_TRUE(wxt::wait_for([&] { return !alert.empty() || !panel.empty(); }));
        wxt::settle(150);
        wxt::cancel_pending();
        ASSERT_EQ(alert, "") << "the dataset's question came";
        EXPECT_EQ(panel, "Save Graph");
        EXPECT_TRUE(fs::exists(path));
        EXPECT_GT(fs::exists(path) ? fs::file_size(path) : 0, 0u);
        EXPECT_EQ(wxt::take_keys(), "");
    }
    wxt::close_box(top);
}

// Save and Save As are drawn as the document in front allows: the dataset's need data (and Save
// changed data), a do-file editor's Save needs unsaved text.
TEST_F(Documents, FileSaveIsDrawnAsTheDocumentInFrontAllows) {
    wxt::x_click(wxt::command_editor(), QPoint(10, 10));
    EXPECT_FALSE(drawn_enabled(results_top(), "Save")) << "no data";
    EXPECT_FALSE(drawn_enabled(results_top(), "Save As..."));
    wxt::command("set obs 2");
    wxt::command("generate x = _n");
    EXPECT_TRUE(drawn_enabled(results_top(), "Save"));
    EXPECT_TRUE(drawn_enabled(results_top(), "Save As..."));
    // Ctrl+S with no data reaches nothing: no panel, no command.
    wxt::command("drop _all");
    bool panel = false;
    wxt::when_shown(is_panel, [&panel](QWidget* p) {
        panel = true;
        static_cast<QFileDialog*>(p)->reject();
    });
    wxt::x_click(wxt::command_editor(), QPoint(10, 10));
    wxt::x_key('s', true, wxt::XMOD_CTRL);
    wxt::settle(300);
    EXPECT_FALSE(panel);
    EXPECT_EQ(wxt::take_keys(), "");

    shell::doeditdocdf* d = editor_with("");
    EXPECT_FALSE(drawn_enabled(top_of(d), "Save")) << "nothing to save";
    EXPECT_TRUE(drawn_enabled(top_of(d), "Save As..."));
    wxt::x_click(static_cast<QWidget*>(winsys::qt_widget_of(shell::doedit_textview(d))), QPoint(20, 10));
    wxt::x_type("list");
    EXPECT_TRUE(drawn_enabled(top_of(d), "Save"));
    EXPECT_TRUE(drawn_enabled(top_of(d), "Print Window..."));
}

// Ctrl+W closes the window in front: a viewer at once; a do-file editor with unsaved text asks
// first, and Cancel keeps it.
TEST_F(Documents, CtrlWClosesTheWindowInFront) {
    wxt::command("help describe");
    ASSERT_NE(topwi(), nullptr);
    ASSERT_NE(topwi()->controller, nullptr);
    QWidget* viewer = wxt::widget_of(topwi()->controller->window());
    ASSERT_TRUE(wxt::wait_for([viewer] { return viewer->isVisible(); }));
    wxt::x_click(viewer, QPoint(200, 200));
    wxt::x_key('w', true, wxt::XMOD_CTRL);
    wxt::settle(100);
    EXPECT_TRUE(shell::ViewerWindowController::viewer_list().empty()) << "the viewer stays";

    shell::doeditdocdf* d = editor_with("summarize");
    const std::string name = shell::doedit_window(d)->title();
    std::string asked;
    wxt::when_shown(is_alert, [&asked](QWidget* w) { asked = answer_alert(w, "Cancel"); });
    wxt::x_key('w', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(wxt::wait_for([&] { return !asked.empty(); }));
    wxt::settle(50);
    EXPECT_EQ(asked, "Do you want to save the changes you made to \"" + name + "\"?");
    ASSERT_EQ(shell::doedit_documents().size(), 1u);
    asked.clear();
    wxt::when_shown(is_alert, [&asked](QWidget* w) { asked = answer_alert(w, "Don't Save"); });
    wxt::x_key('w', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(wxt::wait_for([&] { return !asked.empty(); }));
    wxt::settle(50);
    EXPECT_TRUE(shell::doedit_documents().empty());
}

// Ctrl+P prints the document in front: the viewer's page goes to the print panel.
TEST_F(Documents, CtrlPPrintsTheWindowInFront) {
    wxt::command("help describe");
    QWidget* viewer = wxt::widget_of(topwi()->controller->window());
    ASSERT_TRUE(wxt::wait_for([viewer] { return viewer->isVisible(); }));
    bool seen = false;
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Print"; },
                    [&seen](QWidget* w) {
                        seen = true;
                        wxt::close_box(w);
                    });
    wxt::x_click(viewer, QPoint(200, 200));
    wxt::x_key('p', true, wxt::XMOD_CTRL);
    EXPECT_TRUE(wxt::wait_for([&seen] { return seen; }));
    wxt::close_box(viewer);
}

// Quitting with unsaved text in two editors asks about each; Cancel keeps the session (nothing
// reaches the engine); Save writes the do-file before the exit command is typed.
TEST_F(Documents, QuitAsksAboutEveryEditorWithUnsavedText) {
    shell::doeditdocdf* a = editor_with("display \"a\"");
    shell::doeditdocdf* b = editor_with("display \"b\"");
    const std::string first = shell::doedit_window(a)->title(), second = shell::doedit_window(b)->title();
    std::string asked;
    wxt::when_shown(is_alert, [&asked](QWidget* w) { asked = answer_alert(w, "Cancel"); });
    wxt::x_key('q', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(wxt::wait_for([&] { return !asked.empty(); }));
    wxt::settle(100);
    EXPECT_EQ(asked, "Do you want to save the changes you made to \"" + second + "\"?") << "the front editor first";
    EXPECT_EQ(wxt::take_keys(), "") << "Cancel keeps the session";
    EXPECT_EQ(shell::doedit_documents().size(), 2u);

    // Don't Save for the front one, Save for the other: its panel, then the exit command.
    std::vector<std::string> questions;
    const std::string path = wxt::workdir() + "/kept.do";
    wxt::when_shown(is_alert, [&questions, path](QWidget* w) {
        questions.push_back(answer_alert(w, "Don't Save"));
        wxt::when_shown(is_alert, [&questions, path](QWidget* w2) {
            wxt::when_shown(is_panel, [path](QWidget* p) { answer_panel(p, path); });
            questions.push_back(answer_alert(w2, "Save"));
        });
    });
    wxt::x_key('q', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(wxt::wait_for([&] { return questions.size() == 2 && fs::exists(path); }, 8000));
    wxt::settle(100);
    EXPECT_EQ(questions[1], "Do you want to save the changes you made to \"" + first + "\"?");
    EXPECT_EQ(file_text(path), "display \"a\"\n");
    EXPECT_NE(wxt::take_keys().find("exit"), std::string::npos);
}

// The exit command typed at the keyboard asks what Quit asks of an editor with unsaved text:
// Cancel is a Break and the session goes on; Don't Save and Save end it (the session's end is
// the engine's: the test's session goes on with the next line). Quit, which asks and then types
// the exit command, asks once.
TEST_F(Documents, TypedExitAsksAboutEveryEditorWithUnsavedText) {
    shell::doeditdocdf* d = editor_with("display \"a\"");
    const std::string question = "Do you want to save the changes you made to \"" + shell::doedit_window(d)->title() + "\"?";
    const std::string path = wxt::workdir() + "/exited.do";
    struct row {
        const char* line;
        const char* answer;
        bool ends;
    };
    for (const row& r : {row{"exit", "Cancel", false}, row{"exit, clear", "Cancel", false}, row{"exit", "Don't Save", true},
                         row{"exit, clear", "Don't Save", true}, row{"exit", "Save", true}}) {
        SCOPED_TRACE(std::string(r.line) + " / " + r.answer);
        std::string asked;
        wxt::when_shown(is_alert, [&asked, &r, path](QWidget* w) {
            if (std::strcmp(r.answer, "Save") == 0) wxt::when_shown(is_panel, [path](QWidget* p) { answer_panel(p, path); });
            asked = answer_alert(w, r.answer);
        });
        wxt::x_click(wxt::command_editor(), QPoint(10, 10));
        wxt::x_type(r.line);
        wxt::x_return();
        ASSERT_TRUE(wxt::run_line());
        EXPECT_EQ(asked, question);
        EXPECT_EQ(wxt::session_ended(), r.ends);
        // Cancel is a Break, the line and its message as the Results window shows them.
        const std::vector<std::string> said = r.ends ? std::vector<std::string>{". " + std::string(r.line)}
                                                     : std::vector<std::string>{". " + std::string(r.line), "--Break--", "r(1);"};
        EXPECT_EQ(wxt::results_lines(static_cast<int>(said.size())), said);
        EXPECT_EQ(shell::doedit_documents().size(), 1u);
        if (std::strcmp(r.answer, "Save") == 0) {
            EXPECT_EQ(file_text(path), "display \"a\"\n");
            EXPECT_FALSE(shell::doedit_dirty(d));
        } else {
            EXPECT_TRUE(shell::doedit_dirty(d)) << "the text is kept until the program ends";
        }
    }

    // Quit asks once: Don't Save, then the exit command it typed ends the session unasked.
    wxt::x_click(static_cast<QWidget*>(winsys::qt_widget_of(shell::doedit_textview(d))), QPoint(20, 10));
    wxt::x_type("list");
    ASSERT_TRUE(shell::doedit_dirty(d));
    int questions = 0;
    auto dont_save = [&questions](QWidget* w) {
        questions++;
        answer_alert(w, "Don't Save");
    };
    wxt::when_shown(is_alert, dont_save);
    wxt::x_key('q', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(wxt::wait_for([&questions] { return questions == 1; }));
    wxt::when_shown(is_alert, dont_save, 2000);
    ASSERT_TRUE(wxt::run_line());
    EXPECT_TRUE(wxt::session_ended());
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(wxt::results_lines(1), std::vector<std::string>{". exit"});
    wxt::cancel_pending();

    // Answers whose exit command never ran are forgotten once another line is read: the next
    // exit asks again.
    wxt::when_shown(is_alert, dont_save);
    wxt::x_key('q', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(wxt::wait_for([&questions] { return questions == 2; }));
    EXPECT_NE(wxt::take_keys().find("exit"), std::string::npos);
    wxt::command("display 1");
    std::string asked;
    wxt::when_shown(is_alert, [&asked](QWidget* w) { asked = answer_alert(w, "Cancel"); });
    wxt::command("exit");
    EXPECT_EQ(asked, "Do you want to save the changes you made to \"exited.do\"?");
    EXPECT_FALSE(wxt::session_ended());
}

// The editor's Find: Ctrl+F and Edit > Find... open its find panel, whose buttons show their
// titles as written; Go to Line is in the Edit menu and the contextual menu.
TEST_F(Documents, FindAndGoToLineAreReachedFromTheEditorsMenus) {
    shell::doeditdocdf* d = editor_with("one");
    wxt::x_return();
    wxt::x_type("two");
    wxt::x_return();
    wxt::x_type("three");
    QWidget* top = top_of(d);
    auto find_panel = [] {
        QWidget* f = wxt::top_titled("Find");
        return f && f->isVisible() ? f : nullptr;
    };
    wxt::x_key('f', true, wxt::XMOD_CTRL);
    ASSERT_TRUE(wxt::wait_for([&] { return find_panel() != nullptr; })) << "Ctrl+F";
    QWidget* panel = find_panel();
    bool found = false;
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        if (b->text() == "Replace && Find") {
            found = true;
            EXPECT_TRUE(QKeySequence::mnemonic(b->text()).isEmpty()) << "shown as written, no mnemonic";
        }
    EXPECT_TRUE(found);
    wxt::close_box(panel);
    ASSERT_EQ(find_panel(), nullptr);
    ASSERT_TRUE(wxt::choose(top, "Edit>Find..."));
    EXPECT_TRUE(wxt::wait_for([&] { return find_panel() != nullptr; })) << "Edit > Find...";
    if (QWidget* p = find_panel()) wxt::close_box(p);

    // Go to Line from the Edit menu: its sheet, line 2 typed.
    bool asked = false;
    wxt::when_shown([](QWidget* w) { return w->windowTitle() == "Go to Line"; },
                    [&asked](QWidget* w) {
                        asked = true;
                        auto* field = w->findChild<QLineEdit*>();
                        ASSERT_NE(field, nullptr);
                        field->selectAll();
                        wxt::x_type("2", false);
                        wxt::x_return(false);
                    });
    wxt::x_click(static_cast<QWidget*>(winsys::qt_widget_of(shell::doedit_textview(d))), QPoint(20, 10));
    ASSERT_TRUE(wxt::choose(top, "Edit>Go to Line..."));
    ASSERT_TRUE(wxt::wait_for([&] { return asked; }));
    wxt::settle(100);
    EXPECT_EQ(shell::doedit_textview(d)->selStart(), 4u) << "the start of line 2";
    // The contextual menu offers it too, in its Find submenu.
    wxt::x_right_click(static_cast<QWidget*>(winsys::qt_widget_of(shell::doedit_textview(d))), QPoint(40, 10));
    wxt::settle(50);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* find = wxt::action_in(menu, "Find");
    ASSERT_NE(find, nullptr);
    ASSERT_NE(find->menu(), nullptr);
    EXPECT_NE(wxt::action_in(find->menu(), "Go to Line..."), nullptr);
}

// Alt+Left and Alt+Right go back and forward one page in the Viewer, from its request field and
// from its text.
TEST_F(Documents, AltLeftAndRightGoBackAndForwardInTheViewer) {
    wxt::command("help describe");
    wininfodf* wi = topwi();
    ASSERT_NE(wi, nullptr);
    QWidget* viewer = wxt::widget_of(wi->controller->window());
    ASSERT_TRUE(wxt::wait_for([viewer] { return viewer->isVisible(); }));
    wxt::command("help summarize");
    ASSERT_EQ(topwi(), wi) << "one viewer";
    auto title = [wi] { return wi->controller->window()->title(); };
    ASSERT_NE(title().find("summarize"), std::string::npos) << title();
    auto* v = static_cast<shell::ViewerWindowController*>(wi->controller);
    QWidget* field = static_cast<QWidget*>(winsys::qt_widget_of(v->control("request")));
    wxt::x_click(field, QPoint(10, 10));
    wxt::x_key(KEY_LEFT, true, wxt::XMOD_ALT);
    EXPECT_TRUE(wxt::wait_for([&] { return title().find("describe") != std::string::npos; })) << title();
    wxt::x_click(viewer, QPoint(200, 200));
    wxt::x_key(KEY_RIGHT, true, wxt::XMOD_ALT);
    EXPECT_TRUE(wxt::wait_for([&] { return title().find("summarize") != std::string::npos; })) << title();
    wxt::close_box(viewer);
}

}  // namespace
