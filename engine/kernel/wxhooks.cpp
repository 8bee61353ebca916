// The hooks through which the kernel reaches the shell of the window-system program: the record
// of the commands and notices that exist only there (wxhooks.h) and the data editor of edit and
// browse (stedit.h). The commands' handlers are commands/kernel/wxwordcmds.cpp.
#include "engine/kernel/wxhooks.h"

#include <vector>

#include "engine/kernel/stedit.h"
#include "engine/base/reset.h"

namespace dorir {

// Filled by the window-system program when it starts.
wxhooksdf wxhooks = {};
static const resetter reset_here({wxhooks});
// The data editor of edit and browse, filled by the window-system program while it is loaded
// and kept as filled (no resetter names it).
int (*stedit_hook)(int, int, const std::vector<int>&, const std::vector<int>&, bool) = nullptr;

}  // namespace dorir
