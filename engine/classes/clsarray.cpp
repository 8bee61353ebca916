// Class arrays and references: the block tree of an array (stores, lookups, pops, clearing),
// copies and clones of arrays, name and text searches, and the release of an array's contents.
// Records: engine/classes/clsstore.h. The span of a tree stays within the 32-bit range: a
// position that would need a wider tree is refused with 4029.
#include "engine/classes/clsarray.h"

#include <climits>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/classes/clstype.h"
#include "engine/data/numfmt.h"
#include "engine/base/rc.h"

namespace dorir {

// Keeps each array as a tree of blocks with b slots, where span is the number of positions the
// tree can hold and highest the last position in use. Lookups walk down by dividing the position
// by ever smaller spans; stores use the same walk, first adding roots until the position fits and
// then any blocks missing on the way. An array counts every key put into it, and removal empties a
// slot before unlinking its key. Failed lookups share one null slot and formatted numbers share
// one buffer, so both results must be used before the next call.
static clskey nullslot = nullkey;
static char numtext[48];  // the text of the last number cls_node_str formatted

static const resetter reset_here({nullslot, numtext});

clskey* cls_nullslot() {
    // Cleared on every call because callers get a writable pointer and may have stored a key
    // through it. The address also serves as the mark of "no such slot" in cls_array_pop.
    nullslot = nullkey;
    return &nullslot;
}

clsarraydf* arrayof(clskey k) {
    return k && nodetype(k) == CLS_ARRAY ? static_cast<clsarraydf*>(nodedata(k)) : nullptr;
}

static clskey* blockslots(clskey block) { return static_cast<clskey*>(nodedata(block)); }

int cls_newarray(clskey* out, const char* name, int b) {
    clsarraydf r{};
    r.b = b;
    // No block exists until the first store; span 0 and highest -1 make lookups stop before they
    // touch the root.
    r.span = 0;
    r.highest = -1;
    r.root = nullkey;
    return cls_store(CLS_ARRAY, name, sizeof r, &r, out);
}

int new_node(clskey* out, int b) {
    keep d(depth, depth + 1);
    int rc = cls_store(CLS_ARRNODE, nullptr, static_cast<i64>(sizeof(clskey)) * b, nullptr, out);
    // The block is counted once on behalf of the slot or record that is about to hold it.
    if (rc == 0) cls_incref(*out);
    return rc;
}

clskey* cls_array_valuekey_fromptr(clsarraydf* a, i64 i) {
    if (!a || i < 0 || i > a->highest || !a->root) return cls_nullslot();
    clskey block = a->root;
    i64 e = a->span;
    // With b 4 and span 16, position 6 takes root slot 6 / 4 = 1, leaves 6 % 4 = 2, and ends at
    // slot 2 of that block. A missing block on the way means the position was never filled.
    while (e > a->b) {
        e /= a->b;
        clskey next = blockslots(block)[i / e];
        if (!next) return cls_nullslot();
        block = next;
        i %= e;
    }
    return &blockslots(block)[i];
}

clskey* cls_array_valuekey(clskey k, i64 i) { return cls_array_valuekey_fromptr(arrayof(k), i); }

int cls_add_to_array_fromptr(clsarraydf* a, i64 i, clskey k) {
    // Counting first lets each failure below drop the offered key with one cls_unlink, and keeps a
    // key alive when it is stored over itself.
    cls_incref(k);
    if (i < 0 || i > INT32_MAX - 1) {
        cls_unlink(k);
        return RC_CLSARRAYREF;
    }
    // With b 4, storing at position 5 in an empty array widens the span from 0 to 4 and then to
    // 16. If a later step fails, the wider tree stays and is still valid.
    while (a->span <= i) {
        i64 grown = (a->span == 0 ? 1 : static_cast<i64>(a->span)) * a->b;
        if (grown > INT32_MAX) {
            cls_unlink(k);
            return RC_CLSARRAYREF;
        }
        clskey block;
        if (int rc = new_node(&block, a->b)) {
            cls_unlink(k);
            return rc;
        }
        // The old tree becomes the first child, so its elements keep their positions: any position
        // below the old span divides to slot 0.
        blockslots(block)[0] = a->root;
        a->root = block;
        a->span = static_cast<i32>(a->span == 0 ? a->b : grown);
    }
    clskey block = a->root;
    i64 e = a->span;
    i64 pos = i;
    while (e > a->b) {
        e /= a->b;
        clskey* slot = &blockslots(block)[pos / e];
        if (!*slot) {
            clskey nb;
            if (int rc = new_node(&nb, a->b)) {
                cls_unlink(k);
                return rc;
            }
            *slot = nb;
        }
        block = *slot;
        pos %= e;
    }
    clskey old = blockslots(block)[pos];
    blockslots(block)[pos] = k;
    // A null key never raises highest, and overwriting the top element with null does not lower it
    // either; cls_array_delete_el does that.
    if (i > a->highest && k) a->highest = static_cast<i32>(i);
    // The replaced key goes last, when the slot and highest already describe the new state.
    cls_unlink(old);
    return 0;
}

// The array record of a key for the adding operations: 4010 or 4020 when there is none, after
// removing the offered key when nothing counts it.
static int addable(clskey array, clskey k, clsarraydf** out) {
    int rc = !array ? 4010 : nodetype(array) != CLS_ARRAY ? 4020 : 0;
    if (rc) {
        cls_rem_temp(k);
        return rc;
    }
    *out = arrayof(array);
    return 0;
}

int cls_add_to_array(clskey array, i64 i, clskey k) {
    clsarraydf* a;
    if (int rc = addable(array, k, &a)) return rc;
    return cls_add_to_array_fromptr(a, i, k);
}

int cls_array_push(clskey array, clskey k) {
    clsarraydf* a;
    if (int rc = addable(array, k, &a)) return rc;
    // Pushing a null key leaves highest alone, so the next push goes to the same position.
    return cls_add_to_array_fromptr(a, static_cast<i64>(a->highest) + 1, k);
}

void cls_array_pop(clskey array) {
    clsarraydf* a = arrayof(array);
    if (!a || a->highest < 0) return;
    clskey* slot = cls_array_valuekey_fromptr(a, a->highest);
    if (slot != cls_nullslot()) {
        clskey old = *slot;
        *slot = nullkey;
        cls_unlink(old);
    }
    // Falls by exactly one, even when the position below is empty.
    a->highest--;
}

int cls_array_delete_el(clskey array, i64 i) {
    clsarraydf* a = arrayof(array);
    if (!a) return RC_CLSNOTARRAY;
    if (i < 0 || i > a->highest) return 0;
    clskey* slot = cls_array_valuekey_fromptr(a, i);
    if (!*slot) return 0;  // an empty slot: nothing to do, and no stray note about it
    clskey old = *slot;
    *slot = nullkey;
    // Elements above a deleted one do not move. Deleting the top one lowers highest past empty
    // slots: with only 0 and 3 filled, deleting 3 gives 0, and deleting the last element gives -1.
    if (i == a->highest) {
        i64 h = i - 1;
        while (h >= 0 && !*cls_array_valuekey_fromptr(a, h)) h--;
        a->highest = static_cast<i32>(h);
    }
    cls_unlink(old);
    return 0;
}

int cls_rem_array_node(clskey block, int b) {
    if (!block) return 0;
    int first = 0;
    clskey* slots = blockslots(block);
    for (int j = 0; j < b; j++) {
        clskey k = slots[j];
        slots[j] = nullkey;
        if (!k) continue;
        // Child blocks are told from values by their node type, so no level count is needed. A
        // failing unlink does not stop the loop; the first code is kept and the rest is still
        // released.
        int rc = nodetype(k) == CLS_ARRNODE ? cls_rem_array_node(k, b) : cls_unlink(k);
        if (rc && !first) first = rc;
    }
    cls_dynrem(block);
    return first;
}

int cls_unlink_els(clskey array) {
    if (!array) return 0;
    clsarraydf* a = arrayof(array);
    if (!a) return 4303;
    clskey root = a->root;
    // The record is emptied before the elements are released, so anything that looks at the array
    // meanwhile finds it empty rather than half removed.
    a->root = nullkey;
    a->span = 0;
    a->highest = -1;
    return cls_rem_array_node(root, a->b);
}

int cls_rem_array(clskey array) {
    int rc = cls_unlink_els(array);
    cls_dynrem(array);
    return rc;
}

int cls_copyclone_array(clskey* out, clsarraydf* a, int clone, int keepname) {
    *out = nullkey;
    clskey n;
    if (int rc = cls_newarray(&n, nullptr, CLS_ARRAY_B)) return rc;
    keep d(depth, depth + 1);
    clsarraydf* na = arrayof(n);
    // The copy is built with the standard block size whatever the source uses. Empty positions
    // stay empty, and the copy's highest is its last filled position, which can be lower than the
    // source's.
    for (i64 i = 0; i <= a->highest; i++) {
        clskey src = *cls_array_valuekey_fromptr(a, i);
        if (!src) continue;
        clskey v;
        int rc = clone ? cls_clonevalueref(&v, src, keepname) : cls_newvalue(&v, src, keepname);
        if (rc == 0 && v) rc = cls_add_to_array_fromptr(na, i, v);
        if (rc) {
            cls_rem(n);
            return rc;
        }
        na = arrayof(n);
    }
    *out = n;
    return 0;
}

static int cls_cp_node(clskey* out, clskey old, int b, int level, int follow) {
    if (int rc = new_node(out, b)) return rc;
    for (int j = 0; j < b; j++) {
        clskey k = blockslots(old)[j];
        if (!k) continue;
        if (level > 1) {
            clskey nb = nullkey;
            int rc = cls_cp_node(&nb, k, b, level - 1, follow);
            // Attached before the code is checked, so that a partly copied branch hangs in the
            // tree and is released with it.
            blockslots(*out)[j] = nb;
            if (rc) return rc;
        } else {
            if (follow) cls_ptr_drill(&k, nullptr, nullptr, nullptr);
            // At the lowest level the keys themselves are shared, not their values, so each gets
            // one more count; with follow set, the reference's target is stored in its place.
            cls_incref(k);
            blockslots(*out)[j] = k;
        }
    }
    return 0;
}

int cls_copy_array_askeys_fromptr(clskey* out, clsarraydf* a, int follow) {
    *out = nullkey;
    clskey n;
    if (int rc = cls_newarray(&n, nullptr, a->b)) return rc;
    if (a->root) {
        int levels = 0;
        // Counts the block levels: span 16 with b 4 goes 16, 4, 1 and gives 2.
        for (i64 e = a->span; e > 1; e /= a->b) levels++;
        clskey root;
        int rc = cls_cp_node(&root, a->root, a->b, levels, follow);
        clsarraydf* na = arrayof(n);
        na->root = root;
        if (rc) {
            na->span = a->span;
            cls_rem(n);
            return rc;
        }
        na->span = a->span;
        na->highest = a->highest;
    }
    *out = n;
    return 0;
}

clskey* cls_find_name_in_array_fromptr(const char* name, clsarraydf* a, int count, int* pos) {
    if (pos) *pos = -1;
    if (!a) return cls_nullslot();
    // A negative count searches the whole array; a count of 3 looks at positions 0 to 2 at most.
    i64 last = count < 0 ? a->highest : static_cast<i64>(count) - 1;
    if (last > a->highest) last = a->highest;
    for (i64 i = 0; i <= last; i++) {
        clskey* slot = cls_array_valuekey_fromptr(a, i);
        if (*slot && namedas(*slot, name)) {
            if (pos) *pos = static_cast<int>(i);
            reference_dex = static_cast<int>(i);
            return slot;
        }
    }
    return cls_nullslot();
}

clskey* cls_find_name_in_array(const char* name, clskey array, int count, int* pos) {
    clskey* slot = cls_find_name_in_array_fromptr(name, arrayof(array), count, pos);
    // A hit leaves the array in reference_key and its position in reference_dex; a miss changes
    // neither.
    if (*slot) reference_key = array;
    return slot;
}

const char* cls_node_str(clskey k) {
    cls_ptr_drill(&k, nullptr, nullptr, nullptr);
    if (!k) return "";
    if (nodetype(k) == CLS_STRING) return static_cast<const char*>(nodedata(k));
    if (nodetype(k) != CLS_DOUBLE) return "";
    double v;
    std::memcpy(&v, nodedata(k), sizeof v);
    // With dorir_dpc at 0 during formatting, the text does not depend on the setting in force.
    keep dp(dorir_dpc, u8{0});
    safereforms(numtext, "%18.0g", v);
    const char* s = skipblnk(numtext);
    // Source and target overlap in the same buffer, hence memmove.
    std::memmove(numtext, s, std::strlen(s) + 1);
    trimblnk(numtext);
    return numtext;
}

const char* cls_array_str_fromptr(clsarraydf* a, i64 i) {
    if (!a) return "";
    return cls_node_str(*cls_array_valuekey_fromptr(a, i));
}

const char* cls_array_str(clskey array, i64 i) { return cls_array_str_fromptr(arrayof(array), i); }

int cls_find_str_in_array(clskey array, const char* text) {
    clsarraydf* a = arrayof(array);
    if (!a) return -1;
    for (i64 i = 0; i <= a->highest; i++) {
        clskey k = *cls_array_valuekey_fromptr(a, i);
        // Numbers match by their formatted text. Empty slots are skipped, so an empty text does
        // not find them, though it does find an element that is neither text nor number.
        if (k && std::strcmp(cls_node_str(k), text) == 0) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace dorir
