// Whole writes and reads on file descriptors.
#include "engine/files/fileio.h"

#include <cerrno>
#include <unistd.h>

namespace dorir {

long dorir_write(int fd, const void* buf, size_t n) {
    const char* p = static_cast<const char*>(buf);
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, p + done, n - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (w == 0) break;
        done += static_cast<size_t>(w);
    }
    return static_cast<long>(done);
}

long dorir_read(int fd, void* buf, size_t n) {
    char* p = static_cast<char*>(buf);
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::read(fd, p + done, n - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            return done ? static_cast<long>(done) : -1;
        }
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<long>(done);
}

}  // namespace dorir

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "engine/kernel/paths.h"
#include "engine/kernel/sysdirs.h"
#include "engine/net/urlpath.h"
#include "engine/output/spout.h"

namespace dorir {

// Opens a path for reading (acc: O_RDONLY or O_RDWR); a directory is no file and is refused
// with EISDIR. Sets *err to the reason on failure.
static int openread(const std::string& path, int acc, int* err) {
    int fd = ::open(path.c_str(), acc | O_CLOEXEC);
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

int kv_open(const char* name, int flags) {
    bool quiet = (flags & KV_NOMSG) != 0;
    int fd = -1;
    int rc = 0;
    if (flags & KV_WRITE) {
        std::string path = dorir2applefn(name);
        int acc = ((flags & KV_READWRITE) ? O_RDWR : O_WRONLY) | O_CLOEXEC;
        // O_EXCL never follows a symbolic link: a link planted where a new file is to be
        // created makes the open fail instead of creating a file elsewhere.
        int create = acc | O_CREAT | O_EXCL;
        if (flags & (KV_REPLACE | KV_APPEND)) {
            fd = ::open(path.c_str(), acc | ((flags & KV_APPEND) ? O_APPEND : O_TRUNC));
            if (fd < 0 && errno == ENOENT) {
                if (!quiet) fierr(698, name);
                fd = ::open(path.c_str(), create, 0666);
            }
        } else {
            fd = ::open(path.c_str(), create, 0666);
            if (fd < 0 && errno == EEXIST) rc = 602;
        }
        if (fd >= 0) return fd;
        if (!rc) rc = 603;
        if (!quiet) fierr(rc, name);
        return -rc;
    }
    // Reading: surrounding double quotes are stripped, URLs are not fetched, and a relative
    // name that does not open here is searched for along the file path.
    std::string n = name ? name : "";
    if (!n.empty() && n.front() == '"') n.erase(0, 1);
    if (!n.empty() && n.back() == '"') n.pop_back();
    int acc = (flags & KV_READWRITE) ? O_RDWR : O_RDONLY;
    int err = ENOENT;
    if (!n.empty() && !pathisurl(n.c_str())) {
        fd = openread(dorir2applefn(n), acc, &err);
        if (fd < 0 && n[0] != '/' && n[0] != '~') {
            std::string found = n;
            if (srchfile(&found, 0)) fd = openread(found, acc, &err);
        }
    }
    if (fd >= 0) return fd;
    rc = (err == ENOENT || err == EISDIR || err == ENOTDIR) ? 601 : 603;
    if (!quiet) fierr(rc, n.c_str());
    return -rc;
}

void kv_close(int fd) {
    if (fd >= 0) ::close(fd);
}

void fierr_std_msg(const char* name, const char* text) {
    spoutkdm("{p 0 4}\n");
    spout21("file ");
    if (name && *name) spout21(name);
    spout21("\n");
    spout21(text);
    spout21("\n");
    spoutkdm("{p_end}\n");
}

int fierr(int rc, const char* name) {
    u8 save = c_outlev;
    c_outlev = 3;
    spoutsetkdmlweak();
    switch (rc) {
    case 601: fierr_std_msg(name, "not found"); break;
    case 602: fierr_std_msg(name, "already exists"); break;
    case 603: fierr_std_msg(name, "could not be opened"); break;
    case 608: fierr_std_msg(name, "is read-only; cannot be modified or erased"); break;
    case 609: fierr_std_msg(name, "xp format"); break;
    case 610: fierr_std_msg(name, "not Dorir format"); break;
    case 661:
        spout21("host or ");
        fierr_std_msg(name, "not found");
        break;
    case 688: fierr_std_msg(name, "is corrupt"); break;
    case 692: fierr_std_msg(name, "I/O error on read"); break;
    case 693: fierr_std_msg(name, "I/O error on write"); break;
    case 697:
    case 698: {
        c_outlev = 1;
        std::string s = rc == 698 ? "(note: file " : "file ";
        if (name && *name) {
            s += name;
            s += " ";
        }
        s += rc == 698 ? "not found)\n" : "saved\n";
        spout21(s.c_str());
        break;
    }
    case 699: spout21("insufficient disk space\n"); break;
    default: {
        char t[32];
        std::snprintf(t, sizeof t, "error %d", rc);
        fierr_std_msg(name, t);
    }
    }
    c_outlev = save;
    return rc;
}

}  // namespace dorir
