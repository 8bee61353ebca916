// The hook list and the install function of the graphics floor (engine/graphics/seams.h).
#include "engine/graphics/seams.h"

#include "engine/graphics/gdl.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/gedi.h"
#include "engine/graphics/gwin.h"
#include "engine/base/reset.h"

namespace dorir {

std::span<const seamdf> seams_graphics() {
    static const seamdf list[] = {DORIR_GRAPHICS_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

// The install functions of the files, in the order of their paths.
void install_gdisvc();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_graphics() {
    if (installed) return;
    installed = true;
    install_gdisvc();
}

}  // namespace dorir
