// The hook list and the install function of the dialog language (engine/dialog/seams.h).
#include "engine/dialog/seams.h"

#include "engine/dialog/dlgseam.h"
#include "engine/base/reset.h"

namespace dorir {

std::span<const seamdf> seams_dialog() {
    static const seamdf list[] = {DORIR_DIALOG_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

// The install functions of the files, in the order of their paths.
void install_dlgclass();
void install_dlgtable();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_dialog() {
    if (installed) return;
    installed = true;
    install_dlgclass();
    install_dlgtable();
}

}  // namespace dorir
