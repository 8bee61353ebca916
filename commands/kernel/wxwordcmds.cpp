// The commands of the window-system program's shell: window, wmenu, subwin, doedit and the
// built-in dialog words, handed to the shell through wxhooks (engine/kernel/wxhooks.h), and
// view and help's viewer form, handed to the Viewer (viewerhooks, engine/output/viewroute.h) or
// in dorir-wx to the terminal front end (consolecmd). Without a taker a word is an
// unrecognized command.
#include <string>

#include "engine/base/loopstate.h"
#include "engine/base/rc.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/shell.h"
#include "engine/kernel/wxhooks.h"
#include "engine/output/spout.h"
#include "engine/output/viewroute.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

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
