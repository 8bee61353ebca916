// The hook list and the install function of the estimation floor (engine/estimation/seams.h).
#include "engine/estimation/seams.h"

#include "engine/base/reset.h"

namespace dorir {

// The install functions of the files, in the order of their paths.
void install_anoafter();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_estimation() {
    if (installed) return;
    installed = true;
    install_anoafter();
}

}  // namespace dorir
