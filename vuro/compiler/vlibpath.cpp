// The library path built from the ado path, the autoloader that finds functions in libraries
// and object files, the report of copies ignored as out of date, and the file-name routines of
// Vuro's file functions.
#include "vuro/compiler/vlibpath.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/classes/clsstyle.h"
#include "engine/files/fileio.h"
#include "engine/files/kvdir.h"
#include "engine/files/paths.h"
#include "engine/files/urlpath.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "vuro/compiler/vlib.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vosettings.h"

namespace dorir {

static bool nosrch(const char*, const char*, std::string*) { return false; }
bool (*m_srchlib)(const char* name, const char* ext, std::string* out) = nosrch;

// ---- the library path --------------------------------------------------------------------------

constexpr size_t LIBLIST_MAX = 50;  // libraries the path is built from
constexpr size_t LIBNAME_MAX = 32;  // characters of a library name

bool vlibofficial(const char* name) { return std::strlen(name) > 4 && std::strncmp(name, "lvemo", 5) == 0; }

static void addmember(std::vector<std::string>& list, const std::string& name) {
    if (list.size() >= LIBLIST_MAX || name.size() > LIBNAME_MAX) return;
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// The libraries of dir (or of its one-letter subdirectory): names beginning "l" whose text from
// the first "." on is ".vlib". A directory's names are taken in byte order, so that the path
// does not depend on the order in which the file system lists them.
static void searchforlib2(const std::string& dir, const char* letter, std::vector<std::string>& list) {
    const std::string d = letter ? pathjoin(dir.c_str(), letter) : dir;
    kvdirdf it;
    if (kv_dir_open(&it, d.c_str(), 0)) return;
    std::vector<std::string> found;
    std::string entry;
    while (kv_dir_next(&it, 1, &entry) == 0) {
        const size_t dot = entry.find('.');
        if (entry[0] == 'l' && dot != std::string::npos && entry.compare(dot, std::string::npos, ".vlib") == 0)
            found.push_back(entry.substr(0, dot));
    }
    kv_dir_close(&it);
    std::sort(found.begin(), found.end());
    for (const std::string& n : found) addmember(list, n);
}

static void searchforlib(const std::string& dir, std::vector<std::string>& list) {
    searchforlib2(dir, "l", list);
    searchforlib2(dir, nullptr, list);
}

static void addtopath(std::string& path, const std::string& name) {
    if (path.size() + name.size() > 252) return;
    if (!path.empty()) path += ';';
    path += name;
}

static void setthepath(std::vector<std::string> list) {
    std::string path;
    auto take = [&](auto pick) {
        for (auto it = list.begin(); it != list.end();) {
            if (pick(*it)) {
                addtopath(path, *it);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    };
    take([](const std::string& n) { return n == "lvemobase"; });
    take([](const std::string& n) { return vlibofficial(n.c_str()); });
    take([](const std::string&) { return true; });
    std::snprintf(m_libpath, sizeof m_libpath, "%s", path.c_str());
}

void vemorehash() {
    const char* ado = macptr("S_ADO");
    if (!ado) {
        m_setlibpath("base;math;stat;io;eispack");
        return;
    }
    const std::string copy = ado;
    std::vector<std::string> list;
    std::string dir;
    for (const char* pos = extrpath(&dir, copy.c_str(), nullptr); pos; pos = extrpath(&dir, copy.c_str(), pos)) {
        if (dir.size() > 499) break;
        searchforlib(dir, list);
    }
    setthepath(list);
}

// ---- searching -------------------------------------------------------------------------------

namespace {

enum : int { S_FOUND = 0, S_NOTFOUND = 1, S_TOOOLD = 2, S_TOONEW = 3, S_UNREADABLE = 4 };

struct searchdf {
    int status = S_NOTFOUND;  // of the last file tried
    int version = 0;          // code version of the member met
    std::string path;         // the file being tried
    mfcndf* fcn = nullptr;    // the function loaded
    int oodstatus = 0;        // the out-of-date finding remembered (0 none, 2 or 3)
    int oodversion = 0;
    std::string oodpath;
};

int myload1(int fd, const vlibidxdf* idx, const char* name, vlibmbrdf* h, int* version) {
    switch (vlib_load1(fd, idx, name, h, version)) {
    case 0: return S_FOUND;
    case -1: return S_NOTFOUND;
    case 1: return S_TOOOLD;
    case 2: return S_TOONEW;
    default: return S_UNREADABLE;
    }
}

// A function object made from the member at the file's position; null when the code cannot be
// read or does not pass the checks every loaded program must pass before it can run.
mfcndf* load_new_fcn(int fd, const vlibmbrdf& h) {
    // Words of zeros after the code: the machine's fused steps look a few words ahead of an
    // instruction, and the last instruction of a program may stand at its very end.
    constexpr u64 SLACK = 64;
    mfcndf* f = vo_allocfcn(h.name, static_cast<u64>(h.nbytes) + SLACK);
    if (!f) return nullptr;
    std::memset(static_cast<char*>(f->data) + h.nbytes, 0, SLACK);
    f->alloc = static_cast<u64>(h.nbytes);
    f->rows = h.nwords;
    f->cols = h.kind;
    f->eltype = h.org;
    i32* code = static_cast<i32*>(f->data);
    const bool ok = vlib_load2(fd, code, h.nbytes) == 0 &&
                    (h.kind == -1 ? m_checkstructdef(code, h.nwords) : m_checkpgm(code, h.nwords)) == 0;
    if (!ok) {
        vo_freefcn(f);
        return nullptr;
    }
    if (h.kind != -1) m_cleanpgm(code, h.nwords);
    return f;
}

int has_load(searchdf& s, bool load, const char* name, bool search) {
    s.fcn = nullptr;
    s.version = 0;
    auto idx = std::make_unique<vlibidxdf>();
    std::string opened;
    const int fd = vlib_init(idx.get(), s.path.c_str(), VLIB_READ | VLIB_QUIET, search, &opened);
    if (fd < 0) {
        s.status = S_UNREADABLE;
        return 0;
    }
    s.path = opened;
    vlibmbrdf h;
    s.status = myload1(fd, idx.get(), name, &h, &s.version);
    if (s.status != S_FOUND || !load) {
        kv_close(fd);
        return s.status == S_FOUND;
    }
    mfcndf* f = load_new_fcn(fd, h);
    kv_close(fd);
    if (!f) {
        s.status = S_UNREADABLE;
        return 0;
    }
    f->view = 1;
    m_albytes += static_cast<i64>(f->alloc);
    s.fcn = f;
    return 1;
}

void updateood(searchdf& s) {
    if (s.status != S_TOOOLD && s.status != S_TOONEW) return;
    if (s.oodstatus == 0 || (s.status == S_TOONEW && s.oodstatus == S_TOOOLD)) {
        s.oodstatus = s.status;
        s.oodversion = s.version;
        s.oodpath = s.path;
    }
}

bool breakpending() {
    search_event();
    return stopflag != 0;
}

void search_load_vlib(searchdf& s, bool load, const char* name) {
    const std::string libs = m_libpath;
    size_t i = 0;
    while (i < libs.size()) {
        while (i < libs.size() && (libs[i] == ' ' || libs[i] == ':' || libs[i] == ';')) i++;
        size_t j = i;
        while (j < libs.size() && libs[j] != ' ' && libs[j] != ':' && libs[j] != ';') j++;
        if (j == i) break;
        if (breakpending()) return;
        s.path = libs.substr(i, j - i);
        if (has_load(s, load, name, true)) return;
        updateood(s);
        i = j;
    }
}

void src_load_vo(searchdf& s, bool load, const char* name) {
    std::string path;
    if (!m_srchlib(name, "vo", &path)) return;
    if (breakpending()) return;
    s.path = path;
    if (!has_load(s, load, name, false)) updateood(s);
}

void explainwhy(const searchdf& s, const char* name) {
    if (!s.oodstatus || s_outlev > SHOW_NOTES) return;
    char ver[16];
    std::snprintf(ver, sizeof ver, "%d.%02d", s.oodversion / 100, s.oodversion % 100);
    const size_t n = std::strlen(ver);
    if (n && ver[n - 1] == '0') ver[n - 1] = 0;
    std::string t = "{p}\n(";
    t += name;
    t += "() in " + s.oodpath + ",\ncompiled by Dorir " + ver + ",\nis too ";
    t += s.oodstatus == S_TOOOLD ? "old" : "new";
    t += " to be run by this version of Dorir\nand so was ignored)\n{p_end}\n";
    keep lev(c_outlev, u8{LEV_TEXT});
    spout_setcoloroflev();
    spoutkdm(t.c_str());
}

void search_load(searchdf& s, bool load, const char* name) {
    if (m_libpath_notinited) init_m_libpath();
    if (m_mofirst) {
        src_load_vo(s, load, name);
        if (s.status != S_FOUND && !stopflag) search_load_vlib(s, load, name);
    } else {
        search_load_vlib(s, load, name);
        if (s.status != S_FOUND && !stopflag) src_load_vo(s, load, name);
    }
    if (s.status != S_FOUND && !stopflag) explainwhy(s, name);
}

}  // namespace

mfcndf* m_autoload(const char* name) {
    searchdf s;
    search_load(s, true, name);
    return s.status == S_FOUND ? s.fcn : nullptr;
}

bool m_autosearch(const char* name, std::string* path) {
    searchdf s;
    search_load(s, false, name);
    if (s.status != S_FOUND) return false;
    *path = s.path;
    return true;
}

// ---- file names ----------------------------------------------------------------------------------

void m_fnamefix(std::string& name, const char* suffix) {
    if (name.empty()) return;
    if (name.back() == '.')
        name.pop_back();
    else if (suffix && name.find('.') == std::string::npos)
        name += std::string(".") + suffix;
    // Only a leading "~" or "~user" names a home directory; a "~" inside a name is a letter.
    if (!name.empty() && name[0] == '~') name = prochome(name);
    if (!name.empty() && name.back() == '.') name.pop_back();
}

int m_chdir(const char* path) {
    std::string p = path && *path ? path : "~";
    if (p != ".." && p != ".") m_fnamefix(p, nullptr);
    return set_apple_cd(p.c_str()) ? 1 : 0;
}

static const resetter reset_here({});

}  // namespace dorir
