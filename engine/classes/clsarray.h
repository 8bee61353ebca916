// Class arrays: keys held by position in a tree of fixed-size blocks that grows upward as higher
// positions are used; copies, searches and the release of an array's contents. Positions count
// from 0 here; every position a user sees counts from 1.
#pragma once
#include "engine/classes/clsstore.h"

namespace dorir {

constexpr int CLS_ARRAY_B = 10;  // keys per block of every array made

// The slot of nullkey: what the lookups give when there is no slot. Never written.
clskey* cls_nullslot();

int cls_newarray(clskey* out, const char* name, int b);
int new_node(clskey* out, int b);
clskey* cls_array_valuekey_fromptr(clsarraydf* a, i64 i);
clskey* cls_array_valuekey(clskey k, i64 i);
int cls_add_to_array_fromptr(clsarraydf* a, i64 i, clskey k);
int cls_add_to_array(clskey array, i64 i, clskey k);
int cls_array_push(clskey array, clskey k);
void cls_array_pop(clskey array);
int cls_array_delete_el(clskey array, i64 i);
int cls_unlink_els(clskey array);
int cls_rem_array(clskey array);
int cls_rem_array_node(clskey block, int b);
int cls_copyclone_array(clskey* out, clsarraydf* a, int clone, int keepname);
int cls_copy_array_askeys_fromptr(clskey* out, clsarraydf* a, int follow);
clskey* cls_find_name_in_array(const char* name, clskey array, int count, int* pos);
clskey* cls_find_name_in_array_fromptr(const char* name, clsarraydf* a, int count, int* pos);
int cls_find_str_in_array(clskey array, const char* text);
const char* cls_array_str(clskey array, i64 i);
const char* cls_array_str_fromptr(clsarraydf* a, i64 i);

// The array record of a key (references not followed), or null when it is no array.
clsarraydf* arrayof(clskey k);
// The text form of a node (references followed): a string's text, a number in "%18.0g" without
// surrounding blanks, else "". Numbers are written into a shared 48-byte buffer.
const char* cls_node_str(clskey k);

}  // namespace dorir
