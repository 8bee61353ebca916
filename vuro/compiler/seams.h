// The hooks of Vuro's compiler and virtual machine (vuro/compiler): what it asks of the floors
// above, with the programs that need each filled (engine/base/seams.h). install_vuro_compiler()
// fills the hooks and tables of lower floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// m_readline (vuro/compiler/cc.h: the vuro command's line reader): required in dorir-wx and
//   DorirWX.
// m_unreadline (vuro/compiler/cc.h: gives a line back to that reader): required in dorir-wx and
//   DorirWX.
// m_srchlib (vuro/compiler/vlibpath.h: the ado-path search of libraries and object files):
//   required in dorir-wx and DorirWX.
#define DORIR_VURO_COMPILER_SEAMS(X) \
    X(m_readline, SEAM_BOTH, m_readline) \
    X(m_unreadline, SEAM_BOTH, m_unreadline) \
    X(m_srchlib, SEAM_BOTH, m_srchlib)

std::span<const seamdf> seams_vuro_compiler();

// Fills, once however often it is called:
//   vuro/compiler/vmops.cpp: the handlers of the machine's own opcodes
void install_vuro_compiler();

}  // namespace dorir
