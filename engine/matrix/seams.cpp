// The hook list and the install function of the matrix floor (engine/matrix/seams.h).
#include "engine/matrix/seams.h"

#include "engine/matrix/matexpr.h"
#include "engine/base/reset.h"

namespace dorir {

std::span<const seamdf> seams_matrix() {
    static const seamdf list[] = {DORIR_MATRIX_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

// The install functions of the files, in the order of their paths.
void install_estheld();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_matrix() {
    if (installed) return;
    installed = true;
    install_estheld();
}

}  // namespace dorir
