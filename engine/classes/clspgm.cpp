// Member programs: finding the program of a member name in a class and its superclasses
// (internal functions first, then the class's programs, loading the class file when they are
// not in memory), running it with its object active, and the pending return value of a class
// program (a number, a text kept as the named object "cret", or a counted key).
#include "engine/classes/clspgm.h"

#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/limits.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clshooks.h"
#include "engine/classes/clsstyle.h"
#include "engine/classes/clstype.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

u8 dorir_clsrtn = CLSRTN_NONE;
u8 macro_expanding = 0;
static double rtnnum = 0;         // the pending number (kind 1)
static clskey rtnkey = nullkey;   // the pending key (kind 3), counted once
static char rtntext[48];          // numbers as text for clsrtn_str

static const resetter reset_here({dorir_clsrtn, macro_expanding, rtnnum, rtnkey, rtntext});

constexpr int MAXSUPERDEPTH = 256;  // superclass levels a search goes through

void cls_numtext(char* dst, size_t size, double x) {
    char b[64];
    {
        keep dp(dorir_dpc, u8{0});
        safereforms(b, "%18.0g", x);
    }
    copyz(dst, size, skipblnk(b));
    trimblnk(dst);
}

// ---- the internal member functions ----------------------------------------------------------

int kv_new() {
    int rc = cls_run_memberpgm("setstyle", active_class_key);
    clsrtn_clear();
    return rc < 0 ? 0 : rc;
}

clsintfn cls_null(const char* member) { return std::strcmp(member, "new") == 0 ? kv_new : nullptr; }

clsintfn cls_intpgmfind(const char* member, const char* cls) {
    if (std::strcmp(cls, "grid") == 0) return cls_grid(member);
    if (std::strcmp(cls, "null") == 0) return cls_null(member);
    if (std::strcmp(cls, "style") == 0) return cls_style(member);
    return clshooks.internalmember ? clshooks.internalmember(member, cls) : nullptr;
}

// ---- searching and running ---------------------------------------------------------------------

static bool search(void** pgm, clsintfn* fn, const char* name, clskey t, int skip, int level) {
    if (level > MAXSUPERDEPTH) return false;
    clstypedf* tp = typeof_(t);
    if (!tp) return false;
    const std::string cname = nodenm(t);
    if (!skip) {
        if (clsintfn f = cls_intpgmfind(name, cname.c_str())) {
            *fn = f;
            copyz(sys_pgmclass, cname);
            return true;
        }
        if (clshooks.pgmfind) {
            int found = 0;
            void* p = clshooks.pgmfind(name, cname.c_str(), &found);
            // Removals do not load class files: a class whose programs are not in memory
            // then has no destructor to run.
            if (!p && !found && !cls_removing()) {
                cls_autoload(cname.c_str());
                p = clshooks.pgmfind(name, cname.c_str(), &found);
                tp = typeof_(t);
                if (!tp) return false;
            }
            if (p) {
                *pgm = p;
                copyz(sys_pgmclass, cname);
                return true;
            }
        }
    }
    clskey sa = tp->superarr;
    clsarraydf* a = arrayof(sa);
    for (i64 i = 0; a && i <= a->highest; i++) {
        if (search(pgm, fn, name, *cls_array_valuekey_fromptr(a, i), 0, level + 1)) return true;
        a = arrayof(sa);
    }
    return false;
}

bool cls_searchpgm(void** pgm, clsintfn* fn, const char* name, clskey t, int skip) {
    *pgm = nullptr;
    *fn = nullptr;
    return search(pgm, fn, name, t, skip, 0);
}

int parse_super(const char* name, const char** rest, std::string* cls) {
    *rest = name;
    if (std::strncmp(name, "Super", 5) != 0) return 0;
    if (name[5] == '.') {
        const char* p = name + 6;
        while (*p == ' ') p++;
        *rest = p;
        return 1;
    }
    if (name[5] == '(') {
        const char* close = std::strchr(name + 6, ')');
        if (!close) return 0;
        *cls = std::string(name + 6, close).substr(0, CLS_NAMELEN);
        *rest = close[1] ? close + 2 : close + 1;
        return 2;
    }
    return 0;
}

static clskey toptype(const char* name) {
    int type = CLS_CLASSTYPE;
    clskey k;
    cls_find_type_at_top(name, &type, nullptr, &k);
    return k;
}

int cls_run_memberpgm(const char* given, clskey k) {
    const char* name = given;
    std::string supercls;
    int sup = parse_super(given, &name, &supercls);
    clskey start = nullkey;
    if (sup == 1) {
        start = sys_pgmclass[0] ? toptype(sys_pgmclass) : nullkey;
        if (!start) start = classtypeof(k);
    } else if (sup == 2) {
        start = toptype(supercls.c_str());
        if (!start) return error2part(supercls.c_str(), 4013, 0);
    }
    clsactivekept was;
    if (int rc = cls_set_active(k)) return rc;
    if (!sup) start = active_clstype_key;
    char savedclass[sizeof sys_pgmclass];
    std::memcpy(savedclass, sys_pgmclass, sizeof savedclass);
    void* pgm;
    clsintfn fn;
    int rc = -1;
    const std::string lookup = name;
    if (cls_searchpgm(&pgm, &fn, lookup.c_str(), start, sup == 1)) {
        std::string savedconsole;
        if (macro_expanding) savedconsole = console;
        if (fn)
            rc = fn();
        else
            rc = clshooks.runpgm(lookup.c_str());
        if (macro_expanding) copyz(console, static_cast<size_t>(conslen), savedconsole);
    }
    std::memcpy(sys_pgmclass, savedclass, sizeof savedclass);
    return rc;
}

int cls_run_memberpgm_safe(const char* name, clskey k) {
    const std::string savedconsole = console;
    char savedtoken[TOKEN_MAX + 1];
    std::memcpy(savedtoken, token, sizeof savedtoken);
    tokguard ts;
    settok("");
    int rc = cls_run_memberpgm(name, k);
    copyz(console, static_cast<size_t>(conslen), savedconsole);
    ts.restore();
    std::memcpy(token, savedtoken, sizeof savedtoken);
    return rc;
}

// ---- return values ------------------------------------------------------------------------------

void clsrtn_clear() {
    if (dorir_clsrtn == CLSRTN_STR) dmzap(DM_CLSRET);
    if (dorir_clsrtn == CLSRTN_KEY) {
        clskey k = rtnkey;
        rtnkey = nullkey;
        dorir_clsrtn = CLSRTN_NONE;
        cls_unlink(k);
    }
    rtnkey = nullkey;
    dorir_clsrtn = CLSRTN_NONE;
}

void clsrtn_post_z(double x) {
    clsrtn_clear();
    rtnnum = x;
    dorir_clsrtn = CLSRTN_NUM;
}

int clsrtn_post_s(const char* start, const char* end) {
    if (dorir_clsrtn == CLSRTN_STR) {
        int len = 0;
        char* p = static_cast<char*>(dmfind("cret", DM_CLSRET, &len));
        if (p) {
            // Posting the pending text itself keeps it; any other overlap with it is refused.
            if (start == p && end - start == len) {
                p[len] = 0;
                return 0;
            }
            if (start < p + len + 1 && p < end) return 1;
        }
    }
    const std::string text(start, end);
    clsrtn_clear();
    void* p = dmadd("cret", DM_CLSRET, static_cast<int>(text.size()), text.size() + 1);
    if (!p) return 1;
    std::memcpy(p, text.c_str(), text.size() + 1);
    dorir_clsrtn = CLSRTN_STR;
    return 0;
}

void clsrtn_post_ckey(clskey k) {
    clsrtn_clear();
    if (k) cls_incref(k);
    rtnkey = k;
    dorir_clsrtn = CLSRTN_KEY;
}

double clsrtn_z() { return dorir_clsrtn == CLSRTN_NUM ? rtnnum : misval; }

clskey clsrtn_ckey() { return dorir_clsrtn == CLSRTN_KEY ? rtnkey : nullkey; }

const char* clsrtn_str() {
    switch (dorir_clsrtn) {
    case CLSRTN_STR: {
        const char* p = static_cast<const char*>(dmfind("cret", DM_CLSRET, nullptr));
        return p ? p : "";
    }
    case CLSRTN_NUM: cls_numtext(rtntext, sizeof rtntext, rtnnum); return rtntext;
    case CLSRTN_KEY: {
        clskey k = rtnkey;
        cls_ptr_drill(&k, nullptr, nullptr, nullptr);
        if (!k) return "";
        if (nodetype(k) == CLS_STRING) return static_cast<const char*>(nodedata(k));
        if (nodetype(k) == CLS_DOUBLE) {
            double v;
            std::memcpy(&v, nodedata(k), sizeof v);
            cls_numtext(rtntext, sizeof rtntext, v);
            return rtntext;
        }
        return "";
    }
    default: return "";
    }
}

}  // namespace dorir
