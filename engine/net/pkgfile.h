// Package description files (NAME.pkg) and tables of contents (dorir.toc) of download sites,
// the records they are read into, and their readers. The tracking file of installed packages
// (trkfile.h) stores package descriptions in a restricted form read by the same reader.
//
// Package file lines: "v N" format version (1-3), "d text" description (the first is the
// title), "f name" a file (installation file when its suffix is one of the system's own types,
// else ancillary), "F name" an installation file, "g PLATFORM src [name]" and "G ..." a file for
// one platform, "h name" a file the package must hold, "e" the end, "*" comments.
// dorir.toc lines: "v N", "d text", "t dir text", "p pkg text", "l name target text", "OFF".
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

struct stsiodf;

constexpr int PKG_MAXFILES = 100;    // files of a package
constexpr int PKG_MAXDESC = 100;     // description lines of a package
constexpr int PKG_POOL = 8400;       // bytes of text a package record holds
constexpr int TOC_MAXENTRIES = 150;  // entries of a table of contents
constexpr int TOC_MAXDESC = 50;      // description lines of a table of contents
constexpr int TOC_POOL = 9800;       // bytes of text a table of contents holds
constexpr long long NET_INDEXMAX = 1 << 20;  // bytes fetched of a dorir.toc, .pkg or .sum file

// One package description.
struct pkgdescdf {
    int version = 1;   // format version of the text read, 1-3
    int seqno = 0;     // position in a tracking file (from 1); 0 for a package from a site
    int uid = -1;      // installation number ("U" line of a tracking file); -1 none
    int poolused = 0;  // bytes of text held (each string with its terminator)
    std::string site;  // the directory or URL the package comes from
    std::string name;  // the package file's name with ".pkg"
    std::vector<std::string> files;    // each file's installed name
    std::vector<std::string> sources;  // the name on the site when it differs; "" otherwise
    std::vector<u8> kinds;             // 1 installation file, 0 ancillary file
    std::vector<std::string> desc;     // description lines; the first is the title
    std::vector<int> status;           // per file, for installation and uninstallation; -1 after reading
    std::string date;                  // installation date ("D" line), at most 11 characters
    int nfiles() const { return static_cast<int>(files.size()); }
    int ndesc() const { return static_cast<int>(desc.size()); }
    void clearfiles();  // no files, no description lines, nothing in the pool
};

// One table of contents.
struct tocdf {
    int version = 1;   // 1-3
    int poolused = 0;
    std::vector<std::string> desc;       // description lines; the first is the site's title
    std::vector<std::string> names;      // directory or package name; for a link, its target
    std::vector<std::string> texts;      // the entry's text
    std::vector<std::string> linknames;  // for a link, the name it is listed and chosen by
    std::vector<u8> kinds;               // 0 directory, 1 package, 2 link
    u8 off = 0;                          // the site says it is temporarily unavailable
    int nentries() const { return static_cast<int>(names.size()); }
};

extern tocdf thetoc;  // the current site's table of contents

// The platform words of "g" and "G" lines: the generic one and the build's own.
const char* exec_genclass();
const char* exec_class();

// Adds text to the record's pool: false when it does not fit.
bool addtopkgbuf(pkgdescdf& pkg, const std::string& text);
bool addtotocbuf(tocdf& toc, const std::string& text);
// 1 when the name's suffix is one of the system's own file types.
int filesuffixtype(const char* name);

// Reads a table of contents from an open stream (cleared first): 0 or 610.
int loadtocfile_u(tocdf& toc, stsiodf& s);
// Reads one package description: 0 at "e", -1 at the end of the stream, 692 read error, 610,
// 640, 641, 601. With fromtracking the record is cleared first and tracking-file rules apply.
int loadpkgfile_u(pkgdescdf& pkg, stsiodf& s, int fromtracking);
// Reads package pkgname of site (downloaded and verified like any user copy); 0 or a code after
// "could not load ...".
int loadpkgfile(const char* site, const char* pkgname, pkgdescdf& pkg);
// Today's date as " 5 Dec 2026" (11 characters).
std::string mkwdate_today();
// True when joined (an address made from site) keeps site's scheme, host and port; always true
// for a local site.
bool sameorigin(const std::string& site, const std::string& joined);

}  // namespace dorir
