// Built-in commands whose handlers are not part of this build yet: each reports the word as
// an unrecognized command.
#include "engine/kernel/handlers.h"

#include <string>

#include "engine/kernel/kernel.h"
#include "engine/kernel/shell.h"
#include "engine/output/spout.h"

namespace dorir {

static int notbuilt() {
    c_outlev = 3;
    spout21((std::string("unrecognized command:  ") + cmd + "\n").c_str());
    return 199;
}

int dbcmd(const char*) { return notbuilt(); }
int doedit() { return notbuilt(); }
int fft() { return notbuilt(); }
int subwin() { return notbuilt(); }
// view in the terminal program answers that it cannot show anything.
int whelp(int view) {
    if (view && consolecmd.view) return consolecmd.view();
    return notbuilt();
}
int window_cmd() { return notbuilt(); }
int stcreatemenu() { return notbuilt(); }

}  // namespace dorir
