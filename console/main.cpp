// dorir-wx: the terminal program (console/session.cpp runs the session).
#include "console/console.h"
#include "engine/base/platform.h"
#include "engine/matrix/lapack.h"

using namespace dorir;

int main(int argc, char** argv) {
    blas_release_threads();  // before anything else: the library's workers spin until then
    dorir_console = 1;
    console_session(argc, argv);
}
