// The hook list and the install function of the output floor (engine/output/seams.h).
#include "engine/output/seams.h"

#include "engine/output/viewroute.h"
#include "engine/base/reset.h"

namespace dorir {

std::span<const seamdf> seams_output() {
    static const seamdf list[] = {DORIR_OUTPUT_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

// The install functions of the files, in the order of their paths.
void install_spout();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_output() {
    if (installed) return;
    installed = true;
    install_spout();
}

}  // namespace dorir
