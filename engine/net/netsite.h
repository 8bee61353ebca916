// The current download site ("from" directory) of the net commands, its table of contents,
// the installation and "other" directories, navigation between sites, and the rules for the
// file, site and package names users type.
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

extern std::string fromdir;    // the current site: a URL or an absolute local directory
extern bool fromdirverified;   // thetoc holds fromdir's table of contents
extern std::string adodir;     // the installation directory ("" until set)
extern bool user_set_adodir;   // set by net set ado
extern std::string otherdir;   // the directory of ancillary files ("" the current directory)
extern bool user_set_otherdir; // set by net set other
extern bool isnetorado;        // a net, ado or news command runs

// A file name or URL (a leading quote skipped) of 1-498 characters into dst; else 198.
int fnamecpy(std::string& dst, const std::string& word);
// The next file-name word with the name rules (an over-long name is reported whole); 198
// when there is none.
int filenameword(std::string& out);
// A package or link name of 1-79 characters not beginning with a separator; else 198.
int subnamecpy(std::string& dst, const std::string& word);
// pathsplit, with a last element of at most 79 characters; else 198.
int mypathsplit(const std::string& path, std::string& dir, std::string& file);
// Adds suffix unless the name has one; a trailing "." asks for no suffix and is dropped.
void suffixfilename(std::string& name, const char* suffix);
// Expands a leading "~" or "~user".
void fixdirectoryorurl(std::string& dir);
// The site words and mappings applied to a typed directory: DORIR, CD, DISKETTE, the
// system-directory words, "~". 0 or 603.
int mapsite(std::string& dir);

// The package word of net describe, install and get (a name, or a path or URL with the name
// last; ".pkg" added) and the standard parse of the options after it, with from(site) for a
// plain name. site becomes the word's directory, the from() site or the current site; the
// caller looks for its other options and checks them. 0 or 198.
int pkgword(std::string& site, std::string& name);

// Makes dir the current site, reading its dorir.toc unless it is current and verified; with
// list, lists it. An empty dir (no current site) is 198 after nosite's message. 0 or a
// return code after its message.
int setfromdir(const std::string& dir, int list);
// "net cd" to dir (relative to the current site unless absolute).
int stnet_cd_u(const std::string& dir);
// The target of the current site's link entry name; 0 or 111.
int stnet_link_u(std::string& target, const std::string& name);
// The installation directory in force (PLUS unless the user set one), "~" expanded.
std::string installdir();
// Says at the error level that no download site is configured (the build names none and
// DORIR_HOME_SITE is not set) and returns rc: the commands that need the home site, or the
// current site before any was chosen, without one.
int nosite(int rc);

}  // namespace dorir
