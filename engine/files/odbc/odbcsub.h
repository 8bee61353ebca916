// The subcommands of odbc, each given the handles odbc_cmd allocated; each parses the rest of
// the command line itself and returns a return code.
#pragma once
#include "engine/files/odbc/odbc.h"

namespace dorir {

int odbc_list(odbchandlesdf* h);      // odbcbrowsecmds.cpp
int odbc_query(odbchandlesdf* h);
int odbc_describe(odbchandlesdf* h);
int odbc_load(odbchandlesdf* h);      // odbcloadcmd.cpp
int odbc_insert(odbchandlesdf* h);    // odbcwritecmds.cpp
int odbc_update(odbchandlesdf* h);
int odbc_exec(odbchandlesdf* h);      // odbcexeccmds.cpp
int odbc_sqlfile(odbchandlesdf* h);

// Reads the options of a subcommand that takes nothing but options; 0 or a code.
int odbc_parseoptions();
// Writes text at the output level.
void odbc_say(int level, const char* text);

}  // namespace dorir
