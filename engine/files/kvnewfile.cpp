// Files written whole under a temporary name and renamed over their target.
#include "engine/files/kvnewfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/files/fileio.h"
#include "engine/base/errors.h"
#include "engine/files/paths.h"
#include "engine/files/urlpath.h"

namespace dorir {

int kv_create(kvnewfiledf* f, const char* name, int flags) {
    const bool quiet = (flags & 0x8) != 0;
    std::string n = name;
    if (!n.empty() && n.front() == '"') n.erase(0, 1);
    f->target = n;
    f->path = dorir2applefn(n);
    f->tmp.clear();
    f->fd = -1;
    if (pathisurl(n.c_str())) return quiet ? 633 : error(RC_WEBWRITE);
    struct stat st;
    const bool exists = ::lstat(f->path.c_str(), &st) == 0;
    if (exists && !(flags & 0x10)) return quiet ? 602 : fierr(602, n.c_str());
    if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        // A device or other special file is written in place; the open does not wait for a
        // FIFO's reader (without one it fails).
        f->fd = ::open(f->path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
        if (f->fd < 0) return quiet ? 603 : fierr(603, n.c_str());
        if (int fl = ::fcntl(f->fd, F_GETFL); fl != -1) ::fcntl(f->fd, F_SETFL, fl & ~O_NONBLOCK);
        return 0;
    }
    // A read-only file is kept; a symbolic link is replaced by the new file (never followed), so
    // what it points to, or whether it points anywhere, does not matter.
    if (exists && S_ISREG(st.st_mode) && ::access(f->path.c_str(), W_OK) != 0) return quiet ? 608 : fierr(608, n.c_str());
    if (!exists && (flags & 0x10) && !quiet) fierr(698, n.c_str());
    const size_t slash = f->path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : f->path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? f->path : f->path.substr(slash + 1);
    for (int i = 0; i < 100 && f->fd < 0; i++) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%d.tmp", static_cast<long>(::getpid()), i);
        f->tmp = dir + "." + base + suffix;
        f->fd = ::open(f->tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (f->fd < 0 && errno != EEXIST) break;
    }
    if (f->fd < 0) {
        f->tmp.clear();
        return quiet ? 603 : fierr(603, n.c_str());
    }
    return 0;
}

int kv_commit(kvnewfiledf* f) {
    int bad = f->fd >= 0 && ::close(f->fd) != 0;
    f->fd = -1;
    if (f->tmp.empty()) return bad ? fierr(693, f->target.c_str()) : 0;
    if (bad || ::rename(f->tmp.c_str(), f->path.c_str()) != 0) {
        ::unlink(f->tmp.c_str());
        f->tmp.clear();
        return fierr(693, f->target.c_str());
    }
    f->tmp.clear();
    return 0;
}

kvnewfiledf::~kvnewfiledf() { kv_discard(this); }

void kv_discard(kvnewfiledf* f) {
    if (f->fd >= 0) ::close(f->fd);
    f->fd = -1;
    if (!f->tmp.empty()) ::unlink(f->tmp.c_str());
    f->tmp.clear();
}

}  // namespace dorir
