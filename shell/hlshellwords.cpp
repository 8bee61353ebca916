// The `_headless` words of the shell's windows: what the user does with menus, tables and file
// panels, and what a test reads back from them.
//   menu NAME                      the menu as lines (NAME: kvData ... kvUserStatistics,
//                                  recent, a menu-bar title, or the title of a submenu); the
//                                  titles of its items also in r(n), r(item1) ...
//   choose NAME "TITLE"            chooses the first item so titled, as a click would
//   menufile NAME                  empties the six predefined menus and reads NAME.mnu;
//                                  r(rc) is the reader's result
//   panel PATH... [FILTER] | cancel   the next panel's answer: the chosen paths (in double
//                                  quotes) and the type chosen (FILTER, from 0), or cancel
//   review | variables             the table's rows
//   click TABLE ROW [CLICKS] [cmd|shift]   a click on row ROW (from 1) of review or variables
//   context TABLE ROW "ITEM"       the context menu's item at row ROW
//   drag TABLE ROW                 the selected rows (ROW joins them when it is not selected)
//                                  dragged out of the table
//   listkey TABLE KEY              a key pressed in the table
//   columns TABLE                  the columns and their widths
//   title | status toolbar | windows  the Results title (also r(title)), the toolbar's status
//                                  line (also r(status)), the shell's windows
//   recent                         the files of Open Recent (also r(n) and r(file1) ...)
#include "shell/hlshellwords.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "shell/hlwords.h"
#include "shell/mainwindows.h"
#include "shell/mnufile.h"
#include "shell/recent.h"
#include "shell/review.h"
#include "shell/toolbar.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "shell/wincontroller.h"
#include "winsys/headless/headless.h"
#include "winsys/shellui.h"

namespace dorir::shell {

namespace {

int (*previous)(const char* word, int* rc) = nullptr;   // the words installed before these
const resetter reset_here({previous});

int fail(const std::string& text) { return errret((text + "\n").c_str(), RC_SYNTAX); }

void say(const std::string& line) {
    spout21(line.c_str());
    newline();
}

// The next argument: a quoted string (quotes off) or a word; "" at the end of the line.
std::string arg() {
    const char* t = gettok(" \"`");
    return t[0] == '"' ? t + 1 : t;
}

// A submenu so titled in m, depth-first.
static Menu* submenu_titled(Menu* m, const std::string& title) {
    for (auto& e : m->items)
        if (e->submenu) {
            if (e->title == title) return e->submenu.get();
            if (Menu* s = submenu_titled(e->submenu.get(), title)) return s;
        }
    return nullptr;
}

Menu* menu_named(const std::string& name) {
    if (Menu* m = predefined_menu(name)) return m;
    for (Menu* m : menubar_menus())
        if (m->title == name) return m;
    for (Menu* m : menubar_menus())
        if (Menu* s = submenu_titled(m, name)) return s;
    return nullptr;
}

int hl_menu() {
    std::string name = arg();
    Menu* m = menu_named(name);
    if (!m) return fail("_headless: no menu " + name);
    for (const std::string& l : menu_lines(m)) say(l);
    // The titles of its items (no separators) also in r(n), r(item1) ...
    retval_clear();
    int n = 0;
    for (const auto& e : m->items)
        if (!e->separator) retval_set_local(("item" + std::to_string(++n)).c_str(), e->title.c_str());
    return retval_set_scalar("n", n);
}

int hl_choose() {
    std::string name = arg(), title = arg();
    Menu* m = menu_named(name);
    if (!m) return fail("_headless: no menu " + name);
    MenuEntry* e = find_entry(m, title);
    if (!e) return fail("_headless: no item " + title);
    if (!entry_enabled(*e)) {
        say("menu: " + title + " is disabled");
        return 0;
    }
    hl_idle now;
    choose(*e);
    return 0;
}

int hl_menufile() {
    std::string name = arg();
    if (name.empty()) return fail("_headless: menufile NAME");
    for (const char* n : {"kvData", "kvGraphics", "kvStatistics", "kvUser", "kvImport", "kvExport"}) {
        if (std::strcmp(n, "kvUser") == 0)
            clear_user_menu();
        else
            clear_menu(predefined_menu(n));
    }
    int r = menupop(name.c_str());
    retval_clear();
    return retval_set_scalar("rc", r);
}

int hl_panel() {
    winsys::PanelAnswer a;
    a.selected = -1;
    for (const char* t = gettok(" \"`"); t[0]; t = gettok(" \"`")) {
        // A number after the paths, not in quotes, is the type chosen.
        if (t[0] != '"' && !a.paths.empty() && std::strspn(t, "0123456789") == std::strlen(t)) {
            a.selected = std::atoi(t);
            continue;
        }
        a.paths.push_back(t[0] == '"' ? t + 1 : t);
    }
    if (a.paths.empty()) return fail("_headless: panel PATH... [FILTER] | cancel");
    if (a.paths.size() == 1 && a.paths[0] == "cancel") a.paths.clear();
    a.ok = !a.paths.empty();
    winsys::headless_queue_panel(a);
    return 0;
}

winsys::ListView* table_named(const std::string& name) {
    if (name == "review") return review_view() ? review_view()->list() : nullptr;
    if (name == "variables") return variables_view() ? variables_view()->list() : nullptr;
    return nullptr;
}

int hl_review() {
    ReviewView* v = review_view();
    if (!v) return fail("_headless: no Review window");
    for (const reviewrowdf& r : v->model().items)
        say(std::to_string(r.index) + ": " + r.command + (r.rc ? " (rc " + std::to_string(r.rc) + ")" : ""));
    return 0;
}

int hl_variables() {
    winsys::ListView* l = table_named("variables");
    if (!l) return fail("_headless: no Variables window");
    int n = l->rowCount();
    for (int r = 0; r < n; r++)
        say(l->cell(r, "name") + "|" + l->cell(r, "label") + "|" + l->cell(r, "type") + "|" + l->cell(r, "format"));
    return 0;
}

// TABLE ROW: the table and the row from 0.
int table_row(winsys::ListView** l, int* row) {
    std::string name = arg(), r = arg();
    *l = table_named(name);
    if (!*l) return fail("_headless: no table " + name);
    *row = std::atoi(r.c_str()) - 1;
    if (r.empty() || *row < 0 || *row >= (*l)->rowCount()) return fail("_headless: no row " + r);
    return 0;
}

int hl_click() {
    winsys::ListView* l;
    int row;
    if (int rc = table_row(&l, &row)) return rc;
    int clicks = 1;
    unsigned mods = 0;
    for (std::string w = arg(); !w.empty(); w = arg()) {
        if (w == "cmd")
            mods |= winsys::MOD_CMD;
        else if (w == "shift")
            mods |= winsys::MOD_SHIFT;
        else if (std::atoi(w.c_str()) >= 1)
            clicks = std::atoi(w.c_str());
        else
            return fail("_headless: click TABLE ROW [CLICKS] [cmd|shift]");
    }
    // A double click arrives as a first click and then the second.
    for (int c = 1; c <= clicks; c++) l->click(row, c, mods);
    return 0;
}

int hl_context() {
    winsys::ListView* l;
    int row;
    if (int rc = table_row(&l, &row)) return rc;
    std::string item = arg();
    winsys::MenuSpec m = l->contextMenuAt(row);
    for (const winsys::MenuItemSpec& s : m.items)
        if (!s.separator && s.title == item) {
            if (!s.enabled) {
                say("menu: " + item + " is disabled");
                return 0;
            }
            hl_idle now;
            if (s.action) s.action();
            return 0;
        }
    return fail("_headless: no item " + item);
}

int hl_drag() {
    winsys::ListView* l;
    int row;
    if (int rc = table_row(&l, &row)) return rc;
    l->dragFrom(row, 0);
    return 0;
}

int hl_listkey() {
    std::string name = arg(), key = arg();
    winsys::ListView* l = table_named(name);
    if (!l) return fail("_headless: no table " + name);
    winsys::KeyEvent k;
    using winsys::Key;
    if (key == "return")
        k.key = Key::ret;
    else if (key == "space")
        k.ch = ' ', k.text = " ";
    else if (key == "backspace")
        k.key = Key::backspace;
    else if (key == "up")
        k.key = Key::up;
    else if (key == "down")
        k.key = Key::down;
    else if (key.size() == 1)
        k.ch = static_cast<unsigned char>(key[0]), k.text = key;
    else
        return fail("_headless: unknown key " + key);
    if (l->onKey) l->onKey(k);
    return 0;
}

int hl_columns() {
    std::string name = arg();
    winsys::ListView* l = table_named(name);
    if (!l) return fail("_headless: no table " + name);
    for (const winsys::ListColumn& c : l->columns()) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", c.width);
        say(c.id + " " + b);
    }
    return 0;
}

int hl_title() {
    ResultsWindowController* r = results_controller();
    winsys::Window* w = r ? r->window() : nullptr;
    std::string t = w ? w->title() : std::string();
    say("title: " + t);
    retval_clear();
    return retval_set_local("title", t.c_str());
}

int hl_status() {
    arg();   // toolbar
    MainToolbarController* t = toolbar_controller();
    if (!t) return fail("_headless: no toolbar");
    std::string shown = t->disclosure ? t->progressShown ? std::string("(progress)") : t->status : std::string("(hidden)");
    say("status: " + shown);
    retval_clear();
    return retval_set_local("status", shown.c_str());
}

// toolbar: the buttons and the window's content height; toolbar press TAG [SECONDS]: a press
// held that long (a menu that opens is listed); toolbar pictures: each button's picture and
// tooltip; toolbar tip X Y: the tooltip at a point of the panel; toolbar box: the row's
// scrolling, its arrows and the buttons wholly in view; toolbar mouse down|drag|up X Y: the
// left button at a point of the panel (the panel's own coordinates, from its top left).
int hl_toolbar() {
    MainToolbarController* t = toolbar_controller();
    if (!t) return fail("_headless: no toolbar");
    std::string w = arg();
    if (w.empty()) {
        std::string line = "buttons:";
        for (const MenuButton& b : t->buttons) line += " " + b.icon + (b.enabled ? "" : "(off)");
        say(line);
        winsys::Window* win = t->window();
        if (win) {
            winsys::Rect f = win->frame();
            char b[96];
            std::snprintf(b, sizeof b, "height: %g top: %g", f.h - win->titlebarHeight(), f.y);
            say(b);
        }
        return 0;
    }
    if (w == "pictures") {
        // Each button's tooltip and whether its icon file was found.
        for (const MenuButton& b : t->buttons)
            say(b.icon + ": " + (b.image.width > 0 ? std::to_string(b.image.width) + "x" + std::to_string(b.image.height) : std::string("no picture")) +
                " \"" + b.tooltip + "\"");
        return 0;
    }
    if (w == "tip") {
        double x = std::atof(arg().c_str()), y = std::atof(arg().c_str());
        std::string tip = t->toolTipAt(x, y);
        say("tip: " + (tip.empty() ? std::string("(none)") : tip));
        return 0;
    }
    if (w == "box") {
        t->tileBox();
        char b[160];
        const bool arrows = t->box.scrollersNeeded(t->boxRect().w);
        std::snprintf(b, sizeof b, "box: %g of %g from %g, arrows %s", t->box.visibleW, t->box.docWidth, t->box.visibleX,
                      !arrows ? "none" : t->box.leftEnabled() && t->box.rightEnabled() ? "both on"
                                       : t->box.leftEnabled() ? "left on" : t->box.rightEnabled() ? "right on" : "both off");
        say(b);
        std::string whole = "whole buttons:";
        for (int tag = 1; tag <= TOOLBAR_BUTTONS; tag++) {
            winsys::Rect r = t->shownButtonRect(tag), c = t->clipRect();
            if (r.x >= c.x && r.x + r.w <= c.x + c.w) whole += " " + t->buttons[tag - 1].icon;
        }
        say(whole);
        return 0;
    }
    if (w == "mouse") {
        // mouse down|drag|up X Y: the left button at a point of the panel's canvas.
        std::string k = arg();
        winsys::MouseEvent m;
        m.kind = k == "down" ? winsys::MouseKind::down : k == "drag" ? winsys::MouseKind::drag : winsys::MouseKind::up;
        if (k != "down" && k != "drag" && k != "up") return fail("_headless: toolbar mouse down|drag|up X Y");
        m.x = std::atof(arg().c_str());
        m.y = std::atof(arg().c_str());
        t->mouse(m);
        return 0;
    }
    if (w != "press") return fail("_headless: toolbar [press TAG [SECONDS] | pictures | tip X Y | box | mouse KIND X Y]");
    int tag = std::atoi(arg().c_str());
    if (!t->button(tag)) return fail("_headless: no such button");
    std::string held = arg();
    // The mouse goes down at the button's centre and comes up there after the time held (the
    // fake clock moves on, so that a hold timer fires); a menu that opens lists itself.
    winsys::Rect r = t->shownButtonRect(tag);
    winsys::MouseEvent m;
    m.kind = winsys::MouseKind::down;
    m.x = r.x + r.w / 2;
    m.y = r.y + r.h / 2;
    t->mouse(m);
    long long ms = held.empty() ? 0 : static_cast<long long>(std::atof(held.c_str()) * 1000);
    if (winsys::HeadlessApp* ha = winsys::headless_app(); ha && ms > 0) {
        ha->advance(ms);
        for (int i = 0; i < 100 && ha->pumpOnce(0); i++) {
        }
    }
    m.kind = winsys::MouseKind::up;
    t->mouse(m);
    return 0;
}

int hl_recent() {
    retval_clear();
    int n = recent_count();
    for (int i = 0; i < n; i++) {
        say("recent: " + recent_path(i));
        retval_set_local(("file" + std::to_string(i + 1)).c_str(), recent_path(i).c_str());
    }
    return retval_set_scalar("n", n);
}

int hl_windows() {
    struct shown {
        const char* name;
        WindowController* c;
    };
    const shown list[] = {
        {"results", results_controller()},
        {"command", command_controller()},
        {"review", review_controller()},
        {"variables", variables_controller()},
        {"toolbar", toolbar_controller()},
    };
    for (const shown& s : list) {
        winsys::Window* w = s.c ? s.c->window() : nullptr;
        say(std::string(s.name) + ": " + (!w ? "none" : w->visible() ? "shown" : "hidden"));
    }
    return 0;
}

struct worddf {
    const char* word;
    int (*run)();
};
const worddf words[] = {
    {"menu", hl_menu},       {"choose", hl_choose},   {"menufile", hl_menufile}, {"panel", hl_panel},
    {"review", hl_review},   {"variables", hl_variables}, {"click", hl_click},   {"context", hl_context},
    {"listkey", hl_listkey}, {"columns", hl_columns}, {"title", hl_title},       {"windows", hl_windows},
    {"recent", hl_recent},     {"status", hl_status},   {"toolbar", hl_toolbar}, {"drag", hl_drag},
};

int shell_word(const char* word, int* rc) {
    // Words the dialog windows share: click belongs to them unless it names a table.
    if (std::strcmp(word, "click") == 0) {
        const char* p = peektok_chr();
        if (std::strncmp(p, "review", 6) != 0 && std::strncmp(p, "variables", 9) != 0)
            return previous ? previous(word, rc) : 0;
    }
    // status is the Results window's status bar; status toolbar the toolbar's status line.
    if (std::strcmp(word, "status") == 0 && std::strncmp(peektok_chr(), "toolbar", 7) != 0)
        return previous ? previous(word, rc) : 0;
    for (const worddf& w : words)
        if (std::strcmp(word, w.word) == 0) {
            *rc = w.run();
            return 1;
        }
    return previous ? previous(word, rc) : 0;
}

}  // namespace

void install_shell_headless_words() {
    if (winsys::headless_words == shell_word) return;
    previous = winsys::headless_words;
    winsys::headless_words = shell_word;
}

}  // namespace dorir::shell
