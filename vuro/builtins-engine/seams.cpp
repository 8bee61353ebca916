// The hook list and the install function of Vuro's engine built-ins
// (vuro/builtins-engine/seams.h).
#include "vuro/builtins-engine/seams.h"

#include "vuro/builtins-engine/bieng.h"
#include "engine/base/reset.h"

namespace dorir {

std::span<const seamdf> seams_builtins_engine() {
    static const seamdf list[] = {DORIR_BUILTINS_ENGINE_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

// The install functions of the files, in the order of their paths.
void install_bibuf();
void install_bidata();
void install_bidir();
void install_bidorir();
void install_bifile();
void install_bimatch();
void install_bimatrix();
void install_bimisc();
void install_biorder();
void install_bipath();
void install_biprintf();
void install_birobust();
void install_bistr();
void install_bisvy();
void install_biusb();
void install_bivar();
void install_biview();
void install_bixtdpdtab();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_builtins_engine() {
    if (installed) return;
    installed = true;
    install_bibuf();
    install_bidata();
    install_bidir();
    install_bidorir();
    install_bifile();
    install_bimatch();
    install_bimatrix();
    install_bimisc();
    install_biorder();
    install_bipath();
    install_biprintf();
    install_birobust();
    install_bistr();
    install_bisvy();
    install_biusb();
    install_bivar();
    install_biview();
    install_bixtdpdtab();
}

}  // namespace dorir
