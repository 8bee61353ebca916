// Extended macro functions (the text after ":" in a macro reference or a macro definition).
#pragma once
#include <span>

namespace dorir {

// Runs the extended macro function at the tokenizer's position and leaves its result in dst
// (at most macrolen - 1 characters, cut to fit dst); 0 or a return code after its message.
int macexfcn(std::span<char> dst);
// Reads "local" or "global" (one letter suffices) and a name into dst (cut to fit; 34 bytes
// hold every name) in its stored form (a local with its leading "_"); 0 or a return code
// (printed).
int getmacroname(std::span<char> dst);

// The extended macro functions rownames/colnames (mode 1), roweq/coleq (0) and
// rowfullnames/colfullnames (2) of the matrix named at the tokenizer into dst; 0 or a code.
int matrownames(std::span<char> dst, int columns, int mode);


// Reads a reference owner[name] from the tokenizer: owner "_dta" or a variable (its full name),
// name a valid name; with allow_none nothing at all is accepted, with allow_empty "owner[]".
// 0 or a return code (printed). The owner and the name (cut to 32 characters) go into owner
// and name (cut to fit).
int getcharspec(std::span<char> owner, std::span<char> name, int allow_none, int allow_empty);
// The extended macro function ": char owner[name]" (the text) or ": char owner[]" (the names,
// most recently stored first, kept below macrolen characters) into dst (cut to fit); 0 or a
// return code.
int charfcn(std::span<char> dst);

}  // namespace dorir
