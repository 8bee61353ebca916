// The hook list and the install function of Vuro's operators (vuro/ops/seams.h).
#include "vuro/ops/seams.h"

#include "engine/base/reset.h"

namespace dorir {

// The install functions of the files, in the order of their paths.
void install_opadd();
void install_opcmp();
void install_opcolon();
void install_opdiv();
void install_opjoin();
void install_oplist();
void install_opmult();
void install_opstore();
void install_opsubscr();
void install_opunary();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_vuro_ops() {
    if (installed) return;
    installed = true;
    install_opadd();
    install_opcmp();
    install_opcolon();
    install_opdiv();
    install_opjoin();
    install_oplist();
    install_opmult();
    install_opstore();
    install_opsubscr();
    install_opunary();
}

}  // namespace dorir
