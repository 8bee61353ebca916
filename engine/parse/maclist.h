// Macro list functions: the extended macro function "list", which treats macro texts as lists
// of elements (blank-separated words, quoted strings counted as one element).
#pragma once

namespace dorir {

// Runs the list function at the tokenizer (after the word "list") into dst (macrolen bytes);
// 0 or a return code (printed).
int maclistfcn(char* dst);

}  // namespace dorir
