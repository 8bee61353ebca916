// What the rest of DorirWX asks of the dialog runtime: the value-label dialog (the data
// editor's menus and the labeldefine_dlg command open it).
#pragma once

namespace dorir::dialogs {

// Opens the value-label dialog (or brings it forward); 0.
int labeldefine_dlg();

}  // namespace dorir::dialogs
