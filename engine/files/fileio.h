// The file layer every command opens, reads, writes and closes files through: kv_open turns an
// engine file name into a descriptor (local files, devices, and http URLs downloaded to a
// temporary file that closing erases) and the chunked reads and writes. Failures are the file
// errors 601-699 of fierr (engine/base/errors.h).
#pragma once
#include <cstddef>

#include "engine/base/base.h"
#include "engine/base/errors.h"
#include "engine/base/platform.h"

namespace dorir {

// The chunked reads and writes (dorir_read, dorir_write, lkorvi_read, lkorvi_write) are in
// engine/base/platform.h.

// ---- opening ---------------------------------------------------------------------------------------
// Open flags.
constexpr int KV_WRITE = 0x1;       // open for writing: create, or truncate an existing file
constexpr int KV_DEVICE = 0x4;      // a name ending in ":" names a device
constexpr int KV_NOMSG = 0x8;       // quiet: failures are only returned
constexpr int KV_REPLACE = 0x10;    // replace an existing file: a new one, with its mode and owner, takes its name
constexpr int KV_ALLREAD = 0x20;    // create the file readable by everyone
constexpr int KV_SEARCH = 0x40;     // reading: a relative name not found is searched along the file path
constexpr int KV_APPEND = 0x80;     // open for appending, creating a missing file
constexpr int KV_NOCKSUM = 0x100;   // do not verify the checksum of a download
constexpr int KV_NOURL = 0x200;     // a URL is not allowed here
constexpr int KV_RDWR = 0x400;      // read and write access when writing or appending
constexpr int KV_EXEC = 0x1000;     // create the file with execute permission

// Opens an engine file name (a leading double quote stripped, "~" expanded) and returns its
// descriptor, or minus a return code after its message (unless KV_NOMSG): 601 not found (a
// directory is no file), 602 already exists, 603 cannot be opened, 608 cannot be erased, and
// for URLs 632 (not allowed), 633 (writing), 681 (too many open downloads) and the download
// codes. Reading is the default. Files are never created through a symbolic link standing
// where the new file is to be.
int kv_open(const char* name, int flags);
// Opens a local file (no URL).
int kv_open2(const char* name, int flags);
// Opens an existing file again without any message: read and write with KV_WRITE, else
// reading; -1 on failure and for a device.
int kv_mustreopen(const char* name, int flags);
// Closes a descriptor; a downloaded file is erased with it. close's result.
int kv_close(int fd);

// True when a name is a URL: longer than 3 characters, and from its second character a run
// of letters followed by "://".
bool iswebfilename(const char* name);
// The name with "~" expanded and one trailing "." dropped; *device is set when the name is a
// device (names beginning "/dev/", or ending in ":" with devflag), whose ":" is dropped.
void cleanfn(const char* name, char* out, size_t cap, int devflag, int* device);

}  // namespace dorir
