// Path utilities: string functions that split, join and classify file names and URLs, with
// "/", ":" and the backslash as separators (the terminal program accepts only "/" where noted),
// and the words a user may type in place of a download site (DORIR, CD, DISKETTE). None of them
// touches the file system.
#pragma once

#include <string>

namespace dorir {

// True for ASCII letters, digits and "-": the characters of a URL's scheme word.
bool isprotocolchar(char ch);
// True when name begins with one or more protocol characters followed by "://" (false for null).
bool pathisurl(const char* name);
// True for a URL or a name beginning with a separator (the terminal program: only "/").
bool pathisabs(const char* name);
// Replaces every separator of s by c.
void changesepchar(std::string& s, char c);
// Removes the suffix of the last element (from its last "." on); a dot in the first position
// never starts one.
std::string pathrmsuffix(const char* name);
// The suffix of a name's last element, from its last "." on (the dot included), looked for only
// in the last maxlen - 1 characters; the first character never starts one. "" when none.
std::string pathgetsuffix(const char* name, int maxlen);
// The subdirectory of an ado-path tree in which file belongs: its first letter, or "style"
// for a .style file ("" for an empty name).
std::string pathgetadosubdir(const char* file);
// True when the suffix is one of the system's own file types (lower case only).
bool pathkorvisuffix(const char* name);
// True when the suffix is one of the system's text file types (lower case only).
bool pathasciisuffix(const char* name);
// The last element: what follows the last separator (the whole name when there is none).
const char* pathbasename(const char* path);
// Splits a path into its directory and its last element; either output may be null.
void pathsplit(const char* path, std::string* dir, std::string* file);
// Joins a directory and a file name with one "/" between them; leading "../" of file remove
// elements from the end of dir. Either may be null.
std::string pathjoin(const char* dir, const char* file);
// True when an element of name, between any of the separators, is "..": joined to a directory
// it may lead out of it (the join itself climbs for a leading one; the system or a web server
// resolves the others).
bool pathclimbs(const std::string& name);

// The address of the product's home site: the environment variable DORIR_HOME_SITE when set,
// else the build's DORIR_HOME_SITE (empty when the build names none).
std::string homesite();
// "DORIR" (a leading double quote skipped) becomes the home site's address, "DORIR/x" the
// address followed by "/x"; other names are left alone.
void subkorvi(std::string& name);
// The words CD and DISKETTE (a leading quote skipped when quoted): in DorirWX either becomes the
// folder the user chooses (603 when none is chosen); in dorir-wx CD becomes "/mnt/cdrom" and
// DISKETTE is refused with 603. Any other word: 0, unchanged.
int subcd(std::string& name, int quoted);
int subdiskette(std::string& name, int quoted);

}  // namespace dorir
