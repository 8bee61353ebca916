// The `_headless` words of the shell's menus, Review and Variables windows, file panels, title
// and status line (headless backend only).
#pragma once

namespace dorir::shell {

// Adds the words, in front of those installed before.
void install_shell_headless_words();

}  // namespace dorir::shell
