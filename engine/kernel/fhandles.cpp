// Opening and closing the file command's handles: a new handle, one handle, every handle (file
// close _all, and the engine's reset), and those a program level opened under temporary names
// when it ends (see fhandles.h; the file command is commands/files/filecmd.cpp). Handles are
// named objects, and the level's flags are the kernel's.
#include "engine/kernel/fhandles.h"

#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/reset.h"
#include "engine/base/tmpnames.h"
#include "engine/data/dm.h"
#include "engine/files/fileio.h"
#include "engine/kernel/dofile.h"

namespace dorir {

int openhandle(const std::string& name, const std::string& file, const fhopendf& how) {
    const bool rd = how.read, wt = how.write;
    const bool binary = how.binary, replace = how.replace, append = how.append, all = how.all;
    fhandledf* h = static_cast<fhandledf*>(dmadd(name.c_str(), DM_FILEHANDLE, 0, sizeof(fhandledf)));
    if (!h) return error(RC_STOREMEM);
    std::memset(h, 0, sizeof *h);
    const std::string& fname = file;
    int fd;
    if (rd && !wt) {
        fd = kv_open(fname.c_str(), 0);
    } else if (wt && !rd) {
        fd = kv_open(fname.c_str(), KV_WRITE | (replace ? KV_REPLACE : 0) | (append ? KV_APPEND : 0) |
                                        (all ? KV_ALLREAD : 0));
    } else {
        fd = kv_open(fname.c_str(), KV_NOMSG);
        if (fd >= 0) {
            kv_close(fd);
            fd = kv_mustreopen(fname.c_str(), KV_WRITE);
            if (fd < 0) {
                dmrm(h);
                return errret(("file " + fname + " could not be opened for read/write\n").c_str(), RC_FILEOPEN);
            }
        } else {
            fd = kv_open(fname.c_str(), KV_WRITE | KV_RDWR | (all ? KV_ALLREAD : 0));
        }
    }
    if (fd < 0) {
        dmrm(h);
        return -fd;
    }
    h->fd = fd;
    h->mode = static_cast<u8>(rd && wt ? 3 : rd ? 1 : 2);
    h->type = static_cast<u8>(binary ? 1 : 0);
    h->border = 2;
    h->append = static_cast<u8>(append ? 1 : 0);
    if (name.compare(0, 2, "__") == 0) hastmp_fhopened = 1;
    return 0;
}

// Flushes, closes and removes a handle; 1 when the flush failed.
int closehandle(fhandledf* h) {
    int bad = bufflush(h);
    kv_close(h->fd);
    dmrm(h);
    return bad;
}

// Every open handle is written out and closed (file close _all, and the engine's reset).
void closeallhandles() {
    while (void* p = dmnext(nullptr, {}, DM_FILEHANDLE, nullptr)) closehandle(static_cast<fhandledf*>(p));
}

static const resetter reset_here({}, closeallhandles);

void stfile_autoclose(int mark) {
    for (;;) {
        char name[40];
        void* hit = nullptr;
        for (void* p = dmnext(nullptr, name, DM_FILEHANDLE, nullptr); p && !hit;
             p = dmnext(p, name, DM_FILEHANDLE, nullptr))
            if (istmpvn(name, mark)) hit = p;
        if (!hit) break;
        closehandle(static_cast<fhandledf*>(hit));
    }
    hastmp_fhopened = 0;
}

}  // namespace dorir
