// Checksums of files (the CRC of the POSIX cksum utility: polynomial 04C11DB7, most significant
// bit first, the length fed after the bytes, the register complemented), the ".sum" files
// offered beside downloads, and the verification of a download against its ".sum" file.
#pragma once
#include <cstddef>
#include <string>

#include "engine/base/base.h"

namespace dorir {

// A checksum record: version (1 when computed), checksum, length in bytes.
struct cksumdf {
    u32 version;
    u32 checksum;
    u32 length;
};

// The CRC register after feeding bytes (no length, no complement): the running step of cksum.
u32 cksum_update(u32 reg, const unsigned char* p, size_t n);
// The checksum of a whole byte string, as cksum prints it.
cksumdf cksum_of(const void* data, size_t n);

// Fills rec from an open file read to its end; 0, or 1 when a read fails.
int cksumwrk(int fd, cksumdf* rec);
// 0, 1 when the file cannot be opened (URLs are refused), 2 when reading fails.
int calccksumoflocalfile(const char* name, cksumdf* rec);
// Reads a ".sum" file (a URL is downloaded, unverified): 0, 1 cannot be opened, 2 more than 99
// bytes or a read error, 3 fewer than three numbers.
int readcksumoffile(const char* name, cksumdf* rec);
// True when a read record of version 1 disagrees with the computed one.
bool comparecksum(const cksumdf& computed, const cksumdf& read);
// The position of the last "." of a file name, or 0 when there is none (or only the first).
size_t findperiodorstart(const std::string& name);
// Verifies the local copy of remote against remote's ".sum" file: 0 (also when there is none),
// 692, 616 or 639, with the message when loud.
int verifycksum(const char* remote, const char* local, int loud);

}  // namespace dorir
