// The hook list and the install function of the parse floor (engine/parse/seams.h).
#include "engine/parse/seams.h"

#include "engine/parse/macro.h"
#include "engine/base/reset.h"

namespace dorir {

std::span<const seamdf> seams_parse() {
    static const seamdf list[] = {DORIR_PARSE_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

// The install functions of the files, in the order of their paths.
void install_strpool();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_parse() {
    if (installed) return;
    installed = true;
    install_strpool();
}

}  // namespace dorir
