// Leftovers of processes that run no more. The lock is an open-file-description lock (not a
// process-associated one): closing another descriptor of the same file does not drop it, and
// two descriptions of one process conflict as two processes do, so a process never mistakes a
// file it is writing for a leftover of its own.
#include "engine/base/leftover.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

int entrystat(int dirfd, const char* name, struct stat* st) {
    struct statx x;
    if (::statx(dirfd, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_INO | STATX_SIZE, &x) != 0)
        return -1;
    *st = {};
    st->st_mode = x.stx_mode;
    st->st_uid = x.stx_uid;
    st->st_gid = x.stx_gid;
    st->st_ino = x.stx_ino;
    st->st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
    st->st_size = static_cast<off_t>(x.stx_size);
    return 0;
}

bool lf_isleftover(int dirfd, const char* name, long pid) {
    if (!lf_pidgone(pid)) return false;
    // Only a regular file is opened (a device is never touched), and the one looked at.
    struct stat before, st;
    if (entrystat(dirfd, name, &before) != 0 || !S_ISREG(before.st_mode)) return false;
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
