// Opening files by their engine names.
#include "engine/files/fileio.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"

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

}  // namespace dorir
