// The hook list and the install function of the terminal front end and session (console/seams.h).
#include "console/seams.h"

#include "console/console.h"
#include "engine/base/reset.h"

namespace dorir {

std::span<const seamdf> seams_console() {
    static const seamdf list[] = {DORIR_CONSOLE_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

// The install functions of the files, in the order of their paths.
void install_printer();
void install_termcap();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_console() {
    if (installed) return;
    installed = true;
    install_printer();
    install_termcap();
}

}  // namespace dorir
