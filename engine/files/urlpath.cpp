// Path utilities over file names and URLs: splitting, joining, suffixes, and the words typed in
// place of a download site. Backward scans over the string; nothing touches the file system.
#include "engine/files/urlpath.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/output/spout.h"
#include "engine/base/rc.h"

#ifndef DORIR_HOME_SITE
#define DORIR_HOME_SITE ""
#endif

namespace dorir {

namespace {

// The colon counts as well, so the last element of "c:x.do" is "x.do", just as after a slash.
bool issep(char c) { return c == '/' || c == ':' || c == '\\'; }

bool suffixin(const char* name, std::initializer_list<const char*> list) {
    // A limit of 10 searches the last 9 characters, which leaves room for the longest suffixes
    // listed below. The match is exact and name must not be null.
    std::string s = pathgetsuffix(name, 10);
    for (const char* x : list)
        if (s == x) return true;
    return false;
}

}  // namespace

bool isprotocolchar(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-';
}

bool pathisurl(const char* name) {
    if (!name) return false;
    const char* p = name;
    while (isprotocolchar(*p)) p++;
    return p > name && std::strncmp(p, "://", 3) == 0;
}

bool pathisabs(const char* name) {
    if (pathisurl(name)) return true;
    if (!name || !*name) return false;
    return dorir_console ? name[0] == '/' : issep(name[0]);
}

void changesepchar(std::string& s, char c) {
    for (char& ch : s)
        if (issep(ch)) ch = c;
}

std::string pathrmsuffix(const char* name) {
    std::string s = name ? name : "";
    // The test runs before the decrement, so the body sees size - 1 down to 1: an empty name never
    // enters the loop, and ".profile" keeps its leading dot. A separator met first ends the
    // search, so "a.b/c" stays whole.
    for (size_t i = s.size(); i-- > 1;) {
        if (issep(s[i])) break;
        if (s[i] == '.') {
            s.resize(i);
            break;
        }
    }
    return s;
}

std::string pathgetsuffix(const char* name, int maxlen) {
    long n = static_cast<long>(std::strlen(name));
    if (n < 2) return "";
    // The search stops before this index. With 12 characters and maxlen 10, stop is 2 and i runs
    // from 11 down to 3; for a short name stop is 0, which still excludes the first character.
    long stop = n - maxlen > 0 ? n - maxlen : 0;
    for (long i = n - 1; i > stop; i--) {
        if (issep(name[i])) break;
        if (name[i] == '.') return std::string(name + i);
    }
    return "";
}

std::string pathgetadosubdir(const char* file) {
    if (pathgetsuffix(file, 12) == ".style") return "style";
    // The count must be 0 for an empty name, since a count of 1 would put the terminating zero
    // byte into the string.
    return std::string(file, file[0] ? 1 : 0);
}

bool pathkorvisuffix(const char* name) {
    return suffixin(name, {".ado", ".mnu", ".png", ".pngb", ".hlp", ".kvhlp", ".class", ".dlg", ".idlg", ".ihlp",
                           ".scheme", ".plugin", ".style", ".vuro", ".vlib", ".vo", ".key", ".maint"});
}

bool pathasciisuffix(const char* name) {
    return suffixin(name, {".do", ".ado", ".mnu", ".hlp", ".kvhlp", ".class", ".vuro", ".scheme", ".style", ".key",
                           ".dlg", ".idlg", ".ihlp", ".maint", ".tut", ".raw", ".txt", ".dct", ".csv"});
}

// The result points into path and lives only as long as it does. A path that ends in a separator
// gives the empty text at its end.
const char* pathbasename(const char* path) {
    const char* last = path;
    for (const char* p = path; *p; p++)
        if (issep(*p)) last = p + 1;
    return last;
}

void pathsplit(const char* path, std::string* dir, std::string* file) {
    std::string d, f;
    if (path && *path) {
        d = path;
        if (pathisurl(path)) {
            if (!d.empty() && d.back() == '/') d.pop_back();
            size_t host = d.find("//") + 2;
            size_t slash = d.rfind('/');
            if (slash != std::string::npos && slash >= host) {
                f = d.substr(slash + 1);
                d.resize(slash);
            }
        } else if (dorir_console && d == "/") {
            // the root alone is a directory
        } else {
            // With one kind of separator, a single backward search finds the last one; the
            // directory handed back carries the changed characters too.
            changesepchar(d, '/');
            if (!d.empty() && d.back() == '/') d.pop_back();
            size_t slash = d.rfind('/');
            if (slash == std::string::npos) {
                f = d;
                d.clear();
            } else if (slash > 0) {
                f = d.substr(slash + 1);
                d.resize(slash);
            } else if (dorir_console) {
                f = d.substr(1);  // a name directly under the root names itself as its file
            }
        }
    }
    // The outputs are set last, after path was read for the last time, so path may point into
    // either string.
    if (dir) *dir = d;
    if (file) *file = f;
}

std::string pathjoin(const char* dir, const char* file) {
    if (!dir && !file) return "";
    if (!dir) return file;
    if (!file) return dir;
    if (!*dir) return file;
    if (!*file) return dir;
    std::string d = dir;
    const char* f = file;
    // Each leading "../" takes one element off d: "a/b" with "../c.do" becomes "a" with "c.do".
    // Once d is empty the remaining steps stay in the name, so "a" with "../../x" gives "../x".
    while (std::strlen(f) >= 3 && f[0] == '.' && f[1] == '.' && issep(f[2]) && !d.empty()) {
        // Starting at the last but one character passes over a trailing separator, so "a/b/" and
        // "a/b" both shorten to "a".
        long i = static_cast<long>(d.size()) - 2;
        while (i >= 0 && !issep(d[static_cast<size_t>(i)])) i--;
        d.resize(i >= 0 ? static_cast<size_t>(i) : 0);
        f += 3;
    }
    if (d.empty()) return f;
    if (!*f) return d;  // the steps used the file name up: the shortened directory
    const char last = d.back();
    const bool ends = pathisurl(dir) || dorir_console ? last == '/' : issep(last);
    if (!ends) d += '/';
    std::string rest = f;
    changesepchar(rest, '/');
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    return d + rest;
}

bool pathclimbs(const std::string& name) {
    size_t start = 0;
    // k runs one past the end so that the end of the name closes the last element as a separator
    // would: in "a/.." the match is found at k = 4.
    for (size_t k = 0; k <= name.size(); k++) {
        if (k < name.size() && !issep(name[k])) continue;
        if (k - start == 2 && name.compare(start, 2, "..") == 0) return true;
        start = k + 1;
    }
    return false;
}

std::string homesite() {
    const char* env = std::getenv("DORIR_HOME_SITE");
    // The test is for presence, so a variable that is set to nothing still takes precedence over
    // the build's address.
    return env ? env : DORIR_HOME_SITE;
}

void subkorvi(std::string& name) {
    const size_t q = !name.empty() && name[0] == '"' ? 1 : 0;
    if (name.compare(q, std::string::npos, "DORIR") == 0) {
        name = homesite();
    } else if (name.compare(q, 6, "DORIR/") == 0) {
        // Skipping five characters keeps the slash, which then stands between the address and the
        // rest.
        name = homesite() + name.substr(q + 5);
    }
}

namespace {

// The word of name (a leading quote skipped when quoted) is w.
bool isword(const std::string& name, int quoted, const char* w) {
    // q is 1 only when a character is there, so compare never starts past the end.
    const size_t q = quoted && !name.empty() && name[0] == '"' ? 1 : 0;
    return name.compare(q, std::string::npos, w) == 0;
}

}  // namespace

// The folder the user picks in DorirWX's folder chooser for the words CD and DISKETTE: 0 with
// the path in name, else 603 with the note that nothing is mounted. A batch job has nobody to
// answer the chooser, so it is not shown there.
static int chosen_folder(std::string& name) {
    char path[499] = "";
    // The chooser is reached only with a keyboard and a front end that provides one; a chooser
    // that succeeds but leaves the path empty counts as nothing chosen.
    if (!nokbrd && frontend.choose_folder && frontend.choose_folder(path, sizeof path) && path[0]) {
        name = path;
        return 0;
    }
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21("QBN diskette not mounted\n");
    return RC_FILEOPEN;
}

int subcd(std::string& name, int quoted) {
    // 0 is returned both for another word and for a successful replacement; only name tells the
    // two apart.
    if (!isword(name, quoted, "CD")) return 0;
    if (!dorir_console) return chosen_folder(name);
    name = "/mnt/cdrom";
    return 0;
}

int subdiskette(std::string& name, int quoted) {
    // A refusal leaves name as it was typed.
    if (!isword(name, quoted, "DISKETTE")) return 0;
    if (!dorir_console) return chosen_folder(name);
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21("may not install directly from DISKETTE under Unix\n");
    return RC_FILEOPEN;
}

}  // namespace dorir
