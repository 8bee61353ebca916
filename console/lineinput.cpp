// Console input: reading one command line from standard input, the prompt, end of input,
// the timed key wait of the --more-- prompt, and the terminal and signal set-up.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.h"
#include "engine/kernel/dofile.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/kernel.h"
#include "engine/base/platform.h"
#include "engine/kernel/startup.h"
#include "engine/output/spout.h"
#include "engine/output/cmdlogsvc.h"
#include "engine/base/reset.h"

namespace dorir {

static volatile sig_atomic_t winresized = 0;  // the window-size signal came
static bool stdin_tty = false;

int qfd(int fd) { return ::isatty(fd) ? 1 : 0; }

// ---- signals ---------------------------------------------------------------------------

static void onintr(int) {
    stopflag = stopflag_val;
    altstopflag = altstopflag_val;
}

// The window-size signal only notes the change; the reader takes the new size before it reads
// on, between commands, so that no line being laid out changes its width halfway.
static void settermsize(int) { winresized = 1; }

int apply_resize(int fd) {
    if (!winresized) return 0;
    winresized = 0;
    return termsize(fd);
}

void tinit() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onintr;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a read waiting for a key sees the Break
    ::sigaction(SIGINT, &sa, nullptr);
    sa.sa_handler = settermsize;
    ::sigaction(SIGWINCH, &sa, nullptr);
    stdin_tty = qfd(0) == 1;
}

void tstop() { consflushreal(); }

// ---- raw input ---------------------------------------------------------------------------

static char inbuf[4096];
static int inlen = 0;
static int inpos = 0;

static const resetter reset_here({winresized, stdin_tty, inbuf, inlen, inpos});

int eofgetc() {
    for (;;) {
        if (inpos < inlen) return static_cast<unsigned char>(inbuf[inpos++]);
        ssize_t r = ::read(0, inbuf, sizeof inbuf);
        if (r > 0) {
            inlen = static_cast<int>(r);
            inpos = 0;
            continue;
        }
        if (r < 0 && errno == EINTR) {
            if (stopflag) return 3;
            apply_resize(1);
            continue;
        }
        if (stopflag) return 3;
        throwrc(RC_ENDINPUT);  // passes every command boundary to main
    }
}

int keywait_timed(int seconds) {
    if (seconds <= 0) {
        try {
            return eofgetc();
        } catch (const rcerror& e) {
            if (e.rc != RC_ENDINPUT) throw;
            return 0;
        }
    }
    // Wait at most the given seconds for a key.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(0, &set);
    struct timeval tv = {seconds, 0};
    if (inpos < inlen) return static_cast<unsigned char>(inbuf[inpos++]);
    int r = ::select(1, &set, nullptr, nullptr, &tv);
    if (r <= 0) return 0;
    try {
        return eofgetc();
    } catch (const rcerror& e) {
        if (e.rc != RC_ENDINPUT) throw;
        return 0;
    }
}

// ---- the prompt and the line reader --------------------------------------------------------


int console_getcons(int capacity, int nl) {
    apply_resize(1);
    prompt(console[0] ? nl : 0);
    console[0] = 0;
    kdmset_useroff(kdm_cur);
    int n = 0;
    bool echo = !stdin_tty;  // a terminal in line mode shows the typed characters itself
    for (;;) {
        int c = eofgetc();
        if (c == '\n' || c == '\r') break;
        if (c == 3) {
            // Break at the prompt: the line typed so far is dropped.
            stopflag = altstopflag = 0;
            n = 0;
            break;
        }
        if (n < capacity - 1) console[n++] = static_cast<char>(c);
    }
    console[n] = 0;
    // The echo and the logs show a line that sets the proxy password with the password masked.
    std::string shown = console;
    char masked[600];
    if (secret_mask_line(console, masked, sizeof masked)) shown = masked;
    if (echo) {
        consout(shown.data(), static_cast<int>(shown.size()));
        kdmuserrtn2(kdm_cur, 10);
    } else {
        conout_linedone();
    }
    kdmsendraw(kdm_cur, shown.data(), static_cast<int>(shown.size()));
    kdmsendraw(kdm_cur, "\n", 1);
    kdmset_useron(kdm_cur);
    return n;
}


}  // namespace dorir
