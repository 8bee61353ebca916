// Member access for the dialog objects, names resolved relative to a dialog, the evaluators of
// control defaults (literals, globals, characteristics, class values, stored results) and the
// texts that name a control in error messages.
#pragma once
#include <functional>
#include <string>

#include "engine/base/base.h"

namespace dorir {

struct clsnodedf;
using clskey = clsnodedf*;

// The member of k (references followed), or the null key; the object of a top-level name.
clskey dlg_member(clskey k, const char* name);
clskey dlg_topobject(const std::string& name);
// The member's blob (null when it has none), number (missing when none) and text ("" when
// none); the lscope forms read the active object's member.
const void* get_blob(clskey k, const char* name);
double get_num(clskey k, const char* name);
std::string get_text(clskey k, const char* name);
std::string get_str_lscope(const char* name);
// Sets the member, declaring it when it is absent; the class system's code (reported).
int declare_or_set_num(clskey k, const char* name, double x);
int declare_or_set_str(clskey k, const char* name, const char* text);
// A blob member holding the bytes (an earlier value of the member goes).
int declare_or_set_blob(clskey k, const char* name, const void* bytes, i64 n);
// The member instance of class cls, declared when absent: 4018 when the member holds no
// instance, 4015 when an instance of another class (both reported).
int declare_or_get_class(clskey k, const char* name, const char* cls, clskey* out);
// The window record kept in a dialog object's "_dlg_hwnd" blob, or null.
void* dialog_window(clskey dialog);

// Calls f with the name and the object of each dynamic member of k that holds an instance, in
// order, until f returns false; false when it stopped there.
bool each_object_member(clskey k, const std::function<bool(const std::string&, clskey)>& f);

// A name written inside a dialog, resolved relative to the active object (its
// "_dlg_rsrcname" for controls and dialogs, its "_parent" for properties and child dialogs),
// else as it stands; the null key when neither resolves.
clskey dlg_searchDlgClsKey(const char* name);

// The strings of an array joined for a command line (quoted as the control-default rules
// say); 912 when the text would pass size characters (the text so far kept).
int cls_array_to_qstring(clskey array, std::string* out, size_t size);

// The default evaluators. The numeric one sets the tokenizer to text itself (saving the
// caller's state) and leaves found non-empty when the text gave a number; realwrk gives
// missing when it did not. The string one reads the tokenizer, which the caller set to text.
double process_num_default_wrk(const char* text, std::string* found);
double process_num_default_realwrk(const char* text);
std::string process_str_default_wrk(const char* text);

// The text naming the control at path (below dialog) in error messages: its "error", else its
// "label", else ""; tab receives the "tabtitle" of the page named by the path's first part.
std::string get_errtxt(clskey dialog, const char* path, std::string* tab);
// A dialog's title: the "label" of the first of its pages that has one.
std::string kv_dlg_getTitle(clskey dialog);

}  // namespace dorir
