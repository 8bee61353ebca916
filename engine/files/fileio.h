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

// Prints the standard message of file error rc about the named file (name may be null or
// empty) and returns rc.
int fierr(int rc, const char* name);
void fierr_std_msg(const char* name, const char* text);

}  // namespace dorir
