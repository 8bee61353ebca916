// DorirWX: the window-system program. Until a toolkit backend exists it runs over the headless
// backend of winsys/: the engine and its window-system side with no display, commands read
// from standard input as dorir-wx reads them (DorirWX -q < commands).
#include "console/console.h"
#include "engine/base/platform.h"
#include "engine/kernel/keyio.h"
#include "winsys/headless/headless.h"

using namespace dorir;

// Lines the window system queued (a dialog's command, a command placed in the Command window)
// run before the next line of standard input.
static int wx_getcons(int length, int newline) {
    if (keys_waiting()) return getcons_ring(length, newline);
    return console_getcons(length, newline);
}

int main(int argc, char** argv) {
    dorir_console = 0;
    exec_name = "DorirWX";
    winsys::install_headless();
    linereader.getcons = wx_getcons;
    console_session(argc, argv);
}
