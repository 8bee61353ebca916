// Copying files and URLs, and directories.
#include "engine/files/kvcopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/tmpnames.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/files/paths.h"
#include "engine/output/spout.h"
#include "engine/base/reset.h"

namespace dorir {

namespace {

// The one outside archive server whose downloads are tried again after a broken transfer.
constexpr const char* ARCHIVE_PREFIX = "http://archive.dorir.org";
// The web errors of a broken transfer (reported as 612 and 691).
constexpr int WEB_SHORT = 6;  // the connection ended before the body did
constexpr int WEB_IO = 7;     // an input/output failure

}  // namespace

webclientdf webclient = {};
int seriousweberror = 0;
u8 dorir_checksum = 0;
long long webmaxbytes = 0;

// webclient is the network subsystem's hook, installed while the program is loaded; it stays.
static const resetter reset_here({seriousweberror, dorir_checksum, webmaxbytes});

namespace {

// Appends from's bytes to the open file out, named to; 0 or the code (1 for Break, 699 for a
// short write, 603 for a failed read of from). Nothing is closed.
int copybytes(int in, int out, const char* from, const char* to) {
    char buf[1024];
    long n;
    while ((n = dorir_read(in, buf, sizeof buf)) > 0) {
        if (stopflag) return 1;
        if (dorir_write(out, buf, static_cast<size_t>(n)) != n) return fierr(699, to);
    }
    return n < 0 ? fierr(603, from) : 0;
}

// The copy of a local file appended to to: a failure cuts to back to what it held before.
int appendcopy(int in, const char* from, const char* to, int flags) {
    const int out = kv_open(to, flags | KV_WRITE);
    if (out < 0) return -out;
    struct stat st;
    const off_t before = ::fstat(out, &st) == 0 ? st.st_size : -1;
    int rc = copybytes(in, out, from, to);
    if (rc && before >= 0 && ::ftruncate(out, before) != 0) {
        // What cannot be cut back stays; the code says the copy failed.
    }
    if (kv_close(out) != 0 && !rc) rc = fierr(699, to);
    return rc;
}

// The parts of an http or https URL; 0 or a web error number (11 scheme, 12 port, 13 path).
struct urlpartsdf {
    std::string scheme, host, path;
    long port = 0;
};

int spliturl(const std::string& u, urlpartsdf* p) {
    if (u.size() <= 3) return 11;
    size_t i = 1;
    while (i < u.size() && std::isalpha(static_cast<unsigned char>(u[i]))) i++;
    if (i >= 10 || i >= u.size() || u[i] != ':' || u.compare(i + 1, 2, "//") != 0) return 11;
    p->scheme = u.substr(0, i);
    for (char& c : p->scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (p->scheme != "http" && p->scheme != "https") return 11;
    size_t at = i + 3;
    size_t e = u.find_first_of("/:", at);
    p->host = u.substr(at, e == std::string::npos ? std::string::npos : e - at);
    at = e == std::string::npos ? u.size() : e;
    p->port = p->scheme == "https" ? 443 : 80;
    if (at < u.size() && u[at] == ':') {
        size_t q = at + 1;
        p->port = 0;
        while (q < u.size() && std::isdigit(static_cast<unsigned char>(u[q]))) {
            p->port = p->port * 10 + (u[q] - '0');
            if (p->port > 99999) return 12;
            q++;
        }
        if (q == at + 1 || (q < u.size() && u[q] != '/')) return 12;
        at = q;
    }
    p->path = at < u.size() ? u.substr(at) : "/";
    if (p->path[0] != '/') return 13;
    return 0;
}

// One download attempt of url into the new file out; 0 or a web error number.
int web1_copyfile(const char* url, kvnewfiledf* out, int flags) {
    urlpartsdf p;
    if (int err = spliturl(url, &p)) return err;
    // A new attempt starts the file again (a device written in place is written on).
    if (!out->tmpentry.empty() && (::ftruncate(out->fd, 0) != 0 || ::lseek(out->fd, 0, SEEK_SET) != 0)) return WEB_IO;
    return webclient.get(p.scheme.c_str(), p.host.c_str(), static_cast<int>(p.port), p.path.c_str(), out->fd,
                         !(flags & KV_NOMSG));
}

// Copies from (a local file or a URL) into a new file to, which takes its name only when the
// copy is whole (and, with verify, checked against the server's checksum file): 0 or the code.
int copyfile(const char* from, const char* to, int flags, bool verify) {
    flags |= KV_WRITE;
    const bool web = iswebfilename(from);
    if (!web) {
        int in = kv_open(from, flags & ~(KV_WRITE | KV_APPEND | KV_REPLACE));
        if (in < 0) return -in;
        fdguard source(in);
        if (flags & KV_APPEND) return appendcopy(in, from, to, flags);
        kvnewfiledf out;
        if (int rc = kv_create(&out, to, flags)) return rc;
        if (int rc = copybytes(in, out.fd, from, to)) return rc;
        return kv_commit(&out);
    }
    if (flags & KV_APPEND) {
        // A download to be appended lands in a temporary file first.
        char tmp[TMPFN_LEN];
        mktmpfn(tmp);
        tmpguard gone(tmp);
        if (int rc = copyfile(from, tmp, flags & ~(KV_APPEND | KV_REPLACE), verify)) return rc;
        return copyfile(tmp, to, flags, false);
    }
    urlpartsdf parts;
    if (int err = spliturl(from, &parts)) return webclient.rcofwc(err, from, flags & KV_NOMSG);
    kvnewfiledf out;
    if (int rc = kv_create(&out, to, flags)) return rc;
    seriousweberror = 0;
    const bool archive = std::strncmp(from, ARCHIVE_PREFIX, std::strlen(ARCHIVE_PREFIX)) == 0;
    int err = web1_copyfile(from, &out, flags);
    for (int attempt = 1; archive && attempt < 10 && (err == WEB_IO || (!dorir_console && err == WEB_SHORT)); attempt++) {
        seriousweberror = 0;
        err = web1_copyfile(from, &out, flags);
    }
    if (int rc = webclient.rcofwc(err, from, flags & KV_NOMSG)) return rc;
    if (verify && dorir_checksum && !(flags & KV_NOCKSUM)) {
        if (int rc = webclient.verify(from, out.tmp.empty() ? out.path.c_str() : out.tmp.c_str(), !(flags & KV_NOMSG))) {
            keep<u8> lev(c_outlev, 3);
            spout21((std::string(from) + " not copied\n").c_str());
            return rc;
        }
    }
    return kv_commit(&out);
}

}  // namespace

int kv_copyfile(const char* from, const char* to, int flags) { return copyfile(from, to, flags, false); }

int kv_usercopyfile(const char* from, const char* to, int flags) { return copyfile(from, to, flags, true); }

// ---- directories ------------------------------------------------------------------------------

int kv_mkdir(const char* path, int open) {
    std::string p = path ? path : "";
    if (p.empty() || p == "/") return 1;
    if (p.back() == '/') p.pop_back();
    const std::string sys = dorir2applefn(p);
    int rc;
    if (open) {
        mode_t old = ::umask(0);
        rc = ::mkdir(sys.c_str(), 0755);
        ::umask(old);
    } else {
        rc = ::mkdir(sys.c_str(), 0777);
    }
    return rc == 0 ? 0 : 1;
}

int kv_r_mkdir(const char* path, int open) {
    if (!path || !*path) return 1;
    if (kv_mkdir(path, open) == 0) return 0;
    std::string p = path;
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.rfind('/');
    if (slash == std::string::npos || slash == 0) return 1;
    if (kv_r_mkdir(p.substr(0, slash).c_str(), open) != 0) return 1;
    return kv_mkdir(path, open);
}

int kv_rmdir(const char* path) {
    std::string p = path ? path : "";
    if (p.empty() || p == "/") return 1;
    if (p.back() == '/') p.pop_back();
    return ::rmdir(dorir2applefn(p).c_str()) == 0 ? 0 : 1;
}

}  // namespace dorir
