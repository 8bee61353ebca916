// The translator extension map of the transmap command (commands/kernel/transmapcmd.cpp), which
// translate reads when it builds a translator's name from the file extensions.
#pragma once
#include <string>

namespace dorir {

// Replaces ext, in place, by its mapping; mappings chain in slot order.
void transmap_get(std::string* ext);

}  // namespace dorir
