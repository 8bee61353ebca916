// Splitting a text into the numbered locals of the running level (the tokenize command and
// the tokenizing mode of parse).
#pragma once

namespace dorir {

// Removes the numbered locals (1, 2, ..., 10, ... but not 0 or 01) of the current level.
void rm_arg_macros();
// Removes the numbered locals, then stores word k of the text at the tokenizer in local k,
// with chars as the break set; 0 or a return code.
int gotok(const char* chars);

}  // namespace dorir
