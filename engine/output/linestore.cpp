// Line stores of the text windows: the circular scroll-back store (a ring of records inside one
// block, dropping whole lines from the oldest end) and the viewer's file-backed store (records
// in a temporary file, one line held in memory). Both walk from the nearer of their two ends,
// or from the line found last, to find a line by number.
#include "engine/output/linestore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/tmpnames.h"

namespace dorir {

// ---- circular store ----------------------------------------------------------------------

static i32 rd32(const u8* p) {
    i32 v;
    std::memcpy(&v, p, 4);
    return v;
}
static void wr32(u8* p, i32 v) { std::memcpy(p, &v, 4); }
static i32 backlen(const u8* rec) { return rd32(rec); }
static i32 reclen(const u8* rec) { return rd32(rec + 4); }

static_assert(sizeof(circbufdf) <= 64, "the circular store's header must fit its 64 bytes");

circbufdf* circbufopen(int size, void* block) {
    circbufdf* s;
    if (block) {
        if (size < 1000) return nullptr;
        s = static_cast<circbufdf*>(block);
        s->datastart = static_cast<u8*>(block) + sizeof(circbufdf);
        s->dataend = static_cast<u8*>(block) + size;
        s->allocated = 0;
    } else {
        if (size < 1000) size = 1000;
        void* b = std::malloc(static_cast<size_t>(size) + 64);
        if (!b) return nullptr;
        s = static_cast<circbufdf*>(b);
        s->datastart = static_cast<u8*>(b) + 64;
        s->dataend = s->datastart + size;
        s->allocated = size + 64;
    }
    circbufclear(s);
    return s;
}

void circbufclear(circbufdf* s) {
    s->write = s->datastart;
    wr32(s->write, -1);
    wr32(s->write + 4, -1);
    s->oldest = nullptr;
    s->wrap = nullptr;
    s->found = nullptr;
    s->firstline = 1;
    s->nextline = 1;
    s->foundline = 0;
}

// The record after rec, passing over a wrap marker.
static u8* circ_next(const circbufdf* s, u8* rec) {
    u8* n = rec + 8 + reclen(rec);
    if (reclen(n) == -2) n = s->datastart;
    return n;
}

// The record before rec (rec must have one).
static u8* circ_prior(const circbufdf* s, u8* rec) {
    i32 b = backlen(rec);
    if (b == -2) return s->wrap - 8 - backlen(s->wrap);
    return rec - 8 - b;
}

static bool circ_empty(const circbufdf* s) { return !s->oldest || s->oldest == s->write; }

// Drops the oldest line: the next record becomes the oldest and loses its back length.
static void circ_drop(circbufdf* s) {
    u8* n = s->oldest + 8 + reclen(s->oldest);
    // The end marker, or a wrap marker just written in its place, means nothing is left.
    if (n != s->write && reclen(n) == -2) n = s->datastart;
    s->firstline++;
    s->oldest = n == s->write ? s->write : n;
    wr32(s->oldest, -1);
}

int circbufadd(circbufdf* s, const void* record, int n) {
    s->found = nullptr;
    if (n < 0) return 0;
    if (s->write + 8 + n + 8 >= s->dataend) {
        // Wrap to the data start; a record that can never fit changes nothing.
        if (s->datastart + 8 + n + 8 >= s->dataend) return 0;
        while (!circ_empty(s) && s->oldest >= s->write + 8) circ_drop(s);
        wr32(s->write + 4, -2);
        s->wrap = s->write;
        if (!circ_empty(s) && s->oldest == s->datastart) circ_drop(s);
        bool wasempty = circ_empty(s);
        s->write = s->datastart;
        wr32(s->write, wasempty ? -1 : -2);
        wr32(s->write + 4, -1);
        if (wasempty) s->oldest = s->write;
    }
    // Drop the lines whose records the new record and its end marker will cover.
    u8* lo = s->write + 8;
    u8* hi = s->write + 8 + n + 8;
    while (!circ_empty(s) && s->oldest >= lo && s->oldest < hi) circ_drop(s);
    bool wasempty = circ_empty(s);
    wr32(s->write + 4, n);
    if (n > 0) std::memcpy(s->write + 8, record, static_cast<size_t>(n));
    u8* end = s->write + 8 + n;
    wr32(end, n);
    wr32(end + 4, -1);
    if (wasempty) {
        s->oldest = s->write;
        s->firstline = s->nextline;
    }
    s->write = end;
    return s->nextline++;
}

int circbufrepl(circbufdf* s, const void* record, int n) {
    if (backlen(s->write) == -1 || circ_empty(s)) return circbufadd(s, record, n);
    // Refuse before taking the old last line away, so that a refused record loses nothing.
    if (n < 0 || s->datastart + 8 + n + 8 >= s->dataend) return 0;
    s->found = nullptr;
    s->nextline--;
    u8* last = circ_prior(s, s->write);
    if (last == s->oldest) {
        s->write = s->datastart;
        wr32(s->write, -1);
        wr32(s->write + 4, -1);
        s->oldest = nullptr;
        s->firstline = s->nextline;
    } else {
        wr32(last + 4, -1);
        s->write = last;
    }
    return circbufadd(s, record, n);
}

const u8* circbuffind(circbufdf* s, int n, int* length_out) {
    if (length_out) *length_out = 0;
    if (!s || n < s->firstline || n >= s->nextline || circ_empty(s)) return nullptr;
    int fwd = n - s->firstline;
    int bwd = s->nextline - n;
    u8* rec;
    int line;
    if (fwd < bwd) {
        rec = s->oldest;
        line = s->firstline;
    } else {
        rec = s->write;
        line = s->nextline;
    }
    int cost = fwd < bwd ? fwd : bwd;
    if (s->found) {
        if (s->foundline == n) {
            if (length_out) *length_out = reclen(s->found);
            return s->found + 8;
        }
        int d = n > s->foundline ? n - s->foundline : s->foundline - n;
        if (d < cost) {
            rec = s->found;
            line = s->foundline;
        }
    }
    while (line < n) {
        rec = circ_next(s, rec);
        line++;
    }
    while (line > n) {
        rec = circ_prior(s, rec);
        line--;
    }
    s->found = rec;
    s->foundline = n;
    if (length_out) *length_out = reclen(rec);
    return rec + 8;
}

// ---- viewer store ------------------------------------------------------------------------

int ibseqno = 0;

static const resetter reset_here({ibseqno});

// The temporary file of store id (kind letter "i").
static void storefile(std::span<char> out, int id) { gettmpfn(out, 'i', id); }

// Creates the store's file afresh: a file of that name is removed first, and the new one is
// private to this program and never opened through a link planted in its place.
static int createfile(int id) {
    char name[TMPFN_LEN];
    storefile(name, id);
    ::unlink(name);
    return opentmpfile(name);
}

static bool pwrite_all(infbufdf* s, i64 off, const void* data, size_t n) {
    if (s->filepos != off && ::lseek(s->fd, off, SEEK_SET) != off) {
        s->filepos = 0;
        return false;
    }
    long w = dorir_write(s->fd, data, n);
    if (w != static_cast<long>(n)) {
        s->filepos = 0;
        return false;
    }
    s->filepos = off + static_cast<i64>(n);
    return true;
}

static bool pread_all(infbufdf* s, i64 off, void* data, size_t n) {
    if (s->filepos != off && ::lseek(s->fd, off, SEEK_SET) != off) {
        s->filepos = 0;
        return false;
    }
    long r = dorir_read(s->fd, data, n);
    if (r != static_cast<long>(n)) {
        s->filepos = 0;
        return false;
    }
    s->filepos = off + static_cast<i64>(n);
    return true;
}

// The two header words of a record.
static bool write_links(infbufdf* s, i64 off, i32 back, i32 len) {
    i32 h[2] = {back, len};
    return pwrite_all(s, off, h, sizeof h);
}

static bool getbacklen(infbufdf* s, i64 off, i32* out) { return pread_all(s, off, out, 4); }

infbufdf* infbufopen(int maximum) {
    if (maximum < 2) maximum = 2;
    void* b = std::malloc(sizeof(infbufdf) + static_cast<size_t>(maximum));
    if (!b) return nullptr;
    infbufdf* s = static_cast<infbufdf*>(b);
    std::memset(s, 0, sizeof *s);
    s->linebuf = static_cast<u8*>(b) + sizeof(infbufdf);
    s->maximum = maximum;
    s->id = ++ibseqno;
    s->fd = createfile(s->id);
    if (s->fd < 0) {
        std::free(b);
        return nullptr;
    }
    infbufinit(s);
    return s;
}

void infbufinit(infbufdf* s) {
    s->filepos = -1;
    write_links(s, 0, -1, 0);
    s->writeoff = 8;
    s->lastlen = 0;
    s->nextline = 1;
    s->foundoff = 0;
    s->foundline = 0;
}

int infbufreopen(infbufdf* s) {
    if (!s) return 1;
    if (s->fd >= 0) return 0;
    char name[TMPFN_LEN];
    storefile(name, s->id);
    s->fd = ::open(name, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (s->fd < 0) return 1;
    s->filepos = 0;
    return 0;
}

void infbufsuspend(infbufdf* s) {
    if (!s || s->fd < 0) return;
    ::close(s->fd);
    s->fd = -1;
}

int infbufadd(infbufdf* s, const void* record, int n) {
    if (!s || n < 0 || n > s->maximum || infbufreopen(s)) return 0;
    s->foundoff = 0;
    if (!write_links(s, s->writeoff, s->lastlen, n)) return 0;
    if (n > 0 && !pwrite_all(s, s->writeoff + 8, record, static_cast<size_t>(n))) return 0;
    s->writeoff += n + 8;
    s->lastlen = n;
    return s->nextline++;
}

int infbufrepl(infbufdf* s, const void* record, int n) {
    if (!s || n < 0 || n > s->maximum || infbufreopen(s)) return 0;
    if (s->nextline > 1) {
        i64 last = s->writeoff - s->lastlen - 8;
        i32 back;
        if (!getbacklen(s, last, &back)) return 0;
        s->writeoff = last;
        s->lastlen = back < 0 ? 0 : back;
        s->nextline--;
    }
    return infbufadd(s, record, n);
}

const u8* infbuffind(infbufdf* s, int n, int* length_out) {
    if (length_out) *length_out = 0;
    if (!s || n <= 0 || n >= s->nextline || infbufreopen(s)) return nullptr;
    i64 off;
    int line;
    int cost;
    if (s->nextline - 1 - n < n) {
        off = s->writeoff - s->lastlen - 8;
        line = s->nextline - 1;
        cost = s->nextline - 1 - n;
    } else {
        off = 0;
        line = 0;
        cost = n;
    }
    if (s->foundoff > 0) {
        int d = n > s->foundline ? n - s->foundline : s->foundline - n;
        if (d < cost) {
            off = s->foundoff;
            line = s->foundline;
        }
    }
    // A failed read yields an empty line.
    i32 h[2];
    while (line != n) {
        if (!pread_all(s, off, h, sizeof h)) return s->linebuf;
        if (line < n) {
            off += 8 + h[1];
            line++;
        } else {
            if (h[0] < 0) return s->linebuf;
            off -= h[0] + 8;
            line--;
        }
    }
    if (!pread_all(s, off, h, sizeof h) || h[1] < 0 || h[1] > s->maximum) return s->linebuf;
    if (h[1] > 0 && !pread_all(s, off + 8, s->linebuf, static_cast<size_t>(h[1]))) return s->linebuf;
    s->foundoff = off;
    s->foundline = n;
    if (length_out) *length_out = h[1];
    return s->linebuf;
}

int infbufclear(infbufdf* s) {
    if (!s) return 1;
    if (s->fd >= 0) ::close(s->fd);
    s->fd = createfile(s->id);
    if (s->fd < 0) return 1;
    infbufinit(s);
    return 0;
}

void infbufclose(infbufdf* s) {
    if (!s) return;
    if (s->fd >= 0) ::close(s->fd);
    char name[TMPFN_LEN];
    storefile(name, s->id);
    ::unlink(name);
    std::free(s);
}

}  // namespace dorir
