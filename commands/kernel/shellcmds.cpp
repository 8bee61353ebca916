// The shell escapes (shell and "!", xshell and "!!", winexec), sleep, and the commands the
// terminal program takes over (view, printer).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/shell.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// The rest of the line after the command word, blanks skipped.
static const char* rest_of_line() {
    const char* p = wheretok();
    while (*p == ' ') p++;
    return p;
}

// shell [command], or a line beginning with "!": at the terminal a shell runs on the terminal
// itself; without a keyboard the command's output is copied into the results.
static int real_command() {
    if (byvar) return error(RC_NOTWITHBY);
    const char* rest = rest_of_line();
    if (!dorir_console) {
        if (!*rest) return errret("shell command requires an operating system command\n", RC_SYNTAX);
        c_outlev = LEV_TEXT;
        return nishell(rest);
    }
    if (nokbrd || !consolecmd.shell) {
        if (!*rest) return error(RC_BATCH_NOTE);
        c_outlev = LEV_TEXT;
        return nishell(rest);
    }
    c_outlev = LEV_RESULT;
    newline();
    return consolecmd.shell(rest);
}

int xcommand() {
    if (!dorir_console || !consolecmd.xshell) {
        keep outlev(c_outlev, LEV_ERROR);
        spout21("xshell");
        spout21(" command not available on Apple Macintosh\n");
        return RC_SYNTAX;
    }
    if (byvar) return error(RC_NOTWITHBY);
    return consolecmd.xshell(rest_of_line());
}

int command() {
    const char* t = gettok(prsestd);
    if (std::strcmp(t, "!") == 0) return xcommand();
    ungettok();
    return real_command();
}

// winexec program [arguments]: starts the program detached.
int xwinexec() {
    if (byvar) return error(RC_NOTWITHBY);
    const char* rest = rest_of_line();
    if (!*rest) return error(RC_SYNTAX);
    return newwinexec(rest);
}

// A wait of ms milliseconds for nanosleep; one of some thirty years stands for any longer.
static struct timespec waitspan(double ms) {
    if (ms >= 1e12) return {1000000000, 0};
    const double secs = std::floor(ms / 1000);
    const long nsec = static_cast<long>((ms - secs * 1000) * 1e6);
    return {static_cast<time_t>(secs), std::min(nsec, 999999999L)};
}

// sleep #: waits # milliseconds; a Break ends the wait and is returned. The window-system
// program takes any number and keeps its windows live meanwhile; the terminal program takes
// whole milliseconds.
int stsleep() {
    const char* p = rest_of_line();
    const char* q = p;
    while (*q && *q != ' ') q++;
    std::string word(p, q);
    settok(q);
    if (word.empty()) return error(RC_SYNTAX);
    double ms = 0;
    int whole = 0;
    if (!dorir_console) {
        if (cnvstoz(word.c_str(), &ms, 0)) return error2(NAME_NOTFOUND, word.c_str());
    } else {
        if (chkifint(word.c_str()) || cnvstoi(word.c_str(), &whole)) return error2(NAME_NOTFOUND, word.c_str());
        ms = whole;
    }
    if (const char* more = gettok(prsestd); *more) return notalow(more);
    if (ms < 0) return error(RC_SYNTAX);
    if (!dorir_console && frontend.pump_events) {
        // 1 ms sleeps, each followed by a pump.
        using clock = std::chrono::steady_clock;
        const auto until = clock::now() + std::chrono::duration<double, std::milli>(ms);
        while (!stopflag && clock::now() < until) {
            ::usleep(1000);
            search_event_now();
        }
        return stopflag ? 1 : 0;
    }
    struct timespec left = waitspan(ms);
    while (!stopflag && ::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    return stopflag ? 1 : 0;
}

int printer_cmd() {
    if (consolecmd.printer) return consolecmd.printer();
    c_outlev = LEV_ERROR;
    spout21((std::string("unrecognized command:  ") + cmd + "\n").c_str());
    return RC_UNRECOGNIZED;
}

}  // namespace dorir
