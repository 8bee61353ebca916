// The built-in classes of the dialog language: one table row per class (its superclasses, the
// members it declares and its member table) from which the class type is made the first time
// the class system asks for the name; the member programs of the property classes (string,
// double, boolean, string vector, parent); the property declarations; and the dialog's own
// members "create" and "Execute". Member programs run on the active object and read their
// arguments from the rest of the calling line.
#include "engine/dialog/dlgclass.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/base/textout.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clshooks.h"
#include "engine/classes/clstype.h"
#include "engine/data/vartype.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/dialog/dlgseam.h"
#include "engine/output/spout.h"
#include "engine/parse/numlist.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

static const resetter reset_here({});

// Buffers that receive a text argument are made PROPTEXT + 1 long, so that a text of 5399
// characters still has room for its terminating null.
constexpr size_t PROPTEXT = 5399;  // characters of a property's text argument and value

// A message at error level: under the debug setting only, or always.
static int msg(int rc, const std::string& text, bool always = false, bool nl = true) {
    // The code rc comes back unchanged whether or not the text is shown, so a member program can
    // report and fail in one statement, return msg(111, ...). Without the debug setting the code
    // is then the only sign of the failure, unless always is set. With nl false the output line
    // stays open for what is printed next.
    if (always || dorir_debug) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21(text.c_str());
        if (nl) newline();
    }
    return rc;
}

// ---- the classes -----------------------------------------------------------------------------

enum : int { M_NUM = 1, M_STR = 2, M_MISSING = 3, M_ARRAY = 6 };
// Only M_NUM reads num. M_MISSING starts as the missing value, M_STR as an empty text and M_ARRAY
// as an empty array, so the 0 in those rows has no effect.
struct memberdefdf {
    const char* name;
    int kind;    // M_NUM, M_STR, M_MISSING (a number, missing) or M_ARRAY
    double num;  // an M_NUM's initial value
};

// The member tables of the classes.
enum tabledf : int { T_DEFAULTS, T_DIALOG, T_CONTROL, T_CHILD, T_STRING, T_DOUBLE, T_BOOLEAN, T_SVECTOR, T_PARENT, T_NONE };

// A row is data only: crclasstype makes the class type from it, and dlg_intpgmfind uses table to
// choose the member programs. A new class needs a row here, and a new member program needs a row
// in the lookup of its table.
struct classdefdf {
    const char* name;
    std::vector<const char*> supers;    // added in this order, after the members
    std::vector<memberdefdf> members;   // declared in this order
    tabledf table;
};

// The vector is built on the first call and lives until the program ends, so the row pointers that
// finddef hands out stay valid. The controls numval marks start with a missing value, while
// d_double and d_boolean start at 0.
static const std::vector<classdefdf>& classdefs() {
    static const memberdefdf numval{"value", M_MISSING, 0}, strval{"value", M_STR, 0};
    static const std::vector<classdefdf> defs = {
        {"d_resource", {}, {}, T_DIALOG},
        {"d_dialog", {}, {}, T_DIALOG},
        {"d_rsrcbtn", {}, {}, T_DEFAULTS},
        {"d_property", {}, {}, T_DEFAULTS},
        {"d_persistent", {}, {}, T_DEFAULTS},
        {"d_control", {}, {{"disabled", M_NUM, 0}, {"hidden", M_NUM, 0}}, T_CONTROL},
        {"d_textbox", {"d_control"}, {}, T_DEFAULTS},
        {"d_text", {"d_control"}, {}, T_DEFAULTS},
        {"d_groupbox", {"d_control"}, {}, T_DEFAULTS},
        {"d_frame", {"d_control"}, {}, T_DEFAULTS},
        {"d_button", {"d_control"}, {}, T_DEFAULTS},
        {"d_spinner", {"d_control"}, {numval}, T_DEFAULTS},
        {"d_radio", {"d_control"}, {numval}, T_DEFAULTS},
        {"d_checkbox", {"d_control"}, {numval}, T_DEFAULTS},
        {"d_varlist", {"d_control"}, {strval}, T_DEFAULTS},
        {"d_listbox", {"d_control"}, {strval}, T_DEFAULTS},
        {"d_exp", {"d_control"}, {strval}, T_DEFAULTS},
        {"d_edit", {"d_control"}, {strval}, T_DEFAULTS},
        {"d_combobox", {"d_control"}, {strval}, T_DEFAULTS},
        {"d_color", {"d_control"}, {strval}, T_DEFAULTS},
        {"d_browse", {"d_control"}, {strval}, T_DEFAULTS},
        {"d_string", {"d_property"}, {strval}, T_STRING},
        {"d_double", {"d_property"}, {{"value", M_NUM, 0}}, T_DOUBLE},
        {"d_boolean", {"d_property"}, {{"value", M_NUM, 0}}, T_BOOLEAN},
        {"d_svector", {"d_property"}, {{"values", M_ARRAY, 0}, {"size", M_NUM, 0}, {"position", M_NUM, 0}}, T_SVECTOR},
        {"d_pstring", {"d_persistent", "d_string"}, {}, T_STRING},
        {"d_pdouble", {"d_persistent", "d_double"}, {}, T_DOUBLE},
        {"d_pboolean", {"d_persistent", "d_boolean"}, {}, T_BOOLEAN},
        {"d_psvector", {"d_persistent", "d_svector"}, {}, T_NONE},
        {"d_position", {"d_persistent"}, {{"xloc", M_NUM, 0}, {"yloc", M_NUM, 0}}, T_DEFAULTS},
        {"d_child", {}, {{"_dlg_rsrcname", M_STR, 0}}, T_CHILD},
        {"d_child_cnt", {"d_child"}, {{"value", M_NUM, 0}}, T_DEFAULTS},
        {"d_parent", {"d_persistent"}, {{"_dlg_rsrcname", M_STR, 0}}, T_PARENT},
        {"odbc__info", {}, {{"TABLE", M_ARRAY, 0}, {"VARIABLES", M_ARRAY, 0}}, T_DEFAULTS},
    };
    return defs;
}

static const classdefdf* finddef(const char* name) {
    // The names in the table begin with d or o, so other names are turned away without a search,
    // and so is an empty name. A class whose name begins with another letter would need this test
    // widened, or it would never be found.
    if (name[0] != 'd' && name[0] != 'o') return nullptr;
    for (const classdefdf& d : classdefs())
        if (std::strcmp(d.name, name) == 0) return &d;
    return nullptr;
}

// A member of the class type: a number, a text or an empty array, made one level down.
static int declaremember(clskey t, const memberdefdf& m) {
    clskey v;
    int rc;
    {
        // The raised depth covers only the making of the value. It ends with the inner block, so
        // cls_addattrib below runs at the caller's depth again.
        keep d(depth, depth + 1);
        const double x = m.kind == M_MISSING ? misval : m.num;
        if (m.kind == M_NUM || m.kind == M_MISSING)
            rc = cls_store(CLS_DOUBLE, nullptr, sizeof x, &x, &v);
        else if (m.kind == M_STR)
            rc = cls_store(CLS_STRING, nullptr, 1, "", &v);
        else
            rc = cls_newarray(&v, nullptr, 10);
    }
    if (rc) return error(rc);
    clskey ref;
    return cls_addattrib(&ref, t, v, m.name, 0);
}

// The superclass is looked up by name and must have a class type by then; when the search gives
// none, the class being made fails with 4018 and crclasstype removes it.
static int add_super(clskey t, const char* name) {
    clskey s;
    cls_findclasstype(&s, name);
    if (!s) return error2part(name, 4018, 0);
    if (int rc = cls_addsuper(t, s)) return error(rc);
    return 0;
}

// When the name already has a class type at the top, only the dummypgm hook runs, and nothing is
// declared a second time. Otherwise the type is made, then its members, then its superclasses,
// then the hook is called. The first step that gives a nonzero code stops the later ones. The
// result is -1 in both cases when nothing failed, because 0 would tell the caller that the name is
// no built-in class.
static int crclasstype(const classdefdf& d) {
    int type = 0;
    clskey top;
    cls_find_type_at_top(d.name, &type, nullptr, &top);
    if (top) {
        int rc = clshooks.dummypgm ? clshooks.dummypgm(d.name) : 0;
        return rc ? rc : -1;
    }
    clskey t;
    if (int rc = cls_newclasstype(&t, d.name)) return rc;
    int rc = 0;
    for (const memberdefdf& m : d.members)
        if ((rc = declaremember(t, m))) break;
    // The test of rc keeps superclasses from being added after a member has failed, and it ends
    // the loop at the first superclass that fails.
    for (size_t i = 0; !rc && i < d.supers.size(); i++) rc = add_super(t, d.supers[i]);
    if (!rc && clshooks.dummypgm) rc = clshooks.dummypgm(d.name);
    if (rc > 0) {
        // No half-made class type stays behind.
        cls_incref(t);
        cls_unlink(t);
        return rc;
    }
    return -1;
}

int dlg_createinternalclass(const char* name) {
    // dlg_intpgmfind makes the same test. The two must agree, or a class could exist while its
    // member programs are not found, or the other way round.
    if (dorir_console) return 0;
    const classdefdf* d = finddef(name);
    return d ? crclasstype(*d) : 0;
}

// The object's own class name is compared, not its superclasses, so a class derived from one of
// these gets 0 unless it has a row itself. That is why the persistent classes are listed next to
// the plain ones and share their codes: d_string and d_pstring both give 16. The string vector
// classes have no code.
int getctrltypefromkey(clskey k) {
    static const struct {
        const char* cls;
        int code;
    } codes[] = {{"d_checkbox", 1}, {"d_button", 2},   {"d_text", 3},      {"d_radio", 4},    {"d_groupbox", 5},
                 {"d_edit", 6},     {"d_listbox", 7},  {"d_combobox", 8},  {"d_color", 9},    {"d_varlist", 10},
                 {"d_spinner", 11}, {"d_browse", 12},  {"d_exp", 13},      {"d_frame", 14},   {"d_boolean", 15},
                 {"d_pboolean", 15}, {"d_string", 16}, {"d_pstring", 16},  {"d_double", 17},  {"d_pdouble", 17},
                 {"d_textbox", 18}};
    clskey t = classtypeof(k);
    if (!t) return 0;
    const char* c = nodename(t);  // 32 bytes, unterminated when full
    for (const auto& x : codes)
        if (std::strncmp(c, x.cls, CLS_NAMELEN) == 0) return x.code;
    return 0;
}

// ---- arguments of member programs ----------------------------------------------------------

static clskey self() { return active_class_key; }

// Finds a member of the active object and follows pointers to what it stands for, so callers work
// on the value itself. The result is null when there is no such member. The member programs report
// that as an error, while create_prop and dlg_create take it to mean that the name is still free.
static clskey mine(const char* name) {
    clskey m = cls_keyofnm_inclass(self(), name);
    cls_ptr_drill(&m, nullptr, nullptr, nullptr);
    return m;
}

// A text: a quoted token's content, else the rest of the line evaluated as a control default.
static std::string textarg() {
    std::vector<char> buf(PROPTEXT + 1);
    gettoklong(buf, prsestd, 0);
    // The opening quote stays in the buffer as the mark of a quoted token, so the content starts
    // at the second character. A quoted text is taken as it stands and is not evaluated.
    if (buf[0] == '"') return std::string(buf.data() + 1).substr(0, PROPTEXT);
    if (!buf[0]) return "";
    // The evaluated text begins where the token just read began, so it holds the whole rest of the
    // line and not only its first word. It is copied before settok("") empties the line, which
    // leaves nothing for a later read.
    const std::string from = lwheretok() ? lwheretok() : buf.data();
    settok("");
    return process_str_default_wrk(from.c_str());
}

// A number: 0 with it, 1 when none is given, 2 for a quoted token (the caller reports both).
static int numarg(double* x) {
    std::string t = gettok(prsenum);
    // With a result of 1 or 2 the caller's x is not touched. double_setvalue relies on this: it
    // sets x to missing first and keeps that when no number is given.
    if (t.empty()) return 1;
    if (t[0] == '"') return 2;
    // These words form a specification together with the token after them, as in "literal 5", and
    // must reach the evaluator as one text. After "class" the next token is read with the
    // class-path break characters instead, since an object path follows.
    if (t == "global" || t == "literal") t += std::string(" ") + gettok(prsenum);
    if (t == "class") t += std::string(" ") + gettok(prseclsvar);
    *x = process_num_default_realwrk(t.c_str());
    return 0;
}

// An object name with the class-path break characters, resolved relative to the dialog.
static clskey objarg(bool* given) {
    // An absent name and a name that finds nothing both give a null key. Callers that must tell
    // them apart look at given: the double, boolean and string members return RC_SYNTAX when no
    // name was written.
    std::string n = gettok(prseclsvar);
    *given = !n.empty();
    clskey k = dlg_searchDlgClsKey(n.c_str());
    cls_ptr_drill(&k, nullptr, nullptr, nullptr);
    return k;
}

// highest is the index of the last element counted from 0, so a highest of 2 means 3 elements. A
// key without an array counts as 0.
static int count(clskey array) {
    clsarraydf* a = arrayof(array);
    return a ? a->highest + 1 : 0;
}

// The loop ends because each pop takes one element off the end and count falls to 0. A key that is
// no array has a count of 0 from the start and is left alone.
static void empty_array(clskey array) {
    while (count(array) > 0) cls_array_pop(array);
}

// An element as text: a string's text, a number in "%g", anything else "".
static std::string elemtext(clskey e) {
    // Pointers are followed first, so the type tests see the value and not the reference to it. A
    // number keeps six significant digits: 1234567 becomes 1.23457e+06.
    cls_ptr_drill(&e, nullptr, nullptr, nullptr);
    if (!e) return "";
    if (nodetype(e) == CLS_STRING) return cls_get_str(e);
    if (nodetype(e) == CLS_DOUBLE) {
        char b[64];
        std::snprintf(b, sizeof b, "%g", cls_get_num(e));
        return b;
    }
    return "";
}

// Empties the array to and writes the elements of from into it as texts.
static int copytexts(clskey from, clskey to) {
    // The target ends up holding texts only, also where the source held numbers. If a write fails,
    // the elements written before it stay in the target and the code is returned.
    empty_array(to);
    const int n = count(from);
    for (int i = 0; i < n; i++)
        if (int rc = cls_arr_setstr(to, i, elemtext(cls_arr_key(from, i)).c_str())) return error(rc);
    return 0;
}

// ---- string vectors ----------------------------------------------------------------------------

static int vector_store() {
    // Reads an index from 1 to 1000 and then a text. An index inside the vector overwrites that
    // element, and one past the end makes the vector longer. The size member is a separate number,
    // not derived from the array, so it has to be written again after a store.
    clskey values = mine("values"), size = mine("size");
    if (!values) return msg(111, "vector_store values key not found");
    if (!size) return msg(111, "vector_store size key not found");
    double x;
    int a = numarg(&x);
    if (a == 1) return msg(198, "vector_store index not found");
    if (a == 2) return msg(198, "quotes found where DOUBLE expected");
    // The upper bound is below 1001 because the fraction is dropped afterwards: 1000.9 is accepted
    // and becomes element 1000, stored at index 999. The missing value is tested first, before it
    // can be compared or converted.
    if (ismissing(x) || x < 1 || x >= 1001) return msg(198, "svector index must between 1 and 1000");
    const i64 i = static_cast<i64>(x) - 1;
    // The index has to be read before the text, since both come from the same line and textarg can
    // use up everything that is left of it.
    const std::string text = textarg();
    // Elements between the old end and the new one are filled with empty texts. With 2 elements
    // and a store at 5, i is 4, so indexes 2 and 3 become "", index 4 takes the text and size
    // becomes 5.
    for (i64 j = count(values); j < i; j++)
        if (int rc = cls_arr_setstr(values, j, "")) return error(rc);
    if (int rc = cls_arr_setstr(values, i, text.c_str())) return error(rc);
    return cls_set_num(size, count(values));
}

static int vector_swap() {
    clskey values = mine("values");
    if (!values) return msg(111, "vector_swap values key not found");
    const int n = count(values);
    i64 ij[2];
    const char* names[2] = {"i", "j"};
    for (int k = 0; k < 2; k++) {
        double x;
        int a = numarg(&x);
        if (a == 1) return msg(198, std::string("vector_swap ") + names[k] + " not found");
        if (a == 2) return msg(198, "quotes found where DOUBLE expected");
        // The fraction is dropped before the comparison with n, so 3.7 counts as 3 in a vector of
        // 3 elements. In an empty vector n is 0 and no index passes.
        if (ismissing(x) || x < 1 || std::trunc(x) > n) return msg(198, std::string("vector_swap ") + names[k] + " out of range");
        ij[k] = static_cast<i64>(x) - 1;
    }
    // Both texts are copied out before either element is written, or the second write would put
    // back what the first had just stored. Elements that were numbers come back as texts.
    const std::string a = elemtext(cls_arr_key(values, ij[0])).substr(0, PROPTEXT);
    const std::string b = elemtext(cls_arr_key(values, ij[1])).substr(0, PROPTEXT);
    if (int rc = cls_arr_setstr(values, ij[0], b.c_str())) return error(rc);
    if (int rc = cls_arr_setstr(values, ij[1], a.c_str())) return error(rc);
    return 0;
}

static int vector_findstr() {
    clskey values = mine("values"), pos = mine("position");
    if (!values) return msg(111, "vector_findstr values key not found");
    if (!pos) return msg(111, "vector_findstr position key not found");
    const std::string text = textarg();
    const int n = count(values);
    // at is the position counted from 1, with 0 for not found, and it also ends the loop, so the
    // first of several equal elements wins. The comparison is exact, including case and blanks. A
    // search that fails still writes 0 to position, so no earlier result remains.
    int at = 0;
    for (int i = 0; i < n && !at; i++) {
        const char* s = cls_get_str(cls_arr_key(values, i));
        if (s && text == s) at = i + 1;
    }
    return cls_set_num(pos, at);
}

// The three members are looked up before anything is emptied, so a failed lookup leaves the vector
// as it was.
static int vector_dropall() {
    clskey values = mine("values"), size = mine("size"), pos = mine("position");
    if (!values) return msg(111, "vector_dropall values key not found");
    if (!size) return msg(111, "vector_dropall size key not found");
    if (!pos) return msg(111, "vector_dropall position key not found");
    empty_array(values);
    cls_set_num(size, 0);
    return cls_set_num(pos, 0);
}

// The destination must exist already and be an array; it is emptied and then filled with texts.
// The vector's own values, size and position do not change.
static int svector_copyToArray() {
    clskey values = mine("values");
    if (!values) return msg(111, "svector_copyToArray values key not found");
    bool given;
    clskey dest = objarg(&given);
    if (!dest) return msg(111, "svector_copyToArray destination array key not found");
    if (nodetype(dest) != CLS_ARRAY) return msg(109, "svector_copyToArray destination is not an array");
    return copytexts(values, dest);
}

static int svector_copyFromArray() {
    clskey values = mine("values"), size = mine("size"), pos = mine("position");
    if (!values) return msg(111, "svector_copyFromArray values key not found");
    if (!size) return msg(111, "svector_copyFromArray size key not found");
    if (!pos) return msg(111, "svector_copyFromArray position key not found");
    bool given;
    clskey src = objarg(&given);
    if (!src) return msg(111, "svector_copyFromArray source array key not found");
    if (nodetype(src) != CLS_ARRAY) return msg(109, "svector_copyFromArray source is not an array");
    // The size is set only after the copy has succeeded. The position goes back to 0 because a
    // result of an earlier findstr belonged to the elements that have just been replaced.
    if (int rc = copytexts(src, values)) return rc;
    cls_set_num(size, count(src));
    return cls_set_num(pos, 0);
}

// Joins the elements with single blanks and stores the result in the value member of another
// string property. That member is looked up by name inside the destination, so being of class
// d_string is checked first.
static int svector_copyToString() {
    clskey values = mine("values"), size = mine("size");
    if (!values) return msg(111, "svector_copyToString values key not found");
    if (!size) return msg(111, "svector_copyToString size key not found");
    bool given;
    clskey dest = objarg(&given);
    if (!dest) return msg(111, "svector_copyToString destination STRING key not found");
    if (!cls_isofclass(dest, "d_string")) return msg(109, "svector_copyToString destination is not STRING ");
    clskey dv = cls_keyofnm_inclass(dest, "value");
    cls_ptr_drill(&dv, nullptr, nullptr, nullptr);
    if (!dv) return msg(111, "svector_copyToString destination STRING value key not found");
    std::string joined;
    const int n = count(values);
    for (int i = 0; i < n; i++) {
        const std::string piece = elemtext(cls_arr_key(values, i));
        // An empty element adds no blank, so "a", "" and "b" give "a b".
        const size_t sep = !joined.empty() && !piece.empty() ? 1 : 0;
        // An element that would pass the limit is left out whole, and the loop goes on, since a
        // shorter one may still fit. With 5390 characters joined, an element of 20 is skipped, but
        // one of 8 fits exactly: 5390 + 1 + 8 = 5399.
        if (joined.size() + piece.size() + sep > PROPTEXT) continue;
        if (sep) joined += ' ';
        joined += piece;
    }
    int rc = cls_set_str(dv, joined.c_str());
    return rc ? error(rc) : 0;
}

// ---- doubles -------------------------------------------------------------------------------------

static int double_setvalue() {
    clskey v = mine("value");
    if (!v) return msg(111, "double_setvalue value not found");
    // Missing is the value stored when the line gives no number, so setvalue without an argument
    // clears the property. Only a quoted token is refused, and then the old value stays.
    double x = misval;
    if (numarg(&x) == 2) return msg(198, "quotes found where DOUBLE expected");
    return cls_set_num(v, x);
}

// what serves only to name the member in the message; by carries the step, so both directions
// share one lookup.
static int double_step(const char* what, double by) {
    clskey v = mine("value");
    if (!v) return msg(111, std::string("double_") + what + " value not found");
    return cls_set_num(v, cls_get_num(v) + by);
}
static int double_increment() { return double_step("increment", 1); }
static int double_decrement() { return double_step("decrement", -1); }

static int double_storeClsArraySize() {
    clskey v = mine("value");
    if (!v) return msg(111, "double_store_cls_array_size value key not found");
    bool given;
    clskey a = objarg(&given);
    if (!given) return RC_SYNTAX;
    if (!a) return msg(111, "Array key not found", false, false);
    // An object that exists but is no array stores 0. A name that finds nothing has already
    // returned 111 above, without changing the value.
    return cls_set_num(v, nodetype(a) == CLS_ARRAY ? count(a) : 0);
}

// ---- booleans ---------------------------------------------------------------------------------

static int boolean_set(const char* what, double x) {
    clskey v = mine("value");
    if (!v) return msg(111, std::string("boolean_") + what + " value not found");
    return cls_set_num(v, x);
}
static int boolean_settrue() { return boolean_set("settrue", 1); }
static int boolean_setfalse() { return boolean_set("setfalse", 0); }

// Here a name that finds nothing is an answer and not an error: it stores 0. Only a line without a
// name fails.
static int boolean_storeClsObjectExists() {
    clskey v = mine("value");
    if (!v) return msg(111, "boolean_cls_object_exists value key not found");
    bool given;
    clskey k = objarg(&given);
    if (!given) return RC_SYNTAX;
    return cls_set_num(v, k ? 1 : 0);
}

// ---- strings ----------------------------------------------------------------------------------

static int setstr(clskey v, const std::string& text) {
    int rc = cls_set_str(v, text.c_str());
    return rc ? error(rc) : 0;
}

// Serves both "setstring" and "setvalue" in the member table of strings.
static int string_setstring() {
    clskey v = mine("value");
    if (!v) return msg(111, "string_setstring value key not found");
    return setstr(v, textarg());
}

static int string_append() {
    clskey v = mine("value");
    if (!v) return msg(111, "string_append value key not found");
    // The old text is copied, with null taken as empty, before textarg evaluates the argument, and
    // the new text goes straight after it with no blank between them.
    const char* old = cls_get_str(v);
    std::string s = std::string(old ? old : "").substr(0, PROPTEXT);
    return setstr(v, s + textarg());
}

static int string_storeDialogClassName() {
    clskey v = mine("value");
    if (!v) return msg(111, "string_storeDlgName value key not found");
    // "_parent" is the text that create_prop put into the property when it was declared: the name
    // of the dialog it belongs to.
    return setstr(v, get_str_lscope("_parent"));
}

static int string_storeClsArrayToQuotedStr() {
    clskey v = mine("value");
    if (!v) return msg(111, "store_cls_array_to_qstring value key not found");
    bool given;
    clskey a = objarg(&given);
    if (!given) return RC_SYNTAX;
    if (!a) return msg(111, "Array key not found", false, false);
    std::string out;
    // When the conversion fails its code goes back to the caller, and the property keeps the text
    // it had.
    if (int rc = cls_array_to_qstring(a, &out, PROPTEXT + 1)) return rc;
    return setstr(v, out);
}

static int string_tokenize() {
    clskey v = mine("value");
    if (!v) return msg(111, "string_tokenize value key not found");
    bool given;
    clskey a = objarg(&given);
    if (!given) return RC_SYNTAX;
    if (!a || nodetype(a) != CLS_ARRAY) return msg(111, "string_tokenize - Array key not found", false, false);
    // The target is emptied before the text is read, so an empty text leaves an empty array. If a
    // later quote is invalid, the words pushed before it stay in the array.
    empty_array(a);
    const char* s = cls_get_str(v);
    const std::string text = s ? s : "";
    const char* p = text.c_str();
    while (*p == ' ') p++;
    while (*p) {
        std::string word;
        // Quotes count only at the start of a word. The text one "two three" four gives three
        // elements, the second being two three without its quotes. A quoted empty text gives an
        // empty element. In ab"c d" the scan looks only for blanks, so the words are ab"c and d".
        if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
            const char *b, *e, *rest;
            if (parse_quoted_string(p, &b, &e, &rest)) return msg(198, "string_tokenize - Invalid quotes", false, false);
            word.assign(b, e);
            p = rest;
        } else {
            const char* e = p;
            while (*e && *e != ' ') e++;
            word.assign(p, e);
            p = e;
        }
        // A word is kept whole; one longer than a property's text is cut, never overrun.
        if (word.size() > PROPTEXT) word.resize(PROPTEXT);
        if (int rc = cls_arr_push_str(a, word.c_str())) return error(rc);
        while (*p == ' ') p++;
    }
    return 0;
}

static int string_expandNumlist() {
    clskey v = mine("value");
    if (!v) return msg(111, "string_expandNumlist value key not found");
    const char* s = cls_get_str(v);
    // The vector gives sznumlist room for at most 1600 numbers, and the same limit is passed with
    // it; the two must be changed together.
    std::vector<double> nums(1600);
    int n = sznumlist(s ? s : "", nums.data(), 0, 1600, 0, nullptr, 0, 0);
    std::string out;
    // Each number is followed by a blank, so 1, 2 and 3 become "1 2 3 " with a blank at the end.
    // When n is 0 or less the loop does not run, and the property gets an empty text.
    for (int i = 0; n > 0 && i < n; i++) {
        char b[64];
        std::snprintf(b, sizeof b, "%g ", nums[static_cast<size_t>(i)]);
        out += b;
    }
    return setstr(v, out);
}

// "withvalue" of strings and doubles: the rest of the line with its first "@" replaced by the
// value runs as a gaction message of the property's dialog.
static int property_withvalue(bool isdouble) {
    const char* who = isdouble ? "double_withvalue" : "string_withvalue";
    clskey v = mine("value");
    if (!v) return msg(111, std::string(who) + " value not found");
    std::string value;
    if (isdouble) {
        if (nodetype(v) != CLS_DOUBLE) return msg(109, "type mismatch (" + std::to_string(nodetype(v)) + ") in property_withvalue");
        char b[64];
        std::snprintf(b, sizeof b, "%g", cls_get_num(v));
        value = b;
    } else {
        if (nodetype(v) != CLS_STRING) return msg(109, "type mismatch (" + std::to_string(nodetype(v)) + ") in property_withvalue");
        value = cls_get_str(v);
    }
    // The rest of the line is copied and then cleared, because it is run as a message below and
    // must not be read again as arguments of this line.
    std::string rest = wheretok();
    settok("");
    const size_t at = rest.find('@');
    if (at == std::string::npos) return msg(111, std::string(who) + " subtitution character not found");
    if (!cls_isofclass(self(), "d_property")) return msg(111, "not a valid property");
    const std::string parent = get_str_lscope("_parent");
    if (parent.empty()) return msg(111, "Unable to obtain parents name");
    // Only the first "@" is replaced, and a later one stays in the message. No blank is put after
    // "gaction", so it has to come from the rest of the line: with the value 5, " .d.run @ @"
    // becomes "gaction .d.run 5 @".
    rest.replace(at, 1, value);
    const std::string text = "gaction" + rest;
    if (dorir_debug) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21((std::string(who) + " calling |" + text + "|").c_str());
        newline();
    }
    ctrlinfodf ci;
    ci_init(&ci);
    // The property knows its dialog only by name, so the name is turned into a key here, and
    // ci_resolve_wrk then completes the control information that handle_message works with.
    ci.rck = cls_keyofnm(parent.c_str());
    cls_ptr_drill(&ci.rck, nullptr, nullptr, nullptr);
    ci_resolve_wrk(&ci, 0);
    // handle_message answers nonzero for success, the reverse of the return codes here, so its
    // result is turned into 0 or 198.
    return handle_message(&ci, text.c_str()) ? 0 : 198;
}
static int string_withvalue() { return property_withvalue(false); }
static int double_withvalue() { return property_withvalue(true); }

// ---- the parent --------------------------------------------------------------------------------

static int parent_callthru() {
    // Finds the parent dialog through the resource name kept in this object and runs the message
    // there instead of in the calling dialog. The checks go from the name to the dialog to the
    // message, so nothing is run unless the three are present.
    clskey rn = mine("_dlg_rsrcname");
    if (!rn) return msg(111, "parent dialog callthru rsrcname key not found");
    clskey parent = cls_keyofnm(cls_get_str(rn) ? cls_get_str(rn) : "");
    cls_ptr_drill(&parent, nullptr, nullptr, nullptr);
    if (!parent) return msg(111, "parent dialog callthru resource not found");
    std::vector<char> buf(PROPTEXT + 1);
    gettoklong(buf, prsestd, 0);
    const char* m = buf[0] == '"' ? buf.data() + 1 : buf.data();
    if (!*m) return msg(111, "parent dialog callthru call not specified", true);
    ctrlinfodf ci;
    ci_init(&ci);
    ci.rck = parent;
    ci_resolve_wrk(&ci, 0);
    // The result is not passed on, so the caller gets 0 whether or not the parent handled the
    // message.
    handle_message(&ci, m);
    return 0;
}

// ---- property declarations ---------------------------------------------------------------------

// kind: 0 string, 1 numeric, 2 vector.
static int create_prop(const char* cls, int kind) {
    // The dialog's name is read from the active object's scope before anything is declared; it
    // becomes the property's "_parent", which "withvalue" and "storeDialogClassName" read later.
    const std::string dlg = get_str_lscope("_dlg_rsrcname");
    const std::string name = gettok(prsestd);
    if (name.empty()) return msg(198, std::string("dlg_create missing name for ") + cls);
    clskey m = mine(name.c_str());
    if (!m) {
        clskey k;
        if (int rc = cls_declare_class(self(), name.c_str(), cls, &k)) return rc;
        // Only a newly declared property gets a starting value. Declaring the same name again with
        // the same class leaves its value alone. Vectors need nothing here, since their class type
        // starts them empty.
        if (kind == 0 && (m = cls_keyofnm_inclass(k, "value"))) setstr(m, "");
        if (kind == 1 && (m = cls_keyofnm_inclass(k, "value"))) cls_set_num(m, 0);
        // m was used for the value member just above and must point to the property again, or
        // "_parent" would be set on the value instead.
        m = k;
    } else if (!cls_isofclass(m, cls)) {
        return msg(4009, "dialog error: " + name + " already used by a different object type", true);
    }
    return declare_or_set_str(m, "_parent", dlg.c_str());
}

// The eight functions differ only in class and kind. They take no arguments so that dlg_create can
// keep them in one table by type word.
int create_string_prop() { return create_prop("d_string", 0); }
int create_pstring_prop() { return create_prop("d_pstring", 0); }
int create_double_prop() { return create_prop("d_double", 1); }
int create_pdouble_prop() { return create_prop("d_pdouble", 1); }
int create_boolean_prop() { return create_prop("d_boolean", 1); }
int create_pboolean_prop() { return create_prop("d_pboolean", 1); }
int create_svector_prop() { return create_prop("d_svector", 2); }
int create_psvector_prop() { return create_prop("d_psvector", 2); }

int dlg_create() {
    struct typedf {
        const char* word;
        int (*make)();
    };
    static const typedf types[] = {
        {"STRING", create_string_prop},   {"PSTRING", create_pstring_prop}, {"DOUBLE", create_double_prop},
        {"PDOUBLE", create_pdouble_prop}, {"BOOLEAN", create_boolean_prop}, {"PBOOLEAN", create_pboolean_prop},
        {"SVECTOR", create_svector_prop}, {"PSVECTOR", create_psvector_prop},
    };
    const std::string w = gettok(prsestd);
    for (const typedf& t : types)
        if (w == t.word) return t.make();
    // LIST and ARRAY do the same thing. A name that is already a member is left as it is, whatever
    // its type, and the result is 0; only the property types above compare the class of an
    // existing member.
    if (w == "LIST" || w == "ARRAY" || w == "CHILD") {
        const std::string name = gettok(prsestd);
        if (!name.empty() && !mine(name.c_str())) {
            if (w != "CHILD") return cls_declare_array(self(), name.c_str());
            clskey k;
            return cls_declare_class(self(), name.c_str(), "d_child", &k);
        }
        if (!name.empty()) return 0;
    }
    // Reached by an unknown type word, or by LIST, ARRAY or CHILD without a name. This message is
    // shown without the debug setting too, unlike the one create_prop gives for a missing name.
    return msg(198, "dlg_create missing or improper name", true);
}

// "Execute" message: runs the message with the dialog's window.
static int dlg_execute() {
    clskey dlg = self();
    // The window is checked before the message is read, so a dialog that has none fails with 111
    // and nothing is run. Once the message has been passed on the result is 0, however it was
    // handled.
    if (!dialog_window(dlg)) return msg(111, "dlg_execute handle for resource not found");
    std::vector<char> buf(PROPTEXT + 1);
    gettoklong(buf, prsestd, 0);
    const char* m = buf[0] == '"' ? buf.data() + 1 : buf.data();
    ctrlinfodf ci;
    ci_init(&ci);
    ci.rck = dlg;
    ci_resolve_wrk(&ci, 0);
    handle_message(&ci, m);
    return 0;
}

// ---- the member tables ----------------------------------------------------------------------------

static int nothing() { return 0; }

struct memberfndf {
    const char* name;
    clsintfn fn;
};

static clsintfn lookup(const char* member, std::initializer_list<memberfndf> rows) {
    // These two names are answered before the rows are searched, so a class with a table always
    // has them, and they do nothing. A row under either name would never be reached.
    if (std::strcmp(member, "new") == 0 || std::strcmp(member, "destructor") == 0) return nothing;
    for (const memberfndf& r : rows)
        if (std::strcmp(member, r.name) == 0) return r.fn;
    return nullptr;
}

// The name must be a built-in class first. Then the seam's member function, when set, is asked
// before the class's own table, so a program it returns replaces the one here; a null answer falls
// through to the table.
clsintfn dlg_intpgmfind(const char* member, const char* cls) {
    if (dorir_console) return nullptr;
    const classdefdf* d = finddef(cls);
    if (!d) return nullptr;
    if (dlgseam.member)
        if (clsintfn f = dlgseam.member(member, cls)) return f;
    switch (d->table) {
    // d_psvector uses this: even "new" and "destructor" give null, unlike classes with T_DEFAULTS,
    // which get the program that does nothing.
    case T_NONE: return nullptr;
    case T_DIALOG: return lookup(member, {{"create", dlg_create}, {"Execute", dlg_execute}});
    case T_SVECTOR:
        return lookup(member, {{"copyFromArray", svector_copyFromArray}, {"copyToArray", svector_copyToArray},
                               {"copyToString", svector_copyToString}, {"dropall", vector_dropall},
                               {"findstr", vector_findstr}, {"store", vector_store}, {"swap", vector_swap}});
    case T_DOUBLE:
        return lookup(member, {{"decrement", double_decrement}, {"increment", double_increment},
                               {"setvalue", double_setvalue}, {"storeClsArraySize", double_storeClsArraySize},
                               {"withvalue", double_withvalue}});
    case T_STRING:
        return lookup(member, {{"append", string_append}, {"expandNumlist", string_expandNumlist},
                               {"setstring", string_setstring}, {"setvalue", string_setstring},
                               {"storeClsArrayToQuotedStr", string_storeClsArrayToQuotedStr},
                               {"storeDialogClassName", string_storeDialogClassName}, {"tokenize", string_tokenize},
                               {"withvalue", string_withvalue}});
    case T_BOOLEAN:
        return lookup(member, {{"setfalse", boolean_setfalse}, {"settrue", boolean_settrue},
                               {"storeClsObjectExists", boolean_storeClsObjectExists}});
    case T_PARENT: return lookup(member, {{"callthru", parent_callthru}});
    // T_DEFAULTS, T_CONTROL and T_CHILD end here. With no rows, only "new" and "destructor" are
    // found.
    default: return lookup(member, {});
    }
}

// The class system reaches the built-in classes through its hooks, filled when the program is
// loaded.
void install_dlgclass() {
    // The two hooks belong together: the first makes the class types, the second finds the
    // programs of their members.
    clshooks.internalclass = dlg_createinternalclass;
    clshooks.internalmember = dlg_intpgmfind;
}

}  // namespace dorir
