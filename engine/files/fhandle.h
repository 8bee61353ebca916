// File handles of the file command: the handle record and the 512-byte buffer that every
// transfer goes through (one buffer serves both directions of a read-write handle). The serset
// reader and writer use the same operations. Closing handles is the kernel's
// (engine/kernel/fhclose.h).
#pragma once
#include "engine/base/base.h"

namespace dorir {

// A handle: the payload of a named object of kind 36 (536 bytes).
struct fhandledf {
    i32 fd;          // the open file
    i32 pos;         // input: index of the next unread byte; output: bytes waiting in buf
    i32 len;         // input: valid bytes in buf; 0 while buf holds output
    u8 mode;         // 1 read, 2 write, 3 read and write
    u8 type;         // 0 text, 1 binary
    u8 border;       // byte order of binary numbers: 1 hilo, 2 lohi (2 at open)
    u8 bufisoutput;  // buf holds output (1) or input or nothing (0)
    u8 eof;          // a buffer fill found the end of the file
    u8 failed;       // an input/output error happened; every later transfer fails (691)
    u8 append;       // opened with write and append
    u8 pad;
    i32 txt_col;     // bytes written since the last line end or page end
    char buf[512];   // the buffer
};
static_assert(sizeof(fhandledf) == 536, "handle record");

// Writes waiting output (0, or 1 after setting failed).
int bufflush(fhandledf* h);
// Empties the buffer: output is written, input dropped (eof cleared).
int bufclear(fhandledf* h);
// Reads up to n bytes through the buffer: n, fewer at the end of the file (0 when nothing is
// left), -1 after an input/output error, -2 for a binary request on a text handle, -3 on a
// write-only handle, -4 when Break cut a wait for bytes short (the handle reads on as before;
// the bytes this call took are lost).
int stfile_byteread(fhandledf* h, void* dst, int n, int binary);
// Writes n bytes through the buffer: 0, or 1 (read-only handle, or an error that sets failed).
int stfile_bufwrite(fhandledf* h, const void* src, int n);
// The logical position (whence 1, offset 0), or a seek (whence 0 from the start, 1 from the
// logical position, 2 from the end) that empties the buffer first; the new position, or -1.
i64 stfile_pos(fhandledf* h, i64 offset, int whence);
// Turns a read-write handle to output (1) or input (0) at its logical position; 0 or 691.
int switchmode(fhandledf* h, int output);
// Refills an exhausted input buffer: 0 data ready, 1 end of file, -1 error, -2 when Break cut
// the wait for bytes short (not an error: the handle reads on).
int maybereadnewbuf(fhandledf* h);

}  // namespace dorir
