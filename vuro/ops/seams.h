// The hooks of Vuro's operators (vuro/ops): what it asks of the floors above, with the programs
// that need each filled (engine/base/seams.h): it declares none. install_vuro_ops() fills the
// hooks and tables of lower floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// Fills, once however often it is called, the handlers of the operators' opcodes (m_setop of
// the virtual machine), from:
//   vuro/ops/opadd.cpp
//   vuro/ops/opcmp.cpp
//   vuro/ops/opcolon.cpp
//   vuro/ops/opdiv.cpp
//   vuro/ops/opjoin.cpp
//   vuro/ops/oplist.cpp
//   vuro/ops/opmult.cpp
//   vuro/ops/opstore.cpp
//   vuro/ops/opsubscr.cpp
//   vuro/ops/opunary.cpp
void install_vuro_ops();

}  // namespace dorir
