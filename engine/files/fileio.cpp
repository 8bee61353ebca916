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

#include "engine/kernel/paths.h"
#include "engine/output/spout.h"

namespace dorir {

int kv_open(const char* name, int flags) {
    std::string path = dorir2applefn(name);
    bool quiet = (flags & KV_NOMSG) != 0;
    int fd = -1;
    int rc = 0;
    if (flags & KV_WRITE) {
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
    } else {
        fd = ::open(path.c_str(), ((flags & KV_READWRITE) ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) rc = 601;
    }
    if (fd >= 0) return fd;
    if (!rc) rc = 603;
    if (!quiet) fierr(rc, name);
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
