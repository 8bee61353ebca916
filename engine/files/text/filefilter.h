// filefilter's machinery: the backslash escapes of its from() and to() texts and the copy of a
// file with every occurrence of one byte sequence replaced by another.
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

struct txtoutdf;

// Converts the escapes of s in place (\###d decimal byte, \##h hexadecimal byte, \BS \LQ \RQ
// \Q \M \U \W \r \n \t \$); a byte 0 produced ends the text. 0, or 198 after its message.
int convert_exp2ascii(std::string* s);

// Copies the open file in to out replacing every occurrence of from by to (from empty: an
// unchanged copy), the occurrences counted into *count. Occurrences are found left to right,
// each after the end of the previous one, also across the blocks the file is read in; an
// incomplete one at the end of the file is copied as it stands. 0, or 692 on a read error.
int translate_file(int in, const std::string& from, const std::string& to, txtoutdf* out, long* count);

}  // namespace dorir
