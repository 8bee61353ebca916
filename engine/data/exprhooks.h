// The expression floor (engine/expr) as the data and parse floors reach it: the two programs of
// the standard command parser (the if condition and the =exp clause or weight) and the calls on
// compiled programs they need. engine/expr/exprsvc.cpp fills the record when the program is
// loaded; the programs themselves are records of engine/expr/expr.h.
#pragma once
#include "engine/base/base.h"

namespace dorir {

struct exppgmdf;  // a compiled expression

struct exprhooksdf {
    exppgmdf* ifpgm;  // the if condition of the current command
    exppgmdf* wepgm;  // its =exp clause or weight
    // Compiles the expression at the tokenizer into pgm (compexp); 0 or a code after its message.
    int (*compile)(exppgmdf* pgm, int mode, int bracketends, int skip);
    void (*clear)(exppgmdf* pgm);  // empties a program (exppgm_clear)
    void (*clearpools)();          // empties the literal pools of the command
    bool (*empty)(const exppgmdf* pgm);  // the program has no words
    double (*eval)(exppgmdf* pgm, int obs);  // its numeric value at observation obs (xeq)
    // Whether the condition pgm holds at observations first..first+n-1, in[i] 1 or 0 for each
    // (selobs_p of each in order, a block of observations at a time where the program allows).
    void (*select)(exppgmdf* pgm, int first, int n, u8* in);
    // Where the program's text lies on the command line.
    void (*text)(const exppgmdf* pgm, const char** begin, const char** end);
    // The value of the expression text, formatted as macro expansion inserts it (`=exp').
    char* (*xpand)(const char* text);
};
extern exprhooksdf exprhooks;

}  // namespace dorir
