// System directories and the ado path: the directories named by the system-directory words,
// the marker of the installation folder, and the searches along the ado path.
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
// The n-th match of name.ext along the ado path.
bool srchado(const char* name, const char* ext, int n, std::string* out);

}  // namespace dorir
