// The data editor's window: the grid of the editor's columns over the observations shown, the
// entry field that edits the cursor's cell, and the buttons; run modally inside the edit or
// browse command until it closes. Every change goes through the editor's operations
// (shell/dataed.h). Under a -q session of the headless backend the window's loop reads the
// `_headless` lines of standard input itself; its own words are click, type, key and dump on
// the window named dataeditor.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/data/dataset.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/kernel/stedit.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "shell/appglue.h"
#include "shell/dataed.h"
#include "shell/hlwords.h"
#include "winsys/headless/headless.h"
#include "winsys/winsys.h"

namespace dorir::shell {

namespace {

constexpr const char* EDIT_TITLE = "Data Editor";
constexpr const char* BROWSE_TITLE = "Browse";

// The open editor (one at a time).
struct gridstatedf {
    winsys::Window* win = nullptr;
    bool editable = false;
    bool filtered = false;
    std::vector<int> rows;  // observations shown, in order
    int row = 1, col = 1;   // cursor: shown row and column, 1-based
    std::string entry;      // the entry field's text
    bool selected = false;  // the entry's whole text is selected: typing replaces it
    bool changed = false;   // data changed since the last Preserve
    bool closing = false;
};
gridstatedf* grid = nullptr;

void release() { grid = nullptr; }
const resetter reset_here({}, release);

void say(const std::string& l) {
    spout21(l.c_str());
    newline();
}

int fail(const std::string& text) { return errret((text + "\n").c_str(), 198); }

int ncols() { return static_cast<int>(edit_columns().size()); }

// The variable of a column, or 0 for an empty column.
int colvar(int col) { return col >= 1 && col <= ncols() ? edit_columns()[static_cast<size_t>(col - 1)] : 0; }

// The observation of a shown row; past the last shown row, the observation after the last one.
int rowobs(int row) {
    if (row >= 1 && row <= static_cast<int>(grid->rows.size())) return grid->rows[static_cast<size_t>(row - 1)];
    return nobs + 1;
}

void all_rows() {
    grid->rows.clear();
    for (int j = 1; j <= nobs; j++) grid->rows.push_back(j);
}

// The cell as the grid draws it: the value in its display format (leading blanks removed), the
// string as it is.
std::string shown(int var, int obs) {
    if (var < 1 || obs > nobs) return "";
    if (is_strtype(typlist[var - 1])) return edit_cell_text(var, obs);
    std::string s = sreforms(fmtlist[var - 1], dorir_data(var, obs));
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b);
}

void load_entry() {
    grid->entry = edit_cell_text(colvar(grid->col), rowobs(grid->row));
    grid->selected = true;
}

// After an operation: the rows follow a change of the number of observations.
void post_edit(int flags, int obs) {
    if (flags & CH_FAILED || flags == 0) return;
    grid->changed = true;
    if (flags & CH_NOBS) {
        if (grid->filtered) {
            if (std::find(grid->rows.begin(), grid->rows.end(), obs) == grid->rows.end() && obs <= nobs)
                grid->rows.push_back(obs);
        } else {
            all_rows();
        }
    }
}

void commit() {
    if (!grid->editable) return;
    const int obs = rowobs(grid->row);
    std::string old = edit_cell_text(colvar(grid->col), obs);
    std::string text = grid->entry;
    post_edit(edit_field(grid->col, obs, old, text), obs);
    load_entry();
}

void move_to(int row, int col) {
    grid->row = std::max(1, row);
    grid->col = std::max(1, col);
    load_entry();
}

// The close question when the data were preserved and changed since; true when the window
// may close.
bool may_close(bool at_end) {
    if (!edit_preserved() || !grid->changed) return true;
    winsys::AlertSpec spec;
    spec.message = "Do you want to accept the changes you made to your data?";
    spec.info = "Click Accept Changes to accept changes to data and exit editor.\n\nClick Don't Exit to continue "
                "working in editor.\n\nClick Discard Changes to discard changes to data and exit editor.";
    spec.buttons = {"Accept Changes", "Don't Exit", "Discard Changes"};
    spec.escape = 1;
    int b = winsys::app()->runAlert(spec).button;
    if (b == 1 && !at_end) return false;
    if (b == 2) edit_restore();
    return true;
}

void close_editor(bool at_end) {
    if (grid && grid->win && may_close(at_end)) grid->closing = true;
}

// ---- the driver words of the window ----------------------------------------------------------

std::string next_word() { return gettok(prsestd); }

std::string rest() { return rest_of_line(); }

// "cell(R,C)" and kin: the name and up to four numbers.
bool target(const std::string& t, std::string* name, std::vector<int>* n) {
    size_t o = t.find('(');
    *name = t.substr(0, o);
    n->clear();
    if (o == std::string::npos) return true;
    if (t.back() != ')') return false;
    std::string in = t.substr(o + 1, t.size() - o - 2);
    for (size_t p = 0; p <= in.size();) {
        size_t q = in.find(',', p);
        if (q == std::string::npos) q = in.size();
        n->push_back(std::atoi(in.substr(p, q - p).c_str()));
        p = q + 1;
    }
    return true;
}

bool button_on(const std::string& b) {
    if (b == "Preserve" || b == "Delete") return grid->editable;
    return b == "Restore" || b == "Sort" || b == "Hide";
}

int word_click() {
    std::string win = next_word(), t = rest();
    if (win != "dataeditor") return fail("_headless: no window " + win);
    if (!t.empty() && t.front() == '"' && t.back() == '"' && t.size() >= 2) t = t.substr(1, t.size() - 2);
    std::string name;
    std::vector<int> n;
    if (!target(t, &name, &n)) return fail("_headless: bad target " + t);
    if (name == "cell" && n.size() == 2) {
        move_to(n[0], n[1]);
        return 0;
    }
    if (name == "entry") return 0;
    if (!button_on(name)) return fail("_headless: " + name + " is off");
    if (name == "Preserve") {
        if (edit_preserve() == 0) grid->changed = false;
    } else if (name == "Restore") {
        if (edit_restore()) {
            grid->changed = false;
            if (!grid->filtered) all_rows();
        }
    } else if (name == "Sort") {
        if (edit_sort(grid->col) && !grid->filtered) grid->changed = true;
    } else {
        return fail("_headless: no control " + name);
    }
    load_entry();
    return 0;
}

int word_type() {
    std::string t = rest();
    if (!grid->editable) return 0;
    if (grid->selected) grid->entry.clear();
    grid->entry += t;
    grid->selected = false;
    return 0;
}

int word_key() {
    for (std::string k; !(k = next_word()).empty();) {
        if (k == "return" || k == "shift-return") {
            commit();
            move_to(grid->row + (k == "return" ? 1 : -1), grid->col);
        } else if (k == "tab" || k == "backtab") {
            commit();
            move_to(grid->row, grid->col + (k == "tab" ? 1 : -1));
        } else if (k == "up" || k == "down") {
            move_to(grid->row + (k == "down" ? 1 : -1), grid->col);
        } else if (k == "escape") {
            load_entry();
        } else if (k == "backspace") {
            if (grid->editable && grid->selected) grid->entry.clear();
            else if (grid->editable && !grid->entry.empty()) grid->entry.pop_back();
            grid->selected = false;
        } else {
            return fail("_headless: unknown key " + k);
        }
    }
    return 0;
}

int word_dump() {
    std::string win = next_word();
    if (win != "dataeditor") return fail("_headless: no window " + win);
    winsys::Rect r = grid->win->frame();
    char b[200];
    std::snprintf(b, sizeof b, "window \"%s\" %g %g", grid->win->title().c_str(), r.w, r.h);
    say(b);
    say("ctl entry field" + std::string(grid->editable ? "" : " off") + " = \"" + grid->entry + "\"");
    for (const char* name : {"Preserve", "Restore", "Sort", "Hide", "Delete"})
        say(std::string("ctl ") + name + " button" + (button_on(name) ? "" : " off"));
    std::string head = "|     ";
    for (int c = 1; c <= ncols(); c++) head += std::string(" | ") + var_name(colvar(c));
    say(head);
    for (size_t i = 0; i < grid->rows.size(); i++) {
        int obs = grid->rows[i];
        std::snprintf(b, sizeof b, "| %4d", obs);
        std::string l = b;
        for (int c = 1; c <= ncols(); c++) l += " | " + shown(colvar(c), obs);
        say(l);
    }
    return 0;
}

// A line of the session's input while the editor runs: only `_headless` lines count.
void run_line(const std::string& line) {
    size_t b = line.find_first_not_of(' ');
    if (b == std::string::npos || line.compare(b, 9, "_headless") != 0) return;
    const std::string args = line.substr(b + 9);
    tokstatedf saved;
    borrow_gettok(&saved);
    char savedcmd[sizeof cmd];
    std::memcpy(savedcmd, cmd, sizeof cmd);
    settok(args.c_str());
    std::string w = next_word();
    int rc = 0;
    if (w == "click") rc = word_click();
    else if (w == "type") rc = word_type();
    else if (w == "key") rc = word_key();
    else if (w == "dump") rc = word_dump();
    else if (w == "close") {
        std::string t = rest();
        if (t == "dataeditor" || t == "\"" + grid->win->title() + "\"" || t == grid->win->title()) close_editor(false);
        else rc = fail("_headless: no window " + t);
    } else {
        std::strcpy(cmd, "_headless");
        settok(args.c_str());
        winsys::headless_command(&rc);
    }
    std::memcpy(cmd, savedcmd, sizeof cmd);
    return_gettok(&saved);
    if (rc) say("r(" + std::to_string(rc) + ");");
}

int run_editor(int editable, int /*label*/, const std::vector<int>& cols, const std::vector<int>& rows, bool filtered) {
    winsys::App* a = winsys::app();
    if (!a) return fail("the data editor needs the window program");
    if (grid) return 0;
    gridstatedf g;
    g.editable = editable != 0;
    g.filtered = filtered;
    g.rows = rows;
    edit_init(!editable ? ESW_BROWSE : (nobs == 0 || nvar == 0) ? ESW_SILENT : ESW_EDITING, cols);
    const winsys::Rect first = a->screens().empty() ? winsys::Rect{0, 0, 1024, 768} : a->screens().front();
    g.win = a->createWindow(editable ? EDIT_TITLE : BROWSE_TITLE, winsys::WindowKind::document,
                            {first.x + (first.w - 600) / 2, first.y + (first.h - 400) / 2, 600, 400});
    g.win->willClose = [] {
        if (grid) grid->win = nullptr;
    };
    grid = &g;
    load_entry();
    {
        keep st(sstate, 1);
        g.win->show();
        while (!g.closing && g.win) {
            if (winsys::headless_app()) {
                std::string line;
                if (!headless_next_line(line)) {
                    close_editor(true);
                    break;
                }
                run_line(line);
            } else {
                a->pumpOnce(100);
            }
        }
    }
    if (g.win) g.win->close();
    edit_close();
    grid = nullptr;
    return 0;
}

const bool hook_set = [] {
    stedit_hook = run_editor;
    return true;
}();

}  // namespace

}  // namespace dorir::shell
