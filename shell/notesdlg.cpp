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

void run_about_box() {
    PanelWindow p("about", "About DorirWX", 360, 150);
    if (!p.root()) return;
    p.add(nullptr, ControlKind::textbox, {20, 20, 320, 70}, "version", about_text());
    Control* ok = p.add(nullptr, ControlKind::pushbutton, {260, 110, 80, 28}, "close", "OK");
    ok->onAction = [&p] { p.stop(1); };
    ok->setKeyEquivalent(winsys::Key::ret);
    p.runModal(0);
}

// ---- the notes model ----------------------------------------------------------------------------------

int notes_max(const std::string& owner) {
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

std::string expand_time_stamps(const std::string& text, const std::string& date, const std::string& time) {
    const std::string with = " " + date + " " + time + " ";
    std::string out;
    size_t a = 0;
    for (size_t p; (p = text.find(" TS ", a)) != std::string::npos; a = p + 4) out += text.substr(a, p - a) + with;
    return out + text.substr(a);
}

std::string expand_time_stamps(const std::string& text) {
    char d[16], t[16];
    gettimeordate(d, 0);
    gettimeordate(t, 1);
    return expand_time_stamps(text, d, t);
}

// ---- the notes dialog -----------------------------------------------------------------------------------

namespace {

// Runs a notes command at once, inside the dialog: the line is shown in the results, then
// dispatched; its code is not reported. The command line and word of the command that opened
// the dialog are put back afterwards.
int notes_output_cmd(const std::string& line) {
    std::string kept(console);
    char keptcmd[sizeof cmd];
    std::memcpy(keptcmd, cmd, sizeof cmd);
    tokguard ts;
    copyz(console, static_cast<size_t>(conslen), line.c_str());
    settok(console);
    take_cmd_word();
    {
        keep lev(c_outlev, u8{1});
        spout21(console);
        newline();
    }
    int rc = cmdguard(selreq);
    nvar = i_nvar;
    spoutflush();
    ts.restore();
    copyz(console, static_cast<size_t>(conslen), kept.c_str());
    std::memcpy(cmd, keptcmd, sizeof cmd);
    return rc;
}

class NotesDialog {
public:
    explicit NotesDialog(int index)
        : vidx(index), owner(index == 0 ? std::string("_dta") : std::string(varlist[index - 1])),
          p("notes",
            index == 0 ? std::string("Define notes for Data") : "Define notes for variable '" + owner + "'", 520,
            300) {
        if (!p.root()) return;
        view = p.add(nullptr, ControlKind::listbox, {20, 20, 480, 180}, "view");
        edit = p.add(nullptr, ControlKind::edit, {20, 210, 480, 24}, "edit");
        add = p.add(nullptr, ControlKind::pushbutton, {20, 250, 80, 28}, "add", "Add");
        remove = p.add(nullptr, ControlKind::pushbutton, {110, 250, 80, 28}, "remove", "Drop");
        p.add(nullptr, ControlKind::pushbutton, {420, 250, 80, 28}, "close", "Close")->onAction = [this] { p.stop(1); };
        view->onAction = [this] { selectionChanged(); };
        add->onAction = [this] { addAction(); };
        remove->onAction = [this] { dropAction(); };
        // Return ends the editing of the field.
        edit->onKey = [this](const winsys::KeyEvent& k) {
            if (k.key != winsys::Key::ret && k.key != winsys::Key::enter) return false;
            textDidEndEditing();
            return true;
        };
        reload();
        selectionChanged();
    }
    void run() { p.runModal(0); }

private:
    int vidx;
    std::string owner;
    PanelWindow p;
    Control *view = nullptr, *edit = nullptr, *add = nullptr, *remove = nullptr;
    bool adding = false;

    void reload() {
        const int n = notes_max(owner);
        std::vector<std::string> rows;
        for (int r = 0; r < n + (adding ? 1 : 0); r++) {
            std::string t = r < n ? note_text(owner, r + 1) : "";
            char idx[16] = "";
            if (!t.empty() || adding) std::snprintf(idx, sizeof idx, "%d", r + 1);
            std::string row = idx;
            row.resize(std::max<size_t>(row.size() + 1, 4), ' ');
            rows.push_back(row + t);
        }
        std::vector<int> sel = view->selected();
        view->setItems(rows);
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
            edit->setText(r < notes_max(owner) ? note_text(owner, r + 1) : "");
            edit->setEnabled(true);
        }
        if (!adding) remove->setEnabled(r >= 0);
    }
    void addAction() {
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
            adding = false;
            add->setEnabled(true);
            remove->setEnabled(true);
            if (edit->text().empty()) {
                reload();
                return;
            }
            edit->setText(expand_time_stamps(edit->text()));
            std::string line = "notes " + owner + ": ";
            line += edit->text().substr(0, static_cast<size_t>(std::max(0, conslen - 1 - static_cast<int>(line.size()))));
            notes_output_cmd(line);
            reload();
            view->focus();
            return;
        }
        if (r < 0 || edit->text().empty()) return;
        edit->setText(expand_time_stamps(edit->text()));
        const std::string t = edit->text();
        if (t == note_text(owner, r + 1)) return;
        charsave(owner.c_str(), ("note" + std::to_string(r + 1)).c_str(), t.c_str());
        reload();
        view->focus();
        keep lev(c_outlev, u8{1});
        spout21(("- note " + std::to_string(r + 1) + " for '" + owner + "' modified to \"" + t + "\"").c_str());
        newline();
        spoutflush();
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
        if (a->runAlert(s).button != 0) return;
        notes_output_cmd("notes drop " + owner + " in " + std::to_string(r + 1));
        reload();
        selectionChanged();
    }
};

}  // namespace

int run_notes_dialog(int index) {
    if (index < 0 || index > i_nvar) return 0;
    ResultsWindowController::queueRefresh();
    {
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
