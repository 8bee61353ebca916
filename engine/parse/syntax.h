// The syntax command, with which a program parses its caller's text (local 0) against a
// syntax pattern, and the matching stage it shares with the parse command: the pattern is
// translated into clause descriptions held in the locals varlist, in, if, exp, weight, using
// and options, and the matching reads and removes those locals, runs the standard parser over
// the caller's text and sets the result locals.
#pragma once
#include "engine/base/base.h"

namespace dorir {

extern u8 issyntaxcmd;  // 1 while syntax (not parse) matches

// Translates the pattern at the tokenizer into the clause-description locals; 0, or
// 197 after "invalid syntax".
int parsesyntax();
// Matches the caller's text at the tokenizer against the clause descriptions in the locals
// varlist, if, in, exp, weight, using and options. 0 or a return code (printed).
int stdfmt();
// Stores local macro name (cut to 31 characters, 7 before version 7); an empty value stores
// nothing. 0 or 950.
int macset(const char* name, const char* value);

}  // namespace dorir
