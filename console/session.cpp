// The session of a program built on the terminal layer: starts the engine, runs the profile
// do-files and the first command, then reads and runs command lines until exit or the end of
// standard input. dorir-wx runs it as it is; DorirWX runs it over the headless window system,
// with its own line reader installed first.
#include "console/console.h"
#include "console/seams.h"
#include "engine/base/reset.h"
#include "engine/base/platform.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/kernel.h"
#include "engine/dialog/seams.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/seams.h"
#include "engine/kernel/startup.h"
#include "engine/output/spout.h"

namespace dorir {

// Filled by the program before the session starts; like the other hooks filled while the
// program is loaded, not reset.
sessionhooksdf session_hooks = {nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
static const resetter reset_here({});

// Every hook this program needs is filled once it has started (engine/base/seams.h); a release
// build that finds one unfilled ends with its message.
static void require_seams() {
    const bool terminal = dorir_console != 0;
    for (std::span<const seamdf> list : engine_seams())
        if (seams_require(list, terminal)) console_sexit(1);
    if (seams_require(seams_dialog(), terminal) || seams_require(seams_console(), terminal)) console_sexit(1);
}

int console_session_begin(int argc, char** argv) {
    exit_hook = console_sexit;
    if (!linereader.getcons) linereader.getcons = console_getcons;
    linereader.afterline = consflushreal;
    int status = 0;
    termsignals();
    init_tmp();
    open_prefs();
    sprefs_init();
    sprefs_load();
    install_console_set_words();
    int r = sinit0(argc, argv);
    if (r < 0) console_sexit(1);  // a failed start-up is a failure for the caller
    if (updatekorvi) {
        perform_update();
        console_sexit(1);
    }
    if (session_hooks.started) session_hooks.started();
    require_seams();
    runsysprofile(r);
    runprofile(r);
    if (r) {
        if (batchmode != 2) {
            spout21(". ");
            spout21(console);
            newline();
        }
        doreq();
        // A batch job tells its caller whether its command (normally a do-file) failed, and
        // the program whether the user broke it.
        if (batchmode) status = globalrc ? 1 : 0;
        if (batchmode && globalrc == RC_BREAK) batchmodecanceled = 1;
    }
    if (batchmode && session_hooks.batch_done) session_hooks.batch_done();
    if (batchmode == 0) {
        if (session_hooks.before_loop) session_hooks.before_loop();
        newline();
    }
    return status;
}

bool console_session_line() {
    realbusy = 0;
    if (getreq(0, 1)) return false;
    realbusy = 1;
    return doreq() != 0;
}

void console_session(int argc, char** argv) {
    int status = 0;
    try {
        status = console_session_begin(argc, argv);
        if (batchmode == 0)
            while (console_session_line()) {
            }
    } catch (const rcerror& e) {
        // End of standard input ends the session in order.
        if (e.rc != RC_ENDINPUT) throw;
    }
    console_sexit(status);
}

}  // namespace dorir
