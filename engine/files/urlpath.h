// Telling URLs from file names, and the suffixes of the system's own file types.
#pragma once

#include <string>

namespace dorir {

// True when name begins with a protocol word (letters) followed by "://".
bool pathisurl(const char* name);
// The subdirectory of an ado-path tree in which file belongs: its first letter, or "style"
// for a .style file ("" for an empty name).
std::string pathgetadosubdir(const char* file);
// The suffix of a name's last element, from its last "." on (the dot included), looked for
// only in the last window - 1 characters; the first character never starts one. "" when none.
std::string pathgetsuffix(const char* name, int window);
// True when the suffix is one of the system's own file types (lower case only).
bool pathkorvisuffix(const char* name);
// True when the suffix is one of the system's text file types (lower case only).
bool pathasciisuffix(const char* name);

}  // namespace dorir
