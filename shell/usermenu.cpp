// The menu model of DorirWX and its user items (see usermenu.h).
//
// The fixed menus are built here from a small layout; the parts of the shell that own their
// actions (menuactions.cpp, the Review and Variables windows) add their items. User items run
// their action text as a silent command line through the Command window: the key code 255
// first (the engine neither echoes nor records the next line), the line and a Return, then one
// more Return, which the engine reads as an empty line, so an empty prompt line follows.
#include "shell/usermenu.h"

#include <cstring>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/dialog/dlgtable.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/keyio.h"
#include "engine/parse/macro.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/mainwindows.h"

namespace dorir::shell {

appactionsdf appactions = {};

// The menu bar and the menus found by name. The User menu's first three items carry the user
// submenus for data, graphics and statistics.
struct menusdf {
    std::vector<std::unique_ptr<Menu>> bar;
    Menu* data = nullptr;
    Menu* graphics = nullptr;
    Menu* stats = nullptr;
    Menu* user = nullptr;
    Menu* userdata = nullptr;
    Menu* usergraphics = nullptr;
    Menu* userstats = nullptr;
    Menu* import = nullptr;
    Menu* exportm = nullptr;
    Menu* recent = nullptr;
    bool changed = false;
    bool publish_due = false;   // a publishing waits for the pump (menus_changed)
};
static menusdf& mm() {
    static menusdf m;
    return m;
}
static void release() { mm() = menusdf{}; }
static const resetter reset_here({appactions}, release);

MenuEntry* Menu::add(std::unique_ptr<MenuEntry> e) {
    items.push_back(std::move(e));
    menus_changed();
    return items.back().get();
}

void Menu::addSeparator() {
    auto e = std::make_unique<MenuEntry>();
    e->separator = true;
    add(std::move(e));
}

MenuEntry* Menu::addItem(const std::string& t, std::function<void()> run, std::function<bool()> when) {
    auto e = std::make_unique<MenuEntry>();
    e->title = getmacmenuname(t, &e->mnemonic);
    e->run = std::move(run);
    e->enabled = std::move(when);
    return add(std::move(e));
}

Menu* Menu::addSubmenu(const std::string& t, int tag) {
    auto e = std::make_unique<MenuEntry>();
    e->title = getmacmenuname(t, &e->mnemonic);
    e->tag = tag;
    e->submenu = std::make_unique<Menu>();
    e->submenu->title = e->title;
    e->submenu->mnemonic = e->mnemonic;
    return add(std::move(e))->submenu.get();
}

// ---- the layout ---------------------------------------------------------------------------------

static Menu* bar_menu(const std::string& title) {
    auto m = std::make_unique<Menu>();
    m->title = getmacmenuname(title, &m->mnemonic);
    mm().bar.push_back(std::move(m));
    return mm().bar.back().get();
}

// The layout's tags: disable_menus reaches the menus tagged 12 (Data) and 8 (Statistics) on
// the menu bar and 18 (Import) and 19 (Export) inside the one tagged 1 (File).
void setup_menus() {
    menusdf& m = mm();
    if (!m.bar.empty()) return;
    Menu* file = bar_menu("&File");
    m.recent = file->addSubmenu("Open &Recent");
    MenuEntry* clear = m.recent->addItem("Clear Menu", [] {
        // Every file above the clearing item goes, and the separator with them.
        Menu* r = mm().recent;
        r->items.erase(r->items.begin(), r->items.end() - 1);
        menus_changed();
    });
    clear->action = "clearRecentFilesMenuAction:";
    file->addSeparator();
    m.import = file->addSubmenu("&Import", 18);
    m.exportm = file->addSubmenu("&Export", 19);
    bar_menu("&Edit");
    m.data = bar_menu("&Data");
    m.graphics = bar_menu("&Graphics");
    m.stats = bar_menu("&Statistics");
    m.user = bar_menu("&User");
    m.userdata = m.user->addSubmenu("Data");
    m.usergraphics = m.user->addSubmenu("Graphics");
    m.userstats = m.user->addSubmenu("Statistics");
    m.user->items[0]->name = "kvUserData";
    m.user->items[1]->name = "kvUserGraphics";
    m.user->items[2]->name = "kvUserStatistics";
    bar_menu("&Tools");
    bar_menu("&Window");
    menus_changed();
}

std::vector<Menu*> menubar_menus() {
    std::vector<Menu*> v;
    for (auto& m : mm().bar) v.push_back(m.get());
    return v;
}

Menu* predefined_menu(const std::string& name) {
    setup_menus();
    menusdf& m = mm();
    const std::pair<const char*, Menu*> names[] = {
        {"kvData", m.data},         {"kvGraphics", m.graphics},         {"kvStatistics", m.stats},
        {"kvUser", m.user},         {"kvImport", m.import},             {"kvExport", m.exportm},
        {"kvUserData", m.userdata}, {"kvUserGraphics", m.usergraphics}, {"kvUserStatistics", m.userstats},
        {"recent", m.recent},
    };
    for (const auto& [n, menu] : names)
        if (name == n) return menu;
    return nullptr;
}

Menu* find_bar_menu(const std::string& title) {
    for (auto& m : mm().bar)
        if (m->title == title) return m.get();
    return nullptr;
}

Menu* add_bar_menu(const std::string& title) {
    if (Menu* m = find_bar_menu(getmacmenuname(title))) return m;
    return bar_menu(title);
}

// ---- publishing ----------------------------------------------------------------------------------

// A "DB name" item's dialog file is on the ado path (an item whose dialog is not there is shown
// disabled instead of answering that the dialog could not be opened).
static bool dialog_found(const MenuEntry& e) {
    if (!e.action.starts_with("DB ")) return true;
    const std::string name = e.action.substr(3, e.action.find(',') == std::string::npos ? std::string::npos : e.action.find(',') - 3);
    std::string path;
    return !name.empty() && srchado(name.c_str(), "dlg", 1, &path);
}

bool entry_enabled(const MenuEntry& e) {
    if (e.separator) return false;
    if (e.user) return !is_dorir_modal() && dialog_found(e);
    return !e.enabled || e.enabled();
}

static winsys::MenuItemSpec spec_of(MenuEntry* e);

static std::vector<winsys::MenuItemSpec> specs_of(Menu* m) {
    std::vector<winsys::MenuItemSpec> v;
    for (auto& e : m->items) v.push_back(spec_of(e.get()));
    return v;
}

// Whether a menu holds anything to choose: an item, or a submenu that holds one.
static bool has_choice(const std::vector<winsys::MenuItemSpec>& items) {
    for (const winsys::MenuItemSpec& i : items)
        if (!i.separator && (!i.has_submenu || has_choice(i.submenu))) return true;
    return false;
}

static winsys::MenuItemSpec spec_of(MenuEntry* e) {
    winsys::MenuItemSpec s;
    if (e->retitle) e->title = e->retitle();
    s.title = e->title;
    s.mnemonic = e->mnemonic;
    s.shortcut = e->shortcut;
    s.separator = e->separator;
    s.checked = e->checked;
    if (e->submenu) {
        s.has_submenu = true;
        s.submenu = specs_of(e->submenu.get());
        // A submenu with nothing in it (the User menu's Data, Graphics and Statistics until a
        // menu file or a program fills them) would open onto nothing: it shows disabled.
        s.enabled = e->submenu->enabled && has_choice(s.submenu);
        return s;
    }
    s.enabled = entry_enabled(*e);
    if (e->separator) return s;
    // The published item reaches its entry only while the entry lives: one removed before the
    // bar is published again shows disabled, keeps its title and does nothing.
    std::shared_ptr<MenuEntry*> h = e->self;
    s.action = [h] {
        if (*h) choose(**h);
    };
    // The state the item shows is asked again when its menu opens.
    s.enabledNow = [h] { return *h && entry_enabled(**h); };
    if (e->retitle) s.titleNow = [h, t = e->title] { return *h ? (*h)->title = (*h)->retitle() : t; };
    return s;
}

void publish_menubar() {
    setup_menus();
    std::vector<winsys::MenuSpec> bar;
    for (auto& m : mm().bar) bar.push_back({m->title, m->mnemonic, specs_of(m.get())});
    ResultsWindowController* r = results_controller();
    winsys::set_menubar(r ? r->window() : nullptr, bar);
    mm().changed = false;
}

void menus_changed() {
    mm().changed = true;
    // While the program waits for the user, the menus shown follow at once (a Viewer or a
    // do-file editor opened from a dialog or a menu is listed in the Window menu), outside every
    // call into the program, so that no item being chosen is replaced under it; while a command
    // runs, before the next line is read from the keyboard.
    winsys::App* a = winsys::app();
    if (!a || mm().publish_due) return;
    mm().publish_due = true;
    a->releaseLater([] {
        if (!dorir_busy || dorir_waiting) {
            refresh_dynamic_menus();
            publish_menus_if_changed();
        }
        mm().publish_due = false;
    });
}

static void refresh_in(Menu* m) {
    for (auto& e : m->items) {
        if (!e->submenu) continue;
        Menu& sub = *e->submenu;
        if (sub.needsUpdate) {
            // Built apart and taken only when it differs: the items shown keep their entries.
            Menu fresh;
            sub.needsUpdate(fresh);
            if (menu_lines(&fresh) != menu_lines(&sub)) {
                sub.items = std::move(fresh.items);
                menus_changed();
            }
        }
        refresh_in(&sub);
    }
}

void refresh_dynamic_menus() {
    for (auto& m : mm().bar) refresh_in(m.get());
}

void publish_menus_if_changed() {
    if (mm().changed) publish_menubar();
}

// ---- user items ----------------------------------------------------------------------------------

std::string getmacmenuname(const std::string& desc, int* mnemonic) {
    std::string t;
    int mark = -1;
    for (size_t i = 0; i < desc.size() && t.size() < 79; i++) {
        if (desc[i] == '&') {
            if (i + 1 < desc.size() && desc[i + 1] == '&') {
                t += '&';
                i++;
            } else if (mark < 0 && i + 1 < desc.size() && desc[i + 1] != ' ') {
                mark = static_cast<int>(t.size());
            }
            continue;
        }
        t += desc[i];
    }
    if (mnemonic) *mnemonic = mark < static_cast<int>(t.size()) ? mark : -1;
    return t;
}

std::string stripquote(const std::string& src, bool amp, size_t n) {
    std::string t;
    for (size_t i = 0; i < src.size() && t.size() < n; i++) {
        char c = src[i];
        if (c == '"') continue;
        if (amp && c == '&') {
            if (i + 1 < src.size() && src[i + 1] == '&') {
                t += '&';
                i++;
            }
            continue;
        }
        t += c;
    }
    return t;
}

MenuEntry* macadditem(const std::string& titletext, const std::string& name, const std::string& action, Menu* menu) {
    auto e = std::make_unique<MenuEntry>();
    e->title = getmacmenuname(titletext, &e->mnemonic);
    e->name = name.substr(0, 79);
    e->action = action.substr(0, 503);
    e->user = true;
    if (!menu) return nullptr;
    return menu->add(std::move(e));
}

int additem(const char* desc, const char* action, Menu* menu) {
    if (desc && *desc) {
        MenuEntry* e = macadditem(desc, desc, action ? action : "", menu);
        // An item made for no menu counts as made.
        return e || !menu ? 0 : 1;
    }
    if (!action || !*action) {
        if (menu) menu->addSeparator();
        return 0;
    }
    return 1;
}

Menu* addmenu(const char* desc, const char* tag, Menu* menu) {
    std::string t = tag ? tag : "";
    if (!menu) {
        for (const char* top : {"kvData", "kvGraphics", "kvStatistics", "kvUser", "kvImport", "kvExport"})
            if (t == top) return predefined_menu(t);
        return nullptr;
    }
    auto e = std::make_unique<MenuEntry>();
    e->title = getmacmenuname(desc ? desc : "");
    e->name = t.substr(0, 79);
    e->action = "PoPoUt";
    e->user = true;
    e->submenu = std::make_unique<Menu>();
    return menu->add(std::move(e))->submenu.get();
}

Menu* menu_with_cstring(Menu* menu, const std::string& text) {
    if (!menu) return nullptr;
    for (auto& e : menu->items) {
        if (!e->submenu) continue;
        if (e->user && stripquote(e->name, true, 79) == text) return e->submenu.get();
        if (Menu* m = menu_with_cstring(e->submenu.get(), text)) return m;
    }
    return nullptr;
}

Menu* search_usermenu(const std::string& name) {
    for (const char* n : {"kvData", "kvGraphics", "kvStatistics", "kvUser", "kvImport", "kvExport", "kvUserData",
                          "kvUserGraphics", "kvUserStatistics"})
        if (name == n) return predefined_menu(name);
    setup_menus();
    return menu_with_cstring(mm().user, name);
}

void clear_menu(Menu* menu) {
    if (!menu) return;
    while (!menu->items.empty()) menu->items.pop_back();
    menus_changed();
}

void clear_user_menu() {
    setup_menus();
    menusdf& m = mm();
    clear_menu(m.userdata);
    clear_menu(m.usergraphics);
    clear_menu(m.userstats);
    while (m.user->items.size() > 3) m.user->items.pop_back();
    menus_changed();
}

void disable_menus(bool disable) {
    setup_menus();
    menusdf& m = mm();
    for (Menu* menu : {m.data, m.stats, m.import, m.exportm}) menu->enabled = !disable;
    menus_changed();
}

// ---- choosing ----------------------------------------------------------------------------------

void choose(MenuEntry& e) {
    if (e.separator || e.submenu || !entry_enabled(e)) return;
    if (e.user) {
        handle_user_menu(e);
    } else if (e.run) {
        e.run();
    }
    menus_changed();
}

void handle_check(MenuEntry& e) {
    // "CHECK", one character, then the macro's name.
    std::string name = e.action.size() > 6 ? e.action.substr(6) : "";
    size_t a = name.find_first_not_of(" \t"), b = name.find_last_not_of(" \t");
    name = a == std::string::npos ? "" : name.substr(a, b - a + 1);
    if (name.empty()) return;
    const char* v = macptr(name.c_str());
    bool on = v && std::strcmp(v, "1") == 0;
    e.checked = !on;
    macresave(name.c_str(), on ? "0" : "1");
    menus_changed();
}

// The text after key and "(" up to the next ")", at most n characters; false when either is
// missing.
static bool paren_value(const std::string& action, const char* key, size_t n, std::string* out) {
    size_t at = action.find(key);
    if (at == std::string::npos) return true;
    at += std::strlen(key);
    if (at >= action.size() || action[at] != '(') return false;
    size_t close = action.find(')', at + 1);
    if (close == std::string::npos) return false;
    *out = action.substr(at + 1, std::min(close - at - 1, n));
    return true;
}

static void handle_db(MenuEntry& e) {
    std::string rest = e.action.substr(3);
    size_t comma = rest.find(',');
    std::string name = rest.substr(0, comma);
    std::string message, instance;
    if (comma != std::string::npos) {
        if (!paren_value(e.action, "__MESSAGE", 502, &message)) return;
        if (!paren_value(e.action, "__NAME", 31, &instance)) return;
    }
    if (int rc = dialog_cr_and_run(name, instance, 0, message.c_str(), nullptr, 0)) dberror(name.c_str(), rc);
}

static void handle_xeq(MenuEntry& e) {
    std::string w = e.action.size() > 4 ? e.action.substr(4) : "";
    struct xeqdf {
        const char* word;
        void (*run)();
    };
    static const xeqdf words[] = {
        {"about", [] { if (appactions.about) appactions.about(); }},
        {"saveas", [] { if (appactions.save_as) appactions.save_as(); }},
        {"savegr", [] {}},   // the graph windows answer it when they are there
        {"save", [] { if (appactions.save) appactions.save(); }},
        {"printgr", [] {}},
        {"use", [] { if (appactions.open) appactions.open(); }},
        {"exit", [] { quit_dorir(); }},
        {"conhelp", [] { if (appactions.help_contents) appactions.help_contents(); }},
        {"clear", [] { clear_data(); }},
    };
    for (const xeqdf& x : words)
        if (w.starts_with(x.word)) {
            x.run();
            return;
        }
}

void handle_user_menu(MenuEntry& e) {
    if (e.action.starts_with("XEQ")) return handle_xeq(e);
    if (e.action.starts_with("DB ")) return handle_db(e);
    if (e.action.starts_with("CHECK")) return handle_check(e);
    CommandView* v = command_view();
    if (!v) return;
    pk(255);
    v->submitCommand(e.action.substr(0, 503));
    pk(13);
}

MenuEntry* find_entry(Menu* menu, const std::string& title) {
    if (!menu) return nullptr;
    for (auto& e : menu->items) {
        if (!e->separator && e->title == title) return e.get();
        if (e->submenu)
            if (MenuEntry* f = find_entry(e->submenu.get(), title)) return f;
    }
    return nullptr;
}

static void lines_of(const Menu* menu, int depth, std::vector<std::string>& out) {
    std::string ind(static_cast<size_t>(depth) * 2, ' ');
    for (const auto& e : menu->items) {
        if (e->separator) {
            out.push_back(ind + "--");
        } else if (e->submenu) {
            out.push_back(ind + "menu \"" + e->title + "\" " + e->name);
            lines_of(e->submenu.get(), depth + 1, out);
        } else {
            out.push_back(ind + "item \"" + e->title + "\" " + e->action + (e->checked ? " [x]" : ""));
        }
    }
}

std::vector<std::string> menu_lines(const Menu* menu) {
    std::vector<std::string> v;
    if (menu) lines_of(menu, 0, v);
    return v;
}

}  // namespace dorir::shell
