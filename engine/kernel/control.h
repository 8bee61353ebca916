// Control-flow commands: brace blocks, if, else, while, continue, and the collection of loops
// typed at the keyboard or read from a do-file into a temporary program; foreach and
// forvalues run on the same block machinery.
#pragma once
#include "engine/base/base.h"

namespace dorir {

extern u8 breakallowed;    // 1 while a loop body runs (continue is allowed)
extern u8 breakdetail;     // set by continue: 1 next pass, 2 leave the loop
extern int runwhilelevel;  // loops being run from the keyboard or a do-file
extern int foreachlevel;   // foreach loops running
// Blocks reading on to their closing brace after Break: while it is not 0 a do-file's lines are
// still fetched (passed over), so that the block takes its own lines whatever Break does.
extern int blockpassing;

int ifcmd8(int iswhile);
int ifcmd7(int iswhile);
int opbrace();
int opbrace8();
int opbrace7();
int runwhile(int isloop);
int doonecmd();
// The opening brace of text (strings, compound quotes and brackets respected), or null; with
// report set a missing brace is reported as required.
char* findobrace(char* text, int report);
int obrace_nf(const char* text);
int endsinbrace(const char* text);

}  // namespace dorir
