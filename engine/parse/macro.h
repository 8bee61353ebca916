// The macro store and macro expansion. Globals are named objects of kind DM_GLOBAL under their
// name; locals are stored as "_" and the name under the current level's kind typelmac. Every
// function decides local or global by the first character of the name it is given.
#pragma once
#include <span>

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
// The value of macro name ("" when undefined) into dst, cut to fit; macuseshort takes the size
// of dst apart.
void macuse(const char* name, std::span<char> dst);
void macuseshort(const char* name, char* dst, int size);
void macload(const char* value, int length, char* dst);
// The macro after prev (globals first, then the current level's locals; the first when prev
// is null), its name into name unless name is empty (33 bytes hold every name); null after
// the last.
const char* macnext(const char* prev, std::span<char> name);
// Adds 1 to (op "+") or takes 1 from (op "-") the number in macro name; the value before
// (which < 0) or after (which > 0) goes into dst (cut to fit). 0, or 111 / 109 (printed).
int macincr(const char* name, const char* op, std::span<char> dst, int which);

// ---- expansion -----------------------------------------------------------------------------------
// Expands the macros of the command line in console in place and points the tokenizer at it;
// 0, or 920 ("too many macros") when the line would outgrow conslen or a reference chain at
// one position is longer than 20.
int macexp();
// The result of the extended macro function text into dst ("" after an error; cut to fit and
// to macrolen - 1 characters).
void extended_xpand(const char* text, std::span<char> dst);
// The number x as "%18.0g" with a period, leading and trailing blanks dropped, into dst.
void fmt18(char* dst, size_t size, double x);
// The current date ("dd Mon yyyy") or with time set the time ("hh:mm:ss") into buf (cut to
// fit; 12 bytes hold either).
void gettimeordate(std::span<char> buf, int time);

// ---- around parsing ---------------------------------------------------------------------------------
int lookforclear();
// Whether the options of the rest of the line hold clear; the tokenizer stays where it is.
bool clearasked();
void optionallyclear();
void pfixeq();
void killus();

// Writes the rest of the current foreach list into dst (at most macrolen - 1 characters, cut
// to fit; "" outside a foreach loop).
void foreachrest(std::span<char> dst);

// What macro expansion asks of the floors above the parser. The class system, the graphics
// engine and the kernel fill their entries when the program is loaded.
struct macrohooksdf {
    const char* (*clsexpand)(const char* ref);  // `.ref': a class-object reference (null: none)
    void (*clsclear)();                          // after a class-object reference
    void (*gdistring)(const char* item, std::span<char> dst);   // `gdi(item)': a graph property
    void (*gedistring)(const char* item, std::span<char> dst);  // `_gedi(item)': a graph-editor property
    // `: function ...': runs the extended macro function at the tokenizer into dst (at most
    // macrolen - 1 characters, cut to fit); 0 or a return code after its message.
    int (*exfcn)(std::span<char> dst);
};
extern macrohooksdf macrohooks;

}  // namespace dorir
