// Building the class objects of a parsed dialog resource, the lists of list and combo boxes,
// and copying dialog objects (the backup a dialog keeps while its window is open).
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

struct clsnodedf;
using clskey = clsnodedf*;
struct dlgctxdf;

// Builds the resource's object tree under ctx->objname; 0 or a code (the caller then drops the
// object).
int cr_rsrc_cls(dlgctxdf* ctx, int from_window_system, const char* message);

// The arrays of a list's contents() setting in the resource object: contents and values are the
// control's contents() and values() texts, rewritten to the arrays' names.
int cr_lists(clskey resource, std::string* contents, std::string* values);
// Refills the two named arrays from the specifications (each cut to 65 characters).
int cr_rebuild_list(clskey resource, const std::string& contents_spec, const std::string& values_spec,
                    const std::string& contents_name, const std::string& values_name);

// The first free temporary name "_dlg__N" (N from 0); 1 when none is free.
int dlg_gettempname(std::string* name);
// Copies source: as a new top-level object called name when *target is null (its key goes to
// *target), else as the member name of *target. The copy's key, or null.
clskey dlg_copy_class(clskey source, clskey* target, const char* name);
// A copy under a fresh temporary name (into name); null when no name is free.
clskey dlg_copy_resource(clskey object, std::string* name);
// The class-declared numbers and texts of source (values, states) put back into target and
// its member objects of the same names and classes, except persistent ones and child
// references: the state of a dialog as its backup kept it.
void restore_declared(clskey source, clskey target);
// Copies into target every member object of source of class cls (declaring absent ones).
int copyClassElementsOfType(clskey source, clskey target, const char* cls);

}  // namespace dorir
