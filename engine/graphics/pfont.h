// Special characters in graph text: codes {c name} replaced by the byte they name (accented
// letters by the character-set setting), and the estimated printed width of a text.
#pragma once
#include <span>

namespace dorir {

// Copies text into out with every recognised code replaced, cut to 504 characters (and to fit
// out); returns the position of the terminator.
char* pfont_sub(std::span<char> out, const char* text);
// The summed width of text after substitution, in hundredths of the text size.
int pfont_len(const char* text);
// The code starting at p: the position of its closing brace, and the byte in *ch; null for none.
const char* newchar(const char* p, int* ch);
// The byte a code name stands for; 0 for none.
int getsubchar(const char* name);

}  // namespace dorir
