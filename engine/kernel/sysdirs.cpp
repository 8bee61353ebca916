// System directories and file search. The ado path (global macro S_ADO) is split into its
// elements; each element is a directory or a system-directory word; a file is looked for in
// the directory and then in its letter subdirectory. Only "/" separates directories here.
#include "engine/kernel/sysdirs.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "engine/files/fileio.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/paths.h"
#include "engine/kernel/platform.h"
#include "engine/kernel/startup.h"
#include "engine/net/urlpath.h"
#include "engine/output/spout.h"
#include "engine/parse/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Finds files along the ado path, the working directory and PATH, and lets the user list or change
// the directories that the search words stand for. An ado search splits the macro S_ADO anew on
// each call, maps each element to a directory, builds candidate names and takes those that can be
// opened, so a changed macro or directory counts from the next search on. mapdirname, the searches
// and stsysdir share these buffers. Their contents should end in "/", because srchfile and
// srchado2 join file names to them directly.
char sysdir_dorir[512];
char sysdir_updates[512];
char sysdir_base[512];
char sysdir_site[512];
char sysdir_plus[512];
char sysdir_personal[512];
char sysdir_oldplace[512];

// ---- file helpers --------------------------------------------------------------------------

bool realfileexists(const std::string& name) {
    // Being able to open the file for reading is the test, so a file that the user may not read
    // counts as absent and a search moves on.
    int fd = ::open(dorir2applefn(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool realfilenotro(const std::string& name) {
    // Neither O_CREAT nor O_TRUNC is given, so the test creates no file and leaves the contents
    // alone.
    int fd = ::open(dorir2applefn(name).c_str(), O_WRONLY | O_CLOEXEC);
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
    // unlink asks for write permission on the directory, not on the file, so this test is what
    // keeps a read-only file from being erased. A file that does not exist gives 608 here too.
    if (!realfilenotro(name)) return report ? fierr(608, name.c_str()) : 608;
    if (::unlink(dorir2applefn(name).c_str()) == 0) return 0;
    if (report) {
        // The message needs its own output level; the caller's is put back afterwards.
        u8 save = c_outlev;
        c_outlev = 3;
        spoutkdm("{p 0 4}\n");
        spout21("file ");
        spout21(name.c_str());
        spout21(" cannot be modified or erased;\n");
        spout21("likely cause is read-only\n");
        spout21("directory or file\n");
        spoutkdm("{p_end}\n");
        c_outlev = save;
    }
    return 608;
}

bool is_dorir_dir(const char* dir) {
    char marker[32];
    // The name comes out as "rorivir.100". It is joined to dir as it stands, so dir must already
    // end in "/".
    std::snprintf(marker, sizeof marker, "rorivir.%03d", 100);
    return realfileexists(std::string(dir) + marker);
}

int suffixdn(char* dir) {
    size_t n = std::strlen(dir);
    if (n > 0 && dir[n - 1] == '/') return 0;
    // The longest result is 498 characters, and the caller's buffer must have room for the slash
    // and the null. On 1 the string is unchanged.
    if (n + 1 > 498) return 1;
    dir[n] = '/';
    dir[n + 1] = 0;
    return 0;
}

// The buffer needs at least 43 bytes. The working directory "." comes after the three system words
// and before the personal ones.
void defaultado(char* buf) { std::strcpy(buf, "UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE"); }

std::string mapdirname(const std::string& elem) {
    struct worddf {
        const char* word;
        const char* dir;
    };
    // PLUS and QBNPLUS name the same directory. The comparison is exact, so "plus" is no system
    // word and becomes the ordinary directory "plus/".
    const worddf words[] = {{"DORIR", sysdir_dorir},   {"UPDATES", sysdir_updates},     {"BASE", sysdir_base},
                            {"SITE", sysdir_site},     {"QBNPLUS", sysdir_plus},        {"PLUS", sysdir_plus},
                            {"PERSONAL", sysdir_personal}, {"OLDPLACE", sysdir_oldplace}};
    for (const worddf& w : words)
        if (elem == w.word) return w.dir;
    if (elem.empty() || elem.back() == '/') return elem;
    return elem + "/";
}

// An empty name passes as well, since its first character is the null.
bool isourrelfn(const char* name) { return name[0] != '.' && name[0] != '~' && name[0] != '/'; }

std::string kv_getcd() {
    char buf[512];
    // Gives an empty result should the call leave the buffer untouched.
    buf[0] = 0;
    get_apple_cd(buf, sizeof buf);
    return buf;
}

std::string pfilewcd(const std::string& name) {
    std::string out = name;
    // With /data as the working directory, "./a.do" becomes "/data/a.do" and "../a.do" becomes
    // "/data/../a.do", which is not shortened. Names with "~" are left for prochome.
    if (out.empty() || (out[0] != '/' && out[0] != '~')) {
        std::string rest = out;
        if (rest.rfind("./", 0) == 0) rest = rest.substr(2);
        std::string cd = kv_getcd();
        if (!cd.empty() && cd.back() != '/') cd += '/';
        out = cd + rest;
    }
    // Turns the name "." into the directory itself: "/data/." becomes "/data".
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "/.") == 0) out.resize(out.size() - 2);
    return out;
}

bool pfilewpd(std::string* out, const std::string& name, const char** cursor) {
    const char* p = *cursor;
    // A null cursor marks a finished list, so further calls keep returning false.
    if (!p) return false;
    while (*p == ' ') p++;
    if (!*p) {
        *cursor = nullptr;
        return false;
    }
    // For "/bin::/usr/bin" and the name f the candidates are "/bin/f", "f" and "/usr/bin/f": an
    // empty entry gives the bare name. A colon at the very end adds no candidate.
    const char* q = p;
    while (*q && *q != ':') q++;
    std::string dir(p, q);
    if (!dir.empty() && dir.back() != '/') dir += '/';
    *out = dir + name;
    *cursor = *q ? q + 1 : q;
    return true;
}

// ---- the ado path ------------------------------------------------------------------------

// The elements of the ado path in order. An element longer than limit characters ends the
// list, as the path's end would.
static std::vector<std::string> adopath_elements(size_t limit) {
    std::vector<std::string> out;
    const char* value = macptr("S_ADO");
    // Without the macro there are no elements, and every search along the ado path fails.
    if (!value) return out;
    // Only the first 5399 characters of the path are read.
    std::string path(value, std::min<size_t>(std::strlen(value), 5399));
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && (path[i] == ' ' || path[i] == ';')) i++;
        if (i >= path.size()) break;
        std::string e;
        // Quotes let an element contain a semicolon: BASE; "my;dir" ;PLUS gives BASE, my;dir and
        // PLUS. Without a closing quote the element runs to the end of the path.
        if (path[i] == '"') {
            size_t j = path.find('"', i + 1);
            if (j == std::string::npos) j = path.size();
            e = path.substr(i + 1, j - i - 1);
            i = j + 1;
        } else if (path.compare(i, 2, "`\"") == 0) {
            int open = 0;
            size_t j = static_cast<size_t>(pcompoundquotes(path.c_str() + i, &open) - path.c_str());
            // pcompoundquotes gives the position after the closing pair. For an element abc at i =
            // 0 that is j = 7, so j - 2 - i - 2 leaves 3 characters. When open is set there is no
            // closing pair to take off.
            e = path.substr(i + 2, (open ? j : j - 2) - i - 2);
            i = j;
        } else {
            // Blanks do not end an unquoted element; "my dir;PLUS" gives "my dir" and PLUS.
            size_t j = path.find(';', i);
            if (j == std::string::npos) j = path.size();
            e = path.substr(i, j - i);
            i = j;
        }
        if (e.size() > limit) break;
        out.push_back(e);
    }
    return out;
}

// The letter subdirectory of a file name ("style" for style files).
static std::string letterdir(const std::string& fname) {
    // "s2color.style" belongs in "style" and "regress.ado" in "r". The letter is taken as written,
    // without a change of case.
    if (fname.size() > 6 && fname.compare(fname.size() - 6, 6, ".style") == 0) return "style";
    return std::string(1, fname[0]);
}

// A null or empty extension adds no dot either.
static std::string withext(const char* name, const char* ext) {
    std::string f = name;
    if (ext && *ext) f += std::string(".") + ext;
    return f;
}

// Elements that are URLs are passed over: files are never fetched from the network to be run
// as commands.
static bool usable(const std::string& elem) { return !pathisurl(elem.c_str()); }

bool srchado(const char* name, const char* ext, int n, std::string* out) {
    return srchado2(name, ext, nullptr, n, out);
}

bool srchado2(const char* name, const char* ext1, const char* ext2, int n, std::string* out) {
    if (!name || !*name) return false;
    std::string f1 = withext(name, ext1);
    std::string f2 = ext2 ? withext(name, ext2) : std::string();
    std::string sub = letterdir(f1);
    size_t extlen = ext1 ? std::strlen(ext1) : 0;
    if (ext2 && std::strlen(ext2) > extlen) extlen = std::strlen(ext2);
    // Room for the longer extension is taken from the element's length: "ado" leaves 461
    // characters.
    size_t limit = extlen < 464 ? 464 - extlen : 0;
    for (const std::string& elem : adopath_elements(limit)) {
        if (!usable(elem)) continue;
        std::string dir = mapdirname(elem);
        // For regress with ado and class, the order in each directory is regress.ado,
        // regress.class, r/regress.ado, r/regress.class. The subdirectory comes from the first
        // name and serves both.
        std::vector<std::string> cands = {dir + f1};
        if (ext2) cands.push_back(dir + f2);
        cands.push_back(dir + sub + "/" + f1);
        if (ext2) cands.push_back(dir + sub + "/" + f2);
        for (const std::string& c : cands) {
            std::string p = prochome(c, false);
            // n goes down only for files that exist, and the count runs on across directories.
            // With n = 2 the first match is passed over; a directory listed twice counts twice.
            if (realfileexists(p) && --n == 0) {
                // out may be null when the caller only wants to know whether there is a match.
                if (out) *out = p;
                return true;
            }
        }
    }
    return false;
}

bool srchplugin(const char* name, const char* ext, std::string* out) {
    std::string f = withext(name, ext);
    std::string sub = letterdir(f);
    size_t extlen = ext ? std::strlen(ext) : 0;
    std::vector<std::string> elems = adopath_elements(extlen < 464 ? 464 - extlen : 0);
    // Elements as written first, then with the system-directory words mapped. A plug-in is
    // loaded only from an absolute directory, never through the working directory.
    for (int mapped = 0; mapped < 2; mapped++) {
        // Two full rounds mean that a directory written out wins over a system word that stands
        // before it: with "PLUS;/opt/p", /opt/p is tried first, since PLUS as written is not
        // absolute.
        for (const std::string& elem : elems) {
            if (!usable(elem)) continue;
            // The home directory is expanded before the test for "/", so an element written with
            // "~" can qualify.
            std::string dir = prochome(mapped ? mapdirname(elem) : elem, false);
            if (dir.empty() || dir[0] != '/') continue;
            if (dir.back() != '/') dir += '/';
            for (const std::string& c : {dir + f, dir + sub + "/" + f}) {
                if (realfileexists(c)) {
                    if (out) *out = c;
                    return true;
                }
            }
        }
    }
    return false;
}

bool srchadofile(std::string* name) {
    // The longer the name, the shorter an element may be: a name of 20 characters leaves 478.
    size_t limit = name->size() < 498 ? 498 - name->size() : 0;
    for (const std::string& elem : adopath_elements(limit)) {
        if (!usable(elem)) continue;
        std::string dir = mapdirname(elem);
        if (dir.empty() || dir.back() != '/') dir += '/';
        std::string p = prochome(dir + *name);
        if (realfileexists(p)) {
            *name = p;
            return true;
        }
    }
    return false;
}

bool srchfile(std::string* name, int sysfirst) {
    // Changes name only on success, so each later candidate is still built from the name that was
    // asked for.
    auto hit = [&](const std::string& cand) {
        std::string p = prochome(cand);
        if (!realfileexists(p)) return false;
        *name = p;
        return true;
    };
    // Only a plain relative name may be taken from the system folder first; one that begins with
    // ".", "~" or "/" says where to look.
    if (sysfirst && isourrelfn(name->c_str()) && hit(sysdir_dorir + *name)) return true;
    if (hit(pfilewcd(*name))) return true;
    const char* cursor = filepath.c_str();
    std::string cand;
    while (pfilewpd(&cand, *name, &cursor))
        if (hit(cand)) return true;
    if (hit("~/Library/Application Support/Dorir/" + *name)) return true;
    // Left out in the console program and when HOME was not set.
    if (!dorir_console && !homedir.empty() && hit(homedir + "/" + *name)) return true;
    // The system folder is the last resort, whatever sysfirst was.
    return hit(sysdir_dorir + *name);
}

// ---- the sysdir command --------------------------------------------------------------------

struct sysdirworddf {
    const char* word;  // the system-directory word
    char* dir;         // its directory
};

// The order here is the order of the listing. QBNPLUS is left out, so PLUS is shown once; the set
// form accepts it separately.
static const sysdirworddf sysdirwords[] = {
    {"DORIR", sysdir_dorir}, {"UPDATES", sysdir_updates},     {"BASE", sysdir_base},        {"SITE", sysdir_site},
    {"PLUS", sysdir_plus},   {"PERSONAL", sysdir_personal}, {"OLDPLACE", sysdir_oldplace},
};

// sysdir [list]
// sysdir set word path
int stsysdir() {
    if (byvar) return error(190);
    std::string first = gettok(prsestd);
    if (first.empty() || cmdcmp(first.c_str(), "list", 1)) {
        if (*gettok(prsestd)) return error(198);
        for (const sysdirworddf& w : sysdirwords) {
            char head[32];
            std::snprintf(head, sizeof head, "%8s:  ", w.word);
            c_outlev = 1;
            spout21(head);
            c_outlev = 0;
            spout21(w.dir);
            // A non-zero result from newline ends the listing early, and stopflag becomes the
            // command's code.
            if (newline()) break;
        }
        return stopflag;
    }
    if (first != "set") return error(198);
    std::string word = gettok(prsestd);
    if (int rc = chkname(word.c_str(), 1)) return rc;
    const char* t = gettok(prsefls);
    if (*t == '"') t++;
    if (!*t) return error(198);
    char path[512];
    // Checked before the copy, so the name and its null fit into path.
    if (std::strlen(t) > 498) {
        c_outlev = 3;
        spout21("directory name too long\n");
        return 198;
    }
    // Copied because the check for extra words calls gettok again while the name is still needed.
    std::strcpy(path, t);
    suffixdn(path);
    if (*gettok(prsestd)) return error(198);
    if (word == "DORIR") {
        c_outlev = 3;
        spout21("may not reset DORIR directory\n");
        return 198;
    }
    char* target = nullptr;
    if (word == "QBNPLUS") target = sysdir_plus;
    for (const sysdirworddf& w : sysdirwords)
        if (word == w.word) target = w.dir;
    // A word that passed as a name but is no system-directory word ends here.
    if (!target) return gnrnotfound(word.c_str());
    // The only write to a directory buffer in this command. It comes after all the checks, so a
    // refused command changes nothing.
    std::snprintf(target, 512, "%s", path);
    return 0;
}

}  // namespace dorir
