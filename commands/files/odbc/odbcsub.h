// The subcommands of odbc and what their handler files (commands/files/odbc) share: each
// subcommand is given the handles odbc_cmd allocated, parses the rest of the command line itself
// and returns a return code.
#pragma once
#include <string>

#include "engine/files/odbc/odbc.h"

namespace dorir {

int odbc_list(odbchandlesdf* h);      // commands/files/odbc/odbcbrowsecmds.cpp
int odbc_query(odbchandlesdf* h);
int odbc_describe(odbchandlesdf* h);
int odbc_load(odbchandlesdf* h);      // commands/files/odbc/odbcloadcmd.cpp
int odbc_insert(odbchandlesdf* h);    // commands/files/odbc/odbcwritecmds.cpp
int odbc_update(odbchandlesdf* h);
int odbc_exec(odbchandlesdf* h);      // commands/files/odbc/odbcexeccmds.cpp
int odbc_sqlfile(odbchandlesdf* h);

// Reads the options of a subcommand that takes nothing but options; 0 or a code.
int odbc_parseoptions();
// Writes text at the output level.
void odbc_say(int level, const char* text);

// The class-system object "__ODBC_INFO" (class odbc__info) whose string arrays DS, DSDESC,
// DSLABEL, TABLE, VARIABLES and VARLABELS the odbc dialog lists
// (commands/files/odbc/odbcbrowsecmds.cpp). Makes the object when it does not exist; a failure is
// not reported.
void odbcinfo_ensure();
// Declares the array when the object has no such member, else empties it; 0 or the class
// system's code.
int odbcinfo_prepare(const char* array);
// Appends text to the array; 0 or the class system's code.
int odbcinfo_push(const char* array, const std::string& text);
// Replaces element index (from 1) of the array; 0 or the class system's code.
int odbcinfo_setstr(const char* array, int index, const std::string& text);

}  // namespace dorir
