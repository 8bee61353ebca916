// The value-label dialog: every value-label set of the dataset with its values and labels, in
// one list (a set's row, then its values' rows); labels edited in place, values added through a
// sheet, sets defined, dropped one by one or all together. Every change is made in the
// value-label store and recorded in the results (and so in a log) as the label command that
// would have made it, after a dash and a blank.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialogs/dialogs.h"
#include "dialogs/dlgrt.h"
#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/data/checks.h"
#include "engine/data/dm.h"
#include "engine/data/vlabel.h"
#include "engine/dialog/dlgpgm.h"
#include "engine/dialog/dlgseam.h"
#include "engine/output/spout.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/kvutil.h"

namespace dorir::dialogs {

using winsys::App;
using winsys::Window;

namespace {
// One row of the list: a set (index -1) or one of its values (the entry's index).
struct rowdf {
    // The row keeps the set's name rather than a store pointer, so each action looks the set up
    // again with vlfind and gives up if it is gone.
    std::string set;
    int index;
};
// window tells whether the sheet is open. root owns the controls and the other pointers only
// borrow from it; they are not cleared on closing, so test window before using them. field2 stays
// null for a sheet made with one field.
struct sheetdf {
    Window* window = nullptr;
    std::unique_ptr<Control> root;
    Control *field1 = nullptr, *field2 = nullptr, *ok = nullptr;
};
// items runs parallel to the lines of rows: entry i says which set or value line i shows, so
// reload rebuilds the two together.
struct labeldlgdf {
    Window* window = nullptr;
    std::unique_ptr<Control> root;
    Control *rows = nullptr, *add = nullptr, *remove = nullptr, *label = nullptr;
    std::vector<rowdf> items;
    sheetdf define, addsheet;
    bool defining = false;   // the add sheet follows a definition
};
}  // namespace

static labeldlgdf dlg;
// Done, Cancel, OK and Close close their own window from inside their callback. Destroying the
// controls there would destroy the callback that is running, so the trees wait here until the
// dialog is next asked for or the state is reset.
static std::vector<std::unique_ptr<Control>> retired;   // controls of closed windows

// window is cleared before close(), so the willClose handler of make_sheet sees that the sheet has
// been dealt with and does nothing. A second call returns at once.
static void close_sheet(sheetdf& s) {
    if (!s.window) return;
    Window* w = s.window;
    s.window = nullptr;
    retired.push_back(std::move(s.root));
    w->close();
}
static void release() {
    close_sheet(dlg.define);
    close_sheet(dlg.addsheet);
    if (dlg.window) dlg.window->close();
    retired.clear();
    dlg = labeldlgdf{};
}
static const resetter reset_here({}, release);

// Callers change the store first and record afterwards, so an add or an edit that fails leaves no
// line in the results. define_ok records nothing: the first value added writes the "label define"
// that also creates the set.
static void record(const std::string& text) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21(text.c_str());
    newline();
}

static std::string value_text(i32 v) { return std::to_string(v); }

// The sets in the store's order, each followed by its values.
static void reload(const std::string& select_set = "", int select_index = -2) {
    dlg.items.clear();
    std::vector<std::string> shown;
    char name[40];
    // select_index -1 picks the set's own row, 0 or more picks that value's row, and the default
    // -2 matches nothing and leaves pick at -1.
    int pick = -1;
    for (void* p = dmnext(nullptr, name, DM_VLABEL, nullptr); p; p = dmnext(p, name, DM_VLABEL, nullptr)) {
        const std::string set = name;
        // The size before the push is the position the row is about to get. With set A holding two
        // values and then set B, the rows are A = 0, its values 1 and 2, and B = 3, so reload("B",
        // -1) picks 3.
        if (set == select_set && select_index == -1) pick = static_cast<int>(dlg.items.size());
        dlg.items.push_back({set, -1});
        shown.push_back(set);
        const int n = vlnmappings(p);
        for (int i = 0; i < n; i++) {
            const char* text;
            i32 v;
            vlgetofi(p, i, &text, &v);
            if (set == select_set && select_index == i) pick = static_cast<int>(dlg.items.size());
            dlg.items.push_back({set, i});
            shown.push_back("    " + value_text(v) + "  " + text);
        }
    }
    dlg.rows->setItems(shown);
    if (pick >= 0) dlg.rows->setSelected({pick});
    dlg.add->setEnabled(!dlg.rows->selected().empty());
    dlg.remove->setEnabled(!dlg.rows->selected().empty());
}

// The pointer goes into dlg.items and dangles once reload clears that vector, so callers copy set
// and index out before they change anything. Null means that no row is selected.
static const rowdf* selected_row() {
    int r = dlg.rows->firstSelected();
    return r >= 0 && r < static_cast<int>(dlg.items.size()) ? &dlg.items[static_cast<size_t>(r)] : nullptr;
}

// A question with two buttons; true for the first.
static bool ask(const std::string& message, const char* yes) {
    App* a = winsys::app();
    // With no window system to ask, the answer counts as Cancel, and nothing is dropped.
    if (!a) return false;
    winsys::AlertSpec s;
    s.style = winsys::AlertStyle::critical;
    s.message = message;
    s.buttons = {yes, "Cancel"};
    return a->runAlert(s).button == 0;
}

static void stop(const std::string& message, const std::string& info = "") {
    if (dlgseam.alert) dlgseam.alert(ALERT_STOP, message.c_str(), info.c_str());
}

// ---- sheets --------------------------------------------------------------------------------

static void make_sheet(sheetdf& s, const char* title, const char* f1, const char* f2, const char* okname) {
    App* a = winsys::app();
    // The sheet is placed relative to the dialog's window, which must therefore be open already.
    const winsys::Rect pf = dlg.window->frame();
    s.window = shell::create_content_window(title, winsys::WindowKind::panel, {pf.x + 20, pf.y + 22, 300, 130});
    s.root = winsys::createRootControl(s.window);
    s.root->setFrame({0, 0, 300, 130});
    Control* t1 = s.root->add(ControlKind::statictext, {10, 14, 80, 14});
    t1->setTitle(f1);
    s.field1 = s.root->add(ControlKind::edit, {100, 10, 190, 20});
    if (f2) {
        Control* t2 = s.root->add(ControlKind::statictext, {10, 44, 80, 14});
        t2->setTitle(f2);
        s.field2 = s.root->add(ControlKind::edit, {100, 40, 190, 20});
    }
    s.ok = s.root->add(ControlKind::pushbutton, {300 - 88, 130 - 34, 84, 32});
    s.ok->setTitle(okname);
    // The button starts disabled because the fields are empty; the onTextChanged handler that the
    // opener installs decides when it may be used.
    s.ok->setEnabled(false);
    s.ok->setKeyEquivalent(winsys::Key::ret);
    // A sheet on the dialog's window; should the window system close it (its parent closing),
    // nothing keeps pointing at it.
    Window* w = s.window;
    w->willClose = [&s, w] {
        // When close_sheet is closing the window, s.window is already null, or may by then belong
        // to a newer sheet. Without this test the handler would retire a root that is not this
        // window's.
        if (s.window != w) return;
        s.window = nullptr;
        retired.push_back(std::move(s.root));
    };
    a->beginSheet(w, dlg.window);
    s.field1->focus();
}

// The value goes to the set of the row selected in the dialog's list, whether that row is the set
// itself or one of its values.
static void add_value() {
    const rowdf* r = selected_row();
    sheetdf& s = dlg.addsheet;
    if (!r) return;
    const std::string set = r->set;
    void* p = vlfind(set.c_str());
    if (!p) return;
    // The count is taken before the insertion because it shapes the record: the first value of a
    // set gives a plain "label define", a later one needs ", add", as the set then exists.
    const int before = vlnmappings(p);
    const double x = std::atof(s.field1->text().c_str());
    const std::string text = s.field2->text().substr(0, 32000);
    if (vlable(1, x)) return;
    // A result of 0 or more is the index of an existing entry. A negative one is the complement of
    // the place where the value belongs, so -3 becomes ~(-3) = 2 for vladdlab.
    const int pos = vlfindval(p, nullptr, 0, x);
    char b[80];
    if (pos >= 0) {
        std::snprintf(b, sizeof b, "Value %d already exists!", static_cast<int>(x));
        stop(b, "Choose a unique value.");
        s.field1->focus();
        return;
    }
    if (!vladdlab(p, ~pos, text.c_str(), x)) {
        std::snprintf(b, sizeof b, "Unable to add value label for value %d.", static_cast<int>(x));
        stop(b);
        return;
    }
    // A label that holds a double quote goes in compound quotes, so that the record is the
    // command that makes that label.
    record("- label define " + set + " " + value_text(static_cast<i32>(x)) + " " + quotestr(text) +
           (before > 0 ? ", add" : ""));
    // The sheet stays open with empty fields, ready for the next value. The reload below selects
    // the set's row again, which that next add depends on.
    s.field1->setText("");
    s.field2->setText("");
    s.ok->setEnabled(false);
    s.field1->focus();
    reload(set, -1);
}

// The add sheet ends: after a definition, a set that got no value goes again, unrecorded.
static void add_done() {
    close_sheet(dlg.addsheet);
    if (dlg.defining) {
        dlg.defining = false;
        // The new set is found through the selection: define_ok selected its row, and each
        // successful add selects it again.
        const rowdf* r = selected_row();
        if (r) {
            void* p = vlfind(r->set.c_str());
            if (p && vlnmappings(p) == 0) dmrm(p);
        }
        reload();
    }
    if (dlg.window) winsys::app()->makeKeyAndFront(dlg.window);
}

// This serves both the + button and define_ok. It does nothing without a selected row, or while an
// add sheet is already open.
static void open_add_sheet() {
    if (!selected_row() || dlg.addsheet.window) return;
    make_sheet(dlg.addsheet, "Add Value", "Value:", "Label:", "OK");
    sheetdf& s = dlg.addsheet;
    auto check = [] { dlg.addsheet.ok->setEnabled(!dlg.addsheet.field1->text().empty() && !dlg.addsheet.field2->text().empty()); };
    s.field1->onTextChanged = check;
    s.field2->onTextChanged = check;
    s.ok->onAction = add_value;
    Control* done = s.root->add(ControlKind::pushbutton, {300 - 172, 130 - 34, 84, 32});
    done->setTitle("Done");
    done->onAction = add_done;
    done->setKeyEquivalent(winsys::Key::escape);
    // Closing the window goes through add_done like the Done button, so a defined set left without
    // values is removed on this path too. It returns false because add_done has closed the window
    // itself.
    s.window->shouldClose = [] {
        add_done();
        return false;
    };
}

static void define_ok() {
    sheetdf& s = dlg.define;
    const std::string name = s.field1->text().substr(0, 32);
    char b[120];
    if (vlfind(name.c_str())) {
        std::snprintf(b, sizeof b, "Label name \"%s\" already defined!", name.c_str());
        stop(b);
        return;
    }
    if (!vlallocate(name.c_str(), 0, 0)) {
        std::snprintf(b, sizeof b, "Unable to define new label \"%s\"!", name.c_str());
        stop(b);
        return;
    }
    // The order matters: reload selects the new set, without which open_add_sheet would return at
    // once, and defining must be set before the user can end the add sheet.
    close_sheet(s);
    reload(name, -1);
    dlg.defining = true;
    open_add_sheet();
}

static void open_define_sheet() {
    if (dlg.define.window) return;
    dlg.rows->setSelected({});
    make_sheet(dlg.define, "Define Label", "Name:", nullptr, "OK");
    sheetdf& s = dlg.define;
    // Blanks become underscores; OK only for a valid name.
    s.field1->onTextChanged = [] {
        sheetdf& d = dlg.define;
        std::string t = d.field1->text();
        bool changed = false;
        for (char& c : t)
            if (c == ' ') c = '_', changed = true;
        // The text is written back only if a blank was replaced, as when "my set" becomes
        // "my_set". Should setText call this handler again, the second pass finds no blank and
        // stops there.
        if (changed) d.field1->setText(t);
        d.ok->setEnabled(!t.empty() && t.size() <= 32 && chkname(t.c_str(), 0) == 0);
    };
    s.ok->onAction = define_ok;
    Control* cancel = s.root->add(ControlKind::pushbutton, {300 - 172, 130 - 34, 84, 32});
    cancel->setTitle("Cancel");
    cancel->onAction = [] { close_sheet(dlg.define); };
    cancel->setKeyEquivalent(winsys::Key::escape);
    s.window->shouldClose = [] {
        close_sheet(dlg.define);
        return false;
    };
}

// ---- the dialog's own actions ----------------------------------------------------------------

static void drop_selected() {
    const rowdf* r = selected_row();
    if (!r) return;
    const std::string set = r->set;
    const int index = r->index;
    void* p = vlfind(set.c_str());
    if (!p) return;
    if (index < 0) {
        if (!ask("Are you sure you want to drop the label \"" + set + "\"?", "Drop Label")) return;
        dmrm(p);
        record("- label drop " + set);
        reload();
        return;
    }
    // The index dates from the last reload, so it is checked against the set as it is now.
    if (index >= vlnmappings(p)) return;
    const char* text;
    i32 v;
    vlgetofi(p, index, &text, &v);
    if (!ask("Are you sure you want to drop the value label \"" + std::string(text) + "\" for value " + value_text(v) + "?",
             "Drop Value Label"))
        return;
    // Removing an entry can hand back a different pointer, and the old one must not be used after
    // this. The old text is not needed any more either: the question has been asked, and the
    // record uses only v.
    p = vlrmlab(p, index);
    if (!p) return;
    // An empty label with modify is the command form of removing one value; for value 3 of set s
    // the record reads: - label define s 3 "", modify.
    record("- label define " + set + " " + value_text(v) + " \"\", modify");
    // A set does not stay behind empty: when its last value goes, the set goes too, and a second
    // line records that drop.
    if (vlnmappings(p) == 0) {
        dmrm(p);
        record("- label drop " + set);
        reload();
        return;
    }
    reload(set, -1);
}

static void drop_all() {
    if (!ask("Are you sure you wish to drop all labels?", "OK")) return;
    dmzap(DM_VLABEL);
    record("- label drop _all");
    reload();
}

// The label of the selected value row edited: the entry goes and comes back with the new text.
static void relabel() {
    const rowdf* r = selected_row();
    if (!r || r->index < 0) return;
    const std::string set = r->set;
    const int index = r->index;
    void* p = vlfind(set.c_str());
    if (!p || index >= vlnmappings(p)) return;
    const char* old;
    i32 v;
    vlgetofi(p, index, &old, &v);
    const std::string text = dlg.label->text().substr(0, 32000);
    // An unchanged label leaves the store and the results alone. The comparison has to come before
    // vlrmlab, while old still points at a live entry.
    if (text == old) return;
    // The entry is put back at the position it was taken from, so the order of values holds and
    // reload(set, index) selects the same row again.
    const int pos = vlfindval(p, nullptr, 0, v);
    if (pos < 0) return;
    p = vlrmlab(p, pos);
    if (!p || !vladdlab(p, pos, text.c_str(), v)) return;
    record("- label define " + set + " " + value_text(v) + " " + quotestr(text) + ", modify");
    reload(set, index);
}

// Sheets close before the window they sit on. dlg.window is cleared early, so a repeated call
// stops at the test, and the lookup functions below report the dialog as closed.
static void close_dialog() {
    close_sheet(dlg.define);
    close_sheet(dlg.addsheet);
    if (!dlg.window) return;
    Window* w = dlg.window;
    dlg.window = nullptr;
    shell::make_dorir_modal_window(nullptr);
    retired.push_back(std::move(dlg.root));
    w->close();
    if (shell::CommandView* cv = shell::command_view()) cv->view()->focus();
}

int labeldefine_dlg() {
    App* a = winsys::app();
    if (!a) return 0;
    retired.clear();
    // There is one dialog at most; asking for it again only brings the open one to the front.
    if (dlg.window) {
        a->makeKeyAndFront(dlg.window);
        return 0;
    }
    const winsys::Rect s = a->screens().empty() ? winsys::Rect{0, 0, 1280, 800} : a->screens().front();
    // The window is centred on the first screen: on 1280 by 800 its corner is at (1280 - 360) / 2
    // = 460 and (800 - 340) / 2 = 230.
    dlg.window = shell::create_content_window("Value Labels", winsys::WindowKind::document,
                                              {s.x + (s.w - 360) / 2, s.y + (s.h - 340) / 2, 360, 340});
    dlg.window->setCanBecome(true, false);
    dlg.root = winsys::createRootControl(dlg.window);
    dlg.root->setFrame({0, 0, 360, 340});
    Control* r = dlg.root.get();
    dlg.rows = r->add(ControlKind::listbox, {10, 10, 340, 220});
    dlg.label = r->add(ControlKind::edit, {10, 240, 340, 20});
    dlg.add = r->add(ControlKind::pushbutton, {10, 270, 30, 24});
    dlg.add->setTitle("+");
    dlg.remove = r->add(ControlKind::pushbutton, {45, 270, 30, 24});
    dlg.remove->setTitle("-");
    Control* define = r->add(ControlKind::pushbutton, {85, 270, 90, 24});
    define->setTitle("Define...");
    Control* dropall = r->add(ControlKind::pushbutton, {180, 270, 90, 24});
    dropall->setTitle("Drop All");
    Control* close = r->add(ControlKind::pushbutton, {360 - 88, 340 - 34, 84, 32});
    close->setTitle("Close");
    // Selecting a row loads its label into the edit field and replaces whatever was typed there,
    // so an edit not yet confirmed with Return or Enter is lost. A set's row leaves the field
    // empty and disabled.
    dlg.rows->onAction = [] {
        const rowdf* row = selected_row();
        dlg.add->setEnabled(row != nullptr);
        dlg.remove->setEnabled(row != nullptr);
        std::string text;
        if (row && row->index >= 0)
            if (void* p = vlfind(row->set.c_str()); p && row->index < vlnmappings(p)) {
                const char* t;
                i32 v;
                vlgetofi(p, row->index, &t, &v);
                text = t;
            }
        dlg.label->setText(text);
        dlg.label->setEnabled(row && row->index >= 0);
    };
    dlg.label->setEnabled(false);
    dlg.label->onKey = [](const winsys::KeyEvent& k) {
        if (k.key != winsys::Key::ret && k.key != winsys::Key::enter) return false;
        relabel();
        return true;
    };
    dlg.add->onAction = open_add_sheet;
    dlg.remove->onAction = drop_selected;
    define->onAction = open_define_sheet;
    dropall->onAction = drop_all;
    close->onAction = close_dialog;
    // close_dialog closes the window itself, after the sheets and the modal state are taken care
    // of, so the window system is told not to.
    dlg.window->shouldClose = [] {
        close_dialog();
        return false;
    };
    // reload uses rows, add and remove, so it can run only once these controls exist.
    reload();
    shell::make_dorir_modal_window(dlg.window);
    a->makeKeyAndFront(dlg.window);
    return 0;
}

// Finds a control by window and name: a field by its fixed names, a button by its title, so
// ("add", "Done") gives the Done button. "name" and "value" both mean field1. The result is null
// if the window is closed or nothing matches.
Control* label_dialog_part(const std::string& win, const std::string& name) {
    if (win == "labels" && dlg.window) {
        if (name == "rows") return dlg.rows;
        if (name == "label") return dlg.label;
        for (const auto& c : dlg.root->children())
            if (c->kind() == ControlKind::pushbutton && c->title() == name) return c.get();
    }
    sheetdf* s = win == "define" ? &dlg.define : win == "add" ? &dlg.addsheet : nullptr;
    if (s && s->window) {
        if (name == "field1" || name == "name" || name == "value") return s->field1;
        if (name == "label") return s->field2;
        for (const auto& c : s->root->children())
            if (c->kind() == ControlKind::pushbutton && c->title() == name) return c.get();
    }
    return nullptr;
}

Window* label_dialog_window(const std::string& win) {
    if (win == "labels") return dlg.window;
    if (win == "define") return dlg.define.window;
    if (win == "add") return dlg.addsheet.window;
    return nullptr;
}

}  // namespace dorir::dialogs
