// The lists of list boxes and combo boxes: a contents() setting names a LIST block of the
// dialog file, or asks for a list drawn from the engine's state when the dialog is built
// (matrices, scalars, globals, constraints, held estimates, value labels, graph styles and
// schemes, graph names, a characteristic, an e() macro). The items (and for some kinds the
// values the command receives) go into string arrays of the resource object.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clsstyle.h"
#include "engine/classes/clstype.h"
#include "engine/data/chars.h"
#include "engine/data/checks.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/dialog/dlgbuild.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/kernel/macfcn.h"
#include "engine/matrix/estheld.h"
#include "engine/matrix/matstore.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/rc.h"

namespace dorir {

// Turns the contents() text of a list control into a filled string array on the resource and hands
// back that array's name. cr_lists and cr_rebuild_list both go through cr_lists_wrk, which matches
// the text against the keyword table, gets the target arrays, lets fill collect items and values
// into a listdf, and then writes them out by index. The caller's strings are replaced as the last
// step, so an error on the way leaves them as they were. The resource needs its _dlg_version
// member before either entry is called. Text that matches no keyword is left alone, as the name of
// a LIST block.
static const resetter reset_here({});

// The order carries meaning: hasvalues and cr_lists_wrk compare kinds by range (up to L_SQUARE,
// L_STYLE to L_GRAPHS), so a new kind must go where those tests still give the right answer.
enum listkind : int {
    L_MATRIX, L_VECTOR, L_COLUMN, L_ROW, L_SQUARE, L_SCALAR, L_GLOBAL, L_CONSTRAINT, L_ESTIMATES, L_VLABELS,
    L_STYLE, L_SCHEMES, L_GRAPHS, L_CHAR, L_ERETURN, L_BLOCK
};

struct keyworddf {
    const char* word;
    int min;            // shortest abbreviation; 0: the whole word
    listkind kind;
    const char* style;  // the style type of the style keywords
};

// Searched from the top, and the first match wins, so an abbreviation added here must not be
// caught by an earlier row. With a minimum of 3, "mat" stands for matrix; with 0, "color" does not
// match "colors".
static const keyworddf keywords[] = {
    {"matrix", 3, L_MATRIX, nullptr},         {"vector", 3, L_VECTOR, nullptr},
    {"column", 3, L_COLUMN, nullptr},         {"row", 3, L_ROW, nullptr},
    {"square", 2, L_SQUARE, nullptr},         {"scalar", 3, L_SCALAR, nullptr},
    {"global", 3, L_GLOBAL, nullptr},         {"constraint", 6, L_CONSTRAINT, nullptr},
    {"estimates", 3, L_ESTIMATES, nullptr},   {"valuelabels", 8, L_VLABELS, nullptr},
    {"symbols", 0, L_STYLE, "symbol"},        {"symbolsizes", 0, L_STYLE, "symbolsize"},
    {"linepatterns", 0, L_STYLE, "linepattern"}, {"linewidths", 0, L_STYLE, "linewidth"},
    {"connecttypes", 0, L_STYLE, "connectstyle"}, {"textsizes", 0, L_STYLE, "gsize"},
    {"justification", 0, L_STYLE, "horizontal"}, {"alignment", 0, L_STYLE, "vertical_text"},
    {"margin", 0, L_STYLE, "margin"},         {"clockpos", 0, L_STYLE, "clockdir"},
    {"tickposition", 7, L_STYLE, "tickposition"}, {"yesno", 0, L_STYLE, "yesno"},
    {"angles", 0, L_STYLE, "anglestyle"},     {"compass", 0, L_STYLE, "compass2dir"},
    {"bygraph", 0, L_STYLE, "bygraphstyle"},  {"colors", 0, L_STYLE, "color"},
    {"schemes", 0, L_SCHEMES, "scheme"},      {"graphs", 0, L_GRAPHS, nullptr},
    {"intensity", 0, L_STYLE, "intensity"},   {"char", 4, L_CHAR, nullptr},
    {"ereturn", 4, L_ERETURN, nullptr},
};

static bool matches(const std::string& w, const keyworddf& k) {
    if (k.min == 0) return w == k.word;
    return cmdcmp(w.c_str(), k.word, k.min) != 0;
}

// Pointers are followed to the node they lead to, so the callers see the target's type; they take
// a null result as "no such member".
static clskey member(clskey k, const std::string& name) {
    clskey m = cls_keyofnm_inclass(k, name.c_str());
    cls_ptr_drill(&m, nullptr, nullptr, nullptr);
    return m;
}

// The array member name of the resource, declared when absent (emptied when asked).
static int getarray(clskey res, const std::string& name, bool empty, clskey* out) {
    clskey a = member(res, name);
    if (a && nodetype(a) != CLS_ARRAY) return RC_CLSNOTARRAY;
    if (!a) {
        if (int rc = cls_declare_array(res, name.c_str())) return rc;
        // The declaring call returns just a code, so the new array's key has to be looked up by
        // name.
        a = member(res, name);
    }
    // An empty array has highest at -1, which ends the popping. The array node itself stays, so
    // whatever refers to it by name finds the new contents there.
    if (empty)
        while (arrayof(a) && arrayof(a)->highest >= 0) cls_array_pop(a);
    *out = a;
    return 0;
}

// A fresh array named prefix0 ... prefix299 (the first that names no member).
static int cr_unqlist(clskey res, const char* prefix, std::string* name, clskey* out) {
    // With _dclst_0 and _dclst_1 taken, the result is _dclst_2. When all 300 names are in use the
    // call fails with the system limit code.
    for (int i = 0; i < 300; i++) {
        const std::string n = prefix + std::to_string(i);
        if (member(res, n)) continue;
        *name = n;
        return getarray(res, n, false, out);
    }
    return RC_SYSLIMIT_VALUES;
}

// Each single blank ends an item; the text after the last blank is an item when not empty.
static std::vector<std::string> words(const std::string& text) {
    // "a b" gives two items, "a  b" with two blanks gives "a", an empty item and "b", and "a "
    // gives just "a".
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', from)) {
        out.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    if (from < text.size()) out.push_back(text.substr(from));
    return out;
}

namespace {
// values is either left empty or runs parallel to items: values[i] is what the command receives
// when items[i] is picked.
struct listdf {
    std::vector<std::string> items, values;
};
}  // namespace

// The items (and values) of a keyword's list.
static int fill(const keyworddf& k, bool underscore, const std::string& ename, listdf* l) {
    char name[34];
    switch (k.kind) {
    case L_MATRIX:
    case L_VECTOR:
    case L_COLUMN:
    case L_ROW:
    case L_SQUARE: {
        keep kind(dynmattype, 9);
        for (void* p = dmnext(nullptr, name, DM_MATRIX, nullptr); p; p = dmnext(p, name, DM_MATRIX, nullptr)) {
            matdf h{};
            if (!matset(name, &h)) continue;
            // A 3 by 1 matrix passes for matrix, vector and column but not for row or square; a 1
            // by 1 matrix passes for all five.
            const bool keepit = k.kind == L_MATRIX || (k.kind == L_VECTOR && (h.rows == 1 || h.cols == 1)) ||
                                (k.kind == L_COLUMN && h.cols == 1) || (k.kind == L_ROW && h.rows == 1) ||
                                (k.kind == L_SQUARE && h.rows == h.cols);
            if (!keepit) continue;
            char b[80];
            // The dimensions are for display: a 3 by 1 matrix b is shown as "b[3,1]", while the
            // value kept beside it is the plain "b".
            std::snprintf(b, sizeof b, "%s[%d,%d]", name, h.rows, h.cols);
            l->items.push_back(b);
            l->values.push_back(name);
        }
        return 0;
    }
    case L_SCALAR:
    case L_GLOBAL:
    case L_VLABELS: {
        const dmkind kind = k.kind == L_SCALAR ? DM_SCALAR : k.kind == L_GLOBAL ? DM_GLOBAL : DM_VLABEL;
        for (void* p = dmnext(nullptr, name, kind, nullptr); p; p = dmnext(p, name, kind, nullptr)) l->items.push_back(name);
        return 0;
    }
    case L_CONSTRAINT:
        // Constraints are probed by number instead of walking the store, which gives ascending
        // order and skips the unused numbers.
        for (int n = 1; n <= 2000; n++) {
            int len = 0;
            const char* text = static_cast<const char*>(dmfind(std::to_string(n).c_str(), DM_CONSTRAINT, &len));
            if (!text) continue;
            std::string t(text, static_cast<size_t>(len > 0 ? len : 0));
            // Going through c_str() drops whatever follows a null byte, so the length test below
            // counts visible text. A text of 130 characters is shown as its first 128 and "...".
            t = t.c_str();
            if (t.size() > 128) t = t.substr(0, 128) + "...";
            l->items.push_back(std::to_string(n) + ": " + t);
            l->values.push_back(std::to_string(n));
        }
        return 0;
    case L_ESTIMATES:
        for (int f = 0; f < ESTI_SLOTS; f++)
            if (esttype[f] != 0) l->items.push_back(enames[f]);
        return 0;
    case L_STYLE:
    case L_SCHEMES: {
        const std::string base = "__STYLES", label = "__STYLES_LABEL";
        // The style lists are filled on demand, so this must run before the two lookups below,
        // which expect arrays under __STYLES and __STYLES_LABEL.
        if (k.kind == L_SCHEMES)
            stypopext(base.c_str(), k.style, ".scheme");
        else
            stypop(base.c_str(), k.style);
        clskey names = cls_keyofnm((base + "." + k.style).c_str());
        clskey labels = cls_keyofnm((label + "." + k.style).c_str());
        cls_ptr_drill(&names, nullptr, nullptr, nullptr);
        cls_ptr_drill(&labels, nullptr, nullptr, nullptr);
        if (!arrayof(names) || !arrayof(labels)) return RC_CLSNAMENOTFOUND;
        // "Default" carries an empty value and comes first; a keyword written with a leading
        // underscore goes without it.
        if (!underscore) {
            l->items.push_back("Default");
            l->values.push_back("");
        }
        if (std::strcmp(k.word, "colors") == 0 || std::strcmp(k.word, "margin") == 0) {
            l->items.push_back("Custom");
            l->values.push_back("custom");
        }
        // The names array sets the count, and the label at the same index is its display text. An
        // entry without a string becomes an empty one, so that items and values stay in step.
        const i64 n = arrayof(names)->highest + 1;
        for (i64 i = 0; i < n; i++) {
            const char* v = cls_get_str(cls_arr_key(names, i));
            const char* t = cls_get_str(cls_arr_key(labels, i));
            l->items.push_back(t ? t : "");
            l->values.push_back(v ? v : "");
        }
        return 0;
    }
    case L_GRAPHS: {
        const char* s = cls_get_str(cls_keyofnm("_Gr_Global.graphlist"));
        l->items = words(s ? s : "");
        return 0;
    }
    case L_CHAR: {
        char owner[34], cname[34];
        if (int rc = getcharspec(owner, cname, 0, 0)) return rc;
        char buf[5401];
        l->items = words(charloadshort(owner, cname, buf, sizeof buf));
        return 0;
    }
    case L_ERETURN:
        // retval_get_as_string takes no name and works on the result estval_find has just found,
        // so the two calls must stay together. A result that is absent or not a macro gives an
        // empty list, not an error.
        if (estval_find(ename.c_str()) == RFOUND_MACRO) {
            char buf[5401];
            l->items = words(retval_get_as_string(buf, sizeof buf));
        }
        return 0;
    default: return 0;
    }
}

static bool hasvalues(listkind k) { return k <= L_SQUARE || k == L_CONSTRAINT || k == L_STYLE || k == L_SCHEMES; }

static int cr_lists_wrk(clskey res, std::string* contents, std::string* values, bool rebuild, const std::string& cname,
                        const std::string& vname) {
    // Tested ahead of the empty contents check, so a resource without a version fails even when
    // there is no list to build.
    const double version = get_num(res, "_dlg_version");
    if (ismissing(version)) {
        if (dorir_debug) {
            keep lev(c_outlev, u8{LEV_ERROR});
            spout21("cr_lists did not get version key");
            newline();
        }
        return RC_NOTFOUND;
    }
    if (contents->empty()) return 0;
    tokguard ts;
    const std::string spec = *contents;
    settok(spec.c_str());
    const keyworddf* k = nullptr;
    keyworddf ek{"e()", 0, L_ERETURN, nullptr};
    std::string word, ename;
    bool underscore = false;
    // A one-letter function form: "e(depvar)" has its closing parenthesis at 8, so six characters
    // from 2 on give "depvar". Without a closing parenthesis the rest of the text is taken, and
    // the name is cut to 32 characters.
    if (spec.size() > 1 && spec[1] == '(') {
        if (spec[0] != 'e') return RC_UNKNOWNFUNC;
        const size_t close = spec.find(')', 2);
        ename = spec.substr(2, (close == std::string::npos ? spec.size() : close) - 2).substr(0, 32);
        k = &ek;
        word = "e(" + ename + ")";
    } else {
        word = gettok(prsestd);
        // The word "list" in front of the keyword is optional and is skipped.
        if (cmdcmp(word.c_str(), "list", 4)) word = gettok(prsestd);
        std::string w = word;
        // The underscore is removed from w for matching but stays in word, which goes into the
        // array name. "_colors" therefore fills _dc__colors, apart from the _dc_colors of
        // "colors", as the two differ by the "Default" item.
        if (!w.empty() && w[0] == '_') {
            w.erase(0, 1);
            underscore = true;
        }
        for (const keyworddf& x : keywords)
            if (matches(w, x)) {
                k = &x;
                break;
            }
        if (!k) return 0;  // a LIST block of the dialog file
        if (k->kind == L_ERETURN) {
            ename = gettok(prsestd);
            if (chkname(ename.c_str(), 0)) return RC_SYNTAX;
        }
    }
    // Style, scheme and graph lists do not depend on the single control, so above version 899 the
    // controls that name the same keyword share one array.
    const bool shared = k->kind >= L_STYLE && k->kind <= L_GRAPHS && k->kind != L_CHAR && version > 899;
    clskey ca, va = nullkey;
    std::string caname, vaname;
    auto choose = [&](const char* sharedp, const char* unqp, const std::string& given, std::string* name, clskey* out) {
        // A rebuild refills in place: the array of the given name is emptied and used again.
        // Without a given name it falls back on the shared form of the name.
        if (rebuild) {
            *name = !given.empty() ? given : std::string(sharedp) + word;
            return getarray(res, *name, true, out);
        }
        if (shared) {
            *name = std::string(sharedp) + word;
            return getarray(res, *name, false, out);
        }
        return cr_unqlist(res, unqp, name, out);
    };
    // The arrays are obtained before fill runs, so a failure in fill leaves them declared, and on
    // a rebuild already emptied.
    if (int rc = choose("_dc_", "_dclst_", cname, &caname, &ca)) return rc;
    const bool withvalues = hasvalues(k->kind);
    if (withvalues)
        if (int rc = choose("_dv_", "_dvlst_", vname, &vaname, &va)) return rc;
    listdf l;
    if (int rc = fill(*k, underscore, ename, &l)) return rc;
    for (size_t i = 0; i < l.items.size(); i++)
        if (int rc = cls_arr_setstr(ca, static_cast<i64>(i), l.items[i].c_str())) return rc;
    if (withvalues)
        for (size_t i = 0; i < l.values.size(); i++)
            if (int rc = cls_arr_setstr(va, static_cast<i64>(i), l.values[i].c_str())) return rc;
    *contents = caname;
    // For matrices and constraints the display text differs from the name or number, so the values
    // array replaces what the caller had. For styles and schemes a values setting that is already
    // there is kept.
    if (withvalues && (k->kind <= L_SQUARE || k->kind == L_CONSTRAINT || values->empty())) *values = vaname;
    return 0;
}

int cr_lists(clskey resource, std::string* contents, std::string* values) {
    return cr_lists_wrk(resource, contents, values, false, "", "");
}

int cr_rebuild_list(clskey resource, const std::string& contents_spec, const std::string& values_spec,
                    const std::string& contents_name, const std::string& values_name) {
    // The work is done on copies cut to 65 characters, and the names written back into them are
    // dropped: the caller already knows the array names.
    std::string c = contents_spec.substr(0, 65), v = values_spec.substr(0, 65);
    return cr_lists_wrk(resource, &c, &v, true, contents_name, values_name);
}

}  // namespace dorir
