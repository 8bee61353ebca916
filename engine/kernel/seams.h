// The hooks of the kernel (engine/kernel): what it asks of the floors above, with the programs
// that need each filled (engine/base/seams.h). install_kernel() fills the hooks and tables of
// lower floors that its files serve.
#pragma once
#include <array>
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// linereader (engine/kernel/keyio.h: the line reader of the program's session): required in
//   dorir-wx and DorirWX.
// consoleset (engine/kernel/settings.h: the terminal's set words (the terminal front end)):
//   required in dorir-wx and DorirWX.
// consolecmd (engine/kernel/shell.h: the printer, view and shell commands of the terminal front
//   end): required in dorir-wx and DorirWX.
// linegap_hooks (engine/kernel/settings_standin.h: the Results window's line gap (the shell)):
//   required in DorirWX.
// ndialogs_exist_hook (engine/kernel/settings_standin.h: the open-dialog table for set maxdb (the
//   dialog language)): required in dorir-wx and DorirWX.
// prnhooks (engine/kernel/trtextps.h: the printing system and the windows' lines (the shell)):
//   required in DorirWX.
// wxhooks (engine/kernel/wxhooks.h: the window commands of DorirWX and the questions before
//   the exit command ends it (the shell)): required in DorirWX.
// stedit_hook (engine/kernel/stedit.h: the data editor (the shell)): required in DorirWX.
// log_statushook (engine/kernel/logs.h, defined by the log service engine/kernel/logsvc.cpp: the
//   log's field of the status bar (the shell's Results window)): required in DorirWX.
// commandtable (engine/kernel/dispatch.h: the dispatcher's rows and line handlers (the commands
//   layer)): required in dorir-wx and DorirWX.
#define DORIR_KERNEL_SEAMS(X) \
    X(linereader, SEAM_BOTH, linereader.getcons && linereader.afterline) \
    X(consoleset, SEAM_BOTH, consoleset.conren) \
    X(consolecmd, SEAM_BOTH, consolecmd.printer && consolecmd.shell) \
    X(linegap_hooks, SEAM_WX, linegap_hooks.set && linegap_hooks.get) \
    X(ndialogs_exist_hook, SEAM_BOTH, ndialogs_exist_hook) \
    X(prnhooks, SEAM_WX, prnhooks.print_file && prnhooks.print_window) \
    X(wxhooks, SEAM_WX, wxhooks.window_cmd && wxhooks.doedit && wxhooks.confirm_exit) \
    X(stedit_hook, SEAM_WX, stedit_hook) \
    X(log_statushook, SEAM_WX, log_statushook) \
    X(commandtable, SEAM_BOTH, !commandtable.rows.empty() && commandtable.shellline && commandtable.classline)

std::span<const seamdf> seams_kernel();

// Fills, once however often it is called:
//   engine/kernel/bihooks.cpp: bikernelhooks of Vuro's engine built-ins
//   engine/kernel/clskernel.cpp: clshooks' kernel side
//   engine/kernel/creturn.cpp: cvalue of the base floor
//   engine/kernel/keyio.cpp: the console's and key ring's fixed tables
//   engine/kernel/macfcn.cpp: macrohooks.exfcn
//   engine/kernel/trtextps.cpp: the text and PostScript translators' group of settings
void install_kernel();

// ---- the engine as a whole ------------------------------------------------------------------
// Installs every floor of the engine up to the kernel (in the order of their paths, as the
// program was put together before), once however often it is called. The dialog language above
// the kernel has its own, install_dialog (engine/dialog/seams.h). The program front ends and the
// test mains call it before anything else runs; the start-up (sinit) calls it too.
void install_engine();

// The hook lists of the engine's floors up to the kernel, in floor order.
std::array<std::span<const seamdf>, 16> engine_seams();

}  // namespace dorir
