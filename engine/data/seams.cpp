// The hook list and the install function of the data floor (engine/data/seams.h).
#include "engine/data/seams.h"

#include "engine/data/exprhooks.h"
#include "engine/data/debughook.h"
#include "engine/base/reset.h"

namespace dorir {

std::span<const seamdf> seams_data() {
    static const seamdf list[] = {DORIR_DATA_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

// The install functions of the files, in the order of their paths.
void install_discardcmd();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_data() {
    if (installed) return;
    installed = true;
    install_discardcmd();
}

}  // namespace dorir
