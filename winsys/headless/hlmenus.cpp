// The headless backend's pop-up menus and drags: a menu that pops up (a contextual menu, the
// menu of a toolbar button) lists itself in the results and stays open until a test chooses
// one of its items with `_headless popup TITLE` or another menu pops up; text dragged out of a
// window is shown ("drag: " and the text between bars, line ends written \n) and dropped
// nowhere.
#include <optional>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/reset.h"
#include "engine/parse/tokenizer.h"
#include "winsys/headless/headless.h"
#include "winsys/shellui.h"

namespace dorir::winsys {

static std::optional<MenuSpec> open_menu;

static void release() { open_menu.reset(); }
static const resetter reset_here({}, release);

static void say(const std::string& line) {
    HeadlessApp* a = headless_app();
    if (a && a->print) a->print(line);
}

static void list(const std::vector<MenuItemSpec>& items, const std::string& indent) {
    for (const MenuItemSpec& s : items) {
        if (s.separator) {
            say(indent + "--");
            continue;
        }
        say(indent + s.title + (s.enabled ? "" : " (off)") + (s.checked ? " [x]" : ""));
        if (s.has_submenu) list(s.submenu, indent + "  ");
    }
}

static void popup(const MenuSpec& menu, Window*, double, double) {
    say("menu: " + menu.title);
    list(menu.items, "  ");
    open_menu = menu;
}

static const MenuItemSpec* find(const std::vector<MenuItemSpec>& items, const std::string& title) {
    for (const MenuItemSpec& s : items) {
        if (!s.separator && !s.has_submenu && s.title == title) return &s;
        if (s.has_submenu && s.enabled)
            if (const MenuItemSpec* f = find(s.submenu, title)) return f;
    }
    return nullptr;
}

int headless_popup_word() {
    std::string title = wheretok() ? wheretok() : "";
    settok("");
    size_t b = title.find_first_not_of(' '), e = title.find_last_not_of(' ');
    title = b == std::string::npos ? "" : title.substr(b, e - b + 1);
    if (title.size() >= 2 && title.front() == '"' && title.back() == '"') title = title.substr(1, title.size() - 2);
    if (title.empty()) return errret("_headless: popup TITLE\n", RC_SYNTAX);
    if (!open_menu) return errret("_headless: no menu is open\n", RC_SYNTAX);
    MenuSpec m = std::move(*open_menu);
    open_menu.reset();
    const MenuItemSpec* s = find(m.items, title);
    if (!s) return errret(("_headless: no item " + title + "\n").c_str(), RC_SYNTAX);
    if (!s->enabled) {
        say("menu: " + title + " is disabled");
        return 0;
    }
    if (s->action) s->action();
    return 0;
}

static void drag(Window*, const std::string& text) {
    std::string shown;
    for (char c : text) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
    say("drag: |" + shown + "|");
}

void install_hlmenus() {
    shellui().popup_menu = popup;
    shellui().run_drag = drag;
}

}  // namespace dorir::winsys
