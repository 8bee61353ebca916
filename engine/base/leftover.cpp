// Leftovers of processes that run no more. The lock is an open-file-description lock (not a
// process-associated one): closing another descriptor of the same file does not drop it, and
// two descriptions of one process conflict as two processes do, so a process never mistakes a
// file it is writing for a leftover of its own.
#include "engine/base/leftover.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "engine/base/guards.h"

namespace dorir {

bool lf_hold(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool lf_pidgone(long pid) {
    if (pid <= 0 || pid > INT_MAX || pid == static_cast<long>(::getpid())) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool lf_isleftover(int dirfd, const char* name, long pid) {
    if (!lf_pidgone(pid)) return false;
    // Only a regular file is opened (a device is never touched), and the one looked at.
    struct stat before, st;
    if (::fstatat(dirfd, name, &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode)) return false;
    fdguard fd(::openat(dirfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.open()) return false;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != before.st_ino ||
        st.st_dev != before.st_dev || st.st_uid != ::geteuid())
        return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd.get(), F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type == F_UNLCK;
}

}  // namespace dorir
