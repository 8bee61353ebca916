// The About box and the notes dialog (notesdlg.h).
#include "shell/notesdlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/version.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/query.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"
#include "shell/alerts.h"
#include "shell/cmdview.h"
#include "shell/panelwin.h"
#include "shell/resultswin.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "shell/windowcmds.h"

namespace dorir::shell {

using winsys::Rect;

// ---- the About box --------------------------------------------------------------------------------

std::string about_text() {
    return "Dorir " + prver(DORIR_VERNUM) + " for DorirWX\n" + "Born " + borndate + "\n" +
           "Copyright the Dorir developers";
}

// Without an application there is no window and root() is null, so nothing is shown. The panel is
// a local, so its window closes on return, whichever of OK, Return, Escape or the close box ended
// the run.
void run_about_box() {
    PanelWindow p("about", "About DorirWX", 360, 150);
    if (!p.root()) return;
    p.add(nullptr, ControlKind::textbox, {20, 20, 320, 70}, "version", about_text());
    p.button({260, 110, 80, 28}, "close", "OK", [&p] { p.stop(1); }, winsys::Key::ret);
    p.runModal(0);
}

// ---- the notes model ----------------------------------------------------------------------------------

int notes_max(const std::string& owner) {
    // The count is the number the text begins with: "12" and "12 x" both give 12, while "x12",
    // "-1" and "10000" give 0. So 0 can also stand for an unusable count, which add_note has to
    // tell apart.
    char b[64];
    charloadshort(owner.c_str(), "note0", b, sizeof b);
    char* end = nullptr;
    long n = std::strtol(b, &end, 10);
    if (!b[0] || end == b || n < 0 || n >= 10000) return 0;
    return static_cast<int>(n);
}

std::string note_text(const std::string& owner, int n) {
    std::vector<char> b(CHARLEN);
    charload(owner.c_str(), ("note" + std::to_string(n)).c_str(), b);
    return b.data();
}

// The search resumes after the four characters matched, and both spaces belong to the match. "a TS
// b" becomes "a DATE TIME b", but in "x TS TS y" the second TS stays, its leading space being used
// up, and so does a TS at the very start or end of the text.
std::string expand_time_stamps(const std::string& text, const std::string& date, const std::string& time) {
    const std::string with = " " + date + " " + time + " ";
    std::string out;
    size_t a = 0;
    for (size_t p; (p = text.find(" TS ", a)) != std::string::npos; a = p + 4) out += text.substr(a, p - a) + with;
    return out + text.substr(a);
}

std::string expand_time_stamps(const std::string& text) {
    // The clock is read once, so each stamp in one text carries the same date and time.
    char d[16], t[16];
    gettimeordate(d, 0);
    gettimeordate(t, 1);
    return expand_time_stamps(text, d, t);
}

// The dialog keeps the notes' characteristics itself (the system has no notes command to run),
// and says in the results what it added, changed or dropped.
int add_note(const std::string& owner, const std::string& text) {
    if (text.empty()) return 0;
    char b[64];
    // The raw text is read beside notes_max, whose 0 is ambiguous: with "" or "0" the new note
    // becomes note1, with "abc" nothing is written.
    charloadshort(owner.c_str(), "note0", b, sizeof b);
    const int n = notes_max(owner);
    // A count that is no count of notes (not a number, 10000 or more) is not written over, nor
    // the notes it stands for; nor is a note added past the last number.
    if ((b[0] && n == 0 && std::strcmp(b, "0") != 0) || n >= 9999) return 0;
    // The text goes in before the count, so the count does not cover a note that failed to be
    // stored. If the count then cannot be written, the text is emptied again.
    if (charsave(owner.c_str(), ("note" + std::to_string(n + 1)).c_str(), text.c_str())) return 0;
    if (charsave(owner.c_str(), "note0", std::to_string(n + 1).c_str())) {
        (void)charsave(owner.c_str(), ("note" + std::to_string(n + 1)).c_str(), "");
        return 0;
    }
    return n + 1;
}

// note0 is left alone, so later notes keep their numbers: after dropping 2 of 3 the count is still
// 3 and the next note added is 4. A second drop of the same note finds no text and gives false.
bool drop_note(const std::string& owner, int n) {
    if (n < 1 || n > notes_max(owner) || note_text(owner, n).empty()) return false;
    return charsave(owner.c_str(), ("note" + std::to_string(n)).c_str(), "") == 0;
}

// ---- the notes dialog -----------------------------------------------------------------------------------

namespace {

// A line about what the dialog did to the notes, shown in the results.
void say_note(const std::string& line) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21(line.c_str());
    newline();
    spoutflush();
}

// The list's row r stands for note r + 1 throughout. The characteristics are the only store: each
// change is written there first and the list is then rebuilt from them by reload.
class NotesDialog {
public:
    // Index 0 means the dataset; variable indexes start at 1, so index 1 is varlist[0].
    explicit NotesDialog(int index)
        : vidx(index), owner(index == 0 ? std::string("_dta") : std::string(varlist[index - 1])),
          p("notes",
            index == 0 ? std::string("Define notes for Data") : "Define notes for variable '" + owner + "'", 520,
            300) {
        // Without a window the controls stay null and no handler is set; run() then returns at
        // once, since runModal has nothing to run.
        if (!p.root()) return;
        view = p.add(nullptr, ControlKind::listbox, {20, 20, 480, 180}, "view");
        edit = p.add(nullptr, ControlKind::edit, {20, 210, 480, 24}, "edit");
        add = p.add(nullptr, ControlKind::pushbutton, {20, 250, 80, 28}, "add", "Add");
        remove = p.add(nullptr, ControlKind::pushbutton, {110, 250, 80, 28}, "remove", "Drop");
        Control* close = p.add(nullptr, ControlKind::pushbutton, {420, 250, 80, 28}, "close", "Close");
        close->onAction = [this] {
            leaveField();
            p.stop(1);
        };
        // Leaving the field for another control (Tab, a click) ends its editing as Return does,
        // and so does the close box: what the user typed is kept.
        edit->onFocus = [this] { editing = true; };
        for (Control* c : {view, add, remove, close}) c->onFocus = [this] { leaveField(); };
        p.onCloseBox = [this] {
            leaveField();
            p.stop(0);
        };
        view->onAction = [this] { selectionChanged(); };
        add->onAction = [this] { addAction(); };
        remove->onAction = [this] { dropAction(); };
        // Return ends the editing of the field.
        edit->onKey = [this](const winsys::KeyEvent& k) {
            if (k.key != winsys::Key::ret && k.key != winsys::Key::enter) return false;
            textDidEndEditing();
            return true;
        };
        // The rows must be there before the selection is looked at. With no row selected, the
        // field and the Drop button start disabled.
        reload();
        selectionChanged();
    }
    void run() { p.runModal(0); }

private:
    int vidx;
    // Must stay declared before p: members are initialised in this order, and p's title is built
    // from owner.
    std::string owner;
    PanelWindow p;
    Control *view = nullptr, *edit = nullptr, *add = nullptr, *remove = nullptr;
    // True from Add until the field's editing ends; meanwhile the list has one extra last row for
    // the note not yet stored.
    bool adding = false;
    bool editing = false;   // the field took the keyboard and has not been left since

    // The flag is cleared before the editing is ended, so a click that both moves the focus to
    // Close and runs its action stores the text once.
    void leaveField() {
        if (!editing) return;
        editing = false;
        textDidEndEditing();
    }

    void reload() {
        const int n = notes_max(owner);
        std::vector<std::string> rows;
        for (int r = 0; r < n + (adding ? 1 : 0); r++) {
            std::string t = r < n ? note_text(owner, r + 1) : "";
            char idx[16] = "";
            // A dropped note has no text and shows as a blank row, which keeps the rows in step
            // with the note numbers. The number is padded to at least four characters: "7" gets
            // three spaces, "1234" gets one.
            if (!t.empty() || adding) std::snprintf(idx, sizeof idx, "%d", r + 1);
            std::string row = idx;
            row.resize(std::max<size_t>(row.size() + 1, 4), ' ');
            rows.push_back(row + t);
        }
        std::vector<int> sel = view->selected();
        view->setItems(rows);
        // A selected row may be gone after the rebuild: with 3 notes, an abandoned new note was
        // row 3, and only rows 0 to 2 remain.
        sel.erase(std::remove_if(sel.begin(), sel.end(), [&](int r) { return r >= static_cast<int>(rows.size()); }),
                  sel.end());
        view->setSelected(sel);
    }
    int selectedRow() const { return view->firstSelected(); }
    void selectionChanged() {
        const int r = selectedRow();
        if (r < 0) {
            edit->setText("");
            edit->setEnabled(false);
        } else {
            // A row past the last note is the one being added, so its field starts empty.
            edit->setText(r < notes_max(owner) ? note_text(owner, r + 1) : "");
            edit->setEnabled(true);
        }
        if (!adding) remove->setEnabled(r >= 0);
    }
    void addAction() {
        // Set before reload, which adds the extra row only while adding is true; that row, the
        // last, is then selected.
        adding = true;
        add->setEnabled(false);
        remove->setEnabled(false);
        reload();
        view->setSelected({static_cast<int>(view->items().size()) - 1});
        selectionChanged();
        edit->focus();
    }
    void textDidEndEditing() {
        const int r = selectedRow();
        if (adding) {
            // Cleared before reload so that the extra row goes away, whether the new note was
            // stored, refused or left empty.
            adding = false;
            add->setEnabled(true);
            remove->setEnabled(true);
            if (edit->text().empty()) {
                reload();
                return;
            }
            edit->setText(expand_time_stamps(edit->text()));
            const int n = add_note(owner, edit->text());
            if (n == 0) {
                if (winsys::App* a = winsys::app()) a->beep();
            } else {
                say_note("- note " + std::to_string(n) + " for '" + owner + "' added: \"" + edit->text() + "\"");
            }
            reload();
            view->focus();
            return;
        }
        // Emptying the field does not drop a note; the stored text stays.
        if (r < 0 || edit->text().empty()) return;
        edit->setText(expand_time_stamps(edit->text()));
        const std::string t = edit->text();
        // After Return the field still counts as being edited, so a focus change to the list can
        // lead back here through leaveField. The text then equals the stored one and is neither
        // written nor reported twice.
        if (t == note_text(owner, r + 1)) return;
        if (charsave(owner.c_str(), ("note" + std::to_string(r + 1)).c_str(), t.c_str())) return;
        reload();
        view->focus();
        say_note("- note " + std::to_string(r + 1) + " for '" + owner + "' modified to \"" + t + "\"");
    }
    void dropAction() {
        const int r = selectedRow();
        if (r < 0) return;
        winsys::App* a = winsys::app();
        if (!a) return;
        winsys::AlertSpec s;
        s.style = winsys::AlertStyle::critical;
        s.message = "Are you sure you want to drop note " + std::to_string(r + 1) + "?";
        s.buttons = {"Drop Note", "Cancel"};
        // Button 0 is "Drop Note", the first in the list above; any other answer keeps the note.
        if (a->runAlert(s).button != 0) return;
        if (drop_note(owner, r + 1)) say_note("- note " + std::to_string(r + 1) + " for '" + owner + "' dropped");
        reload();
        selectionChanged();
    }
};

}  // namespace

int run_notes_dialog(int index) {
    if (index < 0 || index > i_nvar) return 0;
    ResultsWindowController::queueRefresh();
    {
        // The block ends the dialog's life, and so closes its window, before the Command window is
        // shown.
        NotesDialog d(index);
        d.run();
    }
    show_command_window(1);
    ResultsWindowController::queueRefresh();
    return 0;
}

int notes_dlg() {
    if (i_nvar == 0) return error(RC_NOTFOUND);
    return run_notes_dialog(0);
}

}  // namespace dorir::shell
