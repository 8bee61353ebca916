// DorirWX's start-up steps (see wxsetup.h).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dorirwx/wxsetup.h"
#include "console/console.h"
#include "console/seams.h"
#include "dialogs/seams.h"
#include "engine/dialog/seams.h"
#include "commands/seams.h"
#include "engine/kernel/seams.h"
#include "engine/matrix/lapack.h"
#include "engine/base/platform.h"
#include "engine/kernel/keyio.h"
#include "engine/base/rc.h"
#include "engine/base/reset.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/startup.h"
#include "engine/kernel/wxhooks.h"
#include "engine/net/update.h"
#include "engine/output/kdm.h"
#include "engine/output/viewroute.h"
#include "shell/appglue.h"
#include "shell/doedit.h"
#include "shell/gedit.h"
#include "shell/graphview.h"
#include "shell/guiprefs.h"
#include "shell/hlwords.h"
#include "shell/mainwindows.h"
#include "shell/resultswin.h"
#include "shell/seams.h"
#include "shell/shellwins.h"
#include "shell/viewer.h"
#include "shell/windowcmds.h"
#include "shell/wininfo.h"
#include "winsys/headless/headless.h"
#include "winsys/headless/seams.h"
#include "winsys/seams.h"
#ifdef DORIR_WITH_QT
#include "winsys/qt/qtapp.h"
#endif

namespace dorir {

// The backend: DORIRWX_BACKEND names it (qt or headless); unset, Qt where a display is there.
static bool start_backend() {
    const char* want = std::getenv("DORIRWX_BACKEND");
#ifdef DORIR_WITH_QT
    bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
    bool qt = want ? std::strcmp(want, "qt") == 0 : display;
    if (qt) {
        if (winsys::App* a = winsys::start_qt_backend()) {
            winsys::set_app(a);
            frontend.beep = [] { winsys::app()->beep(); };
            return false;
        }
    }
#else
    (void)want;
#endif
    winsys::install_headless();
    install_headlesscmd();
    return true;
}

static bool headless = false;
// The lines the results stream delivered before the Results window was there (the banner and
// the notes of start-up), as the renderer received them.
static std::vector<std::vector<u8>> early_lines;
static const resetter reset_here({headless}, [] { early_lines.clear(); });

static int hold_early_line(void*, const tpldf* line, int code) {
    if (code == KDMRTN_LINE) early_lines.emplace_back(line->b, line->b + tpl_total(line));
    return 0;
}

// Over the headless backend the results also go to standard output, as on the terminal, so
// that a session's log can be read; the Results window stores them all the same.
static int results_tee(void* user, const tpldf* line, int code) {
    if (code != KDMRTN_MORE) unixlblrenderer(nullptr, line, code);
    return wi_renderer(user, line, code);
}
// The --more-- pause shown on standard output too while the key ring answers it.
static int more_on_stdout() { return renlblmore(); }

// The engine has started: the windows come up where they were last left, the Results window
// takes the results stream; a session that is no batch job has a keyboard, so --more-- pauses.
static void started() {
    shell::gprefs_read();
    shell::run_application();
    // A batch job runs with the application hidden, in the background.
    if (batchmode) shell::bInBackground = 1;
    wi_zap_wins();
    wi_load_scrollbufsize("global");
    shell::setup_main_windows();
    shell::setupResultsWindow();
    viewerhooks.wi_renderer = wi_renderer;
    if (!batchmode && kdm_reswin) {
        kdmflush(kdm_reswin);
        for (const std::vector<u8>& l : early_lines)
            wi_renderer(&wins[0], reinterpret_cast<const tpldf*>(l.data()), KDMRTN_LINE);
        early_lines.clear();
        kdmset_user(kdm_reswin, headless ? results_tee : wi_renderer, &wins[0]);
    }
    if (headless) wi_morekeywait = more_on_stdout;
    shell::setup_shell_windows();
    viewer_install();
    shell::doedit_install();
    install_doeditcmd();
    if (!batchmode) {
        nokbrd = 0;
        shell::show_shell_windows();
        shell::ShowWindows();
        // A termination signal (a session that ends, a kill) with unsaved work asks the Quit
        // request's questions on the screen first; over the headless backend no one is there to
        // answer, and the session ends in order as the terminal's does.
        if (!headless) termsignals_asking();
    }
    // The window-system floors' hooks are filled now; they are checked as the engine's are,
    // which the session checks next.
    for (std::span<const seamdf> list : {seams_winsys(), seams_winsys_headless(), seams_shell()})
        if (seams_require(list, false)) console_sexit(1);
}

static void end_of_input() { throw rcerror{RC_ENDINPUT}; }

bool dorirwx_install() {
    blas_release_threads();  // before anything else: the library's workers spin until then
    // The window-system floors first: the dialogs' group of settings comes before the engine's.
    install_dialogs();
    install_shell_floor();
    install_winsys_headless();
    install_console();
    install_commands();
    install_engine();
    install_dialog();
    dorir_console = 0;
    exec_name = "DorirWX";
    headless = start_backend();
    // On a window system the Command window is the keyboard, and the Results window shows
    // what start-up writes.
    if (!headless) {
        session_hooks.own_keyboard = 1;
        session_hooks.renderer = hold_early_line;
    }
    if (headless) {
        shell::headless_session(true);
        shell::on_end_of_input = end_of_input;
    }
    frontend.pump_events = shell::EventLoop;
    shell::graph_windows_install();
    shell::graph_editor_install();
    linereader.getcons = getcons_ring;
    shell::install_shell();
    // As a desktop program on Linux: closing the last window, or the Results window, its main
    // window, is the Quit request; a batch job's hidden windows end nothing.
    shell::should_terminate_after_last_window = [] { return batchmode == 0; };
    install_windowcmds();
    session_hooks.started = started;
    // The GUI settings and every window's frame are saved with the engine's own settings.
    sprefs_register({nullptr, nullptr, shell::apple_exit});
    wxhooks.update_prompt_dialog = shell::cocoa_update_prompt_dialog;
    session_hooks.before_loop = [] {
        // The update reminder, then the files handed over during start-up.
        if (stupdate_startup_hook) stupdate_startup_hook(nullptr);
        shell::open_startup_files();
    };
    // Files named on the command line open as files handed to the program, once start-up is
    // done.
    session_hooks.open_files = shell::application_open_files;
    // The windows go while the toolkit's own state still stands: left to the end of the
    // process, a focused field would reach state the toolkit has already taken down.
    session_hooks.before_exit = shell::close_main_windows;
    // The program's own options, usage, notes, system macros and end of a batch job.
    dorirwx_startup_install();
    return headless;
}

}  // namespace dorir
