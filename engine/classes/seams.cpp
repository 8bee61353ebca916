// The hook list and the install function of the class system (engine/classes/seams.h).
#include "engine/classes/seams.h"

#include "engine/classes/clshooks.h"
#include "engine/base/reset.h"

namespace dorir {

std::span<const seamdf> seams_classes() {
    static const seamdf list[] = {DORIR_CLASSES_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

// The install functions of the files, in the order of their paths.
void install_clssvc();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_classes() {
    if (installed) return;
    installed = true;
    install_clssvc();
}

}  // namespace dorir
