// The hook list and the install function of the expression floor (engine/expr/seams.h).
#include "engine/expr/seams.h"

#include "engine/base/reset.h"

namespace dorir {

// The install functions of the files, in the order of their paths.
void install_exprsvc();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_expr() {
    if (installed) return;
    installed = true;
    install_exprsvc();
}

}  // namespace dorir
