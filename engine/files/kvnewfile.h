// Files written whole: the new contents go to a temporary file beside the target, which takes
// the target's name only once everything was written, so that a failed write or a crash leaves
// the old file (or none) in place, never half of the new one. A file that replaces another
// keeps its permission bits, its access list, and its owner and group where the process may set
// them. A name that is a symbolic link stays that link: the file it names is the one replaced,
// written beside itself (a device written in place); for a link that leads nowhere the new file
// is made where it leads (followlinks in kvnewfile.cpp tells the links that are not followed,
// which the new file replaces, and refuses links that loop or lead into a missing folder). Every
// command that writes a file over another goes through here, also those that write as they go
// (kv_open's replace: the new file takes the name as soon as it is made).
//
// The temporary file is ".NAME.dorir-PID.N.tmp" in the target's folder, locked while it is
// written (engine/base/leftover.h); the ones that killed processes left are removed by the next
// write into that folder.
#pragma once
#include <string>

namespace dorir {

// A file being written; one that is neither committed nor discarded is discarded when the
// record goes (an exception on the way leaves no temporary file behind).
struct kvnewfiledf {
    int fd = -1;           // the open temporary file (the target itself for a device)
    int lockfd = -1;       // a second descriptor of the temporary file, holding its lock until it has the target's name
    int dirfd = -1;        // the target's folder, open while a temporary file stands in it
    int err = 0;           // the system's error number of the last failure (0 when none)
    std::string why;       // what the message of a refused target says after "could not be opened;" (empty when none)
    bool quiet = false;    // failures are only returned, without their message
    std::string target;    // the name given (engine path), which the messages show
    std::string path;      // the target in the system's form
    std::string entry;     // the target's entry in its folder
    std::string tmpentry;  // the temporary file's entry in the folder; empty when writing in place
    std::string tmp;       // the temporary file as a path (the entry alone for a folder given by descriptor)
    kvnewfiledf() = default;
    kvnewfiledf(const kvnewfiledf&) = delete;
    kvnewfiledf& operator=(const kvnewfiledf&) = delete;
    ~kvnewfiledf();
};

// Opens name for writing as kv_open does with the same flags (0x10 replace an existing file,
// 0x8 quiet, 0x20 readable by everyone, 0x400 read and write access, 0x1000 executable): a URL
// fails with 633, an existing file without replace with 602, an existing file that may not be
// changed with 608, a temporary file that cannot be made beside the target with 603 (naming
// the target, and the folder when it cannot be written), symbolic links that loop or lead into
// a folder that is not there with 603 (saying so), and with replace a missing file prints the
// not-found note. A device or another special file is written in place. 0, or the return
// code (after its message unless quiet).
int kv_create(kvnewfiledf* f, const char* name, int flags);
// The note kv_create prints for a name that replace was asked for and that is not there (no
// file stands where the name's links lead), for a writer that makes its file through another
// path (the window-system front end's PDF and pictures): printed with replace (0x10) and
// without quiet (0x8), for a file name that is neither a URL nor a device.
void kv_replacenote(const char* name, int flags);
// kv_create for a name already in the system's form (the window-system front end's panels, a
// name kv_open has cleaned); the messages name shown, or else the path.
int kv_createsys(kvnewfiledf* f, const std::string& path, int flags, const char* shown = nullptr);
// kv_create for the entry of the open folder dirfd (which the caller keeps): whatever stands at
// the entry is replaced as a link is, a read-only file too (the caller refuses what it must
// keep).
int kv_createat(kvnewfiledf* f, int dirfd, const std::string& entry, int flags, const char* shown);
// Where a write to path (in the system's form) lands, as kv_create follows it: what its symbolic
// links lead to (also a name not there yet), or path itself (no link, or one not followed) into
// to; 0, or 603 for links that loop or lead into a folder that is not there (after the message
// naming shown unless quiet).
int kv_writepath(const std::string& path, std::string* to, const char* shown, bool quiet);
// Closes the file and gives it the target's name; 0, or 693 (after its message unless quiet).
int kv_commit(kvnewfiledf* f);
// Closes the file and erases it; the old file stays as it was.
void kv_discard(kvnewfiledf* f);
// Gives the new, still empty file the target's name at once and hands its descriptor to the
// caller, who writes it as it goes and closes it: the descriptor, or minus 603 (after its
// message unless quiet) with nothing changed.
int kv_takename(kvnewfiledf* f);

}  // namespace dorir
