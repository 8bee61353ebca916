// The hook list and the install function of the old graph commands (engine/oldgraph/seams.h).
#include "engine/oldgraph/seams.h"

#include "engine/oldgraph/oghooks.h"
#include "engine/base/reset.h"

namespace dorir {

std::span<const seamdf> seams_oldgraph() {
    static const seamdf list[] = {DORIR_OLDGRAPH_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

// The install functions of the files, in the order of their paths.
void install_splotcmd();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_oldgraph() {
    if (installed) return;
    installed = true;
    install_splotcmd();
}

}  // namespace dorir
