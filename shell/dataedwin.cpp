// The data editor's window: a button bar (Preserve, Restore, Sort, move the column first or
// last, Hide, Delete), the caption and entry field of the cursor's cell, and the grid with its
// scroll bars, all drawn on one canvas; the floating variable-properties panel and the delete
// sheet as windows of controls; the contextual menu with its value-label submenus; copy and
// paste. It runs modally inside the edit or browse command until it closes. Every change goes
// through the editor's operations (shell/dataed.h); the grid's arithmetic is dataedgrid.cpp.
// Under a -q session of the headless backend the window's loop reads the `_headless` lines of
// standard input itself (its words are listed at run_line).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/base/textout.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/text/paste.h"
#include "engine/kernel/stedit.h"
#include "engine/kernel/wxhooks.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/dataed.h"
#include "shell/dataedgrid.h"
#include "shell/dataedprefs.h"
#include "shell/dataedwin.h"
#include "shell/guiprefs.h"
#include "shell/kvutil.h"
#include "shell/hlwords.h"
#include "shell/menuactions.h"
#include "shell/panelwin.h"
#include "shell/prefswin.h"
#include "shell/toolbar.h"
#include "shell/usermenu.h"
#include "winsys/controls.h"
#include "winsys/headless/headless.h"
#include "winsys/headless/hlapp.h"
#include "winsys/painter.h"
#include "winsys/shellui.h"
#include "winsys/winsys.h"

namespace dorir::shell {

namespace {

constexpr const char* EDIT_TITLE = "Data Editor";
constexpr const char* BROWSE_TITLE = "Browse";
constexpr const char* PROPS_TITLE = "Variable Properties";
constexpr const char* DELETE_TITLE = "Delete";
constexpr int GRID_TOP = DATAED_GRID_TOP;
constexpr int SCROLLER = 15;   // width of a scroll bar

// A button of the bar: its tag, title and place in the canvas.
struct barbutton {
    // The tag is the key shared by button_on, which says whether the button is live, and the
    // switch in on_mouse, which runs it. A tag that button_on doesn't know counts as off, so a new
    // button needs a case in both places.
    int tag;
    const char* title;
    winsys::Rect r;
};
// Drawing, hit testing, the click and dump words and dataed_button_point walk this one table, so a
// changed rectangle moves the picture and the press area together. The row ends at y = 28 (6 +
// 22), above the entry field, which starts at 34; taller buttons would run into it.
const barbutton bar[] = {
    {1, "Preserve", {8, 6, 72, 22}},  {2, "Restore", {84, 6, 68, 22}}, {3, "Sort", {156, 6, 48, 22}},
    {4, "<<", {208, 6, 32, 22}},      {5, ">>", {244, 6, 32, 22}},     {6, "Hide", {280, 6, 48, 22}},
    {7, "Delete", {332, 6, 60, 22}},
};

// Fields of the properties panel by tag.
enum : int { P_NAME = 2, P_LABEL = 3, P_FORMAT = 4 };

// The open editor (one at a time).
struct editordf {
    // Set to null by willClose, which also ends the loop in run_editor; code that can run after
    // the window has gone tests it first.
    winsys::Window* win = nullptr;
    winsys::Canvas* canvas = nullptr;
    editprojdf g;
    std::string entry;        // the entry field's text
    // While this is set, the first key typed, a backspace or pasted plain text clears the old text
    // first. load_entry sets it and each of those edits unsets it.
    bool entryall = true;     // the entry's whole text is selected: typing replaces it
    std::string caption;      // "name[obs] = "
    // close_editor only raises this flag; run_editor sees it at the next turn of its loop and
    // takes the windows down there, outside the callback that asked for the close.
    bool closing = false;
    // The focus: 0 the entry field, else the tag of a field of the properties panel.
    int focus = 0;
    // Layout saved with a preserve.
    editprojdf held;
    // The mouse: a press in the grid is being dragged; the timer of the autoscroll.
    bool dragging = false;
    // The timer's id, 0 while none runs. grid_down starts one only when this is 0, and grid_up
    // cancels it and sets it back to 0.
    int timer = 0;
    // A scroll bar's knob held by the mouse (1 vertical, 2 horizontal; 0 none), and where in
    // the knob it was taken.
    int knobdrag = 0;
    // Distance from the knob's start to the point pressed. The drag subtracts it from the mouse
    // position, so the knob doesn't jump to put its start under the pointer.
    double knobgrab = 0;
    // The last drag point, measured from the grid's corner. The timer repeats the drag step with
    // it, so the grid goes on scrolling while the mouse is held still.
    double lastx = 0, lasty = 0;
    // Starts far enough back that a first press at time 0 is no double click: 0 - (-1000) = 1000,
    // which is not under the 400 ms limit.
    long long lastdown = -1000;
    cellpos lastcell{-1, -1};
    // The properties panel and the delete sheet.
    winsys::Window* props = nullptr;
    // Owns the panel's controls. pfield, ppopup and the two enabling boxes only refer to controls
    // inside it, so none of them may be used once it is reset.
    std::unique_ptr<winsys::Control> proproot;
    // The panel's enabling boxes: all its controls, and the value-label pop-up with its title.
    std::unique_ptr<KVBox> propsBox, popupBox;
    // Indexed directly by the P_ tags 2 to 4; slots 0 and 1 stay null. Since no field has tag 0,
    // the value 0 is free to mean the entry field in focus.
    winsys::Control* pfield[5] = {};
    winsys::Control* ppopup = nullptr;
    winsys::Window* sheet = nullptr;
    std::unique_ptr<winsys::Control> sheetroot;
    // These point into sheetroot and are valid only while the sheet is open, so readers test
    // ed->sheet first.
    winsys::Control* radio[3] = {};
    // What OK will delete: 0 the variable, 1 the observation, 2 the observations that hold the
    // cursor cell's value.
    int choice = 0;
};
// Points at a local variable of run_editor and is null whenever no editor runs. Callbacks and the
// exported functions at the end test it before they use the editor's state, and run_editor must
// clear it before it returns.
editordf* ed = nullptr;

void release() { ed = nullptr; }
const resetter reset_here({}, release);

void say(const std::string& l) {
    spout21(l.c_str());
    newline();
}

// Adds the newline, reports the text with the syntax return code and hands that code back, so that
// a driver word can report and leave in one statement; run_line then prints the code.
int fail(const std::string& text) { return errret((text + "\n").c_str(), RC_SYNTAX); }

// Needs an open editor: ed is followed without a test, and so it is in the four cursor helpers
// below.
editprojdf& G() { return ed->g; }
int ncolumns() { return static_cast<int>(edit_columns().size()); }

// The cursor's absolute column and row, its observation and its variable (0 for none).
int curcol() { return edcurcol(G()); }
int currow() { return edcurrow(G()); }
int curobs() { return edobsof(G(), currow()); }
int curvar() { return edvarof(curcol()); }

// A selection that lies within one column doesn't count, so the properties panel and the variable
// menus stay usable for it. The two column ends are compared only when there is a selection.
bool multicol() { return G().selected != SEL_NONE && G().sel1var != G().sel2var; }

// Only marks the canvas as out of date; draw_window paints later from the state it then finds.
// Several calls during one operation are therefore harmless, and so is a call before the canvas
// exists.
void redraw() {
    if (ed && ed->canvas) ed->canvas->invalidate();
}

void set_changed(bool c) { G().changed = c; }

// The grid's metrics after the font changed.
void reset_font() {
    const dataedprefsdf pr = dataed_prefs();
    edsetfont(G(), pr.font, pr.size);
    edupproj(G(), 2);
    redraw();
}

// ---- the properties panel -------------------------------------------------------------------

void populate_properties();

// Refills the entry field, the caption and the properties panel from the cursor's cell, so
// whatever was typed and not committed is lost. The blank column (variable 0) and the blank row
// (observation above nobs) have no stored text and give an empty entry, because reading a cell
// there would go outside the data.
void load_entry() {
    const int var = curvar(), obs = curobs();
    ed->entry = var && obs <= nobs ? edit_cell_text(var, obs) : "";
    ed->entryall = true;
    char b[80];
    // For variable price and observation 3 the caption reads "price[3] = ". The name is shortened
    // to 12 characters, as the caption has only the space left of the entry field, which starts at
    // x = 170.
    std::snprintf(b, sizeof b, "%s[%d] = ", abvar(edvarname(G(), curcol()).c_str(), 12), obs);
    ed->caption = b;
    populate_properties();
}

// After an operation: what its change flags ask to be redrawn.
void post_edit(int flags, int oldnobs) {
    // A refused or empty operation leaves the grid as it was. Otherwise the steps go from the rows
    // to the widths to the projection, so that edupproj works on row counts and widths that are
    // already up to date. oldnobs must be the count read before the operation, since edaddnew gets
    // it to tell which observations are new.
    if (flags == 0 || (flags & CH_FAILED)) return;
    editprojdf& g = G();
    if (flags & CH_NOBS) edaddnew(g, oldnobs);
    else edrecount(g);
    if (flags & (CH_NAMES | CH_NEWVAR)) edupwidths(g);
    if (flags & CH_VALUE) set_changed(true);
    if (flags & (CH_NAMES | CH_NOBS | CH_NEWVAR)) {
        set_changed(true);
        g.lvar = edlvarofcol(g, curcol(), g.lvar);
        edupproj(g, 2);
    }
    redraw();
}

// Takes an absolute row and column, not a place on the screen. Key handlers pass r - 1 or c + 1
// without testing the edges and leave the range to edmoveto. Uncommitted text is dropped by the
// reload: the arrow keys come straight here, while tab and return call commit first.
void move_to(int r, int c) {
    edmoveto(G(), r, c);
    load_entry();
    redraw();
}

// Stores the entry's text into the cursor's cell; false when the cell refused it.
bool commit() {
    // The selection is cleared even when browsing. There commit then reports success without
    // storing anything, so that tab and return still move the cursor.
    edclearsel(G());
    if (!G().editable) return true;
    // Text beyond 243 bytes is cut off before it reaches the editor's operation.
    std::string text = ed->entry.substr(0, 243);
    const int obs = curobs(), var = curvar();
    const std::string old = var && obs <= nobs ? edit_cell_text(var, obs) : "";
    // Read before edit_field, because typing into the blank row can add an observation and
    // post_edit needs the count from before.
    const int n0 = nobs;
    const int flags = edit_field(curcol(), obs, old, text);
    post_edit(flags, n0);
    // An entry that changes nothing returns flags 0, which counts as success; only CH_FAILED holds
    // the cursor on the cell.
    return !(flags & CH_FAILED);
}

// ---- buttons --------------------------------------------------------------------------------

bool button_on(int tag) {
    // The one test of whether a button is live, used by the painting, the mouse, the click word
    // and the dump, so these can't disagree. The operations behind the buttons rely on it for
    // their preconditions, such as a real variable under the cursor.
    const editprojdf& g = G();
    const int v = curvar();
    // False on the blank row after the data: with 74 observations and the cursor on row 75, Sort
    // and Delete are off while Hide, which needs only a variable, stays on.
    const bool indata = curobs() >= 1 && curobs() <= nobs && currow() <= g.nrowsdata;
    switch (tag) {
    case 1: return g.editable;
    case 2: return g.didpreserve;
    case 3: return !g.filtered && indata && v;
    case 4: return v && curcol() > 1;
    case 5: return v && curcol() < ncolumns();
    case 6: return v != 0;
    case 7: return g.editable && v && indata;
    default: return false;
    }
}

void do_preserve() {
    editprojdf& g = G();
    // Nothing is recorded unless the preserve succeeded (0). The changed mark is cleared before
    // the grid is copied into held, so from here on it tells whether the data changed since this
    // preserve, which is what may_close asks.
    if (edit_preserve() == 0) {
        g.didpreserve = true;
        set_changed(false);
        ed->held = g;
    }
    redraw();
}

void do_restore() {
    // Any answer but button 0 leaves the data alone.
    if (bigalert(3, "Restore data as it was before the last Preserve?", nullptr, nullptr, nullptr) != 0) return;
    editprojdf& g = G();
    const int flags = edit_restore();
    if (flags) {
        // The cursor, the scroll position and the row list go back with the data: the present ones
        // may name observations or columns that the restored data doesn't have. The counts, widths
        // and projection are then worked out again from them.
        g.cur = ed->held.cur;
        g.lvar = g.olvar = ed->held.lvar;
        g.tobs = g.otobs = ed->held.tobs;
        g.rows = ed->held.rows;
        edrecount(g);
        edupwidths(g);
        edupproj(g, 0);
    }
    post_edit(flags, nobs);
    // Has to follow post_edit, which marks the data as changed for the very flags a restore
    // returns; after a restore there is nothing left to accept or discard.
    set_changed(false);
    load_entry();
    redraw();
}

void do_sort() {
    editprojdf& g = G();
    edclearsel(g);
    std::vector<int> order;
    int flags;
    {
        // The guard holds updata for this block alone, so whatever edit_sort does to it is undone
        // at the closing brace, before the grid is brought up to date.
        keep changed(updata);
        flags = edit_sort(curcol(), &order);
    }
    if (flags && g.filtered) {
        // A filtered grid lists observation numbers, which a sort makes stale. order[j] is the old
        // number of the observation now at j, counted from 1, and the loop turns this round: order
        // 3, 1, 2 gives newofold[3] = 1, newofold[1] = 2 and newofold[2] = 3.
        std::vector<int> newofold(order.size(), 0);
        for (size_t j = 1; j < order.size(); j++) newofold[static_cast<size_t>(order[j])] = static_cast<int>(j);
        edremap(g, newofold, nobs);
    }
    post_edit(flags, nobs);
    load_entry();
}

// Rearranges only the editor's own list of columns, which edit_columns hands out by reference.
// With columns 4, 7, 9 and the cursor on the second, first gives 7, 4, 9 and last gives 4, 9, 7.
// The dataset's order is touched only when the editor closes, through edit_order.
void move_column(bool first) {
    editprojdf& g = G();
    std::vector<int>& cols = edit_columns();
    const size_t c = static_cast<size_t>(curcol() - 1);
    // Covers the blank column and also column 0, since -1 turned into a size_t is larger than any
    // list.
    if (c >= cols.size()) return;
    const int v = cols[c];
    cols.erase(cols.begin() + static_cast<long>(c));
    if (first) cols.insert(cols.begin(), v);
    else cols.push_back(v);
    edupwidths(g);
    // The projection is refreshed on both sides of edfixup: before it, so that edfixup works from
    // the new widths, and after it, so that what it moved is projected too. do_hide, ok_delete and
    // do_paste follow the same order.
    edupproj(g, 2);
    edfixup(g, 1);
    edupproj(g, 2);
    load_entry();
    redraw();
}

void do_hide() {
    editprojdf& g = G();
    edclearsel(g);
    std::vector<int>& cols = edit_columns();
    const size_t c = static_cast<size_t>(curcol() - 1);
    if (c >= cols.size()) return;
    cols.erase(cols.begin() + static_cast<long>(c));
    // The list no longer covers all variables, so it can't serve as the order of the whole
    // dataset; clearing this keeps run_editor from calling edit_order on closing. Hiding removes
    // the column from the editor's list only, not the variable from the data.
    g.doorder = false;
    edupwidths(g);
    edupproj(g, 2);
    edfixup(g, 1);
    edupproj(g, 2);
    load_entry();
    redraw();
}

// ---- the delete sheet -----------------------------------------------------------------------

// The cell's value as the grid shows it, for the conditional delete's title and echo.
std::string value_text(int var, int obs) {
    // Strings are taken as stored; numbers go through the grid's own formatting.
    if (is_strtype(typlist[var - 1])) return edit_cell_text(var, obs);
    return edcelltext(G(), var, obs, nullptr);
}

// Titles for the three choices of the sheet, by the same numbers as editordf::choice. The third
// reads, for a numeric variable rep78 with the value 3 in 30 observations, "Delete all 30 obs.
// where rep78 == 3"; a string value is put in double quotes.
std::string delete_title(int k) {
    const int v = curvar(), obs = curobs();
    char b[400];
    if (k == 0) return "Delete variable " + edvarname(G(), curcol());
    if (k == 1) return "Delete observation " + std::to_string(obs);
    // Tested before typlist is indexed, and the reason shown here goes with the radio button that
    // open_sheet turns off under a filter. The index v - 1 below needs a real variable, which the
    // Delete button and menu item both demand.
    if (G().filtered) return "Conditional delete not available when data is filtered";
    const bool str = is_strtype(typlist[v - 1]);
    std::snprintf(b, sizeof b, "Delete all %d obs. where %s == %s%s%s", edit_count_to_del(curcol(), obs), var_name(v),
                  str ? "\"" : "", value_text(v, obs).c_str(), str ? "\"" : "");
    return b;
}

void close_sheet() {
    // May be called with no sheet open, as run_editor does on its way out.
    if (!ed->sheet) return;
    ed->sheetroot.reset();
    winsys::Window* w = ed->sheet;
    // The member is cleared before close() runs, so that a call arriving during the close finds no
    // sheet and returns.
    ed->sheet = nullptr;
    w->close();
}

void ok_delete() {
    editprojdf& g = G();
    const int k = ed->choice;
    close_sheet();
    edclearsel(g);
    const int obs = curobs(), col = curcol();
    int flags = 0;
    // Each branch gives its operation's flags; the two that remove observations also renumber the
    // grid's rows, after success only. In newofold the entry 0 means that the observation is gone.
    if (k == 1) {
        const int n0 = nobs;
        flags = edit_dropobs(obs);
        if (flags && !(flags & CH_FAILED)) {
            std::vector<int> newofold(static_cast<size_t>(n0) + 1, 0);
            // Observations before the deleted one keep their number and later ones move down by
            // one: deleting 3 of 5 gives 1, 2, 0, 3, 4.
            for (int j = 1; j <= n0; j++) newofold[static_cast<size_t>(j)] = j < obs ? j : j == obs ? 0 : j - 1;
            edremap(g, newofold, nobs);
        }
    } else if (k == 2) {
        // The marks must be taken before edit_dropall, as afterwards the observations to compare
        // are no longer there.
        std::vector<char> marks = edit_equal_marks(col, obs);
        const int n0 = nobs;
        // The echo names the value as stored (a number, not its label), so that it replays.
        flags = edit_dropall(col, obs, edit_value_text(curvar(), obs));
        if (flags && !(flags & CH_FAILED)) {
            std::vector<int> newofold(static_cast<size_t>(n0) + 1, 0);
            // k2 counts the observations that stay and so gives their new numbers: with 2 and 4
            // marked out of 5, the result is 1, 0, 2, 0, 3.
            for (int j = 1, k2 = 0; j <= n0; j++) newofold[static_cast<size_t>(j)] = marks[static_cast<size_t>(j)] ? 0 : ++k2;
            edremap(g, newofold, nobs);
        }
    } else {
        flags = edit_dropvar(col);
    }
    // After a deletion the cursor may stand beyond the last row or column, so counts, widths and
    // projection are rebuilt and edfixup runs before load_entry reads the cursor's cell.
    edrecount(g);
    edupwidths(g);
    edupproj(g, 2);
    edfixup(g, 1);
    edupproj(g, 2);
    post_edit(flags, nobs);
    load_entry();
    redraw();
}

void open_sheet() {
    winsys::App* a = winsys::app();
    if (ed->sheet || !a) return;
    editprojdf& g = G();
    // The first choice follows the selection. With nothing selected and no filter it is 2, the
    // matching observations; with a selection inside one observation it is 1; in the other cases,
    // including an unselected cell in filtered data, it is 0, the variable.
    ed->choice = g.selected == SEL_NONE && !g.filtered ? 2 : g.selected != SEL_NONE && g.sel1obs == g.sel2obs ? 1 : 0;
    const winsys::Rect f = ed->win->frame();
    ed->sheet = create_content_window(DELETE_TITLE, winsys::WindowKind::panel, {f.x + 50, f.y + 22, 420, 150});
    // close_sheet does the whole job, freeing the controls and clearing the pointer; false keeps
    // the window from closing a second time by itself.
    ed->sheet->shouldClose = [] {
        close_sheet();
        return false;
    };
    ed->sheetroot = winsys::createRootControl(ed->sheet);
    for (int k = 0; k < 3; k++) {
        winsys::Control* r = ed->sheetroot->add(winsys::ControlKind::radio, {20, 16 + 26.0 * k, 380, 20});
        r->setTitle(delete_title(k));
        r->setChecked(k == ed->choice);
        if (k == 2 && g.filtered) r->setEnabled(false);
        // k is captured by value, so each button keeps its own number after the loop. The handler
        // sets all three marks itself, which is what keeps just one chosen.
        r->onAction = [k] {
            ed->choice = k;
            for (int i = 0; i < 3; i++) ed->radio[i]->setChecked(i == k);
        };
        ed->radio[k] = r;
    }
    winsys::Control* ok = ed->sheetroot->add(winsys::ControlKind::pushbutton, {316, 110, 84, 24});
    ok->setTitle("OK");
    ok->onAction = ok_delete;
    ok->setKeyEquivalent(winsys::Key::ret);
    winsys::Control* cancel = ed->sheetroot->add(winsys::ControlKind::pushbutton, {224, 110, 84, 24});
    cancel->setTitle("Cancel");
    cancel->onAction = close_sheet;
    cancel->setKeyEquivalent(winsys::Key::escape);
    a->beginSheet(ed->sheet, ed->win);
}

// ---- the properties panel -------------------------------------------------------------------

std::vector<std::string> label_sets() {
    // Walks the value-label entries from a null start until dmnext returns null. The name buffer
    // is filled again at every step, so each name is copied into the vector at once.
    std::vector<std::string> out;
    char n[40];
    for (void* p = dmnext(nullptr, n, DM_VLABEL, nullptr); p; p = dmnext(p, n, DM_VLABEL, nullptr)) out.push_back(n);
    return out;
}

void populate_properties() {
    // Does nothing while the panel is absent or hidden, so load_entry can call it on every move of
    // the cursor. For the same reason show_properties shows the panel first and fills it
    // afterwards.
    if (!ed || !ed->props || !ed->props->visible()) return;
    const int v = curvar();
    const bool on = !multicol();
    ed->propsBox->setEnabled(on);
    // Several columns have no single name, label or format to show. The fields are emptied and
    // switched off, and apply_properties refuses to run in this state, since it would otherwise
    // write the empty texts to the cursor's variable.
    if (!on) {
        for (int t : {P_NAME, P_LABEL, P_FORMAT}) ed->pfield[t]->setText("");
        ed->popupBox->setEnabled(false);
        return;
    }
    ed->pfield[P_NAME]->setText(edvarname(G(), curcol()));
    const char* lab = v ? getvarlab(var_name(v)) : nullptr;
    ed->pfield[P_LABEL]->setText(lab ? lab : "");
    ed->pfield[P_FORMAT]->setText(v ? fmtlist[v - 1] : "");
    // Item 0 stands for no label, so a set's index is its place in the list plus one: with sets
    // origin and yesno, a variable labelled yesno selects item 2. apply_properties reads the index
    // by the same rule.
    std::vector<std::string> items{"<None>"};
    int sel = 0;
    for (const std::string& s : label_sets()) {
        items.push_back(s);
        if (v && s == lbllist[v - 1]) sel = static_cast<int>(items.size()) - 1;
    }
    ed->ppopup->setItems(items);
    ed->ppopup->setSelected({sel});
    // Browsing: the panel only shows.
    ed->propsBox->setEnabled(G().editable);
    // The pop-up lies inside the panel's box but has a narrower condition, for only numeric
    // variables take a value label here. It is therefore set after the outer box.
    ed->popupBox->setEnabled(G().editable && v && is_numtype(typlist[v - 1]));
}

void apply_properties() {
    // A panel that is off applies nothing: with several columns selected its fields are empty.
    if (!ed->propsBox->isEnabled() || multicol() || !G().editable) return;
    const int col = curcol(), v = curvar();
    const int n0 = nobs;
    int flags = 0;
    if (v && is_numtype(typlist[v - 1]) && ed->ppopup->enabled()) {
        const int s = ed->ppopup->firstSelected();
        // Item 0, "<None>", or no selection becomes an empty set name, the same value the
        // contextual menu passes for its own "<None>".
        const std::string set = s > 0 ? ed->ppopup->items()[static_cast<size_t>(s)] : "";
        flags |= edit_label_values(col, set);
    }
    // Reads a field's text, cut to 245 bytes.
    auto field = [](int t) { return ed->pfield[t]->text().substr(0, 245); };
    const std::string name = field(P_NAME), label = field(P_LABEL), fmt = field(P_FORMAT);
    flags |= edit_rename(col, name);
    flags |= edit_vlabel(col, label);
    flags |= edit_format(col, fmt);
    // One refused field must not hide the changes of the others, as post_edit returns at once on
    // CH_FAILED. If the rename fails and the label is taken, the label's flag stays and the grid
    // is refreshed.
    if (flags & CH_FAILED) flags &= ~CH_FAILED;
    if (flags) set_changed(true);
    post_edit(flags, n0);
    // Refills the panel from the dataset, so that a field whose change was refused shows the
    // stored value again.
    load_entry();
    redraw();
}

// The panel is built at the first request and afterwards only hidden and shown, so its controls
// and the pointers to them last until the editor ends.
void show_properties(bool show) {
    winsys::App* a = winsys::app();
    if (!a) return;
    if (!show) {
        if (ed->props) ed->props->hide();
        return;
    }
    if (!ed->props) {
        const winsys::Rect f = ed->win->frame();
        ed->props = create_content_window(PROPS_TITLE, winsys::WindowKind::floating, {f.x + f.w + 8, f.y, 300, 190});
        // The close box only hides the panel; false stops the window from really closing, which
        // would leave ed->props pointing at a closed window.
        ed->props->shouldClose = [] {
            ed->props->hide();
            return false;
        };
        ed->proproot = winsys::createRootControl(ed->props);
        winsys::Control* box = ed->proproot->add(winsys::ControlKind::container, {0, 0, 300, 190});
        const char* titles[] = {"", "", "Name", "Label", "Format"};
        for (int t : {P_NAME, P_LABEL, P_FORMAT}) {
            // The rows are 30 pixels apart and start from tag 2, which puts the titles at y = 12,
            // 42 and 72, just above the pop-up's box at 96.
            winsys::Control* s = box->add(winsys::ControlKind::statictext, {10, 12 + 30.0 * (t - 2), 76, 20});
            s->setTitle(titles[t]);
            ed->pfield[t] = box->add(winsys::ControlKind::edit, {90, 10 + 30.0 * (t - 2), 198, 22});
            // Return and Enter apply the panel. For other keys the handler returns false, and
            // key_panel then passes them on as ordinary editing.
            ed->pfield[t]->onKey = [](const winsys::KeyEvent& k) {
                if (k.key != winsys::Key::ret && k.key != winsys::Key::enter) return false;
                apply_properties();
                return true;
            };
        }
        // The pop-up and its title sit in a container of their own so that popupBox can switch
        // both off while the other fields stay on.
        winsys::Control* group = box->add(winsys::ControlKind::container, {0, 96, 300, 30});
        winsys::Control* s = group->add(winsys::ControlKind::statictext, {10, 6, 76, 20});
        s->setTitle("Value label");
        ed->ppopup = group->add(winsys::ControlKind::dropdownlist, {90, 4, 198, 22});
        winsys::Control* apply = box->add(winsys::ControlKind::pushbutton, {204, 150, 84, 24});
        apply->setTitle("Apply");
        apply->onAction = apply_properties;
        ed->propsBox = std::make_unique<KVBox>(box);
        ed->popupBox = std::make_unique<KVBox>(group);
    }
    ed->props->show();
    populate_properties();
}

// ---- the contextual menu --------------------------------------------------------------------

// The number inside the last pair of parentheses of a menu title.
std::string last_parens(const std::string& t) {
    // Searches from the end, so parentheses in the label's own text do no harm: "Low (est.) (3)"
    // gives "3". A title without a complete pair gives an empty string, on which the caller does
    // nothing.
    size_t c = t.rfind(')');
    if (c == std::string::npos) return "";
    size_t o = t.rfind('(', c);
    if (o == std::string::npos) return "";
    return t.substr(o + 1, c - o - 1);
}

void label_value_selected(const std::string& title, bool checked) {
    // The checked item is the value the cell already holds, so there is nothing to store.
    if (checked) return;
    // The value is taken back out of the title that context_menu built and goes through edit_field
    // as if it had been typed.
    std::string value = last_parens(title.substr(0, 32000));
    if (value.empty()) return;
    const int obs = curobs(), var = curvar();
    const std::string old = var && obs <= nobs ? edit_cell_text(var, obs) : "";
    const int n0 = nobs;
    post_edit(edit_field(curcol(), obs, old, value), n0);
    load_entry();
    redraw();
}

void hide_all_value_labels() {
    G().showlabels = !G().showlabels;
    redraw();
}

void do_copy();
bool do_paste();

winsys::MenuSpec context_menu() {
    using winsys::MenuItemSpec;
    // The menu is built afresh each time it is opened or a choose word is run, so its titles,
    // checks and enabled items match the cursor of that moment. The actions ask for the cursor
    // again when they run.
    const editprojdf& g = G();
    const int v = curvar(), obs = curobs();
    const bool indata = obs >= 1 && obs <= nobs && currow() <= g.nrowsdata;
    winsys::MenuSpec m;
    MenuItemSpec it;
    auto item = [](const std::string& title, bool on, std::function<void()> act) {
        MenuItemSpec i;
        i.title = title;
        i.enabled = on;
        i.action = std::move(act);
        return i;
    };
    auto sep = [] {
        MenuItemSpec i;
        i.separator = true;
        return i;
    };
    winsys::App* a = winsys::app();
    m.items.push_back(item("Copy", g.selected != SEL_NONE, do_copy));
    m.items.push_back(item("Paste", a && !a->clipboardText().empty(), [] { do_paste(); }));
    m.items.push_back(sep());
    // Variable.
    MenuItemSpec var = item("Variable", true, nullptr);
    var.has_submenu = true;
    const bool varon = !multicol() && indata && v;
    var.submenu.push_back(item("Properties…", varon, [] { show_properties(true); }));
    var.submenu.push_back(sep());
    var.submenu.push_back(item("Sort", varon, do_sort));
    var.submenu.push_back(item("Hide", varon, do_hide));
    var.submenu.push_back(item("Delete", varon && g.editable, open_sheet));
    m.items.push_back(var);
    m.items.push_back(sep());
    // Select Value from Value Label.
    MenuItemSpec sv = item("Select Value from Value Label", false, nullptr);
    sv.has_submenu = true;
    // The tests run from left to right, and v must be known to be nonzero before lbllist[v - 1] is
    // read. When any of them fails, the plain title stays, switched off and with an empty submenu.
    if (g.editable && !multicol() && indata && v && lbllist[v - 1][0]) {
        sv.title = std::string("Select Value from Value Label '") + lbllist[v - 1] + "'";
        // Even with a labelled variable the submenu is off while anything is selected, since the
        // value goes into the cursor's cell alone.
        sv.enabled = g.selected == SEL_NONE;
        // A variable can carry the name of a label set that isn't defined; the lookup then gives
        // null and the submenu stays empty.
        if (void* set = vlfind(lbllist[v - 1])) {
            const int n = vlnmappings(set);
            // Above 100 mappings a single disabled line takes the place of the list; exactly 100
            // are still listed in full.
            if (n > 100) {
                sv.submenu.push_back(item("<Unable to display all the values>", false, nullptr));
            } else {
                const double cell = is_numtype(typlist[v - 1]) ? dorir_data(v, obs) : misval;
                for (int i = 0; i < n; i++) {
                    double x;
                    std::string text;
                    vlgetmapping(set, i, &x, &text);
                    char b[64];
                    // A mapping of 1 to Low becomes the item "Low (1)". label_value_selected
                    // depends on this form, with the number in the last parentheses, so the two
                    // must change together.
                    std::snprintf(b, sizeof b, " (%.0f)", x);
                    MenuItemSpec e = item(text + b, true, nullptr);
                    e.checked = x == cell;
                    // Copied out for the action to keep, because e lives only for this turn of the
                    // loop while the action runs after the menu has been built.
                    const std::string title = e.title;
                    const bool checked = e.checked;
                    e.action = [title, checked] { label_value_selected(title, checked); };
                    sv.submenu.push_back(e);
                }
            }
        }
    }
    m.items.push_back(sv);
    // Assign Value Label to Variable.
    MenuItemSpec as = item("Assign Value Label to Variable", false, nullptr);
    as.has_submenu = true;
    if (g.editable && !multicol() && indata && v && is_numtype(typlist[v - 1])) {
        as.title = std::string("Assign Value Label to Variable '") + var_name(v) + "'";
        as.enabled = true;
        MenuItemSpec none = item("<None>", true, [] {
            post_edit(edit_label_values(curcol(), ""), nobs);
            redraw();
        });
        none.checked = !lbllist[v - 1][0];
        as.submenu.push_back(none);
        as.submenu.push_back(sep());
        for (const std::string& s : label_sets()) {
            MenuItemSpec e = item(s, true, [s] {
                post_edit(edit_label_values(curcol(), s), nobs);
                redraw();
            });
            e.checked = s == lbllist[v - 1];
            as.submenu.push_back(e);
        }
    }
    m.items.push_back(as);
    m.items.push_back(item("Define/Modify Value Labels…", true, [] {
        // The dialog word's command, as the kernel hands it to the shell.
        if (wxhooks.dbcmd) wxhooks.dbcmd("labeldefine_dlg");
        // The dialog may have added or removed label sets, so the panel's pop-up list is read
        // again.
        populate_properties();
        redraw();
    }));
    m.items.push_back(item(g.showlabels ? "Hide All Value Labels" : "Show All Value Labels", g.editable, hide_all_value_labels));
    m.items.push_back(sep());
    m.items.push_back(item("Preferences...", true, [] {
        run_window_preferences(2);
        // The preferences window can change the font and colours that the editor shares with it,
        // so the grid is measured again afterwards.
        reset_font();
    }));
    return m;
}

// ---- copy and paste -------------------------------------------------------------------------

void do_copy() {
    winsys::App* a = winsys::app();
    if (!a) return;
    if (G().selected == SEL_NONE) {
        // No selection: the entry field's text, as a text field copies. The clipboard takes
        // the text as it is shown (a byte that is no UTF-8 as its Latin-1 letter).
        if (!ed->entry.empty()) a->setClipboardText(shown_utf8(ed->entry.data(), ed->entry.size()));
        return;
    }
    // Rows end in a lone carriage return only when eolchar is exactly that; any other setting, a
    // two-character one included, gives a newline.
    std::string eol = eolchar[0] == '\r' && eolchar[1] == 0 ? "\r" : "\n";
    std::string t = edcopytext(G(), gPrefs.includeVarName, gPrefs.copyValueLabels, eol);
    // An empty result is taken to mean that the text could not be built, and the clipboard keeps
    // what it had.
    if (t.empty()) {
        bigalert(0, "The Clipboard will not accept the amount of data you are trying to copy!", nullptr, nullptr, nullptr);
        return;
    }
    a->setClipboardText(shown_utf8(t.data(), t.size()));
}

// The clipboard reader over the application's clipboard: a snapshot taken at open.
std::string board;
// Never passes the end of board, so board.size() - boardpos in clip_read can't wrap round.
size_t boardpos = 0;
int lastcol = 0;                 // the editor column the paste asked for last
editprojdf* pastegrid = nullptr; // the grid pasted into
// Called after each pasted field with the change flags and the old observation count. It is set
// only while dataed_paste_table runs the paste; paste_field tests it for that reason.
std::function<void(int, int)> pastepost;

// False for an empty clipboard. Reading from a copy means that the text can't change between the
// first read and the last, even if the application's clipboard does.
bool clip_open() {
    winsys::App* a = winsys::app();
    board = a ? a->clipboardText() : "";
    boardpos = 0;
    return !board.empty();
}
long clip_read(char* buf, long n) {
    // Gives at most what is left and takes a negative request as 0: with 10 bytes, position 8 and
    // n = 4 it copies 2, and the next call returns 0 for the end.
    const size_t k = std::min(static_cast<size_t>(std::max(0L, n)), board.size() - boardpos);
    std::memcpy(buf, board.data() + boardpos, k);
    boardpos += k;
    return static_cast<long>(k);
}
void clip_seek0() { boardpos = 0; }
void clip_close() {
    board.clear();
    boardpos = 0;
}
// Besides translating a column into its variable, it leaves the column in lastcol for paste_field,
// which is not told it in the editor's terms. A column without a variable is answered with -1, not
// with the 0 that edvarof gives.
int paste_svna(void*, int col) {
    lastcol = col;
    const int v = edvarof(col);
    return v ? v : -1;
}
int paste_sobsa(void*, int row) { return edobsof(*pastegrid, row); }
std::string paste_contents(int var, int obs) { return edit_cell_text(var, obs); }
void paste_field(void*, int, int obs, int* status, const char* text, const char* oldtext) {
    std::string t = text;
    // Kept for pastepost, since a field pasted below the data can add an observation.
    const int n0 = nobs;
    *status = 0;
    const int flags = paste_edit_field(lastcol, obs, status, oldtext, t);
    if (pastepost) pastepost(flags, n0);
}
// Empty, because the grid is already brought up to date field by field in paste_field.
void paste_post(void*, int) {}
void paste_alert(const char* text) { bigalert(1, text, nullptr, nullptr, nullptr); }

void release_paste() {
    board.clear();
    pastepost = nullptr;
}
const resetter reset_paste({boardpos, lastcol, pastegrid}, release_paste);

}  // namespace

int dataed_paste_table(editprojdf& g, int col, int row, std::function<void(int flags, int oldnobs)> post) {
    // The hooks and the target grid are held by guards, so the earlier values return on both ways
    // out, the early -1 included. They must be in place before bypass_insheet is called.
    keep<pastehooksdf> hooks(pastehooks, pastehooksdf{clip_open, clip_read, clip_seek0, clip_close, paste_svna, paste_sobsa,
                                                       paste_contents, paste_field, paste_post, paste_alert});
    keep<editprojdf*> grid(pastegrid, &g);
    // -1 tells the caller that the clipboard holds no table and nothing was pasted; do_paste then
    // treats it as plain text.
    if (!bypass_insheet()) return -1;
    // The names of the columns' variables before, so that renames by a names line are echoed.
    std::vector<std::pair<int, std::string>> before;
    // The names are copied as strings, because var_name gives the new name once the paste has
    // renamed a variable. The variable's number is kept with each one to find it again.
    for (int c = col; c <= ncolumns(); c++) before.push_back({edvarof(c), var_name(edvarof(c))});
    pastepost = std::move(post);
    clippaste_u(nullptr, col, row);
    pastepost = nullptr;
    keep lev(c_outlev, u8{LEV_TEXT});
    // Echoes a command for each column that was there before and now has another name, for example
    // "- rename var1 price", followed by its label if it has one. Variables the paste itself
    // created are not in the list and give no line.
    for (const auto& [v, old] : before)
        if (v >= 1 && v <= nvar && old != var_name(v)) {
            spout21(("- rename " + old + " " + var_name(v) + "\n").c_str());
            if (const char* l = getvarlab(var_name(v)); l && *l)
                spout21(("- label var " + std::string(var_name(v)) + " \"" + l + "\"\n").c_str());
        }
    spoutflush();
    return 0;
}

namespace {

bool do_paste() {
    editprojdf& g = G();
    // A paste starts from a single cell, the cursor's, and takes its size from the clipboard, so a
    // selection is refused with an explanation.
    if (g.selected != SEL_NONE) {
        bigalert(0, "You cannot paste into a selection!", "Please click on the top left cell of the area to which you wish to paste.",
                 nullptr, nullptr);
        return false;
    }
    if (!g.editable) return true;
    if (dataed_paste_table(g, curcol(), currow(), post_edit) < 0) {
        // No table: the text goes into the entry field as if typed.
        winsys::App* a = winsys::app();
        std::string t = a ? a->clipboardText() : "";
        // Follows the rule for typing: text that is wholly selected is replaced, otherwise the
        // clipboard is added at the end. Nothing is stored until the entry is committed.
        if (ed->entryall) ed->entry.clear();
        ed->entry += t;
        ed->entryall = false;
        redraw();
        return false;
    }
    edrecount(g);
    edupwidths(g);
    edupproj(g, 2);
    edfixup(g, 1);
    edupproj(g, 2);
    set_changed(true);
    load_entry();
    redraw();
    return true;
}

// ---- the close question ---------------------------------------------------------------------

// True when the window may close (at the end of input an unanswered question accepts).
bool may_close(bool at_end) {
    // No question is put when there is no preserved copy to go back to or nothing has changed
    // since it was made.
    if (!edit_preserved() || !G().changed) return true;
    winsys::AlertSpec spec;
    spec.message = "Do you want to accept the changes you made to your data?";
    spec.info = "Click Accept Changes to accept changes to data and exit editor.\n\nClick Don't Exit to continue "
                "working in editor.\n\nClick Discard Changes to discard changes to data and exit editor.";
    spec.buttons = {"Accept Changes", "Don't Exit", "Discard Changes"};
    // Button numbers follow the list above, so Escape answers "Don't Exit". At the end of input
    // that answer can't be honoured, as no later line could close the editor, and the changes are
    // kept.
    spec.escape = 1;
    int b = winsys::app()->runAlert(spec).button;
    if (b == 1 && !at_end) return false;
    if (b == 2) edit_restore();
    return true;
}

void close_editor(bool at_end) {
    // The window isn't closed here; the loop in run_editor ends on the flag and cleans up in
    // order.
    if (ed && ed->win && may_close(at_end)) ed->closing = true;
}

// ---- drawing the window ---------------------------------------------------------------------

winsys::Rect grid_rect() {
    // Falls back on the size of the first window when there is no canvas yet. The two scroll bars
    // are taken off the right and bottom edges: a canvas 600 wide leaves a grid of 585. The lower
    // limit of 1 keeps a tiny window from giving a negative size.
    const double W = ed->canvas ? ed->canvas->width() : 600, H = ed->canvas ? ed->canvas->height() : 378;
    return {0, GRID_TOP, std::max(1.0, W - SCROLLER), std::max(1.0, H - GRID_TOP - SCROLLER)};
}
winsys::Rect entry_rect() {
    const double W = ed->canvas ? ed->canvas->width() : 600;
    // Leaves a margin of 8 on the right: 600 wide gives 170 + 422 = 592. In a narrow window the
    // field stops shrinking at 40.
    return {170, 34, std::max(40.0, W - 178), 22};
}

// Copies the canvas size into the grid. Painting does it, but a click or a driver word may come
// before the next painting, so the code that maps points calls it as well.
void sync_size() {
    const winsys::Rect r = grid_rect();
    G().width = static_cast<int>(r.w);
    G().height = static_cast<int>(r.h);
}

void draw_button(winsys::Painter& p, const winsys::Rect& r, const std::string& title, bool on) {
    p.setColor(0.93, 0.93, 0.93);
    p.fillRect(r);
    p.setColor(0.6, 0.6, 0.6);
    p.setLineWidth(1);
    // The half-pixel shift puts the line of width 1 on the middle of the pixels, so the frame is
    // sharp instead of spread over two.
    p.rect({r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1});
    p.stroke();
    const double v = on ? 0 : 0.6;
    p.setColor(v, v, v);
    winsys::TextSize t = p.textSize(title);
    p.drawText(r.x + (r.w - t.width) / 2, r.y + (r.h - t.height) / 2, title);
}

// A scroll bar: its track beside or below the grid, and where its knob stands along it (from
// the track's start, with its length; the knob is at least 12 pixels long).
struct scrollerdf {
    winsys::Rect track;
    edscroll bar;
    double at = 0, len = 0;
};
scrollerdf scroller(bool vertical) {
    const winsys::Rect gr = grid_rect();
    scrollerdf s;
    s.track = vertical ? winsys::Rect{gr.x + gr.w, gr.y, SCROLLER, gr.h} : winsys::Rect{gr.x, gr.y + gr.h, gr.w, SCROLLER};
    s.bar = vertical ? edvbar(G()) : edhbar(G());
    const double track = vertical ? s.track.h : s.track.w;
    // With a track of 300 and a knob share of 0.02 the length would be 6 and is raised to 12. The
    // knob then travels over 300 - 12 = 288 pixels, so a value of 0.5 puts its start at 144.
    s.len = std::max(12.0, track * s.bar.knob);
    s.at = (track - s.len) * s.bar.value;
    return s;
}
// The knob's value for its start at pos along the track.
double knob_value(const scrollerdf& s, bool vertical, double pos) {
    const double track = vertical ? s.track.h : s.track.w;
    // The reverse of the placing in scroller: a start of 144 on a travel of 288 gives 0.5. The 1.0
    // avoids a division by zero when the knob fills its track, and the clamp covers a mouse
    // dragged past either end.
    return std::clamp(pos / std::max(1.0, track - s.len), 0.0, 1.0);
}

void draw_scroller(winsys::Painter& p, bool vertical) {
    const scrollerdf s = scroller(vertical);
    const winsys::Rect& r = s.track;
    p.setColor(0.95, 0.95, 0.95);
    p.fillRect(r);
    // A disabled bar shows its bare track, in line with on_mouse, which ignores presses on it.
    if (!s.bar.enabled) return;
    p.setColor(0.7, 0.7, 0.7);
    p.fillRect(vertical ? winsys::Rect{r.x + 3, r.y + s.at, r.w - 6, s.len} : winsys::Rect{r.x + s.at, r.y + 3, s.len, r.h - 6});
}

void draw_window(winsys::Painter& p) {
    if (!ed) return;
    sync_size();
    p.clear(0.91, 0.91, 0.91);
    p.setFont("Sans", 11);
    for (const barbutton& b : bar) draw_button(p, b.r, b.title, button_on(b.tag));
    p.setColor(0, 0, 0);
    p.drawText(8, 37, ed->caption);
    const winsys::Rect e = entry_rect();
    p.setColor(1, 1, 1);
    p.fillRect(e);
    p.setColor(0.6, 0.6, 0.6);
    p.rect({e.x + 0.5, e.y + 0.5, e.w - 1, e.h - 1});
    p.stroke();
    // The entry is drawn in the grid's font, and the font has to be set before the highlight
    // below, whose width is measured with it.
    p.setFont(G().fontname, G().fontsize);
    if (ed->entryall && !ed->entry.empty() && G().editable) {
        p.setColor(0.71, 0.84, 1.0);
        p.fillRect({e.x + 3, e.y + 3, p.textSize(ed->entry).width, e.h - 6});
    }
    p.setColor(G().editable ? 0 : 0.4, G().editable ? 0 : 0.4, G().editable ? 0 : 0.4);
    p.drawText(e.x + 3, e.y + 3, ed->entry);
    const winsys::Rect gr = grid_rect();
    p.save();
    // eddraw counts from the grid's own corner, as grid_down does with its mouse points. The save
    // and restore around it bring back canvas coordinates for the scroll bars.
    p.translate(gr.x, gr.y);
    const dataedprefsdf pr = dataed_prefs();
    eddraw(G(), p, pr.colstr, pr.collab);
    p.restore();
    draw_scroller(p, true);
    draw_scroller(p, false);
}

// ---- keys -----------------------------------------------------------------------------------

void key_entry(const winsys::KeyEvent& k) {
    using winsys::Key;
    editprojdf& g = G();
    // With no cursor on the grid, the first key only places it at the top left cell and has no
    // other effect.
    if (g.cur.col == -1) {
        g.cur = {1, 1};
        return;
    }
    const bool ctrl = (k.mods & winsys::MOD_CTRL) != 0, shift = (k.mods & winsys::MOD_SHIFT) != 0;
    // Taken before commit, which can change the projection; the moves below start from the cell
    // that was edited.
    const int r = currow(), c = curcol();
    switch (k.key) {
    case Key::tab:
    case Key::backtab:
    case Key::ret:
    case Key::enter: {
        // A refused entry keeps the cursor on its cell, with the text to mend.
        if (!commit()) {
            redraw();
            return;
        }
        if (k.key == Key::tab && !shift) {
            // At the last column Tab goes to the start of the next row, but only with two or more
            // observations. With none or one it steps into the blank column instead, so that a
            // first row can be typed from left to right.
            if (nobs > 1 && !edvarof(c + 1)) move_to(r + 1, 1);
            else move_to(r, c + 1);
        } else if (k.key == Key::backtab || k.key == Key::tab) {
            move_to(r, c - 1);
        } else {
            move_to(shift ? r - 1 : r + 1, c);
        }
        return;
    }
    case Key::escape: load_entry(); break;
    case Key::backspace:
        if (!g.editable) break;
        if (ed->entryall) ed->entry.clear();
        else if (!ed->entry.empty()) ed->entry.pop_back();
        ed->entryall = false;
        break;
    case Key::up: move_to(r - 1, c); return;
    case Key::down: move_to(r + 1, c); return;
    case Key::left: move_to(r, c - 1); return;
    case Key::right: move_to(r, c + 1); return;
    // Home and End: the first and the last column (the last one at the right edge, as many
    // before it as fit); with Ctrl also the first and the last row (the last one at the bottom).
    case Key::home: move_to(ctrl ? 1 : r, 1); return;
    case Key::end: move_to(ctrl ? std::max(1, g.nrowsdata) : r, std::max(1, ncolumns())); return;
    case Key::pgup:
    case Key::pgdn: {
        // Brings nrows up to date, which the size of the page depends on.
        edlayout(g);
        // Two rows of the old page stay in view: with 20 rows shown, a page moves by 18.
        const int step = std::max(1, g.nrows - 2);
        if (k.key == Key::pgup) {
            g.tobs = std::max(1, g.tobs - step);
            if (g.tobs == 1) g.cur.row = 1;
        } else {
            const int last = std::max(1, g.nrowsdata);
            g.tobs = std::min(last, g.tobs + step);
            // When the page reaches past the data, the cursor is put on the last row. With 74
            // rows, 20 shown and a top row of 40, the new top is 58; 58 + 19 = 77 is past the end,
            // so the cursor goes to 74 - 58 + 1 = 17 on the screen, which is row 74.
            if (g.tobs + g.nrows - 1 > last) g.cur.row = std::clamp(last - g.tobs + 1, 1, g.nrows);
        }
        g.otobs = g.tobs;
        edfixup(g, 0);
        edupproj(g, 0);
        load_entry();
        break;
    }
    default:
        // A backend may send the letter with the Ctrl flag or the control character itself, 3 for
        // Ctrl-C and 22 for Ctrl-V; both forms are taken.
        if (ctrl && (k.ch == 'c' || k.ch == 3)) {
            do_copy();
        } else if (ctrl && (k.ch == 'v' || k.ch == 22)) {
            do_paste();
        } else if (ctrl && (k.ch == '-' || k.ch == '+' || k.ch == '=')) {
            dataed_font_step(k.ch == '-' ? -1 : 1);
            reset_font();
        } else if (!k.text.empty() && g.editable && !ctrl) {
            if (ed->entryall) ed->entry.clear();
            ed->entry += k.text;
            ed->entryall = false;
        }
        break;
    }
    redraw();
}

void key_panel(const winsys::KeyEvent& k) {
    winsys::Control* f = ed->pfield[ed->focus];
    // Keys for a field that is switched off are swallowed; they don't fall through to the entry
    // field, which would change a cell unnoticed.
    if (!f || !f->enabled()) return;
    if (f->onKey && f->onKey(k)) return;
    f->userKey(k);
}

void on_key(const winsys::KeyEvent& k) {
    if (!ed) return;
    if (ed->focus) key_panel(k);
    else key_entry(k);
}

// ---- the mouse ------------------------------------------------------------------------------

void grid_down(double x, double y, int button, bool twice) {
    editprojdf& g = G();
    sync_size();
    // Only a left press drops the selection. Another button keeps it, so that the contextual
    // menu's Copy can still act on it.
    if (g.selected != SEL_NONE && button == 1) edclearsel(g);
    if (edmappoint(g, x, y)) {
        if (g.selected == SEL_NONE) edupproj(g, 2);
        load_entry();
    }
    ed->focus = 0;
    if (button != 1) return;
    if (twice) show_properties(true);
    ed->dragging = true;
    ed->lastx = x, ed->lasty = y;
    winsys::App* a = winsys::app();
    // Under the headless backend there is no timer: the drag words bring their own steps, and the
    // result doesn't depend on the clock.
    if (a && !ed->timer && !winsys::headless_app())
        ed->timer = a->addTimer(100, true, [] {
            if (!ed || !ed->dragging) return;
            // Clamping holds for this one step and returns to its former value at the end of the
            // callback.
            keep<bool> cl(G().clamp, true);
            if (eddragstep(G(), ed->lastx, ed->lasty)) load_entry();
            redraw();
        });
    redraw();
}

void grid_drag(double x, double y) {
    if (!ed->dragging) return;
    ed->lastx = x, ed->lasty = y;
    if (eddragstep(G(), x, y)) load_entry();
    redraw();
}

// Also called by run_editor at the end, while ed is still set, so that no timer outlives the
// editor if it closes in the middle of a drag.
void grid_up() {
    ed->dragging = false;
    G().clamp = false;
    if (ed->timer) {
        if (winsys::App* a = winsys::app()) a->cancelTimer(ed->timer);
        ed->timer = 0;
    }
}

void on_mouse(const winsys::MouseEvent& m) {
    if (!ed) return;
    const winsys::Rect gr = grid_rect();
    winsys::App* a = winsys::app();
    switch (m.kind) {
    case winsys::MouseKind::down: {
        // Places are tried from the top down: bar, entry field, scroll bars, then the grid. A
        // press on a button that is off is still used up here and goes no further.
        for (const barbutton& b : bar)
            if (m.x >= b.r.x && m.x < b.r.x + b.r.w && m.y >= b.r.y && m.y < b.r.y + b.r.h) {
                if (m.button == 1 && button_on(b.tag)) {
                    switch (b.tag) {
                    case 1: do_preserve(); break;
                    case 2: do_restore(); break;
                    case 3: do_sort(); break;
                    case 4: move_column(true); break;
                    case 5: move_column(false); break;
                    case 6: do_hide(); break;
                    case 7: open_sheet(); break;
                    }
                }
                redraw();
                return;
            }
        const winsys::Rect e = entry_rect();
        // The whole strip at this height counts, the caption included, so a click on the caption
        // also takes the focus back to the entry field.
        if (m.y >= e.y && m.y < e.y + e.h) {
            ed->focus = 0;
            return;
        }
        // A scroll bar: a press beside the knob pages, a press on the knob takes it, and the
        // drag that follows moves it.
        const bool vbar = m.x >= gr.x + gr.w && m.y >= gr.y && m.y < gr.y + gr.h;
        const bool hbar = m.y >= gr.y + gr.h && m.x < gr.x + gr.w;
        if (vbar || hbar) {
            const scrollerdf s = scroller(vbar);
            const double pos = vbar ? m.y - gr.y : m.x - gr.x;
            if (!s.bar.enabled || m.button != 1) return;
            if (pos >= s.at && pos <= s.at + s.len) {
                ed->knobdrag = vbar ? 1 : 2;
                ed->knobgrab = pos - s.at;
                return;
            }
            const scrollpart part = pos < s.at ? scrollpart::pageup : scrollpart::pagedown;
            if (vbar) edvscroll(G(), part, 0);
            else edhscroll(G(), part, 0);
            load_entry();
            redraw();
            return;
        }
        if (m.y < gr.y) return;
        const long long now = a ? a->nowMs() : 0;
        // Kept because grid_down moves the cursor; a double click needs the cursor to be on the
        // pressed cell already.
        const cellpos before = G().cur;
        grid_down(m.x - gr.x, m.y - gr.y, m.button, false);
        // Two presses at 5000 and 5300 on the same cell are 300 ms apart and count. Comparing with
        // lastcell as well rules out a quick press on a cell that the cursor reached only by the
        // keyboard.
        const bool twice = now - ed->lastdown < 400 && before.row == G().cur.row && before.col == G().cur.col &&
                           ed->lastcell.row == before.row && ed->lastcell.col == before.col;
        ed->lastdown = now;
        ed->lastcell = G().cur;
        if (twice && m.button == 1) show_properties(true);
        // The menu is placed in window coordinates, while the mouse is measured in the canvas
        // below the title bar, hence the added height.
        if (m.button == 3) winsys::popup_menu(context_menu(), ed->win, m.x, m.y + ed->win->titlebarHeight());
        return;
    }
    case winsys::MouseKind::drag:
        if (ed->knobdrag) {
            const bool v = ed->knobdrag == 1;
            const double value = knob_value(scroller(v), v, (v ? m.y - gr.y : m.x - gr.x) - ed->knobgrab);
            if (v) edvscroll(G(), scrollpart::knob, value);
            else edhscroll(G(), scrollpart::knob, value);
            load_entry();
            redraw();
            return;
        }
        grid_drag(m.x - gr.x, m.y - gr.y);
        return;
    case winsys::MouseKind::up:
        ed->knobdrag = 0;
        grid_up();
        return;
    case winsys::MouseKind::wheel:
        // Turns the wheel's distance into rows: 40 pixels at a row height of 20 are 2 rows. The
        // lower limit of 1 avoids a division by zero before the row height is known.
        edwheel(G(), 0, m.wheel_dy / std::max(1, G().rowh));
        load_entry();
        redraw();
        return;
    default: return;
    }
}

// ---- the driver words of the window ---------------------------------------------------------

std::string next_word() { return gettok(prsestd); }

// "cell(R,C)" and kin: the name and up to four numbers.
bool target(const std::string& t, std::string* name, std::vector<int>* n) {
    // "cells(1,2,3,4)" gives the name cells and the four numbers; a text without a parenthesis is
    // all name. An opening parenthesis without a closing one at the end is refused. Parts that are
    // no number count as 0, so "cell()" gives one number, 0.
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

std::string unquote(std::string t) {
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    return t;
}

// The canvas point of the middle of a displayed cell (row 0: the header; column 0: the stub).
winsys::Point cell_point(int row, int col) {
    // Size and layout are refreshed first, since the column edges read here may be older than the
    // last change. Rows and columns are places on the screen, not absolute ones.
    sync_size();
    edlayout(G());
    const winsys::Rect gr = grid_rect();
    const editprojdf& g = G();
    const int c = std::clamp(col, 0, 100);
    // colx holds the right edges, the stub's first: with 40 and 120, column 1 has its middle at
    // 80. The row isn't limited, so a drag can aim below the grid.
    const double x = c == 0 ? g.colx[0] / 2.0 : (g.colx[c - 1] + g.colx[c]) / 2.0;
    const double y = g.top + row * g.rowh + g.rowh / 2.0;
    return {gr.x + x, gr.y + y};
}

void mouse_at(winsys::MouseKind kind, winsys::Point p) {
    // The driver's clicks are a second apart: never a double click.
    if (winsys::HeadlessApp* h = winsys::headless_app(); h && kind == winsys::MouseKind::down) h->advance(1000);
    winsys::MouseEvent m;
    m.kind = kind;
    m.x = p.x;
    m.y = p.y;
    on_mouse(m);
}

int click_button(const std::string& name) {
    // A name is looked for in the bar, then in the open sheet, then in the visible panel. A button
    // that is off is an error here, whereas a real press on it is silently ignored.
    for (const barbutton& b : bar)
        if (name == b.title) {
            if (!button_on(b.tag)) return fail("_headless: " + name + " is off");
            mouse_at(winsys::MouseKind::down, {b.r.x + 2, b.r.y + 2});
            mouse_at(winsys::MouseKind::up, {b.r.x + 2, b.r.y + 2});
            return 0;
        }
    // The control titled name inside root (in the boxes it holds too); off when it or a box
    // holding it is off.
    std::function<winsys::Control*(winsys::Control*, bool*)> find = [&](winsys::Control* root, bool* off) -> winsys::Control* {
        // A radio button also matches by the beginning of its title, so "Delete observation" finds
        // "Delete observation 12" without the script knowing the number.
        for (const auto& c : root->children()) {
            if (c->kind() == winsys::ControlKind::container) {
                if (winsys::Control* f = find(c.get(), off)) {
                    *off = *off || !c->enabled();
                    return f;
                }
            } else if (c->title() == name || (c->kind() == winsys::ControlKind::radio && c->title().rfind(name, 0) == 0)) {
                *off = !c->enabled();
                return c.get();
            }
        }
        return nullptr;
    };
    auto press = [&](winsys::Control* root) -> int {
        bool off = false;
        winsys::Control* c = root ? find(root, &off) : nullptr;
        // -1 means not found here and lets the search go on to the next window; 0 or an error code
        // ends it.
        if (!c) return -1;
        if (off) return fail("_headless: " + name + " is off");
        c->userClick();
        return 0;
    };
    if (ed->sheet) {
        int rc = press(ed->sheetroot.get());
        if (rc >= 0) return rc;
    }
    if (ed->props && ed->props->visible()) {
        int rc = press(ed->proproot.get());
        if (rc >= 0) return rc;
    }
    return fail("_headless: no control " + name);
}

int word_click() {
    std::string win = next_word(), t = unquote(rest_of_line());
    if (win != "dataeditor") return fail("_headless: no window " + win);
    std::string name;
    std::vector<int> n;
    if (!target(t, &name, &n)) return fail("_headless: bad target " + t);
    // While the sheet is open, plain names go straight to the controls, so a word such as entry
    // can't act on the window beneath it.
    if (ed->sheet && name != "OK" && name != "Cancel" && n.empty()) return click_button(name);
    if (name == "cell" && n.size() == 2) {
        mouse_at(winsys::MouseKind::down, cell_point(n[0], n[1]));
        mouse_at(winsys::MouseKind::up, cell_point(n[0], n[1]));
    } else if (name == "header" && n.size() == 1) {
        mouse_at(winsys::MouseKind::down, cell_point(0, n[0]));
        mouse_at(winsys::MouseKind::up, cell_point(0, n[0]));
    } else if (name == "stub" && n.size() == 1) {
        mouse_at(winsys::MouseKind::down, cell_point(n[0], 0));
        mouse_at(winsys::MouseKind::up, cell_point(n[0], 0));
    } else if (name == "cells" && n.size() == 4) {
        // A drag from the first cell to the second; a row or column 0 drags along the header
        // or the stub, and rows beyond the grid drag below it (the grid scrolls).
        mouse_at(winsys::MouseKind::down, cell_point(n[0], n[1]));
        mouse_at(winsys::MouseKind::drag, cell_point(n[2], n[3]));
        mouse_at(winsys::MouseKind::up, cell_point(n[2], n[3]));
    } else if (name == "entry") {
        ed->focus = 0;
    } else if (name == "Properties") {
        show_properties(true);
    } else {
        return click_button(name);
    }
    return 0;
}

// -1 stands for an unknown name; it can't be 0, which is the entry field's focus.
int field_tag(const std::string& n) { return n == "name" ? P_NAME : n == "label" ? P_LABEL : n == "format" ? P_FORMAT : -1; }

int word_focus() {
    std::string win = next_word(), c = next_word();
    if (win != "dataeditor") return fail("_headless: no window " + win);
    if (c == "entry") {
        ed->focus = 0;
        return 0;
    }
    const int t = field_tag(c);
    if (t < 0 || !ed->props || !ed->props->visible()) return fail("_headless: no control " + c);
    ed->focus = t;
    // The whole text is selected, so the type words that follow replace it.
    ed->pfield[t]->setSelection(0, ed->pfield[t]->text().size());
    return 0;
}

int word_select() {
    std::string win = next_word(), c = next_word(), item;
    if (win != "dataeditor") return fail("_headless: no window " + win);
    next_text(&item);
    if (c != "valuelabel" || !ed->props || !ed->props->visible()) return fail("_headless: no control " + c);
    const auto& items = ed->ppopup->items();
    for (size_t i = 0; i < items.size(); i++)
        if (items[i] == item) {
            // Tested only once the item is found, so an unknown item is reported as such even when
            // the pop-up is off.
            if (!ed->ppopup->enabled()) return fail("_headless: valuelabel is off");
            ed->ppopup->userSelect({static_cast<int>(i)});
            return 0;
        }
    return fail("_headless: no item " + item);
}

int word_type() {
    std::string t = rest_of_line();
    // Sends one key per byte through on_key, so the text goes wherever the focus is and takes the
    // same path as real typing.
    for (size_t i = 0; i < t.size(); i++) {
        winsys::KeyEvent k;
        k.text = t.substr(i, 1);
        k.ch = static_cast<unsigned char>(t[i]);
        on_key(k);
    }
    return 0;
}

int word_key() {
    using winsys::Key;
    static const struct {
        const char* name;
        Key key;
        unsigned mods;
        char ch;
    } keys[] = {
        {"return", Key::ret, 0, 0},          {"shift-return", Key::ret, winsys::MOD_SHIFT, 0},
        {"tab", Key::tab, 0, 0},             {"backtab", Key::backtab, 0, 0},
        {"up", Key::up, 0, 0},               {"down", Key::down, 0, 0},
        {"left", Key::left, 0, 0},           {"right", Key::right, 0, 0},
        {"home", Key::home, 0, 0},           {"end", Key::end, 0, 0},
        {"ctrl-home", Key::home, winsys::MOD_CTRL, 0}, {"ctrl-end", Key::end, winsys::MOD_CTRL, 0},
        {"pageup", Key::pgup, 0, 0},         {"pagedown", Key::pgdn, 0, 0},
        {"escape", Key::escape, 0, 0},       {"backspace", Key::backspace, 0, 0},
        {"ctrl-c", Key::none, winsys::MOD_CTRL, 'c'}, {"ctrl-v", Key::none, winsys::MOD_CTRL, 'v'},
        {"ctrl-minus", Key::none, winsys::MOD_CTRL, '-'}, {"ctrl-plus", Key::none, winsys::MOD_CTRL, '+'},
    };
    // Takes several names on one line and sends each as it is read; an unknown name stops the
    // line, and the keys before it have already had their effect.
    for (std::string w; !(w = next_word()).empty();) {
        bool found = false;
        for (const auto& k : keys)
            if (w == k.name) {
                winsys::KeyEvent e;
                e.key = k.key;
                e.mods = k.mods;
                e.ch = static_cast<char32_t>(k.ch);
                on_key(e);
                found = true;
            }
        if (!found) return fail("_headless: unknown key " + w);
    }
    return 0;
}

// An item of a menu by its title, searched through the submenus.
const winsys::MenuItemSpec* find_item(const std::vector<winsys::MenuItemSpec>& items, const std::string& t, bool* on) {
    for (const auto& i : items) {
        if (i.title == t && !i.has_submenu) return &i;
        if (i.has_submenu) {
            // The state is kept and put back when this submenu doesn't hold the item, so that a
            // disabled submenu passed on the way doesn't make a later item seem off. On a find, on
            // tells whether all enclosing submenus are enabled.
            bool sub = *on;
            *on = *on && i.enabled;
            if (const winsys::MenuItemSpec* f = find_item(i.submenu, t, on)) return f;
            *on = sub;
        }
    }
    return nullptr;
}

int word_choose() {
    next_word();
    std::string t;
    next_text(&t);
    winsys::MenuSpec m = context_menu();
    bool on = true;
    const winsys::MenuItemSpec* i = find_item(m.items, t, &on);
    if (!i) return fail("_headless: no item " + t);
    // Both states count: the item's own and that of the submenus around it.
    if (!on || !i->enabled) return fail("_headless: " + t + " is off");
    if (i->action) i->action();
    return 0;
}

// A text with \t and \n escapes.
std::string unescape(const std::string& t) {
    std::string o;
    for (size_t i = 0; i < t.size(); i++) {
        // A backslash before any other character, or at the very end, is kept as it stands.
        if (t[i] == '\\' && i + 1 < t.size() && (t[i + 1] == 't' || t[i + 1] == 'n' || t[i + 1] == 'r' || t[i + 1] == '\\')) {
            o += t[i + 1] == 't' ? '\t' : t[i + 1] == 'n' ? '\n' : t[i + 1] == 'r' ? '\r' : '\\';
            i++;
        } else {
            o += t[i];
        }
    }
    return o;
}

std::string ctl(const std::string& name, const char* kind, const winsys::Rect& r, bool on, const std::string* value) {
    char b[160];
    // One line per control, for example "ctl Sort button 156 6 48 22 off"; the value follows in
    // quotes when there is one.
    std::snprintf(b, sizeof b, "ctl %s %s %g %g %g %g", name.c_str(), kind, r.x, r.y, r.w, r.h);
    std::string s = b;
    if (!on) s += " off";
    if (value) s += " = \"" + *value + "\"";
    return s;
}

int word_dump() {
    std::string win = next_word();
    if (win != "dataeditor") return fail("_headless: no window " + win);
    sync_size();
    edlayout(G());
    const winsys::Rect r = ed->win->frame();
    char b[200];
    std::snprintf(b, sizeof b, "window \"%s\" %g %g", ed->win->title().c_str(), r.w, r.h);
    say(b);
    say(ctl("caption", "statictext", {8, 34, 160, 22}, true, &ed->caption));
    say(ctl("entry", "field", entry_rect(), G().editable, &ed->entry));
    for (const barbutton& bb : bar) say(ctl(bb.title, "button", bb.r, button_on(bb.tag), nullptr));
    if (ed->props && ed->props->visible()) {
        for (int t : {P_NAME, P_LABEL, P_FORMAT})
            say(ctl(t == P_NAME ? "name" : t == P_LABEL ? "label" : "format", "field", ed->pfield[t]->frame(),
                    ed->pfield[t]->enabled(), &ed->pfield[t]->text()));
        const int s = ed->ppopup->firstSelected();
        std::string v = s >= 0 && s < static_cast<int>(ed->ppopup->items().size()) ? ed->ppopup->items()[static_cast<size_t>(s)] : "";
        say(ctl("valuelabel", "dropdownlist", ed->ppopup->frameInWindow(), ed->ppopup->enabled(), &v));
    }
    if (ed->sheet)
        for (int k = 0; k < 3; k++)
            say(ctl("delete" + std::to_string(k), "radio", ed->radio[k]->frame(), ed->radio[k]->enabled(), &ed->radio[k]->title()) +
                (ed->radio[k]->checked() ? " chosen" : ""));
    // The grid as drawn: the names over the columns shown, then one line per row shown.
    const editprojdf& g = G();
    // Leaves out the blank column after the last variable: with 12 columns, 10 the first shown and
    // room for 5, the dump has 3.
    const int shown = std::min(g.ncols, ncolumns() - g.lvar + 1);
    std::string head = "|     ";
    for (int i = 1; i <= shown; i++) {
        const int c = g.lvar + i - 1;
        // The name gets its column's width less 2, at least 1; a column with no recorded width
        // counts as 10.
        head += std::string(" | ") + abvar(var_name(edvarof(c)), std::max(1, (c <= static_cast<int>(g.widths.size()) ? g.widths[static_cast<size_t>(c - 1)] : 10) - 2));
    }
    say(head);
    for (int m = 1; m <= g.nrows; m++) {
        const int row = g.tobs + m - 1, obs = edobsof(g, row);
        // Stops before the blank row, so only real observations are listed.
        if (row > g.nrowsdata || obs > nobs) break;
        std::snprintf(b, sizeof b, "| %4d", obs);
        std::string l = b;
        for (int i = 1; i <= shown; i++) {
            const int c = g.lvar + i - 1;
            // The asterisk marks the selected cells or, with no selection, the cursor's cell.
            const bool mark = edinsel(g, row, c) || (g.selected == SEL_NONE && g.cur.row == m && g.cur.col == i);
            l += std::string(mark ? " |*" : " | ") + edcelltext(g, edvarof(c), obs, nullptr);
        }
        say(l);
    }
    return 0;
}

int word_clipboard() {
    next_word();
    std::string t;
    next_text(&t);
    if (winsys::App* a = winsys::app()) a->setClipboardText(unescape(t));
    return 0;
}

// A line of the session's input while the editor runs: only `_headless` lines count. The words
// of the window: click, focus, select, type, key, choose, dump, close, clipboard set; other
// words go to the shell's table.
void run_line(const std::string& line) {
    size_t b = line.find_first_not_of(' ');
    // Blank lines and comment lines starting with * or // are passed over without a message.
    if (b == std::string::npos || line[b] == '*' || line.compare(b, 2, "//") == 0) return;
    // The Command window is hidden while the editor runs: a command line cannot run now, and
    // says so instead of vanishing.
    if (line.compare(b, 9, "_headless") != 0) {
        say("dataeditor: not run while the editor is open: " + line.substr(b));
        return;
    }
    const std::string args = line.substr(b + 9);
    // The editor runs inside a command that is still being carried out, so its token position and
    // command name are saved here and put back below. Without that, the words read from this line
    // would disturb the rest of that command.
    tokguard saved;
    char savedcmd[sizeof cmd];
    std::memcpy(savedcmd, cmd, sizeof cmd);
    settok(args.c_str());
    std::string w = next_word();
    // The second word: the window a word acts on.
    std::string target;
    {
        std::istringstream in(args);
        in >> target >> target;
    }
    // Words naming another window go to the shell's table; type and key need no window, as they
    // follow the editor's focus.
    const bool here = target == "dataeditor";
    int rc = 0;
    bool mine = true;
    if (w == "click" && here) rc = word_click();
    else if (w == "focus" && here) rc = word_focus();
    else if (w == "select" && here) rc = word_select();
    else if (w == "type") rc = word_type();
    else if (w == "key") rc = word_key();
    else if (w == "choose" && here) rc = word_choose();
    else if (w == "dump" && here) rc = word_dump();
    else if (w == "clipboard" && target == "set") rc = word_clipboard();
    else if (w == "close") {
        std::string t = unquote(rest_of_line());
        if (t == "dataeditor" || t == ed->win->title()) close_editor(false);
        else if (ed->sheet && t == DELETE_TITLE) close_sheet();
        else if (ed->props && t == PROPS_TITLE) ed->props->hide();
        else mine = false;
    } else {
        mine = false;
    }
    if (!mine) {
        // Hands on the line as an ordinary _headless command. The text is tokenized again from its
        // start, since next_word has already taken words from it.
        copyz(cmd, "_headless");
        settok(args.c_str());
        if (frontend.command) frontend.command(&rc);
    }
    std::memcpy(cmd, savedcmd, sizeof cmd);
    saved.restore();
    if (rc) say("r(" + std::to_string(rc) + ");");
}

void show_edit_window(int) {
    if (ed && ed->win)
        if (winsys::App* a = winsys::app()) a->makeKeyAndFront(ed->win);
}

// ---- the run ----------------------------------------------------------------------------------

int run_editor(int editable, int label, const std::vector<int>& cols, const std::vector<int>& rows, bool filtered) {
    // Returns only when the editor has closed: it sets up the grid, the window and the shell, runs
    // the loop and then undoes all this. A second call while one editor is open changes nothing
    // and returns 0.
    winsys::App* a = winsys::app();
    if (!a) return fail("the data editor needs the window program");
    if (ed) return 0;
    editordf e;
    editprojdf& g = e.g;
    g.editable = editable != 0;
    g.filtered = filtered;
    g.rows = rows;
    g.showlabels = label != 0;
    // Repeated variables keep their first place.
    std::vector<int> unique;
    // A list 3, 1, 3 becomes 3, 1. Without this the count compared with nvar below could be right
    // by accident.
    for (int v : cols)
        if (std::find(unique.begin(), unique.end(), v) == unique.end()) unique.push_back(v);
    // Only a list holding every variable can be used as the dataset's order at the end; do_hide
    // clears the mark later if a column goes.
    g.doorder = static_cast<int>(unique.size()) == nvar;
    edit_init(!editable ? ESW_BROWSE : (nobs == 0 || nvar == 0) ? ESW_SILENT : ESW_EDITING, unique);
    edrecount(g);
    const winsys::Rect first = a->screens().empty() ? winsys::Rect{0, 0, 1024, 768} : a->screens().front();
    e.win = a->createWindow(editable ? EDIT_TITLE : BROWSE_TITLE, winsys::WindowKind::document,
                            {first.x + (first.w - 600) / 2, first.y + (first.h - 400) / 2, 600, 400});
    winsys::add_menubar_to(e.win);
    // The pointer is dropped when the window goes, which ends the loop and keeps the cleanup from
    // closing it again.
    e.win->willClose = [] {
        if (ed) ed->win = nullptr;
    };
    // The close box only asks for the close; false keeps the window alive until the question is
    // answered and the loop has ended.
    e.win->shouldClose = [] {
        close_editor(false);
        return false;
    };
    // Has to come before the canvas callbacks and the helpers below, which reach the editor
    // through ed.
    ed = &e;
    e.canvas = a->createCanvas(e.win);
    e.canvas->draw = draw_window;
    e.canvas->onKey = on_key;
    e.canvas->onMouse = on_mouse;
    e.canvas->onResize = [] {
        sync_size();
        edupproj(G(), 2);
        redraw();
    };
    const dataedprefsdf pr = dataed_prefs();
    // Font and size come first, then the widths measured with them, then the projection that uses
    // both; load_entry needs the cursor that results.
    edsetfont(g, pr.font, pr.size);
    sync_size();
    edupwidths(g);
    edupproj(g, 0);
    load_entry();
    // While the editor runs the other data windows, the main toolbar's open, save, log and
    // break buttons and the data menus are off.
    const int offtags[] = {1, 2, 4, 12, editable ? 10 : 9};
    bool wason[5] = {};
    MainToolbarController* tb = toolbar_controller();
    for (int i = 0; i < 5; i++) {
        // Remembers which buttons were on, so that the end of the run turns on just those and not
        // one that was off before.
        wason[i] = tb && tb->button(offtags[i]) ? tb->button(offtags[i])->enabled : true;
        enable_toolbar_button(offtags[i], 0);
    }
    disable_menus(true);
    // The Command window takes no lines meanwhile: it is hidden until the editor closes.
    CommandView* cv = command_view();
    winsys::Window* cwin = cv ? cv->view()->window() : nullptr;
    const bool cmdshown = cwin && cwin->visible();
    if (cmdshown) cv->show(false);
    show_edit = show_edit_window;
    // Comes after the grid is laid out, because the preserve also copies the grid's state for a
    // later restore. An empty dataset is not preserved.
    if (editable && gPrefs.autoPreserve && nobs > 0) do_preserve();
    {
        keep st(sstate, 1);
        e.win->show();
        a->makeKeyAndFront(e.win);
        if (gPrefs.always_show_varprop) show_properties(true);
        while (!e.closing && e.win) {
            if (winsys::headless_app()) {
                std::string line;
                // No more input means that no close word can come, so the editor closes itself
                // with at_end, which doesn't wait for an answer.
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
    // The cleanup runs while ed is still set, as these helpers use it. The panel's controls are
    // freed before their window is closed.
    grid_up();
    close_sheet();
    e.proproot.reset();
    if (e.props) e.props->close();
    if (e.win) e.win->close();
    // Writes the column order into the dataset, only when editing and only if no column was
    // hidden; it must precede edit_close, which ends the editor's session.
    if (g.doorder && g.editable) edit_order();
    edit_close();
    for (int i = 0; i < 5; i++)
        if (wason[i]) enable_toolbar_button(offtags[i], 1);
    disable_menus(false);
    if (cmdshown && command_view()) command_view()->show(true);
    // Last of all, because e is a local variable and any later callback would otherwise reach it
    // after it is gone.
    ed = nullptr;
    return 0;
}

}  // namespace

winsys::Canvas* dataed_canvas() { return ed ? ed->canvas : nullptr; }
editprojdf* dataed_grid() { return ed ? &ed->g : nullptr; }
winsys::Point dataed_cell_point(int row, int col) { return ed ? cell_point(row, col) : winsys::Point{}; }
winsys::Point dataed_button_point(const std::string& title) {
    // The middle of the button in canvas coordinates; an unknown title gives a point of zeros. No
    // open editor is needed, as the bar is fixed.
    for (const barbutton& b : bar)
        if (title == b.title) return {b.r.x + b.r.w / 2, b.r.y + b.r.h / 2};
    return {};
}
winsys::Rect dataed_vknob() {
    if (!ed) return {};
    const scrollerdf s = scroller(true);
    // A disabled bar has no knob, which is reported as a height of 0 at the top of the track.
    if (!s.bar.enabled) return {s.track.x, s.track.y, s.track.w, 0};
    return {s.track.x, s.track.y + s.at, s.track.w, s.len};
}
std::string dataed_entry_text() { return ed ? ed->entry : std::string(); }

// Until this is called the kernel's hook doesn't lead to this window; afterwards the edit and
// browse commands come in through run_editor.
void install_dataedwin() { stedit_hook = run_editor; }

}  // namespace dorir::shell
