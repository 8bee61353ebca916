// Ado-file autoload and the program cache: program lookup by name and owner, program
// removal, the autoloader that runs an ado-file to define a command, and the trimmer that
// keeps the loaded programs under the cache limit.
#pragma once
#include "engine/base/base.h"

namespace dorir {

extern int sysldtime;     // clock value at which the innermost running autoload began; 0 outside
extern int allvl;         // nesting depth of running autoloads
extern u8 not_autoload;   // 0 while the autoloader runs an ado-file
extern int adosize;       // cache limit in kilobytes (set adosize)

// The program (mode 1), plug-in (mode 2) or either (mode 3) named name for the owner: one
// with that owner, else the last met with an empty owner, else null.
void* pgmfind(const char* name, const char* owner, int mode);
// Class programs: name owned by cls (found 1), or cls itself when name equals cls.
void* cls_pgmfind(const char* name, const char* cls, int* found);
// Drops program name with its subprograms, private Vuro functions and plug-ins; 1 when
// dropped, 0 when not found or in use.
int pgmkill(const char* name);
void vemosubkill(const char* owner);
int autoload(const char* kind, int check);
int alprolog(int depth, int isclass);
int alepilog(int depth);
void rmoldal(int mark);
// Drops every autoloaded main program not in use, with its subprograms.
void discardal();
// 1 when Vuro may be cleared now: nothing running, no matrix, and no function left once the
// autoloaded programs and Vuro's cached functions are discarded.
int preptoclearvemo();

}  // namespace dorir
