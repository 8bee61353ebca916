// Stored results r(): the parts the kernel uses.
#pragma once

namespace dorir {

// Clears the stored r() results.
void rclear();
// Stores the r() macro name.
int rmacsave(const char* name, const char* value);
// The r() macro name, or null.
const char* rmacfind(const char* name);

}  // namespace dorir
