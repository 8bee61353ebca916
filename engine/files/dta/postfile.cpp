// The rows of a postfile handle written to its dataset file. The file is a complete dataset
// file at every moment: it starts with no observations, and each full buffer of rows is
// appended before the header is rewritten with the new count, so that the header never claims
// rows the file lacks (see postfile.h; the commands are commands/files/dta/postfilecmd.cpp).
// A handle that replaces a file writes a new file beside it, kept open here under its number,
// which takes the old file's name at postclose; a handle that makes a new file writes it under
// its name from the start, so that the rows flushed are there whatever happens later.
#include "engine/files/dta/postfile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/files/dta/dta.h"
#include "engine/files/dta/dtafile.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/output/spout.h"

namespace dorir {

namespace postbuf {

namespace {

// The new files of the handles that replace a file, by number.
struct pendingdf {
    u64 number = 0;
    kvnewfiledf file;
};
std::vector<std::unique_ptr<pendingdf>> pendings;
u64 lastnumber = 0;

// The new file of number, or null.
kvnewfiledf* fileof(u64 number) {
    for (auto& p : pendings)
        if (number && p->number == number) return &p->file;
    return nullptr;
}

void forget(u64 number) {
    for (size_t i = 0; i < pendings.size(); i++)
        if (pendings[i]->number == number) {
            pendings.erase(pendings.begin() + static_cast<long>(i));  // discards the file unless committed
            return;
        }
}

// The new files of handles no longer there (dropped with the named objects: discard) go.
void sweepfiles() {
    std::vector<u64> live;
    for (void* p = dmnext(nullptr, {}, DM_POSTFILE, nullptr); p; p = dmnext(p, {}, DM_POSTFILE, nullptr))
        live.push_back(view(p).h->newfile);
    for (size_t i = pendings.size(); i-- > 0;) {
        bool found = false;
        for (u64 n : live) found = found || n == pendings[i]->number;
        if (!found) pendings.erase(pendings.begin() + static_cast<long>(i));
    }
}

void releasefiles() { pendings.clear(); }

}  // namespace

static const resetter reset_here({lastnumber}, releasefiles);

kvnewfiledf* newfile(void* payload) {
    sweepfiles();
    auto p = std::make_unique<pendingdf>();
    p->number = ++lastnumber;
    view(payload).h->newfile = p->number;
    pendings.push_back(std::move(p));
    return &pendings.back()->file;
}

void forgetnewfile(void* payload) {
    posthdrdf* h = view(payload).h;
    forget(h->newfile);
    h->newfile = 0;
}

size_t payloadsize(int n, int factor, int width) {
    return sizeof(posthdrdf) + static_cast<size_t>(n) * (2 + 1 + 33) +
           static_cast<size_t>(factor) * static_cast<size_t>(width);
}

postview view(void* p) {
    postview v;
    char* c = static_cast<char*>(p);
    v.h = static_cast<posthdrdf*>(p);
    const size_t n = static_cast<size_t>(v.h->n);
    v.offs = reinterpret_cast<i16*>(c + sizeof(posthdrdf));
    v.types = reinterpret_cast<u8*>(c + sizeof(posthdrdf) + 2 * n);
    v.names = reinterpret_cast<char (*)[33]>(c + sizeof(posthdrdf) + 3 * n);
    v.rows = c + sizeof(posthdrdf) + 36 * n;
    return v;
}

// The extended-missing code (0 for ".") of a missing value, or -1 for a value that is not one
// of the 27 missing values (infinities and NaN among them).
int misscode(double x) {
    u64 b;
    std::memcpy(&b, &x, 8);
    if (((b >> 52) & 0x7FF) != 0x7FE || (b >> 63)) return -1;
    int k = static_cast<int>((b >> 40) & 0xFF);
    return k <= 26 ? k : 0;
}

// Stores x in a field of the storage type.
void store_z(char* p, int type, double x) {
    const int code = misscode(x);
    const bool finite = std::isfinite(x) && code < 0;
    switch (type) {
    case ST_BYTE: {
        int c = 101 + (code > 0 ? code : 0);
        if (finite && std::fabs(x) < 128 && std::trunc(x) <= 100) c = static_cast<int>(std::trunc(x));
        *p = static_cast<char>(c);
        break;
    }
    case ST_INT: {
        int c = 32741 + (code > 0 ? code : 0);
        if (finite && std::fabs(x) < 32768 && std::trunc(x) <= 32740) c = static_cast<int>(std::trunc(x));
        i16 s = static_cast<i16>(c);
        std::memcpy(p, &s, 2);
        break;
    }
    case ST_LONG: {
        i64 c = 2147483621LL + (code > 0 ? code : 0);
        if (finite && std::fabs(x) < 2147483648.0 && std::trunc(x) <= 2147483620.0) c = static_cast<i64>(std::trunc(x));
        i32 s = static_cast<i32>(c);
        std::memcpy(p, &s, 4);
        break;
    }
    case ST_FLOAT: {
        float f;
        const double ax = std::fabs(x);
        if (code >= 0) {
            f = std::ldexp(1.0f + static_cast<float>(code) / 4096.0f, 127);
        } else if (!finite || ax >= 0x1p127) {
            f = 0x1p127f;
        } else if (ax < 0x1p-127) {
            f = 0.0f;
        } else {
            f = static_cast<float>(x);
        }
        std::memcpy(p, &f, 4);
        break;
    }
    case ST_DOUBLE: std::memcpy(p, &x, 8); break;
    default: break;
    }
}

// The file error of a failed write: 699 for a full disk (or a file-size limit; a short write
// without a reason is one), else 693.
int writeerr(int err, const char* fname) {
    return fierr(err == 0 || err == ENOSPC || err == EDQUOT || err == EFBIG ? RC_DISKFULL : RC_WRITEERR, fname);
}

// Appends the pending rows and then rewrites the header with the new count. The file written is
// the one postfile created (its device and inode): a file that has taken its name since is left
// alone. A failed write cuts the file back to the rows written before, so that it stays a
// complete dataset file with every row flushed so far. 0, or 603 when the file is gone or
// replaced, 699 (disk full) or 693 when the rows cannot be written; the pending rows are dropped.
int flushbuf(void* payload) {
    postview pv = view(payload);
    posthdrdf& h = *pv.h;
    if (h.pending == 0) return 0;
    const int add = h.pending;
    h.pending = 0;
    wrinit();
    kvnewfiledf* kept = fileof(h.newfile);
    fdguard fd;
    struct stat st;
    if (kept) {
        fd = fdguard(::fcntl(kept->fd, F_DUPFD_CLOEXEC, 0));
    } else {
        fd = fdguard(::open(h.path, O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!fd.open() || ::fstat(fd.get(), &st) != 0 || static_cast<u64>(st.st_dev) != h.dev ||
        static_cast<u64>(st.st_ino) != h.ino) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21(("file " + std::string(h.fname) + " is no longer the file postfile created (removed or replaced);\n"
                 "the posted rows were not written\n").c_str());
        return RC_FILEOPEN;
    }
    dtareaderdf r;
    r.fd = fd.get();
    r.name = h.fname;
    if (::lseek(fd.get(), 0, SEEK_SET) != 0) return fierr(RC_READERR, h.fname);
    int rc = rdhdr(&r);
    r.fd = -1;  // closed here, not by the reader
    if (rc) return rc;
    const off_t end = ::lseek(fd.get(), 0, SEEK_END);
    // On a failure the file is cut back to where the rows began (the header still counts only
    // the rows before them).
    auto failed = [&]() {
        const int err = errno;
        const bool cut = end >= 0 && ::ftruncate(fd.get(), end) == 0;
        (void)cut;  // when even that fails, the file keeps a tail its header does not count
        return writeerr(err, h.fname);
    };
    errno = 0;
    if (end < 0 || wr(fd.get(), pv.rows, add * h.width)) return failed();
    dtahdrdf hdr = r.hdr;
    hdr.nobs += add;
    errno = 0;
    if (::lseek(fd.get(), 0, SEEK_SET) < 0 || wrhdr(fd.get(), &hdr, nullptr)) return failed();
    if (fd.close() != 0) return fierr(RC_WRITEERR, h.fname);
    return stopflag;
}

int closehandle(void* payload) {
    int rc = flushbuf(payload);
    posthdrdf* h = view(payload).h;
    if (kvnewfiledf* kept = fileof(h->newfile); kept && !rc) {
        kept->quiet = false;
        rc = kv_commit(kept);
    }
    forgetnewfile(payload);
    dmrm(payload);
    return rc;
}

void drophandle(void* payload) {
    forgetnewfile(payload);
    dmrm(payload);
}

}  // namespace postbuf

void post_shutdown() {
    while (void* p = dmnext(nullptr, {}, DM_POSTFILE, nullptr)) postbuf::closehandle(p);
    postbuf::sweepfiles();
}

}  // namespace dorir
