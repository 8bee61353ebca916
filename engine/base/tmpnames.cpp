// Temporary names and files.
#include "engine/base/tmpnames.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/guards.h"
#include "engine/base/leftover.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"

namespace dorir {

std::string tmpdir = "/tmp";

int tmpvctr = 0;
int tmpfctr = 0;

static std::string privdir;    // the private directory, once made
static int privdir_pid = 0;    // the process that made it (a forked child must not remove it)
static int privdir_err = 0;    // why it could not be made the last time that failed (errno)
static int privdir_owner = -1;  // the owner file's descriptor, holding its lock (engine/base/leftover.h)

// The entry that marks a private directory as its process's while the process runs: a file
// holding the lock of lf_hold, whose text is the process number and the machine's name.
static constexpr const char* OWNER_FILE = "owner";
static constexpr const char* PRIVDIR_PREFIX = "dorir-";
static constexpr size_t PRIVDIR_NAMELEN = 12;  // "dorir-" and the six characters of mkdtemp

// Removes every entry of the open folder dirfd and then the folder, entry name of parent. A
// program may make a folder at a temporary name (tempfile d, then mkdir `d'): such folders go
// with their contents, a few levels deep; a symbolic link goes as a link, never followed.
static void rmfolder(int parent, const char* name, int dirfd, int depth = 0) {
    if (DIR* d = ::fdopendir(::dup(dirfd))) {
        while (struct dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            if (::unlinkat(dirfd, e->d_name, 0) == 0 || errno != EISDIR || depth >= 16) continue;
            fdguard sub(::openat(dirfd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.open()) rmfolder(dirfd, e->d_name, sub.get(), depth + 1);
        }
        ::closedir(d);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

void rmtmpfdir() {
    if (privdir.empty() || privdir_pid != static_cast<int>(::getpid())) return;
    {
        fdguard dir(::open(privdir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (dir.open()) rmfolder(AT_FDCWD, privdir.c_str(), dir.get());
    }
    if (privdir_owner >= 0) ::close(privdir_owner);
    privdir_owner = -1;
    privdir.clear();
}

// The temporary directory as an absolute path, made from the name in tmpdir when that name is
// first used (at start-up, by the sweep of what killed sessions left), and the name it was made
// from. A relative name is taken against the working folder of that moment, once: the private
// directory, every temporary file named in it and their removal at exit then stay in that one
// folder whatever cd does later, where a name resolved at each use would send a restore after a
// cd to a folder without the preserved copy.
static std::string absfrom;  // the name of tmpdir that absdir was made from
static std::string absdir;   // its absolute form; empty until first used

// The private directory goes with its files; the exit handler registered with it stays.
static const resetter reset_here({tmpdir, tmpvctr, tmpfctr, privdir, privdir_pid, privdir_err, privdir_owner,
                                  absfrom, absdir},
                                 rmtmpfdir);

// The temporary directory as named (TMPDIR), for the messages.
static std::string tmpshown() { return tmpdir.empty() ? std::string("/tmp") : tmpdir; }

// The folder under which the private directory is made: the temporary directory resolved once.
static const std::string& tmptop() {
    const std::string given = tmpshown();
    if (absdir.empty() || given != absfrom) {
        absdir = given;
        if (given.front() != '/') {
            // Without a working folder (removed under the process) the name stays relative.
            char cwd[TMPFN_LEN];
            std::string rel = given;
            while (rel.compare(0, 2, "./") == 0) rel.erase(0, rel.find_first_not_of('/', 1));
            if (rel == ".") rel.clear();
            if (::getcwd(cwd, sizeof cwd))
                absdir = std::string(cwd) + (cwd[1] && !rel.empty() ? "/" : "") + rel;
        }
        while (absdir.size() > 1 && absdir.back() == '/') absdir.pop_back();
        absfrom = given;
    }
    return absdir;
}

const std::string& tmpdirpath() { return tmptop(); }

// The folder of the temporary files named while the private directory could not be made: no
// file can be opened there.
static constexpr const char* NODIR = "/nonexistent-dorir-tmp";

static std::string hostname() {
    char h[256] = {};
    if (::gethostname(h, sizeof h - 1) != 0) return "";
    return h;
}

// Marks the new private directory dir as this process's: the owner file is written and locked
// under another name and then renamed, so that it never stands unlocked under its own name.
static bool markowner(const std::string& dir) {
    const std::string staged = dir + "/" + OWNER_FILE + ".new";
    fdguard fd(::open(staged.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.open()) return false;
    const std::string text = std::to_string(static_cast<long>(::getpid())) + " " + hostname() + "\n";
    // Without locks (a file system that keeps none) the folder is never taken for a leftover.
    lf_hold(fd.get());
    const bool ok = ::write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                    ::rename(staged.c_str(), (dir + "/" + OWNER_FILE).c_str()) == 0;
    if (!ok) {
        const int err = errno;
        ::unlink(staged.c_str());
        errno = err;
        return false;
    }
    privdir_owner = fd.release();
    return true;
}

int rmstaletmpdirs() {
    const std::string parent = tmptop();
    fdguard top(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top.open()) return 0;
    DIR* d = ::fdopendir(::dup(top.get()));
    if (!d) return 0;
    const std::string here = hostname();
    int removed = 0;
    while (struct dirent* e = ::readdir(d)) {
        const char* name = e->d_name;
        if (std::strlen(name) != PRIVDIR_NAMELEN || std::strncmp(name, PRIVDIR_PREFIX, std::strlen(PRIVDIR_PREFIX)) != 0)
            continue;
        if (!privdir.empty() && privdir.substr(privdir.rfind('/') + 1) == name) continue;
        struct stat st;
        if (entrystat(top.get(), name, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        fdguard dir(::openat(top.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!dir.open()) continue;
        // A folder without its owner file is another program's, or one whose process is still
        // making it: it stays.
        char text[320] = {};
        {
            fdguard owner(::openat(dir.get(), OWNER_FILE, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (!owner.open() || ::read(owner.get(), text, sizeof text - 1) <= 0) continue;
        }
        char* end = nullptr;
        const long pid = std::strtol(text, &end, 10);
        if (end == text || *end != ' ') continue;
        std::string host = end + 1;
        if (!host.empty() && host.back() == '\n') host.pop_back();
        if (host != here || !lf_isleftover(dir.get(), OWNER_FILE, pid)) continue;
        rmfolder(top.get(), name, dir.get());
        removed++;
    }
    ::closedir(d);
    return removed;
}

// Tried again at every call while it is not there (never made, or gone with a sweep of the
// temporary directory), so that a temporary directory missing, full or not writable for a while
// fails only while it is.
const char* tmpfdir() {
    if (!privdir.empty()) {
        struct stat st;
        if (::lstat(privdir.c_str(), &st) == 0 || errno != ENOENT) return privdir.c_str();
        if (privdir_owner >= 0) ::close(privdir_owner);
        privdir_owner = -1;
        privdir.clear();
    }
    std::string buf = tmptop() + "/dorir-XXXXXX";
    if (buf.size() > static_cast<size_t>(TMPFN_LEN - 32)) {
        privdir_err = ENAMETOOLONG;
        return "";
    }
    if (!::mkdtemp(buf.data())) {  // mkdtemp makes the directory with mode 0700
        privdir_err = errno;
        return "";
    }
    if (!markowner(buf)) {
        privdir_err = errno;
        ::rmdir(buf.c_str());
        return "";
    }
    privdir = buf;
    privdir_pid = static_cast<int>(::getpid());
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(rmtmpfdir);
    }
    return privdir.c_str();
}

bool tmpfnodir(const char* path) {
    const size_t n = std::strlen(NODIR);
    return path && std::strncmp(path, NODIR, n) == 0 && path[n] == '/';
}

// Why the private directory could not be made in the temporary directory top.
static std::string nodirwhy(const std::string& top) {
    // A name given before the directory could be made stays what it was.
    if (*tmpfdir()) return "it was named while directory " + top + " could not be used";
    switch (privdir_err) {
    case ENOENT: return "directory " + top + " does not exist";
    case ENOTDIR: return top + " is not a directory";
    case EACCES:
    case EPERM: return "cannot write in directory " + top;
    case EROFS: return "directory " + top + " is read-only";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "insufficient disk space in directory " + top;
    case ENAMETOOLONG: return "the name of directory " + top + " is too long";
    default: return "directory " + top + " cannot be used: " + std::strerror(privdir_err ? privdir_err : EIO);
    }
}

void tmpfnodirmsg() {
    textout.markup("{p 0 4}\n");
    textout.text("temporary file could not be opened;\n");
    textout.text((nodirwhy(tmpshown()) + "\n").c_str());
    textout.markup("{p_end}\n");
}

int opentmpfile(const char* path) {
    return ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

char digit34(int d) { return d < 10 ? static_cast<char>('0' + d) : static_cast<char>('a' + (d - 10)); }

// n as six base-34 digits.
static void base34(char (&out)[7], int n) {
    for (int i = 5; i >= 0; i--) {
        out[i] = digit34(n % 34);
        n /= 34;
    }
    out[6] = 0;
}

void gettmpfn(std::span<char> out, char letter, int n) {
    char digits[7];
    base34(digits, n);
    const char* dir = tmpfdir();
    if (!*dir) dir = NODIR;  // no private directory: every open fails
    std::snprintf(out.data(), out.size(), "%s/S%c%05d.%s", dir, letter, unix_pid, digits);
}

void mktmpfn(std::span<char> out) {
    int n = tmpfctr + 1;
    if (n >= TMPFCTR_WRAP) n = 1;
    tmpfctr = n;
    gettmpfn(out, '_', n);
}

void remktmpfn(std::span<char> out, int n) { gettmpfn(out, '_', n); }

void rmtmpfn(int n) {
    // The names after n up to the counter, in the order mktmpfn gave them; the counter stays.
    if (n == tmpfctr || privdir.empty()) return;  // nothing made since, or no file ever made
    char name[TMPFN_LEN];
    for (int k = n; k != tmpfctr;) {
        k = k + 1 >= TMPFCTR_WRAP ? 1 : k + 1;
        gettmpfn(name, '_', k);
        ::unlink(name);
    }
}

void mktmpvn(std::span<char> out) {
    int n = tmpvctr;
    char name[9];
    name[0] = name[1] = '_';
    for (int i = 7; i >= 2; i--) {
        int d = n % 36;
        name[i] = d < 10 ? static_cast<char>('0' + d) : static_cast<char>('A' + d - 10);
        n /= 36;
    }
    name[8] = 0;
    copyz(out, name);
    tmpvctr = tmpvctr + 1 >= TMPVCTR_WRAP ? 0 : tmpvctr + 1;
}

bool istmpvn(const char* name, int mark) {
    if (name[0] != '_' || name[1] != '_') return false;
    long long g = 0;
    for (int i = 2; i < 8; i++) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (!c) return false;
        g = g * 36 + (c <= '9' ? c - '0' : c - 55);
    }
    int t = tmpvctr;
    if (t >= mark) return mark <= g && g < t;
    return g < t || (mark <= g && g < TMPVCTR_WRAP);
}

void tmpdirmsg() {
    std::string s = "op. sys. refused to allow Dorir to open temporary file.\n";
    textout.text(s.c_str());
    textout.text(("    Unix told Dorir the temporary directory is \"" + tmpdir + "\".\n").c_str());
    textout.text("    Verify the directory exists and is writeable by you.\n");
    textout.text("    You can change the identity of this directory by setting the\n");
    textout.text("    Unix environment variable TMPDIR.\n");
}

}  // namespace dorir
