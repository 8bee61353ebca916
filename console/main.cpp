// dorir-wx: the terminal program (console/session.cpp runs the session).
#include "console/console.h"
#include "engine/base/platform.h"

using namespace dorir;

int main(int argc, char** argv) {
    dorir_console = 1;
    console_session(argc, argv);
}
