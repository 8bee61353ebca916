// Built-in commands whose handlers are not part of this build yet: each reports the word as
// an unrecognized command. The window-system words are handed to the shell when it is there.
#include "engine/kernel/handlers.h"

#include <string>

#include "engine/kernel/kernel.h"
#include "engine/kernel/shell.h"
#include "engine/kernel/stedit.h"
#include "engine/kernel/wxhooks.h"
#include "engine/base/reset.h"
#include "engine/output/spout.h"
#include "engine/output/viewroute.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/rc.h"

namespace dorir {

// Filled by the window-system program when it starts.
wxhooksdf wxhooks = {};
static const resetter reset_here({wxhooks});
// The data editor of edit and browse, filled by the window-system program while it is loaded
// and kept as filled (no resetter names it).
int (*stedit_hook)(int, int, const std::vector<int>&, const std::vector<int>&, bool) = nullptr;

static int notbuilt() {
    c_outlev = LEV_ERROR;
    spout21((std::string("unrecognized command:  ") + cmd + "\n").c_str());
    return RC_UNRECOGNIZED;
}

int dbcmd(const char* word) { return wxhooks.dbcmd ? wxhooks.dbcmd(word) : notbuilt(); }
int doedit() { return wxhooks.doedit ? wxhooks.doedit() : notbuilt(); }
int subwin() { return wxhooks.subwin ? wxhooks.subwin() : notbuilt(); }
// view in the terminal program answers that it cannot show anything.
int whelp(int view) {
    if (viewerhooks.whelp) {
        const char* p = wheretok();
        std::string rest = p ? p : "";
        settok("");
        return viewerhooks.whelp(view, rest.c_str());
    }
    if (view && consolecmd.view) return consolecmd.view();
    return notbuilt();
}
int window_cmd() { return wxhooks.window_cmd ? wxhooks.window_cmd() : notbuilt(); }
int stcreatemenu() { return wxhooks.wmenu ? wxhooks.wmenu() : notbuilt(); }

}  // namespace dorir
