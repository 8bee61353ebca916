// The periphery's hooks and menu items (periphery.h).
#include "shell/periphery.h"

#include "shell/appglue.h"
#include "shell/notesdlg.h"
#include "shell/prefswin.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "shell/windowcmds.h"

namespace dorir::shell {

void install_periphery() {
    notes_dlg_wrk = run_notes_dialog;
    windowactions.notes = notes_dlg;
    appactions.about = run_about_box;
}

void setup_periphery_menus() {
    Menu* file = nullptr;
    for (Menu* m : menubar_menus())
        if (m->title == "File") file = m;
    if (!file || file->items.size() < 2 || find_entry(file, "Preferences...")) return;
    // Before the separator that precedes Exit.
    auto at = file->items.end() - 2;
    auto item = [&](const char* title, void (*run)()) {
        auto e = std::make_unique<MenuEntry>();
        e->title = title;
        e->run = run;
        e->enabled = [] { return !is_dorir_modal(); };
        at = file->items.insert(at, std::move(e)) + 1;
    };
    item("Preferences...", [] { run_preferences(PREFS_GENERAL); });
    item("About DorirWX", run_about_box);
    menus_changed();
}

}  // namespace dorir::shell
