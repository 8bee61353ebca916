// Class types, instances and inheritance: class types with their prototypes, members of the
// three kinds (classwide, instance-specific, dynamic), superclasses, member lookup, the active
// object, deep copies and clones, the removal of instances and class types, and loading class
// files. Records: engine/classes/clsstore.h.
#include "engine/classes/clstype.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/limits.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/base/tmpnames.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clshooks.h"
#include "engine/classes/clspgm.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Builds, searches, copies and removes class types and their instances in the reference-counted
// node store. A class type keeps classwide members in its own array and instance members on its
// prototype; an instance's member array matches the prototype's by position, while dynamic members
// carry their own names. Adding a superclass copies its member references down, so member lookup
// does not climb the superclass list. Removal runs destructors before the members go, and loading
// a class file saves and restores the command being parsed. Making, copying and removing must keep
// reference counts and member counters in step.
static int copydepth = 0;  // nesting of copies and clones in progress

static const resetter reset_here({copydepth});

constexpr int MAXCOPYDEPTH = 1000;  // nested values a copy may go through
constexpr int MAXSUPERDEPTH = 256;  // superclass levels a search goes through

// Accepts an instance or a class type. An instance whose class type has been released yields
// nullkey, as does any other node.
clskey classtypeof(clskey k) {
    if (clsinstdf* i = instof(k)) return typeof_(i->clstype) ? i->clstype : nullkey;
    return typeof_(k) ? k : nullkey;
}

std::string classnameof(clskey k) { return nodenm(classtypeof(k)); }

// ---- making class types and members ------------------------------------------------------------

int cls_newclasstype(clskey* out, const char* name) {
    *out = nullkey;
    if (int rc = cls_chkname(0, name, 1)) return rc;
    if (int rc = chkreserved(name)) return rc;
    clstypedf rec{};
    clskey t;
    if (int rc = cls_store(CLS_CLASSTYPE, name, sizeof rec, &rec, &t)) return error(rc);
    clsinstdf proto{};
    proto.clstype = t;
    clskey p;
    int rc;
    {
        // The prototype is an unnamed node stored one level down, so it is not a top-level object.
        keep d(depth, depth + 1);
        rc = cls_store(CLS_CLASS, nullptr, sizeof proto, &proto, &p);
    }
    if (rc) {
        // A class type without a prototype is not left behind: when the second store fails, the
        // first is undone.
        cls_dynrem(t);
        return error(rc);
    }
    typeof_(t)->prototype = p;
    cls_incref(p);
    *out = t;
    return 0;
}

// A reference node named name to value, one level below the current depth.
static int namedref(clskey* out, clskey value, const char* name) {
    // The raised depth lasts until the function returns, and the value is counted once for the new
    // reference.
    keep d(depth, depth + 1);
    int rc = cls_store(CLS_KEY, name, sizeof(clskey), value, out);
    if (rc == 0) cls_incref(value);
    return rc;
}

// Takes over value even on failure: a temporary value is removed when the name is invalid or the
// node cannot be stored, so the caller must not use it after an error. An empty name is allowed; a
// null value gives 4312.
int make_named_keyref(clskey* out, clskey value, const char* name) {
    *out = nullkey;
    int rc = 0;
    if (name && *name) rc = cls_chkname(1, name, 1);
    if (!rc && !value) rc = 4312;
    if (!rc) rc = namedref(out, value, name);
    if (rc) cls_rem_temp(value);
    return rc;
}

// True when the class type t has a classwide member or (on its prototype) an
// instance-specific member named name.
static bool hasmember(clskey t, const char* name) {
    clstypedf* tp = typeof_(t);
    if (!tp) return false;
    if (*cls_find_name_in_array(name, tp->classarr, -1, nullptr)) return true;
    clsinstdf* proto = instof(tp->prototype);
    return proto && *cls_find_name_in_array(name, proto->instarr, -1, nullptr);
}

// The array in *slot, made (branching factor 10, counted once) when there is none.
static int ensurearray(clskey* slot) {
    if (*slot) return 0;
    clskey a;
    keep d(depth, depth + 1);
    // The slot stays null until the array has been made, so a failure leaves the owner as it was.
    if (int rc = cls_newarray(&a, nullptr, CLS_ARRAY_B)) return rc;
    cls_incref(a);
    *slot = a;
    return 0;
}

int add_classtype_attrib(clskey t, clskey ref, const char* name, int classwide) {
    clstypedf* tp = typeof_(t);
    if (!tp) return RC_CLSNOTTYPE;
    // Classwide and instance members share one set of names, so a name taken by either kind is
    // refused with 4017.
    if (hasmember(t, name)) return error2part(name, 4017, 0);
    if (classwide) {
        if (int rc = ensurearray(&tp->classarr)) return rc;
        if (int rc = cls_array_push(tp->classarr, ref)) return rc;
        tp->nclassmv++;
        return 0;
    }
    // An instance member is added to the prototype alone; instances that already exist do not gain
    // it here.
    clsinstdf* proto = instof(tp->prototype);
    if (!proto) return RC_CLSNOTCLASS;
    if (int rc = ensurearray(&proto->instarr)) return rc;
    if (int rc = cls_array_push(proto->instarr, ref)) return rc;
    proto->nattribs++;
    return 0;
}

int cls_addattrib(clskey* out, clskey t, clskey value, const char* name, int classwide) {
    *out = nullkey;
    clskey ref;
    if (int rc = make_named_keyref(&ref, value, name)) return rc;
    if (int rc = add_classtype_attrib(t, ref, name, classwide)) {
        cls_rem(ref);
        return rc;
    }
    *out = ref;
    return 0;
}

// Adds a value under a name that may repeat. A first value for x becomes x itself; a second turns
// x into an array holding both and is reported as x[2]; later ones are pushed onto that array. An
// empty name stands for the class name, and a name longer than CLS_NAMELEN is cut.
int cls_add_dynamic_attrib(clskey ik, clskey v, const char* nm, int setname) {
    clsinstdf* inst = instof(ik);
    if (!inst) {
        cls_rem_temp(v);
        return RC_CLSNOTCLASS;
    }
    std::string name = nm && *nm ? std::string(nm).substr(0, CLS_NAMELEN) : classnameof(ik);
    // A dynamic member may not take the name of a declared one, since lookup searches dynamic
    // members first and would hide it.
    if (hasmember(inst->clstype, name.c_str())) {
        cls_rem_temp(v);
        return error2part(name.c_str(), 4017, 0);
    }
    int pos;
    clskey* slot = cls_find_name_in_array(name.c_str(), inst->dynarr, -1, &pos);
    if (!*slot) {
        if (int rc = ensurearray(&inst->dynarr)) {
            cls_rem_temp(v);
            return rc;
        }
        clskey ref;
        if (int rc = make_named_keyref(&ref, v, name.c_str())) return rc;
        if (int rc = cls_array_push(inst->dynarr, ref)) return rc;
        inst->ndynamic++;
        if (setname) retval_set_local("name", name.c_str());
        return 0;
    }
    clskey ref = *slot;
    clskey target;
    std::memcpy(&target, nodedata(ref), sizeof target);
    // The name exists but refers to nothing, so the value fills the existing reference and no
    // array is needed.
    if (!target) {
        cls_incref(v);
        std::memcpy(nodedata(ref), &v, sizeof v);
        if (setname) retval_set_local("name", name.c_str());
        return 0;
    }
    clskey x = target;
    cls_ptr_drill(&x, nullptr, nullptr, nullptr);
    if (clsarraydf* xa = arrayof(x)) {
        if (int rc = cls_array_push(x, v)) return rc;
        if (setname) retval_set_local("name", (name + "[" + std::to_string(xa->highest + 1) + "]").c_str());
        return 0;
    }
    clskey arr;
    {
        keep d(depth, depth + 1);
        if (int rc = cls_newarray(&arr, nullptr, CLS_ARRAY_B)) {
            cls_rem_temp(v);
            return rc;
        }
    }
    // The present value becomes element 0 and the new one element 1, which keeps the order in
    // which they were added.
    int rc = cls_add_to_array(arr, 0, target);
    if (!rc) rc = cls_add_to_array(arr, 1, v);
    clskey nref = nullkey;
    if (!rc) rc = namedref(&nref, arr, name.c_str());
    if (rc) {
        cls_rem(arr);
        return rc;
    }
    // The old reference is released last, once its replacement is in the slot and counted.
    clskey old = *slot;
    *slot = nref;
    cls_incref(nref);
    cls_unlink(old);
    if (setname) retval_set_local("name", (name + "[2]").c_str());
    return 0;
}

// Gives t the members of s that it does not have yet, so members declared earlier, or taken from
// an earlier superclass, win over equal names. Members added to s afterwards do not reach t.
int cls_addsuper(clskey t, clskey s) {
    clstypedf* tp = typeof_(t);
    clstypedf* sp = typeof_(s);
    if (!tp || !sp) return 4313;
    if (clsarraydf* ca = arrayof(sp->classarr)) {
        for (i64 i = 0; i <= ca->highest; i++) {
            clskey ref = *cls_array_valuekey_fromptr(ca, i);
            if (!ref || hasmember(t, nodenm(ref).c_str())) continue;
            if (int rc = ensurearray(&tp->classarr)) return rc;
            // The same reference node goes into both arrays, so a classwide member has one value
            // shared by class and superclass.
            if (int rc = cls_array_push(tp->classarr, ref)) return rc;
            tp->nclassmv++;
        }
    }
    clsinstdf* sproto = instof(sp->prototype);
    clsinstdf* tproto = instof(tp->prototype);
    if (sproto && tproto)
        if (clsarraydf* ia = arrayof(sproto->instarr)) {
            for (i64 i = 0; i <= ia->highest; i++) {
                clskey ref = *cls_array_valuekey_fromptr(ia, i);
                if (!ref || hasmember(t, nodenm(ref).c_str())) continue;
                if (int rc = ensurearray(&tproto->instarr)) return rc;
                if (int rc = cls_array_push(tproto->instarr, ref)) return rc;
                tproto->nattribs++;
            }
        }
    if (int rc = ensurearray(&tp->superarr)) return rc;
    if (int rc = cls_array_push(tp->superarr, s)) return rc;
    tp->nsupers++;
    return 0;
}

// ---- lookup ---------------------------------------------------------------------------------------

clskey* cls_find_name_in_class(const char* name, clsinstdf* inst) {
    // Lookups return the address of a slot; a failed one gives a slot holding null, so callers can
    // test *slot without testing the pointer.
    if (!inst) return cls_nullslot();
    if (std::strcmp(name, "dynamicmv") == 0) return &inst->dynarr;
    if (std::strcmp(name, "instancemv") == 0) return &inst->instarr;
    if (inst->ndynamic && inst->dynarr) {
        clskey* slot = cls_find_name_in_array(name, inst->dynarr, -1, nullptr);
        if (*slot) return slot;
    }
    clstypedf* tp = typeof_(inst->clstype);
    if (!tp) return cls_nullslot();
    if (std::strcmp(name, "classmv") == 0) return &tp->classarr;
    if (std::strcmp(name, "superclass") == 0) return &tp->superarr;
    if (clsinstdf* proto = instof(tp->prototype)) {
        int k;
        // The name is looked up in the prototype because copied instance arrays drop the names of
        // their elements. The position found there, say 2, then picks element 2 of this instance's
        // own array.
        cls_find_name_in_array_fromptr(name, arrayof(proto->instarr), -1, &k);
        if (k >= 0) {
            // Leaves the array and position behind for callers that must replace the element
            // itself, as us_reset_attrib_ic does.
            reference_key = inst->instarr;
            reference_dex = k;
            return cls_array_valuekey(inst->instarr, k);
        }
    }
    return cls_find_name_in_array(name, tp->classarr, -1, nullptr);
}

// Classwide members come first, then the prototype's instance members. Dynamic members belong to
// single instances and are not searched.
clskey* cls_find_name_in_classtype(const char* name, clstypedf* tp) {
    if (!tp) return cls_nullslot();
    if (std::strcmp(name, "classmv") == 0) return &tp->classarr;
    if (std::strcmp(name, "superclass") == 0) return &tp->superarr;
    clskey* slot = cls_find_name_in_array(name, tp->classarr, -1, nullptr);
    if (*slot) return slot;
    clsinstdf* proto = instof(tp->prototype);
    if (!proto) return cls_nullslot();
    if (std::strcmp(name, "instancemv") == 0) return &proto->instarr;
    if (std::strcmp(name, "_prototype") == 0) return &tp->prototype;
    return cls_find_name_in_array(name, proto->instarr, -1, nullptr);
}

static bool isoftype(clskey t, clskey other, int level) {
    clstypedf* tp = typeof_(t);
    // The level limit also ends a search through superclasses that lead back to themselves; the
    // answer is then false.
    if (!tp || !other || level > MAXSUPERDEPTH) return false;
    if (t == other) return true;
    clsarraydf* sa = arrayof(tp->superarr);
    if (!sa) return false;
    for (i64 i = 0; i <= sa->highest; i++)
        if (isoftype(*cls_array_valuekey_fromptr(sa, i), other, level + 1)) return true;
    return false;
}

bool cls_type_is_of_type(clskey t, clskey other) { return isoftype(t, other, 0); }

// ---- the active object ---------------------------------------------------------------------------

int cls_set_active(clskey k) {
    if (!k) {
        cls_clear_active();
        return 0;
    }
    if (nodetype(k) == CLS_CLASS) {
        // The object and its class type are set as a pair, so nothing needs to change when the
        // object is already active.
        if (k == active_class_key) return 0;
        active_class_key = k;
        active_clstype_key = instof(k)->clstype;
        return 0;
    }
    if (nodetype(k) == CLS_CLASSTYPE) {
        clstypedf* tp = typeof_(k);
        if (tp->prototype == active_class_key && k == active_clstype_key) return 0;
        // Making a class type active makes its prototype the active object.
        active_class_key = tp->prototype;
        active_clstype_key = k;
        return 0;
    }
    return error(RC_CLSNOTTYPE);
}

void cls_clear_active() { active_class_key = active_clstype_key = nullkey; }
// Changes the type half of the pair alone; the active object stays, so the two may differ
// afterwards.
void cls_set_active_type(clskey t) { active_clstype_key = t; }

clskey* cls_clstype(clskey k) {
    clsinstdf* i = instof(k);
    return i ? &i->clstype : cls_nullslot();
}

// Either output may be null, and one that does not suit the type is left at 0 or null. A pointer
// result leads into the caller's data and is not a copy.
void cls_value(double* num, const void** ptr, void* data, int type) {
    if (num) *num = 0;
    if (ptr) *ptr = nullptr;
    switch (type) {
    case CLS_DOUBLE:
        if (num) std::memcpy(num, data, sizeof(double));
        break;
    case CLS_STRING:
    case CLS_KEY:
    case CLS_BLOB:
        if (ptr) *ptr = data;
        break;
    case CLS_CODE:
        if (num) *num = *static_cast<unsigned char*>(data);
        break;
    default: break;
    }
}

// ---- copies and clones ---------------------------------------------------------------------------

// A reference named like ref (keepname) to value, or value itself.
static int rewrap(clskey* out, clskey ref, clskey value, int keepname) {
    // Without keepname, or for an unnamed reference, the value is returned bare and no reference
    // node is made.
    if (!keepname || !nodenamed(ref)) {
        *out = value;
        return 0;
    }
    std::string name = nodenm(ref);
    int rc = namedref(out, value, name.c_str());
    if (rc) cls_rem_temp(value);
    return rc;
}

// Guards the nesting of copies: a structure deeper than MAXCOPYDEPTH is refused with 4000.
struct copynest {
    copynest() { copydepth++; }
    ~copynest() { copydepth--; }
    copynest(const copynest&) = delete;
    copynest& operator=(const copynest&) = delete;
    // At a nesting of 1000 a copy still goes on, and at 1001 it is refused, which also stops a
    // structure that contains itself.
    bool toodeep() const { return copydepth > MAXCOPYDEPTH; }
};

// Makes an independent copy according to node type: plain values are stored anew, references are
// followed to their target, and instances and arrays are copied member by member. A class type
// yields a new instance made from its prototype.
int cls_newvalue(clskey* out, clskey src, int keepname) {
    *out = nullkey;
    if (!src) return RC_CLSKEYNOTFOUND;
    copynest nest;
    if (nest.toodeep()) return error(RC_CLSLIMIT);
    const std::string name = keepname ? nodenm(src) : std::string();
    switch (nodetype(src)) {
    case CLS_DOUBLE:
    case CLS_STRING:
    case CLS_BLOB: {
        keep d(depth, depth + 1);
        return cls_store(nodetype(src), name.c_str(), nodelen(src), nodedata(src), out);
    }
    case CLS_CLASS: {
        clskey copy;
        if (int rc = cls_copyclone_instance(&copy, instof(src), 0)) return rc;
        int rc;
        {
            // While the copy's oncopy program runs, this global names the object it was copied
            // from; the earlier value returns afterwards, so nested copies do not disturb each
            // other.
            keep source(oncopy_src_key, src);
            // The copy is counted while its program runs, so releasing a reference to it there
            // does not remove it. The count is taken back before the copy is handed over.
            cls_incref(copy);
            rc = cls_run_memberpgm_safe("oncopy", copy);
            cls_decref(copy);
        }
        if (rc > 0) {
            cls_rem_temp(copy);
            return rc;
        }
        *out = copy;
        return 0;
    }
    case CLS_KEY: {
        clskey target;
        std::memcpy(&target, nodedata(src), sizeof target);
        clskey v = nullkey;
        if (target)
            if (int rc = cls_newvalue(&v, target, 0)) return rc;
        return rewrap(out, src, v, keepname);
    }
    case CLS_ARRAY: return cls_copyclone_array(out, arrayof(src), 0, keepname);
    case CLS_CLASSTYPE: return cls_copyclone_instance(out, instof(typeof_(src)->prototype), 0);
    case CLS_CODE: return -1;
    default: return RC_CLSNOCOPY;
    }
}

int cls_clonevalueref(clskey* out, clskey src, int keepname) {
    *out = nullkey;
    if (!src) return RC_CLSKEYNOTFOUND;
    copynest nest;
    if (nest.toodeep()) return error(RC_CLSLIMIT);
    switch (nodetype(src)) {
    // Unlike cls_newvalue, a clone shares plain value nodes with its source. It also runs no
    // oncopy program.
    case CLS_DOUBLE:
    case CLS_STRING:
    case CLS_BLOB: *out = src; return 0;
    case CLS_KEY: {
        clskey target;
        std::memcpy(&target, nodedata(src), sizeof target);
        clskey v = nullkey;
        if (target)
            if (int rc = cls_clonevalueref(&v, target, 0)) return rc;
        return rewrap(out, src, v, keepname);
    }
    case CLS_ARRAY: return cls_copyclone_array(out, arrayof(src), 1, keepname);
    case CLS_CLASSTYPE: return cls_copyclone_instance(out, instof(typeof_(src)->prototype), 1);
    case CLS_CLASS: return cls_copyclone_instance(out, instof(src), 1);
    case CLS_CODE: return -1;
    default: return RC_CLSNOCOPY;
    }
}

int cls_copyclone_instance(clskey* out, clsinstdf* src, int clone) {
    *out = nullkey;
    if (!src) return 4306;
    clsinstdf rec{};
    rec.nattribs = src->nattribs;
    rec.ndynamic = src->ndynamic;
    rec.clstype = src->clstype;
    keep d(depth, depth + 1);
    auto failed = [&](int rc) {
        // Arrays made before the failure belong to no instance yet and have to be removed here.
        if (rec.instarr) cls_rem(rec.instarr);
        if (rec.dynarr) cls_rem(rec.dynarr);
        return unlink0_error(nullkey, rc);
    };
    if (src->nattribs && src->instarr) {
        clsarraydf* a = arrayof(src->instarr);
        if (!a) return failed(4307);
        // Names are dropped (last argument 0) because instance members are found by their position
        // in the prototype. The dynamic members below keep theirs (1), having no other place to
        // take them from.
        if (int rc = cls_copyclone_array(&rec.instarr, a, clone, 0)) return failed(rc);
    }
    if (src->ndynamic && src->dynarr) {
        clsarraydf* a = arrayof(src->dynarr);
        if (!a) return failed(4307);
        if (int rc = cls_copyclone_array(&rec.dynarr, a, clone, 1)) return failed(rc);
    }
    clskey k;
    if (int rc = cls_store(CLS_CLASS, nullptr, sizeof rec, &rec, &k)) return failed(rc);
    // Counts are raised after the store has succeeded, so the failure path above deals with
    // uncounted arrays. The count on the class type is given back in cls_unlink_attribs.
    cls_incref(rec.instarr);
    cls_incref(rec.dynarr);
    cls_incref(rec.clstype);
    *out = k;
    return 0;
}

// ---- removal ---------------------------------------------------------------------------------------

int cls_unlink_attribs(clskey k) {
    clsinstdf* inst = instof(k);
    if (!inst) return 0;
    int rc = 0;
    if (typeof_(inst->clstype)) {
        // The destructor runs while the members are still in place. An instance whose class type
        // is already gone has none to run.
        rc = cls_run_memberpgm("destructor", k);
        if (rc < 0) rc = 0;
        // The destructor may have changed the store, so the record is looked up again and may no
        // longer exist.
        inst = instof(k);
        if (!inst) return rc;
    }
    clskey ia = inst->instarr, da = inst->dynarr, t = inst->clstype;
    // The fields are emptied before anything is released, so a removal that comes back to this
    // instance finds nothing to release twice.
    inst->instarr = inst->dynarr = inst->clstype = nullkey;
    inst->nattribs = inst->ndynamic = 0;
    int r1 = cls_unlink(ia);
    int r2 = cls_unlink(da);
    int r3 = cls_release_classtype(t);
    // All three releases have been carried out by now; the first nonzero code is the one reported,
    // the destructor's before the others.
    return rc ? rc : r1 ? r1 : r2 ? r2 : r3;
}

int cls_rem_class(clskey k) {
    int rc = cls_unlink_attribs(k);
    cls_dynrem(k);
    return rc;
}

int cls_rem_classtype(clskey t) {
    clstypedf* tp = typeof_(t);
    if (!tp) return RC_CLSNOTTYPE;
    int first = 0;
    // The prototype goes first, while the class type and its programs are still there for its
    // destructor; it is removed here rather than later from the list of dying nodes.
    if (clskey p = tp->prototype) {
        // Gives back the count taken in cls_newclasstype. From 1 it falls to 0 and the prototype
        // is removed; from 2 it falls to 1, meaning something else still holds it.
        if (p->refct > 0) p->refct--;
        if (p->refct <= 0 && p->refct > INT32_MIN / 2) {
            p->refct = INT32_MIN / 2;  // its destructor cannot start its removal again
            first = cls_rem_class(p);
        } else if (clsinstdf* pi = instof(p)) {
            pi->clstype = nullkey;  // a prototype something still holds outlives its class
        }
        // The prototype's destructor may have changed the store, so the record is fetched again
        // before its fields are used.
        tp = typeof_(t);
        tp->prototype = nullkey;
    }
    clskey ca = tp->classarr, sa = tp->superarr;
    tp->classarr = tp->superarr = nullkey;
    int r1 = cls_unlink(ca);
    int r2 = cls_unlink(sa);
    // The name is copied while the node exists. The class's programs are dropped after the
    // prototype's destructor has had its chance to run.
    const std::string name = nodenm(t);
    if (!name.empty() && clshooks.pgmdrop) clshooks.pgmdrop(name.c_str());
    cls_dynrem(t);
    return first ? first : r1 ? r1 : r2;
}

int unlink0_error(clskey k, int rc) {
    cls_rem_temp(k);
    return error(rc);
}

int cls_unlink_name(const char* path, int report) {
    const char* p = path;
    for (;;) {
        while (*p == '.') p++;
        // Dots and "Global." prefixes are stripped in turn until none is left, so ".Global..x" is
        // looked up as "x".
        if (std::strncmp(p, "Global.", 7) == 0)
            p += 7;
        else
            break;
    }
    clskey k;
    int type = 0;
    cls_find_type_at_top(p, &type, nullptr, &k);
    if (!k) return report ? error2part(path, 4012, 0) : 4012;
    // Instances hold counts on their class type; this extra count lets the unlink take back its
    // own rather than one of theirs.
    if (nodetype(k) == CLS_CLASSTYPE) cls_incref(k);
    int rc = cls_unlink(k);
    if (rc && report) errsay(rc);
    return rc;
}

void rmtmpclass(int counter) {
    keep saved(tmpvctr);
    // Names are gathered first because unlinking changes the chains being walked. If one removal
    // takes another listed object with it, the later lookup fails quietly with report 0.
    std::vector<std::string> names;
    for (clskey h : hslots)
        for (clskey k = h; k; k = k->link2) {
            std::string n = nodenm(k);
            if (n.size() == 8 && istmpvn(n.c_str(), counter)) names.push_back(n);
        }
    for (const std::string& n : names) cls_unlink_name(n.c_str(), 0);
}

// ---- finding and loading class types ---------------------------------------------------------------

int cls_createinternalclass(const char* name) { return clshooks.internalclass ? clshooks.internalclass(name) : 0; }

static clskey toptype(const char* name) {
    int type = CLS_CLASSTYPE;
    clskey k;
    cls_find_type_at_top(name, &type, nullptr, &k);
    return k;
}

// Tries the store, then the internal classes, then a class file. It returns 0 even when all three
// fail, so callers must test *out.
int cls_findclasstype(clskey* out, const char* name) {
    *out = toptype(name);
    if (*out) return 0;
    if (cls_createinternalclass(name)) {
        *out = toptype(name);
        if (*out) return 0;
    }
    cls_autoload(name);
    *out = toptype(name);
    return 0;
}

int cls_autoload(const char* name) {
    if (int rc = cls_createinternalclass(name)) return rc == -1 ? 0 : rc;
    if (!clshooks.autoload) return RC_UNRECOGNIZED;
    // Running the class file overwrites the console line, the current token and the command name,
    // so each is saved here and put back after the load.
    const std::string savedconsole = console;
    char savedtoken[TOKEN_MAX + 1];
    std::memcpy(savedtoken, token, sizeof savedtoken);
    char savedcmd[sizeof cmd];
    std::memcpy(savedcmd, cmd, sizeof cmd);
    tokguard ts;
    int rc;
    {
        // Depth 0 makes the file's definitions top-level, however deeply nested the command that
        // needed the class is.
        keep d(depth, 0);
        keep lev(c_outlev, u8{LEV_INPUT});
        keep slev(s_outlev, std::max(s_outlev, u8{SHOW_INPUT}));
        cmdstatedf state;
        clshooks.savestate(&state);
        rc = clshooks.autoload(name);
        clshooks.restorestate(&state);
    }
    // The token stream is restored first, and the saved command and token are copied back over
    // whatever that leaves.
    ts.restore();
    std::memcpy(cmd, savedcmd, sizeof cmd);
    std::memcpy(token, savedtoken, sizeof savedtoken);
    copyz(console, static_cast<size_t>(conslen), savedconsole);
    // A file that did not define its class leaves none of the programs it defined.
    if (!toptype(name) && clshooks.pgmdrop) clshooks.pgmdrop(name);
    return rc;
}

}  // namespace dorir
