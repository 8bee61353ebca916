// The hooks of the dialog language (engine/dialog): what it asks of the floors above, with the
// programs that need each filled (engine/base/seams.h). install_dialog() fills the hooks and
// tables of lower floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// dlgseam (engine/dialog/dlgseam.h: alerts, the Command window, dialog windows and the cursor (the
//   window system)): required in DorirWX.
#define DORIR_DIALOG_SEAMS(X) \
    X(dlgseam, SEAM_WX, dlgseam.create_window && dlgseam.alert && dlgseam.view)

std::span<const seamdf> seams_dialog();

// Fills, once however often it is called:
//   engine/dialog/dlgclass.cpp: clshooks' dialog classes
//   engine/dialog/dlgtable.cpp: the step of discard for dialogs and ndialogs_exist_hook
void install_dialog();

}  // namespace dorir
