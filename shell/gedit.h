// The graph editor on the window side: the editor mode of a graph window (GraphEditor, one per
// window), the selection overlay drawn over the graph view, the mouse logic that turns presses,
// drags and releases into commands for the graph's class object, the cursors, the tool palette,
// the contextual toolbar, the object browser, the contextual menu and the recorder. The editor
// programs answer through the engine's `_gedi` command, whose hooks (gedihooks) land here.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/gedi.h"
#include "engine/graphics/gwin.h"
#include "shell/graphview.h"
#include "winsys/painter.h"

namespace dorir::shell {

struct GPoint {
    int x = -1, y = -1;
    bool operator==(const GPoint&) const = default;
};

// ---- the selection path: one pass of the overlay ------------------------------------------------
// Every stroke or fill draws the whole path accumulated so far in the pass. Defaults: width 1,
// square caps, red at alpha 0.75, antialiasing off.
class SelPath {
public:
    virtual ~SelPath() = default;
    void setRGBA(double r, double g, double b, double a);
    void setWidth(double w) { width_ = w; }
    void setCap(winsys::LineCap c) { cap_ = c; }
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void rectangle(int x, int y, int w, int h);
    void stroke() { paint(false); }
    void fill() { paint(true); }

    struct segdf {
        int kind;   // 0 move, 1 line, 2 rectangle
        double a, b, c, d;
    };
    const std::vector<segdf>& segments() const { return segs_; }

protected:
    virtual void paint(bool fill) = 0;
    std::vector<segdf> segs_;
    double rgba_[4] = {1, 0, 0, 0.75};
    double width_ = 1;
    winsys::LineCap cap_ = winsys::LineCap::square;
};

// A path drawn by a painter.
class PainterSelPath : public SelPath {
public:
    explicit PainterSelPath(winsys::Painter& p);
    ~PainterSelPath() override;

private:
    struct calldf {
        bool fill;
        size_t n;           // the path's elements when the call was made
        double rgba[4];
        double width;
        winsys::LineCap cap;
    };
    void paint(bool fill) override;
    void draw(size_t from, size_t to, const calldf& c, double a);
    void replay();
    winsys::Painter& p_;
    std::vector<calldf> calls_;
};

// ---- the window side of one graph's editor -------------------------------------------------------
struct BrowserNode {
    std::string name, objname;
    int hide = 0, lock = 0;
    bool expanded = false;   // its children shown in the outline
    BrowserNode* parent = nullptr;
    std::vector<std::unique_ptr<BrowserNode>> children;
    BrowserNode* findObjname(const std::string& o);
    BrowserNode* findName(const std::string& n);
    // 1 when the node or an ancestor is locked (hidden).
    void relativeState(int* lock, int* hide) const;
};

// The object browser's tree (the outline's data).
class GraphBrowser {
public:
    // Appends by the dotted name path; false when the path cannot be placed.
    bool appendName(const std::string& path, const std::string& objname, int hide, int lock);
    bool modify(const std::string& objname, const std::string& action, int value);
    void remove(const std::string& objname);
    // The labels from the root down to the object's node, joined by "."; "" when none.
    std::string fullNamePath(const std::string& objname) const;
    void release() { root_.reset(); selected_ = nullptr; lastExpanded_ = nullptr; }
    BrowserNode* root() const { return root_.get(); }
    BrowserNode* selected() const { return selected_; }
    void select(BrowserNode* n) { selected_ = n; }
    // Selects the node and shows it: folds what the last such selection unfolded, then unfolds
    // each folded ancestor of the node, up to the first one already unfolded.
    void selectShowing(BrowserNode* n);
    // The user's selection or folding: what the code unfolded stays as it is.
    void forgetExpanded() { lastExpanded_ = nullptr; }
    // The rows of the outline (every node, depth-first), indented by depth.
    std::vector<std::string> rows() const;
    BrowserNode* nodeAtRow(int row) const;
    // Every node depth-first, with its depth.
    std::vector<std::pair<BrowserNode*, int>> nodes() const;
    std::string remembered;   // the object selected before a rebuild

private:
    std::unique_ptr<BrowserNode> root_;
    BrowserNode* selected_ = nullptr;
    BrowserNode* lastExpanded_ = nullptr;   // the highest node selectShowing unfolded
};

// An item of the contextual menu or of the Object submenu: title and payload.
struct GEMenuItem {
    std::string title;
    bool separator = false;
    bool payload = false;
    int index = 0;
    std::string action, astr;
};

// The contextual toolbar's current panel: its name and controls by tag.
struct TBControl {
    int tag = 0;
    std::string kind;   // "popup", "entry", "number", "button", "check", "cells"
    std::vector<std::string> items;
    int selected = -1;
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool connected = false;
    std::string tooltip;
    std::map<std::string, std::string> props;   // the control's properties
    std::vector<std::string> actions;           // grid cells: the action text of each item
    std::string special;   // the special controls: "plottype", "orientation", "rotate", "sort",
                           // "axisrule", "axistext", "showgrid", "dottype", "dotcolor"
};
struct TBPanel {
    std::string name;
    std::vector<TBControl> controls;
    unsigned serial = 0;   // the population it came from: one more for each
    TBControl* find(int tag);
};

class GraphEditor {
public:
    explicit GraphEditor(ginfodf* gi);
    ginfodf* gi;
    bool editing = false;
    bool overlay = false;
    std::string undoString = "Undo", redoString = "Redo";
    // Mouse state.
    GPoint presspt, lastpt, grabpt;
    bool deferclick = false, forcemove = false, mousedown = false, firstClicked = false;
    double dragrect[4] = {0, 0, 0, 0};   // origin x, y, width, height
    int gridside = 0;
    gvrectdf gridcell{-1, -1, -1, -1};
    int shifttimer = 0, busytimer = 0, busycount = 0;
    unsigned mods = 0;   // the modifier keys held (the shift check reads them)
    GPoint mouse;        // where the pointer last was (in the graph view)
    GPoint menuAt;       // where a click outside the view asked for the contextual menu (in the
                         // window's content; -1: at the pointer in the view)
    int cursor = 0;      // 0 arrow, 1 watch, 2 crosshair, 3 I-beam, 4 move
    // Window state kept while the editor is on.
    double oldW = 0, oldH = 0;
    int oldsstate = 0;
    bool drawerOpen = false;
    GraphBrowser browser;
    std::vector<GEMenuItem> contextMenu;   // empty: none
    bool contextMenuCreating = false;
    bool contextMenuShown = false;
    std::string title;
    TBPanel panel;   // the contextual toolbar (empty name: no strip)
    bool undoEnabled = false, redoEnabled = false;
    bool recordButton = false, pauseButton = false;
    std::string recordTip = "Start Recording", pauseTip = "Pause Recording";
    std::function<void()> priorBecomeKey;   // the window's own hook while the editor is on
    // The palette, the contextual toolbar and the object browser as controls inside the
    // window (gewidgets.cpp); none while the editor is off.
    struct WidgetsGone {
        void operator()(struct GEWidgets* g) const;
    };
    std::unique_ptr<struct GEWidgets, WidgetsGone> widgets;
};

// The object browser's rows as the user works them: a click selects the row's object (no
// row: the selection is cleared), a double click opens the object's dialog, a right click asks
// the editor programs for its contextual menu (the row selected first, as a click selects it).
void browser_select_row(ginfodf* gi, int row);
void browser_double_row(ginfodf* gi, int row);
// A row's disclosure triangle: its children shown (expanded) or not.
void browser_fold_row(ginfodf* gi, int row, bool expanded);
void browser_right_row(ginfodf* gi, int row);

// The editor's widgets made, refreshed from the models above or taken away as the editor's
// state says, inside the graph window: the palette (a column of five tool buttons at the
// window's left, the tool chosen shown pressed), the contextual toolbar (a strip across its top
// with a control for each control of the current panel) and the object browser (an outline at
// its right while it is open, folding, a right click on a row opening the row's menu).
// The graph view leaves the palette and the strip their room; the browser widens the window.
void ge_widgets_update(ginfodf* gi);

// The editor of a graph's window (made on first use; null without a window).
GraphEditor* editor_of(ginfodf* gi);
// The window has gone: its editor goes too.
void graph_editor_release(ginfodf* gi);

// ---- editor mode (the window controller's side) -----------------------------------------------------
bool setup_graph_editor(GraphWindowController* c, bool on);
// The window is asked to close: the editor is left first; false when it stays on.
bool graph_editor_window_should_close(GraphWindowController* c);
void toggle_graph_editor(GraphWindowController* c);
void toggle_object_browser(GraphWindowController* c);
// The unsaved-edits sheet's end: 1 Save, 0 Cancel, -1 Don't Save.
void save_graph_alert_did_end(GraphWindowController* c, int code);
// The key window changed to the graph's window: re-attaches the engine's editor.
void graph_editor_did_become_key(GraphWindowController* c);
// The editor's items of the window (Graph menu, toolbar, contextual menu): enabled state and
// title, and running one. Unknown items: false.
bool graph_editor_item(GraphWindowController* c, const std::string& item, bool run, std::string* title = nullptr);
// The editor's menu and toolbar item names (for listing).
const std::vector<std::string>& graph_editor_items();
// The Object submenu: default titles then the engine's payloads.
std::vector<GEMenuItem>& object_menu();
void object_menu_needs_update();

// ---- the overlay (drawing) --------------------------------------------------------------------------
// Draws the editor's feedback of the graph into the path's passes; x0..y1 the box, force set
// while dragging. SelPath passes come from make (one per pass).
using SelPathMaker = std::function<std::unique_ptr<SelPath>()>;
void gr_edit_draw_object(ginfodf* gi, GraphEditor* ed, const SelPathMaker& make, int x0, int y0, int x1, int y1,
                         bool force);
// The overlay's draw method: the box from the extent or the drag.
void overlay_draw(ginfodf* gi, GraphEditor* ed, const SelPathMaker& make);
int load_grid_lines(ginfodf* gi);
gvrectdf gridrect_from_pt(const ginfodf* gi, int x, int y);
int get_grid_dir(int x, int y, const gvrectdf& r);

// ---- the mouse logic -------------------------------------------------------------------------------
int gr_edit_button_press(ginfodf* gi, int x, int y, int w, int h, bool timer, bool alt);
int gr_edit_mouse_moved(ginfodf* gi, int x, int y, int w, int h, bool alt, bool constrain, bool down, int threshold);
int gr_edit_button_release(ginfodf* gi, int x, int y, int w, int h, bool alt, bool constrain);
void constrain_endpoints(int* x, int* y, int ax, int ay, int bits);
void constrain_drag(ginfodf* gi, int* cx, int* cy, int x, int y, int w, int h);
bool pt_in_extents(ginfodf* gi, int x, int y);
bool pt_on_line(ginfodf* gi, int x, int y);
int query_draw_grid_target(ginfodf* gi, int x, int y);
void gi_set_cursor(ginfodf* gi);
void gi_set_cursor_from_pt(ginfodf* gi, int x, int y);

// The overlay view's events (canvas coordinates); true when the editor took the event.
bool overlay_mouse(ginfodf* gi, const winsys::MouseEvent& e, int clicks = 1);
// The overlay's paint over the graph's picture (antialiasing off).
void overlay_paint(ginfodf* gi, winsys::Painter& p);
// The shift check and the busy check (timer actions; the tests call them).
void overlay_shift_check(ginfodf* gi);
void overlay_busy_check(ginfodf* gi);

// ---- palette, contextual toolbar, browser, recorder ------------------------------------------------
// The palette's tool buttons: tag, name.
struct GETool {
    int tag;
    const char* name;
};
const std::vector<GETool>& ge_tools();
// The palette's selected tool (0 none).
extern int ge_selected_tool;
void ge_set_selected_tag(int tag);      // shows the choice only
void ge_select_button_tag(GraphWindowController* c, int tag);   // a click: tells the window

void populate_cst(ginfodf* gi);
// The user's action on a control of the panel: a choice (row), a text with the key that ended
// it ("return", "tab", "escape"), a click.
void tb_choose(ginfodf* gi, int tag, int row);
void tb_entry(ginfodf* gi, int tag, const std::string& text, const std::string& key);
void tb_click(ginfodf* gi, int tag);
// Number-entry range text: true when the text passes (strictly a number within the range).
bool tb_number_in_range(const std::string& text, int min, int max);

// The recorder.
std::string get_grec_dir(bool create);
std::string& current_recording();
void set_current_recording(const std::string& path);
// The play menu: the "Last recording" item's title and the recordings found (name, path).
std::string last_recording_title();
std::vector<std::pair<std::string, std::string>> play_menu_recordings();
void record_action(GraphWindowController* c, bool on);
void pause_action(GraphWindowController* c, bool on);
void play_recording(GraphWindowController* c, const std::string& path);
// The save sheet's end: code 1 Save with the typed name, else Cancel.
void queue_recording_name(const std::string& name);
void save_recording_sheet_end(GraphWindowController* c, int code, const std::string& text, bool overwrite);
// The command text of a path in compound quotes; "" when the path cannot go into a command.
std::string compound_quoted(const std::string& path);

// Fills the engine's editor hooks.
void graph_editor_install();

}  // namespace dorir::shell
