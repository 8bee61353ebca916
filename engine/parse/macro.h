// The macro store and macro expansion: globals are named objects of kind DM_GLOBAL under
// their name; locals are stored as "_" and the name under the current level's kind typelmac.
#pragma once
#include "engine/base.h"

namespace dorir {

extern int typelmac;  // local-macro kind of the current program level

// Expands the macros of the command line in console in place; 0 or a return code.
int macexp();

int macsave(const char* name, const char* value);
int macresave(const char* name, const char* value);
void macerase(const char* name);
const char* macfind(const char* name, int* length);
const char* macptr(const char* name);

}  // namespace dorir
