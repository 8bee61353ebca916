// The graph editor mode of a graph window (gedit.h): entering and leaving the editor, the
// unsaved-edits sheet, Undo and Redo, the editor's items of the window and the Graph menu, the
// contextual menu the editor programs fill, the object browser's tree and the engine's hooks.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/dialog/dlgtable.h"
#include "engine/dialog/gedisend.h"
#include "engine/graphics/gi.h"
#include "engine/kernel/prefs.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/gedit.h"
#include "shell/guiprefs.h"
#include "winsys/shellui.h"

namespace dorir::shell {

namespace {

// Owns the editor state of each graph window, keyed by the graph's address. The map itself is
// never deleted, so no static destructor runs on it at exit; release empties it instead.
std::map<ginfodf*, std::unique_ptr<GraphEditor>>& editors = *new std::map<ginfodf*, std::unique_ptr<GraphEditor>>;

void release() { editors.clear(); }

}  // namespace

int ge_selected_tool = 0;
// While this is true, setup_graph_editor leaves the closing of the window to its caller and does
// not call close() itself.
static bool closing = false;   // the window's close asked the editor to stop
static const resetter reset_here({ge_selected_tool, closing}, release);

GraphEditor::GraphEditor(ginfodf* g) : gi(g) {}

// Creates the state on first use, so a graph that never entered the editor gets one too. Null
// comes back for a null graph or one without a controller, and callers rely on that as their null
// check for the graph. The pointer holds until graph_editor_release or a reset.
GraphEditor* editor_of(ginfodf* gi) {
    if (!gi || !gi->controller) return nullptr;
    auto& e = editors[gi];
    if (!e) e = std::make_unique<GraphEditor>(gi);
    return e.get();
}

// Must run when a graph goes: a later graph at the same address would otherwise inherit this one's
// state. Pointers got from editor_of are dead afterwards.
void graph_editor_release(ginfodf* gi) {
    // The current recording is remembered whenever a graph window goes.
    if (editors.count(gi) && prefH) prefsave(prefH, "set_w", "last_recording", current_recording().c_str());
    editors.erase(gi);
}

static int echo() { return ge_level > 2; }

// ---- the palette ----------------------------------------------------------------------------------

const std::vector<GETool>& ge_tools() {
    // The tags are not positions: the second entry, text, has tag 4. Look a tool up by its tag and
    // not by its index.
    static const std::vector<GETool> t = {{1, "select"}, {4, "text"}, {3, "line"}, {5, "marker"}, {2, "grid"}};
    return t;
}

void ge_set_selected_tag(int tag) {
    bool known = false;
    for (const GETool& t : ge_tools()) known = known || t.tag == tag;
    // A tag that is not in the palette selects tool 1, so a tag of 9 ends as 1. The value 0 is set
    // directly when the editor is left.
    ge_selected_tool = known ? tag : 1;
}

void ge_select_button_tag(GraphWindowController* c, int tag) {
    ge_set_selected_tag(tag);
    ginfodf* gi = c ? c->ginfo() : nullptr;
    if (!gi) return;
    // The corrected tool is passed on, not the tag, so an unknown tag reaches the engine as 1.
    // Without a graph just the shared selection has changed.
    gedimode(gi, ge_selected_tool);
    send_modechange_cmd(gi, echo());
    ge_widgets_update(gi);
}

// ---- editor mode --------------------------------------------------------------------------------------

static void set_window_size(GraphWindowController* c, double w, double h) {
    winsys::Window* win = c->window();
    winsys::Rect f = win->frame();
    // The window keeps its position. The engine is told of the new size by the explicit
    // gi_onwm_size call below.
    win->setFrame({f.x, f.y, w, h});
    if (c->view()) c->view()->canvas()->invalidate();
    gi_onwm_size(c->ginfo());
}

static void contextual_menu_clear(GraphEditor* ed) {
    // The Object submenu keeps its entries but loses their payloads, which makes run_object_item
    // refuse them. The contextual menu is emptied altogether.
    for (GEMenuItem& m : object_menu()) m.payload = false;
    ed->contextMenu.clear();
}

// True means the user was asked and the caller must stop, because the answer has already been
// carried out. That answer may have called setup_graph_editor again and left the editor before
// this returns.
static bool display_save_graph(GraphWindowController* c) {
    ginfodf* gi = c->ginfo();
    if (!is_dirty(gi)) return false;
    winsys::AlertSpec a;
    a.style = winsys::AlertStyle::warning;
    a.message = std::string("The graph \"") + gi->gname + "\" has been changed but not saved.";
    a.info = "Your changes will be lost if you don\u2019t save them.";
    a.buttons = {"Save", "Cancel", "Don't Save"};
    a.escape = 1;
    winsys::AlertAnswer ans = winsys::app()->runAlert(a);
    // Turns button positions into codes: Save (0) becomes 1, Don't Save (2) becomes -1, and Cancel
    // (1) or any other answer becomes 0.
    save_graph_alert_did_end(c, ans.button == 0 ? 1 : ans.button == 2 ? -1 : 0);
    return true;
}

bool display_save_recording(GraphWindowController* c);

// The graph window's edited mark follows the graph's unsaved edits (nothing for a null graph).
static void show_edited_mark(ginfodf* gi) {
    GraphWindowController* c = controller_of(gi);
    if (c && c->window()) c->window()->setEdited(is_dirty(gi));
}

// Enters or leaves the editor. True means this call made the change or found the editor already
// left. False means nothing was to be done, the start was refused, or a question to the user took
// over; after such a question the editor may still have been left by a nested call, so test
// editing when the state matters.
bool setup_graph_editor(GraphWindowController* c, bool on) {
    ginfodf* gi = c ? c->ginfo() : nullptr;
    GraphEditor* ed = editor_of(gi);
    if (!ed || !c->window()) return false;
    if (on) {
        if (ed->editing) return false;
        if (!has_live_graph(gi)) {
            show_alert(0, "This is not a \"live\" graph and therefore cannot be edited.", "");
            return false;
        }
        ed->editing = send_openeditor_cmd(gi, echo()) != 0;
        if (!ed->editing) return false;
        // The old value comes back on leaving. While it is 3, the Start Graph Editor item is off
        // for other graphs, since it wants 0.
        ed->oldsstate = sstate;
        sstate = 3;
        ed->panel = TBPanel{"tbtNone", {}};
        ge_set_selected_tag(gi->gedi.mode);
        winsys::Rect f = c->window()->frame();
        // Taken before the resize below, because leaving the editor gives the window this size
        // back.
        ed->oldW = f.w, ed->oldH = f.h;
        // The palette and the contextual toolbar first: the editor's size keeps the graph's
        // ratio in the view they leave.
        ed->drawerOpen = false;
        ge_widgets_update(gi);
        int w = prefgetnint("graph_editor", "width", 800), h = prefgetnint("graph_editor", "height", 600);
        Size s = c->getConstrainedWindowSize({double(w), double(h)});
        set_window_size(c, std::round(s.w), std::round(s.h));
        ed->overlay = true;
        // The browser is filled in any case; its drawer opens as the user last left it.
        ed->drawerOpen = gPrefs.showBrowser != 0;
        ed->browser.release();
        send_browseropen_cmd(gi, 0);
        ed->priorBecomeKey = c->window()->didBecomeKey;
        // The earlier handler is copied into the new one and runs first. Leaving puts the saved
        // one back, so a handler set by other code during editing would be replaced then.
        c->window()->didBecomeKey = [c, prior = ed->priorBecomeKey] {
            if (prior) prior();
            graph_editor_did_become_key(c);
        };
        ed->title = std::string("Graph Editor (") + gi->gname + ")";
        c->window()->setTitle(ed->title);
        contextual_menu_clear(ed);
        ge_widgets_update(gi);
        return true;
    }
    if (!ed->editing) return false;
    // The recording is asked about first, and the graph only when that raised no question. Either
    // question ends this call; its answer decides whether leaving goes on.
    if (display_save_recording(c) || display_save_graph(c)) return false;
    if (!ed->editing) return true;   // the sheet's end left the editor already
    _gedi_clear_selection(gi);
    ed->editing = false;
    ed->overlay = false;
    ed->drawerOpen = false;
    ed->browser.release();
    ed->panel = TBPanel{};
    ge_selected_tool = 0;
    ge_widgets_update(gi);
    show_edited_mark(gi);
    winsys::Rect f = c->window()->frame();
    // The editor's size is stored before set_window_size brings the old one back; in the other
    // order the plain window's size would be remembered as the editor's.
    prefsavenint("graph_editor", "width", static_cast<int>(f.w));
    prefsavenint("graph_editor", "height", static_cast<int>(f.h));
    set_window_size(c, ed->oldW, ed->oldH);
    // The title is rebuilt from the graph's present name, so a rename made in the editor shows.
    gi_set_title(gi, gi_create_winname(gi->gname).c_str());
    c->window()->didBecomeKey = ed->priorBecomeKey;
    ed->priorBecomeKey = nullptr;
    ed->title.clear();
    contextual_menu_clear(ed);
    sstate = ed->oldsstate;
    winsys::app()->makeKeyAndFront(c->window());
    if (c->view()) c->view()->canvas()->invalidate();
    // A close that waited for the editor is finished here, unless the window's own close is what
    // asked. The flag is cleared before close() so that a nested pass does not close again.
    if (gi->closepending && !closing) {
        gi->closepending = 0;
        c->window()->close();
    }
    return true;
}


// True lets the window close. The answer comes from editing and not from setup_graph_editor's
// result: with Don't Save, the nested call leaves the editor and the outer call still returns
// false, yet the window may go.
bool graph_editor_window_should_close(GraphWindowController* c) {
    GraphEditor* ed = editor_of(c->ginfo());
    if (!ed || !ed->editing) return true;
    keep k(closing, true);
    setup_graph_editor(c, false);
    return !ed->editing;
}

void browser_select_row(ginfodf* gi, int row) {
    GraphEditor* e = editor_of(gi);
    if (!e) return;
    // A row outside the tree gives a null node, which clears the browser's selection and then the
    // engine's.
    BrowserNode* n = e->browser.nodeAtRow(row);
    e->browser.select(n);
    e->browser.forgetExpanded();
    if (!n) {
        send_clearselection_cmd(gi, echo());
        return;
    }
    // The browser hooks read their object from b_objname, so the name is in place before the
    // command goes out.
    copyz(gi->gedi.b_objname, n->objname);
    send_browserselect_cmd(gi, gi->gedi.b_objname, echo());
}

void browser_fold_row(ginfodf* gi, int row, bool expanded) {
    GraphEditor* e = editor_of(gi);
    BrowserNode* n = e ? e->browser.nodeAtRow(row) : nullptr;
    if (!n) return;
    // A node without children is never marked expanded.
    n->expanded = expanded && !n->children.empty();
    e->browser.forgetExpanded();
    ge_widgets_update(gi);
}

void browser_double_row(ginfodf* gi, int row) {
    GraphEditor* e = editor_of(gi);
    if (BrowserNode* n = e ? e->browser.nodeAtRow(row) : nullptr) send_openobjectdialog_cmd(gi, n->objname.c_str(), echo());
}

void browser_right_row(ginfodf* gi, int row) {
    GraphEditor* e = editor_of(gi);
    BrowserNode* n = e ? e->browser.nodeAtRow(row) : nullptr;
    if (!n || e->contextMenuCreating || gi->gedi.busy) {
        // A menu is already being filled, the engine is busy or the row is empty. The stored
        // position is reset so that a later menu does not open at this click.
        if (e) e->menuAt = GPoint{};
        return;
    }
    // The row is selected as a click selects it (and the selection reported, unless it was the
    // selected row already), then its menu.
    if (e->browser.selected() != n) browser_select_row(gi, row);
    if (n->objname == ".") {
        e->menuAt = GPoint{};
        return;
    }
    // From here until rightmenu_show, add_menu_item also fills the contextual menu. Its list must
    // start with exactly the Stop item, because a list of one entry is the sign there that the
    // separator is still to be added.
    e->contextMenuCreating = true;
    e->contextMenuShown = false;
    e->contextMenu.clear();
    e->contextMenu.push_back({"Stop Graph Editor"});
    send_rightclick_browser_cmd(gi, n->objname.c_str(), echo());
}

void toggle_graph_editor(GraphWindowController* c) {
    GraphEditor* ed = c ? editor_of(c->ginfo()) : nullptr;
    if (ed) setup_graph_editor(c, !ed->editing);
}

void toggle_object_browser(GraphWindowController* c) {
    GraphEditor* ed = c ? editor_of(c->ginfo()) : nullptr;
    if (!ed || !ed->editing) return;
    ed->drawerOpen = !ed->drawerOpen;
    // Remembered for the editor's next start (and, through the preferences, the next run).
    gPrefs.showBrowser = ed->drawerOpen ? 1 : 0;
    if (!ed->drawerOpen) {
        ed->browser.release();
        ge_widgets_update(c->ginfo());
        return;
    }
    // The tree was released when the drawer closed, so it is asked for again. drawerOpen is
    // already true, which browser_of needs before it lets the new rows in.
    send_browseropen_cmd(c->ginfo(), 0);
    ge_widgets_update(c->ginfo());
}

// Carries out the answer about unsaved edits: -1 drops them and leaves the editor, 1 saves and
// does not itself leave it, anything else stays and forgets a waiting close.
void save_graph_alert_did_end(GraphWindowController* c, int code) {
    ginfodf* gi = c->ginfo();
    if (code == -1) {
        // The mark is cleared first, or the setup_graph_editor call below would find unsaved edits
        // and ask again.
        set_dirty(gi, 0);
        show_edited_mark(gi);
        setup_graph_editor(c, false);
    } else if (code == 1) {
        c->saveDocument(false);
    } else {
        gi->closepending = 0;
    }
}

void graph_editor_did_become_key(GraphWindowController* c) {
    ginfodf* gi = c ? c->ginfo() : nullptr;
    GraphEditor* ed = editor_of(gi);
    if (!ed || !ed->editing) return;
    // Nothing is sent when the engine already edits this graph. Otherwise it is switched to this
    // one and the browser's content is asked for anew.
    if (gedi_cls_str("._Gr_Global.edit_graph") == gi->gname) return;
    send_openeditor_cmd(gi, echo());
    send_browseropen_cmd(gi, echo());
}

// ---- the Object submenu and the contextual menu ------------------------------------------------------

std::vector<GEMenuItem>& object_menu() {
    // One list serves all graph windows, so its payloads belong to the graph that filled it last.
    static std::vector<GEMenuItem>& m = *new std::vector<GEMenuItem>;
    return m;
}

// The order is part of the contract with the engine, which addresses an item by its position from
// 0, separators not counted: 5 is Properties.
static const char* const object_items[] = {"Hide/Show", "Delete", "Lock/Unlock Object", "Unlock All Objects",
                                           "Lock/Unlock Position", "Properties", "Observation Properties",
                                           "Object-specific Properties", "Tick/Label Properties", "Add Tick"};

void object_menu_needs_update() {
    std::vector<GEMenuItem>& m = object_menu();
    m.clear();
    int i = 0;
    for (const char* t : object_items) {
        // Separators go before Unlock All Objects, Properties and Tick/Label Properties. When the
        // order of object_items changes, these positions must change with it.
        if (i == 3 || i == 5 || i == 8) m.push_back({"-", true});
        m.push_back({t});
        i++;
    }
    ginfodf* gi = topgi();
    GraphEditor* ed = editor_of(gi);
    if (!ed || !ed->editing) return;
    // The fixed titles are listed in any case, but the engine is asked for their commands just
    // while this graph is being edited. They arrive through rightmenu_add.
    send_setrightmenu_cmd(gi, echo());
}

static void add_menu_item(GraphEditor* ed, int index, const char* label, const char* action, const char* astr) {
    GEMenuItem it{label, false, true, index, action, astr};
    if (ed->contextMenuCreating) {
        // Only the Stop item is there, so this is the engine's first entry and the separator goes
        // between the two.
        if (ed->contextMenu.size() == 1) ed->contextMenu.push_back({"-", true});
        ed->contextMenu.push_back(it);
    }
    std::vector<GEMenuItem>& m = object_menu();
    GEMenuItem* last = nullptr;
    int n = 0;
    // Finds the item at index with separators skipped. For index 3 the loop passes Hide/Show,
    // Delete, Lock/Unlock Object and a separator, and stops at Unlock All Objects.
    for (GEMenuItem& o : m) {
        if (o.separator) continue;
        last = &o;
        if (n++ == index) break;
    }
    if (last) {
        // The submenu keeps its fixed title and takes the rest from the engine's item; the
        // contextual menu above shows the engine's label instead.
        std::string title = last->title;
        *last = it;
        last->title = title;
    }
}

// Runs an item's payload: a "CMD" action sends its command line.
static void graph_object_action(const GEMenuItem& it) {
    // Any other action does nothing. The command line is cut to its first 511 bytes.
    if (it.action == "CMD") gedi_queue(it.astr.substr(0, 511), echo());
}

// ---- the window's editor items --------------------------------------------------------------------------

const std::vector<std::string>& graph_editor_items() {
    // Each name here has its branch in graph_editor_item, which answers false to a name it does
    // not know, so a new item needs both.
    static const std::vector<std::string> items = {
        "Start Graph Editor", "Edit Graph", "Show Graph Browser", "Object Browser", "Deselect Object", "Undo", "Redo",
        "Record", "Pause", "Play", "Play Last Recording", "Browse Recordings", "Unlock All Objects", "Apply New Scheme", "Rename Graph", "Titles", "Graph Size",
        "Aspect Ratio", "Plot Region", "Add Reference Line", "X Axis", "Y Axis", "Legend", "Organization"};
    return items;
}

// A dialog of the editor attached to the graph's window.
static void gedishowdialog(GraphWindowController* c, const std::string& dialog, const std::string& arg) {
    dialog_cr_and_run(dialog, "", 0, arg.c_str(), c, 1);
}

// The Graph menu's dialog commands: select the object in the browser, send the browser-select
// command, open the dialog.
static void menu_dialog(GraphWindowController* c, const std::string& object, const std::string& dialog,
                        const std::string& arg) {
    ginfodf* gi = c->ginfo();
    // Both names are checked before anything changes, because the object becomes part of a command
    // line below. A refused name leaves the selection as it was and opens no dialog.
    if (!gedi_safe_name(object.c_str()) || !gedi_safe_name(dialog.c_str())) return;
    copyz(gi->gedi.b_objname, object);
    // The hook is called directly so that the tree shows the object at once. It reads b_objname,
    // which is why the copy comes first.
    if (gedihooks.browser_selected) gedihooks.browser_selected(gi);
    gedi_queue(std::string(".") + gi->gname + ".BrowserSelect " + object, echo());
    gedishowdialog(c, dialog, arg);
}

// Serves both the menu's state and its commands. The result says whether the item is enabled; with
// run false nothing is carried out, and title, when given, receives the text to show. Whether an
// item is enabled is worked out before it runs, so the result describes the state before the
// command.
bool graph_editor_item(GraphWindowController* c, const std::string& item, bool run, std::string* title) {
    ginfodf* gi = c ? c->ginfo() : nullptr;
    GraphEditor* ed = editor_of(gi);
    if (!ed) return false;
    const gedistatedf& s = gi->gedi;
    bool live = has_live_graph(gi);
    bool key = winsys::app()->keyWindow() == c->window();
    std::string g = gi->gname;
    bool recording = s.recording;
    if (title) *title = item;
    if (item == "Start Graph Editor" || item == "Edit Graph") {
        if (title) *title = ed->editing ? "Stop Graph Editor" : "Start Graph Editor";
        bool en = ed->editing || sstate == 0;
        if (run && en) toggle_graph_editor(c);
        return en;
    }
    if (item == "Show Graph Browser" || item == "Object Browser") {
        if (title) *title = ed->drawerOpen ? "Hide Object Browser" : "Show Object Browser";
        if (run && ed->editing) toggle_object_browser(c);
        return ed->editing;
    }
    if (item == "Rename Graph") {
        if (run && live) gedishowdialog(c, "gr_ed_rename", g);
        return live;
    }
    if (item == "Apply New Scheme") {
        bool en = live && !ed->editing;
        if (run && en) gedishowdialog(c, "gr_ed_scheme", g);
        return en;
    }
    // The items above work without the editor or handle its absence themselves. Those below need
    // the editor on and this window in front.
    if (!ed->editing || !key) return false;
    bool en = false;
    std::string dlg = gedi_cls_str("." + g + "._dialog");
    if (item == "Deselect Object") {
        en = _gedi_has_selection(gi);
        if (run && en) send_clearselection_cmd(gi, echo());
    } else if (item == "Undo" || item == "Redo") {
        bool u = item == "Undo";
        if (title) *title = u ? ed->undoString : ed->redoString;
        // The text itself tells whether there is a step: hook_undoredo adds a description after
        // the word, so a bare "Undo" means there is none. Neither item is enabled during a
        // recording.
        en = (u ? ed->undoString != "Undo" : ed->redoString != "Redo") && !recording;
        if (run && en) gedi_queue(u ? "gr_undo" : "gr_redo", echo());
    } else if (item == "Record") {
        if (title) *title = ed->recordTip;
        en = true;
        if (run) record_action(c, !ed->recordButton);
    } else if (item == "Pause") {
        if (title) *title = ed->pauseTip;
        en = recording;
        if (run && en) pause_action(c, !ed->pauseButton);
    } else if (item == "Play") {
        en = !recording;
    } else if (item == "Play Last Recording") {
        if (title) *title = last_recording_title();
        en = !recording && !current_recording().empty();
        if (run && en) play_recording(c, current_recording());
    } else if (item == "Browse Recordings") {
        en = !recording;
        if (run && en) {
            winsys::PanelSpec sp;
            sp.title = "Browse";
            sp.filters = {{"Graph recording", "grec"}};
            winsys::PanelAnswer a = winsys::run_panel(sp);
            if (a.ok && !a.paths.empty()) play_recording(c, a.paths.front());
        }
    } else if (item == "Unlock All Objects") {
        en = true;
        if (run) gedi_queue("." + g + ".UnlockAll", echo());
    } else if (item == "Titles" || item == "Graph Size" || item == "Aspect Ratio" || item == "Organization") {
        static const char* const types[] = {"title", "size", "aspect", "region", "organization"};
        // Picks the MODE word. For a graph named G whose dialog is bygraph, Graph Size gives 1 and
        // opens gr_ed_bygraph with "G MODE(size)". Plot Region has a branch of its own, so
        // Organization is 4.
        int t = item == "Titles" ? 0 : item == "Graph Size" ? 1 : item == "Aspect Ratio" ? 2 : 4;
        en = item != "Organization" || dlg == "bygraph";
        if (run && en && !dlg.empty()) menu_dialog(c, g, "gr_ed_" + dlg, g + " MODE(" + types[t] + ")");
    } else if (item == "Plot Region" || item == "Add Reference Line") {
        std::string o = g + ".plotregion1";
        en = gedi_cls_isofclass("." + o, "plotregion");
        std::string d = gedi_cls_str("." + o + ".dialog");
        if (run && en && !d.empty())
            menu_dialog(c, o, "gr_ed_" + d, item == "Plot Region" ? o : o + " MODE(refline)");
    } else if (item == "X Axis" || item == "Y Axis") {
        std::string o = g + (item == "Y Axis" ? ".yaxis1" : ".xaxis1");
        en = gedi_cls_exists("." + o);
        if (run && en) menu_dialog(c, o, "gr_ed_axis", o);
    } else if (item == "Legend") {
        double v = 0;
        // The value is looked at only after the lookup succeeded; a graph without the legend
        // setting leaves the item off.
        en = gedi_cls_num("." + g + ".legend.draw_view.istrue", &v) && v == 1;
        if (run && en) menu_dialog(c, g + ".legend", "gr_ed_legend", g + ".legend");
    } else {
        return false;
    }
    return en;
}

// ---- the object browser's tree -----------------------------------------------------------------------

BrowserNode* BrowserNode::findObjname(const std::string& o) {
    if (objname == o) return this;
    for (auto& c : children)
        if (BrowserNode* f = c->findObjname(o)) return f;
    return nullptr;
}

BrowserNode* BrowserNode::findName(const std::string& n) {
    // Names are unique just among siblings, so with equal names in several branches the first one
    // met, parents before their children, is returned.
    if (name == n) return this;
    for (auto& c : children)
        if (BrowserNode* f = c->findName(n)) return f;
    return nullptr;
}

void BrowserNode::relativeState(int* l, int* h) const {
    if (l) {
        *l = lock;
        // Climbs until some ancestor is locked. A node with 0 under a parent with 1 gives 1; if no
        // node on the way has 1, the topmost node's value remains.
        for (const BrowserNode* p = parent; p && *l != 1; p = p->parent) *l = p->lock;
    }
    if (h) {
        *h = hide;
        for (const BrowserNode* p = parent; p && *h != 1; p = p->parent) *h = p->hide;
    }
}

// A child labelled name under parent (labels are unique among siblings).
static BrowserNode* add_child(BrowserNode* parent, const std::string& name, const std::string& o, int hide, int lock) {
    // An existing child is returned as it is: its object name, hide and lock are not updated.
    for (auto& c : parent->children)
        if (c->name == name) return c.get();
    auto n = std::make_unique<BrowserNode>();
    n->name = name, n->objname = o, n->hide = hide, n->lock = lock, n->parent = parent;
    // The parent owns the child. Nodes are allocated one by one, so pointers to them stay valid
    // when the list of children grows.
    parent->children.push_back(std::move(n));
    return parent->children.back().get();
}

// Adds the last component of a dotted path below the node named by those before it. With root G
// and an empty tree, "G.a.b" finds G, creates a because G has no children, then adds b under a.
// False means the path was malformed or a level was not found.
bool GraphBrowser::appendName(const std::string& path, const std::string& o, int hide, int lock) {
    // A path beginning with "." has an empty first component: refused.
    if (path.empty() || path[0] == '.') return false;
    size_t dot = path.find('.');
    if (!root_ || dot == std::string::npos) {
        // A path of one component names a new root, so the old tree goes first.
        if (root_ && dot == std::string::npos) release();
        if (!root_) {
            root_ = std::make_unique<BrowserNode>();
            root_->name = path.substr(0, dot);
            root_->objname = o, root_->hide = hide, root_->lock = lock;
        }
    }
    BrowserNode* cur = root_.get();
    std::string rest = path;
    for (;;) {
        size_t d = rest.find('.');
        if (d == std::string::npos) return true;
        std::string comp = rest.substr(0, d);
        if (comp.empty()) return false;
        // findName tests the starting node too, which is how the first component matches the root
        // itself.
        cur = cur->findName(comp);
        if (!cur) return false;
        rest = rest.substr(d + 1);
        if (rest.find('.') == std::string::npos) {
            if (rest.empty()) return false;
            add_child(cur, rest, o, hide, lock);
            return true;
        }
        // A missing level is created only under a node that has no children yet, with the values
        // of the object being added. Under a node with children the next findName fails and the
        // path is refused.
        if (cur->children.empty()) add_child(cur, rest.substr(0, rest.find('.')), o, hide, lock);
    }
}

bool GraphBrowser::modify(const std::string& o, const std::string& action, int value) {
    BrowserNode* n = root_ ? root_->findObjname(o) : nullptr;
    if (!n) return false;
    // An action other than hide or lock changes nothing and still returns true; false is kept for
    // an object that is not in the tree.
    if (action == "hide") n->hide = value;
    else if (action == "lock") n->lock = value;
    return true;
}

void GraphBrowser::remove(const std::string& o) {
    BrowserNode* n = root_ ? root_->findObjname(o) : nullptr;
    // The root has no parent and is not removed here; release drops the whole tree.
    if (!n || !n->parent) return;
    // Nothing may point into the subtree that goes.
    for (BrowserNode* a = selected_; a; a = a->parent)
        if (a == n) selected_ = nullptr;
    for (BrowserNode* a = lastExpanded_; a; a = a->parent)
        if (a == n) lastExpanded_ = nullptr;
    auto& sib = n->parent->children;
    sib.erase(std::remove_if(sib.begin(), sib.end(), [n](const auto& c) { return c.get() == n; }), sib.end());
}

std::string GraphBrowser::fullNamePath(const std::string& o) const {
    BrowserNode* n = root_ ? root_->findObjname(o) : nullptr;
    if (!n) return "";
    std::string p = n->name;
    for (BrowserNode* a = n->parent; a; a = a->parent) p = a->name + "." + p;
    return p;
}

static void fold_all(BrowserNode* n) {
    n->expanded = false;
    for (auto& c : n->children) fold_all(c.get());
}

// Opens the folded ancestors of the node and folds what the previous call had opened. With G open
// and a folded, selecting b under a opens a; selecting a node directly under G next folds a again.
// A null node changes nothing.
void GraphBrowser::selectShowing(BrowserNode* n) {
    if (!n) return;
    if (lastExpanded_) fold_all(lastExpanded_);
    lastExpanded_ = nullptr;
    for (BrowserNode* a = n->parent; a && !a->expanded; a = a->parent) {
        a->expanded = true;
        // Ends as the topmost ancestor opened here, so one fold_all on it undoes the whole step.
        // An ancestor that was open already ends the climb and is not recorded.
        lastExpanded_ = a;
    }
    selected_ = n;
}

static void nodes_of(BrowserNode* n, int depth, std::vector<std::pair<BrowserNode*, int>>& out) {
    out.emplace_back(n, depth);
    for (auto& c : n->children) nodes_of(c.get(), depth + 1, out);
}

std::vector<std::pair<BrowserNode*, int>> GraphBrowser::nodes() const {
    std::vector<std::pair<BrowserNode*, int>> out;
    if (root_) nodes_of(root_.get(), 0, out);
    return out;
}

static void rows_of(const BrowserNode* n, int depth, std::vector<std::string>& out,
                    std::vector<const BrowserNode*>* nodes) {
    // A node's own lock takes precedence in the mark over an inherited one. A hidden node is
    // marked alike whether the state is its own or an ancestor's.
    int l, h;
    n->relativeState(&l, &h);
    std::string lock = n->lock == 1 ? " [lock]" : l == 1 ? " [lock, inherited]" : "";
    out.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + n->name + lock + (h == 1 ? " (hidden)" : ""));
    if (nodes) nodes->push_back(n);
    // Children are listed even when the node is folded, so a row number counts the whole tree: for
    // G, a, b and c, with b under a, c is row 3 whether a is open or not.
    for (const auto& c : n->children) rows_of(c.get(), depth + 1, out, nodes);
}

std::vector<std::string> GraphBrowser::rows() const {
    std::vector<std::string> out;
    if (root_) rows_of(root_.get(), 0, out, nullptr);
    return out;
}

BrowserNode* GraphBrowser::nodeAtRow(int row) const {
    std::vector<std::string> out;
    std::vector<const BrowserNode*> nodes;
    if (root_) rows_of(root_.get(), 0, out, &nodes);
    if (row < 0 || row >= static_cast<int>(nodes.size())) return nullptr;
    return const_cast<BrowserNode*>(nodes[static_cast<size_t>(row)]);
}

bool run_context_item(ginfodf* gi, const std::string& title);

// ---- the engine's hooks ---------------------------------------------------------------------------------

namespace {

GraphEditor* ed_on(ginfodf* gi) {
    GraphEditor* ed = editor_of(gi);
    return ed && ed->editing ? ed : nullptr;
}

GraphBrowser* browser_of(ginfodf* gi) {
    GraphEditor* ed = ed_on(gi);
    // With the drawer closed the browser hooks get null and leave the tree alone.
    return ed && ed->drawerOpen ? &ed->browser : nullptr;
}

void hook_undoredo(ginfodf* gi, bool undo, int enabled, const char* d) {
    GraphEditor* ed = editor_of(gi);
    if (!ed) return;
    // A null or empty description leaves the bare word, which graph_editor_item reads as no step
    // to undo or redo.
    std::string t = std::string(undo ? "Undo" : "Redo") + (d && *d ? std::string(" ") + d : "");
    (undo ? ed->undoString : ed->redoString) = t;
    (undo ? ed->undoEnabled : ed->redoEnabled) = enabled != 0;
}

}  // namespace

void graph_editor_install() {
    gedihooksdf& h = gedihooks;
    h.starteditor = [](ginfodf* gi) { setup_graph_editor(controller_of(gi), true); };
    h.stopeditor = [](ginfodf* gi) { setup_graph_editor(controller_of(gi), false); };
    h.dirtychanged = [](ginfodf* gi) { show_edited_mark(gi); };
    h.gridinit = [](ginfodf* gi) {
        if (GraphEditor* ed = editor_of(gi)) {
            ed->gridside = 0;
            ed->gridcell = {-1, -1, -1, -1};
            load_grid_lines(gi);
        }
    };
    h.show = [](ginfodf* gi) {
        GraphEditor* ed = editor_of(gi);
        if (!ed) return;
        if (GraphWindowController* c = controller_of(gi))
            if (c->view()) c->view()->canvas()->invalidate();
        // The drawing may have changed under a pointer that did not move, so the cursor is worked
        // out again.
        gi_set_cursor_from_pt(gi, ed->mouse.x, ed->mouse.y);
    };
    h.undo = [](ginfodf* gi, int e, const char* d) { hook_undoredo(gi, true, e, d); };
    h.redo = [](ginfodf* gi, int e, const char* d) { hook_undoredo(gi, false, e, d); };
    h.extent = [](ginfodf*) {};
    h.toolbar = [](ginfodf* gi) {
        populate_cst(gi);
        ge_widgets_update(gi);
    };
    h.pointonobject = [](ginfodf* gi, int x, int y) {
        GraphEditor* ed = editor_of(gi);
        if (!ed) return;
        const gedistatedf& s = gi->gedi;
        GPoint d1{get_x(gi, s.ep1.x), get_y(gi, s.ep1.y)}, d2{get_x(gi, s.ep2.x), get_y(gi, s.ep2.y)};
        // The end that was hit becomes the grabbed point and the other the press point. The
        // comparison uses the engine's own coordinates, before conversion; a point on neither end
        // changes nothing.
        if (x == s.ep1.x && y == s.ep1.y) ed->presspt = d2, ed->grabpt = d1;
        else if (x == s.ep2.x && y == s.ep2.y) ed->presspt = d1, ed->grabpt = d2;
    };
    h.browser_append = [](ginfodf* gi, const char* label, int hide, int lock) {
        if (GraphBrowser* b = browser_of(gi)) b->appendName(label, gi->gedi.b_objname, hide, lock);
        ge_widgets_update(gi);
    };
    h.browser_modify = [](ginfodf* gi, const char* action, int v) {
        if (GraphBrowser* b = browser_of(gi)) b->modify(gi->gedi.b_objname, action, v);
        ge_widgets_update(gi);
    };
    h.browser_delete = [](ginfodf* gi) {
        if (GraphBrowser* b = browser_of(gi)) b->remove(gi->gedi.b_objname);
        ge_widgets_update(gi);
    };
    h.browser_selected = [](ginfodf* gi) {
        if (GraphBrowser* b = browser_of(gi))
            if (b->root()) b->selectShowing(b->root()->findObjname(gi->gedi.b_objname));
        ge_widgets_update(gi);
    };
    h.browser_refresh = [](ginfodf* gi) {
        GraphBrowser* b = browser_of(gi);
        if (!b) return;
        b->select(nullptr);
        b->forgetExpanded();
        // The root is opened before selectShowing, which therefore does not record it as opened by
        // itself and will not fold it at the next selection.
        if (b->root()) b->root()->expanded = true;
        if (!b->remembered.empty() && b->root()) b->selectShowing(b->root()->findObjname(b->remembered));
        b->remembered.clear();
        ge_widgets_update(gi);
    };
    h.browser_reinit = [](ginfodf* gi) {
        GraphBrowser* b = browser_of(gi);
        if (!b) return;
        // The selection is kept by object name because release destroys the nodes. browser_refresh
        // looks the name up in the new tree, and the selection stays empty if the object is gone.
        b->remembered = b->selected() ? b->selected()->objname : "";
        b->release();
        send_browseropen_cmd(gi, 0);
    };
    h.browser_nameof = [](ginfodf* gi, const char* o, std::span<char> dst) {
        GraphBrowser* b = browser_of(gi);
        copyz(dst, b ? b->fullNamePath(o) : "");
    };
    h.rightmenu_clear = [](ginfodf* gi) {
        if (GraphEditor* ed = ed_on(gi)) {
            for (GEMenuItem& m : object_menu()) m.payload = false;
            for (GEMenuItem& m : ed->contextMenu) m.payload = false;
        }
    };
    h.rightmenu_add = [](ginfodf* gi, int index, const char* label, const char* action, const char* astr) {
        if (GraphEditor* ed = ed_on(gi)) add_menu_item(ed, index, label, action, astr);
    };
    h.rightmenu_show = [](ginfodf* gi) {
        GraphEditor* ed = editor_of(gi);
        GraphWindowController* c = controller_of(gi);
        if (!ed || !c || ed->contextMenu.empty()) return;
        ed->contextMenuShown = true;
        // The menu is complete; items that arrive later go to the Object submenu alone.
        ed->contextMenuCreating = false;
        // The menu pops up where the right click was; its items run when chosen.
        winsys::MenuSpec m;
        for (const GEMenuItem& it : ed->contextMenu) {
            winsys::MenuItemSpec s;
            s.title = it.title;
            s.separator = it.separator;
            if (!it.separator)
                s.action = [gi, title = it.title] {
                    // The graph may have gone between the opening of the menu and the choice, so
                    // its pointer is first looked for in the list of graphs.
                    const std::vector<ginfodf*>& l = gi_list();
                    if (std::find(l.begin(), l.end(), gi) != l.end()) run_context_item(gi, title);
                };
            m.items.push_back(s);
        }
        // The view stands inside the window's content, after the editor's panels.
        winsys::Window* w = c->window();
        // A stored position is used as it stands. The mouse position is relative to the view and
        // needs the insets: 100, 50 with insets of 40 and 30 gives 140, 80.
        const GPoint at = ed->menuAt.x >= 0 ? ed->menuAt : GPoint{int(ed->mouse.x + w->insetLeft()), int(ed->mouse.y + w->insetTop())};
        ed->menuAt = GPoint{};
        winsys::popup_menu(m, w, at.x, at.y);
    };
    h.cursor = [](ginfodf* gi, int busy) {
        GraphEditor* ed = editor_of(gi);
        if (!ed) return;
        winsys::App* a = winsys::app();
        // The old timer is cancelled before a new one starts, so repeated busy calls leave one
        // timer running and the count begins at 0 again.
        if (ed->busytimer && a) a->cancelTimer(ed->busytimer);
        ed->busytimer = 0;
        ed->busycount = 0;
        if (busy && a) ed->busytimer = a->addTimer(1000, true, [gi] { overlay_busy_check(gi); });
        gi_set_cursor(gi);
    };
    h.editor_state = [] { return sstate; };
}

// Runs an item of the contextual menu shown last ("Stop Graph Editor" or an engine item).
bool run_context_item(ginfodf* gi, const std::string& title) {
    GraphEditor* ed = editor_of(gi);
    if (!ed) return false;
    for (const GEMenuItem& m : ed->contextMenu) {
        if (m.separator || m.title != title) continue;
        // Without a payload this is the window's own Stop item; an engine item of the same title
        // carries a payload and sends its command.
        if (title == "Stop Graph Editor" && !m.payload) {
            setup_graph_editor(controller_of(gi), false);
            // Leaving the editor empties contextMenu, so the loop must not go on and m must not be
            // used after the call.
            return true;
        }
        graph_object_action(m);
        return true;
    }
    return false;
}

bool run_object_item(ginfodf* gi, const std::string& title) {
    for (const GEMenuItem& m : object_menu())
        if (!m.separator && m.title == title) {
            // The titles are listed even when the engine has given them no command; the payload
            // tells which of them can run.
            if (!m.payload) return false;
            graph_object_action(m);
            return true;
        }
    (void)gi;
    return false;
}

}  // namespace dorir::shell
