// The class object store: nodes, the hash table of top-level names and the unnamed list,
// reference counts and removal, checked-out key texts, saved buffers, the in-place value change
// of assignment (cls_rekey) and the store's life cycle. Records: engine/classes/clsstore.h.
//
// Removal never recurses through the objects' graph: a node whose count falls to 0 joins a
// list of dying nodes, and the outermost removal works that list off, so that a chain of any
// length is released without deepening the stack. Each dying node is removed once (its count
// is parked far below zero while it waits).
#include "engine/classes/clsstore.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clstype.h"
#include "engine/data/dm.h"
#include "engine/output/spout.h"

namespace dorir {

clskey hslots[CLS_NCHAINS];
static clsnodedf qadnode0;  // the sentinel at the old end of the unnamed list
clskey qadnodef = &qadnode0;
int depth = 0;
clskey active_class_key = nullkey;
clskey active_clstype_key = nullkey;
clskey target_clstype_key = nullkey;
clskey log_key = nullkey;
int stlog_level = 0;
clskey oncopy_src_key = nullkey;
clskey tnode = nullkey;
clskey reference_key = nullkey;
int reference_dex = -1;
u8 hastmp_class = 0;

static std::unordered_map<clskey, u64> checkouts;  // checked-out node -> the tag of its text
static u64 keytag = 0;                             // last tag handed out
static std::unordered_map<clskey, i64> extrarefs;  // counts added by ref_n
static std::vector<clskey> dying;                  // nodes waiting to be removed
static bool draining = false;                      // the dying list is being worked off
static clskey removing = nullkey;                  // the dying node being removed now
static bool discard_pending = false;               // a discard asked for while draining
static bool keeptypes = false;                     // a temporary is being removed
static std::unordered_set<clskey> tempdying;       // dying nodes that belong to a temporary
static char keytext[32];                           // key_to_str and key_to_Kstr write here

static void zapall();
static const resetter reset_here({hslots, qadnodef, depth, active_class_key, active_clstype_key,
                                  target_clstype_key, log_key, stlog_level, oncopy_src_key, tnode,
                                  reference_key, reference_dex, hastmp_class, checkouts, keytag,
                                  extrarefs, dying, draining, removing, discard_pending, keeptypes,
                                  tempdying, keytext},
                                 zapall);

constexpr i32 QUEUED = INT32_MIN / 2;  // the count of a node on the dying list

clskey cls_sentinel() { return &qadnode0; }
bool cls_removing() { return draining; }

std::string nodenm(clsnodedf* k) {
    if (!k || !nodenamed(k)) return std::string();
    const char* n = nodename(k);
    return std::string(n, strnlen(n, CLS_NAMELEN));
}

bool namedas(clsnodedf* k, const char* name) {
    return nodenamed(k) && std::strncmp(nodename(k), name, CLS_NAMELEN) == 0;
}

u32 qad_hash(const char* name) {
    u32 h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) h = h * 31u + *p;
    return h % CLS_NCHAINS;
}

const char* cls_map9_type(int type) {
    static const char* const names[] = {"",      "double",    "string",    "class",    "code",
                                        "key",   "array",     "classtype", "attribute", "context",
                                        "arraynode", "encoding", "tmpstring", "blob"};
    return type >= 0 && type <= 13 ? names[type] : "unknown";
}

// ---- making and unlinking nodes --------------------------------------------------------------

static u32 chainof(clskey k) {
    char n[CLS_NAMELEN + 1];
    std::memcpy(n, nodename(k), CLS_NAMELEN);
    n[CLS_NAMELEN] = 0;
    return qad_hash(n);
}

int cls_store(int type, const char* name, i64 length, const void* data, clskey* out) {
    *out = nullkey;
    const bool named = name && *name;
    i64 n = length < 0 ? 0 : length;
    if (type == CLS_STRING && n < 8) n = 8;
    if (n > static_cast<i64>(CLS_MAXLEN)) return RC_CLSTOOLARGE;
    const bool inhash = named && depth == 0;
    size_t size = sizeof(clsnodedf) + (named ? CLS_NAMELEN : 0) + static_cast<size_t>(n);
    clskey k = static_cast<clskey>(std::malloc(size));
    if (!k) return RC_STOREMEM;
    k->packed = static_cast<u32>(n) | (static_cast<u32>(type & 15) << 25) | (inhash ? CLS_BIT_HASH : 0u) |
                (named ? CLS_BIT_NAMED : 0u);
    k->refct = 0;
    if (named) {
        char* nm = nodename(k);
        std::memset(nm, 0, CLS_NAMELEN);
        std::memcpy(nm, name, strnlen(name, CLS_NAMELEN));
    }
    void* d = nodedata(k);
    if (type == CLS_KEY) {
        clskey target = static_cast<clskey>(const_cast<void*>(data));
        std::memcpy(d, &target, sizeof target);
        if (n > static_cast<i64>(sizeof target)) std::memset(static_cast<char*>(d) + sizeof target, 0, static_cast<size_t>(n) - sizeof target);
    } else if (data) {
        size_t given = static_cast<size_t>(length < 0 ? 0 : length);
        std::memcpy(d, data, given);
        if (static_cast<size_t>(n) > given) std::memset(static_cast<char*>(d) + given, 0, static_cast<size_t>(n) - given);
    } else {
        std::memset(d, 0, static_cast<size_t>(n));
    }
    if (!inhash) {
        k->link1 = qadnodef;
        k->link2 = nullptr;
        qadnodef->link2 = k;
        qadnodef = k;
    } else {
        u32 c = qad_hash(name);
        k->link1 = nullptr;
        k->link2 = hslots[c];
        if (hslots[c]) hslots[c]->link1 = k;
        hslots[c] = k;
        if (name[0] == '_' && name[1] == '_') hastmp_class = 1;
    }
    tnode = k;
    *out = k;
    return 0;
}

void* cls_ptr(clskey k, int* type, int* length, name_t* name) {
    if (!k) {
        if (type) *type = 0;
        if (length) *length = 0;
        if (name) (*name)[0] = 0;
        return nullptr;
    }
    if (type) *type = nodetype(k);
    if (length) *length = nodelen(k);
    if (name) {
        if (nodenamed(k)) {
            static_assert(CLS_NAMELEN < sizeof(name_t), "a node's name fits a name_t");
            std::memcpy(*name, nodename(k), CLS_NAMELEN);
            (*name)[CLS_NAMELEN] = 0;
        } else {
            (*name)[0] = 0;
        }
    }
    return nodedata(k);
}

void* cls_ptr_drill(clskey* k, int* type, int* length, name_t* name) {
    void* d = cls_ptr(*k, type, length, name);
    while (*k && nodetype(*k) == CLS_KEY) {
        reference_key = *k;
        reference_dex = -1;
        clskey target;
        std::memcpy(&target, nodedata(*k), sizeof target);
        *k = target;
        d = cls_ptr(*k, type, length, name);
    }
    return d;
}

void cls_incref(clskey k) {
    if (k) k->refct++;
}
int cls_decref(clskey k) { return k ? --k->refct : 0; }
int cls_refct(clskey k) { return k ? k->refct : 0; }
void cls_setref(clskey k, int n) {
    if (k) k->refct = n;
}

i64 cls_extra_refs(clskey k) {
    auto it = extrarefs.find(k);
    return it == extrarefs.end() ? 0 : it->second;
}

void cls_add_extra_refs(clskey k, i64 n) {
    i64 v = cls_extra_refs(k) + n;
    if (v)
        extrarefs[k] = v;
    else
        extrarefs.erase(k);
}

void cls_dynrem(clskey k) {
    if (!k || k == &qadnode0) return;
    if (k->packed & CLS_BIT_OUT) {
        auto it = checkouts.find(k);
        if (it != checkouts.end()) {
            char kname[32];
            std::snprintf(kname, sizeof kname, "K%llx", static_cast<unsigned long long>(it->second));
            if (void* p = dmfind0(kname, DM_CLSKEYS)) dmrm(p);
            checkouts.erase(it);
        }
    }
    if (!extrarefs.empty()) extrarefs.erase(k);
    // A node freed while it waits on the dying list leaves the list (the node being removed has
    // left it already).
    if (k->refct <= QUEUED && k != removing)
        for (size_t i = 0; i < dying.size(); i++)
            if (dying[i] == k) dying.erase(dying.begin() + static_cast<long>(i--));
    if (!tempdying.empty()) tempdying.erase(k);
    if (k->packed & CLS_BIT_HASH) {
        if (k->link1)
            k->link1->link2 = k->link2;
        else
            hslots[chainof(k)] = k->link2;
        if (k->link2) k->link2->link1 = k->link1;
    } else {
        if (k->link1) k->link1->link2 = k->link2;
        if (k->link2)
            k->link2->link1 = k->link1;
        else
            qadnodef = k->link1;
    }
    if (tnode == k) tnode = nullkey;
    std::free(k);
}

// Removes one node whose count has fallen; the nodes it counts join the dying list.
static int removeone(clskey k) {
    switch (nodetype(k)) {
    case CLS_CLASS: return cls_rem_class(k);
    case CLS_CLASSTYPE: return cls_rem_classtype(k);
    case CLS_ARRAY: return cls_rem_array(k);
    case CLS_KEY: {
        clskey target;
        std::memcpy(&target, nodedata(k), sizeof target);
        cls_dynrem(k);
        return cls_unlink(target);
    }
    case CLS_DOUBLE:
    case CLS_STRING:
    case CLS_TMPSTR:
    case CLS_BLOB: cls_dynrem(k); return 0;
    case CLS_CONTEXT: k->refct = 0; return error2part("attempt to cls_unlink() a context", 4051, 0);
    case CLS_ARRNODE: k->refct = 0; return error2part("attempt to cls_unlink() an array node ", 4051, 0);
    case CLS_CODE:
    case CLS_ATTRIB:
    case CLS_ENCODING: k->refct = 0; return 0;
    default:
        k->refct = 0;
        error2part("attempt to cls_unlink() an object of unknown type", 4051, 0);
        return 0;
    }
}

int cls_unlink0(clskey k) {
    if (!k || k->refct > 0 || k->refct <= QUEUED) return 0;
    k->refct = QUEUED;
    dying.push_back(k);
    // A temporary asked to go while another removal is worked off keeps its mark until its turn
    // comes (and passes it on to what it releases).
    if (keeptypes) tempdying.insert(k);
    if (draining) return 0;
    int first = 0;
    {
        draining = true;
        while (!dying.empty()) {
            clskey n = dying.back();
            dying.pop_back();
            removing = n;
            keep held(keeptypes, keeptypes || tempdying.erase(n) > 0);
            int rc = removeone(n);
            removing = nullkey;
            if (rc && !first) first = rc;
        }
        draining = false;
    }
    if (discard_pending) {
        discard_pending = false;
        cls_discard();
    }
    return first;
}

int cls_unlink(clskey k) {
    if (!k) return 0;
    if (k->refct > QUEUED) k->refct--;
    if (k->refct > 0) return 0;
    return cls_unlink0(k);
}

int cls_rem(clskey k) {
    if (!k) return 0;
    if (k->refct > QUEUED) k->refct = 0;
    return cls_unlink0(k);
}

void cls_rem_temp(clskey k) {
    if (!k || k->refct > 0 || k->refct <= QUEUED || (k->packed & CLS_BIT_HASH)) return;
    keep held(keeptypes, true);
    cls_rem(k);
}

int cls_release_classtype(clskey t) {
    // Before the temporary was made its name anchored the class type with no count: that is how
    // it stays.
    if (keeptypes && t && t->refct == 1 && nodetype(t) == CLS_CLASSTYPE && (t->packed & CLS_BIT_HASH)) {
        t->refct = 0;
        return 0;
    }
    return cls_unlink(t);
}

void* cls_find_type_at_top(const char* name, int* type, int* length, clskey* out) {
    *out = nullkey;
    if (!name || !*name) return nullptr;
    int want = type ? *type : 0;
    for (clskey k = hslots[qad_hash(name)]; k; k = k->link2) {
        if (!namedas(k, name)) continue;
        if (want && nodetype(k) != want) continue;
        if (type) *type = nodetype(k);
        if (length) *length = nodelen(k);
        if (nodetype(k) == CLS_KEY) {
            reference_key = k;
            reference_dex = -1;
        }
        *out = k;
        return nodedata(k);
    }
    return nullptr;
}

// ---- checked-out keys and key texts -----------------------------------------------------------

// Key texts carry a tag of their own rather than the address, so a text kept after its node
// was freed never names a node made later at the same address.
static u64 tagof(clskey k) {
    auto it = checkouts.find(k);
    return it == checkouts.end() ? 0 : it->second;
}

int cls_check_out(clskey k) {
    if (!k) return 0;
    if ((k->packed & CLS_BIT_OUT) && tagof(k)) return 0;
    u64 tag = ++keytag;
    char kname[32];
    std::snprintf(kname, sizeof kname, "K%llx", static_cast<unsigned long long>(tag));
    void* p = dmadd(kname, DM_CLSKEYS, 0, sizeof(clskey));
    if (!p) return RC_STOREMEM;
    std::memcpy(p, &k, sizeof k);
    checkouts[k] = tag;
    k->packed |= CLS_BIT_OUT;
    return 0;
}

bool cls_valid_key(clskey k) { return k && (k->packed & CLS_BIT_OUT) && tagof(k) != 0; }

const char* key_to_str(clskey k) {
    std::snprintf(keytext, sizeof keytext, "%lx", reinterpret_cast<unsigned long>(k));
    return keytext;
}

const char* key_to_Kstr(clskey k) {
    std::snprintf(keytext, sizeof keytext, "K%lx", reinterpret_cast<unsigned long>(k));
    return keytext;
}

std::string key_to_ref(clskey k) { return key_to_ref_array(k, -1); }

std::string key_to_ref_array(clskey k, int index) {
    if (!k || cls_check_out(k)) return std::string();
    char b[64];
    if (index < 0)
        std::snprintf(b, sizeof b, "__key(%llx)", static_cast<unsigned long long>(tagof(k)));
    else
        std::snprintf(b, sizeof b, "__key(%llx)[%d]", static_cast<unsigned long long>(tagof(k)), index + 1);
    return b;
}

int parse_keytext(const char* p, clskey* out, const char** after) {
    *out = nullkey;
    while (*p == ' ') p++;
    if (std::strncmp(p, "__key(", 6) != 0) return RC_CLSBADREF;
    p += 6;
    while (*p == ' ') p++;
    u64 tag = 0;
    int ndig = 0;
    for (; std::isxdigit(static_cast<unsigned char>(*p)); p++, ndig++) {
        if (ndig >= 16) return RC_CLSBADREF;
        int d = *p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10;
        tag = tag * 16 + static_cast<u64>(d);
    }
    while (*p == ' ') p++;
    if (!ndig || *p != ')') return RC_CLSBADREF;
    char kname[32];
    std::snprintf(kname, sizeof kname, "K%llx", static_cast<unsigned long long>(tag));
    void* rec = dmfind0(kname, DM_CLSKEYS);
    if (!rec) return RC_CLSBADREF;
    clskey k;
    std::memcpy(&k, rec, sizeof k);
    if (tagof(k) != tag) return RC_CLSBADREF;
    *out = k;
    if (after) *after = p + 1;
    return 0;
}

int ref_to_key(clskey* out, const char* text) { return parse_keytext(text, out, nullptr); }

// ---- saved buffers -------------------------------------------------------------------------------

int cls_push_str(const char* text, clskey* out) {
    keep d(depth, depth + 1);
    return cls_store(CLS_TMPSTR, nullptr, static_cast<i64>(std::strlen(text)) + 1, text, out);
}

void cls_restore_str(std::span<char> dst, clskey k) {
    if (!k) return;
    copyz(dst, static_cast<const char*>(nodedata(k)));
}

void cls_pop_str(std::span<char> dst, clskey k) {
    if (!k) return;
    cls_restore_str(dst, k);
    cls_rem(k);
}

int cls_push_buffer(const void* buf, clskey* out, i64 length) {
    keep d(depth, depth + 1);
    return cls_store(CLS_TMPSTR, nullptr, length, buf, out);
}

i64 cls_pop_buffer(void* buf, clskey k) {
    if (!k) return 0;
    i64 n = nodelen(k);
    std::memcpy(buf, nodedata(k), static_cast<size_t>(n));
    cls_rem(k);
    return n;
}

// ---- giving a node another value ---------------------------------------------------------------

// Releases what an instance or array node holds before its data is overwritten.
static void releasecontents(clskey t) {
    if (nodetype(t) == CLS_CLASS) {
        cls_unlink_attribs(t);
    } else if (nodetype(t) == CLS_ARRAY) {
        cls_unlink_els(t);
    }
}

int cls_rekey(clskey source, clskey target) {
    if (!source || !target || source == target) return 0;
    clskey t = target;
    cls_ptr_drill(&t, nullptr, nullptr, nullptr);
    if (!t || t == source) return 0;
    if (nodelen(t) < nodelen(source)) {
        if (nodelen(t) <= 7) {
            char b[160];
            std::snprintf(b, sizeof b, "cls_rekey, target (%lx) too small for source (%lx)\n",
                          reinterpret_cast<unsigned long>(t), reinterpret_cast<unsigned long>(source));
            {
                keep lev(c_outlev, u8{LEV_ERROR});
                spout21(b);
            }
            stopflag = 1;
            exitflg = 1;
            globalrc = 1;
            cls_rem_temp(source);
            return RC_CLSFAILURE;
        }
        releasecontents(t);
        t->packed = (t->packed & ~(15u << 25)) | (static_cast<u32>(CLS_KEY) << 25);
        std::memcpy(nodedata(t), &source, sizeof source);
        cls_incref(source);
        return 0;
    }
    releasecontents(t);
    t->packed = (t->packed & ~(15u << 25)) | (source->packed & (15u << 25));
    std::memcpy(nodedata(t), nodedata(source), static_cast<size_t>(nodelen(source)));
    if (source->refct <= 0) {
        // The source's counts on other nodes now belong to the target.
        cls_dynrem(source);
    } else if (nodetype(source) == CLS_CLASS) {
        clsinstdf* r = static_cast<clsinstdf*>(nodedata(t));
        cls_incref(r->instarr);
        cls_incref(r->dynarr);
        cls_incref(r->clstype);
    } else if (nodetype(source) == CLS_ARRAY) {
        // Both arrays would share one tree: give the target a tree of its own.
        clskey copy = nullkey;
        clsarraydf* r = static_cast<clsarraydf*>(nodedata(source));
        if (cls_copy_array_askeys_fromptr(&copy, r, 0) == 0 && copy) {
            std::memcpy(nodedata(t), nodedata(copy), sizeof(clsarraydf));
            static_cast<clsarraydf*>(nodedata(copy))->root = nullkey;
            static_cast<clsarraydf*>(nodedata(copy))->span = 0;
            static_cast<clsarraydf*>(nodedata(copy))->highest = -1;
            cls_rem(copy);
        } else {
            std::memset(nodedata(t), 0, sizeof(clsarraydf));
            static_cast<clsarraydf*>(nodedata(t))->b = 10;
            static_cast<clsarraydf*>(nodedata(t))->highest = -1;
        }
    } else if (nodetype(source) == CLS_KEY) {
        clskey target2;
        std::memcpy(&target2, nodedata(t), sizeof target2);
        cls_incref(target2);
    }
    return 0;
}

// ---- life cycle ---------------------------------------------------------------------------------

void cls_setcontext() {
    depth = 0;
    active_class_key = active_clstype_key = target_clstype_key = log_key = oncopy_src_key = nullkey;
    stlog_level = 0;
}

int cls_dyninit() {
    for (clskey& h : hslots) h = nullkey;
    qadnode0 = clsnodedf{};
    qadnodef = &qadnode0;
    return 0;
}

int cls_init() {
    cls_setcontext();
    return cls_dyninit();
}

// Frees every node without destructors or counts.
static void zapall() {
    for (clskey k = qadnodef; k && k != &qadnode0;) {
        clskey older = k->link1;
        std::free(k);
        k = older;
    }
    for (clskey& h : hslots)
        for (clskey k = h; k;) {
            clskey next = k->link2;
            std::free(k);
            k = next;
        }
    for (auto& [k, tag] : checkouts) {
        char kname[32];
        std::snprintf(kname, sizeof kname, "K%llx", static_cast<unsigned long long>(tag));
        if (void* p = dmfind0(kname, DM_CLSKEYS)) dmrm(p);
    }
    checkouts.clear();
    extrarefs.clear();
    dying.clear();
    tempdying.clear();
    tnode = reference_key = nullkey;
    reference_dex = -1;
    cls_dyninit();
}

void cls_zapcontext() {
    zapall();
    active_class_key = active_clstype_key = oncopy_src_key = nullkey;
}

// The first top-level node of chain c that is not a class type and has at most t counts.
static clskey nextvictim(int c, int t) {
    for (clskey k = hslots[c]; k; k = k->link2)
        if (nodetype(k) != CLS_CLASSTYPE && k->refct <= t && k->refct > QUEUED) return k;
    return nullkey;
}

void cls_discard() {
    if (draining) {
        // Destructors are running: the store is emptied once they are done.
        discard_pending = true;
        return;
    }
    static const int thresholds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 999999999};
    size_t ti = 0;
    for (;;) {
        int removed = 0;
        for (int c = 0; c < CLS_NCHAINS; c++)
            while (clskey k = nextvictim(c, thresholds[ti])) {
                k->refct = 0;
                cls_rem(k);
                removed++;
            }
        if (removed) {
            ti = 0;
            continue;
        }
        if (thresholds[ti] == 999999999) break;
        ti++;
    }
    cls_zapcontext();
}

void cls_freecontext() { cls_discard(); }

}  // namespace dorir
