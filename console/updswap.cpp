// The terminal program's side of an update: update swap (uncompressing the staged
// "dorir-wx.bin.Z", keeping the running program as "dorir-wx.old" and ending so that the old copy
// relaunches with -u), the relaunch at exit, and the -u start that puts the new program in
// place and starts it. Programs are started with argument vectors, never through a shell.
#include <csignal>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/console.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/base/textout.h"
#include "engine/files/sysdirs.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

void errline(const std::string& text) {
    keep<u8> lev(c_outlev, 3);
    spout21(text.c_str());
}

// Runs program with the one argument arg (standard input, output and error on /dev/null) and
// waits for it; false when it could not be started.
bool runprogram(const char* program, const std::string& arg) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        char* const argv[] = {const_cast<char*>(program), const_cast<char*>(arg.c_str()), nullptr};
        ::execvp(program, argv);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace

int console_update_swap(const char* dir) {
    const std::string base = std::string(dir) + exec_name;
    const std::string bin = base + ".bin", staged = bin + ".Z", old = base + ".old";
    spout21("\n    1.  Verifying new executables");
    ::unlink(bin.c_str());
    if (!exists(staged)) {
        errline("\nFile " + staged + " was not found, aborting swap.\n");
        return 601;
    }
    runprogram(uncompress_path, staged);
    if (exists(staged)) {
        errline(std::string("\n") + uncompress_path + " failed to decompress: " + staged + "\n");
        keep<u8> lev(c_outlev, 3);
        spoutkdm("Try setting uncompress's path with: {col 8}{cmd:set uncompress {it:new-path}}\n");
        return 601;
    }
    ::unlink(old.c_str());
    spout21("\n    3.  Backing up current executables\n");
    spout21((std::string("        copying ") + exec_name + " to " + exec_name + ".old\n").c_str());
    if (::rename(base.c_str(), old.c_str()) != 0) {
        errline("Unable to rename " + base + " to " + old + "\n");
        return 694;
    }
    spout21("\n(!) 4.  ");
    spoutkdm("{col 8}{hi:Dorir is about to shutdown this version of}\n");
    spoutkdm("{col 9}{hi:Dorir and automatically launch the new version.}\n");
    spoutflush();
    ::sleep(4);
    copyz(swap_dir, dir);
    needs_execl = 1;
    sexit(1);
}

bool need_update_swap() {
    return exists(std::string(sysdir_dorir) + exec_name + ".bin.Z");
}

void perform_execl() {
    needs_execl = 0;
    const std::string name = std::string(exec_name) + ".old";
    const std::string path = std::string(swap_dir) + name;
    char* const argv[] = {const_cast<char*>(name.c_str()), const_cast<char*>("-u"), swap_dir, nullptr};
    ::execv(path.c_str(), argv);
}

int perform_update() {
    const std::string old = std::string(swap_dir) + exec_name, fresh = old + ".bin";
    if (::rename(fresh.c_str(), old.c_str()) != 0) {
        std::fprintf(stderr, "Unable to rename %s to %s\n", fresh.c_str(), old.c_str());
        return 0;
    }
    if (::chmod(old.c_str(), 0755) != 0) {
        std::fprintf(stderr, "Unable to chmod 755 on %s\n", old.c_str());
        return 0;
    }
    char* const argv[] = {const_cast<char*>(exec_name), nullptr};
    ::execv(old.c_str(), argv);
    return 1;
}

}  // namespace dorir
