// Declarations, values and assignment: reading a declaration or an assignment at the tokenizer,
// building the right-hand value (a class expression, a quoted text, an array initializer or an
// expression of the command language), defaults, the type check, and assignment by value (the
// target keeps its key) and by reference.
#include "engine/classes/clsdecl.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/limits.h"
#include "engine/base/reset.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clsexpr.h"
#include "engine/classes/clspath.h"
#include "engine/classes/clstype.h"
#include "engine/data/checks.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

u8 allow_rekey = 1;
static int initdepth = 0;       // nesting of array initializers being read

static const resetter reset_here({allow_rekey, initdepth});

constexpr int MAXINITDEPTH = 256;  // array initializers one value may nest

int cls_parsetype(int* type, const char* word, int report) {
    static const struct {
        const char* word;
        int type;
    } types[] = {{"double", CLS_DOUBLE}, {"number", CLS_DOUBLE}, {"string", CLS_STRING},
                 {"class", CLS_CLASS},   {"code", CLS_CODE},     {"array", CLS_ARRAY}};
    for (const auto& t : types)
        if (std::strncmp(word, t.word, 33) == 0) {
            *type = t.type;
            return 0;
        }
    if (report) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21((std::string(word) + " not a valid attribute type\n").c_str());
    }
    return RC_SYNTAX;
}

static std::string stripglobal(std::string name) {
    for (;;) {
        size_t dots = 0;
        while (dots < name.size() && name[dots] == '.') dots++;
        name.erase(0, dots);
        if (name.compare(0, 7, "Global.") != 0) return name;
        name.erase(0, 7);
    }
}

// ---- defaults, objects and the type check -------------------------------------------------------

int make_default(clskey* out, int type, clskey clstype) {
    *out = nullkey;
    keep d(depth, depth + 1);
    switch (type) {
    case CLS_DOUBLE:
    case 0: {
        double x = misval;
        return cls_store(CLS_DOUBLE, nullptr, sizeof x, &x, out);
    }
    case CLS_STRING: return cls_store(CLS_STRING, nullptr, 1, "", out);
    case CLS_CLASS: {
        clstypedf* tp = typeof_(clstype);
        if (!tp) return error(RC_CLSTYPENOTFOUND);
        return cls_copyclone_instance(out, instof(tp->prototype), 0);
    }
    case CLS_ARRAY: return cls_newarray(out, nullptr, CLS_ARRAY_B);
    case CLS_CODE: return errret("No codes yet\n", RC_SYNTAX);
    default: return error(RC_CLSRVALUE);
    }
}

// The node of a number or a text for declared type *type (0: undeclared).
static int make_object(clskey* out, int* type, bool hastext, const std::string& text, bool numeric, double num) {
    *out = nullkey;
    int t = *type;
    int make;
    if (t == 0)
        make = (numeric || (!hastext && !ismissing(num))) ? CLS_DOUBLE : CLS_STRING;
    else if (t == CLS_DOUBLE)
        make = hastext ? CLS_STRING : CLS_DOUBLE;
    else if (t == CLS_STRING)
        make = (!hastext && !ismissing(num)) ? CLS_DOUBLE : CLS_STRING;
    else if (t == CLS_BLOB)
        make = CLS_BLOB;
    else
        return error(RC_CLSRVALUE);
    allow_rekey = 1;
    keep d(depth, depth + 1);
    if (make == CLS_DOUBLE) return cls_store(CLS_DOUBLE, nullptr, sizeof num, &num, out);
    const std::string s = hastext ? text : std::string();
    return cls_store(make, nullptr, static_cast<i64>(s.size()) + 1, s.c_str(), out);
}

// Reports a value of node type have given where type is declared; 4027.
static int incompatible_types(int have, int type) {
    errsay(RC_CLSTYPES);
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21((std::string("     may not assign ") + cls_map9_type(have) + " to " + cls_map9_type(type) + "\n").c_str());
    return RC_CLSTYPES;
}

static void incompatible_classes() {
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21("     may not assign instances of incompatible classes\n");
}

int chk_type(int type, clskey* k) {
    if (!*k) return error(RC_CLSKEYNOTFOUND);
    clskey n = *k;
    cls_ptr_drill(&n, nullptr, nullptr, nullptr);
    int have = n ? nodetype(n) : 0;
    if (type && have != type) {
        const int rc = incompatible_types(have, type);
        cls_rem_temp(*k);
        *k = nullkey;
        return rc;
    }
    return 0;
}

// The value that the key text of node k stands for: a copy of the node, which stays as it is.
// The copy is checked before it is made, so that a refusal makes and removes nothing (the
// removal of a class's only instance would take the class with it). A class type gives a copy
// of its prototype, an instance.
static int keytext_value(clskey* out, clskey k, int type, clskey clstype) {
    *out = nullkey;
    clskey n = k;
    cls_ptr_drill(&n, nullptr, nullptr, nullptr);
    if (!n) return error(RC_CLSKEYNOTFOUND);
    const int have = nodetype(n) == CLS_CLASSTYPE ? CLS_CLASS : nodetype(n);
    if (type == CLS_CLASS && clstype && have == CLS_CLASS) {
        const clskey of = nodetype(n) == CLS_CLASSTYPE ? n : classtypeof(n);
        if (!cls_type_is_of_type(of, clstype)) {
            incompatible_classes();
            return error(RC_CLSINCOMPATIBLE);
        }
    }
    if (type && have != type) return incompatible_types(have, type);
    if (int rc = cls_newvalue(out, k, 0)) return error(rc);
    return 0;
}

// ---- right-hand values --------------------------------------------------------------------------------

const char* fndclose(const char* text) {
    char want;
    switch (*text) {
    case '"': want = '"'; break;
    case '(': want = ')'; break;
    case '[': want = ']'; break;
    case '`': want = '\''; break;
    case '{': want = '}'; break;
    default: return text;
    }
    int paren = 0, bracket = 0, brace = 0, compound = 0;
    bool inq = false;
    for (const char* p = text; *p; p++) {
        if (compound) {
            if (p[0] == '`' && p[1] == '"') {
                compound++;
                p++;
            } else if (p[0] == '"' && p[1] == '\'') {
                compound--;
                p++;
                if (!compound && !inq && !paren && !bracket && !brace) return want == '\'' ? p : nullptr;
            }
            continue;
        }
        if (inq) {
            if (*p == '"') {
                inq = false;
                if (!paren && !bracket && !brace) return want == '"' ? p : nullptr;
            }
            continue;
        }
        if (p[0] == '`' && p[1] == '"') {
            compound = 1;
            p++;
            continue;
        }
        switch (*p) {
        case '"': inq = true; continue;
        case '(': paren++; break;
        case ')': paren--; break;
        case '[': bracket++; break;
        case ']': bracket--; break;
        case '{': brace++; break;
        case '}': brace--; break;
        default: continue;
        }
        if (!paren && !bracket && !brace) return *p == want ? p : nullptr;
    }
    return nullptr;
}

int cls_evalclause(bool* istext, std::string* text, double* num) {
    const char* p = wheretok();
    while (*p == ' ') p++;
    if (!*p) return RC_NOTFOUND;
    auto pgm = std::make_unique<exppgmdf>();
    initialize_compexp_shared();
    if (int rc = compexp(pgm.get(), EXP_ANY, 0, 0)) return rc;
    // The clause is the whole rest of the text: the compiler stops at a blank between two
    // operands, and what stands after it is refused as the command parser refuses it.
    const char* rest = wheretok();
    while (*rest == ' ') rest++;
    if (*rest) return invalid((std::string("'") + gettok(prsestd) + "' ").c_str());
    if (pgm->restype == 1) {
        char s[EXP_STRLEN];
        sxeq(pgm.get(), 1, s);
        *istext = true;
        *text = s;
    } else {
        *istext = false;
        *num = xeq(pgm.get(), 1);
    }
    return 0;
}

int cls_array_initializer(clskey* out) {
    *out = nullkey;
    const char* p = wheretok();
    while (*p == ' ') p++;
    if (*p != '{') return error(RC_CLSARRAYINIT);
    if (initdepth >= MAXINITDEPTH) return error(RC_CLSLIMIT);
    keep nest(initdepth, initdepth + 1);
    const std::string text = p + 1;
    settok("");
    clskey arr;
    {
        keep d(depth, depth + 1);
        if (int rc = cls_newarray(&arr, nullptr, CLS_ARRAY_B)) return error(rc);
    }
    auto failed = [&](int rc) {
        cls_rem(arr);
        return rc;
    };
    const char* s = text.c_str();
    i64 pos = 0;
    for (;;) {
        while (*s == ' ' || *s == '\t') s++;
        if (!*s) break;
        const char* b = s;
        const char* e;
        const char* sep;
        if (*s == '"' || *s == '`' || *s == '[') {
            const char* close = fndclose(s);
            if (!close) return failed(error(RC_CLSARRAYINIT));
            if (*s == '[') {
                b = s + 1;
                e = close;
            } else {
                e = close + 1;
            }
            sep = close + 1;
            while (*sep && *sep != ',' && *sep != '}') sep++;
            if (*s != '[') e = sep;
        } else {
            sep = s;
            while (*sep && *sep != ',' && *sep != '}') sep++;
            e = sep;
        }
        if (!*sep) return failed(error(RC_CLSARRAYINIT));
        std::string elem(b, e);
        while (!elem.empty() && (elem.back() == ' ' || elem.back() == '\t')) elem.pop_back();
        size_t lead = elem.find_first_not_of(" \t");
        elem.erase(0, lead == std::string::npos ? elem.size() : lead);
        if (!elem.empty()) {
            tokguard ts;
            settok(elem.c_str());
            clskey v;
            int rc = parse_create_rvalue(&v, 0, nullkey, 0, '=');
            ts.restore();
            if (rc) return failed(rc);
            if (v)
                if ((rc = cls_add_to_array(arr, pos, v))) return failed(error(rc));
        }
        pos++;
        s = sep + 1;
    }
    *out = arr;
    return 0;
}

// The typed defaults ".double" and ".string" (optionally ".new" or ".copy"); -1 when the text
// is no such default.
static int parse_dbl_str(int* type, clskey* out, bool* more) {
    *more = false;
    const char* p = wheretok();
    while (*p == ' ' || *p == '.') p++;
    int t = 0;
    size_t n = 0;
    if (std::strncmp(p, "double", 6) == 0) {
        t = CLS_DOUBLE;
        n = 6;
    } else if (std::strncmp(p, "string", 6) == 0) {
        t = CLS_STRING;
        n = 6;
    } else {
        return -1;
    }
    const char* q = p + n;
    if (std::strncmp(q, ".new", 4) == 0 && (q[4] == ' ' || !q[4]))
        q += 4;
    else if (std::strncmp(q, ".copy", 5) == 0 && (q[5] == ' ' || !q[5]))
        q += 5;
    if (*q && *q != ' ') return -1;
    while (*q == ' ') q++;
    if (*q) {
        *more = true;
        return -1;
    }
    if (*type && *type != t) {
        settok("");
        return error(RC_CLSINCOMPATIBLE);
    }
    *type = t;
    settok(q);
    return make_default(out, t, nullkey);
}

int parse_create_rvalue(clskey* out, int type, clskey clstype, int decl, char op) {
    *out = nullkey;
    const char* p = wheretok();
    while (*p == ' ') p++;
    if (!op && *p) return error(RC_SYNTAX);
    bool haskey = false;
    bool hastext = false, numeric = false;
    std::string text;
    double num = misval;
    if (*p == '.') {
        bool more;
        int rc = parse_dbl_str(&type, out, &more);
        if (rc >= 0) {
            if (rc) return rc;
            return chk_type(type, out);
        }
        // A "." standing alone is the missing value of an expression.
        if (!std::isdigit(static_cast<unsigned char>(p[1])) && p[1] && p[1] != ' ') {
            clsvaldf v;
            std::string expr = p;
            settok("");
            if (int r = cls_runcmd(expr.c_str(), &v)) return r;
            if (v.key) {
                *out = v.key;
                haskey = true;
                if (nodetype(v.key) == CLS_BLOB && !type) type = CLS_BLOB;
            } else if (v.istext) {
                hastext = true;
                text = v.text;
            } else {
                num = v.num;
            }
            goto built;
        }
    }
    if (!*p) {
        if (!decl) return error(RC_CLSRVALUE);
        if (int r = make_default(out, type, clstype)) return r;
        return chk_type(type, out);
    }
    if (std::strncmp(p, "NULLKEY", 7) == 0 && (p[7] == 0 || p[7] == ' ')) {
        settok(p + 7);
        return 0;
    }
    if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
        const char *start, *end, *rest;
        if (parse_quoted_string(p, &start, &end, &rest) == 0) {
            while (*rest == ' ') rest++;
            if (!*rest) {
                hastext = true;
                text.assign(start, end);
                settok(rest);
                goto built;
            }
        }
    }
    if (*p == '{') {
        settok(p);
        if (int r = cls_array_initializer(out)) return r;
        haskey = true;
        goto built;
    }
    {
        settok(p);
        int r = cls_evalclause(&hastext, &text, &num);
        if (r == 111) return error(RC_CLSRVALUE);
        if (r) return r;
        numeric = !hastext;
        clskey k;
        const char* tp = text.c_str();
        while (*tp == ' ') tp++;
        if (hastext && std::strncmp(tp, "__key(", 6) == 0) {
            // The text of a checked-out key stands for that key; a key text that names no
            // object (malformed, never handed out, or of an object now gone) is refused.
            if (parse_keytext(text.c_str(), &k, nullptr)) return error(RC_CLSBADREF);
            return keytext_value(out, k, type, clstype);
        }
    }
built:
    if (!haskey) {
        if (int r = make_object(out, &type, hastext, text, numeric, num)) return r;
    }
    if (type == CLS_CLASS && clstype && *out) {
        clskey n = *out;
        cls_ptr_drill(&n, nullptr, nullptr, nullptr);
        if (n && nodetype(n) == CLS_CLASS && !cls_type_is_of_type(classtypeof(n), clstype)) {
            incompatible_classes();
            cls_rem_temp(*out);
            *out = nullkey;
            return error(RC_CLSINCOMPATIBLE);
        }
    }
    return chk_type(type, out);
}

// ---- declarations -----------------------------------------------------------------------------------

int parse_new_or_decl(clskey* value, std::string* name, clskey* clstype, int membervar) {
    *value = nullkey;
    name->clear();
    *clstype = nullkey;
    const char* p = wheretok();
    while (*p == ' ' || *p == '.') p++;
    settok(p);
    const std::string w = gettok(prseclsvar);
    if (w.empty() || w == "*") return -1;
    if (!procflg) {
        settok("");
        return 0;
    }
    int type = 0;
    char op = 0;
    std::string nm;
    if (cls_parsetype(&type, w.c_str(), 0) == 0) {
        nm = gettok(prseclsvar);
        if (nm.empty() || nm == "=" || nm == ":") return errret("attribute declaration requires a name\n", RC_SYNTAX);
    } else {
        std::string next = gettok(prseclsvar);
        if (next == "=" || next == ":") {
            nm = w;
            op = next[0];
        } else {
            std::string cls = stripglobal(w);
            if (int rc = cls_chkname(0, cls.c_str(), 1)) return rc;
            cls_findclasstype(clstype, cls.c_str());
            if (!*clstype) return error2part(cls.c_str(), 4018, 0);
            type = CLS_CLASS;
            if (next.empty()) {
                nm = cls;
            } else {
                nm = next;
            }
        }
    }
    if (!op) {
        tokposdf pos;
        stattok(&pos);
        std::string o = gettok(prseclsvar);
        if (o == "=" || o == ":")
            op = o[0];
        else if (!o.empty())
            return error(RC_SYNTAX);
    }
    nm = stripglobal(nm);
    if (int rc = cls_chkname(membervar, nm.c_str(), 1)) return rc;
    *name = nm;
    return parse_create_rvalue(value, type, *clstype, 1, op);
}

int cmd_new_value() {
    clskey v, ct;
    std::string name;
    int rc = parse_new_or_decl(&v, &name, &ct, 0);
    if (rc < 0) return error(RC_SYNTAX);
    if (rc) return rc;
    if (name.empty()) return 0;
    int t = 0;
    clskey existing;
    cls_find_type_at_top(name.c_str(), &t, nullptr, &existing);
    if (existing) {
        cls_rem_temp(v);
        return error2part(name.c_str(), 4031, 0);
    }
    clskey r;
    if ((rc = cls_make_top(name.c_str(), v, &r))) return rc == 4312 ? rc : error(rc);
    return 0;
}

int cmd_new() { return cmd_new_value(); }

int cls_prse_dynamic_declare(clskey inst, clskey* value) {
    std::string name;
    clskey ct;
    int rc = parse_new_or_decl(value, &name, &ct, 1);
    if (rc < 0) return errret("attribute declaration requires a name\n", RC_SYNTAX);
    if (rc) return rc;
    return cls_add_dynamic_attrib(inst, *value, name.c_str(), 1);
}

// ---- assignment --------------------------------------------------------------------------------------

int cls_modify() {
    allow_rekey = 1;
    const char* p = wheretok();
    while (*p == ' ' || *p == '.') p++;
    settok(p);
    std::string path = gettok(prseclsvar);
    bool byref = false;
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".ref") == 0) {
        path.resize(path.size() - 4);
        byref = true;
    }
    const char* pp = path.c_str();
    const bool global = cls_prse_global(&pp);
    clskey container, key, ct;
    int pos, type;
    void* d = cls_findref(pp, &container, &pos, &key, &type, &ct, global);
    if (!d && !container) {
        if (lookup_rc) return error(lookup_rc);
        return -1;
    }
    std::string op = gettok(prseclsvar);
    if (op == ":")
        byref = true;
    else if (op != "=")
        return error(RC_SYNTAX);
    if (type == 0) {
        clskey v;
        if (int rc = parse_create_rvalue(&v, 0, nullkey, 0, op[0])) return rc;
        if (!arrayof(container) || pos < 0) {
            cls_rem_temp(v);
            return error(RC_CLSTARGETGONE);
        }
        if (int rc = cls_add_to_array(container, pos, v)) return error(rc);
        return 0;
    }
    clskey v;
    if (int rc = parse_create_rvalue(&v, type, ct, 0, op[0])) return rc;
    if (byref) {
        if (pos < 0 && container && nodetype(container) == CLS_KEY) {
            cls_incref(v);
            clskey old;
            std::memcpy(&old, nodedata(container), sizeof old);
            std::memcpy(nodedata(container), &v, sizeof v);
            cls_unlink(old);
            return 0;
        }
        if (pos >= 0 && arrayof(container)) {
            if (int rc = cls_add_to_array(container, pos, v)) return error(rc);
            return 0;
        }
        cls_rem_temp(v);
        return error(RC_CLSTARGETGONE);
    }
    if (!allow_rekey) {
        allow_rekey = 1;
        return errret("= assigment of a reference is not allowed\n", RC_BADCALL);
    }
    if (!v) return 0;
    if (!key) {
        cls_rem_temp(v);
        return error(RC_CLSTARGETGONE);
    }
    if (v->refct > 0) {
        // A node something else holds is copied first, so that the source stays intact.
        clskey copy;
        if (int rc = cls_newvalue(&copy, v, 0)) return error(rc);
        v = copy;
    }
    if (v == key) return 0;
    if (int rc = cls_rekey(v, key)) return rc;
    return 0;
}

}  // namespace dorir
