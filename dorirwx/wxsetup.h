// DorirWX's own steps around the terminal layer's session: the backend chosen and installed,
// the shell's hooks filled, and the windows brought up once the engine has started. The
// program runs them before its session; the real-display tests run the same steps.
#pragma once

namespace dorir {

// Chooses and installs the backend (DORIRWX_BACKEND, else Qt where a display is there) and
// fills the engine's and the session's hooks; true when the headless backend was installed.
bool dorirwx_install();
// Fills the session's hooks of DorirWX's own start-up (dorirwx/wxstartup.cpp): its options and
// usage text, notes, system macros and the alert at the end of a batch job.
void dorirwx_startup_install();

}  // namespace dorir
