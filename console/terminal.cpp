// The terminal under dorir-wx: raw keyboard mode (no line buffering, no echo) entered at
// start-up and left at exit and around child programs, the signal handlers through which the
// terminal reaches the engine (interrupt, window size, hang-up), and the two shell escapes that
// use the terminal: a shell on the terminal itself and a command in a new terminal window.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.h"
#include "console/termcap.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/kernel/shell.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"

namespace dorir {

volatile sig_atomic_t winresized = 0;  // the window-size signal came
volatile sig_atomic_t hangup = 0;      // the terminal hung up
u8 termlost = 0;                       // the terminal is gone: nothing is written to it or restored
static int tinted = 0;                 // raw mode and the handlers are in place
static struct termios ttysold;         // the terminal's settings before raw mode
static bool ttysaved = false;

static const resetter reset_here({winresized, hangup, termlost, tinted, ttysold, ttysaved});

int qfd(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return 0;
    if (S_ISCHR(st.st_mode)) return ::isatty(fd) ? 1 : 0;
    if (S_ISBLK(st.st_mode)) return 2;
    if (S_ISFIFO(st.st_mode)) return 3;
    if (S_ISDIR(st.st_mode)) return 4;
    if (S_ISREG(st.st_mode)) return 5;
    return 0;
}

// ---- signals ---------------------------------------------------------------------------

static void setbrk(int) { pressbreak(); }

// SIGTERM and SIGHUP (while no terminal is in raw mode, as in batch mode) end the session in
// order: a Break stops the running command and the command loop then runs the exit sequence
// (logs flushed and closed, preferences written, temporary files removed). A second such
// signal ends the program at once.
static void onterm(int sig) {
    termsignal = sig;
    pressbreak();
}

// The signal (and with SIGINT, SIGTERM and SIGHUP, when term) to a handler, with the flags.
static void catch_signals(void (*handler)(int), int flags, bool brk, bool term) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    if (brk) ::sigaction(SIGINT, &sa, nullptr);
    if (term) {
        ::sigaction(SIGTERM, &sa, nullptr);
        ::sigaction(SIGHUP, &sa, nullptr);
    }
}

void termsignals() {
    // The interrupt is Break with or without a keyboard: a batch run or a session fed on a pipe
    // stops its running command and goes on in order (logs closed, data kept) instead of
    // ending at once.
    catch_signals(setbrk, 0, true, false);
    catch_signals(onterm, SA_RESETHAND, false, true);
    // A write beyond the file-size limit fails with its error, reported like a full disk by the
    // command that wrote, instead of ending the session and losing the data in memory. Programs
    // started from the session get the default action back.
    ::signal(SIGXFSZ, SIG_IGN);
}

// A program of windows asks its questions before a termination signal ends it: the handler
// only notes the signal, which the program answers; one that comes while another is not yet
// answered (its question is open, or the end it asked for is under way) ends the program at
// once.
static void onterm_asking(int sig) {
    if (termrequest) {
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    termrequest = sig;
}

void termsignals_asking() { catch_signals(onterm_asking, 0, false, true); }

// The window-size handler only notes the change; the reader takes the new size before it reads
// on, so that no line being laid out changes its width halfway.
static void settermsize(int) { winresized = 1; }

// A hang-up stops the running command like a Break; the next read of a key ends the session.
static void onhangup(int) {
    hangup = 1;
    pressbreak();
}

int apply_resize(int fd) {
    if (!winresized) return 0;
    winresized = 0;
    return termsize(fd);
}

// ---- raw mode --------------------------------------------------------------------------

int binarykb(int on) {
    if (on) {
        struct termios t;
        if (::tcgetattr(0, &t) != 0) return 1;
        ttysold = t;
        ttysaved = true;
        t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        t.c_lflag |= NOFLSH;
        t.c_iflag |= BRKINT;
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        return ::tcsetattr(0, TCSAFLUSH, &t) != 0 ? 1 : 0;
    }
    if (!ttysaved) return 0;
    return ::tcsetattr(0, TCSAFLUSH, &ttysold) != 0 ? 1 : 0;
}

void kbopen() {
    if (initstr[0]) consouti(initstr, static_cast<int>(std::strlen(initstr)));
}

void kbclose() {
    if (closstr[0]) consouti(closstr, static_cast<int>(std::strlen(closstr)));
}

// Puts the terminal back for a child program and makes standard output a copy of standard
// error, so that a shell writes to the terminal even when standard output is redirected;
// returns the kept standard output.
int kbrdoff() {
    kbclose();
    binarykb(0);
    int fd = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    ::dup2(2, 1);
    return fd;
}

void kbrdon(int fd) {
    if (fd >= 0) {
        ::dup2(fd, 1);
        ::close(fd);
    }
    binarykb(1);
    kbopen();
}

// The floating-point exceptions stay masked, so no handler is installed for SIGFPE: the signal
// could come only from an integer fault, and returning from a handler would run the faulting
// instruction again for ever. The numeric code raises kv_fpeerror itself.
void tinit() {
    if (tinted) return;
    kv_fpeerror = 0;
    // A program with a keyboard of its own leaves the terminal (if any) as it found it.
    if (nokbrd || session_hooks.own_keyboard) return;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a read waiting for a key sees the signal
    sa.sa_handler = setbrk;
    ::sigaction(SIGINT, &sa, nullptr);
    sa.sa_handler = settermsize;
    ::sigaction(SIGWINCH, &sa, nullptr);
    sa.sa_handler = onhangup;
    ::sigaction(SIGHUP, &sa, nullptr);
    stopflag = 0;
    binarykb(1);
    tinted = 1;
}

int tstop() {
    if (!tinted) return 0;
    // A terminal that is gone is neither written to nor restored.
    if (!termlost) kbclose();
    ::signal(SIGINT, SIG_DFL);
    int r = termlost ? 0 : binarykb(0);
    tinted = 0;
    return r;
}

// ---- shell escapes on the terminal -------------------------------------------------------

// shell [command] at the terminal: the shell runs on the terminal; an empty command starts an
// interactive shell. The editor takes the terminal back afterwards.
int ishell(const char* command) {
    if (nokbrd) return error(RC_BATCH_NOTE);
    spoutflush();
    consflushreal();
    std::vector<std::string> argv = {getsh()};
    if (command && *command) {
        argv.push_back("-c");
        argv.push_back(command);
    }
    int fd = kbrdoff();
    childprepdf prep;
    pid_t pid;
    int rc = startprog(argv, prep, false, &pid);
    if (rc == 0) waitchild(pid);
    kbrdon(fd);
    if (rc) return error(rc);
    return 0;
}

// The terminal-window program: S_XSHELL2 with a command, S_XSHELL without; "xterm -e" or
// "xterm" when that macro is empty.
std::string getxterm(bool has_command) {
    const char* m = macptr(has_command ? "S_XSHELL2" : "S_XSHELL");
    std::string s = m ? std::string(m, strnlen(m, 5000)) : "";
    if (s.find_first_not_of(' ') == std::string::npos) s = has_command ? "xterm -e" : "xterm";
    return s;
}

// xshell [command]: the command in a new terminal window (its program and the command's words
// as one argument vector, no shell); what the window program writes goes to the results.
int xtermshell(const char* command) {
    spoutflush();
    consflushreal();
    bool has = command && *command;
    std::vector<std::string> argv = splitwords(getxterm(has).c_str());
    if (has)
        for (std::string& w : splitwords(command)) argv.push_back(std::move(w));
    if (argv.size() > 99) return error(RC_CMDTOOLONG);
    return runtoresults(argv);
}

}  // namespace dorir
