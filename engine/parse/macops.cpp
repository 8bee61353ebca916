// The work of the programmer's macro commands (macops.h).
#include "engine/parse/macops.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/textout.h"
#include "engine/data/dm.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// The stored names of the globals and the current level's locals.
std::vector<std::string> allmacros() {
    // The names are copied and the store walk is finished before the caller sees them, so macros
    // can be erased while looping over the result.
    std::vector<std::string> out;
    char name[40];
    for (dmkind k : {static_cast<dmkind>(DM_GLOBAL), static_cast<dmkind>(typelmac)})
        for (void* p = dmnext(nullptr, name, k, nullptr); p; p = dmnext(p, name, k, nullptr)) out.emplace_back(name);
    return out;
}

static bool sparedsystem(const std::string& n) {
    // Whole names, consulted only for the exact pattern S_*; a longer prefix such as S_O* does
    // erase S_OS.
    static const char* const spared[] = {"S_ADO",   "S_FLAVOR", "S_OS",     "S_OSDTL",    "S_MACH",    "S_level",  "S_MODE",
                                         "S_QBN",   "S_SHELL",  "S_XSHELL", "S_XSHELL2",  "S_CONSOLE", "S_DorirWX"};
    for (const char* s : spared)
        if (n == s) return true;
    return false;
}

void macdrop_names(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "_all") {
            for (const std::string& n : allmacros())
                if (n.compare(0, 2, "S_") != 0) macerase(n.c_str());
        } else if (a.back() == '*') {
            // A lone * leaves an empty prefix, which matches every name, those beginning S_
            // included.
            std::string pfx = a.substr(0, a.size() - 1);
            for (const std::string& n : allmacros())
                if (n.compare(0, pfx.size(), pfx) == 0 && !(pfx == "S_" && sparedsystem(n))) macerase(n.c_str());
        } else {
            macerase(a.c_str());
        }
    }
}

// Removes local 1 and renames 2 to 1, 3 to 2, ... up to the first number that is undefined.
void macshiftu() {
    // Erased first so the name is free when _2 is renamed to it. With _1, _2 and _4 defined, _2
    // becomes _1, _3 is not found and _4 stays.
    macerase("_1");
    char name[24];
    for (int k = 2;; k++) {
        std::snprintf(name, sizeof name, "_%d", k);
        void* p = dmfind(name, typelmac, nullptr);
        if (!p) return;
        std::snprintf(name, sizeof name, "_%d", k - 1);
        dmrename(p, name);
    }
}

// The text of the parenthesised group at p (at "("): 0 with the inside and the rest, or 132.
static int matchgroup(const char* p, std::string* inside, std::string* rest) {
    int depth = 0;
    const char* q = p;
    while (*q) {
        // Quoted text is stepped over whole, so brackets inside it do not count.
        if (const char* r = pquoted(q); r != q) {
            q = r;
            continue;
        }
        if (*q == '(' || *q == '[') depth++;
        if (*q == ')' || *q == ']') {
            if (--depth == 0) {
                // Both bracket kinds share one depth, so (a] reaches zero here and is unbalanced.
                if (*q == ']') break;
                inside->assign(p + 1, q);
                *rest = q + 1;
                return 0;
            }
        }
        q++;
    }
    return RC_UNBALANCED;
}

int gettoken_split(const gettokdf& g, int quotes, int bind, std::span<char> src, std::span<char> tok) {
    const char* v = macptr(g.src);
    // The scan runs on this copy, so a target may also be the source. A longer value is cut to
    // fit, and an undefined source reads as empty.
    size_t n = v ? strnlen(v, src.size() - 1) : 0;
    if (n) std::memcpy(src.data(), v, n);
    src[n] = 0;
    settok(src.data());
    gettoklong(tok, g.parse, bind);
    const char* start = lwheretok();
    int rc = 0;
    if (g.match[0] && tok[0] == '(' && start) {
        std::string inside, rest;
        if (matchgroup(start, &inside, &rest)) {
            macerase(g.t1);
            if (g.qed[0]) qedsave(g.qed, '0');
            c_outlev = LEV_ERROR;
            spout21("parentheses unbalanced\n");
            return RC_UNBALANCED;
        }
        // The outer parentheses are dropped: (a (b) c) stores a (b) c. An empty group leaves t1
        // undefined, yet match still becomes "(".
        rc = macresave(g.t1, inside.c_str());
        if (!rc && g.t2[0]) rc = macresave(g.t2, rest.c_str());
        if (rc)
            macerase(g.match);
        else
            rc = macresave(g.match, "(");
        if (g.qed[0]) qedsave(g.qed, '0');
        return rc;
    }
    // No group was taken, so a match macro left by an earlier call must not survive.
    if (g.match[0]) macerase(g.match);
    const char* rest = wheretok();
    std::string restcopy = rest;
    if (tok[0] == '"') {
        // For empty text macresaveq still stores a pair of compound quotes, while macresave
        // removes t1.
        rc = quotes ? macresaveq(g.t1, tok.data() + 1) : macresave(g.t1, tok.data() + 1);
        if (g.qed[0]) qedsave(g.qed, '1');
    } else {
        rc = macresave(g.t1, tok.data());
        if (g.qed[0]) qedsave(g.qed, '0');
    }
    // An empty rest removes t2; if storing t1 failed, t2 keeps its old value.
    if (!rc && g.t2[0]) rc = macresave(g.t2, restcopy.c_str());
    return rc;
}

}  // namespace dorir
