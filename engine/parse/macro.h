// The macro store and macro expansion. Globals are named objects of kind DM_GLOBAL under their
// name; locals are stored as "_" and the name under the current level's kind typelmac. Every
// function decides local or global by the first character of the name it is given.
#pragma once
#include "engine/base/base.h"

namespace dorir {

extern u8 doold;            // no substitution of the current rules happened (versions below 3.2)
extern int xpand_depth;     // nesting depth of the reference being expanded (1 outermost)
extern int skip_len;        // length of an inserted value that must not be rescanned
extern char shortstr[40];   // the value of a counter reference
extern char resultspace[246];  // the value of an expression reference

// ---- store ---------------------------------------------------------------------------------------
int macsave(const char* name, const char* value);
int macsave0(const char* name);
int macresave(const char* name, const char* value);
int macresave_c(const char* name, const char* value);
int macresaveq(const char* name, const char* value);
void macerase(const char* name);
const char* macfind(const char* name, int* length);
const char* macptr(const char* name);
void macuse(const char* name, char* dst);
void macuseshort(const char* name, char* dst, int size);
void macload(const char* value, int length, char* dst);
const char* macnext(const char* prev, char* name);
int macincr(const char* name, const char* op, char* dst, int which);

// ---- expansion -----------------------------------------------------------------------------------
// Expands the macros of the command line in console in place and points the tokenizer at it;
// 0, or 920 ("too many macros") when the line would outgrow conslen or a reference chain at
// one position is longer than 20.
int macexp();
void extended_xpand(const char* text, char* dst);
char* exp_xpand(const char* text);
void gettimeordate(char* buf, int time);

// ---- around parsing ---------------------------------------------------------------------------------
int lookforclear();
void optionallyclear();
void pfixeq();
void killus();

}  // namespace dorir
