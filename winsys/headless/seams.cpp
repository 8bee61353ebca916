// The hook list and the install function of the headless backend (winsys/headless/seams.h).
#include "winsys/headless/seams.h"

#include "engine/base/reset.h"
#include "winsys/headless/headless.h"

namespace dorir {

std::span<const seamdf> seams_winsys_headless() {
    using namespace winsys;
    static const seamdf list[] = {DORIR_WINSYS_HEADLESS_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

namespace winsys {
// The install functions of the files, in the order of their paths.
void install_hlmenus();
void install_hlpanels();
}  // namespace winsys

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_winsys_headless() {
    if (installed) return;
    installed = true;
    winsys::install_hlmenus();
    winsys::install_hlpanels();
}

}  // namespace dorir
