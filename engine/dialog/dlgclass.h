// The built-in classes of the dialog language (d_resource, d_dialog, the control classes, the
// property classes and their companions, odbc__info): their class types made on first use,
// the member programs of the property classes, the property declarations and the dialog's own
// members ("create", "Execute"). Only DorirWX has them: in dorir-wx no name is a built-in
// class and the class system goes on to class files.
#pragma once
#include "engine/base/base.h"
#include "engine/classes/clspgm.h"

namespace dorir {

// 0 when name is no built-in class, -1 when its class type exists now, else a return code.
int dlg_createinternalclass(const char* name);
// The C member program of a built-in class's own table, or null.
clsintfn dlg_intpgmfind(const char* member, const char* cls);

// The property declarations reached from the dialog's "create" member: the next token names
// the property, declared in the active object as an instance of the class (or kept when it
// exists with that class); 198 without a name, 4009 for a name that holds another class.
int create_string_prop();
int create_pstring_prop();
int create_double_prop();
int create_pdouble_prop();
int create_boolean_prop();
int create_pboolean_prop();
int create_svector_prop();
int create_psvector_prop();
// The dialog's "create" member: a type word and a name.
int dlg_create();

// The control type code of an object by its class (0 for other classes).
int getctrltypefromkey(clsnodedf* k);

}  // namespace dorir
