// DorirWX: the window-system program. It runs the engine's session on the terminal layer's
// start-up with a window system in place of the terminal: the Qt backend where a display is
// there, else (or with DORIRWX_BACKEND=headless) the headless backend, whose session types
// each line of standard input into the key ring when the engine waits for a line
// (DorirWX -q < commands). The engine pumps the window system's events itself.
#include "console/console.h"
#include "dorirwx/wxsetup.h"

using namespace dorir;

int main(int argc, char** argv) {
    dorirwx_install();
    console_session(argc, argv);
}
