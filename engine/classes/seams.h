// The hooks of the class system (engine/classes): what it asks of the floors above, with the
// programs that need each filled (engine/base/seams.h). install_classes() fills the hooks and
// tables of lower floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// clshooks (engine/classes/clshooks.h: programs, dispatch and command state (the kernel), dialog
//   classes (the dialog language)): required in dorir-wx and DorirWX.
#define DORIR_CLASSES_SEAMS(X) \
    X(clshooks, SEAM_BOTH, clshooks.runpgm && clshooks.dispatch && clshooks.internalclass)

std::span<const seamdf> seams_classes();

// Fills, once however often it is called:
//   engine/classes/clssvc.cpp: gdl_labeltext, macrohooks' class references, the class operators of
//     expressions
void install_classes();

}  // namespace dorir
