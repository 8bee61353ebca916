// DorirWX's shell around the Results and Command windows: the menus, the Review and Variables
// windows and Open Recent, installed into the engine's hooks and made at start-up (the window
// commands install themselves: install_windowcmds in windowcmds.h).
#pragma once

namespace dorir::shell {

// Before the engine starts: the Review's feed, the line reader that
// refreshes the windows before each line is read, and the `_headless` words of these windows.
void install_shell();
// After the main windows exist: the menus (read from the menu-definition file), Open Recent
// from the store, the Review and Variables windows.
void setup_shell_windows();
// Interactive start-up: the Review and Variables windows shown when their stored visibility
// says so; the Command window is the click target.
void show_shell_windows();
// What the engine does before it reads a line from the keyboard: the last line's return code
// to the Review window, the Variables window and the title refreshed, the menus published.
void before_keyboard_line();

}  // namespace dorir::shell
