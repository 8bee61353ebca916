// What the window words ask of the windows that other parts of DorirWX own (windowcmds.h), and
// the built-in dialog words (about_dlg, do_dlg ...), which the window command and the Viewer's
// links both open.
#include "shell/windowcmds.h"

#include <string>

#include "engine/base/reset.h"
#include "shell/appglue.h"
#include "shell/usermenu.h"

namespace dorir::shell {

windowactionsdf windowactions = {};
// labeldefine is filled while the program is loaded (install_dialogs) and stays; the others
// are filled by the windows as they come.
static const resetter reset_here({windowactions.close_viewer, windowactions.forward_viewer, windowactions.close_doeditor,
                                  windowactions.forward_doeditor, windowactions.print, windowactions.do_file,
                                  windowactions.search, windowactions.log_popup, windowactions.notes});

int dbcmd_wrk(const char* word) {
    std::string w = word;
    auto run = [](void (*fn)()) {
        if (fn) fn();
        return 0;
    };
    if (w == "about_dlg") return run(appactions.about);
    if (w == "do_dlg") return run(windowactions.do_file);
    // The dataset under a new name, whichever window is in front.
    if (w == "save_dlg") {
        save_dataset(true);
        return 0;
    }
    if (w == "use_dlg") return run(appactions.open);
    if (w == "search_dlg") return run(windowactions.search);
    if (w == "log_dlg") return run(windowactions.log_popup);
    if (w == "labeldefine_dlg") return windowactions.labeldefine ? windowactions.labeldefine(0) : 0;
    if (w == "notes_dlg") return windowactions.notes ? windowactions.notes() : 0;
    return 1;
}

}  // namespace dorir::shell
