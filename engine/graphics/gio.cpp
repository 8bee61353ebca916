// The display-list byte buffer: appending through a window that is written to the private
// temporary file only when full, rewinding, and reading back in window-sized refills (records
// in gio.h). Multi-byte values never straddle a write window; a stream shorter than the
// window never touches the file. Nothing here prints.
#include "engine/graphics/gio.h"

#include <cstring>
#include <unistd.h>

#include "engine/base/platform.h"
#include "engine/base/tmpnames.h"

namespace dorir {

namespace {

void revbytes(u8* p, int n) {
    for (int i = 0, j = n - 1; i < j; i++, j--) {
        u8 t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}

// Writes the full (or final) window out; a short write leaves the buffer idle.
void writebuf(giodf* gio) {
    gio->byteswritten += gio->gioend;
    long put = dorir_write(gio->fd, gio->giobuf, static_cast<size_t>(gio->gioend));
    if (put == gio->gioend) {
        gio->lastbuflen = gio->gioend;
        gio->gioend = 0;
    } else {
        gio->mode = GIO_IDLE;
    }
}

void flushbuf(giodf* gio) {
    if (gio->byteswritten != 0 && gio->gioend > 0) {
        gio->byteswritten += gio->gioend;
        long put = dorir_write(gio->fd, gio->giobuf, static_cast<size_t>(gio->gioend));
        if (put != gio->gioend) gio->mode = GIO_IDLE;
    }
    gio->lastbuflen = gio->gioend;
}

// Moves the unread tail to the front and refills the rest; false at the end of the stream.
bool readbuf(giodf* gio) {
    int tail = gio->gioend - gio->giopos;
    if (tail > 0) {
        std::memmove(gio->giobuf, gio->giobuf + gio->giopos, static_cast<size_t>(tail));
    } else {
        tail = 0;
    }
    gio->giopos = 0;
    gio->gioend = tail;
    int got;
    if (gio->readonly) {
        long r = dorir_read(gio->fd, gio->giobuf + tail, static_cast<size_t>(GIO_WINDOW - tail));
        if (r <= 0) {
            gio->mode = GIO_IDLE;
            return false;
        }
        got = static_cast<int>(r);
    } else {
        if (gio->bytesread >= gio->byteswritten) return false;
        int want = gio->byteswritten - gio->bytesread;
        if (want > GIO_WINDOW - tail) want = GIO_WINDOW - tail;
        long r = dorir_read(gio->fd, gio->giobuf + tail, static_cast<size_t>(want));
        if (r != want) {
            gio->mode = GIO_IDLE;
            return false;
        }
        got = want;
        gio->bytesread += want;
    }
    gio->gioend = tail + got;
    return true;
}

// The next n bytes of the stream (reversed for another byte order), or null with err set.
const u8* take(giodf* gio, int n, u8* scratch) {
    if (gio->err) return nullptr;
    if (gio->mode != GIO_READING) {
        gio->err = GIO_NOTREAD;
        return nullptr;
    }
    if (gio->gioend - gio->giopos < n) {
        if (!readbuf(gio) || gio->gioend - gio->giopos < n) {
            gio->err = GIO_EOF;
            return nullptr;
        }
    }
    std::memcpy(scratch, gio->giobuf + gio->giopos, static_cast<size_t>(n));
    gio->giopos += n;
    if (n > 1 && gio->border != 2) revbytes(scratch, n);
    return scratch;
}

// Room for an n-byte value: the window is written out first when it holds more than
// GIO_WINDOW - n - 1 bytes (16381 for 2, 16379 for 4, 16375 for 8).
void makeroom(giodf* gio, int n) {
    if (gio->gioend > GIO_WINDOW - n - 1) writebuf(gio);
}

}  // namespace

void init_gio(giodf* gio, int instance) {
    gio->err = 0;
    if (gio->gio_is_on) {
        gio->err = GIO_ATTACHED;
        return;
    }
    gettmpfn(gio->filename, 'G', instance < 0 ? 0 : instance);
    // Created exclusively in the process's private temporary directory (no existing file or
    // link is ever opened or erased first).
    int fd = opentmpfile(gio->filename);
    if (fd < 0) {
        gio->err = GIO_NOFILE;
        gio->filename[0] = 0;
        return;
    }
    gio->fd = fd;
    gio->gio_is_on = 1;
    gio->border = 2;
    gio->mode = GIO_IDLE;
    gio->byteswritten = gio->bytesread = gio->lastbuflen = 0;
    gio->giopos = gio->gioend = 0;
}

int open_gio(giodf* gio) {
    gio->err = 0;
    if (gio->gio_is_on) {
        gio->err = GIO_ATTACHED;
        return 1;
    }
    gio->filename[0] = 0;
    if (gio->fd < 0) {
        gio->err = GIO_NOFILE;
        return 1;
    }
    gio->gio_is_on = 1;
    gio->border = 2;
    init_read(gio);
    return 0;
}

void clear_gio(giodf* gio) {
    if (gio->gio_is_on) init_write(gio);
}

void init_write(giodf* gio) {
    gio->err = 0;
    if (gio->byteswritten != 0) {
        ::lseek(gio->fd, 0, SEEK_SET);
        gio->byteswritten = 0;
    }
    gio->giopos = gio->gioend = 0;
    gio->lastbuflen = 0;
    gio->border = 2;
    gio->mode = GIO_WRITING;
}

int rewind_gio(giodf* gio) {
    // A buffer with no file (its temporary file could not be made) holds no stream.
    if (!gio->gio_is_on || gio->mode == GIO_IDLE) return 1;
    if (gio->mode == GIO_WRITING) flushbuf(gio);
    if (gio->mode == GIO_IDLE) return 1;
    init_read(gio);
    return gio->mode == GIO_IDLE ? 1 : 0;
}

void init_read(giodf* gio) {
    gio->err = 0;
    gio->mode = GIO_READING;
    gio->bytesread = 0;
    if (gio->readonly || gio->byteswritten != 0) {
        gio->giopos = gio->gioend = 0;
        ::lseek(gio->fd, 0, SEEK_SET);
        readbuf(gio);
    } else {
        gio->giopos = 0;
        gio->gioend = gio->lastbuflen;
    }
}

void close_gio(giodf* gio) {
    if (!gio) return;
    gio->err = 0;
    if (!gio->gio_is_on) return;
    ::close(gio->fd);
    if (gio->filename[0]) ::unlink(gio->filename);
    gio->filename[0] = 0;
    gio->gio_is_on = 0;
    gio->mode = GIO_IDLE;
    gio->fd = -1;
}

void putgiob(giodf* gio, int byte) {
    if (gio->mode != GIO_WRITING) return;
    gio->giobuf[gio->gioend++] = static_cast<u8>(byte);
    if (gio->gioend == GIO_WINDOW) writebuf(gio);
}

void putgiosi(giodf* gio, int v) {
    if (gio->mode != GIO_WRITING) return;
    makeroom(gio, 2);
    if (gio->mode != GIO_WRITING) return;
    i16 s = static_cast<i16>(v);
    std::memcpy(gio->giobuf + gio->gioend, &s, 2);
    gio->gioend += 2;
}

void putgioli(giodf* gio, i32 v) {
    if (gio->mode != GIO_WRITING) return;
    makeroom(gio, 4);
    if (gio->mode != GIO_WRITING) return;
    std::memcpy(gio->giobuf + gio->gioend, &v, 4);
    gio->gioend += 4;
}

void putgiodb(giodf* gio, double v) {
    if (gio->mode != GIO_WRITING) return;
    makeroom(gio, 8);
    if (gio->mode != GIO_WRITING) return;
    std::memcpy(gio->giobuf + gio->gioend, &v, 8);
    gio->gioend += 8;
}

void putgiobytes(giodf* gio, const void* bytes, int n) {
    const u8* p = static_cast<const u8*>(bytes);
    for (int i = 0; i < n; i++) putgiob(gio, p[i]);
}

int getgiob(giodf* gio) {
    u8 b[1];
    const u8* p = take(gio, 1, b);
    return p ? p[0] : -1;
}

int getgiosi(giodf* gio) {
    u8 b[2];
    const u8* p = take(gio, 2, b);
    if (!p) return -1;
    i16 v;
    std::memcpy(&v, p, 2);
    return v;
}

i32 getgioli(giodf* gio) {
    u8 b[4];
    const u8* p = take(gio, 4, b);
    if (!p) return -1;
    i32 v;
    std::memcpy(&v, p, 4);
    return v;
}

double getgiodb(giodf* gio) {
    u8 b[8];
    const u8* p = take(gio, 8, b);
    if (!p) return -1.0;
    double v;
    std::memcpy(&v, p, 8);
    return v;
}

u64 getgioptr(giodf* gio) {
    u8 b[8];
    const u8* p = take(gio, 8, b);
    if (!p) return 0;
    u64 v;
    std::memcpy(&v, p, 8);
    return v;
}

void getgiostr(giodf* gio, char* out, int n) {
    if (gio->err) return;
    for (int i = 0; i < n; i++) out[i] = static_cast<char>(getgiob(gio));
    out[n] = 0;
}

}  // namespace dorir
