// The dialogs' windows (dialogs): they ask nothing of the floors above (engine/base/seams.h).
// install_dialogs() fills the hooks and tables of lower floors that their files serve.
#pragma once

namespace dorir {

// Fills, once however often it is called:
//   dialogs/dlgwords.cpp: dlgseam of the dialog language, the dialog windows' `_headless` words,
//     windowactions.labeldefine and the group of settings of the dialogs' positions
// DorirWX, the test mains and the benchmarks that have the dialogs call it before the other
// install functions, as its group of settings comes first.
void install_dialogs();

}  // namespace dorir
