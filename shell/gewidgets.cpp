// The graph editor's widgets (gedit.h): the tool palette, the contextual toolbar and the object
// browser drawn as windows of controls beside the graph window, each a view of its model in
// GraphEditor; what the user does in them goes to the same functions as the `_headless gedit`
// words (ge_select_button_tag, tb_choose, tb_entry, tb_click, browser_select_row ...).
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/graphics/gi.h"
#include "shell/gedit.h"
#include "shell/kvutil.h"
#include "shell/panelwin.h"

namespace dorir::shell {

namespace {

constexpr double TOOL_SIZE = 28, TOOL_STEP = 30, STRIP_H = 34, DRAWER_W = 220;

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
    std::unique_ptr<PanelWindow> palette, strip, drawer;
    std::string stripPanel;     // the panel whose controls the strip holds
    size_t stripControls = 0;   // and how many
};

void GraphEditor::WidgetsGone::operator()(GEWidgets* g) const { delete g; }

namespace {

// The frame of the graph window's content, in layer coordinates.
winsys::Rect content_of(winsys::Window* w) {
    winsys::Rect f = w->frame();
    return {f.x, f.y + w->titlebarHeight(), f.w, f.h - w->titlebarHeight()};
}

void build_palette(GEWidgets& g, GraphWindowController* c) {
    const winsys::Rect gc = content_of(c->window());
    g.palette = std::make_unique<PanelWindow>("gepalette", "Tools", TOOL_SIZE + 8, 5 * TOOL_STEP + 6, winsys::WindowKind::floating);
    if (!g.palette->root()) return;
    g.palette->window()->setFrame({gc.x - TOOL_SIZE - 14, gc.y - 22, TOOL_SIZE + 8, 5 * TOOL_STEP + 6 + 22});
    double y = 4;
    for (const tooldf& t : tools) {
        Control* b = g.palette->add(nullptr, ControlKind::iconbutton, {4, y, TOOL_SIZE, TOOL_SIZE}, t.name, t.name);
        b->setToolTip(t.tip);
        b->setImage(getImageFromName((std::string(t.name) + "24").c_str()));
        const int tag = t.tag;
        b->onAction = [c, tag] { ge_select_button_tag(c, tag); };
        y += TOOL_STEP;
    }
    g.palette->onCloseBox = [] {};   // the palette goes with the editor
    g.palette->window()->show();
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
    for (const TBControl& t : ed.panel.controls) {
        Control* w = g.strip->find("tb" + std::to_string(t.tag));
        if (!w) continue;
        w->setEnabled(t.enabled);
        if (t.kind == "popup" || t.kind == "cells") {
            if (w->items() != t.items) w->setItems(t.items);
            w->setSelected(t.selected >= 0 ? std::vector<int>{t.selected} : std::vector<int>{});
        } else if (t.kind == "entry" || t.kind == "number") {
            if (!w->hasFocus() && w->text() != t.text) w->setText(t.text);
        } else if (t.kind == "check") {
            w->setChecked(t.checked);
        }
    }
}

void build_strip(GEWidgets& g, GraphWindowController* c, GraphEditor& ed) {
    g.strip.reset();
    g.stripPanel = ed.panel.name;
    g.stripControls = ed.panel.controls.size();
    if (ed.panel.controls.empty()) return;
    const winsys::Rect gc = content_of(c->window());
    g.strip = std::make_unique<PanelWindow>("getoolbar", "Graph Editor Toolbar", gc.w, STRIP_H, winsys::WindowKind::floating);
    if (!g.strip->root()) return;
    double x = 6;
    for (const TBControl& t : ed.panel.controls) x += add_strip_control(*g.strip, ed.gi, t, x) + 6;
    g.strip->window()->setFrame({gc.x, std::max(0.0, gc.y - 22 - STRIP_H - 22), std::max(gc.w, x), STRIP_H + 22});
    g.strip->onCloseBox = [] {};
    g.strip->window()->show();
}

void refresh_drawer(GEWidgets& g, GraphEditor& ed) {
    if (!g.drawer) return;
    Control* list = g.drawer->find("outline");
    if (!list) return;
    std::vector<std::string> rows = ed.browser.rows();
    if (list->items() != rows) list->setItems(rows);
    int sel = -1;
    for (int i = 0; i < static_cast<int>(rows.size()); i++)
        if (ed.browser.selected() && ed.browser.nodeAtRow(i) == ed.browser.selected()) sel = i;
    list->setSelected(sel >= 0 ? std::vector<int>{sel} : std::vector<int>{});
}

void build_drawer(GEWidgets& g, GraphWindowController* c, GraphEditor& ed) {
    const winsys::Rect f = c->window()->frame();
    g.drawer = std::make_unique<PanelWindow>("gebrowser", "Object Browser", DRAWER_W, f.h - 22, winsys::WindowKind::floating);
    if (!g.drawer->root()) return;
    g.drawer->window()->setFrame({f.x + f.w + 4, f.y, DRAWER_W, f.h});
    ginfodf* gi = ed.gi;
    Control* list = g.drawer->add(nullptr, ControlKind::listbox, {4, 4, DRAWER_W - 8, f.h - 22 - 8}, "outline");
    list->onAction = [gi, list] { browser_select_row(gi, list->firstSelected()); };
    list->onDoubleClick = [gi](int row) { browser_double_row(gi, row); };
    // Closing the drawer closes the browser, as the Graph menu's item does.
    g.drawer->onCloseBox = [c] { toggle_object_browser(c); };
    g.drawer->window()->show();
}

}  // namespace

void ge_widgets_update(ginfodf* gi) {
    GraphWindowController* c = controller_of(gi);
    GraphEditor* ed = c && c->window() ? editor_of(gi) : nullptr;
    if (!ed) return;
    if (!ed->editing) {
        ed->widgets.reset();
        return;
    }
    if (!ed->widgets) ed->widgets.reset(new GEWidgets);
    GEWidgets& g = *ed->widgets;
    if (!g.palette) build_palette(g, c);
    refresh_palette(g);
    if (g.stripPanel != ed->panel.name || g.stripControls != ed->panel.controls.size()) build_strip(g, c, *ed);
    refresh_strip(g, *ed);
    if (!ed->drawerOpen) g.drawer.reset();
    else if (!g.drawer) build_drawer(g, c, *ed);
    refresh_drawer(g, *ed);
}

}  // namespace dorir::shell
