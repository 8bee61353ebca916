// The class object store: every value of the class system is a node addressed by its key (the
// node's address). Named top-level nodes live in a hash table of 7,919 chains, every other node
// in one doubly linked list; nodes are reference counted and removed by type. The records that
// nodes of types 3, 6 and 7 hold are laid out here too (clsinstdf, clsarraydf, clstypedf).
#pragma once
#include <span>
#include <string>

#include "engine/base/base.h"
#include "engine/base/strutil.h"

namespace dorir {

// ---- nodes ------------------------------------------------------------------------------

// A node: this header, then the 32-byte name when the node is named, then the data. The node
// is one allocation; its address is its key.
struct clsnodedf {
    clsnodedf* link1;  // in a hash chain the previous node (null at the head); in the unnamed
                       // list the next older node
    clsnodedf* link2;  // in a hash chain the next node; in the unnamed list the next newer node
    u32 packed;        // bits 0-24 data length, 25-28 node type, 29 checked out, 30 in the hash
                       // table, 31 named
    i32 refct;         // reference count; a new node starts at 0
};
static_assert(sizeof(clsnodedf) == 24, "node header");

using clskey = clsnodedf*;
inline constexpr clskey nullkey = nullptr;

// Node types (cls_map9_type gives their names).
enum : int {
    CLS_NONE = 0,
    CLS_DOUBLE = 1,     // one double
    CLS_STRING = 2,     // NUL-terminated text, at least 8 bytes allocated
    CLS_CLASS = 3,      // an instance: clsinstdf
    CLS_CODE = 4,       // reserved
    CLS_KEY = 5,        // a reference: one key, counted once
    CLS_ARRAY = 6,      // clsarraydf
    CLS_CLASSTYPE = 7,  // clstypedf
    CLS_ATTRIB = 8,     // reserved
    CLS_CONTEXT = 9,    // reserved
    CLS_ARRNODE = 10,   // one block of an array's tree: b keys
    CLS_ENCODING = 11,  // reserved
    CLS_TMPSTR = 12,    // a saved copy of an engine buffer
    CLS_BLOB = 13,      // opaque bytes
};

constexpr int CLS_NCHAINS = 7919;              // chains of the hash table
constexpr int CLS_NAMELEN = 32;                // bytes of a node's name
constexpr u32 CLS_MAXLEN = (1u << 25) - 1;     // largest data length (25-bit field)
constexpr u32 CLS_BIT_OUT = 1u << 29;          // checked out
constexpr u32 CLS_BIT_HASH = 1u << 30;         // in the hash table
constexpr u32 CLS_BIT_NAMED = 1u << 31;        // named

inline int nodetype(const clsnodedf* k) { return static_cast<int>((k->packed >> 25) & 15u); }
inline int nodelen(const clsnodedf* k) { return static_cast<int>(k->packed & CLS_MAXLEN); }
inline bool nodenamed(const clsnodedf* k) { return (k->packed & CLS_BIT_NAMED) != 0; }
// The node's name field (32 bytes, unterminated when full); only for named nodes.
inline char* nodename(clsnodedf* k) { return reinterpret_cast<char*>(k + 1); }
inline void* nodedata(clsnodedf* k) {
    return reinterpret_cast<char*>(k + 1) + (nodenamed(k) ? CLS_NAMELEN : 0);
}
// The node's name as text ("" for an unnamed node).
std::string nodenm(clsnodedf* k);
// True when the named node's name equals the first 32 characters of name.
bool namedas(clsnodedf* k, const char* name);

// ---- records held by nodes ----------------------------------------------------------------

// An instance (node type 3).
struct clsinstdf {
    i32 nattribs;    // instance-specific members
    i32 ndynamic;    // dynamic members
    clskey instarr;  // the instance-member array ("instancemv")
    clskey dynarr;   // the dynamic-member array ("dynamicmv"); nullkey until the first
    clskey clstype;  // the class type
};

// A class type (node type 7), stored named at the top level.
struct clstypedf {
    i32 nsupers;       // superclasses
    i32 nclassmv;      // classwide members
    clskey superarr;   // array of superclass types ("superclass"); nullkey until the first
    clskey classarr;   // classwide-member array ("classmv")
    clskey prototype;  // the prototype instance ("_prototype"), counted once
};

// An array (node type 6); its elements live in a tree of blocks of b keys.
struct clsarraydf {
    i32 b;        // keys per block: 10 (at most 13)
    i32 span;     // positions the tree covers, a power of b; 0 before the first store
    i32 highest;  // highest position in use, from 0; -1 when empty
    clskey root;  // root block; nullkey when empty
};

// ---- state ----------------------------------------------------------------------------------

extern clskey hslots[CLS_NCHAINS];  // chain heads of the hash table
extern clskey qadnodef;             // newest node of the unnamed list (its head)
extern int depth;                   // 0: a named node goes to the hash table
extern clskey active_class_key;     // the object whose member program runs
extern clskey active_clstype_key;   // its class type
extern clskey target_clstype_key;
extern clskey log_key;              // the bound undo log (never bound)
extern int stlog_level;             // logging: 0 off, 1 on, 2 allon
extern clskey oncopy_src_key;       // the source of a copy while "oncopy" runs
extern clskey tnode;                // the node last stored
extern clskey reference_key;        // the container passed last in a lookup
extern int reference_dex;           // its position, -1 for a reference node
extern u8 hastmp_class;             // a top-level name beginning "__" was stored

// ---- interfaces ----------------------------------------------------------------------------

u32 qad_hash(const char* name);
const char* cls_map9_type(int type);

// Makes a node (a reference stores the key data itself); 0, 4052 or 950.
int cls_store(int type, const char* name, i64 length, const void* data, clskey* out);
void* cls_ptr(clskey k, int* type, int* length, name_t* name);
void* cls_ptr_drill(clskey* k, int* type, int* length, name_t* name);
void cls_incref(clskey k);
int cls_decref(clskey k);
int cls_refct(clskey k);
void cls_setref(clskey k, int n);
int cls_unlink(clskey k);
int cls_unlink0(clskey k);
int cls_rem(clskey k);
// Removes a temporary: a node that nothing counts and no top-level name anchors, made for a
// statement that keeps nothing of it (a look at an object, a value refused, a constructor that
// failed). The class types of the instances in it stay, also where it held their last count, so
// that the statement changes nothing: looking at a class or refusing a value never removes the
// class. (Asked for while another removal is being worked off, the nodes go later with that one,
// and keep the class types all the same.)
void cls_rem_temp(clskey k);
// An instance's release of its class type (cls_unlink: the last count removes the class type),
// which keeps a class type that its name anchors while cls_rem_temp works.
int cls_release_classtype(clskey t);
void cls_dynrem(clskey k);
void* cls_find_type_at_top(const char* name, int* type, int* length, clskey* out);

// Checked-out keys and key texts.
int cls_check_out(clskey k);
bool cls_valid_key(clskey k);
const char* key_to_str(clskey k);
const char* key_to_Kstr(clskey k);
// "__key(...)" of the key, which is checked out first (nullkey gives "").
std::string key_to_ref(clskey k);
std::string key_to_ref_array(clskey k, int index);
int ref_to_key(clskey* out, const char* text);
// Reads a key text "__key(" blanks hex ")" at p; 0 with the key and the position after ")",
// else 4009 (the out key nullkey).
int parse_keytext(const char* p, clskey* out, const char** after);

// Saved buffers.
int cls_push_str(const char* text, clskey* out);
void cls_pop_str(std::span<char> dst, clskey k);
void cls_restore_str(std::span<char> dst, clskey k);
int cls_push_buffer(const void* buf, clskey* out, i64 length);
i64 cls_pop_buffer(void* buf, clskey k);

int cls_rekey(clskey source, clskey target);

// Counts added by the built-in member ref_n (beyond the real holders).
i64 cls_extra_refs(clskey k);
void cls_add_extra_refs(clskey k, i64 n);

// Life cycle.
void cls_setcontext();
int cls_dyninit();
int cls_init();
void cls_freecontext();
void cls_discard();
void cls_zapcontext();
// True while removals are being worked off (destructors may run).
bool cls_removing();
// The sentinel at the old end of the unnamed list.
clskey cls_sentinel();

// Every node, for the listings: the chains in order, then the unnamed list from the oldest.
template <class F>
void cls_forall(bool toponly, F f) {
    for (int c = 0; c < CLS_NCHAINS; c++)
        for (clskey k = hslots[c]; k;) {
            clskey next = k->link2;
            if (!f(k, c)) return;
            k = next;
        }
    if (toponly) return;
    for (clskey k = cls_sentinel()->link2; k;) {
        clskey next = k->link2;
        if (!f(k, -1)) return;
        k = next;
    }
}

}  // namespace dorir
