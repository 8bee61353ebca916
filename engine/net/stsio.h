// Small text streams over a descriptor (lines with any line end: CR, LF, CR LF, LF CR), the
// line-by-line text copy that writes local line ends, the test that a directory can be written,
// the lock file of an installation directory, and a rename with messages.
#pragma once
#include <span>
#include <string>

#include "engine/base/base.h"

namespace dorir {

// One small stream, owned by the function that uses it.
struct stsiodf {
    int fd = -1;          // the open descriptor; -1 when closed or never opened
    int pos = 0;          // index of the next unread byte in buffer
    u64 count = 0;        // bytes passed through: consumed by reads (line ends included) or written
    int fill = 0;         // valid bytes in buffer
    u32 pushback = 0;     // one pushed-back character (valid while pushed)
    u32 mode = 0;         // 1 read, 2 write a new file, 3 append to an existing one, 4 read and write
    int state = 2;        // 2 before a successful open, 0 good, 1 end of file reached, -1 error
    char buffer[512];     // read-ahead
    u8 pushed = 0;        // pushback holds a character
    ~stsiodf();           // a stream still open is closed
};

// Opens name (URLs are downloaded first) in mode 1-4; with pub a new file is readable by
// everybody. 0, or 1 on failure (no message).
int stsio_open(stsiodf& s, const char* name, int mode, int pub);
// One line into buf (size bytes) with its "\n": the characters stored; 0 at end of file; -1001
// after a read error; -1 when the stream is closed or not for reading.
int stsio_read(stsiodf& s, std::span<char> buf);
// One line without its line end: 1 whole, 2 cut to size - 1 characters (the rest skipped), 0 at
// end of file, negative after an error.
int stsio_get(stsiodf& s, std::span<char> buf);
// Writes text; 0 or -1 (an error sticks).
int stsio_write(stsiodf& s, const char* text);
// text and the line end of the setting (eolchar); 0 or -1.
int write_line(stsiodf& s, const char* text);
// 0 when the stream was open and had no error, else 1; the descriptor is closed.
int stsio_close(stsiodf& s);

// Copies a text file line by line giving it local line ends; the target must not exist.
// 0, 601, 603, 692 or 699 (with messages when verbose).
int copytextfile(const char* from, const char* to, int verbose);
// 0 when a file can be created and written in dir, else 603 ("cannot write in directory").
int dirwriteable(const char* dir, int verbose);
// Takes the lock file "locked" of dir (created exclusively); 689 when another holds it. With
// create, a directory that is not writeable is made first.
int lockdir(const char* dir, int create);
void unlockdir(const char* dir);
// Gives back the lock of a directory taken with lockdir when it goes out of scope.
struct dirunlock {
    std::string dir;
    ~dirunlock() { unlockdir(dir.c_str()); }
};
// Renames from to to (with removetarget the target is erased first); 0 or 699.
int renamefile(const char* from, const char* to, int removetarget, int verbose);

}  // namespace dorir
