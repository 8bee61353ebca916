// Directory listings.
#include "engine/files/kvdir.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "engine/files/paths.h"

namespace dorir {

// Walks one directory at a time through a kvdirdf: opening closes whatever the record still held,
// then stores the system stream and the slash-ended path. Successive next calls resume that stream
// and join path and entry name for stat. After a failed open the stream is null, so next just
// returns 1.
int kv_dir_open(kvdirdf* it, const char* path, int) {
    kv_dir_close(it);
    std::string p = path;
    if (p.size() > 498) return 1;
    p = dorir2applefn(p.empty() ? std::string(".") : prochome(p));
    if (p.empty() || p.back() != '/') p += '/';
    DIR* d = ::opendir(p.c_str());
    if (!d) return 1;
    it->dir = d;
    it->path = p;
    return 0;
}

int kv_dir_next(kvdirdf* it, int kind, std::string* entry) {
    if (!it->dir) return 1;
    while (struct dirent* e = ::readdir(static_cast<DIR*>(it->dir))) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        std::string full = it->path + e->d_name;
        if (full.size() > 498) continue;
        struct stat st;
        // stat follows symbolic links, so a link to a directory counts as kind 2 and a dangling
        // link is skipped.
        if (::stat(full.c_str(), &st) != 0) continue;  // an entry whose status cannot be read
        int k = S_ISREG(st.st_mode) ? 1 : S_ISDIR(st.st_mode) ? 2 : 3;
        if (kind != -1 && k != kind) continue;
        *entry = e->d_name;
        return 0;
    }
    return 1;
}

void kv_dir_close(kvdirdf* it) {
    if (it->dir) ::closedir(static_cast<DIR*>(it->dir));
    it->dir = nullptr;
}

}  // namespace dorir
