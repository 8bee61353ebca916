// Structure definitions at compile time: "struct name { declarations }" compiles into a function
// object whose cols is -1 and whose code describes the members (layout in vmstruct.cpp, which
// builds the values); the expression compiler resolves a member name against the definition.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/base/version.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/cc.h"
#include "vuro/compiler/vlibpath.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"

namespace dorir {

// struct name, then the end of the line or "{".
bool isstructdef() {
    if (m_token != RW_STRUCT || m_nexttok() != TK_NAME) return false;
    const int c = m_nextnexttok();
    return c == TK_EOL || c == '{';
}

// A string block: 2, the words of the text plus one, then the text; returns the text's index.
static int addstring(const char* text) {
    const int n = static_cast<int>(std::strlen(text)) + 1;
    mop_add(2);
    mop_add((n + 3) / 4 + 1);
    const int at = pc_now();
    mop_sto(text, n);
    return at;
}

// Writes the type chain of t; the positions of its structure blocks go to structblocks.
static void addtinfo(int t, std::vector<std::pair<int, int>>* structblocks) {
    const mtypdf& ty = mtyp(t);
    const int at = pc_now();
    mop_add(1);
    mop_add(ty.code);
    mop_add(ty.org);
    mop_add(ty.fcn);
    mop_add(-1);
    if (ty.code == ET_STRUCT) structblocks->emplace_back(at, t);
    if (ty.code == ET_POINTER && ty.target >= 0) {
        mop_add(pc_now() + 1);
        addtinfo(ty.target, structblocks);
    } else {
        mop_add(-1);
    }
}

static void compilestruct() {
    ccw->pgm.nwords = 0;
    const int m = nsyms();
    mop_add(1010);
    mop_add(vernum < 900 ? 900 : vernum);
    mop_add(V_opnoop139);
    mop_add(m);
    for (int j = 0; j < m; j++) {
        mop_add(0);
        mop_add(0);
        mop_add(0);
    }
    std::vector<std::vector<std::pair<int, int>>> blocks(static_cast<size_t>(m));
    for (int j = 0; j < m; j++) {
        mop_fix_paddr(5 + 3 * j, pc_now());
        addtinfo(sym(j).type, &blocks[static_cast<size_t>(j)]);
    }
    for (int j = 0; j < m; j++) {
        mop_fix_paddr(6 + 3 * j, addstring(sym(j).name));
        for (const auto& [at, t] : blocks[static_cast<size_t>(j)]) mop_fix_paddr(at + 4, addstring(mtyp_structname(t)));
    }
    mop_add(3);
}

// struct name { type name [, name ...] ... }
void cc_structdef() {
    m_gettok();
    m_tokenis(TK_NAME);
    const std::string name = m_tokstr;
    char taken[80];
    if (!fcnnameavbl(name.c_str(), sys_pgmclass, taken, sizeof taken)) cc_errorf("%s() already exists", taken);
    if (m_findbuiltin(name.c_str()) >= 0) cc_errorf("%s() is built-in", name.c_str());
    std::snprintf(ccw->pgm.name, sizeof ccw->pgm.name, "%s", name.c_str());
    ccw->pgm.restype = mtyp_add(ET_STRUCTDEF, OR_SCALAR, 1);
    m_gettok();
    m_nlokay();
    m_match('{');
    for (;;) {
        m_nlokay();
        if (m_token == '}') break;
        if (!cc_istype()) cc_error("type declaration required");
        const int type = match_type();
        for (;;) {
            m_tokenis(TK_NAME);
            const int k = kv_add(m_tokstr, SY_VAR, SC_LOCAL);
            sym(k).type = type;
            sym(k).declared = 1;
            sym(k).member = 1;
            m_gettok();
            if (m_token != ',') break;
            m_gettok();
            m_nlokay();
        }
        endofstmt();
    }
    m_gettok();
    compilestruct();
}

// The definition in memory, or else the one a library or an object file holds (loaded now).
mfcndf* ce_findstructfcn(const char* name) {
    mfcndf* f = vo_findfcn(name, sys_pgmclass);
    return f || stopflag ? f : m_autoload(name);
}

int ce_structlookup(const char* sname, const char* member, int* type) {
    mfcndf* def = ce_findstructfcn(sname);
    if (!def) cc_errorf("struct %s undefined", sname);
    if (def->cols != -1) cc_errorf("function %s() is not a struct", sname);
    const i32* code = static_cast<const i32*>(def->data);
    const int m = code[3];
    int j = 0;
    while (j < m && std::strcmp(reinterpret_cast<const char*>(code + code[6 + 3 * j]), member) != 0) j++;
    if (j == m) cc_errorf("%s not found -- struct %s contains no such member", member, sname);
    std::vector<int> chain;
    for (int b = code[5 + 3 * j]; b >= 0; b = code[b + 5]) chain.push_back(b);
    int t = -1;
    for (size_t k = chain.size(); k-- > 0;) {
        const i32* blk = code + chain[k];
        if (blk[1] == ET_STRUCT)
            t = mtyp_addstruct(reinterpret_cast<const char*>(code + blk[4]), blk[2], blk[3]);
        else if (blk[1] == ET_POINTER)
            t = mtyp_add_ptrtotidx(blk[2], blk[3], t >= 0 ? t : mtyp_add(ET_TRANS, OR_MATRIX, 0));
        else
            t = mtyp_add(blk[1], blk[2], blk[3]);
    }
    *type = t;
    return j;
}

}  // namespace dorir
