// The hook list and the install function of Vuro's compiler and virtual machine
// (vuro/compiler/seams.h).
#include "vuro/compiler/seams.h"

#include "vuro/compiler/cc.h"
#include "vuro/compiler/vlibpath.h"
#include "engine/base/reset.h"

namespace dorir {

std::span<const seamdf> seams_vuro_compiler() {
    static const seamdf list[] = {DORIR_VURO_COMPILER_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

// The install functions of the files, in the order of their paths.
void install_vmops();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_vuro_compiler() {
    if (installed) return;
    installed = true;
    install_vmops();
}

}  // namespace dorir
