// The built-ins over externals, the named global matrices of Vuro: crexternal, findexternal
// (which also finds functions by a name ending in "()"), rmexternal, direxternal,
// nameexternal and valofexternal. Each takes one argument; a name must be one valid name
// (3300 otherwise), and a name or function that is not there is no error.
#include <cstring>
#include <string>

#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/data/checks.h"
#include "engine/expr/matchfcn.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vlibpath.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/ops/opstr.h"

namespace dorir {

namespace {

// The text of the name argument on top of the stack (a string 1 x 1, array or view), up to
// its first NUL.
std::string nametext() {
    char buf[VW_SBUF];
    const char* bytes;
    i64 n;
    op_eltext(*m_stak, 0, buf, &bytes, &n);
    return std::string(bytes, strnlen(bytes, static_cast<size_t>(n)));
}

// The checks of crexternal, findexternal and rmexternal; then the name, which must be valid.
bool namearg(std::string* name) {
    if (!bi_check(*m_stak, {B_MAT, B_STRING, B_SCALAR})) return false;
    *name = nametext();
    return chksinglename(name->c_str(), 0) == 0 || bi_fail(3300);
}

// Replaces the argument with a 1 x 1 pointer to target (null for none).
void closepointer(mmatdf* target) {
    mmatdf* r = m_mkmat(m_tname, MT_POINTER, 1, 1);
    if (!r) return;
    pelreplace(m_ptr(r), 0, target);
    bi_close(1, r);
}

void bicrexternal(int, int) {
    m_xeqerrid = "crexternal()";
    std::string name;
    if (!namearg(&name)) return;
    mmatdf* made = nullptr;
    if (!findglobalmat(name.c_str())) {
        made = m_mkglobalmat(name.c_str(), MT_REAL, 0, 0);
        if (!made) return;
    }
    closepointer(made);
}

void bifindexternal(int, int) {
    m_xeqerrid = "findexternal()";
    if (!bi_check(*m_stak, {B_MAT, B_STRING, B_SCALAR})) return;
    std::string name = nametext();
    const size_t n = name.size();
    const bool fcn = n >= 3 && n <= 34 && name.compare(n - 2, 2, "()") == 0;
    if (fcn) name.resize(n - 2);
    if (chksinglename(name.c_str(), 0) != 0) return static_cast<void>(bi_fail(3300));
    // Functions are found among those loaded (the running ado-file's private ones first),
    // else loaded from the library path.
    mmatdf* found = nullptr;
    if (!fcn) {
        found = findglobalmat(name.c_str());
    } else {
        found = vo_findfcn(name.c_str(), sys_pgmclass);
        if (!found) found = m_autoload(name.c_str());
    }
    closepointer(found);
}

void birmexternal(int, int) {
    m_xeqerrid = "rmexternal()";
    std::string name;
    if (!namearg(&name)) return;
    m_rmglobalmat(name.c_str());
    bi_closevoid(1);
}

void bidirexternal(int, int) {
    m_xeqerrid = "direxternal()";
    if (!bi_check(*m_stak, {B_MAT, B_ARRAY, B_STRING, B_SCALAR})) return;
    const std::string pattern = nametext();
    const auto matches = [&](const mmatdf* m) {
        return m_isglobal(m) && matchfcn(m->name, static_cast<int>(std::strlen(m->name)), pattern.c_str(),
                                         static_cast<int>(pattern.size()));
    };
    int count = 0;
    for (mmatdf* m = vo_nextmat(nullptr); m; m = vo_nextmat(m)) count += matches(m);
    mmatdf* r = m_mkmat(m_tname, MT_STRING, count, 1);
    if (!r) return;
    int row = 0;
    for (mmatdf* m = vo_nextmat(nullptr); m && row < count; m = vo_nextmat(m)) {
        if (!matches(m)) continue;
        if (selreplace(m_str(r), row++, m->name, static_cast<i64>(std::strlen(m->name)))) {
            vo_freemat(r);
            return;
        }
    }
    bi_close(1, r);
}

void binameexternal(int, int) {
    m_xeqerrid = "nameexternal()";
    const mmatdf* p = *m_stak;
    if (!bi_check(p, {B_MAT, B_POINTER, B_SCALAR})) return;
    std::string name;
    if (const mmatdf* target = m_ptr(p)[0]; target && target->name[0]) {
        name = target->name;
        if (vo_isfcn(target)) name += "()";
    }
    bi_closestr(1, name.data(), static_cast<long>(name.size()));
}

// valofexternal(name): a copy of the external, or void when there is none.
void biconof(int, int) {
    m_xeqerrid = "valofexternal()";
    if (!bi_check(*m_stak, {B_MAT, B_SCALAR, B_STRING})) return;
    const std::string name = nametext();
    if (chksinglename(name.c_str(), 0) != 0) return static_cast<void>(bi_fail(3300));
    const mmatdf* ext = findglobalmat(name.c_str());
    if (!ext) return bi_closevoid(1);
    if (mmatdf* copy = m_dupmat(ext)) bi_close(1, copy);
}

const bool installed = [] {
    bi_install("crexternal", bicrexternal);
    bi_install("findexternal", bifindexternal);
    bi_install("rmexternal", birmexternal);
    bi_install("direxternal", bidirexternal);
    bi_install("nameexternal", binameexternal);
    bi_install("valofexternal", biconof);
    return true;
}();

}  // namespace

static const resetter reset_here({});

}  // namespace dorir
