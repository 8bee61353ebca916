// The built-in member programs of the graph classes "style" and "grid". A style object takes
// its attribute values from the style objects of the current graph scheme (the object named by
// set curscm): the scheme holds, for each style class, the style names known (_styles) and the
// style objects read so far (_refs). The class-language side (the programs _populate_stylenames,
// _read_style, Restyle, _Set_Attrib and the scheme's style) is called, never supplied, here.
#include "engine/classes/clsstyle.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clsexpr.h"
#include "engine/classes/clshooks.h"
#include "engine/classes/clspath.h"
#include "engine/classes/clstype.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Gives the active object the attribute values of a named style in the current scheme. setstyle
// reads the name from the style option, setstyle_ic expands it, setstyle_wrk prepares the scheme's
// name and reference arrays, and setstyle_remake turns the name into a position for us_restyle_ic,
// which copies attribute by attribute through us_reset_attrib_ic. Positions count from 0 in the
// arrays but from 1 in styledex and in the arguments of class programs; snm maps a styledex back
// to its name. The steps share the active object, the token stream and the pending class return
// value, so their order matters.
static const resetter reset_here({});

constexpr int NOTFOUND = -2;  // setstyle_wrk: the named style is not known

// Runs member program name of k with args as its argument line.
static int runwith(const char* name, clskey k, const std::string& args) {
    // The guard covers the caller's token stream, which settok replaces with the argument line.
    tokguard ts;
    settok(args.c_str());
    int rc = cls_run_memberpgm(name, k);
    return rc;
}

// Writes a note at output level 4 as one paragraph of the given pieces.
static void note(std::initializer_list<std::string> pieces) {
    keep lev(c_outlev, u8{LEV_INPUT});
    std::string text = "{p 0 4}\n";
    for (const std::string& p : pieces) text += p + "\n";
    text += "{p_end}\n";
    spoutkdm(text.c_str());
}

static std::string activeclass() { return classnameof(active_class_key); }

// The current scheme object, or nullkey.
static clskey scheme() {
    const char* text = clshooks.curscm ? clshooks.curscm() : "";
    if (!text || !*text) return nullkey;
    clskey k;
    // The scheme text is tried as a key reference first and then as an object name; a key found
    // the first way is followed through references to the object itself.
    if (ref_to_key(&k, text) == 0) {
        cls_ptr_drill(&k, nullptr, nullptr, nullptr);
        return k;
    }
    return cls_keyofnm(text);
}

// Follows references down to the value. Code that must repoint the reference itself, as
// us_reset_attrib_ic does, calls cls_keyofnm_inclass directly instead.
static clskey member(clskey obj, const char* name) {
    clskey k = cls_keyofnm_inclass(obj, name);
    cls_ptr_drill(&k, nullptr, nullptr, nullptr);
    return k;
}

static int setstyle_msg(const std::string& cls) {
    note({"{txt}(note:  could not create style for class " + cls + " in the current scheme)"});
    return 0;
}

static void us_restyle_msg(int n, const std::string& cls) {
    note({"{txt}(note:  _restyle could not find style indexed ", std::to_string(n), " in the current scheme for class",
          cls, ")"});
}

static void us_reset_attrib_msg() {
    keep lev(c_outlev, u8{LEV_INPUT});
    spout21("(note:  in style._restyle source class not specified or found.)\n");
}

// ---- _unabbrev, snm and _shift_at -----------------------------------------------------------------

int us_unabbrev() {
    const char* p = wheretok();
    while (*p == ' ') p++;
    // The rest of the line is copied before settok empties the stream, then returned as it stands
    // apart from its leading blanks.
    const std::string text = p;
    settok("");
    clsrtn_clear();
    return clsrtn_post_s(text.c_str(), text.c_str() + text.size()) ? 950 : 0;
}

int snm() {
    clsrtn_clear();
    const std::string c = activeclass();
    clskey dex = member(active_class_key, "styledex");
    clskey styles = cls_keyofnm("__STYLES");
    if (!dex || nodetype(dex) != CLS_DOUBLE || !styles || c.empty()) return 0;
    clskey own = member(styles, c.c_str());
    if (!arrayof(own)) return 0;
    double d = cls_get_num(dex);
    if (ismissing(d)) return 0;
    i64 n = static_cast<i64>(std::trunc(d));
    clskey list = own;
    // With cls_arr_nels giving 2, styledex 1 to 3 is read from the class's own list as elements 0
    // to 2, while 4 falls through to the scheme's _styles list.
    if (n > cls_arr_nels(own) + 1) {
        clskey s = scheme();
        if (!s) return 0;
        list = member(member(s, c.c_str()), "_styles");
        if (!arrayof(list)) return 0;
    }
    const char* name = cls_get_str(cls_arr_key(list, n - 1));
    if (!name) return 0;
    const std::string text = name;
    return clsrtn_post_s(text.c_str(), text.c_str() + text.size()) ? 4050 : 0;
}

// Raises by one each bound at or above value, as when a row or column is inserted there. With
// value 3, a range of 2 to 4 becomes 2 to 5, and 3 to 4 becomes 4 to 5. Missing bounds stay
// missing.
int us_shift_at_ic(const char* path, const char* suffix, double value) {
    clskey obj = cls_keyofnm_lscope(path);
    if (!obj || nodetype(obj) != CLS_CLASS || std::strlen(suffix) > 30) return 0;
    for (const char* which : {"min", "max"}) {
        const std::string name = std::string(which) + suffix;
        clskey m = member(obj, name.c_str());
        if (!m || nodetype(m) != CLS_DOUBLE) continue;
        double x = cls_get_num(m);
        if (!ismissing(x) && x >= value) cls_set_num(m, x + 1);
    }
    return 0;
}

int us_shift_at() {
    std::string path = gettok(prseclsvar);
    std::string suffix = gettok(prseclsvar);
    std::string num = gettok(prseclsvar);
    double v;
    // Exactly three tokens are accepted: path, suffix and a number; a fourth is a syntax error.
    if (path.empty() || path.size() > 503 || suffix.empty() || suffix.size() > 32 || num.empty() ||
        cnvstoz(num.c_str(), &v, 1) || *gettok(prseclsvar))
        return error(RC_SYNTAX);
    while (!path.empty() && path[0] == '.') path.erase(0, 1);
    return us_shift_at_ic(path.c_str(), suffix.c_str(), v);
}

// ---- copying a scheme style into the active object ----------------------------------------------------

int us_reset_attrib_ic(clskey obj, const char* attrib) {
    if (!obj) {
        us_reset_attrib_msg();
        return 0;
    }
    // These two describe the receiving object, not the style. Copying styledex would overwrite the
    // number us_restyle_ic has just stored.
    if (std::strcmp(attrib, "styledex") == 0 || std::strcmp(attrib, "from_scheme") == 0) return 0;
    clskey v = member(obj, attrib);
    if (!v) return error2part(attrib, 4012, 0);
    clskey here = cls_keyofnm_inclass(active_class_key, attrib);
    // The lookup of here leaves the array and position of an instance member in these globals.
    // They are saved at once because later lookups may overwrite them.
    const clskey container = reference_key;
    const int pos = reference_dex;
    int rc;
    if (!here) {
        rc = cls_add_dynamic_attrib(active_class_key, v, attrib, 0);
    } else if (nodetype(here) == CLS_KEY) {
        // The new value is counted before the old one is released, so it survives even when both
        // are the same node. The object then shares the scheme's value rather than owning a copy.
        cls_incref(v);
        clskey old;
        std::memcpy(&old, nodedata(here), sizeof old);
        std::memcpy(nodedata(here), &v, sizeof v);
        rc = cls_unlink(old);
    } else {
        // The slot holds a value directly, with no reference node to repoint, so the array element
        // itself is replaced; without a known array position the result is 4028.
        rc = arrayof(container) && pos >= 0 ? cls_add_to_array(container, pos, v) : 4028;
    }
    if (rc) return error(rc);
    if (std::strlen(attrib) <= CLS_NAMELEN) {
        // For an attribute named color this looks for color_hasset; a value that is neither zero
        // nor missing makes the object's _Set_Attrib program run with color as its argument, after
        // the new value is in place.
        clskey has = member(active_class_key, (std::string(attrib) + "_hasset").c_str());
        if (has && nodetype(has) == CLS_DOUBLE) {
            double x = cls_get_num(has);
            if (!ismissing(x) && x != 0) {
                int r = runwith("_Set_Attrib", active_class_key, attrib);
                return r < 0 ? 0 : r;
            }
        }
    }
    return 0;
}

int us_reset_attrib() {
    std::string path = gettok(prseclsvar);
    while (!path.empty() && path[0] == '.') path.erase(0, 1);
    if (path.empty()) {
        us_reset_attrib_msg();
        return 0;
    }
    clskey obj = cls_keyofnm_lscope(path.c_str());
    std::string attrib = gettok(prseclsvar);
    return us_reset_attrib_ic(obj, attrib.c_str());
}

// Takes a number counted from 1, so n = 3 uses element 2 of _refs. A style that cannot be found
// gives a note and returns 0, leaving the object unchanged.
int us_restyle_ic(int n) {
    const std::string c = activeclass();
    clskey s = scheme();
    clskey refs = s && !c.empty() ? member(member(s, c.c_str()), "_refs") : nullkey;
    clskey style = arrayof(refs) && n >= 1 ? cls_arr_key(refs, n - 1) : nullkey;
    cls_ptr_drill(&style, nullptr, nullptr, nullptr);
    if (!style) {
        us_restyle_msg(n, c);
        return 0;
    }
    if (clskey dex = member(active_class_key, "styledex"); dex && nodetype(dex) == CLS_DOUBLE)
        cls_set_num(dex, n);
    else
        cls_declare_num(active_class_key, "styledex", n);
    // The attributes the style sets: its dynamic members (each element names one, by the name
    // of its reference, or by its text).
    clskey dyn = member(style, "dynamicmv");
    clsarraydf* a = arrayof(dyn);
    for (i64 i = 0; a && i <= a->highest; i++) {
        clskey el = *cls_array_valuekey(dyn, i);
        std::string name;
        if (el && nodetype(el) == CLS_KEY && nodenamed(el))
            name = nodenm(el);
        else if (const char* t = cls_get_str(el))
            name = t;
        if (name.empty()) continue;
        // The first error stops the loop; attributes copied before it and the new styledex stay.
        if (int rc = us_reset_attrib_ic(style, name.c_str())) return rc;
        // The array is fetched again because the call above may have run a class program that
        // changed or moved it.
        a = arrayof(dyn);
    }
    return 0;
}

int us_restyle() {
    std::string t = gettok(prseclsvar);
    int n;
    if (t.empty() || cnvstoi(t.c_str(), &n)) return error(RC_SYNTAX);
    return us_restyle_ic(n);
}

// The member arr of obj as an array, declared empty when absent; nullkey when it cannot be.
static clskey ensurearray(clskey obj, const char* arr) {
    clskey k = member(obj, arr);
    if (arrayof(k)) return k;
    // A member that exists but is not an array is left alone and reported as nullkey; a new array
    // is declared just when the name is free.
    if (k || cls_declare_array(obj, arr)) return nullkey;
    return member(obj, arr);
}

static int setstyle_remake(const std::string& name, clskey styles, clskey refs) {
    const std::string c = activeclass();
    int i = -1;
    // The class's own list in __STYLES comes before the scheme's list, the same order in which snm
    // reads them back.
    if (clskey all = cls_keyofnm("__STYLES"))
        if (clskey own = member(all, c.c_str()); arrayof(own)) i = cls_arrindexof(own, name.c_str());
    if (i < 0) i = cls_arrindexof(styles, name.c_str());
    if (i < 0) {
        // A name in neither list may still be the path of a style object, which the class program
        // Restyle then handles.
        clskey obj = cls_keyofnm_lscope(name.c_str());
        if (obj && cls_isofclass(obj, "style")) {
            int rc = runwith("Restyle", active_class_key, name);
            return rc < 0 ? 0 : rc;
        }
        note({"{txt}(note:  named style", name, " not found in class", c, ",  default attributes used"});
        return NOTFOUND;
    }
    clskey have = cls_arr_key(refs, i);
    cls_ptr_drill(&have, nullptr, nullptr, nullptr);
    // An empty _refs element means the style has not been read yet. _read_style gets the name and
    // the number counted from 1, so index 2 is passed as 3.
    if (!have) {
        int rc = runwith("_read_style", active_class_key, name + " " + std::to_string(i + 1));
        if (rc > 0) return rc;
    }
    return us_restyle_ic(i + 1);
}

static int setstyle_wrk(std::string name) {
    const std::string c = activeclass();
    if (c.empty()) return 0;
    std::string q = c;
    // A non-empty proxy replaces the class name in the question put to the scheme's style program
    // below; the name lists stay under the real class name.
    if (clskey proxy = member(active_class_key, "proxy"))
        if (const char* t = cls_get_str(proxy); t && *t) q = t;
    clskey s = scheme();
    if (!s) return setstyle_msg(c);
    clskey sc = member(s, c.c_str());
    if (!sc) {
        clskey made;
        if (cls_declare_class(s, c.c_str(), "null", &made)) return setstyle_msg(c);
        sc = member(s, c.c_str());
    }
    clskey styles = ensurearray(sc, "_styles");
    clskey refs = ensurearray(sc, "_refs");
    if (!styles || !refs) return setstyle_msg(c);
    if (cls_arr_nels(styles) < 0) {
        int rc = runwith("_populate_stylenames", active_class_key, "");
        if (rc > 0) return rc;
    }
    // Matches "scheme" alone or followed by a blank, so "scheme title" is resolved by the scheme
    // while "schemes" is looked up as an ordinary style name.
    if (name.compare(0, 6, "scheme") == 0 && (name.size() == 6 || name[6] == ' ')) {
        rclear();
        clsrtn_clear();
        int rc = runwith("style", s, q + " " + name);
        // An answer counts just when the program succeeded and left a string; it is copied before
        // the pending value is cleared.
        std::string got = rc == 0 && dorir_clsrtn == CLSRTN_STR ? clsrtn_str() : "";
        clsrtn_clear();
        if (got.empty()) return NOTFOUND;
        name = got;
    }
    return setstyle_remake(name, styles, refs);
}

static int setstyle_ic(const std::string& given) {
    std::string name;
    {
        const std::string ref = "_unabbrev " + given;
        const char* v = cls_xpand(ref.c_str());
        // The expansion is copied into name before clsrtn_clear drops the pending return value.
        name = v ? v : "";
    }
    clsrtn_clear();
    size_t b = name.find_first_not_of(' ');
    name = b == std::string::npos ? std::string() : name.substr(b);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return 0;
    int rc = setstyle_wrk(name);
    // An unknown name is tried once more as plain "scheme", the scheme's default for the class.
    // Whatever the outcome, the function returns 0.
    if (rc == NOTFOUND && name != "scheme") rc = setstyle_wrk("scheme");
    return 0;
}

int setstyle() {
    vable = ABLE_NOTALLOWED;
    ifable = ABLE_NOTALLOWED;
    oable = ABLE_NOTALLOWED;
    opable = ABLE_OPTIONAL;
    if (int rc = parse()) return rc;
    char arg[512];
    findargasis("style", 5, arg, sizeof arg);
    if (int rc = chkopt()) return rc;
    std::string name = arg;
    if (name.size() > 503) return error(RC_SYNTAX);
    if (name.find_first_not_of(' ') == std::string::npos) return 0;
    return setstyle_ic(name);
}

// ---- the lookup of the built-ins ---------------------------------------------------------------------------

clsintfn cls_style(const char* name) {
    if (std::strcmp(name, "new") == 0) return kv_new;
    if (std::strcmp(name, "setting") == 0 || std::strcmp(name, "snm") == 0 || std::strcmp(name, "stylename") == 0)
        return snm;
    if (std::strcmp(name, "setstyle") == 0) return setstyle;
    if (std::strcmp(name, "_reset_attrib") == 0) return us_reset_attrib;
    if (std::strcmp(name, "_restyle") == 0) return us_restyle;
    if (std::strcmp(name, "_unabbrev") == 0) return us_unabbrev;
    return nullptr;
}

clsintfn cls_grid(const char* name) { return std::strcmp(name, "_shift_at") == 0 ? us_shift_at : nullptr; }

}  // namespace dorir
