// Object paths: the walk below a node (members of instances and class types, subscripts,
// references followed), resolution from the top level and from the active object, direct key
// texts, and the lookup assignment uses. Lookups print nothing; callers report what failed.
#include "engine/classes/clspath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/reset.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clstype.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/rc.h"

namespace dorir {

clskey lref_arr_target_key = nullkey;
u8 lref_ended_subscript = 0;
int lookup_rc = 0;
clskey exposed_key = nullkey;

static const resetter reset_here({lref_arr_target_key, lref_ended_subscript, lookup_rc, exposed_key});

// ---- subscripts ------------------------------------------------------------------------------

// The position of the bracket that closes the one at open, or null.
static const char* closebracket(const char* open) {
    int level = 0;
    bool inq = false;
    for (const char* p = open; *p; p++) {
        if (*p == '"') inq = !inq;
        if (inq) continue;
        if (*p == '[') level++;
        if (*p == ']' && --level == 0) return p;
    }
    return nullptr;
}

// The value of a subscript's text: a plain number is read directly, anything else is compiled
// and evaluated as a numeric expression (the literal pools of a compile in progress kept).
static int subscriptvalue(const std::string& text, double* v) {
    const char* s = text.c_str();
    while (*s == ' ') s++;
    char* end = nullptr;
    if (*s && (std::isdigit(static_cast<unsigned char>(*s)) || *s == '-' || *s == '+')) {
        double d = std::strtod(s, &end);
        while (end && *end == ' ') end++;
        if (end && !*end && std::isfinite(d)) {
            *v = d;
            return 0;
        }
    }
    double lits[EXP_NLIT];
    char slits[EXP_SLITLEN];
    std::memcpy(lits, systak, sizeof lits);
    std::memcpy(slits, ssystak, sizeof slits);
    keep n1(nsystak), n2(nssystak);
    auto pgm = std::make_unique<exppgmdf>();
    tokguard ts;
    int rc;
    {
        keep lev(c_outlev, u8{LEV_INPUT});
        keep slev(s_outlev, std::max(s_outlev, u8{SHOW_INPUT}));
        rc = compexp_u(s, pgm.get(), EXP_NUMERIC);
        if (!rc) *v = xeq(pgm.get(), 1);
    }
    ts.restore();
    std::memcpy(systak, lits, sizeof lits);
    std::memcpy(ssystak, slits, sizeof slits);
    return rc;
}

int array_index(i64* pos, const char** cursor, int type) {
    *pos = CLS_NOPOS;
    if (**cursor != '[') return 0;
    if (type && type != CLS_ARRAY) return RC_CLSNOTARRAY;
    const char* close = closebracket(*cursor);
    if (!close) return RC_CLSARRAYREF;
    double v;
    if (int rc = subscriptvalue(std::string(*cursor + 1, close), &v)) return rc;
    if (ismissing(v) || !std::isfinite(v)) return RC_CLSARRAYREF;
    double p = std::trunc(v - 1);
    if (p < 0 || p > 2147483646.0) return RC_CLSARRAYREF;
    *pos = static_cast<i64>(p);
    *cursor = close;
    return 0;
}

// ---- walking below a node ------------------------------------------------------------------------

static bool superstart(const char* p) { return std::strncmp(p, "Super", 5) == 0 && (p[5] == '.' || p[5] == '('); }

void* find_below(const char* path, int* type, int* length, clskey* key, void* data, const char** remaining) {
    const char* text = path;
    clskey k = *key;
    int t = type ? *type : 0;
    if (k) t = nodetype(k);
    int len = k ? nodelen(k) : 0;
    void* d = data;
    i64 selected = -1;      // position chosen by the last subscript
    clskey chosen = nullkey;  // the element it holds
    auto fail = [&](const char* rest) -> void* {
        if (type) *type = 0;
        if (length) *length = 0;
        *key = nullkey;
        if (remaining) *remaining = rest;
        return nullptr;
    };
    lref_ended_subscript = 0;
    lref_arr_target_key = nullkey;
    lookup_rc = 0;
    while (*text) {
        if (superstart(text)) break;
        if (*text == '[') {
            lref_ended_subscript = 0;
            const char* cur = text;
            i64 pos;
            int rc = array_index(&pos, &cur, t);
            if (rc) {
                lookup_rc = rc;
                return fail(path + std::strlen(path));
            }
            reference_key = k;
            reference_dex = static_cast<int>(pos);
            chosen = *cls_array_valuekey(k, pos);
            selected = pos;
            text = cur;  // on the closing bracket
            if (!chosen) {
                const char* after = text + 1;
                while (*after == ' ') after++;
                if (!*after) {
                    lref_arr_target_key = k;
                    lref_ended_subscript = 1;
                }
                return fail(after);
            }
            lref_ended_subscript = 1;
        }
        // The next component, cut at "." or "[".
        const char* comp = text;
        const char* e = comp;
        while (*e && *e != '.' && *e != '[') e++;
        bool last = !*e;
        if (last) {
            while (*comp == ' ') comp++;
            if (!*comp) break;
        }
        std::string name(comp, e);
        clskey found = nullkey;
        if (name == "]" && t == CLS_ARRAY && selected >= 0) {
            found = chosen;
        } else if (t == CLS_CLASS) {
            found = *cls_find_name_in_class(name.c_str(), static_cast<clsinstdf*>(d));
            lref_ended_subscript = 0;
        } else if (t == CLS_CLASSTYPE) {
            found = *cls_find_name_in_classtype(name.c_str(), static_cast<clstypedf*>(d));
            lref_ended_subscript = 0;
        } else {
            lref_ended_subscript = 0;
        }
        selected = -1;
        if (!found) {
            if (last) {
                if (type) *type = t;
                if (length) *length = len;
                *key = k;
                if (remaining) *remaining = comp;
                return d;
            }
            return fail(path + std::strlen(path));
        }
        text = e;
        while (*text == '.') text++;
        k = found;
        d = cls_ptr_drill(&k, &t, &len, nullptr);
        if (!k) return fail(path + std::strlen(path));
    }
    if (type) *type = t;
    if (length) *length = len;
    *key = k;
    if (remaining) *remaining = text;
    return d;
}

// ---- from the top level -------------------------------------------------------------------------

void* cls_find_w_lastname(const char* path, int* type, int* length, clskey* key, const char** remaining) {
    *key = nullkey;
    lookup_rc = 0;
    lref_ended_subscript = 0;
    lref_arr_target_key = nullkey;
    if (remaining) *remaining = path + std::strlen(path);
    while (*path == '.') path++;
    const char* lastparen = std::strrchr(path, '(');
    if (lastparen && lastparen - path >= 5 && std::strncmp(lastparen - 5, "__key", 5) == 0 &&
        (lastparen - 5 == path || lastparen[-6] == '.')) {
        clskey k;
        const char* after;
        if (parse_keytext(lastparen - 5, &k, &after) == 0) {
            int t = 0, len = 0;
            void* d = cls_ptr_drill(&k, &t, &len, nullptr);
            while (*after == '.') after++;
            *key = k;
            if (!k) return nullptr;
            return find_below(after, type, length, key, d, remaining);
        }
    }
    const char* e = path;
    while (*e && *e != '.' && *e != '[') e++;
    std::string first(path, e);
    int t = 0, len = 0;
    clskey k;
    void* d = cls_find_type_at_top(first.c_str(), &t, &len, &k);
    if (!k) {
        if (type) *type = 0;
        if (length) *length = 0;
        if (remaining) *remaining = path + std::strlen(path);
        return nullptr;
    }
    d = cls_ptr_drill(&k, &t, &len, nullptr);
    if (!k) {
        if (type) *type = 0;
        return nullptr;
    }
    while (*e == '.') e++;
    *key = k;
    if (type) *type = t;
    return find_below(e, type, length, key, d, remaining);
}

void* cls_find_global(const char* path, int* type, clskey* key) {
    const char* rest = nullptr;
    void* d = cls_find_w_lastname(path, type, nullptr, key, &rest);
    if (d && rest && *rest) {
        *key = nullkey;
        if (type) *type = 0;
        return nullptr;
    }
    return d;
}

void* cls_find(const char* path, int* type, clskey* key) {
    *key = nullkey;
    lookup_rc = 0;
    if (cls_prse_global(&path)) return cls_find_global(path, type, key);
    if (active_class_key) {
        clskey k = active_class_key;
        int t = nodetype(k);
        const char* rest = nullptr;
        const char* p = path;
        while (*p == '.') p++;
        void* d = find_below(p, &t, nullptr, &k, nodedata(k), &rest);
        if (d && rest && !*rest) {
            if (type) *type = t;
            *key = k;
            return d;
        }
        if (lookup_rc || (!d && lref_arr_target_key)) return nullptr;
    }
    // Not below the active object: a top-level name.
    return cls_find_global(path, type, key);
}

bool cls_prse_global(const char** path) {
    bool global = false;
    for (;;) {
        while (**path == '.') (*path)++;
        if (std::strncmp(*path, "Global.", 7) != 0) return global;
        *path += 7;
        global = true;
    }
}

// Fills the results of an assignment lookup from the node reached.
static void* reffill(void* d, clskey k, int t, clskey* container, int* pos, clskey* key, int* type, clskey* clstype) {
    *container = reference_key;
    *pos = reference_dex;
    *key = k;
    *type = (lref_ended_subscript && (t == CLS_ARRAY || !k)) ? 0 : t;
    *clstype = t == CLS_CLASS ? instof(k)->clstype : nullkey;
    return d;
}

void* cls_findref(const char* path, clskey* container, int* pos, clskey* key, int* type, clskey* clstype, int global) {
    lref_arr_target_key = nullkey;
    reference_key = nullkey;
    reference_dex = -1;
    *container = nullkey;
    *pos = -1;
    *key = nullkey;
    *type = 0;
    *clstype = nullkey;
    int t = 0;
    clskey k = nullkey;
    void* d = global ? cls_find_global(path, &t, &k) : cls_find(path, &t, &k);
    if (!d && !global && !lookup_rc && !lref_arr_target_key) d = cls_find_global(path, &t, &k);
    if (d) return reffill(d, k, t, container, pos, key, type, clstype);
    if (lref_arr_target_key && lref_ended_subscript) {
        *container = lref_arr_target_key;
        *pos = reference_dex;
        *type = 0;
        return nodedata(lref_arr_target_key);
    }
    return nullptr;
}

void* cls_findref_unlink(const char* path, clskey* container, int* pos, clskey* key, int* type, clskey* clstype) {
    cls_prse_global(&path);
    void* d = cls_findref(path, container, pos, key, type, clstype, 1);
    *pos = -1;
    return d;
}

clskey cls_parsename(int* type) {
    exposed_key = nullkey;
    if (type) *type = 0;
    std::string word = gettok(prseclsvar);
    size_t dots = 0;
    while (dots < word.size() && word[dots] == '.') dots++;
    word.erase(0, dots);
    if (word.empty()) return nullkey;
    int t = 0;
    clskey k;
    if (!cls_find(word.c_str(), &t, &k)) return nullkey;
    if (type) *type = t;
    exposed_key = k;
    return k;
}

}  // namespace dorir
