// The run-time file table (codes in rtf.h): opening by mode string, buffered byte and line
// reading with any of the line ends LF, CR, CR LF and LF CR, writing, seeking, truncation,
// whole matrices as record streams (moio.h), the status of the last operation and closing.
#include "vuro/compiler/rtf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/files/fileio.h"
#include "engine/files/paths.h"
#include "engine/output/spout.h"
#include "vuro/compiler/moio.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/voview.h"

namespace dorir {

namespace {

constexpr int M_READ = 1024, M_WRITE = 1, M_APPEND = 128;

// One open file.
struct rtfdf {
    int fd = -1;          // the descriptor
    i64 status = 0;       // result of the last operation
    int idx = 0;          // next unread byte of buf
    int fill = 0;         // bytes in buf
    int depth = 0;        // vuro depth that opened the file
    u8 autoclose = 0;     // closed when the statement at depth ends
    u8 eof = 0;           // the end of the file was met
    u8 err = 0;           // a read or write failed: every operation gives -691
    u8 readable = 0, writable = 0, appendonly = 0;
    char buf[RTF_BUFSIZE];
};

std::unique_ptr<rtfdf> rtf_idx[RTF_SLOTS];

void errout(const std::string& text) {
    keep lev(c_outlev, u8{3});
    spout21(text.c_str());
}

rtfdf* slot(int h) { return h >= 0 && h < RTF_SLOTS ? rtf_idx[h].get() : nullptr; }

// Records the result as the file's status.
i64 done(rtfdf* f, i64 rc) {
    f->status = rc;
    return rc;
}

// Gives back the unread buffered bytes: the file stands where the program has read to.
void setpos(rtfdf* f) {
    if (f->fill > f->idx) {
        ::lseek(f->fd, -static_cast<off_t>(f->fill - f->idx), SEEK_CUR);
        f->eof = 0;
    }
    f->idx = f->fill = 0;
}

i64 m_read(rtfdf* f, char* p, i64 n) {
    if (f->err) return -691;
    if (f->eof) return -1;
    if (n == 0) return 0;
    const i64 r = lkorvi_read(f->fd, p, n);
    if (r < 0) {
        f->err = 1;
        return -691;
    }
    if (r == 0) {
        f->eof = 1;
        return -1;
    }
    return r;
}

i64 fillbuf(rtfdf* f) {
    if (f->err) return -691;
    if (f->eof) return -1;
    if (f->idx >= f->fill) {
        f->idx = f->fill = 0;
    } else {
        const int keep = f->fill - f->idx;
        if (keep > 2) return -2;
        std::memmove(f->buf, f->buf + f->idx, static_cast<size_t>(keep));
        f->idx = 0;
        f->fill = keep;
    }
    const i64 r = m_read(f, f->buf + f->fill, RTF_BUFSIZE - f->fill);
    if (r < 0) return f->fill > 0 ? 0 : r;
    f->fill += static_cast<int>(r);
    return 0;
}

// Copies up to n unread bytes to out + at, never past RTF_LINEMAX; the new offset.
i64 copywhatcan(rtfdf* f, char* out, i64 at, i64 n) {
    i64 take = std::min<i64>(n, f->fill - f->idx);
    take = std::min<i64>(take, RTF_LINEMAX - at);
    if (take > 0) {
        std::memcpy(out + at, f->buf + f->idx, static_cast<size_t>(take));
        f->idx += static_cast<int>(take);
        at += take;
    }
    return at;
}

inline bool iseol(char c) { return c == '\n' || c == '\r'; }

i64 fgetnl_u(rtfdf* f, rtfline out) {
    if (!f->readable) return -3622;
    if (f->idx >= f->fill)
        if (i64 rc = fillbuf(f); rc < 0) return rc;
    i64 placed = 0;
    for (;;) {
        const char* b = f->buf + f->idx;
        const int n = f->fill - f->idx;
        int p = 0;
        while (p < n && !iseol(b[p])) p++;
        if (p == n) {  // no line end in the buffer
            placed = copywhatcan(f, out.data(), placed, n);
            if (placed == RTF_LINEMAX) return placed;
            const i64 rc = fillbuf(f);
            if (rc < 0) return placed > 0 ? placed : rc;
            continue;
        }
        int len;
        if (p + 1 < n && iseol(b[p + 1]) && b[p + 1] != b[p]) {
            len = p + 2;  // a pair
        } else if (p == n - 1 && !f->eof) {
            // The line end is the last byte buffered: it may be the first half of a pair.
            if (placed + p > RTF_LINEMAX - 1) return copywhatcan(f, out.data(), placed, p);
            placed = copywhatcan(f, out.data(), placed, p);
            fillbuf(f);
            const char* c = f->buf + f->idx;
            const int m = f->fill - f->idx;
            const int ends = m >= 2 && c[0] == '\r' && c[1] == '\n' ? 2 : 1;
            return copywhatcan(f, out.data(), placed, ends);
        } else {
            len = p + 1;
        }
        if (placed + len > RTF_LINEMAX - 1) return copywhatcan(f, out.data(), placed, p);
        return copywhatcan(f, out.data(), placed, len);
    }
}

}  // namespace

int m_rtf_mode(const char* mode) {
    if (std::strcmp(mode, "r") == 0) return M_READ;
    if (std::strcmp(mode, "w") == 0) return M_WRITE;
    if (std::strcmp(mode, "a") == 0) return M_WRITE | M_APPEND;
    if (std::strcmp(mode, "rw") == 0) return M_READ | M_WRITE;
    return 0;
}

void m_rtfidx_init() {
    for (auto& s : rtf_idx) {
        if (s) kv_close(s->fd);
        s.reset();
    }
}

i64 m_rtf_open(const char* name, const char* mode, bool pub, bool quiet) {
    const int bits = m_rtf_mode(mode);
    if (!bits) return -3603;
    int h = 0;
    while (h < RTF_SLOTS && rtf_idx[h]) h++;
    if (h == RTF_SLOTS) {
        if (!quiet) errout("too many open files\n");
        return -3611;
    }
    std::unique_ptr<rtfdf> f(new (std::nothrow) rtfdf);
    if (!f) {
        if (!quiet) errout("too many open files (could not alloc)\n");
        return -3611;
    }
    const int flags = bits | (quiet ? KV_NOMSG : 0);
    // Whether the open creates the file: a file made public gets 0644, never more.
    struct stat st;
    const bool existed = ::lstat(dorir2applefn(prochome(name)).c_str(), &st) == 0;
    int fd;
    if (bits == (M_READ | M_WRITE)) {
        fd = kv_open(name, KV_NOMSG);
        if (fd >= 0) {
            kv_close(fd);
            fd = kv_mustreopen(name, KV_WRITE);
            if (fd < 0) {
                if (!quiet) errout(std::string("file ") + name + " could not be opened for read/write\n");
                return -603;
            }
        } else {
            fd = kv_open(name, KV_WRITE | KV_RDWR | (quiet ? KV_NOMSG : 0));
        }
    } else {
        fd = kv_open(name, flags);
    }
    if (fd < 0) return fd <= -600 && fd >= -699 ? fd : -603;
    if (pub && !existed && (bits & M_WRITE)) ::fchmod(fd, 0644);
    f->fd = fd;
    f->depth = vuro_xeq_depth;
    f->readable = (bits & M_READ) != 0;
    f->writable = (bits & M_WRITE) != 0;
    f->appendonly = (bits & M_APPEND) != 0;
    rtf_idx[h] = std::move(f);
    return h;
}

int m_rtf_close(int h) {
    rtfdf* f = slot(h);
    if (!f) return 1;
    kv_close(f->fd);
    rtf_idx[h].reset();
    return 0;
}

int m_rtf_fh(const mmatdf* v) {
    if (!vo_ismat(v) || v->eltype != MT_REAL || v->rows != 1 || v->cols != 1) return -1;
    const double x = m_realel(v, 0);
    if (!(x >= 0 && x < RTF_SLOTS)) return -1;
    const int h = static_cast<int>(x);
    return rtf_idx[h] ? h : -1;
}

i64 m_rtf_read(int h, char* out, i64 length) {
    rtfdf* f = slot(h);
    if (!f) return -3601;
    if (!f->readable) return done(f, -3622);
    if (length <= 0) return done(f, 0);
    const i64 have = f->fill - f->idx;
    if (have >= length) {
        std::memcpy(out, f->buf + f->idx, static_cast<size_t>(length));
        f->idx += static_cast<int>(length);
        return done(f, length);
    }
    if (have > 0) std::memcpy(out, f->buf + f->idx, static_cast<size_t>(have));
    f->idx = f->fill = 0;
    const i64 rest = length - have;
    i64 r;
    if (rest >= RTF_BUFSIZE) {
        r = m_read(f, out + have, rest);
    } else {
        r = fillbuf(f);
        if (r == 0) {
            r = std::min<i64>(rest, f->fill - f->idx);
            std::memcpy(out + have, f->buf + f->idx, static_cast<size_t>(r));
            f->idx += static_cast<int>(r);
        }
    }
    if (r < 0) return done(f, have > 0 ? have : r);
    return done(f, have + r);
}

i64 m_rtf_write(int h, const char* data, i64 length) {
    rtfdf* f = slot(h);
    if (!f) return -3601;
    if (!f->writable) return done(f, -3621);
    if (length <= 0) return done(f, 0);
    if (f->err) return done(f, -691);
    setpos(f);
    if (lkorvi_write(f->fd, data, length) != length) {
        f->err = 1;
        return done(f, -691);
    }
    return done(f, length);
}

i64 m_rtf_fgetnl(int h, rtfline out) {
    rtfdf* f = slot(h);
    if (!f) return -3601;
    return done(f, fgetnl_u(f, out));
}

i64 m_rtf_fget(int h, rtfline out) {
    rtfdf* f = slot(h);
    if (!f) return -3601;
    i64 n = fgetnl_u(f, out);
    if (n >= 2 && out[n - 2] == '\r' && out[n - 1] == '\n')
        n -= 2;
    else if (n >= 1 && iseol(out[n - 1]))
        n -= 1;
    return done(f, n);
}

i64 m_rtf_seek(int h, i64 offset, int whence) {
    rtfdf* f = slot(h);
    if (!f) return -3601;
    if (f->err) return done(f, -691);
    if (f->appendonly) return done(f, -3623);
    if (whence == 0) {
        setpos(f);
    } else {
        f->idx = f->fill = 0;
        f->eof = 0;
    }
    const off_t r = ::lseek(f->fd, static_cast<off_t>(offset), whence < 0 ? SEEK_SET : whence == 0 ? SEEK_CUR : SEEK_END);
    return done(f, r < 0 ? -3698 : static_cast<i64>(r));
}

i64 m_rtf_truncate(int h) {
    rtfdf* f = slot(h);
    if (!f) return -3601;
    if (!f->writable) return done(f, -3621);
    if (f->err) return done(f, -691);
    setpos(f);
    const off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
    // A cut the file system refuses is a failure, not the position.
    if (pos < 0 || ::ftruncate(f->fd, pos) != 0) return done(f, -3698);
    return done(f, static_cast<i64>(pos));
}

static i64 moiocode(int rc) {
    switch (rc) {
    case MOIO_OK: return 0;
    case MOIO_TYPE:
    case MOIO_FUNCTION: return -3250;
    case MOIO_WRITE: return -691;
    case MOIO_MEMORY: return -3900;
    case MOIO_FORMAT: return -610;
    case MOIO_EOF: return -1;
    case MOIO_TOOBIG: return -3612;
    default: return -3999;
    }
}

i64 m_rtf_read_matrix(int h, mmatdf** result) {
    *result = nullptr;
    rtfdf* f = slot(h);
    if (!f) return -3601;
    if (!f->readable) return done(f, -3622);
    if (f->err) return done(f, -691);
    setpos(f);
    return done(f, moiocode(moio_read(f->fd, result, nullptr)));
}

i64 m_rtf_write_matrix(int h, const mmatdf* m) {
    rtfdf* f = slot(h);
    if (!f) return -3601;
    if (!f->writable) return done(f, -3621);
    if (f->err) return done(f, -691);
    setpos(f);
    const i64 rc = moiocode(moio_write(f->fd, m));
    if (rc == -691) f->err = 1;
    return done(f, rc);
}

i64 m_rtf_status(int h) {
    rtfdf* f = slot(h);
    if (!f) return -3601;
    return f->status > 0 ? 0 : f->status;
}

int m_rtf_autoclose(int h) {
    rtfdf* f = slot(h);
    if (!f) return 1;
    f->autoclose = 1;
    return 0;
}

void m_rtfidx_autoclosexeq() {
    for (int h = 0; h < RTF_SLOTS; h++)
        if (rtf_idx[h] && rtf_idx[h]->depth == vuro_xeq_depth && rtf_idx[h]->autoclose) m_rtf_close(h);
}

// vuro clear runs one level below the vuro command that typed it: the files of that command
// and of every deeper one go; those of the commands around it stay.
void m_rtfidx_reset() {
    for (int h = 0; h < RTF_SLOTS; h++)
        if (rtf_idx[h] && rtf_idx[h]->depth > vuro_xeq_depth) m_rtf_close(h);
}

static const resetter reset_here({}, m_rtfidx_init);

}  // namespace dorir
