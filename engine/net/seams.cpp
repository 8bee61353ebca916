// The hook list and the install function of the net floor (engine/net/seams.h).
#include "engine/net/seams.h"

#include "engine/base/reset.h"

namespace dorir {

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
