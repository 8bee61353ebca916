// A stand-in for the class-system object "__ODBC_INFO" (class "odbc__info"), whose string arrays
// DS, DSDESC, DSLABEL, TABLE, VARIABLES and VARLABELS the odbc subcommands fill for the odbc
// dialog of the window-system front end. The class system is not part of this build yet: the
// arrays live in a table of their own here. When it lands, these functions become calls of
// cls_get_instance, cls_keyofnm, cls_declare_array, cls_array_pop, cls_arr_push_str and
// cls_arr_setstr on the object, and odbcinfo_standin.cpp is deleted.
#pragma once
#include <string>
#include <vector>

namespace dorir {

// Makes sure the object exists.
void odbcinfo_ensure();
// Declares the array when it does not exist, else empties it; 0 (the class system's code when
// it fails).
int odbcinfo_prepare(const char* array);
// Appends text to the array; 0.
int odbcinfo_push(const char* array, const std::string& text);
// Replaces element index (1-based) of the array; 0, or 111 when there is no such element.
int odbcinfo_setstr(const char* array, int index, const std::string& text);
// The elements of the array (null when it was never declared).
const std::vector<std::string>* odbcinfo_array(const char* array);

}  // namespace dorir
