// Installation of the shell's windows and commands (see shellwins.h).
#include "shell/shellwins.h"

#include "engine/base/platform.h"
#include "engine/data/varchange.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/wxhooks.h"
#include "shell/appglue.h"
#include "shell/hlshellwords.h"
#include "shell/menuactions.h"
#include "shell/mnufile.h"
#include "shell/periphery.h"
#include "shell/recent.h"
#include "shell/review.h"
#include "shell/toolbar.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "shell/windowcmds.h"
#include "winsys/shellui.h"

namespace dorir::shell {

// The folder chooser behind the words CD and DISKETTE of the net and update commands: 1 with
// the chosen folder's path, 0 when the panel was cancelled (or the path does not fit).
static int choose_folder(char* path, size_t size) {
    winsys::PanelSpec spec;
    spec.title = "Choose a folder";
    spec.prompt = "Choose";
    spec.choose_dirs = true;
    winsys::PanelAnswer a = winsys::run_panel(spec);
    if (!a.ok || a.paths.empty() || a.paths[0].empty() || a.paths[0].size() >= size) return 0;
    a.paths[0].copy(path, size - 1);
    path[a.paths[0].size()] = 0;
    return 1;
}

void before_keyboard_line() {
    forget_quit_answers();
    record_rc_value();
    repaint_variable(newdata);
    check_datafile_name();
    update_title_bar(1);
    refresh_dynamic_menus();
    publish_menus_if_changed();
    NotifyUser();
}

void install_shell() {
    // What a window's hook throws (a dialog's program, a menu action, an edit in the data
    // editor, a viewer's link) ends at the dispatcher's guard: message, return code, and the
    // session goes on.
    winsys::hook_guard = [](const std::function<void()>& call) { callback_guard(call); };
    wxhooks.rollin_review = rollin_review;
    wxhooks.set_maxreview = set_maxreview;
    wxhooks.before_line = before_keyboard_line;
    wxhooks.confirm_exit = confirm_exit;
    frontend.drawstatus = drawstatus;
    frontend.choose_folder = choose_folder;
    install_shell_headless_words();
    install_periphery();
}

void setup_shell_windows() {
    setup_menus();
    setupMainToolbar();
    setup_menu_actions();
    setup_periphery_menus();
    makekorvimenus();
    load_recentfiles(RECENT_SECTION);
    setup_review_window();
    setup_variables_window();
    publish_menubar();
}

void show_shell_windows() {
    // Shown, not made key: the Command window keeps the keyboard.
    if (ReviewWindowController* r = review_controller())
        if (r->visibility() == 1 && r->window()) r->window()->show();
    if (VariablesWindowController* v = variables_controller())
        if (v->visibility() == 1 && v->window()) {
            v->window()->show();
            reload_variables();
        }
    if (MainToolbarController* t = toolbar_controller())
        if (t->visibility() == 1 && t->window()) t->window()->show();
    set_command_window_target();
}

}  // namespace dorir::shell
