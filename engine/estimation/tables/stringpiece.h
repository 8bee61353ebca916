// Cutting a text into pieces of whole words for display in narrow columns.
#pragma once
#include <string>

namespace dorir {

// Piece n (from 1) of text cut into pieces of at most width characters of whole words; a word
// longer than width is cut at width characters when brk is set and kept whole otherwise. ""
// when there are fewer pieces or n is below 1.
std::string stringpiece(int n, int width, const std::string& text, int brk);
// The number of pieces of text at width with long words cut; at least 1 (an empty text is one
// empty line).
int nooflines(const std::string& text, int width);

}  // namespace dorir
