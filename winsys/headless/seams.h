// The hooks of the headless backend (winsys/headless): what it asks of the floors above, with
// the programs that need each filled (engine/base/seams.h). install_winsys_headless() fills the
// hooks of lower floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// headless_words (winsys/headless/headless.h: the words the shell's windows add to `_headless`
//   (the shell)): required in DorirWX.
#define DORIR_WINSYS_HEADLESS_SEAMS(X) \
    X(headless_words, SEAM_WX, headless_words)

std::span<const seamdf> seams_winsys_headless();

// Fills, once however often it is called:
//   winsys/headless/hlmenus.cpp: shellui's popup menus and drags
//   winsys/headless/hlpanels.cpp: shellui's open and save panels
// DorirWX, the test mains and the benchmarks that have windows call it after install_dialogs
// (where they have the dialogs) and install_shell_floor, and before the other install
// functions: third in DorirWX (dorirwx_install, dorirwx/wxsetup.cpp) and the unit tests' main.
void install_winsys_headless();

}  // namespace dorir
