// What a process leaves behind while it works: the files it writes beside their targets and
// its private folder of temporary files. The process holds a lock on each such file from its
// creation until it is renamed or removed; another process takes one for a leftover only when
// no one holds that lock and the process named by it runs no more, so that the files of a
// process that still runs (another user's, or one of another machine sharing the folder) are
// never removed.
#pragma once

#include <sys/stat.h>

namespace dorir {

// The status of the entry name of the open folder dirfd, a symbolic link itself rather than
// what it names (0, or -1 with errno set). The fields filled are those the callers read: the
// type and permission bits, the owner and group, the device and inode, the size.
int entrystat(int dirfd, const char* name, struct stat* st);

// Takes the lock that marks the open file fd (opened for writing) as worked on; it lasts while
// a descriptor of this open file stays open (a dup of fd keeps it beyond closing fd). false
// when the file system keeps no locks.
bool lf_hold(int fd);
// Whether process pid is known to run no more on this machine (a process of another user
// runs as far as this is concerned; a number that is no process's, as pid <= 0, is never gone).
bool lf_pidgone(long pid);
// Whether the entry name of the open folder dirfd is a leftover of process pid: a regular file
// (not a link) of this process's user on which no one holds the lock of lf_hold, while pid
// runs no more. Anything that cannot be checked is no leftover.
bool lf_isleftover(int dirfd, const char* name, long pid);

}  // namespace dorir
