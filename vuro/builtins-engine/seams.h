// The hooks of Vuro's engine built-ins (vuro/builtins-engine): what it asks of the floors above,
// with the programs that need each filled (engine/base/seams.h). install_builtins_engine() fills
// the hooks and tables of lower floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// bikernelhooks (vuro/builtins-engine/bieng.h: dispatch, c() and the timers (the kernel)):
//   required in dorir-wx and DorirWX.
#define DORIR_BUILTINS_ENGINE_SEAMS(X) \
    X(bikernelhooks, SEAM_BOTH, bikernelhooks.selreq && bikernelhooks.cfcn)

std::span<const seamdf> seams_builtins_engine();

// Fills, once however often it is called, the handlers of the engine and string built-in
// functions (bi_install, the machine's m_setbi), from:
//   vuro/builtins-engine/bibuf.cpp
//   vuro/builtins-engine/bidata.cpp
//   vuro/builtins-engine/bidir.cpp
//   vuro/builtins-engine/bidorir.cpp
//   vuro/builtins-engine/bifile.cpp
//   vuro/builtins-engine/bimatch.cpp
//   vuro/builtins-engine/bimatrix.cpp
//   vuro/builtins-engine/bimisc.cpp
//   vuro/builtins-engine/biorder.cpp
//   vuro/builtins-engine/bipath.cpp
//   vuro/builtins-engine/biprintf.cpp
//   vuro/builtins-engine/birobust.cpp
//   vuro/builtins-engine/bistr.cpp
//   vuro/builtins-engine/bisvy.cpp
//   vuro/builtins-engine/biusb.cpp
//   vuro/builtins-engine/bivar.cpp
//   vuro/builtins-engine/biview.cpp
//   vuro/builtins-engine/bixtdpdtab.cpp
void install_builtins_engine();

}  // namespace dorir
