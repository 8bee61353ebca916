// The control families of dialogs: their views (made from the objects' members when a window
// is built), what the user's changes do to the objects (values, on-event actions), and their
// member programs: the ones every control inherits from d_control, and each family's own.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialogs/dlgrt.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clstype.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/dialog/dlgbuild.h"
#include "engine/dialog/dlgclass.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgparse.h"
#include "engine/dialog/dlgseam.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir::dialogs {

// Only the width and height of a position are compared with this, by fixw and fixh in
// create_control. They write the family's size back into pos, so whoever reads the object later
// finds a real number there.
constexpr int D = DLG_DEFAULTPOS;   // "." in a position: the family's default

// ---- radio groups being built -----------------------------------------------------------------

static clskey firstrad = nullptr;   // the first button of the group being built
// Starts as the id of the group's first button, so a group in which no button has value 1 still
// ends with one on. A later button whose value is 1 takes it over.
static int onid = 0;                // the id of the button to be on
// Holds at most one view, that of the button now on, not the members of the group. The buttons
// share it through their group pointer, so it lives on after this variable is cleared.
static std::shared_ptr<std::vector<dctldf*>> radgrp;   // the group being built
static dctldf* onhc = nullptr;      // the view of the button to be on

// Drops a half-built group. If a build stops between the first and the last button, firstrad stays
// set, and create_control would then refuse the first button of the next group.
void radio_build_reset() {
    firstrad = nullptr;
    onid = 0;
    radgrp.reset();
    onhc = nullptr;
}
static const resetter reset_here({firstrad, onid, onhc}, [] { radgrp.reset(); });

// ---- helpers ------------------------------------------------------------------------------------

static clskey self() { return active_class_key; }

// The blob holds x, y, width and height in that order. When the object has no pos the result is
// false and p is left as it was, so a caller must not read it then.
static bool readpos(clskey k, i32 p[4]) {
    const void* b = get_blob(k, "pos");
    if (!b) return false;
    std::memcpy(p, b, 4 * sizeof(i32));
    return true;
}
static void writepos(clskey k, const i32 p[4]) { declare_or_set_blob(k, "pos", p, 4 * sizeof(i32)); }

// A frame from the file's numbers: 16-bit, and never a negative size.
static Rect rect(double x, double y, double w, double h) {
    // Callers pass sizes already reduced for the family, such as h - 1. A height of 0 then arrives
    // as -1 and becomes 0 here, and a width of 40000 becomes 32767.
    auto c = [](double v) { return std::clamp(v, -32768.0, 32767.0); };
    return {c(x), c(y), std::max(0.0, c(w)), std::max(0.0, c(h))};
}

// The UTF-8 text cut to n characters.
static std::string first_chars(const std::string& s, double n) {
    // A missing or negative n means no limit. Otherwise the lead byte of each character tells how
    // far to step, so a character is not split: "aéb" with n = 2 steps over 1 and then 2 bytes and
    // gives "aé". A broken last sequence may step past the end, which the minimum below takes
    // back.
    if (n == misval || n < 0) return s;
    size_t i = 0, k = 0;
    while (i < s.size() && k < static_cast<size_t>(n)) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        i += c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
        k++;
    }
    return s.substr(0, std::min(i, s.size()));
}
// Counts the bytes that do not continue a character, so "aéb" gives 3 although it has 4 bytes. For
// valid UTF-8 this agrees with first_chars, which lets the tests against max and the cuts to max
// work in the same unit.
static size_t nchars(const std::string& s) {
    size_t k = 0;
    for (unsigned char c : s) k += (c & 0xc0) != 0x80;
    return k;
}

// Looks at the characters only, not at whether they form a number: an empty text, "-" and "1.2.3"
// pass, so a number can be typed one key at a time. A plus sign, an exponent letter or a space is
// refused.
static bool numonly_text(const std::string& t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9'); });
}

static std::string str_value(clskey k) { return get_text(k, "value"); }
static bool has(clskey k, const char* m) { return dlg_member(k, m) != nullptr; }

// The common end of every creator: the view and the object linked both ways, then the
// object's disabled and hidden states applied.
static dctldf* attach(dlgwindf* w, const dlgpagedf& page, clskey k, int id, Control* c) {
    // The window's ctls own the view. The object's cwnd, the control's user pointer and the
    // callbacks wired in create_control hold plain pointers to it, so they are good only as long
    // as that entry of ctls exists.
    auto v = std::make_unique<dctldf>();
    v->c = c;
    v->key = k;
    v->page = page.key;
    v->win = w;
    v->ctype = getctrltypefromkey(k);
    v->id = id;
    // The key does not carry its member name, so the page's members are walked until one has this
    // key; returning false from the callback ends the walk. The result is the page's name, a dot
    // and the member's name.
    v->name = page.name + "." + [&] {
        std::string n;
        each_object_member(page.key, [&](const std::string& name, clskey m) {
            if (m != k) return true;
            n = name;
            return false;
        });
        return n;
    }();
    dctldf* raw = v.get();
    // The object must learn of its view before anything else is linked. If that fails, the control
    // already added to the page is taken out again and v is freed on return, so neither half stays
    // behind.
    if (declare_or_set_blob(k, "cwnd", &raw, sizeof raw)) {
        page.view->remove(c);
        return nullptr;
    }
    c->user = raw;
    w->ctls.push_back(std::move(v));
    return raw;
}

// Any number other than 1, a missing one included, counts as enabled or visible and is written
// back as 0, so the members hold a definite state once the view exists.
static void apply_states(dctldf* v) {
    clskey k = v->key;
    if (get_num(k, "disabled") == 1) {
        v->c->setEnabled(false);
    } else {
        v->c->setEnabled(true);
        declare_or_set_num(k, "disabled", 0);
    }
    if (get_num(k, "hidden") == 1) {
        v->c->setVisible(false);
    } else {
        v->c->setVisible(true);
        declare_or_set_num(k, "hidden", 0);
    }
}

static cirec rec(dctldf* v) { return ci_of(v); }

// The action is copied first, so an action that rewrites its own member while it runs does not
// change the text being run. A control without the action gives 0, as if it had run well.
static int run_action(dctldf* v, const char* member) {
    const std::string a = get_text(v->key, member);
    return a.empty() ? 0 : message(rec(v), a);
}

// ---- lists: contents, values, labels ----------------------------------------------------------

// The LIST named by the control's member (contents or values): in the dialog object, else by
// its name.
static clskey list_of(const cirec& ci, const char* member) {
    // The dialog's own member wins over an object of the same name elsewhere. Anything that is not
    // an array in the end gives null, which list_size, list_str and list_find take as an empty
    // list, so callers need no test of their own.
    const std::string n = get_text(ci.cck, member);
    if (n.empty()) return nullptr;
    clskey a = ci.rck ? dlg_member(ci.rck, n.c_str()) : nullptr;
    if (!a) {
        a = cls_keyofnm(n.c_str());
        cls_ptr_drill(&a, nullptr, nullptr, nullptr);
    }
    return a && nodetype(a) == CLS_ARRAY ? a : nullptr;
}

// The field highest is an index, so 4 means five elements. No list gives 0.
static int list_size(clskey a) {
    clsarraydf* d = a ? arrayof(a) : nullptr;
    return d ? static_cast<int>(d->highest) + 1 : 0;
}
// An element may be a pointer to the string, hence the drill. On a bad index or an element without
// text the result is false and out keeps what it had; kv_label2value and row_value rely on this to
// try something else.
static bool list_str(clskey a, int i, std::string* out) {
    if (!a || i < 0 || i >= list_size(a)) return false;
    clskey e = cls_arr_key(a, i);
    cls_ptr_drill(&e, nullptr, nullptr, nullptr);
    const char* s = e ? cls_get_str(e) : nullptr;
    if (!s) return false;
    *out = s;
    return true;
}
// The first match wins when a text occurs twice. Elements without text are passed over but still
// count, so the result is a true index into the list, usable in its partner list as well.
static int list_find(clskey a, const std::string& t) {
    for (int i = 0; i < list_size(a); i++) {
        std::string s;
        if (list_str(a, i, &s) && s == t) return i;
    }
    return -1;
}

// Without labels the values list is used, and the contents list only if there is no values list at
// all; with labels it is the contents list at once. A values list that is too short for index
// gives 1 and is not made up for from contents, unlike in row_value. Both members must exist on
// the control, even the one not used.
int kv_index2value(const cirec& ci, int index, std::string* out, bool labels) {
    if (index < 0) return dbg(1, "index2value failed; index <0\n");
    if (!has(ci.cck, "values") || !has(ci.cck, "contents")) return 1;
    clskey vals = labels ? nullptr : list_of(ci, "values");
    clskey a = vals ? vals : list_of(ci, "contents");
    if (!a) return 1;
    return list_str(a, index, out) ? 0 : 1;
}

// With contents "Small", "Large" and values "s", "l", the text "l" is found at 1 in values,
// becomes "Large" and 1 is returned. "Large" itself is not in values, so it is looked up in
// contents: the same 1, text unchanged. A text in neither list gives -1 and also stays as it is.
int kv_value2label(const cirec& ci, std::string* text) {
    clskey contents = list_of(ci, "contents");
    if (!contents) return -1;
    clskey vals = list_of(ci, "values");
    int i = vals ? list_find(vals, *text) : -1;
    std::string lab;
    if (i >= 0 && list_str(contents, i, &lab)) {
        *text = lab;
        return i;
    }
    return list_find(contents, *text);
}

// The way back from kv_value2label: with the same lists "Large" becomes "l". A typed text that is
// no label, or a control without a values list, keeps its text, which is how free text in a combo
// box becomes its own value.
void kv_label2value(const cirec& ci, std::string* text) {
    clskey contents = list_of(ci, "contents");
    int i = contents ? list_find(contents, *text) : -1;
    std::string v;
    if (i >= 0 && list_str(list_of(ci, "values"), i, &v)) *text = v;
}

// The value of row i of a list view: the values list's element, else the contents list's,
// else the row's own text.
static std::string row_value(dctldf* v, int i) {
    // The fallback is made for each row by itself: with three values and five contents, row 1
    // gives a value and row 4 the contents' text. A row beyond both lists, such as one from
    // m_additem, gives the text it shows.
    cirec ci = rec(v);
    std::string s;
    if (list_str(list_of(ci, "values"), i, &s)) return s;
    if (list_str(list_of(ci, "contents"), i, &s)) return s;
    const auto& rows = v->c->items();
    return i >= 0 && i < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(i)] : "";
}

// The rows of the contents list.
static std::vector<std::string> contents_rows(dctldf* v) {
    // An element without text makes no row. Elsewhere a row's number is used as the index into the
    // contents and values lists, so rows and elements keep in step as long as the elements have
    // text.
    cirec ci = rec(v);
    clskey a = list_of(ci, "contents");
    std::vector<std::string> rows;
    for (int i = 0; i < list_size(a); i++) {
        std::string s;
        if (list_str(a, i, &s)) rows.push_back(s);
    }
    return rows;
}

// The on-selection-change action: the per-row list's entry for the row (r below 0: none),
// else onselchange.
static int selchange_action(dctldf* v, int r) {
    // Once onselchangelist names a list, onselchange is not run, even when the list is missing or
    // empty. Rows past the end of the list use its last entry: with two actions, row 3 takes
    // min(3, 1) = 1. Unlike list_of, the name is looked up in the dialog object only.
    cirec ci = rec(v);
    if (has(v->key, "onselchangelist") && !get_text(v->key, "onselchangelist").empty()) {
        if (r < 0) return 0;
        const std::string n = get_text(v->key, "onselchangelist");
        clskey a = ci.rck ? dlg_member(ci.rck, n.c_str()) : nullptr;
        if (!a || nodetype(a) != CLS_ARRAY || list_size(a) == 0) return 0;
        std::string act;
        if (list_str(a, std::min(r, list_size(a) - 1), &act)) return message(ci, act);
        return 0;
    }
    return run_action(v, "onselchange");
}

// ---- text into controls ------------------------------------------------------------------------

void smart_insert(Control* c, const std::string& text) {
    // If no selection was ever set the whole text is taken as selected. A space is then added on
    // each side where the neighbour is not one already: "mpg" put at the end of "price" goes in as
    // " mpg", and at position 5 of "price weight" it also goes in as " mpg", because a space
    // follows there.
    if (!c->selectionSet()) c->setSelection(0, c->text().size());
    const std::string& t = c->text();
    size_t a = c->selStart(), b = c->selEnd();
    std::string ins = text;
    if (a > 0 && t[a - 1] != ' ' && !ins.empty() && ins.front() != ' ') ins = " " + ins;
    if (b < t.size() && t[b] != ' ' && !ins.empty() && ins.back() != ' ') ins += " ";
    c->insert(ins);
}

// Mode 0 inserts at the selection with spaces, 1 at the selection as given, 2 at the start and 3
// at the end. Text that numonly or max refuses is dropped and still gives 0, so a dialog program
// does not stop over it.
int kv_mac_insert_text(dctldf* v, const std::string& text, int mode) {
    Control* c = v->c;
    if (get_num(v->key, "numonly") == 1 && !numonly_text(text)) return 0;
    std::string t = text;
    const double max = get_num(v->key, "max");
    // Only the room that is left may be filled: with max 10 and 8 characters present, the new text
    // is cut to 2. The whole present text counts, including a selected part.
    if (max != misval && has(v->key, "max")) {
        const size_t cur = nchars(c->text());
        if (cur > max) return 0;
        t = first_chars(t, max - static_cast<double>(cur));
    }
    if (mode == 2) c->setSelection(0, 0);
    if (mode == 3) c->setSelection(c->text().size(), c->text().size());
    if (!c->selectionSet()) c->setSelection(0, c->text().size());
    if (mode == 0)
        smart_insert(c, t);
    else
        c->insert(t);
    return 0;
}

// smartinsert, insert, prepend and append: into the view, or into the value without one.
static int text_member(int mode, size_t limit) {
    // The argument is read before any test, so it is consumed even when the call fails. With a
    // view the text goes only into the view, and after_text then carries it into value. Prepend
    // and append with a view do not ask for a value member; the other cases do.
    clskey k = self();
    const std::string t = textarg();
    dctldf* v = view_of(k);
    clskey val = dlg_member(k, "value");
    if ((mode <= 1 || !v) && !val) return RC_NOTFOUND;
    if (v) {
        kv_mac_insert_text(v, t, mode);
        if (mode == 0) {
            if (!cls_get_str(val)) return RC_NOTFOUND;
        } else {
            return 0;
        }
    }
    const char* old = cls_get_str(val);
    if (!old) return mode <= 1 ? RC_NOTFOUND : error(RC_CLSKEYNOTFOUND);
    std::string o = old, n;
    switch (mode) {
    // A space is put between old and new unless the old text is empty or ends in one, or the new
    // text begins with one: "a" and "b" give "a b".
    case 0: n = o.empty() || o.back() == ' ' || (!t.empty() && t.front() == ' ') ? o + t : o + " " + t; break;
    case 1:
    case 3: n = o + t; break;
    default: n = t + o; break;
    }
    if (v && mode == 0) return 0;   // the view's change reaches the value
    // One byte of the limit stays free, so a limit of 512 keeps at most 511 bytes.
    return declare_or_set_str(k, "value", n.substr(0, limit - 1).c_str());
}

// The argument of setvalue: a quoted text literally, else a string default.
static std::string value_arg() {
    // wheretok only looks ahead, so gettoklong reads the same text again from its start, and the +
    // 1 steps over the opening quote. Without a quote the whole rest of the line is evaluated as a
    // string default, not only its first word.
    std::vector<char> buf(5400);
    const char* p = wheretok();
    while (p && *p == ' ') p++;
    if (p && *p == '"') {
        gettoklong(buf, prsestd, 0);
        return std::string(buf.data() + 1).substr(0, 5399);
    }
    return process_str_default_wrk(p ? p : "");
}

// ---- the change processing of each family ---------------------------------------------------

static int edit_msg_onchange(dctldf* v) {
    // The value is written before the action runs, so the action finds the new text in the object.
    // A control without a value member does neither.
    if (!has(v->key, "value")) return 0;
    declare_or_set_str(v->key, "value", v->c->text().substr(0, 511).c_str());
    return run_action(v, "onchange");
}

static int edit_msg_en_change(dctldf* v) {
    Control* c = v->c;
    // The text is cut to max first and then tested for numonly. At that point value still holds
    // the last accepted text, which is what a refusal restores: with value "12", typing "12a" puts
    // "12" back and runs no action.
    const double max = get_num(v->key, "max");
    if (has(v->key, "max") && max != misval && nchars(c->text()) > max) c->setText(first_chars(c->text(), max));
    if (get_num(v->key, "numonly") == 1 && !numonly_text(c->text().substr(0, 511))) {
        c->setText(str_value(v->key));
        return 0;
    }
    return edit_msg_onchange(v);
}

static int vl_msg_en_change(dctldf* v) { return edit_msg_onchange(v); }
static int editbutton_msg_en_change(dctldf* v) {
    if (!has(v->key, "value")) return 0;
    declare_or_set_str(v->key, "value", v->c->text().substr(0, 498).c_str());
    return run_action(v, "onchange");
}

// Does nothing, not even storing the value, when there is no onchange action; spinner_update
// stores it in that case. Text with other characters than digits and minus falls back to the
// stored value. An empty text counts as 0 and is then brought into the range: with 1 to 10 it
// gives 1. Object and view both get the result before the action runs.
static int spinner_msg_onchange(dctldf* v) {
    clskey k = v->key;
    if (get_text(k, "onchange").empty() || !has(k, "min") || !has(k, "max") || !has(k, "value")) return 0;
    std::string t = v->c->text().substr(0, 499);
    double x;
    if (std::all_of(t.begin(), t.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); })) {
        x = std::atof(t.c_str());
    } else {
        x = get_num(k, "value");
        if (x == misval) x = 0;
    }
    x = std::min(std::max(x, get_num(k, "min")), get_num(k, "max"));
    declare_or_set_num(k, "value", x);
    v->c->setNumber(x);
    return run_action(v, "onchange");
}

// The spinner's number after a change: into value, then the text check.
static void spinner_update(dctldf* v, bool from_text) {
    if (!has(v->key, "value")) return;
    if (from_text) {
        const std::string& t = v->c->text();
        const bool whole = !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
        // Without an on-change action the number typed still counts when it is one.
        if (get_text(v->key, "onchange").empty()) {
            if (whole) {
                double x = std::min(std::max(std::atof(t.c_str()), v->c->minimum()), v->c->maximum());
                declare_or_set_num(v->key, "value", x);
            }
            return;
        }
    } else {
        declare_or_set_num(v->key, "value", v->c->number());
    }
    spinner_msg_onchange(v);
}

// The values of the selected rows are joined by spaces: rows 0 and 2 of "a", "b", "c" store "a c".
// With nothing selected the old value stays and -1 is returned. That -1 keeps selchange_action
// from using a per-row list, but a plain onselchange still runs.
static int listbox_setvalue(dctldf* v) {
    if (!has(v->key, "value") || v->c->selected().empty()) return -1;
    std::string out;
    for (int r : v->c->selected()) {
        if (!out.empty()) out += " ";
        out += row_value(v, r);
    }
    declare_or_set_str(v->key, "value", out.substr(0, 5399).c_str());
    return v->c->firstSelected();
}

static int tlistb_msg_onselchange(dctldf* v) {
    int r = listbox_setvalue(v);
    return selchange_action(v, r);
}

// Replaces the whole selection by one row and then does what a user's choice does, the value and
// the action included. A row outside the list changes nothing and gives 0.
static int listbox_selectitem(dctldf* v, int i) {
    if (i < 0 || i >= static_cast<int>(v->c->items().size())) return 0;
    v->c->setSelected({i});
    tlistb_msg_onselchange(v);
    return 1;
}

// Compares with the rows' values, not with the labels shown, and takes the first that fits. If
// none fits, a single-selection list goes to row 0, while a multiple one is left as it is, since
// row -1 is refused by listbox_selectitem.
static void listbox_selectstring(dctldf* v, const std::string& text) {
    int r = -1;
    for (int i = 0; i < static_cast<int>(v->c->items().size()); i++)
        if (row_value(v, i) == text) {
            r = i;
            break;
        }
    if (r < 0 && get_num(v->key, "multiselect") != 1) r = 0;
    listbox_selectitem(v, r);
}

// The rows must be there before the value can be looked up among them. The value is copied into a
// string for the call, because selecting a row writes the value member again.
static void listbox_addcontents(dctldf* v) {
    if (!has(v->key, "contents")) return;
    for (const std::string& s : contents_rows(v)) v->c->addItem(s);
    if (const char* s = cls_get_str(dlg_member(v->key, "value"))) listbox_selectstring(v, s);
}

// Combo boxes: the value from the control, and the selection change.
static int combobox_setvalue(dctldf* v) {
    // A combokind of 2 is a pure list, whose value comes from the chosen row; its caller runs the
    // action. For the kinds with a text field, the text is translated from label to value if it is
    // a label, and the selection action is run here.
    if (!has(v->key, "value")) return RC_NOTFOUND;
    cirec ci = rec(v);
    if (v->combokind == 2) {
        std::string s;
        if (kv_index2value(ci, v->c->firstSelected(), &s, false)) return dbg(111, "combobox_setvalue no selection\n");
        declare_or_set_str(v->key, "value", s.c_str());
        return 0;
    }
    std::string t = v->c->text().substr(0, 2063);
    kv_label2value(ci, &t);
    declare_or_set_str(v->key, "value", t.c_str());
    selchange_action(v, v->c->firstSelected());
    return 0;
}

static int combo_msg_onselchange(dctldf* v) {
    if (v->combokind == 2) combobox_setvalue(v);
    return selchange_action(v, v->c->firstSelected());
}

static void combo_selectitem(dctldf* v, int i) {
    // Kind 0 gets no row selected, and a negative row leaves the selection alone. For kind 1 the
    // text field has to be filled as well, since the value is taken from the text and not from the
    // row.
    if (v->combokind != 0 && i >= 0) {
        v->c->setSelected({i});
        if (v->combokind == 1 && i < static_cast<int>(v->c->items().size())) v->c->setText(v->c->items()[static_cast<size_t>(i)]);
    }
    combobox_setvalue(v);
    combo_msg_onselchange(v);
}

// The text is a value and may have to become a label, so it is passed as a copy that
// kv_value2label can change. A pure list with an unknown value goes to row 0, so it does not stay
// without a choice. While the control is being built, kind 1 shows the stored text as it is; a
// later setvalue translates it.
static void combo_selectstring(dctldf* v, std::string text, bool initial) {
    int i = -1;
    if (v->combokind == 2 || (v->combokind == 1 && !initial)) {
        i = kv_value2label(rec(v), &text);
        if (i < 0 && v->combokind == 2) i = 0;
    }
    if (v->combokind != 2) v->c->setText(text);
    combo_selectitem(v, i);
}

static void combobox_addcontents(dctldf* v) {
    if (!has(v->key, "contents")) return;
    for (const std::string& s : contents_rows(v)) v->c->addItem(s);
}

// The variables of the dataset, for a varlist's pop-up list.
static std::vector<std::string> variable_names() {
    std::vector<std::string> out;
    for (int i = 1; i <= i_nvar; i++)
        if (var_name(i)[0] != '(') out.push_back(var_name(i));   // not the estimation sample's marker
    return out;
}

// Writes the colour as three numbers with single spaces, such as "255 0 0", the one form
// getrgbfromval_wrk reads back.
static int cpic_msg_push(dctldf* v) {
    if (!has(v->key, "value")) return 0;
    char b[48];
    std::snprintf(b, sizeof b, "%d %d %d", v->c->red(), v->c->green(), v->c->blue());
    declare_or_set_str(v->key, "value", b);
    return run_action(v, "onchange");
}

// Wants exactly three numbers from 0 to 255 with one space between them; the longest such text,
// "255 255 255", has 11 characters. "12 34" lacks a second space, and two spaces in a row make an
// empty part, so both give 1. The results are stored only when all three are good, so on failure
// the caller's variables are unchanged.
int getrgbfromval_wrk(const std::string& text, int* r, int* g, int* b) {
    std::string t = text.substr(0, 11);
    size_t p1 = t.find(' ');
    if (p1 == std::string::npos) return 1;
    size_t p2 = t.find(' ', p1 + 1);
    if (p2 == std::string::npos) return 1;
    const std::string parts[3] = {t.substr(0, p1), t.substr(p1 + 1, p2 - p1 - 1), t.substr(p2 + 1)};
    int out[3];
    for (int i = 0; i < 3; i++) {
        const std::string& s = parts[i];
        if (s.empty() || s.size() > 3 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return 1;
        out[i] = std::atoi(s.c_str());
        if (out[i] > 255) return 1;
    }
    *r = out[0], *g = out[1], *b = out[2];
    return 0;
}

static bool set_cpic_content(dctldf* v) {
    int r, g, b;
    if (getrgbfromval_wrk(str_value(v->key), &r, &g, &b)) return false;
    v->c->setColor(r, g, b);
    return true;
}

// Radio buttons: the group's selected button changes.
static int rad_msg_click(dctldf* v, bool on) {
    if (!has(v->key, "value")) return 0;
    declare_or_set_num(v->key, "value", on ? 1 : 0);
    const std::string a = get_text(v->key, on ? "onclickon" : "onclickoff");
    return a.empty() ? 0 : message_guarded(rec(v), a, v->name.c_str());
}

// Changes only the views and the shared group entry. Values and actions are left to the callers,
// which differ in when they want them: create_control holds the on action back, and rad_clicked
// runs off and on in turn.
static void rad_select(dctldf* v) {
    if (!v->group) return;
    if (!v->group->empty()) v->group->front()->c->setChecked(false);
    v->group->assign({v});
    v->c->setChecked(true);
}

// A click on the button already on just checks it again, since a group has no state with none on,
// and runs no action. Otherwise the old button's value and off action come before the new one's,
// so the off action still finds the old button as the group's choice.
static void rad_clicked(dctldf* v) {
    if (!v->group) return;
    if (!v->group->empty() && v->group->front() == v) {
        v->c->setChecked(true);
        return;
    }
    dctldf* old = v->group->empty() ? nullptr : v->group->front();
    if (old) {
        old->c->setChecked(false);
        rad_msg_click(old, false);
    }
    rad_select(v);
    rad_msg_click(v, true);
}

// Serves the user's click, seton, setoff and the first state at build time, so each of them keeps
// view, value and action together. The value is set before the action, which can therefore read
// it.
static int chk_msg_click(dctldf* v, bool on) {
    v->c->setChecked(on);
    if (!has(v->key, "value")) return 0;
    declare_or_set_num(v->key, "value", on ? 1 : 0);
    const std::string a = get_text(v->key, on ? "onclickon" : "onclickoff");
    return a.empty() ? 0 : message_guarded(rec(v), a, v->name.c_str());
}

// A password field goes straight to edit_msg_onchange, so max and numonly are not applied to what
// is typed there. Combo boxes take part here too: choosing a row in one with a text field ends in
// this same call.
void text_changed(dctldf* v) {
    switch (v->ctype) {
    case CT_EDIT:
        if (get_num(v->key, "password") == 1)
            edit_msg_onchange(v);
        else
            edit_msg_en_change(v);
        break;
    case CT_VARLIST: vl_msg_en_change(v); break;
    case CT_SPINNER: spinner_update(v, true); break;
    case CT_COMBOBOX: combobox_setvalue(v); break;
    case CT_BROWSE:
    case CT_EXP: editbutton_msg_en_change(v); break;
    default: break;
    }
}

// ---- creation -------------------------------------------------------------------------------

// Return in a password field does nothing: only Shift-Return (Submit) acts there. Every other
// key that a control leaves goes on to its window, whose command buttons have their keys.
static void wire_password_keys(dctldf* v) {
    v->c->onKey = [](const winsys::KeyEvent& k) {
        return (k.key == winsys::Key::ret || k.key == winsys::Key::enter) && !(k.mods & winsys::MOD_SHIFT);
    };
}

static void wire_text(dctldf* v) {
    v->c->onTextChanged = [v] { text_changed(v); };
}

// Reads the object's pos, fills in default sizes, makes the view, wires its callbacks and applies
// the stored states. Check boxes, radio buttons, lists and combo boxes may already run their
// actions during this call, so an action can find controls that have no view yet. The order inside
// each case matters for that reason: the view's own fields are set before anything that can run an
// action.
bool create_control(dlgwindf* w, const dlgpagedf& page, clskey k, int id) {
    const int ct = getctrltypefromkey(k);
    i32 p[4];
    if (ct == 0 || (ct >= 15 && ct <= 17) || !readpos(k, p)) return false;
    Control* pv = page.view;
    const double x = p[0], y = p[1];
    double wd = p[2], h = p[3];
    const std::string label = get_text(k, "label"), tip = get_text(k, "tooltip");
    // A default height is written into pos as well as used here, so the object and the view agree.
    // A height given in the file is kept, 0 included.
    auto fixh = [&](double dflt) {
        if (p[3] == D) {
            p[3] = static_cast<i32>(dflt);
            writepos(k, p);
        }
        h = p[3];
    };
    auto fixw = [&](double dflt) {
        if (p[2] == D) {
            p[2] = static_cast<i32>(dflt);
            writepos(k, p);
        }
        wd = p[2];
    };
    Control* c = nullptr;
    dctldf* v = nullptr;
    // Sets c and v for the case that calls it, so neither may be used before it has succeeded. On
    // failure attach has already removed the control, and the case only has to return false.
    auto make = [&](ControlKind kind, const Rect& r) {
        c = pv->add(kind, r);
        c->setToolTip(tip);
        v = attach(w, page, k, id, c);
        return v != nullptr;
    };
    switch (ct) {
    case CT_BUTTON:
        fixh(20);
        fixw(80);
        if (!make(ControlKind::pushbutton, rect(x, y + 1, wd, h - 1))) return false;
        c->setTitle(label);
        c->onAction = [v] { run_action(v, "onpush"); };
        break;
    case CT_GROUPBOX:
    case CT_FRAME:
        if (!make(ct == CT_FRAME ? ControlKind::frame : ControlKind::groupbox,
                  rect(x, y, wd, ct == CT_FRAME && h != 0 ? h + 1 : h)))
            return false;
        if (ct == CT_GROUPBOX) c->setTitle(label);
        break;
    case CT_CHECKBOX: {
        fixh(20);
        // An ordinary check box is 14 high and starts 3 down, which centres it in the usual 20: 3
        // + 14 + 3. The group form starts 2 higher and is 2 taller, so its lower edge stays at y +
        // h.
        const bool group = get_num(k, "groupbox") == 1;
        if (!make(group ? ControlKind::checkgroup : ControlKind::checkbox,
                  group ? rect(x, y - 2, wd, h == 0 ? 0 : h + 2) : rect(x, y + 3, wd, 14)))
            return false;
        c->setTitle(label);
        c->onAction = [v] { chk_msg_click(v, v->c->checked()); };
        // The states are applied before the first click, so the action it may run starts from a
        // view that is already shown or disabled as the object says. The early return passes by
        // the common call at the end. A value that is not 1 is stored as 0 by the click.
        apply_states(v);
        if (has(k, "value")) chk_msg_click(v, get_num(k, "value") == 1);
        return true;
    }
    case CT_RADIO: {
        fixh(20);
        // loc is 1 for the first button of a group and 3 for the last; other numbers are in
        // between. The buttons of a group must come one after another: a first button inside an
        // open group, or another one without a group, is refused. The first button's object
        // collects the ids of both ends, and each button keeps the key of the first.
        const double loc = get_num(k, "loc");
        if (loc == misval || !has(k, "loc")) return false;
        if (loc == 1) {
            if (firstrad) return false;
            if (declare_or_set_blob(k, "firstkey", &k, sizeof k) || declare_or_set_num(k, "first", id)) return false;
            firstrad = k;
            onid = id;
            radgrp = std::make_shared<std::vector<dctldf*>>();
        } else {
            if (!firstrad) return false;
            clskey f = firstrad;
            if (declare_or_set_blob(k, "firstkey", &f, sizeof f)) return false;
            if (get_num(k, "value") == 1) onid = id;
            if (loc == 3 && declare_or_set_num(firstrad, "last", id)) return false;
        }
        if (!make(ControlKind::radio, rect(x, y + 3, wd, 14))) return false;
        c->setTitle(label);
        v->group = radgrp;
        c->onAction = [v] { rad_clicked(v); };
        // With ids 5, 6 and 7 and value 1 on button 6: button 5 is selected, because onid starts
        // there; 6 then sets onid to itself and rad_select unchecks 5; 7 does not match and runs
        // its off action.
        if (onid == id) {
            rad_select(v);
            onhc = v;
        } else {
            rad_msg_click(v, false);
        }
        if (loc == 3) {
            if (get_num(firstrad, "first") == misval) return false;
            firstrad = nullptr;
            // The on action waits until the last button is made. It then runs once, for the button
            // that ended up on, and finds the whole group with views. In the example it runs for 6
            // and not for 5.
            if (onhc) rad_msg_click(onhc, true);
            onhc = nullptr;
            radgrp.reset();
            onid = 0;
        }
        break;
    }
    case CT_TEXT:
        fixh(20);
        if (!make(ControlKind::statictext, rect(x, y + 4, wd, h == 0 ? 0 : 14))) return false;
        c->setTitle(label);
        c->setAlign(static_cast<int>(get_num(k, "align")) == 1 ? 1 : static_cast<int>(get_num(k, "align")) == 2 ? 2 : 0);
        break;
    case CT_TEXTBOX:
        fixh(30);
        if (!make(ControlKind::textbox, rect(x, y + 4, wd, h))) return false;
        c->setTitle(label);
        c->setAlign(static_cast<int>(get_num(k, "align")) == 1 ? 1 : static_cast<int>(get_num(k, "align")) == 2 ? 2 : 0);
        break;
    case CT_EDIT: {
        fixh(20);
        std::string val = str_value(k);
        const double max = get_num(k, "max");
        // The shortened text is stored as well, so the object and the view start out equal.
        if (has(k, "max") && max != misval && nchars(val) > max) {
            val = first_chars(val, max);
            declare_or_set_str(k, "value", val.c_str());
        }
        const bool pw = get_num(k, "password") == 1;
        if (!make(pw ? ControlKind::password : ControlKind::edit, rect(x, y + 1, wd, h))) return false;
        c->setText(val);
        // Wired only after the first text is in, so filling the field while building does not
        // count as a change by the user. The other cases with text keep the same order.
        wire_text(v);
        if (pw) wire_password_keys(v);
        break;
    }
    case CT_SPINNER: {
        fixh(20);
        fixw(60);
        if (!make(ControlKind::spinner, rect(x, y - 1, wd, std::max(22.0, h)))) return false;
        double mn = get_num(k, "min"), mx = get_num(k, "max"), val = get_num(k, "value");
        // A missing min or max becomes 0 or 100 in the view only; the object's members are not
        // filled in. The range has to come before the number, which is clamped to the view's own
        // limits. A missing value starts at the minimum.
        c->setRange(mn == misval ? 0 : mn, mx == misval ? 100 : mx);
        c->setNumber(val == misval ? c->minimum() : std::clamp(val, c->minimum(), c->maximum()));
        wire_text(v);
        c->onAction = [v] { spinner_update(v, false); };
        break;
    }
    case CT_LISTBOX:
        fixh(100);
        if (!make(ControlKind::listbox, rect(x, y + 1, wd, h - 1))) return false;
        c->setMultiple(get_num(k, "multiselect") == 1);
        c->onAction = [v] {
            if (!v->populating && !v->c->items().empty()) tlistb_msg_onselchange(v);
        };
        c->onDoubleClick = [v](int) { run_action(v, "ondblclick"); };
        listbox_addcontents(v);
        break;
    case CT_COMBOBOX: {
        // dropdown wins if both members are 1. Kinds 0 and 1 default to a height of 100 and kind 2
        // to 20, though both drop-down kinds are drawn 22 high.
        const int kind = get_num(k, "dropdown") == 1 ? 1 : get_num(k, "dropdownlist") == 1 ? 2 : 0;
        fixh(kind == 2 ? 20 : 100);
        Rect r = kind == 2 ? rect(x, y + 1, wd, 22) : kind == 1 ? rect(x + 2, y, wd - 2, 22) : rect(x, y + 1, wd, std::max(19.0, h - 1));
        if (!make(kind == 2 ? ControlKind::dropdownlist : kind == 1 ? ControlKind::dropdown : ControlKind::combo, r)) return false;
        // Must be set before the contents and the value go in, because the combo functions choose
        // their way by it.
        v->combokind = kind;
        // When simple is set a chosen row replaces the text; with appendtxt 1 it is inserted at
        // the selection, provided there is some text already.
        v->simple = get_num(k, "appendtxt") != 1;
        if (kind != 2) c->setText(str_value(k));
        wire_text(v);
        c->onAction = [v] {
            // A row chosen: the text takes it (or it is inserted at the caret), then the value.
            if (v->combokind == 2) {
                combo_msg_onselchange(v);
                return;
            }
            int sel = v->c->firstSelected();
            if (sel < 0) return;
            const std::string row = v->c->items()[static_cast<size_t>(sel)];
            if (!v->simple && !v->c->text().empty())
                smart_insert(v->c, row);
            else
                v->c->setText(row);
            text_changed(v);
        };
        combobox_addcontents(v);
        if (has(k, "value")) combo_selectstring(v, str_value(k), true);
        break;
    }
    case CT_VARLIST:
        fixw(210);
        // This height is fixed: whatever the file gives is replaced by 22, in the object too.
        p[3] = 22;
        writepos(k, p);
        if (!make(ControlKind::dropdown, rect(x, y, wd, 22))) return false;
        // With varname 1 the field holds a single variable, so a chosen name replaces the text.
        // Otherwise it is added to the list of names already typed.
        v->simple = get_num(k, "varname") == 1;
        c->setText(str_value(k));
        c->setItems(variable_names());
        wire_text(v);
        c->onFocus = [v] {
            v->c->setItems(variable_names());
            set_variables_target(v);
        };
        // The list is read anew each time it opens: a control that has the focus while
        // variables are made or dropped shows the dataset's names as they are now.
        c->onPopUp = [v] { v->c->setItems(variable_names()); };
        c->onAction = [v] {
            int r = v->c->firstSelected();
            if (r < 0 || r >= static_cast<int>(v->c->items().size())) return;
            const std::string name = v->c->items()[static_cast<size_t>(r)];
            if (v->simple)
                v->c->setText(name);
            else
                smart_insert(v->c, name);
            vl_msg_en_change(v);
        };
        break;
    case CT_COLOR:
        fixh(20);
        if (!make(ControlKind::colorwell, rect(x, y + 1, wd, h - 1))) return false;
        set_cpic_content(v);
        c->onAction = [v] { cpic_msg_push(v); };
        break;
    case CT_BROWSE:
    case CT_EXP:
        fixh(20);
        if (!make(ControlKind::editbutton, rect(x, y + 1, wd, std::max(19.0, h - 1)))) return false;
        c->setTitle(label);
        c->setText(str_value(k));
        wire_text(v);
        c->onAction = [v] { editbutton_pushed(v); };
        c->onFocus = [v] { set_variables_target(v); };
        break;
    default: return false;
    }
    apply_states(v);
    return true;
}

// ---- member programs --------------------------------------------------------------------------

// The family of an object: its debug prefix and the offset of its view from its pos.
struct familydf {
    int ctype;
    const char* prefix;
    // These must equal the shifts create_control applies when it makes the view, because
    // m_setposition adds them to the object's new position. A check box at y 50 is made at 53;
    // moved to y 80 it has to go to 83. A group check box and a combo box of kind 1 have shifts of
    // their own, set in m_setposition.
    double dx, dy;
};
static const familydf families[] = {
    {CT_CHECKBOX, "chk", 0, 3},     {CT_BUTTON, "btn", 0, 1},        {CT_TEXT, "txt", 0, 4},
    {CT_RADIO, "rad", 0, 3},        {CT_GROUPBOX, "groupbox", 0, 0}, {CT_EDIT, "edit", 0, 1},
    {CT_LISTBOX, "listbox", 0, 1},  {CT_COMBOBOX, "combobox", 0, 1}, {CT_COLOR, "cpic", 0, 1},
    {CT_VARLIST, "vl", 0, 0},       {CT_SPINNER, "spinner", 0, -1},  {CT_BROWSE, "editbutton", 0, 1},
    {CT_EXP, "editbutton", 0, 1},   {CT_FRAME, "frame", 0, 0},       {CT_TEXTBOX, "textbox", 0, 4},
};
// A type that is not in the table gets the first entry, so callers can use the result without a
// test.
static const familydf& family_of(clskey k) {
    const int ct = getctrltypefromkey(k);
    for (const familydf& f : families)
        if (f.ctype == ct) return f;
    return families[0];
}
static std::string trace(const char* what) { return std::string(family_of(self()).prefix) + what; }

// The member must exist already; it is not declared here. A result other than 0 makes show, hide,
// enable and disable return before they touch the view, so view and object do not part.
static int set_state(const char* member, double x, const char* routine) {
    clskey m = dlg_member(self(), member);
    if (!m) return dbg(111, std::string(routine) + " " + member + " not found\n");
    if (cls_set_num(m, x)) return dbg(111, std::string(routine) + " set_num failure\n");
    return 0;
}

static int m_show() {
    if (int rc = set_state("hidden", 0, "show_curcontrol")) return rc;
    if (dctldf* v = view_of(self())) v->c->setVisible(true);
    return 0;
}
static int m_hide() {
    if (int rc = set_state("hidden", 1, "hide_curcontrol")) return rc;
    if (dctldf* v = view_of(self())) v->c->setVisible(false);
    return 0;
}
static int m_enable() {
    if (int rc = set_state("disabled", 0, "enable_curcontrol")) return rc;
    dctldf* v = view_of(self());
    // The member changes for a group box or text box too, but its view is left as it is.
    if (v && v->ctype != CT_GROUPBOX && v->ctype != CT_TEXTBOX) v->c->setEnabled(true);
    return 0;
}
static int m_disable() {
    if (int rc = set_state("disabled", 1, "disable_curcontrol")) return rc;
    dctldf* v = view_of(self());
    if (v && v->ctype != CT_GROUPBOX && v->ctype != CT_TEXTBOX) v->c->setEnabled(false);
    return 0;
}

static int m_setlabel() {
    clskey k = self();
    const int ct = getctrltypefromkey(k);
    std::string t;
    // Static texts can have a label that is computed. A text box takes a label literally after one
    // opening quote, a text only after two; otherwise the rest of the line is evaluated as a
    // string default. The other families take a plain text argument.
    if (ct == CT_TEXT || ct == CT_TEXTBOX) {
        std::vector<char> buf(5400);
        const char* p = wheretok();
        while (p && *p == ' ') p++;
        if (ct == CT_TEXTBOX && p && *p == '"') {
            gettoklong(buf, prsestd, 0);
            t = buf.data() + 1;
        } else if (ct == CT_TEXT && p && p[0] == '"' && p[1] == '"') {
            gettoklong(buf, prsestd, 0);
            t = buf.data() + 2;
        } else {
            t = process_str_default_wrk(p ? p : "");
        }
    } else {
        t = textarg();
    }
    if (!has(k, "label")) return dbg(111, trace("_setlabel label not found\n"));
    declare_or_set_str(k, "label", t.c_str());
    dctldf* v = view_of(k);
    // The label is stored by now and shows when a view is made. The two families with an edit
    // button nevertheless report 111 without a view.
    if (!v) return ct == CT_BROWSE || ct == CT_EXP ? 111 : 0;
    switch (ct) {
    case CT_BUTTON:
    case CT_CHECKBOX:
    case CT_RADIO:
    case CT_TEXT:
    case CT_TEXTBOX:
    case CT_GROUPBOX:
    case CT_BROWSE:
    case CT_EXP: v->c->setTitle(t); break;
    default: break;
    }
    return 0;
}

static int m_setposition() {
    clskey k = self();
    i32 p[4];
    if (!dlg_member(k, "pos")) return dbg(111, trace("_setposition pos key not found\n"));
    if (!readpos(k, p)) return dbg(111, trace("_setposition pos not found\n"));
    i32 n[4] = {p[0], p[1], p[2], p[3]};
    // A "." keeps the old number, and width and height may be left out together. So "10 20" moves
    // the control, while "10 20 50" is a syntax error for want of a height, as is "10" alone. The
    // numbers collect in n, and pos is written only after the whole line has passed.
    for (int i = 0; i < 4; i++) {
        std::string t = gettok(prsedlgnum);
        if (t.empty()) {
            if (i == 3) return RC_SYNTAX;   // a width needs its height
            if (i < 2) return RC_SYNTAX;
            break;
        }
        if (t == ".") continue;
        char* end = nullptr;
        long x = std::strtol(t.c_str(), &end, 10);
        if (*end) return RC_SYNTAX;
        n[i] = static_cast<i32>(x);
    }
    if (*peektok_chr()) return RC_SYNTAX;
    writepos(k, n);
    if (dctldf* v = view_of(k)) {
        const familydf& f = family_of(k);
        double dx = f.dx, dy = f.dy;
        if (v->ctype == CT_CHECKBOX && get_num(k, "groupbox") == 1) dy = -2;
        if (v->ctype == CT_COMBOBOX && v->combokind == 1) dx = 2, dy = 0;
        Rect r = v->c->frame();
        // The view is hidden while it moves and then gets its visibility back from the hidden
        // member, where a missing number counts as visible. The view takes only the new place and
        // keeps its present width and height.
        v->c->setVisible(false);
        v->c->setFrame({double(n[0]) + dx, double(n[1]) + dy, r.w, r.h});
        const double hid = get_num(k, "hidden");
        if (!has(k, "hidden")) dbg(0, "kv_ctl_setposition hidden key not found\n");
        v->c->setVisible(hid == 0 || hid == misval);
    }
    return 0;
}

static int m_setfocus() {
    if (dctldf* v = view_of(self())) v->c->focus();
    return 0;
}

// The text members of the text families, with their limits and what runs after.
static size_t text_limit(int ct) {
    switch (ct) {
    case CT_BROWSE: return 499;
    case CT_EXP:
    case CT_COMBOBOX: return 2064;
    default: return 512;
    }
}

// Inserting into the view does not by itself bring the text into the object here, so the family's
// change processing is run as if the user had typed. After an error, or without a view, there is
// nothing to process and rc goes back unchanged.
static int after_text(int rc) {
    dctldf* v = view_of(self());
    if (rc || !v) return rc;
    switch (v->ctype) {
    case CT_EDIT: edit_msg_en_change(v); break;
    case CT_VARLIST: vl_msg_en_change(v); break;
    case CT_COMBOBOX: combobox_setvalue(v); break;
    case CT_BROWSE:
    case CT_EXP: editbutton_msg_en_change(v); break;
    default: break;
    }
    return 0;
}

static int text_op(int mode) {
    clskey k = self();
    dctldf* v = view_of(k);
    // A pure list has no text to insert into, and without a view the kind of a combo box is not
    // known. The argument is still read, so that it does not stay behind on the command line, and
    // the call counts as done.
    if (getctrltypefromkey(k) == CT_COMBOBOX && (!v || v->combokind == 2)) {
        textarg();
        return 0;
    }
    return after_text(text_member(mode, text_limit(getctrltypefromkey(k))));
}
static int m_smartinsert() { return text_op(0); }
static int m_insert() { return text_op(1); }
static int m_prepend() { return text_op(2); }
static int m_append() { return text_op(3); }

// setvalue of the text families.
static int m_setvalue_text() {
    clskey k = self();
    const int ct = getctrltypefromkey(k);
    dctldf* v = view_of(k);
    size_t limit = text_limit(ct);
    const double max = get_num(k, "max");
    // For an edit field with a view, max takes the place of the family's limit and counts
    // characters. The other families are cut in bytes.
    if (ct == CT_EDIT && v && has(k, "max") && max != misval) limit = static_cast<size_t>(max);
    std::string t = value_arg();
    if (!has(k, "value")) return RC_NOTFOUND;
    if (ct == CT_EDIT) t = first_chars(t, static_cast<double>(limit));
    else t = t.substr(0, limit);
    declare_or_set_str(k, "value", t.c_str());
    if (!v) return 0;
    // A text that numonly refuses is not shown. In an edit field the change processing below then
    // copies the view's text into value: with "12" shown, setting "abc" leaves "12" in both.
    if (get_num(k, "numonly") != 1 || numonly_text(t)) v->c->setText(first_chars(t, has(k, "max") ? max : misval));
    if (ct == CT_EDIT) {
        edit_msg_en_change(v);
        edit_msg_onchange(v);
    }
    return 0;
}

static int m_seton() {
    clskey k = self();
    if (!has(k, "value")) return RC_NOTFOUND;
    declare_or_set_num(k, "value", 1);
    dctldf* v = view_of(k);
    if (getctrltypefromkey(k) == CT_CHECKBOX) {
        if (v) chk_msg_click(v, true);
        return 0;
    }
    clskey first = nullptr;
    if (const void* b = get_blob(k, "firstkey")) std::memcpy(&first, b, sizeof first);
    // These two members are on the first button's object only once the whole group has been built,
    // so an incomplete group is refused.
    if (!first || !has(first, "first") || !has(first, "last")) return RC_NOTFOUND;
    // Goes the way of a user's click, so that rad_clicked turns the old button off and runs both
    // actions. Without a view only this button's value changes.
    if (v) v->c->userClick();
    return 0;
}
static int m_setoff() {
    clskey k = self();
    if (!has(k, "value")) return RC_NOTFOUND;
    declare_or_set_num(k, "value", 0);
    if (dctldf* v = view_of(k)) chk_msg_click(v, false);
    return 0;
}

// Spinners.
static int spin_number_arg(double* x, bool quoted_ok) {
    // Looks ahead for a quote without consuming it. An unquoted argument is evaluated as a number
    // default and turned into text, so that both forms pass the same final test: an empty text, or
    // anything left after the number, gives 109.
    const char* p = wheretok();
    while (p && *p == ' ') p++;
    std::string t;
    if (p && *p == '"') {
        if (!quoted_ok) {
            keep lev(c_outlev, u8{LEV_ERROR});
            spout21("Quoted string not allowed\n");
            return RC_TYPEMISMATCH;
        }
        t = textarg();
    } else {
        std::string tok = gettok(prsedlgnum);
        double d = process_num_default_realwrk(tok.c_str());
        if (d != misval) {
            char b[64];
            std::snprintf(b, sizeof b, "%g", d);
            t = b;
        }
    }
    char* end = nullptr;
    *x = std::strtod(t.c_str(), &end);
    return t.empty() || *end ? 109 : 0;
}

static int m_spin_setvalue() {
    clskey k = self();
    if (!has(k, "min") || !has(k, "max")) return RC_NOTFOUND;
    double x;
    if (int rc = spin_number_arg(&x, true)) return rc;
    // A number outside the range is refused and not clamped: with 0 to 10, 11 is a syntax error
    // and the old value stays.
    if (x < get_num(k, "min") || x > get_num(k, "max")) return RC_SYNTAX;
    if (!has(k, "value")) return RC_NOTFOUND;
    declare_or_set_num(k, "value", x);
    if (dctldf* v = view_of(k)) {
        // The view needs the number first, because spinner_msg_onchange reads it back from the
        // view's text.
        v->c->setNumber(x);
        spinner_msg_onchange(v);
    }
    return 0;
}

static int m_spin_setdefault() {
    clskey k = self();
    if (!has(k, "min") || !has(k, "max")) return RC_NOTFOUND;
    double x;
    if (int rc = spin_number_arg(&x, false)) return rc;
    if (x < get_num(k, "min") || x > get_num(k, "max")) return RC_SYNTAX;
    return declare_or_set_num(k, "defaultval", x);
}

static int m_spin_setrange() {
    clskey k = self();
    if (!has(k, "min") || !has(k, "max") || !has(k, "value")) return RC_NOTFOUND;
    const double old = get_num(k, "value");
    double lim[2] = {get_num(k, "min"), get_num(k, "max")};
    // A "." keeps the old limit. Both limits are read and checked before either is stored, so a
    // bad second one leaves the range as it was. A maximum below the minimum is raised to it: "5
    // 2" gives 5 to 5.
    for (double& l : lim) {
        std::string t = gettok(prsedlgnum);
        if (t.empty()) return RC_SYNTAX;
        if (t == ".") continue;
        if (t.front() == '"') t.erase(0, 1);
        double d = process_num_default_realwrk(t.c_str());
        if (d == misval) return RC_SYNTAX;
        l = d;
    }
    if (*peektok_chr()) return RC_SYNTAX;
    declare_or_set_num(k, "min", lim[0]);
    declare_or_set_num(k, "max", std::max(lim[0], lim[1]));
    dctldf* v = view_of(k);
    if (!v) return 0;
    v->c->setRange(lim[0], std::max(lim[0], lim[1]));
    // A value that no longer fits goes to the minimum, not to the nearer limit: 20 in a new range
    // of 0 to 10 becomes 0. This is done only when there is a view.
    if (old == misval || old < lim[0] || old > std::max(lim[0], lim[1])) {
        declare_or_set_num(k, "value", lim[0]);
        v->c->setNumber(lim[0]);
        spinner_msg_onchange(v);
    }
    return 0;
}

// List and combo boxes.
static int m_list_setvalue() {
    clskey k = self();
    if (!has(k, "value")) return RC_NOTFOUND;
    const std::string t = value_arg();
    dctldf* v = view_of(k);
    // Without a view there are no rows to match against, so the call succeeds and the stored value
    // does not change.
    if (!v) return 0;
    if (v->ctype == CT_COMBOBOX) {
        combo_selectstring(v, t, false);
        return 0;
    }
    const size_t before = v->c->selected().size();
    (void)before;
    // Cleared first, so that an empty selection afterwards means that no row was found. That can
    // happen in a multiple list, or in one without rows, since a single-selection list falls back
    // to row 0.
    v->c->setSelected({});
    listbox_selectstring(v, t);
    return v->c->selected().empty() ? 111 : 0;
}

static int m_additem() {
    clskey k = self();
    const std::string t = textarg();
    dctldf* v = view_of(k);
    if (!v) return getctrltypefromkey(k) == CT_COMBOBOX ? 111 : dbg(0, "listbox_additem no control\n");
    // Only the view gets the row; the contents and values lists stay as they are. If the new row
    // lies beyond them, row_value gives its own text as the value.
    v->c->addItem(t);
    if (v->ctype == CT_COMBOBOX) return 0;
    if (!v->c->selected().empty()) return listbox_selectitem(v, 0), 0;
    spout21("Error in selecting default list item");
    return 1;
}

static int m_delitem() {
    clskey k = self();
    const std::string t = textarg();
    dctldf* v = view_of(k);
    if (!v) return getctrltypefromkey(k) == CT_COMBOBOX ? 111 : 0;
    v->c->removeItem(t);
    return 0;
}

static int m_clearlist() {
    clskey k = self();
    dctldf* v = view_of(k);
    if (getctrltypefromkey(k) == CT_COMBOBOX) {
        // Emptying a combo box also empties its value, so it needs one. A list box loses its rows
        // but keeps its value, which a later repopulate can select again.
        if (!has(k, "value")) return RC_NOTFOUND;
        if (v) v->c->setItems({});
        return declare_or_set_str(k, "value", "");
    }
    if (v) v->c->setItems({});
    return 0;
}

static int m_repopulate() {
    clskey k = self();
    dctldf* v = view_of(k);
    if (!v) return RC_NOTFOUND;
    cirec ci = rec(v);
    // The two lists are rebuilt from their specs before the view is touched, so a failure here
    // leaves the old rows showing. Afterwards a list box selects its stored value again, while a
    // combo box only gets its rows.
    if (int rc = cr_rebuild_list(ci.rck, get_text(k, "contents_spec"), get_text(k, "values_spec"), get_text(k, "contents"),
                                 get_text(k, "values")))
        return rc;
    v->c->setItems({});
    if (v->ctype == CT_COMBOBOX) {
        combobox_addcontents(v);
        return 0;
    }
    listbox_addcontents(v);
    return 0;
}

static int m_forceselchange() {
    dctldf* v = view_of(self());
    if (!v) return 0;
    if (v->ctype == CT_COMBOBOX) combo_msg_onselchange(v);
    else tlistb_msg_onselchange(v);
    return 0;
}

// Colour pickers.
static bool whole(const std::string& t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

static int m_cpic_setvalue() {
    clskey k = self();
    if (!has(k, "value")) return RC_NOTFOUND;
    std::string t;
    const char* p = wheretok();
    while (p && *p == ' ') p++;
    if (p && *p == '"') {
        t = textarg();
    } else {
        // A word that is no number starts a string default (r(col), global NAME, class PATH):
        // its whole text from there gives the colour's text.
        std::string a = gettok(prsedlgnum);
        // The first word had to be read to see whether it is a number. If not, p still points at
        // the start of the argument, and the evaluation begins there and not after the word.
        if (!whole(a)) {
            t = process_str_default_wrk(p ? p : "");
        } else {
            t = a;
            // Up to two more numbers are joined on. A word that is no number is handed back with
            // settok, so it stays on the line for whatever reads next.
            for (int i = 0; i < 2; i++) {
                const char* q = wheretok();
                std::string b = gettok(prsedlgnum);
                if (!whole(b)) {
                    settok(q);
                    break;
                }
                t += " " + b;
            }
        }
    }
    // The three numbers, each checked.
    int rgb[3] = {0, 0, 0};
    std::string parts[3];
    size_t at = 0;
    // Splits at runs of spaces and leaves missing parts empty. An empty part is reported and
    // counts as 0, so "10 20" is stored as "10 20 0" with a message for blue.
    for (std::string& s : parts) {
        while (at < t.size() && t[at] == ' ') at++;
        size_t e = t.find(' ', at);
        s = t.substr(at, e == std::string::npos ? std::string::npos : e - at);
        at = e == std::string::npos ? t.size() : e;
    }
    static const char* const names[3] = {"red", "green", "blue"};
    for (int i = 0; i < 3; i++) {
        rgb[i] = std::atoi(parts[i].c_str());
        if (!whole(parts[i]) || rgb[i] > 255) dbg(0, std::string("cpic_setrgb ") + names[i] + " value invalid\n");
    }
    char b[48];
    std::snprintf(b, sizeof b, "%d %d %d", rgb[0], rgb[1], rgb[2]);
    declare_or_set_str(k, "value", b);
    if (dctldf* v = view_of(k)) set_cpic_content(v);
    return 0;
}

// ---- d_control --------------------------------------------------------------------------------

// The defaults are evaluated anew each time the dialog is shown. A value still at the default
// it was given (the user left it) follows the default's new value, so that a default of c(N)
// shows the observations in memory now; a value the user changed stays.
static bool at_old_default(clskey k, const char* value) {
    // Before the first default has been worked out there is no defaultval, and no value counts as
    // a default then. A missing text and an empty one are taken as equal.
    if (!has(k, "defaultval")) return false;
    const char* d = cls_get_str(dlg_member(k, "defaultval"));
    return std::strcmp(value ? value : "", d ? d : "") == 0;
}
static bool at_old_default(clskey k, double value) { return has(k, "defaultval") && value == get_num(k, "defaultval"); }

// The string default of a text control (colour: a valid colour, else red): into value when
// that is empty or still the earlier default, and into defaultval.
static void apply_text_default(clskey k, bool colour) {
    clskey val = dlg_member(k, "value");
    if (!val) return;
    // With nomemory the last entry is forgotten at each showing. The value is emptied even when
    // there is no default to take its place.
    if (get_num(k, "nomemory") == 1) cls_set_str(val, "");
    const char* d = cls_get_str(dlg_member(k, "default"));
    if (!colour && (!d || !*d)) return;   // no default given
    std::string r;
    if (d && *d) {
        tokguard ts;
        settok(d);
        r = process_str_default_wrk(d);
    }
    int x, y, z;
    if (colour && (r.empty() || getrgbfromval_wrk(r, &x, &y, &z))) r = "255 0 0";
    const char* cur = cls_get_str(val);
    // Must come before defaultval is overwritten, as the comparison needs the earlier default.
    if (!cur || !*cur || at_old_default(k, cur)) cls_set_str(val, r.c_str());
    declare_or_set_str(k, "defaultval", r.c_str());
}

static void apply_num_default(clskey k) {
    clskey val = dlg_member(k, "value");
    if (!val) return;
    if (get_num(k, "nomemory") == 1) cls_set_num(val, misval);
    const char* d = cls_get_str(dlg_member(k, "default"));
    if (!d || !*d) return;
    std::string found;
    // With a default of c(N), 74 observations at the first showing and 100 now, a value still at
    // 74 equals the old defaultval and becomes 100; a value the user set to 50 stays. If nothing
    // could be evaluated, found is empty and neither member changes.
    double x = process_num_default_wrk(d, &found);
    if (found.empty()) return;
    if (cls_get_num(val) == misval || at_old_default(k, cls_get_num(val))) cls_set_num(val, x);
    declare_or_set_num(k, "defaultval", x);
}

static int control_postnew() {
    clskey k = self();
    // The kind of default follows the kind of value: a number, a colour, or a text. Families
    // without a value, such as buttons and frames, have nothing to fill.
    switch (getctrltypefromkey(k)) {
    case CT_CHECKBOX:
    case CT_RADIO:
    case CT_SPINNER: apply_num_default(k); break;
    case CT_COLOR: apply_text_default(k, true); break;
    case CT_EDIT:
    case CT_LISTBOX:
    case CT_COMBOBOX:
    case CT_VARLIST:
    case CT_BROWSE:
    case CT_EXP: apply_text_default(k, false); break;
    default: break;
    }
    return 0;
}

static int control_setdefault() {
    clskey k = self();
    clskey val = dlg_member(k, "value");
    if (!val) return dbg(111, "control_setdefault value not found\n");
    const char* p = wheretok();
    while (p && *p == ' ') p++;
    // The type of the value member decides how the argument is read: a text may be quoted or
    // evaluated, a number may not be quoted. Only defaultval is written; the current value is left
    // alone.
    if (nodetype(val) == CLS_STRING) {
        std::string r;
        if (p && *p == '"') {
            r = textarg();
        } else {
            r = process_str_default_wrk(p ? p : "");
        }
        return declare_or_set_str(k, "defaultval", r.c_str());
    }
    if (nodetype(val) == CLS_DOUBLE) {
        if (p && *p == '"') return dbg(198, "control_setdefault quoted string found where numeric literal expected\n");
        std::string t = gettok(prsedlgnum);
        return declare_or_set_num(k, "defaultval", std::atof(t.c_str()));
    }
    return dbg(198, "control_setdefault invalid class type\n");
}

static int control_setoption() {
    clskey k = self();
    const std::string t = textarg();
    if (!has(k, "altvalue")) return dbg(111, "control_setoption option not found\n");
    return declare_or_set_str(k, "altvalue", t.c_str());
}

static int control_settooltip() {
    clskey k = self();
    const std::string t = textarg();
    if (!has(k, "tooltip")) return dbg(111, "control_settooltip tooltip not found\n");
    declare_or_set_str(k, "tooltip", t.c_str());
    // An empty tip is stored, but the view keeps the one it shows.
    if (dctldf* v = view_of(k))
        if (!t.empty()) v->c->setToolTip(t);
    return 0;
}

static int control_withvalue() {
    clskey k = self();
    clskey val = dlg_member(k, "value");
    if (!val) return dbg(111, "control_withvalue value not found\n");
    std::string vt;
    if (nodetype(val) == CLS_STRING) {
        vt = cls_get_str(val) ? cls_get_str(val) : "";
    } else if (nodetype(val) == CLS_DOUBLE && cls_get_num(val) != misval) {
        char b[40];
        // Numbers go in without their fraction, so 2.7 gives "2". A missing number leaves an empty
        // text.
        std::snprintf(b, sizeof b, "%d", static_cast<int>(cls_get_num(val)));
        vt = b;
    }
    // The rest of the line is copied before settok empties it, so the whole of it counts as
    // consumed whatever happens below.
    std::string rest = wheretok() ? wheretok() : "";
    settok("");
    size_t at = rest.find('@');
    if (at == std::string::npos) return dbg(111, "control_withvalue subtitution character not found\n");
    dctldf* v = view_of(k);
    if (!v) return dbg(0, "control_withvalue control handle not found\n");
    // Only the first @ is replaced: with the value 3, "sync, col(@)" becomes "gaction sync,
    // col(3)". The space after gaction is added only when the text does not bring its own.
    rest.replace(at, 1, vt);
    const std::string m = "gaction" + (rest.empty() || rest.front() == ' ' ? rest : " " + rest);
    if (dorir_debug) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21(("control_withvalue calling |" + m + "|\n").c_str());
    }
    return message(rec(v), m) ? 0 : 198;
}

// ---- the member tables ------------------------------------------------------------------------

struct rowdf {
    const char* name;
    clsintfn fn;
    unsigned families;   // bit per control type code
};
// A type code must be below the number of bits in an unsigned, 32 on the usual platforms. Code 3,
// for example, gives 8.
constexpr unsigned B(int ct) { return 1u << ct; }
// A new control type has to be added here, in families and in classes, besides its case in
// create_control; without its bit here it would not get show, hide, enable, disable and
// setposition.
constexpr unsigned ALLCTL = B(CT_CHECKBOX) | B(CT_BUTTON) | B(CT_TEXT) | B(CT_RADIO) | B(CT_GROUPBOX) | B(CT_EDIT) |
                            B(CT_LISTBOX) | B(CT_COMBOBOX) | B(CT_COLOR) | B(CT_VARLIST) | B(CT_SPINNER) |
                            B(CT_BROWSE) | B(CT_EXP) | B(CT_FRAME) | B(CT_TEXTBOX);
constexpr unsigned TEXTFAM = B(CT_EDIT) | B(CT_VARLIST) | B(CT_COMBOBOX) | B(CT_BROWSE) | B(CT_EXP);
constexpr unsigned LISTFAM = B(CT_LISTBOX) | B(CT_COMBOBOX);

// A name may occur more than once, as setvalue does, as long as the family bits of its rows do not
// overlap: control_member takes the first row that fits.
static const rowdf family_rows[] = {
    {"show", m_show, ALLCTL},
    {"hide", m_hide, ALLCTL},
    {"enable", m_enable, ALLCTL},
    {"disable", m_disable, ALLCTL},
    {"setposition", m_setposition, ALLCTL},
    {"setlabel", m_setlabel, ALLCTL & ~(B(CT_FRAME) | B(CT_COLOR) | B(CT_SPINNER))},
    {"setfocus", m_setfocus, B(CT_BUTTON) | B(CT_EDIT) | B(CT_LISTBOX) | B(CT_COMBOBOX) | B(CT_VARLIST)},
    {"setvalue", m_setvalue_text, B(CT_EDIT) | B(CT_VARLIST) | B(CT_BROWSE) | B(CT_EXP)},
    {"setvalue", m_list_setvalue, LISTFAM},
    {"setvalue", m_spin_setvalue, B(CT_SPINNER)},
    {"setvalue", m_cpic_setvalue, B(CT_COLOR)},
    {"smartinsert", m_smartinsert, TEXTFAM},
    {"insert", m_insert, TEXTFAM},
    {"prepend", m_prepend, TEXTFAM},
    {"append", m_append, TEXTFAM},
    {"seton", m_seton, B(CT_CHECKBOX) | B(CT_RADIO)},
    {"setoff", m_setoff, B(CT_CHECKBOX)},
    {"setrange", m_spin_setrange, B(CT_SPINNER)},
    {"setdefault", m_spin_setdefault, B(CT_SPINNER)},
    {"additem", m_additem, LISTFAM},
    {"delitem", m_delitem, LISTFAM},
    {"clearlist", m_clearlist, LISTFAM},
    {"repopulate", m_repopulate, LISTFAM},
    {"forceselchange", m_forceselchange, LISTFAM},
};

// Stands for new and destructor, so that a lookup of them succeeds although there is nothing to
// do.
static int nothing() { return 0; }

static const struct {
    const char* cls;
    int ct;
} classes[] = {
    {"d_checkbox", CT_CHECKBOX}, {"d_button", CT_BUTTON},   {"d_text", CT_TEXT},         {"d_radio", CT_RADIO},
    {"d_groupbox", CT_GROUPBOX}, {"d_edit", CT_EDIT},       {"d_listbox", CT_LISTBOX},   {"d_combobox", CT_COMBOBOX},
    {"d_color", CT_COLOR},       {"d_varlist", CT_VARLIST}, {"d_spinner", CT_SPINNER},   {"d_browse", CT_BROWSE},
    {"d_exp", CT_EXP},           {"d_frame", CT_FRAME},     {"d_textbox", CT_TEXTBOX},
};

// Finds the program for a member of a class, or null if either is unknown. Names are compared
// exactly, which is why d_control lists some members in two spellings. A family class answers only
// for its own members: postnew asked of d_edit gives null, since it belongs to d_control.
clsintfn control_member(const char* member, const char* cls) {
    if (std::strcmp(cls, "d_control") == 0) {
        static const struct {
            const char* name;
            clsintfn fn;
        } rows[] = {{"postnew", control_postnew},       {"setdefault", control_setdefault},
                    {"setDefault", control_setdefault}, {"setoption", control_setoption},
                    {"setOption", control_setoption},   {"settooltip", control_settooltip},
                    {"setTooltip", control_settooltip}, {"withvalue", control_withvalue}};
        for (const auto& r : rows)
            if (std::strcmp(member, r.name) == 0) return r.fn;
        return nullptr;
    }
    for (const auto& c : classes) {
        if (std::strcmp(cls, c.cls) != 0) continue;
        if (std::strcmp(member, "new") == 0 || std::strcmp(member, "destructor") == 0) return nothing;
        for (const rowdf& r : family_rows)
            if ((r.families & B(c.ct)) && std::strcmp(member, r.name) == 0) return r.fn;
        return nullptr;
    }
    return nullptr;
}

}  // namespace dorir::dialogs
