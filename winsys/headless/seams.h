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
// DorirWX, the test mains and the benchmarks that have windows call it before the other install
// functions.
void install_winsys_headless();

}  // namespace dorir
