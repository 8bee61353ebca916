// The bytes of a file or of a stored object's payload as hexdump reads them: a source read in
// blocks of 64 KB, so that memory stays flat, the analysis of line ends, line lengths and
// byte values over the first to bytes and the classes of the bytes counted, and the printed
// forms of a byte (the handler, commands/output/hexdumpcmd.cpp, dumps and reports them).
// Offsets and counts are 64-bit.
#pragma once
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/base/base.h"
#include "engine/base/platform.h"

namespace dorir {

// The byte source: a file read in blocks, or a stored object's payload.
struct bytesrc {
    int fd = -1;                 // file mode
    const u8* obj = nullptr;     // object mode: the payload
    u64 objlen = 0;              // its length
    u64 consumed = 0;            // object mode: bytes handed out (from the start offset)
    u8 block[1 << 16];           // the current block
    long len = 0, pos = 0;       // bytes in block, next byte
    bool more = true;            // more blocks may follow
    int err = 0;                 // a failed read (errno)
};

// The next byte (0-255), -1 at the end, -2 after a failed read.
inline int bufgetc(bytesrc* s) {
    if (s->pos < s->len) return s->block[s->pos++];
    if (!s->more) return -1;
    if (s->obj) {
        u64 n = s->objlen > s->consumed ? s->objlen - s->consumed : 0;
        if (n > sizeof s->block) n = sizeof s->block;
        std::memcpy(s->block, s->obj + s->consumed, n);
        s->consumed += n;
        s->len = static_cast<long>(n);
    } else {
        long n = dorir_read(s->fd, s->block, sizeof s->block);
        if (n < 0) {
            s->err = errno ? errno : EIO;
            s->more = false;
            return -2;
        }
        s->len = n;
    }
    s->pos = 0;
    if (s->len == 0) {
        s->more = false;
        return -1;
    }
    return s->block[s->pos++];
}

// The counts of the analysis.
struct analysisdf {
    i64 pairs = 0;             // CR LF pairs
    i64 lmin = -1, lmax = -1;  // shortest and longest line
    i64 counts[256] = {};      // bytes by value
    i64 first5[5] = {-1, -1, -1, -1, -1};
    int nmeasured = 0;
    bool eoleof = false;
};

// Reads up to to bytes of s into a; 0, 1 after Break, or RC_IO for a failed read.
int analyze(bytesrc* s, i64 to, analysisdf* a);

// The classes of the bytes counted, as the report of the analysis gives them.
struct byteclassesdf {
    i64 total;          // bytes
    i64 lines;          // lines (a last line without its end counted)
    i64 ctl;            // control characters but tab, line feed and carriage return
    i64 extctl;         // 128-159 and 255
    i64 uc, lc, dg;     // A-Z, a-z, 0-9
    i64 special;        // other printable ASCII, blank and comma excluded
    i64 ext;            // 160-254
    const char* format; // the guess: "BINARY", "EXTENDED ASCII" or "ASCII"
};
byteclassesdf classify(const analysisdf& a);

// Byte b as a dump's character column shows it ("." for what does not print; with extended
// the bytes 161-254 print).
char showchar(int b, bool extended);
// Byte b as the report's lists name it: \0, \t, \n, \r, ^X, Esc, blank, DEL, E^X, the
// character itself or its number.
std::string extprform(int b, bool extended);

}  // namespace dorir
