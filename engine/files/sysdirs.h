// System directories and file search: the directories named by the system-directory words,
// the marker of the installation folder, the general file search, and small path and file
// helpers. The ado path and its searches are in engine/kernel/adopath.h.
#pragma once
#include <span>
#include <string>

namespace dorir {

extern char sysdir_dorir[512];
extern char sysdir_updates[512];
extern char sysdir_base[512];
extern char sysdir_site[512];
extern char sysdir_plus[512];
extern char sysdir_personal[512];
extern char sysdir_oldplace[512];
extern std::string homedir;   // HOME at start-up
extern std::string filepath;  // PATH at start-up

// True when dir holds the marker file of an installation folder.
bool is_dorir_dir(const char* dir);
// Appends "/" unless dir ends with one; 1 when it would pass 498 characters or not fit in dir.
int suffixdn(std::span<char> dir);
// The ado-path used when S_ADO is not set.
const char* defaultado();
// Replaces a system-directory word by its directory; appends "/" to other elements.
std::string mapdirname(const std::string& elem);

// The general search for start-up and data files; name becomes the full path.
bool srchfile(std::string* name, int sysfirst);

// True when name begins with neither ".", "~" nor "/".
bool isourrelfn(const char* name);
// A name not beginning with "/" or "~" made absolute against the working directory.
std::string pfilewcd(const std::string& name);
// The next candidate of a colon-separated directory list (cursor moves past the colon);
// false when the list is exhausted.
bool pfilewpd(std::string* out, const std::string& name, const char** cursor);
// The working directory with a trailing "/".
std::string kv_getcd();
bool realfileexists(const std::string& name);
bool realfilenotro(const std::string& name);
bool realdirexists(const std::string& name);
// Erases a writable file; 0 or 608 (with its message when report is set).
int realfileerase(const std::string& name, int report);

}  // namespace dorir
