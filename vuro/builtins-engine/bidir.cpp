// The directory built-ins: dir (a directory's entries of one kind matching a pattern),
// direxists, pwd, and _chdir, _mkdir and _rmdir, which return the engine's code (0 success,
// 170 a failed change, 693 a failed creation or removal) instead of stopping the program.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/rc.h"
#include "engine/base/reset.h"
#include "engine/expr/matchfcn.h"
#include "engine/files/kvcopy.h"
#include "engine/files/kvdir.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"
#include "vuro/builtins-engine/bifileframe.h"
#include "vuro/compiler/vlibpath.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"

namespace dorir {

namespace {

constexpr size_t DIR_MAX_TEXT = 498;  // bytes of a directory name
constexpr size_t DIR_MAXNAMES = 10000;  // names dir() returns at most

bool dirarg(const mmatdf* m) { return bi_check(m, {B_MAT, B_ARRAY, B_STRING, B_SCALAR}); }

std::string trimmed(std::string s, bool lead) {
    if (lead) s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The names of dir's entries of kind matching pattern (prefix: joined to dir).
std::vector<std::string> bidir_u(const std::string& dirname, const std::string& kindword, const std::string& pattern,
                                 bool prefix) {
    std::vector<std::string> names;
    if (dirname.size() > DIR_MAX_TEXT) return names;
    const std::string dir = dirname.empty() ? "." : dirname;
    const int kind = kindword == "files" ? 1 : kindword == "dirs" ? 2 : kindword == "other" ? 3 : 0;
    if (!kind) return names;
    const std::string pat = pattern.empty() ? "*" : pattern;
    kvdirdf it;
    if (kv_dir_open(&it, dir.c_str(), 0)) return names;
    std::string entry;
    while (names.size() < DIR_MAXNAMES && kv_dir_next(&it, kind, &entry) == 0) {
        if (!matchfcn(entry.c_str(), static_cast<int>(entry.size()), pat.c_str(), static_cast<int>(pat.size())))
            continue;
        names.push_back(prefix ? pathjoin(dir.c_str(), entry.c_str()) : entry);
    }
    kv_dir_close(&it);
    return names;
}

void bidir(int nargs, int) {
    m_xeqerrid = "dir()";
    for (int k = 0; k < 3; k++)
        if (!dirarg(bi_arg(nargs, k))) return;
    bool prefix = false;
    if (nargs == 4) {
        const mmatdf* p = bi_arg(nargs, 3);
        if (!bi_check(p, {B_MAT, B_REAL, B_SCALAR})) return;
        prefix = bi_scalar(p) != 0;
    }
    std::vector<std::string> names;
    try {
        names = bidir_u(bi_ctext(bi_arg(nargs, 0)), bi_ctext(bi_arg(nargs, 1)), bi_ctext(bi_arg(nargs, 2)), prefix);
    } catch (const std::bad_alloc&) {
        return static_cast<void>(bi_fail(3900));
    }
    mmatdf* r = m_mkmat(m_tname, MT_STRING, static_cast<int>(names.size()), 1);
    if (!r) return;
    for (size_t k = 0; k < names.size(); k++) {
        if (selreplace(m_str(r), static_cast<i64>(k), names[k].data(), static_cast<i64>(names[k].size()))) {
            vo_freemat(r);
            return;
        }
    }
    bi_close(nargs, r);
}

void bidirexists(int nargs, int) {
    m_xeqerrid = "direxists()";
    const mmatdf* a = bi_arg(nargs, 0);
    if (!dirarg(a)) return;
    const std::string d = bi_ctext(a);
    bool yes = false;
    if (d.size() <= DIR_MAX_TEXT) {
        kvdirdf it;
        yes = kv_dir_open(&it, d.c_str(), 0) == 0;
        kv_dir_close(&it);
    }
    if (!yes && bi_break()) return;
    bi_closedbl(nargs, yes ? 1 : 0);
}

void bipwd(int nargs, int) {
    m_xeqerrid = "pwd()";
    std::string cd = kv_getcd();
    if (cd.size() > DIR_MAX_TEXT) cd.resize(DIR_MAX_TEXT);
    if (bi_break()) return;
    bi_closestr(nargs, cd.data(), static_cast<long>(cd.size()));
}

void bichdir(int nargs, int) {
    m_xeqerrid = "_chdir()";
    const mmatdf* a = bi_arg(nargs, 0);
    if (!dirarg(a)) return;
    const std::string d = trimmed(bi_ctext(a), true);
    int rc = RC_CHDIR;
    if (d.size() <= DIR_MAX_TEXT && m_chdir(d.c_str()) == 0) {
        rc = 0;
        if (bi_break()) return;
    }
    bi_closedbl(nargs, rc);
}

void bi_mkdir(int nargs, int) {
    m_xeqerrid = "_mkdir()";
    bool pub = false;
    if (nargs == 2) {
        const mmatdf* p = bi_arg(nargs, 1);
        if (!bi_check(p, {B_MAT, B_REAL, B_SCALAR})) return;
        pub = bi_scalar(p) != 0;
    }
    const mmatdf* a = bi_arg(nargs, 0);
    if (!dirarg(a)) return;
    const std::string d = trimmed(bi_ctext(a), true);
    int rc = RC_WRITEERR;
    if (d.size() <= DIR_MAX_TEXT && kv_mkdir(prochome(d).c_str(), pub ? 1 : 0) == 0) {
        rc = 0;
        if (bi_break()) return;
    }
    bi_closedbl(nargs, rc);
}

void bi_rmdir(int nargs, int) {
    m_xeqerrid = "_rmdir()";
    const mmatdf* a = bi_arg(nargs, 0);
    if (!dirarg(a)) return;
    std::string d = bi_ctext(a);
    int rc = RC_WRITEERR;
    if (d.size() <= DIR_MAX_TEXT) {
        m_fnamefix(d, nullptr);
        if (!d.empty() && kv_rmdir(d.c_str()) == 0) {
            rc = 0;
            if (bi_break()) return;
        }
    }
    bi_closedbl(nargs, rc);
}

}  // namespace

static const resetter reset_here({});

void install_bidir() {
    bi_install("dir", bidir);
    bi_install("direxists", bidirexists);
    bi_install("pwd", bipwd);
    bi_install("_chdir", bichdir);
    bi_install("_mkdir", bi_mkdir);
    bi_install("_rmdir", bi_rmdir);
}

}  // namespace dorir
