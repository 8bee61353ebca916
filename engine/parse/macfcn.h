// Extended macro functions (the text after ":" in a macro reference or a macro definition).
#pragma once

namespace dorir {

// Runs the extended macro function at the tokenizer's position and leaves its result in dst
// (macrolen bytes); 0 or a return code after its message.
int macexfcn(char* dst);
// Reads "local" or "global" (one letter suffices) and a name into dst (40 bytes) in its stored
// form (a local with its leading "_"); 0 or a return code (printed).
int getmacroname(char* dst);

}  // namespace dorir
