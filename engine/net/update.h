// Update sources and the pieces of the update command that need no kernel: the current source
// and its validation through the update file "dorir.upd", the date files and their dates, the
// contents list of an ado-file update and the checks that keep what it names inside the source
// and the target folder, and the installing steps of update ado and update executable.
//
// A source is a folder or URL holding "dorir.upd"; the line of this release (1010) names the
// directed directory, below which "ado/update", "ado/contents" and CLASS/update live.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/net/stsio.h"

namespace dorir {

constexpr const char* BORNDATE = "10 Jun 2010";       // the date of this executable
constexpr const char* NET_MARKER_FILENAME = "dorir.upd";
constexpr const char* DATE_FILENAME = "update";
constexpr const char* NODATE = "(none)";
constexpr int UPD_RELEASE = 1010;                     // the release's line in dorir.upd (10.1)
constexpr size_t UPD_NAMEMAX = 127;                   // characters of a source or folder name

// The pieces of the update command's log and forms: text at the level in force, text
// highlighted (its braces written as characters, never read as directives), text at the error
// level; and whether output goes to a viewer's page (not the Results window).
void updtext(const std::string& s);
void updhitext(const std::string& s);
void upderrline(const std::string& text);
bool updinviewer();

// The update state of the run.
struct updstatedf {
    std::string fromdir;           // the current source; the home site until one is validated
    std::string directed_fromdir;  // the directed directory of the last validated source
    u8 from_is_verified = 0;       // fromdir was validated
    u8 started = 0;                // fromdir was set from the home site
    std::string swap_dir;          // target folder of the last update ado (update swap's folder)
    u8 suppress_query = 0;         // no start-up check (the start-up option -q)
};
updstatedf& updstate();

// The executable's file name: "dorir-wx" or "DorirWX".
const char* exec_filename();
// The official update directory: the home site joined with "updates5/" ("" without a home site).
std::string good_update_site();

// A typed source or folder name into out: 198 for an empty or over-long name; a leading double
// quote dropped; a URL kept when urlok (else 198); a local name with "~" expanded and made
// absolute against the working directory.
int cpdirname(std::string& out, const std::string& in, bool urlok);
// The words DORIR, CD and DISKETTE, then cpdirname with URLs allowed.
int mapupdsource(std::string& out, const std::string& in);

// A line of dorir.upd or contents cleaned: tabs made blanks, cut at the first CR or LF, leading
// and trailing blanks dropped.
std::string updclean(const char* line);
// Reads dorir.upd from s: the directed directory of this release's line into out; 610 (no such
// line, or a read error), 696 ("OFF" in a web source unless override), with messages unless
// quiet.
int loadupdatefile(stsiodf& s, std::string& out, const std::string& source, bool web, bool quiet, bool override);
// Validates source and makes it the current one (sets fromdir and directed_fromdir). 0, 198,
// the copy's code, 9610, 610 or 696.
int setfrom(const std::string& source, bool quiet, bool override);
// The message "<name> is not a valid update disk" / "site"; 610.
int invalid_update_site(const std::string& name, bool disk, bool quiet);

// The date at the start of line: its first word, and when that is a day number of at most two
// characters the next two words joined with blanks (below 20 characters in all).
std::string extractdate(const char* line);
// The day number of a date text read day, month, year; 0 when it does not parse.
int mapdate(const std::string& text);
// The date in the date file at path (a URL is fetched, at most 1 MB kept); "(none)" when it
// cannot be read.
std::string readdatefile(const std::string& path);
std::string get_source_execdate(const char* cls);
std::string get_source_adodate();
std::string get_local_adodate();

// One line of an ado-file update's contents list.
struct contentslinedf {
    std::string date;                  // the date text
    std::string src;                   // the source path, relative to the ado folder
    std::string dst;                   // the destination name (the source path when absent)
    std::vector<std::string> classes;  // platform classes; none: every platform
};
// Parses one contents line (read up to 79 characters); false for a line without a source path.
bool parsecontentsline(const char* line, contentslinedf& out);
// True when the line is newer than installed and lists no class or this build's class.
bool contentsapplies(const contentslinedf& line, int installed);
// Reads the applicable lines of a contents stream, in file order.
int readcontents(stsiodf& s, int installed, std::vector<contentslinedf>& out);
// True when a source path stays below the folder it is relative to: not empty, no URL, no
// leading separator or drive, no ".." element, no control character.
bool updsafepath(const std::string& path);
// The address of base joined with path, "#" written as %23 when escape; false when it leaves
// base's scheme, host and port (a web base) or base itself.
bool updjoin(const std::string& base, const std::string& path, bool escape, std::string& out);
// The last element of a destination name; "" when it is unusable ("", ".", "..").
std::string upddestname(const std::string& dst);
// The letter folder a destination file goes to when lettered ("" for the folder itself): a
// name of several characters ("style") always, one character only for a digit, "_" or a small
// letter.
std::string letterval(const std::string& name, bool lettered);

// The installing steps of update ado (engine/net/updinstall.cpp), under the caller's lock of
// directory: steps 1-8 of the log, from verifying the folders (and, when lettered, the letter
// folders) to the new date file, for the contents newer than installed at the validated
// source's date. 0 or a code after its message.
int updinstall_ado(const std::string& directory, bool lettered, int installed, const std::string& date);
// The new executable name of class cls downloaded as its archive into target and unpacked into
// the staging folder beside it; instructions adds how to swap it in. 0 or a code.
int updinstall_exec(const std::string& cls, const std::string& name, const std::string& target, bool instructions);

// The start-up check of DorirWX as the programs' start-up reaches it: stupdate_startup_query
// (commands/net/updatecmd.h), which stands in the commands layer and is filled in when the
// programs install it (install_commands).
extern void (*stupdate_startup_hook)(int* counter);

}  // namespace dorir
