// Stand-ins for the pasteboard and the data editor of the window-system program, which the
// terminal program does not have: a pasteboard holding a text, and a headless editor whose
// column c shows variable c and row r observation r. They let the paste reader run and be
// tested without a window system. To delete them: fill pastehooks from the window-system
// program's pasteboard and data editor instead, and remove these two files.
#pragma once
#include <string>

namespace dorir {

// Puts text on the stand-in pasteboard (an empty text: nothing to paste) and points pastehooks
// at the stand-ins.
void pastestandin_install(const std::string& text);
// The texts the stand-in message box was given, joined by line ends.
const std::string& pastestandin_alerts();

}  // namespace dorir
