// Telling URLs from file names.
#pragma once

#include <string>

namespace dorir {

// True when name begins with a protocol word (letters) followed by "://".
bool pathisurl(const char* name);
// The subdirectory of an ado-path tree in which file belongs: its first letter, or "style"
// for a .style file ("" for an empty name).
std::string pathgetadosubdir(const char* file);

}  // namespace dorir
