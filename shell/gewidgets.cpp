// The graph editor's widgets (gedit.h): the tool palette, the contextual toolbar and the object
// browser, placed inside the graph window's content below its Graph Toolbar while the editor is
// on: the contextual toolbar a strip across the top, the palette a column at the left below it,
// the browser an outline at the right; the graph view gives them their room (the window's
// content insets). Each
// is a view of its model in GraphEditor; what the user does in them goes to the same functions
// as the `_headless gedit` words (ge_select_button_tag, tb_choose, tb_entry, tb_click,
// browser_select_row, browser_right_row ...).
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/graphics/gi.h"
#include "engine/kernel/prefs.h"
#include "shell/gedit.h"
#include "shell/graphview.h"
#include "shell/kvutil.h"
#include "shell/panelwin.h"

namespace dorir::shell {

namespace {

constexpr double TOOL_SIZE = 28, TOOL_STEP = 30;
// The palette's width and the strip's height: the room the graph view leaves them.
constexpr double PALETTE_W = TOOL_SIZE + 8, STRIP_ROOM = 34;

// The five tools: the button's name (also its picture, NAME24) and tooltip, by tag.
struct tooldf {
    int tag;
    const char *name, *tip;
};
constexpr tooldf tools[] = {{1, "select", "Pointer"},
                            {4, "text", "Add Text"},
                            {3, "line", "Add Line"},
                            {5, "marker", "Add Marker"},
                            {2, "grid", "Grid Edit"}};

}  // namespace

struct GEWidgets {
    winsys::Window* win = nullptr;
    Control* root = nullptr;   // the graph window's controls (the window controller's)
    double top = 0;            // the Graph Toolbar's band above the editor's room
    std::unique_ptr<PanelWindow> palette, strip, drawer;
    std::string stripPanel;     // the panel whose controls the strip holds
    size_t stripControls = 0;   // and how many
    unsigned stripSerial = 0;   // the population of the panel the strip shows
    double drawerW = 240;       // the browser's width
    // The lock pictures of the browser's rows: a locked object's, and the faded one of an
    // object under a locked one ("" when there is no such picture).
    std::string lockImage, lockInheritedImage;
    std::function<void(const winsys::Rect&)> priorMoved;   // the window's own hook meanwhile
    ~GEWidgets() {
        // The panels leave the root that holds them; the view takes the editor's room again.
        drawer.reset();
        strip.reset();
        palette.reset();
        if (win) {
            win->didMoveOrResize = priorMoved;
            const double right = win->insetRight();
            win->setContentInsets(top, 0);
            win->setContentSideInsets(0, 0);
            // The browser's width goes with it.
            if (right > 0) {
                const winsys::Rect f = win->frame();
                win->setFrame({f.x, f.y, std::max(1.0, f.w - right), f.h});
            }
        }
    }
};

void GraphEditor::WidgetsGone::operator()(GEWidgets* g) const { delete g; }

namespace {

// The editor's room in the graph window's content (below its title and menu bars and its
// Graph Toolbar).
winsys::Rect content_of(const GEWidgets& g) {
    const winsys::Rect f = g.win->frame();
    return {0, g.top, f.w, std::max(0.0, f.h - g.win->titlebarHeight() - g.top)};
}

// The panels' frames for the window's current size.
winsys::Rect strip_frame(const winsys::Rect& c) { return {0, c.y, c.w, STRIP_ROOM}; }
winsys::Rect palette_frame(const winsys::Rect& c) { return {0, c.y + STRIP_ROOM, PALETTE_W, std::max(0.0, c.h - STRIP_ROOM)}; }
winsys::Rect drawer_frame(const GEWidgets& g, const winsys::Rect& c) {
    return {std::max(0.0, c.w - g.drawerW), c.y + STRIP_ROOM, g.drawerW, std::max(0.0, c.h - STRIP_ROOM)};
}

// The panels follow the window's size.
void place(GEWidgets& g) {
    const winsys::Rect c = content_of(g);
    if (g.strip && g.strip->root()) g.strip->root()->setFrame(strip_frame(c));
    if (g.palette && g.palette->root()) g.palette->root()->setFrame(palette_frame(c));
    if (g.drawer && g.drawer->root()) {
        const winsys::Rect d = drawer_frame(g, c);
        g.drawer->root()->setFrame(d);
        if (Control* list = g.drawer->find("outline")) list->setFrame({4, 4, std::max(0.0, d.w - 8), std::max(0.0, d.h - 8)});
    }
}

void build_palette(GEWidgets& g, GraphWindowController* c) {
    g.palette = std::make_unique<PanelWindow>("gepalette", g.win, g.root, palette_frame(content_of(g)));
    if (!g.palette->root()) return;
    double y = 4;
    for (const tooldf& t : tools) {
        Control* b = g.palette->add(nullptr, ControlKind::iconbutton, {4, y, TOOL_SIZE, TOOL_SIZE}, t.name, t.name);
        b->setToolTip(t.tip);
        b->setImage(getImageFromName((std::string(t.name) + "24").c_str()));
        const int tag = t.tag;
        b->onAction = [c, tag] { ge_select_button_tag(c, tag); };
        y += TOOL_STEP;
    }
}

void refresh_palette(GEWidgets& g) {
    if (!g.palette) return;
    for (const tooldf& t : tools)
        if (Control* b = g.palette->find(t.name)) b->setChecked(t.tag == ge_selected_tool);
}

// A control of the strip for a control of the panel, left to right from x; its width.
double add_strip_control(PanelWindow& p, ginfodf* gi, const TBControl& t, double x) {
    const std::string name = "tb" + std::to_string(t.tag);
    const int tag = t.tag;
    Control* w = nullptr;
    double width = 0;
    if (t.kind == "popup" || t.kind == "cells") {
        width = 120;
        w = p.add(nullptr, ControlKind::dropdownlist, {x, 6, width, 22}, name);
        w->onAction = [gi, tag, w] { tb_choose(gi, tag, w->firstSelected()); };
    } else if (t.kind == "entry" || t.kind == "number") {
        width = t.kind == "number" ? 60 : 140;
        w = p.add(nullptr, ControlKind::edit, {x, 6, width, 22}, name);
        // Return, Tab and Escape end an entry as the editor programs expect.
        w->onKey = [gi, tag, w](const winsys::KeyEvent& k) {
            const char* key = k.key == winsys::Key::ret || k.key == winsys::Key::enter ? "return"
                              : k.key == winsys::Key::tab                             ? "tab"
                              : k.key == winsys::Key::escape                          ? "escape"
                                                                                      : nullptr;
            if (!key) return false;
            tb_entry(gi, tag, w->text(), key);
            // Escape, and a number refused, show the current value again (the entry found
            // anew: an alert may have let the strip go meanwhile).
            GraphEditor* ed = editor_of(gi);
            const TBControl* m = ed ? ed->panel.find(tag) : nullptr;
            Control* now = m && ed->widgets && ed->widgets->strip ? ed->widgets->strip->find("tb" + std::to_string(tag)) : nullptr;
            if (now && now->text() != m->text) now->setText(m->text);
            return true;
        };
    } else if (t.kind == "check") {
        width = 110;
        w = p.add(nullptr, ControlKind::checkbox, {x, 8, width, 18}, name, t.tooltip.empty() ? t.special : t.tooltip);
        w->onAction = [gi, tag] { tb_click(gi, tag); };
    } else {
        const std::string title = !t.special.empty() ? t.special : !t.tooltip.empty() ? t.tooltip : "Button";
        width = std::max(60.0, 8.0 * static_cast<double>(title.size()) + 16);
        w = p.add(nullptr, ControlKind::pushbutton, {x, 4, width, 26}, name, title);
        w->onAction = [gi, tag] { tb_click(gi, tag); };
    }
    if (!t.tooltip.empty()) w->setToolTip(t.tooltip);
    return width;
}

void refresh_strip(GEWidgets& g, GraphEditor& ed) {
    if (!g.strip) return;
    // An entry being typed in keeps its text, unless a new population of the panel (another
    // object) brings its own.
    const bool fresh = g.stripSerial != ed.panel.serial;
    g.stripSerial = ed.panel.serial;
    for (const TBControl& t : ed.panel.controls) {
        Control* w = g.strip->find("tb" + std::to_string(t.tag));
        if (!w) continue;
        w->setEnabled(t.enabled);
        if (t.kind == "popup" || t.kind == "cells") {
            if (w->items() != t.items) w->setItems(t.items);
            w->setSelected(t.selected >= 0 ? std::vector<int>{t.selected} : std::vector<int>{});
        } else if (t.kind == "entry" || t.kind == "number") {
            if ((fresh || !w->hasFocus()) && w->text() != t.text) w->setText(t.text);
        } else if (t.kind == "check") {
            w->setChecked(t.checked);
        }
    }
}

void build_strip(GEWidgets& g, GraphEditor& ed) {
    g.strip.reset();
    g.stripPanel = ed.panel.name;
    g.stripControls = ed.panel.controls.size();
    // The strip stands while the editor is on, empty while the panel has no controls.
    g.strip = std::make_unique<PanelWindow>("getoolbar", g.win, g.root, strip_frame(content_of(g)));
    if (!g.strip->root()) return;
    double x = 6;
    for (const TBControl& t : ed.panel.controls) x += add_strip_control(*g.strip, ed.gi, t, x) + 6;
}

// The outline's rows: each node's label, its lock picture (its own lock, or the faded one when
// only an ancestor is locked) and its label greyed when it or an ancestor is hidden.
void refresh_drawer(GEWidgets& g, GraphEditor& ed) {
    if (!g.drawer) return;
    Control* list = g.drawer->find("outline");
    if (!list) return;
    std::vector<std::string> labels;
    std::vector<winsys::OutlineRow> rows;
    int sel = -1;
    for (const auto& [n, depth] : ed.browser.nodes()) {
        int lock = 0, hide = 0;
        n->relativeState(&lock, &hide);
        winsys::OutlineRow r;
        r.depth = depth;
        r.expandable = !n->children.empty();
        r.expanded = r.expandable && n->expanded;
        r.image = n->lock == 1 ? g.lockImage : lock == 1 ? g.lockInheritedImage : "";
        r.dimmed = hide == 1;
        if (n == ed.browser.selected()) sel = static_cast<int>(labels.size());
        labels.push_back(n->name);
        rows.push_back(std::move(r));
    }
    list->setOutline(std::move(labels), std::move(rows));
    list->setSelected(sel >= 0 ? std::vector<int>{sel} : std::vector<int>{});
}

void build_drawer(GEWidgets& g, GraphWindowController* c, GraphEditor& ed) {
    g.drawerW = std::clamp(prefgetnint("graph_drawer", "width", 240), 100, 2000);
    g.lockImage = getImageFromName("lock16");
    g.lockInheritedImage = getImageFromName("lock16inherited");
    g.drawer = std::make_unique<PanelWindow>("gebrowser", g.win, g.root, drawer_frame(g, content_of(g)));
    if (!g.drawer->root()) return;
    ginfodf* gi = ed.gi;
    const winsys::Rect d = g.drawer->root()->frame();
    Control* list = g.drawer->add(nullptr, ControlKind::outline, {4, 4, std::max(0.0, d.w - 8), std::max(0.0, d.h - 8)}, "outline");
    list->onToggle = [gi, list](int row) {
        const auto& rows = list->outlineRows();
        if (row >= 0 && row < static_cast<int>(rows.size())) browser_fold_row(gi, row, rows[static_cast<size_t>(row)].expanded);
    };
    list->onAction = [gi, list] { browser_select_row(gi, list->firstSelected()); };
    list->onDoubleClick = [gi](int row) { browser_double_row(gi, row); };
    // A right click on a row: the editor programs build the row's menu, which opens where the
    // click was.
    list->onRightClick = [gi, list](int row, winsys::Point at) {
        const winsys::Rect f = list->frameInWindow();
        if (GraphEditor* e = editor_of(gi)) e->menuAt = GPoint{int(f.x + at.x), int(f.y + at.y)};
        browser_right_row(gi, row);
    };
    // Closing the browser's panel closes the browser, as the Graph menu's item does.
    g.drawer->onCloseBox = [c] { toggle_object_browser(c); };
}

// The graph view leaves the palette and the strip their room; the browser adds its width to the
// window (as a drawer beside it would), so the view keeps its size when it opens or closes. The
// engine draws the graph anew at the view's new size.
void give_room(GEWidgets& g, GraphWindowController* c) {
    const double right = g.drawer ? g.drawerW : 0, was = g.win->insetRight();
    if (g.win->insetTop() == g.top + STRIP_ROOM && g.win->insetLeft() == PALETTE_W && was == right) return;
    g.win->setContentInsets(g.top + STRIP_ROOM, 0);
    g.win->setContentSideInsets(PALETTE_W, right);
    if (right != was) {
        const winsys::Rect f = g.win->frame();
        g.win->setFrame({f.x, f.y, std::max(1.0, f.w + right - was), f.h});
        place(g);
    }
    if (c->view()) c->view()->canvas()->invalidate();
    gi_onwm_size(c->ginfo());
}

}  // namespace

void ge_widgets_update(ginfodf* gi) {
    GraphWindowController* c = controller_of(gi);
    GraphEditor* ed = c && c->window() ? editor_of(gi) : nullptr;
    if (!ed) return;
    if (!ed->editing) {
        if (ed->widgets) {
            ed->widgets.reset();
            if (c->view()) c->view()->canvas()->invalidate();
            gi_onwm_size(gi);
        }
        return;
    }
    if (!ed->widgets) {
        ed->widgets.reset(new GEWidgets);
        GEWidgets& g = *ed->widgets;
        g.win = c->window();
        g.root = c->rootControl();
        g.top = GraphWindowController::TOOLBAR_H;
        g.priorMoved = g.win->didMoveOrResize;
        g.win->didMoveOrResize = [gi, prior = g.priorMoved](const winsys::Rect& f) {
            if (prior) prior(f);
            GraphEditor* e = editor_of(gi);
            if (e && e->widgets) place(*e->widgets);
        };
    }
    GEWidgets& g = *ed->widgets;
    if (!g.palette) build_palette(g, c);
    refresh_palette(g);
    if (!g.strip || g.stripPanel != ed->panel.name || g.stripControls != ed->panel.controls.size()) build_strip(g, *ed);
    refresh_strip(g, *ed);
    if (!ed->drawerOpen) g.drawer.reset();
    else if (!g.drawer) build_drawer(g, c, *ed);
    refresh_drawer(g, *ed);
    place(g);
    give_room(g, c);
}

}  // namespace dorir::shell
