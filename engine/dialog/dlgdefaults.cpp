// Member access for dialog objects (read, declare or set), names resolved relative to the
// dialog they are written in, the quoted join of an array, the evaluators of control defaults,
// and the texts that name a control in error messages.
#include "engine/dialog/dlgdefaults.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/cvalue.h"
#include "engine/base/errors.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clstype.h"
#include "engine/data/checks.h"
#include "engine/data/chars.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/kernel/macfcn.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Reads and writes the members of dialog objects and turns the text of a control default into a
// string or a number. Member lookups go through dlg_member, which follows references, so getters
// and setters work on the object finally meant. The two evaluators first try the text as a
// stored-result reference, then read its first word with the tokenizer and branch on it. Class
// names in defaults are resolved by dlg_searchDlgClsKey, which depends on the shared
// active_class_key. In the evaluators a value that cannot be found shows as an empty string or a
// missing number, not as an error code.
static const resetter reset_here({});

constexpr size_t TEXTMAX = 5399;  // characters of a default's text

// ---- member access ----------------------------------------------------------------------------

clskey dlg_member(clskey k, const char* name) {
    // A null owner gives a null member, so the result of a failed lookup can be passed straight in
    // as k.
    if (!k) return nullkey;
    clskey m = cls_keyofnm_inclass(k, name);
    cls_ptr_drill(&m, nullptr, nullptr, nullptr);
    return m;
}

static clskey member(clskey k, const char* name) { return dlg_member(k, name); }

clskey dlg_topobject(const std::string& name) {
    int type = 0;
    clskey k;
    cls_find_type_at_top(name.c_str(), &type, nullptr, &k);
    cls_ptr_drill(&k, nullptr, nullptr, nullptr);
    return k;
}

const void* get_blob(clskey k, const char* name) { return cls_get_blob(member(k, name)); }

double get_num(clskey k, const char* name) { return cls_get_num(member(k, name)); }

std::string get_text(clskey k, const char* name) {
    const char* s = cls_get_str(member(k, name));
    // An absent text becomes "", so callers cannot tell it from a member that holds an empty text.
    return s ? s : "";
}

std::string get_str_lscope(const char* name) { return get_text(active_class_key, name); }

// The member found has its references followed, so setting through a reference changes the object
// it points to; a declaration is made on k itself.
int declare_or_set_num(clskey k, const char* name, double x) {
    if (clskey m = member(k, name)) {
        int rc = cls_set_num(m, x);
        return rc ? error(rc) : 0;
    }
    return cls_declare_num(k, name, x);
}

int declare_or_set_blob(clskey k, const char* name, const void* bytes, i64 n) {
    // An existing value is removed by name and declared again, not overwritten in place, so n may
    // differ from the old length. Do not keep a pointer from get_blob across this call.
    if (member(k, name)) cls_nullout_attrib(k, name);
    return cls_declare_blob(k, name, bytes, n);
}

int declare_or_set_str(clskey k, const char* name, const char* text) {
    if (clskey m = member(k, name)) {
        int rc = cls_set_str(m, text);
        return rc ? error(rc) : 0;
    }
    return cls_declare_str(k, name, text);
}

int declare_or_get_class(clskey k, const char* name, const char* cls, clskey* out) {
    *out = nullkey;
    clskey m = member(k, name);
    if (!m) return cls_declare_class(k, name, cls, out);
    // The node type is tested before the class name, and out is still null on both error returns.
    if (nodetype(m) != CLS_CLASS) return error(RC_CLSTYPENOTFOUND);
    if (classnameof(m) != cls) return error(RC_CLSTYPESDIFFER);
    *out = m;
    return 0;
}

void* dialog_window(clskey dialog) {
    const void* b = get_blob(dialog, "_dlg_hwnd");
    if (!b) return nullptr;
    void* w;
    // The blob holds the bytes of the pointer itself, not the window record, so the value means
    // something only inside the running process.
    std::memcpy(&w, b, sizeof w);
    return w;
}

clskey dlg_searchDlgClsKey(const char* name) {
    if (!name || !*name) return nullkey;
    clskey a = active_class_key;
    std::string prefix;
    if (a && (cls_isofclass(a, "d_control") || cls_isofclass(a, "d_dialog")))
        prefix = get_text(a, "_dlg_rsrcname");
    else if (a && (cls_isofclass(a, "d_property") || cls_isofclass(a, "d_child")))
        prefix = get_text(a, "_parent");
    if (!prefix.empty())
        if (clskey k = cls_keyofnm((prefix + "." + name).c_str())) return k;
    return cls_keyofnm(name);
}

// ---- the quoted join -----------------------------------------------------------------------

int cls_array_to_qstring(clskey array, std::string* out, size_t size) {
    out->clear();
    clsarraydf* a = arrayof(array);
    if (!a) return 0;
    const i64 n = a->highest + 1;
    for (i64 i = 0; i < n; i++) {
        const char* s = cls_get_str(cls_arr_key(array, i));
        std::string e = s ? s : "";
        if (out->size() + e.size() + 4 > size) return RC_TOOLARGE;
        // A lone element is left bare, so my file stays my file, while a and b become "a" "b". An
        // element with a quote or a parenthesis gets compound quotes even when it is alone, so
        // f(x) becomes `"f(x)"'.
        const bool compound = e.find_first_of("\"()") != std::string::npos;
        std::string piece;
        if (compound)
            piece = "`\"" + e + "\"'";
        else
            piece = n == 1 ? e : "\"" + e + "\"";
        if (!out->empty()) *out += ' ';
        *out += piece;
    }
    return 0;
}

// ---- defaults ----------------------------------------------------------------------------------

// The stored result or c() value named by letter and name as text; false for another letter.
static bool strfromclass(char letter, const std::string& name, std::string* out) {
    char buf[TEXTMAX + 1];
    // The buffer starts empty, so a known letter whose result does not exist gives "" and still
    // returns true.
    buf[0] = 0;
    switch (letter) {
    case 'c': cvalue(name.c_str(), buf, sizeof buf); break;
    case 'r':
        // The getter takes no name: it reads the result selected by the find call just before it,
        // so the two must stay together and in this order.
        if (retval_find(name.c_str())) retval_get_as_string(buf, sizeof buf);
        break;
    case 'e':
        if (estval_find(name.c_str())) retval_get_as_string(buf, sizeof buf);
        break;
    case 's':
        if (sretval_find(name.c_str())) retval_get_as_string(buf, sizeof buf);
        break;
    default: return false;
    }
    *out = buf;
    return true;
}

static double numfromclass(char letter, const std::string& name) {
    double x = misval;
    if (letter == 'c') {
        char buf[100];
        cvalue(name.c_str(), buf, sizeof buf);
        // The c() value arrives as text; an empty one, or one that does not convert to a number,
        // counts as missing.
        if (!buf[0] || cnvstoz(buf, &x, 1)) return misval;
        return x;
    }
    int found = letter == 'r' ? retval_find(name.c_str())
                : letter == 'e' ? estval_find(name.c_str())
                : letter == 's' ? sretval_find(name.c_str())
                                : RFOUND_NONE;
    // Only a scalar has a numeric value here; a result found as another kind gives missing, as
    // does an unknown letter.
    return found == RFOUND_SCALAR ? retval_get_as_double() : misval;
}

// A result reference "x(name)": the letter and the name (to the first ")" or the end).
static bool resultref(const char* text, char* letter, std::string* name) {
    // Testing text[0] first keeps text[1] inside the string. For "r(mean)" the letter is r and the
    // name is mean; anything after the first ")" is ignored.
    if (!text[0] || text[1] != '(') return false;
    *letter = text[0];
    const char* close = std::strchr(text + 2, ')');
    *name = close ? std::string(text + 2, close) : std::string(text + 2);
    return true;
}

// Returns a copy cut to TEXTMAX characters; an undefined macro and an empty one both give "".
static std::string macrotext(const char* name) {
    int len = 0;
    const char* v = macfind(name, &len);
    if (!v) return "";
    // The stored length counts the terminating NUL, which is no part of the text.
    return std::string(v, strnlen(v, static_cast<size_t>(len))).substr(0, TEXTMAX);
}

std::string process_str_default_wrk(const char* text) {
    char letter;
    std::string name;
    // A text of this form is settled here, before the tokenizer is touched. With a letter
    // strfromclass does not know, as in "x(y)", the result is empty.
    if (resultref(text, &letter, &name)) {
        std::string out;
        strfromclass(letter, name, &out);
        return out;
    }
    tokguard ts;
    settok(text);
    std::string w = gettok(prsestd), out;
    if (w == "global") {
        std::string n = gettok(prsestd);
        if (!n.empty()) out = macrotext(n.c_str());
    } else if (w == "char") {
        char owner[34], cname[34];
        if (getcharspec(owner, cname, 0, 0) == 0) {
            char buf[TEXTMAX + 1];
            out = charloadshort(owner, cname, buf, sizeof buf);
        }
    } else if (w == "class") {
        clskey k = dlg_searchDlgClsKey(gettok(prseclsvar));
        cls_ptr_drill(&k, nullptr, nullptr, nullptr);
        if (k && nodetype(k) == CLS_DOUBLE && !ismissing(cls_get_num(k))) {
            char b[64];
            // %g keeps six significant digits, so 1234567 becomes 1.23457e+06. A missing number is
            // not formatted.
            std::snprintf(b, sizeof b, "%g", cls_get_num(k));
            out = b;
        } else if (const char* s = cls_get_str(k)) {
            out = s;
        }
    } else if (w == "literal") {
        const char* t = gettok(prsestd);
        // The compound opening takes two steps, the backquote here and the double quote on the
        // next line; a plain opening quote takes only the second.
        if (t[0] == '`' && t[1] == '"') t++;
        if (t[0] == '"') t++;
        out = t;
    } else {
        // The text itself, without its quotes.
        out = text;
        // Compound quotes lose two characters at each end. In the plain case a closing quote is
        // dropped only if it is a second character: "abc" gives abc, and a text that is one single
        // quote gives "".
        if (out.size() >= 4 && out.compare(0, 2, "`\"") == 0 && out.compare(out.size() - 2, 2, "\"'") == 0)
            out = out.substr(2, out.size() - 4);
        else if (out.size() >= 1 && out[0] == '"')
            out = out.substr(1, out.size() >= 2 && out.back() == '"' ? out.size() - 2 : out.size() - 1);
    }
    return out.substr(0, TEXTMAX);
}

double process_num_default_wrk(const char* text, std::string* found) {
    found->clear();
    char letter;
    std::string name;
    if (resultref(text, &letter, &name)) {
        // For a reference, found means that a name was given, even if the value turns out missing.
        // The other branches set it only once they have a number.
        if (!name.empty()) *found = "1";
        return numfromclass(letter, name);
    }
    tokguard ts;
    settok(text);
    // Conversions go into v and reach x only on success, so a failed one leaves x missing.
    double x = misval, v;
    std::string w = gettok(prsestd);
    if (w == "global") {
        std::string n = gettok(prsestd);
        std::string m = n.empty() ? "" : macrotext(n.c_str());
        if (!m.empty() && cnvstoz(m.c_str(), &v, 1) == 0) {
            x = v;
            *found = "1";
        }
    } else if (w == "class") {
        clskey k = dlg_searchDlgClsKey(gettok(prseclsvar));
        cls_ptr_drill(&k, nullptr, nullptr, nullptr);
        if (k && nodetype(k) == CLS_DOUBLE) {
            x = cls_get_num(k);
            if (!ismissing(x)) *found = "1";
        } else if (const char* s = cls_get_str(k); s && *s && cnvstoz(s, &v, 1) == 0) {
            x = v;
            *found = "1";
        }
    } else {
        // The first word was read only to recognise a keyword. Without "literal" the scan
        // restarts, so that "5" is read again as a number; after "literal 5" it simply goes on to
        // the 5.
        if (w != "literal") settok(text);
        std::string t = gettok(prsenum);
        if (!t.empty() && cnvstoz(t.c_str(), &v, 1) == 0) {
            x = v;
            *found = "1";
        }
    }
    return x;
}

double process_num_default_realwrk(const char* text) {
    std::string found;
    double x = process_num_default_wrk(text, &found);
    return found.empty() ? misval : x;
}

// ---- error texts ------------------------------------------------------------------------------

std::string get_errtxt(clskey dialog, const char* path, std::string* tab) {
    tab->clear();
    clskey k = cls_keyofnm_findbelow(dialog, path);
    if (!k) return "";
    // Leading dots are dropped so that .main.x yields main, the page whose tab title is wanted.
    // The control itself was looked up with the path unchanged.
    std::string first = path;
    while (!first.empty() && first[0] == '.') first.erase(0, 1);
    first = first.substr(0, first.find('.'));
    if (clskey page = cls_keyofnm_findbelow(dialog, first.c_str())) *tab = get_text(page, "tabtitle").substr(0, 169);
    std::string e = get_text(k, "error");
    return e.empty() ? get_text(k, "label") : e;
}

bool each_object_member(clskey k, const std::function<bool(const std::string&, clskey)>& f) {
    clskey dyn = cls_dynamic_arr(k);
    clsarraydf* a = arrayof(dyn);
    for (i64 i = 0; a && i <= a->highest; i++) {
        clskey ref = cls_arr_key(dyn, i);
        if (!ref || !nodenamed(ref)) continue;
        // The name passed to f is that of the member slot, while the object is the one its
        // reference leads to.
        clskey m = ref;
        cls_ptr_drill(&m, nullptr, nullptr, nullptr);
        if (m && nodetype(m) == CLS_CLASS && !f(nodenm(ref), m)) return false;
        // The array is fetched again because f may have changed it; highest is then read afresh
        // for the next pass.
        a = arrayof(dyn);
    }
    return true;
}

std::string kv_dlg_getTitle(clskey dialog) {
    std::string title;
    each_object_member(dialog, [&](const std::string&, clskey m) {
        if (classnameof(m) == "d_dialog") title = get_text(m, "label");
        // An empty label keeps the walk going, so a page without a label does not end the search,
        // and the title is "" if none has one.
        return title.empty();
    });
    return title;
}

}  // namespace dorir
