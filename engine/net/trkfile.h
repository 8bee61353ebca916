// The tracking file "dorir.trk" of an installation directory: the packages installed there and
// the files each brought, rewritten only through "next.trk" and renames (the previous version
// kept as "backup.trk"). Layout: six header lines, the first "* " and the last installation
// number in eight digits; then per package "S site", "N name.pkg", "D date", "U number", "d"
// lines, "f subdir/file" lines and "e". Lines end with the line-end setting.
#pragma once
#include <string>

#include "engine/base/base.h"
#include "engine/net/pkgfile.h"

namespace dorir {

struct stsiodf;

extern const char* const default_trkname;  // "dorir.trk"
extern const char* const next_trkname;     // "next.trk"
extern const char* const backup_trkname;   // "backup.trk"

// A criterion naming installed packages: each field is "any" when -1 or empty.
struct pkgiddf {
    int seqno = -1;    // position in the tracking file
    int uid = -1;      // installation number
    std::string name;  // package name with ".pkg"
    std::string site;  // where it came from
};

// Opens dir's tracking file for reading; 0 or 1.
int open_trkfile(stsiodf& s, const char* dir);
// The last installation number (1 when the first line has none); 601 when the file is missing.
int getcuruid(int* uid, const char* dir);
// Creates a tracking file with its header; 0, 603 or 699.
int createtrkfile(const char* path, int uid);
// Writes one entry (installation files only); with withsubdir each file gets its ado subdirectory.
int writepkgdesc(stsiodf& s, const pkgdescdf& pkg, int withsubdir);
// Records a new installation in dir's tracking file and sets pkg.uid: addtotrk_prepare writes
// the next version (next.trk, with the new entry) and addtotrk_commit puts it in the tracking
// file's place; an installation prepares before it copies anything and commits when every file
// has arrived, and addtotrk_abandon erases a prepared version that is not to be committed. The
// tracking file must be a regular file of dir (a link, a folder or a device there is refused
// with 603 before anything is written).
int addtotrk(const char* dir, pkgdescdf& pkg);
int addtotrk_prepare(const char* dir, pkgdescdf& pkg);
int addtotrk_commit(const char* dir);
void addtotrk_abandon(const char* dir);
// Copies trk to next with the first line's number raised by one (stored through uid).
int addtotrkcopy(const char* trk, const char* next, int* uid);
// Uninstalls a package read from dir's tracking file (pkg.seqno set): its own files are erased
// and its entry removed, under the directory lock.
int rmcomponents(pkgdescdf& pkg, const char* dir);
// -2 dir/file missing, -1 another entry also lists it (or the file cannot be read), 0 otherwise.
int cmpfilestatus(const char* dir, const std::string& file, int seqno);
void setfilestatus(pkgdescdf& pkg, const char* dir);
// Finds exactly one installed package; 0, 111 (not found or ambiguous), 1 Break, or a read code.
int loadpkgfromtrkfile(pkgdescdf& pkg, const pkgiddf& crit, const char* dir);
// Lists the entries matching crit and find (lower case), brief or in full; the count through count.
int dir_trkfile(stsiodf& s, const pkgiddf& crit, int* count, const std::string& find, int describe);
// Parses a criterion from the command line; with required a missing one is 198.
int parse_pkgid(pkgiddf& crit, int required);

bool strmatch(const std::string& a, const std::string& b);
bool pkgmatch(const pkgdescdf& pkg, const pkgiddf& crit);
bool anypkgmatch(const pkgdescdf& pkg, const std::string& text);

}  // namespace dorir
