// The programs' side of an update: update swap (the terminal program uncompresses the staged
// "dorir-wx.bin.Z"; the window-system program takes the application that update executable
// staged in "DEVUVERO/"), keeping the running program as ".old" and ending so that the old copy
// relaunches with -u, the relaunch at exit, and the -u start that puts the new program in
// place and starts it. Programs are started with argument vectors, never through a shell.
#include <csignal>
#include <cerrno>
#include <cstring>
#include <filesystem>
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
    keep<u8> lev(c_outlev, LEV_ERROR);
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

// The window-system program's swap: the application staged in DEVUVERO/ by update executable
// replaces the running one. The running program is kept as "DorirWX.old" (or, when it is an
// application bundle "DorirWX.app", as "DorirWX-old.app") and started again with -u, which
// moves the staged application into place.
static int app_update_swap(const char* dir) {
    const std::string base = std::string(dir) + exec_name;
    const std::string staged = std::string(dir) + "DEVUVERO/" + exec_name + ".app";
    spout21("\n    1.  Verifying new executables");
    if (!exists(staged)) {
        errline("\nFile " + staged + " was not found, aborting swap.\n");
        return RC_FILENOTFOUND;
    }
    spout21("\n    2.  Removing older backups");
    std::error_code ec;
    std::filesystem::remove_all(base + "-old.app", ec);
    spout21("\n    3.  Backing up current executables\n");
    struct stat st;
    std::string from, to;
    if (::lstat(base.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        from = base;
        to = base + ".old";
        spout21((std::string("        copying ") + exec_name + " to " + exec_name + ".old\n").c_str());
    } else {
        from = base + ".app";
        to = base + "-old.app";
        spout21((std::string("        copying ") + exec_name + " to " + exec_name + "-old\n").c_str());
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        errline("Unable to rename " + from + " to " + to + "\n");
        return RC_RENAME;
    }
    spout21("\n(!) 4.  ");
    spoutkdm("{col 8}{hi:Dorir is about to shutdown this version of}\n");
    spoutkdm("{col 9}{hi:Dorir and automatically launch the new version.}\n");
    spoutflush();
    if (frontend.pump_events) frontend.pump_events();
    ::sleep(4);
    copyz(swap_dir, dir);
    needs_execl = 1;
    sexit(1);
}

int console_update_swap(const char* dir) {
    if (!dorir_console) return app_update_swap(dir);
    const std::string base = std::string(dir) + exec_name;
    const std::string bin = base + ".bin", staged = bin + ".Z", old = base + ".old";
    spout21("\n    1.  Verifying new executables");
    ::unlink(bin.c_str());
    if (!exists(staged)) {
        errline("\nFile " + staged + " was not found, aborting swap.\n");
        return RC_FILENOTFOUND;
    }
    runprogram(uncompress_path, staged);
    if (exists(staged)) {
        errline(std::string("\n") + uncompress_path + " failed to decompress: " + staged + "\n");
        keep<u8> lev(c_outlev, LEV_ERROR);
        spoutkdm("Try setting uncompress's path with: {col 8}{cmd:set uncompress {it:new-path}}\n");
        return RC_FILENOTFOUND;
    }
    ::unlink(old.c_str());
    spout21("\n    3.  Backing up current executables\n");
    spout21((std::string("        copying ") + exec_name + " to " + exec_name + ".old\n").c_str());
    if (::rename(base.c_str(), old.c_str()) != 0) {
        errline("Unable to rename " + base + " to " + old + "\n");
        return RC_RENAME;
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
    if (!dorir_console) return exists(std::string(sysdir_dorir) + "DEVUVERO/" + exec_name + ".app");
    return exists(std::string(sysdir_dorir) + exec_name + ".bin.Z");
}

void perform_execl() {
    needs_execl = 0;
    std::string name = std::string(exec_name) + ".old";
    // The window-system program kept as a bundle.
    if (!dorir_console && !exists(std::string(swap_dir) + name)) name = std::string(exec_name) + "-old.app";
    const std::string path = std::string(swap_dir) + name;
    char* const argv[] = {const_cast<char*>(name.c_str()), const_cast<char*>("-u"), swap_dir, nullptr};
    ::execv(path.c_str(), argv);
}

// The window-system program started with -u: the staged application takes the place of the
// one kept aside (a plain file, or a bundle) and is started.
static int app_perform_update() {
    const std::string dir = swap_dir;
    const std::string staged = dir + "DEVUVERO/" + exec_name + ".app";
    const std::string target = exists(dir + exec_name + ".old") ? dir + exec_name : dir + exec_name + ".app";
    if (::rename(staged.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "Unable to rename %s to %s\n", staged.c_str(), target.c_str());
        return 0;
    }
    ::rmdir((dir + "DEVUVERO").c_str());
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::chmod(target.c_str(), 0755) != 0) {
        std::fprintf(stderr, "Unable to chmod 755 on %s\n", target.c_str());
        return 0;
    }
    char* const argv[] = {const_cast<char*>(exec_name), nullptr};
    ::execv(target.c_str(), argv);
    return 1;
}

int perform_update() {
    if (!dorir_console) return app_perform_update();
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
