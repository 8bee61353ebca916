// Small text streams, text copy, writeability tests, directory locks and renames.
#include "engine/net/stsio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/files/fileio.h"
#include "engine/files/kvcopy.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {

void errout(const std::string& text) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21(text.c_str());
}

// The next character: 0-255, -1 at end of file, -2 after a read error.
int getch(stsiodf& s) {
    if (s.pushed) {
        s.pushed = 0;
        s.count++;
        return static_cast<int>(s.pushback);
    }
    if (s.state == 1) return -1;
    if (s.state < 0) return -2;
    if (s.pos >= s.fill) {
        long n = dorir_read(s.fd, s.buffer, sizeof s.buffer);
        if (n == 0) {
            s.state = 1;
            return -1;
        }
        if (n < 0) {
            s.state = -1;
            return -2;
        }
        s.fill = static_cast<int>(n);
        s.pos = 0;
    }
    s.count++;
    return static_cast<unsigned char>(s.buffer[s.pos++]);
}

void ungetch(stsiodf& s, int c) {
    s.pushback = static_cast<u32>(c);
    s.pushed = 1;
    s.count--;
}

}  // namespace

stsiodf::~stsiodf() {
    if (fd >= 0) kv_close(fd);
}

int stsio_open(stsiodf& s, const char* name, int mode, int pub) {
    if (s.fd >= 0) kv_close(s.fd);
    s.fd = -1;
    s.state = 2;
    int fd = -1;
    switch (mode) {
    case 1: fd = kv_open(name, KV_NOMSG); break;
    case 2: fd = kv_open(name, KV_WRITE | KV_NOMSG | (pub ? KV_ALLREAD : 0)); break;
    case 3:
        if (iswebfilename(name) || !realfileexists(prochome(name))) return 1;
        fd = kv_open(name, KV_APPEND | KV_NOMSG);
        break;
    case 4: fd = kv_mustreopen(name, KV_WRITE); break;
    default: return 1;
    }
    if (fd <= 0) {
        if (fd == 0) kv_close(fd);
        return 1;
    }
    s.fd = fd;
    s.pos = s.fill = 0;
    s.count = 0;
    s.pushed = 0;
    s.state = 0;
    s.mode = static_cast<u32>(mode);
    return 0;
}

int stsio_read(stsiodf& s, std::span<char> buf) {
    if (buf.empty()) return 0;
    buf[0] = 0;
    if (s.fd < 0 || (s.mode != 1 && s.mode != 4)) return -1;
    size_t n = 0;
    while (n + 1 < buf.size()) {
        int c = getch(s);
        if (c == -2) {
            buf[n] = 0;
            return -1001;
        }
        if (c == -1) {
            if (n > 0) {
                if (n + 1 < buf.size()) buf[n++] = '\n';
            }
            break;
        }
        if (c == '\r' || c == '\n') {
            buf[n++] = '\n';
            int d = getch(s);
            if (d >= 0 && d != c && (d == '\r' || d == '\n')) {
                // the other half of the pair: one line end
            } else if (d >= 0) {
                ungetch(s, d);
            }
            break;
        }
        buf[n++] = static_cast<char>(c);
    }
    buf[n] = 0;
    return static_cast<int>(n);
}

int stsio_get(stsiodf& s, std::span<char> buf) {
    int n = stsio_read(s, buf);
    if (n <= 0) return n;
    if (buf[static_cast<size_t>(n) - 1] == '\n') {
        buf[static_cast<size_t>(n) - 1] = 0;
        return 1;
    }
    // cut: skip the rest of the line in pieces
    char rest[256];
    for (;;) {
        int m = stsio_read(s, rest);
        if (m < 0) return m;
        if (m == 0 || rest[m - 1] == '\n') break;
    }
    return 2;
}

int stsio_write(stsiodf& s, const char* text) {
    if (s.state < 0 || s.fd < 0 || (s.mode != 2 && s.mode != 3 && s.mode != 4)) return -1;
    size_t n = std::strlen(text);
    long w = dorir_write(s.fd, text, n);
    s.fill = static_cast<int>(w);
    if (w != static_cast<long>(n)) {
        s.state = -1;
        return -1;
    }
    s.count += n;
    return 0;
}

int write_line(stsiodf& s, const char* text) {
    int rc = stsio_write(s, text);
    int rc2 = stsio_write(s, eolchar);
    return rc ? rc : rc2;
}

int stsio_close(stsiodf& s) {
    if (s.fd < 0) return 1;
    int closed = kv_close(s.fd);
    s.fd = -1;
    return s.state < 0 || closed != 0 ? 1 : 0;
}

int copytextfile(const char* from, const char* to, int verbose) {
    stsiodf in, out;
    if (stsio_open(in, from, 1, 0)) {
        if (verbose) errout(std::string(from) + " could not be opened for read by copytextfile\n");
        return RC_FILENOTFOUND;
    }
    if (stsio_open(out, to, 2, 0)) {
        stsio_close(in);
        if (verbose) errout(std::string(to) + " could not be opened for write by copytextfile\n");
        return RC_FILEOPEN;
    }
    const char* eol = dorir_console ? "\n" : eolchar;
    char line[1024];
    for (;;) {
        int n = stsio_read(in, line);
        if (n == 0) break;
        if (n < 0) {
            stsio_close(in);
            stsio_close(out);
            if (verbose) errout(std::string("error reading from ") + from + " (copytextfile)\n");
            return RC_READERR;
        }
        bool eolend = line[n - 1] == '\n';
        if (eolend) line[n - 1] = 0;
        if (stsio_write(out, line) || (eolend && stsio_write(out, eol))) {
            stsio_close(in);
            stsio_close(out);
            if (verbose) errout(std::string("error writing to ") + to + " (copytextfile)\n");
            return RC_DISKFULL;
        }
    }
    stsio_close(in);
    if (stsio_close(out)) {
        if (verbose) errout(std::string("error writing to ") + to + " (copytextfile)\n");
        return RC_DISKFULL;
    }
    return 0;
}

int dirwriteable(const char* dir, int verbose) {
    std::string probe;
    bool found = false;
    for (int i = 1; i <= 499 && !found; i++) {
        probe = pathjoin(dir, ("empty" + std::to_string(i)).c_str());
        struct stat st;
        found = ::lstat(dorir2applefn(prochome(probe)).c_str(), &st) != 0;
    }
    bool ok = false;
    if (found) {
        stsiodf s;
        if (stsio_open(s, probe.c_str(), 2, 0) == 0) {
            ok = stsio_write(s, probe.c_str()) == 0;
            ok = stsio_close(s) == 0 && ok;
            ::unlink(dorir2applefn(prochome(probe)).c_str());
        }
    }
    if (ok) return 0;
    if (verbose) errout(std::string("cannot write in directory ") + dir + "\n");
    return RC_FILEOPEN;
}

int lockdir(const char* dir, int create) {
    if (!create) {
        if (int rc = dirwriteable(dir, 1)) return rc;
    } else if (dirwriteable(dir, 0)) {
        kv_mkdir(prochome(dir).c_str(), 1);
        if (int rc = dirwriteable(dir, 1)) return rc;
    }
    const std::string lock = pathjoin(dir, "locked");
    const std::string sys = dorir2applefn(prochome(lock));
    mode_t old = ::umask(0);
    int fd = ::open(sys.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ::umask(old);
    if (fd < 0 && errno == EEXIST) {
        errout(std::string("directory ") + dir + " is\nbeing updated by another user or process\n\ntry again later\n\n"
               "if another process or user could not possibly be updating the directory,\n"
               "then perhaps your computer crashed in the midst of an installation in the\n"
               "past -- erase the file " + lock + "\n");
        return RC_LOCKED;
    }
    if (fd < 0) return fierr(RC_FILEOPEN, lock.c_str());
    bool ok = ::write(fd, "locked", 6) == 6;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(sys.c_str());
        return fierr(RC_DISKFULL, lock.c_str());
    }
    return 0;
}

void unlockdir(const char* dir) { ::unlink(dorir2applefn(prochome(pathjoin(dir, "locked"))).c_str()); }

int renamefile(const char* from, const char* to, int removetarget, int verbose) {
    const std::string f = prochome(from), t = prochome(to);
    if (removetarget) ::unlink(t.c_str());
    bool ok;
    if (dorir_console) {
        ok = ::link(f.c_str(), t.c_str()) == 0 && ::unlink(f.c_str()) == 0;
    } else {
        ok = ::rename(dorir2applefn(f).c_str(), dorir2applefn(t).c_str()) == 0;
    }
    if (ok) return 0;
    if (verbose) errout(std::string("could not rename ") + from + " to " + to + "\n");
    return RC_DISKFULL;
}

static const resetter reset_here({});

}  // namespace dorir
