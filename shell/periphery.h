// The shell's periphery in the program: the About box, the notes dialog, the Preferences
// window, printing and the Translate dialog reach the menus, the window commands and the other
// windows through the hooks that install_periphery fills.
#pragma once

namespace dorir::shell {

// Fills the hooks (with install_shell).
void install_periphery();
// Adds the periphery's menu items (after the fixed menus were set up).
void setup_periphery_menus();

}  // namespace dorir::shell
