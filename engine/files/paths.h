// Engine paths and the working directory: "~" expansion, conversion of engine paths to
// system paths, and changing and reading the working directory.
#pragma once
#include <cstddef>
#include <string>

namespace dorir {

extern char filepf[500];  // the default file prefix (empty when none)

// True for the path separators ':', '\\' and '/'.
bool ismacsep(char c);

// Expands a leading "~" (alone or followed by a user name); without keepdot a trailing "."
// is removed.
std::string prochome(const std::string& path, bool keepdot = true);
// The working directory with a trailing '/'.
void get_apple_cd(char* dst, size_t size);
// Changes the working directory to an engine path; 0 on success.
int set_apple_cd(const char* path);
// An engine path as a system path: every '\\' becomes '/' and a leading "~" is expanded.
std::string dorir2applefn(const std::string& path);
// An engine path made absolute against the working directory.
std::string dorir2fullpath(const std::string& path);

}  // namespace dorir
