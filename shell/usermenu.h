// The menus of DorirWX as a model the shell owns: the menu bar's fixed menus (File, Window,
// Log, Tools) and the menus that carry the system's own commands (Data, Graphics, Statistics,
// User, Import, Export), which menu-definition files and programs fill with user items. A
// user item carries an action text: a command line run silently, "XEQ word" (an application
// action), "DB name" (a dialog) or "CHECK macro" (a check mark tied to a global macro). The
// backend only shows the model (winsys::set_menubar); choosing an item comes back here.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "winsys/shellui.h"

namespace dorir::shell {

struct Menu;

// One item of a menu.
struct MenuEntry {
    std::string title;                   // as shown (mnemonic marks taken off)
    int mnemonic = -1;                   // byte offset in title of the letter Alt reaches, or -1
    std::string shortcut;                // fixed items: the key equivalent ("Ctrl+O"), or ""
    std::string name;                    // user items: the name the window menu command finds
    std::string action;                  // user items: the action text; "PoPoUt" for a submenu
    bool separator = false;
    bool checked = false;
    bool user = false;                   // a user item (its action text is run when chosen)
    int tag = 0;                         // fixed items: the tag that disable_menus reaches
    std::unique_ptr<Menu> submenu;       // the submenu, or null
    std::function<void()> run;           // fixed items: what choosing does
    std::function<bool()> enabled;       // fixed items: null means always enabled
    std::function<std::string()> retitle;  // fixed items whose title follows a state
    // What the published menus hold of the entry: it names the entry while the entry lives and
    // nothing once the entry is gone (removed or replaced before the bar is published again).
    std::shared_ptr<MenuEntry*> self = std::make_shared<MenuEntry*>(this);
    MenuEntry() = default;
    MenuEntry(const MenuEntry&) = delete;
    MenuEntry& operator=(const MenuEntry&) = delete;
    ~MenuEntry() { *self = nullptr; }
};

struct Menu {
    std::string title;
    int mnemonic = -1;
    bool enabled = true;                 // false: the whole submenu is disabled
    std::vector<std::unique_ptr<MenuEntry>> items;
    // A menu whose items follow the windows: builds its whole list of items into an empty menu
    // (refresh_dynamic_menus). Their actions must find what they act on when chosen (by a
    // title or a path), since the entries live on while the titles stay the same.
    std::function<void(Menu&)> needsUpdate;
    MenuEntry* add(std::unique_ptr<MenuEntry> e);
    void addSeparator();
    // The title may mark the letter of its mnemonic with '&' ("&&" is a plain '&').
    MenuEntry* addItem(const std::string& title, std::function<void()> run, std::function<bool()> when = nullptr);
    Menu* addSubmenu(const std::string& title, int tag = 0);
};

// ---- the model ---------------------------------------------------------------------------------

// Builds the menu bar once (again after reset): the fixed menus with their items and the empty
// predefined menus. Idempotent.
void setup_menus();
// The menu bar's menus, left to right.
std::vector<Menu*> menubar_menus();
// The menu of one of the nine predefined names (kvData, kvGraphics, kvStatistics, kvUser,
// kvImport, kvExport, kvUserData, kvUserGraphics, kvUserStatistics), or "recent" for the Open
// Recent menu; null for any other name.
Menu* predefined_menu(const std::string& name);
// The menu-bar menu of that title, or null; add_bar_menu appends it at the right end when it
// is not there (its title may mark a mnemonic with &).
Menu* find_bar_menu(const std::string& title);
Menu* add_bar_menu(const std::string& title);
// Sends the model to the backend's menu bar (enabled states and titles as they stand now).
void publish_menubar();
// The menus changed; publish_menus_if_changed sends them when they did.
void menus_changed();
void publish_menus_if_changed();
// Every menu with needsUpdate rebuilds its items; when their titles changed, the menus did.
// Run before each line is read from the keyboard, so that the menus the user opens follow the
// windows.
void refresh_dynamic_menus();

// ---- building user menus -------------------------------------------------------------------------

// A description as a menu title: a single '&' dropped, "&&" gives '&'; at most 79 characters.
// With mnemonic, the byte offset in the title of the letter the first single '&' marked (-1
// when none).
std::string getmacmenuname(const std::string& desc, int* mnemonic = nullptr);
// At most n characters of src without double quotes; with amp, '&' as in getmacmenuname.
std::string stripquote(const std::string& src, bool amp, size_t n);
// Appends a user item (title from titletext, the name and the action); null menu: made, not
// added (returned null).
MenuEntry* macadditem(const std::string& titletext, const std::string& name, const std::string& action, Menu* menu);
// With a description: an item (0, or 1 when none was made); without description and action:
// a separator (0); without description but with an action: 1.
int additem(const char* desc, const char* action, Menu* menu);
// Inside menu: a new submenu named tag; at the top level (menu null): the predefined menu of
// the six top-level tags, else null.
Menu* addmenu(const char* desc, const char* tag, Menu* menu);
// The predefined menu of a name, else the submenu under the User menu whose item's name matches.
Menu* search_usermenu(const std::string& name);
// Depth-first search of menu for a submenu whose item's name (quotes and '&' marks taken off)
// is text.
Menu* menu_with_cstring(Menu* menu, const std::string& text);
void clear_menu(Menu* menu);
// Empties the three user submenus and removes what follows the User menu's first three items.
void clear_user_menu();
// Disables (or enables) the submenus of the menu-bar items tagged 12 and 8 and of the items
// tagged 18 and 19 in the submenu of the item tagged 1.
void disable_menus(bool disable);

// ---- choosing ----------------------------------------------------------------------------------

// Whether the item can be chosen now.
bool entry_enabled(const MenuEntry& e);
// Chooses the item as a click would (nothing when it is disabled, a separator or a submenu).
void choose(MenuEntry& e);
// A user item's action text.
void handle_user_menu(MenuEntry& e);
// CHECK: the macro toggles between "1" and "0" and the mark follows it.
void handle_check(MenuEntry& e);

// The first item titled title, depth-first, in menu.
MenuEntry* find_entry(Menu* menu, const std::string& title);
// The menu as lines: `item "TITLE" ACTION` ( [x] when checked), `menu "TITLE" NAME`, `--`;
// two blanks per depth.
std::vector<std::string> menu_lines(const Menu* menu);

// The application actions that user items reach through "XEQ word" and the built-in dialog
// words; filled by the parts of the shell that own them (null: nothing happens).
struct appactionsdf {
    void (*about)();
    void (*save_as)();       // the key window's Save As (Review, do-file, graph or dataset)
    void (*save)();
    void (*open)();          // the application's Open
    void (*help_contents)();
};
extern appactionsdf appactions;

}  // namespace dorir::shell
