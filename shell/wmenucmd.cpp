// The window menu command (also the command word wmenu): adds submenus, items and separators
// to the User menu's tree, clears it, and adds files to Open Recent.
//   window menu append submenu MENU TITLE
//   window menu append item MENU TEXT COMMAND
//   window menu append separator MENU
//   window menu clear | refresh | add_recentfiles FILE [, rlevel(#)]
#include <string>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/parse/tokenizer.h"
#include "shell/usermenu.h"
#include "shell/windowcmds.h"

namespace dorir::shell {

// The next token with its opening double quote dropped.
static std::string word() {
    const char* t = gettok(prsestd);
    return t[0] == '"' ? t + 1 : t;
}

// MENU: found by its name (quotes and '&' marks taken off); 111 "MENU not found".
static int menu_arg(Menu** menu) {
    std::string w = word();
    if (w.empty()) return error(RC_SYNTAX);
    *menu = search_usermenu(stripquote(w, true, 79));
    return *menu ? 0 : error2(NAME_NOTFOUND, w.c_str());
}

static int append() {
    std::string kind = gettok(prsestd);
    Menu* menu = nullptr;
    if (kind == "submenu") {
        if (int rc = menu_arg(&menu)) return rc;
        std::string title = stripquote(word(), true, 79);
        if (title.empty()) return error(RC_SYNTAX);
        addmenu(title.c_str(), title.c_str(), menu);
    } else if (kind == "item") {
        if (int rc = menu_arg(&menu)) return rc;
        std::string text = stripquote(word(), false, 79);
        if (text.empty()) return error(RC_SYNTAX);
        std::string command = word().substr(0, 502);
        MenuEntry* e = macadditem(text, text, command, menu);
        if (e && command.starts_with("CHECK")) handle_check(*e);
    } else if (!kind.empty() && cmdcmp(kind.c_str(), "separator", 3)) {
        if (int rc = menu_arg(&menu)) return rc;
        // A word after MENU is refused before anything is added.
        if (const char* t = gettok(prsestd); t[0]) return notalow(t);
        additem(nullptr, nullptr, menu);
        return 0;
    } else {
        return notalow(kind.c_str());
    }
    if (const char* t = gettok(prsestd); t[0]) return notalow(t);
    return 0;
}

int stcreatemenu() {
    if (nokbrd) return error(RC_BATCH_NOTE);
    std::string sub = gettok(prsestd);
    if (sub == "add_recentfiles") return add_recentfiles_cmd();
    if (sub == "clear") {
        if (const char* t = gettok(prsestd); t[0]) return notalow(t);
        clear_user_menu();
        return 0;
    }
    if (sub == "append") return append();
    if (sub == "refresh") return 0;
    return notalow(sub.c_str());
}

}  // namespace dorir::shell
