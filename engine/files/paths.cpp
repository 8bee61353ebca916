// Engine paths: "~" expansion and the working directory.
#include "engine/files/paths.h"
#include "engine/base/strutil.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

#include "engine/base/reset.h"

namespace dorir {

char filepf[500];

// The working directory the program was started in; cd moves the process away from it.
static const std::string startdir = [] {
    char b[PATH_MAX];
    return ::getcwd(b, sizeof b) ? std::string(b) : std::string();
}();

static void backtostartdir() {
    // A start directory that has gone leaves the process where it is.
    if (!startdir.empty() && ::chdir(startdir.c_str()) != 0) return;
}

static const resetter reset_here({filepf}, backtostartdir);

bool ismacsep(char c) { return c == ':' || c == '\\' || c == '/'; }

std::string lclexpand(const std::string& head) {
    if (head == "~") {
        const char* h = std::getenv("HOME");
        return h ? std::string(h) : head;
    }
    if (struct passwd* pw = ::getpwnam(head.c_str() + 1)) return pw->pw_dir;
    return head;
}

std::string prochome(const std::string& path, bool keepdot) {
    std::string out = path;
    if (!path.empty() && path[0] == '~') {
        size_t slash = path.find('/');
        out = lclexpand(path.substr(0, slash)) + (slash == std::string::npos ? "" : path.substr(slash));
    }
    if (!keepdot && !out.empty() && out.back() == '.') out.pop_back();
    return out;
}

char* getusername(std::span<char> buf) {
    struct passwd* pw = ::getpwuid(::getuid());
    copyz(buf, pw ? std::string_view(pw->pw_name).substr(0, 31) : std::string_view());
    return buf.data();
}

void get_apple_cd(char* dst, size_t size) {
    char buf[PATH_MAX];
    if (size) dst[0] = 0;
    if (!::getcwd(buf, sizeof buf)) return;
    std::string s = buf;
    if (s.empty() || s.back() != '/') s += '/';
    if (s.size() > 497) s.resize(497);
    copyz(dst, size, s);
}

std::string dorir2applefn(const std::string& path) {
    if (path == " ") {
        char buf[PATH_MAX];
        get_apple_cd(buf, sizeof buf);
        return buf;
    }
    // Do-files written on systems whose separator is '\\' keep working; ':' is an ordinary
    // character of file names here.
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return prochome(p);
}

std::string dorir2fullpath(const std::string& path) {
    std::string p = dorir2applefn(path);
    if (!p.empty() && p[0] == '/') return p;
    char buf[PATH_MAX];
    get_apple_cd(buf, sizeof buf);
    std::string base = buf;
    if (p.rfind("./", 0) == 0) p = p.substr(2);
    return base + p;
}

int set_apple_cd(const char* path) { return ::chdir(dorir2applefn(path).c_str()) == 0 ? 0 : 1; }

}  // namespace dorir
