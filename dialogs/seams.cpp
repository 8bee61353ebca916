// The install function of the dialogs' windows (dialogs/seams.h).
#include "dialogs/seams.h"

#include "engine/base/reset.h"

namespace dorir {

// The install functions of the files, in the order of their paths.
namespace dialogs {
void install_dlgwords();
}  // namespace dialogs

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_dialogs() {
    if (installed) return;
    installed = true;
    dialogs::install_dlgwords();
}

}  // namespace dorir
