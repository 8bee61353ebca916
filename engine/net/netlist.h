// Listings of a download site's table of contents and of a package description. Text read from
// a version 1 file is in the old help format, from versions 2 and 3 zazi. Texts that came from a
// site are written with the remote link kinds, so that a command link inside them is not live.
#pragma once
#include <string>

#include "engine/net/pkgfile.h"

namespace dorir {

// listpkg flags.
constexpr int LP_FULL = 1;       // full description (else brief)
constexpr int LP_DATE = 2;       // add the installation date
constexpr int LP_HINTS = 4;      // add the install and get hints
constexpr int LP_NONUMBER = 8;   // leave out the entry number
constexpr int LP_DESCLINK = 16;  // brief: the title is a link that describes the package
constexpr int LP_RMLINK = 32;    // full: a link that uninstalls it

// Writes text that came from a site: command links in it take the remote link kinds, so that
// a site cannot plant a link that runs a command.
void spoutsite(const std::string& text);
void myspoutsetver(int version);
void myspoutcmdlnk(int version, const char* command, const std::string& args, const std::string& text);
void myspouthelptext(int version, const std::string& topic, const std::string& text);
void displaypkgname(int version, const std::string& name);
int listtoc(const tocdf& toc);
int listpkg(const pkgdescdf& pkg, int flags);
// counts[0] ancillary files, counts[1] installation files.
void count_filetypes(int counts[2], const pkgdescdf& pkg);

}  // namespace dorir
