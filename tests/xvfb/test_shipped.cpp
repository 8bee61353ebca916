// The dialogs the shipped menus open, on a real display: every item of the menus that the menu
// file fills can be chosen; each dialog opens from its menu item with the mouse, is laid out,
// and OK clicked with the mouse hands the engine the command its fields make, which runs; the
// expression builder puts what is typed, its buttons, functions and variables at the caret;
// Data > Clear data asks about changed data first; the Variables window's contextual menu renames,
// relabels and formats a variable through its dialogs and stores the notes typed into the
// notes dialog, also when its field is left without Return.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/dlgrt.h"
#include "engine/dialog/dlgdefaults.h"
#include "shell/mainwindows.h"
#include "shell/panelwin.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "winsys/qt/qtapp.h"
#include "wxsession.h"

using namespace dorir;

namespace {

QWidget* results_top() { return wxt::widget_of(shell::results_controller()->window()); }

void close_popups() {
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
    wxt::settle(20);
}


// What a user does in a dialog: "page.control" clicked, or clicked and then typed into (its
// field, when it has one); "tab:Title" clicks that tab.
struct step {
    const char* control;
    const char* text;
};

void act(dialogs::dlgwindf* w, const step& s) {
    QWidget* top = wxt::widget_of(w->window);
    const std::string c = s.control;
    if (c.rfind("tab:", 0) == 0) {
        auto* bar = top->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        for (int i = 0; i < bar->count(); i++)
            if (bar->tabText(i).toStdString() == c.substr(4)) wxt::x_click(bar, bar->tabRect(i).center());
        return;
    }
    QWidget* at = wxt::dialog_control(w, c);
    ASSERT_NE(at, nullptr) << c;
    if (auto* field = at->findChild<QLineEdit*>()) at = field;
    wxt::x_click(at, QPoint(std::min(8, at->width() / 2), at->height() / 2));
    close_popups();
    if (s.text) wxt::x_type(s.text);
}

void make_data() {
    wxt::command("drop _all");
    wxt::command("set obs 8");
    wxt::command("generate y = mod(7 * _n, 10)");
    wxt::command("generate x = mod(_n, 3)");
}

// The items of the menus the menu file fills, by path, and whether each can be chosen.
void user_items(const shell::Menu* m, const std::string& path, std::vector<std::pair<std::string, bool>>& out) {
    for (const auto& e : m->items) {
        if (e->separator) continue;
        if (e->submenu)
            user_items(e->submenu.get(), path + ">" + e->title, out);
        else if (e->user)
            out.emplace_back(path + ">" + e->title, shell::entry_enabled(*e));
    }
}

TEST(ShippedDialogs, EveryItemOfTheShippedMenusCanBeChosen) {
    make_data();
    std::vector<std::pair<std::string, bool>> items;
    for (const char* name : {"kvData", "kvGraphics", "kvStatistics", "kvImport", "kvExport", "kvUser"})
        user_items(shell::predefined_menu(name), name, items);
    EXPECT_GE(items.size(), 14u);
    for (const auto& [path, enabled] : items) EXPECT_TRUE(enabled) << path << " cannot be chosen";
    // The same on the screen: every item of the menus shown enabled.
    auto check = [](QMenu* m, const std::string& where) {
        ASSERT_NE(m, nullptr) << where;
        for (QAction* a : m->actions()) {
            if (a->isSeparator()) continue;
            if (a->menu()) {
                emit a->menu()->aboutToShow();
                for (QAction* s : a->menu()->actions())
                    EXPECT_TRUE(s->isSeparator() || s->isEnabled()) << where << ">" << s->text().toStdString();
            }
            EXPECT_TRUE(a->isEnabled()) << where << ">" << a->text().toStdString();
        }
    };
    for (const char* title : {"Data", "Graphics", "Statistics"}) {
        check(wxt::open_menubar_menu(results_top(), title), title);
        close_popups();
    }
    for (const char* sub : {"Import", "Export"}) {
        QMenu* file = wxt::open_menubar_menu(results_top(), "File");
        QAction* a = wxt::action_in(file, sub);
        ASSERT_TRUE(a && a->menu()) << sub;
        emit a->menu()->aboutToShow();
        check(a->menu(), std::string("File>") + sub);
        close_popups();
    }
    wxt::command("drop _all");
}

TEST(ShippedDialogs, EachDialogOpensFromItsMenuAndSubmitsItsCommand) {
    make_data();
    std::filesystem::remove(wxt::workdir() + "/out.csv");
    std::filesystem::remove(wxt::workdir() + "/out.xml");
    struct menucase {
        const char* item;
        const char* object;
        std::vector<step> steps;
        const char* command;
    };
    const menucase cases[] = {
        {"Statistics>Linear regression", "regress_dlg",
         {{"main.vn_dv", "y"}, {"main.vl_iv", "x"}, {"main.ck_nocons", nullptr}, {"tab:Options", nullptr}, {"opts.ck_robust", nullptr}},
         "regress y x, noconstant robust"},
        {"Graphics>Histogram", "histogram_dlg", {{"main.vn_var", "y"}, {"main.ck_normal", nullptr}}, "graph7 y, histogram normal"},
        {"Graphics>Scatterplot matrix", "graph_matrix_dlg", {{"main.vl_vars", "y x"}, {"main.ck_half", nullptr}},
         "graph7 y x, matrix half"},
        {"File>Export>Text data (outsheet)", "outsheet_dlg", {{"main.vl", "y x"}, {"main.fn", "out.csv"}, {"main.ck_comma", nullptr}},
         "outsheet y x using \"out.csv\", comma replace"},
        {"File>Import>Text data (insheet)", "insheet_dlg", {{"main.fn", "out.csv"}, {"main.rb_comma", nullptr}, {"main.ck_clear", nullptr}},
         "insheet using \"out.csv\", comma clear"},
        {"File>Export>XML data", "xmlsave_dlg", {{"main.fn", "out.xml"}, {"main.ck_legible", nullptr}},
         "xmlsave \"out.xml\", legible replace"},
        {"File>Import>XML data", "xmluse_dlg", {{"main.fn", "out.xml"}, {"main.ck_clear", nullptr}}, "xmluse \"out.xml\", clear"},
    };
    for (const menucase& c : cases) {
        SCOPED_TRACE(c.item);
        // The graph window of the case before stands over the Results window's menu bar.
        wxt::command("window manage forward results");
        ASSERT_TRUE(wxt::choose(results_top(), c.item)) << "the item cannot be chosen";
        dialogs::dlgwindf* w = wxt::dialog_shown(c.object);
        ASSERT_NE(w, nullptr) << "no dialog opened";
        QWidget* top = wxt::widget_of(w->window);
        wxt::expect_laid_out(top, c.object);
        for (const step& s : c.steps) act(w, s);
        QWidget* ok = wxt::dialog_control(w, "ok1");
        ASSERT_NE(ok, nullptr);
        wxt::x_click(ok, ok->rect().center());
        EXPECT_EQ(wxt::take_keys(), std::string(c.command) + "\r");
        EXPECT_EQ(dialogs::window_of(dlg_topobject(c.object)), nullptr) << "OK closes the dialog";
        // The command the dialog built runs.
        wxt::command(c.command);
        EXPECT_EQ(wxt::command("display c(rc)").back(), "0") << c.command;
    }
    // Graphs drawn on the way go with their windows; the dialogs' objects go.
    wxt::command("_dialog discard");
    wxt::command("drop _all");
}

// The expression builder of the regression's if field, opened with its Create... button: what
// is typed and what the keypad's buttons and the function list put in go in at the caret, in
// the order the user gives them, and replace what is selected; OK puts the expression into the
// field and the command. A step is keys typed, "click:" and a keypad button's title, "keys:"
// and a key (Left, Home, End, Shift+Left, Ctrl+Z), "function:" and a function row
// double-clicked, or "variable:" and the row of the Variables window clicked.
TEST(ShippedDialogs, TheExpressionBuilderPutsEachPartAtTheCaret) {
    make_data();
    struct buildcase {
        std::vector<std::string> steps;
        const char* expression;
    };
    const buildcase cases[] = {
        {{"y", "click:<", " 50"}, "y< 50"},
        // A selection made with the keys is replaced by the button's title.
        {{"x + y", "keys:Left", "keys:Left", "keys:Shift+Left", "click:*", "2"}, "x *2 y"},
        // The blank between the parentheses is selected: what is typed replaces it.
        {{"ln", "click:( )", "x"}, "ln(x)"},
        // A function goes in at the caret with its first argument selected.
        {{"1 ", "keys:Home", "function:abs()", "y", "keys:End", "+ 2"}, " abs(y) 1 + 2"},
        {{"x", "keys:Home", "click:!", "keys:End", "click:>=", "3"}, "!x>=3"},
        // A button's title is an edit of the text, which the user's undo takes back.
        {{"y", "keys:Home", "click:!", "keys:Ctrl+Z", "keys:End", " 1"}, "y 1"},
        // A variable clicked in the Variables window goes in at the caret, with a blank
        // where it would touch a word.
        {{"2 * ", "variable:1"}, "2 * x"},
        {{"+ 1", "keys:Home", "variable:1"}, "x + 1"},
    };
    for (const buildcase& c : cases) {
        SCOPED_TRACE(c.expression);
        wxt::command("window manage forward results");
        ASSERT_TRUE(wxt::choose(results_top(), "Statistics>Linear regression"));
        dialogs::dlgwindf* w = wxt::dialog_shown("regress_dlg");
        ASSERT_NE(w, nullptr);
        // Each case starts from the dialog's defaults (Reset makes the dialog anew).
        QWidget* reset = wxt::dialog_control(w, "res1");
        ASSERT_NE(reset, nullptr);
        wxt::x_click(reset, reset->rect().center());
        w = wxt::dialog_shown("regress_dlg");
        ASSERT_NE(w, nullptr);
        act(w, {"main.vn_dv", "y"});
        act(w, {"tab:if/in", nullptr});
        QWidget* field = wxt::dialog_control(w, "sample.ex_if");
        ASSERT_NE(field, nullptr);
        // The field with the focus makes the control the Variables window's target.
        wxt::x_click(field->findChild<QLineEdit*>(), QPoint(5, 5));
        auto* create = field->findChild<QPushButton*>();
        ASSERT_NE(create, nullptr);
        wxt::x_click(create, create->rect().center());
        ASSERT_TRUE(wxt::wait_for([] { return dialogs::builder_window() != nullptr; }));
        auto part = [](const std::string& name) { return static_cast<QWidget*>(winsys::qt_widget_of(dialogs::builder_part(name))); };
        QWidget* expr = part("expression");
        ASSERT_NE(expr, nullptr);
        ASSERT_TRUE(wxt::wait_for([expr] { return expr->isVisible() && expr->hasFocus(); }));
        for (const std::string& st : c.steps) {
            if (st.rfind("click:", 0) == 0) {
                QWidget* b = part(st.substr(6));
                ASSERT_NE(b, nullptr) << st;
                wxt::x_click(b, b->rect().center());
            } else if (st.rfind("keys:", 0) == 0) {
                const std::string k = st.substr(5);
                if (k == "Left") wxt::x_key(0xff51);
                if (k == "Home") wxt::x_key(0xff50);
                if (k == "End") wxt::x_key(0xff57);
                if (k == "Shift+Left") wxt::x_key(0xff51, true, wxt::XMOD_SHIFT);
                if (k == "Ctrl+Z") wxt::x_key('z', true, wxt::XMOD_CTRL);
            } else if (st.rfind("variable:", 0) == 0) {
                auto* view = static_cast<QTableView*>(winsys::qt_widget_of(shell::variables_view()->list()));
                ASSERT_NE(view, nullptr);
                const QRect r = view->visualRect(view->model()->index(std::stoi(st.substr(9)), 0));
                wxt::x_click(view->viewport(), r.center());
            } else if (st.rfind("function:", 0) == 0) {
                auto* list = qobject_cast<QListWidget*>(part("functions"));
                ASSERT_NE(list, nullptr);
                const auto rows = list->findItems(QString::fromStdString(st.substr(9)), Qt::MatchExactly);
                ASSERT_EQ(rows.size(), 1) << st;
                list->scrollToItem(rows[0]);
                wxt::settle(30);
                const QPoint at = list->visualItemRect(rows[0]).center();
                wxt::x_click(list->viewport(), at);
                wxt::x_click(list->viewport(), at);
            } else {
                wxt::x_type(st);
            }
        }
        EXPECT_EQ(static_cast<QPlainTextEdit*>(expr)->toPlainText().toStdString(), c.expression);
        EXPECT_EQ(dialogs::builder_part("expression")->text(), c.expression);
        QWidget* ok = part("OK");
        ASSERT_NE(ok, nullptr);
        wxt::x_click(ok, ok->rect().center());
        ASSERT_TRUE(wxt::wait_for([] { return dialogs::builder_window() == nullptr; }));
        auto* line = field->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text().toStdString(), c.expression);
        QWidget* dlgok = wxt::dialog_control(w, "ok1");
        wxt::x_click(dlgok, dlgok->rect().center());
        // The command takes the expression without its outer blanks.
        const std::string e = c.expression;
        const size_t a = e.find_first_not_of(' ');
        EXPECT_EQ(wxt::take_keys(), "regress y if " + e.substr(a, e.find_last_not_of(' ') + 1 - a) + "\r");
    }
    wxt::command("_dialog discard");
    wxt::command("drop _all");
}

// The question a message box asks, answered by the button of that title; the keys the choice
// typed.
std::string clear_answered(const char* button, std::string* asked) {
    wxt::when_shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                    [button, asked](QWidget* w) {
                        auto* box = static_cast<QMessageBox*>(w);
                        *asked = box->text().toStdString();
                        for (QAbstractButton* b : box->buttons())
                            if (b->text().remove('&') == button) b->click();
                    });
    wxt::command("window manage forward results");
    EXPECT_TRUE(wxt::choose(results_top(), "Data>Clear data"));
    wxt::settle(80);
    wxt::cancel_pending();
    return wxt::take_keys();
}

TEST(ShippedDialogs, ClearDataAsksAboutChangedDataAndRunsCommandsTheSystemHas) {
    make_data();
    std::string asked;
    EXPECT_EQ(clear_answered("Cancel", &asked), "");
    EXPECT_EQ(asked, "Do you want to save the changes you made to your data?");
    asked.clear();
    const std::string keys = clear_answered("Don't Save", &asked);
    EXPECT_EQ(asked, "Do you want to save the changes you made to your data?");
    EXPECT_EQ(keys, "drop _all\rlabel drop _all\r");
    // The commands it typed run, and then nothing is asked.
    wxt::command("drop _all");
    wxt::command("label drop _all");
    EXPECT_EQ(wxt::command("display c(rc)").back(), "0");
    asked.clear();
    EXPECT_EQ(clear_answered("Cancel", &asked), "drop _all\rlabel drop _all\r");
    EXPECT_EQ(asked, "") << "asked though nothing would be lost";
}

// The Variables window's contextual menu of a row, opened with the right button; its item
// chosen with the mouse.
void context_item(int row, const char* item) {
    auto* view = static_cast<QTableView*>(winsys::qt_widget_of(shell::variables_view()->list()));
    ASSERT_NE(view, nullptr);
    const QRect r = view->visualRect(view->model()->index(row, 0));
    wxt::x_right_click(view->viewport(), r.center());
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(m, nullptr) << "no contextual menu";
    QAction* a = wxt::action_in(m, item);
    ASSERT_NE(a, nullptr) << item;
    ASSERT_TRUE(a->isEnabled()) << item;
    wxt::click_action(m, a);
    wxt::settle(60);
}

TEST(ShippedDialogs, TheVariablesWindowsContextualMenuRenamesRelabelsAndFormats) {
    make_data();
    wxt::command("label variable x \"the x\"");
    wxt::command("window manage forward variables");
    struct contextcase {
        int row;
        const char* item;
        const char* object;
        const char* filled;   // the control that shows what the message gave, and its text
        const char* shows;
        const char* typed;
        const char* command;
    };
    const contextcase cases[] = {
        {1, "Rename...", "variable_rename_dlg", "main.vn_old", "x", "z", "rename x z"},
        {0, "Edit Variable Label...", "variable_relabel_dlg", "main.ed_lab", "", "the y", "label variable y `\"the y\"'"},
        {1, "Edit Variable Label...", "variable_relabel_dlg", "main.ed_lab", "the x", " too", "label variable z `\"the x too\"'"},
        {0, "Format...", "format_chooser_dlg", "main.vn_var", "y", "%9.2f", "format y %9.2f"},
    };
    for (const contextcase& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.object);
        context_item(c.row, c.item);
        dialogs::dlgwindf* w = wxt::dialog_shown(c.object);
        ASSERT_NE(w, nullptr) << "no dialog opened";
        wxt::expect_laid_out(wxt::widget_of(w->window), c.object);
        QWidget* f = wxt::dialog_control(w, c.filled);
        ASSERT_NE(f, nullptr);
        auto* field = qobject_cast<QLineEdit*>(f) ? qobject_cast<QLineEdit*>(f) : f->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text().toStdString(), c.shows);
        // The field to type into has the keyboard: the text goes at its end, Return is OK.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (auto* e = qobject_cast<QLineEdit*>(focus)) e->end(false);
        wxt::x_type(c.typed);
        wxt::x_return();
        EXPECT_EQ(wxt::take_keys(), std::string(c.command) + "\r");
        wxt::command(c.command);
    }
    EXPECT_EQ(wxt::command("display \"`: variable label z'|`: variable label y'|`: format y'\"").back(),
              "the x too|the y|%9.2f");
    wxt::command("_dialog discard");
    wxt::command("drop _all");
}

// Define Notes stores the note typed into the notes dialog, and Drop takes it away again.
TEST(ShippedDialogs, DefineNotesStoresTheNoteTyped) {
    make_data();
    wxt::command("window manage forward variables");
    bool done = false;
    wxt::when_shown(
        [](QWidget* w) { return w->windowTitle() == "Define notes for variable 'x'"; },
        [&done](QWidget*) {
            shell::PanelWindow* p = shell::panel_window("notes");
            ASSERT_NE(p, nullptr);
            auto widget = [p](const char* name) { return static_cast<QWidget*>(winsys::qt_widget_of(p->find(name))); };
            wxt::x_click(widget("add"), widget("add")->rect().center());
            wxt::x_type("measured twice");
            wxt::x_return();
            // The note is there; now dropped, after the question.
            auto* list = qobject_cast<QListWidget*>(widget("view"));
            EXPECT_TRUE(list && list->count() == 1) << "the note is not listed";
            if (list && list->count() == 1) {
                wxt::x_click(list->viewport(), list->visualItemRect(list->item(0)).center());
                wxt::when_shown([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                                [](QWidget* m) {
                                    for (QAbstractButton* b : static_cast<QMessageBox*>(m)->buttons())
                                        if (b->text() == "Drop Note") b->click();
                                });
                wxt::x_click(widget("remove"), widget("remove")->rect().center());
                wxt::settle(100);
            }
            wxt::x_click(widget("close"), widget("close")->rect().center());
            done = true;
        },
        8000);
    context_item(1, "Define Notes...");
    EXPECT_TRUE(wxt::wait_for([&done] { return done; }));
    wxt::take_keys();
    // Added as note 1 (and the count), then dropped: the count stays.
    EXPECT_EQ(wxt::command("display \"`: char x[note0]'|`: char x[note1]'\"").back(), "1|");
    const std::vector<std::string> out = wxt::results_lines(0);
    bool added = false, dropped = false;
    for (const std::string& l : out) {
        added = added || l == "- note 1 for 'x' added: \"measured twice\"";
        dropped = dropped || l == "- note 1 for 'x' dropped";
    }
    EXPECT_TRUE(added);
    EXPECT_TRUE(dropped);
    wxt::command("drop _all");
}

// A note typed into the notes dialog's field is kept however the user leaves the field: for
// another control by Tab, by a click on Close, or by the window's close box.
TEST(ShippedDialogs, ANoteTypedIsKeptWhenTheFieldIsLeftWithoutReturn) {
    make_data();
    wxt::command("window manage forward variables");
    enum { tab, close_button, close_box };
    const struct {
        const char* what;
        int leave;
    } cases[] = {{"Tab", tab}, {"Close", close_button}, {"close box", close_box}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wxt::command("char x[note0]");
        wxt::command("char x[note1]");
        bool done = false;
        wxt::when_shown(
            [](QWidget* w) { return w->windowTitle() == "Define notes for variable 'x'"; },
            [&done, &c](QWidget* top) {
                shell::PanelWindow* p = shell::panel_window("notes");
                ASSERT_NE(p, nullptr);
                auto widget = [p](const char* name) { return static_cast<QWidget*>(winsys::qt_widget_of(p->find(name))); };
                wxt::x_click(widget("add"), widget("add")->rect().center());
                wxt::x_type("counted by hand");
                if (c.leave == tab) {
                    wxt::x_key(0xff09);
                    wxt::x_click(widget("close"), widget("close")->rect().center());
                } else if (c.leave == close_button) {
                    wxt::x_click(widget("close"), widget("close")->rect().center());
                } else {
                    wxt::close_box(top);
                }
                done = true;
            },
            8000);
        context_item(1, "Define Notes...");
        EXPECT_TRUE(wxt::wait_for([&done] { return done; }));
        wxt::take_keys();
        EXPECT_EQ(wxt::command("display \"`: char x[note0]'|`: char x[note1]'\"").back(), "1|counted by hand");
    }
    wxt::command("drop _all");
}

}  // namespace
