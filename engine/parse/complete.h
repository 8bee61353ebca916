// Command-line completion: the word before the cursor completed against the names of the
// dataset's variables (the completion key of both front ends' line editors).
#pragma once
#include <span>
#include <string>

namespace dorir {

// The characters to insert at the cursor (possibly none): line is the command line, cursor the
// number of characters before the cursor. out holds at least 34 bytes.
void expand_line(const char* line, std::span<char> out, int cursor);
// The completion candidate for word: the first variable name it begins, shortened to what
// every later match shares (the blank after a unique name is lost at the second match).
std::string expand_variable(const std::string& word);
// Sounds the beep and gives the empty string.
void expand_err(std::span<char> out);

}  // namespace dorir
