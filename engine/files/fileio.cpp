// The file layer: opening by engine name (kv_open), the chunked reads and writes, closing
// (which erases downloaded files), and the file-error messages.
//
// Downloads: ten slots hold the descriptors of files downloaded from URLs (-1 free, -2
// reserved while the download runs). Slot s's file is the temporary file "W" s of the
// process's private temporary directory, created exclusively.
#include "engine/files/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/tmpnames.h"
#include "engine/files/kvcopy.h"
#include "engine/files/kvnewfile.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/output/spout.h"

namespace dorir {

// ---- names -----------------------------------------------------------------------------------

bool iswebfilename(const char* name) {
    if (!name || std::strlen(name) <= 3) return false;
    const char* p = name + 1;
    while (std::isalpha(static_cast<unsigned char>(*p))) p++;
    return p > name + 1 && std::strncmp(p, "://", 3) == 0;
}

void cleanfn(const char* name, char* out, size_t cap, int devflag, int* device) {
    std::string n = prochome(name);
    *device = 0;
    if (dorir_console) {
        // The terminal program passes names as they are; /dev/... names devices.
        *device = n.compare(0, 5, "/dev/") == 0;
    } else {
        if (!n.empty() && n.back() == '.' && n != "." && n != "..") n.pop_back();
        if (devflag && !n.empty() && n.back() == ':') {
            n.pop_back();
            *device = 1;
        }
    }
    if (n.size() >= cap) n.resize(cap - 1);
    std::memcpy(out, n.c_str(), n.size() + 1);
}

namespace {

std::string stripquote(const char* name) {
    std::string n = name ? name : "";
    if (!n.empty() && n.front() == '"') n.erase(0, 1);
    if (!n.empty() && n.back() == '"') n.pop_back();
    return n;
}

// Opening never waits: a FIFO opened for reading before it has a writer, or for writing before
// it has a reader, would block the open itself, beyond the reach of Break. Files are opened
// without waiting and then switched back to ordinary (blocking) input and output; reads of a
// pipe or device then wait in the chunked reads, which look at Break (engine/base/platform.h).
int openwait(const char* path, int how, mode_t mode = 0) {
    int fd = ::open(path, how | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd >= 0) {
        int fl = ::fcntl(fd, F_GETFL);
        if (fl != -1) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    }
    return fd;
}

// Opens a path for reading (acc O_RDONLY or O_RDWR); a directory is no file (EISDIR).
int openread(const std::string& path, int acc, int* err) {
    int fd = openwait(path.c_str(), acc);
    if (fd < 0) {
        *err = errno;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        *err = EISDIR;
        return -1;
    }
    return fd;
}

// Creates (or, for a device, truncates) the file to be written. O_EXCL never follows a
// symbolic link, so a link standing where the new file is to be makes the open fail.
int createfile(const std::string& path, int flags, bool device) {
    const int acc = ((flags & KV_RDWR) ? O_RDWR : O_WRONLY) | O_CLOEXEC;
    if (device) return openwait(path.c_str(), acc | O_CREAT | O_TRUNC, 0600);
    mode_t mode = (flags & KV_EXEC) ? 0777 : 0666;
    if (!(flags & KV_ALLREAD)) return ::open(path.c_str(), acc | O_CREAT | O_EXCL, mode);
    mode_t old = ::umask(0);
    int fd = ::open(path.c_str(), acc | O_CREAT | O_EXCL, (mode & ~old) | ((flags & KV_EXEC) ? 0555 : 0444));
    ::umask(old);
    return fd;
}

int failed(int rc, const std::string& name, int flags) {
    if (!(flags & KV_NOMSG)) fierr(rc, name.c_str());
    return -rc;
}

int kv_reopen(const std::string& name, int flags) {
    char clean[1024];
    int device;
    cleanfn(name.c_str(), clean, sizeof clean, 1, &device);
    const std::string path = dorir2applefn(clean);
    int fd;
    if (device) {
        fd = createfile(path, flags, true);
    } else {
        // Appending goes where the name's symbolic links lead, as a replacing write does
        // (engine/files/kvnewfile.h); a link that is not followed is not written through.
        std::string to;
        if (int rc = kv_writepath(path, &to, clean, flags & KV_NOMSG)) return -rc;
        fd = openwait(to.c_str(), ((flags & KV_RDWR) ? O_RDWR : O_WRONLY) | O_APPEND | O_NOFOLLOW);
        if (fd < 0 && errno == ENOENT) {
            if (!(flags & KV_NOMSG)) fierr(698, clean);
            fd = createfile(to, flags, false);
        }
    }
    return fd >= 0 ? fd : failed(603, clean, flags);
}

// ---- downloads ---------------------------------------------------------------------------------

constexpr int NTMPFDS = 10;
int tmpfds[NTMPFDS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// The downloaded file each descriptor was opened on: a slot whose descriptor was closed without
// kv_close (by a scope guard) is known by its descriptor no longer being open on that file.
struct slotfiledf {
    dev_t dev;
    ino_t ino;
};
slotfiledf tmpfiles[NTMPFDS] = {};

std::string slotfile(int s) {
    char buf[TMPFN_LEN];
    gettmpfn(buf, 'W', s);
    return buf;
}

// The slots of downloads whose descriptors were closed without kv_close are freed, with their
// files.
void reclaimslots() {
    for (int s = 0; s < NTMPFDS; s++) {
        if (tmpfds[s] < 0) continue;
        struct stat st;
        if (::fstat(tmpfds[s], &st) == 0 && st.st_dev == tmpfiles[s].dev && st.st_ino == tmpfiles[s].ino) continue;
        ::unlink(slotfile(s).c_str());
        tmpfds[s] = -1;
    }
}

int web_open(const std::string& url, int flags) {
    const bool quiet = (flags & KV_NOMSG) != 0;
    if (flags & (KV_WRITE | KV_APPEND)) return -(quiet ? 633 : error(RC_WEBWRITE));
    if (flags & KV_NOURL) return -(quiet ? 632 : error(RC_WEBFILENAME));
    reclaimslots();
    int s = 0;
    while (s < NTMPFDS && tmpfds[s] != -1) s++;
    if (s == NTMPFDS) return -(quiet ? 681 : error(RC_TOOMANYFILES));
    const std::string file = slotfile(s);
    ::unlink(file.c_str());
    if (!dorir_checksum) flags |= KV_NOCKSUM;
    tmpfds[s] = -2;
    if (int rc = kv_copyfile(url.c_str(), file.c_str(), flags & (KV_NOMSG | KV_NOCKSUM))) {
        tmpfds[s] = -1;
        ::unlink(file.c_str());
        return -rc;
    }
    if (dorir_checksum && !(flags & KV_NOCKSUM)) {
        if (int rc = webclient.verify(url.c_str(), file.c_str(), !quiet)) {
            {
                keep lev(c_outlev, u8{LEV_ERROR});
                spout21((url + " not downloaded\n").c_str());
            }
            tmpfds[s] = -1;
            ::unlink(file.c_str());
            return -rc;
        }
    }
    int fd = kv_open2(file.c_str(), 0);
    if (fd < 0) {
        tmpfds[s] = -1;
        ::unlink(file.c_str());
        return fd;
    }
    tmpfds[s] = fd;
    struct stat st;
    tmpfiles[s] = ::fstat(fd, &st) == 0 ? slotfiledf{st.st_dev, st.st_ino} : slotfiledf{};
    return fd;
}

}  // namespace

int kv_open(const char* name, int flags) {
    seriousweberror = 0;
    std::string n = name ? name : "";
    if (!n.empty() && n.front() == '"') n.erase(0, 1);
    if (iswebfilename(n.c_str())) return web_open(n, flags);
    return kv_open2(n.c_str(), flags);
}

int kv_open2(const char* name, int flags) {
    const std::string given = stripquote(name);
    if (flags & KV_APPEND) return kv_reopen(given, flags);
    char clean[1024];
    int device;
    cleanfn(given.c_str(), clean, sizeof clean, flags & KV_DEVICE, &device);
    const std::string path = dorir2applefn(clean);
    if (flags & KV_WRITE) {
        if (!device) {
            struct stat st;
            const bool exists = ::lstat(path.c_str(), &st) == 0;
            // A file replaced, or a name that is a symbolic link: the new file is made beside the
            // old one (or where the link leads) with its permission bits and owner, and takes its
            // name at once; the link stays (engine/files/kvnewfile.h).
            if (exists && (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && (flags & KV_REPLACE)))) {
                kvnewfiledf f;
                if (int rc = kv_createsys(&f, path, flags, clean)) return -rc;
                return kv_takename(&f);
            }
            if (flags & KV_REPLACE) {
                if (exists) {
                    if (int rc = realfileerase(clean, !(flags & KV_NOMSG))) return -rc;
                } else if (!(flags & KV_NOMSG)) {
                    fierr(698, clean);
                }
            } else if (exists) {
                return failed(602, clean, flags);
            }
        }
        int fd = createfile(path, flags, device);
        return fd >= 0 ? fd : failed(errno == EEXIST && !(flags & KV_REPLACE) ? 602 : 603, clean, flags);
    }
    int err = ENOENT;
    int fd = clean[0] ? openread(path, O_RDONLY, &err) : -1;
    const bool relative = clean[0] && clean[0] != '.' && clean[0] != '/' && clean[0] != '\\' && clean[1] != ':';
    if (fd < 0 && (flags & KV_SEARCH) && relative) {
        std::string found = clean;
        if (srchfile(&found, 0)) fd = openread(found, O_RDONLY, &err);
    }
    if (fd >= 0) return fd;
    return failed((err == ENOENT || err == EISDIR || err == ENOTDIR) ? 601 : 603, clean, flags);
}

int kv_mustreopen(const char* name, int flags) {
    char clean[1024];
    int device;
    cleanfn(stripquote(name).c_str(), clean, sizeof clean, flags & KV_DEVICE, &device);
    if (device) return -1;
    int err;
    int fd = openread(dorir2applefn(clean), (flags & KV_WRITE) ? O_RDWR : O_RDONLY, &err);
    return fd >= 0 ? fd : -1;
}

int kv_close(int fd) {
    if (fd < 0) return -1;
    int rc = ::close(fd);
    for (int s = 0; s < NTMPFDS; s++)
        if (tmpfds[s] == fd) {
            ::unlink(slotfile(s).c_str());
            tmpfds[s] = -1;
        }
    return rc;
}

// Downloads still open are closed and their files removed.
static void closedownloads() {
    reclaimslots();
    for (int fd : tmpfds)
        if (fd >= 0) kv_close(fd);
}

static const resetter reset_here({tmpfds, tmpfiles}, closedownloads);

}  // namespace dorir
