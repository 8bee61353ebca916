// Macro list functions: the extended macro function "list", which treats macro texts as lists
// of elements (blank-separated words, quoted strings counted as one element).
#pragma once
#include <span>

namespace dorir {

// Runs the list function at the tokenizer (after the word "list") into dst (a result kept
// below macrolen characters and to fit dst); 0 or a return code (printed).
int maclistfcn(std::span<char> dst);

}  // namespace dorir
