// Running a program through a pipe (see nishell.h).
#include "engine/output/nishell.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/output/spout.h"

namespace dorir {

int nishellv(const std::vector<std::string>& argv) {
    if (argv.empty()) return 0;
    int fds[2];
    if (pipe(fds) != 0) return error(RC_NOPIPE);
    fdguard rd(fds[0]), wr(fds[1]);
    // The pointers borrow the strings of argv, which outlive the exec; execvp needs the null entry
    // as the end of the list.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    spoutflush();
    pid_t pid = fork();
    if (pid < 0) return error(RC_NOPROCESS);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_DFL);
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent. The parent does not look at the status, so a program that cannot be
        // found still gives 0.
        _exit(127);
    }
    // The parent's write end must go before reading: while it is open, read never reports the end
    // of output and the loop would hang.
    wr.close();
    std::string line;
    char buf[4096];
    for (;;) {
        ssize_t n = read(rd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; i++) {
            if (buf[i] == '\n') {
                spout21((line + "\n").c_str());
                line.clear();
            } else {
                line += buf[i];
            }
        }
    }
    if (!line.empty()) spout21((line + "\n").c_str());
    int status;
    // Reaps the child so no zombie stays, trying again when a signal interrupts the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return 0;
}

}  // namespace dorir
