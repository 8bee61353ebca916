// The dialog runtime's place in the program: the dialog language's window-system seam and the
// member programs it asks for, filled when the program is loaded; the Variables window's click
// target; and the `_headless` words that act on dialog windows as a user would (focus, click,
// select, type and keys, the close box) and show them (dump). File panels are the shell's: its
// `panel` word answers them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialogs/dialogs.h"
#include "dialogs/dlgrt.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/base/textout.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clstype.h"
#include "engine/dialog/dlgclass.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgparse.h"
#include "engine/dialog/dlgseam.h"
#include "engine/kernel/prefs.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "shell/cmdview.h"
#include "shell/hlwords.h"
#include "shell/variables.h"
#include "shell/windowcmds.h"

namespace dorir::dialogs {

using winsys::Key;
using winsys::KeyEvent;

// ---- the Variables window's click target -----------------------------------------------------

// Names clicked in the Variables window while the control is its click target: into the
// expression builder for an expression control; a varlist takes them at its caret, or with
// varname as its whole text.
static void variables_clicked(const char* names, void* control) {
    // The pointer is the one set_variables_target stored with the target, handed back untyped. A
    // click is dropped when it is null, when its window is closing, or when the dialog now has no
    // window or a different one from the control's.
    auto* v = static_cast<dctldf*>(control);
    if (!v || v->win->closing || !window_of(v->win->dialog) || window_of(v->win->dialog) != v->win) return;
    if (v->ctype == CT_EXP) {
        exp_addtext(names);
        return;
    }
    // Without a window-system app the window does not come forward, but the names still go in.
    if (winsys::App* a = winsys::app()) a->makeKeyAndFront(v->win->window);
    // The whole text is replaced and outer blanks are trimmed, so " mpg weight " becomes "mpg
    // weight". The caret insert gets the names untrimmed.
    if (v->simple) {
        std::string t = names;
        while (!t.empty() && t.front() == ' ') t.erase(0, 1);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        v->c->setText(t);
    } else {
        smart_insert(v->c, names);
    }
    // Both varlist branches meet here, so the change is reported once however the text went in.
    // The expression branch has already returned.
    text_changed(v);
}

// Makes the control the click target, with a label for the Variables window to show. For a control
// of any other type it returns at once and leaves the present target in place.
void set_variables_target(dctldf* v) {
    if (v->ctype != CT_VARLIST && v->ctype != CT_EXP) return;
    shell::vwtargetdf t;
    shell::vwin_init_target(&t);
    std::string label = get_text(v->key, "label");
    // Only an expression control has a fallback label; a varlist without one passes an empty
    // label.
    if (label.empty() && v->ctype == CT_EXP) label = "Expression Builder";
    // The cut counts bytes, not characters: a label of 100 bytes keeps its first 80.
    if (label.size() > 80) label.resize(80);
    copyz(t.label, sizeof t.label, label);
    // Callback and control travel as a pair: variables_clicked casts the pointer back to dctldf,
    // so nothing else may be stored as the control here.
    t.addtext = variables_clicked;
    t.control = v;
    shell::vwin_set_target(&t);
}

// ---- the seam ------------------------------------------------------------------------------

static void front_window(void* w) {
    // The seam passes windows as untyped pointers; this one must be a dlgwindf, since it is cast
    // and used without a test.
    auto* d = static_cast<dlgwindf*>(w);
    if (winsys::App* a = winsys::app()) a->makeKeyAndFront(d->window);
}
// Answers 0 when there is no app or no window, so it can be asked before anything is open.
static int is_key_window(void* w) {
    winsys::App* a = winsys::app();
    return a && w && a->keyWindow() == static_cast<dlgwindf*>(w)->window;
}
// Maps the dialog language's alert kinds to three window-system kinds; a kind not listed here is
// shown as critical. With no app nothing is shown and the answer is fixed: ALERT_ASK gives 1,
// ALERT_NOTE gives 0.
static int alert(int kind, const char* message, const char* informative) {
    using winsys::AlertKind;
    const AlertKind k = kind == ALERT_ASK || kind == ALERT_ASK2 ? AlertKind::question
                        : kind == ALERT_NOTE || kind == ALERT_INFO ? AlertKind::informational
                                                                   : AlertKind::critical;
    winsys::App* a = winsys::app();
    return a ? a->alert(k, message, informative) : (k == AlertKind::question ? 1 : 0);
}
// Puts text in the command view without running it; submit_cwindow is the separate step that
// submits. With no command view both do nothing.
static void write_cwindow(const char* text) {
    if (shell::CommandView* v = shell::command_view()) v->enterCommand(text, false);
}
static void submit_cwindow() {
    if (shell::CommandView* v = shell::command_view()) v->submit();
}

// Picks the member table by exact class name. The dialog and resource classes share one table, and
// a class not named here goes to control_member, which needs the class name as well as the member.
static clsintfn member(const char* member, const char* cls) {
    if (std::strcmp(cls, "d_dialog") == 0 || std::strcmp(cls, "d_resource") == 0) return dlg_actions(member);
    if (std::strcmp(cls, "d_child") == 0) return child_actions(member);
    return control_member(member, cls);
}

// Declared ahead because install_dlgwords stores its address, while the definition needs the
// handlers further down.
static int words(const char* word, int* rc);

// The hooks are filled while the program loads (install_dialogs, dialogs/seams.h) and stay.
void install_dlgwords() {
    dlgseam.create_window = [](clskey d, void* parent, int attach) { return create_resource(d, parent, attach); };
    dlgseam.destroy_window = destroy_window;
    dlgseam.front_window = front_window;
    dlgseam.is_key_window = is_key_window;
    dlgseam.alert = alert;
    dlgseam.write_to_cwindow = write_cwindow;
    dlgseam.execute_dorir_command = submit_cwindow;
    dlgseam.member = member;
    shell::headless_dialog_words = words;
    // The hook's argument is ignored; the label dialog opens the same way whatever is passed.
    shell::windowactions.labeldefine = [](int) { return labeldefine_dlg(); };
    sprefs_register({dialog_point_defaults, dialog_point_read, dialog_point_save});
}
static const resetter reset_here({});


// ---- the words ----------------------------------------------------------------------------------

static int fail(const std::string& text) { return errret((text + "\n").c_str(), RC_SYNTAX); }

static void say(const std::string& line) {
    spout21(line.c_str());
    newline();
}

using shell::next_text;

// The open dialog named by the text, or null.
static dlgwindf* dialog_named(const std::string& name) {
    // An empty name is answered here, before any object lookup.
    if (name.empty()) return nullptr;
    clskey k = dlg_topobject(name);
    // The name may belong to an object of another class. Only a d_resource is asked for its
    // window; the rest count as no dialog.
    return k && classnameof(k) == "d_resource" ? window_of(k) : nullptr;
}

// A control of the window by name: page.control, a command button's name, or "tabs".
static Control* control_named(dlgwindf* w, const std::string& name, dctldf** rec = nullptr) {
    // Cleared first, so the caller reads null when nothing matches, and also for the tabs, which
    // are returned without a record.
    if (rec) *rec = nullptr;
    // Tested before the list, so a control that is itself called "tabs" cannot be reached by name.
    // The result is null when the window has no tab view.
    if (name == "tabs") return w->tabs;
    for (const auto& v : w->ctls)
        if (v->name == name) {
            if (rec) *rec = v.get();
            return v->c;
        }
    return nullptr;
}

using idle = shell::hl_idle;

// The window and control of "WIN CTL" (the builder's window is "builder"); false, with the
// line put back, when WIN is not a dialog window.
static bool target(Control** c, winsys::Window** win, std::string* cname) {
    // Kept so that the line can be put back whole if the first word turns out to be no dialog
    // window.
    const char* start = wheretok();
    std::string wname;
    if (!next_text(&wname)) return false;
    // The fixed names win over a dialog's name only while their window is open; otherwise the name
    // falls through to the dialog lookup.
    if (wname == "builder" && builder_window()) {
        *win = builder_window();
        next_text(cname);
        *c = builder_part(*cname);
        return true;
    }
    if (winsys::Window* lw = label_dialog_window(wname)) {
        *win = lw;
        next_text(cname);
        *c = label_dialog_part(wname, *cname);
        return true;
    }
    dlgwindf* w = dialog_named(wname);
    if (!w) {
        // The shell's own word reads the same text next, so the window name taken above has to be
        // returned to it.
        settok(start);
        return false;
    }
    *win = w->window;
    // True means only that the window was found. A missing or unknown control name leaves a null
    // control, which each caller reports as an error.
    next_text(cname);
    *c = control_named(w, *cname);
    return true;
}

// A window a sheet stands on refuses the user's clicks: said, and nothing done (the window
// system beeps).
static bool refuses(winsys::Window* win) {
    // Callers ask this after checking the control, so a wrong control name is an error even under
    // a sheet, while a refused action ends with return code 0.
    if (!win->refusesInput()) return false;
    say("_headless: \"" + win->title() + "\" refuses input: a sheet stands on it");
    if (winsys::App* a = winsys::app()) a->beep();
    return true;
}

// Like the other handlers, returns -1 when the word is not meant for a dialog, and otherwise the
// return code for the command.
static int w_focus() {
    Control* c;
    winsys::Window* win;
    std::string n;
    if (!target(&c, &win, &n)) return -1;
    if (!c) return fail("_headless: no control " + n);
    if (refuses(win)) return 0;
    // The window becomes key before the control takes the focus, because the type and key words
    // look for the focused control in the key window only.
    winsys::app()->makeKeyAndFront(win);
    c->focus();
    return 0;
}

static int w_click() {
    Control* c;
    winsys::Window* win;
    std::string n;
    if (!target(&c, &win, &n)) return -1;
    if (!c) return fail("_headless: no control " + n);
    if (refuses(win)) {
        // An optional row number may still be unread at this point; the rest of the line is
        // dropped so that it is not taken for something else.
        settok("");
        return 0;
    }
    // The object lives until the function returns, so it spans the user action below; it has to
    // stay a named local.
    idle now;
    std::string row;
    // A further word makes it a double-click on that row: "click WIN CTL 3" double-clicks row 3.
    // Text that is not a number reads as 0.
    if (next_text(&row)) {
        c->userDoubleClick(std::atoi(row.c_str()));
        return 0;
    }
    c->userClick();
    return 0;
}

static int w_select() {
    Control* c;
    winsys::Window* win;
    std::string n;
    if (!target(&c, &win, &n)) return -1;
    if (!c) return fail("_headless: no control " + n);
    std::vector<int> rows;
    // Reads to the end of the line before the refusal test, so nothing is left over there, unlike
    // in the click word.
    for (std::string t; next_text(&t);) rows.push_back(std::atoi(t.c_str()));
    if (refuses(win)) return 0;
    idle now;
    // The numbers mean different things by kind: one tab, three colour parts, or a list of rows
    // that may be empty. A wrong count for tabs or colour is an error before the control is
    // touched.
    if (c->kind() == ControlKind::tabview) {
        if (rows.size() != 1) return fail("_headless: select WIN tabs N");
        c->userSelectTab(rows[0]);
    } else if (c->kind() == ControlKind::colorwell) {
        if (rows.size() != 3) return fail("_headless: select WIN CTL R G B");
        c->userPickColor(rows[0], rows[1], rows[2]);
    } else {
        // A drop-down's row is chosen from its list, which opens first.
        if (c->kind() == ControlKind::dropdown || c->kind() == ControlKind::dropdownlist) c->userOpenPopUp();
        c->userSelect(rows);
    }
    return 0;
}

// The key window when it is a dialog's (or the builder's, or a value-label dialog's).
static winsys::Window* key_dialog_window() {
    // Null when the key window belongs to something else, which makes the type and key words fall
    // back to the shell.
    winsys::App* a = winsys::app();
    if (!a || !a->keyWindow()) return nullptr;
    for (dlgwindf* w : dialog_list())
        if (w->window == a->keyWindow()) return w->window;
    if (builder_window() && builder_window() == a->keyWindow()) return builder_window();
    for (const char* n : {"labels", "define", "add"})
        if (label_dialog_window(n) && label_dialog_window(n) == a->keyWindow()) return a->keyWindow();
    return nullptr;
}

// The focused control of that window.
static Control* focused_control() {
    winsys::Window* w = key_dialog_window();
    return w ? Control::focused(w) : nullptr;
}

static int w_type() {
    Control* c = focused_control();
    // Tested before the line is read, so the shell's own word finds its text untouched.
    if (!c) return -1;
    // Takes the rest of the line raw instead of word by word, so inner blanks are typed too. Just
    // one leading blank goes as the separator: a rest of "  ab" types " ab".
    const char* p = wheretok();
    std::string t = p ? p : "";
    if (!t.empty() && t.front() == ' ') t.erase(0, 1);
    // Reading the position does not consume the line, so it is emptied by hand, after the copy was
    // made.
    settok("");
    idle now;
    c->userType(t);
    return 0;
}

static int w_key() {
    if (!key_dialog_window()) return -1;
    // All words are translated before any key is sent. In "return foo" the second word is unknown,
    // so the line is put back and the return is not pressed either.
    std::vector<KeyEvent> keys;
    const char* start = wheretok();
    for (std::string w; next_text(&w);) {
        KeyEvent k;
        if (w == "return") k.key = Key::ret;
        else if (w == "shift-return") k.key = Key::ret, k.mods = winsys::MOD_SHIFT;
        else if (w == "escape") k.key = Key::escape;
        else if (w == "backspace") k.key = Key::backspace;
        else if (w == "up") k.key = Key::up;
        else if (w == "down") k.key = Key::down;
        else if (w == "tab") k.key = Key::tab;
        else {
            settok(start);
            return -1;
        }
        keys.push_back(k);
    }
    idle now;
    // Each key goes to the control that has the focus; with none, to the window itself.
    for (const KeyEvent& k : keys) {
        // Looked up afresh for each key, since the one before may have closed the window or moved
        // the focus. The remaining keys are dropped once no dialog window is key.
        winsys::Window* w = key_dialog_window();
        if (!w) break;
        if (Control* f = Control::focused(w))
            f->userKey(k);
        else if (!w->refusesInput())
            Control::pressKeyEquivalent(w, k);
    }
    return 0;
}

static int w_close() {
    const char* start = wheretok();
    std::string n;
    if (!next_text(&n)) return -1;
    dlgwindf* w = dialog_named(n);
    // An open dialog of this name is taken first, then the builder, then the label windows; target
    // and the dump word look at those before the dialogs.
    winsys::Window* win = w ? w->window : n == "builder" ? builder_window() : label_dialog_window(n);
    if (!win) {
        settok(start);
        return -1;
    }
    if (refuses(win)) return 0;
    idle now;
    win->closeBox();
    return 0;
}

static std::string num(double v) {
    char b[32];
    // Six significant digits without trailing zeros: 120.0 prints as "120", 12.5 as "12.5", and
    // 1234567 as "1.23457e+06".
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// The value a control shows.
static bool shown_value(const Control* c, std::string* out) {
    switch (c->kind()) {
    case ControlKind::checkbox:
    case ControlKind::checkgroup:
    case ControlKind::radio: *out = c->checked() ? "1" : "0"; return true;
    // The typed password is kept out of the dump; the line shows an empty value.
    case ControlKind::password: *out = ""; return true;
    case ControlKind::edit:
    case ControlKind::spinner:
    case ControlKind::combo:
    case ControlKind::dropdown:
    case ControlKind::editbutton:
    case ControlKind::textfield: *out = c->text(); return true;
    case ControlKind::listbox:
    case ControlKind::dropdownlist: {
        std::string s;
        // Selected rows joined by single blanks, so rows 2 and 5 give "2 5" and no selection gives
        // an empty string.
        for (int r : c->selected()) s += (s.empty() ? "" : " ") + std::to_string(r);
        *out = s;
        return true;
    }
    case ControlKind::colorwell: *out = num(c->red()) + " " + num(c->green()) + " " + num(c->blue()); return true;
    // With no tabs there is no current label to ask for, so the value is empty.
    case ControlKind::tabview: *out = c->tabCount() ? c->tabLabel(c->currentTab()) : ""; return true;
    case ControlKind::pushbutton:
    case ControlKind::iconbutton:
    case ControlKind::statictext:
    case ControlKind::groupbox: *out = c->title(); return true;
    // No value at all, which differs from an empty one: dump_control then leaves out the = part. A
    // text box ends here, and its text is listed line by line instead.
    default: return false;
    }
}

// Prints one line of name, kind, x, y, width and height, then any state and value, as in: ctl NAME
// KIND 10 20 80 24 off = "OK". Tabs, text lines and list rows follow on lines that start with a
// bar.
static void dump_control(const std::string& name, const Control* c) {
    const Rect r = c->frameInWindow();
    std::string line = "ctl " + name + " " + kind_word(c->kind()) + " " + num(r.x) + " " + num(r.y) + " " + num(r.w) +
                       " " + num(r.h);
    if (!c->enabled()) line += " off";
    if (!c->visible()) line += " hidden";
    std::string v;
    if (shown_value(c, &v)) line += " = \"" + v + "\"";
    say(line);
    if (c->kind() == ControlKind::tabview)
        for (int i = 0; i < c->tabCount(); i++) say("| " + c->tabLabel(i));
    if (c->kind() == ControlKind::textbox) {
        const std::string& t = c->title();
        // The bound includes the size so that a last empty line is printed: "a\n" gives "a", then
        // a = 2 equals the size and gives "". An empty text still prints one bar line.
        for (size_t a = 0; a <= t.size();) {
            size_t b = t.find('\n', a);
            say("| " + t.substr(a, b == std::string::npos ? std::string::npos : b - a));
            if (b == std::string::npos) break;
            a = b + 1;
        }
    }
    if (c->kind() == ControlKind::listbox || c->kind() == ControlKind::combo || c->kind() == ControlKind::dropdown ||
        c->kind() == ControlKind::dropdownlist)
        for (const std::string& row : c->items()) say("| " + row);
}

static int w_dump() {
    std::string n;
    if (!next_text(&n)) return -1;
    if (n == "builder" && builder_window()) {
        winsys::Window* w = builder_window();
        const Rect f = w->frame();
        // The title bar is taken off the frame height, leaving the height of the content.
        say("window \"" + w->title() + "\" " + num(f.w) + " " + num(f.h - w->titlebarHeight()));
        for (const char* part : {"categories", "functions", "description", "expression"})
            dump_control(part, builder_part(part));
        return 0;
    }
    if (winsys::Window* lw = label_dialog_window(n)) {
        const Rect f = lw->frame();
        say("window \"" + lw->title() + "\" " + num(f.w) + " " + num(f.h - lw->titlebarHeight()));
        // The label windows have no control list here, so one known part leads to its parent and
        // the parent's children are dumped. Push buttons go by their title, other controls by
        // their kind.
        for (const auto& c : static_cast<Control*>(label_dialog_part(n, n == "labels" ? "rows" : "name"))->parent()->children())
            dump_control(c->kind() == ControlKind::pushbutton ? c->title() : kind_word(c->kind()), c.get());
        return 0;
    }
    dlgwindf* w = dialog_named(n);
    // An unknown window is an error here, not a -1, so the dump word with a name never passes on
    // to the shell.
    if (!w) return fail("_headless: no dialog window " + n);
    say("window \"" + w->window->title() + "\" " + num(w->cw) + " " + num(w->ch));
    if (w->tabs) dump_control("tabs", w->tabs);
    for (const auto& v : w->ctls) dump_control(v->name, v->c);
    return 0;
}

// Returns 1 when the word was handled, with its code in *rc. Returns 0 for an unknown word or a
// handler's -1, and then *rc is not written.
static int words(const char* word, int* rc) {
    struct rowdf {
        const char* word;
        int (*run)();
    };
    static const rowdf rows[] = {{"focus", w_focus}, {"click", w_click}, {"select", w_select}, {"type", w_type},
                                 {"key", w_key},     {"close", w_close}, {"dump", w_dump}};
    for (const rowdf& r : rows)
        if (std::strcmp(word, r.word) == 0) {
            int r2 = r.run();
            if (r2 < 0) return 0;   // not a dialog's: the shell's own word
            *rc = r2;
            return 1;
        }
    return 0;
}

}  // namespace dorir::dialogs
