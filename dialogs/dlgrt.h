// The dialog runtime of DorirWX: dialog objects of the dialog language shown as windows with
// their controls, written once over the window-system layer's controls (winsys/controls.h).
// Each control exists twice: as a class object that holds its settings and value, and as a
// control view; the object keeps its view record in its "cwnd" blob and the record names the
// object. A dialog window is a dlgwindf kept in the dialog object's "_dlg_hwnd" blob.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/classes/clspgm.h"
#include "winsys/controls.h"
#include "winsys/winsys.h"

namespace dorir {
struct clsnodedf;
using clskey = clsnodedf*;
}  // namespace dorir

namespace dorir::dialogs {

using winsys::Control;
using winsys::ControlKind;
using winsys::Rect;

struct dlgwindf;

// Command-button types, in the order of their members.
enum : int { BT_OK = 1, BT_CANCEL = 2, BT_SUBMIT = 3, BT_RESET = 4, BT_HELP = 5, BT_COPY = 6 };

// One control view: a control of a page, or a command button of the window.
struct dctldf {
    Control* c = nullptr;       // the view
    clskey key = nullptr;       // its object
    clskey page = nullptr;      // the page object (null for command buttons)
    dlgwindf* win = nullptr;    // the window
    int ctype = 0;              // the control type code (0 for command buttons)
    int btntype = 0;            // BT_ for command buttons
    int id = 0;                 // the control id (from 100)
    std::string name;           // page.control, or the button's member name
    // Radio groups: the buttons share the group record; its one element is the button on.
    std::shared_ptr<std::vector<dctldf*>> group;
    int combokind = 0;          // 0 regular, 1 drop-down, 2 drop-down list
    bool simple = true;         // combo boxes and varlists: a chosen row replaces the text
    bool populating = false;    // list boxes: selection changes are not reported
};

struct dlgpagedf {
    std::string name;
    clskey key = nullptr;
    Control* view = nullptr;
};

// One dialog window.
struct dlgwindf {
    clskey dialog = nullptr;
    winsys::Window* window = nullptr;
    std::unique_ptr<Control> root;
    Control* tabs = nullptr;
    std::vector<dlgpagedf> pages;
    std::vector<std::unique_ptr<dctldf>> ctls;
    dctldf* buttons[7] = {};
    bool modal = false, child = false;
    double cw = 0, ch = 0;      // content size
    bool closing = false;
    // Held as long as the record lives: what answers later (a panel's end) sees it gone.
    std::shared_ptr<char> alive = std::make_shared<char>();
    // The controls go first, while the views that their hooks name are still there.
    ~dlgwindf() { root.reset(); }
};

// The control-interface record: what is known of a control, its page, its dialog and their
// views; completed by ci_resolve.
struct cirec {
    clskey cck = nullptr, dck = nullptr, rck = nullptr;
    dctldf* hc = nullptr;
    Control* hp = nullptr;
    dlgwindf* hr = nullptr;
    int ctype = 0;
};
// Completes the record; an incomplete control record raises the alert unless quiet.
void ci_resolve(cirec* ci, bool quiet);
cirec ci_of(dctldf* v);
// Handles the message with the record's control and dialog (1 carried out).
int message(const cirec& ci, const std::string& text);
// The same, guarded by the control's msgcount against a message that sends itself again.
int message_guarded(const cirec& ci, const std::string& text, const char* label);

// A trace under the debug switch, at error level; the code.
int dbg(int rc, const std::string& text);
// The next token of a member's line, a leading double quote dropped (at most 5399 characters).
std::string textarg();
// The Submit button's command, built and not delivered (empty when there is none); 0 or the
// build's code.
[[nodiscard]] int dlg_getsubmit_cmdstr(clskey dialog, std::string* out);

// Links: the view record of a control object (null when it has none), the window of a dialog.
dctldf* view_of(clskey control);
dlgwindf* window_of(clskey dialog);
// The dialog object a control object belongs to (its "_dlg_rsrcname").
clskey dialog_of(clskey control);

// ---- window building, buttons and closing (dlgwindow.cpp) ----------------------------------
void* create_resource(clskey dialog, void* parent, int center);
void destroy_window(void* window);
// A command button pressed (its view); 1 handled.
int push_rsrcbtn(dlgwindf* w, int type);
// The close box.
int kv_close_window(dlgwindf* w);
// The members of d_dialog and d_resource, and of d_child.
clsintfn dlg_actions(const char* member);
clsintfn child_actions(const char* member);
// Remembered placement, for the tests.
void placement_reset();
// Where the last top-level dialog was moved to (stored coordinates), and its preference group:
// the default (265, 505), read from and saved to the section "Programmable Dialog".
winsys::Point last_dialog_point();
void dialog_point_defaults();
void dialog_point_read();
void dialog_point_save();
// The open dialogs, most recently activated first.
std::vector<dlgwindf*>& dialog_list();
// The command delivered to the clipboard: empty text refused with the alert.
void texttoclipboard(const std::string& text);

// ---- control families (dlgfamilies.cpp) ----------------------------------------------------
// A window's build starts with no radio group open.
void radio_build_reset();
// Makes the control of the object in the page's view; false on failure.
bool create_control(dlgwindf* w, const dlgpagedf& page, clskey control, int id);
// The member table of a control class (family, then d_control), or null.
clsintfn control_member(const char* member, const char* cls);
// Value and label mapping of list controls (index -1 when none).
int kv_index2value(const cirec& ci, int index, std::string* out, bool labels);
int kv_value2label(const cirec& ci, std::string* text);
void kv_label2value(const cirec& ci, std::string* text);
// A colour text "R G B": 0 and the three numbers when valid.
int getrgbfromval_wrk(const std::string& text, int* r, int* g, int* b);
// The text operations on a control's text (mode 0 smart, 1 plain, 2 start, 3 end); 0 or a code.
int kv_mac_insert_text(dctldf* v, const std::string& text, int mode);
// Smart insertion of a word at the control's selection (blanks around it where words touch).
void smart_insert(Control* c, const std::string& text);
// A browse control's extension rule: the name with the extension added; true when added.
bool browse_append_ext(std::string* name, const std::string& ext);
// The expression builder: the text a function row inserts and the part then selected.
void exp_insert_text(const std::string& entry, std::string* text, size_t* sel_from, size_t* sel_to);

// The button of an edit button: the browse panel or the expression builder.
void editbutton_pushed(dctldf* v);

// The expression builder while it is shown (nulls otherwise): its window, its root and a part
// by name (categories, functions, expression, description, or a button's title).
winsys::Window* builder_window();
Control* builder_root();
Control* builder_part(const std::string& name);
// A name clicked in the Variables window while an expression control has the focus.
void exp_addtext(const std::string& text);

// A varlist or an expression control took the focus: it becomes the Variables window's click
// target (other controls are left alone). A closing dialog gives the target back to the
// Command window.
void set_variables_target(dctldf* v);

// The value-label dialog's windows ("labels", "define", "add") and their parts by name.
winsys::Window* label_dialog_window(const std::string& win);
Control* label_dialog_part(const std::string& win, const std::string& name);

// Runs the on-change processing of the control after its text changed as the user typed.
void text_changed(dctldf* v);

}  // namespace dorir::dialogs
