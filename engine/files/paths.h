// Engine paths and the working directory: "~" expansion, conversion of engine paths to
// system paths, and changing and reading the working directory.
#pragma once
#include <cstddef>
#include <span>
#include <string>

namespace dorir {

extern char filepf[500];  // the default file prefix (empty when none)

// True for the path separators ':', '\\' and '/'.
bool ismacsep(char c);

// Expands a leading "~" (alone or followed by a user name, up to the first "/"); without
// keepdot one trailing "." is removed ("results." names results, "." becomes ""). Nothing is
// cut, however long the path.
std::string prochome(const std::string& path, bool keepdot = true);
// The expansion of a head "~" (HOME; "~" itself when HOME is not set) or "~name" (the home
// directory of that user; "~name" itself when there is no such user).
std::string lclexpand(const std::string& head);
// The login name of the user the program runs as (its real user id), cut to 31 characters
// and to fit buf, into buf; "" when the user database has none. Returns buf.
char* getusername(std::span<char> buf);
// The working directory with a trailing '/'; "" when the system cannot tell it (the
// directory was removed), so that no caller reads a buffer nobody wrote.
void get_apple_cd(char* dst, size_t size);
// Changes the working directory to an engine path; 0 on success.
int set_apple_cd(const char* path);
// An engine path as a system path: every '\\' becomes '/' and a leading "~" is expanded.
std::string dorir2applefn(const std::string& path);
// An engine path made absolute against the working directory.
std::string dorir2fullpath(const std::string& path);

}  // namespace dorir
