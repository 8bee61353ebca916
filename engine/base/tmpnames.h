// Temporary names and temporary files. Names ("__" and six base-36 digits) and file names come
// from two process-wide counters, so that a program level can remove exactly what it made by
// remembering the counters when it starts.
//
// Temporary files live in a directory private to the process (mode 0700), made on first use
// under the temporary directory and removed with its contents at exit, so that their names
// cannot be guessed or taken over by other users. While the process runs the directory holds
// its owner file (engine/base/leftover.h); the directories of processes that ended without
// removing theirs (killed) are removed at the next start.
#pragma once
#include <span>
#include <string>

#include "engine/base/base.h"

namespace dorir {

constexpr int TMPVCTR_WRAP = 2146483647;  // tmpvctr restarts at 0 on reaching this
constexpr int TMPFCTR_WRAP = 1544000001;  // tmpfctr restarts at 1 on reaching this
constexpr int TMPFN_LEN = 1024;           // bytes of a temporary file name buffer

extern std::string tmpdir;  // the temporary directory as named (set at start-up from the environment)
extern int tmpvctr;  // counter of temporary names
extern int tmpfctr;  // counter of temporary files

// The temporary directory as an absolute path: a relative tmpdir is resolved once, against the
// working folder where it is first used (start-up), so that it names one folder whatever cd does.
const std::string& tmpdirpath();
// The private directory of this process's temporary files, made on first call and made again
// while it is not there; "" when it could not be made (then every temporary file named fails to
// open, and its message says why: tmpfnodirmsg).
const char* tmpfdir();
// Whether path is the name of a temporary file given while the private directory could not be
// made.
bool tmpfnodir(const char* path);
// The message of such a file: it could not be opened, for the reason the private directory
// could not be made in the temporary directory (which it names).
void tmpfnodirmsg();
// Creates the temporary file path exclusively (never through an existing file or link),
// readable and writable by the owner only; the descriptor or -1.
int opentmpfile(const char* path);
// Removes the private directory and whatever is left in it.
void rmtmpfdir();
// Removes the private directories that processes of this user on this machine left in the
// temporary directory when they ended without removing them; the number removed.
int rmstaletmpdirs();
// The message of a temporary file that could not be opened, naming the temporary directory.
void tmpdirmsg();

char digit34(int d);
// The path of temporary file n of kind letter ("_" for the files of tempfile) into out (cut to
// fit; TMPFN_LEN bytes hold every path); mktmpfn takes the next number, remktmpfn remakes the
// path of number n.
void gettmpfn(std::span<char> out, char letter, int n);
void mktmpfn(std::span<char> out);
void remktmpfn(std::span<char> out, int n);
void rmtmpfn(int n);
// The next temporary name ("__" and six base-36 digits, 9 bytes with the terminator) into out.
void mktmpvn(std::span<char> out);
bool istmpvn(const char* name, int mark);

}  // namespace dorir
