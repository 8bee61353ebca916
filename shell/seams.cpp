// The hook list and the install function of DorirWX's shell (shell/seams.h).
#include "shell/seams.h"

#include "engine/base/reset.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/hlwords.h"
#include "shell/menuactions.h"
#include "shell/prefswin.h"
#include "shell/printwin.h"
#include "shell/review.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "shell/viewer.h"
#include "shell/windowcmds.h"
#include "shell/wininfo.h"

namespace dorir {

std::span<const seamdf> seams_shell() {
    using namespace shell;
    static const seamdf list[] = {DORIR_SHELL_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

namespace shell {
// The install functions of the files, in the order of their paths.
void install_cmdview();
void install_dataedwin();
void install_gedithl();
void install_hlwords();
void install_panelwin();
void install_printwin();
void install_resultswin();
}  // namespace shell

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_shell_floor() {
    if (installed) return;
    installed = true;
    shell::install_cmdview();
    shell::install_dataedwin();
    shell::install_gedithl();
    shell::install_hlwords();
    shell::install_panelwin();
    shell::install_printwin();
    shell::install_resultswin();
}

}  // namespace dorir
