// Files written whole under a temporary name and renamed over their target.
#include "engine/files/kvnewfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/leftover.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/files/fileio.h"
#include "engine/files/paths.h"
#include "engine/files/urlpath.h"

namespace dorir {

namespace {

constexpr const char* TMP_MARK = ".dorir-";  // before the process number in a temporary file's name
constexpr const char* TMP_END = ".tmp";

// The temporary file i for the target base: "." base ".dorir-" pid "." i ".tmp", the base cut so
// that the name fits a folder entry.
std::string tmpname(const std::string& base, int i) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "%s%ld.%d%s", TMP_MARK, static_cast<long>(::getpid()), i, TMP_END);
    const size_t room = NAME_MAX - 1 - std::strlen(suffix);
    return "." + base.substr(0, room) + suffix;
}

// The process number in the name of a temporary file of tmpname; 0 when the name is none.
long tmppid(const char* name) {
    const size_t n = std::strlen(name);
    const size_t endlen = std::strlen(TMP_END);
    if (name[0] != '.' || n <= endlen || std::strcmp(name + n - endlen, TMP_END) != 0) return 0;
    const char* end = name + n - endlen;  // the number i ends here
    const char* p = end;
    while (p > name && std::isdigit(static_cast<unsigned char>(p[-1]))) p--;
    if (p == end || p[-1] != '.') return 0;
    const char* pidend = p - 1;
    const char* q = pidend;
    while (q > name && std::isdigit(static_cast<unsigned char>(q[-1]))) q--;
    const size_t marklen = std::strlen(TMP_MARK);
    if (q == pidend || static_cast<size_t>(q - name) <= marklen ||
        std::strncmp(q - marklen, TMP_MARK, marklen) != 0)
        return 0;
    return std::strtol(q, nullptr, 10);
}

// The folder swept last and when: a folder is read at most once a second, so that writing
// many files into one large folder (an archive unpacked) does not read it once for each.
struct sweptdf {
    dev_t dev = 0;
    ino_t ino = 0;
    std::chrono::steady_clock::time_point at{};
};
sweptdf lastswept;

// The temporary files that processes which run no more left in the open folder dirfd are
// removed.
void sweep(int dirfd) {
    struct stat st;
    if (::fstat(dirfd, &st) != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (st.st_dev == lastswept.dev && st.st_ino == lastswept.ino && now - lastswept.at < std::chrono::seconds(1)) return;
    lastswept = {st.st_dev, st.st_ino, now};
    DIR* list = ::fdopendir(::fcntl(dirfd, F_DUPFD_CLOEXEC, 0));
    if (!list) return;
    // The copy of the descriptor shares the folder's reading position: read from the start.
    ::rewinddir(list);
    while (struct dirent* e = ::readdir(list)) {
        const long pid = tmppid(e->d_name);
        if (pid > 0 && lf_isleftover(dirfd, e->d_name, pid)) ::unlinkat(dirfd, e->d_name, 0);
    }
    ::closedir(list);
}

mode_t currentumask() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

int failure(kvnewfiledf* f, int rc) {
    f->err = errno;
    return f->quiet ? rc : fierr(rc, f->target.c_str());
}

void closefolder(kvnewfiledf* f) {
    if (f->dirfd >= 0) ::close(f->dirfd);
    f->dirfd = -1;
}

void droplock(kvnewfiledf* f) {
    if (f->lockfd >= 0) ::close(f->lockfd);
    f->lockfd = -1;
}

// Opens a special file in place (a device, a FIFO); the open does not wait for a FIFO's reader
// (without one it fails).
int inplace(kvnewfiledf* f, int fd) {
    f->fd = fd;
    closefolder(f);
    if (f->fd < 0) return failure(f, 603);
    if (int fl = ::fcntl(f->fd, F_GETFL); fl != -1) ::fcntl(f->fd, F_SETFL, fl & ~O_NONBLOCK);
    return 0;
}

// The pages the system holds of the regular file entry of the folder dirfd are given back (those
// not yet written out stay until they are): once a new file takes its name they serve nothing,
// and a large file written to replace its old self then finds them free instead of making the
// system gather free pages while it writes. The file itself is untouched.
void dropcached(int dirfd, const std::string& entry) {
    const int fd = ::openat(dirfd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The note that a file replace was asked for is not there, and is made new.
void replacenote(const char* shown) { fierr(698, shown); }

// Where a write to a name lands: the name itself, or the file its symbolic links lead to; or
// why the links cannot be followed to a file.
struct landingdf {
    std::string path;  // the file to write (the name itself when no link is followed)
    int err = 0;       // the system's error number when the links cannot be followed (0 when they can)
    std::string why;   // then the reason the message gives
};

constexpr int MAXHOPS = 40;  // the links followed at most, as many as the system follows

// The landing of a link that leads to the missing name at: the new file is made there, in a
// folder that must be there.
landingdf missingtarget(const std::string& path, const std::string& at) {
    const size_t slash = at.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : at.substr(0, slash + 1);
    struct stat ds;
    if (::stat(folder.empty() ? "." : folder.c_str(), &ds) == 0 && S_ISDIR(ds.st_mode)) return {at};
    const int err = errno;
    if (err == ENOENT) return {path, ENOENT, "it links to " + at + ", and directory " + folder + " does not exist"};
    return {path, ENOTDIR, "it links to " + at + ", and " + folder + " is not a directory"};
}

// What path names through symbolic links, or path itself when it names no link or when a link
// may not be followed: one standing in a folder that everyone may write and that keeps its
// entries to their owners (as /tmp), which belongs neither to this process's user nor to the
// folder's owner, as the system itself follows such links only for them. Followed, a link is
// kept: the file it names is the one written beside and replaced (a device written in place, a
// folder refused as the folder itself is), and for a link that leads nowhere the new file is
// made where it leads. Links that lead round in a loop, or into a folder that is not there,
// cannot be followed to a file.
landingdf followlinks(const std::string& path) {
    std::string at = path;
    std::vector<std::pair<dev_t, ino_t>> seen;  // the links followed
    for (int hop = 0;; hop++) {
        struct stat ls;
        if (::lstat(at.c_str(), &ls) != 0) {
            if (hop == 0 || (errno != ENOENT && errno != ENOTDIR)) return {path};
            return missingtarget(path, at);
        }
        if (!S_ISLNK(ls.st_mode)) return {hop > 0 ? at : path};
        for (const auto& [dev, ino] : seen)
            if (dev == ls.st_dev && ino == ls.st_ino) return {path, ELOOP, "its symbolic links form a loop"};
        if (hop == MAXHOPS) return {path, ELOOP, "it leads through too many symbolic links"};
        seen.emplace_back(ls.st_dev, ls.st_ino);
        const size_t slash = at.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : at.substr(0, slash + 1);
        struct stat ds;
        if (::stat(folder.empty() ? "." : folder.c_str(), &ds) != 0) return {path};
        if ((ds.st_mode & S_ISVTX) && (ds.st_mode & S_IWOTH) && ls.st_uid != ::geteuid() && ls.st_uid != ds.st_uid)
            return {path};
        std::vector<char> to(PATH_MAX);
        const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
        if (n <= 0 || static_cast<size_t>(n) >= to.size()) return {path};
        const std::string next(to.data(), static_cast<size_t>(n));
        at = next[0] == '/' ? next : folder + next;
    }
}

// The access control list of the regular file entry of the folder dirfd is given to the new file
// fd, after its permission bits (which such a list's mask then sets anew); a file system without
// such lists, or a file without one, leaves the bits as they were set.
void copyacl(int dirfd, const std::string& entry, int fd) {
    static const char* const name = "system.posix_acl_access";
    const int old = ::openat(dirfd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old < 0) return;
    std::vector<char> acl(256);
    ssize_t n = ::fgetxattr(old, name, acl.data(), acl.size());
    if (n < 0 && errno == ERANGE) {
        n = ::fgetxattr(old, name, nullptr, 0);
        if (n > 0) {
            acl.resize(static_cast<size_t>(n));
            n = ::fgetxattr(old, name, acl.data(), acl.size());
        }
    }
    ::close(old);
    if (n > 0 && ::fsetxattr(fd, name, acl.data(), static_cast<size_t>(n), 0) != 0) {
        // A list the new file cannot take leaves it with the permission bits alone.
    }
}

// The message of a target shown that cannot be opened for the reason why: "file NAME could not
// be opened; WHY"; 603.
int refusedmsg(const char* shown, const std::string& why) {
    keep lev(c_outlev, u8{LEV_ERROR});
    textout.weak();
    fierr_std_msg(shown, ("could not be opened;\n" + why).c_str());
    return RC_FILEOPEN;
}

// The failure to open the target for the reason why (its message unless quiet); 603.
int refused(kvnewfiledf* f, int err, const std::string& why) {
    f->err = err;
    f->why = why;
    return f->quiet ? 603 : refusedmsg(f->target.c_str(), why);
}

// The failure to make the temporary file beside the target: a folder that cannot be written is
// named as the reason (the folder part of the name, or the working directory).
int notmade(kvnewfiledf* f, const std::string& dirpath) {
    const int err = errno;
    if (f->quiet || (err != EACCES && err != EPERM && err != EROFS)) return failure(f, 603);
    std::string folder = dirpath;
    if (folder.empty()) {
        std::vector<char> cwd(PATH_MAX);
        folder = ::getcwd(cwd.data(), cwd.size()) ? cwd.data() : ".";
    }
    return refused(f, err, "cannot write in directory " + folder);
}

// kv_create of the target shown at path: with dirfd < 0 path is the system's name, else the
// entry of the folder dirfd (whose special files are replaced as links are).
int createat(kvnewfiledf* f, const std::string& shown, const std::string& path, int dirfd, bool device, int flags) {
    kv_discard(f);
    f->quiet = (flags & KV_NOMSG) != 0;
    f->target = shown;
    f->path = path;
    f->err = 0;
    f->why.clear();
    const int acc = ((flags & KV_RDWR) ? O_RDWR : O_WRONLY) | O_CLOEXEC;
    if (device) return inplace(f, ::open(path.c_str(), acc | O_CREAT | O_TRUNC | O_NONBLOCK, 0600));
    std::string dirpath;
    if (dirfd >= 0) {
        f->dirfd = ::fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
        f->entry = path;
    } else {
        const landingdf to = followlinks(path);
        if (to.err) return refused(f, to.err, to.why);
        f->path = to.path;
        const size_t slash = f->path.rfind('/');
        dirpath = slash == std::string::npos ? "" : f->path.substr(0, slash + 1);
        f->entry = slash == std::string::npos ? f->path : f->path.substr(slash + 1);
        f->dirfd = ::open(dirpath.empty() ? "." : dirpath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (f->dirfd < 0 || f->entry.empty()) return failure(f, 603);
    struct stat st;
    const bool exists = entrystat(f->dirfd, f->entry.c_str(), &st) == 0;
    if (exists && !(flags & KV_REPLACE)) return failure(f, 602);
    const bool regular = exists && S_ISREG(st.st_mode);
    if (exists && !regular && !S_ISLNK(st.st_mode) && dirfd < 0)
        return inplace(f, ::openat(f->dirfd, f->entry.c_str(), acc | O_TRUNC | O_NONBLOCK));
    // A read-only file is kept; a symbolic link left standing after followlinks (and any link of
    // a folder given by descriptor) is replaced by the new file.
    if (regular && dirfd < 0 && ::faccessat(f->dirfd, f->entry.c_str(), W_OK, 0) != 0) return failure(f, 608);
    if (!exists && (flags & KV_REPLACE) && !f->quiet) replacenote(f->target.c_str());
    if (regular) dropcached(f->dirfd, f->entry);
    sweep(f->dirfd);
    const mode_t mode = (flags & KV_EXEC) ? 0777 : 0666;
    for (int i = 0; i < 100 && f->fd < 0; i++) {
        f->tmpentry = tmpname(f->entry, i);
        f->fd = ::openat(f->dirfd, f->tmpentry.c_str(), acc | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        if (f->fd < 0 && errno != EEXIST) break;
    }
    if (f->fd < 0) {
        f->tmpentry.clear();
        const int rc = notmade(f, dirpath);
        closefolder(f);
        return rc;
    }
    f->tmp = dirpath + f->tmpentry;
    if (lf_hold(f->fd)) f->lockfd = ::fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
    // The bits a file readable by everyone (and executable) must have, whatever it replaces.
    const mode_t pub = (flags & KV_ALLREAD) ? ((flags & KV_EXEC) ? 0555 : 0444) : 0;
    if (regular) {
        // Set before anything is written, so that the contents of a private file are never
        // readable by others.
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(f->fd, st.st_uid, st.st_gid) != 0 &&
            ::fchown(f->fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
            // A process gives its files away only as far as the system lets it.
        }
        ::fchmod(f->fd, (st.st_mode & 0777) | pub);
        copyacl(f->dirfd, f->entry, f->fd);
        struct stat now;
        if (pub && ::fstat(f->fd, &now) == 0 && (now.st_mode & pub) != pub) ::fchmod(f->fd, (now.st_mode & 0777) | pub);
    } else if (pub) {
        ::fchmod(f->fd, (mode & ~currentumask()) | pub);
    }
    return 0;
}

// The temporary file takes the target's name; false (errno set) when it could not.
bool rename_over(kvnewfiledf* f) {
    if (f->tmpentry.empty()) return true;
    if (::renameat(f->dirfd, f->tmpentry.c_str(), f->dirfd, f->entry.c_str()) != 0) return false;
    f->tmpentry.clear();
    f->tmp.clear();
    return true;
}

}  // namespace

static const resetter reset_here({lastswept});

namespace {

// A name as a command gave it, without the opening quote that a typed name may keep.
std::string unquoted(const char* name) {
    std::string n = name ? name : "";
    if (!n.empty() && n.front() == '"') n.erase(0, 1);
    return n;
}

}  // namespace

void kv_replacenote(const char* name, int flags) {
    if (!(flags & KV_REPLACE) || (flags & KV_NOMSG)) return;
    const std::string n = unquoted(name);
    if (n.empty() || pathisurl(n.c_str())) return;
    char clean[1024];
    int device;
    cleanfn(n.c_str(), clean, sizeof clean, flags & KV_DEVICE, &device);
    if (device) return;
    const landingdf to = followlinks(dorir2applefn(clean));
    struct stat st;
    if (!to.err && ::lstat(to.path.c_str(), &st) != 0) replacenote(clean);
}

int kv_create(kvnewfiledf* f, const char* name, int flags) {
    const std::string n = unquoted(name);
    if (pathisurl(n.c_str())) {
        kv_discard(f);
        f->target = n;
        return (flags & KV_NOMSG) ? 633 : error(RC_WEBWRITE);
    }
    char clean[1024];
    int device;
    cleanfn(n.c_str(), clean, sizeof clean, flags & KV_DEVICE, &device);
    return createat(f, clean, dorir2applefn(clean), -1, device != 0, flags);
}

int kv_writepath(const std::string& path, std::string* to, const char* shown, bool quiet) {
    const landingdf at = followlinks(path);
    *to = at.path;
    if (!at.err) return 0;
    return quiet ? 603 : refusedmsg(shown, at.why);
}

int kv_createsys(kvnewfiledf* f, const std::string& path, int flags, const char* shown) {
    return createat(f, shown ? shown : path, path, -1, false, flags);
}

int kv_createat(kvnewfiledf* f, int dirfd, const std::string& entry, int flags, const char* shown) {
    if (dirfd < 0) {
        kv_discard(f);
        f->target = shown;
        f->quiet = (flags & KV_NOMSG) != 0;
        return failure(f, 603);
    }
    return createat(f, shown, entry, dirfd, false, flags);
}

int kv_commit(kvnewfiledf* f) {
    bool bad = f->fd >= 0 && ::close(f->fd) != 0;
    if (bad) f->err = errno;
    f->fd = -1;
    if (!bad && !rename_over(f)) {
        bad = true;
        f->err = errno;
    }
    kv_discard(f);
    if (!bad) return 0;
    return f->quiet ? 693 : fierr(RC_WRITEERR, f->target.c_str());
}

int kv_takename(kvnewfiledf* f) {
    if (!rename_over(f)) {
        const int rc = failure(f, 603);
        kv_discard(f);
        return -rc;
    }
    const int fd = f->fd;
    f->fd = -1;
    kv_discard(f);
    return fd;
}

kvnewfiledf::~kvnewfiledf() { kv_discard(this); }

void kv_discard(kvnewfiledf* f) {
    if (f->fd >= 0) ::close(f->fd);
    f->fd = -1;
    if (!f->tmpentry.empty() && f->dirfd >= 0) ::unlinkat(f->dirfd, f->tmpentry.c_str(), 0);
    f->tmpentry.clear();
    f->tmp.clear();
    closefolder(f);
    droplock(f);
}

}  // namespace dorir
