// dorir-wx: the terminal program (console/session.cpp runs the session).
#include "console/console.h"
#include "console/seams.h"
#include "engine/dialog/seams.h"
#include "commands/seams.h"
#include "engine/kernel/seams.h"
#include "engine/base/platform.h"
#include "engine/matrix/lapack.h"

using namespace dorir;

int main(int argc, char** argv) {
    blas_release_threads();  // before anything else: the library's workers spin until then
    install_console();
    install_commands();
    install_engine();
    install_dialog();
    dorir_console = 1;
    console_session(argc, argv);
}
