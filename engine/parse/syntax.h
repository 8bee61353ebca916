// The matching stage of the syntax command that the parse command shares, and the store of
// the locals it sets.
#pragma once

namespace dorir {

// Matches the caller's text at the tokenizer against the clause specifications in the locals
// varlist, if, in, exp, weight, using and options; buffer is a scratch buffer of macrolen
// bytes. 0 or a return code (printed).
int stdfmt(char* buffer);
// Stores local macro name (cut to 31 characters, 7 before version 7); an empty value stores
// nothing. 0 or 950.
int macset(const char* name, const char* value);

}  // namespace dorir
