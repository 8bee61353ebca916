// System directories and file search: the directories named by the system-directory words,
// the marker of the installation folder, the ado path and the searches along it, the general
// file search, small path and file helpers, and the sysdir command.
#pragma once
#include <string>

namespace dorir {

extern char sysdir_dorir[512];
extern char sysdir_updates[512];
extern char sysdir_base[512];
extern char sysdir_site[512];
extern char sysdir_plus[512];
extern char sysdir_personal[512];
extern char sysdir_oldplace[512];

// True when dir holds the marker file of an installation folder.
bool is_dorir_dir(const char* dir);
// Appends "/" unless dir ends with one; 1 when it would become too long.
int suffixdn(char* dir);
void defaultado(char* buf);
// Replaces a system-directory word by its directory; appends "/" to other elements.
std::string mapdirname(const std::string& elem);

// The n-th match of name.ext (ext may be null or empty) along the ado path.
bool srchado(const char* name, const char* ext, int n, std::string* out);
// As srchado, trying name.ext1 and then name.ext2 in each place.
bool srchado2(const char* name, const char* ext1, const char* ext2, int n, std::string* out);
// The first match of name.ext along the ado path for a plug-in library: the elements as
// written, then with the system-directory words mapped; elements that are not absolute
// directories are passed over.
bool srchplugin(const char* name, const char* ext, std::string* out);
// The first ado-path directory holding name (no letter subdirectory); name becomes the path.
bool srchadofile(std::string* name);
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
