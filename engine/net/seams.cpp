// The hook list and the install function of the net floor (engine/net/seams.h).
#include "engine/net/seams.h"

#include "engine/base/reset.h"
#include "engine/net/update.h"
#include "engine/net/viewnet.h"

namespace dorir {

// Filled by the commands layer while the program is loaded; like the other hooks filled then,
// not reset.
viewformsdf viewforms = {};
void (*stupdate_startup_hook)(int* counter) = nullptr;

std::span<const seamdf> seams_net() {
    static const seamdf list[] = {DORIR_NET_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

// The install functions of the files, in the order of their paths.
void install_cksum();
void install_webget();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_net() {
    if (installed) return;
    installed = true;
    install_cksum();
    install_webget();
}

}  // namespace dorir
