// The class system as the rest of the engine reaches it: finding objects and members by name,
// reading and writing numbers, texts and blobs, arrays, dynamic members and instances. Unless
// an operation says otherwise it follows references from the key it is given; positions in
// arrays count from 0. Codes marked "reported" have been printed before they are returned.
#pragma once
#include "engine/classes/clsstore.h"

namespace dorir {

extern const char nullstr[];  // the shared empty text

// ---- values ---------------------------------------------------------------------------------
int cls_type(clskey k);
double cls_get_num(clskey k);
int cls_set_num(clskey k, double x);                  // 4005 when no number
const char* cls_get_str(clskey k);                    // null when no string
int cls_set_str(clskey k, const char* text);          // 4005, 950, 4052
const void* cls_get_blob(clskey k);
std::string cls_classnm(clskey k);  // the name of k's class
int cls_isofclass(clskey k, const char* classname);

// ---- finding objects and members -------------------------------------------------------------
clskey cls_keyofnm(const char* path);
clskey cls_keyofnm_lscope(const char* path);
clskey cls_keyofnm_findbelow(clskey k, const char* path);
clskey cls_keyofnm_inclass(clskey k, const char* member);
const char* get_str(clskey k, const char* member);     // nullstr when absent, null when no string
clskey cls_instance_arr(clskey k);
clskey cls_dynamic_arr(clskey k);

// ---- arrays -----------------------------------------------------------------------------------
int cls_arr_nels(clskey array);
clskey cls_arr_key(clskey array, i64 i);
int cls_arr_push_str(clskey array, const char* text);
int cls_arr_setstr(clskey array, i64 i, const char* text);
int cls_arrindexof(clskey array, const char* text);

// ---- dynamic members and instances ----------------------------------------------------------------
int cls_declare_num(clskey inst, const char* name, double x);
int cls_declare_str(clskey inst, const char* name, const char* text);
int cls_declare_blob(clskey inst, const char* name, const void* bytes, i64 length);
int cls_declare_array(clskey inst, const char* name);
int cls_declare_class(clskey inst, const char* member, const char* classname, clskey* out);
int cls_declare_class_int(clskey inst, const char* member, const char* classname, clskey* out);
int cls_new_instance(clskey* out, const char* name, const char* classname, int flag);
int cls_get_instance(clskey* out, const char* name, const char* classname, int flag);
int cls_create_noname(const char* classname, clskey* out);
int cls_rename_top(const char* newname, const char* oldname);
int cls_nullout_attrib(clskey inst, const char* path);

// A new instance of the class type t (default values) whose "new" runs; the constructor's code
// (0 when there is none). The instance is removed when the constructor fails.
int cls_construct(clskey t, clskey* out);
// A top-level reference named name to value (depth 0), counted once.
int cls_make_top(const char* name, clskey value, clskey* out);

// ---- logging --------------------------------------------------------------------------------
// Under set logging on (outside programs) or allon, appends the line (after the object's name)
// to the "__LOG" array of the object it names, when that object has one.
void cls_logline(const char* line);

}  // namespace dorir
