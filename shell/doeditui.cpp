// The do-file editor's furniture around its text (doeditdoc.h): the class font and the text
// size, the window snapped to whole character cells, the contextual menu and the key
// equivalents, the find panel, the go-to-line sheet, Insert File, printing with page headers,
// and the list of recent documents.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/kernel/prefs.h"
#include "shell/doeditdoc.h"
#include "shell/guiprefs.h"
#include "shell/panelwin.h"
#include "shell/prefswin.h"
#include "shell/printwin.h"
#include "shell/toolbarwin.h"
#include "shell/wincontroller.h"
#include "winsys/painter.h"

namespace dorir::shell {

using winsys::Control;
using winsys::ControlKind;
using winsys::MenuItemSpec;

// Connects the editor's windows to the class font, the preference store and the panels. Font
// changes go through the class record, whose hook applies them to the open windows, and a frame
// change goes through de_frame_changed, which snaps it to cells of that font. Menu items and key
// equivalents both end in an item title; the menu hands it to doedit_action. The find panel and
// the menu commands share one kept record of strings and options, whichever window is searched.
// The recent list has no copy in memory: each call reads it from the preference store and writes
// changes back.
constexpr const char* SECTION = "DoEditDocument";
constexpr const char* RECENT_PATHS = "NSRecentDocumentPaths";   // keys "0", "1", ...
constexpr const char* DEFAULTS = "UserDefaults";
constexpr const char* RECENT_MAX_KEY = "NSRecentDocumentMaximum";
// The smallest size accepted, both when the stored font is read and when the text is made smaller.
constexpr int MIN_POINTS = 5;
constexpr double PLACARD_HEIGHT = 20;   // the band of the line placard under the text

// The find panel (one for every editor window) and the strings it keeps between uses.
struct findpaneldf {
    std::unique_ptr<PanelWindow> panel;
    // Kept outside the panel's fields, so that a search can run before the panel has been built.
    std::string what, with;
    bool ignorecase = true, wrap = true;
};
// Held by a plain pointer so that no destructor runs at the program's exit, when the list of
// open panels that the panel's window leaves is gone already; the reset releases it.
static findpaneldf* finder = nullptr;
// Clearing the pointer matters as much as the delete: find_state then makes a new record with
// empty strings and both options on, and find_status sees that there is no panel.
static void release() {
    delete finder;
    finder = nullptr;
}
static const resetter reset_here({}, release);

// The record is made at first use, so callers get a valid reference, which holds until release
// runs.
static findpaneldf& find_state() {
    if (!finder) finder = new findpaneldf;
    return *finder;
}

// ---- the class font ------------------------------------------------------------------------------

fontdf de_font() {
    // Fills in the name and the size separately, so a class font with one part missing keeps the
    // other.
    fontdf f = class_font(doedit_class());
    if (f.name.empty()) f.name = WindowController::defaultFixedFontName();
    if (f.size <= 0) f.size = WindowController::defaultFontSize();
    return f;
}

// One character cell of the font: half the width of "Wg", and its line height.
static void cell_of(const fontdf& f, double* cw, double* lh) {
    // The small image is not drawn on for its own sake; it provides a painter that can measure
    // text without a window.
    std::unique_ptr<winsys::Painter> m = winsys::Painter::forImage(4, 4);
    m->setFont(f.name, f.size);
    const winsys::TextSize s = m->textSize("Wg");
    *cw = s.width / 2;
    *lh = s.height;
}

void de_apply_font(doeditdocdf* d) {
    if (!d->view || !d->win) return;
    const fontdf f = de_font();
    d->view->setFont(f.name, f.size);
    d->view->setTabBlanks(te_tabsize(gPrefs.teTabsize));
    // The resize steps of a window shown (before that its text is not laid out yet).
    if (!d->win->visible()) return;
    double cw, lh;
    cell_of(f, &cw, &lh);
    const winsys::Rect fr = d->win->frame(), vis = d->view->visibleRect();
    // The last two arguments are what surrounds the visible text. The title bar is taken off the
    // height here, while de_frame_changed leaves it in for te_snap, which works on the whole
    // frame.
    d->win->setResizeIncrements(cw, lh, fr.w - vis.w, fr.h - d->win->titlebarHeight() - vis.h);
}

// The argument is not looked at: de_apply_font fetches the font through de_font, so the class font
// must hold the new value before this runs.
static void set_font_instance(const fontdf& f) {
    for (doeditdocdf* d : doedit_documents()) de_apply_font(d);
    (void)f;
}

// Installs the class hooks and then loads the stored values. The font is assigned straight to the
// class record, so nothing here applies it to windows that are open already; that takes
// de_apply_font.
void de_read_preferences() {
    classprefsdf& c = doedit_class();
    c.setFont = set_font_instance;
    c.savePreferences = de_save_preferences;
    // Changes the tab stops alone, leaving font and resize steps as they are. A document without a
    // view is passed over.
    reset_doedit_tab_widths = [] {
        for (doeditdocdf* d : doedit_documents())
            if (d->view) d->view->setTabBlanks(te_tabsize(gPrefs.teTabsize));
    };
    char name[256];
    prefget(prefH, SECTION, "cfontname", "", name, sizeof name);
    // An empty stored name counts as none, and the default size stands in when no size is stored.
    fontdf f{name[0] ? name : WindowController::defaultFixedFontName(),
             double(prefgetnint(SECTION, "fontsize", static_cast<int>(WindowController::defaultFontSize())))};
    // A font that cannot be had, or a size that is none, gives the default fixed-pitch font.
    if (!winsys::font_family_exists(f.name) || f.size < MIN_POINTS)
        f = {WindowController::defaultFixedFontName(), WindowController::defaultFontSize()};
    c.font = f;
    // The value in force serves as the default, so a missing key changes nothing, while a stored
    // width outside 1 to 80 becomes 4.
    gPrefs.teTabsize = te_tabsize(prefgetnint(SECTION, "teTabsize", gPrefs.teTabsize));
    // Any stored number other than 0 is brought to 1, here and for autosave.
    gPrefs.teAutoIndent = prefgetnint(SECTION, "teAutoIndent", gPrefs.teAutoIndent) ? 1 : 0;
    gPrefs.teAutosave = prefgetnint(SECTION, "teAutosave", gPrefs.teAutosave) ? 1 : 0;
}

void de_save_preferences() {
    const fontdf f = de_font();
    // Stored as a whole number, which is how de_read_preferences reads it back.
    prefsavenint(SECTION, "fontsize", static_cast<int>(f.size));
    // Cut to 255 bytes, which with the closing zero fills the 256-byte buffer the name is read
    // into.
    prefsave(prefH, SECTION, "cfontname", f.name.substr(0, 255).c_str());
    prefsavenint(SECTION, "teTabsize", gPrefs.teTabsize);
    prefsavenint(SECTION, "teAutoIndent", gPrefs.teAutoIndent);
    prefsavenint(SECTION, "teAutosave", gPrefs.teAutosave);
}

void de_text_size(int delta) {
    fontdf f = de_font();
    // A step that would go under the minimum is ignored, not cut short: at 5 points a delta of -1
    // leaves the font alone. There is no upper limit here.
    if (f.size + delta < MIN_POINTS) return;
    f.size += delta;
    class_set_font(doedit_class(), f);
}

// ---- window geometry --------------------------------------------------------------------------

// The line placard stays at the bottom edge.
static void place_placard(doeditdocdf* d) {
    const winsys::Rect f = d->win->frame();
    // Placed from the height below the title bar. With a frame 422 high and a title bar of 22, the
    // top is 422 - 22 - 20 + 2 = 382, and the 16 high label ends 2 above the bottom edge. A window
    // without a placard is left as it is.
    for (const auto& [name, c] : d->named)
        if (name == "placard") c->setFrame({4, f.h - d->win->titlebarHeight() - PLACARD_HEIGHT + 2, 120, 16});
}

void de_frame_changed(doeditdocdf* d) {
    // The snapping test stops the setFrame further down from starting a second round when the
    // window reports that change.
    if (!d->win || !d->view || d->snapping) return;
    const winsys::Rect f = d->win->frame();
    const bool resized = f.w != d->lastframe.w || f.h != d->lastframe.h;
    // Recorded before the move test, so lastframe follows moves as well and the next comparison is
    // with the latest frame.
    d->lastframe = f;
    if (!resized) return;
    place_placard(d);
    if (!d->win->visible()) return;
    double cw, lh;
    cell_of(de_font(), &cw, &lh);
    winsys::Rect vis = d->view->visibleRect();
    winsys::Rect n = f;
    // The extra is the frame less the visible text, so te_snap rounds the text's own width: 485
    // visible in a frame of 505 with cells of 7.5 gives 65 cells and a frame of 507. The height
    // works the same way with the line height.
    n.w = te_snap(f.w, f.w - vis.w, cw);
    n.h = te_snap(f.h, f.h - vis.h, lh);
    // A maximised window keeps the size the window manager gave it, and so does the window it
    // gives back the frame it had before.
    const bool was = d->maximized;
    // Noted even when nothing gets snapped, because the next resize needs it to tell that the
    // window is leaving the maximised state.
    d->maximized = d->win->maximized();
    if (n != f && !d->maximized && !was) {
        keep guard(d->snapping, true);
        d->win->setFrame(n);
        // Read back from the window, not copied from n, so that later comparisons use the frame it
        // really has.
        d->lastframe = d->win->frame();
        // The new frame has changed the layout, and both the resize steps and the displayed cell
        // counts below need the size after the snap.
        vis = d->view->visibleRect();
        place_placard(d);
    }
    // The window manager's resize steps follow the layout as it is now.
    const winsys::Rect now = d->win->frame();
    d->win->setResizeIncrements(cw, lh, now.w - vis.w, now.h - d->win->titlebarHeight() - vis.h);
    // Columns come first, then rows. te_cells rounds, so a width that te_snap cut to 487 still
    // counts as 65 cells of 7.5.
    status_window_show(d->win, std::to_string(te_cells(vis.w, cw)) + " x " + std::to_string(te_cells(vis.h, lh)));
}

// ---- the contextual menu and the key equivalents -------------------------------------------------

static MenuItemSpec item(doeditdocdf* d, const std::string& title, bool enabled, const std::string& does = "") {
    // The title doubles as the name of the action passed to doedit_action, unless does gives
    // another, so rewording a title also changes what is asked for.
    MenuItemSpec s;
    s.title = title;
    s.enabled = enabled;
    const std::string what = does.empty() ? title : does;
    // The document may be gone by the time the item is chosen, so the pointer is first looked for
    // among the open documents and is not followed until it is found there.
    s.action = [d, what] {
        for (doeditdocdf* x : doedit_documents())
            if (x == d) doedit_action(d, what, 0);
    };
    return s;
}
static MenuItemSpec separator() {
    MenuItemSpec s;
    s.separator = true;
    return s;
}
static MenuItemSpec submenu(const std::string& title, std::vector<MenuItemSpec> items) {
    MenuItemSpec s;
    s.title = title;
    s.has_submenu = true;
    s.submenu = std::move(items);
    return s;
}

// Enabled states are worked out once, from the text, selection and clipboard at the time of the
// call, so a menu has to be built anew each time it is shown. Without a view the result is a title
// and no items.
winsys::MenuSpec de_context_menu(doeditdocdf* d) {
    winsys::MenuSpec m;
    m.title = "Contextual Menu";
    if (!d->view) return m;
    const std::string t = d->view->text();
    const bool text = !t.empty(), sel = d->view->selEnd() > d->view->selStart();
    winsys::App* a = winsys::app();
    // With no application object there is no clipboard to ask, and Paste is disabled.
    const bool clip = a && !a->clipboardText().empty();
    m.items = {item(d, "Cut", sel),
               item(d, "Copy", sel),
               item(d, "Paste", clip),
               separator(),
               item(d, "Select All", text),
               item(d, "Select Line", text),
               item(d, "Delete Line", text),
               item(d, "Shift Left", text),
               item(d, "Shift Right", text),
               separator(),
               submenu("Find", {item(d, "Find...", text), item(d, "Find Next", text), item(d, "Find Previous", text),
                                item(d, "Use Selection for Find", text && sel), item(d, "Go to Line...", true)}),
               separator(),
               submenu("Tools", {item(d, sel ? "Do Selection" : "Do", text), item(d, "Do to Bottom", text),
                                 item(d, sel ? "Run Selection" : "Run", text), item(d, "Preview File in Viewer", text)}),
               separator(),
               item(d, "Print...", text)};
    return m;
}

// Brings the different forms in which a key can arrive down to one character and one modifier
// number, then looks these up. Ctrl+Shift+D may come as character 4: it becomes 'd' with modifier
// 1 and gives "Do". Ctrl+D without Shift is not in the table and gives "".
std::string de_key_item(const winsys::KeyEvent& k) {
    // Ctrl stands for the Command key of the menus' equivalents; Ctrl with a letter arrives as
    // its control character.
    const unsigned cmd = k.mods & (winsys::MOD_CTRL | winsys::MOD_CMD);
    if (!cmd || k.key != winsys::Key::none) return "";
    const bool shift = k.mods & winsys::MOD_SHIFT, alt = k.mods & winsys::MOD_ALT;
    char32_t c = k.ch;
    if (c >= 1 && c <= 26) c = U'a' + (c - 1);
    // Shift can turn the letter into a capital; the table holds small letters and carries Shift in
    // its own column.
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    struct keydf {
        char32_t ch;
        int mods;   // 0 plain, 1 with Shift, 2 with Alt (Option)
        const char* item;
    };
    // 0x1b and 0x1d are the control characters of Ctrl with [ and ]. They lie outside the 1 to 26
    // turned into letters above, so they have rows of their own. The plus sign is listed with and
    // without Shift because keyboards differ in how it is typed.
    static const keydf keys[] = {
        {U'l', 0, "Select Line"},   {U'y', 0, "Delete Line"},     {U'[', 0, "Shift Left"},
        {0x1b, 0, "Shift Left"},    {U']', 0, "Shift Right"},     {0x1d, 0, "Shift Right"},
        {U'p', 0, "Print..."},      {U'd', 1, "Do"},              {U'd', 2, "Do to Bottom"},
        {U'r', 0, "Run"},           {U'f', 0, "Find..."},         {U'g', 0, "Find Next"},
        {U'g', 1, "Find Previous"}, {U'e', 0, "Use Selection for Find"}, {U'b', 0, "Balance"},
        {U'j', 0, "Go to Line..."}, {U'=', 0, "Make Text Bigger"}, {U'+', 1, "Make Text Bigger"},
        {U'+', 0, "Make Text Bigger"}, {U'-', 0, "Make Text Smaller"},
    };
    // Shift wins when Alt is held as well, so Ctrl+Shift+Alt+D is "Do", not "Do to Bottom".
    const int m = shift ? 1 : alt ? 2 : 0;
    for (const keydf& r : keys)
        if (r.ch == c && r.mods == m) return r.item;
    return "";
}

// ---- the find panel ----------------------------------------------------------------------------

static void find_status(const std::string& text) {
    // Does nothing while there is no panel, since searches also run from the menus without one; it
    // does not create the panel.
    if (finder && finder->panel)
        if (Control* s = finder->panel->find("status")) s->setTitle(text);
}

// The panel's fields and boxes into the kept state.
static void read_panel() {
    // The control names must match those given in show_find_panel: the results of find are used
    // without a null test.
    findpaneldf& f = find_state();
    if (!f.panel) return;
    f.what = f.panel->find("find")->text();
    f.with = f.panel->find("replace")->text();
    f.ignorecase = f.panel->find("ignorecase")->checked();
    f.wrap = f.panel->find("wrap")->checked();
}

// Builds the panel on the first call and afterwards shows the same one again. Its controls are
// filled from the kept state each time, so a string set by Use Selection for Find before the panel
// existed appears too.
static void show_find_panel() {
    findpaneldf& f = find_state();
    if (!f.panel) {
        f.panel = std::make_unique<PanelWindow>("find", "Find", 480, 150, winsys::WindowKind::floating);
        PanelWindow& p = *f.panel;
        // Dropping the panel that got no root lets the next call try again, where keeping it would
        // make it look finished.
        if (!p.root()) {
            f.panel.reset();
            return;
        }
        p.add(nullptr, ControlKind::statictext, {10, 14, 90, 16}, "", "Find:");
        Control* field = p.add(nullptr, ControlKind::edit, {100, 10, 330, 22}, "find");
        p.add(nullptr, ControlKind::statictext, {10, 42, 90, 16}, "", "Replace with:");
        p.add(nullptr, ControlKind::edit, {100, 38, 330, 22}, "replace");
        p.add(nullptr, ControlKind::checkbox, {100, 66, 120, 20}, "ignorecase", "Ignore case");
        p.add(nullptr, ControlKind::checkbox, {230, 66, 120, 20}, "wrap", "Wrap around");
        p.add(nullptr, ControlKind::statictext, {10, 92, 420, 16}, "status");
        // The numbers are the tags of de_find_action, and the order here is the order from left to
        // right.
        static const std::pair<const char*, std::pair<const char*, int>> buttons[] = {
            {"replaceall", {"Replace All", 4}}, {"replacebtn", {"Replace", 5}}, {"replacefind", {"Replace & Find", 6}},
            {"previous", {"Previous", 3}},      {"next", {"Next", 2}}};
        double x = 10;
        for (const auto& [name, tb] : buttons) {
            const int tag = tb.second;
            // Wide enough for "Replace & Find" in the window system's font.
            p.add(nullptr, ControlKind::pushbutton, {x, 116, 90, 26}, name, tb.first)->onAction = [tag] {
                read_panel();
                // The document is looked up at each click and not captured, because one panel
                // serves all editor windows and they come and go.
                if (doeditdocdf* d = doedit_named("")) de_find_action(d, tag);
            };
            // A width of 90 and a gap of 4. The fifth button starts at 386 and ends at 476, just
            // inside the panel's 480, so another button needs a wider panel.
            x += 94;
        }
        // Return in the find field finds the next match.
        field->onKey = [](const winsys::KeyEvent& k) {
            if (k.key != winsys::Key::ret && k.key != winsys::Key::enter) return false;
            read_panel();
            if (doeditdocdf* d = doedit_named("")) de_find_action(d, 2);
            return true;
        };
        // The close box (and Escape) only hides the panel: it keeps its strings for the next
        // time.
        p.onCloseBox = [] {
            read_panel();
            if (finder && finder->panel && finder->panel->window()) finder->panel->window()->hide();
        };
    }
    PanelWindow& p = *f.panel;
    p.find("find")->setText(f.what);
    p.find("replace")->setText(f.with);
    p.find("ignorecase")->setChecked(f.ignorecase);
    p.find("wrap")->setChecked(f.wrap);
    // Clears the message that an earlier search may have left behind.
    find_status("");
    if (winsys::App* a = winsys::app()) a->makeKeyAndFront(p.window());
    p.find("find")->focus();
}

// The selection equals the find string (as the search compares).
static bool selection_matches(doeditdocdf* d, const findpaneldf& f) {
    // Replace depends on this to change nothing but a real match. The search starts from an empty
    // range at the selection's start and may hit something further on, so its result must also
    // equal the selection. With case ignored, a selected "FOO" matches "foo".
    const std::string t = d->view->text();
    const textrangedf sel = de_selection(d);
    if (sel.end - sel.start != f.what.size() || f.what.empty()) return false;
    textrangedf r;
    return te_find(t, f.what, {sel.start, sel.start}, true, f.ignorecase, false, &r) && r == sel;
}

static bool find_next(doeditdocdf* d, bool forward) {
    findpaneldf& f = find_state();
    textrangedf r;
    // Passing the current selection is what moves the search on from the last match. An empty find
    // string counts as not found, and on failure the selection stays where it was.
    if (!te_find(d->view->text(), f.what, de_selection(d), forward, f.ignorecase, f.wrap, &r)) {
        d->view->beep();
        find_status("Not found");
        return false;
    }
    d->view->setSelection(r.start, r.end);
    d->view->scrollToSelection();
    find_status("");
    return true;
}

void de_find_action(doeditdocdf* d, int tag) {
    if (!d || !d->view) return;
    findpaneldf& f = find_state();
    switch (tag) {
    case 1: show_find_panel(); return;
    case 2:
    case 3: find_next(d, tag == 2); return;
    case 4: {
        // The replacing is done on a copy, which then goes in through a single de_replace, so that
        // one undo takes back all of it. With no match the text is not touched and no undo step
        // arises.
        std::string t = d->view->text();
        const int n = te_replaceall(t, f.what, f.with, f.ignorecase);
        if (n == 0) {
            d->view->beep();
            find_status("Not found");
            return;
        }
        de_replace(d, {0, d->view->text().size()}, t, {0, 0});
        find_status(std::to_string(n) + " replaced");
        return;
    }
    case 5:
    case 6: {
        if (!selection_matches(d, f)) {
            d->view->beep();
            return;
        }
        const textrangedf sel = de_selection(d);
        // The caret goes after the inserted text, so the search of Replace & Find starts behind
        // it: replacing "a" at offset 3 with "aa" goes on from 5 and does not hit the new letters
        // first.
        const size_t end = sel.start + f.with.size();
        de_replace(d, sel, f.with, {end, end});
        if (tag == 6) find_next(d, true);
        return;
    }
    case 7: {
        const textrangedf sel = de_selection(d);
        if (sel.end <= sel.start) return;
        f.what = d->view->text().substr(sel.start, sel.end - sel.start);
        // An existing panel must show the new string, or the next read_panel would put the old one
        // back.
        if (f.panel) f.panel->find("find")->setText(f.what);
        // The next occurrence is selected at once.
        find_next(d, true);
        return;
    }
    default: return;
    }
}

// ---- the go-to-line sheet -------------------------------------------------------------------------

void de_go_to_line_sheet(doeditdocdf* d) {
    if (!d || !d->view) return;
    const std::string t = d->view->text();
    PanelWindow p("gotoline", "Go to Line", 240, 80);
    if (!p.root()) return;
    p.add(nullptr, ControlKind::statictext, {10, 14, 60, 16}, "", "Line:");
    Control* field = p.add(nullptr, ControlKind::edit, {70, 10, 160, 22}, "line");
    // Starts with the line of the selection's start, counted from 1 as in the placard.
    field->setText(std::to_string(te_linenumber(t, d->view->selStart()) + 1));
    // The number given to stop is what runModal returns: 1 for Go, 0 for Cancel.
    p.button({60, 46, 80, 26}, "cancel", "Cancel", [&p] { p.stop(0); }, winsys::Key::escape);
    p.button({150, 46, 80, 26}, "go", "Go", [&p] { p.stop(1); }, winsys::Key::ret);
    // The field has the focus, so it handles Return and Escape itself, with the same results as
    // the buttons.
    field->onKey = [&p](const winsys::KeyEvent& k) {
        if (k.key == winsys::Key::ret || k.key == winsys::Key::enter) p.stop(1);
        else if (k.key == winsys::Key::escape) p.stop(0);
        else return false;
        return true;
    };
    field->focus();
    if (winsys::App* a = winsys::app()) a->beginSheet(p.window(), d->win);
    const int go = p.runModal(0);
    // Read while the panel is still open, since the field belongs to it. A number past the end is
    // brought down to the last line: 500 in a text of 40 lines gives 40. Text that is not a number
    // gives 0.
    const long n = std::min(std::atol(field->text().c_str()), te_linetotal(t));
    p.close();
    if (go != 1 || !d->view) return;
    doedit_action(d, "Go to Line", n);
    if (winsys::App* a = winsys::app()) a->makeKeyAndFront(d->win);
}

// ---- Insert File ---------------------------------------------------------------------------------

void de_insert_file(doeditdocdf* d) {
    if (!d || !d->view) return;
    winsys::PanelSpec spec;
    spec.title = "Insert File";
    spec.types = {"do", "ado", "kvhlp", "hlp", "dlg", "idlg", "vuro"};
    winsys::PanelAnswer ans = winsys::run_panel(spec);
    // The view is tested again because the panel has run since the first test. Cancelling, or an
    // answer without a path, leaves the text alone.
    if (!ans.ok || ans.paths.empty() || !d->view) return;
    std::string bytes;
    if (de_readfile(ans.paths.front(), &bytes) != 0) return;
    bool latin1;
    // The flag is needed for the call but goes no further: the inserted text is UTF-8 from here
    // on, and the document's own latin1 mark stays as it was.
    const std::string text = de_decode(bytes, &latin1);
    // As typed: one edit of the user's at the selection, the caret after it.
    if (d->view->shouldChange && !d->view->shouldChange(text)) return;
    const textrangedf sel = de_selection(d);
    // A selection is replaced, not pushed along: with {10, 15} selected and 100 bytes read, the
    // caret ends at 110.
    de_replace(d, sel, text, {sel.start + text.size(), sel.start + text.size()});
}

// ---- printing ------------------------------------------------------------------------------------

void de_print(doeditdocdf* d) {
    if (!d || !d->view || !d->win) return;
    const std::string t = d->view->text();
    if (t.empty()) return;
    const fontdf f = de_font();
    // Prints the whole text whatever is selected, in the class font, with tabs already turned into
    // blanks by te_printlines.
    print_text_document(d->win->title(), te_printlines(t, gPrefs.teTabsize), f.name, f.size);
}

// ---- recent documents ----------------------------------------------------------------------------

static int recent_maximum() {
    char b[32];
    prefget(prefH, DEFAULTS, RECENT_MAX_KEY, "", b, sizeof b);
    // A missing value means 10. Zero, a negative number or text without a leading number gives 0,
    // which makes de_note_recent store an empty list.
    return b[0] ? std::max(0, std::atoi(b)) : 10;
}

// Reads keys from "0" up to the first empty one, so the list must have no gaps: anything after a
// gap would not be seen.
static std::vector<std::string> stored_paths() {
    std::vector<std::string> v;
    for (int k = 0;; k++) {
        char b[1024];
        prefget(prefH, RECENT_PATHS, std::to_string(k).c_str(), "", b, sizeof b);
        if (!b[0]) break;
        v.push_back(b);
    }
    return v;
}

// Here before is the number of paths stored until now. Keys past the new list get a null value, at
// least the one right after it, where stored_paths has to stop. With 3 paths in place of 5, keys 3
// and 4 are cleared; with 4 in place of 3, key 4 is.
static void store_paths(const std::vector<std::string>& v, size_t before) {
    for (size_t k = 0; k < std::max(v.size() + 1, before); k++)
        prefsave(prefH, RECENT_PATHS, std::to_string(k).c_str(), k < v.size() ? v[k].c_str() : nullptr);
}

std::vector<std::string> de_recent_paths() {
    std::vector<std::string> v = stored_paths();
    const size_t before = v.size();
    v.erase(std::remove_if(v.begin(), v.end(),
                           [](const std::string& p) {
                               struct stat st;
                               // A path that stat cannot reach for whatever reason counts as gone,
                               // not just one whose file was deleted.
                               return ::stat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode);
                           }),
            v.end());
    // The store is written only when something was dropped, so an ordinary read does not touch it.
    if (v.size() != before) store_paths(v, before);
    return v;
}

void de_note_recent(const std::string& path) {
    if (path.empty()) return;
    std::vector<std::string> v = stored_paths();
    // Taken before the list is changed, so that store_paths knows how many old keys there are to
    // clear.
    const size_t before = v.size();
    // Removing the path first makes a known file move to the top instead of appearing twice. The
    // comparison is by exact text, so two spellings of one file are two entries.
    v.erase(std::remove(v.begin(), v.end(), path), v.end());
    v.insert(v.begin(), path);
    const size_t most = static_cast<size_t>(recent_maximum());
    if (v.size() > most) v.resize(most);
    store_paths(v, before);
}

// The old count makes store_paths clear each key that held a path; an empty list alone would clear
// just key 0.
void de_clear_recent() { store_paths({}, stored_paths().size()); }

}  // namespace dorir::shell
