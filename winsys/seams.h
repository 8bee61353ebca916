// The hooks of the window-system layer (winsys): what it asks of the floors above, with the
// programs that need each filled (engine/base/seams.h). Only DorirWX has windows, so none is
// required in dorir-wx. The layer fills nothing below it and has no install function.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// hook_guard (winsys/winsys.h: the program's guard around every call into a window's hooks (the
//   shell)): required in DorirWX.
// root_control_factory (winsys/controls.h: a backend's root controls (the Qt backend; the
//   headless record without it)): optional.
// shellui (winsys/shellui.h: menus, panels, drags and the desktop as a backend shows them (the
//   headless backend or the Qt backend); each null one does without): optional.
#define DORIR_WINSYS_SEAMS(X) \
    X(hook_guard, SEAM_WX, hook_guard) \
    X(root_control_factory, SEAM_OPTIONAL, root_control_factory) \
    X(shellui, SEAM_OPTIONAL, shellui().run_panel && shellui().popup_menu)

std::span<const seamdf> seams_winsys();

}  // namespace dorir
