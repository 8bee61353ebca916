// Opening files by their engine names for reading.
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/fileio.h"
#include "engine/kernel/paths.h"
#include "engine/kernel/sysdirs.h"
#include "engine/net/urlpath.h"

namespace dorir {

// Opens a path for reading; directories do not count as files.
static int openfile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    // A read-only open succeeds on a directory too, so the type is checked on the descriptor
    // already held.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

// The name as given is tried before the srchfile search. The caller owns the returned descriptor;
// a null, empty or URL name opens nothing and ends in -601.
int kv_open(const char* name, int flags) {
    std::string n = name ? name : "";
    if (!n.empty() && n.front() == '"') n.erase(0, 1);
    // Emptiness is tested again because a name of one lone quote is already used up here.
    if (!n.empty() && n.back() == '"') n.pop_back();
    int fd = -1;
    if (!n.empty() && !pathisurl(n.c_str())) {
        fd = openfile(dorir2applefn(n));
        if (fd < 0 && n[0] != '/' && n[0] != '~') {
            std::string found = n;
            if (srchfile(&found, 0)) fd = openfile(found);
        }
    }
    if (fd >= 0) return fd;
    if (!(flags & 8)) fierr(601, n.c_str());
    return -601;
}

void kv_close(int fd) {
    if (fd >= 0) ::close(fd);
}

}  // namespace dorir
