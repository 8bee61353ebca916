// What the update command's handler file (commands/net/updatecmd.cpp) gives the start-up: the
// check of DorirWX, which reaches it through stupdate_startup_hook (engine/net/update.h).
#pragma once

namespace dorir {

// The start-up check of DorirWX (nothing in batch mode, with -q or in the terminal program):
// with a counter, the start-up note of an update seen at a source and not installed; without,
// after the start-up profiles, the check of the current source at the interval, asking first
// when update_prompt is on.
void stupdate_startup_query(int* counter);

}  // namespace dorir
