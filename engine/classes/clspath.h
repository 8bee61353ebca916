// Object paths (.a.b[2].c): resolution from the active object or from the top level, array
// subscripts, direct key texts, and the record of the container passed last, which assignment
// uses to replace a value in place.
#pragma once
#include "engine/classes/clsstore.h"

namespace dorir {

constexpr int CLS_NOPOS = 2147483647;  // array_index's position when no subscript stands there

extern clskey lref_arr_target_key;  // the array of an empty slot the last lookup ended on
extern u8 lref_ended_subscript;     // the last lookup ended on an array position
extern int lookup_rc;               // why the last lookup failed: a subscript's code, else 0
extern clskey exposed_key;          // the key cls_parsename found

void* find_below(const char* path, int* type, int* length, clskey* key, void* data, const char** remaining);
int array_index(i64* pos, const char** cursor, int type);
void* cls_find_w_lastname(const char* path, int* type, int* length, clskey* key, const char** remaining);
void* cls_find_global(const char* path, int* type, clskey* key);
void* cls_find(const char* path, int* type, clskey* key);
void* cls_findref(const char* path, clskey* container, int* pos, clskey* key, int* type, clskey* clstype, int global);
void* cls_findref_unlink(const char* path, clskey* container, int* pos, clskey* key, int* type, clskey* clstype);
bool cls_prse_global(const char** path);
clskey cls_parsename(int* type);

}  // namespace dorir
