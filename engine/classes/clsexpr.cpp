// Class expressions: evaluating a path with a member name and its arguments (local scope first,
// then the top level, then a class named by the path), the creators, the built-in members,
// the expansion of `.path' macros and the class functions of the expression evaluator.
#include "engine/classes/clsexpr.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/limits.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clsdecl.h"
#include "engine/classes/clspath.h"
#include "engine/classes/clspgm.h"
#include "engine/classes/clstype.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Evaluates a path with a member word and arguments into one clsvaldf. cls_runcmd resolves the
// path in the active object, at top level and then as a class name, and hands the text the lookup
// left over to cls_runpgm, which tries built-ins, creators and last the object's own programs.
// There -1 means nothing applied and the search goes on; 0 or a positive code ends it. Built-ins
// read arguments from the tokenizer and the last container from the two variables below, so both
// are set beforehand. The expansion and expression functions wrap this evaluation and convert its
// result.
clskey runcmd_container = nullkey;
int runcmd_dex = -1;
static int cls_rc = 0;            // code of the last macro expansion of a class reference
static std::string xpandtext;     // what cls_xpand returns

static const resetter reset_here({runcmd_container, runcmd_dex, cls_rc, xpandtext});

// The state set here means "no result": cls_xpand turns it into empty text, because there is no
// key, no text, and the missing number did not come from a node.
void clsval_init(clsvaldf* v) {
    v->num = misval;
    v->istext = false;
    v->fromnode = false;
    v->text.clear();
    v->key = nullkey;
}

static void settext(clsvaldf* v, const std::string& s) {
    v->istext = true;
    v->text = s;
}

// Leaves istext alone, so it counts on clsval_init having run on v; after a settext the text would
// still win over the number.
static void setnum(clsvaldf* v, double x) { v->num = x; }

// Restores the output levels and the tokenizer on leaving a quiet evaluation.
struct quiet {
    keep<u8> lev{c_outlev, u8{LEV_INPUT}};
    // The second level is only ever raised: a level already above SHOW_INPUT stays as it is, so
    // nested quiet evaluations do not lower it.
    keep<u8> slev{s_outlev, std::max(s_outlev, u8{SHOW_INPUT})};
};

using tokensaved = tokguard;

// ---- creators --------------------------------------------------------------------------------------

int make_create(const std::string& w) {
    // An empty word is a creator too: a bare path outside macro expansion therefore gives a copy
    // of the node, not the node itself.
    if (w.empty() || w == "copy") return CR_COPY;
    if (w == "_clone1") return CR_CLONE1;
    if (w == "_clone") return CR_CLONE;
    if (w == "ref") return CR_REF;
    if (w == "new") return CR_NEW;
    return CR_NONE;
}

// Sets out to the node the creator yields, or to nullkey when k is null. A class type stands for
// its prototype with the creators other than new, so copying or cloning a class copies the
// prototype object.
int create_object(clskey* out, int creator, clskey k, int) {
    *out = nullkey;
    if (!k) return RC_CLSKEYNOTFOUND;
    clskey obj = k;
    if (nodetype(k) == CLS_CLASSTYPE && creator != CR_NEW) obj = typeof_(k)->prototype;
    switch (creator) {
    case CR_CLONE1:
        if (clsarraydf* a = arrayof(obj)) return cls_copy_array_askeys_fromptr(out, a, 1);
        return cls_clonevalueref(out, obj, 0);
    case CR_CLONE: return cls_clonevalueref(out, obj, 0);
    case CR_COPY: return cls_newvalue(out, obj, 0);
    case CR_REF:
        *out = obj;
        // The caller receives the existing node itself here; the built-ins that hand out a key or
        // a reference text clear this flag in the same way.
        allow_rekey = 0;
        return 0;
    case CR_NEW: {
        // For an instance as well as a class type, new starts from the class prototype, so values
        // changed in that instance are not carried over. A node without a class simply gets a new
        // value made from it.
        if (clskey t = classtypeof(obj)) {
            keep d(depth, depth + 1);
            return cls_copyclone_instance(out, instof(typeof_(t)->prototype), 0);
        }
        return cls_newvalue(out, obj, 0);
    }
    default: return 4316;
    }
}

// Splits at the first dot: "cc2.new" gives class "cc2" and word "new", while "a.b.new" leaves
// "b.new", which is no creator and fails with 4018. A return of 0 does not promise a class; key
// may still be nullkey, and the caller has to test it.
int find_class_for_creator(const char* path, clskey* key, std::string* remaining) {
    *key = nullkey;
    const char* dot = std::strchr(path, '.');
    if (!dot) return error(RC_SYNTAX);
    std::string cls(path, dot);
    std::string word = dot + 1;
    // The empty word needs its own test because make_create takes it for copy; without the test
    // "cc2." would pass as a creator call.
    if (make_create(word) == CR_NONE || word.empty()) return error2part(path, 4018, 0);
    if (int rc = cls_chkname(0, cls.c_str(), 1)) return rc;
    if (int rc = chkreserved(cls.c_str())) return rc;
    cls_findclasstype(key, cls.c_str());
    *remaining = word;
    return 0;
}

// ---- built-in members --------------------------------------------------------------------------

static int builtin_fail(int rc) { return error(rc); }

// Removes the last logged command group of an instance's "__LOG" array.
static void undolog(clskey k) {
    clskey log = *cls_find_name_in_class("__LOG", instof(k));
    cls_ptr_drill(&log, nullptr, nullptr, nullptr);
    clsarraydf* a = arrayof(log);
    if (!a) return;
    // At level 2, or at level 1 with no program running, the newest entry is dropped before the
    // group itself is looked at.
    if (stlog_level == 2 || (stlog_level == 1 && !runprog)) cls_array_pop(log);
    a = arrayof(log);
    if (a->highest < 0) return;
    // A last entry other than the end mark is a command logged alone, so one pop removes the whole
    // group.
    if (std::strcmp(cls_array_str(log, a->highest), "<EndCmd>") != 0) {
        cls_array_pop(log);
        return;
    }
    // Pops back to and including the nearest begin mark. With the entries A, <BeginCmd>, B,
    // <EndCmd> only A is left; without a begin mark the array is emptied.
    while (arrayof(log)->highest >= 0) {
        bool begin = std::strcmp(cls_array_str(log, arrayof(log)->highest), "<BeginCmd>") == 0;
        cls_array_pop(log);
        if (begin) break;
    }
}

// Returns 0 when name is no built-in, -1 when it was carried out and a positive code on failure.
// cls_runpgm turns -1 into success, so a new built-in must end with -1, or the search would go on
// to creators and member programs.
int builtin_pgm(const std::string& name, clskey k, int type, clsvaldf* out) {
    const bool cls = type == CLS_CLASS || type == CLS_CLASSTYPE;
    if (name == "_loglevel") {
        static const char* const levels[] = {"off", "on", "allon"};
        settext(out, levels[stlog_level >= 0 && stlog_level <= 2 ? stlog_level : 0]);
        return -1;
    }
    if (name == "_clear_active_context") {
        cls_clear_active();
        return -1;
    }
    // Arrdropel works on the container the path passed, not on the node it reached: a path
    // that ends on an empty position reaches no node and still names the position to clear.
    if (name == "Arrdropel") {
        if (arrayof(runcmd_container) && runcmd_dex >= 0)
            if (int rc = cls_array_delete_el(runcmd_container, runcmd_dex)) return builtin_fail(rc);
        return -1;
    }
    // The built-ins above work without a node; those below read k, so a path that reached nothing
    // stops here as "not a built-in".
    if (!k) return 0;
    if (name == "classname") {
        if (!cls) return builtin_fail(4014);
        settext(out, classnameof(k));
        return -1;
    }
    if (name == "Declare") {
        if (type != CLS_CLASS) return builtin_fail(4014);
        rclear();
        clskey v;
        if (int rc = cls_prse_dynamic_declare(k, &v)) return rc;
        std::string ref = key_to_ref(v);
        retval_set_local("key", ref.c_str());
        settext(out, ref);
        return -1;
    }
    if (name == "arrindexof") {
        if (type != CLS_ARRAY) return builtin_fail(4020);
        const char* p = wheretok();
        while (*p == ' ') p++;
        if (*p == '"') settok(p + 1);
        std::string w = gettok(prsestd);
        // Store positions start at 0 and the result counts from 1, so a match at position 0 is
        // reported as 1.
        setnum(out, cls_find_str_in_array(k, w.c_str()) + 1);
        return -1;
    }
    if (name == "isofclass") {
        if (!cls) {
            setnum(out, 0);
            return -1;
        }
        std::string cname = gettok(prseclsvar);
        int t = 0;
        clskey top;
        cls_find_type_at_top(cname.c_str(), &t, nullptr, &top);
        clskey want = classtypeof(top);
        // The name may belong to a reference instead of a class or an object, so it is followed to
        // its target before giving up. If no class turns up, the answer is 0, not an error.
        if (!want && top) {
            clskey tk = top;
            cls_ptr_drill(&tk, nullptr, nullptr, nullptr);
            want = classtypeof(tk);
        }
        setnum(out, want && cls_type_is_of_type(classtypeof(k), want) ? 1 : 0);
        return -1;
    }
    if (name == "uname") {
        settext(out, key_to_Kstr(k));
        return -1;
    }
    if (name == "_lref") {
        // Names the place that holds the node, not the node, so it uses the container and position
        // cls_runcmd stored for this path.
        if (runcmd_container) {
            settext(out, key_to_ref_array(runcmd_container, runcmd_dex));
            // While a macro expands the key is held back, because cls_xpand looks at the key
            // before the text and would otherwise print the node's value in place of the
            // reference.
            if (runcmd_dex < 0 && !macro_expanding) out->key = runcmd_container;
        }
        allow_rekey = 0;
        return -1;
    }
    if (name == "arrnels") {
        if (type != CLS_ARRAY) return builtin_fail(4020);
        // highest is the last used position, so 2 means three elements and -1 means an empty
        // array, giving 0.
        setnum(out, arrayof(k)->highest + 1);
        return -1;
    }
    if (name == "Arrpop") {
        if (type != CLS_ARRAY) return builtin_fail(4020);
        cls_array_pop(k);
        return -1;
    }
    if (name == "Arrdropall") {
        if (type != CLS_ARRAY) return builtin_fail(4020);
        while (arrayof(k)->highest >= 0) cls_array_pop(k);
        return -1;
    }
    if (name == "Arrpush") {
        if (type != CLS_ARRAY) return builtin_fail(4020);
        // Unquoted text is taken raw to the end of the line: a b pushes both words with the blank
        // between them. For quoted text only the inside is pushed, and anything but blanks after
        // the closing quote gives 198.
        const char* p = wheretok();
        while (*p == ' ') p++;
        std::string text;
        if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
            const char *start, *end, *rest;
            if (int rc = parse_quoted_string(p, &start, &end, &rest)) return rc;
            while (*rest == ' ') rest++;
            if (*rest) return builtin_fail(198);
            text.assign(start, end);
        } else {
            text = p;
        }
        if (int rc = cls_arr_push_str(k, text.c_str())) return builtin_fail(rc);
        return -1;
    }
    if (name == "ref_n") {
        std::string sign = gettok(prsestd);
        std::string num = gettok(prsestd);
        char* e = nullptr;
        long n = std::strtol(num.c_str(), &e, 10);
        // The limit on n keeps the casts to i32 below exact, and it also catches digits too long
        // for strtol, which then returns its largest value.
        if ((sign != "+" && sign != "-") || num.empty() || *e || n < 0 || n > 1000000000L) return builtin_fail(198);
        if (sign == "-") {
            // A count below the object's real holders would free it under them.
            if (n > cls_extra_refs(k)) return errret("ref_n may not take the count below the object's holders\n", RC_SYNTAX);
            k->refct -= static_cast<i32>(n);
            // The record of extra references moves together with refct, so a later "-" can take
            // back only what is recorded there. With refct 2 and no extras, "+ 3" gives refct 5
            // and 3 extras; "- 4" is then refused and "- 3" returns to 2.
            cls_add_extra_refs(k, -n);
        } else {
            k->refct += static_cast<i32>(n);
            cls_add_extra_refs(k, n);
        }
        setnum(out, k->refct);
        return -1;
    }
    if (name == "ref") {
        out->key = k;
        allow_rekey = 0;
        return -1;
    }
    if (name == "objkey") {
        settext(out, key_to_ref(k));
        allow_rekey = 0;
        return -1;
    }
    if (name == "oncopy_src") {
        settext(out, key_to_ref(oncopy_src_key));
        return -1;
    }
    if (name == "objtype") {
        settext(out, cls ? classnameof(k) : std::string(cls_map9_type(type)));
        return -1;
    }
    if (name == "isa") {
        settext(out, cls_map9_type(type));
        return -1;
    }
    if (name == "_typecode") {
        setnum(out, type);
        return -1;
    }
    if (name == "_set_to_active_context") {
        if (!cls) return builtin_fail(4014);
        if (int rc = cls_set_active(k)) return rc;
        return -1;
    }
    if (name == "_undoLOG") {
        if (type == CLS_CLASS) undolog(k);
        return -1;
    }
    // A bare path in a macro reads its value straight from the node, with no copy made. fromnode
    // marks this, so that a missing value stored in a node is still printed. Other node types fall
    // through to the copy creator.
    if (name.empty() && macro_expanding) {
        switch (type) {
        case CLS_DOUBLE:
            std::memcpy(&out->num, nodedata(k), sizeof(double));
            out->fromnode = true;
            return -1;
        case CLS_STRING:
            settext(out, static_cast<const char*>(nodedata(k)));
            out->fromnode = true;
            return -1;
        case CLS_CODE:
            setnum(out, *static_cast<unsigned char*>(nodedata(k)));
            out->fromnode = true;
            return -1;
        case CLS_BLOB: {
            const char* b = static_cast<const char*>(nodedata(k));
            // The text ends at the first zero byte or at the node's length, whichever comes first,
            // since a blob need not contain a zero.
            settext(out, std::string(b, strnlen(b, static_cast<size_t>(nodelen(k)))));
            out->fromnode = true;
            return -1;
        }
        default: break;
        }
    }
    return 0;
}

// ---- applying a member and evaluating ------------------------------------------------------------

int cls_runpgm(const char* member, clskey* key, int* type, clsvaldf* out) {
    const char* p = member;
    while (*p == ' ' || *p == '\t' || *p == '.') p++;
    settok(p);
    // Reading the word leaves the tokenizer at the arguments, where the built-ins and the member
    // programs pick them up.
    const std::string word = gettok(prseclsvar);
    clsval_init(out);
    if (int rc = builtin_pgm(word, *key, *key ? nodetype(*key) : 0, out)) return rc < 0 ? 0 : rc;
    const int creator = make_create(word);
    clskey obj = *key;
    std::string name = word;
    if (creator) {
        if (!obj) return -1;
        clskey made;
        if (int rc = create_object(&made, creator, obj, nodetype(obj))) return rc;
        rclear();
        *key = obj = made;
        *type = made ? nodetype(made) : 0;
        // A class instance made by new still needs its constructor, so the member run below
        // becomes "new". What the other creators make is finished and goes out at once.
        if (made && creator == CR_NEW && (*type == CLS_CLASS || *type == CLS_CLASSTYPE)) {
            name = "new";
        } else {
            out->key = made;
            return 0;
        }
    }
    if (!obj || (nodetype(obj) != CLS_CLASS && nodetype(obj) != CLS_CLASSTYPE)) return -1;
    if (creator) cls_incref(obj);  // held while its constructor runs
    int rc = cls_run_memberpgm(name.c_str(), obj);
    if (creator) cls_decref(obj);
    if (rc) {
        if (rc > 0 && creator == CR_NEW) {
            // The instance goes, its class stays.
            cls_rem_temp(obj);
            *key = nullkey;
            return rc;
        }
        // A code of -1 means the class has no program called "new"; the instance is complete
        // without one.
        if (rc == -1 && creator) {
            out->key = obj;
            return 0;
        }
        return rc;
    }
    // Whatever the constructor returned is ignored: the result of new is the object.
    if (creator) {
        out->key = obj;
        return 0;
    }
    // The program leaves its result in the class return state. If it returned nothing, out keeps
    // the "no result" state from clsval_init.
    switch (dorir_clsrtn) {
    case CLSRTN_STR: settext(out, clsrtn_str()); break;
    case CLSRTN_KEY: out->key = clsrtn_ckey(); break;
    case CLSRTN_NUM: setnum(out, clsrtn_z()); break;
    default: break;
    }
    return 0;
}

// The first word of a member text (for messages).
static std::string memberword(const char* rest) {
    while (*rest == ' ' || *rest == '.') rest++;
    const char* e = rest;
    while (*e && *e != ' ' && *e != ',') e++;
    return std::string(rest, e);
}

// Works on a copy of the text that is cut at the first blank or comma by a zero byte, so that
// lookups see only the path. The leftover pointer a lookup returns points into the same buffer;
// putting the character back makes the arguments visible behind the member word. For ".a.f 1, 2"
// the lookup sees "a.f", and if it stops at f the member text then reads on through "f 1, 2".
int cls_runcmd(const char* text, clsvaldf* out) {
    clsval_init(out);
    std::string buf = text;
    const size_t cut = buf.find_first_of(" ,");
    const char cutchar = cut == std::string::npos ? 0 : buf[cut];
    auto uncut = [&] {
        if (cut != std::string::npos) buf[cut] = cutchar;
    };
    auto recut = [&] {
        if (cut != std::string::npos) buf[cut] = 0;
    };
    recut();
    const char* path = buf.c_str();
    while (*path == '.' || *path == ' ') path++;
    bool globalonly = false, localonly = false;
    // The word counts as a prefix only when a dot or the end follows, so a name such as "Globals"
    // is looked up as usual.
    if (std::strncmp(path, "Global", 6) == 0 && (path[6] == '.' || !path[6])) {
        globalonly = true;
        path += 6;
    } else if (std::strncmp(path, "Local", 5) == 0 && (path[5] == '.' || !path[5])) {
        localonly = true;
        path += 5;
    }
    while (*path == '.') path++;
    // A path used as it stands is a value, which takes no arguments: text after it is refused
    // rather than passed over. (".cc2 nm = .src.new" is no declaration; "_cls new cc2 nm = ..."
    // is.)
    auto noargs = [&]() -> int {
        if (cut == std::string::npos) return 0;
        // A comma is kept as the first character, so ".a, x" is refused as options; after a blank
        // the scan starts one further on. Trailing blanks alone pass. The uncut original is read
        // here because buf holds the zero byte.
        const char* a = text + cut + (cutchar == ',' ? 0 : 1);
        while (*a == ' ' || *a == '\t') a++;
        if (!*a) return 0;
        if (*a == ',') return notalow("options");
        const char* e = a;
        while (*e && *e != ' ' && *e != '\t' && *e != ',') e++;
        return notalow(std::string(a, e).c_str());
    };
    tokensaved ts;
    std::string notfound;  // the member text reported when nothing applied
    if (!globalonly && active_class_key) {
        clskey k = active_class_key;
        int t = nodetype(k);
        const char* rest = nullptr;
        void* d = find_below(path, &t, nullptr, &k, nodedata(k), &rest);
        if (lookup_rc) return error(lookup_rc);
        // Taken over at once, since any lookup made by a program would replace reference_key and
        // reference_dex before the built-ins read them.
        runcmd_container = reference_key;
        runcmd_dex = reference_dex;
        if (d && k) {
            // The arguments belong to a member named after the path; a path used as it
            // stands takes none.
            if (*rest)
                uncut();
            else if (int rc = noargs())
                return rc;
            int rc = cls_runpgm(rest, &k, &t, out);
            if (rc >= 0) return rc;
            notfound = memberword(rest);
            recut();
        } else if (rest && *rest) {
            uncut();
            // The path reached no node, yet a member word is left. With a null key only the
            // built-ins that need no node can apply; everything else returns -1 and the top level
            // is tried next.
            clskey none = nullkey;
            int t0 = 0;
            int rc = cls_runpgm(rest, &none, &t0, out);
            if (rc >= 0) return rc;
            notfound = memberword(rest);
            // The path must end at the cut again before the top-level lookup reads it; memberword
            // has already copied what the message needs.
            recut();
        }
    }
    if (!localonly) {
        clskey k;
        int t = 0;
        const char* rest = nullptr;
        void* d = cls_find_w_lastname(path, &t, nullptr, &k, &rest);
        if (lookup_rc) return error(lookup_rc);
        runcmd_container = reference_key;
        runcmd_dex = reference_dex;
        // Declared out here because rest may point into it until cls_runpgm is done.
        std::string member;
        if (!d && (!rest || !*rest)) {
            // A key text that names no object is no class name either.
            if (std::strncmp(path, "__key(", 6) == 0) return error2part(path, 4012, 0);
            if (int rc = find_class_for_creator(path, &k, &member)) return rc;
            if (!k) return error2part(path, 4023, 0);
            t = CLS_CLASSTYPE;
            // The class was found by its name, not through a container, so the place left by the
            // failed lookup must not reach _lref or Arrdropel.
            runcmd_container = nullkey;
            runcmd_dex = -1;
            // The class name is dropped and the arguments are joined on again: "cc2.new 5" runs as
            // "new 5". A comma at the cut becomes a blank.
            if (cut != std::string::npos) member += " " + buf.substr(cut + 1);
            rest = member.c_str();
        } else if (rest && *rest) {
            uncut();
        } else if (int rc = noargs()) {
            return rc;
        }
        int rc = cls_runpgm(rest ? rest : "", &k, &t, out);
        if (rc >= 0) return rc;
        notfound = memberword(rest);
    }
    return error2part(notfound.c_str(), 4023, 0);
}

// ---- macro expansion and the expression evaluator -------------------------------------------------

const char* cls_xpand(const char* text) {
    clsvaldf v;
    {
        quiet q;
        keep me(macro_expanding, u8{1});
        cls_rc = cls_runcmd(text, &v);
    }
    // The text is built here and kept only at the end: the programs run on the way (macroexpand,
    // destructors) expand references of their own.
    std::string out;
    if (cls_rc) {
        out.clear();
    } else if (v.key) {
        clskey k = v.key;
        int t = nodetype(k);
        quiet q;
        if (t == CLS_CLASS || t == CLS_CLASSTYPE) {
            // The extra reference holds the object while its own program runs. The text is taken
            // before the reference is given back and the temporary is removed, since the object
            // may be gone after that.
            cls_incref(k);
            int rc;
            {
                keep me(macro_expanding, u8{1});
                rc = cls_run_memberpgm("macroexpand", k);
            }
            // The program's return value becomes the text. If the class has no macroexpand, or it
            // fails or returns nothing, the reference expands to empty text.
            if (rc == 0) {
                if (dorir_clsrtn == CLSRTN_STR || dorir_clsrtn == CLSRTN_NUM)
                    out = clsrtn_str();
                else if (dorir_clsrtn == CLSRTN_KEY)
                    out = cls_node_str(clsrtn_ckey());
            }
            cls_decref(k);
            cls_rem_temp(k);
        } else {
            out = cls_node_str(k);
            cls_rem_temp(k);
        }
    } else if (v.istext) {
        // Settled by precedence: key, then text, then number. A missing number that is not a
        // node's own value means no result and leaves the text empty.
        out = v.text;
    } else if (!ismissing(v.num) || v.fromnode) {
        char num[64];
        cls_numtext(num, sizeof num, v.num);
        out = num;
    }
    xpandtext = out;
    // The pointer leads into a shared string, so it holds good only until the next expansion.
    return xpandtext.c_str();
}

// Keeps what an evaluation inside an expression may change: the standard parser's two programs
// and the literal pools of the compile they belong to.
struct exprsaved {
    std::unique_ptr<exppgmdf> ifp, wep;
    double lits[EXP_NLIT];
    char slits[EXP_SLITLEN];
    int nlits, nslits;
    exprsaved() : ifp(std::make_unique<exppgmdf>(*ifpgm)), wep(std::make_unique<exppgmdf>(*wepgm)) {
        // The pools are copied whole, with their counts, since the inner evaluation may compile an
        // expression and overwrite entries the outer one still refers to.
        std::memcpy(lits, systak, sizeof lits);
        std::memcpy(slits, ssystak, sizeof slits);
        nlits = nsystak;
        nslits = nssystak;
    }
    ~exprsaved() {
        *ifpgm = *ifp;
        *wepgm = *wep;
        std::memcpy(systak, lits, sizeof lits);
        std::memcpy(ssystak, slits, sizeof slits);
        nsystak = nlits;
        nssystak = nslits;
    }
    exprsaved(const exprsaved&) = delete;
    exprsaved& operator=(const exprsaved&) = delete;
};

// Reduces any leading dots and blanks to a single dot and runs the path as a macro reference. The
// guards end on return, so tokenizer, expression programs and output levels are back in place
// before the caller converts v.
static int evalquietly(const char* text, clsvaldf* v) {
    while (*text == ' ' || *text == '\t' || *text == '.') text++;
    tokensaved ts;
    exprsaved es;
    quiet q;
    keep me(macro_expanding, u8{1});
    const std::string path = std::string(".") + text;
    int rc = cls_runcmd(path.c_str(), v);
    return rc;
}

// Gives missing on failure, for a text result and for a node that is not a double.
double cls_runcmd_as_double_fcn(const char* text) {
    clsvaldf v;
    int rc = evalquietly(text, &v);
    double x = misval;
    if (!rc) {
        if (v.key) {
            // A copy of the key is followed to its target, because the key to release afterwards
            // is the one the evaluation returned.
            clskey k = v.key;
            cls_ptr_drill(&k, nullptr, nullptr, nullptr);
            if (k && nodetype(k) == CLS_DOUBLE) std::memcpy(&x, nodedata(k), sizeof x);
            cls_rem_temp(v.key);
        } else if (!v.istext) {
            x = v.num;
        }
    }
    clsrtn_clear();
    return x;
}

// The counterpart for strings: failure, a plain number and a node that resolves to another type
// than string all give empty text.
void cls_runcmd_as_str_fcn(const char* text, char* dst, size_t size) {
    clsvaldf v;
    int rc = evalquietly(text, &v);
    std::string s;
    if (!rc) {
        if (v.key) {
            s = cls_node_str(v.key);
            clskey k = v.key;
            cls_ptr_drill(&k, nullptr, nullptr, nullptr);
            if (k && nodetype(k) != CLS_STRING) s.clear();
            cls_rem_temp(v.key);
        } else if (v.istext) {
            s = v.text;
        }
    }
    clsrtn_clear();
    copyz(dst, size, s);
}

// Reports 1 whenever the type cannot be settled: ".a[i].s" stops at the subscript, while ".a[3].s"
// is looked up and gives 2 if it ends at a string.
int cls_exprtype(const char* text) {
    while (*text == ' ' || *text == '.') text++;
    std::string path = text;
    path = path.substr(0, path.find_first_of(" ,"));
    // Subscripts other than plain numbers are not evaluated while an expression compiles.
    for (size_t b = path.find('['); b != std::string::npos; b = path.find('[', b + 1)) {
        size_t e = path.find(']', b);
        if (e == std::string::npos) return 1;
        for (size_t i = b + 1; i < e; i++)
            if (!std::isdigit(static_cast<unsigned char>(path[i])) && path[i] != ' ') return 1;
    }
    tokensaved ts;
    quiet q;
    int t = 0;
    clskey k;
    if (!cls_find(path.c_str(), &t, &k)) return 1;
    return t == CLS_STRING ? 2 : 1;
}

// Runs text with k, followed to its target, as the active object, then puts the former one back.
// The result is thrown away and only the code returned.
int cls_pgm_newactive(const char* text, clskey k) {
    cls_ptr_drill(&k, nullptr, nullptr, nullptr);
    if (!k) return error(RC_CLSKEYNOTFOUND);
    clsactivekept was;
    if (int rc = cls_set_active(k)) return rc;
    clsvaldf v;
    int rc = cls_runcmd(text, &v);
    // A key equal to k is the object the caller passed in, not a temporary of this evaluation, so
    // it is left alone.
    if (v.key != k) cls_rem_temp(v.key);
    was.restore();
    clsrtn_clear();
    return rc;
}

}  // namespace dorir
