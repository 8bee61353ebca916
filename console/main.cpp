// dorir-wx: the terminal program. Starts the engine, runs the profile do-files and the first
// command, then reads and runs command lines until exit or the end of standard input.
#include "console/console.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/kernel.h"
#include "engine/base/platform.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/startup.h"
#include "engine/output/spout.h"

using namespace dorir;

int main(int argc, char** argv) {
    dorir_console = 1;
    exit_hook = console_sexit;
    linereader.getcons = console_getcons;
    linereader.afterline = consflushreal;
    int status = 0;
    try {
        termsignals();
        init_tmp();
        open_prefs();
        sprefs_init();
        sprefs_load();
        install_console_set_words();
        int r = sinit0(argc, argv);
        if (r < 0) console_sexit(1);  // a failed start-up is a failure for the caller
        if (updatekorvi) console_sexit(1);
        runsysprofile(r);
        runprofile(r);
        if (r) {
            if (batchmode != 2) {
                spout21(". ");
                spout21(console);
                newline();
            }
            doreq();
            // A batch job tells its caller whether its command (normally a do-file) failed.
            if (batchmode) status = globalrc ? 1 : 0;
        }
        if (batchmode == 0) {
            newline();
            do {
                realbusy = 0;
                if (getreq(0, 1)) break;
                realbusy = 1;
            } while (doreq());
        }
    } catch (const rcerror& e) {
        // End of standard input ends the session in order.
        if (e.rc != RC_ENDINPUT) throw;
    }
    console_sexit(status);
}
