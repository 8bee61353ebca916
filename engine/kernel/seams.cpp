// The hook list and the install function of the kernel (engine/kernel/seams.h).
#include "engine/kernel/seams.h"

#include <array>

#include "engine/classes/seams.h"
#include "engine/data/seams.h"
#include "engine/estimation/seams.h"
#include "engine/expr/seams.h"
#include "engine/files/odbc/seams.h"
#include "engine/files/seams.h"
#include "engine/files/text/seams.h"
#include "engine/graphics/seams.h"
#include "engine/matrix/seams.h"
#include "engine/net/seams.h"
#include "engine/oldgraph/seams.h"
#include "engine/output/seams.h"
#include "engine/parse/seams.h"
#include "vuro/builtins-engine/seams.h"
#include "vuro/builtins-numeric/seams.h"
#include "vuro/compiler/seams.h"
#include "vuro/ops/seams.h"

#include "engine/kernel/dispatch.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/logs.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/shell.h"
#include "engine/kernel/settings_standin.h"
#include "engine/kernel/trtextps.h"
#include "engine/kernel/wxhooks.h"
#include "engine/kernel/stedit.h"
#include "engine/base/reset.h"

namespace dorir {

// Supplies the kernel's hook list and runs the install functions that fill hooks and tables.
// install_engine calls one install function per installed floor, install_kernel among them, and
// engine_seams gathers the floors' lists into one array. The kernel's list is static, so the span
// handed out stays valid after the return.
std::span<const seamdf> seams_kernel() {
    static const seamdf list[] = {DORIR_KERNEL_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

// The install functions of the files, in the order of their paths.
void install_bihooks();
void install_clskernel();
void install_creturn();
void install_keyio();
void install_macfcn();
void install_trtextps();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
// The list is empty, so installed is not named in it.
static const resetter reset_here({});

// The flag is set before the calls, so a call that led back here from one of them would return at
// once instead of starting over.
void install_kernel() {
    if (installed) return;
    installed = true;
    install_bihooks();
    install_clskernel();
    install_creturn();
    install_keyio();
    install_macfcn();
    install_trtextps();
}

// Has no flag of its own: a repeated call reaches each function again, and install_kernel turns
// the repeat away itself.
void install_engine() {
    install_classes();
    install_estimation();
    install_expr();
    install_graphics();
    install_kernel();
    install_matrix();
    install_net();
    install_output();
    install_parse();
    install_builtins_engine();
    install_builtins_numeric();
    install_vuro_compiler();
    install_vuro_ops();
}

// The size is part of the return type, so a new floor needs its entry here and a larger number
// both here and in the header.
std::array<std::span<const seamdf>, 16> engine_seams() {
    return {seams_base(),       seams_output(),        seams_files(),           seams_data(),
            seams_parse(),      seams_matrix(),        seams_files_text(),      seams_files_odbc(),
            seams_graphics(),   seams_oldgraph(),      seams_classes(),         seams_net(),
            seams_vuro_compiler(),
            seams_builtins_numeric(), seams_builtins_engine(), seams_kernel()};
}

}  // namespace dorir
