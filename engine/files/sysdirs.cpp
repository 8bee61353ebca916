// System directories, the general file search and small file helpers. Only "/" separates
// directories here.
#include "engine/base/guards.h"
#include "engine/files/sysdirs.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/base/reset.h"
#include "engine/files/paths.h"
#include "engine/output/spout.h"

namespace dorir {

// Holds the directories behind the system-directory words and finds, probes and erases files given
// by engine path. The probes and the erase pass names through dorir2applefn, so "~" and '\\' are
// converted before a system call sees them. srchfile builds candidates from the shared directory
// strings, the working directory and filepath, and takes the first that realfileexists can open.
// The directory strings are joined to names as they stand, so each must already end in "/" when it
// is used; suffixdn adds one.
char sysdir_dorir[512];
char sysdir_updates[512];
char sysdir_base[512];
char sysdir_site[512];
char sysdir_plus[512];
char sysdir_personal[512];
char sysdir_oldplace[512];
std::string homedir;
std::string filepath;

static const resetter reset_here({sysdir_dorir, sysdir_updates, sysdir_base, sysdir_site, sysdir_plus, sysdir_personal,
                                  sysdir_oldplace, homedir, filepath});

// ---- file helpers --------------------------------------------------------------------------

// The two probes open without waiting: opening a FIFO that has no writer (or reader) would
// otherwise block.
bool realfileexists(const std::string& name) {
    int fd = ::open(dorir2applefn(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// A symbolic link, a FIFO or a socket is an entry of its directory, erased as such (not
// through it), so only a file or device is asked whether it may be written.
bool realfilenotro(const std::string& name) {
    const std::string path = dorir2applefn(name);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return true;
    // A directory cannot be opened for writing, so it gives false here. O_NOFOLLOW makes the open
    // fail if the entry has become a symbolic link since lstat looked at it.
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool realdirexists(const std::string& name) {
    DIR* d = ::opendir(dorir2applefn(name).c_str());
    if (!d) return false;
    ::closedir(d);
    return true;
}

int realfileerase(const std::string& name, int report) {
    // A missing file takes this path too, since realfilenotro is false when lstat fails; without
    // report the caller just gets 608.
    if (!realfilenotro(name)) return report ? fierr(RC_READONLY, name.c_str()) : 608;
    // unlink depends on the permissions of the directory, not of the file, so it can fail although
    // the file itself was writable.
    if (::unlink(dorir2applefn(name).c_str()) == 0) return 0;
    if (report) {
        keep outlev(c_outlev, LEV_ERROR);
        spoutkdm("{p 0 4}\n");
        spout21("file ");
        spout21(name.c_str());
        spout21(" cannot be modified or erased;\n");
        spout21("likely cause is read-only\n");
        spout21("directory or file\n");
        spoutkdm("{p_end}\n");
    }
    return RC_READONLY;
}

bool is_dorir_dir(const char* dir) {
    char marker[32];
    // Gives "rorivir.100". The marker is joined to dir without a separator, so dir must end in
    // "/".
    std::snprintf(marker, sizeof marker, "rorivir.%03d", 100);
    return realfileexists(std::string(dir) + marker);
}

int suffixdn(std::span<char> dir) {
    size_t n = std::strlen(dir.data());
    if (n > 0 && dir[n - 1] == '/') return 0;
    // A text of 497 characters may still grow to 498; one of 498 is refused. A smaller buffer is
    // caught by catz below. An empty dir becomes "/".
    if (n + 1 > 498) return 1;
    return catz(dir, "/") ? 0 : 1;
}

const char* defaultado() { return "UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE"; }

std::string mapdirname(const std::string& elem) {
    struct worddf {
        const char* word;
        const char* dir;
    };
    const worddf words[] = {{"DORIR", sysdir_dorir},   {"UPDATES", sysdir_updates},     {"BASE", sysdir_base},
                            {"SITE", sysdir_site},     {"QBNPLUS", sysdir_plus},        {"PLUS", sysdir_plus},
                            {"PERSONAL", sysdir_personal}, {"OLDPLACE", sysdir_oldplace}};
    // The match is exact, case included. A word's directory comes back as stored, with no "/"
    // added, while another element gets one: "." becomes "./" and an empty element stays empty.
    for (const worddf& w : words)
        if (elem == w.word) return w.dir;
    if (elem.empty() || elem.back() == '/') return elem;
    return elem + "/";
}

bool isourrelfn(const char* name) { return name[0] != '.' && name[0] != '~' && name[0] != '/'; }

std::string kv_getcd() {
    char buf[512];
    buf[0] = 0;
    get_apple_cd(buf, sizeof buf);
    return buf;
}

std::string pfilewcd(const std::string& name) {
    std::string out = name;
    if (out.empty() || (out[0] != '/' && out[0] != '~')) {
        std::string rest = out;
        if (rest.rfind("./", 0) == 0) rest = rest.substr(2);
        std::string cd = kv_getcd();
        if (!cd.empty() && cd.back() != '/') cd += '/';
        out = cd + rest;
    }
    // With working directory "/home/u/", the name "." becomes "/home/u/." and is cut to "/home/u".
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "/.") == 0) out.resize(out.size() - 2);
    return out;
}

// For the list "/a:/b" and the name "f", the calls give "/a/f", then "/b/f", then false with the
// cursor set to null; further calls stay false. An empty element before a colon gives the bare
// name, and a trailing colon adds no candidate.
bool pfilewpd(std::string* out, const std::string& name, const char** cursor) {
    const char* p = *cursor;
    if (!p) return false;
    while (*p == ' ') p++;
    if (!*p) {
        *cursor = nullptr;
        return false;
    }
    const char* q = p;
    while (*q && *q != ':') q++;
    std::string dir(p, q);
    if (!dir.empty() && dir.back() != '/') dir += '/';
    *out = dir + name;
    *cursor = *q ? q + 1 : q;
    return true;
}

bool srchfile(std::string* name, int sysfirst) {
    // *name is written only on a hit, so each later candidate is still built from the name as
    // given, and a failed search leaves it unchanged.
    auto hit = [&](const std::string& cand) {
        std::string p = prochome(cand);
        if (!realfileexists(p)) return false;
        *name = p;
        return true;
    };
    if (sysfirst && isourrelfn(name->c_str()) && hit(sysdir_dorir + *name)) return true;
    if (hit(pfilewcd(*name))) return true;
    const char* cursor = filepath.c_str();
    std::string cand;
    while (pfilewpd(&cand, *name, &cursor))
        if (hit(cand)) return true;
    if (hit("~/Library/Application Support/Dorir/" + *name)) return true;
    if (!dorir_console && !homedir.empty() && hit(homedir + "/" + *name)) return true;
    // The installation folder is the last resort even without sysfirst, which only moves it to the
    // front for relative names.
    return hit(sysdir_dorir + *name);
}

}  // namespace dorir
