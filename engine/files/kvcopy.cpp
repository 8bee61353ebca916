// Copying files and URLs, and directories.
#include "engine/files/kvcopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files/fileio.h"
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

void erase(const char* path) { ::unlink(dorir2applefn(path).c_str()); }

}  // namespace

webclientdf webclient = {};
int seriousweberror = 0;
u8 dorir_checksum = 0;
long long webmaxbytes = 0;

// webclient is the network subsystem's hook, installed while the program is loaded; it stays.
static const resetter reset_here({seriousweberror, dorir_checksum, webmaxbytes});

int real_copyfile(const char* from, const char* to, int flags) {
    int in = kv_open(from, flags & ~(KV_WRITE | KV_APPEND));
    if (in < 0) return -in;
    int out = kv_open(to, flags | KV_WRITE);
    if (out < 0) {
        kv_close(in);
        return -out;
    }
    char buf[1024];
    long n;
    while ((n = dorir_read(in, buf, sizeof buf)) > 0) {
        if (stopflag) {
            kv_close(in);
            kv_close(out);
            erase(to);
            return 1;
        }
        if (dorir_write(out, buf, static_cast<size_t>(n)) != n) {
            kv_close(in);
            kv_close(out);
            erase(to);
            return fierr(699, to);
        }
    }
    kv_close(in);
    if (kv_close(out) != 0) {
        erase(to);
        return fierr(699, to);
    }
    if (n < 0) {
        erase(to);
        return fierr(603, from);
    }
    return 0;
}

int web1_copyfile(const char* url, const char* to, int flags) {
    const std::string u = url;
    if (u.size() <= 3) return 11;
    size_t i = 1;
    while (i < u.size() && std::isalpha(static_cast<unsigned char>(u[i]))) i++;
    if (i >= 10 || i >= u.size() || u[i] != ':' || u.compare(i + 1, 2, "//") != 0) return 11;
    std::string scheme = u.substr(0, i);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return 11;
    size_t p = i + 3;
    size_t e = u.find_first_of("/:", p);
    const std::string host = u.substr(p, e == std::string::npos ? std::string::npos : e - p);
    p = e == std::string::npos ? u.size() : e;
    long port = scheme == "https" ? 443 : 80;
    if (p < u.size() && u[p] == ':') {
        size_t q = p + 1;
        port = 0;
        while (q < u.size() && std::isdigit(static_cast<unsigned char>(u[q]))) {
            port = port * 10 + (u[q] - '0');
            if (port > 99999) return 12;
            q++;
        }
        if (q == p + 1 || (q < u.size() && u[q] != '/')) return 12;
        p = q;
    }
    const std::string path = p < u.size() ? u.substr(p) : "/";
    if (path[0] != '/') return 13;
    int fd = kv_open2(to, flags | KV_WRITE);
    if (fd < 0) return fd;
    int err = webclient.get(scheme.c_str(), host.c_str(), static_cast<int>(port), path.c_str(), fd, !(flags & KV_NOMSG));
    kv_close(fd);
    if (err) erase(to);
    return err;
}

int kv_copyfile(const char* from, const char* to, int flags) {
    flags |= KV_WRITE;
    if (!iswebfilename(from)) return real_copyfile(from, to, flags);
    seriousweberror = 0;
    const bool archive = std::strncmp(from, ARCHIVE_PREFIX, std::strlen(ARCHIVE_PREFIX)) == 0;
    int err = web1_copyfile(from, to, flags);
    for (int attempt = 1; archive && attempt < 10 && (err == 7 || (!dorir_console && err == 6)); attempt++) {
        seriousweberror = 0;
        err = web1_copyfile(from, to, flags);
    }
    return webclient.rcofwc(err, from, flags & KV_NOMSG);
}

int kv_usercopyfile(const char* from, const char* to, int flags) {
    if (int rc = kv_copyfile(from, to, flags)) return rc;
    if (!iswebfilename(from) || !dorir_checksum || (flags & KV_NOCKSUM)) return 0;
    if (int rc = webclient.verify(from, to, !(flags & KV_NOMSG))) {
        u8 save = c_outlev;
        c_outlev = 3;
        spout21((std::string(from) + " not copied\n").c_str());
        c_outlev = save;
        erase(to);
        return rc;
    }
    return 0;
}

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
