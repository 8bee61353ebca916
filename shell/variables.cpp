// The Variables window (see variables.h).
#include "shell/variables.h"

#include <cstdio>
#include <cstring>

#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/dialog/dlgtable.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/guiprefs.h"
#include "shell/kvutil.h"
#include "shell/review.h"
#include "winsys/shellui.h"

namespace dorir::shell {

// Starts zeroed, so clicked names go nowhere until a target is set. The control pointer is
// borrowed: whoever registers it must keep it alive for as long as it is the target.
static vwtargetdf target = {};
// No real count is -1, so the first repaint_variable always gets past its early return.
static int oldmax = -1;     // shown variables at the last refresh
static int oldupdata = 1;   // the data-changed counter at the last refresh
int (*notes_dlg_wrk)(int var) = nullptr;

struct variableswindf {
    std::unique_ptr<VariablesWindowController> controller;
    std::unique_ptr<VariablesView> view;
};
static variableswindf& vw() {
    static variableswindf v;
    return v;
}
// Members are assigned in declaration order, so the controller is released before the view;
// swapping the two fields would change that order.
static void release() { vw() = variableswindf{}; }
static const resetter reset_here({target, oldmax, oldupdata, notes_dlg_wrk}, release);

VariablesWindowController* variables_controller() { return vw().controller.get(); }
VariablesView* variables_view() { return vw().view.get(); }

// ---- the click target ----------------------------------------------------------------------------

void vwin_init_target(vwtargetdf* t) {
    if (!t) return;
    // Only the first byte is cleared and the rest of the array keeps its old contents, so label
    // must be read as a string, not compared as a block.
    t->label[0] = 0;
    t->addtext = nullptr;
    t->control = nullptr;
}

void vwin_set_target(const vwtargetdf* t) {
    if (t)
        target = *t;
    else
        vwin_init_target(&target);
    // The struct copy brings the caller's label over as it is; ending it at index 87 keeps later
    // string reads inside the array.
    target.label[sizeof target.label - 1] = 0;
}

// The copy includes the control pointer, so passing it to vwin_set_target later restores this
// target.
void vwin_get_target(vwtargetdf* t) {
    if (t) *t = target;
}

void add_to_var_control(const char* names) {
    if (target.addtext) target.addtext(names, target.control);
}

static void add_to_command(const char* names, void*) { add_to_cwindow(names, 0); }

void set_command_window_target() {
    vwtargetdf t;
    vwin_init_target(&t);
    copyz(t.label, sizeof t.label, "Command Window");
    t.addtext = add_to_command;
    // add_to_command ignores the control; it is stored because typeSelection compares it with
    // command_view() to tell whether the Command window is the target.
    t.control = command_view();
    vwin_set_target(&t);
}

void vwin_load_vlblpos(const char*) {}
void vwin_save_vlblpos(const char*) {}

// ---- rows and variables ----------------------------------------------------------------------

// The variable number of "(e)", 0 when there is none.
static int esample_position() {
    // Variable numbers start at 1, which leaves 0 free to mean that none was found.
    for (int v = nvar; v >= 1; v--)
        if (std::strcmp(var_name(v), "(e)") == 0) return v;
    return 0;
}

int variables_shown() { return nvar - (esample_position() ? 1 : 0); }

// Rows at or after the hidden variable skip one number. With "(e)" as variable 3, row 1 gives 2
// and row 2 gives 4; with epos 0, row 2 gives 3.
static int row_to_var(int row, int epos) { return epos && epos <= row + 1 ? row + 2 : row + 1; }

// Looks the marker up afresh, whereas the view maps its rows with the position cached at its last
// reload.
int convert_esvn(int row) { return row_to_var(row, esample_position()); }

std::string varname_from_index(int i, bool adjusted) {
    int v = adjusted ? i : convert_esvn(i);
    // Also catches bad rows: row -1 becomes variable 0 and a row past the end exceeds nvar, and
    // both give an empty name.
    if (v < 1 || v > nvar) return "";
    return var_name(v);
}

// ---- the window ------------------------------------------------------------------------------------

void VariablesWindowController::setupDefaults() {
    location_ = flip_rect({12, 560, 250, 240}, menubar_screen().h);
    visibility_ = 1;
    gPrefs.varkeyboard = 1;
    // keyDown reads varkeyboard_flg while gPrefs holds the stored setting, so both are set
    // together here and on reading; savePreferences copies the flag back.
    varkeyboard_flg = 1;
}

void VariablesWindowController::readPreferences() {
    WindowController::readPreferences();
    gPrefs.varkeyboard = prefgetnint(winName().c_str(), "varkeyboard", gPrefs.varkeyboard) ? 1 : 0;
    varkeyboard_flg = gPrefs.varkeyboard;
    setupColumnWidths();
}

static double width_pref(const char* section, const char* key, int dflt) {
    int w = prefgetnint(section, key, dflt);
    // A width outside 10 to 5000 is replaced by the default, not clamped: a stored 8 for the name
    // column gives 77.
    return w >= 10 && w <= 5000 ? w : dflt;
}

void VariablesWindowController::setupColumnWidths() {
    if (VariablesView* v = variables_view()) {
        v->list()->setColumnWidth("name", width_pref(winName().c_str(), "variablewidth", 77));
        v->list()->setColumnWidth("label", width_pref(winName().c_str(), "labelwidth", 56));
    }
}

void VariablesWindowController::savePreferences() {
    WindowController::savePreferences();
    if (!hasPrefs()) return;
    gPrefs.varkeyboard = varkeyboard_flg;
    prefsavenint(winName().c_str(), "varkeyboard", gPrefs.varkeyboard);
    if (VariablesView* v = variables_view()) {
        if (winsys::ListColumn* c = v->list()->column("name"))
            prefsavenint(winName().c_str(), "variablewidth", static_cast<int>(c->width));
        if (winsys::ListColumn* c = v->list()->column("label"))
            prefsavenint(winName().c_str(), "labelwidth", static_cast<int>(c->width));
    }
}

void VariablesWindowController::resetUsingDefaults(bool factory) {
    if (factory) setupDefaults();
    applyWindowSettings();
    showWindow(true);
}

VariablesView::VariablesView(std::unique_ptr<winsys::ListView> list) : list_(std::move(list)) {
    // The storage-type picture column of other layouts is not shown.
    list_->setColumns({{"name", "Name", 77}, {"label", "Label", 56}, {"type", "Type", 50}, {"format", "Format", 60}});
    // The callbacks capture this, which is why the view must not be copied. The count uses the
    // live nvar but the cached epos_, so the two agree only after a reload.
    list_->rowCount = [this] { return nvar - (epos_ ? 1 : 0); };
    list_->cell = [this](int row, const std::string& col) -> std::string {
        int v = row_to_var(row, epos_);
        // The dataset may have shrunk since the last reload: with nvar now 3 and no "(e)", row 4
        // maps to variable 5 and shows blank instead of reading past the arrays.
        if (row < 0 || v > nvar) return "";
        if (col == "name") return var_name(v);
        if (col == "label") {
            const char* l = getvarlab(var_name(v));
            return l ? l : "";
        }
        if (col == "type") return exvtype(typlist[v - 1]);
        if (col == "format") return fmtlist[v - 1];
        return "";
    };
    list_->onClick = [this](int row, int clicks, unsigned mods) { click(row, clicks, mods); };
    list_->onKey = [this](const winsys::KeyEvent& k) { return keyDown(k); };
    list_->contextMenu = [this] { return contextMenu(); };
    // Rows dragged out carry their names joined by blanks.
    list_->dragText = [this] { return selectedNames(); };
}

VariablesView::~VariablesView() = default;

void VariablesView::reload() {
    // Must come before the list reloads, since rowCount and cell both depend on epos_.
    epos_ = esample_position();
    list_->reload();
}

std::string VariablesView::selectedNames() const {
    std::string t;
    for (int r : list_->selection()) {
        if (!t.empty()) t += ' ';
        t += list_->cell(r, "name");
    }
    return t;
}

void VariablesView::copy() {
    if (list_->selection().empty()) return;
    if (winsys::App* a = winsys::app()) a->setClipboardText(selectedNames());
}

// Returns false only for an empty selection, which lets keyDown pass the key on. True does not
// mean that the names arrived, as the target may have no addtext.
bool VariablesView::typeSelection(bool focus, bool enter) {
    if (list_->selection().empty()) return false;
    std::string names = selectedNames();
    if (!names.empty()) add_to_var_control(names.c_str());
    if (enter) edit_enter();
    // Focus moves only for a single selected row, and only when the Command window is the target;
    // a dialog control that is the target does not lose the focus to it.
    if (focus && list_->selection().size() == 1 && command_view() && target.control == command_view())
        show_command_window(1);
    return true;
}

void VariablesView::drop() {
    const std::vector<int>& sel = list_->selection();
    if (sel.empty()) return;
    char msg[128];
    if (sel.size() == 1)
        std::snprintf(msg, sizeof msg, "Are you sure you want to drop variable '%s'?", selectedNames().c_str());
    else
        std::snprintf(msg, sizeof msg, "Are you sure you want to drop %d variables?", static_cast<int>(sel.size()));
    // Only an answer of 0 goes ahead with the drop.
    if (show_alert(3, msg, "") != 0) return;
    exec_string_and_echo("drop " + selectedNames(), 1);
    // The selection holds row positions, not variables; kept after a drop, it could point at the
    // variables that moved up into those rows.
    list_->setSelection({});
}

// A dialog of the system opened with a message.
static void open_dialog(const char* name, const std::string& message) {
    dialog_cr_and_run(name, "", 0, message.c_str(), nullptr, 0);
}

void VariablesView::rename() {
    if (list_->selection().size() == 1) open_dialog("variable_rename", selectedNames());
}

void VariablesView::format() {
    if (list_->selection().size() == 1) open_dialog("format_chooser", selectedNames());
}

void VariablesView::editVariableLabel() {
    if (list_->selection().size() != 1) return;
    std::string name = selectedNames();
    const char* l = getvarlab(name.c_str());
    // The message is the name and then the label in compound quotes, so a label may itself hold
    // double quotes: price labelled Cost gives price `"Cost"'. A missing label gives an empty
    // quoted string.
    open_dialog("variable_relabel", name + " `\"" + (l ? l : "") + "\"'");
}

void VariablesView::defineNotes() {
    if (list_->selection().size() != 1) return;
    // The hook takes a variable number, so the row is converted first; a number from 1 up can't be
    // mistaken for 0, the dataset.
    if (notes_dlg_wrk && notes_dlg_wrk(row_to_var(list_->selection()[0], epos_)) == 0) pk(13);
}

void VariablesView::defineNotesForData() {
    if (notes_dlg_wrk && notes_dlg_wrk(0) == 0) pk(13);
}

winsys::MenuSpec VariablesView::contextMenu() {
    bool modal = is_dorir_modal();
    bool one = !modal && list_->selection().size() == 1;
    // Drop is enabled by the presence of rows, not by a selection; drop() itself returns when
    // nothing is selected.
    bool any = !modal && list_->rowCount() > 0;
    auto item = [](const char* t, bool en, std::function<void()> fn) {
        winsys::MenuItemSpec s;
        s.title = t;
        s.enabled = en;
        s.action = std::move(fn);
        return s;
    };
    winsys::MenuItemSpec sep;
    sep.separator = true;
    winsys::MenuSpec m;
    m.title = "Contextual Menu";
    m.items = {
        item("Rename...", one, [this] { rename(); }),
        item("Edit Variable Label...", one, [this] { editVariableLabel(); }),
        item("Format...", one, [this] { format(); }),
        item("Drop...", any, [this] { drop(); }),
        sep,
        item("Define Notes...", one, [this] { defineNotes(); }),
        item("Define Notes for Data...", any, [this] { defineNotesForData(); }),
    };
    return m;
}

bool VariablesView::keyDown(const winsys::KeyEvent& k) {
    using winsys::Key;
    // Comes before the varkeyboard_flg test, so the list's edit keys work with that setting off
    // too.
    if (list_edit_key(k, list_.get(), [this] { copy(); })) return true;
    if (varkeyboard_flg) {
        switch (k.key) {
        case Key::up:
        case Key::down:
        case Key::home:
        case Key::end:
        case Key::pgup:
        // False leaves the movement keys to the list. With varkeyboard_flg off they go to the
        // Command window instead.
        case Key::pgdn: return false;
        case Key::ret:
        case Key::enter:
            // With nothing selected, Return leaves the switch and is passed to the Command window
            // like any other key.
            if (typeSelection(false, true)) return true;
            break;
        case Key::backspace:
        case Key::del: drop(); return true;
        default:
            if (k.key == Key::none && k.ch == ' ' && typeSelection(false, false)) return true;
            break;
        }
    }
    type_into_command_window(k);
    return true;
}

void VariablesView::click(int row, int clicks, unsigned) {
    if (row < 0) return;
    size_t n = list_->selection().size();
    // A single click that leaves several rows selected types nothing, so a selection can be built
    // up before it is used.
    if (clicks == 1 && n > 1) return;
    // The first click of a double click has already typed the name, so the second only sends
    // Enter; typing here again would enter the name twice. With several rows selected the first
    // click typed nothing, so the names are typed below and Enter follows.
    if (clicks > 1 && n == 1) {
        edit_enter();
        return;
    }
    typeSelection(true, clicks > 1);
}

// ---- set-up and refresh ------------------------------------------------------------------------

void setup_variables_window() {
    variableswindf& v = vw();
    winsys::App* a = winsys::app();
    // A second call does nothing while the window exists.
    if (!a || v.controller) return;
    winsys::Window* w = a->createWindow(VARIABLES_TITLE, winsys::WindowKind::document, {12, 560, 250, 240});
    winsys::add_menubar_to(w);
    // The view is stored before the controller because setupColumnWidths and reload_variables
    // silently do nothing without one.
    v.view = std::make_unique<VariablesView>(winsys::create_list_view(w));
    v.controller = std::make_unique<VariablesWindowController>(w);
    v.controller->setupWindow();
    v.controller->hideOnCloseBox();
    reload_variables();
}

void close_variables_window() { vw() = variableswindf{}; }

void reload_variables() {
    if (VariablesView* v = variables_view()) v->reload();
}

void repaint_variable(int force) {
    int count = variables_shown();
    // The counter catches changes that leave the count alone, such as one variable dropped and
    // another added.
    if (count == oldmax && updata == oldupdata && !force) return;
    oldmax = count;
    oldupdata = updata;
    newdata = 0;
    VariablesView* v = variables_view();
    winsys::Window* w = variables_controller() ? variables_controller()->window() : nullptr;
    // The counters are already updated even if the window is hidden, so a later unforced call
    // won't make up for the skipped reload; showing the window has to reload the rows.
    if (v && w && w->visible()) reload_variables();
}

}  // namespace dorir::shell
