// Running operating-system commands (see engine/kernel/shell.h): the shell to use, the start of
// a program from an argument vector with a close-on-exec status pipe that tells a program that
// could not be started from one that ran, the shell escape whose output is copied into the
// results, and the detached start of winexec.
#include "engine/kernel/shell.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"

namespace dorir {

consolecmddf consolecmd = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

static const resetter reset_here({consolecmd});

std::string getsh() {
    if (const char* m = macptr("S_SHELL"); m && *m) return m;
    if (const char* s = std::getenv("SHELL"); s && *s) return s;
    return "/bin/sh";
}

void set_nonblock(int fd) {
    int fl = ::fcntl(fd, F_GETFL);
    if (fl != -1) ::fcntl(fd, F_SETFL, fl | O_NONBLOCK);
}

std::vector<std::string> splitwords(const char* line) {
    std::vector<std::string> w;
    const char* p = line;
    for (;;) {
        while (*p == ' ') p++;
        if (!*p) break;
        const char* q = p;
        while (*q && *q != ' ') q++;
        w.emplace_back(p, q);
        p = q;
    }
    return w;
}

// Every descriptor above the standard three is closed when the program starts, whatever the
// engine has open (logs, the batch log, the preference store, the do-files being read).
static void cloexec_all() {
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    long max = ::sysconf(_SC_OPEN_MAX);
    if (max < 0 || max > 65536) max = 65536;
    for (int fd = 3; fd < max; fd++) {
        int fl = ::fcntl(fd, F_GETFD);
        if (fl != -1) ::fcntl(fd, F_SETFD, fl | FD_CLOEXEC);
    }
}

// In the child: descriptors and signals as prep says, then the program; on failure its errno
// goes through the status pipe and the child ends without running any of the engine's exit
// steps.
[[noreturn]] static void execchild(const std::vector<std::string>& argv, const childprepdf& prep, int status) {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    if (prep.devnull) {
        int nul = ::open("/dev/null", O_RDONLY);
        if (nul < 0 || ::dup2(nul, 0) < 0) goto fail;
        if (nul > 2) ::close(nul);
    } else if (prep.in >= 0 && ::dup2(prep.in, 0) < 0) {
        goto fail;
    }
    if (prep.out >= 0 && (::dup2(prep.out, 1) < 0 || ::dup2(prep.out, 2) < 0)) goto fail;
    cloexec_all();
    {
        std::vector<char*> v;
        for (const std::string& a : argv) v.push_back(const_cast<char*>(a.c_str()));
        v.push_back(nullptr);
        ::execvp(v[0], v.data());
    }
fail:
    int e = errno;
    if (::write(status, &e, sizeof e) < 0) {
        // The parent then sees the pipe close and takes the program for started.
    }
    ::_exit(127);
}

int startprog(const std::vector<std::string>& argv, const childprepdf& prep, bool detach, pid_t* pid) {
    *pid = 0;
    if (argv.empty()) return RC_NOPROCESS;
    int st[2];
    if (::pipe2(st, O_CLOEXEC) != 0) return RC_NOPROCESS;
    fdguard rd(st[0]), wr(st[1]);
    pid_t child = ::fork();
    if (child < 0) return RC_NOPROCESS;
    if (child == 0) {
        ::close(st[0]);
        if (detach) {
            // The intermediate process ends at once; the program runs in its child, which
            // nobody waits for.
            pid_t g = ::fork();
            if (g < 0) {
                int e = errno;
                if (::write(st[1], &e, sizeof e) < 0) ::_exit(127);
                ::_exit(127);
            }
            if (g > 0) ::_exit(0);
        }
        execchild(argv, prep, st[1]);
    }
    wr.reset();
    int e = 0;
    ssize_t n;
    do n = ::read(rd.get(), &e, sizeof e);
    while (n < 0 && errno == EINTR);
    if (detach) waitchild(child);
    if (n == static_cast<ssize_t>(sizeof e)) {
        if (!detach) waitchild(child);
        return RC_NOPROCESS;
    }
    if (!detach) *pid = child;
    return 0;
}

void waitchild(pid_t pid) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Copies what a child writes into fd into the results until its end; after a Break the rest
// is read and dropped.
void pipe_to_results(int fd) {
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (stopflag) continue;
        // Text goes out piece by piece between NUL bytes, which show nothing.
        for (ssize_t i = 0; i < n;) {
            ssize_t j = i;
            while (j < n && buf[j]) j++;
            if (j > i) spout21(std::string(buf + i, buf + j).c_str());
            i = j + 1;
        }
    }
}

// A program that cannot be started (not found, not executable) is reported as 702, not taken
// for a child that ended quietly.
int runtoresults(const std::vector<std::string>& argv) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return error(RC_NOPIPE);
    fdguard rd(p[0]), wr(p[1]);
    childprepdf prep;
    prep.devnull = true;
    prep.out = wr.get();
    pid_t pid;
    if (startprog(argv, prep, false, &pid)) return error(RC_NOPROCESS);
    wr.reset();
    pipe_to_results(rd.get());
    waitchild(pid);
    return stopflag;
}

int nishell(const char* command) {
    if (!command || !*command) return RC_NOSHELL;
    spoutflush();
    if (consolecmd.flush) consolecmd.flush();
    return runtoresults({getsh(), "-c", command});
}

int newwinexec(const char* line) {
    spoutflush();
    if (consolecmd.flush) consolecmd.flush();
    std::vector<std::string> words = splitwords(line);
    if (words.size() > 99) return error(RC_CMDTOOLONG);
    childprepdf prep;
    prep.devnull = nokbrd != 0;
    pid_t pid;
    if (startprog(words, prep, true, &pid)) return error(RC_NOPROCESS);
    return stopflag;
}

}  // namespace dorir
