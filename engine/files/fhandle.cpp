// The buffer operations of file handles (record in fhandle.h).
//
// Logical position: the system's file position corrected by the buffer: minus the unread bytes
// while the buffer holds input, plus the waiting bytes while it holds output.
#include "engine/files/fhandle.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"

#include "engine/files/fileio.h"

namespace dorir {

namespace {

// A write-only handle counts as output even before its first write sets bufisoutput; pos is 0
// then, so a position computed from it is still right.
bool holdsoutput(const fhandledf* h) { return h->mode == 2 || (h->mode == 3 && h->bufisoutput); }

}  // namespace

int bufflush(fhandledf* h) {
    if (h->failed) return 1;
    // A read-only handle, or one with nothing waiting, counts as a successful flush.
    if (!h->bufisoutput || h->mode == 1 || h->pos <= 0) return 0;
    // Anything but the full count is a failure. Once failed is set, the bytes still in buf are not
    // written again.
    if (dorir_write(h->fd, h->buf, static_cast<size_t>(h->pos)) != h->pos) {
        h->failed = 1;
        return 1;
    }
    h->pos = h->len = 0;
    return 0;
}

// Dropping input leaves the system's position past the dropped bytes, so a caller that needs the
// logical position takes it first and seeks afterwards, as stfile_pos and switchmode do.
int bufclear(fhandledf* h) {
    if (h->failed) return 1;
    if (h->bufisoutput) return bufflush(h);
    h->pos = h->len = 0;
    h->eof = 0;
    return 0;
}

int maybereadnewbuf(fhandledf* h) {
    if (h->pos < h->len) return 0;
    // The end of file is remembered: no further read is tried until eof is cleared.
    if (h->eof) return 1;
    // Cleared so that an EINTR left by an earlier call is not taken for a Break.
    errno = 0;
    long n = dorir_read(h->fd, h->buf, sizeof h->buf);
    h->pos = 0;
    if (n < 0) {
        h->len = 0;
        // A read that Break cut short took nothing: the handle reads on as before.
        if (errno == EINTR && stopflag) return -2;
        h->failed = 1;
        return -1;
    }
    h->len = static_cast<i32>(n);
    if (n == 0) {
        h->eof = 1;
        return 1;
    }
    return 0;
}

int stfile_byteread(fhandledf* h, void* dst, int n, int binary) {
    if (n <= 0) return 0;
    if (h->mode == 2) return -3;
    if (binary && h->type == 0) return -2;
    if (h->failed) return -1;
    // Once the waiting bytes are written, the system's position equals the logical one, so reading
    // goes on right behind them.
    if (h->mode == 3 && h->bufisoutput) {
        if (bufflush(h)) return -1;
        h->bufisoutput = 0;
        h->pos = h->len = 0;
    }
    char* out = static_cast<char*>(dst);
    int done = 0;
    while (done < n) {
        int r = maybereadnewbuf(h);
        if (r == -2) return -4;
        if (r < 0) return -1;
        // The end of the file is not an error: the bytes gathered so far are the result.
        if (r > 0) break;
        int k = h->len - h->pos;
        if (k > n - done) k = n - done;
        std::memcpy(out + done, h->buf + h->pos, static_cast<size_t>(k));
        h->pos += k;
        done += k;
    }
    return done;
}

int stfile_bufwrite(fhandledf* h, const void* src, int n) {
    if (h->mode == 1) return 1;
    if (n <= 0) return 0;
    if (h->failed) return 1;
    if (!h->bufisoutput) {
        // The buffer was filled ahead of the reader. With len 512 and pos 100 the file goes back
        // 412 bytes, so that output lands at the logical position and not behind the unread bytes.
        if (h->mode == 3 && h->pos < h->len &&
            ::lseek(h->fd, -static_cast<off_t>(h->len - h->pos), SEEK_CUR) < 0) {
            h->failed = 1;
            return 1;
        }
        h->pos = h->len = 0;
        h->txt_col = 0;
        h->bufisoutput = 1;
    }
    if (h->pos == static_cast<int>(sizeof h->buf) && bufflush(h)) return 1;
    const char* p = static_cast<const char*>(src);
    int left = n;
    // With 500 bytes waiting and n = 1100, 12 bytes fill the buffer and it is flushed, two blocks
    // of 512 go straight from src, and the last 64 wait in buf.
    while (left > 0) {
        const int room = static_cast<int>(sizeof h->buf) - h->pos;
        if (left <= room) {
            std::memcpy(h->buf + h->pos, p, static_cast<size_t>(left));
            h->pos += left;
            break;
        }
        if (h->pos > 0) {
            std::memcpy(h->buf + h->pos, p, static_cast<size_t>(room));
            h->pos += room;
            p += room;
            left -= room;
            if (bufflush(h)) return 1;
        } else {
            if (dorir_write(h->fd, p, sizeof h->buf) != static_cast<long>(sizeof h->buf)) {
                h->failed = 1;
                return 1;
            }
            p += sizeof h->buf;
            left -= static_cast<int>(sizeof h->buf);
        }
    }
    h->txt_col += n;
    return 0;
}

i64 stfile_pos(fhandledf* h, i64 offset, int whence) {
    if (whence < 0 || whence > 2) return -1;
    i64 here = -1;
    if (whence == 1) {
        off_t cur = ::lseek(h->fd, 0, SEEK_CUR);
        if (cur < 0) return -1;
        // Taken before bufclear zeroes pos and len. With the system at 512, len 512 and pos 100,
        // the result is 100; with 30 bytes waiting at 1024 it is 1054.
        here = holdsoutput(h) ? static_cast<i64>(cur) + h->pos : static_cast<i64>(cur) - (h->len - h->pos);
        // A mere query ends here and leaves the buffer and the column untouched.
        if (offset == 0) return here;
    }
    if (bufclear(h)) return -1;
    h->txt_col = 0;
    off_t target = static_cast<off_t>(whence == 1 ? here + offset : offset);
    off_t r = ::lseek(h->fd, target, whence == 2 ? SEEK_END : SEEK_SET);
    if (r < 0) {
        h->failed = 1;
        return -1;
    }
    return static_cast<i64>(r);
}

int switchmode(fhandledf* h, int output) {
    if (h->mode != 3) return 0;
    i64 at = stfile_pos(h, 0, 1);
    // For input the system's position is ahead by the unread bytes that bufclear drops, so the
    // seek back to at is what keeps them from being skipped.
    if (at < 0 || bufclear(h) || ::lseek(h->fd, static_cast<off_t>(at), SEEK_SET) < 0) {
        h->failed = 1;
        return RC_IO;
    }
    h->pos = h->len = 0;
    h->eof = 0;
    h->bufisoutput = static_cast<u8>(output ? 1 : 0);
    return 0;
}

// ---- the file command's runs and lines ------------------------------------------------------

namespace {

// Writes n bytes times times; a long run stops at Break (code 1).
int putbytes(fhandledf* h, const char* s, long n, long times) {
    for (long k = 0; k < times; k++) {
        // True at k = 1023, 2047 and so on: Break is polled once in 1024 repeats.
        if ((k & 0x3FF) == 0x3FF && pollbreak()) return 1;
        if (stfile_bufwrite(h, s, static_cast<int>(n))) return error(RC_IO);
    }
    return 0;
}

// n copies of c, written in pieces.
int repch(fhandledf* h, char c, long n) {
    constexpr long PIECE = 4096;
    const std::string piece(static_cast<size_t>(PIECE), c);
    // 10000 copies go out as 4096, 4096 and 1808.
    for (; n > 0; n -= PIECE)
        if (int rc = putbytes(h, piece.data(), n < PIECE ? n : PIECE, 1)) return rc;
    return 0;
}

}  // namespace

int stfile_putruns(fhandledf* h, const outlist& out) {
    for (const outrun& r : out.runs) {
        // A single character is repeated in blocks, which spares one buffer call per byte.
        const int rc = r.text.size() == 1 ? repch(h, r.text[0], r.times)
                                          : putbytes(h, r.text.data(), static_cast<long>(r.text.size()), r.times);
        if (rc) return rc;
        // stfile_bufwrite only adds up lengths and does not look for line ends, so the column is
        // reset here.
        if (r.endsline) h->txt_col = 0;
    }
    return 0;
}

// Reads one line (at most cap - 1 characters) into out; its status.
int stfile_lineread(fhandledf* h, std::string* out, int cap) {
    out->clear();
    if (h->mode == 3 && h->bufisoutput) {
        if (bufflush(h)) return LR_ERROR;
        h->bufisoutput = 0;
        h->pos = h->len = 0;
    }
    int r = maybereadnewbuf(h);
    if (r == -2) return LR_BREAK;
    if (r < 0) return LR_ERROR;
    if (r > 0) return LR_EOF;
    int room = cap - 1;
    for (;;) {
        const char* s = h->buf + h->pos;
        const int avail = h->len - h->pos;
        int k = 0;
        while (k < avail && s[k] != '\n' && s[k] != '\r') k++;
        // A line of exactly room characters is not split. With cap 11, ten characters and their
        // line end come back whole; of eleven, ten are returned and the rest stays for the next
        // call.
        if (k > room) {
            out->append(s, static_cast<size_t>(room));
            h->pos += room;
            return LR_SPLIT;
        }
        if (k < avail) {
            out->append(s, static_cast<size_t>(k));
            const char c = s[k];
            h->pos += k + 1;
            if (c == '\n') return LR_UNIX;
            // The CR was the buffer's last byte, so only a refill can tell CR LF from a lone CR.
            // At the end of the file it counts as a lone CR.
            if (h->pos >= h->len) {
                r = maybereadnewbuf(h);
                if (r == -2) return LR_BREAK;
                if (r < 0) return LR_ERROR;
                if (r == 0 && h->buf[h->pos] == '\n') {
                    h->pos++;
                    return LR_WIN;
                }
                return LR_MAC;
            }
            if (h->buf[h->pos] == '\n') {
                h->pos++;
                return LR_WIN;
            }
            return LR_MAC;
        }
        // The line runs past the buffer: its part is kept, and room shrinks so that cap holds
        // across refills.
        out->append(s, static_cast<size_t>(avail));
        room -= avail;
        h->pos = h->len;
        r = maybereadnewbuf(h);
        if (r == -2) return LR_BREAK;
        if (r < 0) return LR_ERROR;
        // The file ended without a line end; out holds at least one character here, unlike at
        // LR_EOF.
        if (r > 0) return LR_NONE;
    }
}

}  // namespace dorir
