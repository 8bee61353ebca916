// Opening files by their engine names, and the messages of file errors.
#pragma once
#include "engine/base/base.h"
#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include <cstddef>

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

}  // namespace dorir
