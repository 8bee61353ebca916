// Telling URLs from file names.
#pragma once

namespace dorir {

// True when name begins with a protocol word (letters) followed by "://".
bool pathisurl(const char* name);
// The subdirectory of an ado-path tree in which file belongs: its first letter, or "style"
// for a .style file; written into dst (at least 6 bytes).
void pathgetadosubdir(const char* file, char* dst);

}  // namespace dorir
