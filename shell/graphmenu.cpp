// The Window menu's Graphs submenu: two fixed commands for the graph windows and one entry per
// open graph window, which brings that window forward. The engine adds and removes the entries
// (gi_addmenu, gi_delmenu) as windows are titled and closed; the main toolbar's graph button is
// on exactly while an entry exists, and holding it opens the same menu.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/reset.h"
#include "engine/graphics/gi.h"
#include "shell/appglue.h"
#include "shell/graphview.h"
#include "shell/toolbar.h"
#include "shell/usermenu.h"

namespace dorir::shell {

static constexpr int GRAPH_BUTTON = 7;
static constexpr const char* SUBMENU = "Graphs";

// The entries of the graph windows, by graph.
static std::vector<std::pair<ginfodf*, MenuEntry*>> entries;
static const resetter reset_here({entries});

static bool has_graph() { return !gi_list().empty(); }
// A graph window comes forward only while no editor holds the program (see focusWindow).
static bool can_bring_forward() { return has_graph() && !is_dorir_modal(); }

static void bring_forward(ginfodf* gi) {
    GraphWindowController* c = controller_of(gi);
    if (c && c->window()) c->focusWindow();
}

static void select_top_graph() { bring_forward(topgi()); }

static void close_all_graphs() { gi_closegraph(nullptr); }

Menu* graph_window_menu() {
    setup_menus();
    Menu* win = nullptr;
    for (Menu* m : menubar_menus())
        if (m->title == "Window") win = m;
    if (!win) return nullptr;
    for (auto& e : win->items)
        if (e->submenu && e->title == SUBMENU) return e->submenu.get();
    win->addSeparator();
    Menu* g = win->addSubmenu(std::string("&") + SUBMENU);
    g->addItem("&Bring Graph to Front", select_top_graph, can_bring_forward);
    g->addSeparator();
    g->addItem("&Close All Graphs", close_all_graphs, has_graph);
    return g;
}

// The graph's entry when it is still in the menu.
static std::vector<std::pair<ginfodf*, MenuEntry*>>::iterator entry_of(Menu* m, ginfodf* gi) {
    auto it = std::find_if(entries.begin(), entries.end(), [gi](const auto& p) { return p.first == gi; });
    if (it == entries.end()) return it;
    bool held = m && std::any_of(m->items.begin(), m->items.end(), [&](const auto& e) { return e.get() == it->second; });
    if (!held) {
        entries.erase(it);
        return entries.end();
    }
    return it;
}

static void add_entry(ginfodf* gi, const char* title) {
    Menu* m = graph_window_menu();
    if (!m) return;
    if (auto it = entry_of(m, gi); it != entries.end()) {
        it->second->title = title;
        menus_changed();
        return;
    }
    if (m->items.size() == 3) {
        auto sep = std::make_unique<MenuEntry>();
        sep->separator = true;
        m->items.insert(m->items.begin() + 2, std::move(sep));
    }
    auto e = std::make_unique<MenuEntry>();
    e->title = title;
    e->run = [gi] { bring_forward(gi); };
    e->enabled = can_bring_forward;
    MenuEntry* made = e.get();
    m->items.insert(m->items.end() - 2, std::move(e));
    entries.emplace_back(gi, made);
    enable_toolbar_button(GRAPH_BUTTON, 1);
    menus_changed();
}

static void del_entry(ginfodf* gi) {
    Menu* m = graph_window_menu();
    auto it = entry_of(m, gi);
    if (it == entries.end()) return;
    MenuEntry* e = it->second;
    entries.erase(it);
    std::erase_if(m->items, [e](const auto& p) { return p.get() == e; });
    if (m->items.size() == 4 && m->items[2]->separator) {
        m->items.erase(m->items.begin() + 2);
        enable_toolbar_button(GRAPH_BUTTON, 0);
    }
    menus_changed();
}

winsys::MenuSpec graph_window_menu_spec() {
    winsys::MenuSpec spec;
    Menu* m = graph_window_menu();
    if (!m) return spec;
    spec.title = m->title;
    for (auto& e : m->items) {
        winsys::MenuItemSpec s;
        s.title = e->title;
        s.separator = e->separator;
        s.enabled = entry_enabled(*e);
        MenuEntry* chosen = e.get();
        if (!e->separator) s.action = [chosen] { choose(*chosen); };
        spec.items.push_back(std::move(s));
    }
    return spec;
}

void install_graph_window_menu_hooks() {
    gwinhooks.add_menu = add_entry;
    gwinhooks.del_menu = del_entry;
}

void setup_graph_window_menu() {
    graph_window_menu();
    if (MainToolbarController* c = toolbar_controller()) {
        MenuButton* b = c->button(GRAPH_BUTTON);
        b->action = select_top_graph;
        b->menu = graph_window_menu_spec;
        b->enabled = !entries.empty();
    }
}

}  // namespace dorir::shell
