// Extended macro functions (the text after ":" in a macro reference or a macro definition).
#pragma once

namespace dorir {

// Runs the extended macro function at the tokenizer's position and leaves its result in dst
// (macrolen bytes); 0 or a return code after its message.
int macexfcn(char* dst);

}  // namespace dorir
