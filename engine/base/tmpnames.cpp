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
static bool privdir_tried = false;

void rmtmpfdir() {
    if (privdir.empty() || privdir_pid != static_cast<int>(::getpid())) return;
    if (DIR* d = ::opendir(privdir.c_str())) {
        while (struct dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            ::unlink((privdir + "/" + e->d_name).c_str());
        }
        ::closedir(d);
    }
    ::rmdir(privdir.c_str());
    privdir.clear();
    privdir_tried = false;
}

// The private directory goes with its files; the exit handler registered with it stays.
static const resetter reset_here({tmpdir, tmpvctr, tmpfctr, privdir, privdir_pid, privdir_tried}, rmtmpfdir);

const char* tmpfdir() {
    if (!privdir.empty() || privdir_tried) return privdir.c_str();
    privdir_tried = true;
    std::string templ = (tmpdir.empty() ? std::string("/tmp") : tmpdir) + "/dorir-XXXXXX";
    if (templ.size() > static_cast<size_t>(TMPFN_LEN - 32)) return "";
    std::string buf = templ;
    if (!::mkdtemp(buf.data())) return "";  // mkdtemp makes the directory with mode 0700
    privdir = buf;
    privdir_pid = static_cast<int>(::getpid());
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(rmtmpfdir);
    }
    return privdir.c_str();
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
    if (!*dir) dir = "/nonexistent-dorir-tmp";  // no private directory: every open fails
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
    int c = tmpfctr;
    if (n == c) return;
    if (privdir.empty()) {  // no file was ever made
        tmpfctr = c;
        return;
    }
    tmpfctr = n;
    char name[TMPFN_LEN];
    while (tmpfctr != c) {
        mktmpfn(name);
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
