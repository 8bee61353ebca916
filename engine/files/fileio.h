// Low-level file access shared by every subsystem: whole writes and reads on descriptors.
#pragma once
#include "engine/base.h"
#include <cstddef>

namespace dorir {

// Writes n bytes, retrying after interrupted or partial writes; returns the bytes written
// (less than n only when the system refused).
long dorir_write(int fd, const void* buf, size_t n);
// Reads up to n bytes, retrying after interrupted reads; returns the bytes read (0 at end),
// or -1 on failure.
long dorir_read(int fd, void* buf, size_t n);

}  // namespace dorir

namespace dorir {

// Opens a file by name (an engine path) and returns its descriptor, or minus a return code
// (601 not found, 602 already exists, 603 cannot be opened) after the file message unless
// KV_NOMSG is given. Writing: KV_WRITE alone creates a new file; with KV_REPLACE an existing
// file is replaced and with KV_APPEND it is opened for appending, either creating a missing file
// after a note. A file that is created gets the mode 0666 less the user's umask, and is never
// created through a symbolic link standing where it is to be. Without KV_WRITE the file is
// opened for reading: surrounding double quotes are stripped, a relative name that does not
// open is searched with srchfile, a directory is no file (601), and names that are URLs are
// not fetched (601).
constexpr int KV_WRITE = 1;
constexpr int KV_NOMSG = 8;
constexpr int KV_REPLACE = 16;
constexpr int KV_READWRITE = 32;
constexpr int KV_APPEND = 128;
constexpr int KV_READ = 1024;
int kv_open(const char* name, int flags);
// Closes a descriptor from kv_open.
void kv_close(int fd);

// Prints the standard message of file error rc about the named file (name may be null or
// empty) and returns rc.
int fierr(int rc, const char* name);
void fierr_std_msg(const char* name, const char* text);

}  // namespace dorir
