// The edit and browse commands reach the data editor's window (a higher floor) through this
// hook, which DorirWX fills when it is loaded.
#pragma once
#include <vector>

namespace dorir {

// Runs the editor over the variables cols and the observations rows (all of them unless
// filtered); the command's code.
extern int (*stedit_hook)(int editable, int label, const std::vector<int>& cols, const std::vector<int>& rows,
                          bool filtered);

}  // namespace dorir
