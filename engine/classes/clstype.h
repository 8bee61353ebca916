// Class types, instances and inheritance: making class types, adding members and superclasses,
// member lookup by name, the active object, copies and clones, removal of instances and class
// types, and finding or loading a class type from its class file.
#pragma once
#include "engine/base/guards.h"
#include "engine/classes/clsstore.h"

namespace dorir {

inline clsinstdf* instof(clskey k) {
    return k && nodetype(k) == CLS_CLASS ? static_cast<clsinstdf*>(nodedata(k)) : nullptr;
}
inline clstypedf* typeof_(clskey k) {
    return k && nodetype(k) == CLS_CLASSTYPE ? static_cast<clstypedf*>(nodedata(k)) : nullptr;
}
// The class type of an instance, or the class type itself; nullkey otherwise.
clskey classtypeof(clskey k);
// The class name of an instance or class type ("" otherwise).
std::string classnameof(clskey k);

int cls_newclasstype(clskey* out, const char* name);
int make_named_keyref(clskey* out, clskey value, const char* name);
int add_classtype_attrib(clskey t, clskey ref, const char* name, int classwide);
int cls_addattrib(clskey* out, clskey t, clskey value, const char* name, int classwide);
int cls_add_dynamic_attrib(clskey inst, clskey value, const char* name, int setname);
int cls_addsuper(clskey t, clskey s);
clskey* cls_find_name_in_class(const char* name, clsinstdf* inst);
clskey* cls_find_name_in_classtype(const char* name, clstypedf* t);
bool cls_type_is_of_type(clskey t, clskey other);

int cls_set_active(clskey k);
void cls_clear_active();
void cls_set_active_type(clskey t);
// The active object and its class type, kept for a scope that makes another one active;
// restore() puts them back early.
struct clsactivekept {
    keep<clskey> object{active_class_key};
    keep<clskey> type{active_clstype_key};
    void restore() {
        object.restore();
        type.restore();
    }
};
clskey* cls_clstype(clskey k);
void cls_value(double* num, const void** ptr, void* data, int type);

int cls_newvalue(clskey* out, clskey source, int keepname);
int cls_clonevalueref(clskey* out, clskey source, int keepname);
int cls_copyclone_instance(clskey* out, clsinstdf* inst, int clone);

// Runs the destructor of an instance and releases its member arrays and its class type.
int cls_unlink_attribs(clskey inst);
int cls_rem_class(clskey inst);
int cls_rem_classtype(clskey t);
int cls_unlink_name(const char* path, int report);
int unlink0_error(clskey k, int rc);
void rmtmpclass(int counter);

int cls_findclasstype(clskey* out, const char* name);
int cls_autoload(const char* name);
// Internal classes of the dialog language (through clshooks); dorir-wx has none (0 for every
// name).
int cls_createinternalclass(const char* name);

}  // namespace dorir
