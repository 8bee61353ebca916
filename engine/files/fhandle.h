// File handles of the file command: the handle record and the 512-byte buffer that every
// transfer goes through (one buffer serves both directions of a read-write handle), the runs of
// a write line and the reading of a text line. The serset reader and writer use the same
// operations. Closing handles is the kernel's (engine/kernel/fhandles.h).
#pragma once
#include <climits>
#include <string>
#include <vector>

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

// What one file write line puts out, gathered item by item and written once the line's items
// are read, up to the one that failed when one did (a bad directive, an expression that does not
// compile): nothing written before an error is taken back, and the failing item writes nothing.
// Each run is a text and its repeat count, kept as such: a huge count takes no memory of its
// size. The column is followed as the bytes will move it, for _column.
struct outrun {
    std::string text;  // the bytes
    long times;        // repeats
    bool endsline;     // a line or page end: the column starts again after it
};

struct outlist {
    std::vector<outrun> runs;
    long long col = 0;  // bytes since the last line or page end, once the runs are written

    void put(std::string text, long times, bool endsline = false) {
        if (times <= 0 || text.empty()) return;
        const long long n = static_cast<long long>(text.size());
        col = endsline ? 0 : (times > (LLONG_MAX - col) / n ? LLONG_MAX : col + n * times);
        runs.push_back({std::move(text), times, endsline});
    }
    void rep(char c, long n) { put(std::string(1, c), n); }
};

// Writes the gathered runs, in pieces; a long run stops at Break (1), a failed write is 691.
int stfile_putruns(fhandledf* h, const outlist& out);

// Line statuses (LR_BREAK: Break cut the wait for the line short).
enum { LR_WIN = 1, LR_MAC = 2, LR_UNIX = 3, LR_NONE = 4, LR_SPLIT = 5, LR_EOF = 100, LR_ERROR = -1, LR_BREAK = -2 };

// Reads one line (at most cap - 1 characters) into out; its status.
int stfile_lineread(fhandledf* h, std::string* out, int cap);

}  // namespace dorir
