// The class system's interface to the rest of the engine: values, lookups, arrays, dynamic
// members and instances over the store, the types and the paths of the class system.
#include "engine/classes/clsapi.h"

#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clspath.h"
#include "engine/classes/clspgm.h"
#include "engine/classes/clstype.h"
#include "engine/data/vartype.h"

namespace dorir {

// Turns calls made with a key or a name into operations on the store's nodes. Most operations
// first follow references with drilled, then check the node's type, and only then touch its data,
// so a null key or a wrong type ends in a code, a null or a missing value. New values are stored
// with depth raised by one and then handed to an array, an instance or a top-level reference that
// counts them. Instances come from cls_construct, which the named, unnamed and member forms share;
// the named forms then bind the result with cls_make_top.
const char nullstr[] = "";

static const resetter reset_here({});

static clskey drilled(clskey k) {
    cls_ptr_drill(&k, nullptr, nullptr, nullptr);
    return k;
}

// ---- values -----------------------------------------------------------------------------------

int cls_type(clskey k) {
    k = drilled(k);
    return k ? nodetype(k) : 0;
}

double cls_get_num(clskey k) {
    k = drilled(k);
    if (!k || nodetype(k) != CLS_DOUBLE) return misval;
    double x;
    // The bytes are copied out rather than read through a cast pointer, so the node's data needs
    // no particular alignment.
    std::memcpy(&x, nodedata(k), sizeof x);
    return x;
}

int cls_set_num(clskey k, double x) {
    k = drilled(k);
    if (!k || nodetype(k) != CLS_DOUBLE) return RC_CLSTYPEUSAGE;
    std::memcpy(nodedata(k), &x, sizeof x);
    return 0;
}

const char* cls_get_str(clskey k) {
    k = drilled(k);
    if (!k || nodetype(k) != CLS_STRING) return nullptr;
    // This points into the node itself, so a later cls_set_str on the same key changes the text
    // behind it.
    return static_cast<const char*>(nodedata(k));
}

int cls_set_str(clskey k, const char* text) {
    k = drilled(k);
    if (!k || nodetype(k) != CLS_STRING) return RC_CLSTYPEUSAGE;
    if (!text) text = nullstr;
    size_t n = std::strlen(text);
    // The terminator has to fit as well: a node of 6 bytes takes a text of 5 characters in place,
    // while one of 6 characters needs a new node. A shorter text leaves the node's length as it
    // was, so that room can be used again.
    if (n < static_cast<size_t>(nodelen(k))) {
        std::memcpy(nodedata(k), text, n + 1);
        return 0;
    }
    clskey s;
    {
        // The raised depth covers only the store; it is back to its former value before cls_rekey
        // puts the new node in the place of k.
        keep d(depth, depth + 1);
        if (int rc = cls_store(CLS_STRING, nullptr, static_cast<i64>(n) + 1, text, &s)) return rc;
    }
    return cls_rekey(s, k);
}

const void* cls_get_blob(clskey k) {
    k = drilled(k);
    return k && nodetype(k) == CLS_BLOB ? nodedata(k) : nullptr;
}

std::string cls_classnm(clskey k) {
    std::string name = classnameof(drilled(k));
    if (name.size() > CLS_NAMELEN) name.resize(CLS_NAMELEN);
    return name;
}

int cls_isofclass(clskey k, const char* classname) {
    k = drilled(k);
    clskey t = classtypeof(k);
    if (!t) return 0;
    int type = 0;
    clskey top;
    cls_find_type_at_top(classname, &type, nullptr, &top);
    clskey want = classtypeof(drilled(top));
    return want && cls_type_is_of_type(t, want) ? 1 : 0;
}

// ---- finding ----------------------------------------------------------------------------------

clskey cls_keyofnm(const char* path) {
    int t;
    clskey k;
    // The path is passed by address, so the lookup below starts from wherever this call leaves it.
    cls_prse_global(&path);
    return cls_find_global(path, &t, &k) ? k : nullkey;
}

clskey cls_keyofnm_lscope(const char* path) {
    int t;
    clskey k;
    return cls_find(path, &t, &k) ? k : nullkey;
}

clskey cls_keyofnm_findbelow(clskey k, const char* path) {
    k = drilled(k);
    if (!k) return nullkey;
    clskey start = k;
    int t = nodetype(k);
    const char* rest = nullptr;
    while (*path == '.') path++;
    void* d = find_below(path, &t, nullptr, &k, nodedata(k), &rest);
    // A hit counts only when the whole path was used up and the search moved away from the
    // starting node. A path that is empty or made only of dots therefore gives a null key, not k
    // itself.
    if (!d || (rest && *rest) || k == start) return nullkey;
    return k;
}

clskey cls_keyofnm_inclass(clskey k, const char* member) {
    k = drilled(k);
    // An instance is searched through its own record; only a key that is no instance is tried as a
    // class type.
    if (clsinstdf* i = instof(k)) return *cls_find_name_in_class(member, i);
    if (clstypedf* t = typeof_(k)) return *cls_find_name_in_classtype(member, t);
    return nullkey;
}

const char* get_str(clskey k, const char* member) {
    clskey m = cls_keyofnm_inclass(k, member);
    if (!m) return nullstr;
    return cls_get_str(m);
}

clskey cls_instance_arr(clskey k) {
    clsinstdf* i = instof(drilled(k));
    return i ? i->instarr : nullkey;
}

clskey cls_dynamic_arr(clskey k) {
    clsinstdf* i = instof(drilled(k));
    return i ? i->dynarr : nullkey;
}

// ---- arrays -------------------------------------------------------------------------------------

int cls_arr_nels(clskey array) {
    clsarraydf* a = arrayof(array);
    // This is the highest position, not a count: elements at 0, 1 and 2 give 2. An empty array and
    // a key that is no array both give -1.
    return a ? a->highest : -1;
}

// References are followed to reach the array, but the element comes back as stored, so it may
// itself be a reference.
clskey cls_arr_key(clskey array, i64 i) { return *cls_array_valuekey(drilled(array), i); }

static int newstring(const char* text, clskey* out) {
    keep d(depth, depth + 1);
    return cls_store(CLS_STRING, nullptr, static_cast<i64>(std::strlen(text)) + 1, text, out);
}

int cls_arr_push_str(clskey array, const char* text) {
    if (!array) return RC_CLSKEYNOTFOUND;
    // The key is used as given here: a reference to an array is refused, not followed.
    if (nodetype(array) != CLS_ARRAY) return RC_CLSNOTARRAY;
    clskey s;
    if (int rc = newstring(text ? text : nullstr, &s)) return rc;
    return cls_array_push(array, s);
}

int cls_arr_setstr(clskey array, i64 i, const char* text) {
    if (!array) return RC_CLSKEYNOTFOUND;
    if (nodetype(array) != CLS_ARRAY) return RC_CLSNOTARRAY;
    if (!text) text = nullstr;
    clskey old = *cls_array_valuekey(array, i);
    // An existing string is rewritten through any reference in the slot, so other holders of that
    // string see the new text too. Anything else, or an empty slot, gets a new string node, and
    // the old value is unlinked by the array store.
    if (old && cls_type(old) == CLS_STRING) return cls_set_str(old, text);
    clskey s;
    if (int rc = newstring(text, &s)) return rc;
    return cls_add_to_array(array, i, s);
}

int cls_arrindexof(clskey array, const char* text) { return cls_find_str_in_array(drilled(array), text); }

// ---- dynamic members and instances -----------------------------------------------------------------

// The instance a declaration goes to: 4010 or 4005 (reported) when there is none.
static int declarable(clskey* inst) {
    *inst = drilled(*inst);
    if (!*inst) return error(RC_CLSKEYNOTFOUND);
    if (nodetype(*inst) != CLS_CLASS) return error(RC_CLSTYPEUSAGE);
    return 0;
}

// Adds value as the dynamic member name of inst; name cut to 32 characters.
static int declare(clskey inst, const char* name, clskey value) {
    std::string n = std::string(name).substr(0, CLS_NAMELEN);
    return cls_add_dynamic_attrib(inst, value, n.c_str(), 0);
}

int cls_declare_num(clskey inst, const char* name, double x) {
    if (int rc = declarable(&inst)) return rc;
    clskey v;
    // This depth stays raised until the function returns, so declare runs under it as well.
    keep d(depth, depth + 1);
    if (int rc = cls_store(CLS_DOUBLE, nullptr, sizeof x, &x, &v)) return error(rc);
    return declare(inst, name, v);
}

int cls_declare_str(clskey inst, const char* name, const char* text) {
    if (int rc = declarable(&inst)) return rc;
    clskey v;
    // newstring puts depth back before it returns, so declare runs at the caller's depth.
    if (int rc = newstring(text ? text : nullstr, &v)) return error(rc);
    return declare(inst, name, v);
}

int cls_declare_blob(clskey inst, const char* name, const void* bytes, i64 length) {
    if (int rc = declarable(&inst)) return rc;
    clskey v;
    keep d(depth, depth + 1);
    if (int rc = cls_store(CLS_BLOB, nullptr, length, bytes, &v)) return error(rc);
    return declare(inst, name, v);
}

int cls_declare_array(clskey inst, const char* name) {
    if (int rc = declarable(&inst)) return rc;
    clskey v;
    keep d(depth, depth + 1);
    if (int rc = cls_newarray(&v, nullptr, CLS_ARRAY_B)) return error(rc);
    return declare(inst, name, v);
}

int cls_construct(clskey t, clskey* out) {
    *out = nullkey;
    clstypedf* tp = typeof_(t);
    if (!tp) return RC_CLSNOTTYPE;
    clskey k;
    {
        keep d(depth, depth + 1);
        if (int rc = cls_copyclone_instance(&k, instof(tp->prototype), 0)) return rc;
    }
    // The count taken here holds the new instance while its constructor runs; without it, code
    // that takes and drops a reference to the object could bring its count to zero and remove it.
    // It is given back afterwards, so the caller receives an instance that this function does not
    // count.
    cls_incref(k);
    int rc = cls_run_memberpgm("new", k);
    cls_decref(k);
    // Only a positive code is a failure; zero or a negative one leaves the instance in place and
    // returns 0.
    if (rc > 0) {
        cls_rem_temp(k);
        return rc;
    }
    *out = k;
    return 0;
}

static int declareclass(clskey inst, const char* member, const char* classname, clskey* out, bool clearalways) {
    *out = nullkey;
    if (int rc = declarable(&inst)) return rc;
    clskey t;
    cls_findclasstype(&t, classname);
    if (!t) return error2part(classname, 4018, 0);
    clskey k;
    int rc = cls_construct(t, &k);
    // A failed constructor is always followed by clsrtn_clear. After a successful one,
    // cls_declare_class clears too, while cls_declare_class_int leaves that state as the
    // constructor left it.
    if (rc || clearalways) clsrtn_clear();
    if (rc) return rc;
    if ((rc = declare(inst, member, k))) return rc;
    *out = k;
    return 0;
}

int cls_declare_class(clskey inst, const char* member, const char* classname, clskey* out) {
    return declareclass(inst, member, classname, out, true);
}

int cls_declare_class_int(clskey inst, const char* member, const char* classname, clskey* out) {
    return declareclass(inst, member, classname, out, false);
}

int cls_make_top(const char* name, clskey value, clskey* out) {
    *out = nullkey;
    if (!value) return 4312;
    // Top-level references are made at depth 0 whatever level is running, and the keep restores
    // the level on return.
    keep d(depth, 0);
    clskey r;
    // The value is counted only once its reference exists. On failure it is offered to
    // cls_rem_temp instead, so callers need not clean up an instance they passed in, but must not
    // use it afterwards unless they hold a count on it.
    if (int rc = cls_store(CLS_KEY, name, sizeof(clskey), value, &r)) {
        cls_rem_temp(value);
        return rc;
    }
    cls_incref(value);
    *out = r;
    return 0;
}

// Gives the top-level node itself without following it; callers that want the object drill the
// result.
static clskey topnode(const char* name) {
    int t = 0;
    clskey k;
    cls_find_type_at_top(name, &t, nullptr, &k);
    return k;
}

int cls_new_instance(clskey* out, const char* name, const char* classname, int flag) {
    if (out) *out = nullkey;
    // A nonzero flag skips the check for a name already in use. Both this check and the class
    // lookup come before cls_construct, so a refused call runs no constructor.
    if (!flag && topnode(name)) return error2part(name, 4031, 0);
    clskey t;
    cls_findclasstype(&t, classname);
    if (!t) return error2part(classname, 4018, 0);
    clskey k;
    int rc = cls_construct(t, &k);
    clsrtn_clear();
    if (rc) return rc;
    clskey r;
    if ((rc = cls_make_top(name, k, &r))) return error(rc);
    if (out) *out = r;
    return 0;
}

int cls_get_instance(clskey* out, const char* name, const char* classname, int flag) {
    // An existing name is accepted whatever its class, and no constructor runs; classname matters
    // only when the object has to be made.
    if (clskey k = topnode(name)) {
        if (out) *out = drilled(k);
        return 0;
    }
    return cls_new_instance(out, name, classname, flag);
}

int cls_create_noname(const char* classname, clskey* out) {
    *out = nullkey;
    clskey t;
    cls_findclasstype(&t, classname);
    if (!t) return error(RC_CLSKEYNOTFOUND);
    // No name or member refers to the result, so the caller has to attach it or remove it.
    return cls_construct(t, out);
}

int cls_rename_top(const char* newname, const char* oldname) {
    clskey old = topnode(oldname);
    if (!old) return error2part(oldname, 4012, 0);
    clskey target = drilled(old);
    clskey r;
    // The new reference is made before the old one goes, with an extra count held meanwhile. A
    // target counted once goes to 2, then 3, then back to 2 before old is unlinked, so it survives
    // the change of name; a failure leaves the old name working.
    cls_incref(target);
    int rc = cls_make_top(newname, target, &r);
    cls_decref(target);
    if (rc) return rc;
    return cls_unlink(old);
}

int cls_nullout_attrib(clskey inst, const char* path) {
    inst = drilled(inst);
    if (!inst) return error(RC_CLSKEYNOTFOUND);
    if (nodetype(inst) != CLS_CLASS) return error(RC_CLSTYPEUSAGE);
    clsactivekept was;
    // The path is resolved with inst as the active object, and the former one is restored before
    // any return below.
    cls_set_active(inst);
    clskey container, key, ct;
    int pos, type;
    void* d = cls_findref(path, &container, &pos, &key, &type, &ct, 0);
    was.restore();
    if (!d && !container) return error(RC_CLSNAMENOTFOUND);
    if (container && nodetype(container) == CLS_KEY && pos < 0) {
        clskey target;
        std::memcpy(&target, nodedata(container), sizeof target);
        clskey none = nullkey;
        // The reference is emptied before its target is unlinked, so nothing can reach the target
        // through it during the removal.
        std::memcpy(nodedata(container), &none, sizeof none);
        return cls_unlink(target);
    }
    // Storing a null key unlinks the old element but leaves the array's highest position
    // unchanged.
    if (container && nodetype(container) == CLS_ARRAY && pos >= 0) return cls_add_to_array(container, pos, nullkey);
    return error(RC_CLSTARGETGONE);
}


// Appends the line (after the object's name) to the "__LOG" array of the object it names.
void cls_logline(const char* line) {
    // Level 2 logs everywhere, level 1 only while no program runs.
    if (!(stlog_level == 2 || (stlog_level == 1 && !runprog))) return;
    const char* p = line;
    while (*p == ' ' || *p == '.') p++;
    const char* e = p;
    while (*e && !std::strchr(".[= \n", *e)) e++;
    // For ".a.reset" the name is "a", the array sought is "a.__LOG" and the text appended is
    // ".reset". A line without a name, or with one too long to be valid, is dropped silently.
    if (e == p || e - p > CLS_NAMELEN) return;
    const std::string path = std::string(p, e) + ".__LOG";
    int t;
    clskey log;
    if (!cls_find_global(path.c_str(), &t, &log) || t != CLS_ARRAY) return;
    if (int rc = cls_arr_push_str(log, e)) error2part("Log error", rc, 0);
}

}  // namespace dorir
