// The hooks of the terminal front end and session (console): what it asks of the floors above,
// with the programs that need each filled (engine/base/seams.h). install_console() fills the hooks
// and tables of lower floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// session_hooks (console/console.h: the steps DorirWX adds to the session (start, before the loop,
//   end of a batch job)): required in DorirWX.
#define DORIR_CONSOLE_SEAMS(X) \
    X(session_hooks, SEAM_WX, session_hooks.started)

std::span<const seamdf> seams_console();

// Fills, once however often it is called:
//   console/printer.cpp: the printer definitions' group of settings
//   console/termcap.cpp: debug_term_hook
void install_console();

}  // namespace dorir
